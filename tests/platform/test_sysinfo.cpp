// User name, temporary folder and version information; wait cursor and
// file icons.
#include "platform/fileicons.h"
#include "platform/sysinfo.h"
#include "platform/waitcursor.h"

#include "common/testutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {

// Compares small system helpers with what the operating system and Qt say by themselves, and
// checks the wait cursor and file icon helpers. The tests share no state, but the cursor test
// relies on the application-wide stack of override cursors being empty when it starts.
TEST(SysInfo, VersionInformationOfTheRunningProgram)
{
    const QString Exe = QCoreApplication::applicationFilePath();
    // Keys are found without regard to case, as productversion shows. A key without a value and an
    // empty key both give an empty text.
    const struct {
        const char* Key;
        const char* Value;
    } Cases[] = {
        {"FileVersion", "1.9.0.0"},
        {"ProductVersion", "1.9.0.0"},
        {"productversion", "1.9.0.0"},
        {"ProductName", "Halvorn Manager"},
        {"Comments", "Project management for software developers"},
        {"LegalCopyright", "Copyright (C) the Halvorn Manager authors"},
        {"CompanyName", "The Halvorn Manager authors"},
        {"InternalName", ""},
        {"", ""},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(GetVersionInfoString(Exe, C.Key), QString::fromUtf8(C.Value)) << C.Key;

    // The same file reached by another spelling of its path.
    const QString Other = QFileInfo(Exe).absolutePath() + "/./" + QFileInfo(Exe).fileName();
    // The text of the path differs by /./ but it leads to the same file, so the comparison must be
    // of files and not of strings.
    EXPECT_EQ(GetVersionInfoString(Other, "FileVersion"), "1.9.0.0");
    // Other files have no version information.
    hvmtest::TempDir Dir;
    ASSERT_TRUE(hvmtest::WriteAll(Dir.File("other"), "x"));
    EXPECT_EQ(GetVersionInfoString(Dir.File("other"), "FileVersion"), QString());
    EXPECT_EQ(GetVersionInfoString(Dir.File("missing"), "FileVersion"), QString());
    EXPECT_EQ(GetVersionInfoString(QString(), "FileVersion"), QString());
}

TEST(SysInfo, UserNameAndTempDir)
{
    // The expected name comes from the user id of the process, so it does not depend on
    // environment variables such as USER.
    const passwd* Pw = getpwuid(getuid());
    ASSERT_NE(Pw, nullptr);
    EXPECT_EQ(GetLoginUserName(), QString::fromLocal8Bit(Pw->pw_name));

    const QString Temp = GetTempDir(false);
    // The result ends in exactly one slash, so callers can append a file name directly.
    EXPECT_TRUE(Temp.endsWith('/'));
    EXPECT_FALSE(Temp.endsWith("//"));
    EXPECT_EQ(QDir(Temp).absolutePath(), QDir(QDir::tempPath()).absolutePath());
    EXPECT_EQ(GetTempDir(true), Temp);
}

TEST(WaitCursor, GuardsNestAndRestore)
{
    // Without an empty stack at the start the last check would say nothing about the guards.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        TWaitCursor Outer;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            TWaitCursor Inner;
            // Qt keeps override cursors on a stack and each restore pops one. Inner may pop once
            // only, whether Restore is called again or its destructor runs after it.
            Inner.Restore();
            Inner.Restore();    // a second restore must not pop the outer guard's cursor
            EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
        }
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(FileIcons, NeverNullAndOfTheAskedSize)
{
    hvmtest::TempDir Dir;
    ASSERT_TRUE(hvmtest::WriteAll(Dir.File("report.pdf"), "%PDF-1.4"));
    // An existing file, a folder, a missing file and an empty path: each must give a usable icon.
    const QString Paths[] = {Dir.File("report.pdf"), Dir.Path(), Dir.File("missing.xyz"), QString()};
    for (const QString& P : Paths)
        for (bool Small : {true, false}) {
            const QIcon Icon = FileIcon(P, Small);
            EXPECT_FALSE(Icon.isNull()) << P.toStdString();
            const QSize Size = FileIconSize(Small);
            // QIcon may return a pixmap smaller than asked for, so equality shows that the icon
            // really offers this size.
            EXPECT_EQ(Icon.pixmap(Size).size(), Size) << P.toStdString();
        }
    EXPECT_EQ(FileIconSize(true), QSize(16, 16));
    EXPECT_EQ(FileIconSize(false), QSize(32, 32));
}

} // namespace
