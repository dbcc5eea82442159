#pragma once
// The product and project pages of a project: product name, edition, type,
// description, version, languages, work time and the user-defined values on
// the product page; environment, project file, folder and program file on
// the project page, with the groups that hold the persons-involved and
// attached-file lists. The class also handles the project icon of the info
// panel (its clicks), the languages dialog, the description editor and the
// stopwatch.
//
// The main window puts the two page widgets (ProductPage, ProjectPage) into
// its tab sheets tabProduct and tabProject, calls Load with the row it
// read, Store before it writes the row back (the work time and the
// stopwatch reach the database only that way) and Clear when no project is
// shown. Every edit sets the
// project's Modified flag and emits Modified(). Loading sets no flag.

#include "mainwindow/projects.h"
#include "mainwindow/worktime.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QWidget;

// The languages of a project (one per line) as the product page shows
// them: joined by ", ".
QString ProjectLanguagesDisplay(const QString& LanguagesText);
// The project's languages after the languages dialog: the checked entries
// in list order, joined by CR LF.
QString ProjectLanguagesFromChecked(const QStringList& Checked);
// The lines of a languages text, trimmed, empty lines left out.
QStringList ProjectLanguageLines(const QString& LanguagesText);

// Empties Combo and fills it with the changelog formats of
// Settings.SettingsDir + "Templates/Changelog/" as ListChangelogFormats
// gives them (core/changelogformats.h); selects the first when there is
// one.
void FillChangelogFormats(QComboBox* Combo);

class TProductPages : public QObject {
    Q_OBJECT
public:
    // Project is the project shown (CurrentProject in the program): the
    // pages read its Id, keep its IconFile and set its Modified flag.
    // Clock and Zone are the stopwatch's (empty: the system's).
    explicit TProductPages(TProject& Project, TStopwatch::TClock Clock = {}, QObject* Parent = nullptr);
    ~TProductPages() override;

    // ---- embedding ------------------------------------------------------
    // The contents of the tab sheets tabProduct and tabProject, without
    // parent until the main window puts them there. They are deleted with
    // this object (or with the window, whichever goes first).
    QWidget* ProductPage = nullptr;
    QWidget* ProjectPage = nullptr;

    // Fills the fields from the row (without setting the modified flag);
    // the project's IconFile takes the row's.
    void Load(const TProjectRow& Row);
    // Puts the fields into the row: every column the pages edit, the work
    // time and stopwatch start, the languages and the project's IconFile.
    void Store(TProjectRow& Row) const;
    // Empties every field (no project shown).
    void Clear();
    void ApplyLanguage();

    // The items of the type and environment boxes from the settings lists
    // (the texts stay); and, after a save, the boxes' texts moved to the top
    // of those lists.
    void FillComboLists();
    void RememberComboTexts();

    // Makes %PRJPATH%, %PRJFILE% and %PRJPRGFILE% of ExpandPathMacros read
    // the fields of these pages (until the pages are destroyed).
    void InstallPathMacros();

    // The label showing the project icon in the info panel: its clicks
    // reach imgPrjIconClick and imgPrjIconDblClick.
    void AttachIconLabel(QLabel* Label);

    // The lists embedded in the project page, with their tool bars: the
    // persons involved and the attached files. Their row counts decide the
    // split of the page's height (Settings.ListHeight 0).
    void SetPersRoleList(QWidget* ToolBar, QTreeWidget* List);
    void SetFilesList(QWidget* ToolBar, QTreeWidget* List);
    // Lays out the project page again (after the lists were loaded).
    void tabProjectResize();

    // ---- values -----------------------------------------------------------
    qint64 WorkTime() const { return m_WorkTime; }
    qint64 WorkTimeStart() const { return m_Stopwatch.Start(); }
    QString LanguagesText() const { return m_LanguagesText; }
    QString UserDefText() const;
    // Writes the text of a cell still open in its editor to its item.
    void CommitUserDefEditors() const;
    // The description with CR LF line ends.
    QString Description() const;
    // Sets the version field as a plug-in or the version list does (an
    // edit: it sets the modified flag).
    void SetProductVersion(const QString& Version);
    // Replaces the user-defined fields by the Name=Value lines of Text as
    // an edit (it sets the modified flag); used by plug-ins.
    void ReplaceUserDefText(const QString& Text);
    // The project was renamed in the navigation tree: an empty product name,
    // or one equal to the old project name, follows the new name (an edit).
    void ProjectRenamed(const QString& OldName, const QString& NewName);

