// Changelog generation from the fixture database: whole changelogs compared
// byte for byte with expected files, the encodings, the date formats and the
// placeholder rules.
#include "mainwindow/changelog.h"

#include "core/changelogformats.h"
#include "core/language.h"
#include "core/sqlitedb.h"

#include "common/testutil.h"
#include "test_changelog_fixture.h"

#include <QDate>
#include <QDir>
#include <QTime>

#include <gtest/gtest.h>

#include <functional>

#include <memory>

namespace {

using hvmtest::ChangelogDataFile;

const QStringList ChangeTypes{"F\tFix", "N\tNew", "C\tChange"};

// A fixed locale and time zone, so the expected texts do not depend on the
// machine: the neutral settings ("mm/dd/yyyy") and UTC+1 (+2 from April to
// October, as in central Europe).
TChangelogDateContext FixedContext()
{
    TChangelogDateContext C;
    C.Locale = NeutralFormatSettings();
    C.UtcOffset = [](TDateTime DateTime) {
        QDate Date;
        QTime Time;
        DecodeDateTime(DateTime, Date, Time);
        return (Date.month() >= 4 && Date.month() <= 10) ? 120 : 60;
    };
    return C;
}

TDateTime At(int Y, int M, int D, int H = 0, int N = 0, int S = 0)
{
    return EncodeDateTime(QDate(Y, M, D), QTime(H, N, S));
}

std::string Std(const QString& S) { return S.toStdString(); }

class ChangelogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Tmp.IsValid());
        Db = std::make_unique<TSQLiteDatabase>(Tmp.File("Halvorn.db"));
        hvmtest::CreateMainSchema(*Db);
        hvmtest::LoadFixture(*Db);
        FormatsDir = Tmp.Path() + "/Templates/Changelog/";
        LangStrings.clear();
        LoadSpecialChars(QStringLiteral(HVM_BIN_DIR "/"));
    }

    // A format folder with the given parts (nullptr: the file is missing)
    // and options.
    QString MakeFormat(const QString& Name, const char* PageHeader, const char* Header, const char* Entry,
                       const char* Footer, const char* PageFooter, const TChangelogFormatOptions& Options = {})
    {
        const QString Dir = FormatsDir + Name + "/";
        EXPECT_TRUE(QDir().mkpath(Dir));
        const char* Parts[] = {PageHeader, Header, Entry, Footer, PageFooter};
        for (int i = 0; i < ChangelogPartCount; ++i) {
            if (Parts[i]) {
                EXPECT_TRUE(WriteChangelogPart(Dir, i, QString::fromUtf8(Parts[i])));
            }
        }
        EXPECT_TRUE(WriteChangelogFormatOptions(Dir, Options));
        return Dir;
    }

    QString Generate(const QString& FormatDir, const QStringList& Versions, int State = -1, qint64 Project = 1)
    {
        TChangelogTemplate T;
        EXPECT_TRUE(LoadChangelogTemplate(FormatDir, T));
        TChangelogRequest R;
        R.ProjectId = Project;
        R.Versions = Versions;
        R.State = State;
        return BuildChangelog(*Db, T, R, ChangeTypes, FixedContext());
    }

    QStringList AllVersions() { return ChangelogVersions(*Db, 1); }

    hvmtest::TempDir Tmp;
    std::unique_ptr<TSQLiteDatabase> Db;
    QString FormatsDir;
};

// The expected file's bytes against the generated text's UTF-8 bytes.
void ExpectSameAsFile(const QString& Actual, const QString& ExpectedFile)
{
    const QByteArray Expected = hvmtest::ReadAll(ChangelogDataFile(ExpectedFile));
    ASSERT_FALSE(Expected.isEmpty()) << Std(ExpectedFile);
    EXPECT_EQ(Actual.toUtf8().toStdString(), Expected.toStdString()) << Std(ExpectedFile);
}

} // namespace

TEST_F(ChangelogTest, VersionListIsDescendingAndOneEntryPerSpelling)
{
    // "v2.0" and "V2.0" give one entry, the first in descending order; the
    // empty version, the private to-do and the other project do not count.
    EXPECT_EQ(AllVersions(), (QStringList{"v2.0", "1.1", "1.0", "0.9"}));
    EXPECT_TRUE(ChangelogVersions(*Db, 99).isEmpty());
}

