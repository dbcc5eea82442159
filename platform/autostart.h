#pragma once
// "Start with the system": an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/halvorn-manager.desktop (~/.config when the
// variable is unset or not absolute), whose Exec line starts the program
// minimized: the quoted program path followed by " --MIN".

#include <QString>
#include <QStringList>

// The path of the autostart entry.
QString AutostartFileName();

// The command line of the entry's Exec key (string escapes such as "\\"
// resolved, Exec quoting kept); empty when there is no entry, it has no
// Exec key or it is marked Hidden=true.
QString ReadAutostartCommand();
// Writes the entry for ProgramPath atomically, creating the folder; false
// on failure.
bool WriteAutostart(const QString& ProgramPath);
// Deletes the entry; true when no entry is left.
bool RemoveAutostart();
// Whether the entry's command names ProgramPath (compared without regard
// to case).
bool IsAutostartFor(const QString& ProgramPath);

// Exec quoting: Arg in double quotes with '"', '`', '$' and '\' escaped by a
// backslash, and '%' doubled.
QString QuoteExecArgument(const QString& Arg);
// The Exec line for ProgramPath, before the string escapes of the file:
// QuoteExecArgument(ProgramPath) + " --MIN".
QString AutostartExec(const QString& ProgramPath);
// Splits an Exec command line (string escapes already resolved) into its
// arguments, undoing the quoting and "%%"; false for an unbalanced quote.
bool SplitExecCommand(const QString& Command, QStringList& Args);
