/*
 * Asks for the shared search text and looks for its next match in a document.
 */
#include "mainwindow/textsearch.h"

#include "core/language.h"
#include "core/widgetutils.h"
#include "platform/prompts.h"

bool AskListSearchText(QWidget* Parent)
{
    QString Text = ListSearchText;
    if (!Prompts().InputQuery(Parent, Lang("Main|DlgSearchTextTitle", "Text suchen"),
                              Lang("Main|DlgSearchTextText", "Geben Sie den zu suchenden Text ein:"), Text))
        return false;
    // An empty entry is stored too and clears the earlier text; cancelling leaves it.
    ListSearchText = Text;
    return !Text.isEmpty();
}

bool SelectNextMatchInDocument(QTextDocument& Doc, QTextCursor& Cursor)
{
    return FindNextInDocument(Doc, Cursor, ListSearchText);
}
