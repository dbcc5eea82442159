#include "testutil.h"

#include <QFile>

namespace hvmtest {

TempDir::TempDir() : m_dir(QDir::tempPath() + "/hvmtest-XXXXXX") {}

QString TempDir::Path() const { return m_dir.path(); }

QString TempDir::File(const QString& Name) const { return m_dir.path() + "/" + Name; }

QByteArray ReadAll(const QString& FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool WriteAll(const QString& FileName, const QByteArray& Data)
{
    QFile f(FileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(Data) == Data.size();
}

} // namespace hvmtest
