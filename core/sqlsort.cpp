#include "core/sqlsort.h"

namespace {

const QString Asc = QStringLiteral("COLLATE NOCASE ASC");
const QString Desc = QStringLiteral("COLLATE NOCASE DESC");

// One item without its "*": its columns, each followed by the direction.
QString ItemToSql(const QStringList& Columns, bool Descending)
{
    const QString item = Columns.join(QLatin1Char(','));
    if (item == QLatin1String("version"))
        Descending = !Descending;
    const QString& dir = Descending ? Desc : Asc;
    QStringList parts;
    parts.reserve(Columns.size());
    for (const QString& c : Columns)
        parts.append(c + QLatin1Char(' ') + dir);
    return parts.join(QStringLiteral(", "));
}

bool IsWhitelisted(const QString& Column, const QStringList& Whitelist)
{
    if (Column.isEmpty())
        return false;
    for (const QString& w : Whitelist)
        if (QString::compare(w.trimmed(), Column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Whitelist null: every item is taken as it is (the trusted default).
QString Convert(const QString& SortOrder, const QStringList* Whitelist)
{
    QStringList out;
    const QStringList items = SortOrder.split(QLatin1Char('|'));
    for (const QString& raw : items) {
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
                c = c.trimmed();
                if (!IsWhitelisted(c, *Whitelist)) {
                    ok = false;
                    break;
                }
            }
        }
        if (ok)
            out.append(ItemToSql(columns, descending));
    }
    return out.join(QStringLiteral(", "));
}

} // namespace

QString SortOrderToSql(const QString& SortOrder, const QStringList& Whitelist, const QString& Default)
{
    const QString sql = Convert(SortOrder, &Whitelist);
    return sql.isEmpty() ? Convert(Default, nullptr) : sql;
}
