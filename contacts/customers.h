#pragma once
// Customers and their licences: the customers list with its licence-validity
// filter, structured search, sort order and pages; the customer and licence
// records; deleting customers with everything they own; the licences list
// of a customer; the "C-"/"L-" numbers. Plain functions over a
// TSQLiteDatabase; every value is bound.
//
// A search condition is structured (TCustomersFilter): a field set, a LIKE
// pattern and a negation. Its text form is what Settings.Customers.
// LastSearch keeps; that text is only ever read back through
// ParseCustomersLastSearch, a strict grammar of exactly the forms
// CustomersFilterText writes, never pasted into SQL.

#include "contacts/contactsrecord.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class TSQLiteDatabase;

inline constexpr int kFilesOwnerCustomer = 5;   // files.tableid of a customer's attachments
inline constexpr int kFilesOwnerLicense = 6;    // files.tableid of a licence's attachments
inline constexpr int kLicenseValidImage = 78;
inline constexpr int kLicenseInvalidImage = 79;
inline constexpr int kCustomerGenderImageBase = 70;   // image of gender g: 70 + g (0..3)

// Today as a day number counted from 1899-12-30.
int TodayDayNumber();

// Column tags of lvCustomers.
enum TCustomersTag : int {
    ctRegName = 0, ctFirm, ctDept, ctName, ctFirstName, ctEMail, ctId, ctFiles,
    kCustomersColumnCount
};

const QStringList& CustomersSortKeysByTag();
QString CustomersDefaultSortOrder();
QString CustomersOrderBySql(const QString& SortOrder);

int CustomerGenderImage(int Gender);
// Trimmed, every line end replaced by ", ".
QString CustomerEMailText(const QString& EMail);

// ---------------------------------------------------------------------------
// Search

// The field sets of the search-field combo, in the order of the entries'
// keys (not of the combo, which sorts six of them by their texts).
enum class TCustomersFieldSet {
    Cust = 0, CustLic, CustRegName, CustFirmDept, CustContactName, CustNo, LicKey, LicNo
};
inline constexpr int kCustomersFieldSetCount = 8;

// The qualified columns of a field set.
QStringList CustomersSearchColumns(TCustomersFieldSet Fields);

enum class TLicenseFilter { All = 0, Valid = 1, None = 2, Invalid = 3 };
// 0..3; any other value is All.
TLicenseFilter LicenseFilterOf(int Index);

struct TCustomersFilter {
    enum TKind { Nothing, All, Search, OneCustomer };
    TKind Kind = All;
    TCustomersFieldSet Fields = TCustomersFieldSet::Cust;
    QString Pattern;     // LIKE pattern ("*" already "%")
    bool Negate = false;
    qint64 CustomerId = -1;   // OneCustomer

    bool operator==(const TCustomersFilter&) const = default;
};

TCustomersFilter CustomersSearchFilter(const QString& SearchText, TCustomersFieldSet Fields);
TCustomersFilter CustomersOneCustomerFilter(qint64 CustomerId);

// The stored text form: "*NOTHING*", "" (all), the OR-joined terms
// "<column> [NOT ]LIKE '<stored-encoded pattern>'" of the field set, or
// "WHERE customers.id=<n>".
QString CustomersFilterText(const TCustomersFilter& Filter);
// Reads only what CustomersFilterText writes; false for anything else
// (Filter is then the unfiltered list).
bool ParseCustomersLastSearch(const QString& Text, TCustomersFilter& Filter);

// ---------------------------------------------------------------------------
// The list

struct TCustomerRow {
    qint64 Id = -1;
    QString Name, FirstName, RegName, Firm, Dept, EMail;
    int Gender = 3;
    int LicenseImage = -1;   // 78, 79 or -1 (no licence)
    QString FilesText;
};

struct TCustomersListRequest {
    TCustomersFilter Filter;
    TLicenseFilter LicenseFilter = TLicenseFilter::All;
    int Today = 0;          // day number
    QString SortOrder;
    bool UsePageView = false;
    int ItemsPerPage = 40;
    int Page = 1;
    int PageCount = -1;
    bool Recount = true;
};

struct TCustomersListResult {
    bool Ok = true;
    int Page = 1;
    int PageCount = 1;
    std::vector<TCustomerRow> Rows;
};

