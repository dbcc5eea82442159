/*
 * Expands variables and macros in paths, reads and writes whole files, lists folders and builds
 * file names. Path expansion runs in layers: ExpandPathMacros calls ExpandEnvPath before and after
 * putting in the macro values, then CombinePath makes the result absolute against the program
 * folder. The macro values come from one process-wide context, which has to be set before project
 * macros yield anything. Failures show as empty results, unchanged input or false.
 */
#include "core/fileutils.h"

#include "platform/savefile.h"

#include "core/strutils.h"
#include "core/textcodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

bool ForceDirs(const QString& Path)
{
    if (Path.isEmpty())
        return false;
    // The result of mkpath is not used: the check afterwards decides, so an existing folder gives
    // true and a plain file of that name gives false.
    QDir().mkpath(Path);
    return QFileInfo(Path).isDir();
}

namespace {

bool IsNameStart(QChar c)
{
    return c == QLatin1Char('_') || (c.unicode() < 128 && c.isLetter());
}

bool IsNameChar(QChar c)
{
    return IsNameStart(c) || (c.unicode() < 128 && c.isDigit());
}

// The value of a set variable, or false when it is not set.
bool LookupEnv(const QString& Name, QString& Value)
{
    const QByteArray name = Name.toLocal8Bit();
    if (Name.isEmpty() || !qEnvironmentVariableIsSet(name.constData()))
        return false;
    Value = qEnvironmentVariable(name.constData());
    return true;
}

// One pass over S; expanded values are not scanned again.
QString ExpandEnvReferences(const QString& S)
{
    QString r;
    r.reserve(S.size());
    const qsizetype n = S.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = S.at(i);
        QString value;
        if (c == QLatin1Char('%')) {
            const qsizetype close = S.indexOf(QLatin1Char('%'), i + 1);
            // Rejects both a missing closing sign (-1) and an empty name. In "100%%HOME%" the
            // first sign is kept as text and the second one opens HOME.
            if (close > i + 1) {
                const QString name = S.mid(i + 1, close - i - 1);
                if (!name.contains(QLatin1Char('=')) && LookupEnv(name, value)) {
                    r += value;
                    i = close + 1;
                    continue;
                }
            }
            // Not a reference: keep the "%"; the closing one may open the next.
            r += c;
            ++i;
            continue;
        }
        if (c == QLatin1Char('$') && i + 1 < n) {
            if (S.at(i + 1) == QLatin1Char('{')) {
                const qsizetype close = S.indexOf(QLatin1Char('}'), i + 2);
                if (close > i + 2) {
                    const QString name = S.mid(i + 2, close - i - 2);
                    bool valid = IsNameStart(name.at(0));
                    for (QChar ch : name)
                        valid = valid && IsNameChar(ch);
                    if (valid && LookupEnv(name, value)) {
                        r += value;
                        i = close + 1;
                        continue;
                    }
                }
            } else if (IsNameStart(S.at(i + 1))) {
                // Takes the longest run of name characters: "$HOMEDIR" looks up HOMEDIR, never
                // HOME. When that is not set, the text stays as written.
                qsizetype end = i + 1;
                while (end < n && IsNameChar(S.at(end)))
                    ++end;
                if (LookupEnv(S.mid(i + 1, end - i - 1), value)) {
                    r += value;
                    i = end;
                    continue;
                }
            }
        }
        r += c;
        ++i;
    }
    return r;
}

} // namespace

QString ExpandEnvPath(const QString& S, bool AddBackslash)
{
    if (S.isEmpty())
        return QString();
    // Trimming comes after expansion, so blanks at the ends of a variable's value go too.
    QString r = ExpandEnvReferences(S).trimmed();
    if (r.isEmpty())
        return QString();
    if (AddBackslash && !r.endsWith(QLatin1Char('/')))
        r += QLatin1Char('/');
    return r;
}

