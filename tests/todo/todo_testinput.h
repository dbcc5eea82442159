#pragma once
// User input for the to-do tests: key presses that pass the window's
// shortcut map first (as a real key press does), typed text, mouse clicks.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

// Exported by Qt GUI: offers a key to the shortcut map of the widget's
// window; true when a shortcut took it.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text = QString(), bool autorep = false,
                                               ushort count = 1);

namespace todotest {

inline void ProcessEvents();

// Presses and releases Key on W (the focused widget), shortcuts first; then
// lets what the key queued run (an item editor commits that way).
inline void PressKey(QWidget* W, int Key, Qt::KeyboardModifiers Mods = Qt::NoModifier, const QString& Text = {})
{
    if (!qt_sendShortcutOverrideEvent(W, 0, Key, Mods, Text)) {
        QKeyEvent press(QEvent::KeyPress, Key, Mods, Text);
        QApplication::sendEvent(W, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, Key, Mods, Text);
    QApplication::sendEvent(W, &release);
    // The shortcut map keeps the modifiers it saw as the keyboard's state;
    // the keys are up again now.
    if (Mods != Qt::NoModifier)
        qt_sendShortcutOverrideEvent(W, 0, 0, Qt::NoModifier);
    ProcessEvents();
}

// Types Text into W, one key per character.
inline void TypeText(QWidget* W, const QString& Text)
{
    for (const QChar c : Text)
        PressKey(W, c.isLetter() ? int(c.toUpper().unicode()) : int(c.unicode()), Qt::NoModifier, QString(c));
}

// A left click at Pos of W (its centre by default).
inline void MouseClick(QWidget* W, QPoint Pos = QPoint(-1, -1), Qt::KeyboardModifiers Mods = Qt::NoModifier)
{
    if (Pos == QPoint(-1, -1))
        Pos = W->rect().center();
    const QPointF global = W->mapToGlobal(QPointF(Pos));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(Pos), global, Qt::LeftButton, Qt::LeftButton, Mods);
    QApplication::sendEvent(W, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(Pos), global, Qt::LeftButton, Qt::NoButton, Mods);
    QApplication::sendEvent(W, &release);
}

// Lets queued events run (window activation, deferred layouts).
inline void ProcessEvents()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

} // namespace todotest
