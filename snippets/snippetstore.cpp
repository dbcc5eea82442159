// Folders and snippets of the snippets database.
#include "snippets/snippetstore.h"

#include "core/rtf.h"
#include "core/sqlitedb.h"
#include "core/sqltransaction.h"
#include "mainwindow/attachedfiles.h"

#include <QSet>
#include <sqlite3.h>
#include <QTextDocument>

namespace {

// RowOf and SearchSnippets read these columns by position (0 is id, 9 is misc), so moving or
// inserting one means changing the numbers in both.
const char* const SnippetColumns = "id,parentid,name,syntax,author,sourcecode,description,required,sample,misc";

// Reads the table's current row without checking that there is one, so callers test that first.
TSnippetRow RowOf(const TSQLiteTable& T)
{
    TSnippetRow R;
    R.Id = T.FieldAsInteger(0);
    R.ParentId = T.FieldAsInteger(1);
    R.Name = T.FieldAsString(2);
    R.Syntax = T.FieldAsString(3);
    R.Author = T.FieldAsString(4);
    R.SourceCode = T.FieldAsString(5);
    R.Description = T.FieldAsString(6);
    R.Required = T.FieldAsString(7);
    R.Sample = T.FieldAsString(8);
    R.Misc = T.FieldAsString(9);
    return R;
}

// Turns an exception into false. True means only that the statement ran: an UPDATE whose id
// matches no row also gives true.
bool Exec(TSQLiteDatabase& Db, const QString& Sql, const TSqlParams& Params)
{
    try {
        Db.ExecSQL(Sql, Params);
        return true;
    } catch (const ESQLiteException&) {
        return false;
    }
}

// The table name goes into the SQL text because a parameter cannot stand for an identifier;
// callers pass fixed literals. With Exact off, "%" and "_" in Name act as wildcards, so "a_c" also
// finds "abc". A failed query counts as not found.
bool NameExists(TSQLiteDatabase& Db, const char* Table, qint64 FolderId, const QString& Name, bool Exact)
{
    try {
        const QString Sql = QStringLiteral("SELECT name FROM %1 WHERE parentid = ? AND name %2 ?;")
                                .arg(QLatin1String(Table), Exact ? QStringLiteral("=") : QStringLiteral("LIKE"));
        return Db.GetTable(Sql, {FolderId, Name})->RowCount() > 0;
    } catch (const ESQLiteException&) {
        return false;
    }
}

// Returns the first free number, starting at 1: with "New 1" and "New 3" present, Base "New" gives
// "New 2". Base without a number is not tried.
QString UniqueName(TSQLiteDatabase& Db, const char* Table, qint64 FolderId, const QString& Base)
{
    for (int N = 1;; ++N) {
        const QString Candidate = Base + QLatin1Char(' ') + QString::number(N);
        if (!NameExists(Db, Table, FolderId, Candidate, true))
            return Candidate;
    }
}

// Serves both tables, since each has id, parentid and name. A failed query yields an empty list,
// just like a folder without children.
std::vector<TFolderRow> Children(TSQLiteDatabase& Db, const char* Table, qint64 ParentId)
{
    std::vector<TFolderRow> Rows;
    try {
        const auto T = Db.GetTable(
            QStringLiteral("SELECT id,parentid,name FROM %1 WHERE parentid = ? ORDER BY name ASC;").arg(QLatin1String(Table)),
            {ParentId});
        for (; !T->Eof(); T->Next())
            Rows.push_back(TFolderRow{T->FieldAsInteger(0), T->FieldAsInteger(1), T->FieldAsString(2)});
    } catch (const ESQLiteException&) {
    }
    return Rows;
}

// Runs Work inside one transaction; rolled back when it raises. The
// copies Work collects are removed only after the commit.
template <class TWork>
bool InTransaction(TSQLiteDatabase& Db, TWork Work)
{
    QStringList Copies;
    // Removed files cannot be rolled back, so a failed transaction must leave here, before the
    // copies are touched; the restored rows still refer to them.
    if (!RunInImmediateTransaction(Db, [&] { Work(Copies); }))
        return false;
    RemoveAttachmentCopies(Copies);
    return true;
}

// Where is a column name, "id" for one snippet or "parentid" for a folder's snippets. The
// attachment rows go first because they are found through the snippet ids, which the final DELETE
// removes. Call it inside InTransaction, as an exception halfway leaves the work partly done.
void DeleteSnippetRows(TSQLiteDatabase& Db, const QString& Where, qint64 Id, const QString& AttachmentsDir,
                       QStringList& Copies)
{
    const auto Ids = Db.GetTable(QStringLiteral("SELECT id FROM snippets WHERE %1 = ?;").arg(Where), {Id});
    for (; !Ids->Eof(); Ids->Next()) {
        QStringList Paths;
        // The helper reports failure by its return value; only an exception makes the transaction
        // roll back, so false is converted into one.
        if (!DeleteAttachedFileRows(Db, foSnippet, Ids->FieldAsInteger(0), AttachmentsDir, Paths))
            throw ESQLiteException(QStringLiteral("DeleteAttachedFileRows"));
        Copies += Paths;
    }
    Db.ExecSQL(QStringLiteral("DELETE FROM snippets WHERE %1 = ?;").arg(Where), {Id});
}

// Deletes a folder's snippets, then its subfolders, then its own row. For folder 1 holding folder
// 2, the order is snippets of 1, snippets of 2, row 2, row 1.
void DeleteFolderTreeRows(TSQLiteDatabase& Db, qint64 FolderId, const QString& AttachmentsDir, QStringList& Copies,
                          QSet<qint64>& Visited)
{
    // Stops the recursion when parent links form a loop. With 5 under 7 and 7 under 5, deleting 5
    // descends to 7, meets 5 again and returns, then removes row 7 and row 5.
    if (Visited.contains(FolderId))
        return;
    Visited.insert(FolderId);
    DeleteSnippetRows(Db, QStringLiteral("parentid"), FolderId, AttachmentsDir, Copies);
    const auto Subs = Db.GetTable(QStringLiteral("SELECT id FROM folders WHERE parentid = ?;"), {FolderId});
    std::vector<qint64> Ids;
    for (; !Subs->Eof(); Subs->Next())
        Ids.push_back(Subs->FieldAsInteger(0));
    for (qint64 Sub : Ids)
        DeleteFolderTreeRows(Db, Sub, AttachmentsDir, Copies, Visited);
    Db.ExecSQL(QStringLiteral("DELETE FROM folders WHERE id = ?;"), {FolderId});
}

} // namespace

