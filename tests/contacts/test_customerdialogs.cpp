// The customer and licence dialogs on their own, driven like a user:
// typing, clicks on the check boxes and tool buttons, dropped files; then
// the record each dialog hands back and the settings it leaves.
#include "contacts/customers.h"
#include "contacts/daypicker.h"
#include "contacts/formCustomerEdit.h"
#include "contacts/formLicenseEdit.h"
#include "contacts/formPersonEdit.h"
#include "contacts/texttoolbar.h"
#include "core/schema.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "mainwindow/filespane.h"
#include "mainwindow/pages_testinput.h"

#include "common/scriptedprompts.h"
#include "common/testutil.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

// Feeds typed text, clicks and drops to the contact dialogs as Qt events and checks what Record()
// and the global Settings hold afterwards. Each test gets a new database in a temporary folder and
// default settings from the fixture. The dialogs' questions go to the scripted Prompts, so a test
// has to queue an answer before the action that asks for it. The function declared here hands a
// key to a window instead of a widget, which the Tab test needs.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text = QString(), bool autorep = false, ushort count = 1);

namespace {

class CustomerDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // MainDatabase and Settings are globals shared by the whole test program, so whatever is
        // still open is closed before a new file is opened.
        CloseDatabase();
        ASSERT_TRUE(OpenDatabase(Tmp.File("Halvorn.db")));
        ASSERT_TRUE(CreateProjectsTable() && CreateVersionsTable() && CreateCustomersTable() && CreateLicensesTable()
                    && CreateFilesTable(*MainDatabase));
        Settings = TSettings();
        // The trailing slash belongs to the value. The licence test puts its templates into
        // Templates/Licenses below this folder.
        Settings.SettingsDir = Tmp.Path() + "/";
    }
    void TearDown() override
    {
        CloseDatabase();
        Settings = TSettings();
    }
    // The address text holds a blank line and spaces around the second address on purpose: the
    // licence dialog has to make exactly two clean menu entries of it.
    qint64 StoredCustomer()
    {
        MainDatabase->ExecSQL("INSERT INTO customers(regname,email,regdata) VALUES('Kunde',?,?);",
                              {QString("a@example.org\r\n\r\n b@example.org "), QString("REG-1")});
        return MainDatabase->GetLastInsertRowID();
    }
    // The point lies 4 pixels in from the top left corner, so it does not depend on how wide the
    // widget is.
    static void Click(QWidget* W) { pagestest::MouseClick(W, Qt::NoModifier, QPoint(4, 4)); }
    // Existing text is not cleared. A caller that wants to replace it selects it first, as the
    // licence count does below.
    static void Type(QWidget* W, const QString& Text)
    {
        W->setFocus();
        pagestest::KeyClicks(W, Text);
    }
    // Drops Files onto Memo as a file manager would.
    static void Drop(QPlainTextEdit* Memo, const QStringList& Files)
    {
        // The mime data may live on the stack because sendEvent returns only after the event was
        // handled.
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& f : Files)
            urls << QUrl::fromLocalFile(f);
        mime.setUrls(urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // A scroll area receives drag and drop on its viewport. The drop is sent even if the enter
        // event was refused, so unwanted files have to be turned away at the drop as well.
        QApplication::sendEvent(Memo->viewport(), &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Memo->viewport(), &drop);
    }

    hvmtest::TempDir Tmp;
    TScriptedPrompts Prompts;
    // Keeps a reference to Prompts and therefore has to be declared after it; members are
    // destroyed in reverse order, so the reference stays valid to the end.
    TPromptsInstaller UsePrompts{Prompts};
};

// The id -1 stands for a customer that is not stored yet. Without a row there is nothing licences
// or files could belong to, so the page is hidden and adding files ends in a message.
TEST_F(CustomerDialogs, NewCustomerHasNoLicencePageNoBirthDateAndRefusesFiles)
{
    TfrmCustomerEdit d(-1);
    d.show();
    EXPECT_FALSE(d.pcCustomer->isTabVisible(d.pcCustomer->indexOf(d.tabLicenses)));
    const TCustomerRecord r = d.Record();
    EXPECT_EQ(r.Value("gender"), "-1");
    EXPECT_EQ(r.Value("birthdate"), "0");
    // Queued first, because the message is already asked and answered inside trigger().
    Prompts.AnswerMessage(TMsgResult::Ok);
    d.Files->NewAction()->trigger();
    EXPECT_EQ(Prompts.Last().Text, "Der Kunden-Eintrag muss gespeichert werden, bevor Dateien hinzugefügt werden können.");
    EXPECT_EQ(Prompts.Last().Caption, "Dateien hinzufügen");
    // Ticking the birth date shows today, clearing it stores 0 again.
    d.ShowFirstPage(true);
    Click(d.Birthdate->Check());
    EXPECT_EQ(d.Birthdate->Picker()->date(), QDate::currentDate());
    EXPECT_NE(d.Record().Value("birthdate"), "0");
    Click(d.Birthdate->Check());
    EXPECT_EQ(d.Record().Value("birthdate"), "0");
    EXPECT_FALSE(d.Birthdate->Picker()->isEnabled());
}

