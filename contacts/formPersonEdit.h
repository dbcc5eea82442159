#pragma once
// The dialog that creates or edits one person of the address book. The
// caller prepares it (SetPerson, LoadPersonProjects, LoadRecord), runs it
// modally and on OK writes Record(); the dialog itself only keeps its value
// lists (Settings.Persons' prefix, suffix, state and country lists) and the
// person's attached files, which change at once.
//
// The birth date is written as the locale's short date with a four-digit
// year; a stored text that cannot be read is written back unchanged unless
// the user touches the birth date.

#include "contacts/persons.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TFilesPane;

class TfrmPersonEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPersonEdit(QWidget* Parent = nullptr);

    // New person: EditMode false, Id -1 (files are refused until stored).
    void SetPerson(bool EditMode, qint64 Id);
    bool EditMode() const { return m_EditMode; }
    qint64 PersonId() const { return m_PersonId; }

    // Empty IdText hides the projects page; otherwise it lists the
    // person's projects, roles and descriptions.
    void LoadPersonProjects(const QString& IdText);
    void LoadRecord(const TPersonRecord& Record);
    TPersonRecord Record() const;

    void ApplyPersonEditLanguage();

    // Handlers (also reached through the buttons and keys).
    void chkBirthdateClick();
    void btnEMailClick(QPlainTextEdit* Memo);
    void btnWebsiteClick(QLineEdit* Field);
    void btnCommentEditClick();
    void pcPersonsChange();
    void btnOkClick();

    QTabWidget* pcPersons = nullptr;
    QLineEdit *txtName = nullptr, *txtFirstName = nullptr, *txtMidName = nullptr, *txtAlias = nullptr;
    QComboBox* cbGender = nullptr;
    QCheckBox* chkBirthdate = nullptr;
    QDateEdit* dtpBirthdate = nullptr;
    QComboBox *cbPrefix = nullptr, *cbSuffix = nullptr;
    QComboBox *cbPrivState = nullptr, *cbPrivCountry = nullptr, *cbWorkState = nullptr, *cbWorkCountry = nullptr;
    QLineEdit *txtWorkFirm = nullptr, *txtWorkDept = nullptr;
    QLineEdit *txtPrivWebsite = nullptr, *txtWorkWebsite = nullptr;
    QPlainTextEdit *txtPrivEMail = nullptr, *txtWorkEMail = nullptr, *txtComment = nullptr;
    QToolButton *btnPrivEMail = nullptr, *btnPrivWebsite = nullptr, *btnWorkEMail = nullptr,
                *btnWorkWebsite = nullptr, *btnCommentEdit = nullptr;
    QTreeWidget* lvProjects = nullptr;
    TFilesPane* Files = nullptr;
    QPushButton *btnOk = nullptr, *btnCancel = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    // Keeps the files list's column layout (Settings.Persons.FilesColumnData).
    void done(int Result) override;

private:
    QWidget* BuildGeneralPage();
    QWidget* BuildAddressPage(const char* Prefix);
    QWidget* BuildMiscPage();
    void FillValueLists();

    // The control of each column (QLineEdit, QPlainTextEdit or QComboBox).
    QHash<QString, QWidget*> m_Columns;
    bool m_EditMode = false;
    qint64 m_PersonId = -1;
    QString m_StoredBirthdate;
    bool m_BirthdateTouched = false;
    bool m_Shown = false;
    QWidget* tabProjects = nullptr;
};
