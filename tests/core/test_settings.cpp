// Loading and saving the user settings file "Halvorn.ini", the migrations
// of older releases and the changelog formats of a new installation.
#include "core/changelogformats.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/settingskeys.h"
#include "core/xmldoc.h"

#include "common/testutil.h"

#include <gtest/gtest.h>

#include <ostream>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Readable failure messages for texts (internal to this file).
static void PrintTo(const QString& Text, std::ostream* Os)
{
    *Os << '"' << Text.toStdString() << '"';
}

namespace {

QString U(const char* Utf8) { return QString::fromUtf8(Utf8); }

class SettingsFileTest : public ::testing::Test {
protected:
    hvmtest::TempDir Tmp;
    QString ProgDir;
    QString SetDir;
    TXmlDoc Config;

    void SetUp() override
    {
        ProgDir = Tmp.Path() + "/prog/";
        SetDir = Tmp.Path() + "/settings/";
        QDir().mkpath(ProgDir + "Language");
        QDir().mkpath(SetDir);
        Fresh();
    }

    void TearDown() override
    {
        UserSettingsDoc.reset();
        LangStrings.clear();
        Settings = TSettings{};
        PendingSettingsMigrations = TPendingSettingsMigrations{};
    }

    // A new run of the program: empty record and document, paths filled.
    void Fresh()
    {
        Settings = TSettings{};
        UserSettingsDoc.reset();
        LangStrings.clear();
        PendingSettingsMigrations = TPendingSettingsMigrations{};
        Settings.ProgramDir = ProgDir;
        Settings.SettingsDir = SetDir;
        Settings.UserSettingsFile = SetDir + "Halvorn.ini";
    }

    QString IniFile() const { return SetDir + "Halvorn.ini"; }

    void WriteIni(const QByteArray& Body)
    {
        ASSERT_TRUE(hvmtest::WriteAll(IniFile(), "<?xml version=\"1.0\"?>\r\n" + Body));
    }

    void WriteLanguage(const QString& Name, const QByteArray& Lines)
    {
        ASSERT_TRUE(hvmtest::WriteAll(ProgDir + "Language/" + Name + ".lng", Lines));
    }

    bool Load() { return LoadSettings(Config); }

    // Saves, then starts a new run that loads the saved file.
    void SaveAndRestart()
    {
        ASSERT_TRUE(SaveSettings());
        Fresh();
        ASSERT_TRUE(Load());
    }

    QString Text(const char* Path)
    {
        const TSettingKey* Key = FindSettingKey(QString::fromLatin1(Path));
        EXPECT_NE(Key, nullptr) << Path;
        return Key ? SettingKeyText(*Key, Settings) : QString();
    }

    std::unique_ptr<TXmlDoc> SavedDoc()
    {
        auto Doc = std::make_unique<TXmlDoc>();
        Doc->LoadFromFile(IniFile());
        return Doc;
    }

    // Compared as std::string so that a failure shows the text.
    std::string FormatFile(const QString& Format, const QString& File)
    {
        return hvmtest::ReadAll(SetDir + "Templates/Changelog/" + Format + "/" + File).toStdString();
    }
};

} // namespace

