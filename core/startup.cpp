/*
 * Brings the program from process start to its message loop and down again. RunMainBlock takes the
 * single-instance lock, makes sure a start-up configuration exists, and has the factory build the
 * main window. InitApplication turns that configuration into folders, runs a table of database
 * steps that stops at the first failure, compares stored versions with the program version and
 * upgrades if needed, then loads the settings. Its results go into the global Settings object and
 * the shared database pointers, so later steps rely on earlier ones having filled them.
 */
#include "core/startup.h"

#include "core/cmdline.h"
#include "core/dbupgrade.h"
#include "core/fileutils.h"
#include "core/formInstall.h"
#include "core/formSplash.h"
#include "core/language.h"
#include "core/schema.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "core/strutils.h"
#include "core/xmldoc.h"
#include "platform/mailtemp.h"
#include "platform/prompts.h"
#include "platform/singleinstance.h"
#include "platform/sysinfo.h"
#include "platform/waitcursor.h"

#include "hvm_version.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <functional>
#include <vector>

QString RtfClipboardFormat;
QString SortMarkerAsc;
QString SortMarkerDesc;
bool DbUpdateConfirmed = false;
bool DbUpdateCancelled = false;
TSingleInstance* InstanceGuard = nullptr;

namespace {

const char* const kAppTitle = "Halvorn Manager";
const char* const kConfigFileName = "Halvorn.config";
#ifndef HVM_SHARED_DATA_DIR
#define HVM_SHARED_DATA_DIR "/var/lib/halvorn-manager/"
#endif
const char* const kDefaultCommonDir = HVM_SHARED_DATA_DIR;

// Empty means that no folder was set, and CommonDataDir then looks further.
QString g_commonDataDir;

// An empty text stays empty: adding a slash would turn "no folder" into the root folder. File
// names are appended directly to the results, so the trailing slash is needed.
QString WithSlash(QString Dir)
{
    if (!Dir.isEmpty() && !Dir.endsWith('/'))
        Dir += '/';
    return Dir;
}

QString UserFolder(QStandardPaths::StandardLocation Location)
{
    // The generic locations do not contain the application name, so it is appended here. That also
    // makes the result independent of when setApplicationName runs.
    return WithSlash(QStandardPaths::writableLocation(Location)) + QLatin1String(kAppTitle) + '/';
}

// The database and table steps of InitApplication, in their order, each
// with the result code of its failure.
struct TInitStep {
    int Code;
    // Returning false and throwing both count as failure of the step.
    std::function<bool()> Run;
};

// The lambdas read Settings and the database pointers when they run, not when the table is built.
// The order matters: steps 2 to 80 need the database opened by step 1, and steps 1002 to 1030 the
// one opened by step 1001. The codes are returned to the caller, so renumbering changes what is
// reported.
const std::vector<TInitStep>& InitSteps()
{
    static const std::vector<TInitStep> Steps = {
        {1, [] { return OpenDatabase(Settings.MainDbFile); }},
        {2, [] { return CreateStateTable(*MainDatabase); }},
        {10, [] { return CreateProjectsTable(); }},
        {20, [] { return CreateVersionsTable(); }},
        {30, [] { return CreateFilesTable(*MainDatabase); }},
        {40, [] { return CreatePersRoleTable(); }},
        {50, [] { return CreateToDoTable(); }},
        {60, [] { return CreatePersonsTable(); }},
        {70, [] { return CreateCustomersTable(); }},
        {80, [] { return CreateLicensesTable(); }},
        {1001, [] { return OpenSnippetsDatabase(Settings.SnippetsDbFile); }},
        {1002, [] { return CreateStateTable(*SnippetsDatabase); }},
        {1010, [] { return CreateFoldersTable(); }},
        {1020, [] { return CreateSnippetsTable(); }},
        {1030, [] { return CreateFilesTable(*SnippetsDatabase); }},
    };
    return Steps;
}

// The version stored in a database's version row; when there is none (or
// the state table cannot be read), the key of older releases in the
// start-up configuration, else the program version.
QString StoredVersion(TSQLiteDatabase& Database, std::unique_ptr<TSQLiteTable>& Query,
                      const TXmlDoc& Config, const QString& ConfigKey)
{
    // Needs Settings.ProgramVersion to be set already, since it is the last fallback. A database
    // without any recorded version thus counts as having the program's version.
    QString Version;
    try {
        // The result goes into the shared query table and stays there after the return.
        Query = Database.GetTable(QStringLiteral("SELECT * FROM state WHERE name='database';"));
        // Without a row there is no cell to read, and FieldByName would raise.
        if (Query->RowCount() > 0)
            Version = Query->FieldByName(QStringLiteral("version"));
    } catch (...) {
        Version.clear();
    }
    // A version row with an empty text is treated like a missing row.
    if (Version.isEmpty())
        Version = Config.ReadString(ConfigKey, Settings.ProgramVersion);
    return Version;
}

} // namespace

