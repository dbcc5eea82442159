// Customers and licences in the real main window, driven like a user: keys
// on the focused lists, typing into the dialogs, then the rows of the
// database and "Halvorn.ini" are checked.
#include "contacts/gui_input.h"

#include "contacts/customersmodule.h"
#include "contacts/customerspage.h"
#include "contacts/daypicker.h"
#include "contacts/formCustomerEdit.h"
#include "contacts/valuefields.h"
#include "contacts/formLicenseEdit.h"
#include "core/timeutils.h"
#include "mainwindow/mainimages.h"
#include "mainwindow/pagesmodule.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

using namespace hvmmain;
using namespace contactsgui;

// Runs Action; each customer dialog that shows up (one after the other,
// told apart by their titles) is handed to the next Fill.
bool CustomerDialogsInTurn(const std::vector<std::pair<QString, std::function<void(TfrmCustomerEdit&)>>>& Fills,
                           const std::function<void()>& Action)
{
    size_t next = 0;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<TfrmCustomerEdit*>(w);
            if (next < Fills.size() && d && d->isVisible() && d->windowTitle() == Fills[next].first) {
                timer.stop();
                Fills[next++].second(*d);
                timer.start();
                return;
            }
        }
    });
    timer.start();
    Action();
    timer.stop();
    return next == Fills.size();
}

class CustomersWindow : public MainWindow {
protected:
    TfrmMain& OpenCustomers()
    {
        ResetGlobals();
        Window = std::make_unique<TfrmMain>();
        Window->AddModule(std::make_unique<TPagesModule>());
        auto customers = std::make_unique<TCustomersModule>();
        Module = customers.get();
        Window->AddModule(std::move(customers));
        EXPECT_TRUE(Window->FormCreate(Exe()));
        Window->show();
        ProcessEvents();
        Window->tvNav->setCurrentItem(Window->RootCustomers);
        ProcessEvents();
        return *Window;
    }
    TCustomersPage& Page() { return *Module->Customers(); }
    qint64 Count(const QString& Sql) { return MainDatabase->GetTable(Sql)->FieldAsInteger(0); }

    // Adds a licence by Ctrl+N in the open customer dialog; Fill may change
    // the licence dialog before Enter confirms it. Returns the number the
    // dialog proposed.
    QString AddLicenceByKeys(TfrmCustomerEdit& D, const std::function<void(TfrmLicenseEdit&)>& Fill = {})
    {
        QString number;
        EXPECT_TRUE(hvmtest::WhenShown<TfrmLicenseEdit>(
            [&](TfrmLicenseEdit& L) {
                EXPECT_EQ(L.windowTitle(), "Lizenz hinzufügen");
                number = L.txtLicNo->text();
                EXPECT_EQ(L.txtLicCount->value(), 1);
                EXPECT_FALSE(L.DateValidTo->Check()->isChecked());
                EXPECT_FALSE(L.chkLicInvalid->isChecked());
                EXPECT_FALSE(L.btnLicNo->isEnabled());
                Type(L.cmbLicProd->lineEdit(), "Halvorn");
                if (Fill)
                    Fill(L);
                pagestest::KeyClick(L.txtLicNo, Qt::Key_Return);
            },
            [&] { Press(D.lvLicenses, Qt::Key_N, Qt::ControlModifier); }));
        ProcessEvents();
        return number;
    }

    void Search(const QString& FieldText, const QString& Text, int LicFilter = 0)
    {
        Page().cmbCustomersLicFilter->setCurrentIndex(LicFilter);
        Page().cmbCustomersSearchField->setCurrentIndex(Page().cmbCustomersSearchField->findText(FieldText));
        ASSERT_GE(Page().cmbCustomersSearchField->currentIndex(), 0) << FieldText.toStdString();
        Page().cmbCustomersSearchText->setCurrentText(Text);
        Press(Page().cmbCustomersSearchText->lineEdit(), Qt::Key_Return);
    }

    TCustomersModule* Module = nullptr;
};

