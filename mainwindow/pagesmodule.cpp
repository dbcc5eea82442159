#include "mainwindow/pagesmodule.h"

#include "core/settings.h"
#include "mainwindow/attachedfiles.h"
#include "mainwindow/filespane.h"
#include "mainwindow/formFilesEdit.h"
#include "mainwindow/formInfo.h"
#include "mainwindow/formMain.h"
#include "mainwindow/formTextEdit.h"
#include "mainwindow/notespage.h"
#include "mainwindow/productpage.h"
#include "mainwindow/projects.h"

#include <QScrollArea>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// The description editor of the files dialog: the program's text editor.
bool RunTextEditor(QWidget* Parent, const QString& Caption, QString& Text)
{
    TfrmTextEdit Dialog(Parent);
    Dialog.setWindowTitle(Caption);
    Dialog.SetText(Text);
    if (Dialog.exec() != QDialog::Accepted)
        return false;
    Text = Dialog.Text();
    return true;
}

} // namespace

TPagesModule::TPagesModule() = default;

TPagesModule::~TPagesModule()
{
    // The pane holds the files list's actions and handlers; it goes before
    // the project page that shows its list and tool bar.
    delete m_Files.data();
    m_Product.reset();
}

TProductPages* TPagesModule::Product() const
{
    return m_Product.get();
}

TNotesPage* TPagesModule::Notes() const
{
    return m_Notes.data();
}

TFilesPane* TPagesModule::Files() const
{
    return m_Files.data();
}

void TPagesModule::ShowAboutBox(QWidget* Parent)
{
    TfrmInfo Dialog(Parent);
    Dialog.exec();
}

void TPagesModule::FormCreate(TfrmMain& Main)
{
    m_Product = std::make_unique<TProductPages>(CurrentProject);
    TProductPages* P = m_Product.get();
    // The product page scrolls rather than forcing its full width on the
    // window, so a small window keeps room for the navigation tree.
    auto* ProductScroll = new QScrollArea(Main.tabProduct);
    ProductScroll->setObjectName(QStringLiteral("sbxProductPage"));
    ProductScroll->setFrameShape(QFrame::NoFrame);
    ProductScroll->setWidgetResizable(true);
    ProductScroll->setWidget(P->ProductPage);
    Main.tabProduct->layout()->addWidget(ProductScroll);
    // The project page scrolls the same way: a small window keeps both of
    // its lists at a usable height instead of squeezing them.
    auto* ProjectScroll = new QScrollArea(Main.tabProject);
    ProjectScroll->setObjectName(QStringLiteral("sbxProjectPage"));
    ProjectScroll->setFrameShape(QFrame::NoFrame);
    ProjectScroll->setWidgetResizable(true);
    ProjectScroll->setWidget(P->ProjectPage);
    Main.tabProject->layout()->addWidget(ProjectScroll);
    // The notes page reads the notes font and word wrap from the settings
    // as it is built.
    m_Notes = new TNotesPage(CurrentProject, Main.tabNotes);
    Main.tabNotes->layout()->addWidget(m_Notes);
    ApplyNotesFont();
    P->InstallPathMacros();
    P->AttachIconLabel(Main.imgPrjIcon);
    P->FillComboLists();
    BuildFilesPane(Main);

    TfrmMain* W = &Main;
    QObject::connect(P, &TProductPages::Modified, W, [W] { W->SetProjectModified(); });
    QObject::connect(m_Notes, &TNotesPage::Modified, W, [W] { W->SetProjectModified(); });
    QObject::connect(P, &TProductPages::PrjInfoChanged, W, [W, P] {
        W->UpdatePrjInfo(P->txtProdName->text(), P->txtProdEdition->text(), P->txtProdVersion->text(),
                         P->cbProdType->currentText(), P->Description());
    });
    QObject::connect(P, &TProductPages::IconFileChanged, W, [W](const QString& File) { W->ShowProjectIcon(File); });
    QObject::connect(m_Notes, &TNotesPage::NotesChanged, W, [W] { W->UpdateStatusBar(); });

    // Help > Info (and its tool button, which follows the item).
    QObject::connect(Main.mnuHelpInfo, &QAction::triggered, W, [W] { ShowAboutBox(W); });
    Main.mnuHelpInfo->setEnabled(true);

    SetFilesTextEditor(RunTextEditor);
    m_TextEditorInstalled = true;
}

