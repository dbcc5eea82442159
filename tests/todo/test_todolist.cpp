// The to-do list as data: sort orders, pages, cells, styles, the info text
// and the page query against a real database.
#include "core/dateformat.h"
#include "core/schema.h"
#include "core/sqlitedb.h"
#include "todo/filterlang.h"
#include "todo/todolist.h"

#include "test_todolist_data.h"

#include <gtest/gtest.h>

#include <memory>

using todotest::AddEntry;
using todotest::AddFile;
using todotest::TEntry;

namespace {

// Set during static initialisation, before main() runs. The function called here must therefore
// not depend on objects of other source files, whose order of creation is not fixed.
const QString kDefaultOrder = ToDoDefaultSortOrder();

// A display with fixed dates, independent of the machine's locale.
TToDoDisplay Display(const TToDo& Options = todotest::DefaultOptions())
{
    // The options decide what the cells show; the dates are then overridden with one fixed format,
    // so 24 December 2008 reads "24.12.2008" on any machine.
    TToDoDisplay d = MakeToDoDisplay(Options);
    d.Dates = NeutralFormatSettings();
    d.Dates.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    d.Dates.DateSeparator = QStringLiteral(".");
    return d;
}

// Goes from a record straight to the finished cells, without a database. Tests that ask for the
// row's style afterwards pass the same options again, because cells and style both depend on them.
TToDoRow Row(const TToDoRecord& R, const TToDo& O = todotest::DefaultOptions(), const QStringList& Files = {})
{
    return BuildToDoRow(R, Display(O), Files);
}

// The defaults give an ordinary entry: priority 2 is "Normal" and type 0 is "Hinzugefügt". The id
// 17 is the number expected in the id cell later.
TToDoRecord Record(qint64 State, qint64 Priority = 2, qint64 Type = 0)
{
    TToDoRecord r;
    r.Id = 17;
    r.State = State;
    r.Priority = Priority;
    r.Type = Type;
    return r;
}

} // namespace

// The key "title" brings description and changelog along as further keys, at the place where it
// stands. A leading star, meaning descending, or a capital letter prevents that. The result is
// enclosed in bars.
TEST(ToDoSort, TitleKeyIsWidenedOnlyWhenAscendingAndExact)
{
    EXPECT_EQ(ToDoSortKeys("title"), "|title|description|changelog|");
    EXPECT_EQ(ToDoSortKeys("state|title|id"), "|state|title|description|changelog|id|");
    EXPECT_EQ(ToDoSortKeys("*title|id"), "|*title|id|");
    EXPECT_EQ(ToDoSortKeys("Title|id"), "|Title|id|");
    EXPECT_EQ(ToDoSortKeys("id|title"), "|id|title|description|changelog|");
}

TEST(ToDoSort, OrderByPassesOnlyTodoColumns)
{
    // The version column runs against its key: "version" without a star becomes DESC. The title
    // has a star here, so it is DESC as well and gets no extra keys.
    EXPECT_EQ(ToDoOrderBySql("*title|version"),
              "title COLLATE NOCASE DESC, version COLLATE NOCASE DESC");
    EXPECT_EQ(ToDoOrderBySql("title"), "title COLLATE NOCASE ASC, description COLLATE NOCASE ASC, "
                                       "changelog COLLATE NOCASE ASC");
    // Hostile or unknown items are dropped; nothing left gives the default.
    EXPECT_EQ(ToDoOrderBySql("state; DROP TABLE todo|*priority|(SELECT 1)|projects.name"),
              "priority COLLATE NOCASE DESC");
    // The full default text serves as the reference for the orders below, in which no item is the
    // plain name of a column that may be sorted by.
    const QString def = ToDoOrderBySql(kDefaultOrder);
    EXPECT_TRUE(def.startsWith("state COLLATE NOCASE ASC, priority COLLATE NOCASE ASC, version COLLATE NOCASE DESC"))
        << def.toStdString();
    // Items are compared as a whole, so "state desc" is not read as the column state with a
    // direction, and "1" is not accepted as a column number.
    for (const char* bad : {"", "|", "random()", "1", "filenames", "state desc"})
        EXPECT_EQ(ToDoOrderBySql(bad), def) << bad;
}

// The mark is the arrow in the column header, and the first key alone decides it. The second keys
// in the table are there to show that they have no influence.
TEST(ToDoSort, MarkFollowsThePrimaryKeyExactly)
{
    struct {
        const char* Order;
        int Tag;
        bool Descending;
    } cases[] = {
        {"state|priority", ttState, false},
        {"*priority|state", ttPriority, true},
        {"title|description", ttTitle, false},
        {"private|id", ttPrivate, false},
        {"idnumber|id", ttIdNumber, false},
        {"id|idnumber", ttId, false},
        {"*finishtime|id", ttFinishTime, true},
        {"state", -1, false},           // one key without "|": no mark
        {"State|priority", -1, false},  // the mark compares letter case
        {"filenames|state", -1, false},
    };
    for (const auto& c : cases) {
        // Starts with the opposite of the expected direction, so a function that leaves the
        // variable untouched fails. Where no column is marked, the direction is not checked.
        bool descending = !c.Descending;
        EXPECT_EQ(ToDoSortMarkTag(c.Order, &descending), c.Tag) << c.Order;
        if (c.Tag >= 0) {
            EXPECT_EQ(descending, c.Descending) << c.Order;
        }
    }
}

