/*
 * Reads and writes the persrole table, which links persons to projects, and turns the list's
 * stored sort order into an ORDER BY clause. A sort order is first expanded by PersRoleSortKeys to
 * suit the name format and then converted against a whitelist of columns. Failed reads are
 * reported through return values or an optional flag, not by letting ESQLiteException out. The
 * picker functions belong together: PickerPersons writes the person's id into the entry text and
 * PickerEntryId reads it back.
 */
#include "contacts/persroles.h"

#include "contacts/persons.h"
#include "core/persondisplay.h"
#include "contacts/contactsdb.h"
#include "contacts/contactsrows.h"
#include "core/sqlitedb.h"
#include "core/sqlsort.h"
#include "core/strutils.h"

namespace {

// Column names can't be bound as SQL parameters, so the sort order ends up in the statement as
// text. This list names the columns it may use; a new sort key has to be added here too. The list
// is built once, on the first call.
const QStringList& PersRoleWhitelist()
{
    static const QStringList list =
        AppendQualifiedColumns({QStringLiteral("persons.id"), QStringLiteral("persrole.id"), QStringLiteral("persrole.role"),
                                QStringLiteral("persrole.description"), QStringLiteral("persrole.personid"),
                                QStringLiteral("persrole.projectid")},
                               QStringLiteral("persons."), PersonColumns());
    return list;
}

} // namespace

// The index is the list column. Column 0 sorts by two fields, and PersRoleSortKeys looks for
// exactly this pair, so its spelling and order must not change on one side alone.
const QStringList& PersRoleSortKeysByTag()
{
    static const QStringList keys{"persons.name,persons.firstname", "persons.privemail", "persrole.role",
                                  "persrole.description", "persrole.id"};
    return keys;
}

// A bar separates the list columns, a comma the fields within one column.
QString PersRoleDefaultSortOrder()
{
    return QStringLiteral("persons.name,persons.firstname|persons.privemail|persrole.role|persrole.description|persrole.id");
}

// Expands the short keys into all fields that the cell shows. With NameFormat 0,
// "persons.name,persons.firstname|persrole.id" becomes
// "persons.firstname,persons.midname,persons.name,persons.alias|persrole.id". Store only the short
// form: for other formats the result still contains the searched pair, so a second pass would add
// the middle name and alias again.
QString PersRoleSortKeys(const QString& SortOrder, int NameFormat)
{
    QString order = ReplaceAll(SortOrder, QStringLiteral("persons.name,persons.firstname"),
                               NameFormat == 0 ? QStringLiteral("persons.firstname,persons.midname,persons.name,persons.alias")
                                               : QStringLiteral("persons.name,persons.firstname,persons.midname,persons.alias"),
                               true);
    return ReplaceAll(order, QStringLiteral("persons.privemail"), QStringLiteral("persons.privemail,persons.workemail"), true);
}

QString PersRoleOrderBySql(const QString& SortOrder, int NameFormat)
{
    // The default order goes through the same expansion, so it follows the name format too.
    return SortOrderToSql(PersRoleSortKeys(SortOrder, NameFormat), PersRoleWhitelist(),
                          PersRoleSortKeys(PersRoleDefaultSortOrder(), NameFormat));
}

std::vector<TPersRoleRow> LoadPersRoles(TSQLiteDatabase& Db, qint64 ProjectId, const QString& SortOrder,
                                        int NameFormat, bool* Ok)
{
    std::vector<TPersRoleRow> rows;
    if (Ok)
        *Ok = true;
    try {
        // The inner join leaves out entries whose person doesn't exist. The field numbers read
        // below follow the order of this SELECT, so a column added in the middle shifts the ones
        // after it.
        auto t = Db.GetTable(
            QStringLiteral("SELECT persons.name,persons.firstname,persons.midname,persons.alias,persons.privemail,"
                           "persons.workemail,persons.gender,persrole.role,persrole.description,persrole.id,"
                           "persrole.personid FROM persons JOIN persrole ON persons.id=persrole.personid "
                           "WHERE persrole.projectid=? ORDER BY ")
                + PersRoleOrderBySql(SortOrder, NameFormat) + QLatin1Char(';'),
            TSqlParams{ProjectId});
        rows.reserve(size_t(t->RowCount()));
        for (; !t->Eof(); t->Next()) {
            TPersRoleRow r;
            r.Name = t->FieldAsString(0);
            r.FirstName = t->FieldAsString(1);
            r.MidName = t->FieldAsString(2);
            r.Alias = t->FieldAsString(3);
            r.PrivEMail = t->FieldAsString(4);
            r.WorkEMail = t->FieldAsString(5);
            r.Gender = ContactsGenderCell(*t, 6);
            r.Role = t->FieldAsString(7);
            r.Description = t->FieldAsString(8);
            r.Id = ContactsIntCell(*t, 9);
            r.PersonId = ContactsIntCell(*t, 10);
            rows.push_back(std::move(r));
        }
    } catch (const ESQLiteException&) {
        // Drops rows read before the error, so a caller gets the full list or an empty one. Only
        // Ok tells a failure from a project without entries.
        rows.clear();
        if (Ok)
            *Ok = false;
    }
    return rows;
}

