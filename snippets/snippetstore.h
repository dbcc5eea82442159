#pragma once
// The rows of the snippets database: folders (parentid 0 = directly under
// the root) and snippets, without any window. Every value is a bound
// parameter; text values are bound in their stored form, so rows written
// here read back like rows written by older versions and by plug-ins.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class TSQLiteDatabase;

// One snippets row.
struct TSnippetRow {
    qint64 Id = -1;
    qint64 ParentId = 0;
    QString Name;
    QString Syntax;
    QString Author;
    QString SourceCode;
    QString Description;
    QString Required;
    QString Sample;
    QString Misc;
};

// One folders row.
struct TFolderRow {
    qint64 Id = 0;
    qint64 ParentId = 0;
    QString Name;
};

// The row of Id when exactly one exists.
std::optional<TSnippetRow> ReadSnippet(TSQLiteDatabase& Db, qint64 Id);

enum class TSnippetWrite { Written, NoRow, Failed };
// Writes syntax, author, source code, description, required, sample and
// misc of Row to the row Row.Id. NoRow: the row no longer exists.
TSnippetWrite WriteSnippet(TSQLiteDatabase& Db, const TSnippetRow& Row);

// The folder's recentsyntax; "" when it does not exist or the query fails.
QString GetFolderRecentSyntax(TSQLiteDatabase& Db, qint64 FolderId);
// Stores Syntax as recentsyntax of the folder of snippet SnippetId. False
// only when a statement failed (a snippet under the root or a missing
// snippet changes nothing and is no failure).
bool SetFolderRecentSyntax(TSQLiteDatabase& Db, qint64 SnippetId, const QString& Syntax);

// Whether folder FolderId holds a snippet (sub-folder) named Name: Exact
// compares case-sensitively, otherwise with LIKE (ASCII letters without
// regard to case, "%" and "_" as wildcards). A failing query gives false.
bool SnippetNameExists(TSQLiteDatabase& Db, qint64 FolderId, const QString& Name, bool Exact);
bool FolderNameExists(TSQLiteDatabase& Db, qint64 FolderId, const QString& Name, bool Exact);
// Base + " " + N for the smallest N >= 1 not taken exactly.
QString UniqueSnippetName(TSQLiteDatabase& Db, qint64 FolderId, const QString& Base);
QString UniqueFolderName(TSQLiteDatabase& Db, qint64 FolderId, const QString& Base);

// Whether Syntax is the none entry: empty, or "(Keine)" / "(None)" or the
// current language's none text, letter case ignored.
bool IsNoneSyntax(const QString& Syntax, const QString& NoneText);
// The syntax of a new snippet: DefSyntax unless it is the none entry, else
// the folder's recent syntax, else NoneText.
QString NewSnippetSyntax(const QString& DefSyntax, const QString& FolderRecent, const QString& NoneText);

// Inserts a new snippet (empty texts) and returns its id; raises
// ESQLiteException.
qint64 InsertSnippet(TSQLiteDatabase& Db, qint64 FolderId, const QString& Name, const QString& Syntax);
// Inserts a folder and returns its id; raises ESQLiteException.
qint64 InsertFolder(TSQLiteDatabase& Db, qint64 ParentId, const QString& Name);

// Renames and moves; false when the statement failed.
bool RenameSnippet(TSQLiteDatabase& Db, qint64 Id, const QString& Name);
bool RenameFolder(TSQLiteDatabase& Db, qint64 Id, const QString& Name);
bool MoveSnippet(TSQLiteDatabase& Db, qint64 Id, qint64 NewParentId);
bool MoveFolder(TSQLiteDatabase& Db, qint64 Id, qint64 NewParentId);

// The folders and snippets directly below ParentId, by name.
std::vector<TFolderRow> ChildFolders(TSQLiteDatabase& Db, qint64 ParentId);
std::vector<TFolderRow> ChildSnippets(TSQLiteDatabase& Db, qint64 ParentId);

// Deletes a snippet with its attached files (owner kind 7) in one
// transaction; the stored copies in AttachmentsDir are removed after the
// commit. False (and nothing deleted) on failure.
bool DeleteSnippet(TSQLiteDatabase& Db, qint64 Id, const QString& AttachmentsDir);
// Deletes a folder, its sub-folders, their snippets and all their attached
// files in one transaction, rolled back on any failure; copies are removed
// after the commit. A stored parentid cycle is visited once.
bool DeleteFolder(TSQLiteDatabase& Db, qint64 FolderId, const QString& AttachmentsDir);

// The search of the search window: each non-empty text is a condition
// (all must hold); "%" and "_" are wildcards, letters compare without
// regard to ASCII case; rich-text columns are searched in their plain text.
struct TSnippetSearch {
    QString Name;
    QString Source;
    QString Description;
    QString Full;
    bool IsEmpty() const { return Name.isEmpty() && Source.isEmpty() && Description.isEmpty() && Full.isEmpty(); }
};
struct TSnippetHit {
    qint64 Id = 0;
    QString Name;
    QString Syntax;
};
// The hits ordered by name; empty for an empty search or a failed query.
std::vector<TSnippetHit> SearchSnippets(TSQLiteDatabase& Db, const TSnippetSearch& Search);

// Whether Text contains Pattern by the LIKE rules ("%" any text, "_" any
// one character, ASCII letters without regard to case).
bool LikeContains(const QString& Text, const QString& Pattern);
// The plain text of a stored rich-text value; other values unchanged.
QString StoredTextPlain(const QString& Value);
