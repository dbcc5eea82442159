// Changelog format folders: names that stay inside the formats folder,
// create, rename and delete with their refusals, parts and options; and the
// changelog page of the settings dialog driven like a user.
#include "core/changelogformats.h"
#include "core/changelogformatspage.h"
#include "core/language.h"
#include "core/settings.h"

#include "common/scriptedprompts.h"
#include "common/testutil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

std::string Std(const QString& S) { return S.toStdString(); }

// The tests share one layout: Dir is the formats folder inside a fresh temporary directory and
// ends in a slash, so a format name can be appended directly. Each test checks both the result
// code and what is left on disk, because a refusal must also leave the files as they were.
class ChangelogFormatsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Tmp.IsValid());
        // LangStrings is global. Entries left by another test would replace the built-in German
        // texts that the page tests compare with.
        LangStrings.clear();
        // The path is only put together here, not created, so the first CreateChangelogFormat of a
        // test must make the missing parent folders too.
        Dir = Tmp.Path() + "/Templates/Changelog/";
    }

    // Reads the disk directly instead of asking ListChangelogFormats, so a mistake there cannot
    // hide one in create, rename or delete. Plain files are left out and the names come sorted,
    // which fixes the order of the expected lists.
    QStringList Folders() const
    {
        return QDir(Dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Returns the raw bytes, so that line endings and encoding are compared as stored and not as
    // ReadChangelogPart converts them.
    QByteArray File(const QString& Format, const QString& Name) const
    {
        return hvmtest::ReadAll(Dir + Format + "/" + Name);
    }

    hvmtest::TempDir Tmp;
    QString Dir;
};

} // namespace

TEST_F(ChangelogFormatsTest, NamesStayInsideTheFormatsFolder)
{
    // The empty name and "." would mean the formats folder itself, ".." its parent, and either
    // kind of slash another level. Control characters such as a line break or a tab are refused as
    // well.
    for (const char* Bad : {"", ".", "..", "a/b", "../x", "a\\b", "x\ny", "tab\there"})
        EXPECT_FALSE(IsValidChangelogFormatName(QString::fromLatin1(Bad))) << Bad;
    // Only the exact names "." and ".." are special: three dots or a leading dot make an ordinary
    // folder name.
    for (const char* Good : {"Text", "HTML 4", "...", ".hidden", "Größe"})
        EXPECT_TRUE(IsValidChangelogFormatName(QString::fromUtf8(Good))) << Good;
    // An invalid name yields an empty path, not a cleaned-up one, so a caller has to test for
    // empty before appending a file name.
    EXPECT_EQ(ChangelogFormatDir(Dir, "../Evil"), "");
    EXPECT_EQ(ChangelogFormatDir(Dir, "Text"), Dir + "Text/");
    // A base path without a closing slash gets one, so both ways of writing the folder lead to the
    // same result.
    EXPECT_EQ(ChangelogFormatDir(Tmp.Path(), "Text"), Tmp.Path() + "/Text/");

    EXPECT_EQ(CreateChangelogFormat(Dir, "../Evil"), TChangelogFormatResult::InvalidName);
    EXPECT_EQ(CreateChangelogFormat(Dir, "a/b"), TChangelogFormatResult::InvalidName);
    // The name check has to come before anything is created: "../Evil" would land beside the
    // Changelog folder, and "a/b" could leave a folder "a" behind.
    EXPECT_FALSE(QFileInfo::exists(Tmp.Path() + "/Templates/Evil"));
    EXPECT_FALSE(QFileInfo::exists(Dir + "a"));
}

