// Filter language as the dialogs use it: tree <-> text conversions, the
// value forms of every field kind, the bad-format cases and SplitLikeOperator.
#include "todo/filterlang.h"

#include <gtest/gtest.h>

namespace {

// Supplies the value lists and the date format, so conversions do not depend on settings. A stored
// number is the position in its list counted from 0, so inserting an entry in the middle shifts
// the expected numbers in the tests below.
TFilterLanguage GermanLang(bool Overview = false)
{
    TFilterLanguage l = MakeFilterLanguage(Overview);
    // The tab separates symbol and name; the dialog text has three blanks there, as in "-
    // Fehler". Two entries share the symbol "*", so the symbol alone does not identify a type.
    l.ChangeTypes = {QString::fromUtf8("+\tHinzugef\xC3\xBCgt"), QString::fromUtf8("*\tGe\xC3\xA4ndert"),
                     "*\tEntfernt", "-\tFehler", "i\tInformation", "!\tHinweis"};
    // Shown with a number one higher than the stored one: "1 - Sehr hoch" is stored as 0, and
    // likewise "8 - Erledigt" as state 7.
    l.PriorityTexts = {"Sehr hoch", "Hoch", "Normal", "Niedrig", "Sehr niedrig"};
    l.StateTexts = {"Offen", "Zugewiesen", "Planung", "Entwicklung", "Alpha-Test",
                    "Beta-Test", "Abgeschlossen", "Erledigt", "Ignoriert"};
    l.DateFormat = "dd.MM.yyyy";
    return l;
}

QString U(const char* Utf8) { return QString::fromUtf8(Utf8); }

TFilterNode Cond(const QString& Field, const QString& Op, const QString& Value)
{
    return TFilterNode{TFilterNodeKind::Condition, MakeConditionText(Field, Op, Value), {}};
}
TFilterNode Join(const QString& Caption) { return TFilterNode{TFilterNodeKind::Joiner, Caption, {}}; }
// The caption "Block" is for display only; the expression gets just the brackets and what the
// children write.
TFilterNode Block(std::vector<TFilterNode> Children)
{
    return TFilterNode{TFilterNodeKind::Block, "Block", std::move(Children)};
}

// The tree as one comparable text: kind letter, node text, children in brackets.
QString Dump(const TFilterTree& Tree)
{
    QString s;
    for (const TFilterNode& n : Tree) {
        s += n.Kind == TFilterNodeKind::Block ? "B" : n.Kind == TFilterNodeKind::Joiner ? "J" : "C";
        s += "{" + n.Text + "}";
        // An empty block is written without square brackets, so "B{Block}" alone means a block
        // with no children.
        if (!n.Children.empty())
            s += "[" + Dump(n.Children) + "]";
    }
    return s;
}

} // namespace

TEST(FilterLanguage, ExampleTreeGivesTwoBlanksBeforeBlockAndReadsBack)
{
    const TFilterLanguage lang = GermanLang();
    const TFilterTree tree = {
        Cond("ToDo: Titel", "=", "abc"),
        Join("UND"),
        Block({Cond("ToDo: Status", "<", "8 - Erledigt"), Join("ODER"),
               Cond(U("ToDo: Priorit\xC3\xA4t"), "=", "1 - Sehr hoch")}),
    };
    // Each block writes a blank before its bracket and the joiner one after itself, hence two
    // blanks after AND. The text is compared literally, so the spacing is part of the format.
    const QString text = "title = 'abc' AND  ( state < 7 OR priority = 0 )";
    EXPECT_EQ(TreeToExpression(tree, lang), text);

    const TExpressionToTreeResult r = ExpressionToTree(text, lang);
    EXPECT_TRUE(r.Ok);
    EXPECT_TRUE(r.EditingEnabled);
    EXPECT_EQ(Dump(r.Tree), Dump(tree));
    // One index per level: entry 2 of the top level is the block, and entry 2 inside it is the
    // priority condition after the status and the joiner.
    EXPECT_EQ((std::vector<int>{2, 2}), r.SelectedPath);   // the last condition, inside the block
    EXPECT_EQ(TreeToExpression(r.Tree, lang), text);
}

