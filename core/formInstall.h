#pragma once
// The first-run set-up dialog: the display language and where the main
// database, the snippets database and the user settings are kept. On OK it
// checks the chosen folders and writes the start-up configuration
// "Halvorn.config"; anything that cannot be written keeps it open.

#include <QDialog>
#include <QString>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TXmlDoc;

// Where one group of the dialog puts its data.
enum class TInstallLocation {
    None,            // nothing chosen: the key is not written
    Common,          // "%COMMON%" (databases only)
    PerUser,         // "%PERSONAL%"
    ProgramFolder,   // "%GLOBAL%"
    UserDefined,     // the folder field
};

struct TInstallChoices {
    TInstallLocation Database = TInstallLocation::ProgramFolder;
    QString DatabasePath;
    TInstallLocation Snippets = TInstallLocation::ProgramFolder;
    QString SnippetsPath;
    TInstallLocation Settings = TInstallLocation::ProgramFolder;   // Common counts as None
    QString SettingsPath;
    QString Language;
};

// Writes the choices into Doc, in this order: "Database\Path",
// "SnippetsDatabase\Path", "Settings\Path", "Settings\InstallLanguage".
void BuildStartupConfig(const TInstallChoices& Choices, TXmlDoc& Doc);

class TfrmInstall : public QDialog {
    Q_OBJECT
public:
    // ProgramDir ends with "/"; the language files come from its "Language/".
    explicit TfrmInstall(const QString& ProgramDir, QWidget* Parent = nullptr);

    // The choices as the controls show them.
    TInstallChoices Choices() const;
    // Applies the language texts and the font to all controls.
    void ApplyLanguage();

    QLabel* lblLanguage = nullptr;
    QComboBox* cbLanguage = nullptr;
    QGroupBox* grpDB = nullptr;
    QRadioButton* rbDBCommon = nullptr;
    QRadioButton* rbDBMultiUser = nullptr;
    QRadioButton* rbDBUSB = nullptr;
    QRadioButton* rbDBUserDef = nullptr;
    QLineEdit* txtDBPath = nullptr;
    QToolButton* btnDBSelect = nullptr;
    QGroupBox* grpIni = nullptr;
    QRadioButton* rbIniMultiUser = nullptr;
    QRadioButton* rbIniUSB = nullptr;
    QRadioButton* rbIniUserDef = nullptr;
    QLineEdit* txtIniPath = nullptr;
    QToolButton* btnIniSelect = nullptr;
    QPushButton* btnHelp = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QGroupBox* grpSrc = nullptr;
    QRadioButton* rbSrcCommon = nullptr;
    QRadioButton* rbSrcMultiUser = nullptr;
    QRadioButton* rbSrcUSB = nullptr;
    QRadioButton* rbSrcUserDef = nullptr;
    QLineEdit* txtSrcPath = nullptr;
    QToolButton* btnSrcSelect = nullptr;

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void cbLanguageChange();
    void rbClick();
    void SelectFolder(QLineEdit* Field, const QString& TitleKey, const QString& TitleDefault);
    void btnHelpClick();
    void btnOkClick();
    bool CheckDatabasePaths(const QString& DatabaseDir, const QString& SnippetsDir);
    bool CheckFolders(const QStringList& Folders);
    void ShowCommonFolderHelp(const QString& Folder);
    bool WriteConfig(TXmlDoc& Doc);

    QString m_programDir;
};
