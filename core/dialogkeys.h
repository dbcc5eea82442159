#pragma once
// The keys every edit dialog shares: Enter outside a multi-line field
// presses OK, Esc presses Cancel, Ctrl+A selects all and Ctrl+F11 undoes the
// last change in the focused edit field, memo or editable combo box.

class QAbstractButton;
class QKeyEvent;
class QWidget;

// Handles Key for a dialog whose focused control is Focus; true when the
// key was used. Enter on a focused push button is left to that button. Keys meant for an open drop-down list or menu (Focus in
// another window than the buttons) are left alone.
bool HandleDialogKey(QKeyEvent* Key, QWidget* Focus, QAbstractButton* Ok, QAbstractButton* Cancel);

// Whether Key is the Enter key without modifiers and would press OK
// (the focus is not in a multi-line field).
bool IsDialogEnterKey(QKeyEvent* Key, QWidget* Focus);