// An empty result means either that no row has this id or that the query failed.
std::optional<TSnippetRow> ReadSnippet(TSQLiteDatabase& Db, qint64 Id)
{
    try {
        const auto T = Db.GetTable(
            QStringLiteral("SELECT %1 FROM snippets WHERE id = ?;").arg(QLatin1String(SnippetColumns)), {Id});
        if (T->RowCount() != 1)
            return std::nullopt;
        return RowOf(*T);
    } catch (const ESQLiteException&) {
        return std::nullopt;
    }
}

// Leaves name and parentid alone although Row carries them; RenameSnippet and MoveSnippet change
// those.
TSnippetWrite WriteSnippet(TSQLiteDatabase& Db, const TSnippetRow& Row)
{
    try {
        Db.ExecSQL(QStringLiteral("UPDATE snippets SET syntax = ?, author = ?, sourcecode = ?, description = ?, "
                                  "required = ?, sample = ?, misc = ? WHERE id = ?;"),
                   {Row.Syntax, Row.Author, Row.SourceCode, Row.Description, Row.Required, Row.Sample, Row.Misc,
                    Row.Id});
        // SQLite counts rows the WHERE clause matched, even if the values stay equal, so saving
        // unchanged text still gives Written. Read the count before any other write on this
        // connection replaces it.
        return sqlite3_changes(Db.Handle()) > 0 ? TSnippetWrite::Written : TSnippetWrite::NoRow;
    } catch (const ESQLiteException&) {
        return TSnippetWrite::Failed;
    }
}

QString GetFolderRecentSyntax(TSQLiteDatabase& Db, qint64 FolderId)
{
    try {
        const auto T = Db.GetTable(QStringLiteral("SELECT recentsyntax FROM folders WHERE id = ? LIMIT 1;"), {FolderId});
        return T->Eof() ? QString() : T->FieldAsString(0);
    } catch (const ESQLiteException&) {
        return QString();
    }
}

// Takes a snippet's id and looks up its folder. Without a folder to update the result is true;
// false comes only from a failed UPDATE.
bool SetFolderRecentSyntax(TSQLiteDatabase& Db, qint64 SnippetId, const QString& Syntax)
{
    qint64 FolderId = 0;
    try {
        const auto T = Db.GetTable(QStringLiteral("SELECT parentid FROM snippets WHERE id = ?;"), {SnippetId});
        if (T->RowCount() != 1)
            return true;
        FolderId = T->FieldAsInteger(0);
    } catch (const ESQLiteException&) {
        return true;
    }
    return Exec(Db, QStringLiteral("UPDATE folders SET recentsyntax = ? WHERE id = ?;"), {Syntax, FolderId});
}

