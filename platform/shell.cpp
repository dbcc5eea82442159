/*
 * Checks addresses, paths and program names before anything is launched, then passes them to
 * whichever opener is installed. The public calls of TShellOpener return false on bad input and
 * otherwise end in one of the virtual Do... functions. TDesktopShell routes addresses and files
 * alike through OpenWithDesktop(), and programs through a detached start. ShellOpen() sorts a
 * target into address, program or document and goes through Shell(), so a replaced opener receives
 * these calls too.
 */
#include "platform/shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Null means the desktop opener. The pointer is not owned, so an installed opener must be taken
// out before it is destroyed.
TShellOpener* Installed = nullptr;

TDesktopShell& DesktopShell()
{
    static TDesktopShell S;
    return S;
}

bool IsBareFileName(const QString& Name)
{
    return !Name.isEmpty() && Name != u"." && Name != u".." && !Name.contains(u'/')
           && !Name.contains(u'\\') && !Name.contains(QChar(0));
}

// Programs and scripts the desktop would run rather than open in a viewer.
bool IsProgram(const QFileInfo& Info)
{
    // Folders usually carry execute permission too, so the test for a regular file keeps them out.
    if (!Info.isFile() || !Info.isExecutable())
        return false;
    static const char* const Types[] = {
        "application/x-executable", "application/x-sharedlib", "application/x-pie-executable",
        "application/x-shellscript", "application/x-perl", "application/x-python",
        "text/x-python", "text/x-python3",
    };
    const QMimeType Mime = QMimeDatabase().mimeTypeForFile(Info);
    // inherits() also accepts types derived from a listed one, not just exact matches.
    for (const char* T : Types)
        if (Mime.inherits(QString::fromLatin1(T)))
            return true;
    return false;
}

} // namespace

QString TShellOpener::HelpFolder() const
{
    // Asked when needed: the program folder is known only once the
    // application object exists.
    if (m_HelpFolder.isEmpty())
        return QCoreApplication::applicationDirPath() + QStringLiteral("/help/");
    return m_HelpFolder;
}

void TShellOpener::SetHelpFolder(const QString& Folder)
{
    m_HelpFolder = Folder;
    // An empty folder stays empty: a lone "/" would mean the root and stop HelpFolder() from
    // falling back to its default.
    if (!m_HelpFolder.isEmpty() && !m_HelpFolder.endsWith(u'/'))
        m_HelpFolder += u'/';
}

bool TShellOpener::IsOpenableUrl(const QUrl& Url)
{
    if (!Url.isValid())
        return false;
    const QString Scheme = Url.scheme().toLower();
    if (Scheme == u"mailto")
        return true;
    if (Scheme == u"http" || Scheme == u"https" || Scheme == u"ftp")
        return !Url.host().isEmpty();
    return false;
}

bool TShellOpener::OpenUrl(const QUrl& Url)
{
    if (!IsOpenableUrl(Url))
        return false;
    return DoOpenUrl(Url);
}

bool TShellOpener::OpenUrl(const QString& Text)
{
    return OpenUrl(QUrl(Text.trimmed(), QUrl::TolerantMode));
}

bool TShellOpener::OpenDocument(const QString& Path)
{
    if (Path.isEmpty())
        return false;
    const QFileInfo Info(Path);
    if (!Info.exists())
        return false;
    return DoOpenLocal(QUrl::fromLocalFile(Info.absoluteFilePath()));
}

bool TShellOpener::StartProgram(const QString& Program, const QStringList& Args,
                                const QString& WorkingDir)
{
    if (Program.trimmed().isEmpty())
        return false;
    return DoStartProgram(Program, Args, WorkingDir);
}

QString TShellOpener::HelpPageFile(const QString& Page) const
{
    const qsizetype Hash = Page.indexOf(u'#');
    return HelpFolder() + (Hash < 0 ? Page : Page.left(Hash));
}