void ReleaseLoadingMutex()
{
    // Outside the main block there is no guard, and the call does nothing.
    if (InstanceGuard)
        InstanceGuard->EndLoading();
}

QString PersonalDataDir()
{
    return UserFolder(QStandardPaths::GenericDataLocation);
}

QString CommonDataDir()
{
    if (!g_commonDataDir.isEmpty())
        return g_commonDataDir;
    const QString FromEnvironment = qEnvironmentVariable(kCommonDirVariable);
    // Blanks alone count as unset. A relative path is taken from the current directory, and dots
    // are resolved: "/srv/a/../hvm" gives "/srv/hvm/".
    if (!FromEnvironment.trimmed().isEmpty())
        return WithSlash(QDir::cleanPath(QDir(FromEnvironment).absolutePath()));
    return WithSlash(QString::fromUtf8(kDefaultCommonDir));
}

void SetCommonDataDir(const QString& Dir)
{
    // WithSlash keeps an empty text empty, which is what makes CommonDataDir fall back again.
    g_commonDataDir = WithSlash(Dir);
}

QString ConfigFallbackDir()
{
    return UserFolder(QStandardPaths::GenericConfigLocation);
}

bool IsFolderWritable(const QString& Dir)
{
    // The probe does not create folders, so a missing one is ruled out first.
    if (!QFileInfo(Dir).isDir())
        return false;
    // Creating a file also detects what permission bits do not show, such as a read-only mount.
    // The X characters are replaced to give a unique name, and the file is removed when Probe is
    // destroyed.
    QTemporaryFile Probe(WithSlash(Dir) + QStringLiteral(".hvm-write-test-XXXXXX"));
    return Probe.open();
}

QString StartupConfigFile(const QString& ProgramDir)
{
    const QString Beside = WithSlash(ProgramDir) + QLatin1String(kConfigFileName);
    // An existing file wins even in a read-only folder. The write probe runs only when no file is
    // there, so its outcome decides where a new configuration is created.
    if (QFileInfo(Beside).isFile() || IsFolderWritable(ProgramDir))
        return Beside;
    return ConfigFallbackDir() + QLatin1String(kConfigFileName);
}

// The tests run from exact macros to plain paths, and a text that matches no macro is handled as a
// path. With the program in "/opt/hvm", "../data" gives "/opt/data/", and "%COMMON%" for the
// settings folder gives "/opt/hvm/%COMMON%/".
QString ResolveFolderMacro(const QString& Text, TFolderKind Kind, const QString& ProgramDir)
{
    const QString Program = WithSlash(ProgramDir);
    if (Text == QLatin1String("%PERSONAL%"))
        return PersonalDataDir();
    if (Text == QLatin1String("%COMMON%") && Kind != TFolderKind::Settings)
        return CommonDataDir();
    if (Text == QLatin1String("%GLOBAL%"))
        return Program;
    // Must come before the relative-path test, which would also accept an empty text and give the
    // snippets folder the program folder instead of an empty result.
    if (Text.isEmpty())
        return Kind == TFolderKind::Snippets ? QString() : Program;
    if (QDir::isRelativePath(Text))
        return WithSlash(QDir::cleanPath(Program + Text));
    return WithSlash(Text);
}

TStartupFolders ResolveStartupFolders(const TXmlDoc& Config, const QString& ProgramDir)
{
    TStartupFolders F;
    F.SettingsDir = ResolveFolderMacro(Config.ReadString(QStringLiteral("Settings\\Path"), QString()),
                                       TFolderKind::Settings, ProgramDir);
    F.DatabaseDir = ResolveFolderMacro(Config.ReadString(QStringLiteral("Database\\Path"), QString()),
                                       TFolderKind::Database, ProgramDir);
    QString Snippets = Config.ReadString(QStringLiteral("SnippetsDatabase\\Path"), QString());
    // The older key is read only when the current one is empty, so a current entry wins if both
    // exist.
    if (Snippets.isEmpty())
        Snippets = Config.ReadString(QStringLiteral("Sourcecodes\\Path"), QString());
    F.SnippetsDir = ResolveFolderMacro(Snippets, TFolderKind::Snippets, ProgramDir);
    // Relies on DatabaseDir being resolved above; both databases then share one folder under
    // different file names.
    if (F.SnippetsDir.isEmpty())
        F.SnippetsDir = F.DatabaseDir;
    return F;
}

