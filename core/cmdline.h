#pragma once
// Command-line switches.

#include <QString>
#include <QStringList>

// Whether one of Args (the arguments without the program name) is the
// switch Name: a leading "--" first loses one "-"; then an argument that
// begins with "/" or "-" loses that character and is compared with Name
// without regard to case. "--min" and "/Min" are the switch "MIN"; "min"
// and "---MIN" are not.
bool HasCmdSwitch(const QString& Name, const QStringList& Args);
// The same over the program's own command line (QCoreApplication::arguments()).
bool HasCmdSwitch(const QString& Name);