    // ---- handlers (also reached through the controls) --------------------
    void btnPrjFileSelectClick(Qt::KeyboardModifiers Modifiers);
    void btnPrjPathSelectClick(Qt::KeyboardModifiers Modifiers);
    void btnPrjPrgFileSelectClick(Qt::KeyboardModifiers Modifiers);
    void btnPrjFileOpenClick();
    void btnPrjPathOpenClick();
    void btnPrjPrgFileOpenClick();
    void btnProdLangSelClick();
    void btnProdDescrEditClick();
    void btnProdWorkTimeAddClick();
    void btnProdWorkTimeStartClick();
    void UpdateWorkTimeStartButton();
    void vleUserDefDblClick();
    void imgPrjIconClick(Qt::KeyboardModifiers Modifiers);
    void imgPrjIconDblClick();

    // ---- controls ----------------------------------------------------------
    QGroupBox* grpProduct = nullptr;
    QLabel* lblProdName = nullptr;
    QLineEdit* txtProdName = nullptr;
    QLabel* lblProdEdition = nullptr;
    QLineEdit* txtProdEdition = nullptr;
    QLabel* lblProdType = nullptr;
    QComboBox* cbProdType = nullptr;
    QLabel* lblProdDescr = nullptr;
    QPlainTextEdit* txtProdDescr = nullptr;
    QToolButton* btnProdDescrEdit = nullptr;
    QLabel* lblProdVersion = nullptr;
    QLineEdit* txtProdVersion = nullptr;
    QToolButton* btnProdVer = nullptr;
    QMenu* pmnuPlgProdVer = nullptr;
    QToolButton* btnVerToVerList = nullptr;
    QLabel* lblProdLang = nullptr;
    QLineEdit* txtProdLang = nullptr;
    QToolButton* btnProdLangSel = nullptr;
    QLabel* lblProdWorkTime = nullptr;
    QLineEdit* txtProdWorkTime = nullptr;
    QToolButton* btnProdWorkTimeAdd = nullptr;
    QToolButton* btnProdWorkTimeStart = nullptr;
    QTableWidget* vleUserDef = nullptr;

    QLabel* lblProgLang = nullptr;
    QComboBox* cbProgLang = nullptr;
    QGroupBox* grpPrjFiles = nullptr;
    QLabel* lblPrjFile = nullptr;
    QLineEdit* txtPrjFile = nullptr;
    QToolButton* btnPrjFileSelect = nullptr;
    QToolButton* btnPrjFileOpen = nullptr;
    QLabel* lblPrjPath = nullptr;
    QLineEdit* txtPrjPath = nullptr;
    QToolButton* btnPrjPathSelect = nullptr;
    QToolButton* btnPrjPathOpen = nullptr;
    QLabel* lblPrjPrgFile = nullptr;
    QLineEdit* txtPrjPrgFile = nullptr;
    QToolButton* btnPrjPrgFileSelect = nullptr;
    QToolButton* btnPrjPrgFileOpen = nullptr;
    QGroupBox* grpPersRole = nullptr;
    QWidget* pnlPersRole = nullptr;
    QGroupBox* grpFiles = nullptr;
    QWidget* pnlFiles = nullptr;

    // The maximum lengths of the description and the version.
    static constexpr int DescriptionMaxLength = 4096;
    static constexpr int VersionMaxLength = 19;

signals:
    // Every edit (the project's Modified flag is already set).
    void Modified();
    // The product name, edition, type, version or description changed: the
    // info panel shows them (ProjectInfoNameText, ProjectInfoDescText).
    void PrjInfoChanged();
    // The icon file was reset or chosen: the info panel shows it.
    void IconFileChanged(const QString& IconFile);
    // btnVerToVerList: add the product version to the version list.
    void VerToVerListClicked();
    // btnProdVer (the product-version plug-in button).
    void ProdVerClicked();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildProductPage();
    void BuildProjectPage();
    void ConnectSignals();
    void SetModified();
    void FieldChanged();
    void InfoFieldChanged();
    void SetUserDefText(const QString& Text);
    void AddUserDefRow(int Row, const QString& Name, const QString& Value, const QString* Original);
    QString UserDefLine(int Row) const;
    void OpenUserDefValue(const QString& Value);
    void ShowFileOpenError(const QString& Path);
    Qt::KeyboardModifiers TakeClickModifiers(QObject* Button);

    TProject& m_Project;
    TStopwatch m_Stopwatch;
    qint64 m_WorkTime = 0;
    QString m_LanguagesText;
    bool m_Loading = false;
    bool m_PathMacrosInstalled = false;
    bool m_Destroying = false;
    QObject* m_UserDefViewport = nullptr;
    QPointer<QWidget> m_ProductPage;
    QPointer<QWidget> m_ProjectPage;
    QPointer<QObject> m_IconLabel;   // compared only: it may be half destroyed
    QPointer<QTreeWidget> m_PersRoleList;
    QPointer<QTreeWidget> m_FilesList;
    QPointer<QWidget> m_PersRoleToolBar;
    QPointer<QWidget> m_FilesToolBar;
    QObject* m_ClickSource = nullptr;
    Qt::KeyboardModifiers m_ClickModifiers;
};
