/*
 * Keeps the rows of the "files" table in step with the copies in the attachments folder. A row is
 * either a link, whose FileName is a path with macros expanded on use, or a copy, whose Attachment
 * is a bare name inside the folder. Adding makes the copy first and then the row; deleting drops
 * the row first and then the copy, so a failed statement leaves no row without its file. Failed
 * statements and queries come back as false, -1 or an empty result, not as ESQLiteException. Most
 * functions work on the database passed in; FilesDatabase picks the one that belongs to a table
 * id.
 */
#include "mainwindow/attachedfiles.h"

#include "core/fileutils.h"
#include "core/schema.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "core/listsort.h"
#include "core/sqlsort.h"
#include "platform/shell.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Stops before WHERE so that each query appends its own condition and order. RowOf looks columns
// up by name, so a field it reads must stay in this list.
const QString SelectColumns = QStringLiteral(
    "SELECT id,tableid,tablerowid,filename,attachment,arguments,category,description FROM files");

// Text that is no whole number or does not fit 64 bits gives 0: " 42 " is 42, "4x" is 0. One odd
// cell therefore does not fail a whole load.
qint64 ToInt64(const QString& Text)
{
    bool ok = false;
    const qint64 v = Text.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

// The current row of a query over SelectColumns.
TAttachedFile RowOf(const TSQLiteTable& T)
{
    TAttachedFile F;
    F.Id = ToInt64(T.FieldByName(QStringLiteral("id")));
    F.TableId = static_cast<int>(ToInt64(T.FieldByName(QStringLiteral("tableid"))));
    F.RowId = ToInt64(T.FieldByName(QStringLiteral("tablerowid")));
    F.FileName = T.FieldAsString(T.FieldIndex(QStringLiteral("filename")));
    F.Attachment = T.FieldAsString(T.FieldIndex(QStringLiteral("attachment")));
    F.Arguments = T.FieldAsString(T.FieldIndex(QStringLiteral("arguments")));
    F.Category = T.FieldAsString(T.FieldIndex(QStringLiteral("category")));
    F.Description = T.FieldAsString(T.FieldIndex(QStringLiteral("description")));
    return F;
}

// Catches ESQLiteException only; anything else still reaches the caller.
bool Exec(TSQLiteDatabase& Db, const QString& Sql, const TSqlParams& Params = {})
{
    try {
        Db.ExecSQL(Sql, Params);
        return true;
    } catch (const ESQLiteException&) {
        return false;
    }
}

// SQLite does not nest transactions, so this is also false when one is already open. Callers take
// the result as "this transaction is mine to commit". EXCLUSIVE takes the write lock now instead
// of at the first change.
bool BeginTransaction(TSQLiteDatabase& Db)
{
    return Exec(Db, QStringLiteral("BEGIN EXCLUSIVE TRANSACTION;"));
}

// Commits; a failed commit is rolled back so the database is not left
// inside the transaction.
bool CommitTransaction(TSQLiteDatabase& Db)
{
    if (Exec(Db, QStringLiteral("END TRANSACTION;")))
        return true;
    Exec(Db, QStringLiteral("ROLLBACK TRANSACTION;"));
    return false;
}

// The extension of a file name with its dot ("report.pdf" -> ".pdf"); empty
// when the name has none.
QString ExtensionOf(const QString& Name)
{
    // Only the last dot counts: "archive.tar.gz" gives ".gz", and ".profile" is all extension.
    const qsizetype dot = Name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : Name.mid(dot);
}

// A copy of Source under the next free numbered name of Name's base and
// extension; the bare name of the copy or empty.
QString CopyUnique(const QString& AttachmentsDir, const QString& Source, const QString& Name)
{
    if (AttachmentsDir.isEmpty() || !QFileInfo(Source).isFile())
        return QString();
    const QString target = UniqueFileName(AttachmentsDir, ExtractFileBase(Name), ExtensionOf(Name));
    if (target.isEmpty())
        return QString();
    // QFile::copy never replaces an existing file.
    if (!QFile::copy(Source, target))
        return QString();
    // The row keeps just the name, so it stays usable when the database folder moves together with
    // its attachments.
    return FileNamePart(target);
}

} // namespace

