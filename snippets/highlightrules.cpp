// Reading rule files and scanning lines by their rules.
#include "snippets/highlightrules.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

// A missing attribute reads as an empty string and so counts as false. Case and outer blanks do
// not matter: " Yes " is true.
bool IsTrue(const QXmlStreamAttributes& A, const char* Name)
{
    const QString V = A.value(QLatin1String(Name)).toString().trimmed().toLower();
    return V == QLatin1String("true") || V == QLatin1String("1") || V == QLatin1String("yes");
}

// An invalid colour means "not set" to StyleFormat and the HTML export. A misspelt colour
// therefore leaves the style without one instead of rejecting the file.
QColor ParseColor(const QString& Text)
{
    if (Text.trimmed().isEmpty())
        return QColor();
    const QColor C = QColor::fromString(Text.trimmed());
    return C.isValid() ? C : QColor();
}

// Reads one document in a single pass. Names are looked up as they occur, so a style must stand
// before the elements that use it. The first failure ends the reading, and the caller gets either
// complete rules or null.
class TRuleReader {
public:
    explicit TRuleReader(const QByteArray& Xml) : m_Xml(Xml) {}

    THlRulesPtr Read(QString* Error)
    {
        auto Rules = std::make_shared<THlRules>();
        m_Rules = Rules.get();
        // Index 0 is reserved for plain text, which lets the scanner treat every style index of 0
        // or below as "no span". A rule that names "text" is accepted but colours nothing.
        m_Rules->Styles.push_back(THlStyle{QStringLiteral("text"), {}, {}, false, false, false});
        if (!Parse())
            return Fail(Error);
        return Rules;
    }

private:
    THlRulesPtr Fail(QString* Error)
    {
        if (Error)
            *Error = m_Error.isEmpty() ? QStringLiteral("not a rule file") : m_Error;
        return nullptr;
    }

    // Keeps the first message, which is closest to the cause, and returns false so that callers
    // can report and leave in one statement.
    bool Error(const QString& Text)
    {
        if (m_Error.isEmpty())
            m_Error = Text;
        return false;
    }

    // The index of a named style; -1 (with an error) when it is not defined.
    int StyleOf(const QXmlStreamAttributes& A)
    {
        const QString Name = A.value(QLatin1String("style")).toString();
        // The first style of a name wins, so a second one with the same name, or one called
        // "text", cannot be reached by rules.
        for (size_t i = 0; i < m_Rules->Styles.size(); ++i)
            if (m_Rules->Styles[i].Name == Name)
                return int(i);
        Error(QStringLiteral("unknown style \"%1\"").arg(Name));
        return -1;
    }

