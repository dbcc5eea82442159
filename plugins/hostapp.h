#pragma once
// The host interface IApp handed to each loaded plug-in. Every method acts
// on the program's state (the current project and snippet, the settings,
// both databases, the open customer and licence dialogs); each plug-in has
// its own query result per database, so a plug-in's query never replaces
// the result of a list of the program or of another plug-in.
//
// Every method catches everything: no exception crosses into the plug-in's
// C frames. Calls from another thread, and calls after the databases were
// closed, answer empty text, 0 or false and touch nothing.

#include "plugins/hvm_plugin.h"

#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class TfrmMain;
class TSnippetsModule;
class TChangelogModule;
class TSQLiteTable;

// The customer and licence dialogs are reached through these hooks, which
// the customers module sets while it runs. Unset hooks answer as for a
// closed dialog ("", -1, false). The indexes are those of the field and
// value tables in plugins/hvm_plugin.h; a hook answers false for an index
// it does not know, or while its dialog is not open.
struct TCustomerHooks {
    std::function<int()> CurrentCustomerId;
    std::function<bool(int Index, QString& Value)> GetCustomerField;
    std::function<bool(int Index, qint64& Value)> GetCustomerValue;
    std::function<bool(int Index, const QString& Value)> SetCustomerField;
    std::function<bool(int Index, qint64 Value)> SetCustomerValue;
    std::function<int()> CurrentLicenseId;
    std::function<bool(int Index, QString& Value)> GetLicenseField;
    std::function<bool(int Index, qint64& Value)> GetLicenseValue;
    std::function<bool(int Index, const QString& Value)> SetLicenseField;
    std::function<bool(int Index, qint64 Value)> SetLicenseValue;
};
TCustomerHooks& CustomerHooks();

// What the interface works on; set by the plug-ins module.
struct THostContext {
    QPointer<TfrmMain> Main;
    TSnippetsModule* Snippets = nullptr;
    TChangelogModule* Changelog = nullptr;
};
THostContext& HostContext();

struct TApp {
    IApp Interface;                 // first member: the plug-in's IApp pointer
    std::atomic<uint32_t> RefCount{1};  // the host's own reference
    bool HostHolds = true;              // until ReleaseApp
    std::unique_ptr<TSQLiteTable> MainQuery;
    std::unique_ptr<TSQLiteTable> SnipQuery;

    TApp();
    ~TApp();
    TApp(const TApp&) = delete;
    TApp& operator=(const TApp&) = delete;
    IApp* AsIApp() { return &Interface; }
};

// Creates a TApp with the host's reference.
TApp* NewApp();
// Drops the host's reference (frees the object when no plug-in holds one).
void ReleaseApp(TApp* App);
// Frees the query results of every living TApp (before the databases are
// closed).
void CloseAppQueries();

// Helpers for strings across the interface.
char* MallocUtf8(const QString& Text);
// Frees *Var and stores Text (NULL for an empty text).
void StoreString(char** Var, const QString& Text);
QString TakeString(char** Var);
