#pragma once
// The filter language of the to-do lists, as the filter dialogs see it.
//
// A filter text is a sequence of blank-separated items: joiners ("AND",
// "OR", "ANDNOT", "ORNOT"), blocks ("(" items ")") and conditions
// (column, operator, value). The dialogs edit a filter as an expression tree
// whose nodes carry a text and a kind; this file converts between that tree
// and the filter text, and holds the field table that ties dialog captions
// to columns and value forms.
//
// Everything here is plain data: the captions of the current language and
// the settings lists (change types, priority and state texts) come in a
// TFilterLanguage, so the conversions run without a window or settings. The filter text
// never reaches SQL as it stands: see todo/filtercompiler.h.

#include <QString>
#include <QStringList>

class QDate;

#include <vector>

// How the value of a field is shown in the dialog and written into the text.
enum class TFilterValueKind {
    Text,            // quoted, encoded text; extra operators starts with / contains / ends with
    YesNo,           // -1 (set) or 0
    ChangeType,      // index into the change-type list
    Date,            // Unix seconds of the day at 12:00:00
    Progress,        // stored step, percentage / 5
    DeadlineMacro,   // %TODAY% or %TODODEADLINETHRESHOLD%
    NumberedList,    // priority 0..4 or state 0..8, shown from 1
};

// One row of the field table: the dialogs offer the fields in this order,
// and the position in the table is the field number.
struct TFilterField {
    const char* CaptionKey;       // language key
    const char* DefaultCaption;   // German default, UTF-8
    const char* Column;           // to-do columns without prefix, project columns with "projects."
    TFilterValueKind Kind;
};

// Fields 0..15 exist in both dialogs, 16..27 only in the overview dialog.
inline constexpr int kProjectFilterFieldCount = 16;
inline constexpr int kOverviewFilterFieldCount = 28;
extern const TFilterField FilterFields[kOverviewFilterFieldCount];

// Field numbers the conversions treat specially.
enum TFilterFieldNo : int {
    ffTitle = 0, ffDescription = 1, ffIdNumber = 2, ffPrivate = 3, ffChangelog = 4,
    ffCategory = 5, ffType = 6, ffCreateTime = 7, ffProgress = 8, ffAssignedBy = 9,
    ffAssignedTo = 10, ffFinishTime = 11, ffFinishTimeValue = 12, ffVersion = 13,
    ffPriority = 14, ffState = 15, ffPrjVersion = 20,
};

// The column a field writes: in the overview dialog every to-do column
// carries the prefix "todo.".
QString FilterFieldColumn(int FieldNo, bool Overview);

// Kinds of tree nodes; the value is the node's image index in the main image list.
enum class TFilterNodeKind : int {
    Block = 47,
    Joiner = 48,
    Condition = 49,
};

// One node of the expression tree. Only blocks have children in trees built
// by the dialogs; any node with children is written the same way.
struct TFilterNode {
    TFilterNodeKind Kind = TFilterNodeKind::Condition;
    QString Text;
    std::vector<TFilterNode> Children;
};
using TFilterTree = std::vector<TFilterNode>;   // the top-level nodes

// Captions and lists the conversions read: the dialog's field list and
// joiner list in the current language, and the settings lists.
struct TFilterLanguage {
    bool Overview = false;          // overview dialog: prefixed columns, 28 fields
    QStringList FieldCaptions;      // the dialog's field list (16 or 28 entries)
    QStringList JoinerCaptions;     // "UND", "ODER", "UND NICHT", "ODER NICHT"
    QString StartsWith;             // "beginnt mit"
    QString Contains;               // "enthält"
    QString EndsWith;               // "endet mit"
    QString Yes;                    // "Ja"
    QString No;                     // "Nein"
    QString Today;                  // "Heute"
    QString Threshold;              // "Warnschwelle"
    QString BlockText;              // "Block"
    QStringList ChangeTypes;        // Settings\ToDo\ChangeTypeList: symbol TAB label per entry
    QStringList PriorityTexts;      // Settings\ToDo\Priority\String1..5
    QStringList StateTexts;         // Settings\ToDo\State\String1..9
    QString DateFormat;             // the locale's short date (letters of core/dateformat.h)
};

// Captions in the loaded language (GetLangText); the date format is the
// system locale's short date with a four-digit year. The settings lists are
// left empty for the caller to fill.
TFilterLanguage MakeFilterLanguage(bool Overview);

