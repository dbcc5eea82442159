/*
 * Picks a per-user parent folder, makes a uniquely named folder below it for each send, writes
 * files there that only the user can access, and deletes the folders later. The order for one send
 * is MailTempParent, EnsurePrivateFolder, CreateMailSendFolder, WritePrivateFile, then
 * RemoveMailSendFolderAtExit. Registered folders are remembered in memory only, so the start-up
 * cleanup finds leftovers by their name prefix instead.
 */
#include "platform/mailtemp.h"

#include "platform/sysinfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Shared by creation and stale cleanup; after a change, folders made under the old prefix would no
// longer be found.
const char kSendPrefix[] = "send-";

QString WithSlash(QString Path)
{
    if (!Path.endsWith(QLatin1Char('/')))
        Path += QLatin1Char('/');
    return Path;
}

// A folder of the effective user, not a link, of mode 0700.
bool IsPrivateFolder(const QString& Folder)
{
    struct stat St {};
    // cleanPath drops a trailing "/". With it, lstat would follow a symbolic link and report the
    // folder behind it.
    const QByteArray Native = QFile::encodeName(QDir::cleanPath(Folder));
    if (::lstat(Native.constData(), &St) != 0)
        return false;
    // The mask includes the setuid, setgid and sticky bits, so 01700 is refused just like 0755.
    return S_ISDIR(St.st_mode) && St.st_uid == ::geteuid() && (St.st_mode & 07777) == 0700;
}

QStringList& RegisteredFolders()
{
    static QStringList Folders;
    return Folders;
}

} // namespace

QString MailTempParent(bool UseAppPathForTemp)
{
    if (UseAppPathForTemp) {
        const QString Runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        // A relative path is ignored here and for the cache folder, as it would depend on the
        // working directory.
        if (!Runtime.isEmpty() && QDir::isAbsolutePath(Runtime))
            return WithSlash(QDir::cleanPath(Runtime)) + QStringLiteral("halvorn-manager/");
        QString Cache = qEnvironmentVariable("XDG_CACHE_HOME");
        if (Cache.isEmpty() || !QDir::isAbsolutePath(Cache))
            Cache = QDir::homePath() + QStringLiteral("/.cache");
        return WithSlash(QDir::cleanPath(Cache)) + QStringLiteral("halvorn-manager/temp/");
    }
    QString User = GetLoginUserName();
    if (User.isEmpty())
        User = QString::number(::geteuid());
    // The name is appended directly, so GetTempDir has to end with "/": "/tmp/" and "user1" give
    // "/tmp/halvorn-manager-user1/".
    return GetTempDir() + QStringLiteral("halvorn-manager-") + User + QLatin1Char('/');
}

bool EnsurePrivateFolder(const QString& Folder)
{
    if (Folder.isEmpty())
        return false;
    const QString Clean = QDir::cleanPath(Folder);
    const QByteArray Native = QFile::encodeName(Clean);
    struct stat St {};
    // lstat also succeeds for a dangling link, which therefore is not created over but fails the
    // final check.
    if (::lstat(Native.constData(), &St) != 0) {
        if (errno != ENOENT)
            return false;
        // The result can be ignored: if the parents are still missing, mkdir fails. mkdir also
        // fails when the name has appeared in the meantime.
        QDir().mkpath(QFileInfo(Clean).path());
        if (::mkdir(Native.constData(), 0700) != 0)
            return false;
        // The mode asked of mkdir is narrowed by the umask only; make sure.
        ::chmod(Native.constData(), 0700);
    }
    // An existing folder with another mode is rejected, not repaired.
    return IsPrivateFolder(Clean);
}

QString CreateMailSendFolder(const QString& Parent)
{
    if (Parent.isEmpty())
        return {};
    // mkdtemp replaces the six X characters in place, so Template must be a writable buffer and
    // holds the real name afterwards.
    QByteArray Template = QFile::encodeName(WithSlash(Parent) + QLatin1String(kSendPrefix)) + "XXXXXX";
    if (!::mkdtemp(Template.data()))
        return {};
    return WithSlash(QFile::decodeName(Template));
}

bool WritePrivateFile(const QString& FileName, const QByteArray& Data)
{
    const QByteArray Native = QFile::encodeName(FileName);
    // A zero byte would end the path early in the C calls and name a different file.
    if (Native.isEmpty() || Native.contains('\0'))
        return false;
    // O_CLOEXEC keeps the descriptor out of programs started meanwhile, such as the mail program.
    const int Fd = ::open(Native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (Fd < 0)
        return false;
    bool Ok = ::fchmod(Fd, 0600) == 0;
    qsizetype Done = 0;
    while (Ok && Done < Data.size()) {
        // write may take only part of the data: if 4096 of 10000 bytes go out, the next round asks
        // for the remaining 5904.
        const ssize_t N = ::write(Fd, Data.constData() + Done, size_t(Data.size() - Done));
        if (N < 0 && errno == EINTR)
            continue;
        if (N <= 0)
            Ok = false;
        else
            Done += N;
    }
    // Brings out errors, such as a full disk, that show up only when the data reaches storage.
    if (Ok && ::fsync(Fd) != 0)
        Ok = false;
    if (::close(Fd) != 0)
        Ok = false;
    // Reached only when open created the file, so a file that was there before is not deleted.
    if (!Ok)
        ::unlink(Native.constData());
    return Ok;
}

void RemoveMailSendFolderAtExit(const QString& Folder)
{
    if (!Folder.isEmpty() && !RegisteredFolders().contains(Folder))
        RegisteredFolders().append(Folder);
}

void RemoveRegisteredMailSendFolders()
{
    // A folder that cannot be removed is dropped from the list all the same; the next start-up
    // cleanup can pick it up.
    for (const QString& Folder : std::as_const(RegisteredFolders()))
        QDir(Folder).removeRecursively();
    RegisteredFolders().clear();
}

void RemoveStaleMailSendFolders()
{
    // Both parents are visited because the setting may have differed in the previous run.
    for (const bool UseAppPath : {true, false}) {
        const QString Parent = MailTempParent(UseAppPath);
        if (!IsPrivateFolder(Parent))
            continue;
        // Links are left out, so only real folders with the prefix are deleted.
        const QStringList Names = QDir(Parent).entryList(
            {QLatin1String(kSendPrefix) + QLatin1Char('*')},
            QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks | QDir::CaseSensitive);
        for (const QString& Name : Names)
            QDir(Parent + Name).removeRecursively();
    }
}
