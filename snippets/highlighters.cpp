// Syntax names to rules, the editor highlighter and the exporters.
#include "snippets/highlighters.h"

#include "core/rtf.h"
#include "core/syntaxnames.h"

#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <array>

namespace {

// The built-in languages and their rule files in the program's resources.
struct TBuiltIn {
    const char* Name;
    const char* File;
};
// HighlighterByName compares these names exactly, and RulesForSyntax asks BuiltInSyntaxNames()
// first, so both lists must agree: a name that stands only in the other list gets null rules and
// no rule file is tried for it.
constexpr std::array<TBuiltIn, 13> BuiltIns{{
    {"Assembler", "assembler.xml"}, {"C++", "cpp.xml"},         {"C#", "csharp.xml"},
    {"HTML", "html.xml"},           {"Java", "java.xml"},       {"JScript", "jscript.xml"},
    {"Pascal", "pascal.xml"},       {"Perl", "perl.xml"},       {"PHP", "php.xml"},
    {"Python", "python.xml"},       {"SQL", "sql.xml"},         {"VBScript", "vbscript.xml"},
    {"Visual Basic", "visualbasic.xml"},
}};

// What was last read from one rule file, with the size and time that tell whether it has changed
// since. Rules is null when the read failed, so a broken file is not parsed again until it
// changes.
struct TCachedFile {
    QDateTime Modified;
    // No file has this size, so an entry just created by operator[] counts as out of date.
    qint64 Size = -1;
    THlRulesPtr Rules;
};

// Built on first use and kept for the run. None of the three static containers here has a lock, so
// their users must stay on one thread.
QHash<QString, THlRulesPtr>& BuiltInCache()
{
    static QHash<QString, THlRulesPtr> Cache;
    return Cache;
}

QHash<QString, TCachedFile>& FileCache()
{
    static QHash<QString, TCachedFile> Cache;
    return Cache;
}

// Kept apart from the file cache so that a file edited but still broken is read again without a
// second report.
QSet<QString>& ReportedFiles()
{
    static QSet<QString> Reported;
    return Reported;
}

// HexRgb gives the form #rrggbb and drops any alpha value.
QString CssColor(const QColor& C)
{
    return C.name(QColor::HexRgb);
}

} // namespace

THlRulesPtr HighlighterByName(const QString& Name)
{
    for (const TBuiltIn& B : BuiltIns) {
        if (Name != QLatin1String(B.Name))
            continue;
        auto& Cache = BuiltInCache();
        const auto It = Cache.constFind(Name);
        if (It != Cache.constEnd())
            return It.value();
        QFile F(QStringLiteral(":/highlighters/") + QLatin1String(B.File));
        THlRulesPtr Rules;
        if (F.open(QIODevice::ReadOnly))
            Rules = ParseHighlightRules(F.readAll());
        // A null result is stored too, so a resource that cannot be opened or parsed is tried once
        // only.
        Cache.insert(Name, Rules);
        return Rules;
    }
    return nullptr;
}

THlRulesPtr RulesForSyntax(const QString& Name, const QString& ProgramDir,
                           const std::function<void(const QString&, const QString&)>& OnBrokenFile)
{
    // Built-in names win over rule files: a file listed under such a name is not looked at.
    if (BuiltInSyntaxNames().contains(Name))
        return HighlighterByName(Name);
    const QString Path = HighlighterFileFor(ProgramDir, Name);
    if (Path.isEmpty())
        return nullptr;
    const QFileInfo Info(Path);
    // Creates an empty entry for a new path. The reference points into the hash and is used again
    // after OnBrokenFile, so that callback must not add to or clear the file cache.
    TCachedFile& Entry = FileCache()[Path];
    // Both values must match. A file saved with the same length but a new time is read again, and
    // so is one whose length alone differs.
    if (Entry.Size == Info.size() && Entry.Modified == Info.lastModified())
        return Entry.Rules;
    QString Error;
    Entry.Rules = LoadHighlightRuleFile(Path, &Error);
    Entry.Size = Info.size();
    Entry.Modified = Info.lastModified();
    if (!Entry.Rules && OnBrokenFile && !ReportedFiles().contains(Path)) {
        // Marked before the call, so a callback that leads back here with the same path does not
        // report it twice.
        ReportedFiles().insert(Path);
        OnBrokenFile(Path, Error);
    }
    return Entry.Rules;
}

void ResetRuleFileCache()
{
    FileCache().clear();
    ReportedFiles().clear();
}

QTextCharFormat StyleFormat(const THlStyle& Style)
{
    // Only what the style sets goes into the format. Unset properties stay absent, so merging it
    // over a base format, as ExportRtf does, keeps the base font and colours.
    QTextCharFormat F;
    if (Style.Foreground.isValid())
        F.setForeground(Style.Foreground);
    if (Style.Background.isValid())
        F.setBackground(Style.Background);
    if (Style.Bold)
        F.setFontWeight(QFont::Bold);
    if (Style.Italic)
        F.setFontItalic(true);
    if (Style.Underline)
        F.setFontUnderline(true);
    return F;
}

