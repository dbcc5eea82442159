/*
 * Finds the usable area of a screen and fits the main window's stored size and position into it.
 */
#include "mainwindow/windowbounds.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

QRect AvailableScreenArea(const QPoint& Point)
{
    const QScreen* Screen = QGuiApplication::screenAt(Point);
    if (!Screen)
        Screen = QGuiApplication::primaryScreen();
    return Screen ? Screen->availableGeometry() : QRect();
}

QRect MainWindowBounds(const QRect& Available, const QSize& Size, int Left, int Top)
{
    const bool Centred = Left == -1 || Top == -1;
    if (Available.isEmpty())
        return Centred ? QRect(QPoint(0, 0), Size) : QRect(QPoint(Left, Top), Size);
    // Limiting the size first keeps the upper bounds below from falling under the lower ones,
    // which std::clamp requires.
    const QSize S = Size.boundedTo(Available.size());
    if (Centred)
        return QRect(QPoint(Available.x() + Available.width() / 2 - S.width() / 2,
                            Available.y() + Available.height() / 2 - S.height() / 2),
                     S);
    // In an area from 0 with width 1920, a window 800 wide stored at 1500 moves to 1120.
    const int X = std::clamp(Left, Available.left(), Available.x() + Available.width() - S.width());
    const int Y = std::clamp(Top, Available.top(), Available.y() + Available.height() - S.height());
    return QRect(QPoint(X, Y), S);
}