TEST(ToDoSort, ColumnClickBuildsToggledAndShiftedOrders)
{
    // Column tags in the order of display. There are fifteen of them but fourteen keys in the
    // result, since the files column cannot be sorted by. The clicked key moves to the front and
    // the others keep this order.
    const QList<int> shown = {0, 1, 2, 3, 4, 11, 5, 8, 12, 7, 9, 6, 10, 13, 14};
    const QString byPriority = "priority|state|version|type|category|finishtime|title|assignedby|idnumber|id|"
                               "assignedto|progress|createtime|private";
    // Another column: its key first, then the others as displayed.
    EXPECT_EQ(ToDoSortOrderAfterClick(kDefaultOrder, ttPriority, shown, false), byPriority);
    // The ascending primary column turns descending, keeping the other keys, and back.
    EXPECT_EQ(ToDoSortOrderAfterClick(byPriority, ttPriority, shown, false), "*" + byPriority);
    EXPECT_EQ(ToDoSortOrderAfterClick("*" + byPriority, ttPriority, shown, false), byPriority);
    // The clicked column is recognised in any letter case, and the stored spelling is kept when
    // the star is added.
    EXPECT_EQ(ToDoSortOrderAfterClick("PRIORITY|id", ttPriority, shown, false), "*PRIORITY|id");
    // Shift: descending by the clicked column at once, whatever led before.
    EXPECT_EQ(ToDoSortOrderAfterClick(byPriority, ttPriority, shown, true), "*" + byPriority);
    // With Shift there is no toggling: an order that is already descending comes back unchanged.
    EXPECT_EQ(ToDoSortOrderAfterClick("*" + byPriority, ttPriority, shown, true), "*" + byPriority);
    EXPECT_TRUE(ToDoSortOrderAfterClick(kDefaultOrder, ttTitle, shown, true).startsWith("*title|state|priority|"));
    // The files column has no key.
    EXPECT_EQ(ToDoSortOrderAfterClick(kDefaultOrder, ttFiles, shown, false), kDefaultOrder);
    EXPECT_EQ(ToDoSortOrderAfterClick(kDefaultOrder, ttFiles, shown, true), kDefaultOrder);
}

