#pragma once
// The user, the temporary folder and the program's own version information.

#include <QString>

// The login name of the user running the program: the password database's
// entry for the real user id, else $USER or $LOGNAME when that is a plain
// name (no "/", not "." or ".."); empty when none can be read.
QString GetLoginUserName();

// The system's temporary folder ($TMPDIR, else /tmp) with a trailing "/".
// Short is accepted for callers written for systems with short path names;
// there are none here, so both forms are the same.
QString GetTempDir(bool Short = false);

// A string of the program's version information: "FileVersion",
// "ProductVersion", "ProductName", "Comments", "LegalCopyright",
// "CompanyName" (keys compare without regard to case).
// Only the running program has version information: for any other file,
// and for other keys, the result is empty.
QString GetVersionInfoString(const QString& FileName, const QString& Key);