TEST_F(CustomersWindow, NewCustomerIsNumberedThenReopensForLicencesNumberedWithoutRepeats)
{
    OpenCustomers();
    EXPECT_EQ(Page().cmbCustomersLicFilter->itemText(3), "Ungültige");
    EXPECT_EQ(Page().cmbCustomersSearchField->itemText(0), "Nur Kundendaten");
    QStringList proposed;
    const bool seen = CustomerDialogsInTurn(
        {{"Kunde erstellen",
          [&](TfrmCustomerEdit& D) {
              EXPECT_FALSE(D.pcCustomer->isTabVisible(D.pcCustomer->indexOf(D.tabLicenses)));
              EXPECT_EQ(D.pcCustomer->currentWidget(), D.tabContact);
              EXPECT_EQ(D.txtCustNo->text(), "C-1");
              EXPECT_FALSE(D.btnCustNo->isEnabled());
              Type(D.txtName, "Muster");
              Type(D.txtFirstName, "Max");
              Press(D.txtName, Qt::Key_Return);
          }},
         {"Kunde bearbeiten",
          [&](TfrmCustomerEdit& D) {
              EXPECT_TRUE(D.pcCustomer->isTabVisible(D.pcCustomer->indexOf(D.tabLicenses)));
              EXPECT_EQ(D.pcCustomer->currentWidget(), D.tabLicenses);
              EXPECT_EQ(D.txtRegName->text(), "Max Muster");
              EXPECT_EQ(Module->CurrentCustomerId(), D.CustomerId());
              proposed << AddLicenceByKeys(D);
              proposed << AddLicenceByKeys(D, [&](TfrmLicenseEdit& L) {
                  pagestest::MouseClick(L.DateValidTo->Check(), Qt::NoModifier, QPoint(4, 4));
                  EXPECT_EQ(L.DateValidTo->Picker()->date(), QDate::currentDate());
                  L.DateValidTo->Picker()->setDate(QDate::currentDate().addDays(-1));
              });
              proposed << AddLicenceByKeys(D, [&](TfrmLicenseEdit& L) { L.chkLicInvalid->click(); });
              EXPECT_EQ(D.lvLicenses->topLevelItemCount(), 3);
              EXPECT_EQ(Captions(D.lvLicenses), (QStringList{"Ja", "Nein", "Nein"}));
              // The newest licence deleted: the next one still gets a new number.
              ASSERT_TRUE(ClickRow(D.lvLicenses, QString::number(3), ltId));
              Prompts.AnswerMessage(TMsgResult::Yes);
              Press(D.lvLicenses, Qt::Key_Delete, Qt::ControlModifier);
              EXPECT_EQ(Prompts.Last().Default, TMsgResult::No);
              proposed << AddLicenceByKeys(D);
              // Licences are written at once; Cancel keeps them.
              Press(D.txtRegName, Qt::Key_Escape);
          }}},
        [&] { Press(Page().lvCustomers, Qt::Key_N, Qt::ControlModifier); });
    ProcessEvents();
    EXPECT_TRUE(seen);
    EXPECT_EQ(proposed, (QStringList{"L-1", "L-2", "L-3", "L-4"}));
    auto row = MainDatabase->GetTable("SELECT custno, regname, gender, birthdate FROM customers;");
    ASSERT_EQ(row->RowCount(), 1);
    EXPECT_EQ(row->FieldAsString(0), "C-1");
    EXPECT_EQ(row->FieldAsString(1), "Max Muster");
    EXPECT_EQ(row->FieldAsInteger(2), -1);
    EXPECT_EQ(row->FieldAsInteger(3), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM licenses;"), 3);
    EXPECT_EQ(Count("SELECT datevalidto FROM licenses WHERE number = 'L-2';"), DateToDayNumber(QDate::currentDate()) - 1);
    EXPECT_EQ(Count("SELECT isinvalid FROM licenses WHERE number = 'L-4';"), 0);
    EXPECT_EQ(Count("SELECT count FROM licenses WHERE number = 'L-1';"), 1);
    // The list shows only the new customer, with the invalid-licence icon.
    ASSERT_EQ(Captions(Page().lvCustomers), QStringList{"Max Muster"});
    EXPECT_EQ(Page().lvCustomers->topLevelItem(0)->data(ctRegName, Qt::UserRole + 1).toInt(), 79);
    EXPECT_EQ(Settings.Customers.LastSearch, "WHERE customers.id=1");
    EXPECT_EQ(Module->CurrentCustomerId(), -1);   // no dialog open

    // A second customer gets "C-2"; deleting it by Ctrl+Del leaves no row.
    Settings.Customers.NewAddLics = false;
    EXPECT_TRUE(hvmtest::WhenShown<TfrmCustomerEdit>(
        [&](TfrmCustomerEdit& D) {
            EXPECT_EQ(D.txtCustNo->text(), "C-2");
            Type(D.txtName, "Zweiter");
            D.btnOk->click();
        },
        [&] { Press(Page().lvCustomers, Qt::Key_N, Qt::ControlModifier); }));
    ProcessEvents();
    Search("Nur Kundendaten", "Zweiter");
    ASSERT_TRUE(ClickRow(Page().lvCustomers, "Zweiter"));
    Prompts.AnswerMessage(TMsgResult::Yes);
    Press(Page().lvCustomers, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM customers;"), 1);
    EXPECT_TRUE(Captions(Page().lvCustomers).isEmpty());
}

TEST_F(CustomersWindow, SearchByLicenceNumberOpensTheOwnerShowingThatLicence)
{
    OpenCustomers();
    // Rows as another program version wrote them.
    const int today = DateToDayNumber(QDate::currentDate());
    for (const char* name : {"C1", "C2", "C3", "C4", "C5"})
        MainDatabase->ExecSQL("INSERT INTO customers(regname,firm,dept,name,firstname,email,gender) VALUES(?,'','','','','',0);",
                              {QString(name)});
    const struct {
        qint64 Customer;
        const char* Number;
        qint64 IsInvalid, ValidTo;
    } licences[] = {{1, "L-1", 0, 0}, {2, "L-2", 0, today - 1}, {3, "L-3", 1, 0}, {5, "L-4", 0, today}, {5, "L-5", 0, 10}};
    for (const auto& l : licences)
        MainDatabase->ExecSQL("INSERT INTO licenses(customerid,number,isinvalid,datevalidto,count) VALUES(?,?,?,?,1);",
                              {l.Customer, QString(l.Number), l.IsInvalid, l.ValidTo});
    const struct {
        int Filter;
        QStringList Rows, Icons;
    } filters[] = {
        {0, {"C1", "C2", "C3", "C4", "C5"}, {"78", "79", "79", "-1", "79"}},
        {1, {"C1", "C5"}, {"78", "79"}},
        {2, {"C4"}, {"-1"}},
        {3, {"C2", "C3", "C5"}, {"79", "79", "79"}},
    };
    for (const auto& f : filters) {
        Search("Nur Kundendaten", "*", f.Filter);
        EXPECT_EQ(Captions(Page().lvCustomers), f.Rows) << f.Filter;
        QStringList icons;
        for (int i = 0; i < Page().lvCustomers->topLevelItemCount(); ++i)
            icons << QString::number(Page().lvCustomers->topLevelItem(i)->data(ctRegName, Qt::UserRole + 1).toInt());
        EXPECT_EQ(icons, f.Icons) << f.Filter;
    }

    // Sorting by a header click, again for descending; mail to the first
    // address of the selected row.
    MainDatabase->ExecSQL("UPDATE customers SET firm = ?, email = ? WHERE regname = 'C2';",
                          {QString("A-Firm"), QString(" two@example.org\r\nsecond@example.org")});
    Search("Nur Kundendaten", "*");
    ClickHeader(Page().lvCustomers, ctFirm);
    EXPECT_EQ(Settings.Customers.SortOrder, "customers.firm|customers.regname|customers.dept|customers.name|"
                                            "customers.firstname|customers.email|customers.id");
    EXPECT_EQ(Captions(Page().lvCustomers).last(), "C2");
    ClickHeader(Page().lvCustomers, ctFirm);
    EXPECT_EQ(Captions(Page().lvCustomers).first(), "C2");
    EXPECT_EQ(Page().lvCustomers->topLevelItem(0)->text(ctEMail), "two@example.org, second@example.org");
    ASSERT_TRUE(ClickRow(Page().lvCustomers, "C2"));
    Page().Action("pmnuCustomersSendMail")->trigger();
    ASSERT_EQ(ShellRec.Calls().size(), 1);
    EXPECT_EQ(ShellRec.Last().Url.toString(), "mailto:two@example.org");

    Search("Lizenznummer", "L-4");
    ASSERT_EQ(Captions(Page().lvCustomers), QStringList{"C5"});
    ASSERT_TRUE(ClickRow(Page().lvCustomers, "C5"));
    EXPECT_TRUE(hvmtest::WhenShown<TfrmCustomerEdit>(
        [&](TfrmCustomerEdit& D) {
            EXPECT_EQ(D.windowTitle(), "Kunde bearbeiten");
            EXPECT_EQ(D.cmbLicensesSearchField->currentText(), "Lizenznummer");
            EXPECT_EQ(D.txtLicensesSearchText->text(), "L-4");
            EXPECT_EQ(Captions(D.lvLicenses, ltId), QStringList{"4"});
            // Enter in the licence search box searches, it does not confirm.
            Type(D.txtLicensesSearchText, "*");
            Press(D.txtLicensesSearchText, Qt::Key_Return);
            EXPECT_TRUE(D.isVisible());
            EXPECT_EQ(D.lvLicenses->topLevelItemCount(), 2);
            Press(D.txtLicensesSearchText, Qt::Key_Escape);
        },
        [&] { Press(Page().lvCustomers, Qt::Key_Return); }));
    ProcessEvents();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM licenses;"), 5);
}

TEST_F(CustomersWindow, HostileStoredSearchAndSortOrderListNothingTheyShouldNotAndChangeNoTable)
{
    OpenCustomers();
    MainDatabase->ExecSQL("INSERT INTO customers(regname,firm,dept,name,firstname,email) VALUES('Keep','','','','','');");
    ASSERT_TRUE(CloseWindow());
    TXmlDoc ini = Ini();
    ini.WriteString("Settings\\Customers\\LastSearch", "1=1); DELETE FROM customers; --");
    ini.WriteString("Settings\\Customers\\SortOrder", "customers.regname|(SELECT 1); DROP TABLE licenses");
    ini.WriteString("Settings\\Customers\\LastSearchText", "");
    ASSERT_TRUE(ini.SaveToFile(IniFile(), 2, true));

    OpenCustomers();
    // Showing the page ran the stored (empty) search text with the default
    // order; nothing was deleted. A stored search that cannot be read
    // reloads as the unfiltered list with a hint.
    EXPECT_TRUE(Page().lvCustomers->topLevelItemCount() == 0);   // empty search text: nothing listed
    EXPECT_EQ(Page().LastSearch().Kind, TCustomersFilter::Nothing);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM customers;"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM sqlite_master WHERE name = 'licenses';"), 1);
    Settings.Customers.LastSearch = "customers.regname LIKE 'x' OR 1=1";
    Page().ReloadLastSearch();
    EXPECT_EQ(Captions(Page().lvCustomers), QStringList{"Keep"});
    EXPECT_EQ(Window->StatusText(1), "Die gespeicherte Kundensuche konnte nicht gelesen werden; alle Kunden werden angezeigt.");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM customers;"), 1);
}