TEST_F(ChangelogTest, DefaultTextFormatOfAllVersions)
{
    ASSERT_TRUE(CreateDefaultChangelogFormats(FormatsDir));
    ExpectSameAsFile(Generate(FormatsDir + "Text/", AllVersions()), "expected_text.txt");
}

TEST_F(ChangelogTest, DefaultHtmlFormatAndItsPreviewPage)
{
    ASSERT_TRUE(CreateDefaultChangelogFormats(FormatsDir));
    const QString Dir = FormatsDir + "HTML/";
    const QString Text = Generate(Dir, AllVersions());
    ExpectSameAsFile(Text, "expected_html.txt");

    // The preview is the skeleton written to the folder, read back, with
    // the content put in.
    const QString Page = BuildChangelogPreview(Dir, "NONE", "/settings/Templates/Changelog", Text);
    ExpectSameAsFile(Page, "expected_preview.html");
    EXPECT_EQ(hvmtest::ReadAll(Dir + "changelog.html"), ChangelogPageSkeleton("NONE").toUtf8());
}

TEST_F(ChangelogTest, FixtureFormatWithEveryPartDatesAndNamedEntities)
{
    // The format folder of the fixture (five parts with CR LF, HTMLCHARS,
    // no description fallback), copied so the preview can be written.
    const QString Source = ChangelogDataFile("formats/Release/");
    const QString Dir = FormatsDir + "Release/";
    ASSERT_TRUE(QDir().mkpath(Dir));
    for (const QString& File : QDir(Source).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(Source + File, Dir + File)) << Std(File);

    TChangelogTemplate T;
    ASSERT_TRUE(LoadChangelogTemplate(Dir, T));
    EXPECT_EQ(T.Options.Encoding, "HTMLCHARS");
    EXPECT_FALSE(T.Options.UseDescription);
    const QString Text = Generate(Dir, AllVersions());
    ExpectSameAsFile(Text, "expected_release.html");
    ExpectSameAsFile(BuildChangelogPreview(Dir, T.Options.Encoding, "/s/Templates/Changelog", Text),
                     "expected_release_preview.html");
}

TEST_F(ChangelogTest, PreviewPageReplacesCurrentDirThenContent)
{
    const QString Dir = MakeFormat("P", nullptr, "", "", "", nullptr);
    EXPECT_FALSE(ChangelogPageSkeleton("NONE").contains("charset=utf-8"));
    EXPECT_TRUE(ChangelogPageSkeleton("UTF8").contains("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"));
    EXPECT_TRUE(ChangelogPageSkeleton("utf8htmlspchars").contains("charset=utf-8"));

    // The content is inserted as it is: a "%CURRENTDIR%" in it stays, and
    // so does a "%content%" (nothing is replaced twice).
    const QString Page = BuildChangelogPreview(Dir, "NONE", "/s/Templates/Changelog", "<img src=\"%CURRENTDIR%/x.png\"> %content%");
    EXPECT_TRUE(Page.contains("<body>\r\n<img src=\"%CURRENTDIR%/x.png\"> %content%\r\n</body>")) << Std(Page);

    // A page that cannot be written keeps its old content; an empty one
    // gives the bare content.
    ASSERT_TRUE(QFile::remove(Dir + "changelog.html"));
    ASSERT_TRUE(QDir().mkpath(Dir + "changelog.html/sub"));   // a folder where the file should be
    EXPECT_EQ(BuildChangelogPreview(Dir, "NONE", "/s", "body"), "body");
}