bool IsFilesTableId(int TableId)
{
    // Relies on foProject being the lowest and foSnippet the highest constant. A kind added
    // between them also needs a case in FilesSortOrder.
    return TableId >= foProject && TableId <= foSnippet;
}

// Snippets have a database of their own. The pointer is borrowed, and null for an unknown id or
// while that database object does not exist.
TSQLiteDatabase* FilesDatabase(int TableId)
{
    if (!IsFilesTableId(TableId))
        return nullptr;
    return TableId == foSnippet ? SnippetsDatabase.get() : MainDatabase.get();
}

// Points into the live settings, so writing through the result changes the order kept there. Null
// for an unknown id.
QString* FilesSortOrder(int TableId)
{
    switch (TableId) {
    case foProject: return &Settings.Files.SortOrder;
    case foVersion: return &Settings.Version.FilesSortOrder;
    case foToDo: return &Settings.ToDo.FilesSortOrder;
    case foPerson: return &Settings.Persons.FilesSortOrder;
    case foCustomer: return &Settings.Customers.FilesSortOrder;
    case foLicense: return &Settings.Licenses.FilesSortOrder;
    case foSnippet: return &Settings.Snippets.FilesSortOrder;
    default: return nullptr;
    }
}

// The closing id settles ties, so rows equal in the three texts keep a fixed order between loads.
QString DefaultFilesSortOrder()
{
    return QStringLiteral("filename|category|description|id");
}

QString AttachmentsFolder()
{
    if (Settings.DatabaseDir.isEmpty())
        return QString();
    QString dir = Settings.DatabaseDir;
    // "/data" and "/data/" both lead to "/data/Attachments/".
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir + QStringLiteral("Attachments/");
}

// Keeps a stored name from leading out of the attachments folder: "..", "a/b" and "a\b" are all
// refused, with both separators counting on every platform. Paths to open or delete are built from
// such names.
bool IsBareFileName(const QString& Name)
{
    return !Name.isEmpty() && Name != QLatin1String(".") && Name != QLatin1String("..")
           && !Name.contains(QLatin1Char('/')) && !Name.contains(QLatin1Char('\\'))
           && !Name.contains(QChar(0));
}

// An empty result means "no such copy": RemoveAttachmentCopies skips it and OpenAttachedFile
// reports NotFound.
QString AttachmentCopyPath(const QString& AttachmentsDir, const QString& Attachment)
{
    if (AttachmentsDir.isEmpty() || !IsBareFileName(Attachment))
        return QString();
    if (AttachmentsDir.endsWith(QLatin1Char('/')))
        return AttachmentsDir + Attachment;
    return AttachmentsDir + QLatin1Char('/') + Attachment;
}

QString EffectiveFilePath(const TAttachedFile& File, const QString& AttachmentsDir)
{
    // A copy does not fall back to FileName: when its stored name is not a bare one, the path is
    // empty.
    if (File.IsCopy())
        return AttachmentCopyPath(AttachmentsDir, File.Attachment);
    return ExpandPathMacros(File.FileName, true);
}

QString FileNamePart(const QString& Path)
{
    // Takes whichever separator comes last, so "C:\Docs/a.pdf" gives "a.pdf". With neither present
    // both searches give -1 and the whole text is returned; a path ending in a separator gives an
    // empty name.
    const qsizetype sep = qMax(Path.lastIndexOf(QLatin1Char('/')), Path.lastIndexOf(QLatin1Char('\\')));
    return Path.mid(sep + 1);
}

QString FileDisplayName(const TAttachedFile& File, const QString& AttachmentsDir)
{
    // The copy on disk may carry a number, so the original's name is shown instead.
    if (File.IsCopy())
        return File.FileName;
    return FileNamePart(EffectiveFilePath(File, AttachmentsDir));
}

