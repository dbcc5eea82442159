#pragma once
// Stored sort orders and the ORDER BY text built from them.
//
// A sort order is a list of items separated by "|"; each item is a column
// expression, or several joined by "," (sorted together), optionally preceded
// by "*" for descending order: "state|*priority|a,b".

#include <QString>
#include <QStringList>

#include <vector>

// The text that follows "ORDER BY" for SortOrder. Every column expression of
// every item must be one of Whitelist (compared without regard to case,
// surrounding blanks ignored); an item with any other column is dropped as a
// whole, since sort orders come from the settings file and must never carry
// SQL of their own into a query. When no item is left, the result is built
// from Default, the list's own default sort order, which is trusted and not
// checked. The result is empty only when Default gives nothing either.
//
// Per item: descending when it begins with "*", else ascending, both with
// "COLLATE NOCASE"; the item "version" exactly (same case, no table prefix)
// sorts the other way round; every column of the item gets the direction.
// "state|*priority|a,b" gives "state COLLATE NOCASE ASC, priority COLLATE
// NOCASE DESC, a COLLATE NOCASE ASC, b COLLATE NOCASE ASC".
QString SortOrderToSql(const QString& SortOrder, const QStringList& Whitelist, const QString& Default);

// One column of such an ORDER BY and its direction.
struct TSqlSortTerm {
    QString Column;
    bool Descending = false;
};
// The terms that SortOrderToSql joins, by the same rules.
std::vector<TSqlSortTerm> SortOrderToTerms(const QString& SortOrder, const QStringList& Whitelist,
                                           const QString& Default);
// Terms as SortOrderToSql writes them: "column COLLATE NOCASE ASC" or
// "... DESC", joined by ", ".
QString SortTermsToSql(const std::vector<TSqlSortTerm>& Terms);