void ReadFileText(const QString& FileName, qint64 MaxBytes, QByteArray& Text)
{
    Text.clear();
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        return;
    if (MaxBytes < 0 || MaxBytes >= f.size()) {
        Text = f.readAll();
    } else {
        Text = f.read(MaxBytes);
    }
    // A read error drops the part already read, so callers never get half a file.
    if (f.error() != QFileDevice::NoError)
        Text.clear();
}

namespace {

// Length of a UTF-8 sequence cut off at the end of Data (0 when the data
// ends on a character boundary).
qsizetype TruncatedUtf8Tail(const QByteArray& Data)
{
    const qsizetype n = Data.size();
    for (qsizetype k = 1; k <= 3 && k <= n; ++k) {
        const unsigned char b = static_cast<unsigned char>(Data.at(n - k));
        // Example: a tail of E2 82 passes 82 as a continuation byte, then finds E2, which needs 3
        // bytes where only 2 are there, so 2 is returned. After C3 A9 the need is met and the
        // result is 0.
        if ((b & 0xC0) == 0x80)
            continue;            // continuation byte: look further back
        int need = 0;
        if ((b & 0xE0) == 0xC0)
            need = 2;
        else if ((b & 0xF0) == 0xE0)
            need = 3;
        else if ((b & 0xF8) == 0xF0)
            need = 4;
        return need > k ? k : 0;
    }
    return 0;
}

} // namespace

QString ReadFileText(const QString& FileName, qint64 MaxBytes)
{
    QByteArray data;
    ReadFileText(FileName, MaxBytes, data);
    // Only a read that filled the limit can have cut a character in half. The rest must be valid
    // without the tail; otherwise the data is not UTF-8 and goes to DecodeText whole.
    if (MaxBytes >= 0 && data.size() == MaxBytes && !IsValidUtf8(data)) {
        const qsizetype tail = TruncatedUtf8Tail(data);
        if (tail > 0 && IsValidUtf8(data.constData(), data.size() - tail))
            return QString::fromUtf8(data.constData(), data.size() - tail);
    }
    return DecodeText(data);
}

bool WriteFileText(const QString& FileName, const QByteArray& Text)
{
    return SaveFileAtomically(FileName, Text);
}

namespace {

int ListEntries(const QString& Dir, const QString& Mask, QStringList& List, QDir::Filters Kind)
{
    List.clear();
    QDir dir(Dir.isEmpty() ? QStringLiteral(".") : Dir);
    if (!dir.exists())
        return 0;
    // In QDir "*.*" matches only names with a dot, so files without an extension would be missing.
    const QString mask = Mask == QLatin1String("*.*") ? QStringLiteral("*") : Mask;
    List = dir.entryList(QStringList{mask}, Kind, QDir::Name | QDir::IgnoreCase);
    return int(List.size());
}

} // namespace

int ListFiles(const QString& Dir, const QString& Mask, QStringList& List)
{
    return ListEntries(Dir, Mask, List, QDir::Files);
}

int ListSubDirs(const QString& Dir, const QString& Mask, QStringList& List)
{
    return ListEntries(Dir, Mask, List, QDir::Dirs | QDir::NoDotAndDotDot);
}

QString UniqueFileName(const QString& Folder, const QString& Base, const QString& Ext)
{
    if (Folder.isEmpty() || !QFileInfo(Folder).isDir())
        return QString();
    const QString folder = Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
    for (qint64 n = 1;; ++n) {
        const QString name = folder + Base + QString::number(n) + Ext;
        const QFileInfo fi(name);
        // exists() follows links and is false for a dangling one, so the link itself is tested
        // too.
        if (!fi.exists() && !fi.isSymLink())
            return name;
    }
}

QString ExtractFileBase(const QString& FileName)
{
    const qsizetype slash = qMax(FileName.lastIndexOf(QLatin1Char('/')), FileName.lastIndexOf(QLatin1Char('\\')));
    const QString name = FileName.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last extension goes: "a.tar.gz" gives "a.tar", and ".profile" gives an empty
    // string.
    return dot < 0 ? name : name.left(dot);
}