bool TShellOpener::OpenHelpPage(const QString& Page)
{
    const qsizetype Hash = Page.indexOf(u'#');
    const QString Name = Hash < 0 ? Page : Page.left(Hash);
    if (!IsBareFileName(Name))
        return false;
    const QFileInfo Info(HelpFolder() + Name);
    if (!Info.isFile())
        return false;
    QUrl Url = QUrl::fromLocalFile(Info.absoluteFilePath());
    // The anchor is added after the path is converted, since fromLocalFile() would take "#" as
    // part of the file name. "settings.html#print" has Hash 13 and yields the fragment "print";
    // "settings.html#" yields none, as 13 + 1 equals its size.
    if (Hash >= 0 && Hash + 1 < Page.size())
        Url.setFragment(Page.mid(Hash + 1));
    return DoOpenLocal(Url);
}

// The desktop's opener "xdg-open" exits at once with an error when no
// program handles the address; when one does, it either hands the address
// on and exits with 0, or (without a desktop environment) keeps running as
// long as the program it started. So its exit code is awaited for a short
// while: an exit code 0 or a still running opener is success. The opener
// that keeps running is left alone and cleaned up when it ends.
bool TDesktopShell::OpenWithDesktop(const QUrl& Url)
{
    constexpr int kOpenerWaitMs = 1500;
    const QString Opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (Opener.isEmpty())
        return QDesktopServices::openUrl(Url);
    auto* Process = new QProcess;
    Process->setProgram(Opener);
    Process->setArguments({Url.toString(QUrl::FullyEncoded)});
    Process->setStandardInputFile(QProcess::nullDevice());
    Process->setStandardOutputFile(QProcess::nullDevice());
    Process->setStandardErrorFile(QProcess::nullDevice());
    Process->start();
    if (!Process->waitForStarted()) {
        delete Process;
        return false;
    }
    // Blocks the caller for up to 1.5 seconds. An opener that exits with 3 after 200 ms gives
    // false; one still running after 1500 ms falls through and counts as success.
    if (Process->waitForFinished(kOpenerWaitMs)) {
        const bool Ok = Process->exitStatus() == QProcess::NormalExit && Process->exitCode() == 0;
        delete Process;
        return Ok;
    }
    // The object must outlive this call, as destroying a QProcess kills its running program;
    // deleteLater then needs an event loop to run.
    QObject::connect(Process, &QProcess::finished, Process, &QObject::deleteLater);
    return true;
}

bool TDesktopShell::DoOpenUrl(const QUrl& Url)
{
    return OpenWithDesktop(Url);
}

bool TDesktopShell::DoOpenLocal(const QUrl& FileUrl)
{
    return OpenWithDesktop(FileUrl);
}

bool TDesktopShell::DoStartProgram(const QString& Program, const QStringList& Args,
                                   const QString& WorkingDir)
{
    return QProcess::startDetached(Program, Args, WorkingDir);
}

TShellOpener& Shell()
{
    return Installed ? *Installed : DesktopShell();
}

TShellOpener* SetShell(TShellOpener* S)
{
    // Handing back the old pointer lets a caller restore it afterwards, so replacements can nest.
    TShellOpener* Previous = Installed;
    Installed = S;
    return Previous;
}

QStringList SplitArguments(const QString& Text)
{
    return QProcess::splitCommand(Text);
}

bool ShellOpen(const QString& Target, const QStringList& Args, const QString& WorkingDir)
{
    const QString T = Target.trimmed();
    if (T.isEmpty())
        return false;
    if (T.contains(QStringLiteral("://")) || T.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive))
        return Shell().OpenUrl(T);
    const QFileInfo Info(T);
    if (!Info.exists())
        return false;
    if (IsProgram(Info))
        return Shell().StartProgram(Info.absoluteFilePath(), Args,
                                    WorkingDir.isEmpty() ? Info.absolutePath() : WorkingDir);
    return Shell().OpenDocument(Info.absoluteFilePath());
}
