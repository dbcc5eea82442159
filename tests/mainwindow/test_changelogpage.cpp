// The changelog page driven like a user: choose format, version and state,
// create, copy, save; the preview and what it refuses to load.
#include "mainwindow/changelogpage.h"

#include "core/changelogformats.h"
#include "core/language.h"
#include "core/schema.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "mainwindow/changelog.h"

#include "common/scriptedprompts.h"
#include "common/testutil.h"
#include "test_changelog_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

std::string Std(const QString& S) { return S.toStdString(); }

// Each test gets a fresh fixture, with its own temporary folder, database and format files. What
// the tests share are the globals Settings, LangStrings and MainDatabase, so SetUp and TearDown
// put these into a known state.
class ChangelogPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here ends SetUp at once and the test body is skipped, but TearDown still
        // runs; resetting the empty Page is harmless then.
        ASSERT_TRUE(Tmp.IsValid());
        Settings = TSettings();
        // The folder is joined with names by plain concatenation, so the slash has to be part of
        // it. It must be set before FormatsDir is derived from it below.
        Settings.SettingsDir = Tmp.Path() + "/";
        // Each entry is a short mark and a name split by a tab. The mark is what the text format
        // prints: "F\tFix" shows up as "[F]" in front of an entry.
        Settings.ToDo.ChangeTypeList = QStringList{"F\tFix", "N\tNew", "C\tChange"};
        Settings.ToDo.StateUse = "NT";
        for (int i = 1; i <= 9; ++i)
            Settings.ToDo.StateStrings[size_t(i)] = QString("State %1").arg(i);
        // With no language strings loaded the page shows the German texts the tests compare with,
        // such as "Alle Versionen".
        LangStrings.clear();
        LoadSpecialChars(QStringLiteral(HVM_BIN_DIR "/"));
        ASSERT_TRUE(OpenDatabase(Tmp.File("Halvorn.db")));
        hvmtest::CreateMainSchema(*MainDatabase);
        hvmtest::LoadFixture(*MainDatabase);
        FormatsDir = ChangelogFormatsDir(Settings.SettingsDir);
        ASSERT_TRUE(CreateDefaultChangelogFormats(FormatsDir));

        Page = std::make_unique<TChangelogPage>();
        // The formats are filled in before ApplyLanguage, because ApplyLanguage also selects the
        // format and state stored in Settings and needs list items to select from.
        Page->FillChangelogFormats();
        Page->ApplyLanguage();
        Page->show();
        // Connected last, so that Triggers holds only signals sent after the set-up. The lambda
        // writes to a member of the fixture, which is why the page has to go before the fixture
        // does.
        QObject::connect(Page.get(), &TChangelogPage::ChangelogCreated, [this](int Trigger) { Triggers << Trigger; });
    }

    void TearDown() override
    {
        // The page goes first, while the database it reads and the Triggers list it reports to
        // still exist.
        Page.reset();
        CloseDatabase();
        Settings = TSettings();
    }

    template <class T>
    T* Find(const char* Name)
    {
        T* W = Page->findChild<T*>(QString::fromLatin1(Name));
        // ASSERT cannot be used in a function that returns a value. A wrong name is therefore
        // reported here and the null pointer is still handed to the caller.
        EXPECT_NE(W, nullptr) << Name;
        return W;
    }

    // A choice in a list, as the user makes it.
    void Choose(const char* Combo, const QString& Text)
    {
        QComboBox* C = Find<QComboBox>(Combo);
        const int Index = C->findText(Text);
        // A missing text ends only this helper, not the calling test; the test goes on with the
        // old choice.
        ASSERT_GE(Index, 0) << Std(Text);
        C->setCurrentIndex(Index);
        // QComboBox sends activated only for a choice made by the user, not for setCurrentIndex,
        // so the signal is sent by hand. It is what makes the page generate.
        emit C->activated(Index);
    }

    QStringList Items(const char* Combo)
    {
        QStringList L;
        QComboBox* C = Find<QComboBox>(Combo);
        for (int i = 0; i < C->count(); ++i)
            L << C->itemText(i);
        return L;
    }

    // QPlainTextEdit returns its text with plain LF line ends, whereas ChangelogText() keeps CR
    // LF; the two cannot be compared directly.
    QString Memo() { return Find<QPlainTextEdit>("txtChangelog")->toPlainText(); }

    // Members are destroyed in reverse order, so the folder, declared first, outlives everything
    // that may hold files in it.
    hvmtest::TempDir Tmp;
    QString FormatsDir;
    TScriptedPrompts P;
    // Refers to P and must therefore be declared after it, so that it is destroyed while P still
    // exists.
    TPromptsInstaller Use{P};
    std::unique_ptr<TChangelogPage> Page;
    QList<int> Triggers;
};