TEST_F(ChangelogTest, EveryEncodingOfInsertedValues)
{
    // The template's own markup stays; only the inserted values are encoded.
    struct Case {
        const char* Encoding;
        const char* Expected;
    };
    const Case Cases[] = {
        {"NONE", "<li>Don't lose <data> & \"quotes\" | Größe: 5 € – naïve “test”</li>\r\n"},
        {"HTMLSPCHARS", "<li>Don't lose &lt;data&gt; &amp; &quot;quotes&quot; | Größe: 5 € – naïve “test”</li>\r\n"},
        {"HTMLCHARS",
         "<li>Don't lose &lt;data&gt; &amp; &quot;quotes&quot; | Gr&ouml;&szlig;e: 5 &#8364; &#8211; na&iuml;ve &#8220;test&#8221;</li>\r\n"},
        {"HTMLUNICHARS",
         "<li>Don't lose &lt;data&gt; &amp; &quot;quotes&quot; | Gr&#246;&#223;e: 5 &#8364; &#8211; na&#239;ve &#8220;test&#8221;</li>\r\n"},
        {"UTF8", "<li>Don't lose <data> & \"quotes\" | Größe: 5 € – naïve “test”</li>\r\n"},
        {"UTF8HTMLSPCHARS", "<li>Don't lose &lt;data&gt; &amp; &quot;quotes&quot; | Größe: 5 € – naïve “test”</li>\r\n"},
        // Names compare exactly: a lower-case name encodes nothing.
        {"htmlspchars", "<li>Don't lose <data> & \"quotes\" | Größe: 5 € – naïve “test”</li>\r\n"},
        {"unknown", "<li>Don't lose <data> & \"quotes\" | Größe: 5 € – naïve “test”</li>\r\n"},
    };
    for (const Case& C : Cases) {
        TChangelogFormatOptions O;
        O.Encoding = C.Encoding;
        const QString Dir = MakeFormat(C.Encoding, nullptr, "", "<li>%TITLE% | %CHANGELOG%</li>", "", nullptr, O);
        // Only the two entries 4 and 5 of version 1.1 in state 2 and 3.
        const QString Entry4 = Generate(Dir, {"1.1"}, 2).split("\r\n").value(1);
        const QString Entry5 = Generate(Dir, {"1.1"}, 3).split("\r\n").value(1);
        const QString Title4 = Entry4.section(" | ", 0, 0);
        const QString Changelog5 = Entry5.section(" | ", 1, 1);
        EXPECT_EQ(Std(Title4 + " | " + Changelog5 + "\r\n"), std::string(C.Expected)) << C.Encoding;
    }
}

TEST_F(ChangelogTest, DateFormsOfOnesOwn)
{
    const TChangelogDateContext C = FixedContext();
    TChangelogDateContext Dotted = C;
    Dotted.Locale.DateSeparator = ".";
    struct Case {
        const char* Format;
        TDateTime Date;
        const TChangelogDateContext* Context;
        const char* Expected;
    };
    const Case Cases[] = {
        // "//" is a literal slash, "/" the locale's separator.
        {"yyyy//mm//dd", At(2024, 3, 1), &Dotted, "2024/03/01"},
        {"dd/mm/yyyy", At(2024, 3, 1), &Dotted, "01.03.2024"},
        // ISO week, week of the month, day of the year: 2024-03-01 is a
        // Friday whose Thursday lies in February (week 5 of February).
        {"www-ww-x", At(2024, 3, 1), &C, "9-5-61"},
        {"www-ww-x", At(2024, 3, 4), &C, "10-1-64"},
        {"www-ww-x", At(2024, 12, 30), &C, "1-1-365"},   // a Monday of week 1 of January
        {"www-ww-x", At(2021, 1, 1), &C, "53-5-1"},      // a Friday of the last December week
        // UTC offset: "bb" as +hh:nn, "b" in minutes; inserted as written
        // even where the locale's time separator differs.
        {"hh:nn bb", At(2024, 1, 10, 9, 5), &C, "09:05 +01:00"},
        {"b|B|BB", At(2024, 7, 10), &C, "+120|+120|+02:00"},
        // The country code is taken off first: "BR$" holds a "b" that must
        // not become the offset.
        {"BR$dd mmmm yyyy", At(2024, 3, 1), &C, "01 March 2024"},
        {"GE$dddd, d. mmmm yyyy", At(2024, 3, 1), &C, "Freitag, 1. März 2024"},
        {"GE$dd/mm/yyyy", At(2024, 3, 1), &C, "01.03.2024"},
        {"XX$dddd", At(2024, 3, 1), &C, "Friday"},
        // Quoted text is literal; other letters pass through.
        {"'Week' www", At(2024, 3, 4), &C, "Week 10"},
        {"hh:nn:ss", At(2024, 3, 1, 23, 59, 58), &C, "23:59:58"},
    };
    for (const Case& K : Cases)
        EXPECT_EQ(Std(FormatChangelogDate(K.Format, K.Date, *K.Context)), std::string(K.Expected)) << K.Format;
}

