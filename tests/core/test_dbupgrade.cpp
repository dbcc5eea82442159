// Upgrades of databases of older releases: each fixture is a real SQLite
// file built with the tables as that release left them, upgraded through
// InitApplication (or UpdateDatabase), then checked for rows, schema,
// version rows and the start-up configuration.
#include "test_startup_fixtures.h"

#include "core/dbupgrade.h"
#include "core/startup.h"

#include "common/scriptedprompts.h"

using namespace hvmstartup;

namespace {

const QString kProgramVersion = QStringLiteral("1.9.0.0");
const QString kBackupTitle = QStringLiteral("Datenbank-Update erforderlich");
const QString kUpdateError = QStringLiteral("Beim Aktualisieren der Datenbank ist ein Fehler aufgetreten.");

// Each test gets a fresh object and with it its own environment, prompts and databases. A test
// builds the database files, writes the configuration or fills Settings by hand, queues its
// answers, and only then starts the upgrade, because the prompts are answered from that queue.
class DbUpgrade : public ::testing::Test {
protected:
    QString MainFile() const { return Env.ProgramDir + QStringLiteral("Halvorn.db"); }
    QString SnippetsFile() const { return Env.ProgramDir + QStringLiteral("Snippets.db"); }

    // Both databases beside the program; the stored versions come from the
    // keys of older releases unless the fixture has version rows.
    void UseProgramFolder(const QString& MainVersion, const QString& SnippetsVersion)
    {
        std::vector<std::pair<QString, QString>> Values = {
            {QStringLiteral("Database\\Path"), QStringLiteral("%GLOBAL%")},
            {QStringLiteral("SnippetsDatabase\\Path"), QStringLiteral("%GLOBAL%")},
            {QStringLiteral("Settings\\Path"), QStringLiteral("%GLOBAL%")},
        };
        // An empty version leaves its key out, which differs from writing an empty value. Tests
        // pass an empty string when a state row already holds the version, or when no version is
        // to be known at all.
        if (!MainVersion.isEmpty())
            Values.push_back({QStringLiteral("Database\\Service\\LastVersion"), MainVersion});
        if (!SnippetsVersion.isEmpty())
            Values.push_back({QStringLiteral("SnippetsDatabase\\Service\\LastVersion"), SnippetsVersion});
        Env.WriteConfig(Values);
    }

    void Exec(const QString& File, const QString& Sql, const TSqlParams& Params = {})
    {
        // The connection lives only for this call, so fixture rows go in through a connection of
        // their own and not through the one the program opens later.
        TSQLiteDatabase Db(File);
        Db.ExecSQL(Sql, Params);
    }

    // Runs InitApplication and closes both databases again.
    int Start()
    {
        // After a successful start both databases are still open, and the checks query them
        // through Main and Snip. Tests call CloseAll themselves before they compare file bytes or
        // start again.
        const int Result = InitApplication(Env.Exe());
        return Result;
    }
    void CloseAll()
    {
        CloseDatabase();
        CloseSnippetsDatabase();
    }
    // Dereferences the program's global pointer, so it may only be used between a successful open
    // and CloseAll. The same holds for Snip.
    TSQLiteDatabase& Main() { return *MainDatabase; }
    TSQLiteDatabase& Snip() { return *SnippetsDatabase; }

    TStartupEnv Env;
    TScriptedPrompts Prompts;
    // Declared after Prompts because it refers to it: members are built in this order and
    // destroyed in reverse, so the installer is gone before the prompts it hands out.
    TPromptsInstaller UsePrompts{Prompts};
};

} // namespace

