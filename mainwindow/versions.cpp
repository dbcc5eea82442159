/*
 * Lists, reads, stores and deletes the versions of a project along with their attached files. Sort
 * orders are texts of keys, and the whitelist made from SortKeys is handed to every helper that
 * interprets them. ReadVersionList runs one query for versions and one for files and joins the
 * results in memory. DeleteVersionRows works in one transaction and removes file copies only after
 * it has ended. ReadVersion and DeleteVersionRows report a database error as false; the other
 * database functions let the exception through.
 */
#include "mainwindow/versions.h"

#include "core/sqlitedb.h"
#include "core/listsort.h"
#include "core/sqlsort.h"
#include "core/timeutils.h"
#include "mainwindow/attachedfiles.h"

#include <QDate>
#include <QHash>

namespace {

// The position is the tag that VersionSortKey accepts, so 0 is "version" and 4 is "id". A new key
// also needs a higher SortKeyCount and a place in DefaultVersionSortOrder.
const char* const SortKeys[] = {"version", "publishtime", "state", "description", "id"};
constexpr int SortKeyCount = 5;

QStringList SortWhitelist()
{
    QStringList List;
    for (const char* Key : SortKeys)
        List << QString::fromLatin1(Key);
    return List;
}

constexpr qint64 SecondsPerDay = 86400;

qint64 FloorDiv(qint64 A, qint64 B)
{
    // C++ division rounds toward zero, which would put a time just before day 0 on day 0 itself.
    // For -1 / 86400 the quotient is 0 with a remainder, the signs differ, and the result becomes
    // -1.
    qint64 Q = A / B;
    if ((A % B != 0) && ((A < 0) != (B < 0)))
        --Q;
    return Q;
}

} // namespace

// ---------------------------------------------------------------------------
// Sorting

QString VersionSortKey(int Tag)
{
    if (Tag < 0 || Tag >= SortKeyCount)
        return QString();
    return QString::fromLatin1(SortKeys[Tag]);
}

QString DefaultVersionSortOrder()
{
    return QStringLiteral("version|publishtime|state|description|id");
}

QString VersionOrderBySql(const QString& SortOrder)
{
    // The closing id gives versions with equal sort values a fixed order, so they do not change
    // places between two reads.
    return SortOrderToSql(SortOrder, SortWhitelist(), DefaultVersionSortOrder()) + QStringLiteral(", id ASC");
}

QString VersionSortOrderAfterClick(const QString& Stored, int ClickedTag, const QList<int>& TagsInColumnOrder,
                                   bool Shift)
{
    return ListSortOrderAfterClick(Stored, ClickedTag, TagsInColumnOrder, Shift, SortWhitelist());
}

int VersionSortColumnTag(const QString& SortOrder, bool& Descending)
{
    return ListSortMarkTag(SortOrder, SortWhitelist(), &Descending);
}

// ---------------------------------------------------------------------------
// Texts of the list

QString VersionStateText(int State, const QStringList& StateList)
{
    if (State < 0 || State >= StateList.size())
        return QString();
    return StateList.at(State);
}

QString VersionDescriptionLine(const QString& Description)
{
    QString Line = Description;
    Line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return Line;
}

// ---------------------------------------------------------------------------
// Reading and writing

std::vector<TVersionRow> ReadVersionList(TSQLiteDatabase& Db, qint64 ProjectId, const QString& SortOrder)
{
    std::vector<TVersionRow> Rows;
    const auto T = Db.GetTable(QStringLiteral("SELECT id,version,publishtime,state,description FROM versions "
                                              "WHERE projectid = ? ORDER BY ") +
                                   VersionOrderBySql(SortOrder) + QLatin1Char(';'),
                               {ProjectId});
    Rows.reserve(size_t(T->RowCount()));
    QHash<qint64, size_t> IndexOf;
    for (; !T->Eof(); T->Next()) {
        TVersionRow Row;
        Row.Id = T->FieldAsInteger(0);
        Row.Data.Version = T->FieldAsString(1);
        Row.Data.PublishTime = T->FieldAsInteger(2);
        Row.Data.State = int(T->FieldAsInteger(3));
        Row.Data.Description = T->FieldAsString(4);
        // Taken before push_back, so the size is the index this row is about to get: 0 for the
        // first.
        IndexOf.insert(Row.Id, Rows.size());
        Rows.push_back(std::move(Row));
    }
    if (Rows.empty())
        return Rows;

    // One query fetches the files of all versions, and IndexOf leads each to its row. As they
    // arrive sorted, appending is enough: "b.txt" and "A.txt" of one version become "A.txt,
    // b.txt".
    const auto F = Db.GetTable(
        QStringLiteral("SELECT tablerowid,filename FROM files WHERE tableid = ? AND tablerowid IN "
                       "(SELECT id FROM versions WHERE projectid = ?) ORDER BY filename COLLATE NOCASE, id;"),
        {qint64(foVersion), ProjectId});
    for (; !F->Eof(); F->Next()) {
        const auto It = IndexOf.constFind(F->FieldAsInteger(0));
        // A version added between the two queries can have files here but no row in the list.
        if (It == IndexOf.constEnd())
            continue;
        QString& Text = Rows[*It].FilesText;
        if (!Text.isEmpty())
            Text += QStringLiteral(", ");
        Text += FileNamePart(F->FieldAsString(1));
    }
    return Rows;
}

