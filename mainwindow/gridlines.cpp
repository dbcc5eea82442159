/*
 * Draws an item as usual and then, while Grid is set, lines along its bottom and right edges, so
 * neighbouring cells don't double their borders.
 */
#include "mainwindow/gridlines.h"

#include <QPainter>

void TGridLinesDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    QStyledItemDelegate::paint(Painter, Option, Index);
    if (!Grid)
        return;
    Painter->save();
    Painter->setPen(Option.palette.color(QPalette::Mid));
    Painter->drawLine(Option.rect.bottomLeft(), Option.rect.bottomRight());
    Painter->drawLine(Option.rect.topRight(), Option.rect.bottomRight());
    Painter->restore();
}
