// The shell opener's checks, help pages, argument splitting and the
// routing of ShellOpen, recorded by TRecordingShell.
#include "platform/shell.h"

#include "common/recordingshell.h"
#include "common/testutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Runs the argument splitter over a table, then drives a recording opener and last a real desktop
// opener. The ShellTest cases read Rec.Calls() to see whether a request got through and Rec.Last()
// to see how, so a refused request must leave the list as it was. Two tests also exchange the
// opener that Shell() returns, for the life of a TShellInstaller. The DesktopShellTest cases start
// real programs in a prepared environment, where small scripts act as the browser and their exit
// codes decide the result.
TEST(ShellArguments, SplitLikeAStoredCommandLine)
{
    // Quotes group text and vanish, also in the middle of a word: --name="a b"c becomes the one
    // argument --name=a bc. Inside a quoted part a doubled quote stands for one quote, so
    // """quoted""" gives "quoted" with its quotes. Characters that a Unix shell would act on, such
    // as $( ) ` ; and |, come out as plain text, and blanks alone give an empty list.
    const struct {
        const char* Text;
        QStringList Expected;
    } Cases[] = {
        {"", {}},
        {"   ", {}},
        {"-a -b", {"-a", "-b"}},
        {"  /open   \"C:/My Files/a.txt\"  ", {"/open", "C:/My Files/a.txt"}},
        {"\"\"\"quoted\"\"\"", {"\"quoted\""}},
        {"--name=\"a b\"c", {"--name=a bc"}},
        {"$(rm -rf ~) `id` ; |", {"$(rm", "-rf", "~)", "`id`", ";", "|"}},
        {"back\\slash C:\\dir\\", {"back\\slash", "C:\\dir\\"}},    // backslashes are no escapes
    };
    for (const auto& C : Cases)
        EXPECT_EQ(SplitArguments(QString::fromUtf8(C.Text)), C.Expected) << C.Text;
}

// gtest builds a new fixture object for each test, so each one starts with its own folder and an
// empty recorder.
class ShellTest : public ::testing::Test {
protected:
    hvmtest::TempDir Dir;
    TRecordingShell Rec;
};

TEST_F(ShellTest, OnlyWebAndMailAddressesAreOpened)
{
    const struct {
        const char* Text;
        bool Opened;
    } Cases[] = {
        {"http://example.org/", true},
        {"HTTPS://example.org/a b?q=1", true},
        {"  ftp://ftp.example.org/pub  ", true},
        {"mailto:ann@example.org", true},
        {"MailTo:ann%40example.org?subject=Hi", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"www.example.org", false},
        {"/usr/bin/xterm", false},
        {"https://", false},
        {"steam://run/1", false},
        {"", false},
    };
    for (const auto& C : Cases) {
        // Without this the calls of earlier rows would add up and the count of 1 or 0 below would
        // fail.
        Rec.Clear();
        EXPECT_EQ(Rec.OpenUrl(QString::fromUtf8(C.Text)), C.Opened) << C.Text;
        // The count matters as much as the result: a refused address must not reach the recorded
        // step at all.
        EXPECT_EQ(Rec.Calls().size(), C.Opened ? 1 : 0) << C.Text;
        if (C.Opened) {
            EXPECT_EQ(Rec.Last().Kind, TShellCallKind::Url);
        }
    }
    Rec.Clear();
    // The overload that takes a QUrl has to apply the same check as the one that takes a text.
    EXPECT_FALSE(Rec.OpenUrl(QUrl::fromLocalFile("/etc/passwd")));
    EXPECT_TRUE(Rec.Calls().isEmpty());

    // The desktop's answer is passed on.
    Rec.SetUrlResult(false);
    // False together with one recorded call means that the desktop failed; false with no call, as
    // above, means that the address was refused.
    EXPECT_FALSE(Rec.OpenUrl(QStringLiteral("https://example.org")));
    EXPECT_EQ(Rec.Calls().size(), 1);
}