// The number of pages is rounded up and is at least 1: 40 rows fill one page of 40, row 41 opens
// the second, and an empty list still has one page.
TEST(ToDoPages, CountClampAndGuard)
{
    struct {
        qint64 Rows;
        int PerPage;
        int Pages;
    } cases[] = {
        {0, 40, 1}, {1, 40, 1}, {40, 40, 1}, {41, 40, 2}, {45, 40, 2}, {80, 40, 2}, {81, 40, 3},
        {10, 1, 10}, {0, 1, 1},
        // A count below 1 never divides by zero: the default 40 is used.
        {45, 0, 2}, {45, -3, 2}, {0, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToDoPageCount(c.Rows, c.PerPage), c.Pages) << c.Rows << "/" << c.PerPage;
    EXPECT_EQ(ToDoClampPage(-1, 2), 1);
    EXPECT_EQ(ToDoClampPage(0, 2), 1);
    EXPECT_EQ(ToDoClampPage(5, 2), 2);
    EXPECT_EQ(ToDoClampPage(2, 2), 2);
    // A page count of -1 means that it is not known yet. There is no upper limit then, so page 3
    // stays 3.
    EXPECT_EQ(ToDoClampPage(3, -1), 3);
}

// The letters I, N and T, in either case, switch on icon, number and text. The number counts from
// 1, so state 8 shows "9 - Ignoriert", and its icon is 50 + 8 = 58. With no letter the cell is
// empty and there is no icon, which is -1.
TEST(ToDoCells, StateAndPriorityByDisplayFlags)
{
    TToDo o = todotest::DefaultOptions();
    struct {
        const char* Use;
        qint64 State;
        const char* Cell;
        int Image;
    } cases[] = {
        {"IT", 0, "Offen", 50},
        {"NT", 0, "1 - Offen", -1},
        {"n", 0, "1", -1},
        {"t", 3, "Entwicklung", -1},
        {"iNt", 8, "9 - Ignoriert", 58},
        {"", 7, "", -1},
        {"IT", 12, "Offen", 50},    // outside 0..8: state 0
        {"IT", -1, "Offen", 50},
    };
    for (const auto& c : cases) {
        o.StateUse = c.Use;
        const TToDoRow r = Row(Record(c.State), o);
        EXPECT_EQ(r.Cells[ttState], QString::fromUtf8(c.Cell)) << c.Use << " " << c.State;
        EXPECT_EQ(r.StateImage, c.Image) << c.Use << " " << c.State;
    }

    o = todotest::DefaultOptions();
    // The order of the letters does not matter: the number still comes before the text. Priority 2
    // has icon 61 and priority 1 has 60, so the icons follow the stored value here too.
    o.PriorityUse = "NTI";
    EXPECT_EQ(Row(Record(0, 2), o).Cells[ttPriority], "3 - Normal");
    EXPECT_EQ(Row(Record(0, 2), o).PriorityImage, 61);
    // 5..8 show their plain number without icon; beyond 8 is priority 0.
    EXPECT_EQ(Row(Record(0, 6), o).Cells[ttPriority], "6");
    EXPECT_EQ(Row(Record(0, 6), o).PriorityImage, -1);
    EXPECT_EQ(Row(Record(0, 9), o).Cells[ttPriority], "1 - Sehr hoch");
}

TEST(ToDoCells, HiddenIconsOfDoneAndIgnoredRows)
{
    // Hiding for done rows removes both icons of state 7 and leaves ignored rows alone. The second
    // half checks the opposite option the same way, with a done row that keeps its icon 57.
    TToDo o = todotest::DefaultOptions();
    o.DoneHideIcons = true;
    EXPECT_EQ(Row(Record(7, 1), o).StateImage, -1);
    EXPECT_EQ(Row(Record(7, 1), o).PriorityImage, -1);
    EXPECT_EQ(Row(Record(8, 1), o).StateImage, 58);
    o = todotest::DefaultOptions();
    o.IgnoreHideIcons = true;
    // Only the state icon of an ignored row goes.
    EXPECT_EQ(Row(Record(8, 1), o).StateImage, -1);
    EXPECT_EQ(Row(Record(8, 1), o).PriorityImage, 60);
    EXPECT_EQ(Row(Record(7, 1), o).StateImage, 57);
}

TEST(ToDoCells, ChangeTypeTitleAndOtherCells)
{
    TToDo o = todotest::DefaultOptions();
    // S stands for the symbol and T for the text; with both, the symbol is put in brackets before
    // the text. Unlike a state, a type outside the known ones does not fall back to 0 but leaves
    // the cell empty.
    struct {
        const char* Use;
        qint64 Type;
        const char* Cell;
    } types[] = {
        {"T", 1, "Ge\xC3\xA4ndert"}, {"S", 1, "*"}, {"ST", 2, "[-] Fehler"}, {"ts", 0, "[+] Hinzugef\xC3\xBCgt"},
        {"", 1, ""}, {"ST", 4, ""}, {"ST", -1, ""},
    };
    for (const auto& t : types) {
        o.ChangeTypeUse = t.Use;
        EXPECT_EQ(Row(Record(0, 2, t.Type), o).Cells[ttType], QString::fromUtf8(t.Cell)) << t.Use << t.Type;
    }

    // The values need tidying on purpose: blanks around the title and description, and two kinds
    // of line break.
    TToDoRecord r = Record(0);
    r.Title = "  Crash on start  ";
    r.Description = " when\r\nthe disk\nis full ";
    r.Changelog = "Fixed a crash";
    r.Progress = 7;
    r.Private = -1;
    r.CreateTime = 1230076800;   // 24.12.2008
    r.FinishTime = 1230206399;   // 25.12.2008 11:59:59
    r.Version = "1.2";
    r.IdNumber = "#00000017";
    const TToDoRow row = Row(r, todotest::DefaultOptions(), {"a.txt", "B.png"});
    // Title, description in round brackets and changelog in square ones. Each part is trimmed, and
    // a line break becomes one blank, also when it consists of two characters.
    EXPECT_EQ(row.Cells[ttTitle], "Crash on start (when the disk is full) [Fixed a crash]");
    // Seven steps of five percent each.
    EXPECT_EQ(row.Cells[ttProgress], "35");
    EXPECT_EQ(row.Cells[ttId], "17");
    EXPECT_EQ(row.Cells[ttCreateTime], "24.12.2008");
    EXPECT_EQ(row.Cells[ttFinishTime], "25.12.2008");
    EXPECT_EQ(row.Cells[ttPrivate], "Ja");
    // The names are joined in the order in which they are passed; the upper-case "B.png" is not
    // sorted before "a.txt" here.
    EXPECT_EQ(row.Cells[ttFiles], "a.txt, B.png");
    EXPECT_EQ(row.Cells[ttVersion], "1.2");
    EXPECT_EQ(row.Cells[ttIdNumber], "#00000017");

    o = todotest::DefaultOptions();
    o.ShowDescAfterTitle = false;
    r.Private = 0;
    EXPECT_EQ(Row(r, o).Cells[ttTitle], "Crash on start");
    EXPECT_EQ(Row(r, o).Cells[ttPrivate], "Nein");
    // A description made of nothing but a line break counts as empty, so no pair of empty brackets
    // follows the title.
    r.Description = "\r\n";
    r.Changelog.clear();
    EXPECT_EQ(Row(r).Cells[ttTitle], "Crash on start");
}

TEST(ToDoStyle, DoneAndIgnoredComeFromTheStoredState)
{
    TToDo o = todotest::DefaultOptions();
    // Shown as a bare number without icon, a done row is still done.
    o.StateUse = "N";
    // The cell reads just "8" here. Grey text and strike-out can therefore come only from the
    // state kept in the row, not from the words shown.
    TToDoRowStyle s = ToDoRowStyle(Row(Record(7), o), o);
    EXPECT_TRUE(s.HasColor);
    EXPECT_EQ(s.Color, clGrayText);
    EXPECT_TRUE(s.StrikeOut);
    EXPECT_FALSE(s.Italic);

    // Ignored rows have their own colour and font options, and the strike-out of done rows does
    // not carry over to them.
    o.MarkIgnoreUseColor = true;
    o.MarkIgnoreColor = clOlive;
    o.IgnoreItalic = true;
    s = ToDoRowStyle(Row(Record(8), o), o);
    EXPECT_TRUE(s.HasColor);
    EXPECT_EQ(s.Color, clOlive);
    EXPECT_FALSE(s.StrikeOut);
    EXPECT_TRUE(s.Italic);

    // A state text that reads like "done" does not make an open row done.
    o = todotest::DefaultOptions();
    // The texts are indexed by state + 1, so entry 1 belongs to state 0 and entry 8 to state 7.
    // After this, an open row displays the text of a done one.
    o.StateStrings[1] = o.StateStrings[8];
    s = ToDoRowStyle(Row(Record(0), o), o);
    EXPECT_FALSE(s.HasColor);
    EXPECT_FALSE(s.StrikeOut);

    // Done without colour marking keeps its strike-out.
    o.MarkDone = false;
    // MarkDone governs the colour alone; the strike-out has an option of its own.
    s = ToDoRowStyle(Row(Record(7), o), o);
    EXPECT_FALSE(s.HasColor);
    EXPECT_TRUE(s.StrikeOut);
}

// Font effects add up, while there is one colour per row: the done colour comes before the error
// colour. Maroon is used for errors until a colour of the user's own is switched on.
TEST(ToDoStyle, PrivateCombinesAndErrorEntriesAreMaroon)
{
    TToDo o = todotest::DefaultOptions();
    o.PrivateItalic = true;
    o.DoneStriked = true;
    TToDoRecord r = Record(7);
    r.Private = -1;
    TToDoRowStyle s = ToDoRowStyle(Row(r, o), o);
    EXPECT_TRUE(s.Italic);
    EXPECT_TRUE(s.StrikeOut);

    // Type 2 now shows as "Fehler". Type 3 below is "Security bug", which counts as an error as
    // well because of its ending.
    o.ChangeTypeUse = "T";
    s = ToDoRowStyle(Row(Record(0, 2, 2), o), o);   // "Fehler"
    EXPECT_TRUE(s.HasColor);
    EXPECT_EQ(s.Color, clMaroon);
    o.MarkErrorsUseColor = true;
    o.MarkErrorsColor = clRed;
    EXPECT_EQ(ToDoRowStyle(Row(Record(0, 2, 3), o), o).Color, clRed);   // "Security bug"
    // Switching the marking off removes the colour altogether, even with the user's own colour
    // still set.
    o.MarkErrors = false;
    EXPECT_FALSE(ToDoRowStyle(Row(Record(0, 2, 2), o), o).HasColor);
    // A done error entry is coloured as done.
    o.MarkErrors = true;
    EXPECT_EQ(ToDoRowStyle(Row(Record(7, 2, 2), o), o).Color, clGrayText);

    // The words count at the end of the text, in any letter case: "Laufzeitfehler" matches,
    // "Fehlerhaft" and "Debugging" do not. The symbol counts when it stands alone or as "[-] "
    // with the blank, so "[-]Entfernt" and "--" are no errors.
    struct {
        const char* Cell;
        bool Error;
    } cells[] = {
        {"Fehler", true}, {"Laufzeitfehler", true}, {"ERROR", true}, {"Bug", true}, {"-", true},
        {"[-] Entfernt", true}, {"[-]Entfernt", false}, {"Fehlerhaft", false}, {"", false}, {"--", false},
        {"Debugging", false},
    };
    for (const auto& c : cells)
        EXPECT_EQ(IsToDoErrorEntry(c.Cell), c.Error) << c.Cell;
}

TEST(ToDoInfo, TextOfOneEntry)
{
    // State 3 is not done, so the finish time is labelled "Termin"; the done entry further down
    // gets "Fertig" instead. Progress 4 appears as 4 * 5 = 20 %.
    TToDoRecord r = Record(3);
    r.FinishTime = 1230163200;
    r.CreateTime = 1230076800;
    r.Progress = 4;
    r.IdNumber = "#17";
    r.Type = 1;
    r.Category = "GUI";
    r.AssignedBy = "Anna";
    r.AssignedTo = "Ben";
    r.Version = "1.2";
    r.Title = " Title ";
    r.Description = "Line 1\r\nLine 2\r\n";
    r.Changelog = "";
    // The items of the first line have a fixed order. Title and description follow on lines of
    // their own, trimmed; the empty changelog adds no line, and neither does the line break at the
    // end of the description.
    EXPECT_EQ(ToDoInfoText(r, Display()),
              "Termin: 25.12.2008 (20%), Beginn: 24.12.2008, ID: #17, Typ: Ge\u00E4ndert, Kategorie: GUI, "
              "Anna > Ben, Version: 1.2\r\nTitle\r\nLine 1\r\nLine 2");

    // Type 9 does not exist, so the type item is left out, as are the empty fields. Without a
    // title the text ends after the first line.
    TToDoRecord done = Record(7, 2, 9);
    done.FinishTime = 1230163200;
    done.CreateTime = 1230076800;
    EXPECT_EQ(ToDoInfoText(done, Display()), "Fertig: 25.12.2008 (0%), Beginn: 24.12.2008");
    // With no name on the left, the arrow before the receiver remains.
    done.AssignedTo = "Ben";
    EXPECT_EQ(ToDoInfoText(done, Display()), "Fertig: 25.12.2008 (0%), Beginn: 24.12.2008, > Ben");
}

TEST(ToDoFilterDates, DialogDatesReadInTheFormattersLetters)
{
    TFilterLanguage lang = MakeFilterLanguage(false);
    // A date alone is turned into noon: 24 December 2008 starts at 1230076800, and 12 * 3600 =
    // 43200 seconds more give 1230120000. A month number is accepted for "mmmm" too. An unknown
    // month, a day that does not exist or a missing year gives an empty expression.
    struct {
        const char* Format;
        const char* Shown;
        const char* Expression;
    } cases[] = {
        {"m/d/yyyy", "12/24/2008", "createtime = 1230120000"},
        {"yyyy-mm-dd", "2008-12-24", "createtime = 1230120000"},
        {"dd.MM.yyyy", "24.12.2008", "createtime = 1230120000"},
        {"d. mmmm yyyy", "24. 12. 2008", "createtime = 1230120000"},
        {"d mmm yyyy", "24 Xyz 2008", ""},
        {"dd.mm.yyyy", "30.02.2008", ""},
        {"dd.mm.yyyy", "24.12", ""},
    };
    for (const auto& c : cases) {
        // The format is changed on the same language object for each case, and the node text is
        // built with its own field caption, so the parser can find the field again.
        lang.DateFormat = c.Format;
        const QString node = MakeConditionText(lang.FieldCaptions[ffCreateTime], "=", c.Shown);
        EXPECT_EQ(NodeToExpression(node, TFilterNodeKind::Condition, lang), c.Expression) << c.Format;
    }
    // Month names of the user's locale, short or long, in any case.
    const TFormatSettings names = UserFormatSettings();
    lang.DateFormat = "d mmm yyyy";
    // The month lists count from 0, so index 11 is December. The names come from the user's
    // locale, which is why they are looked up and not written out.
    for (const QString& month : {names.ShortMonthNames[11], names.LongMonthNames[11].toUpper()}) {
        const QString node = MakeConditionText(lang.FieldCaptions[ffCreateTime], "=", "24 " + month + " 2008");
        EXPECT_EQ(NodeToExpression(node, TFilterNodeKind::Condition, lang), "createtime = 1230120000")
            << month.toStdString();
    }
    // The dialog's own format has a four-digit year, so a shown date reads back.
    lang = MakeFilterLanguage(false);
    EXPECT_TRUE(lang.DateFormat.contains("yyyy")) << lang.DateFormat.toStdString();
    // The way back: the stored number becomes a date in the tree and then the same number again.
    // It works because the number is at noon, the time a bare date is given.
    const TExpressionToTreeResult tree = ExpressionToTree("createtime = 1230120000", lang);
    ASSERT_TRUE(tree.Ok);
    EXPECT_EQ(TreeToExpression(tree.Tree, lang), "createtime = 1230120000");
}

// ---------------------------------------------------------------------------

class ToDoQuery : public ::testing::Test {
protected:
    // A failed assertion in SetUp() makes the test framework skip the test body. The tables are
    // new for each test, so ids start at 1, and the expected lists of ids are built on that.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.IsValid());
        m_db = std::make_unique<TSQLiteDatabase>(m_dir.File("Halvorn.db"));
        ASSERT_TRUE(CreateSchemaTable(*m_db, "todo"));
        ASSERT_TRUE(CreateSchemaTable(*m_db, "files"));
        ASSERT_TRUE(CreateSchemaTable(*m_db, "projects"));
    }

    // Runs the query with defaults that suit most tests: sorted by id, no paging, project 1. The
    // value -1 for page and page count means that neither is known yet.
    TToDoListResult Load(const QString& Filter, const QString& Order = "id|", bool Paging = false,
                         int Page = -1, int PageCount = -1, bool Recount = true, int PerPage = 40,
                         qint64 Project = 1)
    {
        // ListRequest takes the entries per page before the page, while the parameters here end
        // with it. All three are plain numbers, so a mix-up would compile without complaint.
        return QueryToDoList(*m_db,
                             todotest::ListRequest(Project, Filter, Order, Paging, PerPage, Page, PageCount, Recount,
                                                   m_productVersion),
                             Display());
    }

    static std::vector<qint64> Ids(const TToDoListResult& R) { return todotest::RowIds(R); }

    // The numbers are padded to three digits, as in "row 007", so that sorting by title gives the
    // order of insertion.
    void AddMany(int Count, qint64 Project)
    {
        for (int i = 0; i < Count; ++i) {
            TEntry e;
            e.Project = Project;
            e.Title = QString("row %1").arg(i, 3, 10, QChar('0'));
            AddEntry(*m_db, e);
        }
    }

    // The directory is declared before the database and thus destroyed after it: the file is
    // closed by the time the directory is removed.
    hvmtest::TempDir m_dir;
    std::unique_ptr<TSQLiteDatabase> m_db;
    QString m_productVersion = "2.0";
};

