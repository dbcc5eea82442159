#pragma once
// The note pages of a project and their stored form.
//
// All pages of a project are stored together in the text column
// "projects.notes", each page as
//     ["*" #4]  name  #3  text  #2
// where the two-character marker "*" #4 precedes the name of the page that
// was shown last. A page text that begins with "{\rtf1\" is rich text, any
// other text is plain text. The framing characters #2, #3 and #4 never
// occur in a name (NoteNameOf removes them) and never in a rich text (the
// RTF writer escapes every control character); a plain text keeps whatever
// it was read with.

#include "mainwindow/projects.h"

#include <QString>

#include <vector>

class QTextCursor;
class QTextDocument;

inline constexpr QChar NotePageEnd = QChar(2);
inline constexpr QChar NoteNameEnd = QChar(3);
inline constexpr QChar NoteActiveMark = QChar(4);

// Reads the stored form: ActiveNote := -1; without any #2 the whole text is
// one page named "Main|DefaultNoteName" ("Allgemein"); otherwise one page per
// #2-terminated field, its name the part before the first #3 and its text
// the part between the first and a second #3 (the rest of the field is
// dropped). A name beginning with "*" #4 marks the shown page; the marker
// is removed. Text after the last #2 is ignored.
void ParseNotes(const QString& Text, std::vector<TProjectNote>& Notes, int& ActiveNote);
void ParseNotes(const QString& Text, TProject& Project);

// The stored form of the pages in their order, the page at ActiveNote
// marked.
QString BuildNotes(const std::vector<TProjectNote>& Notes, int ActiveNote);
QString BuildNotes(const TProject& Project);

// Sorts the pages by the lower-case form of their names (code unit order);
// pages with equal names keep their order. ActiveNote moves with its page.
void SortNotes(std::vector<TProjectNote>& Notes, int& ActiveNote);
void SortNotes(TProject& Project);

// A page name as it may be stored: Name without control characters (in
// particular without the framing characters #2, #3 and #4).
QString NoteNameOf(const QString& Name);

// The index of the first page whose name equals Name without regard to
// case; -1 when there is none.
int FindNoteByName(const std::vector<TProjectNote>& Notes, const QString& Name);

// The next occurrence of What in Text at or after From, letter case
// ignored; -1 when there is none (the search never wraps to the start).
// Used by the search commands of the notes and of the text editor.
qsizetype FindTextForward(const QString& Text, const QString& What, qsizetype From);

// Search next in an editor's document: looks for What after the end of
// Cursor's selection, letter case ignored, without wrapping; a match
// becomes Cursor's selection. False (Cursor unchanged) when there is none.
bool FindNextInDocument(const QTextDocument& Doc, QTextCursor& Cursor, const QString& What);
