/*
 * Finds switches in a list of arguments; the one-argument form feeds it the application's own
 * arguments without the program name.
 */
#include "core/cmdline.h"

#include <QCoreApplication>

bool HasCmdSwitch(const QString& Name, const QStringList& Args)
{
    for (QString arg : Args) {
        if (arg.startsWith(QLatin1String("--")))
            arg.remove(0, 1);
        if (!arg.startsWith(QLatin1Char('/')) && !arg.startsWith(QLatin1Char('-')))
            continue;
        arg.remove(0, 1);
        if (QString::compare(arg, Name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool HasCmdSwitch(const QString& Name)
{
    // The argument list comes from the application object; before one exists no switch counts as
    // given.
    if (!QCoreApplication::instance())
        return false;
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    return HasCmdSwitch(Name, args);
}
