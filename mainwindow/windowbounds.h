#pragma once
// Where the main window goes when it is shown: its stored size and
// position, kept inside the usable area of the screen.

#include <QPoint>
#include <QRect>
#include <QSize>

// The usable area (without panels and docks) of the screen that holds
// Point, or of the primary screen when no screen does; an empty rectangle
// when there is no screen at all.
QRect AvailableScreenArea(const QPoint& Point);

// The window's bounds within Available: Size no larger than the area; when
// Left or Top is -1 the window is centred (left = area left + area width
// div 2 - width div 2, the same for the top), otherwise it keeps its
// position, moved only as far as needed to lie inside the area. The
// position is that of the window frame, the size that of its contents. An
// empty Available leaves Size and the position as they are (centred on
// nothing: at 0, 0).
QRect MainWindowBounds(const QRect& Available, const QSize& Size, int Left, int Top);
