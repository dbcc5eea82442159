// The help pages shipped beside the program and the message shown when a
// page cannot be opened.
#include "core/helppage.h"

#include "core/language.h"

#include "common/recordingshell.h"
#include "common/scriptedprompts.h"
#include "common/testutil.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QString kShippedHelp = QStringLiteral(HVM_BIN_DIR "/help/");

// Every page and anchor that a window or dialog opens: the main window
// (F1), the set-up dialog, the about box's licence button and each page of
// the settings dialog.
TEST(HelpPages, EveryPageTheProgramOpensIsShipped)
{
    const char* const Pages[] = {
        "index.html",           "install.html",          "license.html",         "settings.html#general",
        "settings.html#lists",  "settings.html#projects", "settings.html#todo",   "settings.html#changelog",
        "settings.html#persons", "settings.html#custlic", "settings.html#snippets",
    };
    for (const char* P : Pages) {
        const QString Page = QString::fromLatin1(P);
        const QString File = kShippedHelp + Page.section(u'#', 0, 0);
        const QByteArray Html = hvmtest::ReadAll(File);
        ASSERT_FALSE(Html.isEmpty()) << P;
        EXPECT_TRUE(Html.contains("<title>")) << P;
        const QString Anchor = Page.section(u'#', 1);
        if (!Anchor.isEmpty()) {
            EXPECT_TRUE(Html.contains("id=\"" + Anchor.toUtf8() + "\"")) << P;
        }
        TRecordingShell Shell;
        Shell.SetHelpFolder(kShippedHelp);
        EXPECT_TRUE(Shell.OpenHelpPage(Page)) << P;
    }
}

// The licence page shows the licence of the repository, word for word.
TEST(HelpPages, LicencePageShowsTheLicence)
{
    const QString License = QString::fromUtf8(hvmtest::ReadAll(QStringLiteral(HVM_TEST_DATA_DIR "/../../LICENSE")));
    ASSERT_TRUE(License.startsWith("MIT License"));
    ASSERT_TRUE(License.contains("Copyright (c) 2026 The Halvorn Manager developers"));
    const QString Page = QString::fromUtf8(hvmtest::ReadAll(kShippedHelp + "license.html"));
    const QStringList Lines = License.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GT(Lines.size(), 5);
    for (const QString& Line : Lines)
        EXPECT_TRUE(Page.contains(Line.trimmed())) << qPrintable(Line);
    EXPECT_FALSE(Page.contains("@HVM_"));
}

class HelpMessage : public ::testing::Test {
protected:
    void TearDown() override { LoadLanguageFile(QString()); }
    hvmtest::TempDir Dir;
    TRecordingShell Shell;
    TShellInstaller UseShell{Shell};
    TScriptedPrompts Prompts;
    TPromptsInstaller UsePrompts{Prompts};
};

// A missing page, or one the desktop cannot show, is named in the message,
// in German and in English.
TEST_F(HelpMessage, NamesThePageItLookedFor)
{
    Shell.SetHelpFolder(Dir.Path());
    Prompts.AnswerMessage(TMsgResult::Ok);
    EXPECT_FALSE(ShowHelpPage(nullptr, "settings.html#todo"));
    ASSERT_EQ(Prompts.Calls().size(), 1);
    EXPECT_EQ(Prompts.Last().Caption, "Hilfedatei nicht gefunden");
    EXPECT_EQ(Prompts.Last().Text, "Die Hilfeseite \"" + Dir.File("settings.html") + "\" konnte nicht geöffnet werden!");
    EXPECT_TRUE(Shell.Calls().isEmpty());

    ASSERT_TRUE(hvmtest::WriteAll(Dir.File("settings.html"), "<html></html>"));
    EXPECT_TRUE(ShowHelpPage(nullptr, "settings.html#todo"));
    ASSERT_EQ(Shell.Calls().size(), 1);
    EXPECT_EQ(Shell.Last().Url.fragment(), "todo");

    Shell.SetLocalResult(false);   // there, but the desktop has no viewer
    LoadLanguageFile(QStringLiteral(HVM_BIN_DIR "/Language/English.lng"));
    Prompts.AnswerMessage(TMsgResult::Ok);
    EXPECT_FALSE(ShowHelpPage(nullptr, "settings.html"));
    EXPECT_EQ(Prompts.Last().Caption, "Help file not found");
    EXPECT_EQ(Prompts.Last().Text, "The help page \"" + Dir.File("settings.html") + "\" could not be opened!");
}

} // namespace
