#pragma once
// Search and Search next in the program's text editors (the notes and the
// text editor dialog), with the one search text all lists share
// (ListSearchText).

#include "mainwindow/notes.h"

#include <QTextCursor>
#include <QTextDocument>

class QWidget;

// Asks for the search text, prefilled with ListSearchText, and keeps it;
// true when a text was entered (an empty one would only ask again).
bool AskListSearchText(QWidget* Parent);

// Selects the next match of ListSearchText after the editor's cursor, makes
// it visible and focuses the editor; false when there is none. Works for
// QTextEdit and QPlainTextEdit.
template <class TEditor>
bool SelectNextMatch(TEditor* Editor);

bool SelectNextMatchInDocument(QTextDocument& Doc, QTextCursor& Cursor);

template <class TEditor>
bool SelectNextMatch(TEditor* Editor)
{
    QTextCursor Cursor = Editor->textCursor();
    if (!SelectNextMatchInDocument(*Editor->document(), Cursor))
        return false;
    Editor->setTextCursor(Cursor);
    Editor->ensureCursorVisible();
    Editor->setFocus();
    return true;
}