// An empty settings folder: every key takes its default, the formats "Text"
// and "HTML" are created, and the save writes a complete file.
TEST_F(SettingsFileTest, FreshStartWritesEveryKeyAtItsDefault)
{
    ASSERT_TRUE(Load());
    ASSERT_TRUE(SaveSettings());
    const QByteArray Bytes = hvmtest::ReadAll(IniFile());
    EXPECT_TRUE(Bytes.startsWith("<?xml version=\"1.0\"?>\r\n")) << Bytes.left(40).constData();
    const auto Doc = SavedDoc();
    ASSERT_EQ(Doc->Root()->Children.Count(), 2);
    EXPECT_EQ(Doc->Root()->Children.Item(0)->Name, QString("Appearance"));
    EXPECT_EQ(Doc->Root()->Children.Item(1)->Name, QString("Settings"));

    for (const TSettingKey& Key : SettingKeys()) {
        TSettings Defaults;
        SetSettingKeyDefault(Key, Defaults);
        QString Stored;
        ASSERT_TRUE(ReadSettingValue(*Doc, QString::fromLatin1(Key.Path), Stored)) << Key.Path;
        EXPECT_EQ(Stored, SettingKeyText(Key, Defaults)) << Key.Path;
    }

    struct Spot { const char* Path; QString Text; };
    const Spot Spots[] = {
        {"Settings\\ToDo\\ItemsPerPage", "40"},
        {"Settings\\ToDo\\State\\String1", "Offen"},
        {"Settings\\ToDo\\State\\String2", "Zugewiesen"},
        {"Settings\\ToDo\\State\\String3", "Planung"},
        {"Settings\\ToDo\\State\\String4", "Entwicklung"},
        {"Settings\\ToDo\\State\\String5", "Alpha-Test"},
        {"Settings\\ToDo\\State\\String6", "Beta-Test"},
        {"Settings\\ToDo\\State\\String7", "Abgeschlossen"},
        {"Settings\\ToDo\\State\\String8", "Erledigt"},
        {"Settings\\ToDo\\State\\String9", "Ignoriert"},
        {"Settings\\ToDo\\Priority\\String1", "Sehr hoch"},
        {"Settings\\ToDo\\Priority\\String5", "Sehr niedrig"},
        {"Settings\\InfoBackColor", "clGray"},
        {"Settings\\InfoNameColor", "clWhite"},
        {"Settings\\InfoDescColor", "clCream"},
        {"Settings\\Files\\CategoryList", "Hilfe / Readme\r\nScreenshot\r\nSonstige Grafik\r\nSonstige Datei\r\n"},
        {"Settings\\ToDo\\ChangeTypeList", U("+\tHinzugefügt\r\n*\tGeändert\r\n*\tEntfernt\r\n-\tFehler\r\n"
                                             "i\tInformation\r\n!\tHinweis\r\n")},
        {"Settings\\PersRole\\RoleList", U("Beta-Tester\r\nGrafiker\r\nProgrammierer\r\nÜbersetzer\r\nSonstige\r\n")},
        {"Settings\\Persons\\StateList", U("Österreich\r\nDeutschland\r\nSchweiz\r\n")},
        {"Settings\\Persons\\CountryList", ""},
        {"Settings\\ToDo\\CategoryList", ""},
        {"Settings\\ToDo\\MarkErrorsColor", "128"},
        {"Settings\\ToDo\\MarkDoneColor", "-16777199"},
        {"Settings\\ToDo\\ShowNames", "2"},
        {"Settings\\ToDo\\DoneStriked", "1"},
        {"Settings\\MinOnClose", "0"},
        {"Settings\\WindowState", "2"},
        {"Settings\\FormTop", "-1"},
        {"Settings\\NameFormat", "0"},
        {"Settings\\Language", ""},
        {"Settings\\Sourcecodes\\DefSyntax", "(None)"},
        {"Settings\\Sourcecodes\\Font\\Name", "Courier New"},
        {"Settings\\Sourcecodes\\Font\\Size", "9"},
        {"Settings\\Notes\\Font\\Style", ""},
        {"Settings\\OvrProjects\\LastSearch", "*"},
        {"Settings\\Customers\\LastSearch", ""},
        {"Settings\\Changelog\\RecentState", "8"},
        {"Settings\\Version\\ColumnData", "0=80|1=110|2=100|3=400|4=1|5=100"},
        {"Settings\\Licenses\\ModelList", "Benutzer\r\nCPU\r\nRechner\r\nDomain\r\n"},
        {"Appearance\\Main\\NavBarWidth", "240"},
        {"Appearance\\ToDo\\InfoHeight", "32"},
        {"Appearance\\Main\\LastPrjOvrTab", "0"},
        {"Appearance\\Projects\\Structure", ""},
    };
    for (const Spot& S : Spots)
        EXPECT_EQ(Doc->ReadString(QString::fromLatin1(S.Path), "<missing>"), S.Text) << S.Path;
    EXPECT_TRUE(Bytes.contains("<CategoryList>Hilfe / Readme\r\nScreenshot\r\nSonstige Grafik\r\nSonstige Datei\r\n"
                               "</CategoryList>"));
    // Nothing of the path block or the run-only fields is stored.
    EXPECT_EQ(Doc->FindNode("Settings\\Persons\\LastSearch"), nullptr);
    EXPECT_EQ(Doc->FindNode("Settings\\ListSearchText"), nullptr);

    // The two default formats with their exact texts.
    EXPECT_EQ(FormatFile("Text", "Header.txt"), std::string("Version %VERSION%:"));
    EXPECT_EQ(FormatFile("Text", "Entry.txt"), std::string("  [%CT%] %CHANGELOG%"));
    EXPECT_EQ(FormatFile("Text", "Footer.txt"), std::string("\r\n"));
    EXPECT_EQ(FormatFile("HTML", "Header.txt"),
              std::string("<b>Version %VERSION%:</b><br>\r\n<blockquote><table border=0 cellspacing=0 cellpadding=2>"));
    EXPECT_EQ(FormatFile("HTML", "Entry.txt"),
              std::string("<tr><td valign=top align=center id=code nowrap>[%CT%]</td><td>%CHANGELOG%</td></tr>"));
    EXPECT_EQ(FormatFile("HTML", "Footer.txt"), std::string("</table></blockquote>\r\n<br>\r\n"));
    for (const char* Format : {"Text", "HTML"}) {
        EXPECT_EQ(FormatFile(Format, "Settings.ini"),
                  std::string("[AlternateData]\r\nUseDescription=1\r\nUseTitle=1\r\n\r\n[DataFormat]\r\nUseISO88591=0\r\n"));
        EXPECT_FALSE(QFileInfo::exists(SetDir + "Templates/Changelog/" + Format + "/PageHeader.txt"));
    }
    EXPECT_EQ(QDir(SetDir + "Templates/Changelog").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"HTML", "Text"}));
}

