/*
 * Creates, reads, checks and removes the desktop entry that starts the program with the session.
 * Writing passes the program path through two layers, first the Exec quoting and then the string
 * escapes of the file. Reading undoes them in reverse: the escapes while the entry is parsed, the
 * quoting when the command is split. A change to one side of a layer needs the matching change on
 * the other. Nothing is cached, so the file is the only record of the setting.
 */
#include "platform/autostart.h"
#include "platform/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Desktop-entry string values escape "\" and control characters; this is
// applied on top of the Exec quoting, so a literal backslash inside a
// quoted argument is written as four.
QString EscapeDesktopString(const QString& S)
{
    QString Out;
    Out.reserve(S.size());
    for (QChar C : S) {
        switch (C.unicode()) {
        case u'\\': Out += QStringLiteral("\\\\"); break;
        case u'\n': Out += QStringLiteral("\\n"); break;
        case u'\r': Out += QStringLiteral("\\r"); break;
        case u'\t': Out += QStringLiteral("\\t"); break;
        default: Out += C;
        }
    }
    return Out;
}

// Reverses EscapeDesktopString and also turns \s into a blank. An unknown escape keeps its
// backslash, so \q stays \q, and so does a lone backslash at the end of the text.
QString UnescapeDesktopString(const QString& S)
{
    QString Out;
    Out.reserve(S.size());
    for (qsizetype I = 0; I < S.size(); ++I) {
        const QChar C = S[I];
        if (C != u'\\' || I + 1 >= S.size()) {
            Out += C;
            continue;
        }
        const QChar N = S[++I];
        switch (N.unicode()) {
        case u's': Out += u' '; break;
        case u'n': Out += u'\n'; break;
        case u'r': Out += u'\r'; break;
        case u't': Out += u'\t'; break;
        case u'\\': Out += u'\\'; break;
        default: Out += C; Out += N;
        }
    }
    return Out;
}

// The values of Exec and Hidden in the [Desktop Entry] group.
void ReadEntry(const QString& FileName, QString* Exec, bool* Hidden)
{
    *Hidden = false;
    // When the file can't be opened or has no Exec key, Exec keeps what the caller put there, so
    // the caller passes an empty string.
    QFile F(FileName);
    if (!F.open(QIODevice::ReadOnly))
        return;
    const QString Text = QString::fromUtf8(F.readAll());
    bool InEntry = false;
    bool HaveExec = false;
    for (QString Line : Text.split(u'\n')) {
        if (Line.endsWith(u'\r'))
            Line.chop(1);
        const QString T = Line.trimmed();
        if (T.startsWith(u'[')) {
            // Any other group header ends the entry, so an Exec key in a later group is not picked
            // up.
            InEntry = T == u"[Desktop Entry]";
            continue;
        }
        if (!InEntry || T.startsWith(u'#'))
            continue;
        const qsizetype Eq = T.indexOf(u'=');
        if (Eq < 0)
            continue;
        const QString Key = T.left(Eq).trimmed();
        const QString Value = T.mid(Eq + 1).trimmed();
        // The first Exec counts, whereas a later Hidden replaces an earlier one.
        if (Key == u"Exec" && !HaveExec) {
            *Exec = UnescapeDesktopString(Value);
            HaveExec = true;
        } else if (Key == u"Hidden") {
            *Hidden = Value == u"true";
        }
    }
}

} // namespace

QString AutostartFileName()
{
    QString Config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (Config.isEmpty() || !QDir::isAbsolutePath(Config))
        Config = QDir::homePath() + QStringLiteral("/.config");
    // Trailing slashes are cut because the suffix brings its own.
    while (Config.size() > 1 && Config.endsWith(u'/'))
        Config.chop(1);
    return Config + QStringLiteral("/autostart/halvorn-manager.desktop");
}

QString QuoteExecArgument(const QString& Arg)
{
    QString Out = QStringLiteral("\"");
    for (QChar C : Arg) {
        if (C == u'"' || C == u'`' || C == u'$' || C == u'\\')
            Out += u'\\';
        Out += C;
        // A single percent sign would start a field code in an Exec line, so 50% is written as
        // 50%%.
        if (C == u'%')
            Out += u'%';
    }
    Out += u'"';
    return Out;
}

QString AutostartExec(const QString& ProgramPath)
{
    return QuoteExecArgument(ProgramPath) + QStringLiteral(" --MIN");
}

// Walks the command once with two flags: Quoted is set between double quotes, InArg once the
// current argument has begun. On a false result Args still holds the arguments completed before
// the open quote.
bool SplitExecCommand(const QString& Command, QStringList& Args)
{
    Args.clear();
    QString Current;
    bool InArg = false;
    bool Quoted = false;
    for (qsizetype I = 0; I < Command.size(); ++I) {
        const QChar C = Command[I];
        if (Quoted) {
            if (C == u'\\' && I + 1 < Command.size()) {
                const QChar N = Command[I + 1];
                // Only these four characters lose the backslash before them; in front of others,
                // and outside quotes, it is an ordinary character.
                if (N == u'"' || N == u'`' || N == u'$' || N == u'\\') {
                    Current += N;
                    ++I;
                    continue;
                }
            }
            if (C == u'"')
                Quoted = false;
            else
                Current += C;
            continue;
        }
        if (C == u' ' || C == u'\t') {
            if (InArg)
                Args.append(Current);
            Current.clear();
            InArg = false;
            continue;
        }
        // Set for an opening quote too, so "" yields an empty argument instead of vanishing.
        InArg = true;
        if (C == u'"')
            Quoted = true;
        else
            Current += C;
    }
    if (Quoted)
        return false;
    if (InArg)
        Args.append(Current);
    for (QString& A : Args)
        A.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return true;
}

QString ReadAutostartCommand()
{
    QString Exec;
    bool Hidden = false;
    ReadEntry(AutostartFileName(), &Exec, &Hidden);
    return Hidden ? QString() : Exec;
}

bool WriteAutostart(const QString& ProgramPath)
{
    const QString FileName = AutostartFileName();
    if (!QDir().mkpath(QFileInfo(FileName).absolutePath()))
        return false;
    // For the path /opt/a$b the Exec line in the file reads "/opt/a\\$b" --MIN: one backslash
    // comes from the quoting and the string escape doubles it.
    const QString Text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Halvorn Manager\n"
                                        "Exec=")
                         + EscapeDesktopString(AutostartExec(ProgramPath))
                         + QStringLiteral("\nTerminal=false\n");
    const QByteArray Data = Text.toUtf8();
    return SaveFileAtomically(FileName, Data);
}

bool RemoveAutostart()
{
    const QString FileName = AutostartFileName();
    QFileInfo Info(FileName);
    // exists() follows links and is false for a dangling one, so the link test is needed to get
    // that removed as well.
    if (!Info.exists() && !Info.isSymLink())
        return true;
    return QFile::remove(FileName);
}

bool IsAutostartFor(const QString& ProgramPath)
{
    if (ProgramPath.isEmpty())
        return false;
    const QString Command = ReadAutostartCommand();
    if (Command.isEmpty())
        return false;
    QStringList Args;
    // A command with an unbalanced quote gives no usable arguments, so its raw text is searched
    // instead.
    if (!SplitExecCommand(Command, Args))
        return Command.contains(ProgramPath, Qt::CaseInsensitive);
    for (const QString& A : Args)
        if (A.contains(ProgramPath, Qt::CaseInsensitive))
            return true;
    return false;
}