// Runs Fill on the modal dialog named Name as soon as it is shown.
void WhenModal(const char* Name, std::function<void(QWidget&)> Fill)
{
    // Must be called before the click that opens the dialog: that click returns only once the
    // dialog is closed, and the timer fires inside the dialog's own event loop.
    auto* Timer = new QTimer;
    Timer->setInterval(5);
    QObject::connect(Timer, &QTimer::timeout, [Timer, Name, Fill] {
        QWidget* Dialog = QApplication::activeModalWidget();
        // The name is compared on every tick, so a wait for a second dialog can be started while
        // the first one is still the active one. Name is kept as a pointer only; pass a string
        // literal.
        if (!Dialog || !Dialog->isVisible() || Dialog->objectName() != QLatin1String(Name))
            return;
        // Stopped before Fill runs, because Fill may open another dialog whose event loop would
        // let this timer fire again. The timer is not deleted directly, since the running lambda
        // belongs to its connection.
        Timer->stop();
        Timer->deleteLater();
        Fill(*Dialog);
    });
    Timer->start();
}

QString Expected(const char* File)
{
    return QString::fromUtf8(hvmtest::ReadAll(hvmtest::ChangelogDataFile(QString::fromLatin1(File))));
}

} // namespace

TEST_F(ChangelogPageTest, VersionListOfTheProjectStartsAtTheProductVersion)
{
    EXPECT_EQ(Items("cbChangelogFormat"), (QStringList{"HTML", "Text"}));
    // No project is loaded yet, so the button is off although formats exist.
    EXPECT_FALSE(Find<QPushButton>("btnChangelogCreate")->isEnabled());
    Page->Load(1);
    Page->Refresh("1.1");
    // The fixture has two rows with version 1.1, listed once here. 0.9 has no row in the versions
    // table and comes from a to-do entry alone.
    EXPECT_EQ(Items("cbChangelogVersion"), (QStringList{"Alle Versionen", "v2.0", "1.1", "1.0", "0.9"}));
    EXPECT_EQ(Find<QComboBox>("cbChangelogVersion")->currentText(), "1.1");
    EXPECT_TRUE(Find<QPushButton>("btnChangelogCreate")->isEnabled());
    EXPECT_TRUE(Triggers.isEmpty());   // filling the lists generates nothing

    // A refresh keeps the choice by its text; the product version does not
    // override it.
    Choose("cbChangelogVersion", "0.9");
    Triggers.clear();
    // The new version exists only in a to-do entry. It lands below "v2.0" although 2.5 is the
    // higher number: the list runs in descending text order, where the letter v ranks above
    // digits.
    MainDatabase->ExecSQL("INSERT INTO todo(projectid,state,type,private,title,version,changelog) "
                          "VALUES(1,0,0,0,'New','2.5','x');");
    Page->Refresh("1.1");
    EXPECT_EQ(Items("cbChangelogVersion"), (QStringList{"Alle Versionen", "v2.0", "2.5", "1.1", "1.0", "0.9"}));
    EXPECT_EQ(Find<QComboBox>("cbChangelogVersion")->currentText(), "0.9");
    Choose("cbChangelogVersion", "Alle Versionen");
    Page->Refresh("1.1");
    // "Alle Versionen" counts as a choice like the others, so the product version 1.1 does not
    // replace it on a refresh.
    EXPECT_EQ(Find<QComboBox>("cbChangelogVersion")->currentIndex(), 0);

    // Another project forgets the choice; the product version is chosen by
    // text without regard to case, else all versions.
    Page->Load(1);
    Page->Refresh("V2.0");
    EXPECT_EQ(Find<QComboBox>("cbChangelogVersion")->currentText(), "v2.0");
    Page->Load(1);
    Page->Refresh("9.9");
    EXPECT_EQ(Find<QComboBox>("cbChangelogVersion")->currentIndex(), 0);
}