TEST_F(DbUpgrade, From165WithSnippets17RunsEveryLaterStepAfterOneQuestion)
{
    BuildDb(MainFile(), MainTables(TEra::V1_6_5));
    BuildDb(SnippetsFile(), SnippetsTables(true));
    // The old filenames columns pack several names into one text with this character between them.
    // To-do 1 holds two names and gives files rows 3 and 4. Version 1 ends with the separator, so
    // it also holds two names, v1.zip and an empty one, and gives rows 5 and 6.
    const QString Sep(QChar(0x02));
    Exec(MainFile(), QStringLiteral("INSERT INTO projects(id,name) VALUES(1,'Alpha');"));
    Exec(MainFile(), QStringLiteral("INSERT INTO todo(id,projectid,title,filenames) VALUES(1,1,'t1',?);"),
         {QString(QStringLiteral("a.txt") + Sep + QStringLiteral("it's $5.txt"))});
    // A NULL list and an empty list both mean no files: to-dos 2 and 3 add no row to files. This
    // differs from the trailing separator below, which does stand for an empty name.
    Exec(MainFile(), QStringLiteral("INSERT INTO todo(id,projectid,title,filenames) VALUES(2,1,'t2',NULL);"));
    Exec(MainFile(), QStringLiteral("INSERT INTO todo(id,projectid,title,filenames) VALUES(3,1,'t3','');"));
    Exec(MainFile(), QStringLiteral("INSERT INTO versions(id,projectid,version,filenames) VALUES(1,1,'1.0',?);"),
         {QString(QStringLiteral("v1.zip") + Sep)});
    // File 1 belongs to project 1 and ends with tableid 1 and tablerowid 1. File 2 has projectid
    // 0, so it has no owner and both columns stay NULL. Rows made from the lists get tableid 3 for
    // a to-do and 2 for a version, with the id of that row as tablerowid.
    Exec(MainFile(), QStringLiteral("INSERT INTO files(id,projectid,filename) VALUES(1,1,'readme.txt');"));
    Exec(MainFile(), QStringLiteral("INSERT INTO files(id,projectid,filename) VALUES(2,0,'loose.txt');"));
    // Written by hand instead of through UseProgramFolder, because this configuration must carry
    // Sourcecodes\Path and no SnippetsDatabase\Path. The upgrade is expected to turn the first
    // into the second.
    TXmlDoc Config;
    Config.WriteString(QStringLiteral("Database\\Path"), QStringLiteral("%GLOBAL%"));
    Config.WriteString(QStringLiteral("Database\\Service\\LastVersion"), QStringLiteral("1.6.5"));
    Config.WriteString(QStringLiteral("SnippetsDatabase\\Service\\LastVersion"), QStringLiteral("1.7"));
    Config.WriteString(QStringLiteral("Sourcecodes\\Path"), QStringLiteral("%GLOBAL%"));
    Config.WriteString(QStringLiteral("Settings\\Path"), QStringLiteral("%GLOBAL%"));
    ASSERT_TRUE(Config.SaveToFile(Env.ConfigFile(), 2, true));

    // The question asks whether the program should be ended now, so No is the answer that lets the
    // upgrade go on, while Yes and Cancel both stop it.
    Prompts.AnswerMessage(TMsgResult::No);
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(Prompts.Calls().size(), 1);
    EXPECT_EQ(Prompts.Last().Caption, kBackupTitle);
    EXPECT_EQ(Prompts.Last().Icon, TMsgIcon::Warning);
    EXPECT_EQ(Prompts.Last().Buttons, TMsgButtons::YesNoCancel);
    EXPECT_TRUE(Prompts.Last().Text.contains(QStringLiteral("\r\n\r\nSoll Halvorn Manager jetzt beendet werden?")));

    // File lists became files rows (every name counts, also an empty one),
    // and every row with an owner got tableid / tablerowid.
    EXPECT_EQ(Rows(Main(), QStringLiteral("SELECT id,tableid,tablerowid,filename,todoid,versionid FROM files ORDER BY id;")),
              (QStringList{"1|1|1|readme.txt|NULL|NULL", "2|NULL|NULL|loose.txt|NULL|NULL",
                           "3|3|1|a.txt|1|NULL", "4|3|1|it's $5.txt|1|NULL",
                           "5|2|1|v1.zip|NULL|1", "6|2|1||NULL|1"}));
    // Names are stored in their encoded form.
    auto Raw = Main().GetTable(QStringLiteral("SELECT filename FROM files WHERE id=4;"));
    // FieldText is compared with the encoded name, whereas the Rows check above expects the
    // readable one. Together they show that the name is encoded in the table and still reads back
    // as it was.
    EXPECT_EQ(Raw->FieldText(0), EncodeSqlText(QStringLiteral("it's $5.txt")));

    EXPECT_TRUE(ColumnsOf(Main(), "projects").contains("worktime"));
    EXPECT_TRUE(ColumnsOf(Main(), "projects").contains("worktimestart"));
    EXPECT_EQ(ColumnsOf(Main(), "files"),
              (QStringList{"id", "projectid", "filename", "arguments", "category", "description", "todoid",
                           "versionid", "attachment", "tableid", "tablerowid"}));
    EXPECT_TRUE(ColumnsOf(Main(), "licenses").contains("version"));
    EXPECT_TRUE(ColumnsOf(Snip(), "folders").contains("recentsyntax"));

    // Exactly one row per database is expected, with success 1 and the program's version. A second
    // row named database would make the list longer and fail here too.
    for (TSQLiteDatabase* Db : {&Main(), &Snip()})
        EXPECT_EQ(Rows(*Db, QStringLiteral("SELECT name,value,success,version FROM state;")),
                  QStringList{"database|0|1|1.9.0.0"});
    EXPECT_EQ(Settings.MainDbVersion, kProgramVersion);
    EXPECT_EQ(Settings.SnippetsDbVersion, kProgramVersion);

    // The older keys left the configuration; the snippets path moved.
    EXPECT_EQ(hvmtest::ReadAll(Env.ConfigFile()),
              QByteArray("<?xml version=\"1.0\"?>\r\n"
                         "<Database>\r\n  <Path>%GLOBAL%</Path>\r\n</Database>\r\n"
                         "<SnippetsDatabase>\r\n  <Path>%GLOBAL%</Path>\r\n</SnippetsDatabase>\r\n"
                         "<Settings>\r\n  <Path>%GLOBAL%</Path>\r\n</Settings>\r\n"));

    // The next start finds everything current and asks nothing.
    CloseAll();
    // Stands for a new process: the databases are closed first, then the globals are reset. The
    // prompts are not cleared, so a call count that stays at 1 shows that this start asked
    // nothing.
    TStartupEnv::ResetGlobals();
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(Prompts.Calls().size(), 1);
}

