#include "contacts/persons.h"

#include "core/listsort.h"
#include "contacts/contactsdb.h"
#include "core/sqlitedb.h"
#include "core/sqlsort.h"
#include "mainwindow/attachedfiles.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace {

const std::array<const char*, 35> kColumns = {
    "name", "firstname", "midname", "alias", "gender", "birthdate", "prefix", "suffix", "comment",
    "privstate", "privcountry", "privpostalcode", "privcity", "privstreet", "privnumber", "privtelephone",
    "privmobile", "privfax", "privmiscphone", "privemail", "privwebsite", "workfirm", "workdept", "workstate",
    "workcountry", "workpostalcode", "workcity", "workstreet", "worknumber", "worktelephone", "workmobile",
    "workfax", "workmiscphone", "workemail", "workwebsite"};
constexpr int kGenderIndex = 4;

// The 31 text fields of the search, in their order.
const char* const kTextFields[] = {
    "name", "firstname", "midname", "alias", "comment", "privstate", "privcountry", "privpostalcode",
    "privcity", "privstreet", "privnumber", "privtelephone", "privmobile", "privfax", "privmiscphone",
    "privemail", "privwebsite", "workfirm", "workdept", "workstate", "workcountry", "workpostalcode",
    "workcity", "workstreet", "worknumber", "worktelephone", "workmobile", "workfax", "workmiscphone",
    "workemail", "workwebsite"};

const QString kSelectColumns = QStringLiteral(
    "persons.id,persons.name,persons.firstname,persons.midname,persons.alias,persons.gender,"
    "persons.privemail,persons.workemail");

const QStringList& PersonsWhitelist()
{
    static const QStringList list = [] {
        QStringList l{QStringLiteral("persons.id")};
        for (const char* c : kColumns)
            l.append(QStringLiteral("persons.") + QLatin1String(c));
        return l;
    }();
    return list;
}



} // namespace

const QStringList& PersonsSortKeysByTag()
{
    static const QStringList keys{"persons.name",      "persons.firstname", "persons.midname", "persons.alias",
                                  "persons.privemail", "persons.id",        QString()};
    return keys;
}

QString PersonsDefaultSortOrder()
{
    return QStringLiteral("persons.name|persons.firstname|persons.midname|persons.alias|persons.privemail|persons.id");
}

QString PersonsOrderBySql(const QString& SortOrder)
{
    return SortOrderToSql(SortOrder, PersonsWhitelist(), PersonsDefaultSortOrder());
}

int PersonGenderImage(int Gender)
{
    return kGenderImageBase + (Gender >= 0 && Gender <= 3 ? Gender : 3);
}

QString PersonEMailText(const QString& PrivEMail, const QString& WorkEMail)
{
    QString text = (PrivEMail + QStringLiteral("\r\n") + WorkEMail).trimmed();
    static const QRegularExpression lineEnds(QStringLiteral("\r\n|\r|\n"));
    text.replace(lineEnds, QStringLiteral(", "));
    return text;
}

QString FirstEMailAddress(const QString& EMailText)
{
    return EMailText.section(QLatin1Char(','), 0, 0).trimmed();
}

// ---------------------------------------------------------------------------