TEST_F(ChangelogPageTest, CreateFillsMemoPreviewAndRecentChoices)
{
    Page->Load(1);
    Page->Refresh("1.1");
    Choose("cbChangelogState", "Alle");
    Choose("cbChangelogVersion", "Alle Versionen");
    Choose("cbChangelogFormat", "Text");
    // The three choices above have each generated a changelog already; only the button's trigger
    // is to be counted.
    Triggers.clear();
    Find<QPushButton>("btnChangelogCreate")->click();

    QString Text = Expected("expected_text.txt");
    EXPECT_EQ(Std(Page->ChangelogText()), Std(Text));
    // replace() changes Text in place, so the comparison with the CR LF text has to come before
    // this line.
    EXPECT_EQ(Std(Memo()), Std(Text.replace("\r\n", "\n")));
    EXPECT_EQ(Triggers, QList<int>{cltCreateButton});
    EXPECT_EQ(Settings.Changelog.RecentFormat, "Text");
    EXPECT_EQ(Settings.Changelog.RecentState, 0);

    // The preview page was written into the format folder and shown.
    EXPECT_EQ(hvmtest::ReadAll(FormatsDir + "Text/changelog.html"), ChangelogPageSkeleton("NONE").toUtf8());
    auto* Browser = Find<QTextBrowser>("wbChangelog");
    EXPECT_TRUE(Browser->toPlainText().contains("Version 1.1:")) << Std(Browser->toPlainText());

    // Every list choice generates too, telling the plug-ins which one.
    Triggers.clear();
    Choose("cbChangelogFormat", "HTML");
    Choose("cbChangelogVersion", "1.0");
    Choose("cbChangelogState", "4 - State 4");
    // The state list has no trigger of its own and reports cltOther.
    EXPECT_EQ(Triggers, (QList<int>{cltFormatList, cltVersionList, cltOther}));
    EXPECT_EQ(Settings.Changelog.RecentFormat, "HTML");
    // The list index is stored, not the state: index 0 is "Alle", so index 4 stands for the state
    // stored as 3.
    EXPECT_EQ(Settings.Changelog.RecentState, 4);
    // Version 1.0 has no entry in the state stored as 3: nothing.
    EXPECT_EQ(Memo(), "");
    Choose("cbChangelogState", "Alle");
    EXPECT_TRUE(Memo().startsWith("<b>Version 1.0:</b><br>\n<blockquote>")) << Std(Memo());
    EXPECT_TRUE(Browser->toHtml().contains("Fixed a crash when saving"));
}

TEST_F(ChangelogPageTest, NoVersionsShowsTheMessageOnly)
{
    Page->Load(99);
    Page->Refresh("1.0");
    // Without versions even the "Alle Versionen" entry is left out.
    EXPECT_EQ(Find<QComboBox>("cbChangelogVersion")->count(), 0);
    // A marker value: if the click stored the chosen format before finding that there is nothing
    // to do, the last check would see it.
    Settings.Changelog.RecentFormat = "untouched";
    P.AnswerMessage(TMsgResult::Ok);
    // click() does nothing on a disabled button, so the message also shows that the button stays
    // enabled with an empty version list as long as there are formats.
    Find<QPushButton>("btnChangelogCreate")->click();
    EXPECT_EQ(P.Last().Text, "Es sind keine Einträge vorhanden.");
    EXPECT_EQ(P.Last().Icon, TMsgIcon::Information);
    EXPECT_TRUE(Triggers.isEmpty());
    EXPECT_EQ(Settings.Changelog.RecentFormat, "untouched");
}