bool SnippetNameExists(TSQLiteDatabase& Db, qint64 FolderId, const QString& Name, bool Exact)
{
    return NameExists(Db, "snippets", FolderId, Name, Exact);
}

bool FolderNameExists(TSQLiteDatabase& Db, qint64 FolderId, const QString& Name, bool Exact)
{
    return NameExists(Db, "folders", FolderId, Name, Exact);
}

QString UniqueSnippetName(TSQLiteDatabase& Db, qint64 FolderId, const QString& Base)
{
    return UniqueName(Db, "snippets", FolderId, Base);
}

QString UniqueFolderName(TSQLiteDatabase& Db, qint64 FolderId, const QString& Base)
{
    return UniqueName(Db, "folders", FolderId, Base);
}

// The German and English texts are accepted besides the current NoneText, so a value stored under
// another interface language is still recognised.
bool IsNoneSyntax(const QString& Syntax, const QString& NoneText)
{
    const QString S = Syntax.trimmed();
    return S.isEmpty() || S.compare(NoneText.trimmed(), Qt::CaseInsensitive) == 0
           || S.compare(QLatin1String("(Keine)"), Qt::CaseInsensitive) == 0
           || S.compare(QLatin1String("(None)"), Qt::CaseInsensitive) == 0;
}

// A real default wins over the folder's recent syntax. With the default "(None)" and the recent
// "C++", the result is "C++"; with an empty recent syntax it is NoneText.
QString NewSnippetSyntax(const QString& DefSyntax, const QString& FolderRecent, const QString& NoneText)
{
    if (!IsNoneSyntax(DefSyntax, NoneText))
        return DefSyntax;
    if (!FolderRecent.isEmpty())
        return FolderRecent;
    return NoneText;
}

// Unlike the rename and move functions, this lets ESQLiteException reach the caller.
qint64 InsertSnippet(TSQLiteDatabase& Db, qint64 FolderId, const QString& Name, const QString& Syntax)
{
    Db.ExecSQL(QStringLiteral("INSERT INTO snippets(parentid,name,syntax,author,sourcecode,description,required,"
                              "sample,misc) VALUES(?,?,?,'','','','','','');"),
               {FolderId, Name, Syntax});
    // Must directly follow the INSERT, as another insert on this connection would change the
    // value.
    return Db.GetLastInsertRowID();
}

qint64 InsertFolder(TSQLiteDatabase& Db, qint64 ParentId, const QString& Name)
{
    Db.ExecSQL(QStringLiteral("INSERT INTO folders(parentid,name) VALUES(?,?);"), {ParentId, Name});
    return Db.GetLastInsertRowID();
}

bool RenameSnippet(TSQLiteDatabase& Db, qint64 Id, const QString& Name)
{
    return Exec(Db, QStringLiteral("UPDATE snippets SET name = ? WHERE id = ?;"), {Name, Id});
}

bool RenameFolder(TSQLiteDatabase& Db, qint64 Id, const QString& Name)
{
    return Exec(Db, QStringLiteral("UPDATE folders SET name = ? WHERE id = ?;"), {Name, Id});
}

bool MoveSnippet(TSQLiteDatabase& Db, qint64 Id, qint64 NewParentId)
{
    return Exec(Db, QStringLiteral("UPDATE snippets SET parentid = ? WHERE id = ?;"), {NewParentId, Id});
}

// A refused move and a failed UPDATE both return false.
bool MoveFolder(TSQLiteDatabase& Db, qint64 Id, qint64 NewParentId)
{
    // A folder never becomes its own parent.
    return Id != NewParentId && Exec(Db, QStringLiteral("UPDATE folders SET parentid = ? WHERE id = ?;"), {NewParentId, Id});
}

std::vector<TFolderRow> ChildFolders(TSQLiteDatabase& Db, qint64 ParentId)
{
    return Children(Db, "folders", ParentId);
}

std::vector<TFolderRow> ChildSnippets(TSQLiteDatabase& Db, qint64 ParentId)
{
    return Children(Db, "snippets", ParentId);
}

bool DeleteSnippet(TSQLiteDatabase& Db, qint64 Id, const QString& AttachmentsDir)
{
    return InTransaction(Db, [&](QStringList& Copies) {
        DeleteSnippetRows(Db, QStringLiteral("id"), Id, AttachmentsDir, Copies);
    });
}