TEST_F(ChangelogTest, DateFormsInTemplates)
{
    const TChangelogDateContext C = FixedContext();
    const TDateTime D = At(2024, 3, 1, 10, 30);
    struct Case {
        const char* Text;
        const char* Expected;
    };
    const Case Cases[] = {
        {"[%PUBLISHED:yyyy//mm//dd%]", "[2024/03/01]"},
        {"%PUBLISHED:dd% and %PUBLISHED:mm%", "01 and 03"},
        // A form without its closing "%" stays as text.
        {"a %PUBLISHED:yyyy", "a %PUBLISHED:yyyy"},
        {"%PUBLISHED:dd% %PUBLISHED:yyyy", "01 %PUBLISHED:yyyy"},
        // A form made up of the text before it and an inserted date is
        // expanded in turn; every expansion uses up two "%", so it ends.
        {"%%PUBLISHED:'CREATED:'%dd%", "%CREATED:dd%"},
        {"%PUBLISHED:%", "03/01/2024 10:30:00"},
    };
    for (const Case& K : Cases)
        EXPECT_EQ(Std(ExpandDateForms(K.Text, "%PUBLISHED:", D, "NONE", C)), std::string(K.Expected)) << K.Text;

    EXPECT_EQ(Std(ExpandDateForms("%%CREATED:'CREATED:'%dd%", "%CREATED:", D, "NONE", C)), "01");
    EXPECT_EQ(Std(ExpandDateForms("%CREATED:'<'yyyy'>'%", "%CREATED:", D, "HTMLSPCHARS", C)), "&lt;2024&gt;");
    EXPECT_EQ(Std(RemoveDateForms("a%PUBLISHED:dd%b%PUBLISHED:mm%c", "%PUBLISHED:")), "abc");
    EXPECT_EQ(Std(RemoveDateForms("a%PUBLISHED:dd", "%PUBLISHED:")), "a%PUBLISHED:dd");
}

TEST_F(ChangelogTest, EntryPlaceholdersInTheirOrder)
{
    const QString Dir = MakeFormat(
        "All", "Page %PRJNAME%/%PRJTITLE%/%PRJEDITION%/%PRJTYPE% %VERSION% %PUBLISHED%",
        "== %VERSION% %PUBLISHED% %PUBLISHEDTIME% %PUBLISHED:yyyy% %PRJNAME% %TITLE%",
        "%CT%|%CHANGETYPE%|%TITLE%|%CHANGELOG%|%DESCRIPTION%|%ID%|%VERSION%|%CATEGORY%|%BY%|%TO%|"
        "%CREATED% %CREATEDTIME% %CREATED:yyyy-mm-dd%|%FINISHED% %FINISHEDTIME% %FINISHED:dd% %FINISHED:mm%|"
        "%PUBLISHED:x%|%PRJTITLE%",
        "-- %VERSION% %PUBLISHED:dd// mmm% %PRJTYPE%", "End %PRJEDITION% %CHANGELOG%");
    const QString Text = Generate(Dir, {"1.0", "0.9"});
    const QString Expected =
        "Page Demo/Demo & Co <Tools>/Pro/Tool %VERSION% %PUBLISHED%\r\n"
        "== 1.0 03/01/2024 10:30 2024 Demo %TITLE%\r\n"
        "F|Fix|Crash on save|Fixed a crash when saving|Saving a file crashed|#00000001|1.0|Editor|Ann|Bob|"
        "02/10/2024 09:15 2024-02-10|03/01/2024 10:30 01 03|61|Demo & Co <Tools>\r\n"
        // The description inserted for %CHANGELOG% is itself subject to the
        // later %ID% replacement.
        "N|New|Toolbar|New toolbar with #00000002|New toolbar with #00000002|#00000002|1.0|UI|Ann|Cid|"
        "02/10/2024 09:15 2024-02-10|03/01/2024 10:30 01 03|61|Demo & Co <Tools>\r\n"
        "-- %VERSION% 01/ Mar Tool\r\n"
        // Version 0.9 has no version row: its publication placeholders are
        // emptied; a finish time of 0 is the date of Unix time 0.
        "== 0.9    Demo %TITLE%\r\n"
        "F|Fix|Old item|Entry of a version without a row|||0.9||||"
        "02/10/2024 09:15 2024-02-10|01/01/1970 00:00 01 01||Demo & Co <Tools>\r\n"
        "-- %VERSION%  Tool\r\n"
        "End Pro %CHANGELOG%\r\n";
    EXPECT_EQ(Std(Text), Std(Expected));
}