bool RunFirstSetup(const QString& ProgramDir)
{
    // The existing file is not parsed here; an unreadable one is dealt with in InitApplication.
    if (QFileInfo(StartupConfigFile(ProgramDir)).isFile())
        return true;
    // The dialog writes the configuration itself when OK is pressed, so that
    // a file or folder that cannot be written keeps it open.
    TfrmInstall Dialog(ProgramDir);
    return Dialog.exec() == QDialog::Accepted;
}

QString InitErrorText(int Code)
{
    return QStringLiteral("Error while initializing the application! (Code %1)").arg(Code);
}

int InitApplication(const QString& ExeFileName)
{
    // Both flags describe one run, so a value left from an earlier call must not influence the
    // failure handling below.
    DbUpdateConfirmed = false;
    DbUpdateCancelled = false;
    TWaitCursor Cursor;

    // Set first because the configuration file and relative folders are located from it.
    Settings.ProgramDir = WithSlash(QFileInfo(ExeFileName).absolutePath());
    RtfClipboardFormat = QStringLiteral("text/rtf");

    TXmlDoc Config(QStringLiteral("?xml"));
    TStartupFolders Folders;
    try {
        Config.LoadFromFile(StartupConfigFile(Settings.ProgramDir));
        Folders = ResolveStartupFolders(Config, Settings.ProgramDir);
    } catch (...) {
        // A configuration that cannot be loaded does not stop the start: all three folders become
        // the program folder. Config is still used below, where its reads have default values.
        Folders.SettingsDir = Settings.ProgramDir;
        Folders.DatabaseDir = Settings.ProgramDir;
        Folders.SnippetsDir = Settings.ProgramDir;
    }

    // Folder failures are not reported here: opening a database in a folder
    // that is missing or cannot be written fails with its code below.
    Settings.SettingsDir = Folders.SettingsDir;
    ForceDirs(Settings.SettingsDir);
    Settings.UserSettingsFile = Settings.SettingsDir + QStringLiteral("Halvorn.ini");
    Settings.DatabaseDir = Folders.DatabaseDir;
    ForceDirs(Settings.DatabaseDir);
    Settings.MainDbFile = Settings.DatabaseDir + QStringLiteral("Halvorn.db");
    ForceDirs(Settings.DatabaseDir + QStringLiteral("Attachments"));
    Settings.SnippetsDir = Folders.SnippetsDir;
    ForceDirs(Settings.SnippetsDir);
    Settings.SnippetsDbFile = Settings.SnippetsDir + QStringLiteral("Snippets.db");
    Settings.PluginsDir = Settings.ProgramDir + QStringLiteral("Plugins/");

    // Must be known before the stored versions are read and compared. A program file without
    // version information gets the version compiled in.
    Settings.ProgramVersion = GetVersionInfoString(ExeFileName, QStringLiteral("FileVersion"));
    if (Settings.ProgramVersion.isEmpty())
        Settings.ProgramVersion = QStringLiteral(HVM_VERSION_STRING);   // the build's own version

    // The first failure ends start-up with that step's code. Databases opened by earlier steps
    // stay open in their global pointers, and the later ones are not reached.
    for (const TInitStep& Step : InitSteps()) {
        bool Ok = false;
        try {
            Ok = Step.Run();
        } catch (...) {
            Ok = false;
        }
        if (!Ok)
            return Step.Code;
    }

    // Both pointers can be dereferenced here because the loop has passed the two opening steps.
    Settings.MainDbVersion = StoredVersion(*MainDatabase, MainQuery, Config,
                                           QStringLiteral("Database\\Service\\LastVersion"));
    Settings.SnippetsDbVersion = StoredVersion(*SnippetsDatabase, SnippetsQuery, Config,
                                               QStringLiteral("SnippetsDatabase\\Service\\LastVersion"));

    // One older database is enough to start the update, and both versions are handed over. A
    // version newer than the program's does not trigger it.
    if (!VersionAtLeast(Settings.MainDbVersion, Settings.ProgramVersion)
        || !VersionAtLeast(Settings.SnippetsDbVersion, Settings.ProgramVersion)) {
        // The update writes the program version into both version rows as
        // part of its transactions.
        if (!UpdateDatabase(Settings.MainDbVersion, Settings.SnippetsDbVersion, Config)) {
            // Stopping by the user's own choice needs no error message; both cases return -1.
            if (!DbUpdateCancelled) {
                // The splash window is hidden while the message box is open and shown again
                // afterwards, if there is one.
                if (frmSplash)
                    frmSplash->hide();
                Prompts().MessageBox(nullptr,
                                     GetLangText(QStringLiteral("Init|MsgDBUpdateErrorText"),
                                                 QStringLiteral("Beim Aktualisieren der Datenbank ist ein Fehler aufgetreten.")),
                                     GetLangText(QStringLiteral("Init|MsgDBUpdateErrorTitle"),
                                                 QStringLiteral("Datenbank-Aktualisierung")),
                                     TMsgIcon::Error, TMsgButtons::Ok);
                if (frmSplash)
                    frmSplash->show();
            }
            return -1;
        }
        // The copies in memory still hold the versions read before the update, so they are brought
        // into line with the stored rows.
        Settings.MainDbVersion = Settings.ProgramVersion;
        Settings.SnippetsDbVersion = Settings.ProgramVersion;
    }
    // The file edits of an upgrade that was interrupted after its commits.
    CompleteUpgradeJobs(Config);

    // Indexes after the upgrade: the columns some of them cover come with it.
    CreateSchemaIndexes(*MainDatabase);
    CreateSchemaIndexes(*SnippetsDatabase);

    LoadSettings(Config);
    ApplyPendingSortOrderRewrites();
    StoreUpgradedSettings();

    // Read after LoadSettings, because the markers follow the chosen language. The second argument
    // is the text used when the language has no entry.
    SortMarkerAsc = GetLangText(QStringLiteral("General|colSortAsc"), QString(QChar(0x00B0)));
    SortMarkerDesc = GetLangText(QStringLiteral("General|colSortDesc"), QStringLiteral("^"));
    return 0;
}

