// Customers and licences without a window: the validity filters and their
// icons, the search field sets, the stored search text and its strict
// reader, numbering, paging and deleting with everything a customer owns.
#include "contacts/customers.h"
#include "core/schema.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "core/timeutils.h"

#include "common/testutil.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Checks the customer and licence functions directly on a new SQLite file, without dialogs. The
// fixture's helpers insert rows, build list requests and turn the results into short strings, so a
// whole list can be compared at once. Several tests start from the five customers of AddFive and
// rely on the row ids that its insertion order gives in an empty database. Snapshot is taken
// before and after a call that must change nothing.
class CustomersData : public ::testing::Test {
protected:
    void SetUp() override
    {
        CloseDatabase();
        ASSERT_TRUE(OpenDatabase(Tmp.File("Halvorn.db")));
        ASSERT_TRUE(CreateProjectsTable() && CreateVersionsTable() && CreateCustomersTable() && CreateLicensesTable()
                    && CreateFilesTable(*MainDatabase));
        Settings = TSettings();
        // Taken once, so the stored dates and the requests of a test are measured against the same
        // day.
        Today = TodayDayNumber();
    }
    void TearDown() override
    {
        CloseDatabase();
        Settings = TSettings();
    }
    TSQLiteDatabase& Db() { return *MainDatabase; }

    qint64 AddCustomer(const QString& RegName, const QString& Name = {}, qint64 Gender = 0, const QString& EMail = {})
    {
        // Every text column the dialog writes is a text, empty or not.
        Db().ExecSQL("INSERT INTO customers(regname,name,gender,email,firm,dept) VALUES(?,?,?,?,'','');",
                     {RegName, Name, Gender, EMail});
        return Db().GetLastInsertRowID();
    }
    // ValidTo is a day number, with 0 for no limit. IsInvalid 1 blocks the licence whatever its
    // date.
    qint64 AddLicense(qint64 Customer, const QString& Number, qint64 IsInvalid, qint64 ValidTo, const QString& Key = {})
    {
        Db().ExecSQL("INSERT INTO licenses(customerid,number,isinvalid,datevalidto,licensekey,count) VALUES(?,?,?,?,?,1);",
                     {Customer, Number, IsInvalid, ValidTo, Key});
        return Db().GetLastInsertRowID();
    }
    // Reads the first field of the first row, so Sql has to be a query that returns a number
    // there.
    qint64 Count(const QString& Sql) { return Db().GetTable(Sql)->FieldAsInteger(0); }

    // Five customers: C1 valid without limit, C2 expired yesterday, C3
    // blocked, C4 without licence, C5 one valid until today and one expired.
    void AddFive()
    {
        // In the new database the customers get the ids 1 to 5 and the licences "L-1" to "L-5" the
        // ids 1 to 5. Other tests use these numbers directly, so the order of the inserts must
        // stay.
        const qint64 c1 = AddCustomer("C1", "Eins", 0), c2 = AddCustomer("C2", "Zwei", 1),
                     c3 = AddCustomer("C3", "Drei", 2);
        // Gender 7 is outside the usual values and has to show the same image as gender 3 of C5.
        AddCustomer("C4", "Vier", 7);
        const qint64 c5 = AddCustomer("C5", "Fuenf", 3);
        AddLicense(c1, "L-1", 0, 0);
        AddLicense(c2, "L-2", 0, Today - 1);
        AddLicense(c3, "L-3", 1, 0);
        // Today is still a valid day; with "L-5" below, C5 owns one valid and one expired licence
        // and so belongs to two filters.
        AddLicense(c5, "L-4", 0, Today);
        AddLicense(c5, "L-5", 0, Today - 30, "KEY-55");
    }

