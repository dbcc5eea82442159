#pragma once
// Attached files: the rows of the table "files" that every kind of record
// (project, version, to-do, person, customer, licence, code snippet) can
// carry, and the copies of attached files in the folder "Attachments/" of
// the database folder.
//
// A row is either a link (filename names a file or folder anywhere, path
// macros allowed, attachment empty) or a copy (filename is the source
// file's name, attachment the bare name of the copied file in
// "Attachments/"). The rows of code snippets live in the snippets database,
// all others in the main database; the copies of all of them share one
// folder.
//
// Everything here works on a database and a folder given by the caller, so
// tests run it on temporary files; the short forms without those arguments
// use the program's open databases and Settings.DatabaseDir.
//
// Safety: every value is a bound parameter; a stored attachment name is used
// only when it is a bare file name, so a row holding "../x" deletes and
// opens nothing outside the folder of copies; files are opened through the
// shell opener with an argument list, never through a shell.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class TSQLiteDatabase;

// Owner kinds, the values of the column tableid.
enum TFilesOwner : int {
    foProject = 1,
    foVersion = 2,
    foToDo = 3,
    foPerson = 4,
    foCustomer = 5,
    foLicense = 6,
    foSnippet = 7,
};

// Whether TableId is one of the seven owner kinds.
bool IsFilesTableId(int TableId);

// The open database that holds the rows of an owner kind: SnippetsDatabase
// for snippets, MainDatabase for every other kind; nullptr for an unknown
// kind or a database that is not open.
TSQLiteDatabase* FilesDatabase(int TableId);

// The sort order of an owner kind's files list in Settings
// (Settings.Files.SortOrder for projects, the FilesSortOrder of the owner's
// group for the others); nullptr for an unknown kind.
QString* FilesSortOrder(int TableId);

// Every files list's sort order unless the settings say otherwise.
QString DefaultFilesSortOrder();

// The folder of copies: Settings.DatabaseDir + "Attachments/"; empty while
// the database folder is not known.
QString AttachmentsFolder();

// One row of "files". Description keeps the stored CR LF line ends.
struct TAttachedFile {
    qint64 Id = -1;
    int TableId = 0;
    qint64 RowId = 0;
    QString FileName;
    QString Attachment;
    QString Arguments;
    QString Category;
    QString Description;

    bool IsCopy() const { return !Attachment.isEmpty(); }
};

// A name without any folder part: not empty, not "." or "..", no "/", "\"
// or NUL.
bool IsBareFileName(const QString& Name);

// AttachmentsDir + Attachment when Attachment is a bare file name and the
// folder is known; otherwise empty (nothing may be done with such a name).
QString AttachmentCopyPath(const QString& AttachmentsDir, const QString& Attachment);

// The path a row stands for: a copy's full path in AttachmentsDir (empty for
// an unsafe attachment name), a link's filename with its path macros
// expanded (project macros included).
QString EffectiveFilePath(const TAttachedFile& File, const QString& AttachmentsDir);

// The caption of a row in the list: a copy shows its filename, a link the
// file-name part of its effective path.
QString FileDisplayName(const TAttachedFile& File, const QString& AttachmentsDir);

// The name part of a path (after the last "/" or "\").
QString FileNamePart(const QString& Path);

// The text after "ORDER BY" for a files list: SortOrderToSql over the
// columns of "files", falling back to DefaultFilesSortOrder().
QString FilesSortOrderSql(const QString& SortOrder);

// The rows of one owner in the order of SortOrder. False (and Rows empty)
// when the query fails.
bool LoadAttachedFiles(TSQLiteDatabase& Db, int TableId, qint64 RowId, const QString& SortOrder,
                       std::vector<TAttachedFile>& Rows);

// The row with that id; nothing unless exactly one row answers.
std::optional<TAttachedFile> ReadAttachedFile(TSQLiteDatabase& Db, qint64 Id);

// Copies Source into AttachmentsDir under UniqueFileName(AttachmentsDir,
// base of FileNamePart(Source), its extension with the dot), never
// overwriting; a folder is not copied. Returns the bare name of the copy,
// or empty when nothing was copied.
QString CopyToAttachments(const QString& AttachmentsDir, const QString& Source);

// Makes a new copy of a stored copy for a duplicated row (same base name
// and extension, the next free number). Empty when the name is unsafe or the
// copy fails.
QString DuplicateAttachment(const QString& AttachmentsDir, const QString& Attachment);

// INSERT of one row (its Id is not used); the new row id, or -1 when the
// INSERT failed.
qint64 InsertAttachedFile(TSQLiteDatabase& Db, const TAttachedFile& File);

// UPDATE of filename, arguments, category and description of the row with
// File.Id; the attachment of a row never changes. False when it failed.
bool UpdateAttachedFile(TSQLiteDatabase& Db, const TAttachedFile& File);

// What AddAttachedFiles does when a copy cannot be made: add the file as a
// link instead, or add nothing more.
enum class TCopyFailChoice { AddAsLink, Stop };

