#pragma once
// Commands the program's text editors share (the notes, the snippet fields
// and the text editor dialog): Search and Search next with the one search
// text of all lists, the target of Execute selection, the file dialogs of
// loading and saving, and the questions and messages these commands show.

#include "core/widgetutils.h"
#include "mainwindow/textsearch.h"

class QString;
class QWidget;

// Search: nothing in an empty editor; otherwise asks for the search text
// (Parent owns the question) and selects its next match.
template <class TEditor>
void SearchInEditor(QWidget* Parent, TEditor* Editor)
{
    if (Editor->document()->isEmpty())
        return;
    if (AskListSearchText(Parent))
        SelectNextMatch(Editor);
}

// Search next: selects the next match of the search text; while there is
// no search text yet, it is Search.
template <class TEditor>
void SearchNextInEditor(QWidget* Parent, TEditor* Editor)
{
    if (ListSearchText.isEmpty()) {
        SearchInEditor(Parent, Editor);
        return;
    }
    SelectNextMatch(Editor);
}

// What a selected text (already trimmed, not empty) names for Execute
// selection: one "<" in front and one ">" at the end are dropped, a text
// with an "@" that does not start with "mailto:" gets that prefix, and the
// path macros are expanded (with the project's).
QString SelectionTarget(QString Text);

// True for a target that is an address (it contains "://" or starts with
// "mailto:", case ignored), which goes to the browser or mail client.
bool IsAddressTarget(const QString& Target);

// The message that the selection could not be executed.
void ShowSelectionNotExecuted(QWidget* Parent);

// The file chosen in an open dialog (Title, starting in Dir, Filter in Qt's
// form) when it is an existing file; empty otherwise.
QString AskExistingFileToRead(QWidget* Parent, const QString& Title, const QString& Dir, const QString& Filter);

// The file chosen in a save dialog (Title, starting in Dir, Filter in Qt's
// form), with the chosen filter's extension added to a name without one;
// empty when cancelled.
QString AskFileNameToWrite(QWidget* Parent, const QString& Title, const QString& Dir, const QString& Filter);

// Asks whether the formatting is to be removed; true for Yes.
bool AskRemoveFormatting(QWidget* Parent);

// The message that writing the data failed.
void ShowWriteErrorMessage(QWidget* Parent);
