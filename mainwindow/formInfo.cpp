/*
 * Builds the about dialog and fills it from the language file and the program's version
 * information. The constructor creates the labels, the language group and the buttons, lays them
 * out and ends with ApplyLanguage, which sets the texts and the language's flag. Links are plain
 * labels whose mouse releases reach eventFilter, which calls the matching click handler. The
 * handlers take their addresses and mail subjects from the labels or the product functions and
 * pass them to the platform shell, with a message box when nothing could be opened. The labels
 * thus double as the data behind the links.
 */
#include "mainwindow/formInfo.h"


#include "core/helppage.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/strutils.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "platform/sysinfo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// formMain.cpp initialises a global string from this before main runs. A function has no
// initialisation order of its own, so the value is there whichever source file is initialised
// first.
QString ProductHomePage()
{
    return QStringLiteral("https://halvorn.example.org/");
}

QString ProductMailAddress()
{
    return QStringLiteral("contact@halvorn.invalid");
}

namespace {

// The parent owns the label. Name is read as Latin-1 and becomes the object name.
QLabel* NewLabel(QWidget* Parent, const char* Name)
{
    auto* Label = new QLabel(Parent);
    Label->setObjectName(QLatin1String(Name));
    // Texts come from language files: never interpreted as markup.
    Label->setTextFormat(Qt::PlainText);
    return Label;
}

// The label emits no click signal of its own. Filter must be the object whose eventFilter compares
// the watched pointer with this label, otherwise a click does nothing.
QLabel* NewLink(QWidget* Parent, const char* Name, QObject* Filter)
{
    QLabel* Label = NewLabel(Parent, Name);
    Label->setCursor(Qt::PointingHandCursor);
    QFont Font = Label->font();
    Font.setUnderline(true);
    Label->setFont(Font);
    Label->installEventFilter(Filter);
    return Label;
}

// Width of the column that right-aligns the flag at x = 80.
constexpr int FlagColumnWidth = 80;

// Guards the path that ApplyLanguage puts together from the language name. "Deutsch" passes, while
// "../Deutsch" fails because of its slash, so the result cannot leave the Language folder.
bool IsBareName(const QString& Name)
{
    return !Name.isEmpty() && Name != QLatin1String(".") && Name != QLatin1String("..")
        && !Name.contains(u'/') && !Name.contains(u'\\') && !Name.contains(QChar(0));
}

} // namespace

TfrmInfo::TfrmInfo(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmInfo"));

    imgIcon = NewLabel(this, "imgIcon");
    QIcon AppIcon = QApplication::windowIcon();
    // A program without a window icon shows the style's computer icon instead of an empty label.
    if (AppIcon.isNull())
        AppIcon = style()->standardIcon(QStyle::SP_ComputerIcon);
    imgIcon->setPixmap(AppIcon.pixmap(32, 32));
    lblTitle = NewLabel(this, "lblTitle");
    QFont TitleFont = lblTitle->font();
    TitleFont.setBold(true);
    TitleFont.setPointSizeF(TitleFont.pointSizeF() * 1.5);
    lblTitle->setFont(TitleFont);
    lblDescription = NewLabel(this, "lblDescription");
    lblVersion = NewLabel(this, "lblVersion");
    lblCopyright = NewLabel(this, "lblCopyright");
    lblRights = NewLabel(this, "lblRights");
    lblHome = NewLabel(this, "lblHome");
    lblHomePage = NewLink(this, "lblHomePage", this);
    lblMail = NewLabel(this, "lblMail");
    lblMailAddr = NewLink(this, "lblMailAddr", this);
    lblHomePage->setText(ProductHomePage());
    lblMailAddr->setText(ProductMailAddress());

    grpLang = new QGroupBox(this);
    grpLang->setObjectName(QStringLiteral("grpLang"));
    imgLang = NewLabel(grpLang, "imgLang");
    imgLang->setPixmap(QIcon::fromTheme(QStringLiteral("preferences-desktop-locale"),
                                        style()->standardIcon(QStyle::SP_FileDialogInfoView))
                           .pixmap(32, 32));
    imgLang->setAlignment(Qt::AlignRight | Qt::AlignTop);
    imgLang->setFixedWidth(FlagColumnWidth);
    lblLang = NewLabel(grpLang, "lblLang");
    lblLangAuthor = NewLabel(grpLang, "lblLangAuthor");
    lblLangAuthorName = NewLabel(grpLang, "lblLangAuthorName");
    lblLangHome = NewLabel(grpLang, "lblLangHome");
    lblLangHomePage = NewLink(grpLang, "lblLangHomePage", this);
    lblLangMail = NewLabel(grpLang, "lblLangMail");
    lblLangMailAddr = NewLink(grpLang, "lblLangMailAddr", this);

    btnOk = new QPushButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnLicense = new QPushButton(this);
    btnLicense->setObjectName(QStringLiteral("btnLicense"));

    auto* Head = new QGridLayout;
    Head->addWidget(imgIcon, 0, 0, 3, 1, Qt::AlignTop);
    Head->addWidget(lblTitle, 0, 1);
    Head->addWidget(lblDescription, 1, 1);
    Head->addWidget(lblVersion, 2, 1);
    Head->addWidget(lblCopyright, 3, 1);
    Head->addWidget(lblRights, 4, 1);
    auto* Links = new QGridLayout;
    Links->addWidget(lblHome, 0, 0);
    Links->addWidget(lblHomePage, 0, 1);
    Links->addWidget(lblMail, 1, 0);
    Links->addWidget(lblMailAddr, 1, 1);
    Links->setColumnStretch(1, 1);
    Head->addLayout(Links, 5, 1);

    auto* LangGrid = new QGridLayout(grpLang);
    LangGrid->addWidget(imgLang, 0, 0, 4, 1);
    LangGrid->addWidget(lblLang, 0, 1, 1, 2);
    LangGrid->addWidget(lblLangAuthor, 1, 1);
    LangGrid->addWidget(lblLangAuthorName, 1, 2);
    LangGrid->addWidget(lblLangHome, 2, 1);
    LangGrid->addWidget(lblLangHomePage, 2, 2);
    LangGrid->addWidget(lblLangMail, 3, 1);
    LangGrid->addWidget(lblLangMailAddr, 3, 2);
    LangGrid->setColumnStretch(2, 1);

    auto* Buttons = new QHBoxLayout;
    Buttons->addWidget(btnLicense);
    Buttons->addStretch(1);
    Buttons->addWidget(btnOk);

    auto* Main = new QVBoxLayout(this);
    Main->addLayout(Head);
    Main->addWidget(grpLang);
    Main->addLayout(Buttons);
    // The dialog follows its size hint and cannot be resized by hand, so it grows or shrinks when
    // ApplyLanguage puts in longer or shorter texts.
    Main->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnLicense, &QPushButton::clicked, this, &TfrmInfo::btnLicenseClick);

    ApplyLanguage();
}

