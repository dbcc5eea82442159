// The folders of the start-up configuration and InitApplication: fresh
// starts, the macros, the place of "Halvorn.config", the stored versions and
// the result codes.
#include "test_startup_fixtures.h"

#include "core/startup.h"

#include "common/scriptedprompts.h"

#include <QFileInfo>

#include <unistd.h>

using namespace hvmstartup;

namespace {

// Compared with the versions InitApplication puts into Settings. The upgrade test repeats this
// text as a literal, so both must change together.
const QString kProgramVersion = QStringLiteral("1.9.0.0");

// "state" and "files" occur in both lists, and SchemaColumns knows a table by its name alone, so
// those two are expected with the same columns in both databases.
const char* const kMainTables[] = {"state", "projects", "versions", "files", "persrole", "todo",
                                   "persons", "customers", "licenses"};
const char* const kSnippetsTables[] = {"state", "folders", "snippets", "files"};

// Gives each test its own folders, clean globals and scripted answers in place of real message
// boxes. A test writes its configuration or old databases first and queues its answers, then calls
// InitApplication and looks at Settings, the files and the open databases.
class Startup : public ::testing::Test {
protected:
    // Compares names and order of the columns with the schema. A missing table yields no columns
    // and so shows up as a difference. The ASSERT keeps a null database from being dereferenced,
    // but it leaves only this helper, not the calling test.
    void ExpectAllTables()
    {
        ASSERT_TRUE(MainDatabase && SnippetsDatabase);
        for (const char* T : kMainTables)
            EXPECT_EQ(ColumnsOf(*MainDatabase, T), SchemaColumns(QLatin1String(T))) << T;
        for (const char* T : kSnippetsTables)
            EXPECT_EQ(ColumnsOf(*SnippetsDatabase, T), SchemaColumns(QLatin1String(T))) << T;
    }

    // The order of the members matters: UsePrompts needs a constructed Prompts and is destroyed
    // before it, and Env goes last, closing the databases and resetting the globals before its
    // folder member is destroyed.
    TStartupEnv Env;
    TScriptedPrompts Prompts;
    TPromptsInstaller UsePrompts{Prompts};
};

// A path below a regular file: no one, not even the superuser, can create it.
QString Unreachable(const TStartupEnv& Env)
{
    const QString Blocker = Env.Dir.File(QStringLiteral("blocker.txt"));
    hvmtest::WriteAll(Blocker, "x");
    return Blocker + QStringLiteral("/sub/");
}

} // namespace