TEST_F(ChangelogPageTest, AMissingTemplateEndsSilentlyButTheFinalStageRuns)
{
    QFile::remove(FormatsDir + "Text/Entry.txt");
    Page->Load(1);
    Page->Refresh("1.1");
    // Old text in the memo makes the difference between "emptied" and "never touched" visible.
    Find<QPlainTextEdit>("txtChangelog")->setPlainText("old");
    Choose("cbChangelogFormat", "Text");
    EXPECT_EQ(Memo(), "");
    EXPECT_EQ(Triggers, QList<int>{cltFormatList});
    // The choice is remembered although nothing could be generated, while the preview page is not
    // written.
    EXPECT_EQ(Settings.Changelog.RecentFormat, "Text");
    EXPECT_FALSE(QFile::exists(FormatsDir + "Text/changelog.html"));

    // A format name that would leave the formats folder is never used.
    auto* Formats = Find<QComboBox>("cbChangelogFormat");
    // Put straight into the list, past FillChangelogFormats, so that the check made while
    // generating is the one tested.
    Formats->addItem("../..");
    Choose("cbChangelogFormat", "../..");
    EXPECT_EQ(Memo(), "");
    EXPECT_FALSE(QFile::exists(Tmp.Path() + "/changelog.html"));
}

TEST_F(ChangelogPageTest, AutoCopyCopyAndSave)
{
    Settings.Changelog.AutoCopy = true;
    // Emptied so that the text found below can only come from the automatic copy.
    QGuiApplication::clipboard()->clear();
    Page->Load(1);
    Page->Refresh("0.9");
    // The state list starts at the stored RecentState (8: the state stored
    // as 7), which 0.9 has no entry in.
    EXPECT_EQ(Find<QComboBox>("cbChangelogState")->currentIndex(), 8);
    // Sets the state without sending activated, so the format choice on the next line is the one
    // that generates.
    Find<QComboBox>("cbChangelogState")->setCurrentIndex(0);
    Choose("cbChangelogFormat", "Text");
    EXPECT_EQ(Std(QGuiApplication::clipboard()->text()), "Version 0.9:\n  [F] Entry of a version without a row\n\n");

    // Copy: the selection, or everything when nothing is selected.
    auto* Memo = Find<QPlainTextEdit>("txtChangelog");
    QTextCursor C = Memo->textCursor();
    C.setPosition(0);
    // Positions 0 to 7 cover the seven letters of "Version". textCursor() returned a copy, so the
    // selection takes effect only through setTextCursor.
    C.setPosition(7, QTextCursor::KeepAnchor);
    Memo->setTextCursor(C);
    Find<QToolButton>("tbCLCopy")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Version");
    C.clearSelection();
    Memo->setTextCursor(C);
    // The clipboard is emptied again, so that the full text must come from this click and not from
    // an earlier copy.
    QGuiApplication::clipboard()->clear();
    Find<QToolButton>("tbCLCopy")->click();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith("row\n\n"));

    // Save: CR LF line ends; ".txt" added to a name without extension.
    Page->SetProjectFolderFunction([this] { return Tmp.Path(); });
    P.AnswerSaveFile(Tmp.File("changes"));
    Find<QToolButton>("tbCLSaveToFile")->click();
    // For a save prompt, Value is the folder the dialog was told to start in, here the one from
    // the project folder function.
    EXPECT_EQ(P.Last().Value, Tmp.Path());
    // The same text went to the clipboard with LF only; the CR LF ends belong to the file.
    EXPECT_EQ(hvmtest::ReadAll(Tmp.File("changes.txt")),
              QByteArray("Version 0.9:\r\n  [F] Entry of a version without a row\r\n\r\n"));
    P.AnswerSaveFile(Tmp.File("notes.md"));
    Find<QToolButton>("tbCLSaveToFile")->click();
    EXPECT_TRUE(QFile::exists(Tmp.File("notes.md")));
    P.AnswerSaveFile(Tmp.File("CHANGES"), 1);   // "All files" chosen: no extension added
    Find<QToolButton>("tbCLSaveToFile")->click();
    EXPECT_TRUE(QFile::exists(Tmp.File("CHANGES")));
    EXPECT_FALSE(QFile::exists(Tmp.File("CHANGES.txt")));
    P.AnswerSaveFile(QString());   // cancelled
    Find<QToolButton>("tbCLSaveToFile")->click();
}

