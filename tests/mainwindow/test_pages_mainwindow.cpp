// The product, project and notes pages and the project's attached files in
// the real main window, through the program's own pages module: a user
// edits the pages, attaches files, leaves the project or restarts, and the
// projects and files rows, the copies on disk and the settings file are
// checked. Also the Help menu's about box and addresses.
#include "formmain_fixture.h"

#include "core/formLangSel.h"
#include "core/rtf.h"
#include "mainwindow/filespane.h"
#include "mainwindow/formFilesEdit.h"
#include "mainwindow/formInfo.h"
#include "mainwindow/formTextEdit.h"
#include "mainwindow/mainimages.h"
#include "mainwindow/notes.h"
#include "mainwindow/notespage.h"
#include "mainwindow/pagesmodule.h"
#include "mainwindow/productpage.h"
#include "pages_testinput.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <sqlite3.h>

#include <functional>

using namespace hvmmain;

namespace {

// The Help menu's addresses as the program starts, before any test changes
// them.
class THelpAddresses : public ::testing::Environment {
public:
    void SetUp() override
    {
        Website = ProductWebsiteUrl;
        Mail = ProductContactMail;
        Donate = ProductDonateUrl;
    }
    static inline QString Website;
    static inline QString Mail;
    static inline QString Donate;
};
[[maybe_unused]] ::testing::Environment* const HelpAddressesAtStart =
    ::testing::AddGlobalTestEnvironment(new THelpAddresses);

// Runs Trigger, which shows a dialog of type TDialog modally, and lets Act
// work on the dialog once it is on screen, like a user would. Act must
// close the dialog; one left open is cancelled and fails the test. True
// when the dialog was seen.
template <typename TDialog>
bool WhenShown(const std::function<void(TDialog&)>& Act, const std::function<void()>& Trigger)
{
    return hvmtest::WhenShown<TDialog>(
        [&](TDialog& D) {
            Act(D);
            if (D.isVisible()) {
                ADD_FAILURE() << "the dialog " << qPrintable(D.objectName()) << " stayed open";
                D.reject();
            }
        },
        Trigger);
}

template <typename T>
T* Find(QWidget* Parent, const char* Name)
{
    T* W = Parent->findChild<T*>(QLatin1String(Name));
    EXPECT_NE(W, nullptr) << Name;
    return W;
}

QStringList Captions(QTreeWidget* List)
{
    QStringList L;
    for (int i = 0; i < List->topLevelItemCount(); ++i)
        L << List->topLevelItem(i)->text(0);
    return L;
}

class PagesInMainWindow : public MainWindow {
protected:
    TfrmMain& OpenWithPages()
    {
        auto Owned = std::make_unique<TPagesModule>();
        Module = Owned.get();
        return Open(std::move(Owned));
    }
    TProductPages& Product() const { return *Module->Product(); }
    TNotesPage& Notes() const { return *Module->Notes(); }
    TFilesPane& Files() const { return *Module->Files(); }

    int Changes() const { return sqlite3_total_changes(MainDatabase->Handle()); }
    QString Column(const QString& Name, const QString& Project = QStringLiteral("Tool"))
    {
        const auto T = MainDatabase->GetTable(QStringLiteral("SELECT ") + Name
                                                  + QStringLiteral(" FROM projects WHERE name = ?;"),
                                              {Project});
        return T->FieldAsString(0);
    }
    qint64 ProjectId(const QString& Name)
    {
        return MainDatabase->GetTable("SELECT id FROM projects WHERE name = ?;", {Name})->FieldAsInteger(0);
    }
    void AddProject(const QString& Name, const QString& Notes = {})
    {
        MainDatabase->ExecSQL("INSERT INTO projects(name,title,version,worktime,worktimestart,language,userdef,notes) "
                              "VALUES(?,?,'1.0',30,0,'English','Web=',?);",
                              {Name, Name, Notes});
    }
    void Select(const QString& Name)
    {
        QTreeWidgetItem* Node = Child(Window->RootProjects, Name);
        ASSERT_TRUE(Node) << qPrintable(Name);
        Window->tvNav->setCurrentItem(Node);
        ProcessEvents();
    }
    QString Source(const QString& Name, const QByteArray& Content)
    {
        QDir().mkpath(Tmp.Path() + "/src");
        const QString Path = Tmp.Path() + "/src/" + Name;
        EXPECT_TRUE(hvmtest::WriteAll(Path, Content));
        return Path;
    }