// Sets the texts and can be run again after a change of language. The title and version labels
// written here are read back later for the mail subjects, so the subjects follow the chosen
// language.
void TfrmInfo::ApplyLanguage()
{
    ApplyLanguageFont(this);
    const QString AppTitle = Lang("Main|frmTitle", "Halvorn Manager");
    const QString Program = QCoreApplication::applicationFilePath();
    setWindowTitle(GetLangText(QStringLiteral("Info|frmTitle"), QStringLiteral("Über %s1%"), {AppTitle}));
    lblTitle->setText(AppTitle);
    lblDescription->setText(
        Lang("Info|lblDescription", "Projektverwaltung für Software-Autoren"));
    lblVersion->setText(GetLangText(QStringLiteral("Info|lblVersion"), QStringLiteral("Version %s1%"),
                                    {GetVersionInfoString(Program, QStringLiteral("ProductVersion"))}));
    lblCopyright->setText(GetVersionInfoString(Program, QStringLiteral("LegalCopyright")));
    lblRights->setText(Lang("Info|lblRights", "Alle Rechte vorbehalten."));
    lblHome->setText(Lang("Info|lblHome", "Homepage:"));
    lblHomePage->setToolTip(Lang("Info|lblHomePage", "Homepage des Autors besuchen"));
    lblMail->setText(Lang("Info|lblMail", "E-Mail:"));
    lblMailAddr->setToolTip(Lang("Info|lblMailAddr", "E-Mail an den Autor senden"));
    grpLang->setTitle(Lang("Info|grpLang", "Sprachdatei"));

    // The flag of the language file, when it has one; a language name that
    // is no bare file name is not looked up.
    QString ProgramDir = Settings.ProgramDir;
    // The slash is added because the folder name "Language/" is appended directly;
    // applicationDirPath returns a path without one.
    if (ProgramDir.isEmpty())
        ProgramDir = QCoreApplication::applicationDirPath() + u'/';
    if (IsBareName(Settings.Language)) {
        const QString Flag = ProgramDir + QStringLiteral("Language/") + Settings.Language + QStringLiteral(".bmp");
        QPixmap Picture;
        // A missing or unreadable bitmap leaves the picture that the label already has, at first
        // the theme icon set by the constructor.
        if (QFileInfo(Flag).isFile() && Picture.load(Flag))
            imgLang->setPixmap(Picture);
    }

    lblLang->setText(Lang("Lang|Language", "Deutsch"));
    lblLangAuthorName->setText(Lang("Lang|AuthorName", "Halvorn Manager"));
    // A language file without an address of its own falls back to the product's page and mail
    // address, so both links have something to open.
    lblLangHomePage->setText(GetLangText(QStringLiteral("Lang|AuthorSite"), ProductHomePage()));
    lblLangMailAddr->setText(GetLangText(QStringLiteral("Lang|AuthorMail"), ProductMailAddress()));
    lblLangAuthor->setText(Lang("Info|lblLangAuthor", "Autor:"));
    lblLangHome->setText(Lang("Info|lblHome", "Homepage:"));
    lblLangHomePage->setToolTip(
        Lang("Info|lblLangHomePage", "Homepage des Übersetzers besuchen"));
    lblLangMail->setText(Lang("Info|lblMail", "E-Mail:"));
    lblLangMailAddr->setToolTip(
        Lang("Info|lblLangMailAddr", "E-Mail an den Übersetzer senden"));
    btnLicense->setText(Lang("Info|btnLicense", "Lizenzinformationen..."));
    btnOk->setText(Lang("General|btnOk", "Ok"));
}

