#pragma once
// The plug-in manager: finds the ".plg" files below the plug-ins folder,
// loads the ones "AllowedPlugins.ini" allows, asks each for its texts and
// flags, looks up its entry points and keeps one record per found file,
// loaded or not, sorted by plug-in name. The rest of the program reaches
// plug-ins through copies of these records.
//
// Libraries are opened with dlopen on their exact canonical path, which
// must lie below the canonical plug-ins folder. A file, the folder or the
// allow-list that other users may write to is refused, so no one else can
// slip code into the program.

#include "plugins/hvm_plugin.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

struct TApp;

struct TInfos {
    std::array<QString, 11> Info;   // Info[1..10]: GetInfo codes 1 to 10
    bool CtxProject = false;        // 0x01
    bool CtxProjectFolder = false;  // 0x02
    bool CtxPersons = false;        // 0x04
    bool CtxCustomers = false;      // 0x20
    bool CtxSnippet = false;        // 0x08
    bool CtxSnippetFolder = false;  // 0x10
    bool ManualCustNo = true;       // code 105
    bool ManualLicNo = true;        // code 106
    bool Flag107 = true;            // code 107
};

struct TPluginRecord {
    QString FileName;               // relative to the plug-ins folder, "\" between folders
    void* Handle = nullptr;         // dlopen handle; null when not loaded
    TInfos Infos;
    HVMP_Initialize_t Initialize = nullptr;
    HVMP_Finalize_t Finalize = nullptr;
    HVMP_GetInfo_t GetInfo = nullptr;
    HVMP_Configure_t Configure = nullptr;
    HVMP_MenuItem_t MenuItem = nullptr;
    HVMP_Value_t MenuItemCustNo = nullptr;
    HVMP_Value_t MenuItemCustRegData = nullptr;
    HVMP_Value_t MenuItemLicNo = nullptr;
    HVMP_Value_t MenuItemLicKey = nullptr;
    HVMP_Value_t MenuItemLicRegData = nullptr;
    HVMP_Value_t MenuItemProdVer = nullptr;
    HVMP_Void_t GetMenuItemHandlers = nullptr;
    HVMP_Void_t AppStarted = nullptr;
    HVMP_Void_t AddToVerList = nullptr;
    HVMP_Void_t AddedToVerList = nullptr;
    HVMP_ChangelogCreated_t ChangelogCreated = nullptr;
    HVMP_ProjectLoading_t ProjectLoading = nullptr;
    HVMP_Void_t ProjectLoaded = nullptr;
    HVMP_Void_t SourcecodeLoaded = nullptr;

    bool Loaded() const { return Handle != nullptr; }
};

// "0"/"false" (any case) is false, other numbers and "true" are true;
// anything else is no Boolean and gives Default.
bool PluginTextToBool(const QString& Text, bool Default);

// The ".plg" files below Dir (extension in any case), as paths relative to
// Dir with "\" between folders, sorted by name within each folder.
// Symbolic links to folders are not followed.
QStringList FindPluginFiles(const QString& Dir);

// The files of Found that the lines of Allowed allow. A line matches a file
// without regard to case, "/" and "\" alike, nothing trimmed; it allows at
// most one file: the one of exactly that case, else the only one that
// matches. A line that matches several files and none exactly allows none.
QStringList AllowedPluginFiles(const QStringList& Found, const QStringList& Allowed);

// The lines of "AllowedPlugins.ini" (LF, CR LF and CR accepted); empty
// when it is missing or unreadable.
QStringList ReadAllowedPlugins(const QString& FileName);

// Whether someone other than the owner (or the owner is neither the user
// nor root) may change Path.
bool WritableByOthers(const QString& Path);

// Calls Fn inside a guard: no exception leaves; the hourglass is shown
// meanwhile. False when Fn raised.
bool GuardedPluginCall(const std::function<void()>& Fn);

class TPluginManager {
public:
    // Dir: the plug-ins folder (a trailing "/" is added when missing).
    explicit TPluginManager(const QString& Dir);
    ~TPluginManager();
    TPluginManager(const TPluginManager&) = delete;
    TPluginManager& operator=(const TPluginManager&) = delete;

    // Creates the IApp object for one plug-in (the manager keeps its
    // reference until after unloading); unset: NewApp.
    std::function<TApp*()> MakeApp;
    // Shows one message (a refused file, a failing plug-in); defaults to
    // an error box.
    std::function<void(const QString&)> Report;

    QString PluginsDir() const { return m_Dir; }

    // Scans the whole tree, loads the allowed files, sorts by name.
    void LoadPlugins(const QStringList& Allowed);
    // Loads one file (relative name) and always appends its record; true
    // when every step succeeded. AllowedFiles: the result of
    // AllowedPluginFiles.
    bool LoadPlugin(const QString& FileName, const QStringList& AllowedFiles);
    int PluginCount() const { return static_cast<int>(m_Records.size()); }
    // A copy of record Index; an empty record outside the list.
    TPluginRecord GetPlugin(int Index) const;
    // Stable sort; "NAME" (the default) sorts by Info[1], case ignored.
    void SortPlugins(const QString& Keys);
    // Finalize and close every loaded plug-in, each step guarded on its
    // own, then empty the list.
    void UnloadPlugins();

    // Reports a failing plug-in once (the first failure of Index).
    void ReportFailure(int Index);

    // Runs an event on every loaded plug-in that exports it; returns the
    // number of non-zero answers.
    template <class F>
    int ForEach(F TPluginRecord::*Entry, const std::function<int32_t(F)>& Call)
    {
        int Changed = 0;
        for (int i = 0; i < PluginCount(); ++i) {
            const TPluginRecord R = GetPlugin(i);
            if (!R.Loaded() || !(R.*Entry))
                continue;
            int32_t Result = 0;
            if (!GuardedPluginCall([&] { Result = Call(R.*Entry); }))
                ReportFailure(i);
            else if (Result != 0)
                ++Changed;
        }
        return Changed;
    }

private:
    struct TEntry {
        TPluginRecord Record;
        TApp* App = nullptr;
        bool Reported = false;
    };
    QString m_Dir;
    QString m_CanonicalDir;
    std::vector<TEntry> m_Records;
    QStringList m_Refused;
};