TEST_F(DbUpgrade, From13FixesVersionStatesDeletesOrphansAndRecordsTheSettingsJobs)
{
    BuildDb(MainFile(), MainTables(TEra::V1_3));
    BuildDb(SnippetsFile(), SnippetsTables(false));
    // Covers both repairs of this upgrade. The states 'abc' and NULL become 0 while 2 is kept.
    // Version 3 names project 2, file 2 project 7, person role 2 project 9 and to-do 2 no project
    // at all; none of these projects exists, so the four rows are deleted.
    for (const char* Sql : {
             "INSERT INTO projects(id,name) VALUES(1,'Alpha');",
             "INSERT INTO versions(id,projectid,version,state) VALUES(1,1,'1.0','abc');",
             "INSERT INTO versions(id,projectid,version,state) VALUES(2,1,'1.1',2);",
             "INSERT INTO versions(id,projectid,version,state) VALUES(3,2,'9.9','');",
             "INSERT INTO versions(id,projectid,version,state) VALUES(4,1,'1.2',NULL);",
             "INSERT INTO files(id,projectid,filename) VALUES(1,1,'keep.txt');",
             "INSERT INTO files(id,projectid,filename) VALUES(2,7,'orphan.txt');",
             "INSERT INTO persrole(id,projectid,personid) VALUES(1,1,1);",
             "INSERT INTO persrole(id,projectid,personid) VALUES(2,9,1);",
             "INSERT INTO todo(id,projectid,title) VALUES(1,1,'keep');",
             "INSERT INTO todo(id,projectid,title) VALUES(2,NULL,'orphan');",
         })
        Exec(MainFile(), QString::fromLatin1(Sql));
    // UpdateDatabase is called directly here, without InitApplication, so the test itself has to
    // open both databases and fill the Settings before the call.
    ASSERT_TRUE(OpenDatabase(MainFile()));
    ASSERT_TRUE(OpenSnippetsDatabase(SnippetsFile()));
    Settings.ProgramVersion = kProgramVersion;
    Settings.ProgramDir = Env.ProgramDir;
    TXmlDoc Config;

    Prompts.AnswerMessage(TMsgResult::No);
    // The first version is that of the main database and the second that of the snippets database.
    // Passing the program's own version as the second leaves only the main database behind.
    ASSERT_TRUE(UpdateDatabase(QStringLiteral("1.3"), kProgramVersion, Config));

    EXPECT_EQ(Rows(Main(), QStringLiteral("SELECT id,state FROM versions ORDER BY id;")),
              (QStringList{"1|0", "2|2", "4|0"}));
    EXPECT_EQ(Rows(Main(), QStringLiteral("SELECT id FROM files ORDER BY id;")), QStringList{"1"});
    EXPECT_EQ(Rows(Main(), QStringLiteral("SELECT id FROM persrole ORDER BY id;")), QStringList{"1"});
    EXPECT_EQ(Rows(Main(), QStringLiteral("SELECT id FROM todo ORDER BY id;")), QStringList{"1"});
    // The remaining file also went through the later owner step: project 1 became tableid 1 and
    // tablerowid 1, so the deletion of orphans and the owner move work in one run.
    EXPECT_EQ(Rows(Main(), QStringLiteral("SELECT id,tableid,tablerowid FROM files;")), QStringList{"1|1|1"});
    EXPECT_TRUE(ColumnsOf(Main(), "projects").contains("prjprgfile"));

    // Changes to the settings are only noted as flags by the database upgrade. Coming from 1.3 all
    // three must be set, whereas a failed upgrade must not leave RemoveFilenames set, as a later
    // test checks.
    EXPECT_TRUE(PendingSettingsMigrations.RoleList);
    EXPECT_TRUE(PendingSettingsMigrations.PersonsSortOrder);
    EXPECT_TRUE(PendingSettingsMigrations.RemoveFilenames);
}

TEST_F(DbUpgrade, WithoutAnyProjectNoRowIsTakenForAnOrphan)
{
    BuildDb(MainFile(), MainTables(TEra::V1_3));
    BuildDb(SnippetsFile(), SnippetsTables(false));
    // Project 5 does not exist, so by the rule of the test before this row and the to-do would
    // count as orphans. With an empty projects table nothing may be deleted, or such a database
    // would lose all its versions and to-dos.
    Exec(MainFile(), QStringLiteral("INSERT INTO versions(id,projectid,version,state) VALUES(1,5,'1.0',1);"));
    Exec(MainFile(), QStringLiteral("INSERT INTO todo(id,projectid,title) VALUES(1,5,'x');"));
    ASSERT_TRUE(OpenDatabase(MainFile()));
    ASSERT_TRUE(OpenSnippetsDatabase(SnippetsFile()));
    Settings.ProgramVersion = kProgramVersion;
    TXmlDoc Config;

    Prompts.AnswerMessage(TMsgResult::No);
    ASSERT_TRUE(UpdateDatabase(QStringLiteral("1.3.5"), kProgramVersion, Config));
    EXPECT_EQ(Rows(Main(), QStringLiteral("SELECT id FROM versions;")), QStringList{"1"});
    EXPECT_EQ(Rows(Main(), QStringLiteral("SELECT id FROM todo;")), QStringList{"1"});
}