// The name parts are trimmed, empty ones are left out and the rest is joined with single spaces: "
// Max ", "J." and " Muster" give "Max J. Muster". A typed registration name wins over this.
TEST_F(CustomerDialogs, RegistrationNameFromTheContactNamesUnlessTyped)
{
    struct Case {
        bool Use;
        QString First, Mid, Name, Typed, Expected;
    } cases[] = {
        {true, "Max", "", "Muster", "", "Max Muster"},
        {true, " Max ", "J.", " Muster", "", "Max J. Muster"},
        {true, "", "", "Muster", "", "Muster"},
        {true, "Max", "", "Muster", "Typed Name", "Typed Name"},
        {false, "Max", "", "Muster", "", ""},
    };
    for (const Case& c : cases) {
        // Set before the dialog is built, so the case holds no matter when the dialog reads the
        // setting.
        Settings.Customers.UseNameForRegName = c.Use;
        TfrmCustomerEdit d(-1);
        d.show();
        d.ShowFirstPage(true);
        Type(d.txtFirstName, c.First);
        Type(d.txtMidName, c.Mid);
        Type(d.txtName, c.Name);
        if (!c.Typed.isEmpty())
            Type(d.txtRegName, c.Typed);
        d.btnOk->click();
        // The last case is accepted too, so an empty registration name does not keep OK from
        // closing the dialog.
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.Record().Value("regname"), c.Expected) << c.First.toStdString() << c.Name.toStdString();
    }
}

TEST_F(CustomerDialogs, ExactlyOneExistingDroppedFileReplacesTheRegistrationData)
{
    const QString a = Tmp.File("a.txt"), b = Tmp.File("b.txt");
    ASSERT_TRUE(hvmtest::WriteAll(a, "Line 1\r\nLine 2"));
    ASSERT_TRUE(hvmtest::WriteAll(b, "other"));
    TfrmCustomerEdit d(-1);
    d.show();
    // A known text shows the difference between a refused drop and one that empties the memo.
    d.txtRegData->setPlainText("before");
    Drop(d.txtRegData, {a, b});
    EXPECT_EQ(d.txtRegData->toPlainText(), "before");
    Drop(d.txtRegData, {Tmp.File("missing.txt")});
    EXPECT_EQ(d.txtRegData->toPlainText(), "before");
    Drop(d.txtRegData, {a});
    // QPlainTextEdit itself returns "\n" between lines, so Record() has to restore the "\r\n" that
    // the stored data uses.
    EXPECT_EQ(d.Record().Value("regdata"), "Line 1\r\nLine 2");
    // The tool bar's clear button empties it.
    d.findChild<QToolButton*>("tbRegDataClear")->click();
    EXPECT_EQ(d.txtRegData->toPlainText(), "");
}

// A new customer's licence page is hidden, so its columns have no meaningful widths and closing
// that dialog must leave the setting alone. For a stored customer the widths are written even when
// the dialog is cancelled.
TEST_F(CustomerDialogs, LicenceColumnLayoutIsKeptOnlyWhenTheLicencePageWasLaidOut)
{
    const qint64 id = StoredCustomer();
    const QString before = Settings.Licenses.ColumnData;
    {
        TfrmCustomerEdit d(-1);
        d.show();
        d.reject();
    }
    EXPECT_EQ(Settings.Licenses.ColumnData, before);
    // The two widths set below have to survive until the dialog closes, so automatic sizing is
    // off.
    Settings.ListAutoSize = false;
    {
        TfrmCustomerEdit d(id);
        d.show();
        // Lets the pending show and layout events run first; otherwise they could still change the
        // header after the test has sized it.
        QApplication::processEvents();
        d.lvLicenses->header()->resizeSection(d.lvLicenses->header()->logicalIndex(0), 77);
        d.lvLicenses->header()->resizeSection(ltFiles, 133);
        d.reject();
    }
    // The setting is a chain of "column=width|" entries. The first column shown was set to 77 and
    // gives "0=77|"; ltFiles was set to 133 and gives "7=133|".
    EXPECT_TRUE(Settings.Licenses.ColumnData.startsWith("0=77|3=")) << Settings.Licenses.ColumnData.toStdString();
    EXPECT_TRUE(Settings.Licenses.ColumnData.contains("7=133|")) << Settings.Licenses.ColumnData.toStdString();
    const QString stored = Settings.Licenses.ColumnData;
    {
        TfrmCustomerEdit d(id);
        d.show();
        QApplication::processEvents();
        EXPECT_EQ(d.lvLicenses->header()->sectionSize(ltFiles), 133);
        // Loading the widths and storing them again untouched must give the same text, or the
        // layout would drift each time the dialog is opened.
        d.accept();
    }
    EXPECT_EQ(Settings.Licenses.ColumnData, stored);
}

