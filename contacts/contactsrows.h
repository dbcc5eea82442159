#pragma once
// The row plumbing the address book's data functions share: one row of a
// fixed column list read, inserted and updated; rows deleted with their
// attached files in one transaction; the LIKE terms and the filter of a
// search-bar text; one page of a list read into rows. Every value is bound.

#include "contacts/contactsdb.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <span>
#include <vector>

// A gender cell; NULL reads 3 (unknown).
inline int ContactsGenderCell(const TSQLiteTable& T, int Index)
{
    return T.IsNull(Index) ? 3 : int(T.FieldAsInteger(Index));
}

// The image of gender Gender: Base + Gender, a gender outside 0..3
// counting as 3 (unknown).
inline int ContactsGenderImage(int Base, int Gender)
{
    return Base + (Gender >= 0 && Gender <= 3 ? Gender : 3);
}

// An e-mail cell of the lists: Text trimmed, every line end replaced by
// ", ".
QString ContactsEMailCell(const QString& Text);

// Prefix + each of Columns, appended to List.
QStringList AppendQualifiedColumns(QStringList List, const QString& Prefix, std::span<const char* const> Columns);

// "<column> LIKE ?" (with Negate "<column> NOT LIKE ?") for each of
// Columns, joined by " OR "; Pattern is added to Params once per column.
template <class TParams>
QString ContactsLikeTerms(const QStringList& Columns, const QString& Pattern, bool Negate, TParams& Params)
{
    const QString op = Negate ? QStringLiteral(" NOT LIKE ?") : QStringLiteral(" LIKE ?");
    QStringList terms;
    for (const QString& c : Columns) {
        terms.append(c + op);
        Params.push_back(Pattern);
    }
    return terms.join(QStringLiteral(" OR "));
}

// The list filter (TFilter: Kind with Nothing, All and Search, Fields,
// Pattern, Negate) of a search-bar text over the field set Fields.
template <class TFilter, class TFields>
TFilter ContactsSearchFilter(const QString& SearchText, TFields Fields)
{
    const TContactsSearchText t = ParseContactsSearchText(SearchText);
    TFilter f;
    f.Fields = Fields;
    f.Kind = t.Kind == TContactsSearchText::Nothing ? TFilter::Nothing
             : t.Kind == TContactsSearchText::All   ? TFilter::All
                                                    : TFilter::Search;
    f.Pattern = t.Pattern;
    f.Negate = t.Negate;
    return f;
}

// Reads the row Id of Table (all its columns) into Values by the names of
// Columns: a column the table lacks reads empty, every other one as Cell
// gives it (Column: its index in Columns, Field: its index in T). Rest, when
// set, reads more of the row. False when there is not exactly one such row
// (Values unchanged) or the query failed.
bool ReadContactsRow(TSQLiteDatabase& Db, const char* Table, qint64 Id, std::span<const char* const> Columns,
                     std::span<QString> Values,
                     const std::function<QString(const TSQLiteTable& T, size_t Column, int Field)>& Cell,
                     const std::function<void(const TSQLiteTable& T)>& Rest = {});

// "INSERT INTO Table(FirstColumn,Columns...) VALUES(?,...)" with Params
// (FirstColumn left out when empty); the new id, -1 when it failed.
qint64 InsertContactsRow(TSQLiteDatabase& Db, const QString& Table, std::span<const char* const> Columns,
                         const TSqlParams& Params, const QString& FirstColumn = QString());
// "UPDATE Table SET Columns...=? WHERE id=?" with Params and Id.
bool UpdateContactsRow(TSQLiteDatabase& Db, const QString& Table, std::span<const char* const> Columns,
                       TSqlParams Params, qint64 Id);

// Runs Body in an exclusive transaction. When Body returns true and the
// commit succeeds, the attachment copies Body collected in Copies are
// removed and the result is true; otherwise everything is rolled back and
// no copy is removed.
bool RunContactsDelete(TSQLiteDatabase& Db, const std::function<bool(QStringList& Copies)>& Body);
// Inside RunContactsDelete: deletes the attached-file rows of the row
// RowId of owner kind TableId and adds the paths of their copies to Copies.
bool DeleteOwnedFileRows(TSQLiteDatabase& Db, int TableId, qint64 RowId, const QString& AttachmentsDir,
                         QStringList& Copies);

// The ids (member Id) of Rows, in their order.
template <class TRows>
std::vector<qint64> ContactsRowIds(const TRows& Rows)
{
    std::vector<qint64> ids;
    ids.reserve(Rows.size());
    for (const auto& row : Rows)
        ids.push_back(row.Id);
    return ids;
}

// The start of a list result (Page, PageCount): PageCount as known so far
// with paging, 1 without. False, with one page, for a filter that lists
// nothing (ListsNothing): the list then stays empty without a query.
template <class TRequest, class TResult>
bool StartContactsList(const TRequest& Request, bool ListsNothing, TResult& Result)
{
    Result.PageCount = Request.UsePageView ? Request.PageCount : 1;
    if (ListsNothing) {
        Result.PageCount = 1;
        return false;
    }
    return true;
}

// Runs the list query Select/Count with Params as RunPagedQuery does, with
// the paging of Request (UsePageView, ItemsPerPage, Page, PageCount,
// Recount), and adds a row made by ReadRow for each row read to Result.Rows;
// Result.Page and, with paging, Result.PageCount are updated. A failing
// query gives Result.Ok false, no rows and false.
template <class TRequest, class TResult, class TReadRow>
bool ReadContactsList(TSQLiteDatabase& Db, const QString& Select, const QString& Count, const TSqlParams& Params,
                      const TRequest& Request, TResult& Result, TReadRow ReadRow)
{
    try {
        TPagedQuery q{Select, Count, Params, Request.UsePageView, Request.ItemsPerPage, Request.Recount};
        Result.Page = Request.Page;
        int pageCount = Request.PageCount;
        auto t = RunPagedQuery(Db, q, Result.Page, pageCount);
        if (Request.UsePageView)
            Result.PageCount = pageCount;
        Result.Rows.reserve(size_t(t->RowCount()));
        for (; !t->Eof(); t->Next())
            Result.Rows.push_back(ReadRow(*t));
    } catch (const ESQLiteException&) {
        Result.Ok = false;
        Result.Rows.clear();
        return false;
    }
    return true;
}
