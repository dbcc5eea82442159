/*
 * Translates filters between their stored text and the tree of captioned nodes a user edits.
 * ExpressionToTree splits the text at blanks and adds a node per joiner, block and condition;
 * TreeToExpression walks the tree and writes the text again. A condition node keeps just its shown
 * text, so the way back splits that text and looks the captions up. Both directions therefore need
 * a TFilterLanguage with the same captions, date format and lists. MakeFilterLanguage fills in the
 * captions and the date format, but not the change types, priority texts and state texts.
 */
#include "todo/filterlang.h"

#include "core/dateformat.h"
#include "core/language.h"
#include "core/sqlitedb.h"
#include "core/timeutils.h"
#include "todo/filtermacros.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <iterator>

const TFilterField FilterFields[kOverviewFilterFieldCount] = {
    {"ToDoFM|cbFieldToDoTitle", "ToDo: Titel", "title", TFilterValueKind::Text},
    {"ToDoFM|cbFieldToDoDescription", "ToDo: Beschreibung", "description", TFilterValueKind::Text},
    {"ToDoFM|cbFieldToDoIdNumber", "ToDo: ID-Nummer", "idnumber", TFilterValueKind::Text},
    {"ToDoFM|cbFieldToDoUnofficial", "ToDo: Inoffiziell", "private", TFilterValueKind::YesNo},
    {"ToDoFM|cbFieldToDoChangelog", "ToDo: Changelog", "changelog", TFilterValueKind::Text},
    {"ToDoFM|cbFieldToDoCategory", "ToDo: Kategorie", "category", TFilterValueKind::Text},
    {"ToDoFM|cbFieldToDoEntryType", "ToDo: Eintragstyp", "type", TFilterValueKind::ChangeType},
    {"ToDoFM|cbFieldToDoCreated", "ToDo: Erstellungsdatum", "createtime", TFilterValueKind::Date},
    {"ToDoFM|cbFieldToDoProgress", "ToDo: Fortschritt", "progress", TFilterValueKind::Progress},
    {"ToDoFM|cbFieldToDoAssignedBy", "ToDo: Gemeldet von", "assignedby", TFilterValueKind::Text},
    {"ToDoFM|cbFieldToDoAssignedTo", "ToDo: Entwickler", "assignedto", TFilterValueKind::Text},
    {"ToDoFM|cbFieldToDoFinished", "ToDo: Termin/Fertigstellung", "finishtime", TFilterValueKind::Date},
    {"ToDoFM|cbFieldToDoFinishedValue", "ToDo: Termin (Wert)", "finishtime", TFilterValueKind::DeadlineMacro},
    {"ToDoFM|cbFieldToDoVersion", "ToDo: Version", "version", TFilterValueKind::Text},
    {"ToDoFM|cbFieldToDoPriority", "ToDo: Priorit\xC3\xA4t", "priority", TFilterValueKind::NumberedList},
    {"ToDoFM|cbFieldToDoState", "ToDo: Status", "state", TFilterValueKind::NumberedList},
    {"ToDoFM|cbFieldPrjPrjName", "Projekt: Projektname", "projects.name", TFilterValueKind::Text},
    {"ToDoFM|cbFieldPrjProdName", "Projekt: Produktname", "projects.title", TFilterValueKind::Text},
    {"ToDoFM|cbFieldPrjEdition", "Projekt: Edition", "projects.edition", TFilterValueKind::Text},
    {"ToDoFM|cbFieldPrjType", "Projekt: Produkttyp", "projects.type", TFilterValueKind::Text},
    {"ToDoFM|cbFieldPrjVersion", "Projekt: Version", "projects.version", TFilterValueKind::Text},
    {"ToDoFM|cbFieldPrjLanguages", "Projekt: Sprachen", "projects.language", TFilterValueKind::Text},
    {"ToDoFM|cbFieldPrjPrjFile", "Projekt: Projektdatei", "projects.prjfile", TFilterValueKind::Text},
    {"ToDoFM|cbFieldPrjPrjPath", "Projekt: Projektverzeichnis", "projects.prjpath", TFilterValueKind::Text},
    {"ToDoFM|cbFieldPrjProgLang", "Projekt: Umgebung", "projects.proglang", TFilterValueKind::Text},
    {"ToDoFM|cbFieldPrjDescription", "Projekt: Beschreibung", "projects.description", TFilterValueKind::Text},
    {"ToDoFM|cbFieldPrjUserDefInfo", "Projekt: Benutzerdef. Infos", "projects.userdef", TFilterValueKind::Text},
    {"ToDoFM|cbFieldPrjNotes", "Projekt: Notizen", "projects.notes", TFilterValueKind::Text},
};

