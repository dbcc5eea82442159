#pragma once
// Rich text of the project notes and of the snippets' rich-text fields.
//
// These texts are stored as RTF; a stored text is rich text when it begins
// exactly with "{\rtf1\", anything else is plain text. The editors are
// QTextEdit widgets, so this unit converts between RTF and QTextDocument in
// both directions and offers the formatting commands the editors run on a
// document (style toggles, removing all formatting, plain text in a font).
//
// The reader accepts what common rich-text editors and word processors
// write; it never fails hard: broken input gives whatever text could be
// recovered and a false result. It runs in linear time with a bounded group
// stack, so hostile input (deep nesting, huge numbers, binary blobs) cannot
// exhaust the stack or hang it.

#include <QString>

class QTextCharFormat;
class QTextCursor;
class QTextDocument;

// True when Text begins exactly with "{\rtf1\" (no leading blanks, case
// sensitive), which is how stored rich text is told from plain text.
bool IsRichText(const QString& Text);

// Replaces the content of Doc by the RTF text. Returns false when the RTF was
// malformed (not starting with "{\rtf", unbalanced braces, truncated control
// words, nesting beyond the reader's limit, text after the closing brace);
// Doc then still holds everything that could be read, and Error (when given)
// gets a short English description for diagnostics. The undo history of Doc
// is cleared.
bool RtfToDocument(const QString& Rtf, QTextDocument& Doc, QString* Error = nullptr);

// Inserts the RTF text at Cursor (replacing its selection) as one undoable
// edit, as when rich text is pasted. A final paragraph mark of the RTF is not
// inserted, so pasting a one-line text does not split the paragraph.
// Result and Error as for RtfToDocument.
bool InsertRtf(QTextCursor& Cursor, const QString& Rtf, QString* Error = nullptr);

// The document as RTF, beginning with "{\rtf1\ansi\ansicpg1252\deff0".
// Written: a font table of the fonts used, a colour table of the text and
// background colours used, per run font, size, colour, background, bold,
// italic, underline, strike-out, super-/subscript, per paragraph its
// alignment, "\line" for line breaks inside a paragraph, "\tab" for tabs.
// Every character outside printable ASCII is written as "\uN" followed by
// its Windows-1252 byte as "\'xx" where there is one, else "?", so the
// result is pure printable ASCII plus CR LF: it never holds a character
// below 0x20 other than CR and LF, in particular never the characters 0, 2,
// 3 and 4 that frame the stored note pages. The same document always gives
// the same text.
QString DocumentToRtf(const QTextDocument& Doc);

// Clears Doc and sets Text (LF, CR LF or CR line ends) as plain text in the
// given character format; the format is also the format of empty paragraphs,
// so typing into an empty document uses it. The undo history is cleared.
void SetPlainTextWithFont(QTextDocument& Doc, const QString& Text, const QTextCharFormat& Format);

// The character styles the editors toggle.
enum class TCharStyle { Bold, Italic, Underline, StrikeOut };

bool CharHasStyle(const QTextCharFormat& Format, TCharStyle Style);

// Toggles Style on the characters Start .. Start + Length - 1: when the
// character at Start has the style, it is removed from every character of
// the range, otherwise it is added to every character; all other attributes
// of each character stay. One undoable edit; nothing happens when Length is
// 0 or less or the range lies outside the document.
void ToggleCharStyle(QTextDocument& Doc, int Start, int Length, TCharStyle Style);

// Replaces the whole content by its own plain text in the given character
// format (paragraph formatting is reset too); character positions stay the
// same, so the caller can restore its selection. One undoable edit.
void RemoveFormatting(QTextDocument& Doc, const QTextCharFormat& Format);