void TPagesModule::ApplyNotesFont()
{
    // The editor's own font: the window's language font, set on the whole
    // window later, does not replace it, and the document's default font
    // (that of text without a font of its own) follows it.
    m_Notes->txtNotes->setFont(FontSettingsToQFont(Settings.NotesFont));
}

void TPagesModule::BuildFilesPane(TfrmMain& Main)
{
    TProductPages* P = m_Product.get();
    // The pane keeps the commands, the popup menu and the handlers; its list
    // and tool bar go into the project page's files group, where the page
    // lays them out with the persons list.
    auto* Pane = new TFilesPane(foProject, P->grpFiles);
    Pane->setObjectName(QStringLiteral("pnlFilesPane"));
    Pane->SetOwnerForm(&Main);
    Pane->SetOwner(-1, false);
    P->SetFilesList(Pane->ToolBar(), Pane->List());
    Pane->hide();
    // The keys of the commands work while the focus is inside the group.
    P->grpFiles->addActions({Pane->NewAction(), Pane->EditAction(), Pane->DeleteAction(), Pane->SearchAction(),
                             Pane->SearchNextAction(), Pane->OpenAction()});
    m_Files = Pane;

    TfrmMain* W = &Main;
    QObject::connect(Pane, &TFilesPane::FilesListLoaded, W, [W, P] {
        // The number of files decides the split of the page's height.
        P->tabProjectResize();
        W->UpdateStatusBar();
    });
}

void TPagesModule::ApplyLanguage(TfrmMain&)
{
    if (!m_Product)
        return;
    m_Product->ApplyLanguage();
    m_Notes->ApplyLanguage();
    m_Files->ApplyLanguageTexts();
    // The group that shows the files list carries the pane's caption.
    m_Product->grpFiles->setTitle(m_Files->title());
}

void TPagesModule::FormClose(TfrmMain&)
{
    if (m_Notes)
        m_Notes->StoreSettings();
}

void TPagesModule::SettingsChanged(TfrmMain&)
{
    if (!m_Notes)
        return;
    // A new notes font applies at once; the word wrap stays as the user set
    // it on the page.
    m_Notes->StoreSettings();
    m_Notes->ApplySettings();
    ApplyNotesFont();
}

void TPagesModule::FormDestroy(TfrmMain&)
{
    if (m_TextEditorInstalled) {
        SetFilesTextEditor({});
        m_TextEditorInstalled = false;
    }
}

void TPagesModule::ProjectRowLoaded(TfrmMain&, const TProjectRow& Row)
{
    if (!m_Product)
        return;
    m_Product->FillComboLists();
    m_Product->Load(Row);
    m_Notes->Load(Row);
}

void TPagesModule::LoadProjectViews(TfrmMain& Main)
{
    if (!m_Files)
        return;
    if (CurrentProject.Id >= 0) {
        m_Files->SetOwner(CurrentProject.Id, true);
        m_Files->LoadFilesList();
    } else {
        m_Files->SetOwner(-1, false);
        m_Files->List()->clear();
        m_Files->UpdateFilesActions();
        Main.UpdateStatusBar();
    }
    m_Product->tabProjectResize();
}

void TPagesModule::ProjectCleared(TfrmMain& Main)
{
    if (!m_Product)
        return;
    m_Product->Clear();
    m_Notes->Clear();
    // No project: nothing can be attached until one is loaded.
    m_Files->SetOwner(-1, false);
    m_Files->List()->clear();
    m_Files->UpdateFilesActions();
    m_Product->tabProjectResize();
    Main.UpdateStatusBar();
}

void TPagesModule::ProjectSaving(TfrmMain&, TProjectRow& Row)
{
    if (!m_Product)
        return;
    m_Product->Store(Row);
    m_Notes->Store(Row);
}

void TPagesModule::ProjectSaved(TfrmMain&, bool)
{
    // The type and environment boxes remember their texts also when the
    // write failed.
    if (m_Product)
        m_Product->RememberComboTexts();
}

void TPagesModule::ProjectRenamed(TfrmMain&, const QString& OldName, const QString& NewName)
{
    if (m_Product)
        m_Product->ProjectRenamed(OldName, NewName);
}

void TPagesModule::RefreshListLayout(TfrmMain&)
{
    if (m_Product)
        m_Product->tabProjectResize();
}
