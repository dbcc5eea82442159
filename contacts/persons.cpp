/*
 * Builds the SQL of the persons list with bound values, runs it and moves person records between
 * the table and structs. A list goes through QueryPersonsList: PersonsListSql derives the SELECT
 * and the COUNT from one shared FROM and WHERE, ReadContactsList runs them, and a further query
 * adds the file names for the rows just read. Reading, inserting and updating a record walk
 * kColumns in the same order, so an index into Values is an index into that array. No state is
 * kept between calls except constant lists.
 */
#include "contacts/persons.h"

#include "core/listsort.h"
#include "contacts/contactsdb.h"
#include "contacts/contactsrows.h"
#include "core/sqlitedb.h"
#include "core/sqlsort.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The order ties a record to the table: Values[i] belongs to kColumns[i]. Inserting a name before
// "gender" without moving kGenderIndex would send the gender through the text path and treat
// another column as the number. The same names, prefixed with "persons.", are the columns a sort
// order may use.
const std::array<const char*, 35> kColumns = {
    "name", "firstname", "midname", "alias", "gender", "birthdate", "prefix", "suffix", "comment",
    "privstate", "privcountry", "privpostalcode", "privcity", "privstreet", "privnumber", "privtelephone",
    "privmobile", "privfax", "privmiscphone", "privemail", "privwebsite", "workfirm", "workdept", "workstate",
    "workcountry", "workpostalcode", "workcity", "workstreet", "worknumber", "worktelephone", "workmobile",
    "workfax", "workmiscphone", "workemail", "workwebsite"};
// Counted from zero: name 0, firstname 1, midname 2, alias 3, gender 4.
constexpr int kGenderIndex = 4;

// The 31 text fields of the search, in their order.
const char* const kTextFields[] = {
    "name", "firstname", "midname", "alias", "comment", "privstate", "privcountry", "privpostalcode",
    "privcity", "privstreet", "privnumber", "privtelephone", "privmobile", "privfax", "privmiscphone",
    "privemail", "privwebsite", "workfirm", "workdept", "workstate", "workcountry", "workpostalcode",
    "workcity", "workstreet", "worknumber", "worktelephone", "workmobile", "workfax", "workmiscphone",
    "workemail", "workwebsite"};

// QueryPersonsList reads these by position, id as 0 up to workemail as 7, so a change in the order
// here needs the same change in its row lambda.
const QString kSelectColumns = QStringLiteral(
    "persons.id,persons.name,persons.firstname,persons.midname,persons.alias,persons.gender,"
    "persons.privemail,persons.workemail");

const QStringList& PersonsWhitelist()
{
    // The id is added by hand because kColumns holds just the columns a record writes.
    static const QStringList list =
        AppendQualifiedColumns({QStringLiteral("persons.id")}, QStringLiteral("persons."), kColumns);
    return list;
}

} // namespace

// The position is the column tag: ptId is 5 and finds persons.id. The empty string at 6 keeps the
// place of ptFiles, whose text comes from a separate query and so cannot be sorted by in this SQL.
const QStringList& PersonsSortKeysByTag()
{
    static const QStringList keys{"persons.name",      "persons.firstname", "persons.midname", "persons.alias",
                                  "persons.privemail", "persons.id",        QString()};
    return keys;
}

// The id stands last to settle ties: two persons with equal names and addresses still get a fixed
// order, without which a row could show up on two pages or on none.
QString PersonsDefaultSortOrder()
{
    return QStringLiteral("persons.name|persons.firstname|persons.midname|persons.alias|persons.privemail|persons.id");
}

QString PersonsOrderBySql(const QString& SortOrder)
{
    // Column names cannot be bound like values, so the stored text is checked against the
    // whitelist before it becomes part of the statement.
    return SortOrderToSql(SortOrder, PersonsWhitelist(), PersonsDefaultSortOrder());
}

int PersonGenderImage(int Gender)
{
    return ContactsGenderImage(kGenderImageBase, Gender);
}

