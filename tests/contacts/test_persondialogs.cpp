// The person dialog and the role dialog on their own, driven by keys and
// clicks: birth date, value lists, mail and web buttons, attached files of a
// new person, the picker's type-ahead and OK without a person.
#include "persons_fixture.h"

#include "contacts/formPersRoleEdit.h"
#include "contacts/formPersonEdit.h"
#include "mainwindow/filespane.h"
#include "mainwindow/pages_testinput.h"

#include "common/recordingshell.h"
#include "common/scriptedprompts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolButton>
#include <QTreeWidget>

using namespace contactstest;

namespace {

class PersonDialogs : public PersonsDb {
protected:
    void SetUp() override
    {
        PersonsDb::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::system());
        PersonsDb::TearDown();
    }
    TScriptedPrompts Prompts;
    TPromptsInstaller UsePrompts{Prompts};
    TRecordingShell ShellRec;
    TShellInstaller UseShell{ShellRec};
};

TEST_F(PersonDialogs, BirthDateUncheckedStoresDayZeroAndCheckingGivesToday)
{
    TfrmPersonEdit d;
    d.SetPerson(false, -1);
    d.show();
    EXPECT_FALSE(d.chkBirthdate->isChecked());
    EXPECT_FALSE(d.dtpBirthdate->isEnabled());
    // No gender chosen: -1, which the list shows as unknown.
    EXPECT_EQ(d.Record().Value("gender"), "-1");
    EXPECT_EQ(d.Record().Value("birthdate"), "30.12.1899");
    pagestest::MouseClick(d.chkBirthdate);
    EXPECT_TRUE(d.dtpBirthdate->isEnabled());
    EXPECT_EQ(d.dtpBirthdate->date(), QDate::currentDate());
    d.dtpBirthdate->setDate(QDate(1970, 12, 24));
    EXPECT_EQ(d.Record().Value("birthdate"), "24.12.1970");

    // Loading: a stored date checks the box; day zero leaves it unchecked;
    // an unreadable text is kept unless the user touches the date.
    struct Case {
        QString Stored;
        bool Checked;
        QString Written;
    } cases[] = {{"24.12.1970", true, "24.12.1970"}, {"30.12.1899", false, "30.12.1899"},
                 {"12/24/70 or so", false, "12/24/70 or so"}, {"", false, "30.12.1899"}};
    for (const Case& c : cases) {
        TfrmPersonEdit e;
        TPersonRecord r;
        r.SetValue("birthdate", c.Stored);
        r.SetValue("gender", "1");
        e.SetPerson(true, 5);
        e.LoadRecord(r);
        EXPECT_EQ(e.chkBirthdate->isChecked(), c.Checked) << c.Stored.toStdString();
        EXPECT_EQ(e.dtpBirthdate->isEnabled(), c.Checked);
        EXPECT_EQ(e.Record().Value("birthdate"), c.Written) << c.Stored.toStdString();
        EXPECT_EQ(e.cbGender->currentIndex(), 1);
    }
    TfrmPersonEdit touched;
    TPersonRecord r;
    r.SetValue("birthdate", "garbage");
    touched.SetPerson(true, 5);
    touched.LoadRecord(r);
    touched.show();
    pagestest::MouseClick(touched.chkBirthdate);
    EXPECT_EQ(touched.Record().Value("birthdate"), BirthDateToText(QDate::currentDate()));
}