bool ReadPersRole(TSQLiteDatabase& Db, qint64 Id, TPersRoleRecord& Record)
{
    try {
        auto t = Db.GetTable(QStringLiteral("SELECT id,projectid,personid,role,description FROM persrole WHERE id=?;"),
                             TSqlParams{Id});
        // Returns before anything is written, so Record is unchanged when the id isn't found.
        if (t->RowCount() != 1)
            return false;
        Record.Id = ContactsIntCell(*t, 0);
        Record.ProjectId = ContactsIntCell(*t, 1);
        // A person id that isn't stored as an integer, such as NULL, becomes -1, which
        // PersRolePersonId treats as no person.
        Record.PersonId = t->ColumnType(2) == sctInteger ? t->FieldAsInteger(2) : -1;
        Record.Role = t->FieldAsString(3);
        Record.Description = t->FieldAsString(4);
        return true;
    } catch (const ESQLiteException&) {
        return false;
    }
}

qint64 InsertPersRole(TSQLiteDatabase& Db, const TPersRoleRecord& Record)
{
    if (!ContactsExec(Db, QStringLiteral("INSERT INTO persrole(projectid,personid,role,description) VALUES(?,?,?,?);"),
              {Record.ProjectId, Record.PersonId, Record.Role, Record.Description}))
        return -1;
    // Must follow the insert directly on the same connection, since another insert would change
    // the value.
    return Db.GetLastInsertRowID();
}

bool UpdatePersRole(TSQLiteDatabase& Db, const TPersRoleRecord& Record)
{
    // The project id isn't written, so an edit can't move an entry to another project.
    return ContactsExec(Db, QStringLiteral("UPDATE persrole SET personid=?, role=?, description=? WHERE id=?;"),
                {Record.PersonId, Record.Role, Record.Description, Record.Id});
}

bool DeletePersRole(TSQLiteDatabase& Db, qint64 Id)
{
    return ContactsExec(Db, QStringLiteral("DELETE FROM persrole WHERE id=?;"), {Id});
}

qint64 PersRolePersonId(TSQLiteDatabase& Db, qint64 Id)
{
    TPersRoleRecord r;
    if (!ReadPersRole(Db, Id, r) || r.PersonId < 0)
        return -1;
    return r.PersonId;
}

std::vector<TPickerPerson> PickerPersons(TSQLiteDatabase& Db, int NameFormat)
{
    std::vector<TPickerPerson> list;
    try {
        // Both orders are fixed texts, so they can be appended without the whitelist. Formats 1
        // and 2 sort by last name first, the others by first name.
        const QString order = NameFormat == 1 || NameFormat == 2
                                  ? QStringLiteral("name,firstname,midname,alias,privemail DESC")
                                  : QStringLiteral("firstname,midname,name,alias,privemail DESC");
        auto t = Db.GetTable(QStringLiteral("SELECT id,name,firstname,midname,alias,gender FROM persons ORDER BY ") + order
                             + QLatin1Char(';'));
        for (; !t->Eof(); t->Next()) {
            TPickerPerson p;
            p.Id = ContactsIntCell(*t, 0);
            // The id in brackets keeps persons of the same name apart and is what PickerEntryId
            // reads.
            p.Text = PersonDisplayName(t->FieldAsString(1), t->FieldAsString(2), t->FieldAsString(3),
                                       t->FieldAsString(4), NameFormat)
                     + QStringLiteral(" [") + QString::number(p.Id) + QLatin1Char(']');
            p.Image = PersonGenderImage(ContactsGenderCell(*t, 5));
            list.push_back(std::move(p));
        }
    } catch (const ESQLiteException&) {
        list.clear();
    }
    return list;
}

qint64 PickerEntryId(const QString& Text)
{
    // Searches from the end because a name or alias may contain a bracket itself. For "Name [12]"
    // open is 5 and the size 9, so mid(6, 2) gives "12". Text without a bracket or without a
    // number inside it gives -1.
    const qsizetype open = Text.lastIndexOf(QLatin1Char('['));
    if (open < 0 || Text.size() < 2)
        return -1;
    bool ok = false;
    const qint64 id = Text.mid(open + 1, Text.size() - 1 - (open + 1)).toLongLong(&ok);
    return ok ? id : -1;
}
