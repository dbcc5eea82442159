/*
 * Pins the results of the text helpers for replacing, splitting, comparing versions, menu
 * accelerators and the HTML, hex and URL encodings. The table-driven tests print the input of a
 * failing case. The two HTML encoders look characters up in a global table filled by
 * SetSpecialChar, so their tests share a fixture that empties it before and after each one.
 * Non-ASCII input is spelled as UTF-8 bytes, which keeps it independent of the encoding of the
 * source file.
 */
#include "core/specialchars.h"
#include "core/strutils.h"

#include <gtest/gtest.h>

TEST(StrUtils, ReplaceAll)
{
    struct Case { QString s, find, repl; bool ignoreCase; QString expected; };
    // Ignoring case also covers letters beyond ASCII: the search for a small a-umlaut replaces the
    // capital one too.
    const Case cases[] = {
        {"aaa", "a", "aa", false, "aaaaaa"},             // never rescans, terminates
        {"Hello hello", "HELLO", "x", true, "x x"},
        {"Hello hello", "hello", "x", false, "Hello x"},
        {"abc", "", "x", false, "abc"},                  // empty Find changes nothing
        {"a-b-c", "-", "", false, "abc"},
        {"abab", "ab", "ba", false, "baba"},
        {"", "a", "b", false, ""},
        {QString::fromUtf8("\xC3\x84rger \xC3\xA4rger"), QString::fromUtf8("\xC3\xA4"), "ae", true, "aerger aerger"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceAll(c.s, c.find, c.repl, c.ignoreCase), c.expected) << c.s.toStdString();
}

TEST(StrUtils, TokenCountAndGetToken)
{
    // A trailing delimiter is counted and gives an empty last field.
    EXPECT_EQ(TokenCount("a;b;", ";"), 2);
    // Positions start at 1, and one outside the text gives an empty text. TokenCount counts
    // delimiters, so "abc" has count 0 although its token 1 is "abc".
    EXPECT_EQ(GetToken("a;b;", ";", 1), "a");
    EXPECT_EQ(GetToken("a;b;", ";", 2), "b");
    EXPECT_EQ(GetToken("a;b;", ";", 3), "");
    EXPECT_EQ(GetToken("a;b;", ";", 4), "");
    EXPECT_EQ(GetToken("a;b;", ";", 0), "");
    EXPECT_EQ(GetToken("a;b;", ";", -1), "");

    EXPECT_EQ(TokenCount("", ";"), 0);
    EXPECT_EQ(TokenCount("abc", ";"), 0);
    EXPECT_EQ(GetToken("abc", ";", 1), "abc");
    // "aa" is found at offsets 0 and 1.
    EXPECT_EQ(TokenCount("aaa", "aa"), 2);               // overlapping occurrences count
    EXPECT_EQ(GetToken("x||y||z", "||", 2), "y");
    EXPECT_EQ(GetToken("x||y||z", "||", 3), "z");
    EXPECT_EQ(GetToken(";;c", ";", 3), "c");
    EXPECT_EQ(GetToken(";;c", ";", 2), "");
}

TEST(StrUtils, SplitToList)
{
    // The old entry shows that the list is replaced, not extended. A closing delimiter ends the
    // last field and opens no new one, unlike in GetToken.
    QStringList list{"old"};
    SplitToList(list, "a;;b;", ";");
    EXPECT_EQ(list, (QStringList{"a", "", "b"}));
    SplitToList(list, "a;;", ";");
    EXPECT_EQ(list, (QStringList{"a", ""}));
    SplitToList(list, ";", ";");
    EXPECT_EQ(list, (QStringList{""}));
    SplitToList(list, "", ";");
    EXPECT_TRUE(list.isEmpty());
    SplitToList(list, "one|two", "|");
    EXPECT_EQ(list, (QStringList{"one", "two"}));
}

TEST(StrUtils, VersionAtLeast)
{
    struct Case { QString a, b; bool expected; };
    const Case cases[] = {
        {"1.7", "1.7.0.0", true}, {"1.7.0.0", "1.7", true},
        {"1.10", "1.9.0.0", true}, {"1.9.0.0", "1.10", false},
        {"", "0", true}, {"0", "", true}, {"", "0.0.1", false},
        {"2", "1.99.99.99", true}, {"1.2.3.4", "1.2.3.5", false},
        {"1.2.3.4.9", "1.2.3.4.1", true},                    // only four fields count
        {"1.x", "1.0", true}, {"1.x", "1.1", false},          // no number counts as 0
        {"1.8.beta", "1.8.0.1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionAtLeast(c.a, c.b), c.expected) << c.a.toStdString() << " >= " << c.b.toStdString();
}

TEST(StrUtils, Accelerators)
{
    EXPECT_EQ(StripAccelerators("&Datei && Ende"), "Datei & Ende");
    // Read from the left: the first two signs give one "&", the third is a lone marker and
    // disappears.
    EXPECT_EQ(StripAccelerators("&&&x"), "&x");
    EXPECT_EQ(StripAccelerators("plain"), "plain");
    // The line break, two characters here, becomes a single blank.
    EXPECT_EQ(EscapeAccelerators("Tom & Jerry\r\nnext"), "Tom && Jerry next");
    EXPECT_EQ(StripAccelerators(EscapeAccelerators("A&B && C")), "A&B && C");
}

TEST(StrUtils, HtmlEscape)
{
    // An "&" is escaped even where it already begins an entity, so "&amp;" becomes "&amp;amp;".
    EXPECT_EQ(HtmlEscape(R"(<a href="x">&amp;</a>)"), "&lt;a href=&quot;x&quot;&gt;&amp;amp;&lt;/a&gt;");
    EXPECT_EQ(HtmlEscape("it's"), "it's");
}

class HtmlEncode : public ::testing::Test {
protected:
    void SetUp() override { ClearSpecialChars(); }
    void TearDown() override { ClearSpecialChars(); }
    static QString U(const char* Utf8) { return QString::fromUtf8(Utf8); }
};

TEST_F(HtmlEncode, TableEntriesNamedAndNumeric)
{
    // The arguments are code, text, name and number. Without a number the code itself is written,
    // 0xE4 as 228; the euro needs 8364 because its code 0x80 is not its code point. Without a name
    // the named form falls back to the number.
    SetSpecialChar(0xE4, U("\xC3\xA4"), "auml", "");            // ä
    SetSpecialChar(0x80, U("\xE2\x82\xAC"), "euro", "8364");    // € at its Windows-1252 code
    SetSpecialChar(0xE9, U("\xC3\xA9"), "", "");                // é: no name

    const QString text = U("<\xC3\xA4\xE2\x82\xAC\xC3\xA9>");
    EXPECT_EQ(HtmlEncodeNamed(text), "&lt;&auml;&euro;&#233;&gt;");
    EXPECT_EQ(HtmlEncodeNumeric(text), "&lt;&#228;&#8364;&#233;&gt;");
}

TEST_F(HtmlEncode, CharactersWithoutEntryAreKeptAsCodePoints)
{
    SetSpecialChar(0xE4, U("\xC3\xA4"), "auml", "");
    // ö has no entry, omega and the emoji are beyond the table.
    const QString text = U("\xC3\xB6\xCF\x89\xF0\x9F\x98\x80 & \xC3\xA4");
    // The emoji takes two UTF-16 units in a QString but must come out as one number, 128512.
    EXPECT_EQ(HtmlEncodeNamed(text), "&#246;&#969;&#128512; &amp; &auml;");
    EXPECT_EQ(HtmlEncodeNumeric(text), "&#246;&#969;&#128512; &amp; &#228;");
}

TEST_F(HtmlEncode, EmptyTableLosesNothing)
{
    // The literal is split before the "e", which would otherwise be read as a further digit of the
    // hex escape.
    EXPECT_EQ(HtmlEncodeNamed(U("Gr\xC3\xBC\xC3\x9F""e")), "Gr&#252;&#223;e");
    EXPECT_EQ(HtmlEncodeNumeric(U("\xE2\x82\xAC 5")), "&#8364; 5");
    EXPECT_EQ(HtmlEncodeNamed("plain ASCII"), "plain ASCII");
}

TEST_F(HtmlEncode, TableOfAnotherCodePageIsFoundByItsText)
{
    // A Greek table: code 0xE1 holds alpha, not the Latin-1 a-acute.
    SetSpecialChar(0xE1, U("\xCE\xB1"), "alpha", "945");
    EXPECT_EQ(HtmlEncodeNamed(U("\xCE\xB1")), "&alpha;");
    EXPECT_EQ(HtmlEncodeNumeric(U("\xCE\xB1")), "&#945;");
    // The code point of a-acute is 0xE1, the code of the alpha entry, so a lookup by code would
    // give the wrong name.
    EXPECT_EQ(HtmlEncodeNamed(U("\xC3\xA1")), "&#225;");         // a-acute is not alpha
}

TEST(StrUtils, Utf8AndHex)
{
    EXPECT_EQ(Utf8EncodeStr(QString::fromUtf8("a\xC3\xA4\xE2\x82\xAC")), QByteArray("a\xC3\xA4\xE2\x82\xAC"));
    // The explicit length is needed because the first byte is zero and would end the text.
    EXPECT_EQ(BytesToHex(QByteArray("\x00\xAB\x7F\x10", 4)), "00AB7F10");
    EXPECT_EQ(BytesToHex(QByteArray()), "");
}

TEST(StrUtils, UrlEncode)
{
    struct Case { QString s, options, expected; };
    // Without options, whatever is no ASCII letter or digit becomes "%" and two hex digits for
    // each UTF-8 byte. "+" changes the blank, "&" the ampersand, and either angle bracket switches
    // both to entities.
    const Case cases[] = {
        {"a.b-c_d~", "", "a%2Eb%2Dc%5Fd%7E"},
        {"Ab 09", "", "Ab%2009"},
        {"Ab 09", "+", "Ab+09"},
        {"a&b", "", "a%26b"},
        {"a&b", "&", "a&amp;b"},
        {"<x>", "", "%3Cx%3E"},
        {"<x>", "<", "&lt;x&gt;"},
        {"<x>", ">", "&lt;x&gt;"},
        {"<&>", "&", "%3C&amp;%3E"},
        {QString::fromUtf8("\xC3\xA4"), "", "%C3%A4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UrlEncode(c.s, c.options), c.expected) << c.s.toStdString() << " / " << c.options.toStdString();
    // The bytes form takes the bytes as they are.
    EXPECT_EQ(UrlEncode(Utf8EncodeStr(QString::fromUtf8("\xC3\xA4 x")), "+"), "%C3%A4+x");
    // A lone 0xE4 is not valid UTF-8, so decoding it first would lose the byte.
    EXPECT_EQ(UrlEncode(QByteArray("\xE4"), ""), "%E4");
}
