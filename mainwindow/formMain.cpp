/*
 * Implements the main window: a navigation tree on the left, page sets on the right, menus, tool
 * bar, status bar and tray icon. The constructor builds the controls, FormCreate initialises the
 * application and lets the modules build their pages, and the first show event runs FormShow,
 * which restores the layout and fills the tree. Selecting a node goes through tvNavChange, which
 * saves the old record before the new one is loaded. The modules are called at each of these
 * stages, in the order they were added. Closing stores everything in the shared Settings record
 * and writes it once.
 */
#include "mainwindow/formMain.h"

#include "core/cmdline.h"
#include "core/formSplash.h"
#include "core/helppage.h"
#include "core/language.h"
#include "core/schema.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "core/startup.h"
#include "core/widgetutils.h"
#include "core/xmldoc.h"
#include "mainwindow/changelogpage.h"
#include "mainwindow/columnlayout.h"
#include "mainwindow/formInfo.h"
#include "mainwindow/mainimages.h"
#include "mainwindow/mainmodule.h"
#include "mainwindow/navtree.h"
#include "mainwindow/maintexts.h"
#include "mainwindow/termination.h"
#include "mainwindow/windowbounds.h"
#include "platform/color.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "platform/singleinstance.h"
#include "platform/sysinfo.h"
#include "platform/waitcursor.h"
#include "settingsdialog/formSettings.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QLayout>
#include <QScreen>
#include <QWindow>
#include <QSignalBlocker>
#include <QSessionManager>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QValidator>
#include <QVBoxLayout>

#include <algorithm>

// Set by the constructor and cleared by the destructor; null while no main window exists.
TfrmMain* frmMain = nullptr;
// The web page and the contact address are the ones the about box shows;
// no donation page is configured.
QString ProductWebsiteUrl = ProductHomePage();
// While this is empty, FormCreate disables the donate item of the Help menu.
QString ProductDonateUrl;
QString ProductContactMail = ProductMailAddress();

namespace {

// Modal, so callers that show a wait cursor restore the normal one first.
void ShowWriteError(QWidget* Parent)
{
    Prompts().MessageBox(Parent, Lang("General|MsgWriteErrorText", "Beim Schreiben der Daten ist ein Fehler aufgetreten!"),
                         Lang("General|MsgWriteErrorTitle", "Fehler beim Schreiben der Daten"), TMsgIcon::Error,
                         TMsgButtons::Ok);
}

// The nine lists whose column layouts the window restores and stores.
struct TListLayout {
    // Object name of the QTreeWidget, which a module creates. FindList looks it up and gives null
    // while the page does not exist.
    const char* List;
    // Takes the record as a parameter so that ApplyLanguage can read the same member from a
    // default record and compare it with the live one.
    QString& (*FieldOf)(TSettings&);   // the layout in a settings record
    // Number of columns handed to the functions that store and restore the layout.
    int Columns;
    int AutoSizeTag;   // -1: none
    QString& Field() const { return FieldOf(Settings); }
};

// A new list needs a row here to have its layout stored and its column titles translated. The
// lambdas return references, so a row can be used to read and to write its setting.
const TListLayout ListLayouts[] = {
    {"lvPersRole", [] (TSettings& S) -> QString& { return S.PersRole.ColumnData; }, 5, 3},
    {"lvFiles", [] (TSettings& S) -> QString& { return S.Files.ColumnData; }, 4, 2},
    {"lvVer", [] (TSettings& S) -> QString& { return S.Version.ColumnData; }, 6, 3},
    {"lvToDo", [] (TSettings& S) -> QString& { return S.ToDo.ColumnData; }, 15, 5},
    {"lvPersons", [] (TSettings& S) -> QString& { return S.Persons.ColumnData; }, 7, 4},
    {"lvCustomers", [] (TSettings& S) -> QString& { return S.Customers.ColumnData; }, 8, 5},
    {"lvPrjOvrToDo", [] (TSettings& S) -> QString& { return S.OvrToDo.ColumnData; }, 17, 5},
    {"lvPrjOvrProjects", [] (TSettings& S) -> QString& { return S.OvrProjects.ColumnData; }, 7, -1},
    {"lvSrcFiles", [] (TSettings& S) -> QString& { return S.Snippets.FilesColumnData; }, 4, 2},
};

// The roots besides the projects root, with their texts and images.
struct TRootDef {
    TNavBranch Branch;
    const char* Key;
    // UTF-8 text, converted with fromUtf8 where it is used, since a default may hold umlauts.
    const char* Default;
    int Image;
};

// The projects root is in the table too. Being first, it is also what RootDef returns for a branch
// that has no row, such as None.
const TRootDef RootDefs[] = {
    {TNavBranch::Projects, "Main|tvNavRootProjects", "Projekte", niRootProjects},
    {TNavBranch::Persons, "Main|tvNavRootPersons", "Personen", niRootPersons},
    {TNavBranch::Customers, "Main|tvNavRootCustomers", "Kunden", niRootCustomers},
    {TNavBranch::Snippets, "Main|tvNavRootSourcecodes", "Code-Snippets", niRootSnippets},
};

const TRootDef& RootDef(TNavBranch Branch)
{
    for (const TRootDef& D : RootDefs) {
        if (D.Branch == Branch)
            return D;
    }
    return RootDefs[0];
}

// Names typed or pasted into a node may not hold the characters that the
// stored tree lists and file names cannot carry.
class TNavNameValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Returns Invalid rather than Intermediate, so the line edit refuses the change at once; a
    // paste with one forbidden character is refused as a whole. An empty text is acceptable here
    // and is turned down later by tvNavEdited, otherwise the user could not clear the field to
    // type a new name.
    State validate(QString& Input, int&) const override
    {
        for (QChar C : Input) {
            if (IsForbiddenNavChar(C))
                return Invalid;
        }
        return Acceptable;
    }
};

// In-place renaming of the tree's nodes: the window decides which text
// the node keeps.
class TNavDelegate : public QStyledItemDelegate {
public:
    // The tree is the delegate's parent and deletes it.
    TNavDelegate(TfrmMain* Main, TNavTree* Tree) : QStyledItemDelegate(Tree), m_Main(Main), m_Tree(Tree) {}

    // Keeps the standard editor and adds the validator, which is owned by the editor and goes away
    // with it.
    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                          const QModelIndex& Index) const override
    {
        QWidget* Editor = QStyledItemDelegate::createEditor(Parent, Option, Index);
        if (auto* Edit = qobject_cast<QLineEdit*>(Editor))
            Edit->setValidator(new TNavNameValidator(Edit));
        return Editor;
    }

    // Runs when the user commits the edit. tvNavEdited performs the rename in the database or
    // module and returns the text the node is to show; for a refused name that is the old text,
    // and then nothing is written to the model.
    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override
    {
        auto* Edit = qobject_cast<QLineEdit*>(Editor);
        QTreeWidgetItem* Node = m_Tree->ItemFromIndex(Index);
        if (!Edit || !Node)
            return;
        const QString Text = m_Main->tvNavEdited(Node, Edit->text());
        if (Text != Node->text(0))
            Model->setData(Index, Text, Qt::EditRole);
    }

private:
    TfrmMain* m_Main;
    TNavTree* m_Tree;
};

// Object names are more than labels here: ApplyLanguage picks texts by them and FindList and
// findChild locate controls by them. Returning the object allows naming it in the same expression
// that creates it.
template <typename T>
T* Named(T* Object, const char* Name)
{
    Object->setObjectName(QLatin1String(Name));
    return Object;
}

// The page comes with an empty layout without margins, ready for the controls that are put on it
// later.
QWidget* NewPage(QWidget* Parent, const char* Name)
{
    auto* Page = Named(new QWidget(Parent), Name);
    auto* Layout = new QVBoxLayout(Page);
    Layout->setContentsMargins(0, 0, 0, 0);
    return Page;
}

// Whether an editor belongs to a list or tree (the in-place editor of a
// node) or to a combo box or spin box rather than standing on its own.
bool IsPartOfOtherControl(const QWidget* W)
{
    // Starts at the parent, so the widget itself does not count, and stops after testing the
    // window. A line edit inside an editable combo box gives true, one placed directly on a page
    // gives false.
    for (const QWidget* P = W->parentWidget(); P; P = P->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(P) || qobject_cast<const QComboBox*>(P)
            || qobject_cast<const QAbstractSpinBox*>(P))
            return true;
        if (P->isWindow())
            break;
    }
    return false;
}

// Searches the whole child hierarchy, not just direct children. Null means that no list of that
// name has been created.
QTreeWidget* FindList(QWidget* Window, const char* Name)
{
    return Window->findChild<QTreeWidget*>(QLatin1String(Name));
}

} // namespace

// ---- construction ---------------------------------------------------------

TfrmMain::TfrmMain(QWidget* Parent) : QMainWindow(Parent)
{
    frmMain = this;
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(m_AppTitle);
    setWindowIcon(ProgramIcon());
    // Only the empty shell is built here. Database, settings and module pages come with
    // FormCreate, so the window must not be used before that has returned true.
    BuildControls();
    BuildMenus();
}

// FormDestroy runs while the controls and modules still exist. The global pointer is cleared only
// if it still refers to this window, since a later one may have replaced it.
TfrmMain::~TfrmMain()
{
    FormDestroy();
    if (frmMain == this)
        frmMain = nullptr;
}

// Takes ownership. Modules have to be added before FormCreate: once the window is created, a new
// module would have missed its FormCreate call, so it is discarded. A null module is ignored.
void TfrmMain::AddModule(std::unique_ptr<TMainModule> Module)
{
    if (Module && !m_Created)
        m_Modules.push_back(std::move(Module));
}

// The projects branch is handled by the window itself and therefore gives null, as does a branch
// that no module claims. If two modules claim the same branch, the one added first wins.
TMainModule* TfrmMain::BranchOwner(TNavBranch Branch) const
{
    if (Branch == TNavBranch::None || Branch == TNavBranch::Projects)
        return nullptr;
    for (const auto& M : m_Modules) {
        if (M->OwnedBranch() == Branch)
            return M.get();
    }
    return nullptr;
}

