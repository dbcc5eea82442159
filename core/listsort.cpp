/*
 * Works purely on its arguments and keeps no state between calls. For sorting, the order returned
 * for one click serves as input for the next, which is how repeated clicks on a column flip the
 * direction. For paging, the functions build on each other: rows per page, page count, clamped
 * page, then offset.
 */
#include "core/listsort.h"

#include <algorithm>
#include <climits>

namespace {
const QChar kBar = QLatin1Char('|');
const QChar kStar = QLatin1Char('*');
} // namespace

QString ListSortKey(const QStringList& KeysByTag, int Tag)
{
    if (Tag < 0 || Tag >= KeysByTag.size())
        return QString();
    return KeysByTag.at(Tag);
}

QString ListSortOrderAfterClick(const QString& SortOrder, int Tag, const QList<int>& DisplayedTags, bool Shift,
                                const QStringList& KeysByTag)
{
    const QString key = ListSortKey(KeysByTag, Tag);
    if (key.isEmpty())
        return SortOrder;
    QStringList keys{key};
    for (const int t : DisplayedTags) {
        const QString other = ListSortKey(KeysByTag, t);
        if (t != Tag && !other.isEmpty())
            keys.append(other);
    }
    const QString order = keys.join(kBar);
    if (Shift)
        return kStar + order;
    // The leading column was clicked again, so the stored order keeps its tail: "a|b" becomes
    // "*a|b", then "a|b" again. The bar in the test stops key "a" from matching "ab|c".
    if (SortOrder.startsWith(key + kBar, Qt::CaseInsensitive))
        return kStar + SortOrder;
    if (SortOrder.startsWith(kStar + key + kBar, Qt::CaseInsensitive))
        return SortOrder.mid(1);
    return order;
}

int ListSortMarkTag(const QString& SortOrder, const QStringList& KeysByTag, bool* Descending)
{
    for (int tag = 0; tag < KeysByTag.size(); ++tag) {
        const QString& key = KeysByTag.at(tag);
        if (key.isEmpty())
            continue;
        const bool asc = SortOrder.startsWith(key + kBar);
        if (asc || SortOrder.startsWith(kStar + key + kBar)) {
            if (Descending)
                *Descending = !asc;
            return tag;
        }
    }
    if (Descending)
        *Descending = false;
    return -1;
}

int ListItemsPerPage(int ItemsPerPage)
{
    return ItemsPerPage < 1 ? kListDefaultItemsPerPage : ItemsPerPage;
}

int ListPageCount(qint64 Rows, int ItemsPerPage)
{
    // C++ division truncates toward zero: 0 rows give (-1) / n + 1 = 1.
    const qint64 pages = (Rows - 1) / ListItemsPerPage(ItemsPerPage) + 1;
    // Clamping before the cast keeps a huge row count from wrapping in int.
    return int(std::clamp<qint64>(pages, 1, INT_MAX));
}

int ListClampPage(int Page, int PageCount)
{
    int page = Page < 1 ? 1 : Page;
    if (PageCount >= 1 && page > PageCount)
        page = PageCount;
    return page;
}

TListPageWindow ListPageWindow(qint64 Rows, int Page, int ItemsPerPage)
{
    // With 95 rows, 40 per page and page 5 requested, PageCount is 3, Page becomes 3 and Offset
    // 80.
    TListPageWindow w;
    const int perPage = ListItemsPerPage(ItemsPerPage);
    w.PageCount = ListPageCount(Rows, perPage);
    w.Page = ListClampPage(Page, w.PageCount);
    w.Limit = perPage;
    w.Offset = std::max<qint64>(0, qint64(perPage) * (w.Page - 1));
    return w;
}
