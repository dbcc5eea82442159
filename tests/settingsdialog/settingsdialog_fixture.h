#pragma once
// The settings dialog on its own: a temporary program folder (language
// files, rule files), a settings folder with the default changelog
// formats and "Halvorn.ini", the record loaded with its defaults, the
// autostart folder in a temporary XDG_CONFIG_HOME. Questions are answered
// by a TScriptedPrompts, the desktop by a TRecordingShell.
#include "core/changelogformats.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/settingskeys.h"
#include "core/xmldoc.h"
#include "platform/autostart.h"
#include "settingsdialog/formSettings.h"

#include "common/recordingshell.h"
#include "common/scriptedprompts.h"
#include "common/testutil.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QMouseEvent>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace hvmsettings {

inline void ProcessEvents()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The user's keys and clicks, sent to a widget as the window system would
// deliver them (through the event filters, to the parents when ignored).
namespace ui {

inline void keyClick(QWidget* W, int Key, Qt::KeyboardModifiers Mods = Qt::NoModifier, const QString& Text = {})
{
    QKeyEvent Press(QEvent::KeyPress, Key, Mods, Text);
    QApplication::sendEvent(W, &Press);
    QKeyEvent Release(QEvent::KeyRelease, Key, Mods, Text);
    QApplication::sendEvent(W, &Release);
    ProcessEvents();
}

// Types Text character by character; "\n" is the Enter key.
inline void keyClicks(QWidget* W, const QString& Text)
{
    for (const QChar C : Text) {
        if (C == u'\n') {
            keyClick(W, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            continue;
        }
        const int Key = C.isLetter() ? Qt::Key_A + (C.toUpper().unicode() - u'A')
                        : C.isDigit() ? Qt::Key_0 + (C.unicode() - u'0')
                                      : int(C.unicode());
        keyClick(W, Key, C.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(C));
    }
}

inline void mouseClick(QWidget* W, Qt::MouseButton Button = Qt::LeftButton, Qt::KeyboardModifiers Mods = {},
                       QPoint Pos = QPoint(-1, -1))
{
    if (Pos == QPoint(-1, -1))
        Pos = W->rect().center();
    const QPointF Global = W->mapToGlobal(QPointF(Pos));
    QMouseEvent Press(QEvent::MouseButtonPress, QPointF(Pos), Global, Button, Button, Mods);
    QApplication::sendEvent(W, &Press);
    QMouseEvent Release(QEvent::MouseButtonRelease, QPointF(Pos), Global, Button, Qt::NoButton, Mods);
    QApplication::sendEvent(W, &Release);
    ProcessEvents();
}

} // namespace ui

// Every stored key of the record as the file would hold it.
inline QStringList KeyTexts()
{
    QStringList Result;
    for (const TSettingKey& Key : SettingKeys())
        Result << QString::fromLatin1(Key.Path) + u'=' + SettingKeyText(Key, Settings);
    return Result;
}

class SettingsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_OldXdg = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", (Tmp.Path() + "/xdg").toUtf8());
        Settings = TSettings();
        LoadLanguageFile(QString());
        Settings.ProgramDir = Tmp.Path() + "/prog/";
        Settings.SettingsDir = Tmp.Path() + "/settings/";
        Settings.UserSettingsFile = Settings.SettingsDir + "Halvorn.ini";
        QDir().mkpath(Settings.ProgramDir + "Language");
        QDir().mkpath(Settings.ProgramDir + "Highlighters");
        QDir().mkpath(Settings.SettingsDir);
        UserSettingsDoc = std::make_unique<TXmlDoc>(QStringLiteral("?xml"));
        TXmlDoc Config(QStringLiteral("?xml"));
        ASSERT_TRUE(LoadSettings(Config));
    }

    void TearDown() override
    {
        Dialog.reset();
        if (m_OldXdg.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_OldXdg);
        Settings = TSettings();
        LoadLanguageFile(QString());
    }

    QString Program() const { return Settings.ProgramDir + "halvorn-manager"; }

    // Creates the dialog on Page and shows it (not modally: the test then
    // plays the user).
    TfrmSettings& Open(int Page = spGeneral)
    {
        TSettingsHost Host;
        Host.FontsChanged = [this] { ++FontsChanged; };
        Host.ProgramFile = Program();
        Dialog = std::make_unique<TfrmSettings>(Host);
        Dialog->ShowPage(Page);
        Dialog->show();
        Dialog->activateWindow();
        QApplication::setActiveWindow(Dialog.get());
        ProcessEvents();
        return *Dialog;
    }

    template <typename W>
    W* Find(const char* Name)
    {
        W* Widget = Dialog->findChild<W*>(QString::fromLatin1(Name));
        EXPECT_NE(Widget, nullptr) << Name;
        return Widget;
    }

    // Shows the page of a control and gives the control the focus.
    template <typename W>
    W* Focus(const char* Name, int Page)
    {
        Dialog->ShowPage(Page);
        W* Widget = Find<W>(Name);
        Widget->setFocus();
        ProcessEvents();
        return Widget;
    }

    void PressOk()
    {
        // Enter on a single-line control presses OK.
        QWidget* Target = Find<QTreeWidget>("tvSettings");
        Target->setFocus();
        ui::keyClick(Target, Qt::Key_Return);
        ProcessEvents();
    }

    void PressEsc()
    {
        QWidget* Target = Find<QTreeWidget>("tvSettings");
        Target->setFocus();
        ui::keyClick(Target, Qt::Key_Escape);
        ProcessEvents();
    }

    // Types Text into a number field, replacing what it holds.
    void TypeNumber(QSpinBox* Spin, const QString& Text)
    {
        Spin->setFocus();
        ui::keyClick(Spin, Qt::Key_A, Qt::ControlModifier);
        ui::keyClicks(Spin, Text);
    }

    // The saved file read back.
    TXmlDoc SavedIni()
    {
        EXPECT_TRUE(SaveSettings());
        TXmlDoc Doc(QStringLiteral("?xml"));
        EXPECT_TRUE(Doc.LoadFromFile(Settings.UserSettingsFile));
        return Doc;
    }
    static QString Value(const TXmlDoc& Doc, const QString& Path)
    {
        QString Text;
        EXPECT_TRUE(ReadSettingValue(Doc, Path, Text)) << Path.toStdString();
        return Text;
    }

    hvmtest::TempDir Tmp;
    TScriptedPrompts Prompts;
    TPromptsInstaller UsePrompts{Prompts};
    TRecordingShell Shell;
    TShellInstaller UseShell{Shell};
    std::unique_ptr<TfrmSettings> Dialog;
    int FontsChanged = 0;

private:
    QByteArray m_OldXdg;
};

} // namespace hvmsettings
