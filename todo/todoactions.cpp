#include "todo/todoactions.h"

#include "core/persondisplay.h"

#include "core/settings.h"
#include "core/sqlitedb.h"
#include "mainwindow/attachedfiles.h"
#include "todo/filterlang.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>

namespace {

// Only ESQLiteException becomes false; other exceptions pass through to the caller.
bool Exec(TSQLiteDatabase& Db, const QString& Sql, const TSqlParams& Params = {})
{
    try {
        Db.ExecSQL(Sql, Params);
        return true;
    } catch (const ESQLiteException&) {
        return false;
    }
}

// An exclusive transaction of our own. A BEGIN that fails is ignored: the
// statements then commit one by one. Commit() rolls a failed commit back,
// so the database is never left inside the transaction; a transaction that
// is neither committed nor rolled back when the object ends is rolled back.
class TTransaction {
public:
    explicit TTransaction(TSQLiteDatabase& Db) : m_Db(Db)
    {
        // SQLite refuses a BEGIN inside a running transaction, so m_Open also stays false when the
        // caller already has one open.
        m_Open = Exec(m_Db, QStringLiteral("BEGIN EXCLUSIVE TRANSACTION;"));
    }
    ~TTransaction()
    {
        // Lets the functions below return false from the middle of their work without an explicit
        // rollback.
        if (m_Open)
            Rollback();
    }
    // A copy would share the open state, and both objects would then try to end the same
    // transaction.
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;

    bool IsOpen() const { return m_Open; }

    bool Commit()
    {
        // Without an open transaction the statements have already committed on their own, so there
        // is nothing left that could fail.
        if (!m_Open)
            return true;
        // Cleared before END runs, so that the destructor does not issue a second rollback after a
        // failed commit.
        m_Open = false;
        if (Exec(m_Db, QStringLiteral("END TRANSACTION;")))
            return true;
        Exec(m_Db, QStringLiteral("ROLLBACK TRANSACTION;"));
        return false;
    }