void TfrmMain::BuildControls()
{
    auto* Central = new QWidget(this);
    auto* CentralLayout = new QVBoxLayout(Central);
    CentralLayout->setContentsMargins(0, 0, 0, 0);
    m_Splitter = Named(new QSplitter(Qt::Horizontal, Central), "splNav");
    CentralLayout->addWidget(m_Splitter);

    tvNav = Named(new TNavTree(m_Splitter), "tvNav");
    // The delegate routes in-place renaming to tvNavEdited.
    tvNav->setItemDelegate(new TNavDelegate(this, tvNav));
    tvNav->setContextMenuPolicy(Qt::CustomContextMenu);
    // The tree asks CanDrop while a node is dragged and calls Drop for the move itself; both
    // decisions stay in the window.
    tvNav->CanDrop = [this](QTreeWidgetItem* D, QTreeWidgetItem* T) { return tvNavDragOver(D, T); };
    tvNav->Drop = [this](QTreeWidgetItem* D, QTreeWidgetItem* T) { tvNavDragDrop(D, T); };
    connect(tvNav, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* Current, QTreeWidgetItem*) {
                // Code that rebuilds or rearranges the tree sets m_NavUpdating, so that the
                // selection changes it causes neither save nor load a record.
                if (!m_NavUpdating)
                    tvNavChange(Current);
            });
    connect(tvNav, &QWidget::customContextMenuRequested, this, [this](const QPoint& Pos) {
        // A right click selects the node under the mouse first, because the menu's handlers work
        // on the current node. Over empty space the menu is for the node already selected.
        if (QTreeWidgetItem* Node = tvNav->itemAt(Pos))
            tvNav->setCurrentItem(Node);
        if (!tvNav->currentItem())
            return;
        pmnuNavPopup();
        pmnuNav->popup(tvNav->viewport()->mapToGlobal(Pos));
    });

    auto* Right = new QWidget(m_Splitter);
    auto* RightLayout = new QVBoxLayout(Right);
    RightLayout->setContentsMargins(0, 0, 0, 0);
    RightLayout->setSpacing(2);

    pnlTop = Named(new QWidget(Right), "pnlTop");
    auto* TopLayout = new QVBoxLayout(pnlTop);
    TopLayout->setContentsMargins(0, 0, 0, 0);
    pnlTopInfo = Named(new QWidget(pnlTop), "pnlTopInfo");
    // Without this the panel would not paint the background colour that FormCreate puts in its
    // palette.
    pnlTopInfo->setAutoFillBackground(true);
    TopLayout->addWidget(pnlTopInfo);
    auto* InfoLayout = new QHBoxLayout(pnlTopInfo);
    InfoLayout->setContentsMargins(6, 4, 6, 4);
    imgPrjIcon = Named(new QLabel(pnlTopInfo), "imgPrjIcon");
    imgPrjIcon->setFixedSize(32, 32);
    InfoLayout->addWidget(imgPrjIcon);
    auto* InfoTexts = new QVBoxLayout;
    InfoLayout->addLayout(InfoTexts, 1);
    lblPrjInfoName = Named(new QLabel(pnlTopInfo), "lblPrjInfoName");
    lblPrjInfoDescr = Named(new QLabel(pnlTopInfo), "lblPrjInfoDescr");
    for (QLabel* L : {lblPrjInfoName, lblPrjInfoDescr}) {
        // User data: never read as rich text.
        L->setTextFormat(Qt::PlainText);
        L->setTextInteractionFlags(Qt::NoTextInteraction);
        InfoTexts->addWidget(L);
    }
    QFont NameFont = lblPrjInfoName->font();
    NameFont.setBold(true);
    NameFont.setPointSizeF(NameFont.pointSizeF() * 1.3);
    lblPrjInfoName->setFont(NameFont);
    RightLayout->addWidget(pnlTop);

    pnlPages = Named(new QStackedWidget(Right), "pnlPages");
    RightLayout->addWidget(pnlPages, 1);
    // Shown by ShowPageSet whenever a node has no page of its own.
    m_EmptyPage = Named(new QWidget(pnlPages), "pnlEmpty");
    pnlPages->addWidget(m_EmptyPage);

    pcProject = Named(new QTabWidget(pnlPages), "pcProject");
    tabProduct = NewPage(pcProject, "tabProduct");
    tabProject = NewPage(pcProject, "tabProject");
    tabVersions = NewPage(pcProject, "tabVersions");
    tabToDo = NewPage(pcProject, "tabToDo");
    tabNotes = NewPage(pcProject, "tabNotes");
    tabChangelog = NewPage(pcProject, "tabChangelog");
    // The object names serve as tab titles until ApplyLanguage replaces them by looking up texts
    // under the same names.
    for (QWidget* Tab : {tabProduct, tabProject, tabVersions, tabToDo, tabNotes, tabChangelog})
        pcProject->addTab(Tab, Tab->objectName());
    pcPrjOvr = Named(new QTabWidget(pnlPages), "pcPrjOvr");
    pnlPersons = NewPage(pnlPages, "pnlPersons");
    pnlCustomers = NewPage(pnlPages, "pnlCustomers");
    pnlSources = NewPage(pnlPages, "pnlSources");
    // The casts give the list one common element type; the tab widgets and plain pages would not
    // deduce to one.
    for (QWidget* Page : {static_cast<QWidget*>(pcProject), static_cast<QWidget*>(pcPrjOvr), pnlPersons,
                          pnlCustomers, pnlSources})
        pnlPages->addWidget(Page);
    // Each tab has its own counts in the status bar, so a change of tab writes them anew.
    connect(pcProject, &QTabWidget::currentChanged, this, [this] { UpdateStatusBar(); });
    connect(pcPrjOvr, &QTabWidget::currentChanged, this, [this] { UpdateStatusBar(); });

    m_Splitter->addWidget(tvNav);
    m_Splitter->addWidget(Right);
    // Extra width goes to the pages while the tree keeps its own when the window is resized.
    m_Splitter->setStretchFactor(1, 1);
    setCentralWidget(Central);

    QStatusBar* Bar = Named(new QStatusBar(this), "sbMain");
    sbMainPanel0 = Named(new QLabel(Bar), "sbMainPanel0");
    sbMainPanel1 = Named(new QLabel(Bar), "sbMainPanel1");
    for (QLabel* L : {sbMainPanel0, sbMainPanel1})
        L->setTextFormat(Qt::PlainText);
    sbMainPanel0->setMinimumWidth(220);
    Bar->addWidget(sbMainPanel0);
    Bar->addWidget(sbMainPanel1, 1);
    setStatusBar(Bar);

    ShowProjectIcon(QString());
}

void TfrmMain::BuildMenus()
{
    QMenuBar* Bar = menuBar();
    auto AddMenu = [&](const char* Name) {
        QMenu* M = Named(new QMenu(Bar), Name);
        Bar->addMenu(M);
        return M;
    };
    // The window is the parent of the action, so ApplyLanguage finds it with findChildren and
    // translates it by name. A negative image number means no icon.
    auto AddAction = [&](QMenu* Menu, const char* Name, int Image, const QKeySequence& Key = {}) {
        QAction* A = Named(new QAction(this), Name);
        if (Image >= 0)
            A->setIcon(MainImage(Image));
        A->setShortcut(Key);
        Menu->addAction(A);
        return A;
    };

    mnuFile = AddMenu("mnuFile");
    mnuFileNewPrj = AddAction(mnuFile, "mnuFileNewPrj", niNewProject);
    mnuFileNewSnippet = AddAction(mnuFile, "mnuFileNewSnippet", niNewSnippet);
    mnuFile->addSeparator();
    mnuFileSrcSearch = AddAction(mnuFile, "mnuFileSrcSearch", 10, QKeySequence(Qt::CTRL | Qt::Key_Q));
    mnuFile->addSeparator();
    mnuFileExit = AddAction(mnuFile, "mnuFileExit", -1);

    mnuPlugins = AddMenu("mnuPlugins");
    mnuPlugins->menuAction()->setVisible(false);

    mnuExtras = AddMenu("mnuExtras");
    mnuExtrasSettings = AddAction(mnuExtras, "mnuExtrasSettings", 8, QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuExtrasPlugins = AddAction(mnuExtras, "mnuExtrasPlugins", -1, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P));

    mnuHelp = AddMenu("mnuHelp");
    mnuHelpHelp = AddAction(mnuHelp, "mnuHelpHelp", 27, QKeySequence(Qt::Key_F1));
    mnuHelp->addSeparator();
    mnuHelpWebsite = AddAction(mnuHelp, "mnuHelpWebsite", 28);
    mnuHelpEMail = AddAction(mnuHelp, "mnuHelpEMail", 16);
    mnuHelpDonate = AddAction(mnuHelp, "mnuHelpDonate", -1);
    mnuHelp->addSeparator();
    mnuHelpInfo = AddAction(mnuHelp, "mnuHelpInfo", 29);

    // Tool buttons run their menu item and follow its enabled state, so a
    // module that connects and enables the menu item serves both.
    tbMain = Named(addToolBar(QString()), "tbMain");
    tbMain->setMovable(false);
    // The button is a separate action because it has its own object name and so its own text.
    // Triggering a disabled menu item does nothing, so a button cannot bypass its item's state.
    auto AddTool = [&](const char* Name, QAction* Item) {
        QAction* A = Named(new QAction(Item->icon(), QString(), this), Name);
        tbMain->addAction(A);
        connect(A, &QAction::triggered, Item, &QAction::trigger);
        // The signal also comes for changes of text or icon; copying just the enabled state is
        // harmless then and leaves the button's own text alone.
        connect(Item, &QAction::changed, A, [A, Item] { A->setEnabled(Item->isEnabled()); });
        return A;
    };
    tbMainNewProject = AddTool("tbMainNewProject", mnuFileNewPrj);
    tbMainNewSnippet = AddTool("tbMainNewSnippet", mnuFileNewSnippet);
    tbSrcSearch = AddTool("tbSrcSearch", mnuFileSrcSearch);
    tbMain->addSeparator();
    tbMainSettings = AddTool("tbMainSettings", mnuExtrasSettings);
    tbMain->addSeparator();
    tbMainHelp = AddTool("tbMainHelp", mnuHelpHelp);
    tbMainInfo = AddTool("tbMainInfo", mnuHelpInfo);

    pmnuNav = Named(new QMenu(this), "pmnuNav");
    pmnuNavNew = AddAction(pmnuNav, "pmnuNavNew", niNewProject);
    pmnuNavNewFolder = AddAction(pmnuNav, "pmnuNavNewFolder", niFolder);
    pmnuNav->addSeparator();
    pmnuNavRename = AddAction(pmnuNav, "pmnuNavRename", 8);
    pmnuNavDelete = AddAction(pmnuNav, "pmnuNavDelete", 9);

    pmnuTray = Named(new QMenu(this), "pmnuTray");
    pmnuTrayShow = AddAction(pmnuTray, "pmnuTrayShow", -1);
    pmnuTray->setDefaultAction(pmnuTrayShow);
    pmnuTray->addSeparator();
    pmnuTrayExit = AddAction(pmnuTray, "pmnuTrayExit", -1);

    // These four menus stay empty until FormCreate calls BuildStateMenus.
    pmnuToDoState = Named(new QMenu(this), "pmnuToDoState");
    pmnuToDoPriority = Named(new QMenu(this), "pmnuToDoPriority");
    pmnuPrjOvrToDoState = Named(new QMenu(this), "pmnuPrjOvrToDoState");
    pmnuPrjOvrToDoPriority = Named(new QMenu(this), "pmnuPrjOvrToDoPriority");

    connect(mnuFileNewPrj, &QAction::triggered, this, &TfrmMain::mnuFileNewPrjClick);
    // Goes to Close and not to QWidget::close, so that closeEvent can tell a wish to end the
    // program from a click on the title bar's close button, which may only minimize.
    connect(mnuFileExit, &QAction::triggered, this, &TfrmMain::Close);
    connect(mnuExtrasSettings, &QAction::triggered, this, &TfrmMain::mnuExtrasSettingsClick);
    connect(pmnuTrayExit, &QAction::triggered, this, &TfrmMain::Close);
    connect(pmnuTrayShow, &QAction::triggered, this, &TfrmMain::ShowFromTray);
    connect(mnuHelpHelp, &QAction::triggered, this, &TfrmMain::mnuHelpHelpClick);
    // The address is read at the click, but whether the item is enabled is decided once, in
    // FormCreate.
    connect(mnuHelpWebsite, &QAction::triggered, this, [this] { OpenWebPage(ProductWebsiteUrl); });
    connect(mnuHelpDonate, &QAction::triggered, this, [this] { OpenWebPage(ProductDonateUrl); });
    connect(mnuHelpEMail, &QAction::triggered, this, &TfrmMain::mnuHelpEMailClick);
    connect(pmnuNavNew, &QAction::triggered, this, &TfrmMain::pmnuNavNewClick);
    connect(pmnuNavNewFolder, &QAction::triggered, this, &TfrmMain::pmnuNavNewFolderClick);
    connect(pmnuNavRename, &QAction::triggered, this, &TfrmMain::pmnuNavRenameClick);
    connect(pmnuNavDelete, &QAction::triggered, this, &TfrmMain::pmnuNavDeleteClick);

    // Actions of the subsystems that are not part of the window stay off
    // until their module connects them.
    for (QAction* A : {mnuFileNewSnippet, mnuFileSrcSearch, mnuExtrasPlugins, mnuHelpInfo})
        A->setEnabled(false);
    for (QAction* A : {tbMainNewSnippet, tbSrcSearch, tbMainInfo})
        A->setEnabled(false);
}

