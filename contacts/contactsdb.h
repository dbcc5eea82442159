#pragma once
// Small database helpers of the address book's data functions.
#include "core/sqlitedb.h"

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

// An integer cell; NULL reads 0.
inline qint64 ContactsIntCell(const TSQLiteTable& T, int Index)
{
    return T.IsNull(Index) ? 0 : T.FieldAsInteger(Index);
}

// Runs one statement with bound values; false when it failed.
inline bool ContactsExec(TSQLiteDatabase& Db, const QString& Sql, const TSqlParams& Params = {})
{
    try {
        Db.ExecSQL(Sql, Params);
        return true;
    } catch (const ESQLiteException&) {
        return false;
    }
}

// The text of a search bar: empty -> Nothing; "*" or "%" (after every "*"
// became "%") -> All; otherwise a leading "^" negates, a remaining "-"
// means the empty text, and the pattern matches whole fields.
struct TContactsSearchText {
    enum TKind { Nothing, All, Search };
    TKind Kind = All;
    QString Pattern;
    bool Negate = false;
};
TContactsSearchText ParseContactsSearchText(const QString& SearchText);

// Calls Query once per chunk of Ids with InList " IN (?,?,...)" and the ids
// bound; with more than WholeTableAbove ids, once with an empty InList (the
// caller then reads every row). Nothing for no ids.
void ForIdChunks(const std::vector<qint64>& Ids, size_t WholeTableAbove,
                 const std::function<void(const QString& InList, const TSqlParams& Params)>& Query);

// The files column of the rows Ids of owner kind TableId: the file-name
// parts ordered by name without regard to case, joined by ", ". One query
// per chunk of ids; a failing query leaves every text empty.
QHash<qint64, QString> OwnerFilesTexts(TSQLiteDatabase& Db, int TableId, const std::vector<qint64>& Ids);

// The attached files of one row: (files.id, file-name part), ordered by
// file name without regard to case.
std::vector<std::pair<qint64, QString>> OwnerFiles(TSQLiteDatabase& Db, int TableId, qint64 RowId);

// One list query of the address book with its pages. Without paging Select
// runs as it is (Page 1). With paging the rows are counted with Count (only
// when PageCount is below 1 or Recount is set), Page is kept inside
// 1..PageCount and only that page's rows are read. Page and PageCount are
// updated; an ESQLiteException of a failing query is passed on.
struct TPagedQuery {
    QString Select;   // without LIMIT and ";"
    QString Count;
    TSqlParams Params;
    bool UsePageView = false;
    int ItemsPerPage = 40;
    bool Recount = true;
};
std::unique_ptr<TSQLiteTable> RunPagedQuery(TSQLiteDatabase& Db, const TPagedQuery& Query, int& Page, int& PageCount);
