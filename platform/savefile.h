#pragma once
// Writing a whole file so that a crash or a full disk never leaves it half
// written: the data goes to a temporary file that replaces the target only
// when every byte reached the disk.

#include <QByteArray>
#include <QString>

// True when the file now holds exactly Data; on any failure the old file (if
// any) is left as it was and no temporary file remains.
bool SaveFileAtomically(const QString& FileName, const QByteArray& Data);

// The same, but a file that holds exactly Data already is left untouched (no
// write, no wait for the disk): for files saved at every exit whose contents
// mostly stay the same.
bool SaveFileAtomicallyIfChanged(const QString& FileName, const QByteArray& Data);