TEST_F(ChangelogFormatsTest, CreateRefusesAnExistingNameInAnyCase)
{
    ASSERT_EQ(CreateChangelogFormat(Dir, "Web"), TChangelogFormatResult::Ok);
    EXPECT_EQ(Folders(), QStringList{"Web"});
    // A new format starts with both alternatives off and no encoding.
    const TChangelogFormatOptions O = ReadChangelogFormatOptions(Dir + "Web/");
    EXPECT_FALSE(O.UseDescription);
    EXPECT_FALSE(O.UseTitle);
    EXPECT_EQ(O.Encoding, "NONE");
    // Only the options file is written at first. The parts have no files yet, which is fine
    // because a missing part reads as empty.
    EXPECT_EQ(QDir(Dir + "Web").entryList(QDir::Files), QStringList{"Settings.ini"});

    EXPECT_EQ(CreateChangelogFormat(Dir, "Web"), TChangelogFormatResult::NameExists);
    EXPECT_EQ(CreateChangelogFormat(Dir, "WEB"), TChangelogFormatResult::NameExists);
    hvmtest::WriteAll(Dir + "notes", "x");   // a file of that name counts too
    EXPECT_EQ(CreateChangelogFormat(Dir, "Notes"), TChangelogFormatResult::NameExists);
    // The plain file "notes" blocks the name but is no format itself, so neither the folder list
    // nor ListChangelogFormats shows it.
    EXPECT_EQ(Folders(), QStringList{"Web"});
    EXPECT_EQ(ListChangelogFormats(Dir), QStringList{"Web"});
}

TEST_F(ChangelogFormatsTest, RenameRefusesAnotherFormatsNameButAllowsACaseChange)
{
    ASSERT_EQ(CreateChangelogFormat(Dir, "Text"), TChangelogFormatResult::Ok);
    ASSERT_EQ(CreateChangelogFormat(Dir, "HTML"), TChangelogFormatResult::Ok);
    ASSERT_TRUE(WriteChangelogPart(Dir + "Text/", clpHeader, "Version %VERSION%:"));

    // The comparison with the other formats ignores case, so "html" collides with the existing
    // HTML even on a file system that could hold both.
    EXPECT_EQ(RenameChangelogFormat(Dir, "Text", "html"), TChangelogFormatResult::NameExists);
    EXPECT_EQ(RenameChangelogFormat(Dir, "Text", "../Text"), TChangelogFormatResult::InvalidName);
    EXPECT_EQ(RenameChangelogFormat(Dir, "Missing", "Other"), TChangelogFormatResult::NotFound);
    EXPECT_EQ(RenameChangelogFormat(Dir, "Text", "Text"), TChangelogFormatResult::Ok);
    EXPECT_EQ(Folders(), (QStringList{"HTML", "Text"}));

    // Here the name that matches without regard to case is the format's own. The search for a
    // collision must skip the folder being renamed, or this would end as NameExists.
    EXPECT_EQ(RenameChangelogFormat(Dir, "Text", "TEXT"), TChangelogFormatResult::Ok);
    EXPECT_EQ(Folders(), (QStringList{"HTML", "TEXT"}));
    EXPECT_EQ(RenameChangelogFormat(Dir, "TEXT", "Plain"), TChangelogFormatResult::Ok);
    EXPECT_EQ(Folders(), (QStringList{"HTML", "Plain"}));
    // The header written before the renames is still there after two of them: the folder moves
    // with its contents and is not created anew.
    EXPECT_EQ(File("Plain", "Header.txt"), "Version %VERSION%:");
}