namespace {

// The stored joiners in joiner-list order, with their caption keys.
struct TJoiner {
    // The spelling in the stored text, compared with letter case when a filter is read.
    const char* Token;
    const char* CaptionKey;
    const char* DefaultCaption;
};
// The position links a joiner to its entry in Lang.JoinerCaptions, which MakeFilterLanguage fills
// in this same order.
const TJoiner kJoiners[] = {
    {"AND", "ToDoFM|cbOpAND", "UND"},
    {"OR", "ToDoFM|cbOpOR", "ODER"},
    {"ANDNOT", "ToDoFM|cbOpANDNOT", "UND NICHT"},
    {"ORNOT", "ToDoFM|cbOpORNOT", "ODER NICHT"},
};

constexpr qint64 kSecondsPerDay = 86400;
// Half a day, as a TDateTime counts in days; added to a day number it gives noon of that day.
constexpr TDateTime kNoon = 0.5;

// Change type entries contain a tab, shown as three blanks in a node; NodeToExpression turns them
// back before it compares.
const QString kThreeBlanks = QStringLiteral("   ");
const QChar kTab = QLatin1Char('\t');

int FieldCount(const TFilterLanguage& Lang)
{
    return Lang.Overview ? kOverviewFilterFieldCount : kProjectFilterFieldCount;
}

// Falls back to the built-in caption when the language's list is too short to have this field.
QString FieldCaption(const TFilterLanguage& Lang, int FieldNo)
{
    return Lang.FieldCaptions.value(FieldNo, QString::fromUtf8(FilterFields[FieldNo].DefaultCaption));
}

// The first field of this dialog that writes Column (exact comparison).
int FieldOfColumn(const QString& Column, const TFilterLanguage& Lang)
{
    for (int f = 0; f < FieldCount(Lang); ++f)
        if (FilterFieldColumn(f, Lang.Overview) == Column)
            return f;
    return -1;
}

// Lets SplitLikeOperator tell a macro's opening percent sign from a wildcard.
bool StartsWithMacro(const QString& Value)
{
    for (const QString& m : KnownFilterMacros())
        if (Value.startsWith(m))
            return true;
    return false;
}

bool EndsWithMacro(const QString& Value)
{
    for (const QString& m : KnownFilterMacros())
        if (Value.endsWith(m))
            return true;
    return false;
}

QString DateText(qint64 UnixSeconds, const TFilterLanguage& Lang)
{
    // Floor division, so a time before 1970 still lands on its own day.
    qint64 day = UnixSeconds / kSecondsPerDay;
    // C++ division rounds toward zero: -1 / 86400 is 0 with remainder -1, so one day is taken off
    // and the result is the last day of 1969. An exact -86400 has no remainder and stays at -1.
    if (UnixSeconds % kSecondsPerDay < 0)
        --day;
    // Moves from days since 1970 to the day count of TDateTime. The clamp keeps absurd stored
    // numbers within the range of an int.
    day = std::clamp<qint64>(day + qint64(UnixDateDelta), INT_MIN, INT_MAX);
    return FormatDateTime(Lang.DateFormat, TDateTime(day), UserFormatSettings());
}

// A date written in a short date format of the date formatter's letters:
// the day, month and year in the order the format names them, separated by
// anything that is neither a digit nor a letter. The month may be a number
// or one of the month names of Names. A year of one or two digits lies
// within 50 years of the current one. Anything else gives a null date.
QDate ReadShortDate(const QString& Text, const QString& Format, const TFormatSettings& Names)
{
    // Collects the first appearance of each letter: "dd.mm.yyyy" gives "dmy", "yyyy-mm-dd" gives
    // "ymd".
    QString order;
    QChar quote;
    for (const QChar c : Format) {
        // Inside quotes the format holds literal text, whose letters d, m and y must not count.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        const QChar l = c.toLower();
        if ((l == QLatin1Char('d') || l == QLatin1Char('m') || l == QLatin1Char('y')) && !order.contains(l))
            order += l;
    }
    // A format that lacks the day, month or year cannot tell which number is which.
    if (order.size() != 3)
        return QDate();

    // Split into runs of digits and runs of letters.
    QStringList numbers;
    // 0 means that no month name was read; otherwise the month from 1 to 12.
    int namedMonth = 0;
    QString run;
    // Closes the current run: digits go to numbers, letters must be a short or long month name.
    // Returns false for another word or a second month name; an empty run is fine, so several
    // separators may follow each other.
    auto endRun = [&]() {
        if (run.isEmpty())
            return true;
        const QString token = run;
        run.clear();
        if (token[0].isDigit()) {
            numbers << token;
            return true;
        }
        for (int m = 0; m < 12; ++m) {
            if (token.compare(Names.ShortMonthNames[m], Qt::CaseInsensitive) == 0
                || token.compare(Names.LongMonthNames[m], Qt::CaseInsensitive) == 0) {
                if (namedMonth != 0)
                    return false;
                namedMonth = m + 1;
                return true;
            }
        }
        return false;
    };
    for (const QChar c : Text) {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool letter = !digit && c.isLetter();
        if (!digit && !letter) {
            if (!endRun())
                return QDate();
            continue;
        }
        // A change between digits and letters ends a run too, so "3May2024" is read like "3 May
        // 2024".
        if (!run.isEmpty() && run[0].isDigit() != digit && !endRun())
            return QDate();
        run += c;
    }
    // The last run has no separator behind it and is closed here.
    if (!endRun())
        return QDate();
    // A named month takes no number, so its letter leaves the order: with "dmy" the numbers 3 and
    // 2024 of "3 May 2024" then match "dy".
    if (namedMonth != 0)
        order.remove(QLatin1Char('m'));
    if (numbers.size() != order.size())
        return QDate();

    int day = 0, month = namedMonth, year = 0;
    for (int i = 0; i < order.size(); ++i) {
        // At most four digits, which also keeps toInt from overflowing.
        if (numbers[i].size() > 4)
            return QDate();
        const int v = numbers[i].toInt();
        if (order[i] == QLatin1Char('d')) {
            day = v;
        } else if (order[i] == QLatin1Char('m')) {
            month = v;
        } else if (numbers[i].size() <= 2) {
            // In 2025, "30" gives 2030, while "80" gives 2080, lies beyond 2075 and becomes 1980.
            // In 2060, "05" gives 2005, is not above 2010 and becomes 2105.
            const int thisYear = QDate::currentDate().year();
            year = thisYear / 100 * 100 + v;
            if (year > thisYear + 50)
                year -= 100;
            else if (year <= thisYear - 50)
                year += 100;
        } else {
            // Years of three or four digits are taken as written.
            year = v;
        }
    }
    // Numbers that form no real date, such as 31 February, give an invalid QDate; NodeToExpression
    // checks for that.
    return QDate(year, month, day);
}

// The child list of the node at Path; the top level for an empty path.
TFilterTree& ChildList(TFilterTree& Top, const std::vector<int>& Path)
{
    // Every index on the path must exist. The reference holds until a list on the path grows, so
    // callers fetch it anew for each insertion.
    TFilterTree* list = &Top;
    for (int i : Path)
        list = &(*list)[static_cast<size_t>(i)].Children;
    return *list;
}

} // namespace

