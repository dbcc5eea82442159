/*
 * Answers three questions about the running environment: who the user is, where temporary files go
 * and what version the program carries. Each function works on its own and keeps no state between
 * calls. A user name or version string that cannot be found comes back empty, while the temporary
 * folder ends in a slash.
 */
#include "platform/sysinfo.h"

#include "hvm_version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

namespace {

bool IsPlainName(const QString& Name)
{
    return !Name.isEmpty() && Name != u"." && Name != u".." && !Name.contains(u'/')
           && !Name.contains(QChar(0));
}

struct TVersionEntry {
    const char* Key;
    const char* Value;
};

// The program's version information; the version numbers come from the
// build.
const TVersionEntry VersionInfo[] = {
    {"FileVersion", HVM_VERSION_STRING},
    {"ProductVersion", HVM_VERSION_STRING},
    {"ProductName", "Halvorn Manager"},
    {"Comments", "Project management for software developers"},
    {"LegalCopyright", "Copyright (C) the Halvorn Manager authors"},
    {"CompanyName", "The Halvorn Manager authors"},
};

bool IsOwnProgram(const QString& FileName)
{
    if (FileName.isEmpty() || !QCoreApplication::instance())
        return false;
    // Canonical paths resolve links and relative spellings, so different routes to the program
    // file match. A missing file has an empty canonical path; testing Own keeps two empty results
    // from counting as equal.
    const QString Own = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    const QString Asked = QFileInfo(FileName).canonicalFilePath();
    return !Own.isEmpty() && Own == Asked;
}

} // namespace

QString GetLoginUserName()
{
    if (const passwd* Pw = getpwuid(getuid()); Pw && Pw->pw_name) {
        const QString Name = QString::fromLocal8Bit(Pw->pw_name);
        if (IsPlainName(Name))
            return Name;
    }
    // Reached when the real user id has no entry or its name is not plain; USER wins over LOGNAME
    // if both are plain.
    for (const char* Var : {"USER", "LOGNAME"}) {
        const QString Name = qEnvironmentVariable(Var).trimmed();
        if (IsPlainName(Name))
            return Name;
    }
    return QString();
}

QString GetTempDir(bool Short)
{
    Q_UNUSED(Short);
    QString Dir = QDir::tempPath();
    if (!Dir.endsWith(u'/'))
        Dir += u'/';
    return Dir;
}

QString GetVersionInfoString(const QString& FileName, const QString& Key)
{
    if (!IsOwnProgram(FileName))
        return QString();
    const QString K = Key.trimmed();
    for (const TVersionEntry& E : VersionInfo)
        if (K.compare(QLatin1String(E.Key), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(E.Value).trimmed();
    return QString();
}