TEST_F(ChangelogTest, AlternativeTextsOfAnEntry)
{
    // To-do 1 has a changelog text, 2 only a description, 4 only a title.
    struct Case {
        bool UseDescription, UseTitle;
        const char* Expected;
    };
    const Case Cases[] = {
        // The description brings its "%ID%", replaced later like any other.
        {true, true, "[Fixed a crash when saving][New toolbar with #00000002][Don't lose <data> & \"quotes\"]"},
        {false, true, "[Fixed a crash when saving][Toolbar][Don't lose <data> & \"quotes\"]"},
        {true, false, "[Fixed a crash when saving][New toolbar with #00000002][]"},
        {false, false, "[Fixed a crash when saving][][]"},
    };
    for (const Case& K : Cases) {
        TChangelogFormatOptions O;
        O.UseDescription = K.UseDescription;
        O.UseTitle = K.UseTitle;
        const QString Dir = MakeFormat(QString("Alt%1%2").arg(K.UseDescription).arg(K.UseTitle), nullptr, "", "[%CHANGELOG%]", "", nullptr, O);
        const QString Text = Generate(Dir, {"1.0", "1.1"}, 2).remove("\r\n");
        EXPECT_EQ(Std(Text.left(Text.indexOf("[Type beyond"))), std::string(K.Expected))
            << K.UseDescription << K.UseTitle;
    }

    // A format without the entries uses both alternatives.
    const QString Dir = MakeFormat("NoIni", nullptr, "", "[%CHANGELOG%]", "", nullptr);
    QFile::remove(Dir + "Settings.ini");
    EXPECT_TRUE(Generate(Dir, {"1.1"}, 2).startsWith("\r\n[Don't lose"));
}

TEST_F(ChangelogTest, HeadersFootersAndStateFilter)
{
    // A header of blanks and line breaks adds one empty line for every
    // version, with or without entries, and the empty header text one more
    // for a version with entries; the footer leaves %VERSION% alone.
    const QString Blank = MakeFormat("Blank", nullptr, " \r\n\t", "* %TITLE%", "end of %VERSION%", nullptr);
    EXPECT_EQ(Std(Generate(Blank, {"1.0", "1.1", "0.9"}, 3)),
              "\r\n"                                 // 1.0: no entry in state 3
              "\r\n\r\n* Umlauts\r\nend of %VERSION%\r\n"
              "\r\n");                               // 0.9: none either

    // An empty header and footer: an empty line before the entries, no footer.
    const QString Empty = MakeFormat("Empty", "", "", "* %TITLE%", "", "");
    EXPECT_EQ(Std(Generate(Empty, {"1.0"})), "\r\n* Crash on save\r\n* Toolbar\r\n");

    // A footer of blanks gives one empty line.
    const QString BlankFooter = MakeFormat("BlankFooter", nullptr, "%VERSION%", "* %TITLE%", "\r\n", nullptr);
    EXPECT_EQ(Std(Generate(BlankFooter, {"0.9"})), "0.9\r\n* Old item\r\n\r\n");

    // The to-dos of the other spelling of a version never appear.
    EXPECT_EQ(Std(Generate(BlankFooter, {"v2.0"})), "v2.0\r\n* Lower case\r\n\r\n");
    // No to-do of another project.
    EXPECT_EQ(Std(Generate(BlankFooter, {"1.0"}, -1, 2)), "1.0\r\n* Other project\r\n\r\n");
    // Unknown change type: %CT% becomes one blank, %CHANGETYPE% nothing.
    const QString Types = MakeFormat("Types", nullptr, "", "[%CT%][%CHANGETYPE%] %TITLE%", "", nullptr);
    EXPECT_EQ(Std(Generate(Types, {"1.1"}, 2)), "\r\n[C][Change] Don't lose <data> & \"quotes\"\r\n[ ][] Unknown type\r\n");
}