TEST_F(ToDoQuery, PagesAreCountedClampedAndFetchedWithLimitAndOffset)
{
    // Project 1 gets the ids 1 to 45 and project 2 the next seven, so a page with a foreign row
    // would show at once.
    AddMany(45, 1);
    AddMany(7, 2);
    TToDoListResult r = Load("", "id|", true, 5);
    ASSERT_TRUE(r.Ok);
    // Page 5 was asked for, but 45 rows at 40 a page make two pages. The request is cut to page 2,
    // which skips 40 rows and shows the remaining five.
    EXPECT_EQ(r.CountedRows, 45);
    EXPECT_EQ(r.PageCount, 2);
    EXPECT_EQ(r.Page, 2);
    EXPECT_EQ(Ids(r), (std::vector<qint64>{41, 42, 43, 44, 45}));

    // Known page count, no recount: the page is fetched without a count.
    r = Load("", "id|", true, 1, 2, false);
    // The value -1 tells that no count was made, as opposed to 0 for a count that found nothing.
    EXPECT_EQ(r.CountedRows, -1);
    EXPECT_EQ(r.Rows.size(), 40u);
    EXPECT_EQ(r.Rows.front().Record.Id, 1);

    // Fewer rows than a page: the counted rows are shown as they are.
    r = Load("", "id|", true, 3, -1, true, 40, 2);
    EXPECT_EQ(r.CountedRows, 7);
    EXPECT_EQ(r.PageCount, 1);
    EXPECT_EQ(r.Page, 1);
    EXPECT_EQ(r.Rows.size(), 7u);

    // A project without rows has one page.
    r = Load("", "id|", true, 1, -1, true, 40, 3);
    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(r.PageCount, 1);
    EXPECT_TRUE(r.Rows.empty());

    // Entries per page below 1 count as 40.
    r = Load("", "id|", true, 2, -1, true, 0);
    // With 40 in place of 0 there are two pages, and the second holds 45 - 40 = 5 rows.
    EXPECT_EQ(r.PageCount, 2);
    EXPECT_EQ(r.Rows.size(), 5u);

    // Without paging: everything, and the page count from the rows.
    r = Load("", "id|", false, 2, -1, true, 10);
    // The requested page 2 has no meaning without paging, so page 1 is reported. The page count is
    // still worked out: 45 rows at 10 a page make 5.
    EXPECT_EQ(r.Page, 1);
    EXPECT_EQ(r.PageCount, 5);
    EXPECT_EQ(r.Rows.size(), 45u);
}