TEST_F(Startup, FolderMacrosResolveExactlyAndWithCase)
{
    const QString P = Env.ProgramDir;
    struct TCase {
        QString Text;
        TFolderKind Kind;
        QString Expected;
    };
    // A macro counts only as the whole text in exact case; anything else is a path, taken from the
    // program folder if relative, and gets a closing slash. So " %GLOBAL%" with its blank becomes
    // a folder name. An empty text means the program folder, except for the snippets, where it
    // stays empty so that ResolveStartupFolders can fall back to the database folder. cleanPath
    // drops the closing slash, hence the one added to the "../shared" row.
    const TCase Cases[] = {
        {"%PERSONAL%", TFolderKind::Settings, Env.PersonalDir()},
        {"%PERSONAL%", TFolderKind::Database, Env.PersonalDir()},
        {"%COMMON%", TFolderKind::Database, Env.CommonDir},
        {"%COMMON%", TFolderKind::Snippets, Env.CommonDir},
        {"%COMMON%", TFolderKind::Settings, P + "%COMMON%/"},   // no macro for the settings
        {"%GLOBAL%", TFolderKind::Settings, P},
        {"%GLOBAL%", TFolderKind::Snippets, P},
        {"", TFolderKind::Settings, P},
        {"", TFolderKind::Database, P},
        {"", TFolderKind::Snippets, ""},
        {"%personal%", TFolderKind::Database, P + "%personal%/"},
        {" %GLOBAL%", TFolderKind::Database, P + " %GLOBAL%/"},
        {"/srv/hvm", TFolderKind::Database, "/srv/hvm/"},
        {"/srv/hvm/", TFolderKind::Database, "/srv/hvm/"},
        {"data/sub", TFolderKind::Settings, P + "data/sub/"},
        {"../shared", TFolderKind::Database, QDir::cleanPath(P + "../shared") + "/"},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(ResolveFolderMacro(C.Text, C.Kind, P), C.Expected) << C.Text.toStdString();
}

TEST_F(Startup, SnippetsFolderFallsBackToTheOlderKeyThenToTheDatabaseFolder)
{
    TXmlDoc Config;
    Config.WriteString(QStringLiteral("Database\\Path"), QStringLiteral("db"));
    Config.WriteString(QStringLiteral("Sourcecodes\\Path"), QStringLiteral("%PERSONAL%"));
    TStartupFolders F = ResolveStartupFolders(Config, Env.ProgramDir);
    EXPECT_EQ(F.SettingsDir, Env.ProgramDir);
    EXPECT_EQ(F.DatabaseDir, Env.ProgramDir + "db/");
    EXPECT_EQ(F.SnippetsDir, Env.PersonalDir());

    // With neither snippets key left, the folder follows the resolved database folder "db/", not
    // the program folder.
    Config.DeleteNode(QStringLiteral("Sourcecodes"));
    EXPECT_EQ(ResolveStartupFolders(Config, Env.ProgramDir).SnippetsDir, Env.ProgramDir + "db/");

    Config.WriteString(QStringLiteral("SnippetsDatabase\\Path"), QStringLiteral("%GLOBAL%"));
    EXPECT_EQ(ResolveStartupFolders(Config, Env.ProgramDir).SnippetsDir, Env.ProgramDir);
}

TEST_F(Startup, ConfigurationLivesBesideTheProgramUnlessThatFolderCannotBeWritten)
{
    // No configuration file exists yet at this point; a writable program folder is enough to
    // choose the place beside the program.
    EXPECT_EQ(StartupConfigFile(Env.ProgramDir), Env.ConfigFile());
    EXPECT_TRUE(IsFolderWritable(Env.ProgramDir));
    EXPECT_FALSE(IsFolderWritable(Env.Dir.File("missing")));

    const QString Locked = Unreachable(Env);
    EXPECT_FALSE(IsFolderWritable(Locked));
    EXPECT_EQ(StartupConfigFile(Locked), Env.ConfigHome + "/Halvorn Manager/Halvorn.config");

    // The superuser may write in spite of the permission bits, so the read-only folder below would
    // count as writable and the checks would fail.
    if (geteuid() != 0) {
        // A read-only program folder: an existing file there is still used.
        const QString ReadOnly = Env.Dir.File("ro/");
        QDir().mkpath(ReadOnly);
        QFile::setPermissions(ReadOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(StartupConfigFile(ReadOnly), Env.ConfigHome + "/Halvorn Manager/Halvorn.config");
        // Write permission is needed for a moment to put the file into the folder, then it is
        // taken away again.
        QFile::setPermissions(ReadOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        hvmtest::WriteAll(ReadOnly + "Halvorn.config", "<?xml version=\"1.0\"?>\r\n");
        QFile::setPermissions(ReadOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(StartupConfigFile(ReadOnly), ReadOnly + "Halvorn.config");
        // Without write permission on the folder the file in it could not be deleted when the
        // temporary folder is cleaned up.
        QFile::setPermissions(ReadOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TEST_F(Startup, FreshStartCreatesBothDatabasesWithAllTablesAndNoVersionRow)
{
    Env.WriteConfig({{"Database\\Path", "%GLOBAL%"}, {"SnippetsDatabase\\Path", "%GLOBAL%"},
                     {"Settings\\Path", "%GLOBAL%"}, {"Settings\\InstallLanguage", "Deutsch (intern)"}});
    // ASSERT, not EXPECT: the queries further down dereference the open databases.
    ASSERT_EQ(InitApplication(Env.Exe()), 0);
    EXPECT_TRUE(Prompts.Calls().isEmpty());

    const QString P = Env.ProgramDir;
    EXPECT_EQ(Settings.ProgramDir, P);
    EXPECT_EQ(Settings.SettingsDir, P);
    EXPECT_EQ(Settings.UserSettingsFile, P + "Halvorn.ini");
    EXPECT_EQ(Settings.DatabaseDir, P);
    EXPECT_EQ(Settings.MainDbFile, P + "Halvorn.db");
    EXPECT_EQ(Settings.SnippetsDir, P);
    EXPECT_EQ(Settings.SnippetsDbFile, P + "Snippets.db");
    EXPECT_EQ(Settings.PluginsDir, P + "Plugins/");
    EXPECT_EQ(Settings.ProgramVersion, kProgramVersion);
    // The version counts as current although the state tables are still empty, as the row checks
    // below show. That is why a fresh start asks nothing.
    EXPECT_EQ(Settings.MainDbVersion, kProgramVersion);
    EXPECT_EQ(Settings.SnippetsDbVersion, kProgramVersion);
    EXPECT_TRUE(QFileInfo(P + "Attachments").isDir());
    EXPECT_FALSE(QFileInfo(P + "Plugins").exists()) << "the plug-ins folder is not created";
    EXPECT_EQ(RtfClipboardFormat, QStringLiteral("text/rtf"));
    // The program folder holds no language file, so these are the markers of the built-in German
    // texts.
    EXPECT_EQ(SortMarkerAsc, QString(QChar(0x00B0)));
    EXPECT_EQ(SortMarkerDesc, QStringLiteral("^"));

    ExpectAllTables();
    EXPECT_TRUE(Rows(*MainDatabase, "SELECT * FROM state;").isEmpty());
    EXPECT_TRUE(Rows(*SnippetsDatabase, "SELECT * FROM state;").isEmpty());

    // The second start finds every table and changes nothing.
    CloseDatabase();
    // Both databases are closed before the file is read, so that its size on disk is final.
    CloseSnippetsDatabase();
    const QByteArray Before = hvmtest::ReadAll(P + "Halvorn.db");
    // Puts the settings, the pending migrations, the language and the update flags back to their
    // initial state, as a new process would find them.
    TStartupEnv::ResetGlobals();
    ASSERT_EQ(InitApplication(Env.Exe()), 0);
    ExpectAllTables();
    CloseDatabase();
    EXPECT_EQ(hvmtest::ReadAll(P + "Halvorn.db").size(), Before.size());
}

TEST_F(Startup, WithoutConfigurationEverythingLivesInTheProgramFolder)
{
    // Without a configuration file each path is empty: settings and database resolve to the
    // program folder, and the snippets follow the database.
    ASSERT_EQ(InitApplication(Env.Exe()), 0);
    EXPECT_EQ(Settings.UserSettingsFile, Env.ProgramDir + "Halvorn.ini");
    EXPECT_TRUE(QFile::exists(Env.ProgramDir + "Halvorn.db"));
    EXPECT_TRUE(QFile::exists(Env.ProgramDir + "Snippets.db"));
}

TEST_F(Startup, MacrosPlaceTheFilesInTheUserAndSharedFolders)
{
    // The three paths differ on purpose, so a file placed by the wrong key would be missed. The
    // Attachments folder goes with the main database, not with the program.
    Env.WriteConfig({{"Database\\Path", "%COMMON%"}, {"SnippetsDatabase\\Path", "%PERSONAL%"},
                     {"Settings\\Path", "%personal%"}});
    ASSERT_EQ(InitApplication(Env.Exe()), 0);
    EXPECT_TRUE(QFile::exists(Env.CommonDir + "Halvorn.db"));
    EXPECT_TRUE(QFileInfo(Env.CommonDir + "Attachments").isDir());
    EXPECT_TRUE(QFile::exists(Env.PersonalDir() + "Snippets.db"));
    // A macro in lower case is a folder of that name beside the program.
    EXPECT_EQ(Settings.SettingsDir, Env.ProgramDir + "%personal%/");
    EXPECT_TRUE(QFileInfo(Env.ProgramDir + "%personal%").isDir());
}

TEST_F(Startup, ReadOnlyProgramFolderReadsTheConfigurationFromTheUserFolder)
{
    const QString Locked = Unreachable(Env);
    // No snippets path is set below, so Snippets.db is expected here too, beside Halvorn.db.
    const QString Data = Env.Dir.File("data-here/");
    TXmlDoc Config;
    Config.WriteString("Database\\Path", Data);
    Config.WriteString("Settings\\Path", Data + "settings");
    QDir().mkpath(Env.ConfigHome + "/Halvorn Manager");
    ASSERT_TRUE(Config.SaveToFile(Env.ConfigHome + "/Halvorn Manager/Halvorn.config", 2, true));

    // The program file does not exist and its folder cannot be created; ProgramDir comes from the
    // text of the path alone.
    ASSERT_EQ(InitApplication(Locked + "halvorn-manager"), 0);
    EXPECT_EQ(Settings.ProgramDir, Locked);
    EXPECT_TRUE(QFile::exists(Data + "Halvorn.db"));
    EXPECT_TRUE(QFile::exists(Data + "Snippets.db"));
    EXPECT_EQ(Settings.UserSettingsFile, Data + "settings/Halvorn.ini");
}

TEST_F(Startup, FailuresGiveTheCodeOfTheFirstFailingStep)
{
    // A folder that cannot be created or a file that is no database fails
    // the open; an index that already uses a table's name fails the creation
    // of that table.
    struct TCase {
        bool Snippets;
        QString Blocked;   // "folder", "file" or the name of the table
        int Code;
    };
    // The main database gives 1 for the open, 2 for its state table and then steps of ten in the
    // order of creation. The snippets database follows the same scheme with 1000 added: "projects"
    // as second main table gives 10, "folders" as second snippets table gives 1010.
    const TCase Cases[] = {
        {false, "folder", 1}, {false, "file", 1}, {false, "state", 2}, {false, "projects", 10},
        {false, "versions", 20}, {false, "files", 30}, {false, "persrole", 40}, {false, "todo", 50},
        {false, "persons", 60}, {false, "customers", 70}, {false, "licenses", 80},
        {true, "folder", 1001}, {true, "file", 1001}, {true, "state", 1002}, {true, "folders", 1010},
        {true, "snippets", 1020}, {true, "files", 1030},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(C.Snippets ? "snippets" : "main", C.Blocked).toStdString());
        // A new folder for each case, so that no database of an earlier case is found.
        hvmtest::TempDir Where;
        const QString Good = Where.File("good/");
        QString Bad = Where.File("bad/");
        // Built before Bad changes for the "folder" case, which does not use it.
        const QString BadFile = Bad + (C.Snippets ? "Snippets.db" : "Halvorn.db");
        if (C.Blocked == "folder") {
            hvmtest::WriteAll(Where.File("blocker"), "x");
            Bad = Where.File("blocker") + "/sub/";
        } else if (C.Blocked == "file") {
            QDir().mkpath(Bad);
            // These bytes lack the SQLite file header. The file exists but cannot be read as a
            // database, which gives the same code as a folder that cannot be created.
            hvmtest::WriteAll(BadFile, QByteArray(4096, 'z'));
        } else {
            // The tables before the blocked one are still created, so the code names exactly the
            // blocked table.
            BuildDb(BadFile, {QStringLiteral("CREATE TABLE other (x TEXT);"),
                              QStringLiteral("CREATE INDEX %1 ON other(x);").arg(C.Blocked)});
        }
        // Only the database under test gets the bad folder. The other one opens normally, so the
        // code cannot come from it.
        Env.WriteConfig({{"Database\\Path", C.Snippets ? Good : Bad},
                         {"SnippetsDatabase\\Path", C.Snippets ? Bad : Good},
                         {"Settings\\Path", Good}});
        EXPECT_EQ(InitApplication(Env.Exe()), C.Code);
        EXPECT_TRUE(Prompts.Calls().isEmpty()) << "the caller shows the message";
        // Closes the databases while their folder still exists; Where is destroyed at the end of
        // this pass.
        TStartupEnv::ResetGlobals();
    }
    EXPECT_EQ(InitErrorText(1030), QStringLiteral("Error while initializing the application! (Code 1030)"));
}

TEST_F(Startup, UnreadableStateTableCountsAsCurrent)
{
    // This state table has neither a name nor a version column, so no version can be read from it.
    // It must not be taken for an old database, which would start an upgrade with a prompt.
    BuildDb(Env.ProgramDir + "Halvorn.db", {QStringLiteral("CREATE TABLE state (id INTEGER PRIMARY KEY, other TEXT);")});
    ASSERT_EQ(InitApplication(Env.Exe()), 0);
    EXPECT_TRUE(Prompts.Calls().isEmpty());
    EXPECT_EQ(Settings.MainDbVersion, kProgramVersion);
}

TEST_F(Startup, OlderVersionKeysOfTheConfigurationStartTheUpgrade)
{
    // Neither database exists yet, so the old versions can only come from these keys.
    Env.WriteConfig({{"Database\\Path", "%GLOBAL%"}, {"Database\\Service\\LastVersion", "1.7.7"},
                     {"SnippetsDatabase\\Path", "%GLOBAL%"}, {"SnippetsDatabase\\Service\\LastVersion", "1.8"}});
    // One answer is enough for both databases, as the count below confirms. The answer No does not
    // stop the upgrade: both version rows end at 1.9.0.0.
    Prompts.AnswerMessage(TMsgResult::No);
    ASSERT_EQ(InitApplication(Env.Exe()), 0);
    EXPECT_EQ(Prompts.Count(TPromptKind::MessageBox), 1);
    EXPECT_EQ(Rows(*MainDatabase, "SELECT version FROM state WHERE name='database';"), QStringList{"1.9.0.0"});
    EXPECT_EQ(Rows(*SnippetsDatabase, "SELECT version FROM state WHERE name='database';"), QStringList{"1.9.0.0"});
}

TEST_F(Startup, SortMarkersComeFromTheChosenLanguage)
{
    // The language name in the configuration is the file name without ".lng" in the Language
    // folder. Each line of that file reads section, "|", key, "=" and text.
    QDir().mkpath(Env.ProgramDir + "Language");
    hvmtest::WriteAll(Env.ProgramDir + "Language/Testish.lng",
                      "General|colSortAsc=(up)\r\nGeneral|colSortDesc=(down)\r\n");
    Env.WriteConfig({{"Settings\\InstallLanguage", "Testish"}});
    ASSERT_EQ(InitApplication(Env.Exe()), 0);
    EXPECT_EQ(SortMarkerAsc, QStringLiteral("(up)"));
    EXPECT_EQ(SortMarkerDesc, QStringLiteral("(down)"));
}

TEST_F(Startup, SortOrderRewritesOfTheUpgradeReachTheLoadedSettings)
{
    // The tables are built without any row, so the version 1.3 has to come from the configuration
    // below.
    BuildDb(Env.ProgramDir + "Halvorn.db", MainTables(TEra::V1_3));
    TXmlDoc Ini;
    Ini.WriteString("Settings\\Persons\\SortOrder", "*name|id");
    Ini.WriteString("Settings\\ToDo\\SortOrder", "state|FileNames|id");
    ASSERT_TRUE(Ini.SaveToFile(Env.ProgramDir + "Halvorn.ini", 2, true));
    Env.WriteConfig({{"Database\\Service\\LastVersion", "1.3"}});

    Prompts.AnswerMessage(TMsgResult::No);
    ASSERT_EQ(InitApplication(Env.Exe()), 0);
    // Settings must hold the rewritten texts already in this run, not only after the next start.
    // The person columns get their table name as prefix, with "*" still in front; the to-do order
    // loses "FileNames" and keeps its other items.
    EXPECT_EQ(Settings.Persons.SortOrder, QStringLiteral("*persons.name|persons.id"));
    EXPECT_EQ(Settings.ToDo.SortOrder, QStringLiteral("state|id"));
}