// Every key set to a value other than its default comes back after a save
// and a restart.
TEST_F(SettingsFileTest, EveryKeySurvivesSaveAndLoad)
{
    ASSERT_TRUE(Load());
    int i = 0;
    for (const TSettingKey& Key : SettingKeys()) {
        ++i;
        const TSettingField Field = Key.Field(Settings);
        switch (Key.Kind) {
        case TSettingKind::Text:
            *std::get<QString*>(Field) = U("v%1 <&>\"' äöü € x").arg(i);
            break;
        case TSettingKind::TrimmedText:
            *std::get<QString*>(Field) = QString("Trimmed %1 x").arg(i);
            break;
        case TSettingKind::Bool:
            *std::get<bool*>(Field) = Key.DefInt == 0;
            break;
        case TSettingKind::Integer:
            if (Key.Range != TSettingRange::None)
                *std::get<int*>(Field) = Key.DefInt != Key.Max ? Key.Max : Key.Min;
            else
                *std::get<int*>(Field) = Key.DefInt - 1000 - i;
            break;
        case TSettingKind::IntColor:
            *std::get<int*>(Field) = 0x00123400 + i;
            break;
        case TSettingKind::NamedColor:
            // One by name, the others without one.
            *std::get<int*>(Field) = QString(Key.Path).endsWith("InfoNameColor") ? 0x0000FF : 0x00010200 + i;
            break;
        case TSettingKind::FontStyle:
            *std::get<int*>(Field) = fsItalic | fsStrikeOut;
            break;
        case TSettingKind::List:
        case TSettingKind::HistoryList:
            *std::get<QStringList*>(Field) = {QString("a%1").arg(i), "", U("ü c")};
            break;
        }
    }
    TSettings Expected = Settings;
    SaveAndRestart();

    for (const TSettingKey& Key : SettingKeys()) {
        EXPECT_EQ(SettingKeyText(Key, Settings), SettingKeyText(Key, Expected)) << Key.Path;
        TSettings Defaults;
        SetSettingKeyDefault(Key, Defaults);
        EXPECT_NE(SettingKeyText(Key, Settings), SettingKeyText(Key, Defaults)) << Key.Path << " was not changed";
    }
    EXPECT_EQ(Settings.Persons.LastSearchList, Expected.Persons.LastSearchList);
    EXPECT_EQ(Settings.InfoNameColor, Expected.InfoNameColor);
    const auto Doc = SavedDoc();
    EXPECT_EQ(Doc->ReadString("Settings\\InfoNameColor", ""), QString("clRed"));
    EXPECT_EQ(Doc->ReadString("Settings\\Notes\\Font\\Style", ""), QString("IS"));
}

// The language of "Settings\Language", else of the start-up configuration,
// is loaded before the defaults are taken; a name without a file leaves the
// built-in texts; a name that leaves the language folder is not loaded.
TEST_F(SettingsFileTest, LanguageComesFirst)
{
    WriteLanguage("English", "Main|DefToDoState1=Open\r\nMain|DefCatHelp=Help\r\nPreDef|AddCategory1=Logo\r\n"
                             "Main|DefCLogTemplateTextHeader=Release %VERSION%\r\n");
    Config.WriteString("Settings\\InstallLanguage", " English ");
    ASSERT_TRUE(Load());
    EXPECT_EQ(Settings.Language, QString("English"));
    EXPECT_EQ(Settings.ToDo.StateStrings[1], QString("Open"));
    EXPECT_EQ(Settings.ToDo.StateStrings[2], QString("Zugewiesen"));
    EXPECT_EQ(Settings.Files.CategoryList,
              QStringList({"Help", "Screenshot", "Sonstige Grafik", "Sonstige Datei", "Logo"}));
    EXPECT_EQ(FormatFile("Text", "Header.txt"), std::string("Release %VERSION%"));

    // The user's own choice wins over the installation language; the name
    // is matched without regard to case when the exact file is missing.
    Fresh();
    WriteLanguage("Francais", "Main|DefToDoState1=Ouvert\r\n");
    WriteIni("<Settings><Language>  francais </Language></Settings>");
    ASSERT_TRUE(Load());
    EXPECT_EQ(Settings.ToDo.StateStrings[1], QString("Ouvert"));

    Fresh();
    WriteIni("<Settings><Language>Deutsch (intern)</Language></Settings>");
    LangStrings = QStringList{"Main|DefToDoState1=Stale"};
    ASSERT_TRUE(Load());
    EXPECT_TRUE(LangStrings.isEmpty());
    EXPECT_EQ(Settings.ToDo.StateStrings[1], QString("Offen"));

    Fresh();
    ASSERT_TRUE(hvmtest::WriteAll(ProgDir + "evil.lng", "Main|DefToDoState1=Evil\r\n"));
    WriteIni("<Settings><Language>../evil</Language></Settings>");
    ASSERT_TRUE(Load());
    EXPECT_EQ(Settings.ToDo.StateStrings[1], QString("Offen"));
    EXPECT_EQ(Settings.Language, QString("../evil"));   // kept as data, saved as it was
}