    void Rollback()
    {
        if (!m_Open)
            return;
        m_Open = false;
        Exec(m_Db, QStringLiteral("ROLLBACK TRANSACTION;"));
    }

private:
    TSQLiteDatabase& m_Db;
    bool m_Open = false;
};

// Runs Step inside a savepoint: what Step wrote stays only when it returns
// true. Outside a transaction the savepoint is a transaction of its own.
bool InSavepoint(TSQLiteDatabase& Db, const std::function<bool()>& Step)
{
    // The fixed name is enough because the steps run one after the other and SQLite resolves a
    // name to the most recent savepoint.
    if (!Exec(Db, QStringLiteral("SAVEPOINT todo_entry;")))
        return false;
    if (Step() && Exec(Db, QStringLiteral("RELEASE SAVEPOINT todo_entry;")))
        return true;
    // ROLLBACK TO undoes the writes but leaves the savepoint on SQLite's stack; the RELEASE after
    // it takes it off, so the next entry starts at the outer level. A failed RELEASE above ends
    // here too.
    Exec(Db, QStringLiteral("ROLLBACK TRANSACTION TO SAVEPOINT todo_entry;"));
    Exec(Db, QStringLiteral("RELEASE SAVEPOINT todo_entry;"));
    return false;
}

// A cell as an integer: an absent value is 0; nullopt for any text that is
// not a whole number.
std::optional<qint64> IntegerCell(const TSQLiteTable& T, int Index)
{
    // A negative index means there is no such column and gives nullopt, unlike a NULL in an
    // existing column, which gives 0.
    if (Index < 0)
        return std::nullopt;
    if (T.IsNull(Index))
        return 0;
    bool ok = false;
    // Surrounding blanks are accepted, so " 7 " is 7. An empty text, "1.5" and a number beyond 64
    // bits all leave ok false.
    const qint64 v = T.FieldText(Index).trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// A number as the list reads it: anything that is not a whole number is 0.
qint64 LenientInteger(const TSQLiteTable& T, int Index)
{
    return IntegerCell(T, Index).value_or(0);
}

// The order is a contract with two statements: the value list in InsertToDoEntry and the SELECT in
// CopyToDoEntries must name the same 16 columns in the same order. The id is left out so that
// SQLite assigns it.
const QString InsertColumns = QStringLiteral(
    "projectid,createtime,finishtime,state,priority,category,type,private,title,idnumber,assignedby,"
    "assignedto,progress,version,description,changelog");

// Callers may pass no callback, and calling an empty std::function would throw.
void Report(const TToDoRowFailed& OnFailed, qint64 Id)
{
    if (OnFailed)
        OnFailed(Id);
}

// One UPDATE per entry in list order; a failing row is reported and the
// next one follows.
TToDoBatchResult UpdateEach(TSQLiteDatabase& Db, const QList<qint64>& Ids, const QString& Sql, qint64 Value,
                            const TToDoRowFailed& OnFailed)
{
    // Sql must have exactly two placeholders, the new value first and the id second, because the
    // parameters are bound in that order.
    TToDoBatchResult R;
    for (const qint64 id : Ids) {
        if (Exec(Db, Sql, {Value, id})) {
            ++R.Changed;
        } else {
            ++R.Failed;
            Report(OnFailed, id);
        }
    }
    return R;
}

} // namespace

// Works in two passes: the row is fetched, then the storage classes of its number columns are
// checked, and only then are the fields filled. Entry is assigned at the very end, so with any
// status but Ok the caller's object keeps its old content.
TToDoReadResult ReadToDoEntry(TSQLiteDatabase& Db, qint64 Id, TToDoEntry& Entry)
{
    TToDoReadResult R;
    std::unique_ptr<TSQLiteTable> T;
    try {
        T = Db.GetTable(QStringLiteral("SELECT * FROM todo WHERE id=?;"), {Id});
    } catch (const ESQLiteException&) {
        R.Status = TToDoReadStatus::QueryFailed;
        return R;
    }
    if (T->RowCount() != 1) {
        R.Status = TToDoReadStatus::NotFound;
        return R;
    }

    // The layer reads a number column as a number whatever it holds, so
    // the storage classes are asked for separately: a whole number (or no
    // value) is fine, anything else is reported.
    const char* const numberColumns[] = {"projectid", "createtime", "finishtime", "state",
                                         "priority",  "type",       "progress",   "private"};
    // Each number column contributes two result fields, its storage class and its value as text;
    // the text is what a BadValue result shows the user's side of the program.
    try {
        QStringList parts;
        for (const char* c : numberColumns)
            parts << QStringLiteral("typeof(%1),CAST(%1 AS TEXT)").arg(QString::fromLatin1(c));
        const auto K = Db.GetTable(QStringLiteral("SELECT ") + parts.join(QLatin1Char(','))
                                       + QStringLiteral(" FROM todo WHERE id=?;"),
                                   {Id});
        // The row is looked up a second time and may have gone since the first query.
        if (K->RowCount() != 1) {
            R.Status = TToDoReadStatus::NotFound;
            return R;
        }
        // Column i has its class in field 2i and its text in field 2i+1: "state" is i = 3 and is
        // read from fields 6 and 7.
        for (int i = 0; i < int(std::size(numberColumns)); ++i) {
            const QString kind = K->FieldText(2 * i);
            const QString value = K->FieldText(2 * i + 1);
            // Recognised by position: "private" must stay the last name in numberColumns, or the
            // -1/0 test below would apply to another column.
            const bool isPrivate = i == int(std::size(numberColumns)) - 1;
            // NULL passes here and is read as 0 further down. A private column holding the integer
            // 1 is rejected, although it is a whole number.
            const bool ok = kind == QLatin1String("null")
                || (kind == QLatin1String("integer")
                    && (!isPrivate || value == QLatin1String("-1") || value == QLatin1String("0")));
            if (!ok) {
                R.Status = TToDoReadStatus::BadValue;
                R.Column = QString::fromLatin1(numberColumns[i]);
                R.Value = value;
                return R;
            }
        }
    } catch (const ESQLiteException&) {
        R.Status = TToDoReadStatus::QueryFailed;
        return R;
    }

    TToDoEntry E;
    // Falls back to 0 instead of failing; after the check above, this matters mainly for NULL
    // values.
    const auto number = [&T](const char* Column) {
        return LenientInteger(*T, T->FieldIndex(QString::fromLatin1(Column)));
    };
    E.Id = number("id");
    E.ProjectId = number("projectid");
    E.CreateTime = number("createtime");
    E.FinishTime = number("finishtime");
    E.State = number("state");
    E.Priority = number("priority");
    E.Type = number("type");
    E.Progress = number("progress");
    E.Private = number("private") == -1;

    const auto text = [&T](const char* Column) { return T->FieldAsString(T->FieldIndex(QString::fromLatin1(Column))); };
    E.Category = text("category");
    E.Title = text("title");
    E.IdNumber = text("idnumber");
    E.AssignedBy = text("assignedby");
    E.AssignedTo = text("assignedto");
    E.Version = text("version");
    E.Description = text("description");
    E.Changelog = text("changelog");
    // The first write to the caller's object, made once nothing can fail any more.
    Entry = E;
    return R;
}

qint64 InsertToDoEntry(TSQLiteDatabase& Db, const TToDoEntry& E)
{
    // The values follow InsertColumns one for one. Private is stored as -1 or 0, the two values
    // ReadToDoEntry accepts.
    if (!Exec(Db,
              QStringLiteral("INSERT INTO todo(") + InsertColumns
                  + QStringLiteral(") VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);"),
              {E.ProjectId, E.CreateTime, E.FinishTime, E.State, E.Priority, E.Category, E.Type,
               qint64(E.Private ? -1 : 0), E.Title, E.IdNumber, E.AssignedBy, E.AssignedTo, E.Progress, E.Version,
               E.Description, E.Changelog}))
        return -1;
    // Has to be read directly after the INSERT, since a later insert on the same connection would
    // replace it.
    return Db.GetLastInsertRowID();
}

// The && order matters: sqlite3_changes is asked only after a successful UPDATE and so refers to
// that statement. SQLite counts matched rows even if the new values equal the old ones, so saving
// an unchanged entry still returns true.
bool UpdateToDoEntry(TSQLiteDatabase& Db, const TToDoEntry& E)
{
    // An entry deleted meanwhile (by another command or a plug-in) changes
    // no row: that is a failed write, not a saved one.
    return Exec(Db,
                QStringLiteral("UPDATE todo SET createtime=?, finishtime=?, state=?, priority=?, category=?, type=?, "
                               "private=?, title=?, idnumber=?, assignedby=?, assignedto=?, progress=?, "
                               "version=?, description=?, changelog=? WHERE id=?;"),
                {E.CreateTime, E.FinishTime, E.State, E.Priority, E.Category, E.Type, qint64(E.Private ? -1 : 0),
                 E.Title, E.IdNumber, E.AssignedBy, E.AssignedTo, E.Progress, E.Version, E.Description,
                 E.Changelog, E.Id})
           && sqlite3_changes(Db.Handle()) > 0;
}

qint64 NextToDoNumber(TSQLiteDatabase& Db)
{
    try {
        // MAX over an empty table yields one row holding NULL, which LenientInteger reads as 0, so
        // the first number is 1.
        const auto T = Db.GetTable(QStringLiteral("SELECT MAX(id) FROM todo;"));
        if (T->RowCount() < 1)
            return 1;
        return LenientInteger(*T, 0) + 1;
    } catch (const ESQLiteException&) {
        // Distinguishable from a normal result, because a table with positive ids, or an empty
        // one, gives at least 1.
        return 0;
    }
}

QString ToDoIdNumber(const QString& Template, bool Prefix, qint64 Number)
{
    const QString n = QString::number(Number);
    if (Prefix)
        return Template + n;
    // The clamp is needed because QString::left returns the whole string for a negative length:
    // template "AB" with 1234 would give "AB1234" instead of "1234".
    return Template.left(std::max<qsizetype>(0, Template.size() - n.size())) + n;
}

QString ProposedToDoIdNumber(TSQLiteDatabase& Db, const TToDo& Options)
{
    // Nothing is reserved: two calls without an insert between them propose the same number.
    return ToDoIdNumber(Options.IdTemplate, Options.IdPrefix, NextToDoNumber(Db));
}

TToDoBatchResult DeleteToDoEntries(TSQLiteDatabase& Db, const QList<qint64>& Ids, const QString& AttachmentsDir)
{
    TToDoBatchResult R;
    // If BEGIN fails, each savepoint below commits by itself and Commit() reports success, so the
    // copies are still removed only after their rows are gone for good.
    TTransaction transaction(Db);
    QStringList copies;
    for (qsizetype i = Ids.size() - 1; i >= 0; --i) {
        const qint64 id = Ids[i];
        // Kept separate per entry, so that paths gathered for an entry whose savepoint is rolled
        // back never reach the list of files to remove.
        QStringList rowCopies;
        const bool ok = InSavepoint(Db, [&] {
            return Exec(Db, QStringLiteral("DELETE FROM todo WHERE id=?;"), {id})
                && DeleteAttachedFileRows(Db, kToDoActionFilesOwner, id, AttachmentsDir, rowCopies);
        });
        if (ok) {
            ++R.Changed;
            copies += rowCopies;
        } else {
            ++R.Failed;
        }
    }
    // Overrides the counts from the loop, since the rollback has also undone the entries that had
    // succeeded.
    if (!transaction.Commit()) {
        R.Failed = int(Ids.size());
        R.Changed = 0;
        return R;
    }
    RemoveAttachmentCopies(copies);
    return R;
}

bool DeleteDoneToDoEntries(TSQLiteDatabase& Db, qint64 ProjectId, const QString& AttachmentsDir)
{
    TTransaction transaction(Db);
    // All or nothing is possible only inside a transaction, so unlike DeleteToDoEntries this
    // function gives up when BEGIN fails.
    if (!transaction.IsOpen())
        return false;
    QStringList copies;
    try {
        // The attached-file rows are found through the entry ids, so these must be read before the
        // entries are deleted. The exclusive transaction keeps other connections from changing the
        // set of done entries between this SELECT and the DELETE below.
        const auto T = Db.GetTable(QStringLiteral("SELECT id FROM todo WHERE projectid=? AND state=7;"), {ProjectId});
        for (; !T->Eof(); T->Next()) {
            QStringList rowCopies;
            // Returning here leaves the transaction open for its destructor, which restores the
            // rows deleted so far; no copy has been touched yet.
            if (!DeleteAttachedFileRows(Db, kToDoActionFilesOwner, LenientInteger(*T, 0), AttachmentsDir, rowCopies))
                return false;
            copies += rowCopies;
        }
        Db.ExecSQL(QStringLiteral("DELETE FROM todo WHERE projectid=? AND state=7;"), {ProjectId});
    } catch (const ESQLiteException&) {
        return false;
    }
    if (!transaction.Commit())
        return false;
    RemoveAttachmentCopies(copies);
    return true;
}

// Touches no database and reads no clock, so equal arguments give equal results. A member left
// empty means that the column is not written and keeps its stored value.
TToDoStateWrite ToDoStateWrite(int State, qint64 OldProgress, const QString& ProductVersion, const TToDo& Options,
                               qint64 Now)
{
    TToDoStateWrite W;
    if (State == kToDoActionStateDone) {
        // An empty product version does not erase the version the entry already has.
        if (Options.VersionDoneToCurrent && !ProductVersion.isEmpty())
            W.Version = ProductVersion;
        if (Options.PriorityDoneToNorm)
            W.Priority = kToDoActionPriorityNormal;
        if (Options.ProgressDoneTo100)
            W.Progress = kToDoActionProgressSteps;
        if (Options.FinishedDateDoneToNow)
            W.FinishTime = Now;
    }
    // Runs after the done options and may therefore set Progress again. With AutoProgress, state 2
    // gives 0 and state 6 gives 20; state 4 gives 20 if the old progress was 0 but writes nothing
    // if it was 5. States 3 and 8 leave the progress alone.
    if (Options.AutoProgress) {
        if (State == 6 || State == 7)
            W.Progress = kToDoActionProgressSteps;
        else if (State < 3)
            W.Progress = 0;
        // An entry that reaches a test state without progress counts as
        // fully developed.
        if (OldProgress == 0 && State > 3 && State < 8)
            W.Progress = kToDoActionProgressSteps;
    }
    return W;
}

TToDoBatchResult ChangeToDoState(TSQLiteDatabase& Db, const QList<qint64>& Ids, int State,
                                 const QString& ProductVersion, const TToDo& Options, qint64 Now,
                                 const TToDoRowFailed& OnFailed)
{
    TToDoBatchResult R;
    // Returns zero counts without a report, so the caller cannot tell this from an empty id list
    // by the result.
    if (State < 0 || State >= kToDoActionStateCount)
        return R;
    for (const qint64 id : Ids) {
        qint64 oldProgress = 0;
        try {
            // Read per entry because the columns to write depend on each entry's own progress; one
            // selection can lead to different UPDATE statements.
            const auto T = Db.GetTable(QStringLiteral("SELECT progress FROM todo WHERE id=?;"), {id});
            if (T->RowCount() > 0)
                oldProgress = LenientInteger(*T, 0);
        } catch (const ESQLiteException&) {
            // A progress that cannot be read counts as a failed write, and the state of this entry
            // is left unchanged.
            ++R.Failed;
            Report(OnFailed, id);
            continue;
        }
        const TToDoStateWrite W = ToDoStateWrite(State, oldProgress, ProductVersion, Options, Now);
        // Statement and parameters grow together: each appended column must add its value at the
        // same moment, because the placeholders are bound by position. Done with only the priority
        // option on gives "state = ?, priority = ?" with 7, 2 and then the id.
        QString sql = QStringLiteral("UPDATE todo SET state = ?");
        TSqlParams params{qint64(State)};
        if (W.Version) {
            sql += QStringLiteral(", version = ?");
            params.emplace_back(*W.Version);
        }
        if (W.Priority) {
            sql += QStringLiteral(", priority = ?");
            params.emplace_back(*W.Priority);
        }
        if (W.FinishTime) {
            sql += QStringLiteral(", finishtime = ?");
            params.emplace_back(*W.FinishTime);
        }
        if (W.Progress) {
            sql += QStringLiteral(", progress = ?");
            params.emplace_back(*W.Progress);
        }
        sql += QStringLiteral(" WHERE id = ?;");
        // The id comes last, matching the WHERE clause that closes the statement.
        params.emplace_back(id);
        if (Exec(Db, sql, params)) {
            ++R.Changed;
        } else {
            ++R.Failed;
            Report(OnFailed, id);
        }
    }
    return R;
}

TToDoBatchResult ChangeToDoPriority(TSQLiteDatabase& Db, const QList<qint64>& Ids, int Priority,
                                    const TToDoRowFailed& OnFailed)
{
    if (Priority < 0 || Priority >= kToDoActionPriorityCount)
        return {};
    return UpdateEach(Db, Ids, QStringLiteral("UPDATE todo SET priority = ? WHERE id = ?;"), Priority, OnFailed);
}

TToDoBatchResult ChangeToDoProgress(TSQLiteDatabase& Db, const QList<qint64>& Ids, int Progress,
                                    const TToDoRowFailed& OnFailed)
{
    // The upper bound is itself valid, hence > here and >= for the priority: progress 20 is
    // accepted, priority 5 is not.
    if (Progress < 0 || Progress > kToDoActionProgressSteps)
        return {};
    return UpdateEach(Db, Ids, QStringLiteral("UPDATE todo SET progress = ? WHERE id = ?;"), Progress, OnFailed);
}

bool SetToDoVersionAll(TSQLiteDatabase& Db, qint64 ProjectId, const QString& Version)
{
    // A project without entries also gives true, since an UPDATE that matches no row is not an
    // error in SQLite.
    return Exec(Db, QStringLiteral("UPDATE todo SET version = ? WHERE projectid = ?;"), {Version, ProjectId});
}

bool SetToDoVersionDone(TSQLiteDatabase& Db, qint64 ProjectId, const QString& Version)
{
    return Exec(Db, QStringLiteral("UPDATE todo SET version = ? WHERE projectid = ? AND state=7;"),
                {Version, ProjectId});
}

TToDoBatchResult SetToDoVersionSelected(TSQLiteDatabase& Db, const QList<qint64>& Ids, const QString& Version,
                                        const TToDoRowFailed& OnFailed)
{
    TToDoBatchResult R;
    // When BEGIN fails the updates still run, each committing on its own.
    TTransaction transaction(Db);
    for (qsizetype i = Ids.size() - 1; i >= 0; --i) {
        if (Exec(Db, QStringLiteral("UPDATE todo SET version = ? WHERE id = ?;"), {Version, Ids[i]})) {
            ++R.Changed;
        } else {
            ++R.Failed;
            Report(OnFailed, Ids[i]);
        }
    }
    if (!transaction.Commit()) {
        R.Failed = int(Ids.size());
        R.Changed = 0;
        // One report for the whole batch; rows that failed in the loop have already been reported
        // with their own ids.
        Report(OnFailed, -1);
    }
    return R;
}

int MoveToDoEntries(TSQLiteDatabase& Db, const QList<qint64>& Ids, qint64 ProjectId, bool* Failed)
{
    // Reset first, so a value left over from an earlier call cannot be taken for a failure of this
    // one.
    if (Failed)
        *Failed = false;
    int moved = 0;
    for (const qint64 id : Ids) {
        if (!Exec(Db, QStringLiteral("UPDATE todo SET projectid=? WHERE id=?;"), {ProjectId, id})) {
            if (Failed)
                *Failed = true;
            // Moves made so far are kept. As the list is worked in order, the return value n means
            // that the first n ids were moved.
            break;
        }
        ++moved;
    }
    return moved;
}

TToDoCopyResult CopyToDoEntries(TSQLiteDatabase& Db, const QList<qint64>& Ids, qint64 ProjectId,
                                const QString& AttachmentsDir, const QString& Template, bool Prefix)
{
    TToDoCopyResult R;
    // Read once, so the numbers run on without gaps whatever ids the new rows get: with base 43
    // and template "#00000000" the copies become "#00000043" and "#00000044".
    const qint64 base = NextToDoNumber(Db);
    qint64 k = 0;
    for (const qint64 oldId : Ids) {
        QString title;
        try {
            // Serves two purposes: it detects a source that no longer exists and supplies the
            // title for the SkippedFiles messages.
            const auto T = Db.GetTable(QStringLiteral("SELECT title FROM todo WHERE id=?;"), {oldId});
            if (T->RowCount() != 1) {
                R.ReadFailed = true;
                break;
            }
            title = T->FieldAsString(0);
        } catch (const ESQLiteException&) {
            R.ReadFailed = true;
            break;
        }

        // Every column is taken from the source row as it is stored, so
        // values the dialog would not offer survive the copy too.
        const QString idNumber = ToDoIdNumber(Template, Prefix, base + k);
        // An INSERT ... SELECT whose source row is missing succeeds without inserting anything, so
        // only the change count of 1 proves that a copy was made.
        const bool inserted =
            Exec(Db,
                 QStringLiteral("INSERT INTO todo(") + InsertColumns
                     + QStringLiteral(") SELECT ?,createtime,finishtime,state,priority,category,type,private,title,?,"
                                      "assignedby,assignedto,progress,version,description,changelog FROM todo "
                                      "WHERE id=?;"),
                 {ProjectId, idNumber, oldId})
            && sqlite3_changes(Db.Handle()) == 1;
        if (!inserted) {
            R.WriteFailed = true;
            break;
        }
        // Taken before the attached files are inserted, because those inserts change the last row
        // id of the connection.
        const qint64 newId = Db.GetLastInsertRowID();
        R.NewIds.append(newId);
        ++k;
        // Without a usable row id, attached-file rows would have no owner to point at.
        if (newId <= 0)
            continue;

        std::vector<TAttachedFile> files;
        if (!LoadAttachedFiles(Db, kToDoActionFilesOwner, oldId, QStringLiteral("id"), files))
            continue;
        // F is a copy of the loaded record: changing its owner and attachment name turns it into
        // the new row while the source's row stays as it is.
        for (TAttachedFile F : files) {
            F.RowId = newId;
            // Stays empty for a link, which tells the error path below that there is no file to
            // clean up.
            QString newCopy;
            if (F.IsCopy()) {
                newCopy = DuplicateAttachment(AttachmentsDir, F.Attachment);
                if (newCopy.isEmpty()) {
                    // No row may point at a copy that does not exist.
                    R.SkippedFiles.append(title + QStringLiteral(": ") + F.FileName);
                    continue;
                }
                F.Attachment = newCopy;
            }
            // The file is duplicated before its row is written, so a failed insert must take the
            // new file away again; the source's own copy is never touched.
            if (InsertAttachedFile(Db, F) < 0) {
                if (!newCopy.isEmpty())
                    RemoveAttachmentCopies({AttachmentCopyPath(AttachmentsDir, newCopy)});
                // Leaves only the loop over the files; the copied entry stays and the next entry
                // follows.
                break;
            }
        }
    }
    return R;
}

QStringList ToDoValueFilterColumns()
{
    return {QStringLiteral("state"), QStringLiteral("priority"), QStringLiteral("version"), QStringLiteral("type"),
            QStringLiteral("category")};
}

std::optional<QString> ToDoValueFilter(TSQLiteDatabase& Db, qint64 Id, const QString& Column, bool Show,
                                       const QString& Prefix)
{
    // The column name goes into the filter text itself, not into a bound parameter, so only names
    // from the fixed list are let through.
    if (!ToDoValueFilterColumns().contains(Column))
        return std::nullopt;
    try {
        const auto T = Db.GetTable(QStringLiteral("SELECT * FROM todo WHERE id=?;"), {Id});
        if (T->RowCount() != 1)
            return std::nullopt;
        return FilterByValueExpression(Prefix + Column, Show, T->FieldByName(Column));
    } catch (const ESQLiteException&) {
        return std::nullopt;
    }
}

QStringList ToDoPersonNames(TSQLiteDatabase& Db, int NameFormat)
{
    QStringList names;
    try {
        // A database without an address book is a normal case and gives an empty list, not an
        // error.
        if (!Db.TableExists(QStringLiteral("persons")))
            return names;
        const auto T = Db.GetTable(
            QStringLiteral("SELECT name,firstname,midname,alias FROM persons ORDER BY firstname,midname,name,alias;"));
        // The names keep the order of the query and are not merged, so two persons with the same
        // display name appear twice.
        for (; !T->Eof(); T->Next())
            names.append(PersonDisplayName(T->FieldAsString(0), T->FieldAsString(1), T->FieldAsString(2),
                                               T->FieldAsString(3), NameFormat));
    } catch (const ESQLiteException&) {
        // Drops the names read before the failure, so callers get the complete list or none at
        // all.
        names.clear();
    }
    return names;
}
