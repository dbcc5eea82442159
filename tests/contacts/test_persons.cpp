// The address book's data: search, role filter, pages, sorting, the record,
// deleting with roles and files, and the roles list.
#include "persons_fixture.h"

#include "core/persondisplay.h"
#include "mainwindow/attachedfiles.h"

#include <QDate>
#include <QFile>
#include <QLocale>

using namespace contactstest;

namespace {

// Runs the address book's queries and changes against a small database and compares rows,
// generated SQL and stored values with fixed expectations. The fixture adds five persons, picked
// for their apostrophe, dollar sign, missing name parts or unusual gender, and keeps their ids for
// roles, files and deletions. The list tests fill a request with a filter, a sort order, a role
// filter and a page, and pass it to QueryPersonsList or look at the SQL built from it. Tests that
// must leave the data alone compare a Snapshot taken before with one taken after. The persons can
// be added only once the base class has set up the database.
class PersonsData : public PersonsDb {
protected:
    void SetUp() override
    {
        PersonsDb::SetUp();
        // Added first and so the lowest id: a list that starts with O'Brien is sorted by id, one
        // that starts with Mahler by name.
        Obrien = AddPerson({"O'Brien", "Pat", "", "", 0, "pat@example.org", "", "", ""});
        Maier = AddPerson({"Maier", "Anna", "", "", 1, "", "", "Kommentar", ""});
        // The only person without a first name, which puts this row at the top of lists sorted by
        // first name.
        Mahler = AddPerson({"Mahler", "", "", "", 0, "", "", "", "Ma GmbH"});
        // All four name parts are filled here and in no other row. The gender 7 lies outside the
        // known values, and the private addresses are separated by a line break.
        Muster = AddPerson({"Muster", "Max", "M", "Maxi", 7, "a@x.org\r\nb@x.org", "c@firm.org", "", ""});
        Dollar = AddPerson({"Price$", "Tom", "", "", 2, "", "", "", ""});
    }
    qint64 Obrien = 0, Maier = 0, Mahler = 0, Muster = 0, Dollar = 0;
};

TEST_F(PersonsData, SearchTextsMatchWholeFieldsWildcardsEmptyAndNegatedFields)
{
    // Already in name order; the results are compared including their order.
    const QStringList all{"Mahler", "Maier", "Muster", "O'Brien", "Price$"};
    // "-" finds persons with at least one empty name part, so only Muster is missing from that
    // row. "^-" finds those with at least one filled part, which the family name alone provides.
    // Texts without a wildcard must match a whole field, so "Ma" finds nobody although three
    // persons match "Ma*".
    struct Case {
        QString Text;
        TPersonsFieldSet Fields;
        QStringList Expected;
    } cases[] = {
        {"O'Brien", TPersonsFieldSet::Name, {"O'Brien"}},
        {"o'brien", TPersonsFieldSet::TextFields, {"O'Brien"}},      // ASCII case ignored
        {"Price$", TPersonsFieldSet::Name, {"Price$"}},               // "$" is stored encoded
        {"Ma", TPersonsFieldSet::Name, {}},                           // no implicit wildcards
        {"Ma*", TPersonsFieldSet::Name, {"Mahler", "Maier", "Muster"}},   // Muster: alias Maxi / Max
        {"Ma*", TPersonsFieldSet::TextFields, {"Mahler", "Maier", "Muster"}},
        {"Kommentar", TPersonsFieldSet::Name, {}},                    // the comment is a text field only
        {"Kommentar", TPersonsFieldSet::TextFields, {"Maier"}},
        {"-", TPersonsFieldSet::Name, {"Mahler", "Maier", "O'Brien", "Price$"}},   // an empty name part
        {"^-", TPersonsFieldSet::Name, all},                          // a non-empty name part
        {"*", TPersonsFieldSet::Name, all},
        {"%", TPersonsFieldSet::TextFields, all},
        {"", TPersonsFieldSet::TextFields, {}},                       // nothing, not everyone
        {"x' OR '1'='1", TPersonsFieldSet::TextFields, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Search(c.Text, c.Fields), c.Expected) << c.Text.toStdString();
}

TEST_F(PersonsData, RoleFilterListsEachMatchingPersonOnceAndJoinsOnlyWhenSet)
{
    // Without roles a role filter changes nothing, also for a text search.
    EXPECT_EQ(Search("%", TPersonsFieldSet::TextFields, "Programmierer").size(), 5);
    EXPECT_EQ(Search("Kommentar", TPersonsFieldSet::TextFields, "Programmierer"), QStringList{"Maier"});

    const qint64 p1 = AddProject("Alpha"), p2 = AddProject("Beta");
    AddRole(p1, Maier, "Programmierer");
    // The same role in a second project: a plain join would return Maier twice, but the person
    // must be listed once.
    AddRole(p2, Maier, "Programmierer");
    AddRole(p1, Muster, "Programmierer", "Kernteam");
    AddRole(p1, Obrien, "Grafiker");
    EXPECT_EQ(Search("%", TPersonsFieldSet::TextFields, "Programmierer"), (QStringList{"Maier", "Muster"}));
    // The role filter takes wildcards as well; "Prog%" finds the same two persons as the full role
    // name.
    EXPECT_EQ(Search("%", TPersonsFieldSet::TextFields, "Prog%"), (QStringList{"Maier", "Muster"}));
    EXPECT_EQ(Search("%", TPersonsFieldSet::TextFields, "").size(), 5);
    // With a role filter the text fields also search the role's description.
    EXPECT_EQ(Search("Kernteam", TPersonsFieldSet::TextFields, "Prog%"), QStringList{"Muster"});
    EXPECT_EQ(Search("Kernteam", TPersonsFieldSet::Name, "Prog%"), QStringList{});

    // The second argument of PersonsListSql tells whether roles are stored. The join needs both
    // that and a role filter, so each is taken away in turn.
    TPersonsListRequest r;
    r.Filter = PersonsSearchFilter("%", TPersonsFieldSet::TextFields);
    EXPECT_FALSE(PersonsListSql(r, true).JoinsRoles);
    EXPECT_FALSE(PersonsListSql(r, true).Select.contains("persrole"));
    r.RoleFilter = "Programmierer";
    EXPECT_TRUE(PersonsListSql(r, true).JoinsRoles);
    // The count has to join too, or the number of pages would include persons whom the role filter
    // leaves out.
    EXPECT_TRUE(PersonsListSql(r, true).Count.contains("persrole"));
    EXPECT_FALSE(PersonsListSql(r, false).JoinsRoles);   // no roles stored: the persons alone
    // One person's filter ignores the role filter.
    r.Filter = PersonsOnePersonFilter(Obrien);
    // The role filter is still "Programmierer" while O'Brien is only "Grafiker", so he would be
    // missing if the filter applied.
    EXPECT_EQ(Names(r), QStringList{"O'Brien"});
}

TEST_F(PersonsData, PagesOfFortyCountedWithoutFetchingAllRows)
{
    // With the five of the fixture this makes 41. By name, P00 to P35 come after Mahler, Maier,
    // Muster and O'Brien and before Price$, which is therefore the last one.
    for (int i = 0; i < 36; ++i)
        AddPerson({QString("P%1").arg(i, 2, 10, QChar('0')), "", "", "", 0, "", "", "", ""});
    // 41 persons.
    TPersonsListRequest r;
    r.Filter = PersonsSearchFilter("*", TPersonsFieldSet::Name);
    r.SortOrder = PersonsDefaultSortOrder();
    r.UsePageView = true;
    r.ItemsPerPage = 40;
    // 41 persons at 40 a page give a full page and one with a single row. Page numbers out of
    // range are moved to the nearest page: -1 becomes 1 and 5 becomes 2.
    struct Case {
        int Page;
        int ExpPage;
        size_t Rows;
    } cases[] = {{-1, 1, 40}, {1, 1, 40}, {2, 2, 1}, {5, 2, 1}};
    for (const Case& c : cases) {
        r.Page = c.Page;
        const TPersonsListResult res = QueryPersonsList(Db(), r);
        EXPECT_TRUE(res.Ok);
        EXPECT_EQ(res.PageCount, 2);
        EXPECT_EQ(res.Page, c.ExpPage);
        EXPECT_EQ(res.Rows.size(), c.Rows) << "page " << c.Page;
    }
    r.Page = 2;
    EXPECT_EQ(QueryPersonsList(Db(), r).Rows.front().Name, "Price$");   // the 41st by name
    // 40 rows give one page, 0 rows one page.
    Db().ExecSQL("DELETE FROM persons WHERE id = ?;", {Dollar});
    // Exactly 40 persons remain, the edge at which a full page must not open an empty second one.
    r.Page = 1;
    EXPECT_EQ(QueryPersonsList(Db(), r).PageCount, 1);
    r.Filter = PersonsSearchFilter("nobody", TPersonsFieldSet::Name);
    EXPECT_EQ(QueryPersonsList(Db(), r).PageCount, 1);
    EXPECT_TRUE(QueryPersonsList(Db(), r).Rows.empty());
    // A count known already is kept when no recount is asked for.
    r.Filter = PersonsSearchFilter("*", TPersonsFieldSet::Name);
    r.Recount = false;
    // A recount would give 1 for the 40 persons left, so getting 7 back shows that the given
    // number was used.
    r.PageCount = 7;
    r.Page = 7;
    EXPECT_EQ(QueryPersonsList(Db(), r).PageCount, 7);
}

TEST_F(PersonsData, HostileSortOrdersRoleFiltersAndSearchTextsChangeNothing)
{
    AddRole(AddProject("Alpha"), Maier, "Programmierer");
    // Taken after the role is added, so that only the queries in the loop could make a difference.
    const QString before = Snapshot();
    const QString hostile[] = {
        "persons.name; DROP TABLE persons; --|persons.id",
        "(SELECT 1)|persons.id",
        "persons.name|*persons.firstname); DELETE FROM persons; --",
        "'); DROP TABLE persrole; --",
        "%' OR 1=1; DROP TABLE persons; --",
    };
    // Each text is used as search text, role filter and sort order at once; here the query only
    // has to succeed. In the second query just the sort order remains, so all five persons must
    // come back.
    for (const QString& h : hostile) {
        TPersonsListRequest r;
        r.Filter = PersonsSearchFilter(h, TPersonsFieldSet::TextFields);
        r.RoleFilter = h;
        r.SortOrder = h;
        EXPECT_TRUE(QueryPersonsList(Db(), r).Ok) << h.toStdString();
        r.RoleFilter.clear();
        r.Filter = PersonsSearchFilter("*", TPersonsFieldSet::Name);
        const TPersonsListResult all = QueryPersonsList(Db(), r);
        // Sort items are separated by "|", and an item with anything extra in it is dropped as a
        // whole. "persons.name; DROP TABLE persons; --|persons.id" keeps only persons.id, so
        // O'Brien comes first.
        EXPECT_EQ(all.Rows.size(), 5u);
        // Only known items sort: the id of "...|persons.id", else the default by name.
        EXPECT_EQ(all.Rows.front().Name, h.endsWith("persons.id") ? "O'Brien" : "Mahler") << h.toStdString();
        for (const QString& sql : {PersonsOrderBySql(h), PersRoleOrderBySql(h, 0)})
            EXPECT_FALSE(sql.contains(';') || sql.contains('(') || sql.contains('\'') || sql.contains("DROP"))
                << sql.toStdString();
        // Alpha is the first project of this database and has id 1; its single role must still be
        // found under each sort order.
        EXPECT_TRUE(LoadPersRoles(Db(), 1, h, 1).size() == 1);
    }
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(PersonsData, SortOrderOfTheStoredKeysAndTheCells)
{
    TPersonsListRequest r;
    r.Filter = PersonsSearchFilter("*", TPersonsFieldSet::Name);
    // A leading "*" reverses that one item; the items after it keep their own direction.
    r.SortOrder = "*persons.name|persons.id";
    EXPECT_EQ(Names(r), (QStringList{"Price$", "O'Brien", "Muster", "Maier", "Mahler"}));
    r.SortOrder = "persons.firstname|persons.name";
    EXPECT_EQ(Names(r).first(), "Mahler");   // empty first name first
    // The unknown item "x" leaves no trace, not even a comma.
    EXPECT_EQ(PersonsOrderBySql("persons.id|x"), "persons.id COLLATE NOCASE ASC");

    // Cells: the e-mail text, the gender icon, the first address.
    const TPersonsListResult res = QueryPersonsList(Db(), r);
    const auto muster = std::find_if(res.Rows.begin(), res.Rows.end(), [](const TPersonRow& p) { return p.Name == "Muster"; });
    ASSERT_NE(muster, res.Rows.end());
    // Each line of the private field becomes an entry, followed by the work address. An empty
    // field adds no separator, and blanks around an address are removed, as the next checks show.
    const QString mail = PersonEMailText(muster->PrivEMail, muster->WorkEMail);
    EXPECT_EQ(mail, "a@x.org, b@x.org, c@firm.org");
    EXPECT_EQ(FirstEMailAddress(mail), "a@x.org");
    EXPECT_EQ(PersonEMailText("", " w@x.org "), "w@x.org");
    // Genders 0 to 2 have images of their own, 31 to 33. The value 3 and those outside the range,
    // such as 7 and -1, share image 34.
    struct G {
        int Gender, Image;
    } genders[] = {{0, 31}, {1, 32}, {2, 33}, {3, 34}, {7, 34}, {-1, 34}};
    for (const G& g : genders)
        EXPECT_EQ(PersonGenderImage(g.Gender), g.Image) << g.Gender;
}

TEST_F(PersonsData, TheFilesColumnListsThePersonsFileNamesByName)
{
    // Added out of order and with both kinds of path separator: the column shows only the part
    // after the last separator, sorted by name. The 4 marks a file of a person; Muster's file
    // below has 3 and must not show up.
    for (const char* name : {"/data/b.txt", "/data/A.pdf", "c:\\docs\\c.doc"})
        Db().ExecSQL("INSERT INTO files(tableid,tablerowid,filename) VALUES(4,?,?);", {Maier, QString(name)});
    Db().ExecSQL("INSERT INTO files(tableid,tablerowid,filename) VALUES(3,?,'todo.txt');", {Muster});
    TPersonsListRequest r;
    r.Filter = PersonsSearchFilter("*", TPersonsFieldSet::Name);
    // The file names have to be filled in both with and without paging.
    for (const bool paged : {false, true}) {
        r.UsePageView = paged;
        for (const TPersonRow& row : QueryPersonsList(Db(), r).Rows)
            EXPECT_EQ(row.FilesText, row.Id == Maier ? "A.pdf, b.txt, c.doc" : "") << row.Name.toStdString();
    }
    ASSERT_EQ(PersonFiles(Db(), Maier).size(), 3u);
    EXPECT_EQ(PersonFiles(Db(), Maier).front().second, "A.pdf");
}

TEST_F(PersonsData, DeletingPersonsTakesTheirRolesAndFilesInOneTransaction)
{
    const QString dir = Tmp.Path() + "/Attachments/";
    QDir().mkpath(dir);
    {
        QFile f(dir + "cv.pdf");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const qint64 p = AddProject("Alpha");
    AddRole(p, Maier, "Programmierer");
    AddRole(p, Muster, "Grafiker");
    AddRole(p, Obrien, "Grafiker");
    // The attachment column names a copy in dir, which has to go with its row. The next row has no
    // attachment, so only the row is removed.
    Db().ExecSQL("INSERT INTO files(tableid,tablerowid,filename,attachment) VALUES(4,?,'cv.pdf','cv.pdf');", {Maier});
    Db().ExecSQL("INSERT INTO files(tableid,tablerowid,filename) VALUES(4,?,'/tmp/link.txt');", {Muster});
    // Has Maier's id but another tableid, so deleting by row id alone would wrongly take this one
    // too.
    Db().ExecSQL("INSERT INTO files(tableid,tablerowid,filename) VALUES(3,?,'/tmp/todo.txt');", {Maier});

    EXPECT_TRUE(DeletePersons(Db(), {Maier, Muster}, dir));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM persons;"), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM persrole;"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files WHERE tableid = 4;"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files WHERE tableid = 3;"), 1);   // another owner's row with that id stays
    EXPECT_FALSE(QFile::exists(dir + "cv.pdf"));

    // A failing step rolls everything back and removes no copy.
    {
        QFile f(dir + "id.png");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    Db().ExecSQL("INSERT INTO files(tableid,tablerowid,filename,attachment) VALUES(4,?,'id.png','id.png');", {Obrien});
    // Makes the deletion fail halfway. SQLite fires such a trigger only for rows that are really
    // deleted, so the test depends on Obrien still having a role.
    Db().ExecSQL("CREATE TRIGGER no_role_delete BEFORE DELETE ON persrole BEGIN SELECT RAISE(ABORT, 'no'); END;");
    const QString before = Snapshot();
    EXPECT_FALSE(DeletePersons(Db(), {Obrien}, dir));
    EXPECT_EQ(Snapshot(), before);
    // Removing a file cannot be rolled back, so the copy may go only once the database changes are
    // certain.
    EXPECT_TRUE(QFile::exists(dir + "id.png"));
}

TEST_F(PersonsData, RecordsKeepEveryColumnAndApostrophes)
{
    TPersonRecord rec;
    int i = 0;
    // Each column gets a value of its own with an apostrophe and a dollar sign, so swapped columns
    // or a missed encoding show up. The first column, name, holds "name it's $0"; in the table the
    // apostrophe is stored as $SQ$ and the dollar sign as byte 1.
    for (const char* c : PersonColumns())
        rec.SetValue(c, QString("%1 it's $%2").arg(QLatin1String(c)).arg(i++));
    // Gender is read back as a number, so the generated text is replaced by one; -1 also checks
    // that the sign survives.
    rec.SetValue("gender", "-1");
    const qint64 id = InsertPerson(Db(), rec);
    ASSERT_GT(id, 0);
    TPersonRecord back;
    ASSERT_TRUE(ReadPerson(Db(), id, back));
    EXPECT_EQ(back.Values, rec.Values);
    EXPECT_EQ(back.Gender(), -1);
    // Stored encoded, as every text of the program.
    EXPECT_EQ(Db().GetTable("SELECT name FROM persons WHERE id = ?;", {id})->FieldText(0), "name it$SQ$s \x01" "0");

    back.SetValue("name", "O'Neil");
    back.SetValue("gender", "2");
    EXPECT_TRUE(UpdatePerson(Db(), back));
    TPersonRecord again;
    ASSERT_TRUE(ReadPerson(Db(), id, again));
    EXPECT_EQ(again.Value("name"), "O'Neil");
    EXPECT_EQ(again.Gender(), 2);
    EXPECT_FALSE(ReadPerson(Db(), 999, again));
}

TEST(PersonBirthDate, FourDigitYearsAndDayZero)
{
    // A default-constructed QLocale copies the current default. That default is shared by the
    // process, so it is put back at the end for the tests that follow.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(BirthDateToText(QDate(1970, 12, 24)), "24.12.1970");
    EXPECT_EQ(BirthDateToText(NoBirthDate()), "30.12.1899");
    EXPECT_EQ(BirthDateFromText("24.12.1970"), QDate(1970, 12, 24));
    EXPECT_FALSE(BirthDateFromText("the 24th").isValid());
    QLocale::setDefault(saved);
}

// ---------------------------------------------------------------------------

TEST_F(PersonsData, RolesListSortsByTheNameFormatAndSkipsMissingPersons)
{
    const qint64 p = AddProject("Alpha");
    const qint64 zeller = AddPerson({"Zeller", "Anna", "", "", 1, "", "", "", ""});
    AddRole(p, Muster, "Programmierer");   // Max Muster
    AddRole(p, zeller, "Grafiker", "Zeile 1\r\nZeile 2");
    AddRole(p, 999, "Gone");               // no such person
    auto names = [&](const QString& Order, int Format) {
        QStringList l;
        for (const TPersRoleRow& r : LoadPersRoles(Db(), p, Order, Format))
            l << r.Name;
        return l;
    };
    const QString order = PersRoleDefaultSortOrder();
    EXPECT_EQ(names(order, 0), (QStringList{"Zeller", "Muster"}));   // Anna before Max
    EXPECT_EQ(names(order, 1), (QStringList{"Muster", "Zeller"}));
    EXPECT_EQ(names(order, 2), (QStringList{"Muster", "Zeller"}));
    EXPECT_EQ(names("*" + order, 0), (QStringList{"Muster", "Zeller"}));
    // One sort item grows into all four name columns, and its "*" applies to each of them; the id
    // after the "|" stays ascending. Format 1 puts the family name first.
    EXPECT_EQ(PersRoleOrderBySql("*persons.name,persons.firstname|persrole.id", 1),
              "persons.name COLLATE NOCASE DESC, persons.firstname COLLATE NOCASE DESC, persons.midname COLLATE "
              "NOCASE DESC, persons.alias COLLATE NOCASE DESC, persrole.id COLLATE NOCASE ASC");
    EXPECT_TRUE(PersRoleOrderBySql("persons.privemail|x", 0)
                    .startsWith("persons.privemail COLLATE NOCASE ASC, persons.workemail COLLATE NOCASE ASC"));

    // The picker: display name and id, family name first for formats 1, 2.
    std::vector<TPickerPerson> picker = PickerPersons(Db(), 1);
    // The five persons of the fixture and Zeller. The picker lists persons with and without a
    // role.
    ASSERT_EQ(picker.size(), 6u);
    EXPECT_EQ(picker.front().Text, QString("Mahler [%1]").arg(Mahler));
    EXPECT_EQ(PickerEntryId(picker.front().Text), Mahler);
    // The id is taken from the brackets; if no number stands there, the result is -1.
    EXPECT_EQ(PickerEntryId("Broken [x]"), -1);
    picker = PickerPersons(Db(), 0);
    EXPECT_EQ(picker.front().Text, QString("Mahler [%1]").arg(Mahler));   // no first name sorts first
    EXPECT_EQ(picker.back().Text, QString("Tom Price$ [%1]").arg(Dollar));
}

TEST_F(PersonsData, PersonProjectsAreSortedByProjectRoleAndDescription)
{
    // Beta is added before Alpha, and "z" before "a", so the order of insertion cannot pass for
    // the sorted one.
    const qint64 b = AddProject("Beta"), a = AddProject("Alpha");
    AddRole(b, Maier, "Tester");
    AddRole(a, Maier, "Programmierer", "z");
    AddRole(a, Maier, "Programmierer", "a");
    AddRole(a, Muster, "Grafiker");
    const std::vector<TPersonProject> rows = PersonProjects(Db(), Maier);
    // Muster's role in Alpha is not counted, as only Maier's rows are asked for.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Project + rows[0].Description, "Alphaa");
    EXPECT_EQ(rows[1].Project + rows[1].Description, "Alphaz");
    EXPECT_EQ(rows[2].Project + rows[2].Role, "BetaTester");
}

} // namespace
