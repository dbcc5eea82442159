#pragma once
// Private folders for files handed to the mail program.
//
// A mail attachment is written into a fresh folder of its own below a
// per-user parent folder, so that two sends never share a file and no other
// user can read or replace it. The mail program reads the file some time
// after it was handed over (xdg-email returns before the composer has
// attached it), so the folder is not removed right after the hand-over: it
// is registered and removed when the program ends; folders left behind by a
// program that did not end normally are removed at the next start.
//
// The program folder is usually not writable on Linux, so the two places a
// user can choose map to per-user folders that are:
//   UseAppPathForTemp on:  $XDG_RUNTIME_DIR + "/halvorn-manager/" when
//                          XDG_RUNTIME_DIR names an absolute folder, else
//                          the per-user cache folder ($XDG_CACHE_HOME, else
//                          ~/.cache) + "/halvorn-manager/temp/";
//   UseAppPathForTemp off: the system's temporary folder (GetTempDir) +
//                          "halvorn-manager-" + the login name + "/" (the
//                          user id when no login name can be read).
// The parent is used only when it is a real folder (not a symbolic link),
// owned by the user running the program and of mode 0700; it is created
// with that mode when missing.

#include <QByteArray>
#include <QString>

// The per-user parent folder (with a trailing "/"), see above.
QString MailTempParent(bool UseAppPathForTemp);

// Creates Folder with mode 0700 when it is missing (its own missing parents
// with the default mode), then checks it: true only when it is a folder, not
// a symbolic link, owned by the effective user and of mode exactly 0700.
bool EnsurePrivateFolder(const QString& Folder);

// A new, empty folder "send-XXXXXX" (mode 0700) below Parent, which must end
// with "/"; the path with a trailing "/", or "" when it cannot be made.
QString CreateMailSendFolder(const QString& Parent);

// Writes Data into the new file FileName (an existing file or a symbolic
// link of that name is refused) with its mode set to 0600 explicitly. On any
// failure nothing of the file remains and the result is false.
bool WritePrivateFile(const QString& FileName, const QByteArray& Data);

// Registers a folder made by CreateMailSendFolder for removal at exit.
void RemoveMailSendFolderAtExit(const QString& Folder);
// Removes every registered folder with its content (the exit path).
void RemoveRegisteredMailSendFolders();
// Removes the "send-" folders below both parents, when a parent passes the
// checks of EnsurePrivateFolder (a missing parent is not created). Called at
// start-up, while no other instance runs, for folders a previous run left.
void RemoveStaleMailSendFolders();
