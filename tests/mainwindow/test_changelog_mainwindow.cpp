// The versions and changelog pages inside the real main window, put into
// its tab sheets by the program's module: the product version joins the
// version list with one click, versions are edited and deleted with their
// attached files, changelogs are generated on the changelog tab, and the
// formats are managed through the formats dialog of that tab.
#include "formmain_fixture.h"

#include "core/changelogformats.h"
#include "core/timeutils.h"
#include "mainwindow/attachedfiles.h"
#include "mainwindow/changelog.h"
#include "mainwindow/changelogmodule.h"
#include "mainwindow/changelogpage.h"
#include "mainwindow/filespane.h"
#include "mainwindow/formFilesEdit.h"
#include "mainwindow/formVersionEdit.h"
#include "mainwindow/mainimages.h"
#include "mainwindow/productpage.h"
#include "mainwindow/versions.h"
#include "mainwindow/versionspage.h"
#include "settingsdialog/formSettings.h"

#include "test_changelog_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace hvmmain;

namespace {

std::string Std(const QString& S) { return S.toStdString(); }

// Runs Fill on the modal dialog of type T as soon as it is shown.
template <class T>
void WhenModal(std::function<void(T&)> Fill)
{
    auto* Timer = new QTimer;
    Timer->setInterval(5);
    QObject::connect(Timer, &QTimer::timeout, [Timer, Fill] {
        auto* Dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!Dialog || !Dialog->isVisible())
            return;
        Timer->stop();
        Timer->deleteLater();
        Fill(*Dialog);
    });
    Timer->start();
}

// The same for a dialog known by its object name.
void WhenModalNamed(const char* Name, std::function<void(QWidget&)> Fill)
{
    auto* Timer = new QTimer;
    Timer->setInterval(5);
    QObject::connect(Timer, &QTimer::timeout, [Timer, Name, Fill] {
        QWidget* Dialog = QApplication::activeModalWidget();
        if (!Dialog || !Dialog->isVisible() || Dialog->objectName() != QLatin1String(Name))
            return;
        Timer->stop();
        Timer->deleteLater();
        Fill(*Dialog);
    });
    Timer->start();
}

// The product and project pages as the pages module puts them into the
// window; added after the changelog module, so its button exists only
// once every module has built its pages.
class TProductModule : public TMainModule {
public:
    std::unique_ptr<TProductPages> Product;

    void FormCreate(TfrmMain& W) override
    {
        Product = std::make_unique<TProductPages>(CurrentProject);
        W.tabProduct->layout()->addWidget(Product->ProductPage);
        W.tabProject->layout()->addWidget(Product->ProjectPage);
        TfrmMain* Window = &W;
        QObject::connect(Product.get(), &TProductPages::Modified, &W, [Window] { Window->SetProjectModified(); });
    }
    void ProjectRowLoaded(TfrmMain&, const TProjectRow& Row) override { Product->Load(Row); }
    void ProjectCleared(TfrmMain&) override { Product->Clear(); }
    void ProjectSaving(TfrmMain&, TProjectRow& Row) override { Product->Store(Row); }
};

class ChangelogInMainWindow : public MainWindow {
protected:
    // The window with the program's module, the product pages (unless
    // WithProduct is false) and a recording module; the fixture projects
    // "Demo" (id 1, product version 1.1) and "Other", "Demo" selected.
    TfrmMain& OpenDemo(bool WithProduct = true)
    {
        auto Owned = std::make_unique<TChangelogModule>();
        Module = Owned.get();
        ResetGlobals();
        Window = std::make_unique<TfrmMain>();
        Window->AddModule(std::move(Owned));
        if (WithProduct) {
            auto P = std::make_unique<TProductModule>();
            Product = P.get();
            Window->AddModule(std::move(P));
        }
        auto R = std::make_unique<TTestModule>();
        Recorder = R.get();
        Window->AddModule(std::move(R));
        EXPECT_TRUE(Window->FormCreate(Exe()));
        Window->show();
        ProcessEvents();
        TfrmMain& W = *Window;
        hvmtest::LoadFixture(*MainDatabase);
        W.FillProjectTree();
        W.tvNav->setCurrentItem(Child(W.RootProjects, "Demo"));
        ProcessEvents();
        EXPECT_EQ(CurrentProject.Id, 1);
        return W;
    }