TEST(FilterLanguage, EveryFieldKindWritesItsValueFormAndReadsBack)
{
    // The table is used in both directions, so only pairs that convert back to the same shown
    // value fit here. A date is stored as noon of that day: 01.01.1970 gives 43200, and 24.12.2008
    // gives 1230076800 + 43200 = 1230120000. A shown progress of 50 is stored as 10.
    struct Case { bool overview; const char* field; const char* op; const char* shown; const char* text; };
    // 24.12.2008 12:00:00 as Unix seconds of the local wall clock.
    const Case cases[] = {
        {false, "ToDo: Titel", "=", "abc", "title = 'abc'"},
        {false, "ToDo: Titel", "enth\xC3\xA4lt", "it's", "title LIKE '%it$SQ$s%'"},
        {false, "ToDo: Titel", "beginnt mit", "a b", "title LIKE 'a b%'"},
        {false, "ToDo: Beschreibung", "endet mit", "x", "description LIKE '%x'"},
        {false, "ToDo: Kategorie", "<>", "", "category <> ''"},
        {false, "ToDo: ID-Nummer", "=", "$SQ$ 5$", "idnumber = '\x01SQ\x01 5\x01'"},
        {false, "ToDo: Inoffiziell", "=", "Ja", "private = -1"},
        {false, "ToDo: Inoffiziell", "<>", "Nein", "private <> 0"},
        {false, "ToDo: Eintragstyp", ">=", "-   Fehler", "type >= 3"},
        {false, "ToDo: Erstellungsdatum", ">=", "24.12.2008", "createtime >= 1230120000"},
        {false, "ToDo: Termin/Fertigstellung", "<", "01.01.1970", "finishtime < 43200"},
        {false, "ToDo: Fortschritt", ">=", "50", "progress >= 10"},
        {false, "ToDo: Termin (Wert)", "<", "Heute", "finishtime < %TODAY%"},
        {false, "ToDo: Termin (Wert)", "<=", "Warnschwelle", "finishtime <= %TODODEADLINETHRESHOLD%"},
        {false, "ToDo: Version", ">=", "%PRODUCTVERSION%", "version >= '%PRODUCTVERSION%'"},
        {false, "ToDo: Priorit\xC3\xA4t", "=", "1 - Sehr hoch", "priority = 0"},
        {false, "ToDo: Status", "<>", "8 - Erledigt", "state <> 7"},
        {true, "ToDo: Titel", "=", "x", "todo.title = 'x'"},
        {true, "ToDo: Inoffiziell", "=", "Ja", "todo.private = -1"},
        {true, "ToDo: Status", "<", "8 - Erledigt", "todo.state < 7"},
        {true, "ToDo: Termin (Wert)", "<", "Heute", "todo.finishtime < %TODAY%"},
        {true, "Projekt: Version", "=", "%TODOVERSION%", "projects.version = '%TODOVERSION%'"},
        {true, "Projekt: Notizen", "enth\xC3\xA4lt", "n", "projects.notes LIKE '%n%'"},
    };
    for (const Case& c : cases) {
        // The overview language has its own captions and writes column names with their table, so
        // the language is made anew for each case.
        const TFilterLanguage lang = GermanLang(c.overview);
        const QString nodeText = MakeConditionText(U(c.field), U(c.op), U(c.shown));
        bool ok = true;
        EXPECT_EQ(NodeToExpression(nodeText, TFilterNodeKind::Condition, lang, &ok), U(c.text)) << c.text;
        EXPECT_TRUE(ok) << c.text;
        const TExpressionToTreeResult r = ExpressionToTree(U(c.text), lang);
        EXPECT_TRUE(r.Ok) << c.text;
        // Fatal on purpose, because the next line reads the first node without a further check.
        ASSERT_EQ(r.Tree.size(), 1u) << c.text;
        EXPECT_EQ(r.Tree[0].Text, nodeText) << c.text;
    }
}