TEST_F(DbUpgrade, From177With18OnlyAddsTheVersionRows)
{
    BuildDb(MainFile(), MainTables(TEra::V1_7_7));
    BuildDb(SnippetsFile(), SnippetsTables(false));
    UseProgramFolder(QStringLiteral("1.7.7"), QStringLiteral("1.8"));
    // The tables stay as they were; only the indexes of the lists are added.
    const QString TablesSql = QStringLiteral("SELECT name,sql FROM sqlite_master WHERE type <> 'index' ORDER BY name;");
    // The temporary connection is destroyed at the end of this statement, so the file is closed
    // again before Start opens it.
    const QStringList MainSchema = Rows(*std::make_unique<TSQLiteDatabase>(MainFile()), TablesSql);

    Prompts.AnswerMessage(TMsgResult::No);
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(Prompts.Calls().size(), 1);
    EXPECT_EQ(Rows(Main(), TablesSql), MainSchema);
    for (TSQLiteDatabase* Db : {&Main(), &Snip()})
        EXPECT_EQ(Rows(*Db, QStringLiteral("SELECT name,value,success,version FROM state;")),
                  QStringList{"database|0|1|1.9.0.0"});
    const QByteArray Saved = hvmtest::ReadAll(Env.ConfigFile());
    // Searches the whole file for the bare word, so a leftover Service node of either database
    // would fail the check, even an empty one.
    EXPECT_FALSE(Saved.contains("Service"));
    EXPECT_FALSE(Saved.contains("LastVersion"));
}

TEST_F(DbUpgrade, Main19WithSnippets17OnlyRunsTheSnippetsStepAndDoesNotRepeatIt)
{
    BuildDb(MainFile(), MainTables(TEra::Current)
                            << QStringLiteral("INSERT INTO state(name,value,success,version) VALUES('database',0,1,'1.9.0.0');"));
    BuildDb(SnippetsFile(), SnippetsTables(true));
    UseProgramFolder(QString(), QStringLiteral("1.7"));

    Prompts.AnswerMessage(TMsgResult::No);
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(Prompts.Calls().size(), 1);
    EXPECT_EQ(ColumnsOf(Snip(), "folders"), (QStringList{"id", "parentid", "name", "recentsyntax"}));
    // The snippets database had no version row: it gets one, so the next
    // start does not take the old key of the configuration again.
    EXPECT_EQ(Rows(Snip(), QStringLiteral("SELECT name,success,version FROM state;")),
              QStringList{"database|1|1.9.0.0"});
    EXPECT_EQ(Rows(Main(), QStringLiteral("SELECT name,success,version FROM state;")),
              QStringList{"database|1|1.9.0.0"});

    CloseAll();
    TStartupEnv::ResetGlobals();
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(Prompts.Calls().size(), 1) << "no second question";
}

TEST_F(DbUpgrade, StoppingAtTheQuestionChangesNothing)
{
    for (const TMsgResult Answer : {TMsgResult::Cancel, TMsgResult::Yes}) {
        // Adds the answer to every failure message, as the checks below run once for each of the
        // two answers.
        SCOPED_TRACE(int(Answer));
        // Both rounds share one program folder, so the files of the first round have to go before
        // the tables are built again.
        QFile::remove(MainFile());
        QFile::remove(SnippetsFile());
        BuildDb(MainFile(), MainTables(TEra::V1_6_5));
        BuildDb(SnippetsFile(), SnippetsTables(true));
        UseProgramFolder(QStringLiteral("1.6.5"), QStringLiteral("1.7"));
        // Whole files are compared, not query results, so any write would be noticed, even one
        // that leaves the same rows behind.
        const QByteArray MainBefore = hvmtest::ReadAll(MainFile());
        const QByteArray SnippetsBefore = hvmtest::ReadAll(SnippetsFile());
        const QByteArray ConfigBefore = hvmtest::ReadAll(Env.ConfigFile());
        // Drops the calls of the previous round, so that the count below starts from zero again.
        Prompts.Clear();

        Prompts.AnswerMessage(Answer);
        EXPECT_EQ(Start(), -1);
        EXPECT_EQ(Prompts.Calls().size(), 1) << "no error message after stopping";
        // This flag tells a stop by the user from a failure. Both make the start return -1, but
        // only a failure is followed by an error message.
        EXPECT_TRUE(DbUpdateCancelled);
        EXPECT_FALSE(DbUpdateConfirmed);
        // The files are read only once the program's connections are closed, so the bytes compared
        // are the final ones.
        CloseAll();
        EXPECT_EQ(hvmtest::ReadAll(MainFile()), MainBefore);
        EXPECT_EQ(hvmtest::ReadAll(SnippetsFile()), SnippetsBefore);
        EXPECT_EQ(hvmtest::ReadAll(Env.ConfigFile()), ConfigBefore);
        TStartupEnv::ResetGlobals();
    }
}