TEST_F(ToDoQuery, ViewFilterIsNormalisedOnceAndApplied)
{
    // One entry is changed and stored again and again; what is not set anew, such as the version
    // from the third one on, carries over.
    TEntry e;
    e.State = 7;
    AddEntry(*m_db, e);   // 1
    e.State = 0;
    AddEntry(*m_db, e);   // 2
    e.State = 7;
    e.Version = "2.0";
    AddEntry(*m_db, e);   // 3
    TToDoListResult r = Load(kToDoFilterHideDone);
    EXPECT_EQ(r.ViewFilter, " AND (state <> 7)");
    EXPECT_EQ(Ids(r), std::vector<qint64>{2});
    // The normalised filter is what ends up in the settings and comes back with the next load, so
    // passing it in again must not add another pair of brackets.
    r = Load(r.ViewFilter);
    EXPECT_EQ(r.ViewFilter, " AND (state <> 7)");
    EXPECT_EQ(Ids(r), std::vector<qint64>{2});
    EXPECT_EQ(Load("").ViewFilter, "");
    EXPECT_EQ(Load("").Rows.size(), 3u);

    // The product version is bound, never pasted.
    EXPECT_EQ(Ids(Load(kToDoFilterHideDoneOld)), (std::vector<qint64>{2, 3}));
    // As a bound value this is simply a version that no entry has. Entry 3 therefore counts as old
    // and is hidden, and the open entry 2 remains; as part of the SQL text it would have let all
    // rows through.
    m_productVersion = "2.0' OR '1'='1";
    EXPECT_EQ(Ids(Load(kToDoFilterHideDoneOld)), (std::vector<qint64>{2}));
}