// ---- editor highlighter ----------------------------------------------------

TRuleHighlighter::TRuleHighlighter(QTextDocument* Doc) : QSyntaxHighlighter(Doc) {}

void TRuleHighlighter::SetRules(THlRulesPtr Rules)
{
    m_Rules = std::move(Rules);
    // m_Formats runs parallel to Styles and highlightBlock indexes it without a check, so it must
    // be rebuilt before the rehighlight below.
    m_Formats.clear();
    if (m_Rules)
        for (const THlStyle& S : m_Rules->Styles)
            m_Formats.push_back(StyleFormat(S));
    // Needed for null rules as well: the new pass is what removes the old colours.
    rehighlight();
}

void TRuleHighlighter::highlightBlock(const QString& Text)
{
    if (!m_Rules) {
        setCurrentBlockState(-1);
        return;
    }
    // The block state is the index of the multi-line range still open at the line's end, or -1.
    // The first block gets -1 as its previous state. m_Spans is a member so that its memory is
    // reused from block to block.
    const int State = HighlightLine(*m_Rules, Text, previousBlockState(), m_Spans);
    for (const THlSpan& S : m_Spans)
        setFormat(S.Start, S.Length, m_Formats[size_t(S.Style)]);
    // Qt goes on to the next block when this value differs from the old one, which carries an
    // opened or closed comment down the text.
    setCurrentBlockState(State);
}

// ---- exporters ---------------------------------------------------------------

namespace {

QStringList SplitLines(const QString& Text)
{
    QString T = Text;
    // CR LF must go first. With the lone CR replaced first, "a\r\nb" would become "a\n\nb" and
    // gain an empty line.
    T.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    T.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return T.split(QLatin1Char('\n'));
}

// Calls Part for the unstyled and styled pieces of every line in order,
// and LineEnd after each line but the last.
template <class TPart, class TLineEnd>
void WalkStyled(const QString& Text, const THlRules* Rules, TPart Part, TLineEnd LineEnd)
{
    const QStringList Lines = SplitLines(Text);
    std::vector<THlSpan> Spans;
    // No range is open before the first line; from then on each line's result feeds the next one.
    int State = -1;
    for (qsizetype l = 0; l < Lines.size(); ++l) {
        const QString& Line = Lines.at(l);
        if (Rules) {
            State = HighlightLine(*Rules, Line, State, Spans);
        } else {
            Spans.clear();
        }
        // Pos is the end of what was already passed on. For "x = 1;" with a number span at 4 of
        // length 1, Part gets "x = " with 0, "1" with the number style and ";" with 0. This relies
        // on spans that are in order and do not overlap.
        int Pos = 0;
        for (const THlSpan& S : Spans) {
            if (S.Start > Pos)
                Part(QStringView(Line).mid(Pos, S.Start - Pos), 0);
            Part(QStringView(Line).mid(S.Start, S.Length), S.Style);
            Pos = S.Start + S.Length;
        }
        // Covers the tail after the last span, which includes everything beyond the scan limit, so
        // no text is lost. An empty line makes no Part call but still gets its LineEnd.
        if (Pos < Line.size())
            Part(QStringView(Line).mid(Pos), 0);
        if (l + 1 < Lines.size())
            LineEnd();
    }
}

} // namespace

QString ExportRtf(const QString& Text, const THlRules* Rules, const QFont& Font)
{
    // The styled text goes into a document, which the program's RTF writer
    // turns into RTF (escaping, colour and font tables included).
    QTextDocument Doc;
    Doc.setDefaultFont(Font);
    QTextCursor Cursor(&Doc);
    QTextCharFormat Base;
    Base.setFont(Font);
    // Indexed like Styles. Each format is the base with the style merged over it, so a style
    // without a colour still carries the font.
    std::vector<QTextCharFormat> Formats;
    if (Rules)
        for (const THlStyle& S : Rules->Styles) {
            QTextCharFormat F = Base;
            F.merge(StyleFormat(S));
            Formats.push_back(F);
        }
    Cursor.beginEditBlock();
    // Style 0 uses Base. Line ends become new blocks that are given Base too, so an empty line
    // keeps the font and no style runs over from the line before.
    WalkStyled(
        Text, Rules,
        [&](QStringView Piece, int Style) {
            Cursor.insertText(Piece.toString(), Style > 0 && size_t(Style) < Formats.size() ? Formats[size_t(Style)] : Base);
        },
        [&] { Cursor.insertBlock(QTextBlockFormat(), Base); });
    Cursor.endEditBlock();
    return DocumentToRtf(Doc);
}

QString HtmlStyleClass(const THlStyle& Style, int Index)
{
    // Only ASCII letters and digits are kept, which suits both the class attribute and the CSS
    // selector. The index keeps names unique: style 3 called "Line Comment" gives
    // "hvm3-linecomment", and one with no usable characters gives "hvm3".
    QString Name;
    for (QChar C : Style.Name)
        if (C.isLetterOrNumber() && C.unicode() < 128)
            Name += C.toLower();
    return QStringLiteral("hvm%1%2").arg(Index).arg(Name.isEmpty() ? QString() : QLatin1Char('-') + Name);
}

