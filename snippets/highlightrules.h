#pragma once
// The highlighting engine of the snippet editors: a set of rules read from
// an XML rule file, and the scanner that splits one line of text into
// styled spans. The built-in languages and the user's "*.hgl" files use the
// same format, so one engine, one editor highlighter and one set of
// exporters serve all of them. The format is described in the README.
//
// Rule files are outside input: the reader caps the file size and the rule
// counts, refuses what it cannot read as a whole (a broken file gives no
// rules and an error text, never part of a file), and the scanner always
// moves forward, so a rule that matches empty text cannot stall it.

#include <QColor>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QHash>

#include <memory>
#include <vector>

// One style: its name (the class name of the HTML export) and its look.
struct THlStyle {
    QString Name;
    QColor Foreground;   // invalid: the editor's text colour
    QColor Background;   // invalid: none
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
};

// A range: text from Begin to End in one style (a string, a comment).
struct THlRange {
    int Style = 0;
    QString Begin;
    QString End;         // empty: the range ends at the end of the line
    QChar Escape;        // null: none; the escape character skips the next one
    bool MultiLine = false;
    bool BeginOfLine = false;   // only at the start of a line (after blanks)
};

struct THlRegexRule {
    int Style = 0;
    QRegularExpression Pattern;
};

// The limits a rule file must keep.
struct THlLimits {
    static constexpr qint64 MaxFileBytes = 1024 * 1024;
    static constexpr int MaxStyles = 64;
    static constexpr int MaxKeywords = 20000;
    static constexpr int MaxRanges = 64;
    static constexpr int MaxRegexRules = 32;
    static constexpr int MaxPatternLength = 500;
    static constexpr int MaxDelimiterLength = 32;
    // Steps one regex search may take, and searches one line may make.
    static constexpr int MaxRegexSteps = 20000;
    static constexpr int MaxRegexSearchesPerLine = 4096;
    // Longer lines are shown unstyled behind this column.
    static constexpr int MaxScanColumns = 20000;
};

// The rules of one language. Style 0 is the default text.
struct THlRules {
    QString Name;
    bool CaseSensitive = true;
    QString WordChars;   // besides letters and digits
    std::vector<THlStyle> Styles;
    QHash<QString, int> Keywords;   // lower case unless CaseSensitive
    std::vector<THlRange> Ranges;
    std::vector<THlRegexRule> Regexes;
    int NumberStyle = -1;
    int SymbolStyle = -1;
    QString SymbolChars;

    bool IsWordChar(QChar C) const { return C.isLetterOrNumber() || WordChars.contains(C); }
};

using THlRulesPtr = std::shared_ptr<const THlRules>;

// Reads the rules from the XML text. Null and an English description in
// Error when the text is not a complete rule file or breaks a limit.
THlRulesPtr ParseHighlightRules(const QByteArray& Xml, QString* Error = nullptr);
// The same for a file (read up to the size limit; a larger file fails).
THlRulesPtr LoadHighlightRuleFile(const QString& FileName, QString* Error = nullptr);

// One styled part of a line.
struct THlSpan {
    int Start = 0;
    int Length = 0;
    int Style = 0;
};

// Scans Line. StateIn is the state the previous line ended in (-1: none,
// otherwise the index of an open multi-line range); the result is the
// state this line ends in. Spans get the non-default parts in order.
int HighlightLine(const THlRules& Rules, const QString& Line, int StateIn, std::vector<THlSpan>& Spans);