// "Settings\InfoBackColor" by name, in hexadecimal or in decimal loads as the
// same colour and is saved by name; style letters are saved in order.
TEST_F(SettingsFileTest, ColoursAndStylesNormaliseOnSave)
{
    for (const char* Stored : {"clGray", "$00808080", "8421504", "CLGRAY"}) {
        Fresh();
        WriteIni(QByteArray("<Settings><InfoBackColor>") + Stored +
                 "</InfoBackColor><Notes><Font><Style>ib</Style></Font></Notes></Settings>");
        ASSERT_TRUE(Load());
        EXPECT_EQ(Settings.InfoBackColor, 0x808080) << Stored;
        EXPECT_EQ(Settings.NotesFont.Style, fsBold | fsItalic);
        ASSERT_TRUE(SaveSettings());
        const auto Doc = SavedDoc();
        EXPECT_EQ(Doc->ReadString("Settings\\InfoBackColor", ""), QString("clGray")) << Stored;
        EXPECT_EQ(Doc->ReadString("Settings\\Notes\\Font\\Style", ""), QString("BI"));
    }
    Fresh();
    WriteIni("<Settings><InfoBackColor>$00123456</InfoBackColor><InfoNameColor>clBtnFace</InfoNameColor>"
             "<ToDo><MarkDoneColor>$FF000011</MarkDoneColor></ToDo></Settings>");
    ASSERT_TRUE(Load());
    EXPECT_EQ(Settings.ToDo.MarkDoneColor, -16777199);
    ASSERT_TRUE(SaveSettings());
    const auto Doc = SavedDoc();
    EXPECT_EQ(Doc->ReadString("Settings\\InfoBackColor", ""), QString("$00123456"));
    EXPECT_EQ(Doc->ReadString("Settings\\InfoNameColor", ""), QString("clBtnFace"));
    EXPECT_EQ(Doc->ReadString("Settings\\ToDo\\MarkDoneColor", ""), QString("-16777199"));
}

// A list the user emptied gets its defaults back at the next start; a list
// without defaults stays empty; history lists keep 30 entries.
TEST_F(SettingsFileTest, EmptyListsAndHistories)
{
    QByteArray History;
    for (int i = 1; i <= 45; ++i)
        History += "q" + QByteArray::number(i) + "\r\n";
    WriteIni("<Settings><ProductTypeList /><ToDo><CategoryList></CategoryList></ToDo>"
             "<Persons><LastSearchList>" + History + "</LastSearchList></Persons></Settings>");
    ASSERT_TRUE(Load());
    EXPECT_EQ(Settings.ProductTypeList.size(), 5);
    EXPECT_TRUE(Settings.ToDo.CategoryList.isEmpty());
    ASSERT_EQ(Settings.Persons.LastSearchList.size(), 30);
    EXPECT_EQ(Settings.Persons.LastSearchList.last(), QString("q30"));
    Settings.ProductTypeList.clear();
    SaveAndRestart();
    EXPECT_EQ(Settings.ProductTypeList.first(), QString("Freeware"));
    EXPECT_EQ(Settings.Persons.LastSearchList.size(), 30);
}