TEST(FilterLanguage, ReadingShowsStoredValues)
{
    struct Case { bool overview; const char* text; const char* dump; };
    // Reading is more lenient than writing: 1 and -1 both show as "Ja", though only -1 is written.
    // Two fields share the column finishtime, and the value picks the caption: a number shows as a
    // date, a macro belongs to "Termin (Wert)", even one with an unknown name.
    const Case cases[] = {
        {false, "private = 1", "C{\"ToDo: Inoffiziell\" = \"Ja\"}"},
        {false, "private = -1", "C{\"ToDo: Inoffiziell\" = \"Ja\"}"},
        {false, "private = 0", "C{\"ToDo: Inoffiziell\" = \"Nein\"}"},
        {false, "title = 'a' ORNOT title = 'b'",
         "C{\"ToDo: Titel\" = \"a\"}J{ODER NICHT}C{\"ToDo: Titel\" = \"b\"}"},
        {false, "ANDNOT", "J{UND NICHT}"},
        {false, "finishtime < %OTHER%", "C{\"ToDo: Termin (Wert)\" < \"%OTHER%\"}"},
        {false, "finishtime > 1230120000", "C{\"ToDo: Termin/Fertigstellung\" > \"24.12.2008\"}"},
        {false, "title LIKE 'a_c'", "C{\"ToDo: Titel\" LIKE \"a_c\"}"},
        // Columns of another dialog, or unknown ones, keep their name as caption.
        {false, "foo = 'x$SQ$'", "C{\"foo\" = \"x'\"}"},
        {false, "projects.name = 'p'", "C{\"projects.name\" = \"p\"}"},
        {true, "title = 'p'", "C{\"title\" = \"p\"}"},
        {true, "projects.name = 'p'", "C{\"Projekt: Projektname\" = \"p\"}"},
        // A block that is never closed still holds what was read.
        {false, "( ( state = 0", "B{Block}[B{Block}[C{\"ToDo: Status\" = \"1 - Offen\"}]]"},
    };
    for (const Case& c : cases) {
        // The tree is compared through Dump, which covers kind, text and nesting in one string.
        const TExpressionToTreeResult r = ExpressionToTree(U(c.text), GermanLang(c.overview));
        EXPECT_EQ(Dump(r.Tree), U(c.dump)) << c.text;
    }
}

TEST(FilterLanguage, BadTextKeepsNodesReadBeforeTheFault)
{
    // Joiners count as nodes too: in "title = 'a' AND type = 6" the title condition and the AND
    // are kept, which makes 2.
    struct Case { const char* text; size_t nodesKept; };
    // The list lengths set the limits: six change types allow 0 to 5, five priorities 0 to 4 and
    // nine states 0 to 8. In "progress = 5O" the last character is a letter, so a number must be
    // valid to its end.
    const Case cases[] = {
        {"title = 'a' AND type = 6", 2},         // past the end of the change-type list
        {"type = -1", 0},
        {"priority = 5", 0},
        {"state = 9 AND title = 'a'", 0},
        {"state = x", 0},
        {"progress = 5O", 0},
        {"createtime = yesterday", 0},
        {"finishtime = soon", 0},
        {"title = 'a' )", 1},                    // ")" with no open block
        {"title = 'a' AND title =", 2},          // ends inside a condition
        {"title = 'a' AND title = 'b", 2},       // quote never closed
    };
    for (const Case& c : cases) {
        const TExpressionToTreeResult r = ExpressionToTree(U(c.text), GermanLang());
        EXPECT_FALSE(r.Ok) << c.text;
        EXPECT_EQ(r.Tree.size(), c.nodesKept) << c.text;
    }
}