// Acts on the release of the left button over one of the four links and consumes that event. Other
// events and other watched objects go to the base class. The cast to QMouseEvent is valid only
// because the type is tested first.
bool TfrmInfo::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        if (Watched == lblHomePage)
            lblHomePageClick();
        else if (Watched == lblLangHomePage)
            lblLangHomePageClick();
        else if (Watched == lblMailAddr)
            lblMailAddrClick();
        else if (Watched == lblLangMailAddr)
            lblLangMailAddrClick();
        else
            return QDialog::eventFilter(Watched, Event);
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

// The default text "Version " is eight characters long, so "Version 2.4" gives "2.4". A label of
// eight characters or fewer gives an empty string.
QString TfrmInfo::VersionPart() const
{
    // The version label's text from its ninth character on, whatever the
    // translated prefix is.
    return lblVersion->text().mid(8);
}

// Address and subject are encoded separately, so a blank or "&" in the title cannot break the link
// apart. The "?subject=" between them has to stay unencoded.
QString TfrmInfo::MailLink() const
{
    return QStringLiteral("mailto:") + UrlEncode(ProductMailAddress(), QString()) + QStringLiteral("?subject=")
        + UrlEncode(lblTitle->text() + u' ' + VersionPart(), QString());
}

// Unlike MailLink it takes the address from the label, which may hold the translator's own, and
// puts the group title in front of the subject so that the mail is recognisable as being about the
// language file.
QString TfrmInfo::LangMailLink() const
{
    return QStringLiteral("mailto:") + UrlEncode(lblLangMailAddr->text(), QString()) + QStringLiteral("?subject=")
        + UrlEncode(grpLang->title() + QStringLiteral(": ") + lblTitle->text() + u' ' + VersionPart(), QString());
}

void TfrmInfo::OpenWebPage(const QString& Address)
{
    if (Shell().OpenUrl(Address))
        return;
    Prompts().MessageBox(this,
                         Lang("General|MsgNoStdBrowserText", "Ihr Standard-Webbrowser konnte nicht geöffnet werden!"),
                         Lang("General|MsgNoStdBrowserTitle", "Kein Standard-Webbrowser gefunden"),
                         TMsgIcon::None, TMsgButtons::Ok);
}

void TfrmInfo::OpenMailLink(const QString& Link)
{
    // The link is already percent-encoded. Strict parsing takes it as it is and turns a malformed
    // one into an invalid QUrl instead of silently correcting it.
    if (Shell().OpenUrl(QUrl(Link, QUrl::StrictMode)))
        return;
    Prompts().MessageBox(this,
                         Lang("General|MsgNoStdMailerText", "Ihr Standard-Mailclient konnte nicht geöffnet werden!"),
                         Lang("General|MsgNoStdMailerTitle", "Kein Standard-Mailclient gefunden"),
                         TMsgIcon::None, TMsgButtons::Ok);
}

void TfrmInfo::lblHomePageClick()
{
    OpenWebPage(lblHomePage->text());
}

// The address is the label's text, so it is the translator's page when the language file names one
// and the product's page otherwise.
void TfrmInfo::lblLangHomePageClick()
{
    OpenWebPage(lblLangHomePage->text());
}

void TfrmInfo::lblMailAddrClick()
{
    OpenMailLink(MailLink());
}

void TfrmInfo::lblLangMailAddrClick()
{
    OpenMailLink(LangMailLink());
}

void TfrmInfo::btnLicenseClick()
{
    ShowHelpPage(this, QStringLiteral("license.html"));
}
