/*
 * Runs the file and path helpers on real files in temporary folders and on plain strings, and
 * compares the exact results. Tests that need files build them in a TempDir of their own, so none
 * depends on what another left behind. Two things are shared by the whole process: environment
 * variables, which EnvGuard sets and puts back, and the path macro context, which the PathMacros
 * fixture replaces before each of its tests and restores afterwards. Expected paths follow Linux
 * rules, while input may use backslashes and Windows-style macros.
 */
#include "core/fileutils.h"

#include "common/testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using hvmtest::TempDir;

namespace {

// Sets an environment variable for one test and restores it afterwards.
class EnvGuard {
public:
    // The old state is read in the initialisers, before the body overwrites the variable. Only the
    // pointer to the name is kept, so the name must outlive the guard, as a string literal does.
    EnvGuard(const char* Name, const QByteArray& Value) : m_name(Name), m_wasSet(qEnvironmentVariableIsSet(Name)), m_old(qgetenv(Name))
    {
        qputenv(Name, Value);
    }
    ~EnvGuard()
    {
        // An unset variable and an empty one both read as an empty value. The separate flag is
        // what allows the destructor to remove a variable that did not exist before.
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
private:
    const char* m_name;
    bool m_wasSet;
    QByteArray m_old;
};

} // namespace

TEST(FileUtils, ForceDirs)
{
    TempDir tmp;
    EXPECT_TRUE(ForceDirs(tmp.File("a/b/c/")));
    EXPECT_TRUE(QFileInfo(tmp.File("a/b/c")).isDir());
    EXPECT_TRUE(ForceDirs(tmp.File("a/b")));                      // existing counts
    ASSERT_TRUE(hvmtest::WriteAll(tmp.File("file"), "x"));
    EXPECT_FALSE(ForceDirs(tmp.File("file/sub")));                // cannot be created
    EXPECT_FALSE(ForceDirs(tmp.File("file")));                    // a file is no folder
    EXPECT_FALSE(ForceDirs(""));
}

TEST(FileUtils, ExpandEnvPath)
{
    EnvGuard dir("HVM_TEST_DIR", "/x/y");
    EnvGuard empty("HVM_TEST_EMPTY", "");
    qunsetenv("HVM_TEST_UNSET");
    struct Case { QString s; bool slash; QString expected; };
    // The second field asks for a closing slash. A $NAME ends at the first character that cannot
    // belong to a name, while braces end it explicitly, so ${HVM_TEST_DIR}a gives /x/ya. Unknown
    // names and lone signs stay as typed. An empty result gets no slash, since that would turn it
    // into the root folder.
    const Case cases[] = {
        {"$HVM_TEST_DIR/a", false, "/x/y/a"},
        {"${HVM_TEST_DIR}a", false, "/x/ya"},
        {"%HVM_TEST_DIR%/a", false, "/x/y/a"},
        {"  %HVM_TEST_DIR%  ", true, "/x/y/"},
        {"/x/y/", true, "/x/y/"},                                 // one slash only
        {"%HVM_TEST_UNSET%/a", false, "%HVM_TEST_UNSET%/a"},       // unknown stays
        {"$HVM_TEST_UNSET/a", false, "$HVM_TEST_UNSET/a"},
        {"%PRJPATH%\\src", false, "%PRJPATH%\\src"},
        {"50% of %HVM_TEST_DIR%", false, "50% of /x/y"},
        {"$5 and ${} and $", false, "$5 and ${} and $"},
        {"a$HVM_TEST_EMPTY-b", false, "a-b"},
        {"%HVM_TEST_EMPTY%", true, ""},                          // never the root folder
        {"", true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandEnvPath(c.s, c.slash), c.expected) << c.s.toStdString();
}

TEST(FileUtils, ReadFileText)
{
    TempDir tmp;
    const QString name = tmp.File("t.txt");
    ASSERT_TRUE(hvmtest::WriteAll(name, "Hello World"));
    // Starts with old contents to show that the buffer is replaced and not appended to. After a
    // failed read it must be empty as well, so a caller cannot mistake earlier text for the
    // file's.
    QByteArray text = "stale";
    ReadFileText(name, 5, text);
    EXPECT_EQ(text, "Hello");
    // A negative limit means the whole file, and a limit beyond the end is no error; 0 reads
    // nothing.
    ReadFileText(name, -1, text);
    EXPECT_EQ(text, "Hello World");
    ReadFileText(name, 1000, text);
    EXPECT_EQ(text, "Hello World");
    ReadFileText(name, 0, text);
    EXPECT_EQ(text, "");
    ReadFileText(tmp.File("missing"), -1, text);
    EXPECT_TRUE(text.isEmpty());
    ReadFileText(tmp.Path(), -1, text);                           // a folder cannot be read
    EXPECT_TRUE(text.isEmpty());
}

TEST(FileUtils, ReadFileTextDecoded)
{
    TempDir tmp;
    // The byte E4 followed by a plain r is not valid UTF-8, so the text is read as ANSI, where E4
    // is the letter ä.
    ASSERT_TRUE(hvmtest::WriteAll(tmp.File("ansi.txt"), "\xE4rger"));
    EXPECT_EQ(ReadFileText(tmp.File("ansi.txt")), QString::fromUtf8("\xC3\xA4rger"));
    // Six bytes: one for a, two for ä and three for the euro sign. A limit of 2 cuts into ä and
    // leaves a; limits of 4 and 5 cut into the euro sign and leave aä. The incomplete character is
    // dropped and does not cause a fallback to ANSI.
    ASSERT_TRUE(hvmtest::WriteAll(tmp.File("utf8.txt"), "a\xC3\xA4\xE2\x82\xAC"));
    EXPECT_EQ(ReadFileText(tmp.File("utf8.txt")), QString::fromUtf8("a\xC3\xA4\xE2\x82\xAC"));
    // A limit inside a UTF-8 character keeps the text UTF-8.
    EXPECT_EQ(ReadFileText(tmp.File("utf8.txt"), 2), "a");
    EXPECT_EQ(ReadFileText(tmp.File("utf8.txt"), 4), QString::fromUtf8("a\xC3\xA4"));
    EXPECT_EQ(ReadFileText(tmp.File("utf8.txt"), 5), QString::fromUtf8("a\xC3\xA4"));
    EXPECT_EQ(ReadFileText(tmp.File("missing")), "");
}

TEST(FileUtils, WriteFileText)
{
    TempDir tmp;
    const QString name = tmp.File("out.txt");
    EXPECT_TRUE(WriteFileText(name, "first version"));
    // The length is given because of the zero byte inside. This text is shorter than the first
    // one, so leftovers of the earlier contents would show in the comparison.
    EXPECT_TRUE(WriteFileText(name, QByteArray("x\0y", 3)));
    EXPECT_EQ(hvmtest::ReadAll(name), QByteArray("x\0y", 3));
    EXPECT_TRUE(WriteFileText(tmp.File("empty.txt"), QByteArray()));
    EXPECT_TRUE(QFileInfo::exists(tmp.File("empty.txt")));
    EXPECT_FALSE(WriteFileText(tmp.File("no/such/folder.txt"), "x"));
    // The exact list also shows that no helper file stays behind after the writes.
    EXPECT_EQ(QDir(tmp.Path()).entryList(QDir::Files), (QStringList{"empty.txt", "out.txt"}));
}

TEST(FileUtils, ListFilesAndSubDirs)
{
    TempDir tmp;
    for (const char* f : {"b.TXT", "a.txt", "c.lng", "noext", "C.txt"})
        ASSERT_TRUE(hvmtest::WriteAll(tmp.File(f), "x"));
    // A folder that matches the file pattern: it must be missing from ListFiles and appear in
    // ListSubDirs.
    ASSERT_TRUE(QDir(tmp.Path()).mkpath("d.txt"));
    ASSERT_TRUE(QDir(tmp.Path()).mkpath("Sub"));
    const QString dir = tmp.Path() + "/";

    QStringList list{"stale"};
    // Pattern and order both ignore case, so b.TXT matches and stands between a.txt and C.txt. The
    // old entry of the list is discarded.
    EXPECT_EQ(ListFiles(dir, "*.txt", list), 3);
    EXPECT_EQ(list, (QStringList{"a.txt", "b.TXT", "C.txt"}));
    // As on Windows, this pattern also matches names without a dot.
    EXPECT_EQ(ListFiles(dir, "*.*", list), 5);
    EXPECT_TRUE(list.contains("noext"));
    EXPECT_EQ(ListSubDirs(dir, "*", list), 2);
    EXPECT_EQ(list, (QStringList{"d.txt", "Sub"}));
    EXPECT_EQ(ListSubDirs(dir, "S*", list), 1);
    EXPECT_EQ(ListFiles(tmp.File("missing/"), "*", list), 0);
    EXPECT_TRUE(list.isEmpty());
}

TEST(FileUtils, UniqueFileName)
{
    TempDir tmp;
    const QString dir = tmp.Path() + "/";
    // Numbering starts at 1 even when the plain name is free, and the first unused number is
    // taken.
    EXPECT_EQ(UniqueFileName(dir, "Report", ".txt"), dir + "Report1.txt");
    ASSERT_TRUE(hvmtest::WriteAll(dir + "Report1.txt", "x"));
    EXPECT_EQ(UniqueFileName(dir, "Report", ".txt"), dir + "Report2.txt");
    EXPECT_EQ(UniqueFileName(tmp.Path(), "Report", ".txt"), dir + "Report2.txt");
    ASSERT_TRUE(QDir(tmp.Path()).mkpath("Report2.txt"));          // a folder of that name blocks it too
    EXPECT_EQ(UniqueFileName(dir, "Report", ".txt"), dir + "Report3.txt");
    // A missing or empty folder gives an empty name, which callers have to check before they
    // write.
    EXPECT_EQ(UniqueFileName(dir + "missing/", "Report", ".txt"), "");
    EXPECT_EQ(UniqueFileName("", "Report", ".txt"), "");
}

TEST(FileUtils, ExtractFileBase)
{
    EXPECT_EQ(ExtractFileBase("/a/b/report.pdf"), "report");
    EXPECT_EQ(ExtractFileBase("report.tar.gz"), "report.tar");
    EXPECT_EQ(ExtractFileBase("/a.dir/noext"), "noext");
    EXPECT_EQ(ExtractFileBase("C:\\Docs\\old.doc"), "old");
    EXPECT_EQ(ExtractFileBase(".hidden"), "");
    EXPECT_EQ(ExtractFileBase(""), "");
}

TEST(FileUtils, ExpandLongPath)
{
    TempDir tmp;
    ASSERT_TRUE(QDir(tmp.Path()).mkpath("real/sub"));
    ASSERT_TRUE(hvmtest::WriteAll(tmp.File("real/f.txt"), "x"));
    ASSERT_TRUE(QFile::link(tmp.File("real"), tmp.File("link")));
    // The expected value is made canonical too, because the temporary folder itself may lie behind
    // a link.
    const QString real = QFileInfo(tmp.File("real")).canonicalFilePath();

    EXPECT_EQ(ExpandLongPath(tmp.File("link/")), real + "/");
    EXPECT_EQ(ExpandLongPath(tmp.File("link")), real);
    EXPECT_EQ(ExpandLongPath(tmp.File("real/sub/../f.txt")), real + "/f.txt");
    // A path that does not exist is returned unchanged, so even the existing link in front of the
    // missing file is not resolved.
    EXPECT_EQ(ExpandLongPath(tmp.File("link/missing.txt")), tmp.File("link/missing.txt"));
    EXPECT_EQ(ExpandLongPath(""), "");
}

TEST(FileUtils, CombinePath)
{
    // Only the part of the base up to its last slash counts: /opt/hvm/hvm gives the folder
    // /opt/hvm/, from which ../lib leads to /opt/lib. A base without any slash has no folder, and
    // the second path stays relative.
    EXPECT_EQ(CombinePath("/opt/hvm/hvm", "../lib/a.so"), "/opt/lib/a.so");
    EXPECT_EQ(CombinePath("/opt/hvm/", "Docs/./readme.txt"), "/opt/hvm/Docs/readme.txt");
    EXPECT_EQ(CombinePath("/opt/hvm/", "/etc/./x/../y"), "/etc/y");
    EXPECT_EQ(CombinePath("/opt/hvm/", ""), "/opt/hvm");
    EXPECT_EQ(CombinePath("/opt/hvm/", "a//b/"), "/opt/hvm/a/b");
    EXPECT_EQ(CombinePath("file.txt", "x/y"), "x/y");
}

class PathMacros : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The context is global to the process, so the previous one is kept and put back in
        // TearDown, also after a failed test.
        saved = PathMacroContext();
        TPathMacroContext ctx;
        ctx.ProgramDir = "/opt/hvm/";
        ctx.PrjPath = [] { return QString("/home/u/proj/"); };
        ctx.PrjFile = [] { return QString("C:\\Work\\proj.pro"); };
        ctx.PrjPrgFile = [] { return QString("/home/u/proj/bin/tool"); };
        SetPathMacroContext(ctx);
    }
    void TearDown() override { SetPathMacroContext(saved); }
    TPathMacroContext saved;
};

