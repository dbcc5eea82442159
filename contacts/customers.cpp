/*
 * Turns customer and licence requests into SQL and the answers into rows or records. A search text
 * becomes a filter, the filter becomes a statement with its parameters, and the rows read are then
 * completed with licence icons and attached-file texts. Records travel as arrays of strings that
 * run parallel to the column arrays, so reading, inserting and updating share one order. Deletes
 * run in one transaction that also covers the attached-file rows. Validity is measured against a
 * day number the caller passes in; the customer list tests it in SQL, the licence list in code.
 */
#include "contacts/customers.h"

#include "contacts/contactsdb.h"
#include "contacts/contactsrows.h"
#include "core/listsort.h"
#include "core/sqlitedb.h"
#include "core/sqlsort.h"
#include "core/timeutils.h"

#include <QRegularExpression>

namespace {

// Entry i names the column of Record.Values[i], for example 4 for gender and 5 for birthdate.
// Reordering the names moves the meaning of every index into a record. The same names also form
// the whitelist for sorting.
const std::array<const char*, 27> kCustomerColumns = {
    "name", "firstname", "midname", "alias", "gender", "birthdate", "prefix", "suffix", "comment",
    "regname", "firm", "dept", "custno", "ustid", "state", "country", "postalcode", "city", "street",
    "number", "telephone", "mobile", "fax", "miscphone", "email", "website", "regdata"};

// Runs parallel to the Values of a licence record. The column customerid is left out on purpose of
// this order: ReadRow fetches it separately and InsertLicense puts it in front.
const std::array<const char*, 17> kLicenseColumns = {
    "number", "type", "model", "product", "version", "addinfo", "count", "licensekey", "daterequest",
    "dateissue", "datesent", "datevalidfrom", "datevalidto", "isinvalid", "comment", "regdata", "licfiledata"};
// The licence columns written as numbers.
bool IsLicenseNumberColumn(const char* Column)
{
    for (const char* c : {"count", "daterequest", "dateissue", "datesent", "datevalidfrom", "datevalidto", "isinvalid"})
        if (qstrcmp(c, Column) == 0)
            return true;
    return false;
}

// The 22 customer fields of the customer searches, in their order.
const char* const kCustFields[] = {
    "name", "firstname", "midname", "alias", "comment", "regname", "firm", "dept", "custno", "email", "regdata",
    "state", "country", "postalcode", "city", "street", "number", "telephone", "mobile", "fax", "miscphone",
    "website"};
// Serves both the combined customer and licence search and the licence list's search over all
// fields, so a change here affects both.
const char* const kLicFields[] = {"number", "licensekey", "type", "model", "product", "addinfo", "comment", "regdata"};

QStringList Qualified(const char* Table, std::span<const char* const> Columns)
{
    return AppendQualifiedColumns({}, QLatin1String(Table) + QLatin1Char('.'), Columns);
}

QStringList Qualified(const char* Table, std::initializer_list<const char*> Columns)
{
    return Qualified(Table, std::span(Columns.begin(), Columns.size()));
}

const QStringList& CustomersWhitelist()
{
    static const QStringList list =
        AppendQualifiedColumns({QStringLiteral("customers.id")}, QStringLiteral("customers."), kCustomerColumns);
    return list;
}

// The validity condition of one licence row; binds Today once.
const QString kValidSql = QStringLiteral("(licenses.isinvalid <> 1 AND (licenses.datevalidto = 0 OR licenses.datevalidto >= ?))");
// Counterpart of kValidSql, also binding Today once. With Today 100, a licence valid to 99 is
// invalid, one valid to 100 still counts as valid on that day, and 0 means no end date.
const QString kInvalidSql = QStringLiteral("(licenses.isinvalid = 1 OR (licenses.datevalidto > 0 AND licenses.datevalidto < ?))");

// Surrounding blanks are allowed, but empty text, a fraction or a number beyond 64 bits gives 0: "
// 42 " reads 42, "4.5" reads 0. Callers can't tell such a 0 from a stored one.
qint64 WholeNumber(const QString& Text)
{
    bool ok = false;
    const qint64 n = Text.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// Deletes one licence's row and attached-file rows inside a transaction.
bool DeleteLicenseRows(TSQLiteDatabase& Db, qint64 Id, const QString& Dir, QStringList& Copies)
{
    // The licence row is deleted only after its file rows are. A false has to reach
    // RunContactsDelete, which then undoes what was already deleted.
    return DeleteOwnedFileRows(Db, kFilesOwnerLicense, Id, Dir, Copies)
           && ContactsExec(Db, QStringLiteral("DELETE FROM licenses WHERE id=?;"), {Id});
}

} // namespace

int TodayDayNumber()
{
    return DateToDayNumber(QDate::currentDate());
}

// The position in the list is the tag, so reordering changes what a tag sorts by. Tag 7 has an
// empty key.
const QStringList& CustomersSortKeysByTag()
{
    static const QStringList keys{"customers.regname",   "customers.firm",  "customers.dept", "customers.name",
                                  "customers.firstname", "customers.email", "customers.id",   QString()};
    return keys;
}

QString CustomersDefaultSortOrder()
{
    // Ending with the id settles the order of customers equal in all the fields before it, so they
    // don't swap places between pages.
    return QStringLiteral("customers.regname|customers.firm|customers.dept|customers.name|customers.firstname|"
                          "customers.email|customers.id");
}

QString CustomersOrderBySql(const QString& SortOrder)
{
    // Column names can't be bound as parameters, so the sort order is turned into SQL against the
    // whitelist.
    return SortOrderToSql(SortOrder, CustomersWhitelist(), CustomersDefaultSortOrder());
}

int CustomerGenderImage(int Gender)
{
    return ContactsGenderImage(kCustomerGenderImageBase, Gender);
}

QString CustomerEMailText(const QString& EMail)
{
    return ContactsEMailCell(EMail);
}

// ---------------------------------------------------------------------------

QStringList CustomersSearchColumns(TCustomersFieldSet Fields)
{
    // The order of these columns is also a storage format: CustomersFilterText writes them in this
    // order and ParseCustomersLastSearch accepts only an exact match. Changing a field set makes
    // search texts written before unreadable. Cust gives 22 columns, CustLic 30, and the pattern
    // is bound once for each.
    switch (Fields) {
    case TCustomersFieldSet::Cust: return Qualified("customers", kCustFields);
    case TCustomersFieldSet::CustLic: return Qualified("customers", kCustFields) + Qualified("licenses", kLicFields);
    case TCustomersFieldSet::CustRegName: return Qualified("customers", {"regname"});
    case TCustomersFieldSet::CustFirmDept: return Qualified("customers", {"firm", "dept"});
    case TCustomersFieldSet::CustContactName:
        return Qualified("customers", {"name", "firstname", "midname", "alias", "email"});
    case TCustomersFieldSet::CustNo: return Qualified("customers", {"custno"});
    case TCustomersFieldSet::LicKey: return Qualified("licenses", {"licensekey"});
    case TCustomersFieldSet::LicNo: return Qualified("licenses", {"number"});
    }
    // Reached only with a value outside the enumeration, which then searches the customer fields.
    return Qualified("customers", kCustFields);
}

TLicenseFilter LicenseFilterOf(int Index)
{
    // The cast relies on the enumeration numbering its validity choices 1 to 3 in the order of the
    // index. Any other index, such as -1 for no selection, lists all.
    return Index >= 1 && Index <= 3 ? TLicenseFilter(Index) : TLicenseFilter::All;
}

TCustomersFilter CustomersSearchFilter(const QString& SearchText, TCustomersFieldSet Fields)
{
    return ContactsSearchFilter<TCustomersFilter>(SearchText, Fields);
}

TCustomersFilter CustomersOneCustomerFilter(qint64 CustomerId)
{
    TCustomersFilter f;
    f.Kind = TCustomersFilter::OneCustomer;
    f.CustomerId = CustomerId;
    return f;
}

// Writes a filter as text that ParseCustomersLastSearch can read back; the list query doesn't use
// it but binds its pattern. A search for %12% in the customer number gives customers.custno LIKE
// '%12%', All gives an empty text.
QString CustomersFilterText(const TCustomersFilter& Filter)
{
    switch (Filter.Kind) {
    case TCustomersFilter::Nothing: return QStringLiteral("*NOTHING*");
    case TCustomersFilter::All: return QString();
    case TCustomersFilter::OneCustomer: return QStringLiteral("WHERE customers.id=") + QString::number(Filter.CustomerId);
    case TCustomersFilter::Search: break;
    }
    QStringList terms;
    const QString op = Filter.Negate ? QStringLiteral(" NOT LIKE '") : QStringLiteral(" LIKE '");
    for (const QString& c : CustomersSearchColumns(Filter.Fields))
        terms.append(c + op + EncodeSqlText(Filter.Pattern) + QLatin1Char('\''));
    return terms.join(QStringLiteral(" OR "));
}

bool ParseCustomersLastSearch(const QString& Text, TCustomersFilter& Filter)
{
    // Reset first, so a text that can't be read leaves the default filter together with the result
    // false.
    Filter = TCustomersFilter();
    if (Text.isEmpty())
        return true;
    if (Text == QLatin1String("*NOTHING*")) {
        Filter.Kind = TCustomersFilter::Nothing;
        return true;
    }
    // At most 18 digits are taken, which always fits 64 bits. A longer id matches neither this
    // form nor the search form and gives false.
    static const QRegularExpression one(QStringLiteral("^WHERE customers\\.id=(-?[0-9]{1,18})$"));
    if (const auto m = one.match(Text); m.hasMatch()) {
        Filter = CustomersOneCustomerFilter(m.captured(1).toLongLong());
        return true;
    }
    // The search form: its first term gives the negation and the pattern;
    // the whole text must then be exactly what that field set writes.
    static const QRegularExpression term(QStringLiteral("^[a-z.]+( NOT)? LIKE '([^']*)'"));
    // Only the first term is matched here; the rest of the text is checked by the comparison in
    // the loop below. The pattern ends at the first quote, so it must contain none in its encoded
    // form.
    const auto m = term.match(Text);
    if (!m.hasMatch())
        return false;
    TCustomersFilter f;
    f.Kind = TCustomersFilter::Search;
    f.Negate = !m.captured(1).isEmpty();
    f.Pattern = DecodeSqlText(m.captured(2));
    // Decoding may accept spellings that encoding never writes; only a pattern that encodes back
    // to the same text is taken.
    if (EncodeSqlText(f.Pattern) != m.captured(2))
        return false;
    // The field set isn't stored in the text. Each one is tried by writing the filter out again:
    // customers.firm LIKE '%a%' OR customers.dept LIKE '%a%' matches when CustFirmDept is reached.
    for (int i = 0; i < kCustomersFieldSetCount; ++i) {
        f.Fields = TCustomersFieldSet(i);
        if (CustomersFilterText(f) == Text) {
            Filter = f;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------

TCustomersSql CustomersListSql(const TCustomersListRequest& Request)
{
    // Each customer is listed once. A validity filter is one EXISTS over
    // the customer's licences (the index on licenses.customerid) holding the
    // search terms too, so that a licence field must match on a licence of
    // that validity; "none" is the customers without a licence row; "all"
    // with a search over licence fields is a LEFT JOIN, so customers without
    // licences are found by their own fields.
    TCustomersSql sql;
    // The kind Nothing gets no treatment here and would be listed like All, so it has to be sorted
    // out before, as QueryCustomersList does through StartContactsList.
    const TCustomersFilter& f = Request.Filter;
    QString terms;
    bool licenceFields = false;
    bool customerFields = false;
    if (f.Kind == TCustomersFilter::Search) {
        const QStringList columns = CustomersSearchColumns(f.Fields);
        for (const QString& c : columns) {
            licenceFields = licenceFields || c.startsWith(QLatin1String("licenses."));
            customerFields = customerFields || c.startsWith(QLatin1String("customers."));
        }
        // The brackets keep the OR terms together when a validity condition is joined to them by
        // AND. Two columns give (customers.firm LIKE ? OR customers.dept LIKE ?) and add the
        // pattern twice to TextParams.
        terms = QLatin1Char('(') + ContactsLikeTerms(columns, f.Pattern, f.Negate, sql.TextParams) + QLatin1Char(')');
    }
    QString from = QStringLiteral(" FROM customers");
    QString where;
    bool group = false;
    if (f.Kind == TCustomersFilter::OneCustomer) {
        // The one-customer view ignores the validity filter: a new customer
        // is shown whatever its licences.
        where = QStringLiteral(" WHERE customers.id = ") + QString::number(f.CustomerId);
    } else {
        switch (Request.LicenseFilter) {
        case TLicenseFilter::Valid:
        case TLicenseFilter::Invalid:
            // Tells the caller to bind Today before TextParams: the placeholder of the validity
            // condition stands in front of those of the search terms.
            sql.UsesToday = true;
            // Without customer fields in the search the matching licences'
            // owners are one set, found once; otherwise each customer's own
            // licences are looked at.
            if (customerFields)
                where = QStringLiteral(" WHERE EXISTS (SELECT 1 FROM licenses WHERE licenses.customerid = customers.id AND ");
            else
                where = QStringLiteral(" WHERE customers.id IN (SELECT licenses.customerid FROM licenses WHERE ");
            where += (Request.LicenseFilter == TLicenseFilter::Valid ? kValidSql : kInvalidSql)
                     + (terms.isEmpty() ? QString() : QStringLiteral(" AND ") + terms) + QLatin1Char(')');
            break;
        case TLicenseFilter::None:
            // The join leaves the licence columns NULL for a customer without licences, so each
            // such customer gives one row and needs no grouping. Search terms on licence fields
            // are NULL as well and match nothing, even negated.
            from += QStringLiteral(" LEFT JOIN licenses ON customers.id = licenses.customerid");
            where = QStringLiteral(" WHERE licenses.customerid IS NULL")
                    + (terms.isEmpty() ? QString() : QStringLiteral(" AND ") + terms);
            break;
        case TLicenseFilter::All:
            if (licenceFields) {
                // A customer with three matching licences comes out of the join three times; the
                // grouping makes that one row. Without licence fields in the search the join is
                // spared.
                from += QStringLiteral(" LEFT JOIN licenses ON customers.id = licenses.customerid");
                group = true;
            }
            if (!terms.isEmpty())
                where = QStringLiteral(" WHERE ") + terms;
            break;
        }
    }
    const QString body = from + where + (group ? QStringLiteral(" GROUP BY customers.id") : QString());
    // The row reader in QueryCustomersList takes these columns by position, 0 for the id up to 7
    // for the e-mail, so both have to change together.
    sql.Select = QStringLiteral("SELECT customers.id,customers.name,customers.firstname,customers.gender,"
                                "customers.regname,customers.firm,customers.dept,customers.email")
                 + body + QStringLiteral(" ORDER BY ") + CustomersOrderBySql(Request.SortOrder);
    // With GROUP BY a plain COUNT(*) would return one number per customer instead of the number of
    // customers, hence the count over a subquery. Select and Count share the same body and
    // therefore the same parameters.
    sql.Count = group ? QStringLiteral("SELECT COUNT(*) FROM (SELECT customers.id") + body + QLatin1Char(')')
                      : QStringLiteral("SELECT COUNT(*)") + body;
    return sql;
}

TCustomersListResult QueryCustomersList(TSQLiteDatabase& Db, const TCustomersListRequest& Request)
{
    TCustomersListResult r;
    if (!StartContactsList(Request, Request.Filter.Kind == TCustomersFilter::Nothing, r))
        return r;
    const TCustomersSql sql = CustomersListSql(Request);
    // Filled in the order of the placeholders: Today first when the statement uses it, then one
    // pattern for each searched column.
    TSqlParams params;
    if (sql.UsesToday)
        params.push_back(qint64(Request.Today));
    for (const QString& p : sql.TextParams)
        params.push_back(p);
    const bool read = ReadContactsList(Db, sql.Select, sql.Count, params, Request, r, [](const TSQLiteTable& T) {
        TCustomerRow row;
        row.Id = ContactsIntCell(T, 0);
        row.Name = T.FieldAsString(1);
        row.FirstName = T.FieldAsString(2);
        row.Gender = ContactsGenderCell(T, 3);
        row.RegName = T.FieldAsString(4);
        row.Firm = T.FieldAsString(5);
        row.Dept = T.FieldAsString(6);
        row.EMail = T.FieldAsString(7);
        return row;
    });
    if (!read)
        return r;
    const std::vector<qint64> ids = ContactsRowIds(r.Rows);
    // The licence icons: per customer whether it has licences and whether
    // one of them is invalid, grouped by owner through the index.
    QHash<qint64, int> images;
    try {
        ForIdChunks(ids, 2000, [&](const QString& InList, const TSqlParams& Ids) {
            // Today comes first because its placeholder stands in the CASE, ahead of the ids. With
            // an empty InList the WHERE is dropped and the licences of all customers are read;
            // owners not on the page are just never looked up.
            TSqlParams p{qint64(Request.Today)};
            p.insert(p.end(), Ids.begin(), Ids.end());
            auto t = Db.GetTable(QStringLiteral("SELECT licenses.customerid, MAX(CASE WHEN ") + kInvalidSql
                                     + QStringLiteral(" THEN 1 ELSE 0 END) FROM licenses")
                                     + (InList.isEmpty() ? QString() : QStringLiteral(" WHERE licenses.customerid") + InList)
                                     + QStringLiteral(" GROUP BY licenses.customerid;"),
                                 p);
            // MAX over 1 and 0 is 1 as soon as one licence is invalid, so three licences giving 0,
            // 1, 0 show the invalid image.
            for (; !t->Eof(); t->Next())
                images.insert(ContactsIntCell(*t, 0),
                              ContactsIntCell(*t, 1) ? kLicenseInvalidImage : kLicenseValidImage);
        });
    } catch (const ESQLiteException&) {
        // A failure here costs only the icons: those of earlier chunks are dropped too, while the
        // customer rows stay and the result isn't marked as failed.
        images.clear();
    }
    const QHash<qint64, QString> files = OwnerFilesTexts(Db, kFilesOwnerCustomer, ids);
    for (TCustomerRow& row : r.Rows) {
        // A customer missing from the map has no licence row and gets -1, as do all customers
        // after a failed icon query.
        row.LicenseImage = images.value(row.Id, -1);
        row.FilesText = files.value(row.Id);
    }
    return r;
}

// ---------------------------------------------------------------------------

const std::array<const char*, 27>& CustomerColumns()
{
    return kCustomerColumns;
}

namespace {

// Reads the columns of one row of Table into Values; number columns as
// whole numbers (0 when not a number).
template <size_t N>
bool ReadRow(TSQLiteDatabase& Db, const char* Table, qint64 Id, const std::array<const char*, N>& Columns,
             std::array<QString, N>& Values, bool (*IsNumber)(const char*), qint64* CustomerId)
{
    std::function<void(const TSQLiteTable&)> rest;
    // Set only for callers that want the owner, as ReadLicense does; a table without the column
    // gives -1.
    if (CustomerId)
        rest = [CustomerId](const TSQLiteTable& T) {
            const int index = T.FieldIndex(QStringLiteral("customerid"));
            *CustomerId = index < 0 ? -1 : WholeNumber(T.FieldAsString(index));
        };
    return ReadContactsRow(
        Db, Table, Id, Columns, Values,
        [&](const TSQLiteTable& T, size_t Column, int Field) {
            // Number columns are normalised on reading, so an empty or unreadable cell shows as
            // "0" rather than as an empty text.
            return IsNumber(Columns[Column]) ? QString::number(WholeNumber(T.FieldAsString(Field))) : T.FieldAsString(Field);
        },
        rest);
}

bool IsCustomerNumberColumn(const char* Column)
{
    return qstrcmp(Column, "gender") == 0 || qstrcmp(Column, "birthdate") == 0;
}

// Makes the parameters in column order, matching the placeholders of the insert and update
// statements.
template <size_t N>
TSqlParams RowParams(const std::array<const char*, N>& Columns, const std::array<QString, N>& Values,
                     bool (*IsNumber)(const char*))
{
    TSqlParams p;
    for (size_t i = 0; i < N; ++i) {
        // Tested before IsNumber because birthdate is a number column too and would otherwise be
        // bound as an integer. A birthdate of " 42 " is bound as the text "42", a gender of "2" as
        // the integer 2.
        if (qstrcmp(Columns[i], "birthdate") == 0)
            p.push_back(QString::number(WholeNumber(Values[i])));   // the number written as text
        else if (IsNumber(Columns[i]))
            p.push_back(WholeNumber(Values[i]));
        else
            p.push_back(Values[i]);
    }
    return p;
}

} // namespace

bool ReadCustomer(TSQLiteDatabase& Db, qint64 Id, TCustomerRecord& Record)
{
    // Set before the read, so after a false result the record carries the new id with its former
    // values.
    Record.Id = Id;
    return ReadRow(Db, "customers", Id, kCustomerColumns, Record.Values, IsCustomerNumberColumn, nullptr);
}

qint64 InsertCustomer(TSQLiteDatabase& Db, const TCustomerRecord& Record)
{
    // The id isn't among the columns; the new one comes back as the result, and Record.Id stays as
    // it was.
    return InsertContactsRow(Db, QStringLiteral("customers"), kCustomerColumns,
                             RowParams(kCustomerColumns, Record.Values, IsCustomerNumberColumn));
}

bool UpdateCustomer(TSQLiteDatabase& Db, const TCustomerRecord& Record)
{
    return UpdateContactsRow(Db, QStringLiteral("customers"), kCustomerColumns,
                             RowParams(kCustomerColumns, Record.Values, IsCustomerNumberColumn), Record.Id);
}

bool DeleteCustomers(TSQLiteDatabase& Db, const QList<qint64>& Ids, const QString& AttachmentsDir)
{
    // Nothing to delete counts as success and opens no transaction.
    if (Ids.isEmpty())
        return true;
    return RunContactsDelete(Db, [&](QStringList& Copies) {
        for (qsizetype i = Ids.size() - 1; i >= 0; --i) {
            const qint64 id = Ids.at(i);
            // The licence ids are collected first, so that no row is deleted from the table while
            // the loop is still reading it.
            std::vector<qint64> licences;
            try {
                auto t = Db.GetTable(QStringLiteral("SELECT id FROM licenses WHERE customerid = ?;"), TSqlParams{id});
                for (; !t->Eof(); t->Next())
                    licences.push_back(ContactsIntCell(*t, 0));
            } catch (const ESQLiteException&) {
                // A false at any point undoes the work for all customers of the call, including
                // those already finished, and no attachment copy is removed.
                return false;
            }
            for (qint64 lic : licences)
                if (!DeleteLicenseRows(Db, lic, AttachmentsDir, Copies))
                    return false;
            if (!ContactsExec(Db, QStringLiteral("DELETE FROM customers WHERE id=?;"), {id})
                || !DeleteOwnedFileRows(Db, kFilesOwnerCustomer, id, AttachmentsDir, Copies))
                return false;
        }
        return true;
    });
}

// Proposes Prefix plus the next id, without reserving it: two calls with no insert between them
// return the same number. Table goes into the SQL text unbound, so it has to be a fixed table
// name.
QString NextRecordNumber(TSQLiteDatabase& Db, const QString& Table, const QString& Prefix)
{
    qint64 top = 0;
    try {
        auto t = Db.GetTable(QStringLiteral("SELECT MAX(id) FROM ") + Table + QLatin1Char(';'));
        if (t->RowCount() == 1)
            top = WholeNumber(t->FieldAsString(0));
    } catch (const ESQLiteException&) {
    }
    // The sequence remembers ids whose rows are gone. If the rows reach id 6 after 7 was deleted,
    // MAX(id) gives 6 and seq 7, so the result ends in 8. A failure of either query is ignored and
    // the other one's value counts.
    try {
        // sqlite_sequence exists once any AUTOINCREMENT table got a row.
        auto t = Db.GetTable(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?;"), TSqlParams{Table});
        if (t->RowCount() >= 1)
            top = std::max(top, WholeNumber(t->FieldAsString(0)));
    } catch (const ESQLiteException&) {
    }
    return Prefix + QString::number(top + 1);
}

// ---------------------------------------------------------------------------

const std::array<const char*, 17>& LicenseColumns()
{
    return kLicenseColumns;
}

bool ReadLicense(TSQLiteDatabase& Db, qint64 Id, TLicenseRecord& Record)
{
    Record.Id = Id;
    return ReadRow(Db, "licenses", Id, kLicenseColumns, Record.Values, IsLicenseNumberColumn, &Record.CustomerId);
}

qint64 InsertLicense(TSQLiteDatabase& Db, const TLicenseRecord& Record)
{
    // The owner goes in front because InsertContactsRow puts customerid ahead of the other
    // columns; swapping the two would shift each value by one column.
    TSqlParams p{Record.CustomerId};
    const TSqlParams rest = RowParams(kLicenseColumns, Record.Values, IsLicenseNumberColumn);
    p.insert(p.end(), rest.begin(), rest.end());
    return InsertContactsRow(Db, QStringLiteral("licenses"), kLicenseColumns, p, QStringLiteral("customerid"));
}

bool UpdateLicense(TSQLiteDatabase& Db, const TLicenseRecord& Record)
{
    // The column customerid isn't among those written, so a changed Record.CustomerId doesn't move
    // the licence to another customer.
    return UpdateContactsRow(Db, QStringLiteral("licenses"), kLicenseColumns,
                             RowParams(kLicenseColumns, Record.Values, IsLicenseNumberColumn), Record.Id);
}

bool DeleteLicenses(TSQLiteDatabase& Db, const QList<qint64>& Ids, const QString& AttachmentsDir)
{
    if (Ids.isEmpty())
        return true;
    return RunContactsDelete(Db, [&](QStringList& Copies) {
        // One licence that can't be deleted makes the whole call fail and brings the others back.
        for (qsizetype i = Ids.size() - 1; i >= 0; --i)
            if (!DeleteLicenseRows(Db, Ids.at(i), AttachmentsDir, Copies))
                return false;
        return true;
    });
}

bool LicenseIsValid(qint64 IsInvalid, qint64 DateValidTo, int Today)
{
    // Has to agree with kValidSql, or the customer list and the licence list would judge the same
    // licence differently. A flag of 1 outweighs any date: flag 1 with no end date is still not
    // valid.
    return IsInvalid != 1 && (DateValidTo == 0 || DateValidTo >= Today);
}

QStringList LicensesSearchColumns(TLicensesFieldSet Fields)
{
    // The number of columns decides how often ContactsLikeTerms adds the pattern; LicProduct
    // searches two columns, so it is bound twice.
    switch (Fields) {
    case TLicensesFieldSet::All: return Qualified("licenses", kLicFields);
    case TLicensesFieldSet::LicNo: return Qualified("licenses", {"number"});
    case TLicensesFieldSet::LicKey: return Qualified("licenses", {"licensekey"});
    case TLicensesFieldSet::LicType: return Qualified("licenses", {"type"});
    case TLicensesFieldSet::LicModel: return Qualified("licenses", {"model"});
    case TLicensesFieldSet::LicProduct: return Qualified("licenses", {"addinfo", "product"});
    case TLicensesFieldSet::LicRegData: return Qualified("licenses", {"regdata"});
    }
    return Qualified("licenses", kLicFields);
}

const QStringList& LicensesSortKeysByTag()
{
    // The names carry no table prefix, unlike the customer keys, because the licence query reads a
    // single table and its whitelist holds bare names.
    static const QStringList keys{"isinvalid", "type", "model", "product", "dateissue", "datevalidto", "id", QString()};
    return keys;
}

QString LicensesDefaultSortOrder()
{
    return QStringLiteral("isinvalid|product|type|model|dateissue|datevalidto|id");
}

TLicensesFilter LicensesSearchFilter(const QString& SearchText, TLicensesFieldSet Fields)
{
    return ContactsSearchFilter<TLicensesFilter>(SearchText, Fields);
}

std::vector<TLicenseRow> QueryLicensesList(TSQLiteDatabase& Db, qint64 CustomerId, const TLicensesFilter& Filter,
                                           TLicenseFilter Validity, const QString& SortOrder, int Today, bool* Ok)
{
    std::vector<TLicenseRow> rows;
    if (Ok)
        *Ok = true;
    // None stands for customers without licences, so no licence can belong to it. Both cases
    // return an empty list with Ok true and run no query.
    if (Filter.Kind == TLicensesFilter::Nothing || Validity == TLicenseFilter::None)
        return rows;
    static const QStringList whitelist = AppendQualifiedColumns({QStringLiteral("id")}, QString(), kLicenseColumns);
    // CustomerId has to be in place before ContactsLikeTerms appends the patterns, since its
    // placeholder comes first in the statement.
    TSqlParams p{CustomerId};
    QString condition;
    if (Filter.Kind == TLicensesFilter::Search)
        condition = QStringLiteral(" AND (")
                    + ContactsLikeTerms(LicensesSearchColumns(Filter.Fields), Filter.Pattern, Filter.Negate, p)
                    + QLatin1Char(')');
    try {
        auto t = Db.GetTable(QStringLiteral("SELECT id,type,model,product,version,count,dateissue,datevalidto,isinvalid "
                                            "FROM licenses WHERE customerid = ?")
                                 + condition + QStringLiteral(" ORDER BY ")
                                 + SortOrderToSql(SortOrder, whitelist, LicensesDefaultSortOrder()) + QLatin1Char(';'),
                             p);
        for (; !t->Eof(); t->Next()) {
            TLicenseRow row;
            row.Id = ContactsIntCell(*t, 0);
            row.Type = t->FieldAsString(1);
            row.Model = t->FieldAsString(2);
            row.Product = t->FieldAsString(3);
            row.Version = t->FieldAsString(4);
            row.Count = WholeNumber(t->FieldAsString(5));
            row.DateIssue = WholeNumber(t->FieldAsString(6));
            row.DateValidTo = WholeNumber(t->FieldAsString(7));
            row.IsInvalid = WholeNumber(t->FieldAsString(8));
            row.Valid = LicenseIsValid(row.IsInvalid, row.DateValidTo, Today);
            // Validity is filtered here after reading, by the same result that goes into
            // row.Valid, so Today isn't bound in this query.
            if ((Validity == TLicenseFilter::Valid && !row.Valid) || (Validity == TLicenseFilter::Invalid && row.Valid))
                continue;
            rows.push_back(std::move(row));
        }
    } catch (const ESQLiteException&) {
        // Rows read before the failure are dropped, so the caller never gets part of a list; Ok
        // tells this apart from a customer without matching licences.
        rows.clear();
        if (Ok)
            *Ok = false;
        return rows;
    }
    // Asked after the loop, for the remaining rows only; a licence without an entry in the map
    // gets an empty text.
    const QHash<qint64, QString> files = OwnerFilesTexts(Db, kFilesOwnerLicense, ContactsRowIds(rows));
    for (TLicenseRow& r : rows)
        r.FilesText = files.value(r.Id);
    return rows;
}