    // The project "Tool" on the page Tab in a window of 1,024 pixels, icons
    // from the theme (Breeze where the desktop has none).
    void ShowProjectTabAt1024(QWidget* TfrmMain::*Tab)
    {
        SetUpIconThemes();
        TfrmMain& W = OpenWithPages();
        AddProject("Tool");
        W.FillProjectTree();
        Select("Tool");
        W.pcProject->setCurrentWidget(W.*Tab);
        W.resize(1024, 700);
        ProcessEvents();
    }

    TPagesModule* Module = nullptr;
};

// At 1,024 pixels of window width every command of the notes tool bar is
// shown with a theme icon (Breeze where the desktop has none); no overflow.
TEST_F(PagesInMainWindow, NotesToolBarShowsEveryCommandWithAnIconAt1024Pixels)
{
    ShowProjectTabAt1024(&TfrmMain::tabNotes);
    ASSERT_EQ(Window->width(), 1024);
    QToolBar* Bar = Notes().tbNotes;
    EXPECT_EQ(hvmtest::ToolBarProblems(Bar).join("; ").toStdString(), "");
    for (QToolButton* Button : Bar->findChildren<QToolButton*>()) {
        if (Button->objectName().startsWith("tbNotes")) {
            EXPECT_FALSE(Button->icon().name().isEmpty()) << qPrintable(Button->objectName());
        }
    }
}

// At 1,024 pixels of window width the files list's tool bar on the project
// page shows every command with an icon; no overflow.
TEST_F(PagesInMainWindow, FilesToolBarShowsEveryCommandWithAnIconAt1024Pixels)
{
    ShowProjectTabAt1024(&TfrmMain::tabProject);
    ASSERT_EQ(Window->width(), 1024);
    EXPECT_EQ(hvmtest::ToolBarProblems(Files().ToolBar()).join("; ").toStdString(), "");
}

// At the starting window size the project page scrolls, like the product
// page, instead of squeezing its lists: both groups keep their tool bar and
// several rows of their list.
TEST_F(PagesInMainWindow, SmallWindowScrollsTheProjectPageAndKeepsBothListsUsable)
{
    SetUpIconThemes();
    TfrmMain& W = OpenWithPages();
    AddProject("Tool");
    W.FillProjectTree();
    Select("Tool");
    W.pcProject->setCurrentWidget(W.tabProject);
    W.resize(1036, 480);
    ProcessEvents();
    TProductPages& P = Product();
    auto* Scroll = W.tabProject->findChild<QScrollArea*>("sbxProjectPage");
    ASSERT_TRUE(Scroll);
    EXPECT_EQ(Scroll->widget(), P.ProjectPage);
    EXPECT_GT(Scroll->verticalScrollBar()->maximum(), 0);
    const int Row = P.ProjectPage->fontMetrics().height();
    for (QGroupBox* Group : {P.grpPersRole, P.grpFiles}) {
        EXPECT_GE(Group->height(), 5 * Row) << qPrintable(Group->objectName());
        EXPECT_TRUE(P.ProjectPage->rect().contains(Group->geometry())) << qPrintable(Group->objectName());
    }
    QTreeWidget* List = Files().List();
    EXPECT_GE(List->viewport()->height(), 3 * Row);
    // Scrolled to the end, the files list is in view.
    Scroll->verticalScrollBar()->setValue(Scroll->verticalScrollBar()->maximum());
    ProcessEvents();
    const QRect InView(List->mapTo(Scroll->viewport(), QPoint(0, 0)), List->size());
    EXPECT_TRUE(Scroll->viewport()->rect().contains(InView));
}

TEST_F(PagesInMainWindow, EditsReachTheRowWhenTheProjectIsLeft)
{
    TfrmMain& W = OpenWithPages();
    Settings.LanguageList = {"English", "Deutsch", "Français"};
    AddProject("Tool", QString(QStringLiteral("B") + QChar(3) + QStringLiteral("b text") + QChar(2)));
    AddProject("Other");
    W.FillProjectTree();
    Select("Tool");
    TProductPages& P = Product();
    TNotesPage& N = Notes();
    EXPECT_EQ(P.txtProdVersion->text(), "1.0");
    EXPECT_EQ(P.txtProdWorkTime->text(), "0 Std., 30 Min.");
    EXPECT_EQ(N.cbNotes->currentText(), "B");
    EXPECT_FALSE(CurrentProject.Modified);
    EXPECT_TRUE(W.pcProject->isEnabled());
    EXPECT_EQ(W.findChild<QComboBox*>("cbNotes"), N.cbNotes);
    EXPECT_TRUE(W.tabProduct->isAncestorOf(P.ProductPage));
    EXPECT_TRUE(W.tabProject->isAncestorOf(P.ProjectPage));
    EXPECT_EQ(N.parentWidget(), W.tabNotes);

    // The user edits the pages.
    pagestest::KeyClicks(P.txtProdName, " Pro");
    pagestest::KeyClicks(P.txtProdEdition, "Home");
    pagestest::KeyClicks(P.cbProdType->lineEdit(), "Freeware");
    pagestest::KeyClicks(P.txtProdDescr, "Does things.");
    P.txtProdVersion->end(false);
    pagestest::KeyClicks(P.txtProdVersion, ".1");
    pagestest::KeyClicks(P.cbProgLang->lineEdit(), "C++");
    pagestest::KeyClicks(P.txtPrjPath, "/src/tool");
    pagestest::KeyClicks(P.txtPrjFile, "%PRJPATH%/tool.pro");
    pagestest::KeyClicks(P.txtPrjPrgFile, "%PRJPATH%/tool");
    P.vleUserDef->item(0, 1)->setText("https://example.org/tool");
    Prompts.AnswerInput("1:00");
    P.btnProdWorkTimeAdd->click();
    P.btnProdWorkTimeStart->click();
    Prompts.AnswerInput("Alpha");
    N.tbNotesNew->click();
    pagestest::KeyClicks(N.txtNotes, "first idea");
    EXPECT_TRUE(CurrentProject.Modified);
    EXPECT_EQ(W.lblPrjInfoName->text(), "Tool Pro (Home) 1.0.1 - Freeware");
    EXPECT_EQ(W.lblPrjInfoDescr->text(), "Does things.");

    // The description through the text editor dialog.
    EXPECT_TRUE(WhenShown<TfrmTextEdit>(
        [](TfrmTextEdit& D) {
            EXPECT_EQ(D.txtText->toPlainText(), "Does things.");
            D.txtText->setPlainText("Does things.\nWell.");
            D.btnOk->click();
        },
        [&] { P.btnProdDescrEdit->click(); }));
    EXPECT_EQ(W.lblPrjInfoDescr->text(), "Does things. Well.");

    // The languages dialog: one more language ticked.
    EXPECT_TRUE(WhenShown<TfrmLangSel>(
        [](TfrmLangSel& D) {
            const auto Items = D.lstLang->findItems("Deutsch", Qt::MatchExactly);
            ASSERT_EQ(Items.size(), 1);
            Items.first()->setCheckState(Qt::Checked);
            D.btnOk->click();
        },
        [&] { P.btnProdLangSel->click(); }));
    EXPECT_EQ(P.txtProdLang->text(), "Deutsch, English");

    // The icon: a double-click on the info panel's picture chooses a file.
    const QString Icon = Tmp.Path() + "/tool.png";
    QImage Picture(16, 16, QImage::Format_ARGB32);
    Picture.fill(Qt::red);
    ASSERT_TRUE(Picture.save(Icon));
    Prompts.AnswerOpenFile(Icon);
    pagestest::MouseDClick(W.imgPrjIcon);
    EXPECT_EQ(W.imgPrjIcon->pixmap().toImage().pixelColor(8, 8), QColor(Qt::red));

    // Leaving for another project writes the row.
    Select("Other");
    EXPECT_EQ(CurrentProject.Name, "Other");
    EXPECT_EQ(P.txtProdName->text(), "Other");
    EXPECT_EQ(Column("title"), "Tool Pro");
    EXPECT_EQ(Column("edition"), "Home");
    EXPECT_EQ(Column("type"), "Freeware");
    EXPECT_EQ(Column("description"), "Does things.\r\nWell.");
    EXPECT_EQ(Column("version"), "1.0.1");
    EXPECT_EQ(Column("proglang"), "C++");
    EXPECT_EQ(Column("prjpath"), "/src/tool");
    EXPECT_EQ(Column("prjfile"), "%PRJPATH%/tool.pro");
    EXPECT_EQ(Column("prjprgfile"), "%PRJPATH%/tool");
    EXPECT_EQ(Column("userdef"), "Web=https://example.org/tool");
    EXPECT_EQ(Column("worktime"), "90");
    EXPECT_NE(Column("worktimestart"), "0");
    EXPECT_EQ(Column("language"), "Deutsch\r\nEnglish");
    EXPECT_EQ(Column("iconfile"), Icon);
    std::vector<TProjectNote> Pages;
    int Active = -1;
    ParseNotes(Column("notes"), Pages, Active);
    ASSERT_EQ(Pages.size(), 2u);
    EXPECT_EQ(Pages[0].Name, "Alpha");
    EXPECT_EQ(Active, 0);
    EXPECT_TRUE(IsRichText(Pages[0].Text));
    EXPECT_EQ(Pages[1].Text, "b text");   // the page not edited is kept as it was
    EXPECT_EQ(Settings.ProductTypeList.value(0), "Freeware");
    // The other project's row is what it was.
    EXPECT_EQ(Column("title", "Other"), "Other");
    EXPECT_EQ(Column("language", "Other"), "English");

    // Coming back shows the stored values and the running stopwatch;
    // leaving again without an edit writes nothing.
    Select("Tool");
    EXPECT_EQ(P.txtProdName->text(), "Tool Pro");
    EXPECT_TRUE(P.btnProdWorkTimeStart->isChecked());
    EXPECT_EQ(N.cbNotes->currentText(), "Alpha");
    EXPECT_EQ(N.txtNotes->toPlainText(), "first idea");
    EXPECT_EQ(W.lblPrjInfoName->text(), "Tool Pro (Home) 1.0.1 - Freeware");
    N.cbNotes->setCurrentIndex(1);
    W.pcProject->setCurrentWidget(W.tabNotes);
    EXPECT_EQ(W.StatusText(0), " Notizen: 2");
    EXPECT_FALSE(CurrentProject.Modified);
    const int Before = Changes();
    Select("Other");
    W.tvNav->setCurrentItem(W.RootProjects);
    ProcessEvents();
    EXPECT_EQ(Changes(), Before);

    // The running stopwatch is asked about when the program closes.
    Prompts.AnswerMessage(TMsgResult::Yes);
    ASSERT_TRUE(CloseWindow());
}

// The user types into a user-defined cell and the project is left while the
// cell's editor is still open (a way that does not move the focus, like the
// tool bar): the typed value is in the row.
TEST_F(PagesInMainWindow, AUserDefinedCellStillOpenIsSavedWhenTheProjectIsLeft)
{
    TfrmMain& W = OpenWithPages();
    AddProject("Tool");
    AddProject("Other");
    W.FillProjectTree();
    Select("Tool");
    QTableWidget* L = Product().vleUserDef;
    L->setCurrentCell(0, 1);
    L->editItem(L->item(0, 1));
    auto* Editor = qobject_cast<QLineEdit*>(L->indexWidget(L->model()->index(0, 1)));
    ASSERT_NE(Editor, nullptr);
    pagestest::KeyClicks(Editor, "https://example.org");
    Select("Other");
    EXPECT_EQ(Column("userdef"), "Web=https://example.org");
    EXPECT_FALSE(CurrentProject.Modified);
}

TEST_F(PagesInMainWindow, ProductNameFollowsARename)
{
    TfrmMain& W = OpenWithPages();
    W.mnuFileNewPrj->trigger();
    ProcessEvents();
    TProductPages& P = Product();
    EXPECT_EQ(P.txtProdName->text(), "Neues Projekt 1");
    CommitEditor("Tool");
    EXPECT_EQ(P.txtProdName->text(), "Tool");
    EXPECT_TRUE(CurrentProject.Modified);
    W.tvNav->setCurrentItem(W.RootProjects);
    ProcessEvents();
    EXPECT_EQ(Column("title"), "Tool");

    // A product name of its own stays.
    Select("Tool");
    P.txtProdName->setText("Product");
    RenameNode(Child(W.RootProjects, "Tool"), "Tool2");
    EXPECT_EQ(P.txtProdName->text(), "Product");
}

TEST_F(PagesInMainWindow, NotesSurviveASwitchAndARestart)
{
    {
        TfrmMain& W = OpenWithPages();
        AddProject("Alpha");
        AddProject("Beta");
        W.FillProjectTree();
        Select("Alpha");
        TNotesPage& N = Notes();
        // A project without notes has its one general page.
        ASSERT_EQ(N.cbNotes->count(), 1);
        EXPECT_EQ(N.cbNotes->itemText(0), "Allgemein");
        Prompts.AnswerInput("Ideas");
        N.tbNotesNew->click();
        pagestest::KeyClicks(N.txtNotes, "faster start");
        Prompts.AnswerInput("Bugs");
        N.tbNotesNew->click();
        pagestest::KeyClicks(N.txtNotes, "crash on exit");
        EXPECT_TRUE(CurrentProject.Modified);

        Select("Beta");
        ASSERT_EQ(N.cbNotes->count(), 1);
        EXPECT_TRUE(N.txtNotes->toPlainText().isEmpty());
        pagestest::KeyClicks(N.txtNotes, "beta page");

        Select("Alpha");
        ASSERT_EQ(N.cbNotes->count(), 3);
        EXPECT_EQ(N.cbNotes->itemText(0), "Allgemein");
        EXPECT_EQ(N.cbNotes->itemText(1), "Bugs");
        EXPECT_EQ(N.cbNotes->itemText(2), "Ideas");
        EXPECT_EQ(N.cbNotes->currentText(), "Bugs");
        EXPECT_EQ(N.txtNotes->toPlainText(), "crash on exit");
        N.cbNotes->setCurrentIndex(2);
        EXPECT_EQ(N.txtNotes->toPlainText(), "faster start");
        // An edit after the switch, and the word wrap switched off.
        N.txtNotes->moveCursor(QTextCursor::End);
        pagestest::KeyClicks(N.txtNotes, "!");
        EXPECT_TRUE(Settings.NotesWordWrap);
        N.tbNotesWordWrap->click();
        EXPECT_EQ(N.txtNotes->lineWrapMode(), QTextEdit::NoWrap);
        ASSERT_TRUE(CloseWindow());
    }
    const TXmlDoc Doc = Ini();
    EXPECT_FALSE(Doc.ReadBool("Settings\\Notes\\WordWrap", true));

    // A notes font of the user's choice in the settings file.
    TXmlDoc Changed = Ini();
    Changed.WriteString("Settings\\Notes\\Font\\Name", "DejaVu Sans Mono");
    Changed.WriteString("Settings\\Notes\\Font\\Size", "13");
    ASSERT_TRUE(Changed.SaveToFile(IniFile(), 2, true));

    // After the restart the last project is shown again with its pages.
    TfrmMain& W = OpenWithPages();
    TNotesPage& N = Notes();
    EXPECT_EQ(CurrentProject.Name, "Alpha");
    EXPECT_FALSE(N.tbNotesWordWrap->isChecked());
    EXPECT_EQ(N.txtNotes->lineWrapMode(), QTextEdit::NoWrap);
    EXPECT_EQ(N.txtNotes->document()->defaultFont().family(), "DejaVu Sans Mono");
    EXPECT_EQ(N.txtNotes->document()->defaultFont().pointSize(), 13);
    ASSERT_EQ(N.cbNotes->count(), 3);
    EXPECT_EQ(N.cbNotes->currentText(), "Ideas");
    EXPECT_EQ(N.txtNotes->toPlainText(), "faster start!");
    N.cbNotes->setCurrentIndex(1);
    EXPECT_EQ(N.txtNotes->toPlainText(), "crash on exit");
    Select("Beta");
    ASSERT_EQ(N.cbNotes->count(), 1);
    EXPECT_EQ(N.txtNotes->toPlainText(), "beta page");
    EXPECT_FALSE(CurrentProject.Modified);

    // A font chosen in the settings dialog applies at once; the word wrap
    // stays as set on the page, and the shown page is not rewritten.
    Settings.NotesFont.Size = 15;
    const int Before = Changes();
    W.SettingsChanged();
    ProcessEvents();
    EXPECT_EQ(N.txtNotes->document()->defaultFont().pointSize(), 15);
    EXPECT_FALSE(N.tbNotesWordWrap->isChecked());
    EXPECT_EQ(CurrentProject.Name, "Beta");
    EXPECT_FALSE(CurrentProject.Modified);
    EXPECT_EQ(Changes(), Before);
}

TEST_F(PagesInMainWindow, FilesAttachedAsCopiesOpenAndGoWithTheProject)
{
    TfrmMain& W = OpenWithPages();
    AddProject("Tool");
    AddProject("Other");
    W.FillProjectTree();
    const QString Report = Source("report.pdf", "%PDF-1.4 report");
    const QString Notes = Source("notes.txt", "plain notes");
    Select("Tool");
    W.pcProject->setCurrentWidget(W.tabProject);
    ProcessEvents();

    // One files list in the window, on the project page.
    const QList<QTreeWidget*> Lists = W.findChildren<QTreeWidget*>("lvFiles");
    ASSERT_EQ(Lists.size(), 1);
    QTreeWidget* List = Lists.first();
    EXPECT_EQ(List, Files().List());
    EXPECT_TRUE(Product().grpFiles->isAncestorOf(List));
    EXPECT_TRUE(List->isVisible());
    EXPECT_EQ(Product().grpFiles->title(), "Angeschlossene Dateien");
    EXPECT_EQ(List->headerItem()->text(0), "Dateiname °");
    auto* New = Find<QToolButton>(&W, "tbFilesNew");
    auto* Open = Find<QToolButton>(&W, "tbFilesOpen");
    auto* Delete = Find<QToolButton>(&W, "tbFilesDelete");
    ASSERT_TRUE(New && Open && Delete);
    EXPECT_TRUE(New->isVisible());
    EXPECT_FALSE(Open->isEnabled());

    // A copy, with its description written in the text editor.
    EXPECT_TRUE(WhenShown<TfrmFilesEdit>(
        [&](TfrmFilesEdit& D) {
            Find<QLineEdit>(&D, "txtFileName")->setText(Report);
            Find<QComboBox>(&D, "cmbSaveAs")->setCurrentIndex(1);
            Find<QComboBox>(&D, "cbCategory")->setEditText("Docs");
            auto* DescrEdit = Find<QToolButton>(&D, "btnDescrEdit");
            EXPECT_TRUE(DescrEdit->isEnabled());
            EXPECT_TRUE(WhenShown<TfrmTextEdit>(
                [](TfrmTextEdit& E) {
                    EXPECT_EQ(E.windowTitle(), "Dateibeschreibung bearbeiten");
                    E.txtText->setPlainText("First\nSecond");
                    E.btnOk->click();
                },
                [&] { DescrEdit->click(); }));
            EXPECT_EQ(Find<QPlainTextEdit>(&D, "txtDescription")->toPlainText(), "First\nSecond");
            Find<QPushButton>(&D, "btnOk")->click();
        },
        [&] { New->click(); }));
    // And a link.
    EXPECT_TRUE(WhenShown<TfrmFilesEdit>(
        [&](TfrmFilesEdit& D) {
            Find<QLineEdit>(&D, "txtFileName")->setText(Notes);
            Find<QPushButton>(&D, "btnOk")->click();
        },
        [&] { New->click(); }));

    const qint64 Id = ProjectId("Tool");
    const auto Rows = MainDatabase->GetTable(
        "SELECT tableid, tablerowid, filename, attachment, category, description FROM files ORDER BY id;");
    ASSERT_FALSE(Rows->Eof());
    EXPECT_EQ(Rows->FieldAsString(0), "1");   // a project's file
    EXPECT_EQ(Rows->FieldAsInteger(1), Id);
    EXPECT_EQ(Rows->FieldAsString(2), "report.pdf");
    EXPECT_EQ(Rows->FieldAsString(3), "report1.pdf");
    EXPECT_EQ(Rows->FieldAsString(4), "Docs");
    EXPECT_EQ(Rows->FieldAsString(5), "First\r\nSecond");
    Rows->Next();
    ASSERT_FALSE(Rows->Eof());
    EXPECT_EQ(Rows->FieldAsInteger(1), Id);
    EXPECT_EQ(Rows->FieldAsString(2), Notes);
    EXPECT_EQ(Rows->FieldAsString(3), "");
    const QString Copy = Attachments() + "report1.pdf";
    EXPECT_EQ(hvmtest::ReadAll(Copy), QByteArray("%PDF-1.4 report"));
    EXPECT_EQ(Captions(List), QStringList({"notes.txt", "report.pdf"}));
    EXPECT_EQ(Settings.Files.CategoryList.value(0), "Docs");
    // Files are rows of their own: the project is not modified by them.
    EXPECT_FALSE(CurrentProject.Modified);

    // A double-click on a file edits it.
    List->setCurrentItem(List->topLevelItem(1));
    EXPECT_TRUE(WhenShown<TfrmFilesEdit>(
        [](TfrmFilesEdit& D) {
            EXPECT_TRUE(D.EditMode());
            EXPECT_EQ(D.FileNameText(), "report.pdf");
            D.reject();
        },
        [&] {
            pagestest::MouseDClick(List->viewport(), Qt::NoModifier,
                                   List->visualItemRect(List->topLevelItem(1)).center());
        }));

    // Opening the copy goes to the desktop with the copy's path.
    List->setCurrentItem(List->topLevelItem(1));
    EXPECT_TRUE(Open->isEnabled());
    ShellRec.Clear();
    Open->click();
    ASSERT_EQ(ShellRec.Calls().size(), 1);
    EXPECT_EQ(ShellRec.Last().Kind, TShellCallKind::Local);
    EXPECT_EQ(ShellRec.Last().Url, QUrl::fromLocalFile(Copy));

    // Another project has its own (empty) list; coming back shows both.
    Select("Other");
    EXPECT_EQ(List->topLevelItemCount(), 0);
    EXPECT_EQ(Files().RowId(), ProjectId("Other"));
    Select("Tool");
    EXPECT_EQ(Captions(List), QStringList({"notes.txt", "report.pdf"}));

    // Deleting the project takes its rows and the copy; the link's file
    // stays where it is.
    Prompts.AnswerMessage(TMsgResult::Yes);
    W.pmnuNavDeleteClick();
    ProcessEvents();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files;"), 0);
    EXPECT_FALSE(QFileInfo::exists(Copy));
    EXPECT_TRUE(QFileInfo::exists(Notes));
    EXPECT_TRUE(QFileInfo::exists(Report));
    EXPECT_EQ(List->topLevelItemCount(), 0);
    EXPECT_FALSE(Child(W.RootProjects, "Tool"));
}

TEST_F(PagesInMainWindow, FilesListLayoutIsStoredAndRestored)
{
    {
        TfrmMain& W = OpenWithPages();
        QTreeWidget* List = Files().List();
        EXPECT_EQ(W.findChild<QTreeWidget*>("lvFiles"), List);
        // The description column takes the free width.
        EXPECT_EQ(List->header()->sectionResizeMode(2), QHeaderView::Stretch);
        List->header()->moveSection(List->header()->visualIndex(1), 0);
        List->setColumnWidth(0, 222);
        ASSERT_TRUE(CloseWindow());
    }
    const QString Stored = Ini().ReadString("Settings\\Files\\ColumnData", "");
    EXPECT_TRUE(Stored.startsWith("1=110|0=222|2=")) << qPrintable(Stored);
    EXPECT_EQ(Stored.count('|'), 4);

    OpenWithPages();
    QTreeWidget* List = Files().List();
    EXPECT_EQ(List->header()->logicalIndex(0), 1);
    EXPECT_EQ(List->header()->logicalIndex(1), 0);
    EXPECT_EQ(List->columnWidth(0), 222);
}

TEST_F(PagesInMainWindow, HelpMenuShowsTheAboutBoxAndItsAddresses)
{
    // The web page and mail items use the addresses the about box shows.
    EXPECT_EQ(THelpAddresses::Website, ProductHomePage());
    EXPECT_EQ(THelpAddresses::Mail, ProductMailAddress());
    EXPECT_TRUE(THelpAddresses::Donate.isEmpty());
    ProductWebsiteUrl = THelpAddresses::Website;
    ProductContactMail = THelpAddresses::Mail;

    TfrmMain& W = OpenWithPages();
    EXPECT_TRUE(W.mnuHelpInfo->isEnabled());
    EXPECT_TRUE(W.tbMainInfo->isEnabled());
    EXPECT_TRUE(W.mnuHelpWebsite->isEnabled());
    EXPECT_TRUE(W.mnuHelpEMail->isEnabled());
    EXPECT_FALSE(W.mnuHelpDonate->isEnabled());

    EXPECT_TRUE(WhenShown<TfrmInfo>(
        [&](TfrmInfo& D) {
            EXPECT_EQ(D.parentWidget(), &W);
            EXPECT_TRUE(D.isModal());
            EXPECT_TRUE(D.lblHomePage->text().contains("example.org"));
            D.btnOk->click();
        },
        [&] { W.mnuHelpInfo->trigger(); }));
    // The tool button runs the same item.
    EXPECT_TRUE(WhenShown<TfrmInfo>([](TfrmInfo& D) { D.btnOk->click(); }, [&] { W.tbMainInfo->trigger(); }));

    ShellRec.Clear();
    W.mnuHelpWebsite->trigger();
    W.mnuHelpEMail->trigger();
    ASSERT_EQ(ShellRec.Calls().size(), 2);
    EXPECT_EQ(ShellRec.Calls()[0].Url, QUrl(ProductHomePage()));
    EXPECT_TRUE(ShellRec.Calls()[1].Url.toString().startsWith("mailto:" + ProductMailAddress() + "?subject="))
        << qPrintable(ShellRec.Calls()[1].Url.toString());
}

} // namespace