TEST_F(DbUpgrade, AFailingStepLeavesBothDatabasesAsTheyWereAndTheNextStartRetries)
{
    BuildDb(MainFile(), MainTables(TEra::V1_7_4));
    BuildDb(SnippetsFile(), SnippetsTables(true));
    // The row is needed for the failure: the trigger acts per updated row, so an empty files table
    // would let the upgrade pass. RAISE(ABORT) undoes only the failing statement, so the columns
    // added earlier vanish only if the upgrade rolls back its whole transaction.
    Exec(MainFile(), QStringLiteral("INSERT INTO files(id,projectid,filename) VALUES(1,3,'a.txt');"));
    // The owner move of 1.7.5 runs after the columns were added: this
    // trigger makes its UPDATE fail half-way through the upgrade.
    Exec(MainFile(), QStringLiteral("CREATE TRIGGER block BEFORE UPDATE ON files BEGIN SELECT RAISE(ABORT,'blocked'); END;"));
    UseProgramFolder(QStringLiteral("1.7.4"), QStringLiteral("1.7"));
    const QByteArray MainBefore = hvmtest::ReadAll(MainFile());
    const QByteArray SnippetsBefore = hvmtest::ReadAll(SnippetsFile());
    const QByteArray ConfigBefore = hvmtest::ReadAll(Env.ConfigFile());

    // Two answers are queued: No lets the upgrade begin, and Ok closes the error message that its
    // failure brings up.
    Prompts.AnswerMessage(TMsgResult::No);
    Prompts.AnswerMessage(TMsgResult::Ok);
    EXPECT_EQ(Start(), -1);
    ASSERT_EQ(Prompts.Calls().size(), 2);
    EXPECT_EQ(Prompts.Last().Text, kUpdateError);
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Datenbank-Aktualisierung"));
    EXPECT_EQ(Prompts.Last().Icon, TMsgIcon::Error);
    EXPECT_FALSE(DbUpdateCancelled);
    CloseAll();
    // Nothing may remain of the first attempt: neither the added columns in the main database, nor
    // a snippets change, nor a moved path or dropped version key in the configuration. The retry
    // below depends on the old version keys still being there.
    EXPECT_EQ(hvmtest::ReadAll(MainFile()), MainBefore);
    EXPECT_EQ(hvmtest::ReadAll(SnippetsFile()), SnippetsBefore);
    EXPECT_EQ(hvmtest::ReadAll(Env.ConfigFile()), ConfigBefore);

    // Once the cause is gone the same upgrade runs from the same versions.
    Exec(MainFile(), QStringLiteral("DROP TRIGGER block;"));
    TStartupEnv::ResetGlobals();
    Prompts.Clear();
    Prompts.AnswerMessage(TMsgResult::No);
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(Prompts.Calls().size(), 1);
    // The column must be there exactly once, since the retry runs the step that adds it a second
    // time. The owner of the file is then project 3, which gives tableid 1 and tablerowid 3.
    EXPECT_EQ(ColumnsOf(Main(), "files").count("tableid"), 1);
    EXPECT_EQ(Rows(Main(), QStringLiteral("SELECT tableid,tablerowid FROM files;")), QStringList{"1|3"});
    EXPECT_TRUE(ColumnsOf(Snip(), "folders").contains("recentsyntax"));
    EXPECT_EQ(Rows(Main(), QStringLiteral("SELECT version FROM state;")), QStringList{"1.9.0.0"});
}

TEST_F(DbUpgrade, AFailingSnippetsStepAlsoUndoesTheMainDatabase)
{
    // The main database can take all its steps here, so the failure comes from the snippets side
    // alone and shows whether the two upgrades stand or fall together.
    BuildDb(MainFile(), MainTables(TEra::V1_7_4));
    // A snippets database whose folders are a view cannot take the column.
    BuildDb(SnippetsFile(), {SchemaCreateSQL(QStringLiteral("state")),
                             QStringLiteral("CREATE TABLE folderrows (id INTEGER PRIMARY KEY,parentid INTEGER,name TEXT);"),
                             QStringLiteral("CREATE VIEW folders AS SELECT * FROM folderrows;")});
    const QByteArray MainBefore = hvmtest::ReadAll(MainFile());
    const QByteArray SnippetsBefore = hvmtest::ReadAll(SnippetsFile());
    ASSERT_TRUE(OpenDatabase(MainFile()));
    ASSERT_TRUE(OpenSnippetsDatabase(SnippetsFile()));
    Settings.ProgramVersion = kProgramVersion;
    Settings.ProgramDir = Env.ProgramDir;
    TXmlDoc Config;
    // This path is one that a completed upgrade would move, which makes it a marker for whether
    // the configuration was touched.
    Config.WriteString(QStringLiteral("Sourcecodes\\Path"), QStringLiteral("%GLOBAL%"));

    Prompts.AnswerMessage(TMsgResult::No);
    EXPECT_FALSE(UpdateDatabase(QStringLiteral("1.7.4"), QStringLiteral("1.7"), Config));
    EXPECT_FALSE(PendingSettingsMigrations.RemoveFilenames);
    EXPECT_EQ(Config.ReadString(QStringLiteral("Sourcecodes\\Path"), QString()), QStringLiteral("%GLOBAL%"))
        << "the configuration is only changed after both commits";
    // The test never wrote a configuration file, so if one exists the upgrade saved it although it
    // failed.
    EXPECT_FALSE(QFile::exists(Env.ConfigFile()));
    CloseAll();
    // The main database must match byte for byte although its own steps had no error, so its
    // changes may not become final before the snippets steps have succeeded.
    EXPECT_EQ(hvmtest::ReadAll(MainFile()), MainBefore);
    EXPECT_EQ(hvmtest::ReadAll(SnippetsFile()), SnippetsBefore);
}

