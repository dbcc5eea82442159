#pragma once
// The dialog that creates or edits one customer. The caller prepares it
// (the customer number or LoadRecord, ShowFirstPage), runs it modally and
// on OK writes Record(). The dialog itself writes only the customer's
// licences (page "Lizenzen", shown for a stored customer: every change is
// written at once) and its attached files.

#include "contacts/customers.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

#include <memory>
#include <span>

class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class TDayPicker;
class TFilesPane;
class TTextToolBar;
class TfrmLicenseEdit;
class TValueFieldControl;
struct TContactsField;

class TfrmCustomerEdit : public QDialog {
    Q_OBJECT
public:
    // CustomerId -1: a new customer (no licence page, files refused).
    explicit TfrmCustomerEdit(qint64 CustomerId, QWidget* Parent = nullptr);
    ~TfrmCustomerEdit() override;

    bool EditMode() const { return m_CustomerId >= 0; }
    qint64 CustomerId() const { return m_CustomerId; }
    // The licence being edited in the open licence dialog (-1 for a new
    // one or none) and that dialog.
    qint64 CurrentLicenseId() const { return m_CurrentLicenseId; }
    TfrmLicenseEdit* OpenLicenseDialog() const;

    void LoadRecord(const TCustomerRecord& Record);
    TCustomerRecord Record() const;
    // New: "Kontaktperson"; stored: "Lizenzen" with EditShowLics, else
    // "Sonstiges".
    void ShowFirstPage(bool New);

    // The licence page.
    void LoadLicensesList(qint64 SelectId, const TLicensesFilter& Filter);
    void btnLicensesSearchClick();
    void AddLicense();
    void EditLicense();
    void DeleteLicenses();
    void UpdateLicensesActions();
    void LicensesColumnClick(int Column, bool Shift);
    QList<qint64> SelectedLicenseIds() const;

    void btnOkClick();
    void pcCustomerChange();
    void FillRegNameFromName();
    void btnEMailClick();
    void btnWebsiteClick();
    void btnCommentEditClick();

    QTabWidget* pcCustomer = nullptr;
    QWidget *tabCustomer = nullptr, *tabContact = nullptr, *tabRegData = nullptr, *tabLicenses = nullptr,
            *tabMisc = nullptr;
    QLineEdit *txtCustNo = nullptr, *txtRegName = nullptr, *txtName = nullptr, *txtFirstName = nullptr,
              *txtMidName = nullptr, *txtWebsite = nullptr;
    QComboBox *cbGender = nullptr, *cbPrefix = nullptr, *cbSuffix = nullptr, *cbState = nullptr, *cbCountry = nullptr;
    TDayPicker* Birthdate = nullptr;
    QPlainTextEdit *txtEMail = nullptr, *txtRegData = nullptr, *txtComment = nullptr;
    QToolButton *btnCustNo = nullptr, *btnEMail = nullptr, *btnWebsite = nullptr, *btnCommentEdit = nullptr,
                *tbRegPlugin = nullptr;
    TTextToolBar* RegDataBar = nullptr;
    QComboBox *cmbLicensesLicFilter = nullptr, *cmbLicensesSearchField = nullptr;
    QLineEdit* txtLicensesSearchText = nullptr;
    QPushButton* btnLicensesSearch = nullptr;
    QToolBar* tbLicenses = nullptr;
    QTreeWidget* lvLicenses = nullptr;
    QMenu *pmnuLicenses = nullptr, *pmnuLicensesOpenFile = nullptr;
    TFilesPane* Files = nullptr;
    QPushButton *btnOk = nullptr, *btnCancel = nullptr;
    // The plug-in value fields: the customer number and the registration
    // data, with their menus.
    QMenu *pmnuPlgCustNo = nullptr, *pmnuPlgRegData = nullptr;
    std::unique_ptr<TValueFieldControl> CustNoValue, RegDataValue;
    void FillPlgCustNoMenu();
    void FillPlgCustRegDataMenu();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void FocusFirstField();
    void done(int Result) override;

private:
    void AddFieldRows(QWidget* Page, std::span<const TContactsField> Fields);
    QWidget* BuildCustomerPage();
    QWidget* BuildContactPage();
    QWidget* BuildRegDataPage();
    QWidget* BuildLicensesPage();
    QWidget* BuildMiscPage();
    void ApplyLanguage();
    void FillValueLists();
    void PrepareLicenseSearch();
    bool RunLicenseDialog(TLicenseRecord& Record, bool EditMode);
    QList<class QTreeWidgetItem*> SelectedLicenseItems() const;

    QHash<QString, QWidget*> m_Columns;
    qint64 m_CustomerId = -1;
    qint64 m_CurrentLicenseId = -1;
    TLicensesFilter m_LicensesFilter;
    QPointer<TfrmLicenseEdit> m_LicenseDialog;
    bool m_Shown = false;
    bool m_LicensesLaidOut = false;
};

// The licence-search field set of the dialog's field combo text (compared
// with the language texts; no match: all text fields).
TLicensesFieldSet LicensesFieldSetOfText(const QString& ComboText);
// The field combo's entries: "Textfeldern" first, the other six sorted by
// their texts.
QStringList LicensesSearchFieldTexts();
