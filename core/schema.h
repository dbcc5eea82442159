#pragma once
// The two database files, their opening and closing, and the schema of
// every table the program creates.
//
// The schema is one table of rows (a table name with its columns and their
// declared types); the table creators and the column whitelists of the
// lists both read it. Tables are created only when missing; an existing
// table is never altered here.

#include <QString>
#include <QStringList>

class TSQLiteDatabase;

// MainDatabase := a new database for the file. False (and MainDatabase left
// as it was) when the file cannot be opened.
bool OpenDatabase(const QString& FileName);
// The same for SnippetsDatabase.
bool OpenSnippetsDatabase(const QString& FileName);

// Free MainQuery, then MainDatabase (each when present) and set both to
// nothing; the second does the same for the snippets pair.
void CloseDatabase();
void CloseSnippetsDatabase();

// Table creators: True when the table exists afterwards. A missing table
// is created with "CREATE TABLE IF NOT EXISTS ..."; the statement replaces
// the database's shared result table (MainQuery or SnippetsQuery). Every
// ESQLiteException is swallowed and gives False.
// state and files exist in both databases and take the database.
bool CreateStateTable(TSQLiteDatabase& Database);
bool CreateFilesTable(TSQLiteDatabase& Database);
// Main database.
bool CreateProjectsTable();
bool CreateVersionsTable();
bool CreatePersRoleTable();
bool CreateToDoTable();
bool CreatePersonsTable();
bool CreateCustomersTable();
bool CreateLicensesTable();
// Snippets database.
bool CreateFoldersTable();
bool CreateSnippetsTable();

// The creator behind all of the above, for any table of the schema; False
// for a name the schema does not know.
bool CreateSchemaTable(TSQLiteDatabase& Database, const QString& Table);

// The CREATE statement of a schema table, empty for an unknown name.
QString SchemaCreateSQL(const QString& Table);

// The column names of a schema table in their order, "id" first; empty for
// an unknown name (letter case of the table name ignored). Lists use it as
// the whitelist of sortable and filterable columns.
QStringList SchemaColumns(const QString& Table);

// The indexes on the owner columns that the lists and the cascading
// deletes filter by: extra objects beside the tables (the CREATE TABLE
// texts stay as they are), made with "CREATE INDEX IF NOT EXISTS". Each
// index whose table and columns exist in Database is made; one that cannot
// be made (a column an upgrade adds later) is left for the next start.
// Returns the number of indexes that exist afterwards.
int CreateSchemaIndexes(TSQLiteDatabase& Database);

// True when every character of Text is below code 127 (an empty text
// passes).
bool IsAsciiPath(const QString& Text);

// At exit: "VACUUM;" on the main database, CloseDatabase, "VACUUM;" on the
// snippets database, CloseSnippetsDatabase; each step's errors swallowed.
// A database without free pages is not vacuumed (there is nothing to give
// back, and rewriting a large file would hold up the exit).
void CloseDatabasesAtExit();
