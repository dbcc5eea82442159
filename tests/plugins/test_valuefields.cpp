// The value fields of the customer and licence dialogs filled by the example
// C plug-in: menus and captions, the remembered plug-in, the question before
// replacing, the answers and the reload of the views, automatic numbering.
#include "contacts/formCustomerEdit.h"
#include "contacts/formLicenseEdit.h"
#include "contacts/valuefields.h"
#include "core/schema.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "plugins/pluginmanager.h"
#include "plugins/valueprovider.h"

#include "common/scriptedprompts.h"
#include "common/testutil.h"
#include "plugin_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

#include <memory>

#include <gtest/gtest.h>

using namespace hvmplug;

namespace {

class ValueFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        CloseDatabase();
        ASSERT_TRUE(OpenDatabase(Tmp.File("Halvorn.db")));
        ASSERT_TRUE(CreateProjectsTable() && CreateVersionsTable() && CreateCustomersTable() && CreateLicensesTable()
                    && CreateFilesTable(*MainDatabase));
        Settings = TSettings();
        Settings.SettingsDir = Tmp.Path() + "/";
        Dir = Tmp.Path() + "/Plugins/";
        Plant(ExampleC(), Dir, "Example.plg");
        Manager = std::make_unique<TPluginManager>(Dir);
        Manager->Report = [](const QString&) {};
        Manager->LoadPlugins({"Example.plg"});
        ASSERT_EQ(Manager->PluginCount(), 1);
        ASSERT_TRUE(Manager->GetPlugin(0).Loaded());
        Provider = MakePluginValueProvider(
            *Manager, [this] { ++SavesBefore; }, [this] { ++Refreshes; });
        SetValueProvider(&Provider);
    }
    void TearDown() override
    {
        SetValueProvider(nullptr);
        Manager->UnloadPlugins();
        CloseDatabase();
        Settings = TSettings();
    }
    static QStringList Captions(const QMenu* Menu)
    {
        QStringList L;
        for (QAction* A : Menu->actions())
            L << A->text();
        return L;
    }

    hvmtest::TempDir Tmp;
    QString Dir;
    std::unique_ptr<TPluginManager> Manager;
    TValueProvider Provider;
    int Refreshes = 0;
    int SavesBefore = 0;   // the modified records are saved before every value call
    TScriptedPrompts Prompts;
    TPromptsInstaller UsePrompts{Prompts};
};

TEST_F(ValueFields, MenusListThePluginWithTheCaptionOfEachField)
{
    TfrmCustomerEdit Customer(-1);
    Customer.show();
    TfrmLicenseEdit Licence(-1, &Customer);
    const struct {
        QToolButton* Button;
        QMenu* Menu;
        const char* Caption;
    } Cases[] = {
        {Customer.btnCustNo, Customer.pmnuPlgCustNo, "Example customer number"},
        {Customer.tbRegPlugin, Customer.pmnuPlgRegData, "Example customer registration"},
        {Licence.btnLicNo, Licence.pmnuPlgLicNo, "Example licence number"},
        {Licence.btnLicKey, Licence.pmnuPlgLicKey, "Example licence key"},
        {Licence.tbRegPlugin, Licence.pmnuPlgRegData, "Example licence registration"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Caption);
        EXPECT_EQ(Captions(C.Menu), QStringList{C.Caption});
        EXPECT_EQ(C.Menu->actions().first()->data().toInt(), 0);
        EXPECT_TRUE(C.Button->isEnabled());
        EXPECT_EQ(C.Button->toolTip(), "Kein Plugin ausgewählt");   // none remembered yet
    }
}