    TCustomersListRequest Request(TLicenseFilter Filter, const TCustomersFilter& Search = {})
    {
        TCustomersListRequest r;
        r.Filter = Search;
        r.LicenseFilter = Filter;
        r.Today = Today;
        r.SortOrder = CustomersDefaultSortOrder();
        return r;
    }
    // "regname:licence image:gender image" of every row.
    QStringList Rows(const TCustomersListRequest& R)
    {
        QStringList l;
        for (const TCustomerRow& row : QueryCustomersList(Db(), R).Rows)
            l << QString("%1:%2:%3").arg(row.RegName).arg(row.LicenseImage).arg(CustomerGenderImage(row.Gender));
        return l;
    }
    QStringList Names(TLicenseFilter Filter, const QString& Text, TCustomersFieldSet Fields = TCustomersFieldSet::Cust)
    {
        QStringList l;
        for (const TCustomerRow& row : QueryCustomersList(Db(), Request(Filter, CustomersSearchFilter(Text, Fields))).Rows)
            l << row.RegName;
        return l;
    }
    // Covers the ids, the owners and the names in sqlite_master, so a dropped table or an added
    // trigger shows as well. Other columns and the files table are not included and need checks of
    // their own.
    QString Snapshot()
    {
        QString s;
        for (const char* q : {"SELECT group_concat(id || ':' || regname, ';') FROM customers;",
                              "SELECT group_concat(id || ':' || customerid, ';') FROM licenses;",
                              "SELECT group_concat(name, ';') FROM sqlite_master;"})
            s += Db().GetTable(QString::fromLatin1(q))->FieldText(0) + " # ";
        return s;
    }

    hvmtest::TempDir Tmp;
    int Today = 0;
};

