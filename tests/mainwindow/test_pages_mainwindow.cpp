// The product, project and notes pages inside the real main window: a
// module puts them into the window's tab sheets the way the program will,
// a user edits them, leaves the project, and the projects row is checked.
#include "formmain_fixture.h"

#include "core/rtf.h"
#include "mainwindow/notes.h"
#include "mainwindow/notespage.h"
#include "mainwindow/productpage.h"
#include "pages_testinput.h"

#include <QComboBox>
#include <QLayout>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <sqlite3.h>

using namespace hvmmain;

namespace {

// The pages as a main-window module.
class TPagesModule : public TMainModule {
public:
    std::unique_ptr<TProductPages> Product;
    TNotesPage* Notes = nullptr;

    void FormCreate(TfrmMain& W) override
    {
        Product = std::make_unique<TProductPages>(CurrentProject);
        W.tabProduct->layout()->addWidget(Product->ProductPage);
        W.tabProject->layout()->addWidget(Product->ProjectPage);
        Notes = new TNotesPage(CurrentProject);
        W.tabNotes->layout()->addWidget(Notes);
        Product->InstallPathMacros();
        Product->AttachIconLabel(W.imgPrjIcon);
        TProductPages* P = Product.get();
        QObject::connect(P, &TProductPages::PrjInfoChanged, &W, [&W, P] {
            W.UpdatePrjInfo(P->txtProdName->text(), P->txtProdEdition->text(), P->txtProdVersion->text(),
                            P->cbProdType->currentText(), P->Description());
        });
        QObject::connect(P, &TProductPages::IconFileChanged, &W, [&W](const QString& F) { W.ShowProjectIcon(F); });
        QObject::connect(Notes, &TNotesPage::NotesChanged, &W, [&W] { W.UpdateStatusBar(); });
    }
    void ApplyLanguage(TfrmMain&) override
    {
        Product->ApplyLanguage();
        Notes->ApplyLanguage();
    }
    void ProjectRowLoaded(TfrmMain&, const TProjectRow& Row) override
    {
        Product->FillComboLists();
        Product->Load(Row);
        Notes->Load(Row);
    }
    void ProjectCleared(TfrmMain&) override
    {
        Product->Clear();
        Notes->Clear();
    }
    void ProjectSaving(TfrmMain&, TProjectRow& Row) override
    {
        Product->Store(Row);
        Notes->Store(Row);
    }
    void ProjectSaved(TfrmMain&, bool) override { Product->RememberComboTexts(); }
    void ProjectRenamed(TfrmMain&, const QString& Old, const QString& New) override
    {
        Product->ProjectRenamed(Old, New);
    }
    void FormClose(TfrmMain&) override { Notes->StoreSettings(); }
};

class PagesInMainWindow : public MainWindow {
protected:
    TfrmMain& OpenWithPages()
    {
        auto Owned = std::make_unique<TPagesModule>();
        Module = Owned.get();
        return Open(std::move(Owned));
    }
    int Changes() const { return sqlite3_total_changes(MainDatabase->Handle()); }
    QString Column(const QString& Name)
    {
        const auto T = MainDatabase->GetTable(QStringLiteral("SELECT ") + Name
                                              + QStringLiteral(" FROM projects WHERE name = 'Tool';"));
        return T->FieldAsString(0);
    }
    TPagesModule* Module = nullptr;
};

TEST_F(PagesInMainWindow, EditsReachTheRowWhenTheProjectIsLeft)
{
    TfrmMain& W = OpenWithPages();
    MainDatabase->ExecSQL(
        "INSERT INTO projects(name,title,edition,type,version,worktime,worktimestart,language,iconfile,prjfile,"
        "prjpath,prjprgfile,proglang,userdef,description,notes) VALUES('Tool','Tool','','','1.0',30,0,'English',"
        "'','','','','','Web=','',?);",
        {QString(QStringLiteral("B") + QChar(3) + QStringLiteral("b text") + QChar(2))});
    W.FillProjectTree();
    QTreeWidgetItem* Tool = Child(W.RootProjects, "Tool");
    ASSERT_TRUE(Tool);
    W.tvNav->setCurrentItem(Tool);
    ProcessEvents();
    TProductPages& P = *Module->Product;
    TNotesPage& N = *Module->Notes;
    EXPECT_EQ(P.txtProdVersion->text(), "1.0");
    EXPECT_EQ(P.txtProdWorkTime->text(), "0 Std., 30 Min.");
    EXPECT_EQ(N.cbNotes->currentText(), "B");
    EXPECT_FALSE(CurrentProject.Modified);
    EXPECT_EQ(W.findChild<QComboBox*>("cbNotes"), N.cbNotes);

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

    // Leaving the project writes the row.
    W.tvNav->setCurrentItem(W.RootProjects);
    ProcessEvents();
    EXPECT_EQ(Column("title"), "Tool Pro");
    EXPECT_EQ(Column("edition"), "Home");
    EXPECT_EQ(Column("type"), "Freeware");
    EXPECT_EQ(Column("description"), "Does things.");
    EXPECT_EQ(Column("version"), "1.0.1");
    EXPECT_EQ(Column("proglang"), "C++");
    EXPECT_EQ(Column("prjpath"), "/src/tool");
    EXPECT_EQ(Column("prjfile"), "%PRJPATH%/tool.pro");
    EXPECT_EQ(Column("prjprgfile"), "%PRJPATH%/tool");
    EXPECT_EQ(Column("userdef"), "Web=https://example.org/tool");
    EXPECT_EQ(Column("worktime"), "90");
    EXPECT_NE(Column("worktimestart"), "0");
    EXPECT_EQ(Column("language"), "English");
    std::vector<TProjectNote> Pages;
    int Active = -1;
    ParseNotes(Column("notes"), Pages, Active);
    ASSERT_EQ(Pages.size(), 2u);
    EXPECT_EQ(Pages[0].Name, "Alpha");
    EXPECT_EQ(Active, 0);
    EXPECT_TRUE(IsRichText(Pages[0].Text));
    EXPECT_EQ(Pages[1].Text, "b text");   // the page not edited is kept as it was
    EXPECT_EQ(Settings.ProductTypeList.value(0), "Freeware");

    // Coming back shows the stored values and the running stopwatch;
    // leaving again without an edit writes nothing.
    W.tvNav->setCurrentItem(Tool);
    ProcessEvents();
    EXPECT_EQ(P.txtProdName->text(), "Tool Pro");
    EXPECT_TRUE(P.btnProdWorkTimeStart->isChecked());
    EXPECT_EQ(N.cbNotes->currentText(), "Alpha");
    EXPECT_EQ(N.txtNotes->toPlainText(), "first idea");
    N.cbNotes->setCurrentIndex(1);
    W.pcProject->setCurrentWidget(W.tabNotes);
    EXPECT_EQ(W.StatusText(0), " Notizen: 2");
    EXPECT_FALSE(CurrentProject.Modified);
    const int Before = Changes();
    W.tvNav->setCurrentItem(W.RootProjects);
    ProcessEvents();
    EXPECT_EQ(Changes(), Before);
}

TEST_F(PagesInMainWindow, ProductNameFollowsARename)
{
    TfrmMain& W = OpenWithPages();
    W.mnuFileNewPrj->trigger();
    ProcessEvents();
    TProductPages& P = *Module->Product;
    EXPECT_EQ(P.txtProdName->text(), "Neues Projekt 1");
    CommitEditor("Tool");
    EXPECT_EQ(P.txtProdName->text(), "Tool");
    EXPECT_TRUE(CurrentProject.Modified);
    W.tvNav->setCurrentItem(W.RootProjects);
    ProcessEvents();
    EXPECT_EQ(Column("title"), "Tool");

    // A product name of its own stays.
    W.tvNav->setCurrentItem(Child(W.RootProjects, "Tool"));
    ProcessEvents();
    P.txtProdName->setText("Product");
    RenameNode(Child(W.RootProjects, "Tool"), "Tool2");
    EXPECT_EQ(P.txtProdName->text(), "Product");
}

} // namespace
