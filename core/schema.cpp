#include "core/schema.h"

#include "core/sqlitedb.h"

#include <vector>

namespace {

struct TColumnDef {
    const char* Name;
    const char* Type;
};

struct TTableDef {
    const char* Name;
    std::vector<TColumnDef> Columns;   // after the id column
};

const char kIdType[] = "INTEGER PRIMARY KEY AUTOINCREMENT";

// Every table the program creates. The declared types decide how the
// database layer reads a column ("BYTE" reads as text, "INTEGER" as a
// number), so they are part of the stored format.
const std::vector<TTableDef>& Schema()
{
    static const std::vector<TTableDef> tables = {
        {"state", {
            {"name", "TEXT"}, {"value", "INTEGER"}, {"success", "INTEGER"}, {"version", "VARCHAR(19)"},
        }},
        {"projects", {
            {"name", "VARCHAR(64) UNIQUE"}, {"title", "VARCHAR(128)"}, {"edition", "VARCHAR(128)"},
            {"type", "VARCHAR(64)"}, {"version", "VARCHAR(19)"}, {"worktime", "INTEGER"},
            {"worktimestart", "INTEGER"}, {"language", "TEXT"}, {"iconfile", "TEXT"},
            {"prjfile", "TEXT"}, {"prjpath", "TEXT"}, {"prjprgfile", "TEXT"},
            {"proglang", "VARCHAR(64)"}, {"userdef", "TEXT"}, {"description", "TEXT"},
            {"notes", "TEXT"},
        }},
        {"versions", {
            {"projectid", "INTEGER"}, {"version", "VARCHAR(19)"}, {"publishtime", "INTEGER"},
            {"state", "INTEGER"}, {"description", "TEXT"},
        }},
        {"files", {
            {"tableid", "BYTE"}, {"tablerowid", "INTEGER"}, {"filename", "TEXT"},
            {"attachment", "TEXT"}, {"arguments", "TEXT"}, {"category", "VARCHAR(64)"},
            {"description", "TEXT"},
        }},
        {"persrole", {
            {"projectid", "INTEGER"}, {"personid", "INTEGER"}, {"role", "VARCHAR(64)"},
            {"description", "TEXT"},
        }},
        {"todo", {
            {"projectid", "INTEGER"}, {"createtime", "INTEGER"}, {"finishtime", "INTEGER"},
            {"state", "INTEGER"}, {"priority", "INTEGER"}, {"category", "VARCHAR(64)"},
            {"type", "INTEGER"}, {"private", "INTEGER"}, {"title", "TEXT"},
            {"idnumber", "VARCHAR(64)"}, {"assignedby", "VARCHAR(64)"}, {"assignedto", "VARCHAR(64)"},
            {"progress", "INTEGER"}, {"version", "VARCHAR(19)"}, {"description", "TEXT"},
            {"changelog", "TEXT"},
        }},
        {"persons", {
            {"name", "TEXT"}, {"firstname", "TEXT"}, {"midname", "TEXT"}, {"alias", "TEXT"},
            {"gender", "INTEGER"}, {"birthdate", "VARCHAR(10)"}, {"prefix", "VARCHAR(64)"},
            {"suffix", "VARCHAR(64)"}, {"comment", "TEXT"},
            // private address
            {"privstate", "TEXT"}, {"privcountry", "TEXT"}, {"privpostalcode", "TEXT"},
            {"privcity", "TEXT"}, {"privstreet", "TEXT"}, {"privnumber", "TEXT"},
            {"privtelephone", "TEXT"}, {"privmobile", "TEXT"}, {"privfax", "TEXT"},
            {"privmiscphone", "TEXT"}, {"privemail", "TEXT"}, {"privwebsite", "TEXT"},
            // work address
            {"workfirm", "TEXT"}, {"workdept", "TEXT"}, {"workstate", "TEXT"},
            {"workcountry", "TEXT"}, {"workpostalcode", "TEXT"}, {"workcity", "TEXT"},
            {"workstreet", "TEXT"}, {"worknumber", "TEXT"}, {"worktelephone", "TEXT"},
            {"workmobile", "TEXT"}, {"workfax", "TEXT"}, {"workmiscphone", "TEXT"},
            {"workemail", "TEXT"}, {"workwebsite", "TEXT"},
        }},
        {"customers", {
            {"name", "TEXT"}, {"firstname", "TEXT"}, {"midname", "TEXT"}, {"alias", "TEXT"},
            {"gender", "INTEGER"}, {"birthdate", "INTEGER"}, {"prefix", "VARCHAR(64)"},
            {"suffix", "VARCHAR(64)"}, {"comment", "TEXT"}, {"regname", "TEXT"}, {"firm", "TEXT"},
            {"dept", "TEXT"}, {"custno", "TEXT"}, {"ustid", "VARCHAR(32)"}, {"state", "TEXT"},
            {"country", "TEXT"}, {"postalcode", "TEXT"}, {"city", "TEXT"}, {"street", "TEXT"},
            {"number", "TEXT"}, {"telephone", "TEXT"}, {"mobile", "TEXT"}, {"fax", "TEXT"},
            {"miscphone", "TEXT"}, {"email", "TEXT"}, {"website", "TEXT"}, {"regdata", "TEXT"},
        }},
        {"licenses", {
            {"customerid", "INTEGER"}, {"number", "TEXT"}, {"type", "TEXT"}, {"model", "TEXT"},
            {"product", "TEXT"}, {"version", "VARCHAR(19)"}, {"addinfo", "TEXT"},
            {"count", "INTEGER"}, {"licensekey", "TEXT"}, {"daterequest", "INTEGER"},
            {"dateissue", "INTEGER"}, {"datesent", "INTEGER"}, {"datevalidfrom", "INTEGER"},
            {"datevalidto", "INTEGER"}, {"isinvalid", "INTEGER"}, {"comment", "TEXT"},
            {"regdata", "TEXT"}, {"licfiledata", "TEXT"},
        }},
        {"folders", {
            {"parentid", "INTEGER"}, {"name", "TEXT"}, {"recentsyntax", "TEXT"},
        }},
        {"snippets", {
            {"parentid", "INTEGER"}, {"name", "TEXT"}, {"syntax", "TEXT"}, {"author", "TEXT"},
            {"sourcecode", "TEXT"}, {"description", "TEXT"}, {"required", "TEXT"},
            {"sample", "TEXT"}, {"misc", "TEXT"},
        }},
    };
    return tables;
}

const TTableDef* FindTable(const QString& Name)
{
    for (const TTableDef& t : Schema()) {
        if (Name.compare(QLatin1String(t.Name), Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

// The shared result table of an open database, or nullptr for a database
// that is neither of the two.
std::unique_ptr<TSQLiteTable>* SharedQueryOf(const TSQLiteDatabase& Database)
{
    if (MainDatabase.get() == &Database)
        return &MainQuery;
    if (SnippetsDatabase.get() == &Database)
        return &SnippetsQuery;
    return nullptr;
}

bool OpenInto(std::unique_ptr<TSQLiteDatabase>& Target, const QString& FileName)
{
    try {
        auto db = std::make_unique<TSQLiteDatabase>(FileName);
        Target = std::move(db);
        return true;
    } catch (const ESQLiteException&) {
        return false;
    }
}

bool CreateOn(const std::unique_ptr<TSQLiteDatabase>& Database, const char* Table)
{
    return Database && CreateSchemaTable(*Database, QLatin1String(Table));
}

struct TIndexDef {
    const char* Sql;
};

// Owner columns: a project's to-dos (also by state and version), versions
// and roles, a person's roles, a customer's licences and the attachments of
// any row; the order of the project names; and the default order of the
// address book.
const TIndexDef kIndexes[] = {
    {"CREATE INDEX IF NOT EXISTS idx_todo_projectid ON todo(projectid);"},
    // A project's to-dos counted by state and version (the open count,
    // the page count under the usual view filters) from the index alone,
    // without reading rows spread over a large table.
    {"CREATE INDEX IF NOT EXISTS idx_todo_project_state ON todo(projectid, state, version);"},
    // A project's to-dos in the leading keys of the list's default order, so
    // the first page is read in index order instead of sorting every entry
    // of the project.
    {"CREATE INDEX IF NOT EXISTS idx_todo_project_order ON todo(projectid, state COLLATE NOCASE, "
     "priority COLLATE NOCASE, version COLLATE NOCASE);"},
    {"CREATE INDEX IF NOT EXISTS idx_versions_projectid ON versions(projectid);"},
    {"CREATE INDEX IF NOT EXISTS idx_files_owner ON files(tableid, tablerowid);"},
    {"CREATE INDEX IF NOT EXISTS idx_persrole_projectid ON persrole(projectid);"},
    {"CREATE INDEX IF NOT EXISTS idx_persrole_personid ON persrole(personid);"},
    {"CREATE INDEX IF NOT EXISTS idx_licenses_customerid ON licenses(customerid);"},
    // The project names in their order, read at every start and settings
    // save of the navigation tree without sorting the table.
    {"CREATE INDEX IF NOT EXISTS idx_projects_name ON projects(name);"},
    // The address book's default order, so a page of it is read in index
    // order.
    {"CREATE INDEX IF NOT EXISTS persons_listorder ON persons(name COLLATE NOCASE, firstname COLLATE NOCASE, "
     "midname COLLATE NOCASE, alias COLLATE NOCASE, privemail COLLATE NOCASE, id COLLATE NOCASE);"},
};

} // namespace

int CreateSchemaIndexes(TSQLiteDatabase& Database)
{
    int Made = 0;
    for (const TIndexDef& Index : kIndexes) {
        try {
            Database.ExecSQL(QLatin1String(Index.Sql));
            ++Made;
        } catch (const ESQLiteException&) {
            // A missing table or column: nothing to index in this database.
        }
    }
    return Made;
}

bool OpenDatabase(const QString& FileName)
{
    return OpenInto(MainDatabase, FileName);
}

bool OpenSnippetsDatabase(const QString& FileName)
{
    return OpenInto(SnippetsDatabase, FileName);
}

void CloseDatabase()
{
    MainQuery.reset();
    MainDatabase.reset();
}

void CloseSnippetsDatabase()
{
    SnippetsQuery.reset();
    SnippetsDatabase.reset();
}

QString SchemaCreateSQL(const QString& Table)
{
    const TTableDef* t = FindTable(Table);
    if (!t)
        return QString();
    QString sql = QStringLiteral("CREATE TABLE IF NOT EXISTS ") + QLatin1String(t->Name)
        + QStringLiteral(" (id ") + QLatin1String(kIdType);
    for (const TColumnDef& c : t->Columns)
        sql += QLatin1Char(',') + QLatin1String(c.Name) + QLatin1Char(' ') + QLatin1String(c.Type);
    sql += QStringLiteral(");");
    return sql;
}

QStringList SchemaColumns(const QString& Table)
{
    const TTableDef* t = FindTable(Table);
    if (!t)
        return {};
    QStringList columns{QStringLiteral("id")};
    for (const TColumnDef& c : t->Columns)
        columns << QLatin1String(c.Name);
    return columns;
}

bool CreateSchemaTable(TSQLiteDatabase& Database, const QString& Table)
{
    const TTableDef* t = FindTable(Table);
    if (!t)
        return false;
    try {
        if (Database.TableExists(QLatin1String(t->Name)))
            return true;
        const QString sql = SchemaCreateSQL(QLatin1String(t->Name));
        if (std::unique_ptr<TSQLiteTable>* shared = SharedQueryOf(Database)) {
            shared->reset();
            *shared = Database.GetTable(sql);
        } else {
            Database.GetTable(sql);
        }
        return true;
    } catch (const ESQLiteException&) {
        return false;
    }
}

bool CreateStateTable(TSQLiteDatabase& Database) { return CreateSchemaTable(Database, QStringLiteral("state")); }
bool CreateFilesTable(TSQLiteDatabase& Database) { return CreateSchemaTable(Database, QStringLiteral("files")); }
bool CreateProjectsTable() { return CreateOn(MainDatabase, "projects"); }
bool CreateVersionsTable() { return CreateOn(MainDatabase, "versions"); }
bool CreatePersRoleTable() { return CreateOn(MainDatabase, "persrole"); }
bool CreateToDoTable() { return CreateOn(MainDatabase, "todo"); }
bool CreatePersonsTable() { return CreateOn(MainDatabase, "persons"); }
bool CreateCustomersTable() { return CreateOn(MainDatabase, "customers"); }
bool CreateLicensesTable() { return CreateOn(MainDatabase, "licenses"); }
bool CreateFoldersTable() { return CreateOn(SnippetsDatabase, "folders"); }
bool CreateSnippetsTable() { return CreateOn(SnippetsDatabase, "snippets"); }

bool IsAsciiPath(const QString& Text)
{
    for (const QChar c : Text) {
        if (c.unicode() >= 127)
            return false;
    }
    return true;
}

namespace {

// "VACUUM;" when the file holds free pages to give back. A file without
// any would only be rewritten as it is, which for a large database costs
// the exit (and a session end that kills the program soon) a long while.
void VacuumIfFree(TSQLiteDatabase& Database)
{
    const auto Free = Database.GetTable(QStringLiteral("PRAGMA freelist_count;"));
    if (Free->RowCount() > 0 && Free->FieldAsInteger(0) > 0)
        Database.ExecSQL(QStringLiteral("VACUUM;"));
}

} // namespace

void CloseDatabasesAtExit()
{
    try {
        if (MainDatabase)
            VacuumIfFree(*MainDatabase);
    } catch (...) {
    }
    try {
        CloseDatabase();
    } catch (...) {
    }
    try {
        if (SnippetsDatabase)
            VacuumIfFree(*SnippetsDatabase);
    } catch (...) {
    }
    try {
        CloseSnippetsDatabase();
    } catch (...) {
    }
}
