#pragma once
// Which rules a syntax name stands for, the editor highlighter that applies
// them, and the RTF and HTML exports of a highlighted text.

#include "snippets/highlightrules.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <functional>

class QFont;
class QTextDocument;

// The rules of a built-in language (one of the thirteen names, compared
// exactly); null for any other name.
THlRulesPtr HighlighterByName(const QString& Name);

// The rules for a syntax list entry: a built-in name, else the rule file the
// listing of ProgramDir + "Highlighters/" maps the name to; null for the
// none entry and for names without rules. A rule file that cannot be read
// gives null; OnBrokenFile (when set) is called once per file and run with
// the file's path and the reason.
THlRulesPtr RulesForSyntax(const QString& Name, const QString& ProgramDir,
                           const std::function<void(const QString& File, const QString& Reason)>& OnBrokenFile = {});
// Forgets the files reported and the rules read (tests; a changed folder).
void ResetRuleFileCache();

// The character format of a style.
QTextCharFormat StyleFormat(const THlStyle& Style);

// The editor highlighter: re-scans only the blocks that changed (and the
// following ones while their start state changes).
class TRuleHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit TRuleHighlighter(QTextDocument* Doc);
    void SetRules(THlRulesPtr Rules);
    THlRulesPtr Rules() const { return m_Rules; }

protected:
    void highlightBlock(const QString& Text) override;

private:
    THlRulesPtr m_Rules;
    std::vector<QTextCharFormat> m_Formats;
    std::vector<THlSpan> m_Spans;
};

// Export of a text (lines separated by LF, CR LF or CR) with the rules
// (null: unstyled) in the font.
QString ExportRtf(const QString& Text, const THlRules* Rules, const QFont& Font);
// A whole HTML document: its style sheet stands between "<!--" + CR LF and
// CR LF + "-->" (also without rules); Fragment gives only the <pre> block
// with the same class names. Title is the document title.
QString ExportHtml(const QString& Text, const THlRules* Rules, const QFont& Font, bool Fragment,
                   const QString& Title = QString());
// The class name of a style in the HTML export.
QString HtmlStyleClass(const THlStyle& Style, int Index);

// For the plug-in host, by the rules of a built-in syntax name
// (HighlighterByName; rule files are not used here):
// the HTML fragment of Text, trimmed; "" for a text that is empty then.
QString SnippetCodeHtml(const QString& Text, const QString& SyntaxName, const QFont& Font);
// The style sheet of a whole-document export: the text between the first
// "<!--" + CR LF and the next CR LF + "-->"; "" when either is missing.
QString SnippetCss(const QString& SyntaxName, const QFont& Font);