TEST_F(ToDoQuery, HostileStoredFiltersNeverReachOtherProjects)
{
    TEntry e;
    AddEntry(*m_db, e);            // 1, project 1, state 0
    e.State = 7;
    AddEntry(*m_db, e);            // 2, project 1, done
    e.Project = 2;
    e.Title = "secret";
    AddEntry(*m_db, e);            // 3, project 2, done
    e.State = 0;
    AddEntry(*m_db, e);            // 4, project 2
    // The content of the database before the filters run; at the end it is compared to show that
    // nothing was written or deleted.
    const QString before = todotest::Snapshot(*m_db);

    const char* filters[] = {
        " AND state = 7 OR 1=1",
        " AND state = 7 OR projectid = 2",
        " AND (state = 7) OR (projectid <> 1)",
        " AND state = 7) OR (1 = 1",
        " AND state = 7; DELETE FROM todo",
        " AND id IN (SELECT id FROM todo)",
        " AND (SELECT COUNT(*) FROM todo) > 0",
        " AND projects.name = 'x'",
        " AND nosuchcolumn = 1",
        " AND title = '%PROJECTVERSION%'",
        " AND state = 7 UNION SELECT * FROM todo",
        " AND state = 7 -- comment",
        " AND title LIKE 'x' ESCAPE 'y'",
    };
    for (const char* f : filters) {
        // Both ways are tried because paging adds a count and a limit to the query, and the filter
        // has to hold there too.
        for (bool paging : {false, true}) {
            const TToDoListResult r = Load(f, "id|", paging);
            // Whether a filter is accepted or refused is left open here; what must hold in both
            // cases is that no row of project 2 appears.
            for (const TToDoRow& row : r.Rows)
                EXPECT_EQ(row.Record.ProjectId, 1) << f;
            // A refused filter gives no rows and a text for the user instead of being dropped,
            // which would show the unfiltered list. The page count stays unknown at -1.
            if (!r.FilterOk) {
                EXPECT_FALSE(r.Ok) << f;
                EXPECT_TRUE(r.Rows.empty()) << f;
                EXPECT_FALSE(r.FilterError.isEmpty()) << f;
                EXPECT_EQ(r.PageCount, -1) << f;
            }
        }
    }
    // The ones that are valid filters stay inside the project.
    EXPECT_EQ(Ids(Load(" AND state = 7 OR projectid = 2")), std::vector<qint64>{2});
    EXPECT_FALSE(Load(" AND state = 7 OR 1=1").FilterOk);
    // Deep nesting fails cleanly.
    EXPECT_FALSE(Load(QString(100000, '(') + "state = 7" + QString(100000, ')')).FilterOk);
    EXPECT_EQ(todotest::Snapshot(*m_db), before);
}

