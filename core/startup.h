#pragma once
// Program start-up: the main block, the first-run set-up, the folders named
// by the start-up configuration "Halvorn.config", and InitApplication, which
// opens, creates and upgrades both databases and loads the settings.
//
// Folder macros of "Halvorn.config" (compared with the whole text, exactly,
// letter case included):
//   "%PERSONAL%"  the user's data folder: ~/.local/share/Halvorn Manager/
//   "%COMMON%"    databases only: the folder shared by all users,
//                 CommonDataDir(); for the settings folder it is no macro
//   "%GLOBAL%"    the program folder (for use from a removable drive)
//   empty         the program folder (snippets: the main-database folder)
//   other text    a folder; a relative one lies below the program folder

#include <QString>

#include <functional>

class QWidget;
class TSingleInstance;
class TXmlDoc;

// The MIME type under which rich text goes to and comes from the clipboard
// (the note and snippet editors).
extern QString RtfClipboardFormat;

// Appended with a blank to the caption of a list's sorted column; set by
// InitApplication in the chosen language ("General|colSortAsc",
// "General|colSortDesc").
extern QString SortMarkerAsc;
extern QString SortMarkerDesc;

// Cleared by InitApplication: the user agreed to the database update in this
// run / the user chose to stop before it.
extern bool DbUpdateConfirmed;
extern bool DbUpdateCancelled;

// The single-instance guard of this process while the main block runs
// (nullptr otherwise). The main window connects its ActivateRequested signal
// to bring itself to the front.
extern TSingleInstance* InstanceGuard;
// Ends the "loading" state ("Tamsel_HVM_LoadingMutex"): from now on a second
// instance asks this one to come to the front. Called by the main window as
// the last step of its first show; calling it again does nothing.
void ReleaseLoadingMutex();

// The folder of the macro "%PERSONAL%": the XDG data folder of the user +
// "Halvorn Manager/".
QString PersonalDataDir();
// The environment variable that chooses the folder of "%COMMON%".
inline constexpr const char* kCommonDirVariable = "HALVORN_SHARED_DIR";
// The folder of the macro "%COMMON%" (databases shared by all users of the
// machine), with a trailing "/": the one set with SetCommonDataDir, else the
// environment variable HALVORN_SHARED_DIR when it is set and not empty,
// else the folder chosen when the program was built (the CMake option
// HVM_SHARED_DATA_DIR, "/var/lib/halvorn-manager/" by default). A normal
// user can only write there when an administrator prepared the folder.
QString CommonDataDir();
// Replaces the folder of "%COMMON%" (a trailing "/" is added); an empty text
// restores the built-in one. Meant for tests and packagers.
void SetCommonDataDir(const QString& Dir);
// Where "Halvorn.config" lives when the program folder cannot be written:
// the XDG configuration folder of the user + "Halvorn Manager/".
QString ConfigFallbackDir();

// The start-up configuration file: ProgramDir + "Halvorn.config" when that
// file exists or the program folder can be written; otherwise
// ConfigFallbackDir() + "Halvorn.config". Reading and writing both use it.
QString StartupConfigFile(const QString& ProgramDir);

// Whether files can be created in the existing folder Dir (tried for real).
bool IsFolderWritable(const QString& Dir);

enum class TFolderKind { Settings, Database, Snippets };
// One element text of "Halvorn.config" resolved by the macro table above, as
// a folder with a trailing "/". For the snippets folder an empty text gives
// an empty result (the caller then takes the main-database folder).
QString ResolveFolderMacro(const QString& Text, TFolderKind Kind, const QString& ProgramDir);

// The three folders that a start-up configuration names, as InitApplication
// uses them: "Settings\Path", "Database\Path" and "SnippetsDatabase\Path"
// (when empty: "Sourcecodes\Path" of older releases; when still empty: the
// main-database folder). Each ends with "/".
struct TStartupFolders {
    QString SettingsDir;
    QString DatabaseDir;
    QString SnippetsDir;
};
TStartupFolders ResolveStartupFolders(const TXmlDoc& Config, const QString& ProgramDir);

// True when the start-up configuration exists or the set-up dialog wrote it;
// false when the user cancelled the set-up.
bool RunFirstSetup(const QString& ProgramDir);

// Resolves the folders, opens or creates both databases with all their
// tables, upgrades them when they are older than the program, loads the
// settings and sets the sort markers. Returns 0 on success, -1 when start-up
// must end without a further message, or a positive error code (1 to 80 for
// the main database, 1001 to 1030 for the snippets database).
int InitApplication(const QString& ExeFileName);

// "Error while initializing the application! (Code N)"
QString InitErrorText(int Code);

// Creates the main window after InitApplication; returns nullptr when the
// start-up ended (the window has shown its message then).
using TMainWindowFactory = std::function<QWidget*(const QString& ExeFileName)>;

// The main block: the wait of a restarting instance ("HVM_RESTART"), the
// first language file, the single-instance check (a second instance shows
// "General|MsgAlreadyRunning", waits until the running one has started,
// brings it to the front and ends), the first-run set-up, the main window,
// the start minimized ("MIN" or the stored setting) and the message loop.
// Expects the QApplication to exist. Returns the exit code.
int RunMainBlock(const QString& ExeFileName, const TMainWindowFactory& CreateMainWindow);
