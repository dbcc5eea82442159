// The versions and changelog pages inside the real main window, put into
// its tab sheets by a module the way the program will: the product version
// joins the version list from the product page, and the changelog page
// lists the project's versions when it becomes the active page.
#include "formmain_fixture.h"

#include "core/changelogformats.h"
#include "mainwindow/changelog.h"
#include "mainwindow/changelogpage.h"
#include "mainwindow/productpage.h"
#include "mainwindow/versions.h"
#include "mainwindow/versionspage.h"

#include <QComboBox>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace hvmmain;

namespace {

class TVersionsModule : public TMainModule {
public:
    std::unique_ptr<TProductPages> Product;
    TVersionsPage* Versions = nullptr;
    TChangelogPage* Changelog = nullptr;
    QList<int> Triggers;

    void FormCreate(TfrmMain& W) override
    {
        Product = std::make_unique<TProductPages>(CurrentProject);
        W.tabProduct->layout()->addWidget(Product->ProductPage);
        W.tabProject->layout()->addWidget(Product->ProjectPage);
        Versions = new TVersionsPage;
        W.tabVersions->layout()->addWidget(Versions);
        Changelog = new TChangelogPage;
        W.tabChangelog->layout()->addWidget(Changelog);
        Changelog->FillChangelogFormats();

        TfrmMain* Window = &W;
        TProductPages* P = Product.get();
        QObject::connect(P, &TProductPages::Modified, &W, [Window] { Window->SetProjectModified(); });
        QObject::connect(Versions, &TVersionsPage::SelectionChanged, &W, [Window] { Window->UpdateStatusBar(); });
        QObject::connect(P, &TProductPages::VerToVerListClicked, &W, [this, Window, P] {
            TProductVersionHooks Hooks;
            Hooks.SaveModified = [Window] { return Window->SaveProjectIfModified(); };
            Hooks.RefreshAllViews = [Window] { Window->RefreshAllViews(); };
            Hooks.ProductVersion = [P] { return P->txtProdVersion->text(); };
            Hooks.ShowVersionsPage = [Window] { Window->pcProject->setCurrentWidget(Window->tabVersions); };
            Versions->btnVerToVerListClick(Hooks);
        });
        QObject::connect(W.pcProject, &QTabWidget::currentChanged, &W, [this, Window] { PageChanged(*Window); });
        QObject::connect(Changelog, &TChangelogPage::ChangelogCreated, &W, [this](int T) { Triggers << T; });
    }
    void PageChanged(TfrmMain& W)
    {
        if (W.pcProject->currentWidget() == W.tabChangelog)
            Changelog->Refresh(Product->txtProdVersion->text());
    }
    void ApplyLanguage(TfrmMain&) override
    {
        Product->ApplyLanguage();
        Versions->ApplyLanguage();
        Changelog->ApplyLanguage();
    }
    void ProjectRowLoaded(TfrmMain&, const TProjectRow& Row) override
    {
        Product->FillComboLists();
        Product->Load(Row);
    }
    void LoadProjectViews(TfrmMain& W) override
    {
        Versions->Load(CurrentProject.Id);
        Changelog->Load(CurrentProject.Id);
        PageChanged(W);
    }
    void ProjectCleared(TfrmMain&) override
    {
        Product->Clear();
        Versions->Clear();
        Changelog->Clear();
    }
    void ProjectSaving(TfrmMain&, TProjectRow& Row) override { Product->Store(Row); }
    void RefreshViews(TfrmMain&) override { Changelog->FillChangelogFormats(); }
};

class VersionsInMainWindow : public MainWindow {
protected:
    TfrmMain& OpenWithPages()
    {
        auto Owned = std::make_unique<TVersionsModule>();
        Module = Owned.get();
        TfrmMain& W = Open(std::move(Owned));
        MainDatabase->ExecSQL("INSERT INTO projects(name,title,edition,type,version) VALUES('Tool','Tool','','','2.0');");
        W.FillProjectTree();
        W.tvNav->setCurrentItem(Child(W.RootProjects, "Tool"));
        ProcessEvents();
        return W;
    }
    TVersionsModule* Module = nullptr;
};

} // namespace

TEST_F(VersionsInMainWindow, ProductVersionJoinsTheVersionList)
{
    TfrmMain& W = OpenWithPages();
    TVersionsPage& V = *Module->Versions;
    ASSERT_GE(CurrentProject.Id, 0);
    EXPECT_EQ(W.findChild<QTreeWidget*>("lvVer"), V.lvVer);
    EXPECT_EQ(V.lvVer->topLevelItemCount(), 0);

    // The user changes the product version and adds it: the project is
    // saved first, the row carries the new text, the versions page shows.
    TProductPages& P = *Module->Product;
    P.txtProdVersion->setText("2.1");
    EXPECT_TRUE(CurrentProject.Modified);
    P.btnVerToVerList->click();
    ProcessEvents();
    EXPECT_FALSE(CurrentProject.Modified);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM projects WHERE version = '2.1';"), 1);
    ASSERT_EQ(V.lvVer->topLevelItemCount(), 1);
    EXPECT_EQ(V.lvVer->topLevelItem(0)->text(0), "2.1");
    EXPECT_EQ(W.pcProject->currentWidget(), W.tabVersions);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM versions WHERE version = '2.1' AND state = 0 AND projectid = ?;",
                    {CurrentProject.Id}),
              1);

    P.btnVerToVerList->click();
    ProcessEvents();
    EXPECT_EQ(V.lvVer->topLevelItemCount(), 2);
    EXPECT_TRUE(W.StatusText(0).contains("2")) << W.StatusText(0).toStdString();
}

TEST_F(VersionsInMainWindow, ChangelogPageListsVersionsWhenShown)
{
    TfrmMain& W = OpenWithPages();
    MainDatabase->ExecSQL("INSERT INTO todo(projectid,state,type,private,title,version,changelog) VALUES(?,2,0,0,'A','2.0','Fixed A');",
                          {CurrentProject.Id});
    MainDatabase->ExecSQL("INSERT INTO todo(projectid,state,type,private,title,version,changelog) VALUES(?,2,1,0,'B','1.0','New B');",
                          {CurrentProject.Id});
    TChangelogPage& C = *Module->Changelog;
    auto* Formats = C.findChild<QComboBox*>("cbChangelogFormat");
    EXPECT_EQ(Formats->count(), 2);   // the formats of a new installation

    W.pcProject->setCurrentWidget(W.tabChangelog);
    ProcessEvents();
    auto* Versions = C.findChild<QComboBox*>("cbChangelogVersion");
    ASSERT_EQ(Versions->count(), 3);
    EXPECT_EQ(Versions->currentText(), "2.0");   // the product version

    Formats->setCurrentIndex(Formats->findText("Text"));
    auto* State = C.findChild<QComboBox*>("cbChangelogState");
    State->setCurrentIndex(0);
    C.findChild<QPushButton*>("btnChangelogCreate")->click();
    // The change type codes of the settings (type 0 is the first entry).
    ASSERT_FALSE(Settings.ToDo.ChangeTypeList.isEmpty());
    const QString Code = Settings.ToDo.ChangeTypeList.first().section(QLatin1Char('\t'), 0, 0);
    EXPECT_EQ(C.ChangelogText().toStdString(), ("Version 2.0:\r\n  [" + Code + "] Fixed A\r\n\r\n").toStdString());
    EXPECT_EQ(Module->Triggers, QList<int>{cltCreateButton});
}
