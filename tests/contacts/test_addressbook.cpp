// The address book in the real main window, driven like a user: keys on the
// focused list, typing into the fields, clicks on the list header, the
// tree's New; then the rows of the database and "Halvorn.ini" are checked.
#include "contacts/gui_input.h"

#include "contacts/contactsmodule.h"
#include "contacts/formPersonEdit.h"
#include "contacts/formPersRoleEdit.h"
#include "contacts/personspage.h"
#include "contacts/persrolepane.h"
#include "contacts/persroles.h"
#include "mainwindow/mainimages.h"
#include "mainwindow/pagesmodule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

namespace {

using namespace hvmmain;
using namespace contactsgui;

// Runs each test on a TfrmMain with the pages and contacts modules. OpenBook must come first,
// since Page() and Roles() go through the pointer it sets.
class AddressBook : public MainWindow {
protected:
    TfrmMain& OpenBook()
    {
        // Comes before the window is built, so a test that changes Settings or adds rows does so
        // after OpenBook; a settings file has to be written before it.
        ResetGlobals();
        Window = std::make_unique<TfrmMain>();
        Window->AddModule(std::make_unique<TPagesModule>());
        auto contacts = std::make_unique<TContactsModule>();
        // The plain pointer is taken before the move, after which the window owns the module.
        Contacts = contacts.get();
        Window->AddModule(std::move(contacts));
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
        EXPECT_TRUE(Window->FormCreate(Exe()));
        Window->show();
        ProcessEvents();
        return *Window;
    }

    // Valid only after OpenBook has set Contacts.
    TPersonsPage& Page() { return *Contacts->Persons(); }
    TPersRolePane& Roles() { return *Contacts->Roles(); }