// The state and priority submenus: one item per state (priority), its data
// the index, shortcut Ctrl (Alt) and the number.
void TfrmMain::BuildStateMenus()
{
    // Item 0 of the state menu is named "pmnuToDoState1", carries the data 0 and has the shortcut
    // Ctrl+1; item 8 ends with Ctrl+9. Names and keys count from 1, the data from 0. Count must
    // not exceed 9, as the digit keys end there. The items start disabled. Clearing first lets the
    // menus be built again.
    auto Fill = [](QMenu* Menu, const char* Prefix, int Count, Qt::KeyboardModifier Mod) {
        Menu->clear();
        for (int i = 0; i < Count; ++i) {
            auto* A = new QAction(Menu);
            A->setObjectName(QLatin1String(Prefix) + QString::number(i + 1));
            A->setData(i);
            A->setShortcut(QKeySequence(QKeyCombination(Mod, Qt::Key(Qt::Key_1 + i))));
            A->setEnabled(false);
            Menu->addAction(A);
        }
    };
    Fill(pmnuToDoState, "pmnuToDoState", 9, Qt::ControlModifier);
    Fill(pmnuPrjOvrToDoState, "pmnuPrjOvrToDoState", 9, Qt::ControlModifier);
    Fill(pmnuToDoPriority, "pmnuToDoPriority", 5, Qt::AltModifier);
    Fill(pmnuPrjOvrToDoPriority, "pmnuPrjOvrToDoPriority", 5, Qt::AltModifier);
    UpdateStateMenuCaptions();
    UpdateStateMenuIcons();
}

// The icons of the state and priority items, by each item's index, on
// whatever items the menus hold; none when the settings show no icons.
void TfrmMain::UpdateStateMenuIcons()
{
    const bool StateIcons = Settings.ToDo.StateUse.contains(QLatin1Char('I'), Qt::CaseInsensitive);
    const bool PriorityIcons = Settings.ToDo.PriorityUse.contains(QLatin1Char('I'), Qt::CaseInsensitive);
    auto Apply = [](QMenu* Menu, int FirstImage, bool Icons) {
        for (QAction* A : Menu->actions()) {
            bool Ok = false;
            const int Index = A->data().toInt(&Ok);
            // An item without a number as its data, such as a separator, keeps its icon. Item data
            // 2 of a state menu gets image 50 + 2 = 52. The nine states take images 50 to 58,
            // which is why the priorities begin at 59.
            if (Ok)
                A->setIcon(Icons ? MainImage(FirstImage + Index) : QIcon());
        }
    };
    Apply(pmnuToDoState, 50, StateIcons);
    Apply(pmnuPrjOvrToDoState, 50, StateIcons);
    Apply(pmnuToDoPriority, 59, PriorityIcons);
    Apply(pmnuPrjOvrToDoPriority, 59, PriorityIcons);
}

void TfrmMain::UpdateStateMenuCaptions()
{
    // Captions go by position, not by item data. Item i takes entry i + 1 of the strings, so entry
    // 0 is not used here. The limits of 9 and 5 leave alone any items added behind the built-in
    // ones.
    for (QMenu* Menu : {pmnuToDoState, pmnuPrjOvrToDoState}) {
        const QList<QAction*> Items = Menu->actions();
        for (int i = 0; i < Items.size() && i < 9; ++i)
            Items[i]->setText(StateCaption(Settings.ToDo.StateUse, i + 1, Settings.ToDo.StateStrings[size_t(i + 1)]));
    }
    for (QMenu* Menu : {pmnuToDoPriority, pmnuPrjOvrToDoPriority}) {
        const QList<QAction*> Items = Menu->actions();
        for (int i = 0; i < Items.size() && i < 5; ++i)
            Items[i]->setText(
                StateCaption(Settings.ToDo.PriorityUse, i + 1, Settings.ToDo.PriorityStrings[size_t(i + 1)]));
    }
}

// ---- creation -------------------------------------------------------------

bool TfrmMain::FormCreate(const QString& ExeFileName)
{
    // Must return true before the window is shown. After a false the start is over: m_Created is
    // still unset, so a close is accepted without saving anything and FormDestroy skips the
    // modules.
    m_ExeFileName = ExeFileName;
    if (!HasCmdSwitch(QStringLiteral("NOSPLASH"))) {
        frmSplash = new TfrmSplash(ExeFileName);
        frmSplash->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        frmSplash->show();
        frmSplash->SetState(Lang("Info|lblStateInitDB", "Initialisiere Datenbank..."));
        // No event loop is running yet, so the splash window is given this chance to paint before
        // the initialisation blocks.
        QApplication::processEvents();
    }
    SkipPersonsSearch = false;
    UserSettingsDoc = std::make_unique<TXmlDoc>(QStringLiteral("?xml"));

    // A positive result is an error code and is reported. A result of -1 ends the start without a
    // message. Other values let the start go on.
    const int Result = InitApplication(ExeFileName);
    if (Result > 0) {
        Prompts().MessageBox(this, InitErrorText(Result), QStringLiteral("Initialization"), TMsgIcon::Error,
                             TMsgButtons::Ok);
        return false;
    }
    if (Result == -1)
        return false;
    // From here on AddModule refuses new modules, the show event runs FormShow and closing saves
    // the session.
    m_Created = true;
    CurrentProject = TProject();
    m_ProjectRow = TProjectRow();

    if (frmSplash) {
        frmSplash->ApplyTexts();
        frmSplash->SetState(Lang("Info|lblStatePlugins", "Lade Plugins..."));
        QApplication::processEvents();
    }
    // The modules build their pages (the plug-in host loads its plug-ins
    // and builds the Plugins menu here).
    for (const auto& M : m_Modules)
        M->FormCreate(*this);
    // The changelog page's formats button opens the settings on that page.
    if (auto* Changelog = findChild<TChangelogPage*>())
        Changelog->SetFormatsOpener([this] { OpenSettings(spChangelog); });
    if (frmSplash) {
        frmSplash->SetState(Lang("Info|lblStateInitApp", "Initialisiere Programmoberfläche..."));
        QApplication::processEvents();
    }

    // Created hidden; AppEventMinimize shows it when the window goes to the notification area.
    TrayIcon = new QSystemTrayIcon(windowIcon(), this);
    TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    TrayIcon->setToolTip(QStringLiteral("Halvorn Manager"));
    TrayIcon->setContextMenu(pmnuTray);
    connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason Reason) {
        // Other reasons, such as the click that opens the context menu, must not bring the window
        // up.
        if (Reason == QSystemTrayIcon::Trigger || Reason == QSystemTrayIcon::DoubleClick)
            ShowFromTray();
    });

    pnlTop->setVisible(!Settings.HideTopBar);
    QPalette Pal = pnlTopInfo->palette();
    Pal.setColor(QPalette::Window, ColorToQColor(Settings.InfoBackColor));
    pnlTopInfo->setPalette(Pal);
    // The labels take their text colour from the palette's WindowText role, the panel its
    // background from Window.
    for (auto [Label, Color] : {std::pair{lblPrjInfoName, Settings.InfoNameColor},
                                std::pair{lblPrjInfoDescr, Settings.InfoDescColor}}) {
        QPalette P = Label->palette();
        P.setColor(QPalette::WindowText, ColorToQColor(Color));
        Label->setPalette(P);
    }
    // Nothing is selected in the tree yet, so the empty page is shown.
    ShowPageSet(nullptr);
    BuildStateMenus();
    tvNav->FoldersOnTop = Settings.SortFoldersOnTop;

    // The window's layout of the last run.
    if (Settings.Layout.LastProjectTab >= 0 && Settings.Layout.LastProjectTab < pcProject->count())
        pcProject->setCurrentIndex(Settings.Layout.LastProjectTab);
    // pcPrjOvr is created without tabs, so this has to come after the modules' FormCreate. The
    // range check covers a stored tab that no longer exists.
    if (Settings.Layout.LastPrjOvrTab >= 0 && Settings.Layout.LastPrjOvrTab < pcPrjOvr->count())
        pcPrjOvr->setCurrentIndex(Settings.Layout.LastPrjOvrTab);

    // An address that is empty would leave the item with nothing to open.
    mnuHelpWebsite->setEnabled(!ProductWebsiteUrl.isEmpty());
    mnuHelpDonate->setEnabled(!ProductDonateUrl.isEmpty());
    mnuHelpEMail->setEnabled(!ProductContactMail.isEmpty());

    // A request to activate the running instance brings this window to the front, also out of the
    // notification area.
    if (InstanceGuard)
        connect(InstanceGuard, &TSingleInstance::ActivateRequested, this, &TfrmMain::ShowFromTray);
    // A logout or a SIGTERM must not lose the settings: they are saved
    // once, without asking about running stopwatches (their start stays
    // stored, as at a normal close), and nothing modal runs on that path.
    if (auto* App = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(App, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
            if (m_Closed || m_SessionSaved)
                return;
            // m_Closed is left unset here because the logout can still be cancelled. The window
            // then stays usable, and eventFilter withdraws m_SessionSaved at the next key or mouse
            // press.
            SaveSessionState();
            m_SessionSaved = true;
        });
        connect(App, &QCoreApplication::aboutToQuit, this, [this] { EndSession(); });
    }
    // EndSession comes before quit so that closeEvent finds m_Closed set and accepts without
    // asking.
    m_Termination = new TTerminationNotifier(this);
    connect(m_Termination, &TTerminationNotifier::TerminationRequested, this, [this] {
        EndSession();
        // The window is closed already, so closing all windows ends the
        // event loop (a modal dialog's too) without a question; the main
        // block destroys the window.
        QCoreApplication::quit();
    });
    // Installed on the application, so eventFilter sees the events of all its objects and has to
    // sort out the unwanted ones early. FormDestroy removes it again.
    QApplication::instance()->installEventFilter(this);
    return true;
}

// ---- showing --------------------------------------------------------------

void TfrmMain::showEvent(QShowEvent* Event)
{
    QMainWindow::showEvent(Event);
    // Show events come again after hiding and restoring, but FormShow belongs to the first one.
    // The flag is set before the call so that a show event raised during it does not start it a
    // second time.
    if (!m_Created || m_Shown)
        return;
    m_Shown = true;
    FormShow();
}

// The stored width of the navigation tree. The pages have a minimum width
// of their own; when the window is too narrow for both, it grows rather than
// squeezing the tree to nothing (which would then be stored as its width),
// but never beyond the usable width of its screen: long texts in the pages
// must not push the window off the screen.
void TfrmMain::RestoreNavBarWidth(const QRect& Available)
{
    // With a stored width of 250, a handle of 5 and pages that need 600, the window must be at
    // least 855 wide. At 700 it grows to 855; on a screen with 800 usable pixels it stops at 800.
    // Zero or less means that no width is stored, and the splitter is left as it is.
    const int Nav = Settings.Layout.NavBarWidth;
    if (Nav <= 0)
        return;
    QWidget* Pages = m_Splitter->widget(1);
    const int PagesMin = Pages ? qMax(Pages->minimumSizeHint().width(), Pages->minimumWidth()) : 0;
    // The last part is the width the window has outside the splitter, not counted when negative.
    int Needed = Nav + m_Splitter->handleWidth() + PagesMin
                 + (width() - m_Splitter->width() > 0 ? width() - m_Splitter->width() : 0);
    if (!Available.isEmpty())
        Needed = qMin(Needed, Available.width());
    // A maximized window keeps its size; then only the division between tree and pages changes.
    if (!isMaximized() && width() < Needed) {
        resize(Needed, height());
        // The layout is carried out at once, because setSizes below reads the splitter's new
        // width.
        if (QLayout* L = layout())
            L->activate();
    }
    // When the two widths exceed the splitter, QSplitter shares out the shortfall itself, so the
    // sum need not fit exactly.
    m_Splitter->setSizes({Nav, qMax(PagesMin, m_Splitter->width() - Nav - m_Splitter->handleWidth())});
}

