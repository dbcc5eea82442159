#include "todo/todolist.h"

#include "core/language.h"
#include "core/listsort.h"
#include "core/schema.h"
#include "core/sqlitedb.h"
#include "core/sqlsort.h"
#include "core/strutils.h"
#include "core/timeutils.h"
#include "mainwindow/attachedfiles.h"
#include "todo/filtercompiler.h"
#include "todo/filterlang.h"

#include <QHash>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>

const TToDoColumn ToDoColumns[kToDoColumnCount] = {
    {"Main|lvToDoState", "Status", "state"},
    {"Main|lvToDoPri", "Priorit\xC3\xA4t", "priority"},
    {"Main|lvToDoVer", "Version", "version"},
    {"Main|lvToDoType", "Eintragstyp", "type"},
    {"Main|lvToDoCat", "Kategorie", "category"},
    {"Main|lvToDoTitle", "Titel", "title"},
    {"Main|lvToDoProgr", "% Fertig", "progress"},
    {"Main|lvToDoId", "Id", "id"},
    {"Main|lvToDoAssignedBy", "Zugewiesen von", "assignedby"},
    {"Main|lvToDoAssignedTo", "Entwickler", "assignedto"},
    {"Main|lvToDoCreateTime", "Erstellungsdatum", "createtime"},
    {"Main|lvToDoFinishTime", "Termin / Fertigstellung", "finishtime"},
    {"Main|lvToDoIdNumber", "ID-Nummer", "idnumber"},
    {"Main|lvToDoPrivate", "Inoffiziell", "private"},
    {"Main|lvToDoFiles", "Dateien", nullptr},
};

namespace {

const QString kBar = QStringLiteral("|");

QString SortKeyOf(int Tag)
{
    if (Tag < 0 || Tag >= kToDoSortableColumnCount)
        return QString();
    return QString::fromLatin1(ToDoColumns[Tag].SortKey);
}

const QStringList& ToDoSortWhitelist()
{
    // Read from the schema on the first call and kept for the rest of the run. Sort terms are
    // checked against these names.
    static const QStringList columns = SchemaColumns(QStringLiteral("todo"));
    return columns;
}

// The text of a stored list entry by index, as the settings arrays hold
// them (index 1 names the value 0).
template <size_t N>
QString IndexedText(const std::array<QString, N>& Texts, int Value)
{
    // With N = 5, value 0 gives Texts[1] and value 3 gives Texts[4], while value 4 leads to index
    // 5 and an empty text. The test for negative values is needed as well: -1 would wrap round to
    // index 0, which names no value.
    const size_t i = size_t(Value) + 1;
    return Value >= 0 && i < N ? Texts[i] : QString();
}

// The number shown counts from 1 while the stored value counts from 0: value 2 with both N and T
// gives "3 - " followed by the text. With neither letter in Use the caption is empty.
QString NumberAndText(int Value, const QString& Use, const QString& Text)
{
    QString caption;
    if (HasUseFlag(Use, QLatin1Char('N')))
        caption = QString::number(Value + 1);
    if (HasUseFlag(Use, QLatin1Char('T'))) {
        if (!caption.isEmpty())
            caption += QStringLiteral(" - ");
        caption += Text;
    }
    return caption;
}

// A text with its line breaks as blanks (stored texts use CR LF; a lone CR
// or LF is taken as a break too), trimmed.
QString OneLine(const QString& S)
{
    QString s = S;
    // The pair has to go first; replacing the single characters first would leave two blanks for
    // each CR LF.
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s.trimmed();
}

// Column positions of a todo result, looked up once per result.
struct TToDoFieldMap {
    // -1 stands for a column the result doesn't have; IntCell then reads 0 and TextCell an empty
    // string.
    int Id = -1, ProjectId = -1, CreateTime = -1, FinishTime = -1, State = -1, Priority = -1,
        Type = -1, Private = -1, Progress = -1, Category = -1, Title = -1, IdNumber = -1,
        AssignedBy = -1, AssignedTo = -1, Version = -1, Description = -1, Changelog = -1;