TEST_F(DbUpgrade, ColumnsThatAlreadyExistCountAsAdded)
{
    // The stored version says 1.6.3, but the columns of 1.6.3.1 and 1.6.5
    // are there already, and licences were created new at this start.
    QStringList Tables = MainTables(TEra::V1_6_5);
    // Relies on the licences table being the last entry of the list. If MainTables gets a new last
    // entry for this release, another table would be dropped here.
    Tables.removeLast();   // no licences table
    BuildDb(MainFile(), Tables);
    BuildDb(SnippetsFile(), SnippetsTables(false));
    UseProgramFolder(QStringLiteral("1.6.3"), QStringLiteral("1.8"));

    Prompts.AnswerMessage(TMsgResult::No);
    ASSERT_EQ(Start(), 0);
    // SQLite refuses to add a column whose name is taken, so the steps have to accept an existing
    // column instead of failing. The count of 1 shows that it was left alone.
    EXPECT_EQ(ColumnsOf(Main(), "projects").count("prjprgfile"), 1);
    EXPECT_EQ(ColumnsOf(Main(), "todo").count("filenames"), 1);
    // The missing table is created with the current schema, version column included, so the later
    // step for that column finds it there already. The comparison with the schema also covers the
    // column order.
    EXPECT_EQ(ColumnsOf(Main(), "licenses"), SchemaColumns(QStringLiteral("licenses")));
    EXPECT_EQ(Rows(Main(), QStringLiteral("SELECT version FROM state;")), QStringList{"1.9.0.0"});
}

TEST_F(DbUpgrade, AnExistingVersionRowIsUpdatedNotDoubled)
{
    // The old version is taken from this row, as no key is written for the main database. Its
    // success value 0 and version 1.7.7 must both be replaced in place: a second row would show up
    // in the list checked below.
    BuildDb(MainFile(), MainTables(TEra::V1_7_7)
                            << QStringLiteral("INSERT INTO state(name,value,success,version) VALUES('database',0,0,'1.7.7');"));
    BuildDb(SnippetsFile(), SnippetsTables(false));
    UseProgramFolder(QString(), QStringLiteral("1.8"));

    Prompts.AnswerMessage(TMsgResult::No);
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(Rows(Main(), QStringLiteral("SELECT name,value,success,version FROM state;")),
              QStringList{"database|0|1|1.9.0.0"});
    EXPECT_EQ(Rows(Snip(), QStringLiteral("SELECT name,value,success,version FROM state;")),
              QStringList{"database|0|1|1.9.0.0"});
}

TEST_F(DbUpgrade, TheSnippetsPathIsOnlyMovedWhenAnOlderReleaseWroteOne)
{
    BuildDb(MainFile(), MainTables(TEra::V1_7_4));
    BuildDb(SnippetsFile(), SnippetsTables(false));
    ASSERT_TRUE(OpenDatabase(MainFile()));
    ASSERT_TRUE(OpenSnippetsDatabase(SnippetsFile()));
    Settings.ProgramVersion = kProgramVersion;
    Settings.ProgramDir = Env.ProgramDir;
    TXmlDoc Config;
    // Only the newer key is present and Sourcecodes\Path is missing, so there is nothing to move.
    // The value must survive as it is, and neither be emptied nor be replaced by a default.
    Config.WriteString(QStringLiteral("SnippetsDatabase\\Path"), QStringLiteral("%PERSONAL%"));

    Prompts.AnswerMessage(TMsgResult::No);
    ASSERT_TRUE(UpdateDatabase(QStringLiteral("1.7.3"), kProgramVersion, Config));
    EXPECT_EQ(Config.ReadString(QStringLiteral("SnippetsDatabase\\Path"), QString()), QStringLiteral("%PERSONAL%"));
    // 1.7.8 saved the configuration.
    EXPECT_TRUE(hvmtest::ReadAll(Env.ConfigFile()).contains("<Path>%PERSONAL%</Path>"));
}

TEST_F(DbUpgrade, TheBackupQuestionIsAskedOncePerRun)
{
    // One answer serves two calls: the second call must return true from the remembered
    // confirmation without asking. The message count of 1 proves it.
    Prompts.AnswerMessage(TMsgResult::No);
    EXPECT_TRUE(ConfirmDatabaseUpdate());
    EXPECT_TRUE(ConfirmDatabaseUpdate());
    EXPECT_TRUE(DbUpdateConfirmed);
    EXPECT_EQ(Prompts.Count(TPromptKind::MessageBox), 1);

    // Clearing the flag by hand brings the question back, so the refusal can be tested in the same
    // run.
    DbUpdateConfirmed = false;
    Prompts.AnswerMessage(TMsgResult::Cancel);
    EXPECT_FALSE(ConfirmDatabaseUpdate());
    EXPECT_TRUE(DbUpdateCancelled);
}

namespace {

// The indexes of a database as "name|table|columns", sorted by name.
QStringList IndexesOf(TSQLiteDatabase& Db)
{
    QStringList Out;
    // Leaves out the indexes SQLite creates itself for UNIQUE and PRIMARY KEY constraints, so the
    // result holds only those made by a CREATE INDEX.
    auto T = Db.GetTable(QStringLiteral("SELECT name,tbl_name FROM sqlite_master WHERE type = 'index' "
                                        "AND name NOT LIKE 'sqlite_autoindex%' ORDER BY name;"));
    for (; !T->Eof(); T->Next()) {
        QStringList Columns;
        auto Info = Db.GetTable(QStringLiteral("PRAGMA index_info(%1);").arg(T->FieldAsString(0)));
        for (; !Info->Eof(); Info->Next())
            Columns << Info->FieldByName(QStringLiteral("name"));
        Out << T->FieldAsString(0) + "|" + T->FieldAsString(1) + "|" + Columns.join(",");
    }
    return Out;
}

} // namespace

