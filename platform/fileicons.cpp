/*
 * Finds an icon for a path by trying ever more general sources until one yields a pixmap: the
 * provider's icon for the path, its generic file or folder icon, the widget style's icon and
 * finally a drawn sheet. The winner is fitted to the exact size asked for.
 */
#include "platform/fileicons.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace {

// A plain sheet of paper, for when neither the desktop theme nor the style
// has a file icon.
QPixmap DrawnFileIcon(const QSize& Size)
{
    QPixmap Pix(Size);
    Pix.fill(Qt::transparent);
    QPainter P(&Pix);
    const int W = Size.width();
    const int H = Size.height();
    // For 32x32 this is x 5, width 20 and height 31; the outline adds one pixel each way, so the
    // sheet fills the full height.
    const QRect Sheet(W / 6, 0, W * 2 / 3 - 1, H - 1);
    P.setPen(QColor(96, 96, 96));
    P.setBrush(Qt::white);
    P.drawRect(Sheet);
    return Pix;
}

QPixmap PixmapOf(const QIcon& Icon, const QSize& Size)
{
    if (Icon.isNull())
        return QPixmap();
    return Icon.pixmap(Size, 1.0);
}

// Pix scaled into a transparent square of Size, centred.
QPixmap Fit(const QPixmap& Pix, const QSize& Size)
{
    // An icon may deliver a pixmap smaller than asked for. A 24x16 one becomes 32x21 in a 32x32
    // square, drawn 5 pixels down.
    if (Pix.size() == Size && Pix.devicePixelRatio() == 1.0)
        return Pix;
    QPixmap Scaled = Pix;
    Scaled.setDevicePixelRatio(1.0);
    Scaled = Scaled.scaled(Size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap Out(Size);
    Out.fill(Qt::transparent);
    QPainter P(&Out);
    P.drawPixmap((Size.width() - Scaled.width()) / 2, (Size.height() - Scaled.height()) / 2, Scaled);
    return Out;
}

} // namespace

QSize FileIconSize(bool Small)
{
    return Small ? QSize(16, 16) : QSize(32, 32);
}

QIcon FileIcon(const QString& FileName, bool Small)
{
    const QSize Size = FileIconSize(Small);
    const QFileInfo Info(FileName);
    const bool IsDir = Info.isDir();
    QFileIconProvider Provider;
    QPixmap Pix;
    if (!FileName.isEmpty())
        Pix = PixmapOf(Provider.icon(Info), Size);
    if (Pix.isNull())
        Pix = PixmapOf(Provider.icon(IsDir ? QAbstractFileIconProvider::Folder
                                           : QAbstractFileIconProvider::File),
                       Size);
    // The style exists only in a widgets application, hence the cast.
    if (Pix.isNull() && qobject_cast<QApplication*>(QCoreApplication::instance()))
        Pix = PixmapOf(QApplication::style()->standardIcon(IsDir ? QStyle::SP_DirIcon
                                                                 : QStyle::SP_FileIcon),
                       Size);
    if (Pix.isNull())
        Pix = DrawnFileIcon(Size);
    return QIcon(Fit(Pix, Size));
}
