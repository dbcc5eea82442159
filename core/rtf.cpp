// Rich-text recognition and the formatting commands of the rich-text editors.

#include "core/rtf.h"
#include "core/strutils.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// The document's text with one character per document position: paragraph
// ends and line breaks become LF, everything else stays (unlike
// toPlainText, which also turns non-breaking spaces into blanks).
QString PlainTextOf(const QTextDocument& Doc)
{
    QString s = Doc.toRawText();
    for (QChar& c : s) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
    }
    return s;
}

// The format of the character at Position: the fragment holding it, or for
// a paragraph end the format of that separator, which the document keeps as
// the character format of the following paragraph.
QTextCharFormat FormatAt(const QTextDocument& Doc, int Position)
{
    const QTextBlock block = Doc.findBlock(Position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid() && Position >= fragment.position()
            && Position < fragment.position() + fragment.length())
            return fragment.charFormat();
    }
    const QTextBlock next = block.next();
    return next.isValid() ? next.charFormat() : block.charFormat();
}

} // namespace

bool IsRichText(const QString& Text)
{
    return Text.startsWith(QLatin1String("{\\rtf1\\"));
}

void SetPlainTextWithFont(QTextDocument& Doc, const QString& Text, const QTextCharFormat& Format)
{
    const bool undo = Doc.isUndoRedoEnabled();
    Doc.setUndoRedoEnabled(false);
    Doc.clear();
    QTextCursor cursor(&Doc);
    cursor.setBlockCharFormat(Format);
    cursor.insertText(CrLfToWidgetText(Text), Format);
    Doc.setUndoRedoEnabled(undo);
}

bool CharHasStyle(const QTextCharFormat& Format, TCharStyle Style)
{
    switch (Style) {
    case TCharStyle::Bold: return Format.fontWeight() > QFont::Medium;
    case TCharStyle::Italic: return Format.fontItalic();
    case TCharStyle::Underline: return Format.fontUnderline();
    case TCharStyle::StrikeOut: return Format.fontStrikeOut();
    }
    return false;
}

void ToggleCharStyle(QTextDocument& Doc, int Start, int Length, TCharStyle Style)
{
    // The last position is the document's final paragraph end, which holds
    // no character that could be formatted.
    const int last = Doc.characterCount() - 1;
    if (Length <= 0 || Start < 0 || Start >= last)
        return;
    const int end = Start + std::min(Length, last - Start);
    const bool add = !CharHasStyle(FormatAt(Doc, Start), Style);

    // Merging a format that holds only this one property changes nothing
    // else of any character.
    QTextCharFormat change;
    switch (Style) {
    case TCharStyle::Bold: change.setFontWeight(add ? QFont::Bold : QFont::Normal); break;
    case TCharStyle::Italic: change.setFontItalic(add); break;
    case TCharStyle::Underline: change.setFontUnderline(add); break;
    case TCharStyle::StrikeOut: change.setFontStrikeOut(add); break;
    }
    QTextCursor cursor(&Doc);
    cursor.setPosition(Start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.beginEditBlock();
    cursor.mergeCharFormat(change);
    cursor.endEditBlock();
}

void RemoveFormatting(QTextDocument& Doc, const QTextCharFormat& Format)
{
    const QString text = PlainTextOf(Doc);
    QTextCursor cursor(&Doc);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockFormat(QTextBlockFormat());
    cursor.setBlockCharFormat(Format);
    cursor.insertText(text, Format);
    cursor.endEditBlock();
}