TEST_F(CustomerDialogs, LicenceDialogCombosMenusAndButtons)
{
    const qint64 id = StoredCustomer();
    int n = 0;
    // Two projects share the title "Twin", so that title alone does not tell which project's
    // versions to offer.
    for (const char* title : {"Solo", "Twin", "Twin"})
        MainDatabase->ExecSQL("INSERT INTO projects(name,title,edition) VALUES(?,?,'Pro');",
                              {QString("P%1").arg(++n), QString(title)});
    const qint64 solo = MainDatabase->GetTable("SELECT id FROM projects WHERE title = 'Solo';")->FieldAsInteger(0);
    // The blank version must not show up in the list, and the newest entry comes first: "1.0", "
    // ", "2.0" become "2.0", "1.0".
    for (const char* v : {"1.0", " ", "2.0"})
        MainDatabase->ExecSQL("INSERT INTO versions(projectid,version) VALUES(?,?);", {solo, QString(v)});
    QDir().mkpath(Tmp.Path() + "/Templates/Licenses");
    ASSERT_TRUE(hvmtest::WriteAll(Tmp.File("Templates/Licenses/Standard.txt"), "x"));
    // Lies beside the template with another extension and must not appear in the menu.
    ASSERT_TRUE(hvmtest::WriteAll(Tmp.File("Templates/Licenses/notes.md"), "x"));

    // The licence dialogs receive a pointer to this dialog, so it is declared before them and
    // outlives them.
    TfrmCustomerEdit customer(id);
    TCustomerRecord rec;
    ASSERT_TRUE(ReadCustomer(*MainDatabase, id, rec));
    customer.LoadRecord(rec);
    struct Case {
        QString Product;
        QStringList Versions;
    } cases[] = {{"Solo", {"2.0", "1.0"}}, {"Twin", {}}, {"None", {}}};
    // Only a title that fits exactly one project fills the version list; "Twin" fits two and
    // "None" fits no project. The version "9.9" is in no list, yet it has to stay as the current
    // text, or opening a licence would lose it.
    for (const Case& c : cases) {
        TLicenseRecord lic;
        lic.SetValue("product", c.Product);
        lic.SetValue("version", "9.9");
        TfrmLicenseEdit d(7, &customer);
        d.LoadRecord(lic);
        d.show();
        QStringList versions;
        for (int i = 0; i < d.cmbLicProdVer->count(); ++i)
            versions << d.cmbLicProdVer->itemText(i);
        EXPECT_EQ(versions, c.Versions) << c.Product.toStdString();
        EXPECT_EQ(d.cmbLicProdVer->currentText(), "9.9");
        // The project titles and editions are offered.
        EXPECT_GE(d.cmbLicProd->findText("Solo"), 0);
        EXPECT_GE(d.cmbLicType->findText("Pro"), 0);
        d.reject();
    }

    TfrmLicenseEdit d(-1, &customer);
    d.show();
    EXPECT_EQ(d.pmnuConfirmTemplate->actions().size(), 1);
    EXPECT_EQ(d.pmnuConfirmTemplate->actions().first()->text(), "Standard");
    EXPECT_TRUE(d.tbConfirmTemplate->isEnabled());
    QStringList mails;
    for (QAction* a : d.pmnuConfirmSendMail->actions())
        mails << a->text();
    EXPECT_EQ(mails, (QStringList{"a@example.org", "b@example.org"}));
    Type(d.txtConfirmData, "Confirmed");
    EXPECT_TRUE(d.tbConfirmSend->isEnabled());   // a text and addresses
    EXPECT_EQ(d.txtLicCount->minimum(), 0);
    EXPECT_EQ(d.txtLicCount->maximum(), 1000);
    // The typed digits have to replace the present count instead of being added to it.
    d.txtLicCount->selectAll();
    Type(d.txtLicCount, "5000");
    // Only the limit is checked, as the value left behind depends on which digit the spin box
    // refuses.
    EXPECT_LE(d.txtLicCount->value(), 1000);
    d.tbRegDataFromCust->click();
    EXPECT_EQ(d.txtRegData->toPlainText(), "REG-1");
    Click(d.DateValidTo->Check());
    EXPECT_EQ(d.Record().Value("datevalidto").toInt(), TodayDayNumber());
    Click(d.DateValidTo->Check());
    EXPECT_EQ(d.Record().Value("datevalidto"), "0");
    Type(d.cmbLicProdVer->lineEdit(), "12345678901234567890123");
    // 23 characters were typed; the field keeps 19.
    EXPECT_EQ(d.Record().Value("version").size(), 19);
    Type(d.cmbLicModel->lineEdit(), "Rechner");
    d.btnOk->click();
    // OK puts a newly typed model at the head of the list that later dialogs offer.
    EXPECT_EQ(Settings.Licenses.ModelList.value(0), "Rechner");

    // Without a ".txt" template the template button is disabled.
    QFile::remove(Tmp.File("Templates/Licenses/Standard.txt"));
    TfrmLicenseEdit empty(-1, &customer);
    // This dialog is never shown, so the constructor already has to set the button's state. The
    // remaining notes.md does not count as a template.
    EXPECT_FALSE(empty.tbConfirmTemplate->isEnabled());
}