// The result is joined into the statement text, as column names cannot be bound like values; the
// table's real columns are passed along for that reason.
QString FilesSortOrderSql(const QString& SortOrder)
{
    return SortOrderToSql(SortOrder, SchemaColumns(QStringLiteral("files")), DefaultFilesSortOrder());
}

bool LoadAttachedFiles(TSQLiteDatabase& Db, int TableId, qint64 RowId, const QString& SortOrder,
                       std::vector<TAttachedFile>& Rows)
{
    Rows.clear();
    try {
        const auto T = Db.GetTable(SelectColumns + QStringLiteral(" WHERE tableid = ? AND tablerowid = ? ORDER BY ")
                                       + FilesSortOrderSql(SortOrder) + QStringLiteral(";"),
                                   {qint64(TableId), RowId});
        for (; !T->Eof(); T->Next())
            Rows.push_back(RowOf(*T));
        return true;
    } catch (const ESQLiteException&) {
        // Drops rows read before the failure, so false comes with an empty list.
        Rows.clear();
        return false;
    }
}

// A missing row and a failed query look the same to the caller.
std::optional<TAttachedFile> ReadAttachedFile(TSQLiteDatabase& Db, qint64 Id)
{
    try {
        const auto T = Db.GetTable(SelectColumns + QStringLiteral(" WHERE id = ?;"), {Id});
        if (T->RowCount() != 1)
            return std::nullopt;
        return RowOf(*T);
    } catch (const ESQLiteException&) {
        return std::nullopt;
    }
}

// Source is used as it stands; macros must be expanded beforehand.
QString CopyToAttachments(const QString& AttachmentsDir, const QString& Source)
{
    return CopyUnique(AttachmentsDir, Source, FileNamePart(Source));
}

// Gives a second row its own file. If two rows shared one, deleting either would take the file
// from the other.
QString DuplicateAttachment(const QString& AttachmentsDir, const QString& Attachment)
{
    const QString source = AttachmentCopyPath(AttachmentsDir, Attachment);
    if (source.isEmpty())
        return QString();
    return CopyUnique(AttachmentsDir, source, Attachment);
}

qint64 InsertAttachedFile(TSQLiteDatabase& Db, const TAttachedFile& File)
{
    if (!Exec(Db,
              QStringLiteral("INSERT INTO files(tableid,tablerowid,filename,attachment,arguments,category,"
                             "description) VALUES(?,?,?,?,?,?,?);"),
              {qint64(File.TableId), File.RowId, File.FileName, File.Attachment, File.Arguments, File.Category,
               File.Description}))
        return -1;
    // Must directly follow the INSERT on the same connection, or it would give the id of another
    // row.
    return Db.GetLastInsertRowID();
}

// Owner and attachment are left alone, so an edit cannot detach a row from its copy. True means
// the statement ran, which it also does when no row has the id.
bool UpdateAttachedFile(TSQLiteDatabase& Db, const TAttachedFile& File)
{
    return Exec(Db,
                QStringLiteral("UPDATE files SET filename=?, arguments=?, category=?, description=? WHERE id=?;"),
                {File.FileName, File.Arguments, File.Category, File.Description, File.Id});
}

