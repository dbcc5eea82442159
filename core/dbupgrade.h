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
// a column that already exists counts as done. The changes to the start-up
// configuration and the settings that some steps make are applied only after
// both databases committed.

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
