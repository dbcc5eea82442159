/*
 * Checks how a project's notes travel between one stored string and a list of named pages with an
 * index of the active page. Short readable strings are turned into the stored form, parsed, and
 * the resulting names, texts and index compared; other cases sort the pages or build the string
 * again and parse it back. An index of -1 means that no page is active. The last cases look up
 * pages by name and search text, both in plain strings and in a QTextDocument through its cursor.
 */
#include "mainwindow/notes.h"

#include "core/language.h"

#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// Readable stored forms: "|" for #2, "#" for #3, "!" for the marker "*" #4.
QString Framed(const char* Text)
{
    QString S = QString::fromUtf8(Text);
    S.replace(u'!', QStringLiteral("*") + QChar(4));
    S.replace(u'|', QChar(2));
    S.replace(u'#', QChar(3));
    return S;
}

QString Names(const std::vector<TProjectNote>& Notes)
{
    QStringList L;
    for (const TProjectNote& N : Notes)
        L << N.Name;
    return L.join(u',');
}

class Notes : public ::testing::Test {
protected:
    // LangStrings is global and outlives a single test. The rows that expect "Allgemein" need it
    // empty, since an entry in it can replace that default name.
    void SetUp() override { LangStrings.clear(); }
};

TEST_F(Notes, ParseTable)
{
    // A record is name, #3, text, #2. Without any #2 the whole string becomes the text of one
    // default page; after a complete record, an unfinished tail is dropped. "A#a|!B#b|" gives
    // pages A and B with Active 1, because the marker precedes the second name and is not kept in
    // it. A "*" without #4 belongs to the name.
    const struct {
        const char* Stored;
        const char* Names;
        const char* Texts;   // joined by ","
        int Active;
    } Cases[] = {
        {"", "Allgemein", "", -1},
        {"text of an older release", "Allgemein", "text of an older release", -1},
        {"A#a|", "A", "a", -1},
        {"A#a|!B#b|", "A,B", "a,b", 1},
        {"B#b|!A#a|", "B,A", "b,a", 1},
        {"A#a#dropped|", "A", "a", -1},
        {"Only a name|", "Only a name", "", -1},
        {"A#a|ignored tail", "A", "a", -1},
        {"#|", "", "", -1},
        {"A#|B#|", "A,B", ",", -1},
        {"!A#x|", "A", "x", 0},
        {"*A#x|", "*A", "x", -1},
    };
    for (const auto& C : Cases) {
        std::vector<TProjectNote> N;
        // No row expects 99, so an index that ParseNotes leaves unset shows up as a failure.
        int Active = 99;
        ParseNotes(Framed(C.Stored), N, Active);
        QStringList Texts;
        for (const TProjectNote& P : N)
            Texts << P.Text;
        EXPECT_EQ(Names(N), QString::fromUtf8(C.Names)) << C.Stored;
        EXPECT_EQ(Texts.join(u','), QString::fromUtf8(C.Texts)) << C.Stored;
        EXPECT_EQ(Active, C.Active) << C.Stored;
    }
}

TEST_F(Notes, DefaultNameComesFromTheLanguageFile)
{
    LangStrings = QStringList{QStringLiteral("Main|DefaultNoteName=General")};
    std::vector<TProjectNote> N;
    int Active = 0;
    ParseNotes(QString(), N, Active);
    ASSERT_EQ(N.size(), 1u);
    EXPECT_EQ(N[0].Name, QStringLiteral("General"));
    // SetUp clears the list only for tests of this fixture; clearing it here keeps the entry from
    // reaching others.
    LangStrings.clear();
}

TEST_F(Notes, SortKeepsTheShownPageAndBuildWritesItFirst)
{
    TProject P;
    ParseNotes(Framed("B#b text|!A#a text|"), P);
    SortNotes(P);
    // B is parsed at 0 and the active A at 1. Sorting swaps them, so ActiveNote must follow A to
    // 0. BuildNotes then writes in list order, with the marker before the active name.
    EXPECT_EQ(Names(P.Notes), QStringLiteral("A,B"));
    EXPECT_EQ(P.ActiveNote, 0);
    EXPECT_EQ(BuildNotes(P), Framed("!A#a text|B#b text|"));
}

TEST_F(Notes, SortIgnoresCaseAndIsStable)
{
    // The texts number the pages in their starting order, so the alphas, equal but for case, must
    // come out as 2, 3, 4.
    std::vector<TProjectNote> N{{"beta", "1"}, {"Alpha", "2"}, {"ALPHA", "3"}, {"alpha", "4"}, {"Zeta", "5"}, {"a", "6"}};
    int Active = 3;   // the third alpha
    SortNotes(N, Active);
    EXPECT_EQ(Names(N), QStringLiteral("a,Alpha,ALPHA,alpha,beta,Zeta"));
    EXPECT_EQ(N[size_t(Active)].Text, QStringLiteral("4"));

    int None = -1;
    SortNotes(N, None);
    EXPECT_EQ(None, -1);
}