TEST(FilterLanguage, NoFilterMarkerAndEmptyTexts)
{
    const TFilterLanguage lang = GermanLang();
    const TExpressionToTreeResult marker = ExpressionToTree(NoFilterMarker(), lang);
    // The marker is not an error: Ok stays true, and only EditingEnabled tells the dialog that
    // there is no filter to edit.
    EXPECT_FALSE(marker.EditingEnabled);
    EXPECT_TRUE(marker.Ok);
    EXPECT_TRUE(marker.Tree.empty());

    // Blanks alone count as an empty filter that can be edited, unlike the marker above.
    const TExpressionToTreeResult empty = ExpressionToTree("  ", lang);
    EXPECT_TRUE(empty.EditingEnabled);
    EXPECT_TRUE(empty.Ok);
    EXPECT_TRUE(empty.Tree.empty());
    EXPECT_TRUE(empty.SelectedPath.empty());

    EXPECT_EQ(TreeToExpression({}, lang), QString());
    // Nodes that write nothing: a joiner caption of no joiner, a field
    // caption of no field, a block's own text.
    EXPECT_EQ(NodeToExpression("UND ODER", TFilterNodeKind::Joiner, lang), QString());
    // The caption exists only in the overview language. In the project language it is unknown, so
    // the whole condition is left out.
    EXPECT_EQ(NodeToExpression(MakeConditionText("Projekt: Notizen", "=", "x"), TFilterNodeKind::Condition, lang),
              QString());
    EXPECT_EQ(NodeToExpression("Block", TFilterNodeKind::Block, lang), QString());
    // The empty block leaves no trace, not even a pair of brackets, which the filter grammar would
    // reject.
    EXPECT_EQ(TreeToExpression({Cond("ToDo: Titel", "=", "x"), Block({})}, lang), "title = 'x'");
}

TEST(FilterLanguage, UnconvertibleValuesAreReported)
{
    const TFilterLanguage lang = GermanLang();
    bool ok = true;
    // February has no 31st, so the date cannot be converted. The condition is dropped and the flag
    // is the only sign that the text is incomplete.
    EXPECT_EQ(TreeToExpression({Cond("ToDo: Erstellungsdatum", "=", "31.02.2009")}, lang, &ok), QString());
    EXPECT_FALSE(ok);
    // Set back to true, so that the second failure has to clear it itself.
    ok = true;
    EXPECT_EQ(TreeToExpression({Cond("ToDo: Fortschritt", "=", "viel")}, lang, &ok), QString());
    EXPECT_FALSE(ok);
    // Defaults where the dialog's value is no number: priority "Normal", state 5.
    EXPECT_EQ(TreeToExpression({Cond(U("ToDo: Priorit\xC3\xA4t"), "=", "x")}, lang), "priority = 2");
    // The fallback is the fifth state, stored as 4 because positions count from 0; likewise the
    // priority above falls back to position 2, "Normal".
    EXPECT_EQ(TreeToExpression({Cond("ToDo: Status", "=", "")}, lang), "state = 4");
    // No change type has this symbol and name, so -1 is written, a number outside the list. The
    // next line shows that a known entry is found in any letter case.
    EXPECT_EQ(TreeToExpression({Cond("ToDo: Eintragstyp", "=", "?   Unbekannt")}, lang), "type = -1");
    EXPECT_EQ(TreeToExpression({Cond("ToDo: Eintragstyp", "=", "i   INFORMATION")}, lang), "type = 4");
}

TEST(FilterLanguage, SplitLikeOperatorTakesOffOnlyTheWritersWildcards)
{
    const TFilterLanguage lang = GermanLang();
    const QString contains = lang.Contains, starts = lang.StartsWith, ends = lang.EndsWith;
    struct Case { const char* value; QString op; const char* plain; };
    // One percent sign at most is taken off each end, and none that belongs to a macro: in
    // "%PRODUCTVERSION%%" the first two enclose the name and only the last is the wildcard, so the
    // operator is "starts with". With no wildcard to take off, LIKE stays.
    const Case cases[] = {
        {"%abc%", contains, "abc"},
        {"abc%", starts, "abc"},
        {"%abc", ends, "abc"},
        {"abc", "LIKE", "abc"},
        {"%abc%%", contains, "abc%"},
        {"%%abc", ends, "%abc"},
        {"abc%%", starts, "abc%"},
        {"%%", contains, ""},
        {"%", starts, ""},
        {"%PRODUCTVERSION%%", starts, "%PRODUCTVERSION%"},
        {"%%PRODUCTVERSION%", ends, "%PRODUCTVERSION%"},
        {"%%TODAY%%", contains, "%TODAY%"},
        {"%PRODUCTVERSION%", "LIKE", "%PRODUCTVERSION%"},
        {"%TODODEADLINETHRESHOLD%x%", starts, "%TODODEADLINETHRESHOLD%x"},
    };
    for (const Case& c : cases) {
        // Both arguments are changed in place, so operator and value must be set afresh for every
        // case.
        QString op = "LIKE";
        QString value = c.value;
        SplitLikeOperator(op, value, lang);
        EXPECT_EQ(op, c.op) << c.value;
        EXPECT_EQ(value, U(c.plain)) << c.value;
    }
    QString op = "=";
    QString value = "%x%";
    // With any other operator a percent sign is ordinary text, so both arguments stay as they are.
    SplitLikeOperator(op, value, lang);
    EXPECT_EQ(op, "=");
    EXPECT_EQ(value, "%x%");
}

