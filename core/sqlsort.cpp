/*
 * Turns a stored sort order into ORDER BY text in two stages: the string is first parsed into
 * column and direction terms, then the terms are joined as SQL. Stored text passes the whitelist
 * during parsing, so a rejected item leaves no trace in the terms. The default goes through the
 * same parser without that check.
 */
#include "core/sqlsort.h"

namespace {

// One item without its "*": its columns, each with the direction.
void AppendItemTerms(const QStringList& Columns, bool Descending, std::vector<TSqlSortTerm>& Terms)
{
    // The joined text must be exactly "version", so "version,name" is not reversed. "version"
    // gives DESC and "*version" gives ASC.
    if (Columns.join(QLatin1Char(',')) == QLatin1String("version"))
        Descending = !Descending;
    for (const QString& c : Columns)
        Terms.push_back({c, Descending});
}

bool IsWhitelisted(const QString& Column, const QStringList& Whitelist)
{
    // Splitting "a,,b" yields an empty column; refusing it here drops the item even if the
    // whitelist holds an empty entry.
    if (Column.isEmpty())
        return false;
    for (const QString& w : Whitelist)
        if (QString::compare(w.trimmed(), Column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Whitelist null: every item is taken as it is (the trusted default).
std::vector<TSqlSortTerm> Convert(const QString& SortOrder, const QStringList* Whitelist)
{
    std::vector<TSqlSortTerm> out;
    const QStringList items = SortOrder.split(QLatin1Char('|'));
    for (const QString& raw : items) {
        // Splitting an empty order still yields one empty item; skipping it leaves no terms, which
        // brings in the default.
        if (raw.isEmpty())
            continue;
        QString item = raw;
        const bool descending = item.startsWith(QLatin1Char('*'));
        if (descending)
            item.remove(0, 1);
        QStringList columns = item.split(QLatin1Char(','));
        bool ok = true;
        if (Whitelist) {
            for (QString& c : columns) {
                // Trimmed in place, so the term carries the column without blanks but in the
                // letter case of the stored text.
                c = c.trimmed();
                if (!IsWhitelisted(c, *Whitelist)) {
                    ok = false;
                    break;
                }
            }
        }
        if (ok)
            AppendItemTerms(columns, descending, out);
    }
    return out;
}

} // namespace

std::vector<TSqlSortTerm> SortOrderToTerms(const QString& SortOrder, const QStringList& Whitelist,
                                           const QString& Default)
{
    std::vector<TSqlSortTerm> terms = Convert(SortOrder, &Whitelist);
    // The default replaces the order only when nothing survived; surviving items are not topped up
    // from it.
    return terms.empty() ? Convert(Default, nullptr) : terms;
}

QString SortTermsToSql(const std::vector<TSqlSortTerm>& Terms)
{
    QStringList parts;
    parts.reserve(qsizetype(Terms.size()));
    // In SQL a direction applies to its own term alone, so "a, b DESC" would leave a ascending;
    // hence it is repeated per column.
    for (const TSqlSortTerm& t : Terms)
        parts.append(t.Column + (t.Descending ? QStringLiteral(" COLLATE NOCASE DESC") : QStringLiteral(" COLLATE NOCASE ASC")));
    return parts.join(QStringLiteral(", "));
}

QString SortOrderToSql(const QString& SortOrder, const QStringList& Whitelist, const QString& Default)
{
    return SortTermsToSql(SortOrderToTerms(SortOrder, Whitelist, Default));
}