    bool Parse()
    {
        QXmlStreamReader R(m_Xml);
        bool Root = false;
        // atEnd() also becomes true on an XML error, which is why hasError() has to be asked after
        // the loop.
        while (!R.atEnd()) {
            if (R.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QString Tag = R.name().toString();
            const QXmlStreamAttributes A = R.attributes();
            if (!Root) {
                if (Tag != QLatin1String("highlighter"))
                    return Error(QStringLiteral("the root element must be <highlighter>"));
                Root = true;
                m_Rules->Name = A.value(QLatin1String("name")).toString();
                // Without the attribute the rules are case sensitive. This must be known before
                // the children are read, as keywords and regex patterns are stored according to
                // it.
                m_Rules->CaseSensitive = !A.hasAttribute(QLatin1String("casesensitive")) || IsTrue(A, "casesensitive");
                // A missing attribute means the underscore, whereas an empty one means no extra
                // word characters.
                m_Rules->WordChars = A.hasAttribute(QLatin1String("wordchars"))
                                         ? A.value(QLatin1String("wordchars")).toString()
                                         : QStringLiteral("_");
                continue;
            }
            // The nesting of elements is not checked: whatever follows the root's start tag is
            // handled by its name alone. An unknown name is an error, not skipped.
            bool Ok = true;
            if (Tag == QLatin1String("style"))
                Ok = ReadStyle(A);
            else if (Tag == QLatin1String("keywords"))
                Ok = ReadKeywords(A, R.readElementText(QXmlStreamReader::SkipChildElements));
            else if (Tag == QLatin1String("range"))
                Ok = ReadRange(A);
            else if (Tag == QLatin1String("regex"))
                Ok = ReadRegex(A);
            else if (Tag == QLatin1String("number"))
                Ok = (m_Rules->NumberStyle = StyleOf(A)) >= 0;
            else if (Tag == QLatin1String("symbols")) {
                // Naming the style "text" gives 0, which passes here but switches the symbol rule
                // off in HighlightLine. A repeated element replaces the earlier one.
                Ok = (m_Rules->SymbolStyle = StyleOf(A)) >= 0;
                m_Rules->SymbolChars = A.value(QLatin1String("chars")).toString().left(256);
            } else
                Ok = Error(QStringLiteral("unknown element <%1>").arg(Tag));
            if (!Ok)
                return false;
        }
        if (R.hasError())
            return Error(QStringLiteral("XML error at line %1: %2").arg(R.lineNumber()).arg(R.errorString()));
        if (!Root)
            return Error(QStringLiteral("no <highlighter> element"));
        return true;
    }

    bool ReadStyle(const QXmlStreamAttributes& A)
    {
        // The built-in text style counts towards this limit.
        if (int(m_Rules->Styles.size()) >= THlLimits::MaxStyles)
            return Error(QStringLiteral("too many styles"));
        THlStyle S;
        S.Name = A.value(QLatin1String("name")).toString();
        if (S.Name.isEmpty() || S.Name.size() > 40)
            return Error(QStringLiteral("a style needs a short name"));
        S.Foreground = ParseColor(A.value(QLatin1String("color")).toString());
        S.Background = ParseColor(A.value(QLatin1String("background")).toString());
        S.Bold = IsTrue(A, "bold");
        S.Italic = IsTrue(A, "italic");
        S.Underline = IsTrue(A, "underline");
        m_Rules->Styles.push_back(S);
        return true;
    }

    bool ReadKeywords(const QXmlStreamAttributes& A, const QString& Words)
    {
        const int Style = StyleOf(A);
        if (Style < 0)
            return false;
        // Words may be separated by any mix of blanks and line breaks, and an empty element adds
        // none.
        const QStringList List = Words.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        for (const QString& W : List) {
            // Checked before each insert, so once the table is full even a word already in it is
            // refused.
            if (m_Rules->Keywords.size() >= THlLimits::MaxKeywords)
                return Error(QStringLiteral("too many keywords"));
            // Lower-cased here because HighlightLine lower-cases the word it looks up when case
            // does not matter.
            m_Rules->Keywords.insert(m_Rules->CaseSensitive ? W : W.toLower(), Style);
        }
        return true;
    }

    bool ReadRange(const QXmlStreamAttributes& A)
    {
        if (int(m_Rules->Ranges.size()) >= THlLimits::MaxRanges)
            return Error(QStringLiteral("too many ranges"));
        THlRange Range;
        Range.Style = StyleOf(A);
        if (Range.Style < 0)
            return false;
        Range.Begin = A.value(QLatin1String("begin")).toString();
        Range.End = A.value(QLatin1String("end")).toString();
        // Only the begin is required. A range without an end runs to the end of the line, as a
        // line comment does.
        if (Range.Begin.isEmpty() || Range.Begin.size() > THlLimits::MaxDelimiterLength
            || Range.End.size() > THlLimits::MaxDelimiterLength)
            return Error(QStringLiteral("a range needs a begin of up to %1 characters").arg(THlLimits::MaxDelimiterLength));
        const QString Esc = A.value(QLatin1String("escape")).toString();
        if (Esc.size() > 1)
            return Error(QStringLiteral("the escape of a range is one character"));
        if (!Esc.isEmpty())
            Range.Escape = Esc.at(0);
        // Without an end text nothing could close the range on a later line, so the multiline mark
        // is dropped.
        Range.MultiLine = IsTrue(A, "multiline") && !Range.End.isEmpty();
        Range.BeginOfLine = IsTrue(A, "beginofline");
        m_Rules->Ranges.push_back(Range);
        return true;
    }

    bool ReadRegex(const QXmlStreamAttributes& A)
    {
        if (int(m_Rules->Regexes.size()) >= THlLimits::MaxRegexRules)
            return Error(QStringLiteral("too many regex rules"));
        THlRegexRule Rule;
        // The limit must stand at the very start of the pattern, the only place where the regex
        // engine accepts such a setting. It is therefore put before the rule's own text.
        Rule.Style = StyleOf(A);
        if (Rule.Style < 0)
            return false;
        const QString Pattern = A.value(QLatin1String("pattern")).toString();
        if (Pattern.isEmpty() || Pattern.size() > THlLimits::MaxPatternLength)
            return Error(QStringLiteral("a regex pattern must have 1 to %1 characters").arg(THlLimits::MaxPatternLength));
        QRegularExpression::PatternOptions Options = QRegularExpression::NoPatternOption;
        if (!m_Rules->CaseSensitive)
            Options |= QRegularExpression::CaseInsensitiveOption;
        // Every search is bounded by the regex engine's own step limit, so a
        // pattern that backtracks badly fails fast instead of hanging.
        Rule.Pattern = QRegularExpression(QStringLiteral("(*LIMIT_MATCH=%1)").arg(THlLimits::MaxRegexSteps) + Pattern,
                                          Options);
        // Invalid patterns are refused here, so HighlightLine can use the stored ones without
        // checking.
        if (!Rule.Pattern.isValid())
            return Error(QStringLiteral("invalid regex: %1").arg(Rule.Pattern.errorString()));
        m_Rules->Regexes.push_back(Rule);
        return true;
    }

    QByteArray m_Xml;
    // Borrowed from the shared pointer held in Read, and valid only while that runs.
    THlRules* m_Rules = nullptr;
    QString m_Error;
};

bool MatchesAt(const QString& Line, int Pos, const QString& Text, Qt::CaseSensitivity Cs)
{
    // The length is tested first, as mid() would otherwise return a shorter piece at the line's
    // end.
    return Pos + Text.size() <= Line.size() && QStringView(Line).mid(Pos, Text.size()).compare(Text, Cs) == 0;
}

// The end (exclusive) of an open range from Pos on; -1 when the line ends
// first.
int RangeEnd(const THlRange& Range, const QString& Line, int Pos, int Limit, Qt::CaseSensitivity Cs)
{
    if (Range.End.isEmpty())
        return Limit;
    // Limit bounds where the end text may start, not where it stops, so the result can lie a
    // little past Limit.
    for (int i = Pos; i < Limit; ++i) {
        // The escape skips the character after it: in "a\"b" the quote at 3 is passed over and the
        // one at 5 closes, giving 6. An escape equal to the end's first character is not skipped.
        // In 'it''s' the first range then ends at 4 and a new one opens there, which AddSpan joins
        // into one span of 7.
        if (!Range.Escape.isNull() && Line.at(i) == Range.Escape && Range.Escape != Range.End.at(0)) {
            ++i;
            continue;
        }
        if (MatchesAt(Line, i, Range.End, Cs))
            return i + Range.End.size();
    }
    return -1;
}

void AddSpan(std::vector<THlSpan>& Spans, int Start, int Length, int Style)
{
    // Drops plain text and empty pieces, so each stored span has a real style and a positive
    // length.
    if (Length <= 0 || Style <= 0)
        return;
    // Touching spans of one style become one. The scanner only moves forward, so comparing with
    // the last span is enough and the list stays sorted without overlaps.
    if (!Spans.empty() && Spans.back().Style == Style && Spans.back().Start + Spans.back().Length == Start) {
        Spans.back().Length += Length;
        return;
    }
    Spans.push_back(THlSpan{Start, Length, Style});
}

} // namespace