// The usable area of the screen the stored position lies on.
QRect TfrmMain::StoredScreenArea() const
{
    // A -1 in either coordinate counts as no stored position, and a null point is passed on.
    // Otherwise the stored corner picks the screen, which matters with several monitors.
    const bool Centred = Settings.FormTop == -1 || Settings.FormLeft == -1;
    return AvailableScreenArea(Centred ? QPoint() : QPoint(Settings.FormLeft, Settings.FormTop));
}

// Pages whose minimum size exceeds the screen (long language texts) would
// force the window beyond it: the window's minimum is then the screen's
// usable size, and the pages make do with that.
void TfrmMain::CapMinimumSizeToScreen(const QRect& Available)
{
    QLayout* L = layout();
    if (!L || Available.isEmpty())
        return;
    // Activated first so that the minimum reflects the present texts and not those from before a
    // change. Width and height are capped separately: a minimum of 1500 on a screen 1366 wide sets
    // the window's minimum width to 1366 and leaves the height alone. An explicit minimum takes
    // precedence over the one from the layout.
    L->activate();
    const QSize Min = L->totalMinimumSize();
    if (Min.width() > Available.width())
        setMinimumWidth(Available.width());
    if (Min.height() > Available.height())
        setMinimumHeight(Available.height());
}

// The stored size, before the pages are filled (their lists fit their
// columns to it).
void TfrmMain::RestoreWindowSize()
{
    const QRect Available = StoredScreenArea();
    CapMinimumSizeToScreen(Available);
    // Only the size of the result is used, hence the -1 for both coordinates. The position has to
    // wait for RestoreWindowBounds, when the texts are in place.
    resize(MainWindowBounds(Available, QSize(Settings.FormWidth, Settings.FormHeight), -1, -1).size());
    if (QLayout* L = layout())
        L->activate();
    RestoreNavBarWidth(Available);
}

// Size and position from the settings, as the last step of the first show
// (the window is not on the screen yet), when its contents, texts included,
// have their final minimum size. The stored position is that of the frame
// (what SaveWindowState stores) and is set as a frame position: under a
// window manager that adds its frame only once the window appears, a plain
// position would be taken for the contents and the window would move up by
// the title bar's height at every start. Any resize after that would make
// the position a contents position again, so the size comes first.
void TfrmMain::RestoreWindowBounds()
{
    const QRect Available = StoredScreenArea();
    CapMinimumSizeToScreen(Available);
    RestoreNavBarWidth(Available);
    // The real size now (a layout minimum can exceed the stored size).
    const QRect Bounds = MainWindowBounds(Available, size(), Settings.FormLeft, Settings.FormTop);
    // Done before the position is set, and only if needed, since a resize afterwards would spoil
    // the frame position.
    if (Bounds.size() != size())
        resize(Bounds.size());
    if (QWindow* Handle = windowHandle())
        Handle->setFramePosition(Bounds.topLeft());
    move(Bounds.topLeft());
}

void TfrmMain::FormShow()
{
    // Runs once, in an order that matters: the lists get their columns and the window its size
    // before the texts, the texts and font come before the tree, and the selected node is loaded
    // before the final bounds are set. The modules are called at the start with FormShow and at
    // the end with FirstShown.
    raise();
    activateWindow();
    for (const auto& M : m_Modules)
        M->FormShow(*this);
    SetListAutoSize();
    RestoreColumnLayouts();
    RestoreWindowSize();

    // The language's font before the tree is filled: a font change makes
    // the tree lay out all its nodes again.
    ApplyLanguage();
    FillProjectTree();
    RebuildNavRoot(TNavBranch::Persons);
    RebuildNavRoot(TNavBranch::Customers);
    RebuildNavRoot(TNavBranch::Snippets);
    // The tree was filled with m_NavUpdating set. It is no longer set now, so this selection
    // passes through tvNavChange and loads the stored node's record and page.
    SelectNavPath(Settings.LastNavItem);
    RefreshListLayout();
    RestoreWindowBounds();
    // Maximized after the normal bounds are set, so that leaving the maximized state returns to
    // them.
    if (Settings.WindowState == 1)
        setWindowState(windowState() | Qt::WindowMaximized);
    else
        setWindowState(windowState() & ~Qt::WindowMaximized);
    // The pointer has to become null here: FormCloseQuery takes a splash window that still exists
    // as a sign that the start did not complete and then stores nothing.
    if (frmSplash) {
        frmSplash->close();
        delete frmSplash;
        frmSplash = nullptr;
    }
    for (const auto& M : m_Modules)
        M->FirstShown(*this);
    ReleaseLoadingMutex();
}

void TfrmMain::SetListAutoSize()
{
    // The overview's project list has the tag -1 and is left out, as no column of it follows the
    // list's width.
    for (const TListLayout& L : ListLayouts) {
        if (L.AutoSizeTag >= 0)
            SetColumnAutoSize(FindList(this, L.List), L.AutoSizeTag, Settings.ListAutoSize);
    }
}

void TfrmMain::RestoreColumnLayouts()
{
    // Lists whose module is absent are passed over, and StoreColumnLayouts passes over them in the
    // same way, so the two stay a matching pair.
    for (const TListLayout& L : ListLayouts) {
        if (QTreeWidget* List = FindList(this, L.List))
            RestoreColumnLayout(List, L.Field(), L.Columns);
    }
}

void TfrmMain::StoreColumnLayouts()
{
    // A list that does not exist keeps its stored layout.
    for (const TListLayout& L : ListLayouts) {
        if (QTreeWidget* List = FindList(this, L.List))
            L.Field() = StoreColumnLayout(List, L.Columns);
    }
}

void TfrmMain::RefreshListLayout()
{
    for (const auto& M : m_Modules)
        M->RefreshListLayout(*this);
}

// ---- texts ----------------------------------------------------------------

void TfrmMain::ApplyLanguage()
{
    // Runs at the first show and again after each accepted settings dialog, so a step added here
    // must be repeatable. The application title is read before the menus, because their texts are
    // looked up with it.
    ApplyLanguageFont(this);
    m_AppTitle = Lang("Main|frmTitle", "Halvorn Manager");
    setWindowTitle(m_AppTitle);
    SortMarkerAsc = Lang("General|colSortAsc", "°");
    SortMarkerDesc = Lang("General|colSortDesc", "^");

    // The window's own menus, items, tool buttons (their text is the
    // hint) and tab sheets.
    for (QMenu* Menu : findChildren<QMenu*>()) {
        // An empty text means that the name is unknown to the table; the menu then keeps its
        // title, so menus made by modules are not blanked.
        const QString Text = MainControlText(Menu->objectName(), m_AppTitle);
        if (!Text.isEmpty())
            Menu->setTitle(Text);
    }
    for (QAction* Action : findChildren<QAction*>()) {
        const QString Text = MainControlText(Action->objectName(), m_AppTitle);
        if (Text.isEmpty())
            continue;
        Action->setText(Text);
        Action->setToolTip(Text);
    }
    for (int i = 0; i < pcProject->count(); ++i) {
        const QString Text = MainControlText(pcProject->widget(i)->objectName(), m_AppTitle);
        if (!Text.isEmpty())
            pcProject->setTabText(i, Text);
    }
    // Reset to the wording for projects. pmnuNavPopup chooses the wording for the selected branch
    // before the menu opens.
    pmnuNavNew->setText(Lang("Main|pmnuNavNewPrj", "&Neues Projekt erstellen"));

    // Column titles of every list there is, by the columns' tags.
    for (const TListLayout& L : ListLayouts) {
        QTreeWidget* List = FindList(this, L.List);
        if (!List)
            continue;
        for (int c = 0; c < List->columnCount(); ++c) {
            QString Key, Default;
            // The column's tag in UserRole decides on the caption, not its index, so the title
            // belongs to the column's content. Columns unknown to the table keep their title.
            if (ListColumnCaption(List->objectName(), List->headerItem()->data(c, Qt::UserRole).toInt(), Key,
                                  Default))
                List->headerItem()->setText(c, GetLangText(Key, Default));
        }
    }

    ApplySelectionBoxTexts();
    for (const auto& M : m_Modules)
        M->ApplyLanguage(*this);
    // The built-in widths are too narrow for some captions in some
    // languages and fonts: while a list still has its built-in layout, its
    // shown columns are widened to their whole caption and a sort mark.
    // A layout the user made is left as it is.
    static TSettings Defaults;
    // The room needed for a blank and the sort marker with more characters, measured in the font
    // just applied.
    const int Mark = lblPrjInfoName->fontMetrics().horizontalAdvance(
        QLatin1Char(' ') + (SortMarkerAsc.size() > SortMarkerDesc.size() ? SortMarkerAsc : SortMarkerDesc));
    for (const TListLayout& L : ListLayouts) {
        // Both sides read the same member, one from the live settings and one from a default
        // record. Equal texts mean that the layout is still the built-in one.
        if (L.Field() == L.FieldOf(Defaults))
            FitColumnsToCaptions(FindList(this, L.List), Mark);
    }
    UpdateStateMenuCaptions();
    LoadSpecialChars(Settings.ProgramDir);
}

// The selection boxes whose entries are texts, on the pages that have them.
// Filling them is no user choice: their change handlers do not run.
void TfrmMain::ApplySelectionBoxTexts()
{
    // Gives null for a box whose page was not built; each block below is skipped then.
    auto Box = [this](const char* Name) { return findChild<QComboBox*>(QLatin1String(Name)); };

    if (QComboBox* C = Box("cmbPrjOvrProjectsSearchField")) {
        const QSignalBlocker Block(C);
        C->clear();
        C->addItem(Lang("Main|cmbPrjOvrProjectsSearchFieldAll", "Textfelder"));
        C->setCurrentIndex(0);
    }

    if (QComboBox* C = Box("cbChangelogFormat")) {
        const QSignalBlocker Block(C);
        // A default format in the settings wins over the one used last.
        const QString Wanted =
            Settings.Changelog.DefaultFormat.isEmpty() ? Settings.Changelog.RecentFormat : Settings.Changelog.DefaultFormat;
        // This box is not refilled, since its entries are format names and not translated texts.
        // The selection is cleared first, so a wanted format that is not in the list leaves the
        // box without a selection.
        C->setCurrentIndex(-1);
        for (int i = 0; i < C->count(); ++i) {
            if (C->itemText(i).compare(Wanted, Qt::CaseInsensitive) == 0) {
                C->setCurrentIndex(i);
                break;
            }
        }
    }
    if (QComboBox* C = Box("cbChangelogState")) {
        const QSignalBlocker Block(C);
        C->clear();
        C->addItems(ChangelogStateTexts(Settings.ToDo.StateUse, Settings.ToDo.StateStrings));
        // A stored state outside the present list selects nothing, unlike the search boxes below,
        // which go through StoredIndexOrFirst.
        C->setCurrentIndex(Settings.Changelog.RecentState >= 0 && Settings.Changelog.RecentState < C->count()
                               ? Settings.Changelog.RecentState
                               : -1);
    }
    if (QComboBox* C = Box("cmbPersonsSearchField")) {
        const QSignalBlocker Block(C);
        C->clear();
        C->addItems(PersonsSearchFieldTexts());
        C->setCurrentIndex(StoredIndexOrFirst(Settings.Persons.LastSearchField, C->count()));
    }
    if (QComboBox* C = Box("cmbCustomersSearchField")) {
        const QSignalBlocker Block(C);
        C->clear();
        C->addItems(CustomersSearchFieldTexts());
        C->setCurrentIndex(StoredIndexOrFirst(Settings.Customers.LastSearchField, C->count()));
    }
    if (QComboBox* C = Box("cmbCustomersLicFilter")) {
        const QSignalBlocker Block(C);
        C->clear();
        C->addItems(LicenseFilterTexts());
        C->setCurrentIndex(StoredIndexOrFirst(Settings.Customers.LicenseFilter, C->count()));
    }
}