QString FilterFieldColumn(int FieldNo, bool Overview)
{
    if (FieldNo < 0 || FieldNo >= kOverviewFilterFieldCount)
        return QString();
    const QString column = QString::fromLatin1(FilterFields[FieldNo].Column);
    if (Overview && FieldNo < kProjectFilterFieldCount)
        return QStringLiteral("todo.") + column;
    return column;
}

QString FilterDateText(const QDate& Date, const TFilterLanguage& Lang)
{
    return FormatDateTime(Lang.DateFormat, TDateTime(DateToDayNumber(Date)), UserFormatSettings());
}

// Reads what FilterDateText wrote; both use Lang.DateFormat, so the format must not change between
// the two calls.
QDate FilterDateFromText(const QString& Text, const TFilterLanguage& Lang)
{
    return ReadShortDate(Text, Lang.DateFormat, UserFormatSettings());
}

TFilterLanguage MakeFilterLanguage(bool Overview)
{
    TFilterLanguage l;
    l.Overview = Overview;
    const int count = Overview ? kOverviewFilterFieldCount : kProjectFilterFieldCount;
    // Entry f is the caption of field f. NodeToExpression finds the field through indexOf, which
    // returns the first match, so captions must differ from each other.
    for (int f = 0; f < count; ++f)
        l.FieldCaptions << Lang(FilterFields[f].CaptionKey, FilterFields[f].DefaultCaption);
    for (const TJoiner& j : kJoiners)
        l.JoinerCaptions << Lang(j.CaptionKey, j.DefaultCaption);
    // These captions double as operators inside a condition node and are recognised by comparison,
    // so they must differ from each other and from the plain operators.
    l.StartsWith = Lang("ToDoFM|cbOperatorStartsWith", "beginnt mit");
    l.Contains = Lang("ToDoFM|cbOperatorContains", "enth\xC3\xA4lt");
    l.EndsWith = Lang("ToDoFM|cbOperatorEndsWith", "endet mit");
    l.Yes = Lang("ToDoFM|cbOperatorYes", "Ja");
    l.No = Lang("ToDoFM|cbOperatorNo", "Nein");
    l.Today = Lang("ToDoFM|cbFieldToDoFinishedValueToday", "Heute");
    l.Threshold = Lang("ToDoFM|cbFieldToDoFinishedValueThreshold", "Warnschwelle");
    l.BlockText = Lang("ToDoFM|btnSubExpr", "Block");
    // The locale's short date, with the year in four digits so that a date
    // read back from its text is the same date.
    QString format = UserFormatSettings().ShortDateFormat;
    // With a short year, 1960 would be shown as "60" and, in 2025, be read back as 2060.
    format.replace(QRegularExpression(QStringLiteral("[yY]+")), QStringLiteral("yyyy"));
    l.DateFormat = format;
    return l;
}