TEST_F(ChangelogFormatsTest, DeleteRemovesTheFormatsOwnFilesOrNothing)
{
    ASSERT_TRUE(CreateDefaultChangelogFormats(Dir));
    // A changelog.html inside the format folder counts as one of the format's own files, so it
    // does not stop the deletion and goes with the rest.
    hvmtest::WriteAll(Dir + "HTML/changelog.html", "<html>");
    ASSERT_EQ(DeleteChangelogFormat(Dir, "HTML"), TChangelogFormatResult::Ok);
    EXPECT_EQ(Folders(), QStringList{"Text"});

    // A file of the user's in the folder: nothing at all is deleted.
    hvmtest::WriteAll(Dir + "Text/logo.png", "png");
    // The listing is taken before the attempt and compared afterwards. This holds only if the
    // whole folder is checked before the first file is removed; checking file by file could leave
    // half a format.
    const QStringList Before = QDir(Dir + "Text").entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(DeleteChangelogFormat(Dir, "Text"), TChangelogFormatResult::ForeignFiles);
    EXPECT_EQ(QDir(Dir + "Text").entryList(QDir::Files, QDir::Name), Before);
    EXPECT_EQ(File("Text", "Header.txt"), "Version %VERSION%:");

    // A sub-folder counts as foreign too; a name that differs in case from
    // a format file is not the format's own.
    QFile::remove(Dir + "Text/logo.png");
    ASSERT_TRUE(QDir().mkpath(Dir + "Text/img"));
    EXPECT_EQ(DeleteChangelogFormat(Dir, "Text"), TChangelogFormatResult::ForeignFiles);
    QDir(Dir + "Text").rmdir("img");
    hvmtest::WriteAll(Dir + "Text/header.TXT", "x");
    EXPECT_EQ(DeleteChangelogFormat(Dir, "Text"), TChangelogFormatResult::ForeignFiles);
    QFile::remove(Dir + "Text/header.TXT");

    // ".." would name the parent of the formats folder, so the name is refused before the disk is
    // looked at.
    EXPECT_EQ(DeleteChangelogFormat(Dir, ".."), TChangelogFormatResult::InvalidName);
    EXPECT_EQ(DeleteChangelogFormat(Dir, "Missing"), TChangelogFormatResult::NotFound);
    EXPECT_EQ(DeleteChangelogFormat(Dir, "Text"), TChangelogFormatResult::Ok);
    EXPECT_TRUE(Folders().isEmpty());
    // Deleting the last format leaves the formats folder itself in place.
    EXPECT_TRUE(QFileInfo(Dir).isDir());
}

TEST_F(ChangelogFormatsTest, DeleteLeavesASymbolicLinkAndItsTargetAlone)
{
    const QString Target = Tmp.Path() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(Target));
    // The target holds a file with the name of a format part. A check of file names alone would
    // find nothing foreign and delete it through the link, so the link itself has to be noticed.
    hvmtest::WriteAll(Target + "/Header.txt", "mine");
    ASSERT_TRUE(QDir().mkpath(Dir));
    ASSERT_TRUE(QFile::link(Target, Dir + "Linked"));
    EXPECT_EQ(DeleteChangelogFormat(Dir, "Linked"), TChangelogFormatResult::ForeignFiles);
    EXPECT_EQ(hvmtest::ReadAll(Target + "/Header.txt"), "mine");
}

TEST_F(ChangelogFormatsTest, PartsAndOptionsRoundTrip)
{
    ASSERT_EQ(CreateChangelogFormat(Dir, "F"), TChangelogFormatResult::Ok);
    const QString F = Dir + "F/";
    EXPECT_EQ(ReadChangelogPart(F, clpEntry), "");   // missing: empty
    ASSERT_TRUE(WriteChangelogPart(F, clpEntry, QString::fromUtf8("  [%CT%] Größe\r\n")));
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows; unsplit, "\x9Fe" would be read as one number. The bytes show that the part is
    // stored as UTF-8 with its CR LF unchanged.
    EXPECT_EQ(hvmtest::ReadAll(F + "Entry.txt"), QByteArray("  [%CT%] Gr\xC3\xB6\xC3\x9F" "e\r\n"));
    EXPECT_EQ(ReadChangelogPart(F, clpEntry), QString::fromUtf8("  [%CT%] Größe\r\n"));
    hvmtest::WriteAll(F + "Footer.txt", "Gr\xF6\xDF" "e");   // Windows-1252
    // The bytes F6 DF do not form valid UTF-8, so the reader has to fall back to the older
    // encoding instead of returning replacement characters.
    EXPECT_EQ(ReadChangelogPart(F, clpFooter), QString::fromUtf8("Größe"));

    // Other lines of the options file stay.
    hvmtest::WriteAll(F + "Settings.ini", "[DataFormat]\r\nUseISO88591=1\r\n");
    TChangelogFormatOptions O;
    O.UseDescription = true;
    O.UseTitle = false;
    O.Encoding = "HTMLCHARS";
    ASSERT_TRUE(WriteChangelogFormatOptions(F, O));
    EXPECT_EQ(ReadChangelogFormatOptions(F), O);
    EXPECT_TRUE(hvmtest::ReadAll(F + "Settings.ini").contains("UseISO88591=1"));

    // Missing entries and a missing file read as both alternatives on.
    hvmtest::WriteAll(F + "Settings.ini", "[DataFormat]\r\nEncoding=utf8\r\n");
    const TChangelogFormatOptions Partial = ReadChangelogFormatOptions(F);
    EXPECT_TRUE(Partial.UseDescription);
    EXPECT_TRUE(Partial.UseTitle);
    EXPECT_EQ(Partial.Encoding, "utf8");
    QFile::remove(F + "Settings.ini");
    // A default-constructed structure therefore stands for "nothing stored", with both
    // alternatives on, while a newly created format has them stored as off.
    EXPECT_EQ(ReadChangelogFormatOptions(F), TChangelogFormatOptions());

    // The lookup ignores case, and an unknown text falls back to index 0, the entry for no
    // encoding. The index is also the position in the encoding box of the page.
    EXPECT_EQ(ChangelogEncodingIndex("utf8"), 4);
    EXPECT_EQ(ChangelogEncodingIndex("HtmlUniChars"), 3);
    EXPECT_EQ(ChangelogEncodingIndex("whatever"), 0);
}

