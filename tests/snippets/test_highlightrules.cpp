// The rule-file reader, the line scanner, the built-in languages and the
// RTF and HTML exports.
#include "snippets/highlighters.h"
#include "snippets/highlightrules.h"

#include "core/rtf.h"
#include "core/syntaxnames.h"

#include <QFont>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// Body goes in after the three styles kw, str and com, so a test passes only its rules and may
// refer to these names. The closing tag is added here; Body must not bring its own.
QByteArray RuleFile(const QByteArray& Body)
{
    return "<?xml version=\"1.0\"?>\n<highlighter name=\"Test\">\n"
           "<style name=\"kw\" color=\"#0000ff\" bold=\"true\"/>\n"
           "<style name=\"str\" color=\"#ff0000\"/>\n"
           "<style name=\"com\" color=\"#008000\" italic=\"true\"/>\n"
           + Body + "</highlighter>\n";
}

// The text of each styled span as "style:text".
QStringList Styled(const THlRules& Rules, const QString& Line, int StateIn = -1, int* StateOut = nullptr)
{
    // Unstyled text gets no span and so leaves no trace in the result: for "if x" with a keyword
    // rule for "if" the list is just "kw:if".
    std::vector<THlSpan> Spans;
    const int State = HighlightLine(Rules, Line, StateIn, Spans);
    if (StateOut)
        *StateOut = State;
    QStringList Out;
    // A span's Style is an index into Rules.Styles, so the spans can only be read together with
    // the rules that made them.
    for (const THlSpan& S : Spans)
        Out << Rules.Styles[size_t(S.Style)].Name + ":" + Line.mid(S.Start, S.Length);
    return Out;
}

} // namespace

TEST(HighlightRules, EveryBuiltInLanguageHasRules)
{
    for (const QString& Name : BuiltInSyntaxNames()) {
        const THlRulesPtr Rules = HighlighterByName(Name);
        ASSERT_TRUE(Rules) << Name.toStdString();
        EXPECT_GT(Rules->Styles.size(), 1u) << Name.toStdString();
    }
    // Exact and case-sensitive; the none entry and unknown names have none.
    for (const char* Other : {"c++", "python", "(Keine)", "", "Cobol"})
        EXPECT_FALSE(HighlighterByName(QString::fromUtf8(Other))) << Other;
}

TEST(HighlightRules, BuiltInCppStylesTheUsualParts)
{
    const THlRulesPtr Cpp = HighlighterByName(QStringLiteral("C++"));
    ASSERT_TRUE(Cpp);
    struct {
        const char* Line;
        // Names such as x, s and n and the blanks between the parts are missing from the expected
        // lists because they get no span. In the third case the line is s = "a\"b"; and the
        // escaped quote must not end the string, which therefore runs on to the quote after b.
        QStringList Expected;
    } const Cases[] = {
        {"return x; // done", {"keyword:return", "symbol:;", "comment:// done"}},
        {"#include <vector>", {"preprocessor:#include <vector>"}},
        {"s = \"a\\\"b\";", {"symbol:=", "string:\"a\\\"b\"", "symbol:;"}},
        {"int n = 42;", {"type:int", "symbol:=", "number:42", "symbol:;"}},
        {"  x # y", {}},
    };
    for (const auto& C : Cases) {
        QStringList Got = Styled(*Cpp, QString::fromUtf8(C.Line));
        // The empty Expected of this case is not compared, since the line may well have other
        // spans; what counts is that none of them is a preprocessor span.
        if (QString::fromUtf8(C.Line) == QLatin1String("  x # y")) {
            // "#" not at the start of a line is no preprocessor line.
            EXPECT_FALSE(Got.join('|').contains("preprocessor")) << C.Line;
            continue;
        }
        EXPECT_EQ(Got, C.Expected) << C.Line << " -> " << Got.join('|').toStdString();
    }
}

TEST(HighlightRules, MultiLineRangeCarriesItsStateToTheNextLines)
{
    const THlRulesPtr Rules = ParseHighlightRules(RuleFile(
        "<range style=\"com\" begin=\"/*\" end=\"*/\" multiline=\"true\"/>\n<keywords style=\"kw\">if</keywords>\n"));
    ASSERT_TRUE(Rules);
    int State = -1;
    // The state is -1 while no range is open and 0 while the only range of this file is. Each call
    // gets the state the line before it ended with; handing in -1 again would make "still if" an
    // ordinary line with a keyword.
    EXPECT_EQ(Styled(*Rules, "if /* open", -1, &State), (QStringList{"kw:if", "com:/* open"}));
    EXPECT_EQ(State, 0);
    EXPECT_EQ(Styled(*Rules, "still if", State, &State), (QStringList{"com:still if"}));
    EXPECT_EQ(State, 0);
    // The end mark still belongs to the range's span. Keywords count again right behind it, and
    // the state falls back to -1.
    EXPECT_EQ(Styled(*Rules, "end */ if", State, &State), (QStringList{"com:end */", "kw:if"}));
    EXPECT_EQ(State, -1);
}