QStringList FilterCompareOperators()
{
    return {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
            QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">=")};
}

// One null character, which differs from the empty text: an empty text gives an empty tree that
// can be edited, the marker turns editing off.
QString NoFilterMarker()
{
    return QString(QChar(0));
}

// SplitConditionText takes this form apart again, so quotes and blanks must stay as they are here.
QString MakeConditionText(const QString& FieldCaption, const QString& OperatorCaption,
                          const QString& ShownValue)
{
    return QLatin1Char('"') + FieldCaption + QStringLiteral("\" ") + OperatorCaption
        + QStringLiteral(" \"") + ShownValue + QLatin1Char('"');
}

TConditionParts SplitConditionText(const QString& NodeText)
{
    // Removes one quote at each end at most, so a value that itself ends in a quote keeps it.
    QString s = NodeText;
    if (s.startsWith(QLatin1Char('"')))
        s.remove(0, 1);
    if (s.endsWith(QLatin1Char('"')))
        s.chop(1);
    TConditionParts parts;
    // The caption ends at the first quote followed by a blank, so a caption must not contain that
    // pair.
    int p = s.indexOf(QStringLiteral("\" "));
    if (p < 0) {
        parts.FieldCaption = s;
        return parts;
    }
    parts.FieldCaption = s.left(p);
    s.remove(0, p + 2);
    p = s.indexOf(QStringLiteral(" \""));
    if (p < 0) {
        parts.OperatorCaption = s;
        return parts;
    }
    parts.OperatorCaption = s.left(p);
    parts.ShownValue = s.mid(p + 2);
    return parts;
}

QString BuildTextCondition(const QString& Value, const QString& Operator, const QString& Column,
                           const TFilterLanguage& Lang)
{
    // Value goes between the quotes unchanged, so the caller passes it encoded, as
    // NodeToExpression does. Contains with ab on title gives title LIKE '%ab%'; an operator that
    // is none of the three captions is written as it stands.
    if (Operator == Lang.StartsWith)
        return Column + QStringLiteral(" LIKE '") + Value + QStringLiteral("%'");
    if (Operator == Lang.Contains)
        return Column + QStringLiteral(" LIKE '%") + Value + QStringLiteral("%'");
    if (Operator == Lang.EndsWith)
        return Column + QStringLiteral(" LIKE '%") + Value + QStringLiteral("'");
    return Column + QLatin1Char(' ') + Operator + QStringLiteral(" '") + Value + QLatin1Char('\'');
}

