// The snippet code editor.
#include "snippets/codeedit.h"

#include "snippets/highlighters.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>

namespace {

// A child widget that holds no data: it passes size and painting on to the editor, which alone
// knows the blocks and their positions.
class TGutter : public QWidget {
public:
    explicit TGutter(TCodeEdit* Editor) : QWidget(Editor), m_Editor(Editor) {}
    QSize sizeHint() const override { return QSize(m_Editor->GutterWidth(), 0); }

protected:
    void paintEvent(QPaintEvent* Event) override { m_Editor->PaintGutter(Event); }

private:
    TCodeEdit* m_Editor;
};

} // namespace

// The gutter is created before the signals are connected because UpdateGutter and resizeEvent use
// m_Gutter without a null check. The direct calls at the end set the first state, as the signals
// report only later changes.
TCodeEdit::TCodeEdit(QWidget* Parent) : QPlainTextEdit(Parent)
{
    m_Gutter = new TGutter(this);
    m_Highlighter = new TRuleHighlighter(document());
    setTabChangesFocus(false);
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { UpdateGutterWidth(); });
    connect(this, &QPlainTextEdit::updateRequest, this, &TCodeEdit::UpdateGutter);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TCodeEdit::HighlightCurrentLine);
    UpdateGutterWidth();
    HighlightCurrentLine();
    SetExtraLineSpacing(1);
}

void TCodeEdit::SetWordWrap(bool On)
{
    setLineWrapMode(On ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TCodeEdit::SetExtraLineSpacing(int Pixels)
{
    m_ExtraSpacing = Pixels;
    const QTextBlockFormat First = document()->firstBlock().blockFormat();
    // Any other line height type counts as spacing 0, so asking for 0 on a fresh document returns
    // early.
    const int Shown = First.lineHeightType() == QTextBlockFormat::LineDistanceHeight ? int(First.lineHeight()) : 0;
    // New lines take the spacing of the line they are made from, and a new
    // text starts without: the first line tells what the document has.
    if (Shown == Pixels)
        return;
    QTextBlockFormat F;
    F.setLineHeight(Pixels, QTextBlockFormat::LineDistanceHeight);
    // Applied to the whole document without an undo step and without
    // touching the text.
    const bool Modified = document()->isModified();
    const bool Undo = document()->isUndoRedoEnabled();
    // Switching undo off also clears the undo stack, so the early return above keeps the history
    // when the spacing is already right.
    document()->setUndoRedoEnabled(false);
    QTextCursor C(document());
    C.select(QTextCursor::Document);
    C.mergeBlockFormat(F);
    document()->setUndoRedoEnabled(Undo);
    document()->setModified(Modified);
}

int TCodeEdit::GutterWidth() const
{
    int Digits = 1;
    for (int Max = std::max(1, blockCount()); Max >= 10; Max /= 10)
        ++Digits;
    return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(Digits, 2);
}

void TCodeEdit::UpdateGutterWidth()
{
    setViewportMargins(GutterWidth(), 0, 0, 0);
}

// Dy is the vertical scroll distance: the painted numbers are moved along with the text, and
// otherwise just the strip beside the changed area is repainted. A request that covers the whole
// viewport also recomputes the margin.
void TCodeEdit::UpdateGutter(const QRect& Rect, int Dy)
{
    if (Dy)
        m_Gutter->scroll(0, Dy);
    else
        m_Gutter->update(0, Rect.y(), m_Gutter->width(), Rect.height());
    if (Rect.contains(viewport()->rect()))
        UpdateGutterWidth();
}

void TCodeEdit::resizeEvent(QResizeEvent* Event)
{
    QPlainTextEdit::resizeEvent(Event);
    const QRect R = contentsRect();
    // The gutter fills the strip that the viewport margin leaves free; both take their width from
    // GutterWidth and must keep doing so.
    m_Gutter->setGeometry(QRect(R.left(), R.top(), GutterWidth(), R.height()));
}

void TCodeEdit::PaintGutter(QPaintEvent* Event)
{
    QPainter P(m_Gutter);
    P.fillRect(Event->rect(), palette().color(QPalette::Window));
    QTextBlock Block = firstVisibleBlock();
    int Number = Block.blockNumber();
    int Top = qRound(blockBoundingGeometry(Block).translated(contentOffset()).top());
    int Bottom = Top + qRound(blockBoundingRect(Block).height());
    P.setPen(palette().color(QPalette::PlaceholderText));
    // Each block starts where the one before ends, so wrapped lines of differing height stay
    // aligned and get one number, at their first row. The walk ends below the area to repaint;
    // hidden blocks are not drawn but still counted.
    while (Block.isValid() && Top <= Event->rect().bottom()) {
        if (Block.isVisible() && Bottom >= Event->rect().top())
            P.drawText(0, Top, m_Gutter->width() - 4, fontMetrics().height(), Qt::AlignRight,
                       QString::number(Number + 1));
        Block = Block.next();
        Top = Bottom;
        Bottom = Top + qRound(blockBoundingRect(Block).height());
        ++Number;
    }
}

void TCodeEdit::HighlightCurrentLine()
{
    QList<QTextEdit::ExtraSelection> Extra;
    QTextEdit::ExtraSelection Line;
    Line.format.setBackground(QColor(0xFF, 0xFF, 0xE0));
    Line.format.setProperty(QTextFormat::FullWidthSelection, true);
    Line.cursor = textCursor();
    // The full-width property colours the whole line only for a cursor without a selection. This
    // works on a copy, so the user's selection stays.
    Line.cursor.clearSelection();
    Extra.append(Line);
    setExtraSelections(Extra);
}

void TCodeEdit::keyPressEvent(QKeyEvent* Event)
{
    // The keypad flag is removed so that Enter on the numeric keypad is treated like Return.
    const Qt::KeyboardModifiers Mods = Event->modifiers() & ~Qt::KeypadModifier;
    if (Event->key() == Qt::Key_Tab && Mods == Qt::NoModifier && !isReadOnly()) {
        textCursor().insertText(QStringLiteral("  "));
        return;
    }
    if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && !(Mods & ~Qt::ShiftModifier)
        && !isReadOnly()) {
        // The new line starts with the blanks the current line starts with.
        const QString Line = textCursor().block().text();
        int Indent = 0;
        while (Indent < Line.size() && (Line.at(Indent) == QLatin1Char(' ') || Line.at(Indent) == QLatin1Char('\t')))
            ++Indent;
        const int Column = textCursor().positionInBlock();
        QTextCursor C = textCursor();
        C.beginEditBlock();
        C.insertBlock();
        // Blanks to the right of the cursor move down with the rest of the line, so no more than
        // Column are copied. With 4 leading blanks and the cursor at column 2, 2 are inserted and
        // 2 follow, again 4. The edit block makes break and indentation one undo step.
        C.insertText(Line.left(std::min(Indent, Column)));
        C.endEditBlock();
        setTextCursor(C);
        return;
    }
    QPlainTextEdit::keyPressEvent(Event);
}