TEST(FilterLanguage, TextConditionsSurviveDialogRoundTrips)
{
    // Whatever the user types with a text operator, reading the text back
    // into the dialog and writing it again gives the same condition.
    const TFilterLanguage lang = GermanLang();
    const QStringList ops = {"=", "<>", lang.StartsWith, lang.Contains, lang.EndsWith};
    // Mixes plain percent signs, macros and the characters that get encoded, since these are where
    // a typed percent sign can be mistaken for a wildcard or part of a macro.
    const QStringList values = {"", "%", "%%", "a%", "%a", "%a%", "50%", "it's", "a b",
                                "%PRODUCTVERSION%", "%TODAY%", "v%PRODUCTVERSION%", "$SQ$"};
    for (const QString& op : ops) {
        for (const QString& v : values) {
            const QString text = TreeToExpression({Cond("ToDo: Version", op, v)}, lang);
            const TExpressionToTreeResult r = ExpressionToTree(text, lang);
            ASSERT_TRUE(r.Ok) << text.toStdString();
            // Compares the texts and not the trees, because the operator may change: "starts with"
            // and "%a" writes LIKE '%a%', which reads back as "contains" and "a". The condition is
            // the same, only shown differently.
            EXPECT_EQ(TreeToExpression(r.Tree, lang), text) << op.toStdString() << " " << v.toStdString();
        }
    }
}

TEST(FilterLanguage, StoredFormAndFixedTexts)
{
    EXPECT_EQ(NormalizeViewFilter(""), "");
    EXPECT_EQ(NormalizeViewFilter("state <> 7"), " AND (state <> 7)");
    EXPECT_EQ(NormalizeViewFilter(" AND (state <> 7)"), " AND (state <> 7)");
    // A text that starts with a blank and AND, in any letter case, counts as already stored and is
    // not wrapped again. Without that blank, as in the next line, the AND is taken as part of the
    // filter.
    EXPECT_EQ(NormalizeViewFilter(" and state <> 7"), " and state <> 7");
    EXPECT_EQ(NormalizeViewFilter("AND state <> 7"), " AND (AND state <> 7)");

    // The flag chooses between "=" for true and "<>" for false. The value is encoded and put in
    // quotes even for a numeric column, as the state example shows.
    EXPECT_EQ(FilterByValueExpression("category", false, "it's $"), "category <> 'it$SQ$s \x01'");
    EXPECT_EQ(FilterByValueExpression("todo.state", true, "7"), "todo.state = '7'");

    EXPECT_EQ(FilterFieldColumn(ffTitle, false), "title");
    EXPECT_EQ(FilterFieldColumn(ffTitle, true), "todo.title");
    EXPECT_EQ(FilterFieldColumn(ffPrjVersion, true), "projects.version");
    // Captions are matched to fields by number, so a field added to a language needs its caption
    // and a new count together.
    EXPECT_EQ(MakeFilterLanguage(false).FieldCaptions.size(), kProjectFilterFieldCount);
    EXPECT_EQ(MakeFilterLanguage(true).FieldCaptions.size(), kOverviewFilterFieldCount);
    // The order is that of AND, OR, ANDNOT and ORNOT.
    EXPECT_EQ(MakeFilterLanguage(false).JoinerCaptions, (QStringList{"UND", "ODER", "UND NICHT", "ODER NICHT"}));
}