void SplitLikeOperator(QString& Operator, QString& Value, const TFilterLanguage& Lang)
{
    if (Operator != QLatin1String("LIKE"))
        return;
    // Only the writer's own wildcards are taken off: one "%" at the start,
    // at the end, or at both. A "%" that opens or closes a macro is part
    // of the value.
    const bool leading = Value.startsWith(QLatin1Char('%')) && !StartsWithMacro(Value);
    // With %TODAY% as a known macro, "%TODAY%%" has no leading wildcard but a trailing one, and
    // becomes "starts with" %TODAY%.
    const bool trailing = Value.endsWith(QLatin1Char('%')) && !EndsWithMacro(Value);
    // The size test keeps a lone "%", which is both leading and trailing, out of this branch; it
    // becomes "starts with" an empty value. Without a wildcard the operator stays LIKE, which
    // BuildTextCondition writes back unchanged.
    if (leading && trailing && Value.size() >= 2) {
        Operator = Lang.Contains;
        Value = Value.mid(1, Value.size() - 2);
    } else if (trailing) {
        Operator = Lang.StartsWith;
        Value.chop(1);
    } else if (leading) {
        Operator = Lang.EndsWith;
        Value.remove(0, 1);
    }
}

QString NodeToExpression(const QString& NodeText, TFilterNodeKind Kind, const TFilterLanguage& Lang,
                         bool* Ok)
{
    // Ok is set to false here and nowhere to true, so the caller must start it as true; one flag
    // can then serve a whole tree.
    auto fail = [&]() {
        if (Ok)
            *Ok = false;
        return QString();
    };
    if (Kind == TFilterNodeKind::Joiner) {
        const int i = Lang.JoinerCaptions.indexOf(NodeText);
        if (i < 0 || i >= static_cast<int>(std::size(kJoiners)))
            return QString();
        return QString::fromLatin1(kJoiners[i].Token);
    }
    // A block has no text of its own; SubtreeToExpression writes its brackets.
    if (Kind != TFilterNodeKind::Condition)
        return QString();

    const TConditionParts parts = SplitConditionText(NodeText);
    const QString& op = parts.OperatorCaption;
    const QString& shown = parts.ShownValue;
    const int f = Lang.FieldCaptions.indexOf(parts.FieldCaption);
    if (f < 0 || f >= FieldCount(Lang))
        return QString();
    const QString column = FilterFieldColumn(f, Lang.Overview);
    const QString prefix = column + QLatin1Char(' ') + op + QLatin1Char(' ');

    switch (FilterFields[f].Kind) {
    case TFilterValueKind::Text:
        return BuildTextCondition(EncodeSqlText(shown), op, column, Lang);
    case TFilterValueKind::YesNo:
        // Yes is written as -1; ExpressionToTree reads both -1 and 1 as yes.
        return prefix + (shown == Lang.Yes ? QStringLiteral("-1") : QStringLiteral("0"));
    case TFilterValueKind::ChangeType: {
        QString entry = shown;
        entry.replace(kThreeBlanks, QString(kTab));
        int index = -1;
        for (int i = 0; i < Lang.ChangeTypes.size(); ++i) {
            if (Lang.ChangeTypes[i].compare(entry, Qt::CaseInsensitive) == 0) {
                index = i;
                break;
            }
        }
        return prefix + QString::number(index);
    }
    case TFilterValueKind::Date: {
        const QDate date = FilterDateFromText(shown, Lang);
        if (!date.isValid())
            return fail();
        // A date is stored as a point in time, here noon of the chosen day; reading it divides by
        // the day length and drops the time.
        const qint64 seconds = DateTimeToUnixTime(TDateTime(DateToDayNumber(date)) + kNoon);
        return prefix + QString::number(seconds);
    }
    case TFilterValueKind::Progress: {
        bool ok = false;
        const int percent = shown.toInt(&ok);
        if (!ok)
            return fail();
        // Progress is stored in steps of five percent: 50 becomes 10. The division drops the rest,
        // so 47 becomes 9 and is shown as 45 when read back.
        return prefix + QString::number(percent / 5);
    }
    case TFilterValueKind::DeadlineMacro:
        // Every shown value other than the threshold caption is written as today.
        return prefix + QString::fromLatin1(shown == Lang.Threshold ? kMacroDeadlineThreshold : kMacroToday);
    case TFilterValueKind::NumberedList: {
        // The shown text starts with the entry's number counted from 1, while the stored value
        // counts from 0: "4 - ..." is stored as 3. Without a leading digit the middle entry is
        // taken, stored as 2 for a priority and 4 for a state.
        int n = f == ffPriority ? 3 : 5;
        // isDigit accepts digits of other scripts as well; the limit of 128 keeps the subtraction
        // of '0' to ASCII digits.
        if (!shown.isEmpty() && shown[0].isDigit() && shown[0].unicode() < 128)
            n = shown[0].unicode() - '0';
        return prefix + QString::number(n - 1);
    }
    }
    return QString();
}

