#pragma once
// Files for the plug-in tests: the example plug-ins built beside the
// program, copied into a plug-ins folder under chosen names.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

namespace hvmplug {

inline QString ExampleC() { return QStringLiteral(HVM_BIN_DIR "/Plugins/Examples/example_c.plg"); }
inline QString ExampleCpp() { return QStringLiteral(HVM_BIN_DIR "/Plugins/Examples/example_cpp.plg"); }

// Copies Source to Dir + Rel (folders made as needed).
inline void Plant(const QString& Source, const QString& Dir, const QString& Rel)
{
    const QString Target = Dir + Rel;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(Target).absolutePath()));
    QFile::remove(Target);
    ASSERT_TRUE(QFile::copy(Source, Target)) << Target.toStdString();
}

inline void WriteText(const QString& FileName, const QByteArray& Text)
{
    QFile F(FileName);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
    F.write(Text);
}

inline QByteArray ReadText(const QString& FileName)
{
    QFile F(FileName);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

} // namespace hvmplug

namespace hvmplug {

inline QString ProbePlugin() { return QStringLiteral(HVM_PROBE_PLUGIN); }

// Sets the probe plug-in's mode and log file for the next load.
inline void ProbeMode(const char* Mode, const QString& LogFile)
{
    qputenv("HVM_PROBE_MODE", Mode);
    qputenv("HVM_PROBE_LOG", LogFile.toUtf8());
}

} // namespace hvmplug
