#include "platform/savefile.h"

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