// Panel 0 is the left one; any other number means the right one.
void TfrmMain::SetStatusText(int Panel, const QString& Text)
{
    (Panel == 0 ? sbMainPanel0 : sbMainPanel1)->setText(Text);
}

QString TfrmMain::StatusText(int Panel) const
{
    return (Panel == 0 ? sbMainPanel0 : sbMainPanel1)->text();
}

void TfrmMain::UpdateStatusBar()
{
    // Emptied first, so a page, tab or missing list without a case below leaves no counts of the
    // previous page behind.
    SetStatusText(0, QString());
    auto List = [this](const char* Name) { return FindList(this, Name); };
    auto Show = [this](const char* Key, const char* Default, int A, int B) {
        SetStatusText(0, GetLangText(QLatin1String(Key), QString::fromUtf8(Default),
                                     {QString::number(A), QString::number(B)}));
    };
    // Twelve rows with three selected give " Übersicht: 12 (3 ausgew.)". Only top-level rows are
    // counted. A null list leaves the panel empty.
    auto ShowList = [&](QTreeWidget* L, const char* Key, const char* Default) {
        if (L)
            Show(Key, Default, L->topLevelItemCount(), int(L->selectedItems().size()));
    };
    QWidget* Page = pnlPages->currentWidget();
    if (Page == pcPrjOvr) {
        // These tabs are not members of the window, so they are recognised by object name, while
        // the project's own tabs below are compared by pointer.
        const QString Tab = pcPrjOvr->currentWidget() ? pcPrjOvr->currentWidget()->objectName() : QString();
        if (Tab == QLatin1String("tabPrjOvrToDo"))
            ShowList(List("lvPrjOvrToDo"), "Main|sbMainOverview", " Übersicht: %s1% (%s2% ausgew.)");
        else if (Tab == QLatin1String("tabPrjOvrProjects"))
            ShowList(List("lvPrjOvrProjects"), "Main|sbMainOverview", " Übersicht: %s1% (%s2% ausgew.)");
    } else if (Page == pcProject) {
        QWidget* Tab = pcProject->currentWidget();
        if (Tab == tabProject) {
            QTreeWidget* Persons = List("lvPersRole");
            QTreeWidget* Files = List("lvFiles");
            // The text needs both counts, so it is shown only when both lists exist.
            if (Persons && Files)
                Show("Main|sbMainPersRoleFiles", " Personen: %s1%, Dateien: %s2%", Persons->topLevelItemCount(),
                     Files->topLevelItemCount());
        } else if (Tab == tabVersions) {
            ShowList(List("lvVer"), "Main|sbMainVersions", " Versionen: %s1% (%s2% ausgew.)");
        } else if (Tab == tabNotes) {
            if (auto* Notes = findChild<QComboBox*>(QStringLiteral("cbNotes")))
                SetStatusText(0, GetLangText(QStringLiteral("Main|sbMainNotes"), QStringLiteral(" Notizen: %s1%"),
                                             {QString::number(Notes->count())}));
        } else if (Tab == tabToDo) {
            ShowList(List("lvToDo"), "Main|sbMainToDo", " ToDo: %s1% (%s2% ausgew.)");
        }
    } else if (Page == pnlPersons) {
        ShowList(List("lvPersons"), "Main|sbMainPersons", " Personen: %s1% (%s2% ausgew.)");
    } else if (Page == pnlCustomers) {
        ShowList(List("lvCustomers"), "Main|sbMainCustomers", " Kunden: %s1% (%s2% ausgew.)");
    }
}

// ---- navigation tree ----------------------------------------------------

QTreeWidgetItem* TfrmMain::NavRoot(TNavBranch Branch) const
{
    switch (Branch) {
    case TNavBranch::Projects: return RootProjects;
    case TNavBranch::Persons: return RootPersons;
    case TNavBranch::Customers: return RootCustomers;
    case TNavBranch::Snippets: return RootSnippets;
    case TNavBranch::None: break;
    }
    return nullptr;
}

// Deletes the branch's root and builds it again in the same place. Pointers to nodes of the old
// branch are invalid afterwards. A branch other than the first three named here is treated as the
// snippets branch.
void TfrmMain::RebuildNavRoot(TNavBranch Branch)
{
    QTreeWidgetItem** Slot = Branch == TNavBranch::Projects    ? &RootProjects
                             : Branch == TNavBranch::Persons   ? &RootPersons
                             : Branch == TNavBranch::Customers ? &RootCustomers
                                                               : &RootSnippets;
    // The old value is put back at the end instead of false, so a caller such as RefreshAllViews
    // that already holds the guard keeps it.
    const bool Guard = m_NavUpdating;
    m_NavUpdating = true;
    int Index = -1;
    if (*Slot) {
        // Remembered so that the new root takes the old one's place among the roots; -1 when there
        // was none.
        Index = tvNav->indexOfTopLevelItem(*Slot);
        delete *Slot;
        *Slot = nullptr;
    }
    const TRootDef& D = RootDef(Branch);
    *Slot = AddNavRoot(tvNav, Branch, GetLangText(QLatin1String(D.Key), QString::fromUtf8(D.Default)), D.Image, Index);
    // Without a module for the branch the root stays without children. Projects have no owner and
    // are filled by FillProjectTree.
    if (TMainModule* Owner = BranchOwner(Branch))
        Owner->BuildNavRoot(*this, *Slot);
    m_NavUpdating = Guard;
}

void TfrmMain::FillProjectTree()
{
    TWaitCursor Cursor;
    // Creates the new empty root, to which RootProjects points from here on.
    RebuildNavRoot(TNavBranch::Projects);
    const bool Guard = m_NavUpdating;
    m_NavUpdating = true;
    QStringList Names;
    if (MainDatabase) {
        Names = ProjectNames(*MainDatabase);
        // Kept with the names so that StoreProjectTreeLayout can tell whether the database may
        // have changed and the names must be read again.
        m_BuiltNamesMark = MainDatabase->ChangeMark();
    }
    // Besides filling the branch this returns the path and folder lists that match it, which are
    // stored again unchanged if the user does not touch the tree.
    FillProjectBranch(RootProjects, Settings.Structure, Settings.PathList, Names, &m_BuiltPathList,
                      &m_BuiltFolderList);
    m_BuiltNames = Names;
    ExpandNavTreeToLevel(RootProjects, Settings.ProjectLevelExpand);
    RootProjects->setExpanded(true);
    // Comes last, so that the filling and expanding above are not taken for changes by the user.
    tvNav->MarkProjectsBranchBuilt();
    m_NavUpdating = Guard;
}

void TfrmMain::StoreProjectTreeLayout()
{
    // Updates only the settings record; SaveSettings writes it out. The built lists are tested for
    // null and not for being empty: null means that the branch was never built, while an empty
    // list can be the right result for a tree without entries.
    TWaitCursor Cursor;
    // Unchanged and in the same order since it was built, the branch
    // stores the folder list it was built with.
    if (!tvNav->ProjectsOrderChanged() && !m_BuiltFolderList.isNull())
        Settings.Structure = m_BuiltFolderList;
    else
        Settings.Structure = CollectFolderPaths(RootProjects, QString());
    // Unchanged since it was built, for the same projects, the branch
    // stores the path list it was built with: no walk of a large tree at
    // every save and at exit. The names are read again only when the
    // database may have changed since.
    const bool Unchanged = !tvNav->ProjectsBranchChanged() && !m_BuiltPathList.isNull();
    QStringList Names;
    if (Unchanged && MainDatabase && MainDatabase->ChangeMark() == m_BuiltNamesMark)
        Names = m_BuiltNames;
    else if (MainDatabase)
        Names = ProjectNames(*MainDatabase);
    // Even an untouched tree needs a new path list when projects were added or removed in the
    // database.
    if (Unchanged && Names == m_BuiltNames)
        Settings.PathList = m_BuiltPathList;
    else
        Settings.PathList = BuildPathList(RootProjects, Names);
}

void TfrmMain::SelectNavPath(const QString& Path)
{
    // A path that no longer exists leaves the selection as it is. Otherwise setting the current
    // node triggers tvNavChange, unless m_NavUpdating is set.
    if (QTreeWidgetItem* Node = FindNavPath(tvNav, Path)) {
        tvNav->setCurrentItem(Node);
        tvNav->scrollToItem(Node);
    }
}

void TfrmMain::ShowPageSet(QWidget* Page)
{
    pnlPages->setCurrentWidget(Page ? Page : m_EmptyPage);
}

// The central step of navigation. It saves the old records, clears the current ones, resets the
// header and status bar, shows the page set for the node's kind, loads a project if it is one and
// then informs the modules. With a null node it stops after saving, so the current record stays
// loaded.
void TfrmMain::tvNavChange(QTreeWidgetItem* Node)
{
    // Leaving the previous node: its records are saved first.
    SaveProjectIfModified();
    for (const auto& M : m_Modules)
        M->SaveIfModified(*this);
    if (!Node)
        return;

    // Cleared after the saving above and before the loading below, so that nothing of the old
    // project can be taken for the new node's data.
    CurrentProject = TProject();
    m_ProjectRow = TProjectRow();
    for (const auto& M : m_Modules)
        M->ClearCurrent(*this);
    SetStatusText(0, QString());
    SetStatusText(1, QString());

    lblPrjInfoName->setText(NavPathCaption(GetNodePath(Node, true)));
    lblPrjInfoDescr->setText(QString());
    ShowProjectIcon(QString());
    // All items are hidden first. Those that are visible again after the modules'
    // NavigationChanged are counted below and decide whether the menu is enabled.
    const QList<QAction*> PluginItems = mnuPlugins->actions();
    for (QAction* A : PluginItems)
        A->setVisible(false);

    switch (NavKind(Node)) {
    case TNavKind::Project:
        ShowPageSet(pcProject);
        // The project is looked up by the node's text, so a project node must carry exactly the
        // name stored in the database.
        LoadProject(Node->text(0));
        break;
    case TNavKind::Root:
        switch (NavBranch(Node)) {
        case TNavBranch::Projects: ShowPageSet(pcPrjOvr); break;
        case TNavBranch::Persons: ShowPageSet(pnlPersons); break;
        case TNavBranch::Customers: ShowPageSet(pnlCustomers); break;
        default: ShowPageSet(nullptr); break;
        }
        break;
    case TNavKind::Snippet:
        ShowPageSet(pnlSources);
        break;
    // Folders have no page of their own; the header still shows their path.
    default:
        ShowPageSet(nullptr);
        break;
    }
    for (const auto& M : m_Modules)
        M->NavigationChanged(*this, Node);

    bool AnyPlugin = false;
    // Separators do not count, or a menu with nothing but a separator visible would be enabled.
    for (QAction* A : mnuPlugins->actions())
        AnyPlugin = AnyPlugin || (A->isVisible() && !A->isSeparator());
    mnuPlugins->setEnabled(AnyPlugin);
}