// One add through the files dialog.
struct TFileAddRequest {
    int TableId = 0;
    qint64 RowId = 0;
    // The names as entered: one in single-file mode, the lines in multi-file
    // mode (blank lines are skipped).
    QStringList Names;
    bool AsCopy = false;
    bool Multi = false;
    QString Arguments;
    QString Category;
    QString Description;   // CR LF line ends
};

struct TFileAddResult {
    qint64 NewId = -1;         // the last row inserted while no INSERT failed
    int Added = 0;             // rows stored
    bool WriteError = false;   // an INSERT (or the commit) failed
    bool Stopped = false;      // a failed copy was answered with Stop
};

// Adds the rows of Request. A link stores the name as entered; a copy is
// made with CopyToAttachments from the expanded name and stores the source's
// file name and the copy's name; when the copy fails OnCopyFailed decides
// (no function: Stop). A copy whose row cannot be inserted is removed again.
// Multi-file mode runs in one exclusive transaction; the rows inserted
// before a Stop stay. When the commit fails, the transaction is rolled back
// and the copies made for it are removed.
TFileAddResult AddAttachedFiles(TSQLiteDatabase& Db, const QString& AttachmentsDir,
                                const TFileAddRequest& Request,
                                const std::function<TCopyFailChoice(const QString& Name)>& OnCopyFailed);

// Removes the files (full paths, as the collecting functions give them);
// failures are ignored.
void RemoveAttachmentCopies(const QStringList& Paths);

// Deletes one row; its copy is removed only after the DELETE succeeded.
// False when the DELETE failed.
bool DeleteAttachedFile(TSQLiteDatabase& Db, qint64 Id, const QString& AttachmentsDir);

// Deletes the rows in one exclusive transaction, the last id first; a row
// that fails does not stop the others. The copies of the deleted rows are
// removed after the commit. False when any row or the commit failed (a
// failed commit is rolled back and removes no copy).
bool DeleteAttachedFileList(TSQLiteDatabase& Db, const QList<qint64>& Ids, const QString& AttachmentsDir);

// Deletes every row of one owner without removing any file: CopyPaths gets
// the full paths in AttachmentsDir of the deleted rows' copies (unsafe names
// left out), for the caller to remove with RemoveAttachmentCopies once its
// own transaction has been committed. Opens no transaction. False when the
// query or the DELETE failed (CopyPaths then gets nothing).
bool DeleteAttachedFileRows(TSQLiteDatabase& Db, int TableId, qint64 RowId, const QString& AttachmentsDir,
                            QStringList& CopyPaths);

// DeleteAttachedFileRows, then the copies are removed when the DELETE
// succeeded. Shows no message and opens no transaction; callers that delete
// several records in one transaction of their own use
// DeleteAttachedFileRows and remove the copies after their commit.
bool DeleteAttachedFiles(TSQLiteDatabase& Db, int TableId, qint64 RowId, const QString& AttachmentsDir);
// The same on FilesDatabase(TableId) and AttachmentsFolder(); false for an
// unknown kind or a closed database.
bool DeleteAttachedFiles(int TableId, qint64 RowId);

// Opening a row's file.
enum class TOpenFileResult {
    NoRow,      // no single row with that id
    NotFound,   // the effective path is neither an existing file nor folder
    Failed,     // the desktop could not open it
    Opened,
};

// Opens the effective path: a program is started with the row's arguments
// as an argument list (SplitArguments) in the path's folder, any other file
// or folder is opened by the desktop. Path gets the effective path (for a
// copy with an unsafe name: the stored name), for the caller's message.
TOpenFileResult OpenAttachedFile(const TAttachedFile& File, const QString& AttachmentsDir, QString& Path);
TOpenFileResult OpenAttachedFileById(TSQLiteDatabase& Db, qint64 Id, const QString& AttachmentsDir,
                                     QString& Path);

// Sorting a files list by a column click. Column tags: 0 file name, 1
// category, 2 description, 3 id.
// The sort key of a tag ("filename", "category", "description", "id"); empty
// for any other tag.
QString FilesSortKey(int Tag);
// The four keys by tag, for the shared list mechanism (core/listsort.h).
const QStringList& FilesSortKeysByTag();
// The new sort order after a click on the column ClickedTag: the clicked key
// first, then the keys of TagsInColumnOrder without it, joined by "|". With
// Shift: "*" + that order. Otherwise a stored order that already begins with
// the key + "|" (case ignored) turns descending ("*" + stored), one that
// begins with "*" + key + "|" ascending again; any other gets the new order.
// A tag without a key leaves Stored as it is.
QString FilesSortOrderAfterClick(const QString& Stored, int ClickedTag, const QList<int>& TagsInColumnOrder,
                                 bool Shift);
// The tag of the column the sort order leads with (its key followed by "|"),
// with Descending set for a leading "*"; -1 when it leads with none.
int FilesSortColumnTag(const QString& SortOrder, bool& Descending);
