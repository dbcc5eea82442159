#include "core/dialogkeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {

Qt::KeyboardModifiers Modifiers(const QKeyEvent* Key)
{
    return Key->modifiers() & ~Qt::KeypadModifier;
}

bool IsMultiLine(QWidget* Focus)
{
    return qobject_cast<QPlainTextEdit*>(Focus) || qobject_cast<QTextEdit*>(Focus);
}

} // namespace

bool IsDialogEnterKey(QKeyEvent* Key, QWidget* Focus)
{
    return (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) && Modifiers(Key) == Qt::NoModifier
           && !IsMultiLine(Focus);
}

bool HandleDialogKey(QKeyEvent* Key, QWidget* Focus, QAbstractButton* Ok, QAbstractButton* Cancel)
{
    if (QApplication::activePopupWidget())
        return false;
    // A key of a drop-down list or menu (a window of its own) belongs to it,
    // even when the list has already closed itself on that key: Enter
    // there chooses an item, it does not press OK.
    QAbstractButton* Button = Ok ? Ok : Cancel;
    if (Focus && Button && Focus->window() != Button->window())
        return false;
    const Qt::KeyboardModifiers Mods = Modifiers(Key);
    // Enter on a focused push button presses that button (it does so itself).
    if (IsDialogEnterKey(Key, Focus) && qobject_cast<QPushButton*>(Focus))
        return false;
    if (IsDialogEnterKey(Key, Focus)) {
        if (Ok)
            Ok->click();
        return Ok != nullptr;
    }
    if (Key->key() == Qt::Key_Escape && Mods == Qt::NoModifier) {
        if (Cancel)
            Cancel->click();
        return Cancel != nullptr;
    }
    const bool Undo = Key->key() == Qt::Key_F11 && Mods == Qt::ControlModifier;
    const bool SelectAll = Key->key() == Qt::Key_A && Mods == Qt::ControlModifier;
    if (!Undo && !SelectAll)
        return false;
    if (auto* Edit = qobject_cast<QLineEdit*>(Focus))
        Undo ? Edit->undo() : Edit->selectAll();
    else if (auto* Memo = qobject_cast<QPlainTextEdit*>(Focus))
        Undo ? Memo->undo() : Memo->selectAll();
    else if (auto* Combo = qobject_cast<QComboBox*>(Focus); Combo && Combo->lineEdit())
        Undo ? Combo->lineEdit()->undo() : Combo->lineEdit()->selectAll();
    else
        return Undo;   // Ctrl+F11 is used up even where there is nothing to undo
    return true;
}
