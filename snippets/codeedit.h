#pragma once
// The code editor of the snippet pages: a plain-text editor with line
// numbers in a gutter, the current line highlighted, automatic indentation
// (a new line starts with the blanks of the line before), Tab inserting two
// blanks, word wrap and undo. A TRuleHighlighter colours its text.

#include <QPlainTextEdit>

class TRuleHighlighter;

class TCodeEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TCodeEdit(QWidget* Parent = nullptr);

    TRuleHighlighter* Highlighter() const { return m_Highlighter; }
    void SetWordWrap(bool On);
    // Extra pixels between lines (1 without a highlighter, 0 with one).
    void SetExtraLineSpacing(int Pixels);
    int ExtraLineSpacing() const { return m_ExtraSpacing; }

    int GutterWidth() const;
    void PaintGutter(QPaintEvent* Event);

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void UpdateGutterWidth();
    void UpdateGutter(const QRect& Rect, int Dy);
    void HighlightCurrentLine();

    QWidget* m_Gutter = nullptr;
    TRuleHighlighter* m_Highlighter = nullptr;
    int m_ExtraSpacing = 1;
};