// The comment on the last page of the person, customer and licence dialogs
// is typed like every other memo of these dialogs: Tab leaves it for the
// next control (the attached files) instead of writing a tab character.
TEST_F(CustomerDialogs, TabLeavesTheCommentOfEveryContactDialog)
{
    TfrmPersonEdit person;
    TfrmCustomerEdit customer(-1);
    TfrmLicenseEdit licence(-1, nullptr);
    const struct {
        const char* Dialog;
        QDialog* Form;
        QTabWidget* Pages;
        QPlainTextEdit* Comment;
    } cases[] = {{"person", &person, person.pcPersons, person.txtComment},
                 {"customer", &customer, customer.pcCustomer, customer.txtComment},
                 {"licence", &licence, licence.findChild<QTabWidget*>(), licence.txtComment}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Dialog);
        // findChild returns null when the licence dialog has no tab widget; the check stops before
        // the pointer is used.
        ASSERT_TRUE(c.Pages && c.Comment);
        c.Form->show();
        // Searches for the page that holds the comment, because a widget on a hidden page cannot
        // take the focus.
        for (int i = 0; i < c.Pages->count(); ++i)
            if (c.Pages->widget(i)->isAncestorOf(c.Comment))
                c.Pages->setCurrentIndex(i);
        QApplication::processEvents();
        c.Form->activateWindow();
        c.Comment->setFocus();
        QApplication::processEvents();
        pagestest::KeyClicks(c.Comment, "Notiz");
        // The key as the window system delivers it, with its "\t" text.
        QWindow* w = c.Form->windowHandle();
        // The window handle exists only after show() has created the native window.
        ASSERT_TRUE(w);
        qt_handleKeyEvent(w, QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        qt_handleKeyEvent(w, QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        QApplication::processEvents();
        EXPECT_EQ(c.Comment->toPlainText(), "Notiz");
        // Both checks are needed: a Tab that is merely swallowed leaves the text unchanged but
        // keeps the focus here.
        EXPECT_NE(QApplication::focusWidget(), c.Comment);
        // All three dialogs live until the end of the test, so this one makes room for the next to
        // become active.
        c.Form->hide();
    }
}

} // namespace

// A name without an extension gets the one of the chosen filter: "a" with filter 0 becomes
// "a.lic". "d.key" keeps its own extension, and "c" under all files gets none.
TEST_F(CustomerDialogs, LicenceFileIsSavedWithTheExtensionOfTheChosenFilter)
{
    TfrmLicenseEdit d(-1, nullptr);
    d.show();
    d.txtLicFileData->setFocus();
    pagestest::KeyClicks(d.txtLicFileData, "KEY=1");
    auto* save = d.findChild<QToolButton*>("tbLicFileSave");
    ASSERT_NE(save, nullptr);
    struct Case {
        const char* Typed;
        int Filter;          // 0 licence file, 1 text file, 2 all files
        const char* Written;
    } cases[] = {{"a", 0, "a.lic"}, {"b", 1, "b.txt"}, {"c", 2, "c"}, {"d.key", 0, "d.key"}};
    for (const Case& c : cases) {
        Prompts.AnswerSaveFile(Tmp.File(c.Typed), c.Filter);
        Click(save);
        EXPECT_EQ(hvmtest::ReadAll(Tmp.File(c.Written)), "KEY=1") << c.Written;
    }
    EXPECT_FALSE(QFile::exists(Tmp.File("c.lic")));
    d.reject();
}