TEST_F(ChangelogPageTest, FormatChoiceFromDefaultOrRecentFormat)
{
    // A new installation: neither is set, the first format stays chosen.
    EXPECT_EQ(Find<QComboBox>("cbChangelogFormat")->currentText(), "HTML");

    // Written in lower case on purpose: the stored name finds "Text" without regard to case.
    Settings.Changelog.RecentFormat = "text";
    Settings.Changelog.RecentState = 4;
    Page->ApplyLanguage();
    EXPECT_EQ(Find<QComboBox>("cbChangelogFormat")->currentText(), "Text");
    EXPECT_EQ(Find<QComboBox>("cbChangelogState")->currentIndex(), 4);
    EXPECT_EQ(Items("cbChangelogState").value(4), "4 - State 4");

    // RecentFormat is still "text" here, so this shows that the default format takes precedence
    // over the recent one.
    Settings.Changelog.DefaultFormat = "HTML";
    Page->ApplyLanguage();
    EXPECT_EQ(Find<QComboBox>("cbChangelogFormat")->currentText(), "HTML");

    // A default that names no format: no choice, even with a recent one.
    Settings.Changelog.DefaultFormat = "Gone";
    Page->ApplyLanguage();
    EXPECT_EQ(Find<QComboBox>("cbChangelogFormat")->currentIndex(), -1);

    // A refill keeps the chosen format by name.
    Find<QComboBox>("cbChangelogFormat")->setCurrentIndex(1);
    ASSERT_EQ(CreateChangelogFormat(FormatsDir, "Atom"), TChangelogFormatResult::Ok);
    Page->FillChangelogFormats();
    EXPECT_EQ(Items("cbChangelogFormat"), (QStringList{"Atom", "HTML", "Text"}));
    EXPECT_EQ(Find<QComboBox>("cbChangelogFormat")->currentText(), "Text");
}

TEST_F(ChangelogPageTest, PreviewLoadsNothingRemoteNorOutsideTheFormatsFolder)
{
    TChangelogBrowser Browser;
    Browser.SetAllowedFolder(FormatsDir);
    hvmtest::WriteAll(FormatsDir + "HTML/logo.txt", "inside");
    hvmtest::WriteAll(Tmp.File("outside.txt"), "outside");
    const QString Inside = FormatsDir + "HTML/logo.txt";
    EXPECT_EQ(Browser.loadResource(QTextDocument::HtmlResource, QUrl::fromLocalFile(Inside)).toByteArray(), "inside");
    // The same file given as a bare path without the file scheme is accepted too.
    EXPECT_EQ(Browser.loadResource(QTextDocument::HtmlResource, QUrl(Inside)).toByteArray(), "inside");
    // Besides remote addresses the list holds a path that begins with the formats folder but
    // leaves it through "..", a relative name, and an address with a host but no scheme. An
    // invalid QVariant means that nothing was loaded.
    for (const QUrl& Url : {QUrl("http://example.invalid/a.png"), QUrl("https://example.invalid/x.css"),
                            QUrl("ftp://example.invalid/x"), QUrl::fromLocalFile(Tmp.File("outside.txt")),
                            QUrl::fromLocalFile(FormatsDir + "HTML/../../../outside.txt"), QUrl("logo.txt"),
                            QUrl("//example.invalid/a.png")})
        EXPECT_FALSE(Browser.loadResource(QTextDocument::ImageResource, Url).isValid()) << Std(Url.toString());

    // Links are not followed.
    EXPECT_FALSE(Browser.openLinks());
    EXPECT_FALSE(Browser.openExternalLinks());
}