QString ExportHtml(const QString& Text, const THlRules* Rules, const QFont& Font, bool Fragment, const QString& Title)
{
    const QString Crlf = QStringLiteral("\r\n");
    QString Body;
    Body.reserve(Text.size() * 2);
    Body += QStringLiteral("<pre class=\"hvmcode\"><code>");
    WalkStyled(
        Text, Rules,
        [&](QStringView Piece, int Style) {
            // Each piece is escaped on its own before the span tags are added, so the markup
            // itself stays intact.
            const QString Escaped = Piece.toString().toHtmlEscaped();
            if (Style > 0 && Rules) {
                Body += QStringLiteral("<span class=\"%1\">").arg(HtmlStyleClass(Rules->Styles[size_t(Style)], Style));
                Body += Escaped;
                Body += QStringLiteral("</span>");
            } else {
                Body += Escaped;
            }
        },
        [&] { Body += Crlf; });
    Body += QStringLiteral("</code></pre>");
    // The fragment has class names but no styles; SnippetCss supplies the matching sheet when
    // given the same syntax name.
    if (Fragment)
        return Body;

    QString Css;
    Css += QStringLiteral("body { background-color: #ffffff; color: #000000; }") + Crlf;
    // The apostrophe is removed because the family stands between single quotes. A font sized in
    // pixels reports a point size of -1 and gets 10pt.
    Css += QStringLiteral("pre.hvmcode { font-family: '%1', monospace; font-size: %2pt; }")
               .arg(Font.family().toHtmlEscaped().remove(QLatin1Char('\'')))
               .arg(Font.pointSizeF() > 0 ? Font.pointSizeF() : 10)
           + Crlf;
    if (Rules)
        for (size_t i = 1; i < Rules->Styles.size(); ++i) {
            const THlStyle& S = Rules->Styles[i];
            QString Rule = QLatin1Char('.') + HtmlStyleClass(S, int(i)) + QStringLiteral(" {");
            if (S.Foreground.isValid())
                Rule += QStringLiteral(" color: %1;").arg(CssColor(S.Foreground));
            if (S.Background.isValid())
                Rule += QStringLiteral(" background-color: %1;").arg(CssColor(S.Background));
            if (S.Bold)
                Rule += QStringLiteral(" font-weight: bold;");
            if (S.Italic)
                Rule += QStringLiteral(" font-style: italic;");
            if (S.Underline)
                Rule += QStringLiteral(" text-decoration: underline;");
            Css += Rule + QStringLiteral(" }") + Crlf;
        }
    QString Doc;
    Doc += QStringLiteral("<!DOCTYPE html>") + Crlf;
    Doc += QStringLiteral("<html>") + Crlf + QStringLiteral("<head>") + Crlf;
    Doc += QStringLiteral("<meta charset=\"utf-8\">") + Crlf;
    Doc += QStringLiteral("<title>%1</title>").arg(Title.toHtmlEscaped()) + Crlf;
    Doc += QStringLiteral("<style type=\"text/css\">") + Crlf;
    // SnippetCss searches for exactly these markers and line breaks, so the two must change
    // together.
    Doc += QStringLiteral("<!--") + Crlf + Css + Crlf + QStringLiteral("-->") + Crlf;
    Doc += QStringLiteral("</style>") + Crlf + QStringLiteral("</head>") + Crlf;
    Doc += QStringLiteral("<body>") + Crlf + Body + Crlf + QStringLiteral("</body>") + Crlf;
    Doc += QStringLiteral("</html>") + Crlf;
    return Doc;
}

QString SnippetCodeHtml(const QString& Text, const QString& SyntaxName, const QFont& Font)
{
    // Also takes the indent off the first line, while the later lines keep theirs.
    const QString Trimmed = Text.trimmed();
    if (Trimmed.isEmpty())
        return QString();
    // The shared pointer must outlive the raw pointer passed on below. An unknown name gives null
    // and thus plain, escaped text.
    const THlRulesPtr Rules = HighlighterByName(SyntaxName);
    return ExportHtml(Trimmed, Rules.get(), Font, true);
}

QString SnippetCss(const QString& SyntaxName, const QFont& Font)
{
    const THlRulesPtr Rules = HighlighterByName(SyntaxName);
    // The sample text is arbitrary: the sheet depends on the rules and the font alone.
    const QString Doc = ExportHtml(QStringLiteral("Export := Halvorn;"), Rules.get(), Font, false);
    const QString Open = QStringLiteral("<!--\r\n");
    const qsizetype Start = Doc.indexOf(Open);
    if (Start < 0)
        return QString();
    const qsizetype From = Start + Open.size();
    // The sheet ends with a line break of its own before this marker, so the result keeps the CR
    // LF after its last rule.
    const qsizetype End = Doc.indexOf(QStringLiteral("\r\n-->"), From);
    return End < 0 ? QString() : Doc.mid(From, End - From);
}