TEST_F(ChangelogTest, DuplicateVersionRowsUseTheFirstById)
{
    const QString Dir = MakeFormat("Dup", nullptr, "%VERSION% %PUBLISHED:yyyy-mm-dd hh:nn%", "", "", nullptr);
    EXPECT_EQ(Std(Generate(Dir, {"1.1"}, 3)), "1.1 2024-12-30 23:05\r\n\r\n");
    Db->ExecSQL("DELETE FROM versions WHERE id = 2;");
    EXPECT_EQ(Std(Generate(Dir, {"1.1"}, 3)), "1.1 2025-01-15 08:00\r\n\r\n");
}

TEST_F(ChangelogTest, RequiredPartsMustExist)
{
    TChangelogTemplate T;
    for (const int Missing : {clpHeader, clpEntry, clpFooter}) {
        const QString Dir = MakeFormat(QString("M%1").arg(Missing), "", "h", "e", "f", "");
        QFile::remove(Dir + ChangelogPartFileName(Missing));
        EXPECT_FALSE(LoadChangelogTemplate(Dir, T)) << Missing;
    }
    // The optional parts may be missing; empty files count as present.
    const QString Dir = MakeFormat("Min", nullptr, "", "", "", nullptr);
    EXPECT_TRUE(LoadChangelogTemplate(Dir, T));
    EXPECT_EQ(T.Parts[clpPageHeader], "");
    EXPECT_FALSE(LoadChangelogTemplate(QString(), T));
}

namespace {

// The expansion as written out step by step: find the first form, replace
// it, search again from the start, until no complete form is left.
QString RestartingExpansion(QString Text, const QString& Opening, const std::function<QString(const QString&)>& ValueOf)
{
    for (;;) {
        const qsizetype Start = Text.indexOf(Opening);
        if (Start < 0)
            return Text;
        const qsizetype End = Text.indexOf('%', Start + Opening.size());
        if (End < 0)
            return Text;
        const QString Format = Text.mid(Start + Opening.size(), End - Start - Opening.size());
        Text.replace(Start, End - Start + 1, ValueOf(Format));
    }
}

} // namespace

TEST_F(ChangelogTest, DateFormsExpandInOnePassAsIfTheSearchBeganAgain)
{
    const TChangelogDateContext C = FixedContext();
    const TDateTime D = At(2024, 3, 1, 10, 30);
    const QString Opening = "%CREATED:";
    const char* Texts[] = {
        "%CREATED:dd%%CREATED:mm%",
        "x%CREATED:dd%y%CREATED:yyyy%z",
        "%CRE%CREATED:'ATED:'yyyy%x%",         // the value completes an earlier opening
        "%%CREATED:'CREATED:'%dd%",             // the text before and the value make a new form
        "%CREATED:'%CREATED:'%mm%",             // the value holds the opening itself
        "%%%CREATED:'CRE'%ATED:dd%",            // a new opening across value and later text
        "a %CREATED:yyyy",
        "%CREATED:dd% %CREATED:",
        "%CREATED:%",
        "no forms at all",
        "",
    };
    const auto Date = [&](const QString& F) { return FormatChangelogDate(F, D, C); };
    for (const char* T : Texts) {
        EXPECT_EQ(Std(ExpandDateForms(T, Opening, D, "NONE", C)), Std(RestartingExpansion(T, Opening, Date))) << T;
        EXPECT_EQ(Std(RemoveDateForms(T, Opening)),
                  Std(RestartingExpansion(T, Opening, [](const QString&) { return QString(); })))
            << T;
    }
    EXPECT_EQ(Std(ExpandDateForms("%CRE%CREATED:'ATED:'yyyy%x%", Opening, D, "NONE", C)), "202461");   // x: the day of the year
    EXPECT_EQ(Std(RemoveDateForms("%PUB%PUBLISHED:dd%LISHED:mm%x", "%PUBLISHED:")), "x");

    // A long header: every form is expanded and the text around it kept.
    QString Long;
    for (int i = 0; i < 20000; ++i)
        Long += QString("v%1 %CREATED:yyyy% ").arg(i);
    const QString Out = ExpandDateForms(Long, Opening, D, "NONE", C);
    EXPECT_EQ(Out.count(" 2024 "), 20000);
    EXPECT_FALSE(Out.contains("%CREATED:"));
    EXPECT_TRUE(Out.startsWith("v0 2024 v1 2024 "));
}