// The name format of older releases, read only when the new key is missing
// or negative; the old key stays in the file as it was.
TEST_F(SettingsFileTest, NameFormatFallback)
{
    struct Case { const char* Body; int Loaded; };
    const Case Cases[] = {
        {"<Settings><ToDo><NameFormat>2</NameFormat></ToDo></Settings>", 2},
        {"<Settings><NameFormat>-1</NameFormat><ToDo><NameFormat>1</NameFormat></ToDo></Settings>", 1},
        {"<Settings><NameFormat>1</NameFormat><ToDo><NameFormat>2</NameFormat></ToDo></Settings>", 1},
        {"<Settings><NameFormat>5</NameFormat></Settings>", 0},
        {"<Settings><ToDo><NameFormat>7</NameFormat></ToDo></Settings>", 0},
        {"<Settings><NameFormat>x</NameFormat><ToDo><NameFormat>2</NameFormat></ToDo></Settings>", 2},
        {"", 0},
    };
    for (const Case& C : Cases) {
        Fresh();
        WriteIni(C.Body);
        ASSERT_TRUE(Load());
        EXPECT_EQ(Settings.NameFormat, C.Loaded) << C.Body;
    }
    Fresh();
    WriteIni(Cases[0].Body);
    ASSERT_TRUE(Load());
    ASSERT_TRUE(SaveSettings());
    const auto Doc = SavedDoc();
    EXPECT_EQ(Doc->ReadString("Settings\\NameFormat", ""), QString("2"));
    EXPECT_EQ(Doc->ReadString("Settings\\ToDo\\NameFormat", ""), QString("2"));
}

// The role list of older releases moves to its new key when the database
// upgrade found the migration due; otherwise both keys are left alone.
TEST_F(SettingsFileTest, RoleListMigration)
{
    const QByteArray Body = "<Settings><PersRole><CategoryList>Tester\r\nAutor\r\n</CategoryList></PersRole></Settings>";
    WriteIni(Body);
    PendingSettingsMigrations.RoleList = true;
    ASSERT_TRUE(Load());
    EXPECT_EQ(Settings.PersRole.RoleList, QStringList({"Tester", "Autor"}));
    EXPECT_FALSE(PendingSettingsMigrations.RoleList);
    ASSERT_TRUE(SaveSettings());
    auto Doc = SavedDoc();
    EXPECT_EQ(Doc->FindNode("Settings\\PersRole\\CategoryList"), nullptr);
    EXPECT_EQ(Doc->ReadString("Settings\\PersRole\\RoleList", ""), QString("Tester\r\nAutor\r\n"));

    Fresh();
    WriteIni(Body);
    ASSERT_TRUE(Load());
    EXPECT_EQ(Settings.PersRole.RoleList.size(), 5);   // defaults: not due
    ASSERT_TRUE(SaveSettings());
    Doc = SavedDoc();
    EXPECT_NE(Doc->FindNode("Settings\\PersRole\\CategoryList"), nullptr);

    // Due, but the old key is gone: the present list is kept.
    Fresh();
    WriteIni("<Settings><PersRole><RoleList>Mine\r\n</RoleList></PersRole></Settings>");
    PendingSettingsMigrations.RoleList = true;
    ASSERT_TRUE(Load());
    EXPECT_EQ(Settings.PersRole.RoleList, QStringList({"Mine"}));
}

TEST(SettingsSortOrders, RewritesOfTheDatabaseUpgrade)
{
    struct Case { const char* Persons; const char* PersonsAfter; };
    const Case PersonsCases[] = {
        {"*name|id", "*persons.name|persons.id"},
        {"Name|persons.alias|*FIRSTNAME|midname|alias|privemail", "persons.name|persons.alias|*persons.firstname|"
                                                                  "persons.midname|persons.alias|persons.privemail"},
        {"name|name", "persons.name|persons.name"},
        {"persons.name|*persons.id", "persons.name|*persons.id"},
        {"surname|idx", "surname|idx"},
        {"", ""},
    };
    for (const Case& C : PersonsCases) {
        TSettings S;
        S.Persons.SortOrder = C.Persons;
        ApplySortOrderRewrites(S, true, false);
        EXPECT_EQ(S.Persons.SortOrder, QString(C.PersonsAfter)) << C.Persons;
    }

    struct FilenamesCase { const char* ToDo; const char* ToDoAfter; const char* Ovr; const char* OvrAfter; };
    const FilenamesCase FilenameCases[] = {
        {"state|filenames|*filenames|id", "state|id", "todo.filenames|todo.id|*TODO.FILENAMES", "todo.id"},
        {"filenames", "", "todo.state|todo.filenames", "todo.state"},
        {"FileNames|title", "title", "filenames|todo.title", "filenames|todo.title"},
        {"state|filenamesx", "state|filenamesx", "", ""},
    };
    for (const FilenamesCase& C : FilenameCases) {
        TSettings S;
        S.ToDo.SortOrder = C.ToDo;
        S.Version.SortOrder = C.ToDo;
        S.OvrToDo.SortOrder = C.Ovr;
        S.Persons.SortOrder = "name";
        ApplySortOrderRewrites(S, false, true);
        EXPECT_EQ(S.ToDo.SortOrder, QString(C.ToDoAfter)) << C.ToDo;
        EXPECT_EQ(S.Version.SortOrder, QString(C.ToDoAfter)) << C.ToDo;
        EXPECT_EQ(S.OvrToDo.SortOrder, QString(C.OvrAfter)) << C.Ovr;
        EXPECT_EQ(S.Persons.SortOrder, QString("name"));
    }

    Settings = TSettings{};
    Settings.Persons.SortOrder = "*alias";
    Settings.ToDo.SortOrder = "filenames|state";
    PendingSettingsMigrations = {true, true, false};
    ApplyPendingSortOrderRewrites();
    EXPECT_EQ(Settings.Persons.SortOrder, QString("*persons.alias"));
    EXPECT_EQ(Settings.ToDo.SortOrder, QString("state"));
    EXPECT_FALSE(PendingSettingsMigrations.PersonsSortOrder);
    EXPECT_FALSE(PendingSettingsMigrations.RemoveFilenames);
    Settings = TSettings{};
}