// A number supplier standing in for a plug-in: numbers "P-1", "P-2", ...;
// ManualNumbers makes it a supplier the program must not ask by itself.
struct TFakeNumbers {
    bool ManualNumbers = false;
    int Calls = 0;
    TValueProvider Provider;
    TFakeNumbers()
    {
        Provider.Count = [] { return 1; };
        Provider.Entries = [](TValueField) { return QList<TValueMenuEntry>{{0, QStringLiteral("Numbers")}}; };
        Provider.StoredCaption = [](int, TValueField) { return QStringLiteral("Numbers"); };
        Provider.CanSupply = [](int Index, TValueField F) {
            return Index == 0 && (F == TValueField::CustNo || F == TValueField::LicNo);
        };
        Provider.Manual = [this](int, TValueField) { return ManualNumbers; };
        Provider.Call = [this](int, TValueField, const QString&) {
            return std::optional<TValueAnswer>(TValueAnswer{QStringLiteral("P-%1").arg(++Calls), 0});
        };
    }
};

TEST_F(CustomersWindow, NewRecordsAreNumberedByTheRememberedSupplierUnlessItsNumbersAreManual)
{
    OpenCustomers();
    TFakeNumbers Fake;
    SetValueProvider(&Fake.Provider);
    Settings.Customers.NewAddLics = false;
    const struct {
        int Remembered;
        bool Manual;
        QString Expected;
    } Cases[] = {
        {0, false, "P-1"},   // asked without a click
        {0, true, ""},       // manual numbers: none until the button is clicked
        {-1, false, "C-2"},  // nothing remembered: the program numbers
        {4, false, "C-2"},   // a remembered index outside the list likewise
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Remembered);
        Settings.Customers.LastCustNoPlgIdx = C.Remembered;
        Fake.ManualNumbers = C.Manual;
        QString Proposed;
        EXPECT_TRUE(hvmtest::WhenShown<TfrmCustomerEdit>(
            [&](TfrmCustomerEdit& D) {
                Proposed = D.txtCustNo->text();
                EXPECT_TRUE(D.btnCustNo->isEnabled());
                D.btnCancel->click();
            },
            [&] { Press(Page().lvCustomers, Qt::Key_N, Qt::ControlModifier); }));
        ProcessEvents();
        EXPECT_EQ(Proposed, C.Expected);
        if (Proposed == "C-2")
            continue;
        // The first customer is stored so that the program's next number is "C-2".
        if (C.Expected == "P-1")
            MainDatabase->ExecSQL("INSERT INTO customers(custno,regname) VALUES('C-1','Erster');");
    }
    SetValueProvider(nullptr);
}

} // namespace