int RunMainBlock(const QString& ExeFileName, const TMainWindowFactory& CreateMainWindow)
{
    const QString ProgramDir = WithSlash(QFileInfo(ExeFileName).absolutePath());
    // Lives until this function returns, so the instance lock spans set-up, message loop and
    // clean-up.
    TSingleInstance Guard;
    InstanceGuard = &Guard;
    // Locals are destroyed in reverse order, so this clears the global pointer before Guard goes,
    // on every return path. Declaring it before Guard would leave the pointer dangling for a
    // moment.
    struct TResetGuard {
        ~TResetGuard() { InstanceGuard = nullptr; }
    } ResetGuard;

    // A restarting instance waits for the previous one to end. Once it has
    // the instance lock it keeps it.
    if (HasCmdSwitch(QStringLiteral("HVM_RESTART")))
        Guard.WaitForInstanceLock(250, 40, 250);

    // Loaded before the lock attempt because the "already running" message takes its text from it.
    LoadLanguageFile(ProgramDir + QStringLiteral("Language/English.lng"));

    if (!Guard.TryLockInstance()) {
        Prompts().MessageBox(nullptr,
                             GetLangText(QStringLiteral("General|MsgAlreadyRunning"),
                                         QStringLiteral("%s1% wird bereits ausgeführt."),
                                         {QLatin1String(kAppTitle)}),
                             QLatin1String(kAppTitle), TMsgIcon::Information, TMsgButtons::Ok);
        // Follows the message box, so the running window comes forward once the user has closed
        // the message.
        Guard.WaitAndActivateRunning();
        return 0;
    }

    // From here until ReleaseLoadingMutex this instance counts as loading, which includes the time
    // the set-up dialog is open.
    Guard.BeginLoading();
    // No other instance runs now: attachments an earlier run left go.
    RemoveStaleMailSendFolders();

    // Cancelling the set-up is a normal end with exit code 0, before a main window exists.
    if (!RunFirstSetup(ProgramDir))
        return 0;

    QApplication::setApplicationName(QLatin1String(kAppTitle));

    // The factory hands over ownership of the window. A null result also ends with 0, so a failed
    // start is not visible in the exit code.
    std::unique_ptr<QWidget> MainWindow(CreateMainWindow(ExeFileName));
    if (!MainWindow)
        return 0;

    if (HasCmdSwitch(QStringLiteral("MIN")))
        Settings.Minimized = true;
    // DontStartMinimized overrides both the stored setting and the "MIN" switch.
    if (Settings.Minimized && !Settings.DontStartMinimized)
        MainWindow->showMinimized();
    else
        MainWindow->show();

    const int ExitCode = QApplication::exec();
    // The window is destroyed before the mail folders are removed, and while InstanceGuard still
    // points to a living guard that its clean-up can use.
    MainWindow.reset();
    RemoveRegisteredMailSendFolders();
    return ExitCode;
}