// Returns the text the node is to keep: NewText when the rename was carried out, the old one
// otherwise. The node still has its old text during the call, because the delegate sets the
// returned one afterwards.
QString TfrmMain::tvNavEdited(QTreeWidgetItem* Node, const QString& NewText)
{
    const QString Old = Node->text(0);
    // The roots have no parent and cannot be renamed.
    if (!Node->parent() || NewText == Old)
        return Old;
    // Empty names and names with forbidden characters (a paste can bring
    // them) are refused: the node keeps its name.
    if (!IsValidNavName(NewText))
        return Old;
    const QString Caption = Lang("Main|MsgPrjSrcRename", "Umbenennen");
    const TNavBranch Branch = NavBranch(Node);
    if (Branch == TNavBranch::Projects) {
        // Checked for folders as well as projects, before the database is touched.
        if (NavRenameClashes(Node, NewText)) {
            ShowMessageLater(Lang("Main|MsgPrjSameName", "Ein Projekt oder Ordner mit diesem Namen existiert bereits."),
                             Caption);
            return Old;
        }
        if (NavKind(Node) == TNavKind::Project) {
            QString Name = NewText;
            if (!MainDatabase || !RenameProject(*MainDatabase, Old, Name)) {
                ShowMessageLater(Lang("Main|MsgPrjExists", "Das Projekt existiert bereits."), Caption);
                return Old;
            }
            // Only when the renamed project is the one loaded; its records in memory must follow,
            // or the next save would write the old name back.
            if (CurrentProject.Id >= 0 && CurrentProject.Name == Old) {
                CurrentProject.Name = NewText;
                m_ProjectRow.Name = NewText;
                // The title follows the name as long as it was empty or equal to it. A project and
                // title "Neues Projekt 1" renamed to "Editor" gets the title "Editor", while a
                // title the user typed stays. The change is marked so that it is saved.
                if (m_ProjectRow.Title.isEmpty() || m_ProjectRow.Title == Old) {
                    m_ProjectRow.Title = NewText;
                    SetProjectModified();
                }
                for (const auto& M : m_Modules)
                    M->ProjectRenamed(*this, Old, NewText);
            }
        }
    } else if (Branch == TNavBranch::Snippets) {
        // Snippets are renamed by their module; without one the old name is kept. Persons and
        // customers fall through to the refusal below.
        TMainModule* Owner = BranchOwner(Branch);
        if (!Owner)
            return Old;
        if (NavRenameClashes(Node, NewText)) {
            ShowMessageLater(Lang("Main|MsgSrcSameName",
                                  "Ein Code-Snippet oder Ordner mit diesem Namen existiert bereits."),
                             Caption);
            return Old;
        }
        Owner->NavRenamed(*this, Node, NewText);
    } else {
        return Old;
    }
    // The siblings sort again once the new text is in place.
    QTimer::singleShot(0, this, [this, Branch] {
        SortNavBranch(NavRoot(Branch));
        // A folder shown in the info panel shows its new path there (a
        // project or snippet shows its record's data instead).
        QTreeWidgetItem* Current = tvNav->currentItem();
        // The header has to be refreshed even if the renamed node is not the current one, since it
        // may be a folder above it.
        if (Current && (NavKind(Current) == TNavKind::ProjectFolder || NavKind(Current) == TNavKind::SnippetFolder))
            lblPrjInfoName->setText(NavPathCaption(GetNodePath(Current, true)));
    });
    return NewText;
}

// The texts are copied into the lambda because the caller has returned by the time it runs. With
// the window as the timer's context, nothing happens if the window is destroyed before that.
void TfrmMain::ShowMessageLater(const QString& Text, const QString& Caption)
{
    // Not while the node's editor is closing: the box would take its focus.
    QTimer::singleShot(0, this, [this, Text, Caption] {
        Prompts().MessageBox(this, Text, Caption, TMsgIcon::Error, TMsgButtons::Ok);
    });
}

// Beyond the general rules for a drop, a branch other than projects needs a module, as only the
// module can record the move.
bool TfrmMain::tvNavDragOver(QTreeWidgetItem* Dragged, QTreeWidgetItem* Target) const
{
    if (!NavDropAllowed(Dragged, Target))
        return false;
    const TNavBranch Branch = NavBranch(Dragged);
    return Branch == TNavBranch::Projects || BranchOwner(Branch) != nullptr;
}

// The module is asked before the tree is changed, so a refused move leaves the node where it was.
// BranchOwner cannot be null there, because tvNavDragOver has just ruled that out.
void TfrmMain::tvNavDragDrop(QTreeWidgetItem* Dragged, QTreeWidgetItem* Target)
{
    if (!tvNavDragOver(Dragged, Target))
        return;
    const TNavBranch Branch = NavBranch(Dragged);
    if (Branch != TNavBranch::Projects && !BranchOwner(Branch)->NavDrop(*this, Dragged, Target))
        return;
    MoveNavNode(Dragged, Target);
    Target->setExpanded(true);
    ExpandNavTreeToLevel(Target, 10);
    SortNavBranch(NavRoot(Branch));
}

void TfrmMain::MoveNavNode(QTreeWidgetItem* Dragged, QTreeWidgetItem* Target)
{
    // The selection stays where it is: moving a node shows nothing new.
    const bool Guard = m_NavUpdating;
    m_NavUpdating = true;
    QTreeWidgetItem* Current = tvNav->currentItem();
    QTreeWidgetItem* Parent = Dragged->parent();
    // takeChild hands the node over without deleting it, and addChild gives it to the new parent.
    // Dragged must have a parent, so it may not be a root. Taking out the current node moves the
    // selection, which is why it is restored afterwards.
    Parent->takeChild(Parent->indexOfChild(Dragged));
    Target->addChild(Dragged);
    if (Current)
        tvNav->setCurrentItem(Current);
    m_NavUpdating = Guard;
}

// Sets up the menu for the current node and has to run before each opening, since the items keep
// the state of the last node otherwise.
void TfrmMain::pmnuNavPopup()
{
    QTreeWidgetItem* Node = tvNav->currentItem();
    pmnuNavRename->setEnabled(Node && Node->parent());
    pmnuNavDelete->setEnabled(Node && Node->parent());
    const TNavBranch Branch = NavBranch(Node);
    const TNavKind Kind = NavKind(Node);
    const bool Owned = BranchOwner(Branch) != nullptr;
    switch (Branch) {
    case TNavBranch::Projects:
        pmnuNavNewFolder->setEnabled(Kind == TNavKind::Root || Kind == TNavKind::ProjectFolder);
        // Allowed on a project node too; AddProject then places the new project beside it.
        pmnuNavNew->setEnabled(true);
        pmnuNavNew->setText(Lang("Main|pmnuNavNewPrj", "&Neues Projekt erstellen"));
        pmnuNavNew->setIcon(MainImage(niNewProject));
        break;
    case TNavBranch::Persons:
    case TNavBranch::Customers:
        pmnuNavNewFolder->setEnabled(false);
        pmnuNavNew->setEnabled(Owned);
        pmnuNavNew->setText(Branch == TNavBranch::Persons
                                ? Lang("Main|pmnuNavNewPers", "&Neuen Personeneintrag erstellen")
                                : Lang("Main|pmnuNavNewCust", "&Neuen Kundeneintrag erstellen"));
        pmnuNavNew->setIcon(MainImage(niNewRecord));
        break;
    case TNavBranch::Snippets:
        // On a snippet node both items are off: new entries go into the root or a folder.
        pmnuNavNewFolder->setEnabled(Owned && (Kind == TNavKind::Root || Kind == TNavKind::SnippetFolder));
        pmnuNavNew->setEnabled(Owned && (Kind == TNavKind::Root || Kind == TNavKind::SnippetFolder));
        pmnuNavNew->setText(Lang("Main|pmnuNavNewSrc", "&Neuen Code-Snippet erstellen"));
        pmnuNavNew->setIcon(MainImage(niNewSnippet));
        break;
    case TNavBranch::None:
        pmnuNavNewFolder->setEnabled(false);
        pmnuNavNew->setEnabled(false);
        break;
    }
    // Without a module nobody could rename or delete the entries, so this overrides what was
    // enabled at the top.
    if (!Owned && Branch != TNavBranch::Projects) {
        pmnuNavRename->setEnabled(false);
        pmnuNavDelete->setEnabled(false);
    }
}

void TfrmMain::mnuFileNewPrjClick()
{
    // The handler called below works on the branch of the current node. A node already within the
    // projects branch stays selected, so the new project lands in the folder the user is in.
    if (NavBranch(tvNav->currentItem()) != TNavBranch::Projects)
        tvNav->setCurrentItem(RootProjects);
    tvNav->setFocus();
    pmnuNavNewClick();
}

// Projects are created by the window, entries of other branches by their module. In a branch
// without a module nothing happens.
void TfrmMain::pmnuNavNewClick()
{
    QTreeWidgetItem* Node = tvNav->currentItem();
    const TNavBranch Branch = NavBranch(Node);
    if (Branch == TNavBranch::Projects) {
        if (!AddProject())
            Prompts().MessageBox(this, Lang("Main|MsgPrjCreateErrText", "Es konnte kein neues Projekt erstellt werden!"),
                                 Lang("Main|MsgPrjCreateErrTitle", "Projekt erstellen"), TMsgIcon::Error,
                                 TMsgButtons::Ok);
    } else if (TMainModule* Owner = BranchOwner(Branch)) {
        Owner->NavNew(*this, Node);
    }
}

void TfrmMain::pmnuNavNewFolderClick()
{
    QTreeWidgetItem* Node = tvNav->currentItem();
    if (!Node)
        return;
    const TNavBranch Branch = NavBranch(Node);
    const TNavKind Kind = NavKind(Node);
    if (Branch == TNavBranch::Projects) {
        // Projects cannot contain folders.
        if (Kind != TNavKind::Root && Kind != TNavKind::ProjectFolder)
            return;
        // The function turns a number into a candidate name; 2 gives "Neuer Ordner 2" with the
        // default text.
        const QString Name = UniqueChildName(Node, [](int N) {
            return GetLangText(QStringLiteral("Main|NewFolderPrefix"), QStringLiteral("Neuer Ordner %s1%"),
                               {QString::number(N)});
        });
        // A folder exists only in the tree and has no database row. It is kept by
        // StoreProjectTreeLayout, which writes the folder paths to the settings.
        QTreeWidgetItem* Folder = AddNavNode(Node, Name, niFolder, niFolderOpen);
        Node->sortChildren(0, Qt::AscendingOrder);
        EditTreeNode(Folder);
    } else if (TMainModule* Owner = BranchOwner(Branch)) {
        if (Kind == TNavKind::Root || Kind == TNavKind::SnippetFolder)
            Owner->NavNewFolder(*this, Node);
    }
}

void TfrmMain::pmnuNavRenameClick()
{
    QTreeWidgetItem* Node = tvNav->currentItem();
    if (Node && Node->parent())
        EditTreeNode(Node);
}

void TfrmMain::pmnuNavDeleteClick()
{
    QTreeWidgetItem* Node = tvNav->currentItem();
    if (!Node || !Node->parent())
        return;
    const TNavBranch Branch = NavBranch(Node);
    if (Branch == TNavBranch::Projects) {
        // Copied before the call, because a successful deletion destroys the node.
        const QString Name = Node->text(0);
        // Also true when the user answered no, so the message appears only for a deletion that
        // failed.
        if (!DeleteProjectOrFolder())
            Prompts().MessageBox(this,
                                 GetLangText(QStringLiteral("Main|MsgPrjDelErr"),
                                             QStringLiteral("Das Projekt \"%s1%\" konnte nicht gelöscht werden."),
                                             {Name}),
                                 Lang("Main|MsgDelPrjTitle", "Löschen"), TMsgIcon::Error, TMsgButtons::Ok);
    } else if (TMainModule* Owner = BranchOwner(Branch)) {
        Owner->NavDelete(*this, Node);
    }
}

