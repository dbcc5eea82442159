/*
 * Collects the syntax names to choose from and finds the rule file behind a name. HighlighterFiles
 * scans the folder anew at each call, so added or removed files count from the next call on;
 * HighlighterFileFor and SyntaxChoiceList both work on such a fresh map.
 */
#include "core/syntaxnames.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

const QStringList& BuiltInSyntaxNames()
{
    static const QStringList Names{
        QStringLiteral("Assembler"), QStringLiteral("C#"),      QStringLiteral("C++"),
        QStringLiteral("HTML"),      QStringLiteral("Java"),    QStringLiteral("JScript"),
        QStringLiteral("Pascal"),    QStringLiteral("Perl"),    QStringLiteral("PHP"),
        QStringLiteral("Python"),    QStringLiteral("SQL"),     QStringLiteral("VBScript"),
        QStringLiteral("Visual Basic"),
    };
    return Names;
}

QMap<QString, QString> HighlighterFiles(const QString& ProgramDir)
{
    QMap<QString, QString> files;
    QString folder = ProgramDir;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QDir dir(folder + QStringLiteral("Highlighters"));
    if (!dir.exists())
        return files;
    const QFileInfoList entries =
        dir.entryInfoList({QStringLiteral("*.hgl")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& fi : entries) {
        // Cuts off the four characters of ".hgl"; a file called just that leaves no name and is
        // skipped. If two files give the same name, the first in sort order stays.
        const QString name = fi.fileName().chopped(4);
        if (!name.isEmpty() && !files.contains(name))
            files.insert(name, fi.absoluteFilePath());
    }
    return files;
}

QString HighlighterFileFor(const QString& ProgramDir, const QString& Name)
{
    const QMap<QString, QString> files = HighlighterFiles(ProgramDir);
    // The exact spelling goes first, so names that differ only in case can each reach their own
    // file.
    const auto exact = files.constFind(Name);
    if (exact != files.cend())
        return exact.value();
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        if (it.key().compare(Name, Qt::CaseInsensitive) == 0)
            return it.value();
    return QString();
}

QStringList SyntaxChoiceList(const QString& NoneText, const QString& ProgramDir)
{
    QStringList list{NoneText};
    const auto addOnce = [&list](const QString& Name) {
        if (!list.contains(Name))
            list.append(Name);
    };
    for (const QString& n : BuiltInSyntaxNames())
        addOnce(n);
    const QMap<QString, QString> files = HighlighterFiles(ProgramDir);
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        addOnce(it.key());
    // NoneText is sorted along with the rest, so its index is not fixed. The stable sort keeps
    // names that differ only in case in the order they were added, built-in names before rule
    // files.
    std::stable_sort(list.begin(), list.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return list;
}