QString PersonEMailText(const QString& PrivEMail, const QString& WorkEMail)
{
    return ContactsEMailCell(PrivEMail + QStringLiteral("\r\n") + WorkEMail);
}

QString FirstEMailAddress(const QString& EMailText)
{
    // Without a comma section() returns the whole text, so a single address passes unchanged;
    // "a@x, b@y" gives "a@x".
    return EMailText.section(QLatin1Char(','), 0, 0).trimmed();
}

// ---------------------------------------------------------------------------

TPersonsFilter PersonsSearchFilter(const QString& SearchText, TPersonsFieldSet Fields)
{
    return ContactsSearchFilter<TPersonsFilter>(SearchText, Fields);
}

TPersonsFilter PersonsOnePersonFilter(qint64 PersonId)
{
    TPersonsFilter f;
    f.Kind = TPersonsFilter::OnePerson;
    f.PersonId = PersonId;
    return f;
}

QStringList PersonsSearchColumns(TPersonsFieldSet Fields, bool Roles)
{
    const std::span<const char* const> fields(kTextFields);
    // The name search takes the first four entries of kTextFields (name, firstname, midname,
    // alias), so these must stay in front.
    QStringList cols = AppendQualifiedColumns({}, QStringLiteral("persons."),
                                              Fields == TPersonsFieldSet::Name ? fields.first(4) : fields);
    if (Roles && Fields == TPersonsFieldSet::TextFields)
        cols << QStringLiteral("persrole.role") << QStringLiteral("persrole.description");
    return cols;
}

TPersonsSql PersonsListSql(const TPersonsListRequest& Request, bool RolesExist)
{
    // A role filter is one EXISTS over the person's persrole rows (through
    // the index on personid): each person is listed once, no row is
    // multiplied, and a page can stop after its rows. Searching the text
    // fields with a role filter also searches the role rows' role and
    // description, of the same role row that passes the filter.
    TPersonsSql sql;
    const TPersonsFilter& f = Request.Filter;
    QString condition;
    // One person is looked up by id alone. The role filter is ignored here, so a person just added
    // shows up although no role fits yet. The id is a number and goes straight into the text,
    // leaving Params empty.
    if (f.Kind == TPersonsFilter::OnePerson) {
        condition = QStringLiteral("persons.id = ") + QString::number(f.PersonId);
    } else {
        // With no role rows at all an EXISTS could not hold for anyone and the list would be
        // empty, so the role filter is then dropped.
        sql.JoinsRoles = RolesExist && !Request.RoleFilter.isEmpty();
        QString personTerms, roleTerms;
        std::vector<QString> personParams, roleParams;
        if (f.Kind == TPersonsFilter::Search) {
            // Roles is false because persrole is not in the outer FROM; its columns can be named
            // only inside the EXISTS, where roleTerms goes.
            personTerms = ContactsLikeTerms(PersonsSearchColumns(f.Fields, false), f.Pattern, f.Negate, personParams);
            if (sql.JoinsRoles && f.Fields == TPersonsFieldSet::TextFields)
                roleTerms = ContactsLikeTerms({QStringLiteral("persrole.role"), QStringLiteral("persrole.description")},
                                              f.Pattern, f.Negate, roleParams);
        }
        // With the kind All there are no terms, the condition stays empty and the statement gets
        // no WHERE.
        if (!sql.JoinsRoles) {
            if (!personTerms.isEmpty())
                condition = QLatin1Char('(') + personTerms + QLatin1Char(')');
            sql.Params = personParams;
        } else {
            QString exists = QStringLiteral("EXISTS (SELECT 1 FROM persrole WHERE persrole.personid = persons.id "
                                            "AND persrole.role LIKE ?");
            // The placeholders are filled by position. In this form the person terms stand before
            // the EXISTS, so their values come first and the role pattern last.
            if (roleTerms.isEmpty()) {
                exists += QLatin1Char(')');
                if (!personTerms.isEmpty())
                    condition = QLatin1Char('(') + personTerms + QStringLiteral(") AND ");
                condition += exists;
                sql.Params = personParams;
                sql.Params.push_back(Request.RoleFilter);
            } else {
                // Here the person terms move into the EXISTS, which can still see the outer
                // persons row. The role pattern is now the first placeholder, followed by the
                // person values and then the role-row values; Params must follow that order.
                condition = exists + QStringLiteral(" AND (") + personTerms + QStringLiteral(" OR ") + roleTerms
                            + QStringLiteral("))");
                sql.Params.push_back(Request.RoleFilter);
                sql.Params.insert(sql.Params.end(), personParams.begin(), personParams.end());
                sql.Params.insert(sql.Params.end(), roleParams.begin(), roleParams.end());
            }
        }
    }
    const QString from = QStringLiteral(" FROM persons");
    const QString where = condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition;
    sql.Select = QStringLiteral("SELECT ") + kSelectColumns + from + where + QStringLiteral(" ORDER BY ")
                 + PersonsOrderBySql(Request.SortOrder);
    sql.Count = QStringLiteral("SELECT COUNT(*)") + from + where;
    return sql;
}