QString SubtreeToExpression(const TFilterNode& Node, const TFilterLanguage& Lang, bool* Ok)
{
    QString s;
    for (const TFilterNode& child : Node.Children) {
        // Each item gets a blank in front, and the brackets below stand between blanks, because
        // ExpressionToTree recognises "(" and ")" just as separate tokens. A block's own text is
        // empty, which leaves two blanks before its bracket; the reader skips them.
        s += QLatin1Char(' ') + NodeToExpression(child.Text, child.Kind, Lang, Ok);
        // An empty block writes no brackets.
        if (!child.Children.empty())
            s += QStringLiteral(" (") + SubtreeToExpression(child, Lang, Ok) + QStringLiteral(" )");
    }
    return s;
}

QString TreeToExpression(const TFilterTree& Tree, const TFilterLanguage& Lang, bool* Ok)
{
    // A temporary root lets the recursion treat the top level like any block; the root's own
    // brackets are not written, and trimming removes the first item's blank.
    TFilterNode root;
    root.Kind = TFilterNodeKind::Block;
    root.Children = Tree;
    return SubtreeToExpression(root, Lang, Ok).trimmed();
}

TExpressionToTreeResult ExpressionToTree(const QString& Text, const TFilterLanguage& Lang)
{
    TExpressionToTreeResult r;
    // Must come before the trimming and splitting below, which would take the marker for a filter
    // text.
    if (Text == NoFilterMarker()) {
        r.EditingEnabled = false;
        return r;
    }
    std::vector<int> parent;   // path of the block that takes new nodes
    // Looks the list up for each node, since push_back may move the nodes of a list. The selection
    // ends on the node added last.
    auto add = [&](TFilterNodeKind Kind, const QString& NodeText) {
        TFilterTree& list = ChildList(r.Tree, parent);
        list.push_back(TFilterNode{Kind, NodeText, {}});
        r.SelectedPath = parent;
        r.SelectedPath.push_back(static_cast<int>(list.size()) - 1);
    };
    // Takes the text up to the first occurrence of Mark and removes it with the mark.
    auto take = [](QString& S, const QString& Mark, QString& Part) {
        // Without the mark it returns false and leaves S and Part as they were.
        const int p = S.indexOf(Mark);
        if (p < 0)
            return false;
        Part = S.left(p);
        S.remove(0, p + Mark.size());
        return true;
    };
    const QString blank = QStringLiteral(" ");

    QString rest = Text.trimmed();
    while (true) {
        while (!rest.isEmpty() && rest[0].isSpace())
            rest.remove(0, 1);
        if (rest.isEmpty())
            break;
        // One blank ends the last item; more would turn a missing value at
        // the end into an empty one.
        if (!rest.endsWith(blank))
            rest += blank;
        QString token;
        // Cannot fail, as rest ends in a blank here.
        take(rest, blank, token);

        int joiner = -1;
        for (int i = 0; i < static_cast<int>(std::size(kJoiners)); ++i)
            if (token == QLatin1String(kJoiners[i].Token))
                joiner = i;
        if (joiner >= 0) {
            add(TFilterNodeKind::Joiner, Lang.JoinerCaptions.value(joiner, token));
            continue;
        }
        if (token == QLatin1String("(")) {
            if (static_cast<int>(parent.size()) >= kMaxFilterTreeNesting) {
                r.Ok = false;
                break;
            }
            add(TFilterNodeKind::Block, Lang.BlockText);
            // The new block's own path becomes the parent, so the following nodes go inside it
            // until ")" drops the last index again.
            parent = r.SelectedPath;
            continue;
        }
        if (token == QLatin1String(")")) {
            // A closing bracket without an open block.
            if (parent.empty()) {
                r.Ok = false;
                break;
            }
            parent.pop_back();
            continue;
        }

        // A condition: column, operator, value. A text that ends inside a
        // condition is incomplete, and is reported like any other bad text.
        const QString column = token;
        QString op;
        QString value;
        if (!take(rest, blank, op)) {
            r.Ok = false;
            break;
        }
        bool found;
        // A quoted value may contain blanks, so it ends at a quote followed by a blank instead of
        // at the first blank; the blank appended above closes the last one.
        if (rest.startsWith(QLatin1Char('\''))) {
            rest.remove(0, 1);
            found = take(rest, QStringLiteral("' "), value);
        } else {
            found = take(rest, blank, value);
        }
        // For "title =" the appended blank lets "=" be read as the operator; rest is then empty,
        // no value is found and the text is rejected.
        if (!found) {
            r.Ok = false;
            break;
        }
        value = DecodeSqlText(value);

        int f = FieldOfColumn(column, Lang);
        // Both finishtime rows share a column, and the search returned the date row. A value that
        // begins with a percent sign is a macro, not a time, and belongs to the other row.
        if (f == ffFinishTime && value.startsWith(QLatin1Char('%')))
            f = ffFinishTimeValue;
        // These stay as they are for a column that is not in the table: the node then shows the
        // raw column, operator and value.
        QString caption = column;
        QString shown = value;
        bool isNumber = false;
        const qint64 n = value.toLongLong(&isNumber);
        if (f >= 0) {
            caption = FieldCaption(Lang, f);
            switch (FilterFields[f].Kind) {
            case TFilterValueKind::Text:
                SplitLikeOperator(op, shown, Lang);
                break;
            case TFilterValueKind::YesNo:
                shown = (value == QLatin1String("-1") || value == QLatin1String("1")) ? Lang.Yes : Lang.No;
                break;
            case TFilterValueKind::ChangeType:
                // The stored number is a position in ChangeTypes, so an empty list rejects every
                // change type.
                if (!isNumber || n < 0 || n >= Lang.ChangeTypes.size()) {
                    r.Ok = false;
                    break;
                }
                shown = Lang.ChangeTypes[static_cast<int>(n)];
                shown.replace(kTab, kThreeBlanks);
                break;
            case TFilterValueKind::Date:
                if (!isNumber) {
                    r.Ok = false;
                    break;
                }
                shown = DateText(n, Lang);
                break;
            case TFilterValueKind::Progress:
                if (!isNumber) {
                    r.Ok = false;
                    break;
                }
                // The reverse of the division in NodeToExpression: 9 is shown as 45.
                shown = QString::number(n * 5);
                break;
            case TFilterValueKind::DeadlineMacro:
                if (value == QLatin1String(kMacroToday))
                    shown = Lang.Today;
                else if (value == QLatin1String(kMacroDeadlineThreshold))
                    shown = Lang.Threshold;
                break;
            case TFilterValueKind::NumberedList: {
                const bool priority = f == ffPriority;
                // The highest stored value: priorities run from 0 to 4, states from 0 to 8. Shown
                // from 1, that is at most 9, so the single digit NodeToExpression reads is enough.
                const qint64 last = priority ? 4 : 8;
                if (!isNumber || n < 0 || n > last) {
                    r.Ok = false;
                    break;
                }
                const QStringList& texts = priority ? Lang.PriorityTexts : Lang.StateTexts;
                // A stored 2 is shown as "3 - " and its text. The number is what leads back to the
                // value; a missing text merely leaves the rest empty.
                shown = QString::number(n + 1) + QStringLiteral(" - ") + texts.value(static_cast<int>(n));
                break;
            }
            }
            // The breaks above leave just the switch; this one ends the loop before the bad
            // condition is added. Nodes read earlier stay in the tree.
            if (!r.Ok)
                break;
        }
        add(TFilterNodeKind::Condition, MakeConditionText(caption, op, shown));
    }
    return r;
}

QString NormalizeViewFilter(const QString& ViewFilter)
{
    // The same test as in CompileViewFilter, so a text already in stored form is not wrapped
    // twice. The bare text id = 1 becomes " AND (id = 1)", and an empty one stays empty.
    if (ViewFilter.isEmpty() || ViewFilter.left(5).compare(QLatin1String(" AND "), Qt::CaseInsensitive) == 0)
        return ViewFilter;
    return QStringLiteral(" AND (") + ViewFilter + QLatin1Char(')');
}

// Show keeps the rows with this value, otherwise they are left out: category = 'x' or category <>
// 'x', with x in the stored text form. Column is written as it is and must be a name the filter's
// whitelist accepts.
QString FilterByValueExpression(const QString& Column, bool Show, const QString& Value)
{
    return Column + (Show ? QStringLiteral(" = '") : QStringLiteral(" <> '")) + EncodeSqlText(Value)
        + QLatin1Char('\'');
}
