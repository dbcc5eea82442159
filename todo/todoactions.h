#pragma once
// The to-do actions as data operations: reading, inserting and updating
// one entry, the proposed id number, deleting entries with their attached
// files, state, priority, progress and version changes, moving and copying
// entries to another project and the show / hide like the selected entry
// filters. The to-do page and the edit dialog call these; tests call them
// on temporary databases.
//
// Every id, number and text is a bound parameter. Texts are bound in their
// stored form (EncodeSqlText) by the database layer.
//
// Attached files of an entry are the rows of "files" with tableid 3 and
// tablerowid = the entry's id; their copies lie in AttachmentsDir (the
// database folder's "Attachments/"). A copy is removed from disk only after
// the DELETE of its row has been committed. The functions expect to run
// outside a transaction of the caller.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TSQLiteDatabase;
struct TToDo;

// Stored values with a meaning of their own.
inline constexpr int kToDoActionStateCount = 9;      // states 0..8
inline constexpr int kToDoActionPriorityCount = 5;   // priorities 0..4
inline constexpr int kToDoActionProgressSteps = 20;  // progress 0..20 (steps of 5 %)
inline constexpr int kToDoActionStateDone = 7;
inline constexpr int kToDoActionPriorityNormal = 2;
inline constexpr int kToDoActionFilesOwner = 3;      // files.tableid of a to-do

// One row of the todo table. Texts are decoded; multi-line texts keep their
// stored CR LF line ends. State, priority, type and progress hold the
// stored numbers, also when they lie outside the ranges the dialog offers.
struct TToDoEntry {
    qint64 Id = -1;
    qint64 ProjectId = -1;
    qint64 CreateTime = 0;   // Unix seconds
    qint64 FinishTime = 0;   // Unix seconds
    qint64 State = 0;
    qint64 Priority = kToDoActionPriorityNormal;
    QString Category;
    qint64 Type = -1;        // -1: no change type
    bool Private = false;    // stored "-1"; official "0"
    QString Title;
    QString IdNumber;
    QString AssignedBy;
    QString AssignedTo;
    qint64 Progress = 0;
    QString Version;
    QString Description;
    QString Changelog;
};

enum class TToDoReadStatus {
    Ok,
    NotFound,      // not exactly one row with that id
    QueryFailed,   // the query raised
    BadValue,      // a number column holds no integer, or private is neither -1 nor 0
};

struct TToDoReadResult {
    TToDoReadStatus Status = TToDoReadStatus::Ok;
    QString Column;   // BadValue: the column and the value found there
    QString Value;
    bool Ok() const { return Status == TToDoReadStatus::Ok; }
};

// Reads the entry with that id into Entry.
TToDoReadResult ReadToDoEntry(TSQLiteDatabase& Db, qint64 Id, TToDoEntry& Entry);

// Inserts Entry (its Id is not used) and returns the new row id, or -1 when
// the INSERT failed.
qint64 InsertToDoEntry(TSQLiteDatabase& Db, const TToDoEntry& Entry);

// Writes every column but id and projectid of the row with Entry.Id. False
// when the UPDATE failed.
bool UpdateToDoEntry(TSQLiteDatabase& Db, const TToDoEntry& Entry);

// MAX(id) of the todo table + 1: 1 for an empty table, 0 when the query
// fails.
qint64 NextToDoNumber(TSQLiteDatabase& Db);

// The id number of entry number Number: with Prefix the template followed by
// the number; otherwise the number replaces as many characters at the end
// of the template as it has digits ("#00000000" and 42 give "#00000042"); a
// number longer than the template stands alone.
QString ToDoIdNumber(const QString& Template, bool Prefix, qint64 Number);

// The id number a new entry is offered: ToDoIdNumber of NextToDoNumber with
// the template and prefix option of Options.
QString ProposedToDoIdNumber(TSQLiteDatabase& Db, const TToDo& Options);

// Called for every row whose write failed, with its id (the caller shows
// the write-error message).
using TToDoRowFailed = std::function<void(qint64 Id)>;

struct TToDoBatchResult {
    int Changed = 0;   // rows written
    int Failed = 0;    // rows whose write failed
};

// Deletes the entries with their attached-file rows in one exclusive
// transaction, the last id first. Each entry goes as a whole (its todo row
// and its files rows) or not at all; a failing entry does not stop the
// others. The copies of the deleted rows are removed after the commit; when
// the commit fails everything is rolled back, no copy is removed and every
// entry counts as failed.
TToDoBatchResult DeleteToDoEntries(TSQLiteDatabase& Db, const QList<qint64>& Ids, const QString& AttachmentsDir);

// Deletes every done entry (state 7) of the project, regardless of any
// filter, with their attached-file rows in one transaction; their copies
// are removed after the commit. False (and nothing changed) when any step
// failed.
bool DeleteDoneToDoEntries(TSQLiteDatabase& Db, qint64 ProjectId, const QString& AttachmentsDir);