// The templates of an older release become the formats "Text", "HTML" and
// "CHM"; the old keys leave the file.
TEST_F(SettingsFileTest, OldChangelogTemplatesAreConverted)
{
    WriteIni("<Settings><Changelog>"
             "<TemplateTextHeader>V %VERSION%</TemplateTextHeader>"
             "<TemplateText> * %CHANGELOG%</TemplateText>"
             "<TemplateTextFooter>--\r\n</TemplateTextFooter>"
             "<TemplateHTMLHeader>&lt;h1&gt;%VERSION%&lt;/h1&gt;</TemplateHTMLHeader>"
             "<TemplateHTML>&lt;li&gt;%CHANGELOG%</TemplateHTML>"
             "<TemplateHTMLFooter />"
             "<TemplateCHM>chm %CT%</TemplateCHM>"
             "<AltDescription>1</AltDescription><AltTitle>0</AltTitle>"
             "<EncodeTextISO88591>True</EncodeTextISO88591>"
             "<AutoCopy>1</AutoCopy>"
             "</Changelog></Settings>");
    ASSERT_TRUE(Load());
    EXPECT_EQ(FormatFile("Text", "Header.txt"), std::string("V %VERSION%"));
    EXPECT_EQ(FormatFile("Text", "Entry.txt"), std::string(" * %CHANGELOG%"));
    EXPECT_EQ(FormatFile("Text", "Footer.txt"), std::string("--\r\n"));
    EXPECT_EQ(FormatFile("HTML", "Header.txt"), std::string("<h1>%VERSION%</h1>"));
    EXPECT_EQ(FormatFile("HTML", "Entry.txt"), std::string("<li>%CHANGELOG%"));
    EXPECT_EQ(FormatFile("HTML", "Footer.txt"), std::string(""));
    EXPECT_TRUE(QFileInfo::exists(SetDir + "Templates/Changelog/HTML/Footer.txt"));
    EXPECT_EQ(FormatFile("CHM", "Header.txt"), std::string(""));
    EXPECT_EQ(FormatFile("CHM", "Entry.txt"), std::string("chm %CT%"));
    EXPECT_EQ(FormatFile("Text", "Settings.ini"),
              std::string("[AlternateData]\r\nUseDescription=1\r\nUseTitle=0\r\n\r\n[DataFormat]\r\nUseISO88591=0\r\n"));
    EXPECT_EQ(FormatFile("HTML", "Settings.ini"),
              std::string("[AlternateData]\r\nUseDescription=1\r\nUseTitle=0\r\n\r\n[DataFormat]\r\nUseISO88591=1\r\n"));
    EXPECT_EQ(FormatFile("CHM", "Settings.ini"), FormatFile("HTML", "Settings.ini"));
    EXPECT_TRUE(Settings.Changelog.AutoCopy);

    ASSERT_TRUE(SaveSettings());
    const auto Doc = SavedDoc();
    for (const char* Legacy : LegacySettingKeys()) {
        if (QString(Legacy).startsWith("Settings\\Changelog\\")) {
            EXPECT_EQ(Doc->FindNode(QString::fromLatin1(Legacy)), nullptr) << Legacy;
        }
    }
    EXPECT_EQ(Doc->ReadString("Settings\\Changelog\\AutoCopy", ""), QString("1"));
}