TEST_F(DbUpgrade, AnExistingDatabaseGainsTheListIndexesAndKeepsItsTableTexts)
{
    BuildDb(MainFile(), MainTables(TEra::Current));
    BuildDb(SnippetsFile(), SnippetsTables(false));
    // No version is stored anywhere, neither as a key nor as a row, and no answer is queued: the
    // start must add the indexes without asking the backup question.
    UseProgramFolder(QString(), QString());
    const QString TablesSql = QStringLiteral("SELECT name,sql FROM sqlite_master WHERE type = 'table' ORDER BY name;");
    const QStringList MainTablesBefore = Rows(*std::make_unique<TSQLiteDatabase>(MainFile()), TablesSql);
    const QStringList SnippetTablesBefore = Rows(*std::make_unique<TSQLiteDatabase>(SnippetsFile()), TablesSql);

    ASSERT_EQ(Start(), 0);
    // Sorted as SQLite compares bytes, which is why the names with project_ come before
    // idx_todo_projectid: the underscore sorts before the small i. A new index has to be entered
    // at its place in this order.
    const QStringList Expected = {
        "idx_files_owner|files|tableid,tablerowid",       "idx_licenses_customerid|licenses|customerid",
        "idx_persrole_personid|persrole|personid",        "idx_persrole_projectid|persrole|projectid",
        "idx_projects_name|projects|name",                "idx_todo_project_order|todo|projectid,state,priority,version",
        "idx_todo_project_state|todo|projectid,state,version",
        "idx_todo_projectid|todo|projectid",              "idx_versions_projectid|versions|projectid",
        "persons_listorder|persons|name,firstname,midname,alias,privemail,id",
    };
    EXPECT_EQ(IndexesOf(Main()), Expected);
    EXPECT_EQ(IndexesOf(Snip()), QStringList{"idx_files_owner|files|tableid,tablerowid"});
    EXPECT_EQ(Rows(Main(), TablesSql), MainTablesBefore);
    EXPECT_EQ(Rows(Snip(), TablesSql), SnippetTablesBefore);
    // The CREATE TABLE texts are still exactly those of the schema (as
    // SQLite keeps them: without "IF NOT EXISTS" and the semicolon).
    for (const char* Table : {"projects", "todo", "files", "licenses"}) {
        auto T = Main().GetTable(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?;"),
                                 {QString::fromLatin1(Table)});
        ASSERT_EQ(T->RowCount(), 1);
        // This Expected is local to the loop and hides the list of indexes above, which the last
        // check of the test uses again. The chop removes the closing semicolon.
        QString Expected = SchemaCreateSQL(QString::fromLatin1(Table)).replace("IF NOT EXISTS ", "");
        Expected.chop(1);
        EXPECT_EQ(T->FieldAsString(0), Expected) << Table;
    }

    // A project's to-dos are counted through an index alone, not a scan of
    // the table nor a read of its rows: the open count and the count under
    // the usual view filter.
    for (const char* Where : {"state < 7", "(state <> 7 OR (state = 7 AND version >= '1.6'))"}) {
        // Both conditions use only projectid, state and version, so an index holding these three
        // can answer the count without the table. The name searched for ends in an underscore and
        // so accepts the _state and the _order index, but not idx_todo_projectid.
        auto Plan = Main().GetTable(QStringLiteral("EXPLAIN QUERY PLAN SELECT COUNT(*) FROM todo WHERE projectid = 1 "
                                                   "AND %1;").arg(QLatin1String(Where)));
        QString Detail;
        for (; !Plan->Eof(); Plan->Next())
            Detail += Plan->FieldByName(QStringLiteral("detail")) + "\n";
        EXPECT_TRUE(Detail.contains("USING COVERING INDEX idx_todo_project_")) << Detail.toStdString();
    }

    // The first page of a project's list in its default order is read in
    // the index's order; only entries equal in the leading keys are sorted.
    {
        // The index supplies projectid, state, priority and version, while progress is not in it.
        // A sort of that last key is therefore allowed and has another wording in the plan; the
        // text rejected below is the one for sorting the complete result.
        auto Plan = Main().GetTable(QStringLiteral(
            "EXPLAIN QUERY PLAN SELECT id FROM todo WHERE projectid = 1 ORDER BY state COLLATE NOCASE ASC, "
            "priority COLLATE NOCASE ASC, version COLLATE NOCASE ASC, progress COLLATE NOCASE ASC LIMIT 40;"));
        QString Detail;
        for (; !Plan->Eof(); Plan->Next())
            Detail += Plan->FieldByName(QStringLiteral("detail")) + "\n";
        EXPECT_TRUE(Detail.contains("idx_todo_project_order")) << Detail.toStdString();
        EXPECT_FALSE(Detail.contains("USE TEMP B-TREE FOR ORDER BY")) << Detail.toStdString();
    }

    // The next start finds them and makes nothing twice.
    CloseAll();
    TStartupEnv::ResetGlobals();
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(IndexesOf(Main()), Expected);
}

