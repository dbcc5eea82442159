#pragma once
// The icon the desktop shows for a file or folder, for the attached-file
// lists. Never a null icon: when the desktop knows none, the generic file
// (or folder) icon is used.

#include <QIcon>
#include <QSize>
#include <QString>

// 16x16 for small icons, 32x32 for large ones.
QSize FileIconSize(bool Small);
// The icon for FileName (which need not exist), holding a pixmap of
// FileIconSize(Small).
QIcon FileIcon(const QString& FileName, bool Small);