TEST_F(ToDoQuery, SortOrderWideningAndVersionInversion)
{
    // Returns the new id; the calls below note it, as the expected orders consist of these ids.
    auto add = [this](const char* Title, const char* Description, const char* Version) {
        TEntry e;
        e.Title = Title;
        e.Description = Description;
        e.Version = Version;
        return AddEntry(*m_db, e);
    };
    // Ignoring letter case, "a" and "A" are equal, and so are the two "b". Ascending, the
    // description decides: y before z gives 4, 2, and 1 before 2 gives 3, 1. Versions compare as
    // text, where "1.9" is greater than "1.10" because 9 comes after 1.
    add("b", "2", "1.10");   // 1
    add("a", "z", "1.9");    // 2
    add("b", "1", "2.0");    // 3
    add("A", "y", "1.0");    // 4
    // Ascending title: description is the next key; letter case ignored.
    EXPECT_EQ(Ids(Load("", "title|id")), (std::vector<qint64>{4, 2, 3, 1}));
    // Descending title is not widened: equal titles fall to the id.
    EXPECT_EQ(Ids(Load("", "*title|id")), (std::vector<qint64>{1, 3, 2, 4}));
    // An ascending version key sorts the version texts in descending text order.
    EXPECT_EQ(Ids(Load("", "version|id")), (std::vector<qint64>{3, 2, 1, 4}));
    // The star turns the inverted direction round once more, so the texts now run upwards: 1.0,
    // 1.10, 1.9, 2.0.
    EXPECT_EQ(Ids(Load("", "*version|id")), (std::vector<qint64>{4, 1, 2, 3}));
    // A hostile sort order changes nothing and falls back to the default.
    const QString before = todotest::Snapshot(*m_db);
    // The whole text is one unknown item and is dropped, so the default order applies and all four
    // rows are there.
    EXPECT_EQ(Load("", "id; DROP TABLE todo").Rows.size(), 4u);
    EXPECT_EQ(todotest::Snapshot(*m_db), before);
}