TEST_F(DbUpgrade, AnUpgradedDatabaseGainsTheIndexOfColumnsTheUpgradeAdded)
{
    // Tables of 1.7.4 have no tableid and tablerowid yet. The index on them can only be made after
    // the upgrade steps have added the columns, so this test guards that order within one start.
    BuildDb(MainFile(), MainTables(TEra::V1_7_4));
    BuildDb(SnippetsFile(), SnippetsTables(true));
    UseProgramFolder(QStringLiteral("1.7.4"), QStringLiteral("1.7"));
    Prompts.AnswerMessage(TMsgResult::No);
    ASSERT_EQ(Start(), 0);
    EXPECT_TRUE(IndexesOf(Main()).contains("idx_files_owner|files|tableid,tablerowid"));
}

TEST_F(DbUpgrade, AnUpgradeInterruptedAfterItsCommitsCompletesItsFileEditsAtTheNextStart)
{
    // A 1.7.4 database: the steps move the snippets path and drop the
    // version keys of the configuration; from 1.3 the settings change too.
    BuildDb(MainFile(), MainTables(TEra::V1_3));
    BuildDb(SnippetsFile(), SnippetsTables(true));
    // Holds everything the upgrade has to edit in this file: the path to be moved and the version
    // keys of both databases to be dropped.
    Env.WriteConfig({{"Database\\Path", "%GLOBAL%"},
                     {"Sourcecodes\\Path", "%GLOBAL%"},
                     {"Settings\\Path", "%GLOBAL%"},
                     {"Database\\Service\\LastVersion", "1.3"},
                     {"SnippetsDatabase\\Service\\LastVersion", "1.7"}});
    TXmlDoc Ini;
    Ini.WriteString("Settings\\Persons\\SortOrder", "*name|id");
    ASSERT_TRUE(Ini.SaveToFile(Env.ProgramDir + "Halvorn.ini", 2, true));
    const QByteArray OldConfig = hvmtest::ReadAll(Env.ConfigFile());

    // The first start gets as far as the database commits; then the
    // process ends before any file is written. (The configuration cannot be
    // written here: its name is taken by a folder.)
    {
        // Loaded before the file is removed, because the upgrade still needs the old contents in
        // memory while nothing can be saved under that name.
        TXmlDoc Config;
        ASSERT_TRUE(Config.LoadFromFile(Env.ConfigFile()));
        ASSERT_TRUE(QFile::remove(Env.ConfigFile()));
        ASSERT_TRUE(QDir().mkpath(Env.ConfigFile()));
        ASSERT_TRUE(OpenDatabase(MainFile()));
        ASSERT_TRUE(OpenSnippetsDatabase(SnippetsFile()));
        Settings.ProgramVersion = kProgramVersion;
        Settings.ProgramDir = Env.ProgramDir;
        Prompts.AnswerMessage(TMsgResult::No);
        // Returns true although the configuration could not be saved: once both databases are
        // committed, a failed file edit does not turn the upgrade into a failure.
        ASSERT_TRUE(UpdateDatabase(QStringLiteral("1.3"), QStringLiteral("1.7"), Config));
        CloseAll();
        TStartupEnv::ResetGlobals();
        ASSERT_TRUE(QDir(Env.ConfigFile()).removeRecursively());
        // Puts the old bytes back, as if the process had ended before writing. The block closes
        // the file when Restored goes out of scope, so the comparison after it reads the complete
        // contents.
        QFile Restored(Env.ConfigFile());
        ASSERT_TRUE(Restored.open(QIODevice::WriteOnly));
        Restored.write(OldConfig);
    }
    EXPECT_EQ(hvmtest::ReadAll(Env.ConfigFile()), OldConfig);
    EXPECT_TRUE(hvmtest::ReadAll(Env.ProgramDir + "Halvorn.ini").contains("*name|id"));

    // The next start: the databases are current, no question is asked, and
    // the edits the interrupted start owed are made.
    const int Questions = int(Prompts.Calls().size());
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(int(Prompts.Calls().size()), Questions);
    TXmlDoc Config;
    ASSERT_TRUE(Config.LoadFromFile(Env.ConfigFile()));
    // The value came from Sourcecodes\Path, which must be gone afterwards, as must the Service
    // nodes of both databases.
    EXPECT_EQ(Config.ReadString("SnippetsDatabase\\Path", ""), "%GLOBAL%");
    EXPECT_FALSE(Config.FindNode("Sourcecodes"));
    EXPECT_FALSE(Config.FindNode("Database\\Service"));
    EXPECT_FALSE(Config.FindNode("SnippetsDatabase\\Service"));
    // Every field name gets its table in front while the leading asterisk stays: *name|id becomes
    // *persons.name|persons.id. The value is checked in memory here and in the ini file below.
    EXPECT_EQ(Settings.Persons.SortOrder, "*persons.name|persons.id");
    EXPECT_TRUE(hvmtest::ReadAll(Env.ProgramDir + "Halvorn.ini").contains("*persons.name|persons.id"));
    EXPECT_EQ(Rows(Main(), QStringLiteral("SELECT name,version FROM state;")), QStringList{"database|1.9.0.0"});

    // Once done, a further start changes no file.
    const QByteArray DoneConfig = hvmtest::ReadAll(Env.ConfigFile());
    CloseAll();
    TStartupEnv::ResetGlobals();
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(hvmtest::ReadAll(Env.ConfigFile()), DoneConfig);
    // The edit must not run twice, as that would put a second persons. in front of names that
    // already have one.
    EXPECT_EQ(Settings.Persons.SortOrder, "*persons.name|persons.id");
}
