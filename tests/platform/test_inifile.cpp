// The INI reader/writer against real files in a temporary folder.
#include "platform/inifile.h"

#include "common/testutil.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Runs the INI functions on real files: a test puts exact bytes on disk, calls the free functions
// or TIniFile, then compares the returned value or the whole file byte for byte. GoogleTest builds
// a new fixture object for each test, so no test sees another's folder, and Ini does not exist
// until something is written to it. The free functions take the path on each call, while TIniFile
// needs Load first and changes the disk only in Save.
class IniFileTest : public ::testing::Test {
protected:
    // Must stay above Ini: members are initialised in declaration order, and the initialiser of
    // Ini calls Dir.File().
    hvmtest::TempDir Dir;
    QString Ini = Dir.File("Settings.ini");

    // ASSERT_TRUE returns only from this function, so after a failed write the test is marked as
    // failed but its body still runs on.
    void Write(const QByteArray& Data) { ASSERT_TRUE(hvmtest::WriteAll(Ini, Data)); }
    QByteArray Content() const { return hvmtest::ReadAll(Ini); }
    QString Read(const QString& Section, const QString& Key, const QString& Default = "<none>")
    {
        QString Value;
        IniReadString(Ini, Section, Key, Value, Default);
        return Value;
    }
};

TEST_F(IniFileTest, LookupIgnoresCaseTrimsAndKeepsTextAfterFirstEquals)
{
    Write("; comment=not a key\r\n"
          "top=outside any section\r\n"
          "[AlternateData]\r\n"
          "  UseDescription  =  1  \r\n"
          "Formula=a=b==c\r\n"
          "Empty=\r\n"
          "usedescription=0\r\n"
          "[ DataFormat ]\r\n"
          "Encoding=UTF-8\r\n"
          "[alternatedata]\r\n"
          "UseTitle=1\r\n");
    EXPECT_EQ(Read("alternatedata", "USEDESCRIPTION"), "1");    // first key wins
    EXPECT_EQ(Read("AlternateData", "formula"), "a=b==c");
    // Nothing after the equals sign is still a value, so the default is not used.
    EXPECT_EQ(Read("AlternateData", "Empty"), "");
    // The header is written "[ DataFormat ]", so blanks inside the brackets are not part of the
    // name.
    EXPECT_EQ(Read("dataformat", "encoding"), "UTF-8");
    EXPECT_EQ(Read("AlternateData", "; comment"), "<none>");
    // Entries above the first header belong to no section, and an empty section name does not
    // reach them.
    EXPECT_EQ(Read("", "top"), "<none>");
    // Only the first section of a name is looked at.
    EXPECT_EQ(Read("AlternateData", "UseTitle"), "<none>");
}

TEST_F(IniFileTest, MissingFileSectionOrKeyGivesDefault)
{
    EXPECT_EQ(Read("AlternateData", "UseTitle", "dflt"), "dflt");
    // Both defaults are tried, so a fixed return value could not pass.
    EXPECT_TRUE(IniReadBool(Ini, "AlternateData", "UseTitle", true));
    EXPECT_FALSE(IniReadBool(Ini, "AlternateData", "UseTitle", false));
    EXPECT_FALSE(QFile::exists(Ini));    // reading creates nothing

    Write("[AlternateData]\r\nUseTitle=1\r\n");
    EXPECT_EQ(Read("Other", "UseTitle", "d"), "d");
    EXPECT_EQ(Read("AlternateData", "UseDescription", "d"), "d");
}

TEST_F(IniFileTest, BoolIsTrueOnlyForLeadingOne)
{
    // The first character after trimming decides: "10" and "1abc" are true, "01" and "true" are
    // false.
    const struct {
        const char* Value;
        bool Expected;
    } Cases[] = {
        {"1", true}, {"10", true}, {"1abc", true}, {" 1", true},
        {"0", false}, {"", false}, {"true", false}, {"yes", false}, {"01", false},
    };
    for (const auto& C : Cases) {
        Write(QByteArray("[S]\r\nK=") + C.Value + "\r\n");
        // The default is the opposite of the expected result, so falling back to it fails the
        // case. For the empty value the default is true and the read must still give false.
        EXPECT_EQ(IniReadBool(Ini, "S", "K", !C.Expected), C.Expected) << "value " << C.Value;
    }
}

