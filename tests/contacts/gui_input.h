#pragma once
// Driving the main window's lists and dialogs like a user: keys through
// the window system entry (so shortcuts fire), typing, row captions.
#include "mainwindow/formmain_fixture.h"
#include "mainwindow/pages_testinput.h"

#include "core/widgetutils.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>
#include <QWindow>

Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text = QString(), bool autorep = false, ushort count = 1);

namespace contactsgui {

// A key pressed while Target has the focus.
inline void Press(QWidget* Target, int Key, Qt::KeyboardModifiers Mods = Qt::NoModifier, const QString& Text = {})
{
    Target->window()->activateWindow();
    Target->setFocus();
    hvmmain::ProcessEvents();
    QWindow* w = Target->window()->windowHandle();
    qt_handleKeyEvent(w, QEvent::KeyPress, Key, Mods, Text);
    qt_handleKeyEvent(w, QEvent::KeyRelease, Key, Mods, Text);
    hvmmain::ProcessEvents();
}

inline void Type(QWidget* Field, const QString& Text)
{
    Field->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(Field))
        e->selectAll();
    pagestest::KeyClicks(Field, Text);
}

inline QStringList Captions(QTreeWidget* List, int Column = 0)
{
    QStringList l;
    for (int i = 0; i < List->topLevelItemCount(); ++i)
        l << List->topLevelItem(i)->text(Column);
    return l;
}

// Clicks the row whose caption is Caption (selecting it alone).
inline bool ClickRow(QTreeWidget* List, const QString& Caption, int Column = 0)
{
    for (int i = 0; i < List->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = List->topLevelItem(i);
        if (item->text(Column) != Caption)
            continue;
        List->scrollToItem(item);
        pagestest::MouseClick(List->viewport(), Qt::NoModifier, List->visualItemRect(item).center());
        hvmmain::ProcessEvents();
        return item->isSelected();
    }
    return false;
}

// A click on the header of the column with Tag (Shift etc. held by Mods).
inline void ClickHeader(QTreeWidget* List, int Tag, Qt::KeyboardModifiers Mods = Qt::NoModifier)
{
    QHeaderView* h = List->header();
    const int column = FindColumnByTag(List, Tag);
    const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
    pagestest::MouseClick(h->viewport(), Mods, at);
    hvmmain::ProcessEvents();
}

} // namespace contactsgui
