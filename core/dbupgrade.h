#pragma once
// Upgrades of older databases to the program's version.
//
// Each step is named by the program version that introduced it and runs when
// the stored version of its database is older (VersionAtLeast is false). The
// steps are one table that UpdateDatabase walks in order: the main-database
// steps by the stored main version, then the snippets step by the stored
// snippets version.
//
// All work of one start happens inside one transaction per database, and
// both are committed only when every step succeeded; the version row of each
// database (inserted when missing) is set to the program version in the same
// transaction. A failure rolls both back, so the files stay exactly as they
// were and the next start tries again from the same stored versions. Adding
// a column that already exists counts as done. Should the snippets commit
// fail after the main one, the snippets steps run again at the next start by
// the snippets database's own version.
//
// The changes to the start-up configuration and the settings that some
// steps make are recorded as jobs in the main database inside its upgrade
// transaction and carried out after both commits; each job is cleared only
// once its file has been written. So an upgrade interrupted after the
// commits (a kill, a power cut, a file that could not be written) completes
// them at the next start: InitApplication calls CompleteUpgradeJobs at every
// start and StoreUpgradedSettings once the settings are loaded.

#include <QString>

class TXmlDoc;

// Asks once per run (DbUpdateConfirmed / DbUpdateCancelled, core/startup.h)
// whether to stop so that a backup can be made: "No" goes on (true), "Yes"
// or "Cancel" stop (false).
bool ConfirmDatabaseUpdate();

// Brings MainDatabase and SnippetsDatabase from the stored versions to
// Settings.ProgramVersion. Config is the open start-up configuration; when
// the upgrade changed it, it is saved to StartupConfigFile(ProgramDir)
// afterwards. Records the settings changes that became due in
// PendingSettingsMigrations. True when everything succeeded; false when the
// user stopped or a step failed (nothing changed then).
bool UpdateDatabase(const QString& MainDbVersion, const QString& SnippetsDbVersion, TXmlDoc& Config);

// Carries out the recorded configuration jobs (saving Config to
// StartupConfigFile(ProgramDir)) and hands the recorded settings jobs to
// PendingSettingsMigrations. Nothing happens when no job is recorded.
void CompleteUpgradeJobs(TXmlDoc& Config);

// After LoadSettings applied the settings jobs: saves the settings and
// clears those jobs. Nothing happens when none is recorded.
void StoreUpgradedSettings();