    TVersionsPage& Versions() { return *Module->Versions(); }
    TChangelogPage& Changelog() { return *Module->Changelog(); }

    template <class T>
    T* InChangelog(const char* Name)
    {
        T* W = Changelog().findChild<T*>(QLatin1String(Name));
        EXPECT_NE(W, nullptr) << Name;
        return W;
    }

    QStringList Items(QComboBox* C)
    {
        QStringList L;
        for (int i = 0; i < C->count(); ++i)
            L << C->itemText(i);
        return L;
    }

    // A choice in one of the changelog page's lists, as the user makes it.
    void Choose(const char* Combo, const QString& Text)
    {
        QComboBox* C = InChangelog<QComboBox>(Combo);
        const int Index = C->findText(Text);
        ASSERT_GE(Index, 0) << Std(Text);
        C->setCurrentIndex(Index);
        emit C->activated(Index);
    }

    // The text the engine builds for the versions with the window's
    // settings.
    QString EngineText(const QString& Format, const QStringList& VersionTexts)
    {
        TChangelogTemplate Template;
        EXPECT_TRUE(LoadChangelogTemplate(ChangelogFormatDir(FormatsDir(), Format), Template));
        TChangelogRequest Request;
        Request.ProjectId = 1;
        Request.Versions = VersionTexts;
        return BuildChangelog(*MainDatabase, Template, Request, Settings.ToDo.ChangeTypeList, TChangelogDateContext());
    }

    QString FormatsDir() const { return ChangelogFormatsDir(Settings.SettingsDir); }

    // Selects the rows of lvVer with these ids.
    void SelectIds(const QList<qint64>& Ids)
    {
        QTreeWidget* L = Versions().lvVer;
        L->clearSelection();
        for (int i = 0; i < L->topLevelItemCount(); ++i) {
            QTreeWidgetItem* Item = L->topLevelItem(i);
            if (Ids.contains(Item->text(4).toLongLong()))
                L->setCurrentItem(Item, 0, QItemSelectionModel::Select);
        }
    }

    QStringList Column(int Tag)
    {
        QStringList R;
        for (int i = 0; i < Versions().lvVer->topLevelItemCount(); ++i)
            R << Versions().lvVer->topLevelItem(i)->text(Tag);
        return R;
    }

    TChangelogModule* Module = nullptr;
    TProductModule* Product = nullptr;
    TTestModule* Recorder = nullptr;
};

} // namespace

TEST_F(ChangelogInMainWindow, PagesSitOnTheirTabsWithTheStoredListLayout)
{
    {
        TXmlDoc Doc(QStringLiteral("?xml"));
        Doc.WriteString("Settings\\Version\\ColumnData", "2=95|0=70|");
        ASSERT_TRUE(Doc.SaveToFile(IniFile(), 2, true));
    }
    TfrmMain& W = OpenDemo();
    EXPECT_EQ(Versions().parentWidget(), W.tabVersions);
    EXPECT_EQ(Changelog().parentWidget(), W.tabChangelog);
    EXPECT_EQ(W.findChild<QTreeWidget*>("lvVer"), Versions().lvVer);
    // The formats of a new installation; the text sheet first.
    EXPECT_EQ(Items(InChangelog<QComboBox>("cbChangelogFormat")), (QStringList{"HTML", "Text"}));
    EXPECT_EQ(InChangelog<QTabWidget>("pcChangelog")->currentIndex(), 0);

    // The window restored the layout on the real list; the description
    // stretches; the sorted column keeps its marker after the window's
    // own captions.
    QHeaderView* H = Versions().lvVer->header();
    EXPECT_EQ(H->logicalIndex(0), 2);
    EXPECT_EQ(H->logicalIndex(1), 0);
    EXPECT_EQ(Versions().lvVer->columnWidth(2), 95);
    EXPECT_EQ(Versions().lvVer->columnWidth(0), 70);
    EXPECT_EQ(H->sectionResizeMode(3), QHeaderView::Stretch);
    EXPECT_EQ(Versions().lvVer->headerItem()->text(0), "Version " + SortMarkerAsc);
    EXPECT_EQ(Versions().lvVer->headerItem()->text(1), "Datum");

    // The project's versions are listed; the status bar counts them and
    // follows the selection.
    EXPECT_EQ(Column(0), (QStringList{"v2.0", "1.1", "1.1", "1.0"}));
    W.pcProject->setCurrentWidget(W.tabVersions);
    ProcessEvents();
    EXPECT_EQ(Std(W.StatusText(0)), " Versionen: 4 (0 ausgew.)");
    SelectIds({1, 2});
    EXPECT_EQ(Std(W.StatusText(0)), " Versionen: 4 (2 ausgew.)");

    // Another project, then a project folder without a row.
    W.tvNav->setCurrentItem(Child(W.RootProjects, "Other"));
    ProcessEvents();
    EXPECT_EQ(Column(0), QStringList{"1.0"});
    MainDatabase->ExecSQL("DELETE FROM projects WHERE name = 'Demo';");
    W.tvNav->setCurrentItem(Child(W.RootProjects, "Demo"));
    ProcessEvents();
    EXPECT_EQ(Versions().lvVer->topLevelItemCount(), 0);
    EXPECT_EQ(Versions().ProjectId(), -1);
    EXPECT_EQ(Changelog().ProjectId(), -1);

    H->moveSection(H->visualIndex(4), 0);
    ASSERT_TRUE(CloseWindow());
    EXPECT_TRUE(Ini().ReadString("Settings\\Version\\ColumnData", "").startsWith("4=1|2=95|0=70|"))
        << Std(Ini().ReadString("Settings\\Version\\ColumnData", ""));
}