// ---------------------------------------------------------------------------
// The settings page

namespace {

// Drives the page through its widgets, found by object name, with the default formats HTML and
// Text on disk. Prompts are answered by P, so the answers must be queued before the click that
// opens them, in the order in which they will be asked.
class ChangelogFormatsPageTest : public ChangelogFormatsTest {
protected:
    void SetUp() override
    {
        // GoogleTest calls only the overriding SetUp. Without this call Dir would be empty and the
        // default formats would be created in the wrong place.
        ChangelogFormatsTest::SetUp();
        ASSERT_TRUE(CreateDefaultChangelogFormats(Dir));
    }

    template <class T>
    T* Find(const char* Name)
    {
        T* W = Page->findChild<T*>(QString::fromLatin1(Name));
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns a pointer. A wrong name is reported here, before the caller uses
        // the null result.
        EXPECT_NE(W, nullptr) << Name;
        return W;
    }

    // Not part of SetUp, so that a test can first change files on disk or pass its own options,
    // which the page reads when it is built.
    void MakePage(const TChangelog& Options = {})
    {
        Page = std::make_unique<TChangelogFormatsPage>(Dir, Options);
        Page->show();
    }

    QStringList Items(const char* Combo)
    {
        QStringList L;
        QComboBox* C = Find<QComboBox>(Combo);
        for (int i = 0; i < C->count(); ++i)
            L << C->itemText(i);
        return L;
    }

    void Type(const char* Field, const QString& Text)
    {
        QPlainTextEdit* E = Find<QPlainTextEdit>(Field);
        E->setFocus();
        E->moveCursor(QTextCursor::End);
        E->insertPlainText(Text);   // as typed or pasted at the caret
    }

    // The order of these three matters: members are destroyed in reverse, so the page goes first
    // while the prompts are still installed, then the installer, and last P, to which the
    // installer refers.
    TScriptedPrompts P;
    TPromptsInstaller Use{P};
    std::unique_ptr<TChangelogFormatsPage> Page;
};

} // namespace