TEST_F(PersonDialogs, ACountryTypedOnOnePageIsOfferedOnTheOtherAndOkRemembersTheValues)
{
    Settings.Persons.StateList = {"Deutschland"};
    Settings.Persons.PrefixList = {"Herr", "Frau"};
    TfrmPersonEdit d;
    d.SetPerson(false, -1);
    d.pcPersons->setCurrentIndex(1);
    d.cbPrivState->lineEdit()->clear();
    pagestest::KeyClicks(d.cbPrivState->lineEdit(), "Italien");
    d.pcPersons->setCurrentIndex(2);
    EXPECT_GE(d.cbWorkState->findText("Italien"), 0);
    EXPECT_EQ(d.cbPrivState->currentText(), "Italien");
    EXPECT_TRUE(Settings.Persons.StateList.contains("Italien"));

    d.cbPrefix->setCurrentText("Dr.");
    pagestest::KeyClick(d.txtName, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(Settings.Persons.PrefixList.first(), "Dr.");
}

TEST_F(PersonDialogs, MailUsesTheSelectionOrTheFirstLineAndTheWebButtonOnlyWebAddresses)
{
    TfrmPersonEdit d;
    d.txtPrivEMail->setPlainText("first@x.org\nsecond@x.org?subject=hi");
    pagestest::MouseClick(d.btnPrivEMail);
    ASSERT_EQ(ShellRec.Calls().size(), 1);
    EXPECT_EQ(ShellRec.Last().Url.toString(), "mailto:first@x.org");
    QTextCursor c = d.txtPrivEMail->textCursor();
    c.setPosition(12);
    c.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
    d.txtPrivEMail->setTextCursor(c);
    pagestest::MouseClick(d.btnPrivEMail);
    ASSERT_EQ(ShellRec.Calls().size(), 2);
    // The address part only: nothing after it becomes a query of the link.
    EXPECT_TRUE(ShellRec.Last().Url.query().isEmpty());
    EXPECT_EQ(ShellRec.Last().Url.scheme(), "mailto");
    EXPECT_TRUE(ShellRec.Last().Url.path().startsWith("second@x.org"));

    struct Case {
        QString Text;
        QString Opened;   // empty: refused with the browser message
    } cases[] = {{"example.org/a", "http://example.org/a"},
                 {"https://example.org", "https://example.org"},
                 {"file:///etc/passwd", ""},
                 {"javascript:alert(1)", ""}};
    for (const Case& w : cases) {
        ShellRec.Clear();
        d.txtWorkWebsite->setText(w.Text);
        if (w.Opened.isEmpty())
            Prompts.AnswerMessage(TMsgResult::Ok);
        pagestest::MouseClick(d.btnWorkWebsite);
        if (w.Opened.isEmpty()) {
            EXPECT_TRUE(ShellRec.Calls().isEmpty()) << w.Text.toStdString();
            EXPECT_EQ(Prompts.Last().Caption, "Kein Standard-Webbrowser gefunden");
        } else {
            ASSERT_EQ(ShellRec.Calls().size(), 1) << w.Text.toStdString();
            EXPECT_EQ(ShellRec.Last().Url.toString(), w.Opened);
        }
    }
}

TEST_F(PersonDialogs, ANewPersonGetsNoFilesAndAStoredOneListsItsProjects)
{
    TfrmPersonEdit d;
    d.SetPerson(false, -1);
    d.LoadPersonProjects(QString());
    EXPECT_FALSE(d.pcPersons->isTabVisible(3));
    Prompts.AnswerMessage(TMsgResult::Ok);
    d.Files->NewAction()->trigger();
    EXPECT_EQ(Prompts.Last().Caption, "Dateien hinzufügen");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files;"), 0);

    const qint64 id = AddPerson({"Maier", "Anna", "", "", 1, "", "", "", ""});
    AddRole(AddProject("Beta"), id, "Tester", "Zeile 1\r\nZeile 2");
    AddRole(AddProject("Alpha"), id, "Programmierer");
    TfrmPersonEdit e;
    e.SetPerson(true, id);
    e.LoadPersonProjects(QString::number(id));
    EXPECT_TRUE(e.pcPersons->isTabVisible(3));
    ASSERT_EQ(e.lvProjects->topLevelItemCount(), 2);
    EXPECT_EQ(e.lvProjects->topLevelItem(0)->text(0), "Alpha");
    EXPECT_EQ(e.lvProjects->topLevelItem(1)->text(2), "Zeile 1 Zeile 2");
    EXPECT_TRUE(e.Files->OwnerStored());
}

TEST_F(PersonDialogs, RoleDialogTypesAheadAndRefusesOkWithoutAPerson)
{
    {
        TfrmPersRoleEdit empty;
        EXPECT_EQ(empty.cbeName->count(), 0);
        EXPECT_FALSE(empty.btnOk->isEnabled());
        pagestest::KeyClick(empty.cbRole->lineEdit(), Qt::Key_Return);
        EXPECT_NE(empty.result(), QDialog::Accepted);
    }
    const qint64 anna = AddPerson({"Zeller", "Anna", "", "", 1, "", "", "", ""});
    const qint64 max = AddPerson({"Muster", "Max", "", "", 0, "", "", "", ""});
    const qint64 maria = AddPerson({"Berg", "Maria", "", "", 1, "", "", "", ""});
    const qint64 only = AddPerson({"Solo", "", "", "", 3, "", "", "", ""});
    Settings.NameFormat = 0;   // "Solo", "Anna Zeller", "Maria Berg", "Max Muster": first names first
    TfrmPersRoleEdit d;
    d.SetPersonId(0);
    d.SelectPersRolePerson();
    ASSERT_EQ(d.cbeName->count(), 4);
    EXPECT_EQ(d.cbeName->itemText(0), QString("Solo [%1]").arg(only));
    EXPECT_EQ(d.PersonId(), only);   // no entry of id 0: the first
    EXPECT_TRUE(d.btnOk->isEnabled());

    // Letters within a second search on; a letter more than a second later
    // starts a new search for that letter alone.
    qint64 now = 100000;
    d.SetTypeAheadClock([&now] { return now; });
    struct Step {
        qint64 Wait;
        QString Keys;
        qint64 Expected;
    } steps[] = {
        {5000, "m", maria},   // the first "M..." after Solo
        {2000, "m", max},     // a new search: the next one
        {2000, "m", maria},   // wrapping to the top
        {2000, "max", max},   // "M" goes on to Max, "Ma" and "Max" still fit it
        {2000, "s", only},
        {0, "q", only},       // no "Sq...": "q" alone fits nothing either
        {2000, "A", anna},    // letter case ignored
    };
    for (const Step& s : steps) {
        now += s.Wait;
        d.cbeName->setFocus();
        for (QChar ch : s.Keys) {
            pagestest::KeyClicks(d.cbeName, QString(ch));
            now += 100;
        }
        EXPECT_EQ(d.PersonId(), s.Expected) << s.Keys.toStdString();
    }

    d.SetPersonId(max);
    d.SelectPersRolePerson();
    EXPECT_EQ(d.cbeName->currentText(), QString("Max Muster [%1]").arg(max));
    d.cbRole->setCurrentText("Grafiker");
    pagestest::KeyClick(d.cbRole->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(Settings.PersRole.RoleList.first(), "Grafiker");
}

} // namespace