bool PersRoleRowsExist(TSQLiteDatabase& Db)
{
    try {
        auto t = Db.GetTable(QStringLiteral("SELECT 1 FROM persrole LIMIT 1;"));
        return t->RowCount() > 0;
    } catch (const ESQLiteException&) {
        return false;
    }
}

std::vector<std::pair<qint64, QString>> PersonFiles(TSQLiteDatabase& Db, qint64 PersonId)
{
    return OwnerFiles(Db, kFilesOwnerPerson, PersonId);
}

TPersonsListResult QueryPersonsList(TSQLiteDatabase& Db, const TPersonsListRequest& Request)
{
    TPersonsListResult r;
    // This has to come before the SQL is built: a filter of kind Nothing yields no condition and
    // would otherwise list everyone.
    if (!StartContactsList(Request, Request.Filter.Kind == TPersonsFilter::Nothing, r))
        return r;
    const TPersonsSql sql = PersonsListSql(Request, PersRoleRowsExist(Db));
    TSqlParams params;
    for (const QString& p : sql.Params)
        params.push_back(p);
    const bool read = ReadContactsList(Db, sql.Select, sql.Count, params, Request, r, [](const TSQLiteTable& T) {
        TPersonRow row;
        row.Id = ContactsIntCell(T, 0);
        row.Name = T.FieldAsString(1);
        row.FirstName = T.FieldAsString(2);
        row.MidName = T.FieldAsString(3);
        row.Alias = T.FieldAsString(4);
        row.Gender = ContactsGenderCell(T, 5);
        row.PrivEMail = T.FieldAsString(6);
        row.WorkEMail = T.FieldAsString(7);
        return row;
    });
    if (!read)
        return r;
    // The files column of the rows read, with one query per chunk of ids
    // (a whole unpaged list: one query over the persons' files).
    const QHash<qint64, QString> files = OwnerFilesTexts(Db, kFilesOwnerPerson, ContactsRowIds(r.Rows));
    // A person without files is missing from the hash, and value() then gives an empty text.
    for (TPersonRow& row : r.Rows)
        row.FilesText = files.value(row.Id);
    return r;
}

// ---------------------------------------------------------------------------

const std::array<const char*, 35>& PersonColumns()
{
    return kColumns;
}

// An empty or non-numeric entry gives -1, which RecordParams writes as it is and PersonGenderImage
// shows as unknown.
int TPersonRecord::Gender() const
{
    bool ok = false;
    const int g = Values[kGenderIndex].toInt(&ok);
    return ok ? g : -1;
}

bool ReadPerson(TSQLiteDatabase& Db, qint64 Id, TPersonRecord& Record)
{
    const bool found = ReadContactsRow(Db, "persons", Id, kColumns, Record.Values,
                                       [](const TSQLiteTable& T, size_t Column, int Field) {
                                           return int(Column) == kGenderIndex ? QString::number(ContactsIntCell(T, Field))
                                                                              : T.FieldAsString(Field);
                                       });
    // A failed read leaves the caller's Id as it was.
    if (found)
        Record.Id = Id;
    return found;
}