TEST_F(ChangelogFormatsPageTest, ShowsTheFormatsOfANewInstallation)
{
    MakePage();
    EXPECT_EQ(Items("cbChangelogFormat"), (QStringList{"HTML", "Text"}));
    EXPECT_EQ(Page->EditedFormat(), "HTML");
    Find<QComboBox>("cbChangelogFormat")->setCurrentIndex(1);
    EXPECT_EQ(Page->EditedFormat(), "Text");
    EXPECT_EQ(Find<QPlainTextEdit>("txtChangelogHeader")->toPlainText(), "Version %VERSION%:");
    // The editor holds a line break as "\n", whatever the file contains; saving turns it back into
    // CR LF.
    EXPECT_EQ(Find<QPlainTextEdit>("txtChangelogFooter")->toPlainText(), "\n");
    EXPECT_TRUE(Find<QCheckBox>("chkUseAltDesc")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>("chkUseAltTitle")->isChecked());
    EXPECT_EQ(Find<QComboBox>("cbChangelogEncoding")->currentText(), "Keine");
    // Filling the fields from a format also changes them, but that must not count as an edit by
    // the user.
    EXPECT_FALSE(Page->IsModified());
    // The entry for the last used format comes before the real ones, so a format sits one place
    // further down here than in cbChangelogFormat: HTML has index 1, Text 2.
    EXPECT_EQ(Items("cmbChangelogDefaultFormat"), (QStringList{"Zuletzt verwendetes Format", "HTML", "Text"}));
    EXPECT_EQ(Find<QComboBox>("cmbChangelogDefaultFormat")->currentIndex(), 0);
}

TEST_F(ChangelogFormatsPageTest, EditingAFormatWritesItWhenLeavingIt)
{
    MakePage();
    QComboBox* Formats = Find<QComboBox>("cbChangelogFormat");
    Formats->setCurrentIndex(Formats->findText("Text"));
    Type("txtChangelogPageHeader", "Changes of %PRJNAME%");
    Find<QCheckBox>("chkUseAltTitle")->click();
    QComboBox* Enc = Find<QComboBox>("cbChangelogEncoding");
    Enc->setCurrentIndex(2);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it itself to stand in for the click.
    emit Enc->activated(2);
    EXPECT_TRUE(Page->IsModified());
    EXPECT_FALSE(QFileInfo::exists(Dir + "Text/PageHeader.txt"));   // not yet

    // The change of the selected entry triggers the save. By then the box already shows HTML, so
    // the page must remember which format its fields belong to, or Text's edits would end up in
    // HTML.
    Formats->setCurrentIndex(Formats->findText("HTML"));
    EXPECT_EQ(File("Text", "PageHeader.txt"), "Changes of %PRJNAME%");
    EXPECT_EQ(File("Text", "Footer.txt"), "\r\n");
    EXPECT_EQ(File("Text", "PageFooter.txt"), "");
    const TChangelogFormatOptions O = ReadChangelogFormatOptions(Dir + "Text/");
    EXPECT_TRUE(O.UseDescription);
    EXPECT_FALSE(O.UseTitle);
    EXPECT_EQ(O.Encoding, "HTMLCHARS");

    // Leaving a format without a change writes nothing.
    QFile::remove(Dir + "HTML/Header.txt");
    Formats->setCurrentIndex(Formats->findText("Text"));
    EXPECT_FALSE(QFileInfo::exists(Dir + "HTML/Header.txt"));
}

TEST_F(ChangelogFormatsPageTest, TypingStopsAtTheLimitOfAPart)
{
    MakePage();
    QPlainTextEdit* E = Find<QPlainTextEdit>("txtChangelogEntry");
    // Leaves room for exactly two characters. Of the five inserted, "bc" fits and "def" is cut
    // off, so the text ends in "abc" with the size at the limit.
    E->setPlainText(QString(MaxChangelogPartLength - 2, 'a'));
    Type("txtChangelogEntry", "bcdef");
    EXPECT_EQ(E->toPlainText().size(), MaxChangelogPartLength);
    EXPECT_TRUE(E->toPlainText().endsWith("abc"));
}