// One transaction spans the whole tree, so a failure in a deep subfolder keeps every row.
bool DeleteFolder(TSQLiteDatabase& Db, qint64 FolderId, const QString& AttachmentsDir)
{
    return InTransaction(Db, [&](QStringList& Copies) {
        QSet<qint64> Visited;
        DeleteFolderTreeRows(Db, FolderId, AttachmentsDir, Copies, Visited);
    });
}

// ---- search ---------------------------------------------------------------

namespace {

// Folds only A to Z, as SQLite's built-in LIKE does by default: "A" (65) becomes "a" (97), while
// "Ä" stays different from "ä".
QChar FoldAscii(QChar C)
{
    return (C.unicode() >= 'A' && C.unicode() <= 'Z') ? QChar(C.unicode() + 32) : C;
}

// The LIKE rule on a whole text: "%" any text, "_" any one character.
bool LikeMatch(QStringView Text, QStringView Pattern)
{
    // StarP is the position of the latest "%" in the pattern, -1 before one is met; StarT is where
    // in the text the part after it is being tried.
    qsizetype t = 0, p = 0, StarP = -1, StarT = 0;
    while (t < Text.size()) {
        // Tested before the literal comparison, otherwise a "%" in the text would use up the
        // wildcard as an ordinary character.
        if (p < Pattern.size() && Pattern[p] == QLatin1Char('%')) {
            StarP = p++;
            StarT = t;
        } else if (p < Pattern.size()
                   && (Pattern[p] == QLatin1Char('_') || FoldAscii(Pattern[p]) == FoldAscii(Text[t]))) {
            ++p;
            ++t;
        } else if (StarP >= 0) {
            // On a mismatch the latest "%" swallows one more character and matching resumes behind
            // it. For "aab" and "%ab", "b" fails against the second "a", so t returns to 1 and p
            // to 1, and "ab" then fits.
            p = StarP + 1;
            t = ++StarT;
        } else {
            return false;
        }
    }
    // A "%" left over at the end matches the empty rest of the text.
    while (p < Pattern.size() && Pattern[p] == QLatin1Char('%'))
        ++p;
    return p == Pattern.size();
}

} // namespace

// Wildcards inside Pattern keep their meaning, and an empty Pattern matches every text.
bool LikeContains(const QString& Text, const QString& Pattern)
{
    const QString Full = QLatin1Char('%') + Pattern + QLatin1Char('%');
    return LikeMatch(Text, Full);
}

// Lets a search see the visible words instead of the RTF control words around them.
QString StoredTextPlain(const QString& Value)
{
    if (!IsRichText(Value))
        return Value;
    QTextDocument Doc;
    RtfToDocument(Value, Doc);
    return Doc.toPlainText();
}

// Filters here rather than in SQL because rich text must first be converted to plain text. The
// filled criteria must all match; an empty search finds nothing rather than everything.
std::vector<TSnippetHit> SearchSnippets(TSQLiteDatabase& Db, const TSnippetSearch& Search)
{
    std::vector<TSnippetHit> Hits;
    if (Search.IsEmpty())
        return Hits;
    try {
        const auto T = Db.GetTable(
            QStringLiteral("SELECT %1 FROM snippets ORDER BY name ASC;").arg(QLatin1String(SnippetColumns)));
        for (; !T->Eof(); T->Next()) {
            // Plain texts of the rich-text columns, made only when needed.
            auto Plain = [&](int Column) { return StoredTextPlain(T->FieldAsString(Column)); };
            auto Has = [&](int Column, const QString& Text, bool Rich) {
                return LikeContains(Rich ? Plain(Column) : T->FieldAsString(Column), Text);
            };
            if (!Search.Name.isEmpty() && !Has(2, Search.Name, false))
                continue;
            if (!Search.Source.isEmpty() && !Has(5, Search.Source, false))
                continue;
            if (!Search.Description.isEmpty() && !Has(6, Search.Description, true))
                continue;
            if (!Search.Full.isEmpty()) {
                // One column has to contain the whole pattern. The loop ends at the first match,
                // which saves converting later rich-text columns (6, 7 and 9).
                bool Any = false;
                // name, syntax, author, source code, description, required,
                // sample, misc
                for (int Column = 2; Column <= 9 && !Any; ++Column)
                    Any = Has(Column, Search.Full, Column == 6 || Column == 7 || Column == 9);
                if (!Any)
                    continue;
            }
            Hits.push_back(TSnippetHit{T->FieldAsInteger(0), T->FieldAsString(2), T->FieldAsString(3)});
        }
    } catch (const ESQLiteException&) {
        // Drops the hits gathered before the error, so a partial list is not taken for a full
        // result.
        Hits.clear();
    }
    return Hits;
}
