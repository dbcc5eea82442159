/*
 * Turns search bar text into a pattern, reads the names of attached files and runs list queries
 * page by page. OwnerFilesTexts goes through ForIdChunks, so that a long id list is spread over
 * several statements, while OwnerFiles asks for a single row. Both catch a failing query and
 * return an empty result; RunPagedQuery lets the exception through to its caller.
 */
#include "contacts/contactsdb.h"

#include "core/listsort.h"
#include "mainwindow/attachedfiles.h"

#include <algorithm>

TContactsSearchText ParseContactsSearchText(const QString& SearchText)
{
    TContactsSearchText s;
    QString t = SearchText;
    t.replace(QLatin1Char('*'), QLatin1Char('%'));
    if (t.isEmpty()) {
        s.Kind = TContactsSearchText::Nothing;
        return s;
    }
    // Tested before "^" is removed, so "^*" is not All: it becomes a negated Search with the
    // pattern "%".
    if (t == QLatin1String("%")) {
        s.Kind = TContactsSearchText::All;
        return s;
    }
    s.Kind = TContactsSearchText::Search;
    if (t.startsWith(QLatin1Char('^'))) {
        t.remove(0, 1);
        s.Negate = true;
    }
    // Compared after the "^" has gone: "^-" gives a negated empty Pattern, as "^" alone does.
    if (t == QLatin1String("-"))
        t.clear();
    s.Pattern = t;
    return s;
}

void ForIdChunks(const std::vector<qint64>& Ids, size_t WholeTableAbove,
                 const std::function<void(const QString& InList, const TSqlParams& Params)>& Query)
{
    // Each id takes one placeholder and SQLite limits how many a statement may have, so 1200 ids
    // become three calls with 500, 500 and 200.
    constexpr size_t kChunk = 500;
    if (Ids.empty())
        return;
    // Strictly greater: with a limit of 2000, exactly 2000 ids still run as four chunks.
    if (Ids.size() > WholeTableAbove) {
        Query(QString(), {});
        return;
    }
    for (size_t from = 0; from < Ids.size(); from += kChunk) {
        TSqlParams p;
        QStringList marks;
        for (size_t i = from; i < std::min(Ids.size(), from + kChunk); ++i) {
            p.push_back(Ids[i]);
            marks.append(QStringLiteral("?"));
        }
        Query(QStringLiteral(" IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'), p);
    }
}

QHash<qint64, QString> OwnerFilesTexts(TSQLiteDatabase& Db, int TableId, const std::vector<qint64>& Ids)
{
    QHash<qint64, QStringList> files;
    try {
        // The inner Ids is one chunk and hides the full list. TableId is bound first because the
        // placeholders are filled by position. In the whole-table case the result also holds rows
        // that were not asked for.
        ForIdChunks(Ids, 2000, [&](const QString& InList, const TSqlParams& Ids) {
            TSqlParams p{qint64(TableId)};
            p.insert(p.end(), Ids.begin(), Ids.end());
            auto t = Db.GetTable(QStringLiteral("SELECT tablerowid, filename FROM files WHERE tableid = ?")
                                     + (InList.isEmpty() ? QString() : QStringLiteral(" AND tablerowid") + InList)
                                     + QStringLiteral(" ORDER BY filename COLLATE NOCASE;"),
                                 p);
            for (; !t->Eof(); t->Next())
                files[ContactsIntCell(*t, 0)].append(FileNamePart(t->FieldAsString(1)));
        });
    } catch (const ESQLiteException&) {
        files.clear();   // the files column stays empty
    }
    QHash<qint64, QString> texts;
    for (auto it = files.constBegin(); it != files.constEnd(); ++it)
        texts.insert(it.key(), it.value().join(QStringLiteral(", ")));
    return texts;
}

std::vector<std::pair<qint64, QString>> OwnerFiles(TSQLiteDatabase& Db, int TableId, qint64 RowId)
{
    std::vector<std::pair<qint64, QString>> files;
    try {
        auto t = Db.GetTable(QStringLiteral("SELECT id, filename FROM files WHERE tableid = ? AND tablerowid = ? "
                                            "ORDER BY filename COLLATE NOCASE;"),
                             TSqlParams{qint64(TableId), RowId});
        for (; !t->Eof(); t->Next())
            files.emplace_back(ContactsIntCell(*t, 0), FileNamePart(t->FieldAsString(1)));
    } catch (const ESQLiteException&) {
        files.clear();
    }
    return files;
}

std::unique_ptr<TSQLiteTable> RunPagedQuery(TSQLiteDatabase& Db, const TPagedQuery& Query, int& Page, int& PageCount)
{
    if (!Query.UsePageView) {
        Page = 1;
        PageCount = 1;
        return Db.GetTable(Query.Select + QLatin1Char(';'), Query.Params);
    }
    const int perPage = ListItemsPerPage(Query.ItemsPerPage);
    // A known PageCount is reused without Recount, so the caller has to keep it between calls.
    if (PageCount < 1 || Query.Recount) {
        auto c = Db.GetTable(Query.Count, Query.Params);
        PageCount = ListPageCount(c->RowCount() > 0 ? ContactsIntCell(*c, 0) : 0, perPage);
    }
    // Clamping has to follow the count, as the rows may have become fewer since Page was chosen.
    Page = ListClampPage(Page, PageCount);
    TSqlParams params = Query.Params;
    params.push_back(qint64(perPage));
    // Page 3 with 40 rows a page skips 80. The cast comes first so that the product is computed in
    // 64 bits.
    params.push_back(qint64(perPage) * (Page - 1));
    return Db.GetTable(Query.Select + QStringLiteral(" LIMIT ? OFFSET ?;"), params);
}