TEST_F(ChangelogFormatsPageTest, CreateRenameAndDeleteFormats)
{
    TChangelog Options;
    Options.DefaultFormat = "text";   // compared without regard to case
    MakePage(Options);
    EXPECT_EQ(Find<QComboBox>("cmbChangelogDefaultFormat")->currentText(), "Text");

    // New format: selected, empty, both boxes unchecked, no encoding.
    P.AnswerInput("Plain");
    Find<QToolButton>("tbChangelogNew")->click();
    EXPECT_EQ(Items("cbChangelogFormat"), (QStringList{"HTML", "Plain", "Text"}));
    EXPECT_EQ(Page->EditedFormat(), "Plain");
    EXPECT_TRUE(QFileInfo(Dir + "Plain").isDir());
    EXPECT_EQ(Find<QPlainTextEdit>("txtChangelogHeader")->toPlainText(), "");
    EXPECT_FALSE(Find<QCheckBox>("chkUseAltDesc")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("chkUseAltTitle")->isChecked());
    EXPECT_EQ(Find<QComboBox>("cbChangelogEncoding")->currentIndex(), 0);
    // The default choice is kept by name over the refill.
    EXPECT_EQ(Find<QComboBox>("cmbChangelogDefaultFormat")->currentText(), "Text");

    // An existing name, in any case, and a path are refused with a message.
    for (const char* Bad : {"text", "../Up", "a/b"}) {
        // Each refusal takes two answers: the name, then the button that closes the error message.
        // Last() is therefore the message and not the input prompt.
        P.AnswerInput(Bad);
        P.AnswerMessage(TMsgResult::Ok);
        Find<QToolButton>("tbChangelogNew")->click();
        EXPECT_EQ(P.Last().Text, "Das Ausgabeformat konnte nicht erstellt werden.") << Bad;
        EXPECT_EQ(P.Last().Icon, TMsgIcon::Error);
    }
    EXPECT_EQ(Folders(), (QStringList{"HTML", "Plain", "Text"}));
    EXPECT_FALSE(QFileInfo::exists(Tmp.Path() + "/Templates/Up"));

    // A change of the new format is written before the next one is made.
    Type("txtChangelogHeader", "%VERSION%");
    P.AnswerInput("");   // an empty answer ends here, without saving
    Find<QToolButton>("tbChangelogNew")->click();
    EXPECT_FALSE(QFileInfo::exists(Dir + "Plain/Header.txt"));

    // Rename: the same name does nothing; another format's name is refused;
    // a change of letter case is carried out. The edited text goes along.
    P.AnswerInput("Plain");
    Find<QToolButton>("tbChangelogRename")->click();
    P.AnswerInput("HTML");
    P.AnswerMessage(TMsgResult::Ok);
    Find<QToolButton>("tbChangelogRename")->click();
    EXPECT_EQ(P.Last().Text, "Das Ausgabeformat konnte nicht umbenannt werden.");
    EXPECT_EQ(File("Plain", "Header.txt"), "%VERSION%");   // saved before the attempt
    P.AnswerInput("PLAIN");
    Find<QToolButton>("tbChangelogRename")->click();
    EXPECT_EQ(Folders(), (QStringList{"HTML", "PLAIN", "Text"}));
    EXPECT_EQ(Page->EditedFormat(), "PLAIN");
    // The text shown now has made the round trip: it was saved to Plain, moved with the folder and
    // is shown under the new name.
    EXPECT_EQ(Find<QPlainTextEdit>("txtChangelogHeader")->toPlainText(), "%VERSION%");

    // Renaming the default format: the default choice follows it.
    QComboBox* Formats = Find<QComboBox>("cbChangelogFormat");
    Formats->setCurrentIndex(Formats->findText("Text"));
    P.AnswerInput("Txt");
    Find<QToolButton>("tbChangelogRename")->click();
    EXPECT_EQ(Find<QComboBox>("cmbChangelogDefaultFormat")->currentText(), "Txt");

    // Delete: No keeps it; a foreign file keeps everything; Yes removes it.
    ASSERT_EQ(Page->EditedFormat(), "Txt");
    // A single answer is queued, since No ends the matter without a further message. No is also
    // the preset button, so pressing Enter by mistake deletes nothing.
    P.AnswerMessage(TMsgResult::No);
    Find<QToolButton>("tbChangelogDelete")->click();
    EXPECT_EQ(P.Last().Text, "Möchten Sie das Ausgabeformat \"Txt\" wirklich löschen?");
    EXPECT_EQ(P.Last().Default, TMsgResult::No);
    EXPECT_TRUE(QFileInfo(Dir + "Txt").isDir());

    hvmtest::WriteAll(Dir + "Txt/readme.md", "mine");
    // Yes answers the question, and Ok closes the failure message that follows, because readme.md
    // is not one of the format's files.
    P.AnswerMessage(TMsgResult::Yes);
    P.AnswerMessage(TMsgResult::Ok);
    Find<QToolButton>("tbChangelogDelete")->click();
    EXPECT_EQ(P.Last().Text, "Das Ausgabeformat konnte nicht gelöscht werden.");
    EXPECT_TRUE(QFileInfo::exists(Dir + "Txt/Header.txt"));
    EXPECT_EQ(Page->EditedFormat(), "Txt");

    QFile::remove(Dir + "Txt/readme.md");
    P.AnswerMessage(TMsgResult::Yes);
    Find<QToolButton>("tbChangelogDelete")->click();
    EXPECT_EQ(Folders(), (QStringList{"HTML", "PLAIN"}));
    EXPECT_EQ(Page->EditedFormat(), "HTML");
    // The deleted default format: no choice, OK stores the empty text.
    Formats->setCurrentIndex(Formats->findText("PLAIN"));
    EXPECT_EQ(Find<QComboBox>("cmbChangelogDefaultFormat")->currentIndex(), -1);
    TChangelog Out;
    // Any text other than the empty one will do here; it shows that Accept really overwrites the
    // member and does not just leave it alone.
    Out.DefaultFormat = "x";
    Page->Accept(Out);
    EXPECT_EQ(Out.DefaultFormat, "");

    // Deleting the last formats leaves the editor empty and disabled.
    for (int i = 0; i < 2; ++i) {
        P.AnswerMessage(TMsgResult::Yes);
        Find<QToolButton>("tbChangelogDelete")->click();
    }
    EXPECT_TRUE(Folders().isEmpty());
    EXPECT_EQ(Page->EditedFormat(), "");
    EXPECT_FALSE(Find<QPlainTextEdit>("txtChangelogEntry")->isEnabled());
    EXPECT_FALSE(Find<QToolButton>("tbChangelogRename")->isEnabled());
    EXPECT_FALSE(Find<QToolButton>("tbChangelogDelete")->isEnabled());
    EXPECT_TRUE(P.Errors().isEmpty()) << Std(P.Errors().join("; "));
}