    explicit TToDoFieldMap(const TSQLiteTable& T)
    {
        // Pairs each column name with the address of the member that takes its position, so one
        // loop can fill them all.
        struct TSlot { const char* Name; int* Index; };
        const TSlot wanted[] = {
            {"ID", &Id}, {"PROJECTID", &ProjectId}, {"CREATETIME", &CreateTime},
            {"FINISHTIME", &FinishTime}, {"STATE", &State}, {"PRIORITY", &Priority},
            {"TYPE", &Type}, {"PRIVATE", &Private}, {"PROGRESS", &Progress},
            {"CATEGORY", &Category}, {"TITLE", &Title}, {"IDNUMBER", &IdNumber},
            {"ASSIGNEDBY", &AssignedBy}, {"ASSIGNEDTO", &AssignedTo}, {"VERSION", &Version},
            {"DESCRIPTION", &Description}, {"CHANGELOG", &Changelog},
        };
        // Column names come upper-cased; the first of equal names wins.
        for (const TSlot& s : wanted) {
            const QLatin1String name(s.Name);
            for (int c = 0; c < T.ColumnCount(); ++c) {
                // The comparison is case-sensitive, so names added to the list above must be in
                // upper case.
                if (T.ColumnName(c) == name) {
                    *s.Index = c;
                    break;
                }
            }
        }
    }
};

// Reads a number whatever type the cell was stored with. A missing column, NULL and text that is
// not a whole number all give 0: " 12 " reads as 12, "12a" as 0.
qint64 IntCell(const TSQLiteTable& T, int Index)
{
    if (Index < 0 || T.IsNull(Index))
        return 0;
    const int type = T.ColumnType(Index);
    if (type == sctInteger || type == sctFloat)
        return T.FieldAsInteger(Index);
    bool ok = false;
    const qint64 v = T.FieldText(Index).trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

// The negative index is a normal case: the project names of a list that isn't the overview are
// read with -1 and come out empty.
QString TextCell(const TSQLiteTable& T, int Index)
{
    return Index < 0 ? QString() : T.FieldAsString(Index);
}

// Values are taken over as stored, without range checks. BuildToDoRow brings state and priority
// into range later, so code that works on the record itself must expect odd values.
TToDoRecord ReadRecord(const TSQLiteTable& T, const TToDoFieldMap& F)
{
    TToDoRecord r;
    r.Id = IntCell(T, F.Id);
    r.ProjectId = IntCell(T, F.ProjectId);
    r.CreateTime = IntCell(T, F.CreateTime);
    r.FinishTime = IntCell(T, F.FinishTime);
    r.State = IntCell(T, F.State);
    r.Priority = IntCell(T, F.Priority);
    r.Type = IntCell(T, F.Type);
    r.Private = IntCell(T, F.Private);
    r.Progress = IntCell(T, F.Progress);
    r.Category = TextCell(T, F.Category);
    r.Title = TextCell(T, F.Title);
    r.IdNumber = TextCell(T, F.IdNumber);
    r.AssignedBy = TextCell(T, F.AssignedBy);
    r.AssignedTo = TextCell(T, F.AssignedTo);
    r.Version = TextCell(T, F.Version);
    r.Description = TextCell(T, F.Description);
    r.Changelog = TextCell(T, F.Changelog);
    return r;
}

// The attached-file names of the given entries, in file-name order, one
// query per chunk of ids. A failing query leaves what was gathered.
void GatherFileNames(TSQLiteDatabase& Db, const std::vector<qint64>& Ids,
                     std::vector<QStringList>& Names)
{
    // SQLite limits the parameters of one statement, so 1200 ids are asked for in three queries of
    // 500, 500 and 200. Names must already have as many elements as Ids, since it is written by
    // position and never grown here.
    constexpr size_t kChunk = 500;
    // The rows come back in file-name order, not in the order of Ids, so each one has to find its
    // entry's place by id.
    QHash<qint64, size_t> position;
    for (size_t i = 0; i < Ids.size(); ++i)
        position.insert(Ids[i], i);
    for (size_t start = 0; start < Ids.size(); start += kChunk) {
        const size_t end = std::min(Ids.size(), start + kChunk);
        // Every slot starts out as the owner kind. Slot 0 keeps it for "tableid = ?", and the loop
        // overwrites the others with the ids.
        TSqlParams params(end - start + 1, TSqlValue(qint64(kFilesOwnerToDo)));
        QString marks;
        for (size_t i = start; i < end; ++i) {
            marks += i == start ? QStringLiteral("?") : QStringLiteral(",?");
            params[i - start + 1] = Ids[i];
        }
        try {
            // All files of an entry are found by the same query, so sorting within each chunk is
            // enough to keep every entry's names in order.
            auto t = Db.GetTable(QStringLiteral("SELECT tablerowid, filename FROM files WHERE tableid = ? "
                                                "AND tablerowid IN (")
                                     + marks + QStringLiteral(") ORDER BY filename COLLATE NOCASE;"),
                                 params);
            for (; !t->Eof(); t->Next()) {
                const auto it = position.constFind(IntCell(*t, 0));
                if (it != position.constEnd())
                    Names[*it].append(FileNamePart(t->FieldAsString(1)));
            }
        } catch (const ESQLiteException&) {
            // The files cells keep what was gathered.
        }
    }
}

// The ORDER BY of a list in both directions: the terms up to the first one
// on the entry id (the id is unique, so later terms never decide anything),
// and the id at the end when no term sorts by it. The order is then total:
// Reverse, every direction flipped, lists exactly the rows of Forward from
// the last to the first.
struct TListOrder {
    QString Forward;
    QString Reverse;
};

// Terms on state, id and title become state and id, as title could never decide between two
// different ids. Terms on title alone get the id added behind it.
TListOrder TotalListOrder(const std::vector<TSqlSortTerm>& Terms, const QString& IdColumn)
{
    std::vector<TSqlSortTerm> forward;
    bool hasId = false;
    for (const TSqlSortTerm& term : Terms) {
        forward.push_back(term);
        if (term.Column.compare(IdColumn, Qt::CaseInsensitive) == 0) {
            hasId = true;
            break;
        }
    }
    // Copied before the id is added below; the id goes in as text, with its two directions written
    // out.
    std::vector<TSqlSortTerm> reverse = forward;
    for (TSqlSortTerm& term : reverse)
        term.Descending = !term.Descending;
    TListOrder order{SortTermsToSql(forward), SortTermsToSql(reverse)};
    if (!hasId) {
        // Without any terms the id is the whole order, and a leading comma would be a syntax
        // error.
        const QString separator = forward.empty() ? QString() : QStringLiteral(", ");
        order.Forward += separator + IdColumn + QStringLiteral(" ASC");
        order.Reverse += separator + IdColumn + QStringLiteral(" DESC");
    }
    return order;
}

} // namespace

// Accepts the unsortable files column too, unlike SortKeyOf. The default caption must be converted
// as UTF-8, or its umlauts would break into two characters each.
QString ToDoColumnCaption(int Tag)
{
    if (Tag < 0 || Tag >= kToDoColumnCount)
        return QString();
    return GetLangText(QString::fromLatin1(ToDoColumns[Tag].CaptionKey),
                       QString::fromUtf8(ToDoColumns[Tag].DefaultCaption));
}

// ---------------------------------------------------------------------------

QString ToDoDefaultSortOrder()
{
    // A freshly built options object supplies the default, so the value is defined in one place
    // only.
    return TToDo().SortOrder;
}

QString ToDoSortKeys(const QString& SortOrder)
{
    // The outer bars let a key match as a whole word even at the start or end: "state|title"
    // becomes "|state|title|" and then "|state|title|description|changelog|". Entries with equal
    // titles are thus ordered by their description and changelog, and "idnumber" can't be mistaken
    // for "id".
    QString keys = kBar + SortOrder + kBar;
    keys.replace(QStringLiteral("|title|"), QStringLiteral("|title|description|changelog|"));
    return keys;
}

namespace {

std::vector<TSqlSortTerm> OverviewToDoOrderTerms(const QString& SortOrder)
{
    static const QStringList whitelist = [] {
        QStringList columns;
        for (const char* table : {"todo", "projects"})
            for (const QString& c : SchemaColumns(QLatin1String(table)))
                columns << QLatin1String(table) + QLatin1Char('.') + c;
        return columns;
    }();
    auto keys = [](const QString& Order) {
        QString k = kBar + Order + kBar;
        k.replace(QStringLiteral("|todo.title|"), QStringLiteral("|todo.title|todo.description|todo.changelog|"));
        return k;
    };
    // The default order gets the same widening of the title key as the requested one, so both sort
    // alike.
    return SortOrderToTerms(keys(SortOrder), whitelist, keys(TOvrToDo().SortOrder));
}

std::vector<TSqlSortTerm> ToDoOrderTerms(const QString& SortOrder)
{
    return SortOrderToTerms(ToDoSortKeys(SortOrder), ToDoSortWhitelist(), ToDoSortKeys(ToDoDefaultSortOrder()));
}

} // namespace

// Gives the sort terms alone, without the closing id that TotalListOrder adds. Rows with equal
// keys have no fixed order under it, so it is not enough for paging.
QString OverviewToDoOrderBySql(const QString& SortOrder)
{
    return SortTermsToSql(OverviewToDoOrderTerms(SortOrder));
}

QString ToDoOrderBySql(const QString& SortOrder)
{
    return SortTermsToSql(ToDoOrderTerms(SortOrder));
}

const QStringList& ToDoSortKeysByTag()
{
    // The index into this list is the column tag, so it must keep an entry for unsortable columns
    // too. It is built once, and the returned reference stays valid.
    static const QStringList keys = [] {
        QStringList k;
        for (int tag = 0; tag < kToDoColumnCount; ++tag)
            k.append(SortKeyOf(tag));
        return k;
    }();
    return keys;
}

int ToDoSortMarkTag(const QString& SortOrder, bool* Descending)
{
    return ListSortMarkTag(SortOrder, ToDoSortKeysByTag(), Descending);
}

QString ToDoSortOrderAfterClick(const QString& SortOrder, int Tag, const QList<int>& DisplayedTags, bool Shift)
{
    return ListSortOrderAfterClick(SortOrder, Tag, DisplayedTags, Shift, ToDoSortKeysByTag());
}

// ---------------------------------------------------------------------------

int ToDoItemsPerPage(int ItemsPerPage)
{
    return ListItemsPerPage(ItemsPerPage);
}

int ToDoPageCount(qint64 Rows, int ItemsPerPage)
{
    return ListPageCount(Rows, ItemsPerPage);
}

int ToDoClampPage(int Page, int PageCount)
{
    return ListClampPage(Page, PageCount);
}

// ---------------------------------------------------------------------------

bool HasUseFlag(const QString& Use, QChar Letter)
{
    return Use.contains(Letter, Qt::CaseInsensitive);
}

QString ToDoStateCaption(int State, const TToDo& Options)
{
    return NumberAndText(State, Options.StateUse, IndexedText(Options.StateStrings, State));
}

QString ToDoPriorityCaption(int Priority, const TToDo& Options)
{
    return NumberAndText(Priority, Options.PriorityUse, IndexedText(Options.PriorityStrings, Priority));
}

// A list entry holds tab-separated parts. With token 1 "-" and token 2 "Fehler", S alone gives
// "-", T alone "Fehler" and both "[-] Fehler"; an empty token 1 leaves out the brackets.
// IsToDoErrorEntry recognises these forms, so a change of the format must be made there too.
QString ToDoChangeTypeCell(int Type, const TToDo& Options)
{
    if (Type < 0 || Type >= Options.ChangeTypeList.size())
        return QString();
    const QString& entry = Options.ChangeTypeList[Type];
    const QString tab = QStringLiteral("\t");
    QString cell;
    if (HasUseFlag(Options.ChangeTypeUse, QLatin1Char('S')))
        cell = GetToken(entry, tab, 1);
    if (HasUseFlag(Options.ChangeTypeUse, QLatin1Char('T'))) {
        const QString label = GetToken(entry, tab, 2);
        cell = cell.isEmpty() ? label : QLatin1Char('[') + cell + QStringLiteral("] ") + label;
    }
    return cell;
}

// Ignores ChangeTypeUse: the info text shows the label even when the list column is set to the
// sign only or to nothing.
QString ToDoChangeTypeLabel(int Type, const TToDo& Options)
{
    if (Type < 0 || Type >= Options.ChangeTypeList.size())
        return QString();
    return GetToken(Options.ChangeTypeList[Type], QStringLiteral("\t"), 2);
}

// Takes the full 64-bit value so the range is checked before narrowing; 4294967297 becomes 0 here,
// where a plain cast to int would make it 1.
int NormalizeToDoState(qint64 Value)
{
    return Value >= 0 && Value < kToDoStateCount ? int(Value) : 0;
}

// Judges by the displayed type text, so the answer also depends on ChangeTypeUse. The words count
// at the end of the text, in any case, and longer words ending in them match too. The last two
// tests cover the "-" sign shown alone and in brackets before the label.
bool IsToDoErrorEntry(const QString& TypeCell)
{
    const QString t = TypeCell.toLower();
    return t.endsWith(QLatin1String("fehler")) || t.endsWith(QLatin1String("error"))
        || t.endsWith(QLatin1String("bug")) || t == QLatin1String("-") || t.startsWith(QLatin1String("[-] "));
}

// Takes a copy of the options and looks the texts up once, so a long list doesn't repeat this for
// each row. Later changes of options or language don't reach it; a new one has to be made.
TToDoDisplay MakeToDoDisplay(const TToDo& Options)
{
    TToDoDisplay d;
    d.Options = Options;
    d.Dates = UserFormatSettings();
    d.PrivateYes = GetLangText(QStringLiteral("Main|ToDoPrivateYes"), QStringLiteral("Ja"));
    d.PrivateNo = GetLangText(QStringLiteral("Main|ToDoPrivateNo"), QStringLiteral("Nein"));
    return d;
}

QString ToDoDateText(qint64 UnixSeconds, const TFormatSettings& Dates)
{
    // The stored value is taken as the 32-bit unsigned count of seconds the
    // conversion expects, as older versions read it.
    return FormatDateTime(QStringLiteral("ddddd"), UnixTimeToDateTime(quint32(UnixSeconds)), Dates);
}

TToDoRow BuildToDoRow(const TToDoRecord& Record, const TToDoDisplay& Display, const QStringList& FileNames)
{
    const TToDo& o = Display.Options;
    TToDoRow row;
    // The record stays as read, beside the corrected values: Row.State is always in range,
    // Row.Record.State may not be.
    row.Record = Record;
    row.State = NormalizeToDoState(Record.State);
    // Priorities pass through the same range check as states. Values from kToDoPriorityCount up
    // that it lets through have no caption or image and appear below as the bare stored number.
    row.Priority = NormalizeToDoState(Record.Priority);
    const bool done = row.State == kToDoStateDone;

    row.Cells[ttState] = ToDoStateCaption(row.State, o);
    if (HasUseFlag(o.StateUse, QLatin1Char('I')) && !(done && o.DoneHideIcons)
        && !(row.State == kToDoStateIgnored && o.IgnoreHideIcons))
        row.StateImage = kToDoStateImageBase + row.State;

    if (row.Priority >= kToDoPriorityCount) {
        row.Cells[ttPriority] = QString::number(row.Priority);
    } else {
        row.Cells[ttPriority] = ToDoPriorityCaption(row.Priority, o);
        if (HasUseFlag(o.PriorityUse, QLatin1Char('I')) && !(done && o.DoneHideIcons))
            row.PriorityImage = kToDoPriorityImageBase + row.Priority;
    }

    row.Cells[ttVersion] = Record.Version;
    row.Cells[ttType] = Record.Type >= 0 && Record.Type <= INT_MAX ? ToDoChangeTypeCell(int(Record.Type), o)
                                                                  : QString();
    row.Cells[ttCategory] = Record.Category;

    QString title = Record.Title.trimmed();
    // With both parts present the cell reads "Title (description) [changelog]", each forced onto
    // one line because a list row has only one.
    if (o.ShowDescAfterTitle) {
        const QString description = OneLine(Record.Description);
        if (!description.isEmpty())
            title += QStringLiteral(" (") + description + QLatin1Char(')');
        const QString changelog = OneLine(Record.Changelog);
        if (!changelog.isEmpty())
            title += QStringLiteral(" [") + changelog + QLatin1Char(']');
    }
    // Trimmed again because an empty title would leave the blank before "(" or "[" at the start.
    row.Cells[ttTitle] = title.trimmed();

    // Progress is stored in steps of five percent: 13 shows as 65, 20 as 100.
    row.Cells[ttProgress] = QString::number(Record.Progress * 5);
    row.Cells[ttId] = QString::number(Record.Id);
    row.Cells[ttAssignedBy] = Record.AssignedBy;
    row.Cells[ttAssignedTo] = Record.AssignedTo;
    row.Cells[ttCreateTime] = ToDoDateText(Record.CreateTime, Display.Dates);
    row.Cells[ttFinishTime] = ToDoDateText(Record.FinishTime, Display.Dates);
    row.Cells[ttIdNumber] = Record.IdNumber;
    row.Cells[ttPrivate] = Record.Private == -1 ? Display.PrivateYes : Display.PrivateNo;
    row.Cells[ttFiles] = FileNames.join(QStringLiteral(", "));
    return row;
}

// Needs a row from BuildToDoRow, as it uses the corrected state and the finished type cell.
// Finished comes before ignored, and both before the error colour, so a finished error entry is
// never coloured as an error, even with MarkDone off.
TToDoRowStyle ToDoRowStyle(const TToDoRow& Row, const TToDo& Options)
{
    const TToDo& o = Options;
    TToDoRowStyle s;
    if (Row.Record.Private == -1) {
        s.StrikeOut = o.PrivateStriked;
        s.Italic = o.PrivateItalic;
    }
    // Mark governs the colour alone; strike-out and italic apply without it. They are added to
    // what the private flag has set, so a private, finished entry can be italic for one reason and
    // struck out for the other.
    auto mark = [&s](bool Mark, bool UseColor, TColor Color, bool Striked, bool Italic) {
        if (Mark) {
            s.HasColor = true;
            s.Color = UseColor ? Color : clGrayText;
        }
        s.StrikeOut = s.StrikeOut || Striked;
        s.Italic = s.Italic || Italic;
    };
    if (Row.State == kToDoStateDone) {
        mark(o.MarkDone, o.MarkDoneUseColor, o.MarkDoneColor, o.DoneStriked, o.DoneItalic);
    } else if (Row.State == kToDoStateIgnored) {
        mark(o.MarkIgnore, o.MarkIgnoreUseColor, o.MarkIgnoreColor, o.IgnoreStriked, o.IgnoreItalic);
    } else if (o.MarkErrors && IsToDoErrorEntry(Row.Cells[ttType])) {
        s.HasColor = true;
        s.Color = o.MarkErrorsUseColor ? o.MarkErrorsColor : clMaroon;
    }
    return s;
}

QString ToDoInfoText(const TToDoRecord& Record, const TToDoDisplay& Display)
{
    // Decides what the finish time means: the day of completion for a finished entry, the deadline
    // for any other.
    const bool done = Record.State == kToDoStateDone;
    QString s = done ? Lang("Main|ToDoInfoFinished", "Fertig") : Lang("Main|ToDoInfoDeadline", "Termin");
    s += QStringLiteral(": ") + ToDoDateText(Record.FinishTime, Display.Dates) + QStringLiteral(" (")
        + QString::number(Record.Progress * 5) + QStringLiteral("%)");
    s += QStringLiteral(", ") + Lang("Main|ToDoInfoCreated", "Beginn") + QStringLiteral(": ")
        + ToDoDateText(Record.CreateTime, Display.Dates);
    if (!Record.IdNumber.isEmpty())
        s += QStringLiteral(", ") + Lang("Main|ToDoInfoId", "ID") + QStringLiteral(": ") + Record.IdNumber;
    if (Record.Type >= 0 && Record.Type < Display.Options.ChangeTypeList.size())
        s += QStringLiteral(", ") + Lang("Main|ToDoInfoType", "Typ") + QStringLiteral(": ")
            + ToDoChangeTypeLabel(int(Record.Type), Display.Options);
    if (!Record.Category.isEmpty())
        s += QStringLiteral(", ") + Lang("Main|ToDoInfoCategory", "Kategorie") + QStringLiteral(": ")
            + Record.Category;
    // With both names empty this trims down to ">" and is left out; with only the second name set,
    // "> name" remains.
    const QString assigned = (Record.AssignedBy + QStringLiteral(" > ") + Record.AssignedTo).trimmed();
    if (assigned != QLatin1String(">"))
        s += QStringLiteral(", ") + assigned;
    if (!Record.Version.isEmpty())
        s += QStringLiteral(", ") + Lang("Main|ToDoInfoVersion", "Version") + QStringLiteral(": ")
            + Record.Version;
    // Each part that isn't blank starts a new line and keeps its inner line breaks, unlike the
    // title cell of the list.
    for (const QString& part : {Record.Title, Record.Description, Record.Changelog}) {
        const QString t = part.trimmed();
        if (!t.isEmpty())
            s += QStringLiteral("\r\n") + t;
    }
    return s;
}

// ---------------------------------------------------------------------------

bool ReadToDoRecord(TSQLiteDatabase& Db, qint64 Id, TToDoRecord& Record)
{
    auto t = Db.GetTable(QStringLiteral("SELECT * FROM todo WHERE id = ?;"), TSqlParams{Id});
    // On false the caller's Record is left untouched. Database exceptions are not caught here and
    // reach the caller.
    if (t->RowCount() != 1)
        return false;
    Record = ReadRecord(*t, TToDoFieldMap(*t));
    return true;
}

std::vector<TToDoFile> ToDoFiles(TSQLiteDatabase& Db, qint64 ToDoId)
{
    // Unlike GatherFileNames this serves a single entry, returns the file ids as well, and passes
    // a failing query on as an exception.
    auto t = Db.GetTable(QStringLiteral("SELECT id, filename FROM files WHERE tableid = ? AND tablerowid = ? "
                                        "ORDER BY filename COLLATE NOCASE;"),
                         TSqlParams{qint64(kFilesOwnerToDo), ToDoId});
    std::vector<TToDoFile> files;
    for (; !t->Eof(); t->Next())
        files.push_back({IntCell(*t, 0), FileNamePart(t->FieldAsString(1))});
    return files;
}

// An entry is open when its state is below kToDoStateDone, so finished entries and all higher
// states are left out. A failing query gives -1, which callers can tell from a true count of 0.
qint64 CountAllOpenToDos(TSQLiteDatabase& Db)
{
    try {
        auto t = Db.GetTable(QStringLiteral("SELECT COUNT(*) FROM todo WHERE state < ?;"),
                             TSqlParams{qint64(kToDoStateDone)});
        return t->RowCount() > 0 ? IntCell(*t, 0) : 0;
    } catch (const ESQLiteException&) {
        return -1;
    }
}

qint64 CountOpenToDos(TSQLiteDatabase& Db, qint64 ProjectId)
{
    try {
        auto t = Db.GetTable(QStringLiteral("SELECT COUNT(*) FROM todo WHERE projectid = ? AND state < ?;"),
                             TSqlParams{ProjectId, qint64(kToDoStateDone)});
        return t->RowCount() > 0 ? IntCell(*t, 0) : 0;
    } catch (const ESQLiteException&) {
        return -1;
    }
}

QString ToDoOpenCountText(qint64 Count)
{
    // The count functions report failure as -1; it is shown as 0 here, never as a negative number.
    return GetLangText(QStringLiteral("Main|sbToDoState"), QStringLiteral("ToDo: %s1% Eintr\u00E4ge unerledigt"),
                       {QString::number(std::max<qint64>(Count, 0))});
}

QString ToDoBadFilterHint(const QString& Error)
{
    return GetLangText(QStringLiteral("Main|sbToDoBadFilter"),
                       QStringLiteral("Ansichtsfilter ung\u00FCltig (%s1%), keine Eintr\u00E4ge angezeigt"),
                       {Error});
}

TToDoListResult QueryToDoList(TSQLiteDatabase& Db, const TToDoListRequest& Request, const TToDoDisplay& Display)
{
    TToDoListResult r;
    r.ViewFilter = NormalizeViewFilter(Request.ViewFilter);
    r.Page = 1;
    r.PageCount = Request.PageCount;
    // A negative project id means there is nothing to list: the result has no rows and keeps the
    // caller's page count, and the database isn't touched.
    if (!Request.Overview && Request.ProjectId < 0)
        return r;

    // Drops rows already gathered, so a caller never sees half a list. The page count of -1 makes
    // the next paged request that hands it back count the rows anew.
    auto fail = [&r]() {
        r.Ok = false;
        r.Page = 1;
        r.PageCount = -1;
        r.Rows.clear();
        return r;
    };

    const TCompiledFilter filter = Request.Overview
        ? CompileViewFilter(r.ViewFilter, OverviewFilterColumns(), Request.Macros)
        : CompileViewFilter(r.ViewFilter, ToDoFilterColumns(), Request.Macros);
    // FilterOk and FilterError set a bad filter apart from a failing query, which ends in the same
    // fail() but without them.
    if (!filter.Ok) {
        r.FilterOk = false;
        r.FilterError = filter.Error;
        return fail();
    }

    // The overview joins each entry with its project; an entry whose
    // project is gone is not listed.
    const QString from = (Request.Overview ? QStringLiteral(" FROM todo,projects WHERE todo.projectid = projects.id")
                                           : QStringLiteral(" FROM todo WHERE projectid = ?"))
        + filter.Sql;
    // The values must follow the order of the question marks in the FROM text: the project id
    // first, then the filter's. The filter's SQL is appended directly to the WHERE condition, so
    // it has to bring its own leading AND or be empty.
    TSqlParams params;
    if (!Request.Overview)
        params.push_back(Request.ProjectId);
    params.insert(params.end(), filter.Params.begin(), filter.Params.end());
    const QString columns = Request.Overview ? QStringLiteral("SELECT todo.*, projects.name AS prjname")
                                             : QStringLiteral("SELECT *");
    // In the join a bare "id" would be ambiguous, as both tables have one.
    const QString idColumn = Request.Overview ? QStringLiteral("todo.id") : QStringLiteral("id");
    const TListOrder order = TotalListOrder(
        Request.Overview ? OverviewToDoOrderTerms(Request.SortOrder) : ToDoOrderTerms(Request.SortOrder), idColumn);
    const QString orderBy = QStringLiteral(" ORDER BY ") + order.Forward;
    const QString select = columns + from + orderBy;
    const int perPage = ToDoItemsPerPage(Request.ItemsPerPage);

    try {
        std::unique_ptr<TSQLiteTable> t;
        std::map<qint64, int> pageOrder;   // id -> position on the page (paged lists)
        if (Request.UsePageView) {
            // Uses the same FROM text and parameters as the page query, so the count covers
            // exactly the filtered rows.
            auto countRows = [&]() {
                auto count = Db.GetTable(QStringLiteral("SELECT COUNT(*)") + from + QLatin1Char(';'), params);
                return count->RowCount() > 0 ? IntCell(*count, 0) : qint64(0);
            };
            if (r.PageCount < 1 || Request.Recount) {
                r.CountedRows = countRows();
                r.PageCount = ToDoPageCount(r.CountedRows, perPage);
            }
            r.Page = ToDoClampPage(Request.Page, r.PageCount);
            // Page 3 with 50 rows a page starts at offset 100.
            const qint64 offset = std::max<qint64>(0, qint64(perPage) * (r.Page - 1));

            // A page in the second half of the list is read from its end in
            // the reversed order, so the skipped rows are those after the
            // page, not all before it: the last page costs what the first
            // does. This needs the current number of rows; a page count
            // carried over from an earlier load is not enough (the rows may
            // have changed since), so such a page is counted here, without
            // changing the page count the caller knows.
            bool fromEnd = false;
            qint64 limit = perPage;
            qint64 skip = offset;
            // A cheap test on the page count alone, which spares early pages the extra count. With
            // 10 pages of 100, page 5 has offset 400, and 800 is below 900, so it is read from the
            // front; page 6 gives 1000 and goes on to the exact test.
            if (offset > 0 && 2 * offset >= qint64(r.PageCount - 1) * perPage) {
                const qint64 rows = r.CountedRows >= 0 ? r.CountedRows : countRows();
                // An offset at or past the end, possible when rows have gone since the last count,
                // must not get here: the limit would be zero or negative, and SQLite takes a
                // negative LIMIT as no limit.
                if (offset < rows && 2 * offset >= rows) {
                    fromEnd = true;
                    // With 950 rows and 100 a page, page 10 has offset 900, limit 50 and skip 0;
                    // page 8 has offset 700, limit 100 and skip 150. The shorter limit keeps the
                    // last page from taking in rows of the page before it.
                    limit = std::min<qint64>(perPage, rows - offset);
                    skip = rows - offset - limit;
                }
            }
            // Limit and skip go last because their question marks come after those of the filter.
            TSqlParams pageParams = params;
            pageParams.push_back(limit);
            pageParams.push_back(skip);
            // The page is found by the ids alone, so sorting a long list
            // carries no more than the sort keys; then only the rows shown
            // are read.
            auto page = Db.GetTable(QStringLiteral("SELECT ") + idColumn + from + QStringLiteral(" ORDER BY ")
                                        + (fromEnd ? order.Reverse : order.Forward)
                                        + QStringLiteral(" LIMIT ? OFFSET ?;"),
                                    pageParams);
            TSqlParams pageIds;
            QStringList marks;
            for (; !page->Eof(); page->Next()) {
                pageIds.push_back(page->FieldAsInteger(0));
                marks << QStringLiteral("?");
            }
            page.reset();
            // The reversed order delivered the page from bottom to top; positions are counted from
            // the top.
            if (fromEnd)
                std::reverse(pageIds.begin(), pageIds.end());
            for (size_t i = 0; i < pageIds.size(); ++i)
                pageOrder.emplace(std::get<qint64>(pageIds[i]), int(i));
            // The filter is not repeated, as the ids have already passed it. IN returns rows in no
            // promised order, which is why pageOrder is needed. For an empty page SQLite accepts
            // the empty list and returns nothing.
            const QString where = Request.Overview ? QStringLiteral(" FROM todo,projects WHERE todo.projectid = "
                                                                    "projects.id AND todo.id IN (")
                                                   : QStringLiteral(" FROM todo WHERE id IN (");
            t = Db.GetTable(columns + where + marks.join(QLatin1Char(',')) + QStringLiteral(");"), pageIds);
        } else {
            // The whole list is loaded, so the page number means nothing here, and the page count
            // is worked out from the rows actually read instead of the caller's value.
            r.Page = 1;
            t = Db.GetTable(select + QLatin1Char(';'), params);
            r.PageCount = ToDoPageCount(t->RowCount(), perPage);
        }

        const TToDoFieldMap fields(*t);
        // Stays -1 outside the overview, which leaves the project names empty.
        int projectName = -1;
        if (Request.Overview)
            for (int c = 0; c < t->ColumnCount(); ++c)
                if (t->ColumnName(c) == QLatin1String("PRJNAME"))
                    projectName = c;
        std::vector<TToDoRecord> records;
        std::vector<QString> projectNames;
        records.reserve(size_t(t->RowCount()));
        for (; !t->Eof(); t->Next()) {
            records.push_back(ReadRecord(*t, fields));
            projectNames.push_back(TextCell(*t, projectName));
        }
        t.reset();
        // Empty for an unpaged list, whose rows already come sorted from the query, and for a page
        // without rows.
        if (!pageOrder.empty()) {
            // Back into the order of the page.
            std::vector<TToDoRecord> sorted(pageOrder.size());
            std::vector<QString> sortedNames(pageOrder.size());
            size_t found = 0;
            for (size_t i = 0; i < records.size(); ++i) {
                const auto it = pageOrder.find(records[i].Id);
                if (it == pageOrder.end())
                    continue;
                sorted[size_t(it->second)] = std::move(records[i]);
                sortedNames[size_t(it->second)] = std::move(projectNames[i]);
                ++found;
            }
            // An entry deleted between the two queries would leave a blank record at its position,
            // so the load fails as a whole instead.
            if (found != pageOrder.size())
                return fail();
            records = std::move(sorted);
            projectNames = std::move(sortedNames);
        }

        std::vector<qint64> ids;
        ids.reserve(records.size());
        for (const TToDoRecord& rec : records)
            ids.push_back(rec.Id);
        // One list per record, at the same index, as GatherFileNames requires. Its query errors
        // don't fail the load; the files cells are then merely incomplete.
        std::vector<QStringList> files(records.size());
        GatherFileNames(Db, ids, files);

        r.Rows.reserve(records.size());
        for (size_t i = 0; i < records.size(); ++i) {
            r.Rows.push_back(BuildToDoRow(records[i], Display, files[i]));
            // Set afterwards because the project name is not part of the record BuildToDoRow works
            // from.
            r.Rows.back().ProjectName = projectNames[i];
        }
    } catch (const ESQLiteException&) {
        return fail();
    }
    return r;
}