// Stores the tree's arrangement, rebuilds the branches from it and selects the stored node again,
// so that the pages are loaded anew from the database.
void TfrmMain::RefreshAllViews()
{
    if (!SaveProjectIfModified())
        return;
    pnlTop->setVisible(!Settings.HideTopBar);
    // Switched off so that the tree is not painted in its half-built states; switched on again at
    // the end.
    tvNav->setUpdatesEnabled(false);
    const bool Guard = m_NavUpdating;
    m_NavUpdating = true;
    // Must come before FillProjectTree, which builds from the stored lists. The other way round,
    // folders and moves made since the last store would be lost.
    StoreProjectTreeLayout();
    // Without a current node the path stored earlier is used again.
    if (QTreeWidgetItem* Node = tvNav->currentItem())
        Settings.LastNavItem = GetNodePath(Node, true);
    SetListAutoSize();
    // Nothing is selected while the branches are rebuilt, so reselecting
    // the stored node below always shows it anew.
    tvNav->setCurrentItem(nullptr);
    FillProjectTree();
    for (const auto& M : m_Modules)
        M->LoadProjectViews(*this);
    for (const auto& M : m_Modules)
        M->RefreshViews(*this);
    RebuildNavRoot(TNavBranch::Persons);
    RebuildNavRoot(TNavBranch::Customers);
    RebuildNavRoot(TNavBranch::Snippets);
    // Restored before the selection below, which has to reach tvNavChange to load the record.
    m_NavUpdating = Guard;
    SelectNavPath(Settings.LastNavItem);
    tvNav->setUpdatesEnabled(true);
}

// Applies an accepted settings dialog. The sort rule and the texts come first, then the modules,
// and the views are rebuilt last so that they already use the new settings.
void TfrmMain::SettingsChanged()
{
    tvNav->FoldersOnTop = Settings.SortFoldersOnTop;
    for (int i = 0; i < tvNav->topLevelItemCount(); ++i)
        SortNavBranch(tvNav->topLevelItem(i));
    ApplyLanguage();
    for (const auto& M : m_Modules)
        M->SettingsChanged(*this);
    UpdateStateMenuIcons();
    RefreshAllViews();
    RefreshListLayout();
}

void TfrmMain::mnuExtrasSettingsClick()
{
    OpenSettings(SettingsStartPage());
}

int TfrmMain::SettingsStartPage() const
{
    // Opens the dialog at the page that fits what is on screen. The overview and project pages
    // decide directly; for the rest the root of the selected node does, so a snippet folder
    // showing the empty page still leads to the snippets settings.
    QWidget* Shown = pnlPages->currentWidget();
    if (Shown == pcPrjOvr)
        return spProjects;
    if (Shown == pcProject) {
        QWidget* Tab = pcProject->currentWidget();
        return Tab == tabToDo ? spToDo : Tab == tabChangelog ? spChangelog : spGeneral;
    }
    QTreeWidgetItem* Root = GetRootNode(tvNav->currentItem());
    // The first test matters because a root that was never built is null too and would otherwise
    // match a missing node.
    if (Root && Root == RootCustomers)
        return spCustLic;
    if (Root && Root == RootSnippets)
        return spSourcecodes;
    if (Root && Root == RootPersons)
        return spPersons;
    return spGeneral;
}

bool TfrmMain::OpenSettings(int Page)
{
    TSettingsHost Host;
    // The dialog gets images, the font handler and the text editor passed in, so it does not
    // depend on the main window's class.
    Host.Image = [](int Index) { return MainImage(Index); };
    Host.FontsChanged = [this] { ApplySettingsFonts(); };
    Host.TextEditor = ChangelogTextEditor();
    Host.ProgramFile = QFileInfo(m_ExeFileName).absoluteFilePath();
    bool Accepted = false;
    try {
        // If the dialog throws, Accepted stays false and the result is that of a cancelled dialog.
        Accepted = ShowSettingsDialog(this, Host, Page);
    } catch (const std::exception&) {
    }
    // Done after a cancelled dialog as well, unlike the rest of the changes.
    if (auto* Changelog = findChild<TChangelogPage*>())
        Changelog->FillChangelogFormats();
    if (Accepted)
        SettingsChanged();
    return Accepted;
}

// A font chosen in the settings dialog applies at once, also when the
// dialog is cancelled afterwards.
void TfrmMain::ApplySettingsFonts()
{
    if (auto* Notes = findChild<QWidget*>(QStringLiteral("txtNotes")))
        Notes->setFont(FontSettingsToQFont(Settings.NotesFont));
    if (auto* Code = findChild<QWidget*>(QStringLiteral("seSrcCode")))
        Code->setFont(FontSettingsToQFont(Settings.SrcFont));
}

// ---- project records ------------------------------------------------------