TEST_F(ChangelogFormatsPageTest, AcceptSavesAndStoresTheOptions)
{
    MakePage();
    Find<QCheckBox>("chkChangelogAutoCopy")->click();
    Find<QComboBox>("cmbChangelogDefaultFormat")->setCurrentIndex(1);
    Type("txtChangelogPageFooter", "<hr>");
    TChangelog Out;
    Page->Accept(Out);
    EXPECT_TRUE(Out.AutoCopy);
    EXPECT_EQ(Out.DefaultFormat, "HTML");
    EXPECT_EQ(File("HTML", "PageFooter.txt"), "<hr>");
    EXPECT_FALSE(Page->IsModified());

    // Index 0, the last used format, is stored as the empty text, the same as the missing choice
    // after the default format was deleted.
    Find<QComboBox>("cmbChangelogDefaultFormat")->setCurrentIndex(0);
    Page->Accept(Out);
    EXPECT_EQ(Out.DefaultFormat, "");
}

TEST_F(ChangelogFormatsPageTest, EditButtonsUseTheTextEditor)
{
    MakePage();
    QToolButton* Button = Find<QToolButton>("btnCLEntryEdit");
    // Without a text editor the button would have nothing to open, so it stays hidden until
    // SetTextEditor supplies one.
    EXPECT_TRUE(Button->isHidden());
    QString Caption;
    // The callback changes the text in place through the reference and returns true to have it
    // taken over. It runs during the click, so Caption is already set on the next line.
    Page->SetTextEditor([&](QWidget*, const QString& C, QString& Text) {
        Caption = C;
        Text += "\nsecond line";
        return true;
    });
    EXPECT_FALSE(Button->isHidden());
    Button->click();
    EXPECT_EQ(Caption, "Eintragsvorlage bearbeiten");
    EXPECT_TRUE(Page->IsModified());
    ASSERT_TRUE(Page->SaveEditedFormat());
    // The "\n" added by the callback arrives in the file as CR LF, like every line break typed
    // into a field.
    EXPECT_TRUE(File("HTML", "Entry.txt").endsWith("</td></tr>\r\nsecond line"));
}