THlRulesPtr ParseHighlightRules(const QByteArray& Xml, QString* Error)
{
    if (Xml.size() > THlLimits::MaxFileBytes) {
        if (Error)
            *Error = QStringLiteral("the rule file is larger than %1 bytes").arg(THlLimits::MaxFileBytes);
        return nullptr;
    }
    return TRuleReader(Xml).Read(Error);
}

THlRulesPtr LoadHighlightRuleFile(const QString& FileName, QString* Error)
{
    QFile F(FileName);
    if (!F.open(QIODevice::ReadOnly)) {
        if (Error)
            *Error = QStringLiteral("cannot read the file");
        return nullptr;
    }
    // One byte more than allowed is read, so that the size check in ParseHighlightRules notices a
    // file that is too large without the whole of it being loaded.
    const QByteArray Data = F.read(THlLimits::MaxFileBytes + 1);
    return ParseHighlightRules(Data, Error);
}

int HighlightLine(const THlRules& Rules, const QString& Line, int StateIn, std::vector<THlSpan>& Spans)
{
    Spans.clear();
    const Qt::CaseSensitivity Cs = Rules.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Text beyond this column gets no spans, which bounds the work on very long lines.
    const int Limit = int(std::min<qsizetype>(Line.size(), THlLimits::MaxScanColumns));
    int Pos = 0;

    // A multi-line range left open by the previous line.
    if (StateIn >= 0 && StateIn < int(Rules.Ranges.size())) {
        const THlRange& Range = Rules.Ranges[StateIn];
        // The search starts at column 0 because the begin text was on an earlier line.
        const int End = RangeEnd(Range, Line, 0, Limit, Cs);
        // Still open, so the same state is passed on. An empty line takes this path as well: it
        // adds no span and keeps the range open.
        if (End < 0) {
            AddSpan(Spans, 0, Limit, Range.Style);
            return StateIn;
        }
        AddSpan(Spans, 0, End, Range.Style);
        Pos = End;
    }

    struct TNextMatch {
        // Lies before every position, so each regex rule searches on its first use.
        int Start = -1;
        int Length = 0;
    };
    std::vector<TNextMatch> NextMatches(Rules.Regexes.size());
    // The regex rules see the line only up to the scan limit.
    const QString Subject = Line.size() > Limit ? Line.left(Limit) : Line;
    // Counted over all regex rules of the line together, not for each one.
    int Searches = 0;

    bool OnlyBlanksBefore = true;
    for (int i = 0; i < Pos; ++i)
        OnlyBlanksBefore = OnlyBlanksBefore && Line.at(i).isSpace();

    while (Pos < Limit) {
        const QChar C = Line.at(Pos);
        // Blanks are passed before any rule is tried, so a range or regex match cannot begin on
        // one, though it may contain some.
        if (C.isSpace()) {
            ++Pos;
            continue;
        }
        // Taken before the flag is cleared, as the current character is the first one that is not
        // blank.
        const bool AtLineStart = OnlyBlanksBefore;
        OnlyBlanksBefore = false;

        // Ranges first, in their order.
        bool Done = false;
        // The first fitting range wins. Where one begin text starts with another, the longer one
        // must come first in the rule file.
        for (size_t r = 0; r < Rules.Ranges.size() && !Done; ++r) {
            const THlRange& Range = Rules.Ranges[r];
            if ((Range.BeginOfLine && !AtLineStart) || !MatchesAt(Line, Pos, Range.Begin, Cs))
                continue;
            const int End = RangeEnd(Range, Line, Pos + int(Range.Begin.size()), Limit, Cs);
            // An unclosed range takes the rest of the line. Only a multi-line one hands its index
            // to the next line; an unclosed string stops here.
            if (End < 0) {
                AddSpan(Spans, Pos, Limit - Pos, Range.Style);
                return Range.MultiLine ? int(r) : -1;
            }
            AddSpan(Spans, Pos, End - Pos, Range.Style);
            Pos = End;
            Done = true;
        }
        if (Done)
            continue;

        // Regex rules: each one searches forward once and keeps where its
        // next match starts, so a line costs one search per match and rule
        // (a pattern that backtracks badly is bounded by the regex engine's
        // own match limit per search). An empty match moves one character on.
        for (size_t r = 0; r < Rules.Regexes.size() && !Done; ++r) {
            TNextMatch& Next = NextMatches[r];
            if (Next.Start < Pos && ++Searches > THlLimits::MaxRegexSearchesPerLine) {
                // The line's budget is spent: the rest of it goes without
                // regex rules.
                Next.Start = Limit;
                Next.Length = 0;
            }
            // A match found at 7 is kept while Pos is below 7. If a range then moves Pos to 12,
            // the stored start is stale and the rule searches again from 12. Limit stands for "no
            // match", since the loop ends before Pos reaches it.
            if (Next.Start < Pos) {
                const QRegularExpressionMatch M = Rules.Regexes[r].Pattern.match(Subject, Pos);
                Next.Start = M.hasMatch() ? int(M.capturedStart()) : Limit;
                Next.Length = M.hasMatch() ? int(M.capturedLength()) : 0;
            }
            if (Next.Start != Pos)
                continue;
            // At least 1, as a match of length 0 would leave Pos where it is and the loop would
            // not end.
            const int Length = std::max(1, Next.Length);
            AddSpan(Spans, Pos, std::min(Length, Limit - Pos), Rules.Regexes[r].Style);
            Pos += Length;
            Done = true;
        }
        if (Done)
            continue;

        if (C.isDigit() && Rules.NumberStyle > 0) {
            int End = Pos + 1;
            // Letters and dots are taken along, so "0x1F" and "12.5px" are one number each, and so
            // is "1..10".
            while (End < Limit && (Line.at(End).isLetterOrNumber() || Line.at(End) == QLatin1Char('.')))
                ++End;
            AddSpan(Spans, Pos, End - Pos, Rules.NumberStyle);
            Pos = End;
            continue;
        }
        if (Rules.IsWordChar(C)) {
            int End = Pos + 1;
            while (End < Limit && Rules.IsWordChar(Line.at(End)))
                ++End;
            if (!Rules.Keywords.isEmpty()) {
                // The whole word is looked up, so a keyword "for" does not colour the start of
                // "format".
                const QString Word = Line.mid(Pos, End - Pos);
                const auto It = Rules.Keywords.constFind(Rules.CaseSensitive ? Word : Word.toLower());
                if (It != Rules.Keywords.constEnd())
                    AddSpan(Spans, Pos, End - Pos, It.value());
            }
            // The word is passed as a whole even when it is no keyword, so no rule is tried in its
            // middle.
            Pos = End;
            continue;
        }
        // Symbols are added one at a time; AddSpan joins neighbours, so ":=" ends up as a single
        // span of 2 when both characters are listed.
        if (Rules.SymbolStyle > 0 && Rules.SymbolChars.contains(C))
            AddSpan(Spans, Pos, 1, Rules.SymbolStyle);
        ++Pos;
    }
    // No range is left open, so the next line starts afresh.
    return -1;
}