TEST_F(Notes, RoundTripKeepsEveryByte)
{
    const QString Rtf = QStringLiteral("{\\rtf1\\ansi {\\b bold}\\par }");
    const QString Plain = QStringLiteral("line 1\r\nline 2 with $ and ' and \t tab");
    // These texts may hold line breaks and quotes but not #2 or #3, which would end the text
    // early.
    std::vector<TProjectNote> N{{"Plain", Plain}, {"Rich", Rtf}, {QStringLiteral("Ümlaut"), QString()}};
    const QString Stored = BuildNotes(N, 1);
    std::vector<TProjectNote> Back;
    int Active = -1;
    ParseNotes(Stored, Back, Active);
    ASSERT_EQ(Back.size(), 3u);
    EXPECT_EQ(Active, 1);
    for (size_t I = 0; I < N.size(); ++I) {
        EXPECT_EQ(Back[I].Name, N[I].Name);
        EXPECT_EQ(Back[I].Text, N[I].Text);
    }
    EXPECT_EQ(BuildNotes(Back, Active), Stored);
}

TEST_F(Notes, NamesCannotHoldTheFramingCharacters)
{
    const QString Raw = QStringLiteral("a") + QChar(2) + QStringLiteral("b") + QChar(3) + QStringLiteral("c")
        + QChar(4) + QStringLiteral("d\r\n\te") + QChar(0) + QChar(0x7F);
    EXPECT_EQ(NoteNameOf(Raw), QStringLiteral("abcde"));
    EXPECT_EQ(NoteNameOf(QStringLiteral("*Wichtig")), QStringLiteral("*Wichtig"));

    // A name made safe survives a round trip as one page.
    std::vector<TProjectNote> N{{NoteNameOf(Raw), QStringLiteral("x")}};
    std::vector<TProjectNote> Back;
    int Active = -1;
    ParseNotes(BuildNotes(N, -1), Back, Active);
    ASSERT_EQ(Back.size(), 1u);
    EXPECT_EQ(Back[0].Name, QStringLiteral("abcde"));
    EXPECT_EQ(Active, -1);
}

TEST_F(Notes, FindByNameIgnoresCase)
{
    const std::vector<TProjectNote> N{{"Alpha", ""}, {"beta", ""}, {"BETA", ""}};
    // The first match in list order wins, even though page 2 has the exact spelling.
    EXPECT_EQ(FindNoteByName(N, QStringLiteral("BETA")), 1);
    EXPECT_EQ(FindNoteByName(N, QStringLiteral("alpha")), 0);
    EXPECT_EQ(FindNoteByName(N, QStringLiteral("gamma")), -1);
}

TEST_F(Notes, SearchNeverWraps)
{
    const QString T = QStringLiteral("Foo bar FOO baz foo");
    EXPECT_EQ(FindTextForward(T, QStringLiteral("foo"), 0), 0);
    EXPECT_EQ(FindTextForward(T, QStringLiteral("foo"), 1), 8);
    EXPECT_EQ(FindTextForward(T, QStringLiteral("foo"), 9), 16);
    EXPECT_EQ(FindTextForward(T, QStringLiteral("foo"), 17), -1);
    // An empty search text finds nothing, unlike QString::indexOf, which would report position 0.
    EXPECT_EQ(FindTextForward(T, QString(), 0), -1);
    EXPECT_EQ(FindTextForward(T, QStringLiteral("x"), 100), -1);
    EXPECT_EQ(FindTextForward(QStringLiteral("Straße"), QStringLiteral("SSE"), 0), -1);
    // The match at 0 lies before the start position, so the one at 4 is found.
    EXPECT_EQ(FindTextForward(QStringLiteral("ÄÖÜ äöü"), QStringLiteral("äö"), 1), 4);

    QTextDocument Doc;
    Doc.setPlainText(QStringLiteral("one two\nthree two"));
    QTextCursor C(&Doc);
    ASSERT_TRUE(FindNextInDocument(Doc, C, QStringLiteral("TWO")));
    EXPECT_EQ(C.selectionStart(), 4);
    EXPECT_EQ(C.selectedText(), QStringLiteral("two"));
    ASSERT_TRUE(FindNextInDocument(Doc, C, QStringLiteral("two")));
    // The paragraph break takes one position, so "three" starts at 8 and the second "two" at 14.
    // The search goes on behind the current selection, and a failed one leaves the cursor where it
    // was.
    EXPECT_EQ(C.selectionStart(), 14);
    EXPECT_FALSE(FindNextInDocument(Doc, C, QStringLiteral("two")));
    EXPECT_EQ(C.selectionStart(), 14);
}

} // namespace