bool ReadVersion(TSQLiteDatabase& Db, qint64 Id, TVersionData& Data)
{
    try {
        const auto T = Db.GetTable(
            QStringLiteral("SELECT version,publishtime,state,description FROM versions WHERE id = ?;"), {Id});
        if (T->RowCount() != 1)
            return false;
        // Data is filled directly, field by field, so its content counts only when the result is
        // true.
        Data.Version = T->FieldAsString(0);
        Data.PublishTime = T->FieldAsInteger(1);
        Data.State = int(T->FieldAsInteger(2));
        Data.Description = T->FieldAsString(3);
        return true;
    } catch (const ESQLiteException&) {
        return false;
    }
}

std::vector<TVersionFile> ReadVersionFiles(TSQLiteDatabase& Db, qint64 VersionId)
{
    std::vector<TVersionFile> Files;
    // The same order as in ReadVersionList, so both give a version's files in the same sequence.
    const auto T = Db.GetTable(QStringLiteral("SELECT id,filename FROM files WHERE tableid = ? AND tablerowid = ? "
                                              "ORDER BY filename COLLATE NOCASE, id;"),
                               {qint64(foVersion), VersionId});
    for (; !T->Eof(); T->Next())
        Files.push_back({T->FieldAsInteger(0), FileNamePart(T->FieldAsString(1))});
    return Files;
}

qint64 InsertVersion(TSQLiteDatabase& Db, qint64 ProjectId, const TVersionData& Data)
{
    Db.ExecSQL(QStringLiteral("INSERT INTO versions(projectid,version,publishtime,state,description) "
                              "VALUES(?,?,?,?,?);"),
               {ProjectId, Data.Version, Data.PublishTime, qint64(Data.State), Data.Description});
    return Db.GetLastInsertRowID();
}

void UpdateVersion(TSQLiteDatabase& Db, qint64 Id, const TVersionData& Data)
{
    Db.ExecSQL(QStringLiteral("UPDATE versions SET version=?, publishtime=?, state=?, description=? WHERE id=?;"),
               {Data.Version, Data.PublishTime, qint64(Data.State), Data.Description, Id});
}

bool DeleteVersionRows(TSQLiteDatabase& Db, const QList<qint64>& Ids, const QString& AttachmentsDir)
{
    if (Ids.isEmpty())
        return true;
    try {
        // SQLite refuses a BEGIN inside an open transaction, so a caller that already has one gets
        // false and nothing is deleted.
        Db.ExecSQL(QStringLiteral("BEGIN EXCLUSIVE TRANSACTION;"));
    } catch (const ESQLiteException&) {
        return false;
    }

    bool Ok = true;
    QStringList Copies;
    for (qsizetype i = Ids.size() - 1; i >= 0; --i) {
        // A savepoint per version: its row and its files' rows go together.
        QStringList VersionCopies;
        try {
            Db.ExecSQL(QStringLiteral("SAVEPOINT version_delete;"));
        } catch (const ESQLiteException&) {
            Ok = false;
            continue;
        }
        bool Done = false;
        try {
            Db.ExecSQL(QStringLiteral("DELETE FROM versions WHERE id=?;"), {Ids.at(i)});
            Done = DeleteAttachedFileRows(Db, foVersion, Ids.at(i), AttachmentsDir, VersionCopies);
        } catch (const ESQLiteException&) {
            Done = false;
        }
        try {
            // ROLLBACK TO undoes the changes but keeps the savepoint open, so RELEASE has to
            // follow in both cases.
            if (!Done)
                Db.ExecSQL(QStringLiteral("ROLLBACK TO version_delete;"));
            Db.ExecSQL(QStringLiteral("RELEASE version_delete;"));
        } catch (const ESQLiteException&) {
            Done = false;
        }
        // One failure does not stop the others: if the second of three versions fails, the first
        // and third are still deleted and the result is false. Only versions that went through
        // hand over their copies.
        if (Done)
            Copies << VersionCopies;
        else
            Ok = false;
    }

    try {
        Db.ExecSQL(QStringLiteral("END TRANSACTION;"));
    } catch (const ESQLiteException&) {
        // A failed commit can leave the transaction open, which would block the next BEGIN. If
        // SQLite has already rolled back by itself, this ROLLBACK fails and that is ignored.
        try {
            Db.ExecSQL(QStringLiteral("ROLLBACK;"));
        } catch (const ESQLiteException&) {
        }
        return false;
    }
    RemoveAttachmentCopies(Copies);
    return Ok;
}

qint64 PublishTimeOnDate(qint64 StoredTime, const QDate& NewDate)
{
    // The seconds since midnight, 0 to 86399 even for a negative time. A stored 90000 is day 1
    // plus 3600; moved to the date two days after day 0 it becomes 2 * 86400 + 3600 = 176400.
    const qint64 TimeOfDay = StoredTime - FloorDiv(StoredTime, SecondsPerDay) * SecondsPerDay;
    const qint64 Day = qint64(DateToDayNumber(NewDate)) - qint64(UnixDateDelta);
    return Day * SecondsPerDay + TimeOfDay;
}

QDate PublishDate(qint64 PublishTime)
{
    // The inverse of the day calculation in PublishTimeOnDate; rounding down keeps a time of -1 on
    // the day before day 0.
    return DayNumberToDate(int(FloorDiv(PublishTime, SecondsPerDay) + qint64(UnixDateDelta)));
}