TEST_F(IniFileTest, ValuesAreCutAtTheLimit)
{
    const QByteArray Long(MaxIniValueLength + 100, 'x');
    Write("[S]\r\nK=" + Long + "\r\n");
    const QString V = Read("S", "K");
    // An overlong value is shortened, not rejected: 100 characters too many go in and the first
    // MaxIniValueLength come out.
    EXPECT_EQ(V.size(), MaxIniValueLength);
    EXPECT_EQ(V, QString(MaxIniValueLength, u'x'));
}

TEST_F(IniFileTest, RewriteChangesOnlyTheEntryLine)
{
    const QByteArray Before = "; Changelog format options\r\n"
                              "\r\n"
                              "[AlternateData]\r\n"
                              "UseDescription=0\r\n"
                              "  odd line without equals  \r\n"
                              "# hash comment\r\n"
                              "UseTitle = 0\r\n"
                              "\r\n"
                              "[DataFormat]\r\n"
                              "Encoding=NONE\r\n";
    Write(Before);
    ASSERT_TRUE(IniWriteBool(Ini, "ALTERNATEDATA", "usetitle", true));
    QByteArray Expected = Before;
    // The blanks around the equals sign go, but the key keeps the spelling found in the file, not
    // the "usetitle" of the call.
    Expected.replace("UseTitle = 0", "UseTitle=1");
    EXPECT_EQ(Content(), Expected);
    EXPECT_TRUE(IniReadBool(Ini, "AlternateData", "UseTitle", false));
}

TEST_F(IniFileTest, MissingEntriesAndSectionsAreAdded)
{
    Write("[AlternateData]\r\n"
          "UseDescription=1\r\n"
          "; about the next section\r\n"
          "\r\n"
          "[DataFormat]\r\n"
          "Encoding=NONE\r\n");
    // The entry goes below the last entry of its section, above the comment and blank line, so the
    // comment stays next to the header it describes.
    ASSERT_TRUE(IniWriteString(Ini, "alternatedata", "UseTitle", "0"));
    ASSERT_TRUE(IniWriteString(Ini, "New", "Key", "v=w"));
    EXPECT_EQ(Content(), QByteArray("[AlternateData]\r\n"
                                    "UseDescription=1\r\n"
                                    "UseTitle=0\r\n"
                                    "; about the next section\r\n"
                                    "\r\n"
                                    "[DataFormat]\r\n"
                                    "Encoding=NONE\r\n"
                                    "\r\n"
                                    "[New]\r\n"
                                    "Key=v=w\r\n"));
    EXPECT_EQ(Read("NEW", "key"), "v=w");
}

TEST_F(IniFileTest, NewFileAndSectionWithoutEntriesAndLineEnds)
{
    // A new file; then a section that has a header but no entries yet.
    ASSERT_TRUE(IniWriteBool(Ini, "AlternateData", "UseDescription", false));
    EXPECT_EQ(Content(), QByteArray("[AlternateData]\r\nUseDescription=0\r\n"));

    // LF and CR line ends are read, and written back as CR LF.
    Write("[Empty]\n[Other]\rA=1");
    // The input mixes LF and CR and has no final line end, yet each line written ends in CR LF.
    // With no entry to follow, K goes directly below its header.
    ASSERT_TRUE(IniWriteString(Ini, "Empty", "K", "v"));
    EXPECT_EQ(Content(), QByteArray("[Empty]\r\nK=v\r\n[Other]\r\nA=1\r\n"));
}