TEST_F(ShellTest, DocumentsMustExist)
{
    // The blank in the name shows that the path is turned into a file URL whole and is not split.
    ASSERT_TRUE(hvmtest::WriteAll(Dir.File("a b.txt"), "x"));
    EXPECT_TRUE(Rec.OpenDocument(Dir.File("a b.txt")));
    ASSERT_EQ(Rec.Calls().size(), 1);
    EXPECT_EQ(Rec.Last().Kind, TShellCallKind::Local);
    EXPECT_EQ(Rec.Last().Url, QUrl::fromLocalFile(Dir.File("a b.txt")));
    EXPECT_TRUE(Rec.OpenDocument(Dir.Path()));    // folders too
    EXPECT_EQ(Rec.Last().Url.toLocalFile(), Dir.Path());

    Rec.Clear();
    // A missing file and an empty path are both refused before anything is recorded.
    EXPECT_FALSE(Rec.OpenDocument(Dir.File("missing.txt")));
    EXPECT_FALSE(Rec.OpenDocument(QString()));
    EXPECT_TRUE(Rec.Calls().isEmpty());

    Rec.SetLocalResult(false);
    // The file exists, so this false can only be the answer set one line earlier.
    EXPECT_FALSE(Rec.OpenDocument(Dir.File("a b.txt")));
}

TEST_F(ShellTest, ProgramsGetAnArgumentList)
{
    // The arguments travel as a list: "a b" must arrive as one entry, with no quoting or joining
    // on the way.
    EXPECT_TRUE(Rec.StartProgram("/usr/bin/prog", {"--HVM_RESTART", "a b"}, "/tmp"));
    ASSERT_EQ(Rec.Calls().size(), 1);
    EXPECT_EQ(Rec.Last().Kind, TShellCallKind::Program);
    EXPECT_EQ(Rec.Last().Program, "/usr/bin/prog");
    EXPECT_EQ(Rec.Last().Arguments, QStringList({"--HVM_RESTART", "a b"}));
    EXPECT_EQ(Rec.Last().WorkingDir, "/tmp");
    // A program name of blanks only is refused without a call, so the count stays at 1.
    EXPECT_FALSE(Rec.StartProgram("  ", {}, QString()));
    EXPECT_EQ(Rec.Calls().size(), 1);
    Rec.SetProgramResult(false);
    EXPECT_FALSE(Rec.StartProgram("/usr/bin/prog", {}, QString()));
}

TEST_F(ShellTest, HelpPages)
{
    Rec.SetHelpFolder(Dir.Path());
    // The folder is set without a slash at its end and read back with one, so that a page name can
    // be appended directly.
    EXPECT_EQ(Rec.HelpFolder(), Dir.Path() + "/");
    EXPECT_FALSE(Rec.OpenHelpPage("install.html"));    // not there: callers show their message
    ASSERT_TRUE(hvmtest::WriteAll(Dir.File("install.html"), "<html></html>"));
    ASSERT_TRUE(hvmtest::WriteAll(Dir.File("settings.html"), "<html></html>"));
    // This page really exists, so the refusal of ../outside.html further down comes from the check
    // of the name and not from a missing file.
    ASSERT_TRUE(hvmtest::WriteAll(Dir.Path() + "/../outside.html", "<html></html>"));

    EXPECT_TRUE(Rec.OpenHelpPage("install.html"));
    EXPECT_EQ(Rec.Last().Kind, TShellCallKind::Local);
    EXPECT_EQ(Rec.Last().Url, QUrl::fromLocalFile(Dir.File("install.html")));

    // The name is cut at the #: settings.html is the file that must exist, and paths becomes the
    // fragment of the URL.
    EXPECT_TRUE(Rec.OpenHelpPage("settings.html#paths"));
    EXPECT_EQ(Rec.Last().Url.toLocalFile(), Dir.File("settings.html"));
    EXPECT_EQ(Rec.Last().Url.fragment(), "paths");
    EXPECT_TRUE(Rec.OpenHelpPage("settings.html#"));    // no page selected: no anchor
    EXPECT_FALSE(Rec.Last().Url.hasFragment());

    Rec.Clear();
    // A page must be a plain file name: a name with a folder part, an empty one, an anchor alone
    // and the parent folder are all refused without a call.
    for (const char* Bad : {"../outside.html", "sub/install.html", "", "#x", ".."})
        EXPECT_FALSE(Rec.OpenHelpPage(Bad)) << Bad;
    EXPECT_TRUE(Rec.Calls().isEmpty());
    // The page lies outside Dir, so the test removes it by itself.
    QFile::remove(Dir.Path() + "/../outside.html");

    // Without a folder of its own the opener looks beside the program.
    TRecordingShell Default;
    EXPECT_EQ(Default.HelpFolder(), QCoreApplication::applicationDirPath() + "/help/");
}

