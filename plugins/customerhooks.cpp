#include "plugins/customerhooks.h"

#include "contacts/contactsui.h"
#include "contacts/customersmodule.h"
#include "contacts/daypicker.h"
#include "contacts/formCustomerEdit.h"
#include "contacts/formLicenseEdit.h"
#include "core/timeutils.h"
#include "plugins/hostapp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPointer>
#include <QSpinBox>

#include <array>
#include <cstdint>

namespace {

// The controls of the customer dialog's field indexes.
constexpr std::array<const char*, 24> kCustomerFields = {
    "txtCustNo",  "txtRegName",   "txtFirm",   "txtDept",      "txtUStId",   "cbState",
    "cbCountry",  "txtPostalCode", "txtCity",  "txtStreet",    "txtNumber",  "txtName",
    "txtFirstName", "txtMidName", "txtAlias",  "txtTelephone", "txtMobile",  "txtFax",
    "txtMiscPhone", "txtEMail",   "txtWebsite", "cbPrefix",    "cbSuffix",   "txtComment"};

// The controls of the licence dialog's field indexes.
constexpr std::array<const char*, 10> kLicenseFields = {
    "txtLicNo", "cmbLicType", "cmbLicModel", "cmbLicProd", "cmbLicAddInfo",
    "txtLicKey", "txtComment", "txtRegData", "txtLicFileData", "cmbLicProdVer"};

// The last day a date picker holds (9999-12-31).
constexpr qint64 kLastDay = 2958465;

// The control named by field Index of Form itself (a licence dialog opened
// from the customer dialog has controls of the same names: they are not
// the customer's).
template <size_t N>
QWidget* FieldControl(QWidget* Form, const std::array<const char*, N>& Names, int Index)
{
    if (!Form || Index < 0 || Index >= int(N))
        return nullptr;
    for (QWidget* W : Form->findChildren<QWidget*>(QLatin1String(Names[size_t(Index)])))
        if (W->window() == Form)
            return W;
    return nullptr;
}

template <size_t N>
bool GetField(QWidget* Form, const std::array<const char*, N>& Names, int Index, QString& Value)
{
    QWidget* W = FieldControl(Form, Names, Index);
    if (!W)
        return false;
    Value = ContactsControlText(W);
    return true;
}

template <size_t N>
bool SetField(QWidget* Form, const std::array<const char*, N>& Names, int Index, const QString& Value)
{
    QWidget* W = FieldControl(Form, Names, Index);
    if (!W)
        return false;
    // A list that takes no free text keeps its entry when Value is none of
    // its items: that is a failed write.
    if (auto* C = qobject_cast<QComboBox*>(W); C && !C->isEditable() && C->findText(Value) < 0)
        return false;
    SetContactsControlText(W, Value);
    return true;
}

// The picker's date as a day number, whether or not its box is ticked.
qint64 PickerDay(const TDayPicker* P)
{
    return DateToDayNumber(P->Picker()->date());
}

bool SetPickerDay(TDayPicker* P, qint64 Day)
{
    if (Day > kLastDay)
        return false;
    P->SetDayNumber(Day);
    return true;
}

TDayPicker* LicenseDate(TfrmLicenseEdit* L, int Index)
{
    switch (Index) {
    case 0: return L->DateRequest;
    case 1: return L->DateIssue;
    case 2: return L->DateSent;
    case 3: return L->DateValidFrom;
    case 4: return L->DateValidTo;
    default: return nullptr;
    }
}

} // namespace

void InstallCustomerHooks(TCustomersModule* Module)
{
    TCustomerHooks& H = CustomerHooks();
    H = TCustomerHooks();
    if (!Module)
        return;
    auto Customer = [Module]() -> TfrmCustomerEdit* { return Module->CustomerEditForm(); };
    auto License = [Module]() -> TfrmLicenseEdit* { return Module->LicenseEditForm(); };

    H.CurrentCustomerId = [Module] { return int(Module->CurrentCustomerId()); };
    H.CurrentLicenseId = [Module] { return int(Module->CurrentLicenseId()); };

    H.GetCustomerField = [Customer](int Index, QString& Value) { return GetField(Customer(), kCustomerFields, Index, Value); };
    H.SetCustomerField = [Customer](int Index, const QString& Value) {
        return SetField(Customer(), kCustomerFields, Index, Value);
    };
    H.GetLicenseField = [License](int Index, QString& Value) { return GetField(License(), kLicenseFields, Index, Value); };
    H.SetLicenseField = [License](int Index, const QString& Value) {
        return SetField(License(), kLicenseFields, Index, Value);
    };

    H.GetCustomerValue = [Customer](int Index, qint64& Value) {
        TfrmCustomerEdit* C = Customer();
        if (!C)
            return false;
        switch (Index) {
        case 0: Value = C->cbGender->currentIndex(); return true;
        case 1: Value = PickerDay(C->Birthdate); return true;
        default: return false;
        }
    };
    H.SetCustomerValue = [Customer](int Index, qint64 Value) {
        TfrmCustomerEdit* C = Customer();
        if (!C)
            return false;
        switch (Index) {
        case 0:
            if (Value < -1 || Value >= C->cbGender->count())
                return false;
            C->cbGender->setCurrentIndex(int(Value));
            return true;
        case 1:
            // Day 1 is no birth date anyone has: below 2 clears the date.
            return SetPickerDay(C->Birthdate, Value < 2 ? 0 : Value);
        default: return false;
        }
    };

    H.GetLicenseValue = [License](int Index, qint64& Value) {
        TfrmLicenseEdit* L = License();
        if (!L)
            return false;
        if (TDayPicker* P = LicenseDate(L, Index)) {
            Value = PickerDay(P);
            return true;
        }
        switch (Index) {
        case 5: Value = L->chkLicInvalid->isChecked() ? 1 : 0; return true;
        case 6: Value = L->txtLicCount->value(); return true;
        default: return false;
        }
    };
    H.SetLicenseValue = [License](int Index, qint64 Value) {
        TfrmLicenseEdit* L = License();
        if (!L)
            return false;
        if (TDayPicker* P = LicenseDate(L, Index))
            return SetPickerDay(P, Value < 0 ? 0 : Value);
        switch (Index) {
        case 5: L->chkLicInvalid->setChecked(Value == 1); return true;
        case 6:
            // The count is a 16-bit number; the box keeps it in its range.
            L->txtLicCount->setValue(static_cast<int16_t>(Value));
            return true;
        default: return false;
        }
    };
}