TEST_F(IniFileTest, EncodingUtf8OrWindows1252)
{
    // Windows-1252 bytes: "Größe €" in an older file.
    Write("[S]\r\nName=Gr\xF6\xDF" "e \x80\r\nOther=x\r\n");
    EXPECT_EQ(Read("S", "Name"), QString::fromUtf8("Größe €"));
    // Rewritten as UTF-8 throughout, so the file stays readable.
    ASSERT_TRUE(IniWriteString(Ini, "S", "Other", QString::fromUtf8("ü")));
    // The literals are split before "e" because a hex escape takes every hex digit that follows
    // and would swallow the letter.
    EXPECT_EQ(Content(), QByteArray("[S]\r\nName=Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC\r\nOther=\xC3\xBC\r\n"));
    EXPECT_EQ(Read("S", "Name"), QString::fromUtf8("Größe €"));

    // A byte order mark is skipped when reading and kept when writing.
    Write("\xEF\xBB\xBF[S]\r\nK=\xC3\xA4\r\n");
    EXPECT_EQ(Read("s", "k"), QString::fromUtf8("ä"));
    ASSERT_TRUE(IniWriteString(Ini, "S", "K", "b"));
    EXPECT_EQ(Content(), QByteArray("\xEF\xBB\xBF[S]\r\nK=b\r\n"));
}

TEST_F(IniFileTest, NamesAndValuesThatWouldBreakTheFileAreRefused)
{
    const QByteArray Before = "[S]\r\nK=1\r\n";
    Write(Before);
    // Each row would change how the file is read back: a line break starts a new line, "=" in a
    // key moves the split, and a leading "[" or ";" makes a header or a comment.
    const struct {
        const char* Section;
        const char* Key;
        const char* Value;
    } Bad[] = {
        {"S", "K", "1\r\n[Injected]"}, {"S", "K", "a\nb"}, {"S", "K=X", "1"},
        {"S", "[T]", "1"},             {"S", ";K", "1"},   {"S", "", "1"},
        {"S]", "K", "1"},              {"", "K", "1"},     {"S\nT", "K", "1"},
    };
    for (const auto& B : Bad)
        EXPECT_FALSE(IniWriteString(Ini, B.Section, B.Key, B.Value)) << B.Section << "/" << B.Key;
    EXPECT_EQ(Content(), Before);
}

TEST_F(IniFileTest, WriteFailuresReportFalseAndKeepData)
{
    EXPECT_FALSE(IniWriteString(Dir.File("missing/Settings.ini"), "S", "K", "v"));
    EXPECT_FALSE(QDir(Dir.File("missing")).exists());

    // A path that cannot be read as a file is not replaced.
    ASSERT_TRUE(QDir(Dir.Path()).mkdir("folder.ini"));
    EXPECT_FALSE(IniWriteString(Dir.File("folder.ini"), "S", "K", "v"));
    EXPECT_TRUE(QFileInfo(Dir.File("folder.ini")).isDir());

    // Save without Load would throw away the file's content.
    Write("[S]\r\nK=1\r\n");
    TIniFile Unread(Ini);
    // The change succeeds in memory even without Load; it is Save that refuses.
    ASSERT_TRUE(Unread.WriteString("S", "Other", "2"));
    EXPECT_FALSE(Unread.Save());
    EXPECT_EQ(Content(), QByteArray("[S]\r\nK=1\r\n"));
}

TEST_F(IniFileTest, ClassKeepsChangesUntilSave)
{
    Write("[S]\r\nK=1\r\n");
    TIniFile F(Ini);
    ASSERT_TRUE(F.Load());
    ASSERT_TRUE(F.WriteBool("S", "K", false));
    ASSERT_TRUE(F.WriteString("T", "X", "y"));
    // Reads see the pending changes, while the file still holds K=1.
    EXPECT_FALSE(F.ReadBool("s", "k", true));
    EXPECT_EQ(F.ReadString("t", "x", QString()), "y");
    EXPECT_EQ(Content(), QByteArray("[S]\r\nK=1\r\n"));    // not saved yet
    ASSERT_TRUE(F.Save());
    EXPECT_EQ(Content(), QByteArray("[S]\r\nK=0\r\n\r\n[T]\r\nX=y\r\n"));
}

} // namespace