TEST_F(ValueFields, CustomerNumberAndRegistrationDataFromThePlugin)
{
    TfrmCustomerEdit Customer(-1);
    Customer.show();
    // The menu asks with an empty text and remembers the plug-in.
    Customer.pmnuPlgCustNo->actions().first()->trigger();
    EXPECT_EQ(Customer.txtCustNo->text(), "EXC-1001");
    EXPECT_EQ(Settings.Customers.LastCustNoPlgIdx, 0);
    EXPECT_EQ(Customer.btnCustNo->toolTip(), "Example customer number");
    EXPECT_EQ(Prompts.Count(TPromptKind::MessageBox), 0);   // the field was empty

    // The button asks before replacing: No keeps the number, the plug-in is not called.
    Prompts.AnswerMessage(TMsgResult::No);
    Customer.btnCustNo->click();
    EXPECT_EQ(Customer.txtCustNo->text(), "EXC-1001");
    ASSERT_EQ(Prompts.Count(TPromptKind::MessageBox), 1);
    const TPromptCall Q = Prompts.Last();
    EXPECT_EQ(Q.Caption, "Kundenummer ändern");
    EXPECT_EQ(Q.Text, "Der Kunde hat bereits eine Kundennummer.\r\nSoll die Kundennummer geändert werden?");
    EXPECT_EQ(Q.Buttons, TMsgButtons::YesNo);
    EXPECT_EQ(Q.Icon, TMsgIcon::Question);
    Prompts.AnswerMessage(TMsgResult::Yes);
    Customer.btnCustNo->click();
    EXPECT_EQ(Customer.txtCustNo->text(), "EXC-1002");   // the plug-in was asked once more only now

    // Registration data goes in and comes back signed; no question.
    Customer.txtRegData->setPlainText("Jane Smith");
    const qsizetype Asked = Prompts.Count(TPromptKind::MessageBox);
    Customer.pmnuPlgRegData->actions().first()->trigger();
    EXPECT_EQ(Customer.txtRegData->toPlainText(), "Jane Smith\n-- signed by Example C");
    EXPECT_EQ(Settings.Customers.LastRegDataPlgIdx, 0);
    Customer.tbRegPlugin->click();
    EXPECT_EQ(Customer.txtRegData->toPlainText(), "Jane Smith\n-- signed by Example C\n-- signed by Example C");
    EXPECT_EQ(Prompts.Count(TPromptKind::MessageBox), Asked);
    EXPECT_EQ(Refreshes, 0);   // every answer had result 0
    EXPECT_EQ(Customer.Record().Value("custno"), "EXC-1002");
}

TEST_F(ValueFields, LicenceKeyEmptyAnswerKeepsTheFieldAndANonZeroResultReloadsTheViews)
{
    TfrmCustomerEdit Customer(-1);
    TfrmLicenseEdit Licence(-1, &Customer);
    Licence.show();
    Licence.txtLicKey->setText("old");
    // The menu passes an empty text: the example answers nothing and 0;
    // the key stays, yet the plug-in is remembered.
    Prompts.AnswerMessage(TMsgResult::Yes);
    Licence.pmnuPlgLicKey->actions().first()->trigger();
    EXPECT_EQ(Licence.txtLicKey->text(), "old");
    EXPECT_EQ(Settings.Licenses.LastLicKeyPlgIdx, 0);
    EXPECT_EQ(Refreshes, 0);
    // The button passes the field: a key and result 1, the views reload
    // with the dialog still open.
    Prompts.AnswerMessage(TMsgResult::Yes);
    const int Saved = SavesBefore;
    Licence.btnLicKey->click();
    EXPECT_EQ(Licence.txtLicKey->text(), "KEY-dlo");
    EXPECT_EQ(SavesBefore, Saved + 1);
    EXPECT_EQ(Refreshes, 1);
    EXPECT_TRUE(Licence.isVisible());
    EXPECT_EQ(Prompts.Last().Caption, "Lizenzschlüssel ändern");
}

TEST_F(ValueFields, AutomaticNumberingFollowsTheRememberedPluginAndItsManualFlags)
{
    // The example's customer numbers are not manual, its licence numbers are.
    const struct {
        TValueField Field;
        int Remembered;
        TAutoNumber Expected;
    } Cases[] = {
        {TValueField::CustNo, 0, TAutoNumber::Plugin},
        {TValueField::CustNo, -1, TAutoNumber::Program},
        {TValueField::CustNo, 1, TAutoNumber::Program},   // outside the list
        {TValueField::LicNo, 0, TAutoNumber::None},
        {TValueField::LicNo, -1, TAutoNumber::Program},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(AutoNumberMode(C.Field, C.Remembered), C.Expected) << C.Remembered;

    // A remembered licence-number plug-in chosen from the menu.
    TfrmCustomerEdit Customer(-1);
    TfrmLicenseEdit Licence(-1, &Customer);
    Licence.pmnuPlgLicNo->actions().first()->trigger();
    EXPECT_EQ(Licence.txtLicNo->text(), "EXL-1");
    EXPECT_EQ(Settings.Licenses.LastLicNoPlgIdx, 0);
    EXPECT_EQ(Licence.btnLicNo->toolTip(), "Example licence number");
}

} // namespace
