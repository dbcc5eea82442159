#pragma once
// The settings dialog: a tree of pages on the left, the chosen page on the
// right. Creation copies the settings record into the controls, OK copies
// them back (the record only: the settings file is written when the
// program ends). A few actions take effect at once and stay after Cancel:
// the language chosen (its texts stay loaded; the record keeps the old
// language), the two font buttons, the reset of the lists and the
// changelog format files.
//
// The dialog knows nothing of the main window: what it needs of it (the
// image list, the fonts applied at once, the text editor of the changelog
// page, the program file) comes in TSettingsHost, and the caller chooses
// the page to start on from what the window shows.

#include "core/changelogformatspage.h"

#include <QDialog>
#include <QIcon>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The page numbers of the dialog (the tree's nodes refer to them).
enum TSettingsPage : int {
    spRoot = 0,
    spGeneral = 1,
    spLists = 2,
    spProjects = 3,
    spSourcecodes = 4,
    spCustLic = 5,
    spChangelog = 6,
    spToDo = 7,
    spToDoView1 = 8,
    spToDoView2 = 9,
    spPersons = 10,
};

// The help anchor of a page in "settings.html" (empty for the root or an
// unknown page).
QString SettingsPageAnchor(int Page);

struct TSettingsHost {
    // An icon of the main window's image list by its index.
    std::function<QIcon(int)> Image;
    // Settings.NotesFont or Settings.SrcFont was changed by its font
    // button: the window applies it at once.
    std::function<void()> FontsChanged;
    // The editor behind the edit buttons of the changelog page.
    TTextEditorFunction TextEditor;
    // The full path of the program file (the start at login names it).
    QString ProgramFile;
};

class TfrmSettings : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSettings(TSettingsHost Host, QWidget* Parent = nullptr);
    ~TfrmSettings() override;

    // Selects the page Page (the root selects "Allgemein") and sets the list
    // choice of the lists page to its first entry, as the dialog does when
    // it is shown.
    void ShowPage(int Page);
    // The page shown, spRoot when none.
    int CurrentPage() const;

    // The handlers, public so that callers and tests run them as the
    // controls do.
    void btnOkClick();
    void btnHelpClick();
    void cbLanguageClick();
    void cbDescriptionChange();
    void btnResetDescrClick();
    void btnNotesFontSelClick();
    void btnSrcFontSelClick();

    // Cancel, Escape and the window's close box: a language chosen in the
    // dialog is given up, the texts loaded when the dialog opened are in
    // force again.
    void reject() override;

    // The changelog page.
    TChangelogFormatsPage* ChangelogPage() const { return m_Changelog; }

    // The registries of the page controls (texts, check boxes, numbers,
    // choice lists, letter boxes, colour options, enabling rules); defined
    // with the dialog's code.
    struct TControls;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    QWidget* AddPage(int Page, const char* Name, const char* TitleName);
    void BuildFrame();
    void BuildGeneralPage();
    void BuildListsPage();
    void BuildProjectsPage();
    void BuildToDoPage();
    void BuildToDoView1Page();
    void BuildToDoView2Page();
    void BuildPersonsPage();
    void BuildCustLicPage();
    void BuildSourcecodesPage();
    void ApplyLanguage();
    void BuildTree();
    void FillChoiceLists();
    void LoadControls();
    void LoadLists();
    void FillNameRows();
    void StoreControls();
    void UpdateEnabling();
    void ShowFontName(QLabel* Label, const TFontSettings& Font);
    void ChooseFont(TFontSettings& Font, QLabel* NameLabel);
    void tvSettingsChange(QTreeWidgetItem* Node);
    bool HandleKey(QWidget* Focus, QKeyEvent* Key);
    bool IsInPlaceEditor(QWidget* Focus) const;

    TSettingsHost m_Host;
    // The texts reject() puts back: the language the program had when the
    // dialog opened (or the one OK made the program's).
    QStringList m_TextsAtOpen;

    QTreeWidget* tvSettings = nullptr;
    QStackedWidget* pnlSettings = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;

    QLabel* lblLanguage = nullptr;
    QComboBox* cbLanguage = nullptr;
    QCheckBox* chkStartWithWindows = nullptr;
    QLabel* lblNotesFontName = nullptr;
    QLabel* lblSrcFontName = nullptr;
    QComboBox* cbSrcDefSyntax = nullptr;
    QComboBox* cbDescription = nullptr;
    QTreeWidget* lvToDoState = nullptr;
    QTreeWidget* lvToDoPriority = nullptr;
    std::vector<QPlainTextEdit*> m_ListEditors;   // in the order of SettingsListEditors()
    TChangelogFormatsPage* m_Changelog = nullptr;

    std::unique_ptr<TControls> m_C;
};

// Runs the dialog modally on page StartPage; true after OK (the record
// holds the new values then).
bool ShowSettingsDialog(QWidget* Parent, const TSettingsHost& Host, int StartPage);