TEST_F(ChangelogInMainWindow, ProductVersionJoinsTheVersionListWithOneClick)
{
    TfrmMain& W = OpenDemo();
    TProductPages& P = *Product->Product;
    EXPECT_EQ(P.txtProdVersion->text(), "1.1");

    // The user changes the product version and adds it: the project is
    // saved first, the row carries the new text, the versions page shows.
    P.txtProdVersion->setText("2.1");
    EXPECT_TRUE(CurrentProject.Modified);
    const qint64 Before = NowUnixTime();
    Recorder->Calls.clear();
    P.btnVerToVerList->click();
    ProcessEvents();
    EXPECT_FALSE(CurrentProject.Modified);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM projects WHERE id = 1 AND version = '2.1';"), 1);
    EXPECT_EQ(W.pcProject->currentWidget(), W.tabVersions);
    auto Added = MainDatabase->GetTable(
        "SELECT id, state, description, publishtime FROM versions WHERE projectid = 1 AND version = '2.1';");
    ASSERT_FALSE(Added->Eof());
    EXPECT_EQ(Added->FieldAsInteger(1), 0);
    EXPECT_EQ(Added->FieldAsString(2), "");
    EXPECT_GE(Added->FieldAsInteger(3), Before);
    EXPECT_LE(Added->FieldAsInteger(3), NowUnixTime());
    EXPECT_EQ(Column(0), (QStringList{"v2.0", "2.1", "1.1", "1.1", "1.0"}));
    EXPECT_EQ(Std(W.StatusText(0)), " Versionen: 5 (0 ausgew.)");
    // The other modules were asked to save their records.
    EXPECT_EQ(Recorder->CallsOf("SaveIfModified").size(), 2);

    // A second click adds the same text again.
    P.btnVerToVerList->click();
    ProcessEvents();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM versions WHERE projectid = 1 AND version = '2.1';"), 2);
    EXPECT_EQ(Std(W.StatusText(0)), " Versionen: 6 (0 ausgew.)");

    // A plug-in that changes the project before the row is added: all
    // views are reloaded first, and the row takes the version the product
    // page shows afterwards. A plug-in answering 0 afterwards reloads
    // nothing.
    int After = 0;
    Module->PluginEvents.AddToVerList = [] {
        MainDatabase->ExecSQL("UPDATE projects SET version = '3.0' WHERE id = 1;");
        return 1;
    };
    Module->PluginEvents.AddedToVerList = [&After] {
        ++After;
        return 0;
    };
    Recorder->Calls.clear();
    P.btnVerToVerList->click();
    ProcessEvents();
    EXPECT_EQ(After, 1);
    EXPECT_EQ(Recorder->CallsOf("RefreshViews").size(), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM versions WHERE projectid = 1 AND version = '3.0';"), 1);
    EXPECT_EQ(Versions().lvVer->topLevelItemCount(), 7);
}

TEST_F(ChangelogInMainWindow, EditAndDeleteVersionsWithTheirFiles)
{
    TfrmMain& W = OpenDemo();
    W.pcProject->setCurrentWidget(W.tabVersions);
    ProcessEvents();
    hvmtest::TempDir Docs;
    ASSERT_TRUE(hvmtest::WriteAll(Docs.File("notes.txt"), "release notes"));

    // Edit version 1.0: a new text and state, and a file attached as a
    // copy from the dialog's files pane.
    SelectIds({1});
    WhenModal<TfrmVersionEdit>([&Docs](TfrmVersionEdit& D) {
        EXPECT_EQ(D.txtVersion->text(), "1.0");
        D.txtVersion->setText("1.0.1");
        D.cbState->setCurrentIndex(2);
        WhenModal<TfrmFilesEdit>([&Docs](TfrmFilesEdit& F) {
            F.findChild<QLineEdit*>("txtFileName")->setText(Docs.File("notes.txt"));
            F.findChild<QComboBox*>("cmbSaveAs")->setCurrentIndex(1);
            F.findChild<QPushButton*>("btnOk")->click();
        });
        D.grpFiles->NewAction()->trigger();
        EXPECT_EQ(D.grpFiles->List()->topLevelItemCount(), 1);
        D.btnOk->click();
    });
    Versions().tbVerEdit->click();
    ProcessEvents();

    TVersionData Data;
    ASSERT_TRUE(ReadVersion(*MainDatabase, 1, Data));
    EXPECT_EQ(Data.Version, "1.0.1");
    EXPECT_EQ(Data.State, 2);
    EXPECT_EQ(Data.PublishTime, 1709289000);   // the date was left alone
    auto File = MainDatabase->GetTable("SELECT attachment FROM files WHERE tableid = 2 AND tablerowid = 1;");
    ASSERT_FALSE(File->Eof());
    const QString Copy = AttachmentsFolder() + File->FieldAsString(0);
    EXPECT_FALSE(File->FieldAsString(0).isEmpty());
    EXPECT_EQ(hvmtest::ReadAll(Copy), "release notes");
    const QList<QTreeWidgetItem*> Rows = Versions().lvVer->findItems("1.0.1", Qt::MatchExactly);
    ASSERT_EQ(Rows.size(), 1);
    EXPECT_EQ(Rows.first()->text(2), "Übersetzung");
    EXPECT_EQ(Rows.first()->text(5), "notes.txt");
    // The open-file submenu of the selected version lists the file.
    EXPECT_EQ(Versions().SelectedIds(), QList<qint64>{1});
    ASSERT_EQ(Versions().pmnuVerOpenFile->actions().size(), 1);
    EXPECT_EQ(Versions().pmnuVerOpenFile->actions().first()->text(), "notes.txt");

    // "No" keeps everything; "Yes" deletes both selected rows, the file
    // row and its copy; the other rows and project stay.
    SelectIds({1, 5});
    EXPECT_EQ(Std(W.StatusText(0)), " Versionen: 4 (2 ausgew.)");
    Prompts.AnswerMessage(TMsgResult::No);
    Versions().tbVerDelete->click();
    EXPECT_EQ(Std(Prompts.Last().Text), "Sollen alle ausgewählten Einträge gelöscht werden?");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM versions;"), 5);
    Prompts.AnswerMessage(TMsgResult::Yes);
    Versions().tbVerDelete->click();
    ProcessEvents();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM versions WHERE id IN (1, 5);"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files;"), 0);
    EXPECT_FALSE(QFile::exists(Copy));
    EXPECT_EQ(Column(4), (QStringList{"2", "3"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM versions WHERE projectid = 2;"), 1);
    EXPECT_EQ(Std(W.StatusText(0)), " Versionen: 2 (0 ausgew.)");
}

TEST_F(ChangelogInMainWindow, ChangelogTabGeneratesForOneAndForAllVersions)
{
    TfrmMain& W = OpenDemo();
    QList<int> Triggers;
    int Answer = 0;
    Module->PluginEvents.ChangelogCreated = [&Triggers, &Answer](int Trigger) {
        Triggers << Trigger;
        return Answer;
    };
    // An edited, unsaved product version is the one the list starts at.
    Product->Product->txtProdVersion->setText("1.0");
    W.pcProject->setCurrentWidget(W.tabChangelog);
    ProcessEvents();
    auto* Version = InChangelog<QComboBox>("cbChangelogVersion");
    EXPECT_EQ(Items(Version), (QStringList{"Alle Versionen", "v2.0", "1.1", "1.0", "0.9"}));
    EXPECT_EQ(Version->currentText(), "1.0");
    EXPECT_TRUE(InChangelog<QPushButton>("btnChangelogCreate")->isEnabled());
    EXPECT_TRUE(Triggers.isEmpty());   // listing generates nothing

    // One version in the text format.
    Choose("cbChangelogState", "Alle");
    Choose("cbChangelogFormat", "Text");
    Choose("cbChangelogVersion", "1.1");
    Triggers.clear();
    InChangelog<QPushButton>("btnChangelogCreate")->click();
    const QString One = EngineText("Text", {"1.1"});
    EXPECT_TRUE(One.startsWith("Version 1.1")) << Std(One);
    EXPECT_EQ(Std(Changelog().ChangelogText()), Std(One));
    EXPECT_EQ(Triggers, QList<int>{cltCreateButton});
    EXPECT_EQ(Settings.Changelog.RecentFormat, "Text");

    // All versions in the HTML format: the memo and the preview.
    Choose("cbChangelogFormat", "HTML");
    Choose("cbChangelogVersion", "Alle Versionen");
    const QString All = EngineText("HTML", {"v2.0", "1.1", "1.0", "0.9"});
    EXPECT_EQ(Std(Changelog().ChangelogText()), Std(All));
    EXPECT_EQ(Triggers, (QList<int>{cltCreateButton, cltFormatList, cltVersionList}));
    EXPECT_EQ(hvmtest::ReadAll(FormatsDir() + "HTML/changelog.html"), ChangelogPageSkeleton("NONE").toUtf8());
    EXPECT_TRUE(InChangelog<QTextBrowser>("wbChangelog")->toPlainText().contains("Planned feature"));

    // Leaving the page and coming back keeps the choice.
    W.pcProject->setCurrentWidget(W.tabProduct);
    W.pcProject->setCurrentWidget(W.tabChangelog);
    ProcessEvents();
    EXPECT_EQ(Version->currentIndex(), 0);

    // A plug-in reporting a change reloads every view; the reloaded project
    // starts without a text.
    Answer = 1;
    Recorder->Calls.clear();
    InChangelog<QPushButton>("btnChangelogCreate")->click();
    ProcessEvents();
    EXPECT_EQ(Recorder->CallsOf("RefreshViews").size(), 1);
    EXPECT_EQ(Changelog().ChangelogText(), "");
}

TEST_F(ChangelogInMainWindow, WithoutAProductPageTheLoadedRowGivesTheVersion)
{
    TfrmMain& W = OpenDemo(false);
    EXPECT_EQ(W.findChild<QToolButton*>("btnVerToVerList"), nullptr);
    W.pcProject->setCurrentWidget(W.tabChangelog);
    ProcessEvents();
    EXPECT_EQ(InChangelog<QComboBox>("cbChangelogVersion")->currentText(), "1.1");
    // A project loaded while the page is shown lists its versions at once.
    W.tvNav->setCurrentItem(Child(W.RootProjects, "Other"));
    ProcessEvents();
    EXPECT_EQ(Items(InChangelog<QComboBox>("cbChangelogVersion")), (QStringList{"Alle Versionen", "1.0"}));
    EXPECT_EQ(InChangelog<QComboBox>("cbChangelogVersion")->currentText(), "1.0");
}

// The page follows the formats dialog at once: without formats it lists no
// version and cannot create; the first format made in the dialog brings
// both back, and deleting the last one takes them away again.
TEST_F(ChangelogInMainWindow, VersionListAndCreateButtonFollowTheFormatsDialog)
{
    TfrmMain& W = OpenDemo();
    const QString Dir = FormatsDir();
    for (const char* Name : {"HTML", "Text"})
        ASSERT_TRUE(QDir(Dir + Name).removeRecursively());
    W.RefreshAllViews();
    W.pcProject->setCurrentWidget(W.tabChangelog);
    ProcessEvents();
    auto* Version = InChangelog<QComboBox>("cbChangelogVersion");
    auto* Create = InChangelog<QPushButton>("btnChangelogCreate");
    ASSERT_EQ(InChangelog<QComboBox>("cbChangelogFormat")->count(), 0);
    EXPECT_EQ(Version->count(), 0);
    EXPECT_FALSE(Create->isEnabled());

    WhenModalNamed("frmSettings", [this](QWidget& D) {
        Prompts.AnswerInput("Notes");
        D.findChild<QToolButton*>("tbChangelogNew")->click();
        D.findChild<QPushButton*>("btnOk")->click();
    });
    InChangelog<QToolButton>("tbCLFormats")->click();
    ProcessEvents();
    EXPECT_EQ(Items(Version), (QStringList{"Alle Versionen", "v2.0", "1.1", "1.0", "0.9"}));
    EXPECT_TRUE(Create->isEnabled());

    WhenModalNamed("frmSettings", [this](QWidget& D) {
        Prompts.AnswerMessage(TMsgResult::Yes);
        D.findChild<QToolButton*>("tbChangelogDelete")->click();
        D.findChild<QPushButton*>("btnOk")->click();
    });
    InChangelog<QToolButton>("tbCLFormats")->click();
    ProcessEvents();
    EXPECT_EQ(Version->count(), 0);
    EXPECT_FALSE(Create->isEnabled());
}

TEST_F(ChangelogInMainWindow, FormatsAreCreatedRenamedAndDeletedThroughTheDialog)
{
    TfrmMain& W = OpenDemo();
    W.pcProject->setCurrentWidget(W.tabChangelog);
    ProcessEvents();
    const QString Dir = FormatsDir();
    // A folder whose name cannot name a format is listed nowhere.
    ASSERT_TRUE(QDir().mkpath(Dir + "bad\\name"));
    auto* Formats = InChangelog<QComboBox>("cbChangelogFormat");
    QToolButton* Open = InChangelog<QToolButton>("tbCLFormats");
    const auto ProductList = [] {
        QComboBox C;
        FillChangelogFormats(&C);
        QStringList L;
        for (int i = 0; i < C.count(); ++i)
            L << C.itemText(i);
        return L;
    };

    // Create: the folder with its options file; the page lists it even
    // though the dialog was cancelled.
    WhenModalNamed("frmSettings", [this, Dir](QWidget& D) {
        // The settings dialog, on its changelog page.
        ASSERT_NE(qobject_cast<TfrmSettings*>(&D), nullptr);
        EXPECT_EQ(qobject_cast<TfrmSettings*>(&D)->CurrentPage(), spChangelog);
        Prompts.AnswerInput("Release notes");
        D.findChild<QToolButton*>("tbChangelogNew")->click();
        EXPECT_TRUE(QFileInfo(Dir + "Release notes").isDir());
        EXPECT_TRUE(QFile::exists(Dir + "Release notes/Settings.ini"));
        D.findChild<QPushButton*>("btnCancel")->click();
    });
    Open->click();
    ProcessEvents();
    EXPECT_EQ(Items(Formats), (QStringList{"HTML", "Release notes", "Text"}));
    EXPECT_EQ(ProductList(), Items(Formats));

    // Rename, with a part typed before: the part is written, then the
    // folder renamed with it; OK.
    WhenModalNamed("frmSettings", [this, Dir](QWidget& D) {
        auto* List = D.findChild<QComboBox*>("cbChangelogFormat");
        List->setCurrentIndex(List->findText("Release notes"));
        D.findChild<QPlainTextEdit*>("txtChangelogEntry")->setPlainText("* %CHANGELOG%");
        Prompts.AnswerInput("Notes");
        D.findChild<QToolButton*>("tbChangelogRename")->click();
        D.findChild<QPushButton*>("btnOk")->click();
    });
    Open->click();
    ProcessEvents();
    EXPECT_FALSE(QFileInfo::exists(Dir + "Release notes"));
    EXPECT_EQ(hvmtest::ReadAll(Dir + "Notes/Entry.txt"), "* %CHANGELOG%");
    EXPECT_TRUE(QFile::exists(Dir + "Notes/Header.txt"));
    EXPECT_EQ(Items(Formats), (QStringList{"HTML", "Notes", "Text"}));
    EXPECT_EQ(ProductList(), Items(Formats));

    // The renamed format generates on the page.
    Choose("cbChangelogState", "Alle");
    Choose("cbChangelogFormat", "Notes");
    Choose("cbChangelogVersion", "1.0");
    EXPECT_EQ(Std(Changelog().ChangelogText()), Std(EngineText("Notes", {"1.0"})));
    EXPECT_TRUE(Changelog().ChangelogText().contains("* Fixed a crash when saving"));

    // Delete after the question: the folder and its files are gone.
    WhenModalNamed("frmSettings", [this](QWidget& D) {
        auto* List = D.findChild<QComboBox*>("cbChangelogFormat");
        List->setCurrentIndex(List->findText("Notes"));
        Prompts.AnswerMessage(TMsgResult::Yes);
        D.findChild<QToolButton*>("tbChangelogDelete")->click();
        D.findChild<QPushButton*>("btnOk")->click();
    });
    Open->click();
    ProcessEvents();
    EXPECT_FALSE(QFileInfo::exists(Dir + "Notes"));
    EXPECT_EQ(Items(Formats), (QStringList{"HTML", "Text"}));
    EXPECT_EQ(Formats->currentText(), "HTML");
    EXPECT_EQ(ProductList(), Items(Formats));
    EXPECT_TRUE(QFileInfo(Dir + "bad\\name").isDir());

    // A folder made elsewhere appears when all views are reloaded; the
    // chosen format stays chosen.
    Choose("cbChangelogFormat", "Text");
    ASSERT_TRUE(QDir().mkpath(Dir + "BBCode"));
    W.RefreshAllViews();
    ProcessEvents();
    EXPECT_EQ(Items(Formats), (QStringList{"BBCode", "HTML", "Text"}));
    EXPECT_EQ(Formats->currentText(), "Text");
}

// With a project shown, the settings open on the page of the project's
// active tab: the to-do page and the changelog page have their own pages.
TEST_F(ChangelogInMainWindow, SettingsOpenOnThePageOfTheActiveProjectTab)
{
    TfrmMain& W = OpenDemo();
    const std::pair<QWidget*, int> Cases[] = {
        {W.tabChangelog, spChangelog},
        {W.tabToDo, spToDo},
        {W.tabProduct, spGeneral},
        {W.tabVersions, spGeneral},
    };
    for (const auto& [Tab, Page] : Cases) {
        W.pcProject->setCurrentWidget(Tab);
        ProcessEvents();
        int Shown = -1;
        EXPECT_TRUE(hvmtest::WhenShown<TfrmSettings>(
            [&](TfrmSettings& D) {
                Shown = D.CurrentPage();
                D.findChild<QPushButton*>("btnCancel")->click();
            },
            [&] {
                // The window is active again after the previous dialog.
                QApplication::setActiveWindow(&W);
                W.tvNav->setFocus();
                SendKey(W.tvNav, Qt::Key_P, Qt::ControlModifier, QStringLiteral("\x10"));
            }));
        EXPECT_EQ(Shown, Page) << Tab->objectName().toStdString();
    }
}

// At 1,024 pixels of window width the versions tool bar shows every
// command with an icon and no overflow, and every tool button of the
// changelog page is in view with an icon.
TEST_F(ChangelogInMainWindow, VersionsAndChangelogCommandsFitA1024PixelWindow)
{
    SetUpIconThemes();
    TfrmMain& W = OpenDemo();
    W.resize(1024, 700);
    W.pcProject->setCurrentWidget(W.tabVersions);
    ProcessEvents();
    ASSERT_EQ(W.width(), 1024);
    EXPECT_EQ(hvmtest::ToolBarProblems(Versions().findChild<QToolBar*>("tbVersions")).join("; ").toStdString(), "");

    W.pcProject->setCurrentWidget(W.tabChangelog);
    ProcessEvents();
    for (const char* Name : {"tbCLCopy", "tbCLSaveToFile", "tbCLFormats"}) {
        QToolButton* B = InChangelog<QToolButton>(Name);
        ASSERT_TRUE(B);
        EXPECT_TRUE(B->isVisible()) << Name;
        EXPECT_FALSE(B->icon().pixmap(16).isNull()) << Name;
        EXPECT_LE(B->mapTo(&W, QPoint(B->width(), 0)).x(), W.width()) << Name;
    }
}