namespace {
// One value per column in the order of kColumns. The id is not among them; UpdatePerson passes it
// separately.
TSqlParams RecordParams(const TPersonRecord& Record)
{
    TSqlParams p;
    for (size_t i = 0; i < kColumns.size(); ++i) {
        if (int(i) == kGenderIndex)
            p.push_back(qint64(Record.Gender()));
        else
            p.push_back(Record.Values[i]);
    }
    return p;
}
} // namespace

qint64 InsertPerson(TSQLiteDatabase& Db, const TPersonRecord& Record)
{
    return InsertContactsRow(Db, QStringLiteral("persons"), kColumns, RecordParams(Record));
}

bool UpdatePerson(TSQLiteDatabase& Db, const TPersonRecord& Record)
{
    return UpdateContactsRow(Db, QStringLiteral("persons"), kColumns, RecordParams(Record), Record.Id);
}

bool DeletePersons(TSQLiteDatabase& Db, const QList<qint64>& Ids, const QString& AttachmentsDir)
{
    // Nothing to delete counts as success, and no transaction is opened.
    if (Ids.isEmpty())
        return true;
    return RunContactsDelete(Db, [&](QStringList& Copies) {
        for (qsizetype i = Ids.size() - 1; i >= 0; --i) {
            const qint64 id = Ids.at(i);
            // The first failing statement ends the loop with false, which also undoes the persons
            // deleted in earlier rounds.
            if (!ContactsExec(Db, QStringLiteral("DELETE FROM persons WHERE id=?;"), {id})
                || !ContactsExec(Db, QStringLiteral("DELETE FROM persrole WHERE personid=?;"), {id})
                || !DeleteOwnedFileRows(Db, kFilesOwnerPerson, id, AttachmentsDir, Copies))
                return false;
        }
        return true;
    });
}

std::vector<TPersonProject> PersonProjects(TSQLiteDatabase& Db, qint64 PersonId)
{
    std::vector<TPersonProject> rows;
    try {
        // The join leaves out role rows whose project no longer exists. A person with two roles in
        // one project gets two rows.
        auto t = Db.GetTable(QStringLiteral("SELECT projects.name,persrole.role,persrole.description FROM projects,persrole "
                                            "WHERE persrole.personid = ? AND projects.id = persrole.projectid "
                                            "ORDER BY projects.name,persrole.role,persrole.description;"),
                             TSqlParams{PersonId});
        for (; !t->Eof(); t->Next())
            rows.push_back({t->FieldAsString(0), t->FieldAsString(1), t->FieldAsString(2)});
    } catch (const ESQLiteException&) {
        // Rows read before the failure are dropped, so the caller sees an empty list and not a
        // partial one.
        rows.clear();
    }
    return rows;
}

// ---------------------------------------------------------------------------

QString BirthDateFormat()
{
    // Any run of "y" becomes four: "dd.MM.yy" turns into "dd.MM.yyyy", and a format that already
    // has four stays the same.
    QString f = QLocale().dateFormat(QLocale::ShortFormat);
    static const QRegularExpression years(QStringLiteral("y+"));
    f.replace(years, QStringLiteral("yyyy"));
    return f;
}

QString BirthDateToText(const QDate& Date)
{
    return QLocale().toString(Date, BirthDateFormat());
}

QDate BirthDateFromText(const QString& Text)
{
    const QString t = Text.trimmed();
    // The four-digit form that BirthDateToText writes is tried first; the locale's own short form
    // is the second chance for texts written differently.
    QDate d = QLocale().toDate(t, BirthDateFormat());
    if (!d.isValid())
        d = QLocale().toDate(t, QLocale::ShortFormat);
    return d.isValid() ? d : QDate();
}

QDate NoBirthDate()
{
    // This is a valid QDate, so isValid() does not reveal a missing birth date; compare with this
    // value instead.
    return QDate(1899, 12, 30);
}