TEST(HighlightRules, CaseInsensitiveKeywordsAndRegexRules)
{
    const THlRulesPtr Rules = ParseHighlightRules(
        "<highlighter name=\"T\" casesensitive=\"false\"><style name=\"kw\"/><style name=\"var\"/>"
        "<keywords style=\"kw\">Select FROM</keywords><regex style=\"var\" pattern=\"\\$[a-z]+\"/></highlighter>");
    ASSERT_TRUE(Rules);
    // "select" matches the listed "Select" and "from" the listed "FROM", while the spans keep the
    // spelling of the line. The lone t is in no rule and gives nothing.
    EXPECT_EQ(Styled(*Rules, "select $ab from t"), (QStringList{"kw:select", "var:$ab", "kw:from"}));
}

TEST(HighlightRules, BrokenOrHostileFilesGiveNoRules)
{
    QByteArray Huge = RuleFile("<keywords style=\"kw\">");
    // The padding alone has the length of the limit, so together with the frame around it the file
    // is over it.
    Huge += QByteArray(THlLimits::MaxFileBytes, 'a');
    Huge += "</keywords></highlighter>";
    QByteArray ManyStyles = "<highlighter name=\"x\">";
    // One style more than the limit, each with a name of its own, so that the number is at fault
    // and not a duplicate.
    for (int i = 0; i < THlLimits::MaxStyles + 1; ++i)
        ManyStyles += "<style name=\"s" + QByteArray::number(i) + "\"/>";
    ManyStyles += "</highlighter>";
    const struct {
        const char* What;
        QByteArray Xml;
    } Cases[] = {
        {"not XML", "this is { not xml"},
        {"empty", ""},
        {"wrong root", "<language name=\"x\"/>"},
        {"cut off", RuleFile("<keywords style=\"kw\">if").left(120)},
        {"unknown style", RuleFile("<keywords style=\"nope\">if</keywords>")},
        {"unknown element", RuleFile("<script>x</script>")},
        {"invalid regex", RuleFile("<regex style=\"kw\" pattern=\"(unclosed\"/>")},
        {"range without begin", RuleFile("<range style=\"str\" begin=\"\" end=\"x\"/>")},
        {"too many styles", ManyStyles},
        {"too large", Huge},
    };
    for (const auto& C : Cases) {
        QString Error;
        // A refusal shows in two ways that must go together: the result is null and Error holds a
        // text. A caller that shows Error would otherwise have nothing to say.
        EXPECT_FALSE(ParseHighlightRules(C.Xml, &Error)) << C.What;
        EXPECT_FALSE(Error.isEmpty()) << C.What;
    }
}

TEST(HighlightRules, RulesMatchingEmptyTextOrBacktrackingNeverStall)
{
    // A regex that matches nothing at every place, one that backtracks
    // badly, and a range whose end never comes: the scan still ends.
    const THlRulesPtr Rules = ParseHighlightRules(RuleFile(
        "<regex style=\"kw\" pattern=\"x*\"/>\n<regex style=\"str\" pattern=\"(a+)+b\"/>\n"
        "<range style=\"com\" begin=\"[\" end=\"]\" escape=\"\\\"/>\n"));
    ASSERT_TRUE(Rules);
    // There is no b in the line, so "(a+)+b" tries the many ways to split the 40 letters before it
    // gives up. Behind "c[" stand three backslashes: the first escapes the second, and the third
    // has no character left to escape. No "]" follows, so the range stays open to the end of the
    // line.
    const QString Line = QString(40, 'a') + "c[\\\\\\";
    std::vector<THlSpan> Spans;
    HighlightLine(*Rules, Line, -1, Spans);
    int Pos = 0;
    // Spans come in the order of the line, do not overlap and are never empty. A zero-length match
    // of "x*" must therefore be dropped, not reported.
    for (const THlSpan& S : Spans) {
        EXPECT_GE(S.Start, Pos);
        EXPECT_GT(S.Length, 0);
        Pos = S.Start + S.Length;
    }
    EXPECT_LE(Pos, Line.size());

    // A pattern that backtracks at every place of a long line and matches
    // empty text there: each search is bounded, so the scan ends.
    const THlRulesPtr Hostile = ParseHighlightRules(RuleFile("<regex style=\"kw\" pattern=\"(a+)+b|\"/>\n"));
    ASSERT_TRUE(Hostile);
    // The line is 100 characters longer than MaxScanColumns, so the text beyond that limit is
    // covered too. The spans are not looked at; the test passes by coming back from the call.
    HighlightLine(*Hostile, QString(THlLimits::MaxScanColumns + 100, 'a'), -1, Spans);
    SUCCEED();
}

