#pragma once
// Keyboard and mouse input for the page tests, delivered the way the
// window system would deliver it to the widget.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <QWidget>

namespace pagestest {

inline void KeyClick(QWidget* Target, int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier,
                     const QString& Text = QString())
{
    QKeyEvent Press(QEvent::KeyPress, Key, Modifiers, Text);
    QApplication::sendEvent(Target, &Press);
    QKeyEvent Release(QEvent::KeyRelease, Key, Modifiers, Text);
    QApplication::sendEvent(Target, &Release);
}

// Types each character of Text into Target.
inline void KeyClicks(QWidget* Target, const QString& Text)
{
    for (QChar C : Text) {
        const int Key = C.isLetterOrNumber() ? int(C.toUpper().unicode()) : int(C.unicode());
        KeyClick(Target, Key, C.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(C));
    }
}

inline void MouseEvent(QWidget* Target, QEvent::Type Type, Qt::KeyboardModifiers Modifiers, QPoint Pos)
{
    const Qt::MouseButtons Buttons = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent Event(Type, QPointF(Pos), QPointF(Target->mapToGlobal(Pos)), Qt::LeftButton, Buttons, Modifiers);
    QApplication::sendEvent(Target, &Event);
}

// A left click in the middle of Target (or at Pos).
inline void MouseClick(QWidget* Target, Qt::KeyboardModifiers Modifiers = Qt::NoModifier, QPoint Pos = QPoint(-1, -1))
{
    if (Pos.x() < 0)
        Pos = Target->rect().center();
    MouseEvent(Target, QEvent::MouseButtonPress, Modifiers, Pos);
    MouseEvent(Target, QEvent::MouseButtonRelease, Modifiers, Pos);
}

inline void MouseDClick(QWidget* Target, Qt::KeyboardModifiers Modifiers = Qt::NoModifier, QPoint Pos = QPoint(-1, -1))
{
    if (Pos.x() < 0)
        Pos = Target->rect().center();
    MouseEvent(Target, QEvent::MouseButtonPress, Modifiers, Pos);
    MouseEvent(Target, QEvent::MouseButtonRelease, Modifiers, Pos);
    MouseEvent(Target, QEvent::MouseButtonDblClick, Modifiers, Pos);
    MouseEvent(Target, QEvent::MouseButtonRelease, Modifiers, Pos);
}

} // namespace pagestest