// A date as the dialogs show it (Lang.DateFormat) and read back; a text
// that is not a date in that format gives a null date.
QString FilterDateText(const QDate& Date, const TFilterLanguage& Lang);
QDate FilterDateFromText(const QString& Text, const TFilterLanguage& Lang);

// The comparison operators every field offers, in dialog order.
QStringList FilterCompareOperators();   // "=", "<>", "<", "<=", ">", ">="

// Language keys and German defaults of the texts the dialogs show around
// the conversions.
inline constexpr char kBadFilterTitleKey[] = "ToDoFM|MsgBadFilterTitle";
inline constexpr char kBadFilterTitleDefault[] = "Fehler beim Laden des Filters";
inline constexpr char kBadFilterTextKey[] = "ToDoFM|MsgBadFilterText";
inline constexpr char kBadFilterTextDefault[] = "Der Filter hat ein falsches Format.";

// The dialogs' marker for "no filter selected": the one character 0.
QString NoFilterMarker();

// Condition node text: a double quote, the field caption, a double quote and
// a blank, the operator caption, a blank and a double quote, the shown value,
// a double quote.
QString MakeConditionText(const QString& FieldCaption, const QString& OperatorCaption,
                          const QString& ShownValue);
struct TConditionParts {
    QString FieldCaption;
    QString OperatorCaption;
    QString ShownValue;
};
TConditionParts SplitConditionText(const QString& NodeText);

// The condition text of a text field: the three extra operators become LIKE
// patterns, any other operator compares with the quoted value. Value is
// already encoded.
QString BuildTextCondition(const QString& Value, const QString& Operator, const QString& Column,
                           const TFilterLanguage& Lang);

// Turns "LIKE" and its pattern back into one of the three text-operator
// captions and the plain value. Exactly one rule applies; a "%" that belongs
// to a known macro at the edge of the value is not a wildcard. A pattern with
// no wildcard at its edges keeps the operator "LIKE".
void SplitLikeOperator(QString& Operator, QString& Value, const TFilterLanguage& Lang);

// The filter text of one node without its children. Ok (when given) becomes
// false when the node's value cannot be converted (a date or a progress
// value that is not valid); the node then gives the empty text.
QString NodeToExpression(const QString& NodeText, TFilterNodeKind Kind, const TFilterLanguage& Lang,
                         bool* Ok = nullptr);
// The text of a node's children.
QString SubtreeToExpression(const TFilterNode& Node, const TFilterLanguage& Lang, bool* Ok = nullptr);
// The text of the whole tree, trimmed: what the dialogs store and return.
QString TreeToExpression(const TFilterTree& Tree, const TFilterLanguage& Lang, bool* Ok = nullptr);

struct TExpressionToTreeResult {
    TFilterTree Tree;
    // False when the text has a bad format: the dialog then shows the
    // bad-format message; Tree keeps the nodes read before the fault.
    bool Ok = true;
    // False for the no-filter marker: the dialog disables its editing controls.
    bool EditingEnabled = true;
    // Child indexes from the top level down to the last node added (the
    // node the dialog selects); empty when no node was added.
    std::vector<int> SelectedPath;
};
// Blocks nest at most kMaxFilterTreeNesting deep; a deeper text is read
// like any other bad text.
inline constexpr int kMaxFilterTreeNesting = 64;
TExpressionToTreeResult ExpressionToTree(const QString& Text, const TFilterLanguage& Lang);

// Stored form of a view filter: empty, or " AND (" + filter text + ")". A
// non-empty text that does not begin with " AND " (letter case ignored) is
// wrapped; anything else stays as it is.
QString NormalizeViewFilter(const QString& ViewFilter);

// Fixed filter texts of the view-filter commands.
inline constexpr char kToDoFilterHideDone[] = "state <> 7";
inline constexpr char kToDoFilterHideDoneOld[] =
    "(state <> 7 OR (state = 7 AND version >= '%PRODUCTVERSION%'))";
inline constexpr char kOvrToDoFilterHideDone[] = "state <> 7";
inline constexpr char kOvrToDoFilterHideDoneOld[] =
    "(todo.state <> 7 OR (todo.state = 7 AND todo.version >= projects.version))";

// Show / hide like the selected row: Column + " = " (Show) or " <> " + the
// row's value encoded and quoted. Numeric columns compare with the quoted number.
QString FilterByValueExpression(const QString& Column, bool Show, const QString& Value);