QString ExpandLongPath(const QString& Path)
{
    if (Path.isEmpty())
        return Path;
    const QFileInfo fi(Path);
    if (!fi.exists())
        return Path;
    QString r = fi.canonicalFilePath();
    if (r.isEmpty())
        return Path;
    // The canonical path has no trailing slash; a folder given with one gets it back.
    if (fi.isDir() && Path.endsWith(QLatin1Char('/')) && !r.endsWith(QLatin1Char('/')))
        r += QLatin1Char('/');
    return r;
}

QString CombinePath(const QString& BaseFile, const QString& Relative)
{
    if (QDir::isAbsolutePath(Relative))
        return QDir::cleanPath(Relative);
    // Keeps all up to the last slash: "/a/b/x.prj" with "../c" gives "/a/c". A base without a
    // slash leaves no folder, and Relative stays relative.
    const QString folder = BaseFile.left(BaseFile.lastIndexOf(QLatin1Char('/')) + 1);
    if (folder.isEmpty())
        return Relative.isEmpty() ? QString() : QDir::cleanPath(Relative);
    return QDir::cleanPath(folder + Relative);
}

namespace {

TPathMacroContext& MacroContext()
{
    static TPathMacroContext context;
    return context;
}

QString Field(const std::function<QString()>& F)
{
    // Calling an unset std::function would throw, so a missing callback counts as an empty value.
    return F ? F() : QString();
}

QString ToSlashes(QString S)
{
    return S.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace

void SetPathMacroContext(const TPathMacroContext& Context)
{
    // The callbacks run later, at each expansion, so whatever they capture must live until the
    // context is replaced.
    MacroContext() = Context;
}

const TPathMacroContext& PathMacroContext()
{
    return MacroContext();
}

QString ExpandPathMacros(const QString& Path, bool WithProject)
{
    const TPathMacroContext& ctx = MacroContext();
    QString programDir = ctx.ProgramDir;
    if (programDir.isEmpty() && QCoreApplication::instance())
        programDir = QCoreApplication::applicationDirPath();
    // CombinePath cuts its base after the last slash: without this, "/opt/app" would resolve paths
    // against "/opt".
    if (!programDir.isEmpty() && !programDir.endsWith(QLatin1Char('/')))
        programDir += QLatin1Char('/');

    QString s = Path;
    if (s.size() > 1 && (s.endsWith(QLatin1Char('/')) || s.endsWith(QLatin1Char('\\'))))
        s.chop(1);
    // Names that are not set stay as text, so the macros below survive this pass unless an
    // environment variable has the same name.
    s = ExpandEnvPath(s, false);

    if (WithProject) {
        s = ReplaceAll(s, QStringLiteral("%PRJPATH%"), Field(ctx.PrjPath), true);
        s = ReplaceAll(s, QStringLiteral("%PRJFILE%"), Field(ctx.PrjFile), true);
        s = ReplaceAll(s, QStringLiteral("%PRJPRGFILE%"), Field(ctx.PrjPrgFile), true);
    }

    QString hvmPath = programDir;
    // Without its slash the value fits "%HVMPATH%/x" without doubling it; a root "/" stays.
    if (hvmPath.size() > 1 && hvmPath.endsWith(QLatin1Char('/')))
        hvmPath.chop(1);
    s = ReplaceAll(s, QStringLiteral("%HVMPATH%"), hvmPath, true);

    // Second pass for references that came in with the macro values.
    s = ExpandEnvPath(s, false);

    // Addresses must leave here: cleanPath would shrink their double slash and put them below the
    // program folder.
    if (s.contains(QLatin1String("://")) || s.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        return s;
    s = ToSlashes(s);
    // An empty path ends up as the program folder itself, without a trailing slash.
    return CombinePath(programDir, s);
}