// With Multi, a failed insert is noted and the next name is tried; without it, the first failure
// ends the loop. Of three names where the second insert fails, Added is 2, WriteError is true and
// NewId is the first row's id.
TFileAddResult AddAttachedFiles(TSQLiteDatabase& Db, const QString& AttachmentsDir,
                                const TFileAddRequest& Request,
                                const std::function<TCopyFailChoice(const QString& Name)>& OnCopyFailed)
{
    TFileAddResult Result;
    // Only a transaction of our own is committed here: when BEGIN fails
    // (one is already open) the rows go into the caller's.
    const bool ownTransaction = Request.Multi && BeginTransaction(Db);
    QStringList copiesMade;

    for (const QString& name : Request.Names) {
        // Blank names are skipped in a list only; a single blank name goes on to be inserted.
        if (Request.Multi && name.trimmed().isEmpty())
            continue;
        TAttachedFile F;
        F.TableId = Request.TableId;
        F.RowId = Request.RowId;
        F.Arguments = Request.Arguments;
        F.Category = Request.Category;
        F.Description = Request.Description;
        F.FileName = name;
        if (Request.AsCopy) {
            // Only copying needs the real path now. A link keeps its macros in the row, and
            // EffectiveFilePath expands them at each use.
            const QString source = ExpandPathMacros(name, true);
            const QString copy = CopyToAttachments(AttachmentsDir, source);
            if (!copy.isEmpty()) {
                F.FileName = FileNamePart(source);
                F.Attachment = copy;
            } else {
                // Without a callback a failed copy stops the run. On AddAsLink, F still holds the
                // name as given and no attachment, so it is stored as a link.
                const TCopyFailChoice choice = OnCopyFailed ? OnCopyFailed(name) : TCopyFailChoice::Stop;
                if (choice != TCopyFailChoice::AddAsLink) {
                    Result.Stopped = true;
                    // Leaves the loop only: rows added before the stop are still committed below.
                    break;
                }
            }
        }
        const qint64 id = InsertAttachedFile(Db, F);
        if (id < 0) {
            // No row points at the copy: it must not stay behind.
            if (F.IsCopy())
                RemoveAttachmentCopies({AttachmentCopyPath(AttachmentsDir, F.Attachment)});
            Result.WriteError = true;
            if (!Request.Multi)
                break;
            continue;
        }
        ++Result.Added;
        if (F.IsCopy())
            copiesMade.append(AttachmentCopyPath(AttachmentsDir, F.Attachment));
        // Stays at the last row added before the first write error.
        if (!Result.WriteError)
            Result.NewId = id;
    }

    if (ownTransaction && !CommitTransaction(Db)) {
        // Nothing of the transaction was stored: neither must its copies be.
        RemoveAttachmentCopies(copiesMade);
        Result.WriteError = true;
        Result.Added = 0;
        Result.NewId = -1;
    }
    return Result;
}

// Best effort: a file that is missing or cannot be removed is passed over silently.
void RemoveAttachmentCopies(const QStringList& Paths)
{
    for (const QString& p : Paths)
        if (!p.isEmpty())
            QFile::remove(p);
}

bool DeleteAttachedFile(TSQLiteDatabase& Db, qint64 Id, const QString& AttachmentsDir)
{
    // Read before the DELETE, as the row alone knows the name of its copy.
    const std::optional<TAttachedFile> F = ReadAttachedFile(Db, Id);
    if (!Exec(Db, QStringLiteral("DELETE FROM files WHERE id=?;"), {Id}))
        return false;
    if (F && F->IsCopy())
        RemoveAttachmentCopies({AttachmentCopyPath(AttachmentsDir, F->Attachment)});
    return true;
}

bool DeleteAttachedFileList(TSQLiteDatabase& Db, const QList<qint64>& Ids, const QString& AttachmentsDir)
{
    const bool ownTransaction = BeginTransaction(Db);
    bool ok = true;
    QStringList copies;
    for (qsizetype i = Ids.size() - 1; i >= 0; --i) {
        const std::optional<TAttachedFile> F = ReadAttachedFile(Db, Ids[i]);
        if (!Exec(Db, QStringLiteral("DELETE FROM files WHERE id=?;"), {Ids[i]})) {
            ok = false;
            // One failed row does not hold up the others, so false can also mean that part of the
            // list is gone.
            continue;
        }
        if (F && F->IsCopy())
            copies.append(AttachmentCopyPath(AttachmentsDir, F->Attachment));
    }
    if (ownTransaction && !CommitTransaction(Db))
        return false;
    // Waits for the commit: a rollback brings the rows back, and they would then point at deleted
    // files.
    RemoveAttachmentCopies(copies);
    return ok;
}

