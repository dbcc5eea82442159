#pragma once
// The item delegate of the main window's lists: thin cell borders while
// Grid is set (Settings.ShowGridLines).

#include <QStyledItemDelegate>

class TGridLinesDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    bool Grid = false;

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
};