namespace {

// A user who opens a new customer types the name at once, without clicking a
// field first: the dialog opens on the contact page with the family name
// focused. After OK the customer reopens on its licences with the licence
// list focused, so Ctrl+N right away adds a licence.
TEST_F(CustomersWindow, DialogsOpenWithTheFirstFieldOfTheShownPageFocused)
{
    OpenCustomers();
    QString licenceNumber;
    const bool seen = CustomerDialogsInTurn(
        {{"Kunde erstellen",
          [&](TfrmCustomerEdit& D) {
              ProcessEvents();
              EXPECT_EQ(D.pcCustomer->currentWidget(), D.tabContact);
              QWidget* target = hvmtest::KeyboardTarget();
              EXPECT_EQ(target, D.txtName);
              if (target)
                  pagestest::KeyClicks(target, "Alpha");
              Press(hvmtest::KeyboardTarget() ? hvmtest::KeyboardTarget() : &D, Qt::Key_Return);
          }},
         {"Kunde bearbeiten",
          [&](TfrmCustomerEdit& D) {
              ProcessEvents();
              EXPECT_EQ(D.pcCustomer->currentWidget(), D.tabLicenses);
              QWidget* target = hvmtest::KeyboardTarget();
              EXPECT_EQ(target, D.lvLicenses);
              EXPECT_TRUE(hvmtest::WhenShown<TfrmLicenseEdit>(
                  [&](TfrmLicenseEdit& L) {
                      licenceNumber = L.txtLicNo->text();
                      pagestest::KeyClick(L.txtLicNo, Qt::Key_Return);
                  },
                  [&] {
                      QWidget* w = target ? target : &D;
                      QWindow* win = w->window()->windowHandle();
                      qt_handleKeyEvent(win, QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier);
                      qt_handleKeyEvent(win, QEvent::KeyRelease, Qt::Key_N, Qt::ControlModifier);
                      ProcessEvents();
                  }));
              Press(D.txtRegName, Qt::Key_Escape);
          }}},
        [&] { Press(Page().lvCustomers, Qt::Key_N, Qt::ControlModifier); });
    ProcessEvents();
    EXPECT_TRUE(seen);
    EXPECT_EQ(licenceNumber, "L-1");
    auto row = MainDatabase->GetTable("SELECT name, custno FROM customers;");
    ASSERT_EQ(row->RowCount(), 1);
    EXPECT_EQ(row->FieldAsString(0), "Alpha");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM licenses;"), 1);
}


// The theme icon a button shows ("" for a drawn one).
QString IconName(QWidget* Parent, const char* Button)
{
    auto* b = Parent->findChild<QToolButton*>(QLatin1String(Button));
    EXPECT_TRUE(b) << Button;
    return b ? b->icon().name() : QStringLiteral("<missing>");
}

// The buttons of the customers page, the licences list and the licence
// dialog show theme icons that fit their commands: delete is a bin, open
// file an opened folder, the page buttons arrows, never a drawn number.
TEST_F(CustomersWindow, ButtonsShowFittingThemeIcons)
{
    SetUpIconThemes();
    OpenCustomers();
    const struct {
        const char* Button;
        const char* Icon;
    } PageButtons[] = {
        {"tbCustomersNew", "contact-new"},          {"tbCustomersEdit", "document-edit"},
        {"tbCustomersDelete", "edit-delete"},       {"tbCustomersOpenFile", "document-open"},
        {"tbCustomersSearch", "edit-find"},         {"tbCustomersSearchNext", "go-down"},
        {"tbCustomersSendMail", "mail-message-new"}, {"tbCustomersPagePrev", "go-previous"},
        {"tbCustomersPageNext", "go-next"},
    };
    for (const auto& c : PageButtons)
        EXPECT_EQ(IconName(&Page(), c.Button), c.Icon) << c.Button;
    // The gender icons of customers are pictures, not index numbers.
    for (int Gender = 0; Gender <= 3; ++Gender)
        EXPECT_NE(MainImageSource(CustomerGenderImage(Gender)), TImageSource::Placeholder) << Gender;

    const struct {
        const char* Button;
        const char* Icon;
    } LicenceButtons[] = {
        {"tbRegDataCopy", "edit-copy"},        {"tbRegDataPaste", "edit-paste"},
        {"tbRegDataLoad", "document-open"},    {"tbRegDataPasteFile", "document-import"},
        {"tbRegDataSave", "document-save-as"}, {"tbRegDataClear", "edit-clear"},
        {"tbLicFileLoad", "document-open"},    {"tbLicFileSave", "document-save-as"},
    };
    bool LicenceSeen = false;
    const bool seen = CustomerDialogsInTurn(
        {{"Kunde erstellen",
          [&](TfrmCustomerEdit& D) {
              Type(D.txtName, "Muster");
              Press(D.txtName, Qt::Key_Return);
          }},
         {"Kunde bearbeiten",
          [&](TfrmCustomerEdit& D) {
              EXPECT_EQ(IconName(&D, "tbLicensesNew"), "contact-new");
              EXPECT_EQ(IconName(&D, "tbLicensesEdit"), "document-edit");
              EXPECT_EQ(IconName(&D, "tbLicensesDelete"), "edit-delete");
              EXPECT_TRUE(hvmtest::WhenShown<TfrmLicenseEdit>(
                  [&](TfrmLicenseEdit& L) {
                      LicenceSeen = true;
                      for (const auto& c : LicenceButtons)
                          EXPECT_EQ(IconName(&L, c.Button), c.Icon) << c.Button;
                      Press(L.txtLicNo, Qt::Key_Escape);
                  },
                  [&] { Press(D.lvLicenses, Qt::Key_N, Qt::ControlModifier); }));
              ProcessEvents();
              // The "Valid" column shows its whole caption at the built-in width.
              const QString Caption = D.lvLicenses->headerItem()->text(0);
              EXPECT_TRUE(Caption.startsWith(QString::fromUtf8("Gültig"))) << qPrintable(Caption);
              EXPECT_GE(D.lvLicenses->columnWidth(0),
                        D.lvLicenses->header()->fontMetrics().horizontalAdvance(Caption) + 12);
              Press(D.txtRegName, Qt::Key_Escape);
          }}},
        [&] { Press(Page().lvCustomers, Qt::Key_N, Qt::ControlModifier); });
    ProcessEvents();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(LicenceSeen);
}

// A disabled button looks disabled: its icon's disabled picture is not
// the normal one, for theme icons and drawn ones alike.
TEST_F(CustomersWindow, DisabledButtonsLookDisabled)
{
    SetUpIconThemes();
    OpenCustomers();
    for (const char* Name : {"tbCustomersEdit", "tbCustomersDelete", "tbCustomersSendMail", "tbCustomersSearchNext"}) {
        auto* b = Page().findChild<QToolButton*>(QLatin1String(Name));
        ASSERT_TRUE(b) << Name;
        EXPECT_FALSE(b->isEnabled()) << Name;   // an empty list: nothing to edit, delete or mail
        const QIcon Icon = b->icon();
        EXPECT_NE(Icon.pixmap(b->iconSize(), QIcon::Disabled).toImage(),
                  Icon.pixmap(b->iconSize(), QIcon::Normal).toImage())
            << Name;
    }
    for (int Index : {31, 32, 70, 73, 50, 59}) {
        const QIcon Icon = MainImage(Index);
        EXPECT_NE(Icon.pixmap(16, QIcon::Disabled).toImage(), Icon.pixmap(16, QIcon::Normal).toImage()) << Index;
    }
}

} // namespace
