#include "platform/savefile.h"

#include <QFile>
#include <QSaveFile>

bool SaveFileAtomically(const QString& FileName, const QByteArray& Data)
{
    QSaveFile file(FileName);
    // Unbuffered, so a short write shows in write()'s result instead of
    // being lost in a final flush that commit() does not report.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(Data) != Data.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool SaveFileAtomicallyIfChanged(const QString& FileName, const QByteArray& Data)
{
    QFile Existing(FileName);
    // Only a regular file of the same size can hold the same bytes.
    if (Existing.size() == Data.size() && Existing.open(QIODevice::ReadOnly)) {
        const QByteArray Old = Existing.read(Data.size() + 1);
        Existing.close();
        if (Old == Data)
            return true;
    }
    return SaveFileAtomically(FileName, Data);
}