// When a converted file cannot be written, the old templates stay in the
// document, so nothing is lost.
TEST_F(SettingsFileTest, FailedConversionKeepsOldTemplates)
{
    TXmlDoc Doc;
    Doc.WriteString("Settings\\Changelog\\TemplateText", "entry");
    Doc.WriteString("Settings\\Changelog\\TemplateCHM", "chm");
    const QString Formats = Tmp.Path() + "/formats/";
    QDir().mkpath(Formats);
    ASSERT_TRUE(hvmtest::WriteAll(Formats + "CHM", "a file where the folder belongs"));
    EXPECT_FALSE(ConvertOldChangelogTemplates(Doc, Formats));
    EXPECT_EQ(Doc.ReadString("Settings\\Changelog\\TemplateText", ""), QString("entry"));
    EXPECT_EQ(Doc.ReadString("Settings\\Changelog\\TemplateCHM", ""), QString("chm"));
    EXPECT_EQ(QString::fromUtf8(hvmtest::ReadAll(Formats + "Text/Entry.txt")), QString("entry"));
}

// A disk that fills up while a converted template is written (here a file
// size limit in a child process) fails the conversion: the short file is not
// put in place and the old templates stay in the document.
TEST_F(SettingsFileTest, ConversionOntoAFullDiskKeepsOldTemplates)
{
    const QString Formats = Tmp.Path() + "/formats/";
    const auto ConvertWithSizeLimit = [&Formats]() {
        const QString Big(5000, QChar(u'x'));
        TXmlDoc Doc;
        Doc.WriteString("Settings\\Changelog\\TemplateText", "entry");
        Doc.WriteString("Settings\\Changelog\\TemplateHTMLHeader", Big);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit Limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &Limit);
        const bool Converted = ConvertOldChangelogTemplates(Doc, Formats);
        const bool Kept = Doc.ReadString("Settings\\Changelog\\TemplateHTMLHeader", "") == Big;
        const bool NoShortFile = !QFileInfo::exists(Formats + "HTML/Header.txt");
        _exit(!Converted && Kept && NoShortFile ? 0 : 1);
    };
    EXPECT_EXIT(ConvertWithSizeLimit(), ::testing::ExitedWithCode(0), "");
}

// An existing (even empty) format folder means the formats were set up.
TEST_F(SettingsFileTest, ExistingFormatFolderIsLeftAlone)
{
    QDir().mkpath(SetDir + "Templates/Changelog");
    WriteIni("<Settings><Changelog><TemplateText>old</TemplateText></Changelog></Settings>");
    ASSERT_TRUE(Load());
    EXPECT_TRUE(QDir(SetDir + "Templates/Changelog").isEmpty());
    EXPECT_EQ(UserSettingsDoc->ReadString("Settings\\Changelog\\TemplateText", ""), QString("old"));
}

// A hand-broken file never stops loading or saving: every readable key is
// kept, unreadable ones take their defaults, elements in the way are
// replaced and unknown elements survive the save.
TEST_F(SettingsFileTest, HandBrokenFileKeepsWhatIsReadable)
{
    const QByteArray Broken = hvmtest::ReadAll(QString(HVM_TEST_DATA_DIR) + "/settings/broken.ini");
    ASSERT_FALSE(Broken.isEmpty());
    ASSERT_TRUE(hvmtest::WriteAll(IniFile(), Broken));
    ASSERT_TRUE(Load());

    EXPECT_EQ(Settings.Layout.NavBarWidth, 240);        // huge number
    EXPECT_EQ(Settings.Layout.LastProjectTab, 0);       // not a number
    EXPECT_EQ(Settings.Layout.LastSourcesTab, 2);
    EXPECT_TRUE(Settings.MinOnClose);
    EXPECT_FALSE(Settings.MinToSysTray);                // "yes"
    EXPECT_EQ(Settings.FormWidth, 600);                 // "1e5"
    EXPECT_EQ(Settings.FormHeight, 400);                // negative
    EXPECT_FALSE(Settings.ShowGridLines);
    EXPECT_EQ(Settings.InfoBackColor, 0x808080);        // holds elements
    EXPECT_EQ(Settings.InfoNameColor, 0x0000FF);
    EXPECT_EQ(Settings.InfoDescColor, 0xF0FBFF);        // unknown name
    EXPECT_EQ(Settings.ToDo.ItemsPerPage, 40);          // 0 would divide by zero
    EXPECT_EQ(Settings.ToDo.ShowNames, 1);
    EXPECT_EQ(Settings.ToDo.WarnFinishDays, 9999);
    EXPECT_EQ(Settings.ToDo.DefFinishDays, 0);
    EXPECT_EQ(Settings.ToDo.StateStrings[1], QString("Neu"));
    EXPECT_EQ(Settings.ToDo.StateStrings[2], QString("Zugewiesen"));
    EXPECT_EQ(Settings.Persons.ItemsPerPage, 25);       // below a stray text
    EXPECT_EQ(Settings.Customers.ItemsPerPage, 25);
    EXPECT_EQ(Settings.Customers.SortOrder, QString("customers.name; DROP TABLE customers"));   // data only
    EXPECT_EQ(Settings.NotesFont.Size, 9);
    EXPECT_EQ(Settings.NotesFont.Style, 0);
    EXPECT_EQ(Settings.NotesFont.Name, QString("Lucida"));
    EXPECT_EQ(Settings.Changelog.RecentState, 8);       // its group holds a text

    ASSERT_TRUE(SaveSettings());
    const auto Doc = SavedDoc();
    EXPECT_EQ(Doc->ReadString("Appearance\\Unknown", ""), QString("keep me"));
    ASSERT_NE(Doc->FindNode("Appearance\\Unknown"), nullptr);
    ASSERT_NE(Doc->FindNode("Appearance\\Unknown")->Attributes.Find("attr"), nullptr);
    EXPECT_EQ(Doc->ReadString("Settings\\ToDo\\FutureOption", ""), QString("42"));
    EXPECT_EQ(Doc->ReadString("Settings\\InfoBackColor", ""), QString("clGray"));
    EXPECT_EQ(Doc->ReadString("Settings\\Changelog\\RecentState", ""), QString("8"));

    // The saved file is whole: a new run reads every key back as it was.
    TSettings Before = Settings;
    Fresh();
    ASSERT_TRUE(Load());
    for (const TSettingKey& Key : SettingKeys())
        EXPECT_EQ(SettingKeyText(Key, Settings), SettingKeyText(Key, Before)) << Key.Path;
}

