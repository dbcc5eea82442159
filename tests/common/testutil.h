#pragma once
// Small helpers shared by all test folders.
#include <QByteArray>
#include <QString>
#include <QDir>
#include <QTemporaryDir>

namespace hvmtest {

// A fresh temporary folder for one test; removed when the object ends.
class TempDir {
public:
    TempDir();
    QString Path() const;                       // without trailing slash
    QString File(const QString& Name) const;    // Path() + "/" + Name
    bool IsValid() const { return m_dir.isValid(); }
private:
    QTemporaryDir m_dir;
};

QByteArray ReadAll(const QString& FileName);
bool WriteAll(const QString& FileName, const QByteArray& Data);

} // namespace hvmtest
