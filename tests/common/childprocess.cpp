/*
 * Prepares the folders a child process runs in and prints its lines so that the parent can follow
 * them. Message boxes go through the same line printer, so their texts appear in order with the
 * child's other lines.
 */
#include "common/childprocess.h"

#include "core/xmldoc.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace hvmtest {

QString MakeChildProgramFolder(const QString& Root)
{
    const QString ProgramDir = Root + QStringLiteral("/prog/");
    QDir().mkpath(ProgramDir);
    QDir().mkpath(Root + QStringLiteral("/run"));
    QFile::setPermissions(Root + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    TXmlDoc Config;
    for (const char* Key : {"Database\\Path", "SnippetsDatabase\\Path", "Settings\\Path"})
        Config.WriteString(QLatin1String(Key), QStringLiteral("%GLOBAL%"));
    Config.SaveToFile(ProgramDir + QStringLiteral("Halvorn.config"), 2, true);
    return ProgramDir;
}

void SayLine(const QString& Line)
{
    std::printf("%s\n", Line.toUtf8().constData());
    // Output to a pipe is normally held back in a buffer; without the flush the parent could time
    // out waiting for a line.
    std::fflush(stdout);
}

TMsgResult TChildPrompts::MessageBox(QWidget*, const QString& Text, const QString&, TMsgIcon, TMsgButtons Buttons,
                                     TMsgResult)
{
    SayLine(QStringLiteral("MESSAGE: ") + Text);
    return m_answer(Buttons);
}

} // namespace hvmtest