struct TCustomersSql {
    QString Select;   // without LIMIT and ";"
    QString Count;
    std::vector<QString> TextParams;   // the LIKE patterns, in order
    bool UsesToday = false;            // one day-number value bound before the patterns
};
TCustomersSql CustomersListSql(const TCustomersListRequest& Request);

// Runs the list; the licence icons and the files column of the rows read
// come from one query per chunk of ids each (never a query per row).
TCustomersListResult QueryCustomersList(TSQLiteDatabase& Db, const TCustomersListRequest& Request);

// ---------------------------------------------------------------------------
// Records

const std::array<const char*, 27>& CustomerColumns();

// Values: gender and birthdate as numbers.
struct TCustomerRecord : TContactsRecordValues<27, CustomerColumns> {
    qint64 Id = -1;
};

bool ReadCustomer(TSQLiteDatabase& Db, qint64 Id, TCustomerRecord& Record);
qint64 InsertCustomer(TSQLiteDatabase& Db, const TCustomerRecord& Record);
bool UpdateCustomer(TSQLiteDatabase& Db, const TCustomerRecord& Record);

// Deletes the customers, their licences, the licences' and the customers'
// attached-file rows in one exclusive transaction; the copies are removed
// only after the commit. A failure rolls everything back.
bool DeleteCustomers(TSQLiteDatabase& Db, const QList<qint64>& Ids, const QString& AttachmentsDir);

// Prefix + N, N = one more than the larger of the table's AUTOINCREMENT
// sequence and MAX(id) (1 for a table never written), so a number is not
// handed out again after the newest row was deleted. Table is "customers"
// or "licenses".
QString NextRecordNumber(TSQLiteDatabase& Db, const QString& Table, const QString& Prefix);

// ---------------------------------------------------------------------------
// Licences

const std::array<const char*, 17>& LicenseColumns();   // without customerid

// Values: numbers as text.
struct TLicenseRecord : TContactsRecordValues<17, LicenseColumns> {
    qint64 Id = -1;
    qint64 CustomerId = -1;
};

bool ReadLicense(TSQLiteDatabase& Db, qint64 Id, TLicenseRecord& Record);
qint64 InsertLicense(TSQLiteDatabase& Db, const TLicenseRecord& Record);
bool UpdateLicense(TSQLiteDatabase& Db, const TLicenseRecord& Record);
bool DeleteLicenses(TSQLiteDatabase& Db, const QList<qint64>& Ids, const QString& AttachmentsDir);

// Valid: isinvalid is not 1 and datevalidto is 0 or at least Today.
bool LicenseIsValid(qint64 IsInvalid, qint64 DateValidTo, int Today);

enum class TLicensesFieldSet { All = 0, LicNo, LicKey, LicType, LicModel, LicProduct, LicRegData };
QStringList LicensesSearchColumns(TLicensesFieldSet Fields);

enum TLicensesTag : int {
    ltValid = 0, ltType, ltModel, ltProduct, ltDateIssue, ltDateValidTo, ltId, ltFiles, kLicensesColumnCount
};
const QStringList& LicensesSortKeysByTag();
QString LicensesDefaultSortOrder();

struct TLicensesFilter {
    enum TKind { Nothing, All, Search };
    TKind Kind = All;
    TLicensesFieldSet Fields = TLicensesFieldSet::All;
    QString Pattern;
    bool Negate = false;
};
TLicensesFilter LicensesSearchFilter(const QString& SearchText, TLicensesFieldSet Fields);

struct TLicenseRow {
    qint64 Id = -1;
    QString Type, Model, Product, Version;
    qint64 Count = 0, DateIssue = 0, DateValidTo = 0, IsInvalid = 0;
    bool Valid = true;
    QString FilesText;
};

// The licences of a customer that pass Filter and the validity filter
// (None: no licence), in the order of SortOrder. Ok false when the query
// failed.
std::vector<TLicenseRow> QueryLicensesList(TSQLiteDatabase& Db, qint64 CustomerId, const TLicensesFilter& Filter,
                                           TLicenseFilter Validity, const QString& SortOrder, int Today,
                                           bool* Ok = nullptr);