TEST_F(ShellTest, ShellOpenRoutesByKind)
{
    // From here to the end of the test the free function ShellOpen works on Rec.
    TShellInstaller Use(Rec);
    ASSERT_EQ(&Shell(), &Rec);

    const QString Script = Dir.File("tool.sh");
    // The script has an execute bit and a #! line, while the text file below has the bit alone.
    // Only the script may be started.
    ASSERT_TRUE(hvmtest::WriteAll(Script, "#!/bin/sh\necho hi\n"));
    QFile::setPermissions(Script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A data file with the execute bit set (as on FAT drives) is still a document.
    const QString Data = Dir.File("notes.txt");
    ASSERT_TRUE(hvmtest::WriteAll(Data, "just text\n"));
    QFile::setPermissions(Data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_TRUE(ShellOpen(Script, {"-v", "x y"}));
    ASSERT_EQ(Rec.Calls().size(), 1);
    EXPECT_EQ(Rec.Last().Kind, TShellCallKind::Program);
    EXPECT_EQ(Rec.Last().Program, Script);
    EXPECT_EQ(Rec.Last().Arguments, QStringList({"-v", "x y"}));
    // With no folder given, a program runs in the folder it lies in; the next call shows that a
    // given folder wins.
    EXPECT_EQ(Rec.Last().WorkingDir, Dir.Path());

    EXPECT_TRUE(ShellOpen(Script, {}, "/tmp"));
    EXPECT_EQ(Rec.Last().WorkingDir, "/tmp");

    // Arguments make no sense for a document, so they are dropped and the file is still opened.
    EXPECT_TRUE(ShellOpen(Data, {"ignored"}));
    EXPECT_EQ(Rec.Last().Kind, TShellCallKind::Local);
    EXPECT_EQ(Rec.Last().Url, QUrl::fromLocalFile(Data));

    EXPECT_TRUE(ShellOpen("mailto:ann@example.org"));
    EXPECT_EQ(Rec.Last().Kind, TShellCallKind::Url);
    EXPECT_TRUE(ShellOpen("https://example.org/x"));
    EXPECT_EQ(Rec.Last().Url, QUrl("https://example.org/x"));

    Rec.Clear();
    EXPECT_FALSE(ShellOpen(Dir.File("missing")));
    EXPECT_FALSE(ShellOpen("file:///etc/passwd"));
    EXPECT_FALSE(ShellOpen(""));
    EXPECT_TRUE(Rec.Calls().isEmpty());
}

TEST(ShellInstall, InstallerRestoresThePreviousOpener)
{
    // The guards nest like a stack. Each is declared after its recorder and so destroyed before
    // it, which means that Shell() never refers to a recorder that is gone.
    TShellOpener* const Desktop = &Shell();
    {
        TRecordingShell A;
        TShellInstaller UseA(A);
        {
            TRecordingShell B;
            TShellInstaller UseB(B);
            EXPECT_EQ(&Shell(), &B);
        }
        EXPECT_EQ(&Shell(), &A);
    }
    EXPECT_EQ(&Shell(), Desktop);
    // With no installer alive, the opener in use is the one for the real desktop.
    EXPECT_NE(dynamic_cast<TDesktopShell*>(&Shell()), nullptr);
}



// The real desktop opener in an environment of our own: no desktop
// environment, no application registered for any type, and a "browser"
// that the test chooses. Opening must report what the desktop reports.
class DesktopShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so the tests can rely on xdg-open
        // being there.
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
            GTEST_SKIP() << "xdg-open is not installed";
        ASSERT_TRUE(QDir().mkpath(Dir.File("data")));
        ASSERT_TRUE(QDir().mkpath(Dir.File("config")));
        ASSERT_TRUE(hvmtest::WriteAll(Dir.File("doc.txt"), "text"));
    }
    // A browser that records its address and exits with Code.
    QByteArray Browser(int Code)
    {
        // The exit code is part of the name, so a failing and a working browser can lie side by
        // side in one folder.
        const QString Script = Dir.File(QStringLiteral("browser%1.sh").arg(Code));
        // The script appends, so opened.txt shows how often it was asked as well as with what
        // address.
        hvmtest::WriteAll(Script, QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\nexit %2\n")
                                      .arg(Dir.File("opened.txt")).arg(Code).toUtf8());
        QFile::setPermissions(Script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return Script.toUtf8();
    }

    // Dir must stay the first member: members are built in the order of their declaration, and the
    // variables below already call Dir.File.
    hvmtest::TempDir Dir;
    hvmtest::EnvVar DataHome{"XDG_DATA_HOME", Dir.File("data").toUtf8()};
    hvmtest::EnvVar DataDirs{"XDG_DATA_DIRS", Dir.File("data").toUtf8()};
    hvmtest::EnvVar ConfigHome{"XDG_CONFIG_HOME", Dir.File("config").toUtf8()};
    hvmtest::EnvVar ConfigDirs{"XDG_CONFIG_DIRS", Dir.File("config").toUtf8()};
    // From here on the variables that would reveal a running desktop session or display get an
    // empty value, so the result does not depend on the machine of the tester.
    hvmtest::EnvVar Desktop{"XDG_CURRENT_DESKTOP", QByteArray()};
    hvmtest::EnvVar Session{"DESKTOP_SESSION", QByteArray()};
    hvmtest::EnvVar Kde{"KDE_FULL_SESSION", QByteArray()};
    hvmtest::EnvVar Gnome{"GNOME_DESKTOP_SESSION_ID", QByteArray()};
    hvmtest::EnvVar Display{"DISPLAY", QByteArray()};
    hvmtest::EnvVar Wayland{"WAYLAND_DISPLAY", QByteArray()};
    hvmtest::EnvVar Bus{"DBUS_SESSION_BUS_ADDRESS", QByteArray()};
    hvmtest::EnvVar KdeVersion{"KDE_SESSION_VERSION", QByteArray()};
    hvmtest::EnvVar Mate{"MATE_DESKTOP_SESSION_ID", QByteArray()};
    hvmtest::EnvVar Lxqt{"LXQT_SESSION_CONFIG", QByteArray()};
    hvmtest::EnvVar DesktopName{"DESKTOP", QByteArray()};
    TDesktopShell Desk;
};

TEST_F(DesktopShellTest, NoProgramForTheAddressIsReported)
{
    hvmtest::EnvVar NoBrowser("BROWSER", Dir.File("no-such-browser").toUtf8());
    EXPECT_FALSE(Desk.OpenUrl(QStringLiteral("https://example.org/")));
    // Without a desktop the opener may still hand documents to a mailcap
    // viewer, where one is installed.
    if (QStandardPaths::findExecutable(QStringLiteral("run-mailcap")).isEmpty()
        && QStandardPaths::findExecutable(QStringLiteral("mimeopen")).isEmpty()) {
        EXPECT_FALSE(Desk.OpenDocument(Dir.File("doc.txt")));
        EXPECT_FALSE(Desk.OpenDocument(Dir.Path()));
    }
    hvmtest::EnvVar Failing("BROWSER", Browser(4));
    EXPECT_FALSE(Desk.OpenUrl(QStringLiteral("https://example.org/failing")));
    // The opener asked the browser (perhaps more than once) and passed its failure on.
    EXPECT_TRUE(hvmtest::ReadAll(Dir.File("opened.txt")).startsWith("https://example.org/failing\n"));
}

TEST_F(DesktopShellTest, AProgramThatTakesTheAddressIsSuccess)
{
    hvmtest::EnvVar Works("BROWSER", Browser(0));
    // The blank reaches the browser as %20, and the comparison with a single line also proves that
    // it was asked exactly once.
    EXPECT_TRUE(Desk.OpenUrl(QStringLiteral("https://example.org/a b")));
    EXPECT_EQ(hvmtest::ReadAll(Dir.File("opened.txt")), "https://example.org/a%20b\n");
}

} // namespace