// Garbage and truncated files load with defaults for what is lost.
TEST_F(SettingsFileTest, GarbageAndTruncatedFiles)
{
    QByteArray Garbage;
    for (int i = 0; i < 4096; ++i)
        Garbage.append(char((i * 37 + 11) % 256));
    ASSERT_TRUE(hvmtest::WriteAll(IniFile(), Garbage));
    ASSERT_TRUE(Load());
    ASSERT_TRUE(SaveSettings());

    Fresh();
    Settings.ToDo.ItemsPerPage = 77;
    Settings.MinOnClose = true;
    ASSERT_TRUE(SaveSettings());
    QByteArray Whole = hvmtest::ReadAll(IniFile());
    const qsizetype Cut = Whole.indexOf("<ShowNames>");
    ASSERT_GT(Cut, 0);
    ASSERT_TRUE(hvmtest::WriteAll(IniFile(), Whole.left(Cut + 5)));
    Fresh();
    ASSERT_TRUE(Load());
    EXPECT_TRUE(Settings.MinOnClose);
    EXPECT_EQ(Settings.ToDo.ItemsPerPage, 40);   // after the cut
    EXPECT_EQ(Settings.ToDo.ShowNames, 2);
}

// Values of the paged lists changed at run time are found again after a
// restart; a file that cannot be written reports false.
TEST_F(SettingsFileTest, ChangedValuesPersistAndWriteErrorsReport)
{
    ASSERT_TRUE(Load());
    Settings.Persons.ItemsPerPage = 15;
    Settings.Customers.ItemsPerPage = 120;
    Settings.Layout.NavBarWidth = 300;
    Settings.LastNavItem = "Projekte\\Tools\\Halvorn";
    SaveAndRestart();
    EXPECT_EQ(Settings.Persons.ItemsPerPage, 15);
    EXPECT_EQ(Settings.Customers.ItemsPerPage, 120);
    EXPECT_EQ(Settings.Layout.NavBarWidth, 300);
    EXPECT_EQ(Settings.LastNavItem, QString("Projekte\\Tools\\Halvorn"));

    const QByteArray Good = hvmtest::ReadAll(IniFile());
    Settings.UserSettingsFile = SetDir + "missing-folder/Halvorn.ini";
    EXPECT_FALSE(SaveSettings());
    Settings.UserSettingsFile = SetDir;   // a folder
    EXPECT_FALSE(SaveSettings());
    EXPECT_EQ(hvmtest::ReadAll(IniFile()), Good);
}

// A settings file that holds nothing readable is kept beside the new one
// before the defaults replace it; a readable file leaves no copy.
TEST_F(SettingsFileTest, UnreadableFileIsKeptBeforeTheDefaultsReplaceIt)
{
    const QByteArray Garbage = "this is not a settings document\r\n";
    ASSERT_TRUE(hvmtest::WriteAll(IniFile(), Garbage));
    ASSERT_TRUE(Load());
    ASSERT_TRUE(SaveSettings());
    EXPECT_EQ(hvmtest::ReadAll(IniFile() + ".bak"), Garbage);
    EXPECT_NE(hvmtest::ReadAll(IniFile()), Garbage);

    QFile::remove(IniFile() + ".bak");
    Fresh();
    ASSERT_TRUE(Load());
    EXPECT_FALSE(QFile::exists(IniFile() + ".bak"));
}
