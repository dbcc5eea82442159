#pragma once
// The dialog that creates or edits one licence of the customer open in the
// customer dialog. The caller fills it (the number or LoadRecord), runs it
// and on OK writes Record(); the dialog itself writes only the licence's
// attached files. The confirmation page holds a text that is not stored.

#include "contacts/customers.h"

#include <QDialog>
#include <QHash>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TDayPicker;
class TFilesPane;
class TTextToolBar;
class TfrmCustomerEdit;
class TValueFieldControl;

class TfrmLicenseEdit : public QDialog {
    Q_OBJECT
public:
    // LicenseId -1: a new licence. Customer: the open customer dialog.
    TfrmLicenseEdit(qint64 LicenseId, TfrmCustomerEdit* Customer);
    ~TfrmLicenseEdit() override;

    bool EditMode() const { return m_LicenseId >= 0; }
    qint64 LicenseId() const { return m_LicenseId; }

    void LoadRecord(const TLicenseRecord& Record);
    TLicenseRecord Record() const;

    // The versions of the one project whose title is the product text.
    void FillVersionCombo();
    void btnOkClick();
    void TakeOverRegData();
    void UpdateSendButton();
    // The confirmation page: loads the template file Path (a missing file
    // changes nothing), the default template, and sends the text to Address.
    void LoadConfirmTemplate(const QString& Path);
    void tbConfirmTemplateClick();
    void SendConfirmTo(const QString& Address);
    void tbConfirmSendClick();

    QTabWidget* pcLicense = nullptr;
    QWidget *tabLicense = nullptr, *tabRegData = nullptr, *tabLicFile = nullptr, *tabConfirm = nullptr, *tabMisc = nullptr;
    QLineEdit *txtLicNo = nullptr, *txtLicKey = nullptr;
    QComboBox *cmbLicType = nullptr, *cmbLicModel = nullptr, *cmbLicProd = nullptr, *cmbLicProdVer = nullptr,
              *cmbLicAddInfo = nullptr;
    QSpinBox* txtLicCount = nullptr;
    TDayPicker *DateRequest = nullptr, *DateIssue = nullptr, *DateSent = nullptr, *DateValidFrom = nullptr,
               *DateValidTo = nullptr;
    QCheckBox* chkLicInvalid = nullptr;
    QPlainTextEdit *txtRegData = nullptr, *txtLicFileData = nullptr, *txtConfirmData = nullptr, *txtComment = nullptr;
    TTextToolBar *RegDataBar = nullptr, *LicFileBar = nullptr, *ConfirmBar = nullptr;
    QToolButton *btnLicNo = nullptr, *btnLicKey = nullptr, *tbRegPlugin = nullptr, *tbRegDataFromCust = nullptr,
                *tbConfirmTemplate = nullptr, *tbConfirmSend = nullptr, *btnCommentEdit = nullptr;
    QMenu *pmnuConfirmTemplate = nullptr, *pmnuConfirmSendMail = nullptr;
    TFilesPane* Files = nullptr;
    QPushButton *btnOk = nullptr, *btnCancel = nullptr;
    // The plug-in value fields: licence number, key, registration data.
    QMenu *pmnuPlgLicNo = nullptr, *pmnuPlgLicKey = nullptr, *pmnuPlgRegData = nullptr;
    std::unique_ptr<TValueFieldControl> LicNoValue, LicKeyValue, RegDataValue;
    void FillPlgLicNoMenu();
    void FillPlgLicKeyMenu();
    void FillPlgLicRegDataMenu();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    QWidget* BuildLicensePage();
    QWidget* BuildMiscPage();
    void ApplyLanguage();
    void FillCombos();
    void FillMenus();

    qint64 m_LicenseId = -1;
    TfrmCustomerEdit* m_Customer = nullptr;
    bool m_Shown = false;
};