// A customer is listed when at least one licence fits the filter, so C5 appears under Valid and
// under Invalid. The icon does not follow the filter: it is 78 only when every licence is valid,
// 79 as soon as one is not, and -1 without licences. C5 therefore shows 79 even in the Valid list.
TEST_F(CustomersData, EachValidityFilterListsItsCustomersWithTheirIcons)
{
    AddFive();
    struct Case {
        TLicenseFilter Filter;
        QStringList Expected;
    } cases[] = {
        {TLicenseFilter::All, {"C1:78:70", "C2:79:71", "C3:79:72", "C4:-1:73", "C5:79:73"}},
        {TLicenseFilter::Valid, {"C1:78:70", "C5:79:73"}},
        {TLicenseFilter::None, {"C4:-1:73"}},
        {TLicenseFilter::Invalid, {"C2:79:71", "C3:79:72", "C5:79:73"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rows(Request(c.Filter)), c.Expected) << int(c.Filter);
    // Any stored index outside 0..3 is "all".
    EXPECT_EQ(LicenseFilterOf(7), TLicenseFilter::All);
    EXPECT_EQ(LicenseFilterOf(-1), TLicenseFilter::All);
}

// The date is the last valid day, so Today still counts and Today - 1 does not. A blocked licence
// stays invalid even with 100 days left. Only the flag value 1 blocks; 2 is treated as not
// blocked.
TEST_F(CustomersData, ValidityIsTheBlockFlagAndTheLastValidDay)
{
    struct Case {
        qint64 IsInvalid, ValidTo;
        bool Valid;
    } cases[] = {{0, 0, true}, {0, Today, true}, {0, Today - 1, false}, {1, 0, false}, {1, Today + 100, false},
                 {0, Today + 1, true}, {2, 0, true}};
    for (const Case& c : cases)
        EXPECT_EQ(LicenseIsValid(c.IsInvalid, c.ValidTo, Today), c.Valid) << c.IsInvalid << " " << c.ValidTo;
}

TEST_F(CustomersData, SearchTextsAndFieldSets)
{
    AddFive();
    // The department stays empty here and for C4. That is why "-", which looks for an empty field,
    // still finds both through that column, while "^-" finds them through the filled firm.
    Db().ExecSQL("UPDATE customers SET firm = 'Mayer & Sohn' WHERE regname = 'C1';");
    // The text is bound as a parameter because it contains a quote.
    Db().ExecSQL("UPDATE customers SET firm = ?, custno = 'C-9' WHERE regname = 'C4';", {QString("O'Neil $5")});
    // An empty text finds nothing, while "*" and "%" find everything. Without a wildcard the whole
    // field has to match, so "Mayer" misses "Mayer & Sohn" but "mayer*" finds it, upper and lower
    // case being equal. A leading "^" turns the condition round.
    struct Case {
        QString Text;
        TCustomersFieldSet Fields;
        TLicenseFilter Filter;
        QStringList Expected;
    } cases[] = {
        {"", TCustomersFieldSet::Cust, TLicenseFilter::All, {}},
        {"*", TCustomersFieldSet::Cust, TLicenseFilter::All, {"C1", "C2", "C3", "C4", "C5"}},
        {"%", TCustomersFieldSet::Cust, TLicenseFilter::None, {"C4"}},
        {"Mayer", TCustomersFieldSet::CustFirmDept, TLicenseFilter::All, {}},
        {"mayer*", TCustomersFieldSet::CustFirmDept, TLicenseFilter::All, {"C1"}},
        {"O'Neil $5", TCustomersFieldSet::CustFirmDept, TLicenseFilter::All, {"C4"}},
        {"-", TCustomersFieldSet::CustFirmDept, TLicenseFilter::All, {"C1", "C2", "C3", "C4", "C5"}},
        {"^-", TCustomersFieldSet::CustFirmDept, TLicenseFilter::All, {"C1", "C4"}},
        {"C-9", TCustomersFieldSet::CustNo, TLicenseFilter::All, {"C4"}},
        // A licence number finds its owner; a key only on a licence of the
        // chosen validity.
        {"L-4", TCustomersFieldSet::LicNo, TLicenseFilter::All, {"C5"}},
        {"KEY-55", TCustomersFieldSet::LicKey, TLicenseFilter::Valid, {}},
        {"KEY-55", TCustomersFieldSet::LicKey, TLicenseFilter::Invalid, {"C5"}},
        {"L-*", TCustomersFieldSet::LicNo, TLicenseFilter::All, {"C1", "C2", "C3", "C5"}},
        // "all" with a search over licence fields still finds a customer
        // without licences by its own fields, and lists C5 once.
        {"Vier", TCustomersFieldSet::CustLic, TLicenseFilter::All, {"C4"}},
        {"Fuenf", TCustomersFieldSet::CustLic, TLicenseFilter::All, {"C5"}},
        {"Vier", TCustomersFieldSet::CustContactName, TLicenseFilter::None, {"C4"}},
        {"Eins", TCustomersFieldSet::CustContactName, TLicenseFilter::None, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(c.Filter, c.Text, c.Fields), c.Expected) << c.Text.toStdString() << " " << int(c.Fields);
    // The sizes are fixed here, so a column added to or taken from a search set makes this test
    // fail until the numbers are changed on purpose.
    EXPECT_EQ(CustomersSearchColumns(TCustomersFieldSet::Cust).size(), 22);
    EXPECT_EQ(CustomersSearchColumns(TCustomersFieldSet::CustLic).size(), 30);
    EXPECT_FALSE(CustomersSearchColumns(TCustomersFieldSet::CustLic).contains("customers.ustid"));
}

TEST_F(CustomersData, StoredSearchTextsReadBackOnlyInTheFormsThisProgramWrites)
{
    // One filter of each written form, among them the empty search, a negated pattern with quote
    // and dollar sign, and the single customer form with the id -1.
    const TCustomersFilter written[] = {
        CustomersSearchFilter("", TCustomersFieldSet::Cust),
        CustomersSearchFilter("*", TCustomersFieldSet::Cust),
        CustomersSearchFilter("^O'Neil $5*", TCustomersFieldSet::CustLic),
        CustomersSearchFilter("L-4", TCustomersFieldSet::LicNo),
        CustomersSearchFilter("-", TCustomersFieldSet::CustFirmDept),
        CustomersOneCustomerFilter(12),
        CustomersOneCustomerFilter(-1),
    };
    for (const TCustomersFilter& f : written) {
        const QString text = CustomersFilterText(f);
        TCustomersFilter back;
        EXPECT_TRUE(ParseCustomersLastSearch(text, back)) << text.toStdString();
        // Being accepted is not enough: the filter read back has to equal the one written, or the
        // next start would show another list.
        EXPECT_EQ(back, f) << text.toStdString();
    }
    EXPECT_EQ(CustomersFilterText(CustomersSearchFilter("", TCustomersFieldSet::Cust)), "*NOTHING*");
    EXPECT_EQ(CustomersFilterText(CustomersOneCustomerFilter(7)), "WHERE customers.id=7");
    // The pattern is repeated for each column of the set. A quote in it is written as "$SQ$", so
    // a'b becomes a$SQ$b and the only quotes left in the text are the ones around the patterns.
    EXPECT_EQ(CustomersFilterText(CustomersSearchFilter("a'b", TCustomersFieldSet::CustFirmDept)),
              "customers.firm LIKE 'a$SQ$b' OR customers.dept LIKE 'a$SQ$b'");

    // Several of these begin like a valid form and then go on. The reader has to match the text as
    // a whole; a known beginning is not enough.
    const char* hostile[] = {
        "1=1) OR (1=1",
        "customers.regname LIKE 'x' OR 1=1",
        "customers.regname LIKE 'x'; DROP TABLE customers; --",
        "WHERE customers.id=1 OR 1=1",
        "WHERE 1=1",
        "customers.regname LIKE 'x' UNION SELECT * FROM licenses",
        "customers.firm LIKE 'a' OR customers.dept LIKE 'b'",   // two patterns: not written by this program
        "licenses.number LIKE 'x'' OR ''1'='1'",
    };
    const QString before = Snapshot();
    for (const char* h : hostile) {
        // Starts as a filter for customer 5, so the check below shows that a refused text resets
        // the result to All instead of leaving the old filter in place.
        TCustomersFilter back = CustomersOneCustomerFilter(5);
        EXPECT_FALSE(ParseCustomersLastSearch(QString::fromUtf8(h), back)) << h;
        EXPECT_EQ(back.Kind, TCustomersFilter::All) << h;
    }
    EXPECT_EQ(Snapshot(), before);
}

// Sort keys are separated by "|", and a leading "*" sorts downwards. An unknown key is dropped on
// its own and does not make the query fail, so all five rows still come back.
TEST_F(CustomersData, HostileSortOrderFallsBackToTheDefaultAndChangesNothing)
{
    AddFive();
    const QString before = Snapshot();
    for (const char* sort : {"customers.regname; DROP TABLE customers", "(SELECT 1)|*customers.name",
                             "customers.id DESC, (DELETE FROM licenses)"}) {
        TCustomersListRequest r = Request(TLicenseFilter::All);
        r.SortOrder = QString::fromUtf8(sort);
        const TCustomersListResult res = QueryCustomersList(Db(), r);
        EXPECT_TRUE(res.Ok) << sort;
        EXPECT_EQ(res.Rows.size(), 5u) << sort;
    }
    EXPECT_EQ(Snapshot(), before);
    TCustomersListRequest r = Request(TLicenseFilter::All);
    r.SortOrder = "(SELECT 1)|*customers.name";
    EXPECT_EQ(Rows(r).first(), "C2:79:71");   // the valid key "*customers.name" stays: Zwei, Vier, Fuenf, Eins, Drei
}

// An empty list still counts as one page. With 41 customers there are two pages of 40 and 1 rows,
// and a request for page 5 is moved back to page 2, the last one, instead of giving an empty list.
TEST_F(CustomersData, PagesOfFortyRows)
{
    struct Case {
        int Customers, Page;
        int PageCount, ShownPage;
        size_t Rows;
    } cases[] = {{0, 1, 1, 1, 0}, {40, 1, 1, 1, 40}, {41, 1, 2, 1, 40}, {41, 5, 2, 2, 1}};
    for (const Case& c : cases) {
        // Clears the rows of the case before; otherwise the counts would add up.
        Db().ExecSQL("DELETE FROM customers;");
        // The numbers are padded to three digits, K000 to K040, so that sorting by name keeps them
        // in numerical order.
        for (int i = 0; i < c.Customers; ++i)
            AddCustomer(QString("K%1").arg(i, 3, 10, QChar('0')));
        // None of these customers has a licence, so both filters must give the same pages. This
        // shows that the page count follows the filtered query.
        for (TLicenseFilter f : {TLicenseFilter::All, TLicenseFilter::None}) {
            TCustomersListRequest r = Request(f);
            r.UsePageView = true;
            r.ItemsPerPage = 40;
            r.Page = c.Page;
            const TCustomersListResult res = QueryCustomersList(Db(), r);
            EXPECT_EQ(res.PageCount, c.PageCount) << c.Customers;
            EXPECT_EQ(res.Page, c.ShownPage) << c.Customers;
            EXPECT_EQ(res.Rows.size(), c.Rows) << c.Customers;
        }
    }
}

// The number cannot come from the rows still present: after the newest licence is gone the next
// one is still "L-4", and with no customer left it is still "C-2". Otherwise a number already
// given out could be given to another record.
TEST_F(CustomersData, NumbersStartAtOneAndNeverRepeatAfterTheNewestWasDeleted)
{
    EXPECT_EQ(NextRecordNumber(Db(), "customers", "C-"), "C-1");
    EXPECT_EQ(NextRecordNumber(Db(), "licenses", "L-"), "L-1");
    const qint64 c = AddCustomer("A");
    for (int i = 0; i < 3; ++i)
        AddLicense(c, QString("L-%1").arg(i + 1), 0, 0);
    EXPECT_EQ(NextRecordNumber(Db(), "licenses", "L-"), "L-4");
    // AddCustomer stores no customer number, so "C-2" follows from the inserted row and not from
    // the text of an earlier number. Asking alone uses no number up, as the same answer further
    // down shows.
    EXPECT_EQ(NextRecordNumber(Db(), "customers", "C-"), "C-2");
    Db().ExecSQL("DELETE FROM licenses WHERE id = 3;");
    Db().ExecSQL("DELETE FROM customers;");
    EXPECT_EQ(NextRecordNumber(Db(), "licenses", "L-"), "L-4");
    EXPECT_EQ(NextRecordNumber(Db(), "customers", "C-"), "C-2");
}

TEST_F(CustomersData, DeletingCustomersRemovesLicencesFilesAndCopiesInOneTransaction)
{
    AddFive();
    const QString dir = Tmp.Path() + "/Attachments/";
    QDir().mkpath(dir);
    // The files stay empty; only whether they exist matters here.
    for (const char* name : {"c5.pdf", "l5.lic", "keep.txt"}) {
        QFile f(dir + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // These ids follow from the insertion order in AddFive.
    const qint64 c5 = 5, c1 = 1;
    const qint64 l5 = Db().GetTable("SELECT id FROM licenses WHERE number = 'L-5';")->FieldAsInteger(0);
    // Table id 5 marks files of customers and 6 those of licences. The row with table id 4 carries
    // the same row id 5, so deleting by row id alone would take it along by mistake.
    Db().ExecSQL("INSERT INTO files(tableid,tablerowid,filename,attachment) VALUES(5,?,'c5.pdf','c5.pdf');", {c5});
    Db().ExecSQL("INSERT INTO files(tableid,tablerowid,filename,attachment) VALUES(6,?,'l5.lic','l5.lic');", {l5});
    Db().ExecSQL("INSERT INTO files(tableid,tablerowid,filename,attachment) VALUES(4,?,'keep.txt','keep.txt');", {c5});
    // This entry has no attachment, so there is no copy in the folder to remove, but the row
    // itself has to go.
    Db().ExecSQL("INSERT INTO files(tableid,tablerowid,filename) VALUES(5,?,'/tmp/c1.txt');", {c1});

    EXPECT_TRUE(DeleteCustomers(Db(), {c1, c5}, dir));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM customers;"), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM licenses WHERE customerid IN (1, 5);"), 0);
    // "L-1", "L-4" and "L-5" went with their owners; "L-2" and "L-3" remain.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM licenses;"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files WHERE tableid IN (5, 6);"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files WHERE tableid = 4;"), 1);   // another owner kind keeps its row
    EXPECT_FALSE(QFile::exists(dir + "c5.pdf"));
    EXPECT_FALSE(QFile::exists(dir + "l5.lic"));
    EXPECT_TRUE(QFile::exists(dir + "keep.txt"));

    // A failing step rolls back everything and keeps the copies.
    {
        QFile f(dir + "l2.lic");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Licence 2 is "L-2" and belongs to customer 2, so deleting that customer would reach this
    // file as well.
    Db().ExecSQL("INSERT INTO files(tableid,tablerowid,filename,attachment) VALUES(6,2,'l2.lic','l2.lic');");
    // Makes the delete on customers fail whatever was deleted before it in the same transaction,
    // so the licence and file rows have to come back through the rollback.
    Db().ExecSQL("CREATE TRIGGER no_delete BEFORE DELETE ON customers BEGIN SELECT RAISE(ABORT, 'no'); END;");
    // Taken after the trigger was created, because the snapshot lists the trigger's name too.
    const QString before = Snapshot();
    EXPECT_FALSE(DeleteCustomers(Db(), {2}, dir));
    EXPECT_EQ(Snapshot(), before);
    // Snapshot does not cover the files table, so its row is counted separately.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files WHERE tableid = 6;"), 1);
    // A removed file cannot be rolled back, so the copies may only be deleted once the database
    // has accepted the whole deletion.
    EXPECT_TRUE(QFile::exists(dir + "l2.lic"));
}

TEST_F(CustomersData, RecordsKeepEveryColumn)
{
    TCustomerRecord rec;
    int i = 0;
    // Each column gets its own name and a running number as its value, so two columns swapped in
    // the insert or in the read would show. The quote and the dollar sign have to pass unchanged.
    for (const char* c : CustomerColumns())
        rec.SetValue(c, QString("%1 'x' $%2").arg(QLatin1String(c)).arg(i++));
    // These two hold numbers, so the texts set by the loop are replaced before the insert.
    rec.SetValue("gender", "2");
    rec.SetValue("birthdate", "45000");
    const qint64 id = InsertCustomer(Db(), rec);
    ASSERT_GT(id, 0);
    TCustomerRecord back;
    ASSERT_TRUE(ReadCustomer(Db(), id, back));
    EXPECT_EQ(back.Values, rec.Values);
    EXPECT_EQ(Db().GetTable("SELECT birthdate FROM customers;")->FieldAsInteger(0), 45000);

    TLicenseRecord lic;
    // The owner is a field of its own and not part of Values, which is why it is compared
    // separately below.
    lic.CustomerId = id;
    for (const char* c : LicenseColumns())
        lic.SetValue(c, QString("%1 'y'").arg(QLatin1String(c)));
    // The number columns need a numeric text to come back unchanged; the end of this test shows
    // that other text in such a column reads as 0.
    for (const char* c : {"count", "daterequest", "dateissue", "datesent", "datevalidfrom", "datevalidto", "isinvalid"})
        lic.SetValue(c, "7");
    const qint64 lid = InsertLicense(Db(), lic);
    ASSERT_GT(lid, 0);
    TLicenseRecord lback;
    ASSERT_TRUE(ReadLicense(Db(), lid, lback));
    EXPECT_EQ(lback.Values, lic.Values);
    EXPECT_EQ(lback.CustomerId, id);
    // A date written by other means that is no number reads 0.
    Db().ExecSQL("UPDATE licenses SET datevalidto = 'soon';");
    // Reads into the record used before, so the old "7" has to be overwritten.
    ASSERT_TRUE(ReadLicense(Db(), lid, lback));
    EXPECT_EQ(lback.Value("datevalidto"), "0");
}

// The None filter describes customers without licences, so inside one customer's list it never
// fits a row. "^L-4" leaves every licence but that one, here id 5.
TEST_F(CustomersData, LicencesOfACustomerByValidityAndSearch)
{
    AddFive();
    // Gives "id:valid" for each licence of customer 5, where 4 is "L-4", valid until today, and 5
    // is the expired "L-5". The sort order is the default one, since SetUp has reset the settings.
    auto numbers = [&](TLicenseFilter Validity, const QString& Text, TLicensesFieldSet Fields) {
        QStringList l;
        for (const TLicenseRow& r : QueryLicensesList(Db(), 5, LicensesSearchFilter(Text, Fields), Validity,
                                                      Settings.Licenses.SortOrder, Today))
            l << QString("%1:%2").arg(r.Id).arg(r.Valid);
        return l;
    };
    struct Case {
        TLicenseFilter Validity;
        QString Text;
        TLicensesFieldSet Fields;
        QStringList Expected;
    } cases[] = {
        // Neither is blocked: the earlier last valid day comes first.
        {TLicenseFilter::All, "*", TLicensesFieldSet::All, {"5:0", "4:1"}},
        {TLicenseFilter::Valid, "*", TLicensesFieldSet::All, {"4:1"}},
        {TLicenseFilter::Invalid, "*", TLicensesFieldSet::All, {"5:0"}},
        {TLicenseFilter::None, "*", TLicensesFieldSet::All, {}},
        {TLicenseFilter::All, "", TLicensesFieldSet::All, {}},
        {TLicenseFilter::All, "KEY-55", TLicensesFieldSet::LicKey, {"5:0"}},
        {TLicenseFilter::All, "L-4", TLicensesFieldSet::LicNo, {"4:1"}},
        {TLicenseFilter::All, "^L-4", TLicensesFieldSet::LicNo, {"5:0"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numbers(c.Validity, c.Text, c.Fields), c.Expected) << c.Text.toStdString() << int(c.Validity);
    // Deleting a licence works upwards on nothing: the owner and its other licence stay.
    EXPECT_TRUE(DeleteLicenses(Db(), {4}, Tmp.Path() + "/"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM licenses WHERE customerid = 5;"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM customers WHERE id = 5;"), 1);
}

} // namespace