TPersonsFilter PersonsSearchFilter(const QString& SearchText, TPersonsFieldSet Fields)
{
    TPersonsFilter f;
    f.Fields = Fields;
    const TContactsSearchText t = ParseContactsSearchText(SearchText);
    f.Kind = t.Kind == TContactsSearchText::Nothing ? TPersonsFilter::Nothing
             : t.Kind == TContactsSearchText::All   ? TPersonsFilter::All
                                                    : TPersonsFilter::Search;
    f.Pattern = t.Pattern;
    f.Negate = t.Negate;
    return f;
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
    QStringList cols;
    const int count = Fields == TPersonsFieldSet::Name ? 4 : int(std::size(kTextFields));
    for (int i = 0; i < count; ++i)
        cols.append(QStringLiteral("persons.") + QLatin1String(kTextFields[i]));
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
    if (f.Kind == TPersonsFilter::OnePerson) {
        condition = QStringLiteral("persons.id = ") + QString::number(f.PersonId);
    } else {
        sql.JoinsRoles = RolesExist && !Request.RoleFilter.isEmpty();
        QString personTerms, roleTerms;
        std::vector<QString> personParams, roleParams;
        if (f.Kind == TPersonsFilter::Search) {
            const QString op = f.Negate ? QStringLiteral(" NOT LIKE ?") : QStringLiteral(" LIKE ?");
            QStringList terms, rterms;
            for (const QString& c : PersonsSearchColumns(f.Fields, false)) {
                terms.append(c + op);
                personParams.push_back(f.Pattern);
            }
            personTerms = terms.join(QStringLiteral(" OR "));
            if (sql.JoinsRoles && f.Fields == TPersonsFieldSet::TextFields) {
                for (const char* c : {"persrole.role", "persrole.description"}) {
                    rterms.append(QLatin1String(c) + op);
                    roleParams.push_back(f.Pattern);
                }
                roleTerms = rterms.join(QStringLiteral(" OR "));
            }
        }
        if (!sql.JoinsRoles) {
            if (!personTerms.isEmpty())
                condition = QLatin1Char('(') + personTerms + QLatin1Char(')');
            sql.Params = personParams;
        } else {
            QString exists = QStringLiteral("EXISTS (SELECT 1 FROM persrole WHERE persrole.personid = persons.id "
                                            "AND persrole.role LIKE ?");
            if (roleTerms.isEmpty()) {
                exists += QLatin1Char(')');
                if (!personTerms.isEmpty())
                    condition = QLatin1Char('(') + personTerms + QStringLiteral(") AND ");
                condition += exists;
                sql.Params = personParams;
                sql.Params.push_back(Request.RoleFilter);
            } else {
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
    r.Page = 1;
    r.PageCount = Request.UsePageView ? Request.PageCount : 1;
    if (Request.Filter.Kind == TPersonsFilter::Nothing) {
        r.PageCount = 1;
        return r;
    }
    const TPersonsSql sql = PersonsListSql(Request, PersRoleRowsExist(Db));
    TSqlParams params;
    for (const QString& p : sql.Params)
        params.push_back(p);
    try {
        TPagedQuery q{sql.Select, sql.Count, params, Request.UsePageView, Request.ItemsPerPage, Request.Recount};
        r.Page = Request.Page;
        int pageCount = Request.PageCount;
        auto t = RunPagedQuery(Db, q, r.Page, pageCount);
        if (Request.UsePageView)
            r.PageCount = pageCount;
        r.Rows.reserve(size_t(t->RowCount()));
        for (; !t->Eof(); t->Next()) {
            TPersonRow row;
            row.Id = ContactsIntCell(*t, 0);
            row.Name = t->FieldAsString(1);
            row.FirstName = t->FieldAsString(2);
            row.MidName = t->FieldAsString(3);
            row.Alias = t->FieldAsString(4);
            row.Gender = t->IsNull(5) ? 3 : int(t->FieldAsInteger(5));
            row.PrivEMail = t->FieldAsString(6);
            row.WorkEMail = t->FieldAsString(7);
            r.Rows.push_back(std::move(row));
        }
    } catch (const ESQLiteException&) {
        r.Ok = false;
        r.Rows.clear();
        return r;
    }
    // The files column of the rows read, with one query per chunk of ids
    // (a whole unpaged list: one query over the persons' files).
    std::vector<qint64> ids;
    ids.reserve(r.Rows.size());
    for (const TPersonRow& row : r.Rows)
        ids.push_back(row.Id);
    const QHash<qint64, QString> files = OwnerFilesTexts(Db, kFilesOwnerPerson, ids);
    for (TPersonRow& row : r.Rows)
        row.FilesText = files.value(row.Id);
    return r;
}

// ---------------------------------------------------------------------------

const std::array<const char*, 35>& PersonColumns()
{
    return kColumns;
}

QString TPersonRecord::Value(const char* Column) const
{
    for (size_t i = 0; i < kColumns.size(); ++i)
        if (qstrcmp(kColumns[i], Column) == 0)
            return Values[i];
    return QString();
}

void TPersonRecord::SetValue(const char* Column, const QString& Text)
{
    for (size_t i = 0; i < kColumns.size(); ++i)
        if (qstrcmp(kColumns[i], Column) == 0)
            Values[i] = Text;
}

int TPersonRecord::Gender() const
{
    bool ok = false;
    const int g = Values[kGenderIndex].toInt(&ok);
    return ok ? g : -1;
}

bool ReadPerson(TSQLiteDatabase& Db, qint64 Id, TPersonRecord& Record)
{
    try {
        auto t = Db.GetTable(QStringLiteral("SELECT * FROM persons WHERE id = ?;"), TSqlParams{Id});
        if (t->RowCount() != 1)
            return false;
        Record.Id = Id;
        for (size_t i = 0; i < kColumns.size(); ++i) {
            const int index = t->FieldIndex(QLatin1String(kColumns[i]));
            if (index < 0)
                Record.Values[i].clear();
            else if (int(i) == kGenderIndex)
                Record.Values[i] = QString::number(ContactsIntCell(*t, index));
            else
                Record.Values[i] = t->FieldAsString(index);
        }
        return true;
    } catch (const ESQLiteException&) {
        return false;
    }
}

namespace {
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
    QStringList cols, marks;
    for (const char* c : kColumns) {
        cols.append(QLatin1String(c));
        marks.append(QStringLiteral("?"));
    }
    if (!ContactsExec(Db, QStringLiteral("INSERT INTO persons(") + cols.join(QLatin1Char(',')) + QStringLiteral(") VALUES(")
                      + marks.join(QLatin1Char(',')) + QStringLiteral(");"),
              RecordParams(Record)))
        return -1;
    return Db.GetLastInsertRowID();
}

bool UpdatePerson(TSQLiteDatabase& Db, const TPersonRecord& Record)
{
    QStringList sets;
    for (const char* c : kColumns)
        sets.append(QLatin1String(c) + QStringLiteral("=?"));
    TSqlParams p = RecordParams(Record);
    p.push_back(Record.Id);
    return ContactsExec(Db, QStringLiteral("UPDATE persons SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE id=?;"), p);
}

bool DeletePersons(TSQLiteDatabase& Db, const QList<qint64>& Ids, const QString& AttachmentsDir)
{
    if (Ids.isEmpty())
        return true;
    if (!ContactsExec(Db, QStringLiteral("BEGIN EXCLUSIVE TRANSACTION;")))
        return false;
    bool ok = true;
    QStringList copies;
    for (qsizetype i = Ids.size() - 1; i >= 0 && ok; --i) {
        const qint64 id = Ids.at(i);
        ok = ContactsExec(Db, QStringLiteral("DELETE FROM persons WHERE id=?;"), {id})
             && ContactsExec(Db, QStringLiteral("DELETE FROM persrole WHERE personid=?;"), {id});
        QStringList paths;
        ok = ok && DeleteAttachedFileRows(Db, kFilesOwnerPerson, id, AttachmentsDir, paths);
        copies += paths;
    }
    if (ok && ContactsExec(Db, QStringLiteral("COMMIT TRANSACTION;"))) {
        RemoveAttachmentCopies(copies);
        return true;
    }
    ContactsExec(Db, QStringLiteral("ROLLBACK TRANSACTION;"));
    return false;
}

std::vector<TPersonProject> PersonProjects(TSQLiteDatabase& Db, qint64 PersonId)
{
    std::vector<TPersonProject> rows;
    try {
        auto t = Db.GetTable(QStringLiteral("SELECT projects.name,persrole.role,persrole.description FROM projects,persrole "
                                            "WHERE persrole.personid = ? AND projects.id = persrole.projectid "
                                            "ORDER BY projects.name,persrole.role,persrole.description;"),
                             TSqlParams{PersonId});
        for (; !t->Eof(); t->Next())
            rows.push_back({t->FieldAsString(0), t->FieldAsString(1), t->FieldAsString(2)});
    } catch (const ESQLiteException&) {
        rows.clear();
    }
    return rows;
}

// ---------------------------------------------------------------------------

QString BirthDateFormat()
{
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
    QDate d = QLocale().toDate(t, BirthDateFormat());
    if (!d.isValid())
        d = QLocale().toDate(t, QLocale::ShortFormat);
    return d.isValid() ? d : QDate();
}

QDate NoBirthDate()
{
    return QDate(1899, 12, 30);
}