void TfrmMain::ShowProjectIcon(const QString& IconFile)
{
    // Without a file name, or with a file that is missing or cannot be read as a picture, the
    // built-in project image is used. Scaling keeps the proportions, so a picture of 64 by 32
    // becomes 32 by 16.
    QPixmap Picture;
    if (!IconFile.isEmpty() && QFileInfo(IconFile).isFile())
        Picture.load(IconFile);
    if (Picture.isNull())
        Picture = MainImage(niProject).pixmap(32, 32);
    imgPrjIcon->setPixmap(Picture.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TfrmMain::UpdatePrjInfo(const QString& Title, const QString& Edition, const QString& Version,
                             const QString& Type, const QString& Description)
{
    lblPrjInfoName->setText(ProjectInfoNameText(Title, Edition, Version, Type));
    lblPrjInfoDescr->setText(ProjectInfoDescText(Description));
}

void TfrmMain::ClearProject()
{
    CurrentProject = TProject();
    m_ProjectRow = TProjectRow();
    // The pages stay visible but accept no input while no project is loaded.
    pcProject->setEnabled(false);
    for (const auto& M : m_Modules)
        M->ProjectCleared(*this);
}

// Calls the modules in a fixed order: ProjectLoading, ProjectRowLoaded, LoadProjectViews and, at
// the end, ProjectLoaded. The last one also comes when the row was not found or an exception cut
// the loading short, so a module can undo in it what it began in the first.
void TfrmMain::LoadProject(const QString& Name)
{
    for (const auto& M : m_Modules)
        M->ProjectLoading(*this, Name);
    {
        TWaitCursor Cursor;
        try {
            TProjectRow Row;
            if (MainDatabase && ReadProjectRow(*MainDatabase, Name, Row)) {
                // The id first: whatever fails below, the pages belong to
                // this row.
                CurrentProject = TProject();
                CurrentProject.Id = Row.Id;
                CurrentProject.Name = Name;
                CurrentProject.IconFile = Row.IconFile;
                m_ProjectRow = Row;
                pcProject->setEnabled(true);
                for (const auto& M : m_Modules)
                    M->ProjectRowLoaded(*this, Row);
                ShowPageSet(pcProject);
                ShowProjectIcon(Row.IconFile);
                for (const auto& M : m_Modules)
                    M->LoadProjectViews(*this);
                UpdatePrjInfo(Row.Title, Row.Edition, Row.Version, Row.Type, Row.Description);
                // Reset last, so that filling the pages does not count as a change made by the
                // user.
                CurrentProject.Modified = false;
            } else {
                ClearProject();
            }
        } catch (...) {
        }
    }
    for (const auto& M : m_Modules)
        M->ProjectLoaded(*this);
}

// Returns true when there is nothing to save, that is without a loaded project or a database, and
// false only when the write failed. The modules then learn the outcome through ProjectSaved.
bool TfrmMain::SaveProject()
{
    if (CurrentProject.Id < 0 || !MainDatabase)
        return true;
    TWaitCursor Cursor;
    // The modules write their fields into a copy. It replaces m_ProjectRow only after the write
    // has succeeded, so after a failure the stored row and the Modified flag are as before.
    TProjectRow Row = m_ProjectRow;
    Row.Id = CurrentProject.Id;
    Row.IconFile = CurrentProject.IconFile;
    for (const auto& M : m_Modules)
        M->ProjectSaving(*this, Row);
    bool Ok = false;
    try {
        WriteProjectRow(*MainDatabase, Row);
        m_ProjectRow = Row;
        CurrentProject.Modified = false;
        Ok = true;
    } catch (const ESQLiteException&) {
        // The error box waits for the user and must not appear under the wait cursor.
        Cursor.Restore();
        ShowWriteError(this);
    }
    for (const auto& M : m_Modules)
        M->ProjectSaved(*this, Ok);
    return Ok;
}

bool TfrmMain::SaveProjectIfModified()
{
    if (CurrentProject.Modified)
        SaveProject();
    return true;
}

bool TfrmMain::AddProject()
{
    if (!MainDatabase)
        return false;
    TWaitCursor Cursor;
    // The new project opens with its product tab in front.
    pcProject->setCurrentWidget(tabProduct);
    const QString Name = UniqueProjectName(*MainDatabase, Lang("Main|PrjCreatePrefix", "Neues Projekt"));
    const QString UserDef = PreDefUserDefText(Settings.PreDefInfoList);
    try {
        // The row is inserted before the node is added, so a failed write leaves no node without a
        // project.
        InsertProject(*MainDatabase, Name, UserDef);
    } catch (const ESQLiteException&) {
        Cursor.Restore();
        ShowWriteError(this);
        return false;
    }
    QTreeWidgetItem* Node = tvNav->currentItem();
    // With a project selected the new one goes beside it, with a folder or the root selected it
    // goes inside. Anything outside the projects branch leads to the projects root.
    QTreeWidgetItem* Parent = NavKind(Node) == TNavKind::Project ? Node->parent() : Node;
    if (NavBranch(Parent) != TNavBranch::Projects || NavKind(Parent) == TNavKind::Project)
        Parent = RootProjects;
    QTreeWidgetItem* NewNode = AddNavNode(Parent, Name, niProject, niProjectSelected);
    Parent->sortChildren(0, Qt::AscendingOrder);
    // The in-place editor opens next and needs the normal cursor.
    Cursor.Restore();
    EditTreeNode(NewNode);
    return true;
}

bool TfrmMain::DeleteProjectByName(const QString& Name)
{
    if (!MainDatabase)
        return false;
    TWaitCursor Cursor;
    qint64 Id = -1;
    TProjectRow Row;
    // The id is read before the deletion, as it cannot be looked up once the row is gone. The
    // modules need it to drop what belongs to the project.
    if (ReadProjectRow(*MainDatabase, Name, Row))
        Id = Row.Id;
    // The leading colons select the free function. Without them the name would mean this method,
    // which takes other parameters.
    if (!::DeleteProjectByName(*MainDatabase, Name, Settings.DatabaseDir + QStringLiteral("Attachments/")))
        return false;
    if (Id >= 0) {
        // The loaded record is cleared before the modules are told, so that no later save refers
        // to the deleted row.
        if (CurrentProject.Id == Id)
            ClearProject();
        for (const auto& M : m_Modules)
            M->ProjectDeleted(*this, Id, Name);
    }
    return true;
}

// False means that the database refused the deletion. A wrong node and a declined question both
// give true, as there is no error to report.
bool TfrmMain::DeleteProjectOrFolder()
{
    QTreeWidgetItem* Node = tvNav->currentItem();
    if (NavBranch(Node) != TNavBranch::Projects || !Node->parent())
        return true;
    const QString Text = Node->text(0);
    if (NavKind(Node) == TNavKind::Project) {
        if (Prompts().MessageBox(this,
                                 GetLangText(QStringLiteral("Main|MsgDelPrjText"),
                                             QStringLiteral("Möchten Sie das Projekt \"%s1%\" löschen?"), {Text}),
                                 Lang("Main|MsgDelPrjTitle", "Projekt löschen"), TMsgIcon::Question,
                                 TMsgButtons::YesNo, TMsgResult::No)
            != TMsgResult::Yes)
            return true;
        // The node goes only with its row.
        if (!DeleteProjectByName(Text))
            return false;
        // Deleting the current node makes the tree select another one, which passes through
        // tvNavChange.
        delete Node;
        return true;
    }
    if (Prompts().MessageBox(this,
                             GetLangText(QStringLiteral("Main|MsgDelFolderText"),
                                         QStringLiteral("Möchten Sie den Ordner \"%s1%\" und alle Unterordner löschen?"),
                                         {Text}),
                             Lang("Main|MsgDelFolderTitle", "Ordner löschen"), TMsgIcon::Question, TMsgButtons::YesNo,
                             TMsgResult::No)
        != TMsgResult::Yes)
        return true;
    // Only the folder nodes go, not the projects' rows. The refresh stores the reduced folder list
    // and fills the branch again from the project names in the database.
    delete Node;
    RefreshAllViews();
    return true;
}

// ---- closing --------------------------------------------------------------

void TfrmMain::Close()
{
    // close() delivers the close event before it returns, so the flag covers exactly this one
    // attempt and a refused close leaves no trace.
    m_CloseRequested = true;
    close();
    m_CloseRequested = false;
}

// Tells four cases apart in order: nothing to save, session already saved, a click on the close
// button that only minimizes, and a real close, which asks FormCloseQuery and may still be
// refused.
void TfrmMain::closeEvent(QCloseEvent* Event)
{
    if (m_Closed || !m_Created) {
        Event->accept();
        return;
    }
    if (m_SessionSaved) {
        // The session ends: it has been saved already and asks nothing.
        m_Closed = true;
        Event->accept();
        return;
    }
    // Applies to the title bar's button only; the exit items set m_CloseRequested through Close.
    if (!m_CloseRequested && Settings.MinOnClose) {
        Event->ignore();
        showMinimized();
        return;
    }
    if (!FormCloseQuery()) {
        Event->ignore();
        return;
    }
    Event->accept();
    // Closed from the notification area: no window is left to close last.
    QApplication::setQuitOnLastWindowClosed(true);
    if (!isVisible())
        QCoreApplication::quit();
}

// Position and size are taken only from a visible window in its normal state. Those of a maximized
// or minimized one would overwrite the bounds it should return to at the next start. x() and y()
// include the frame, which RestoreWindowBounds relies on.
void TfrmMain::SaveWindowState()
{
    const Qt::WindowStates State = windowState();
    // Minimized counts as not maximized, whatever state it came from.
    Settings.WindowState = (State & Qt::WindowMaximized) && !(State & Qt::WindowMinimized) ? 1 : 0;
    if (!(State & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) && isVisible()) {
        Settings.FormTop = y();
        Settings.FormLeft = x();
        Settings.FormWidth = width();
        Settings.FormHeight = height();
    }
}

void TfrmMain::SaveSessionState()
{
    if (!m_Created)
        return;
    // Records first, then the window's layout, then the modules' FormClose, which comes before
    // SaveSettings so that what a module puts in the settings there is still written.
    SaveProjectIfModified();
    for (const auto& M : m_Modules)
        M->SaveIfModified(*this);
    SaveWindowState();
    StoreColumnLayouts();
    for (const auto& M : m_Modules)
        M->FormClose(*this);
    Settings.Layout.LastProjectTab = pcProject->currentIndex();
    Settings.Layout.LastPrjOvrTab = pcPrjOvr->currentIndex();
    Settings.Layout.NavBarWidth = tvNav->width();
    // Comes before the write as well, since it only fills the settings record.
    StoreProjectTreeLayout();
    if (QTreeWidgetItem* Node = tvNav->currentItem())
        Settings.LastNavItem = GetNodePath(Node, true);
    SaveSettings();
}

// The common end for a quitting application and a termination request. Both may arrive, and
// m_Closed makes the second call return at once. A session saved by a logout request is not saved
// again.
void TfrmMain::EndSession()
{
    if (m_Closed || !m_Created)
        return;
    if (!m_SessionSaved)
        SaveSessionState();
    m_Closed = true;
}

// Returns false when the user wants to stay. The records are saved before the question, so they
// are stored even if the close is then called off.
bool TfrmMain::FormCloseQuery()
{
    SaveProjectIfModified();
    for (const auto& M : m_Modules)
        M->SaveIfModified(*this);
    if (frmSplash) {
        // The start did not complete: nothing is stored.
        delete frmSplash;
        frmSplash = nullptr;
        m_Closed = true;
        return true;
    }
    if (Settings.WorktimeWarning && MainDatabase) {
        QString Names;
        const int Count = RunningStopwatchProjects(*MainDatabase, Names);
        // The box appears only with at least one running stopwatch. Yes alone lets the window
        // close; No and Cancel both keep it open.
        if (Count > 0
            && Prompts().MessageBox(this, WorkTimeAlertText(Count, Names),
                                    Lang("Main|MsgWorkTimeAlertTitle", "Arbeitszeiterfassung"), TMsgIcon::Question,
                                    TMsgButtons::YesNoCancel)
                   != TMsgResult::Yes)
            return false;
    }
    SaveSessionState();
    // After SaveSessionState, which still reads the column layouts from these lists.
    for (const TListLayout& L : ListLayouts) {
        if (QTreeWidget* List = FindList(this, L.List))
            List->clear();
    }
    m_Closed = true;
    return true;
}

void TfrmMain::FormDestroy()
{
    // The application object may already be gone when the window is destroyed.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    if (TrayIcon)
        TrayIcon->hide();
    delete frmSplash;
    frmSplash = nullptr;
    // Also after a failed start: whatever InitApplication opened is closed.
    LangStrings.clear();
    UserSettingsDoc.reset();
    // The databases close before the modules' FormDestroy below, so a module cannot use them there
    // and must have saved in SaveIfModified or FormClose.
    CloseDatabasesAtExit();
    if (!m_Created)
        return;
    for (const auto& M : m_Modules) {
        // An exception from one module must neither keep the others from cleaning up nor leave the
        // destructor, which calls this method.
        try {
            M->FormDestroy(*this);
        } catch (...) {
        }
    }
    // Makes a second call end after the general part, without calling the modules again.
    m_Created = false;
}

// ---- minimize, restore, notification area -------------------------------

void TfrmMain::changeEvent(QEvent* Event)
{
    QMainWindow::changeEvent(Event);
    if (Event->type() != QEvent::WindowStateChange || !m_Created)
        return;
    // The event also comes when the window is maximized or restored from that. Comparing with the
    // previous state calls the handlers only when the minimized state really changes.
    const bool Minimized = isMinimized();
    if (Minimized && !m_WasMinimized)
        AppEventMinimize();
    else if (!Minimized && m_WasMinimized)
        AppEventRestore();
    m_WasMinimized = Minimized;
    RefreshListLayout();
}

void TfrmMain::AppEventMinimize()
{
    Settings.Minimized = true;
    // Without a notification area the window could not come back.
    if (Settings.MinToSysTray && QSystemTrayIcon::isSystemTrayAvailable() && TrayIcon) {
        TrayIcon->show();
        // While only the icon shows, closing some other window (a message
        // box) must not end the program.
        QApplication::setQuitOnLastWindowClosed(false);
        // Hiding waits for the event loop, because this runs inside the handling of the state
        // change.
        QTimer::singleShot(0, this, &QWidget::hide);
    }
}

void TfrmMain::AppEventRestore()
{
    // Undoes AppEventMinimize: the icon goes, closing the last window ends the program again, and
    // a hidden window is shown.
    if (Settings.MinToSysTray && TrayIcon)
        TrayIcon->hide();
    QApplication::setQuitOnLastWindowClosed(true);
    Settings.Minimized = false;
    if (!isVisible())
        show();
}

void TfrmMain::ShowFromTray()
{
    // Removes only the minimized flag, so a window that was maximized comes back maximized.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    // The state change above may already have led to AppEventRestore through changeEvent. The icon
    // is hidden then, and the call is not repeated.
    if (TrayIcon && TrayIcon->isVisible())
        AppEventRestore();
}

// ---- keys -----------------------------------------------------------------

bool TfrmMain::eventFilter(QObject* Watched, QEvent* Event)
{
    // Input after a session save: the logout was cancelled and the user
    // works on, so the next close saves again.
    if (m_SessionSaved && (Event->type() == QEvent::KeyPress || Event->type() == QEvent::MouseButtonPress))
        m_SessionSaved = false;
    if (Event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(Watched, Event);
    auto* Focus = QApplication::focusWidget();
    // A key the control does not accept travels on to its parents and passes this filter again.
    // Reacting only to the focused control of this window handles it once and leaves dialogs
    // alone.
    if (Watched != Focus || !Focus || Focus->window() != this)
        return QMainWindow::eventFilter(Watched, Event);
    const auto* Key = static_cast<QKeyEvent*>(Event);
    // Exactly Ctrl; with Shift or Alt added the key is left to the control.
    if (Key->modifiers() != Qt::ControlModifier)
        return QMainWindow::eventFilter(Watched, Event);
    // Only plain edits and memos; rich-text and code editors, lists and
    // trees keep their own keys. The key goes on to the control.
    auto* Edit = Focus->metaObject() == &QLineEdit::staticMetaObject ? static_cast<QLineEdit*>(Focus) : nullptr;
    // Comparing the meta object matches the exact class, where a cast would also accept derived
    // editors that have their own keys.
    auto* Memo = Focus->metaObject() == &QPlainTextEdit::staticMetaObject ? static_cast<QPlainTextEdit*>(Focus)
                                                                          : nullptr;
    auto* ComboEdit = qobject_cast<QLineEdit*>(Focus);
    auto* Combo = ComboEdit ? qobject_cast<QComboBox*>(ComboEdit->parentWidget()) : nullptr;
    // An edit inside a list or spin box is left out entirely. One inside a combo box is still
    // reached through Combo, for selecting all but not for undo.
    if (Edit && IsPartOfOtherControl(Edit))
        Edit = nullptr;
    if (Key->key() == Qt::Key_A) {
        if (Edit)
            Edit->selectAll();
        else if (Memo)
            Memo->selectAll();
        else if (Combo && Combo->lineEdit())
            Combo->lineEdit()->selectAll();
    } else if (Key->key() == Qt::Key_F11) {
        if (Edit)
            Edit->undo();
        else if (Memo)
            Memo->undo();
    }
    return QMainWindow::eventFilter(Watched, Event);
}

// ---- Help menu ------------------------------------------------------------

void TfrmMain::mnuHelpHelpClick()
{
    ShowHelpPage(this, QStringLiteral("index.html"));
}

void TfrmMain::OpenWebPage(const QString& Url)
{
    // An empty address gives the same message as a browser that could not be started.
    if (Url.isEmpty() || !Shell().OpenUrl(Url))
        Prompts().MessageBox(this, Lang("General|MsgNoStdBrowserText", "Ihr Standard-Webbrowser konnte nicht geöffnet werden!"),
                             Lang("General|MsgNoStdBrowserTitle", "Kein Standard-Webbrowser gefunden"), TMsgIcon::None,
                             TMsgButtons::Ok);
}

void TfrmMain::mnuHelpEMailClick()
{
    // The subject is the product name and version from the program file, separated by a blank.
    const QString Subject = GetVersionInfoString(m_ExeFileName, QStringLiteral("ProductName")) + QLatin1Char(' ')
                            + GetVersionInfoString(m_ExeFileName, QStringLiteral("ProductVersion"));
    if (ProductContactMail.isEmpty() || !Shell().OpenUrl(ContactMailUrl(ProductContactMail, Subject)))
        Prompts().MessageBox(this, Lang("General|MsgNoStdMailerText", "Ihr Standard-Mailclient konnte nicht geöffnet werden!"),
                             Lang("General|MsgNoStdMailerTitle", "Kein Standard-Mailclient gefunden"), TMsgIcon::None,
                             TMsgButtons::Ok);
}

// The field on the product page comes first, as it may hold a version that is not saved yet.
// Without that field the row loaded or saved last is used.
QString TfrmMain::CurrentProductVersion()
{
    if (auto* Field = findChild<QLineEdit*>(QStringLiteral("txtProdVersion")))
        return Field->text();
    return m_ProjectRow.Version;
}