TEST_F(ChangelogPageTest, FormatsDialogFromThePage)
{
    // Create a format in the dialog; even after Cancel the page lists it.
    WhenModal("frmChangelogFormats", [this](QWidget& Dialog) {
        P.AnswerInput("Plain");
        Dialog.findChild<QToolButton*>("tbChangelogNew")->click();
        Dialog.findChild<QPushButton*>("btnCancel")->click();
    });
    Find<QToolButton>("tbCLFormats")->click();
    EXPECT_EQ(Items("cbChangelogFormat"), (QStringList{"HTML", "Plain", "Text"}));

    // OK stores the options; an edit button opens the text editor.
    WhenModal("frmChangelogFormats", [](QWidget& Dialog) {
        auto* Formats = Dialog.findChild<QComboBox*>("cbChangelogFormat");
        Formats->setCurrentIndex(Formats->findText("Plain"));
        // Started before the edit button is clicked, because that click blocks until the text
        // editor closes. The new header text is thus in place before OK is clicked below.
        WhenModal("frmTextEdit", [](QWidget& Editor) {
            Editor.findChild<QPlainTextEdit*>("txtText")->setPlainText("%VERSION%:");
            Editor.findChild<QPushButton*>("btnOk")->click();
        });
        Dialog.findChild<QToolButton*>("btnCLHeaderEdit")->click();
        // One click turns the option on, as it starts unchecked with fresh settings.
        Dialog.findChild<QCheckBox*>("chkChangelogAutoCopy")->click();
        Dialog.findChild<QPushButton*>("btnOk")->click();
    });
    Find<QToolButton>("tbCLFormats")->click();
    EXPECT_TRUE(Settings.Changelog.AutoCopy);
    EXPECT_EQ(hvmtest::ReadAll(FormatsDir + "Plain/Header.txt"), "%VERSION%:");
}

TEST_F(ChangelogPageTest, ATemplatePartAboveTheLimitIsRefusedWithAMessage)
{
    // Exactly at the limit a part is read; one byte more and it is refused.
    struct TCase {
        const char* Part;
        qint64 Size;
        bool Refused;
    };
    // The limit is 1,048,576 bytes for each part: that size passes, 1,048,577 is refused, and so
    // is a part three times the limit.
    const TCase Cases[] = {{"PageHeader.txt", 1024 * 1024, false}, {"Entry.txt", 1024 * 1024 + 1, true},
                           {"PageHeader.txt", 3 * 1024 * 1024, true}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::string(C.Part) + " " + std::to_string(C.Size));
        ASSERT_TRUE(CreateDefaultChangelogFormats(FormatsDir));
        const QString File = FormatsDir + "Text/" + C.Part;
        {
            QFile F(File);
            ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
            F.write(QByteArray(C.Size, 'x'));
        }
        Page->Load(1);
        Page->Refresh("1.1");
        // The recorded prompts add up over the rounds, so each round compares with the number it
        // started from.
        const int Messages = int(P.Calls().size());
        // An answer is queued only for a round that expects the message.
        if (C.Refused)
            P.AnswerMessage(TMsgResult::Ok);
        Find<QPlainTextEdit>("txtChangelog")->setPlainText("old");
        Choose("cbChangelogFormat", "Text");
        if (C.Refused) {
            // An ASSERT, because Last() describes this round's message only if exactly one prompt
            // was added.
            ASSERT_EQ(int(P.Calls().size()), Messages + 1);
            EXPECT_EQ(P.Last().Icon, TMsgIcon::Error);
            EXPECT_EQ(P.Last().Caption, "Vorlage zu groß");
            EXPECT_TRUE(P.Last().Text.contains(File)) << Std(P.Last().Text);
            // The message gives the size in bytes as plain digits, such as 1048577, next to the
            // full path of the part.
            EXPECT_TRUE(P.Last().Text.contains(QString::number(C.Size))) << Std(P.Last().Text);
            EXPECT_EQ(Memo(), "");
        } else {
            EXPECT_EQ(int(P.Calls().size()), Messages);
            // An accepted page header becomes part of the generated text, so its x characters must
            // show up in the memo.
            EXPECT_TRUE(Memo().contains("xxxx"));
        }
        // The oversized part is removed so that the next round cannot be refused because of it
        // instead of its own part.
        QFile::remove(File);
    }
}