    // Selects through the list's interface, without mouse or focus change; ClickRow is the way for
    // tests that depend on a real click. A missing caption fails the test but does not stop it.
    void SelectRow(QTreeWidget* List, const QString& Caption)
    {
        for (int i = 0; i < List->topLevelItemCount(); ++i)
            if (List->topLevelItem(i)->text(0) == Caption) {
                List->setCurrentItem(List->topLevelItem(i), 0,
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                return;
            }
        ADD_FAILURE() << "no row " << Caption.toStdString();
    }

    // Fills the person dialog by typing and closes it with Enter.
    void AddPersonByDialog(const std::function<void()>& Action, const QString& Name, const QString& First = {},
                           const QString& Mail = {})
    {
        // Action has to open the dialog and returns only when it is closed, so the typing happens
        // inside Action's call. Empty First and Mail leave their fields untouched.
        EXPECT_TRUE(hvmtest::WhenShown<TfrmPersonEdit>(
            [&](TfrmPersonEdit& D) {
                EXPECT_EQ(D.windowTitle(), "Person erstellen");
                EXPECT_FALSE(D.pcPersons->isTabVisible(3));   // "Beteiligungen" for a stored person only
                Type(D.txtName, Name);
                if (!First.isEmpty())
                    Type(D.txtFirstName, First);
                if (!Mail.isEmpty()) {
                    // One address per line.
                    D.txtPrivEMail->setFocus();
                    const QStringList lines = Mail.split('\n');
                    for (int i = 0; i < lines.size(); ++i) {
                        if (i > 0)
                            pagestest::KeyClick(D.txtPrivEMail, Qt::Key_Return);
                        pagestest::KeyClicks(D.txtPrivEMail, lines[i]);
                    }
                }
                // Sent to the name field because Return in the e-mail field starts a new line
                // there and would not close the dialog.
                pagestest::KeyClick(D.txtName, Qt::Key_Return);
            },
            Action));
        ProcessEvents();
    }

    // Gives -1 for no match and also for several, so a positive id proves that exactly one person
    // has the name.
    qint64 PersonId(const QString& Name)
    {
        auto t = MainDatabase->GetTable("SELECT id FROM persons WHERE name = ?;", {Name});
        return t->RowCount() == 1 ? t->FieldAsInteger(0) : -1;
    }

    // An empty Role keeps the role filter as it is; pass "Alle" to lift it. Nothing is searched
    // until Return is pressed in the text field, so the filter and field are set first.
    void Search(const QString& Text, int Field = 0, const QString& Role = {})
    {
        if (!Role.isEmpty())
            Page().cmbPersonsRoleFilter->setCurrentText(Role);
        Page().cmbPersonsSearchField->setCurrentIndex(Field);
        Page().cmbPersonsSearchText->setCurrentText(Text);
        Press(Page().cmbPersonsSearchText->lineEdit(), Qt::Key_Return);
    }

    // Not owned: the module lives as long as the window that holds it.
    TContactsModule* Contacts = nullptr;
};

// One long session whose steps build on each other: the four persons added first are searched,
// sorted, edited and deleted, and the settings file is read at the end.
TEST_F(AddressBook, AddSearchSortEditAndDeletePersonsThenTheSettingsFile)
{
    TfrmMain& W = OpenBook();
    ASSERT_TRUE(W.RootPersons);
    W.tvNav->setCurrentItem(W.RootPersons);
    ProcessEvents();
    EXPECT_EQ(Page().parentWidget(), W.pnlPersons);
    EXPECT_EQ(Page().cmbPersonsRoleFilter->itemText(0), "Alle");
    EXPECT_EQ(Page().cmbPersonsRoleFilter->currentText(), "Alle");
    EXPECT_EQ(Page().cmbPersonsSearchText->currentText(), "*");
    EXPECT_EQ(Page().cmbPersonsSearchField->itemText(1), "Name");

    // New by Ctrl+N on the list; the list then shows only the new person.
    AddPersonByDialog([&] { Press(Page().lvPersons, Qt::Key_N, Qt::ControlModifier); }, "O'Brien", "Pat",
                      "pat@example.org\nother@example.org");
    const qint64 obrien = PersonId("O'Brien");
    // An assertion that stops the test, as the checks below compare with this id.
    ASSERT_GT(obrien, 0);
    EXPECT_EQ(Captions(Page().lvPersons), QStringList{"O'Brien"});
    EXPECT_EQ(Page().CurrentPersonId(), obrien);
    EXPECT_EQ(Page().lvPersons->topLevelItem(0)->text(ptEMail), "pat@example.org, other@example.org");
    // The tree's New adds a person too.
    for (const char* name : {"Maier", "Mahler", "Muster"}) {
        // The persons node is made current again for each name, so that New adds a person.
        W.tvNav->setCurrentItem(W.RootPersons);
        AddPersonByDialog([&] { W.pmnuNavNewClick(); }, name);
    }
    // Only the latest person is listed, though the table now holds four: O'Brien and the three
    // from the loop.
    EXPECT_EQ(Captions(Page().lvPersons), QStringList{"Muster"});
    EXPECT_EQ(MainDatabase->GetTable("SELECT COUNT(*) FROM persons;")->FieldAsInteger(0), 4);

    // Field is the index in the search field box, where 1 is "Name". "Ma*" finds Mahler and Maier
    // but not Muster, an empty text finds nobody, and the star after the mail address covers the
    // second address stored behind it. O'Brien checks that a quote in the text is matched
    // literally.
    struct Step {
        QString Text;
        int Field;
        QStringList Expected;
    } searches[] = {
        {"O'Brien", 1, {"O'Brien"}},
        {"Ma*", 1, {"Mahler", "Maier"}},
        {"*", 0, {"Mahler", "Maier", "Muster", "O'Brien"}},
        {"", 0, {}},
        {"pat@example.org*", 0, {"O'Brien"}},
    };
    for (const Step& s : searches) {
        Search(s.Text, s.Field);
        EXPECT_EQ(Captions(Page().lvPersons), s.Expected) << s.Text.toStdString();
    }
    // The history has the newest search in front, here the last one of the loop.
    EXPECT_EQ(Settings.Persons.LastSearchList.first(), "pat@example.org*");

    // Mail to the first address of the selected person.
    SelectRow(Page().lvPersons, "O'Brien");
    Page().Action("pmnuPersonsSendMail")->trigger();
    // ShellRec records the link; a count of one is asserted before Last() is read. O'Brien has two
    // addresses and only the first is in the link.
    ASSERT_EQ(ShellRec.Calls().size(), 1);
    EXPECT_EQ(ShellRec.Last().Url.toString(), "mailto:pat@example.org");

    // Sorting by header clicks, with Shift descending at once.
    Search("*");
    // The first click sorts ascending: the clicked key moves to the front and the other keys stay
    // behind it to settle ties.
    ClickHeader(Page().lvPersons, ptFirstName);
    EXPECT_EQ(Settings.Persons.SortOrder,
              "persons.firstname|persons.name|persons.midname|persons.alias|persons.privemail|persons.id");
    EXPECT_EQ(Captions(Page().lvPersons).last(), "O'Brien");   // "Pat" after the empty first names
    EXPECT_TRUE(Page().lvPersons->headerItem()->text(FindColumnByTag(Page().lvPersons, ptFirstName)).endsWith(" °"));
    // The second click on the same column turns the order round, written as a star before the key.
    // "Pat", the only first name so far, moves from last to first.
    ClickHeader(Page().lvPersons, ptFirstName);
    EXPECT_TRUE(Settings.Persons.SortOrder.startsWith("*persons.firstname|"));
    EXPECT_EQ(Captions(Page().lvPersons).first(), "O'Brien");
    ClickHeader(Page().lvPersons, ptAlias, Qt::ShiftModifier);
    const QString byAlias = "*persons.alias|persons.name|persons.firstname|persons.midname|persons.privemail|persons.id";
    EXPECT_EQ(Settings.Persons.SortOrder, byAlias);
    // All aliases are empty, so the second key decides and the names come in ascending order
    // although the alias key is descending.
    EXPECT_EQ(Captions(Page().lvPersons), (QStringList{"Mahler", "Maier", "Muster", "O'Brien"}));
    ClickHeader(Page().lvPersons, ptAlias, Qt::ShiftModifier);   // Shift again: still descending
    EXPECT_EQ(Settings.Persons.SortOrder, byAlias);
    ClickHeader(Page().lvPersons, ptFiles);   // no key: nothing changes
    EXPECT_EQ(Settings.Persons.SortOrder, byAlias);

    // Edit by Ctrl+E: the projects page is there, the fields hold the row.
    SelectRow(Page().lvPersons, "Maier");
    // The checks run while Ctrl+E is still being handled, as the dialog is modal; the stored row
    // can be read only after WhenShown returns.
    EXPECT_TRUE(hvmtest::WhenShown<TfrmPersonEdit>(
        [&](TfrmPersonEdit& D) {
            EXPECT_EQ(D.windowTitle(), "Person bearbeiten");
            EXPECT_TRUE(D.pcPersons->isTabVisible(3));
            EXPECT_EQ(D.txtName->text(), "Maier");
            EXPECT_FALSE(D.chkBirthdate->isChecked());
            Type(D.txtFirstName, "Anna");
            // Index 1 of the box is expected back as gender 1 in the database.
            D.cbGender->setCurrentIndex(1);
            D.btnOk->click();
        },
        [&] { Press(Page().lvPersons, Qt::Key_E, Qt::ControlModifier); }));
    ProcessEvents();
    auto row = MainDatabase->GetTable("SELECT firstname, gender, birthdate FROM persons WHERE name = 'Maier';");
    EXPECT_EQ(row->FieldAsString(0), "Anna");
    EXPECT_EQ(row->FieldAsInteger(1), 1);
    // The birth date box stayed unchecked, so the stored text must read back as the value for no
    // date.
    EXPECT_EQ(BirthDateFromText(row->FieldAsString(2)), NoBirthDate());

    // Delete by Ctrl+Del after the question (No is the default button).
    SelectRow(Page().lvPersons, "Mahler");
    // Prepared before the key press, because the question is asked and answered inside Press.
    Prompts.AnswerMessage(TMsgResult::Yes);
    Press(Page().lvPersons, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Prompts.Last().Caption, "Eintrag löschen");
    EXPECT_EQ(Prompts.Last().Default, TMsgResult::No);
    EXPECT_EQ(PersonId("Mahler"), -1);
    EXPECT_FALSE(Captions(Page().lvPersons).contains("Mahler"));

    // Ctrl+Del in the search text removes the history entry instead.
    Page().cmbPersonsSearchText->setCurrentIndex(Page().cmbPersonsSearchText->findText("Ma*"));
    // The same keys as above, but with the focus in the search text. No answer is prepared, so a
    // delete question for a person would fail the test, and Maier must still be there afterwards.
    Press(Page().cmbPersonsSearchText->lineEdit(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_FALSE(Settings.Persons.LastSearchList.contains("Ma*"));
    EXPECT_EQ(PersonId("Maier") > 0, true);

    // The window is closed before the file is read, and its values must match what the session
    // ended with.
    ASSERT_TRUE(CloseWindow());
    TXmlDoc ini = Ini();
    EXPECT_EQ(ini.ReadString("Settings\\Persons\\SortOrder", ""), byAlias);
    EXPECT_EQ(ini.ReadString("Settings\\Persons\\LastSearchText", ""), "*");
}

// 41 persons are one more than a page holds, which gives the smallest second page.
TEST_F(AddressBook, FortyOnePersonsMakeTwoPagesOfForty)
{
    TfrmMain& W = OpenBook();
    // Names are padded to two digits, P00 to P40, so that their text order is the number order and
    // P40 is alone on page two.
    for (int i = 0; i < 41; ++i)
        MainDatabase->ExecSQL("INSERT INTO persons(name, gender) VALUES(?, 0);", {QString("P%1").arg(i, 2, 10, QChar('0'))});
    // Set before the persons node is selected, so that the list is filled in page view from the
    // start.
    Settings.Persons.UsePageView = true;
    W.tvNav->setCurrentItem(W.RootPersons);
    ProcessEvents();
    EXPECT_EQ(Page().lvPersons->topLevelItemCount(), 40);
    EXPECT_EQ(Page().PersonsPageCount(), 2);
    EXPECT_EQ(Page().cbPersonsPageSelect->count(), 2);
    auto* prev = Page().tbPersons->findChild<QToolButton*>("tbPersonsPagePrev");
    auto* next = Page().tbPersons->findChild<QToolButton*>("tbPersonsPageNext");
    // On the first page only "next" can be used; after the click the two buttons must have changed
    // places.
    EXPECT_FALSE(prev->isEnabled());
    ASSERT_TRUE(next->isEnabled());
    pagestest::MouseClick(next);
    ProcessEvents();
    EXPECT_EQ(Captions(Page().lvPersons), QStringList{"P40"});
    EXPECT_EQ(Page().cbPersonsPageSelect->currentText(), "2");
    EXPECT_TRUE(prev->isEnabled());
    EXPECT_FALSE(next->isEnabled());
    // Going back must bring the full first page again.
    pagestest::MouseClick(prev);
    ProcessEvents();
    EXPECT_EQ(Page().lvPersons->topLevelItemCount(), 40);
}

// Roles are entered through the dialog in two projects, then used as a filter, as a way to the
// person, and finally removed with that person.
TEST_F(AddressBook, RolesInTwoProjectsFilterByRoleAndJumpToThePerson)
{
    TfrmMain& W = OpenBook();
    for (const char* p : {"Alpha", "Beta"})
        MainDatabase->ExecSQL("INSERT INTO projects(name,title) VALUES(?,?);", {QString(p), QString(p)});
    for (const char* n : {"Maier", "Muster", "Zeller"})
        MainDatabase->ExecSQL("INSERT INTO persons(name, firstname, gender, privemail) VALUES(?, 'Anna', 1, ?);",
                              {QString(n), QString(n).toLower() + "@x.org"});
    // The projects were inserted directly into the database after the window was built, so the
    // tree has to be filled again before Child can find them.
    W.FillProjectTree();
    ProcessEvents();
    EXPECT_EQ(Roles().List()->parentWidget()->objectName(), "grpPersRole");

    // Alpha: Muster as Programmierer, by typing "an" in the picker... every
    // display name begins with "Anna", so "anna m" picks Muster.
    struct Add {
        const char* Project;
        const char* Typed;
        // One more letter changes the pick: "anna m" ends at Muster, "anna ma" at Maier.
        // Programmierer is used twice so that the role history can show how it treats a repeat.
        const char* Role;
    } adds[] = {{"Alpha", "anna m", "Programmierer"}, {"Alpha", "anna z", "Grafiker"}, {"Beta", "anna ma", "Programmierer"}};
    for (const Add& a : adds) {
        // The selected project is the one the new role belongs to.
        W.tvNav->setCurrentItem(Child(W.RootProjects, a.Project));
        ProcessEvents();
        EXPECT_TRUE(hvmtest::WhenShown<TfrmPersRoleEdit>(
            [&](TfrmPersRoleEdit& D) {
                EXPECT_EQ(D.windowTitle(), "Beteiligte Person erstellen");
                // All three persons are offered, whichever project is selected.
                EXPECT_EQ(D.cbeName->count(), 3);
                D.cbeName->setFocus();
                pagestest::KeyClicks(D.cbeName, a.Typed);
                Type(D.cbRole->lineEdit(), a.Role);
                D.btnOk->click();
            },
            [&] { Roles().Action("pmnuPersRoleNew")->trigger(); }));
        ProcessEvents();
    }
    auto roleOf = [](const char* Project, const char* Person) {
        auto t = MainDatabase->GetTable("SELECT persrole.role FROM persrole JOIN persons ON persons.id = persrole.personid "
                                        "JOIN projects ON projects.id = persrole.projectid "
                                        "WHERE projects.name = ? AND persons.name = ?;",
                                        {QString(Project), QString(Person)});
        return t->RowCount() == 1 ? t->FieldAsString(0) : QString("<none>");
    };
    EXPECT_EQ(roleOf("Alpha", "Muster"), "Programmierer");
    EXPECT_EQ(roleOf("Alpha", "Zeller"), "Grafiker");
    EXPECT_EQ(roleOf("Beta", "Maier"), "Programmierer");
    // Beta was the last project selected, so the two roles of Alpha are not listed.
    EXPECT_EQ(Captions(Roles().List()), QStringList{"Anna Maier"});
    // Newest first and without repeats: Programmierer, Grafiker, Programmierer leaves
    // Programmierer, Grafiker at the front.
    EXPECT_EQ(Settings.PersRole.RoleList.mid(0, 2), (QStringList{"Programmierer", "Grafiker"}));

    // The role filter in the address book.
    W.tvNav->setCurrentItem(W.RootPersons);
    ProcessEvents();
    // Maier and Muster have the role in different projects; the filter works across both.
    Search("*", 0, "Programmierer");
    EXPECT_EQ(Captions(Page().lvPersons), (QStringList{"Maier", "Muster"}));
    EXPECT_EQ(Settings.Persons.RoleFilter, "Programmierer");
    Search("*", 0, "Alle");
    EXPECT_EQ(Page().lvPersons->topLevelItemCount(), 3);
    // "Alle" is only the caption: the setting holds an empty text for no filter.
    EXPECT_TRUE(Settings.Persons.RoleFilter.isEmpty());

    // Jump from a role to its person: only that person, the search bar kept.
    W.tvNav->setCurrentItem(Child(W.RootProjects, "Alpha"));
    ProcessEvents();
    EXPECT_EQ(Captions(Roles().List()), (QStringList{"Anna Muster", "Anna Zeller"}));
    SelectRow(Roles().List(), "Anna Zeller");
    Roles().Action("pmnuPersRoleSelectPerson")->trigger();
    ProcessEvents();
    // The jump changes the tree node as well as the list.
    EXPECT_EQ(W.tvNav->currentItem(), W.RootPersons);
    EXPECT_EQ(Captions(Page().lvPersons), QStringList{"Zeller"});
    EXPECT_TRUE(Page().lvPersons->topLevelItem(0)->isSelected());
    EXPECT_EQ(Page().cmbPersonsSearchText->currentText(), "*");

    // Deleting a person takes the person's roles.
    Prompts.AnswerMessage(TMsgResult::Yes);
    Press(Page().lvPersons, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(roleOf("Alpha", "Zeller"), "<none>");
    // Three roles were added and Zeller had one of them.
    EXPECT_EQ(MainDatabase->GetTable("SELECT COUNT(*) FROM persrole;")->FieldAsInteger(0), 2);
}

// Puts SQL text into the stored sort orders, role filter and search text. Sort items that are not
// known are dropped while known ones still count; the filter and search texts are compared as
// plain text and match nobody.
TEST_F(AddressBook, AHostileSettingsFileSortsAndSearchesByKnownItemsOnly)
{
    {
        // The document is saved before OpenBook, which reads the file while it creates the window.
        // Each sort order mixes one unknown and one known item, split at "|".
        TXmlDoc Doc(QStringLiteral("?xml"));
        Doc.WriteString("Settings\\Persons\\SortOrder", "persons.name; DROP TABLE persons; --|*persons.id");
        Doc.WriteString("Settings\\PersRole\\SortOrder", "(SELECT 1); DELETE FROM persrole|persrole.role");
        Doc.WriteString("Settings\\Persons\\RoleFilter", "x'); DROP TABLE persrole; --");
        Doc.WriteString("Settings\\Persons\\LastSearchText", "' OR 1=1; DROP TABLE persons; --");
        ASSERT_TRUE(Doc.SaveToFile(IniFile(), 2, true));
    }
    TfrmMain& W = OpenBook();
    MainDatabase->ExecSQL("INSERT INTO projects(name,title) VALUES('Alpha','Alpha');");
    for (const char* n : {"A", "B"})
        MainDatabase->ExecSQL("INSERT INTO persons(name, gender) VALUES(?, 0);", {QString(n)});
    // The fixed ids rely on the fresh database: project Alpha is 1, A is 1 and B is 2.
    MainDatabase->ExecSQL("INSERT INTO persrole(projectid, personid, role) VALUES(1, 1, 'Tester');");
    MainDatabase->ExecSQL("INSERT INTO persrole(projectid, personid, role) VALUES(1, 2, 'Grafiker');");
    // Taken before the first listing and compared at the end, so a table dropped on the way would
    // show.
    const QString schema = MainDatabase->GetTable("SELECT group_concat(name) FROM sqlite_master;")->FieldText(0);
    EXPECT_EQ(Page().cmbPersonsRoleFilter->currentText(), "x'); DROP TABLE persrole; --");

    W.tvNav->setCurrentItem(W.RootPersons);
    ProcessEvents();
    EXPECT_EQ(Page().lvPersons->topLevelItemCount(), 0);   // nobody has that role or text
    // Lifts both the stored role and the stored text; the stored sort order stays in use.
    Search("*", 0, "Alle");
    // The star makes the id descending, so B with id 2 comes before A with id 1.
    EXPECT_EQ(Captions(Page().lvPersons), (QStringList{"B", "A"}));   // by the known "*persons.id"
    W.FillProjectTree();
    W.tvNav->setCurrentItem(Child(W.RootProjects, "Alpha"));
    ProcessEvents();
    // Grafiker was inserted second but sorts before Tester, so its place in the first row shows
    // that the role key is applied.
    EXPECT_EQ(Roles().List()->topLevelItem(0)->text(prRole), "Grafiker");   // by the known persrole.role

    EXPECT_EQ(MainDatabase->GetTable("SELECT group_concat(name) FROM sqlite_master;")->FieldText(0), schema);
    EXPECT_EQ(MainDatabase->GetTable("SELECT COUNT(*) FROM persons;")->FieldAsInteger(0), 2);
    EXPECT_EQ(MainDatabase->GetTable("SELECT COUNT(*) FROM persrole;")->FieldAsInteger(0), 2);
}

} // namespace

namespace {

// Follows the keyboard search in the list, the file menu and a person created from inside the role
// dialog. Ids are given by insertion: Berg 1, Maier 2, Muster 3.
TEST_F(AddressBook, InListSearchOpenFileAndANewPersonFromTheRoleDialog)
{
    TfrmMain& W = OpenBook();
    MainDatabase->ExecSQL("INSERT INTO projects(name,title) VALUES('Alpha','Alpha');");
    for (const char* n : {"Berg", "Maier", "Muster"})
        MainDatabase->ExecSQL("INSERT INTO persons(name, gender) VALUES(?, 0);", {QString(n)});
    const QString doc = Tmp.File("cv.txt");
    ASSERT_TRUE(hvmtest::WriteAll(doc, "x"));
    // Row id 2 attaches the file to Maier, whose list row is index 1; the column shows the file
    // name without its folder.
    MainDatabase->ExecSQL("INSERT INTO files(tableid,tablerowid,filename) VALUES(4,2,?);", {doc});
    W.tvNav->setCurrentItem(W.RootPersons);
    ProcessEvents();
    EXPECT_EQ(Page().lvPersons->topLevelItem(1)->text(ptFiles), "cv.txt");

    // Ctrl+F asks for the text, F3 finds the next row that holds it.
    ListSearchText.clear();
    Prompts.AnswerInput("M");
    Press(Page().lvPersons, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(Prompts.Last().Caption, "Text suchen");
    // Berg has no "m", so Maier is the first hit; F3 then goes on to Muster.
    EXPECT_EQ(Page().SelectedIds(), QList<qint64>{2});
    Press(Page().lvPersons, Qt::Key_F3);
    EXPECT_EQ(Page().SelectedIds(), QList<qint64>{3});
    // Set directly to skip the question. Case differs from "cv.txt" and the hit is in another
    // column, and since Muster is the last row the search must go round to reach Maier.
    ListSearchText = "cv.TXT";
    Press(Page().lvPersons, Qt::Key_F3);
    EXPECT_EQ(Page().SelectedIds(), QList<qint64>{2});
    ListSearchText.clear();

    // The open-file menu of the selected person opens its file.
    Page().UpdatePersonsActions();
    ASSERT_TRUE(Page().pmnuPersonsOpenFile->menuAction()->isEnabled());
    ASSERT_EQ(Page().pmnuPersonsOpenFile->actions().size(), 1);
    Page().pmnuPersonsOpenFile->actions().first()->trigger();
    ProcessEvents();
    ASSERT_FALSE(ShellRec.Calls().isEmpty());
    EXPECT_EQ(ShellRec.Last().Url, QUrl::fromLocalFile(doc));

    // "New person" in the role dialog: the new person is chosen in the
    // picker and the address book shows only that person.
    W.FillProjectTree();
    W.tvNav->setCurrentItem(Child(W.RootProjects, "Alpha"));
    ProcessEvents();
    // Two dialogs are nested: the outer filling function clicks a button that opens the second one
    // modally, and the inner WhenShown has its own timer to find it. The role dialog is still open
    // when the inner call returns.
    EXPECT_TRUE(hvmtest::WhenShown<TfrmPersRoleEdit>(
        [&](TfrmPersRoleEdit& D) {
            EXPECT_TRUE(hvmtest::WhenShown<TfrmPersonEdit>(
                [&](TfrmPersonEdit& P) {
                    Type(P.txtName, "Neumann");
                    P.btnOk->click();
                },
                [&] { D.btnNewPersons->click(); }));
            // The picker shows the id behind the name: after three persons the new one is "Neumann
            // [4]".
            EXPECT_EQ(D.cbeName->currentText(), QString("Neumann [%1]").arg(PersonId("Neumann")));
            Type(D.cbRole->lineEdit(), "Sonstige");
            D.btnOk->click();
        },
        [&] { Roles().Action("pmnuPersRoleNew")->trigger(); }));
    ProcessEvents();
    EXPECT_EQ(Captions(Page().lvPersons), QStringList{"Neumann"});
    EXPECT_EQ(Captions(Roles().List()), QStringList{"Neumann"});
    // The table was empty before, so its single row is the role just created.
    EXPECT_EQ(MainDatabase->GetTable("SELECT personid FROM persrole;")->FieldAsInteger(0), PersonId("Neumann"));
}

// After the jump from a role to its person the keyboard is on the persons
// list: Ctrl+E right away edits the person shown, without a click first.
TEST_F(AddressBook, TheJumpToAPersonLeavesTheKeyboardOnThePersonsList)
{
    TfrmMain& W = OpenBook();
    MainDatabase->ExecSQL("INSERT INTO projects(name,title) VALUES('Alpha','Alpha');");
    MainDatabase->ExecSQL("INSERT INTO persons(name, firstname, gender) VALUES('Zeller', 'Anna', 1);");
    MainDatabase->ExecSQL("INSERT INTO persrole(projectid, personid, role) VALUES(1, 1, 'Grafiker');");
    W.FillProjectTree();
    ProcessEvents();
    W.tvNav->setCurrentItem(Child(W.RootProjects, "Alpha"));
    ProcessEvents();
    // A real click puts selection and focus where a user would have them before the jump.
    ASSERT_TRUE(ClickRow(Roles().List(), "Anna Zeller"));
    auto* jump = W.findChild<QToolButton*>("tbPersRoleSelectPerson");
    ASSERT_TRUE(jump);
    pagestest::MouseClick(jump);
    ProcessEvents();
    ASSERT_EQ(W.tvNav->currentItem(), W.RootPersons);
    ASSERT_EQ(Captions(Page().lvPersons), QStringList{"Zeller"});
    // Checked before a key is sent, so that a failure tells focus and shortcut apart.
    EXPECT_EQ(hvmtest::KeyboardTarget(), Page().lvPersons);

    // Copied out of the dialog, which is no longer available for checks once it has closed.
    QString shownName;
    const bool edited = hvmtest::WhenShown<TfrmPersonEdit>(
        [&](TfrmPersonEdit& D) {
            EXPECT_EQ(D.windowTitle(), "Person bearbeiten");
            shownName = D.txtName->text();
            // Closes the dialog without saving, as only the name shown matters.
            D.reject();
        },
        [&] {
            // The key goes to the window, not through Press: Press sets the focus on its target
            // first and would hide a jump that left it elsewhere.
            QWindow* win = W.windowHandle();
            qt_handleKeyEvent(win, QEvent::KeyPress, Qt::Key_E, Qt::ControlModifier);
            qt_handleKeyEvent(win, QEvent::KeyRelease, Qt::Key_E, Qt::ControlModifier);
            ProcessEvents();
        });
    EXPECT_TRUE(edited);
    EXPECT_EQ(shownName, "Zeller");
}

} // namespace

// At 1,024 pixels of window width the persons page's tool bar and the role
// list's tool bar on a project's page show every command with an icon and
// no overflow; the persons list's e-mail column (the one that takes the
// free width) keeps a readable width.
TEST_F(AddressBook, ToolBarsAndTheEMailColumnFitAWindowOf1024Pixels)
{
    // Comes before the window is built, so that the tool buttons can find their icons.
    SetUpIconThemes();
    TfrmMain& W = OpenBook();
    MainDatabase->ExecSQL("INSERT INTO projects(name,title) VALUES('Alpha','Alpha');");
    MainDatabase->ExecSQL("INSERT INTO persons(name, firstname, gender) VALUES('Maier', 'Anna', 1);");
    W.FillProjectTree();
    W.resize(1024, 700);
    W.tvNav->setCurrentItem(Child(W.RootProjects, "Alpha"));
    // The tab with the role list has to be in front, because ToolBarProblems reports a bar that is
    // not visible.
    W.pcProject->setCurrentWidget(W.tabProject);
    ProcessEvents();
    // Makes sure that the window accepted the size; a larger minimum width would make the checks
    // below pass at the wrong width.
    ASSERT_EQ(W.width(), 1024);
    // The problems are joined into one text and compared with an empty one, so a failure prints
    // what is wrong.
    EXPECT_EQ(hvmtest::ToolBarProblems(Roles().ToolBar()).join("; ").toStdString(), "");

    W.tvNav->setCurrentItem(W.RootPersons);
    ProcessEvents();
    ASSERT_EQ(W.pnlPages->currentWidget(), W.pnlPersons);
    EXPECT_EQ(hvmtest::ToolBarProblems(Page().tbPersons).join("; ").toStdString(), "");
    QTreeWidget* List = Page().lvPersons;
    ASSERT_TRUE(List->isVisible());
    // The tag is turned into the column's index first, as the width is asked for by index.
    EXPECT_GE(List->columnWidth(FindColumnByTag(List, ptEMail)), hvmtest::ReadableColumnWidth(List));
}