// The columns a state change writes for one entry besides the state.
struct TToDoStateWrite {
    std::optional<QString> Version;
    std::optional<qint64> Priority;
    std::optional<qint64> Progress;
    std::optional<qint64> FinishTime;
};

// What setting State on an entry whose stored progress is OldProgress
// writes, by the done options and AutoProgress of Options:
//  - State 7: VersionDoneToCurrent and a product version: the version;
//    PriorityDoneToNorm: priority 2; ProgressDoneTo100: progress 20;
//    FinishedDateDoneToNow: the finish time Now.
//  - AutoProgress: states 6 and 7 set progress 20, states below 3 progress 0;
//    then an entry without progress (OldProgress 0) in states 4..7 gets 20.
TToDoStateWrite ToDoStateWrite(int State, qint64 OldProgress, const QString& ProductVersion,
                               const TToDo& Options, qint64 Now);

// Sets the state (0..8) of the entries in list order, each with the
// columns of ToDoStateWrite (Now: the current local time in Unix seconds).
// A state outside 0..8 changes nothing.
TToDoBatchResult ChangeToDoState(TSQLiteDatabase& Db, const QList<qint64>& Ids, int State,
                                 const QString& ProductVersion, const TToDo& Options, qint64 Now,
                                 const TToDoRowFailed& OnFailed = {});
// Sets the priority (0..4) or the progress (0..20) of the entries in list
// order; a value outside the range changes nothing.
TToDoBatchResult ChangeToDoPriority(TSQLiteDatabase& Db, const QList<qint64>& Ids, int Priority,
                                    const TToDoRowFailed& OnFailed = {});
TToDoBatchResult ChangeToDoProgress(TSQLiteDatabase& Db, const QList<qint64>& Ids, int Progress,
                                    const TToDoRowFailed& OnFailed = {});

// The version of every entry of the project, or of its done entries. False
// when the UPDATE failed.
bool SetToDoVersionAll(TSQLiteDatabase& Db, qint64 ProjectId, const QString& Version);
bool SetToDoVersionDone(TSQLiteDatabase& Db, qint64 ProjectId, const QString& Version);
// The version of the entries, the last id first, in one exclusive
// transaction; a failing row does not stop the others. A failed commit is
// rolled back, counts every row as failed and is reported with the id -1.
TToDoBatchResult SetToDoVersionSelected(TSQLiteDatabase& Db, const QList<qint64>& Ids, const QString& Version,
                                        const TToDoRowFailed& OnFailed = {});

// Gives the entries, in list order, the project ProjectId; their attached
// files stay with them. Stops at the first failure. Returns the number of
// entries moved; Failed (when given) tells whether an UPDATE failed.
int MoveToDoEntries(TSQLiteDatabase& Db, const QList<qint64>& Ids, qint64 ProjectId, bool* Failed = nullptr);

struct TToDoCopyResult {
    QList<qint64> NewIds;       // the copies, in the order of the source ids
    bool ReadFailed = false;    // an entry could not be read: the copy ended there
    bool WriteFailed = false;   // an INSERT of an entry failed: the copy ended there
    // Attached files that were not copied (the stored copy is missing, its
    // name is unsafe or the file copy failed), as "entry title: file name";
    // no files row was written for them.
    QStringList SkippedFiles;
};

// Copies the entries, in list order, into the project ProjectId. Each copy
// takes every column of its source but the project and the id number: the
// id numbers are ToDoIdNumber(Template, Prefix, b + k), b being
// NextToDoNumber before the first copy and k counting the copied entries.
// The attached files follow: a link as it is, a stored copy as a new copy
// in AttachmentsDir named after the stored one with the next free number
// (never replacing a file). A file that cannot be copied is skipped; a
// files row that cannot be written ends the files of that entry (its copy
// is removed again).
TToDoCopyResult CopyToDoEntries(TSQLiteDatabase& Db, const QList<qint64>& Ids, qint64 ProjectId,
                                const QString& AttachmentsDir, const QString& Template, bool Prefix);

// The columns the show / hide like the selected entry filters compare.
QStringList ToDoValueFilterColumns();

// The view filter that shows (Show) or hides the entries whose Column has
// the value of the entry Id: FilterByValueExpression of the stored value.
// Nothing when the column is not one of ToDoValueFilterColumns, the query
// fails or not exactly one row comes back.
// Prefix goes before the column in the filter ("todo." for the list of all
// projects' to-dos).
std::optional<QString> ToDoValueFilter(TSQLiteDatabase& Db, qint64 Id, const QString& Column, bool Show,
                                       const QString& Prefix = QString());

// The display names (PersonDisplayName) of all persons of the address book
// ordered by first name, middle name, name and alias; empty when there is
// no persons table or the query fails.
QStringList ToDoPersonNames(TSQLiteDatabase& Db, int NameFormat);