TEST_F(ChangelogFormatsPageTest, MissingOptionsShowAsGenerationReadsThem)
{
    // Has to happen before MakePage, since the page loads HTML, the first format, straight away.
    hvmtest::WriteAll(Dir + "HTML/Settings.ini", "");
    MakePage();
    ASSERT_EQ(Page->EditedFormat(), "HTML");
    const TChangelogFormatOptions O = ReadChangelogFormatOptions(Dir + "HTML/");
    EXPECT_EQ(Find<QCheckBox>("chkUseAltDesc")->isChecked(), O.UseDescription);
    EXPECT_EQ(Find<QCheckBox>("chkUseAltTitle")->isChecked(), O.UseTitle);
    // The page was compared with the reader above; these two lines pin the reader's own values, so
    // that both being wrong in the same way is noticed.
    EXPECT_TRUE(O.UseDescription);
    EXPECT_TRUE(O.UseTitle);
}

TEST_F(ChangelogFormatsPageTest, LanguageChangeKeepsTheChoicesAndSavesFirst)
{
    MakePage();
    QComboBox* Enc = Find<QComboBox>("cbChangelogEncoding");
    Enc->setCurrentIndex(5);
    emit Enc->activated(5);
    // Each entry has the form "section|name=text". Texts without an entry keep their built-in
    // German wording.
    LangStrings = QStringList{"Settings|cbChangelogEncodingUTF8HtmlSpChars=UTF-8 and HTML control characters",
                              "Settings|lblChangelogFormat=Output format:"};
    Page->ApplyLanguage();
    EXPECT_EQ(Page->EditedFormat(), "HTML");
    EXPECT_EQ(Enc->currentIndex(), 5);
    EXPECT_EQ(Enc->currentText(), "UTF-8 and HTML control characters");
    EXPECT_EQ(Find<QLabel>("lblChangelogFormat")->text(), "Output format:");
    // The pending choice of index 5 was written before the boxes were refilled. Refilling first
    // could lose it or save another encoding.
    EXPECT_EQ(ReadChangelogFormatOptions(Dir + "HTML/").Encoding, "UTF8HTMLSPCHARS");
    EXPECT_FALSE(Page->IsModified());
    // The list is global, so tests outside this fixture would otherwise see the English texts.
    LangStrings.clear();
}

// Edits that cannot be written are not dropped silently: leaving the format
// shows the write-error message.
TEST_F(ChangelogFormatsPageTest, AFailedWriteOfTheEditedFormatIsReported)
{
    MakePage();
    QComboBox* Formats = Find<QComboBox>("cbChangelogFormat");
    Formats->setCurrentIndex(Formats->findText("Text"));
    // A folder in the place of the file makes its write fail.
    QFile::remove(Dir + "Text/PageHeader.txt");
    ASSERT_TRUE(QDir().mkpath(Dir + "Text/PageHeader.txt"));
    Type("txtChangelogPageHeader", "Changes");

    P.AnswerMessage(TMsgResult::Ok);
    Formats->setCurrentIndex(Formats->findText("HTML"));
    // Exactly one message: the failure is reported once, not for each part. ASSERT ends the test
    // on an empty list, where front() must not be called.
    ASSERT_EQ(P.Calls().size(), 1);
    EXPECT_EQ(P.Calls().front().Icon, TMsgIcon::Error);
    EXPECT_EQ(P.Calls().front().Caption, "Fehler beim Schreiben der Daten");
}