TEST(HtmlExport, EscapesTextAndKeepsTheStyleSheetFrame)
{
    const QFont Font(QStringLiteral("DejaVu Sans Mono"), 10);
    for (const THlRules* Rules : {static_cast<const THlRules*>(nullptr), HighlighterByName("C++").get()}) {
        // Null rules are allowed and give plain escaped text, in one piece that can be compared
        // whole. With rules, tags stand between the parts, so only the single entities can be
        // looked for.
        const QString Doc = ExportHtml(QStringLiteral("a<b && c>\"d\""), Rules, Font, false);
        if (!Rules) {
            EXPECT_TRUE(Doc.contains("a&lt;b &amp;&amp; c&gt;&quot;d&quot;")) << Doc.toStdString();
        } else {
            // The symbols are styled apart, but still escaped.
            EXPECT_TRUE(Doc.contains("&lt;"));
            EXPECT_TRUE(Doc.contains("&amp;"));
        }
        EXPECT_FALSE(Doc.contains("a<b")) << "no markup from the text";
        // The style sheet stands inside an HTML comment, with CRLF after the opening mark and
        // before the closing one. Both marks are looked for with their line breaks.
        const qsizetype Open = Doc.indexOf("<!--\r\n");
        const qsizetype Close = Doc.indexOf("\r\n-->");
        ASSERT_GE(Open, 0);
        ASSERT_GT(Close, Open);
        EXPECT_TRUE(Doc.mid(Open, Close - Open).contains("pre.hvmcode"));
    }
}

TEST(HtmlExport, FragmentUsesTheDocumentsClassNames)
{
    const THlRulesPtr Cpp = HighlighterByName(QStringLiteral("C++"));
    const QFont Font(QStringLiteral("DejaVu Sans Mono"), 10);
    const QString Text = QStringLiteral("int main() { return 0; } // x");
    const QString Doc = ExportHtml(Text, Cpp.get(), Font, false);
    const QString Frag = ExportHtml(Text, Cpp.get(), Font, true);
    EXPECT_FALSE(Frag.contains("<html"));
    EXPECT_FALSE(Frag.contains("<!--"));
    EXPECT_TRUE(Frag.startsWith("<pre"));
    for (size_t i = 1; i < Cpp->Styles.size(); ++i) {
        const QString Class = HtmlStyleClass(Cpp->Styles[i], int(i));
        // A style that Text does not use has no class in the fragment and is passed over. One that
        // is used must be defined in the full document, as the fragment has no style sheet of its
        // own.
        if (Frag.contains("class=\"" + Class + "\"")) {
            EXPECT_TRUE(Doc.contains("." + Class + " {")) << Class.toStdString();
        }
    }
    // Index 2 is the keyword style of the C++ rules. Putting another style before it in the rules
    // changes the class name and breaks this line and the style sheet test below.
    EXPECT_TRUE(Frag.contains("class=\"" + HtmlStyleClass(Cpp->Styles[2], 2) + "\">return<"));
}

TEST(RtfExport, EscapesSpecialCharactersAndKeepsTheColours)
{
    const THlRulesPtr Cpp = HighlighterByName(QStringLiteral("C++"));
    // The text has all that RTF must escape: braces, backslashes, letters outside ASCII and a line
    // break. The round trip below fails if the writer and the reader treat one of them
    // differently.
    const QString Text = QStringLiteral("if (a) { b = \"\\\\\"; } // Grüße\nreturn;");
    const QString Rtf = ExportRtf(Text, Cpp.get(), QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    ASSERT_TRUE(IsRichText(Rtf));
    EXPECT_TRUE(Rtf.contains("\\{"));
    EXPECT_TRUE(Rtf.contains("\\}"));
    EXPECT_TRUE(Rtf.contains("\\\\"));
    EXPECT_TRUE(Rtf.contains("\\red0\\green0\\blue128")) << "keyword colour";
    // Read back, the text is what was exported.
    QTextDocument Doc;
    ASSERT_TRUE(RtfToDocument(Rtf, Doc));
    EXPECT_EQ(Doc.toPlainText(), Text);
}

TEST(HtmlExport, HostFunctionsGiveTheFragmentAndTheStyleSheet)
{
    const QFont Font(QStringLiteral("DejaVu Sans Mono"), 10);
    // Text of nothing but blanks and line breaks gives an empty string, not an empty pre element.
    EXPECT_EQ(SnippetCodeHtml(QStringLiteral("  \n "), QStringLiteral("C++"), Font), QString());
    const QString Frag = SnippetCodeHtml(QStringLiteral("\n  return a<b;\n"), QStringLiteral("C++"), Font);
    EXPECT_TRUE(Frag.startsWith("<pre"));
    EXPECT_TRUE(Frag.contains(">return</span>"));
    EXPECT_TRUE(Frag.contains("&lt;"));
    const QString Css = SnippetCss(QStringLiteral("C++"), Font);
    EXPECT_TRUE(Css.contains("pre.hvmcode"));
    EXPECT_TRUE(Css.contains("." + HtmlStyleClass(HighlighterByName("C++")->Styles[2], 2)));
    // The comment marks belong to the frame of the full document; a host that takes the sheet by
    // itself gets it without them.
    EXPECT_FALSE(Css.contains("<!--"));
    EXPECT_FALSE(Css.contains("-->"));
    // Without a built-in highlighter the sheet still comes, without classes.
    const QString Plain = SnippetCss(QStringLiteral("My Lang"), Font);
    EXPECT_TRUE(Plain.contains("pre.hvmcode"));
    EXPECT_FALSE(Plain.contains(".hvm1"));
}
