#include "platform/savefile.h"

#include "common/testutil.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QByteArray Contents(const QString& FileName)
{
    QFile F(FileName);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray("<unreadable>");
}

// The inode of a file: an atomic save puts a new file in the old one's
// place, so an unchanged inode means that nothing was written.
ino_t Inode(const QString& FileName)
{
    struct stat St {};
    return ::stat(QFile::encodeName(FileName).constData(), &St) == 0 ? St.st_ino : 0;
}

} // namespace

TEST(SaveFile, AFileThatHoldsTheDataAlreadyIsNotWrittenAgain)
{
    hvmtest::TempDir Dir;
    const QString Name = Dir.File("settings.ini");
    ASSERT_TRUE(SaveFileAtomicallyIfChanged(Name, "one"));
    EXPECT_EQ(Contents(Name), "one");
    const ino_t First = Inode(Name);
    ASSERT_NE(First, ino_t(0));

    EXPECT_TRUE(SaveFileAtomicallyIfChanged(Name, "one"));
    EXPECT_EQ(Inode(Name), First) << "the same bytes: left untouched";

    // Other bytes of the same size, other sizes, and an empty file: written.
    for (const QByteArray& Data : {QByteArray("two"), QByteArray("three"), QByteArray()}) {
        const ino_t Before = Inode(Name);
        EXPECT_TRUE(SaveFileAtomicallyIfChanged(Name, Data));
        EXPECT_EQ(Contents(Name), Data);
        EXPECT_NE(Inode(Name), Before) << Data.constData();
    }
}

TEST(SaveFile, AnUnwritableFolderFailsAndLeavesTheOldFile)
{
    hvmtest::TempDir Dir;
    const QString Name = Dir.File("settings.ini");
    ASSERT_TRUE(SaveFileAtomically(Name, "old"));
    EXPECT_FALSE(SaveFileAtomicallyIfChanged(Dir.File("missing/settings.ini"), "new"));
    EXPECT_EQ(Contents(Name), "old");
}
