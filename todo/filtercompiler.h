#pragma once
// Safe compilation of stored filters into SQL conditions.
//
// A stored view filter comes from the settings file, which may sit in a
// shared folder, so its text is never pasted into a query. It is read with
// the filter grammar instead:
//
//   expression := term { joiner term }
//   joiner     := AND | OR | ANDNOT | ORNOT        (ANDNOT = AND NOT, ORNOT = OR NOT)
//   term       := { NOT } ( "(" expression ")" | condition )
//   condition  := column operator operand
//   operator   := = | <> | < | <= | > | >= | LIKE
//   operand    := 'text' | number | macro | column
//
// Columns must be on the list's whitelist (letter case ignored), blocks nest
// at most kMaxFilterNesting deep, and every literal and macro becomes a bound
// parameter. Anything else fails to compile; the caller then shows an empty
// list, as it does when a query fails.
//
// Text literals are bound exactly as written: the filter's quoted texts are
// already in the stored text form (the dialogs encode them), the form in
// which the column values are stored. The macros %PRODUCTVERSION%, %TODAY%
// and %TODODEADLINETHRESHOLD% are replaced inside quoted texts as well; a
// quoted text that is exactly '%PROJECTVERSION%' or '%TODOVERSION%' stands
// for the column projects.version or todo.version.

#include "core/sqlitedb.h"
#include "todo/filtermacros.h"

#include <QString>
#include <QStringList>

inline constexpr int kMaxFilterNesting = 64;

struct TCompiledFilter {
    bool Ok = true;
    // Empty (no filter) or " AND (" + condition + ")", to be appended right
    // after the query's own condition (for example "projectid = ?"); the
    // parentheses keep every filter inside that condition.
    QString Sql;
    TSqlParams Params;   // the values of Sql's ? marks, in order
    QString Error;       // why the filter did not compile
};

// The names a filter may use and the column each one is written as:
// accepted name (letter case ignored) -> written column.
struct TFilterColumn {
    QString Name;
    QString Column;
};
using TFilterColumnMap = QList<TFilterColumn>;

// Compiles a view filter in its stored form (" AND (" + filter text + ")")
// or as a bare filter text. An empty filter gives an empty condition.
// Columns accepts each name as it is written.
TCompiledFilter CompileViewFilter(const QString& ViewFilter, const QStringList& Columns,
                                  const TFilterMacroContext& Context);
TCompiledFilter CompileViewFilter(const QString& ViewFilter, const TFilterColumnMap& Columns,
                                  const TFilterMacroContext& Context);

// The columns a filter of a project's to-do list may name: the columns of
// the todo table, bare and with the prefix "todo.".
QStringList ToDoFilterColumns();

// The names a filter of the list of all projects' to-dos may use: every
// column of todo as "todo.x" and of projects as "projects.x"; a bare name
// that only one of the two tables has means that table's column. Names both
// tables have (id, title, type, version, description) are accepted only
// with their prefix, as SQLite would call them ambiguous.
TFilterColumnMap OverviewFilterColumns();