TEST_F(PathMacros, Expansion)
{
    EnvGuard env("HVM_TEST_DIR", "/x/y");
    struct Case { QString path; bool withProject; QString expected; };
    // Macros are expanded first; a result that is not absolute is then placed under the program
    // folder and cleaned of dots and closing slashes. With $HVM_TEST_DIR/../z this gives /x/y/../z
    // and then /x/z. Mail and web addresses skip all of it and keep their backslashes.
    const Case cases[] = {
        {"%HVMPATH%\\Tools\\x.exe", false, "/opt/hvm/Tools/x.exe"},
        {"%hvmpath%/Tools/", false, "/opt/hvm/Tools"},
        {"Docs\\readme.txt", false, "/opt/hvm/Docs/readme.txt"},
        {"mailto:someone@example.org", false, "mailto:someone@example.org"},
        {"MAILTO:a@b.c", false, "MAILTO:a@b.c"},
        {"https://example.org/a\\b", false, "https://example.org/a\\b"},
        {"%PrjPath%\\src\\", true, "/home/u/proj/src"},
        {"%PRJPATH%\\src", false, "/opt/hvm/%PRJPATH%/src"},       // project macros only when asked
        {"%PRJFILE%", true, "/opt/hvm/C:/Work/proj.pro"},          // a Windows drive is no Linux root
        {"%PRJPRGFILE%", true, "/home/u/proj/bin/tool"},
        {"$HVM_TEST_DIR/../z", false, "/x/z"},
        {"/", false, "/"},
        {"../shared/x", false, "/opt/shared/x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandPathMacros(c.path, c.withProject), c.expected) << c.path.toStdString();
}

TEST_F(PathMacros, ProjectFieldsAreReadAtExpansion)
{
    QString field = "/first";
    // Starts from the context set up by the fixture, so the program folder stays /opt/hvm/ and
    // only the project fields change.
    TPathMacroContext ctx = PathMacroContext();
    // Captures by reference, so each expansion reads the current value: the change to /second must
    // show without setting the context again.
    ctx.PrjPath = [&field] { return field; };
    // A field without a function counts as empty text, so %PRJFILE%x shrinks to x and lands in the
    // program folder.
    ctx.PrjFile = nullptr;
    SetPathMacroContext(ctx);
    EXPECT_EQ(ExpandPathMacros("%PRJPATH%/a", true), "/first/a");
    field = "/second";
    EXPECT_EQ(ExpandPathMacros("%PRJPATH%/a", true), "/second/a");
    EXPECT_EQ(ExpandPathMacros("%PRJFILE%x", true), "/opt/hvm/x");  // no field: empty text
}