// Deletes the rows but hands the copies' paths to the caller, who can remove the files once a
// surrounding transaction is committed. CopyPaths is filled on success only.
bool DeleteAttachedFileRows(TSQLiteDatabase& Db, int TableId, qint64 RowId, const QString& AttachmentsDir,
                            QStringList& CopyPaths)
{
    CopyPaths.clear();
    QStringList copies;
    try {
        const auto T = Db.GetTable(
            QStringLiteral("SELECT attachment FROM files WHERE tableid=? AND tablerowid=?;"),
            {qint64(TableId), RowId});
        if (T->RowCount() == 0)
            return true;
        for (; !T->Eof(); T->Next()) {
            // Links have no attachment name, so their path is empty and they are left out; the
            // files they point at are not touched.
            const QString path = AttachmentCopyPath(AttachmentsDir, T->FieldAsString(0));
            if (!path.isEmpty())
                copies.append(path);
        }
        Db.ExecSQL(QStringLiteral("DELETE FROM files WHERE tableid=? AND tablerowid=?;"),
                   {qint64(TableId), RowId});
    } catch (const ESQLiteException&) {
        return false;
    }
    CopyPaths = copies;
    return true;
}

// Removes the files at once, so it suits callers with no transaction open; inside one, use
// DeleteAttachedFileRows and remove them after the commit.
bool DeleteAttachedFiles(TSQLiteDatabase& Db, int TableId, qint64 RowId, const QString& AttachmentsDir)
{
    QStringList paths;
    if (!DeleteAttachedFileRows(Db, TableId, RowId, AttachmentsDir, paths))
        return false;
    RemoveAttachmentCopies(paths);
    return true;
}

bool DeleteAttachedFiles(int TableId, qint64 RowId)
{
    TSQLiteDatabase* Db = FilesDatabase(TableId);
    if (!Db)
        return false;
    return DeleteAttachedFiles(*Db, TableId, RowId, AttachmentsFolder());
}

TOpenFileResult OpenAttachedFile(const TAttachedFile& File, const QString& AttachmentsDir, QString& Path)
{
    Path = EffectiveFilePath(File, AttachmentsDir);
    if (Path.isEmpty()) {
        // No usable path exists, so the caller gets the stored text to show in its message.
        Path = File.IsCopy() ? File.Attachment : File.FileName;
        return TOpenFileResult::NotFound;
    }
    const QFileInfo info(Path);
    if (!info.exists())
        return TOpenFileResult::NotFound;
    // The file's own folder is passed along as the absolute path, so the result does not hang on
    // the program's current directory.
    if (!ShellOpen(info.absoluteFilePath(), SplitArguments(File.Arguments), info.absolutePath()))
        return TOpenFileResult::Failed;
    return TOpenFileResult::Opened;
}

TOpenFileResult OpenAttachedFileById(TSQLiteDatabase& Db, qint64 Id, const QString& AttachmentsDir,
                                     QString& Path)
{
    Path.clear();
    const std::optional<TAttachedFile> F = ReadAttachedFile(Db, Id);
    if (!F)
        return TOpenFileResult::NoRow;
    return OpenAttachedFile(*F, AttachmentsDir, Path);
}

QString FilesSortKey(int Tag)
{
    switch (Tag) {
    case 0: return QStringLiteral("filename");
    case 1: return QStringLiteral("category");
    case 2: return QStringLiteral("description");
    case 3: return QStringLiteral("id");
    default: return QString();
    }
}

// A key's position in the list is its column tag, so a new key needs a case in FilesSortKey and an
// entry here at the same number. Built once, on first use.
const QStringList& FilesSortKeysByTag()
{
    static const QStringList keys{FilesSortKey(0), FilesSortKey(1), FilesSortKey(2), FilesSortKey(3)};
    return keys;
}

// Stored is not changed; the new order takes effect only when the caller writes it back, for
// example through FilesSortOrder.
QString FilesSortOrderAfterClick(const QString& Stored, int ClickedTag, const QList<int>& TagsInColumnOrder,
                                 bool Shift)
{
    return ListSortOrderAfterClick(Stored, ClickedTag, TagsInColumnOrder, Shift, FilesSortKeysByTag());
}

int FilesSortColumnTag(const QString& SortOrder, bool& Descending)
{
    return ListSortMarkTag(SortOrder, FilesSortKeysByTag(), &Descending);
}
