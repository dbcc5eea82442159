// The autostart entry, written into a temporary XDG_CONFIG_HOME.
#include "platform/autostart.h"

#include "common/testutil.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Points XDG_CONFIG_HOME at a temporary folder for the length of one test, so the user's own
// autostart entry is neither read nor changed. The variable belongs to the whole process, so
// TearDown has to put it back for the tests that follow.
class AutostartTest : public ::testing::Test {
protected:
    hvmtest::TempDir Dir;
    QByteArray SavedConfigHome;
    // qgetenv returns an empty array both for an unset and for an empty variable; this flag tells
    // the two apart, so that TearDown unsets what was unset.
    bool HadConfigHome = false;

    void SetUp() override
    {
        HadConfigHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        SavedConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", Dir.Path().toUtf8());
    }
    void TearDown() override
    {
        if (HadConfigHome)
            qputenv("XDG_CONFIG_HOME", SavedConfigHome);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    QString EntryFile() const { return Dir.Path() + "/autostart/halvorn-manager.desktop"; }
};

TEST_F(AutostartTest, EntryFileFollowsXdgConfigHome)
{
    EXPECT_EQ(AutostartFileName(), EntryFile());
    // A relative path in this variable does not count. The name then falls back to .config in the
    // home folder and stays absolute.
    qputenv("XDG_CONFIG_HOME", "relative/path");
    EXPECT_TRUE(AutostartFileName().endsWith("/.config/autostart/halvorn-manager.desktop"));
    EXPECT_TRUE(AutostartFileName().startsWith('/'));
}

TEST_F(AutostartTest, WriteReadCheckAndRemove)
{
    // With no entry file the command is empty, and no program matches it.
    EXPECT_EQ(ReadAutostartCommand(), QString());
    EXPECT_FALSE(IsAutostartFor("/opt/halvorn/halvorn-manager"));

    // The test makes no autostart folder first; writing the entry has to create it.
    ASSERT_TRUE(WriteAutostart("/opt/halvorn/halvorn-manager"));
    EXPECT_EQ(hvmtest::ReadAll(EntryFile()), QByteArray("[Desktop Entry]\n"
                                                        "Type=Application\n"
                                                        "Name=Halvorn Manager\n"
                                                        "Exec=\"/opt/halvorn/halvorn-manager\" --MIN\n"
                                                        "Terminal=false\n"));
    EXPECT_EQ(ReadAutostartCommand(), "\"/opt/halvorn/halvorn-manager\" --MIN");
    EXPECT_TRUE(IsAutostartFor("/opt/halvorn/halvorn-manager"));
    EXPECT_TRUE(IsAutostartFor("/OPT/Halvorn/HALVORN-manager"));    // letter case ignored
    // The whole path is compared, so the same program name in another folder does not match. An
    // empty path matches nothing, even while an entry exists.
    EXPECT_FALSE(IsAutostartFor("/usr/bin/halvorn-manager"));
    EXPECT_FALSE(IsAutostartFor(""));

    ASSERT_TRUE(RemoveAutostart());
    EXPECT_FALSE(QFile::exists(EntryFile()));
    EXPECT_FALSE(IsAutostartFor("/opt/halvorn/halvorn-manager"));
    EXPECT_TRUE(RemoveAutostart());    // nothing left to remove is fine
}

TEST_F(AutostartTest, ExecQuotingOfSpecialCharacters)
{
    // Two layers of escaping lie on top of each other. Exec quoting puts a backslash before a
    // quote, dollar sign, backtick or backslash and doubles a percent sign; the file's string
    // escapes then double each backslash. One backslash in the path is thus two in Exec and four
    // in the file, while a percent sign stays at two in both.
    const struct {
        const char* Path;
        const char* Exec;       // after the file's string escapes are resolved
        const char* InFile;     // as the file holds it
    } Cases[] = {
        {"/home/a b/hvm", "\"/home/a b/hvm\" --MIN", "\"/home/a b/hvm\" --MIN"},
        {"/x/\"q\"/hvm", "\"/x/\\\"q\\\"/hvm\" --MIN", "\"/x/\\\\\"q\\\\\"/hvm\" --MIN"},
        {"/x/$HOME/`id`/hvm", "\"/x/\\$HOME/\\`id\\`/hvm\" --MIN", "\"/x/\\\\$HOME/\\\\`id\\\\`/hvm\" --MIN"},
        {"/x/back\\slash/hvm", "\"/x/back\\\\slash/hvm\" --MIN", "\"/x/back\\\\\\\\slash/hvm\" --MIN"},
        {"/x/100%/hvm", "\"/x/100%%/hvm\" --MIN", "\"/x/100%%/hvm\" --MIN"},
    };
    for (const auto& C : Cases) {
        const QString Path = QString::fromUtf8(C.Path);
        EXPECT_EQ(AutostartExec(Path), QString::fromUtf8(C.Exec)) << C.Path;
        ASSERT_TRUE(WriteAutostart(Path));
        const QByteArray File = hvmtest::ReadAll(EntryFile());
        // The line breaks on both sides make sure the whole Exec line matches, not just a part of
        // it.
        EXPECT_TRUE(File.contains("\nExec=" + QByteArray(C.InFile) + "\n")) << File.constData();
        // Reading undoes only the file's layer. SplitExecCommand removes the quoting and the
        // doubled percent signs, which brings back the path exactly as it was given.
        EXPECT_EQ(ReadAutostartCommand(), QString::fromUtf8(C.Exec));
        QStringList Args;
        ASSERT_TRUE(SplitExecCommand(ReadAutostartCommand(), Args));
        EXPECT_EQ(Args, QStringList({Path, "--MIN"})) << C.Path;
        EXPECT_TRUE(IsAutostartFor(Path)) << C.Path;
    }
}

TEST_F(AutostartTest, ForeignAndHiddenEntries)
{
    // The entries below are written directly, not through WriteAutostart, so the folder must exist
    // beforehand.
    ASSERT_TRUE(QDir().mkpath(Dir.Path() + "/autostart"));
    // Another group's Exec does not count; Hidden=true means the entry is off.
    ASSERT_TRUE(hvmtest::WriteAll(EntryFile(), "[Desktop Action x]\n"
                                               "Exec=/opt/halvorn/halvorn-manager\n"
                                               "[Desktop Entry]\n"
                                               "Exec = /opt/halvorn/halvorn-manager /MIN\n"));
    // Spaces around the equals sign are dropped and the argument is kept as it stands. The match
    // below looks at the program alone, so /MIN in place of --MIN makes no difference.
    EXPECT_EQ(ReadAutostartCommand(), "/opt/halvorn/halvorn-manager /MIN");
    EXPECT_TRUE(IsAutostartFor("/opt/halvorn/halvorn-manager"));
    ASSERT_TRUE(hvmtest::WriteAll(EntryFile(), "[Desktop Entry]\n"
                                               "Exec=/opt/halvorn/halvorn-manager\n"
                                               "Hidden=true\n"));
    // Hidden comes after Exec here, so the reader can't settle on the command as soon as it finds
    // the Exec line.
    EXPECT_EQ(ReadAutostartCommand(), QString());
    EXPECT_FALSE(IsAutostartFor("/opt/halvorn/halvorn-manager"));
    QStringList Args;
    // A quote that is never closed makes the split fail, rather than giving a guessed list of
    // arguments.
    EXPECT_FALSE(SplitExecCommand("\"/unbalanced --MIN", Args));
}

TEST_F(AutostartTest, WriteFailsWhenTheFolderCannotBeMade)
{
    // XDG_CONFIG_HOME names a file: no folder can be created below it.
    ASSERT_TRUE(hvmtest::WriteAll(Dir.File("file"), "x"));
    qputenv("XDG_CONFIG_HOME", Dir.File("file").toUtf8());
    // The failure is reported through the return value, and the file that stands in the way keeps
    // its content.
    EXPECT_FALSE(WriteAutostart("/opt/halvorn/halvorn-manager"));
    EXPECT_EQ(hvmtest::ReadAll(Dir.File("file")), QByteArray("x"));
}

} // namespace