TEST_F(ToDoQuery, AttachedFilesOfTheShownRowsOnly)
{
    AddMany(3, 1);
    // Paths with backslashes, with slashes and a bare name: the cell shows the last part of each.
    // They are stored out of order to show that the names are sorted, without regard to letter
    // case.
    AddFile(*m_db, 2, "C:\\Docs\\zeta.txt");
    AddFile(*m_db, 2, "/home/me/Alpha.png");
    AddFile(*m_db, 2, "beta");
    AddFile(*m_db, 3, "other.txt");
    // The same row id under another owner kind is not a to-do's file.
    m_db->ExecSQL("INSERT INTO files (tableid, tablerowid, filename) VALUES (1, 2, 'project.txt')");
    const TToDoListResult r = Load("", "id|");
    ASSERT_EQ(r.Rows.size(), 3u);
    EXPECT_EQ(r.Rows[0].Cells[ttFiles], "");
    EXPECT_EQ(r.Rows[1].Cells[ttFiles], "Alpha.png, beta, zeta.txt");
    EXPECT_EQ(r.Rows[2].Cells[ttFiles], "other.txt");

    const std::vector<TToDoFile> files = ToDoFiles(*m_db, 2);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].Name, "Alpha.png");
    // Alpha.png was stored second and so has id 2, although it comes first in the sorted list. The
    // id belongs to the file and is not its position.
    EXPECT_EQ(files[0].Id, 2);
    EXPECT_EQ(files[2].Name, "zeta.txt");

    // Without a files table the cells stay empty and the rows are shown.
    m_db->ExecSQL("DROP TABLE files");
    // The missing table affects the file names alone; the entries come from a query of their own.
    EXPECT_EQ(Load("", "id|").Rows.size(), 3u);
}

TEST_F(ToDoQuery, OpenCountAndFailures)
{
    TEntry e;
    // States 7 and 8, done and ignored, do not count as open, which leaves 0, 3 and 6 for project
    // 1.
    for (qint64 s : {0, 3, 6, 7, 8})
        e.State = s, AddEntry(*m_db, e);
    e.Project = 2;
    e.State = 0;
    AddEntry(*m_db, e);
    EXPECT_EQ(CountOpenToDos(*m_db, 1), 3);
    EXPECT_EQ(CountOpenToDos(*m_db, 2), 1);
    EXPECT_EQ(ToDoOpenCountText(3), "ToDo: 3 Eintr\u00E4ge unerledigt");
    // CountOpenToDos returns -1 when it fails, and the text turns that into 0 so that no negative
    // number is displayed.
    EXPECT_EQ(ToDoOpenCountText(-1), "ToDo: 0 Eintr\u00E4ge unerledigt");

    // No project: no rows, no failure.
    TToDoListResult r = Load("", "id|", false, -1, -1, true, 40, -1);
    EXPECT_TRUE(r.Ok);
    EXPECT_TRUE(r.Rows.empty());

    // A query that fails gives an empty list, never an exception.
    m_db->ExecSQL("DROP TABLE todo");
    r = Load("", "id|", true);
    EXPECT_FALSE(r.Ok);
    // FilterOk stays true while Ok is false: this is how a caller tells a failed query from a
    // filter that was refused.
    EXPECT_TRUE(r.FilterOk);
    EXPECT_TRUE(r.Rows.empty());
    EXPECT_EQ(CountOpenToDos(*m_db, 1), -1);
}

TEST_F(ToDoQuery, StoredValuesThatAreNotNumbers)
{
    // SQLite stores text in integer columns if it cannot be converted, and NULL is allowed as
    // well, so the reader has to supply a value for each of these.
    m_db->ExecSQL("INSERT INTO todo (projectid, state, priority, type, progress, private, title) "
                  "VALUES (1, 'abc', NULL, 'x', NULL, '-1', NULL)");
    m_db->ExecSQL("INSERT INTO todo (projectid, state, priority, title) VALUES (1, 12, 6, 't')");
    const TToDoListResult r = Load("", "id|");
    ASSERT_EQ(r.Rows.size(), 2u);
    // Text and NULL are read as 0, which then shows like a real 0: state "Offen", priority "Sehr
    // hoch", progress "0". The text '-1' is a number and still means private.
    EXPECT_EQ(r.Rows[0].State, 0);
    EXPECT_EQ(r.Rows[0].Cells[ttState], "Offen");
    EXPECT_EQ(r.Rows[0].Cells[ttPriority], "Sehr hoch");
    EXPECT_EQ(r.Rows[0].Cells[ttProgress], "0");
    EXPECT_EQ(r.Rows[0].Cells[ttPrivate], "Ja");
    EXPECT_EQ(r.Rows[0].Cells[ttTitle], "");
    // The two limits differ: state 12 is out of range and becomes 0, while priority 6 is kept and
    // shown as its plain number.
    EXPECT_EQ(r.Rows[1].Cells[ttState], "Offen");
    EXPECT_EQ(r.Rows[1].Cells[ttPriority], "6");
}
