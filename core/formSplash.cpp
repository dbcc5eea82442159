/*
 * Shows a frameless window with the program's icon, version details and a state line while the
 * program loads. The constructor lays out the labels, fills them through ApplyTexts() and centres
 * the window; after that the state line changes through SetState(). The version details are read
 * from the program file named at construction.
 */
#include "core/formSplash.h"

#include "core/language.h"
#include "platform/sysinfo.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

// Null until the code that creates the window assigns it; the constructor does not.
TfrmSplash* frmSplash = nullptr;

TfrmSplash::TfrmSplash(const QString& ExeFileName, QWidget* Parent)
    : QWidget(Parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_exeFileName(ExeFileName)
{
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(430, 190);
    setAutoFillBackground(true);

    imgIcon = new QLabel(this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    QIcon Icon = QApplication::windowIcon();
    if (Icon.isNull())
        Icon = style()->standardIcon(QStyle::SP_DesktopIcon);
    imgIcon->setPixmap(Icon.pixmap(48, 48));
    imgIcon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    lblTitle = new QLabel(QStringLiteral("Halvorn Manager"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont TitleFont = lblTitle->font();
    TitleFont.setBold(true);
    // Pixels rather than points, because the window has a fixed size and the title must not grow
    // with the font resolution.
    TitleFont.setPixelSize(32);
    lblTitle->setFont(TitleFont);

    // Plain text, so that characters such as "<" from the version details or a language file
    // appear as they are and are not taken for markup.
    auto MakeLine = [this](const char* Name) {
        auto* Label = new QLabel(this);
        Label->setObjectName(QLatin1String(Name));
        Label->setTextFormat(Qt::PlainText);
        return Label;
    };
    lblDesc = MakeLine("lblDesc");
    lblVersion = MakeLine("lblVersion");
    lblCopy = MakeLine("lblCopy");
    lblRights = MakeLine("lblRights");

    lblState = MakeLine("lblState");
    lblState->setText(QStringLiteral("Halvorn Manager wird geladen..."));
    lblState->setAlignment(Qt::AlignCenter);
    QFont StateFont = lblState->font();
    StateFont.setBold(true);
    lblState->setFont(StateFont);
    QPalette StatePalette = lblState->palette();
    StatePalette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));   // navy
    lblState->setPalette(StatePalette);

    auto* Texts = new QVBoxLayout;
    Texts->setSpacing(2);
    Texts->addWidget(lblTitle);
    Texts->addWidget(lblDesc);
    Texts->addSpacing(8);
    Texts->addWidget(lblVersion);
    Texts->addWidget(lblCopy);
    Texts->addWidget(lblRights);
    Texts->addStretch(1);

    auto* Grid = new QGridLayout(this);
    Grid->addWidget(imgIcon, 0, 0);
    Grid->addLayout(Texts, 0, 1);
    Grid->addWidget(lblState, 1, 0, 1, 2);
    Grid->setColumnStretch(1, 1);

    ApplyTexts();

    // Without a screen the position is left alone. On a 1920 x 1080 screen at the origin the
    // centre is (959, 539), and taking off half of 430 x 190 puts the corner at (744, 444).
    if (QScreen* Screen = QApplication::primaryScreen()) {
        const QRect Area = Screen->geometry();
        move(Area.center() - QPoint(width() / 2, height() / 2));
    }
}

// Can be called again once another language is loaded. The state line is left out, so a text from
// SetState() survives.
void TfrmSplash::ApplyTexts()
{
    lblDesc->setText(GetLangText(QStringLiteral("Info|lblDescription"),
                                 GetVersionInfoString(m_exeFileName, QStringLiteral("Comments"))));
    lblVersion->setText(GetLangText(QStringLiteral("Info|lblVersion"), QStringLiteral("Version %s1%"),
                                    {GetVersionInfoString(m_exeFileName, QStringLiteral("ProductVersion"))}));
    lblCopy->setText(GetVersionInfoString(m_exeFileName, QStringLiteral("LegalCopyright")));
    lblRights->setText(GetLangText(QStringLiteral("Info|lblRights"), QStringLiteral("Alle Rechte vorbehalten.")));
}

// Setting the text only schedules a repaint; it becomes visible when events are next processed.
void TfrmSplash::SetState(const QString& Text)
{
    lblState->setText(Text);
}
