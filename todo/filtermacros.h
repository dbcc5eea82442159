#pragma once
// Query-time macros of the filter language.
//
// A stored filter may hold macros that stand for values known only when the
// list is queried: the product version shown on the product page, today's
// date and the deadline warning threshold. The two quoted version macros
// turn a text comparison into a comparison with a column, and the joiners
// "ANDNOT" and "ORNOT" become "AND NOT" and "OR NOT".
//
// The values come in a TFilterMacroContext filled by the caller, so the same
// filter can be expanded for any day and any settings.

#include <QString>
#include <QStringList>

#include <QtGlobal>

inline constexpr char kMacroProductVersion[] = "%PRODUCTVERSION%";
inline constexpr char kMacroProjectVersion[] = "%PROJECTVERSION%";   // used with its quotes
inline constexpr char kMacroToDoVersion[] = "%TODOVERSION%";         // used with its quotes
inline constexpr char kMacroToday[] = "%TODAY%";
inline constexpr char kMacroDeadlineThreshold[] = "%TODODEADLINETHRESHOLD%";

// Columns the quoted version macros stand for.
inline constexpr char kMacroProjectVersionColumn[] = "projects.version";
inline constexpr char kMacroToDoVersionColumn[] = "todo.version";

// Every macro name above, for readers that must not take a macro's "%"
// for a LIKE wildcard.
QStringList KnownFilterMacros();

struct TFilterMacroContext {
    QString ProductVersion;    // the product page's version field as it stands
    qint64 Today = 0;          // today's day number (days since 1899-12-30, local date)
    int WarnFinishDays = 0;    // Settings\ToDo\WarnFinishDays
};

// A context for the current local date.
TFilterMacroContext CurrentFilterMacroContext(const QString& ProductVersion, int WarnFinishDays);

// Unix seconds of tomorrow at 00:00, the value of %TODAY%: a deadline before
// it is due today or earlier.
qint64 FilterMacroTodaySeconds(const TFilterMacroContext& Context);
// Unix seconds of today + WarnFinishDays at 00:00, the value of
// %TODODEADLINETHRESHOLD%.
qint64 FilterMacroThresholdSeconds(const TFilterMacroContext& Context);

// The filter text with every macro replaced, in this order, each as plain,
// case-sensitive replacement anywhere in the text: %PRODUCTVERSION% (the
// product version, encoded), '%PROJECTVERSION%' and '%TODOVERSION%' (with
// their quotes, the columns), %TODAY%, %TODODEADLINETHRESHOLD%, ANDNOT,
// ORNOT. This is the filter as text; queries use CompileViewFilter, which
// applies the same macros with bound values.
QString ExpandFilterMacros(const QString& Filter, const TFilterMacroContext& Context);

// The macros that may stand inside a quoted value, replaced in the order of
// ExpandFilterMacros: %PRODUCTVERSION% (encoded), %TODAY%,
// %TODODEADLINETHRESHOLD%. The joiners are not touched: inside a value they
// are plain text.
QString ExpandValueMacros(const QString& Value, const TFilterMacroContext& Context);
