/*
 * Text helpers that work on their arguments and return new strings, apart from SplitToList, which
 * fills the caller's list. VersionAtLeast reads its fields through GetToken. Both HTML encoders
 * run HtmlEscape first and then replace the characters above 127 through the global table
 * SpecialChars, using the Windows-1252 decoder to get from a character to its table code. The
 * table is read at each call, so the output depends on what it holds at that moment.
 * WidgetTextToCrLf builds on CrLfToWidgetText, and the text form of UrlEncode on the byte form.
 */
#include "core/strutils.h"

#include "core/specialchars.h"
#include "core/textcodec.h"

QString ReplaceAll(const QString& S, const QString& Find, const QString& Repl, bool IgnoreCase)
{
    // An empty Find would match at every position without moving "from" forward, and the loop
    // below would not end.
    if (Find.isEmpty() || S.isEmpty())
        return S;
    const Qt::CaseSensitivity cs = IgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString result;
    result.reserve(S.size());
    qsizetype from = 0;
    for (;;) {
        const qsizetype p = S.indexOf(Find, from, cs);
        if (p < 0)
            break;
        // Adds the untouched stretch since the last match. "xaay" with "a" -> "aa": the match at 1
        // adds "x" and "aa", the match at 2 adds nothing and "aa", and the rest "y" gives
        // "xaaaay".
        result += QStringView(S).mid(from, p - from);
        result += Repl;
        // The position counts in S, not in the result, so the length of Repl has no influence on
        // the search.
        from = p + Find.size();
    }
    result += QStringView(S).mid(from);
    return result;
}

int TokenCount(const QString& S, const QString& Delim)
{
    if (S.isEmpty() || Delim.isEmpty())
        return 0;
    int count = 0;
    // The search moves on by one character, not by the length of Delim: "aa" is found in "aaa" at
    // 0 and at 1, which gives 2.
    for (qsizetype p = S.indexOf(Delim); p >= 0; p = S.indexOf(Delim, p + 1))
        ++count;
    return count;
}

QString GetToken(const QString& S, const QString& Delim, int N)
{
    if (N < 1 || Delim.isEmpty())
        return QString();
    qsizetype start = 0;
    // Skips N - 1 delimiters. For field 2 of "a.b.c" start becomes 2, the next delimiter is at 3,
    // and the field is "b". Running out of delimiters here means that the field does not exist.
    for (int i = 1; i < N; ++i) {
        const qsizetype p = S.indexOf(Delim, start);
        if (p < 0)
            return QString();
        start = p + Delim.size();
    }
    // When S ends with a delimiter, start may equal the length of S; nothing is found then and mid
    // gives the empty last field.
    const qsizetype end = S.indexOf(Delim, start);
    return end < 0 ? S.mid(start) : S.mid(start, end - start);
}

void SplitToList(QStringList& List, const QString& S, const QString& Delim)
{
    List.clear();
    if (S.isEmpty())
        return;
    // Without a delimiter the whole text is one field; the loop below could not advance with an
    // empty Delim.
    if (Delim.isEmpty()) {
        List.append(S);
        return;
    }
    qsizetype start = 0;
    // This condition drops the empty last field: in "a,b," start reaches 4, the length, after "b".
    // A leading delimiter still gives an empty first field.
    while (start < S.size()) {
        const qsizetype p = S.indexOf(Delim, start);
        if (p < 0) {
            List.append(S.mid(start));
            break;
        }
        List.append(S.mid(start, p - start));
        start = p + Delim.size();
    }
}

namespace {

qint64 VersionField(const QString& V, int N)
{
    bool ok = false;
    // The whole field must be a number: "3b", an empty field or one too large for 64 bits clears
    // ok and counts as 0.
    const qint64 n = GetToken(V, QStringLiteral("."), N).toLongLong(&ok);
    return ok ? n : 0;
}

} // namespace

bool VersionAtLeast(const QString& A, const QString& B)
{
    const QString a = (A.isEmpty() ? QStringLiteral("0") : A) + QStringLiteral(".0.0.0");
    const QString b = (B.isEmpty() ? QStringLiteral("0") : B) + QStringLiteral(".0.0.0");
    for (int i = 1; i <= 4; ++i) {
        const qint64 x = VersionField(a, i);
        const qint64 y = VersionField(b, i);
        // The first differing field decides, by number and not by text: "1.10" is above "1.9"
        // because 10 > 9.
        if (x != y)
            return x > y;
    }
    return true;
}

QString StripAccelerators(const QString& S)
{
    QString r = S;
    // The pairs are parked as character 3 while the single markers are removed, then come back as
    // one "&". The order matters: removing first would take the pairs too. "A&&&B" ends as "A&B".
    r.replace(QStringLiteral("&&"), QString(QChar(3)));
    r.remove(QLatin1Char('&'));
    r.replace(QChar(3), QLatin1Char('&'));
    return r;
}

QString EscapeAccelerators(const QString& S)
{
    QString r;
    r.reserve(S.size() + 4);
    // CR LF gives a single blank, since the CR is dropped and only the LF is replaced.
    for (QChar c : S) {
        if (c == QLatin1Char('&'))
            r += QStringLiteral("&&");
        else if (c == QLatin1Char('\r'))
            continue;
        else if (c == QLatin1Char('\n'))
            r += QLatin1Char(' ');
        else
            r += c;
    }
    return r;
}

QString HtmlEscape(const QString& S)
{
    QString r;
    r.reserve(S.size() + S.size() / 8);
    // Each source character is looked at once, so the "&" of an inserted entity is not escaped
    // again: "<" gives "&lt;" and not "&amp;lt;".
    for (QChar c : S) {
        switch (c.unicode()) {
        case '&': r += QStringLiteral("&amp;"); break;
        case '"': r += QStringLiteral("&quot;"); break;
        case '<': r += QStringLiteral("&lt;"); break;
        case '>': r += QStringLiteral("&gt;"); break;
        default: r += c;
        }
    }
    return r;
}

namespace {

// Code of a character in Windows-1252, or -1. The table file is indexed by
// these codes; the five bytes that code page leaves undefined stand for the
// C1 control of the same number, as the text decoder reads them.
int Windows1252Code(char32_t Ch)
{
    if (Ch < 0x80 || (Ch >= 0xA0 && Ch <= 0xFF))
        return int(Ch);
    // The characters of 0x80..0x9F as the text decoder reads them.
    static const QString High = [] {
        // Decoding the 32 bytes in order puts the character of code 0x80 + i at index i. This is
        // done once, at the first call that gets here.
        QByteArray Bytes;
        for (int c = 0x80; c <= 0x9F; ++c)
            Bytes.append(char(c));
        return DecodeWindows1252(Bytes);
    }();
    // The cast below keeps only 16 bits; without this test U+120AC would be taken for U+20AC, the
    // euro sign.
    if (Ch > 0xFFFF)
        return -1;
    const qsizetype i = High.indexOf(QChar(char16_t(Ch)));
    return i < 0 ? -1 : int(0x80 + i);
}

// The table entry of a character above 127: the entry whose text is that
// character (a table written for another code page still works), else the
// entry at its Windows-1252 code when that entry gives no text of its own.
const TSpecialChar* FindSpecialChar(char32_t Ch, const QString& Text)
{
    // The first entry with a matching text wins. The returned pointer refers into SpecialChars and
    // must not be deleted.
    for (int code = 128; code < 256; ++code)
        if (!SpecialChars[code].Text.isEmpty() && SpecialChars[code].Text == Text)
            return &SpecialChars[code];
    const int code = Windows1252Code(Ch);
    // An entry with a text of its own is refused here: the loop above has already shown that it
    // describes another character. The test for 128 also sorts out the -1 of an unknown character.
    if (code >= 128 && SpecialChars[code].Text.isEmpty())
        return &SpecialChars[code];
    return nullptr;
}

QString HtmlEncode(const QString& S, bool Named)
{
    // Escaping has to come first, or it would turn the "&" of the entities added below into
    // "&amp;". What it inserts is ASCII and passes through the loop unchanged.
    const QString escaped = HtmlEscape(S);
    QString r;
    r.reserve(escaped.size() + escaped.size() / 4);
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const QChar c = escaped.at(i);
        if (c.unicode() < 128) {
            r += c;
            continue;
        }
        char32_t ch = c.unicode();
        QString text(c);
        // A surrogate pair is one character and must give one entity, so the low half is consumed
        // here. U+1F600 becomes "&#128512;" when the table has no entry for it.
        if (c.isHighSurrogate() && i + 1 < escaped.size() && escaped.at(i + 1).isLowSurrogate()) {
            ch = QChar::surrogateToUcs4(c, escaped.at(i + 1));
            text += escaped.at(++i);
        }
        const TSpecialChar* entry = FindSpecialChar(ch, text);
        // An entry may lack either form, so each is tested: an empty Named falls back to Numeric,
        // and with both empty the code point is written.
        if (entry && Named && !entry->Named.isEmpty())
            r += entry->Named;
        else if (entry && !entry->Numeric.isEmpty())
            r += entry->Numeric;
        else
            r += QStringLiteral("&#") + QString::number(quint32(ch)) + QLatin1Char(';');
    }
    return r;
}

} // namespace

QString HtmlEncodeNamed(const QString& S)
{
    return HtmlEncode(S, true);
}

QString HtmlEncodeNumeric(const QString& S)
{
    return HtmlEncode(S, false);
}

QByteArray Utf8EncodeStr(const QString& S)
{
    return S.toUtf8();
}

QString BytesToHex(const QByteArray& Bytes)
{
    return QString::fromLatin1(Bytes.toHex().toUpper());
}

QString UrlEncode(const QByteArray& Bytes, const QString& Options)
{
    // Options is a set of single-character switches; their order and repetition make no
    // difference.
    const bool plus = Options.contains(QLatin1Char('+'));
    const bool amp = Options.contains(QLatin1Char('&'));
    const bool angle = Options.contains(QLatin1Char('<')) || Options.contains(QLatin1Char('>'));
    static const char Hex[] = "0123456789ABCDEF";
    QString r;
    r.reserve(Bytes.size() * 3);
    for (char ch : Bytes) {
        // The unsigned value is needed for the shift below, where a negative char would give a
        // negative index into Hex. Byte 0xE9 gives the digits 14 and 9, hence "%E9".
        const unsigned char b = static_cast<unsigned char>(ch);
        // Only ASCII letters and digits pass, so punctuation is encoded as well: "-" gives "%2D".
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9'))
            r += QLatin1Char(ch);
        else if (b == ' ' && plus)
            r += QLatin1Char('+');
        else if (b == '&' && amp)
            r += QStringLiteral("&amp;");
        else if (b == '<' && angle)
            r += QStringLiteral("&lt;");
        else if (b == '>' && angle)
            r += QStringLiteral("&gt;");
        else {
            r += QLatin1Char('%');
            r += QLatin1Char(Hex[b >> 4]);
            r += QLatin1Char(Hex[b & 15]);
        }
    }
    return r;
}

QString UrlEncode(const QString& S, const QString& Options)
{
    return UrlEncode(S.toUtf8(), Options);
}

QString CrLfToWidgetText(const QString& Stored)
{
    QString Text = Stored;
    // Pairs go first; if lone CRs were replaced before them, each CR LF would become two line
    // breaks.
    Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return Text;
}

QString WidgetTextToCrLf(const QString& WidgetText)
{
    // Reducing all line ends to LF first keeps an existing CR LF from growing into CR CR LF, so a
    // text already in stored form comes out unchanged.
    QString Text = CrLfToWidgetText(WidgetText);
    Text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return Text;
}

// Trimming removes every character up to and including the blank at both
// ends (blanks, TABs, line breaks, other controls), so a non-breaking space
// or another visible character at the end of a text stays.
static bool IsTrimmed(QChar c)
{
    return c.unicode() <= 0x20;
}

QString TrimText(const QString& s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    // The test b < e stops a text of blanks only at its end; the second loop then has nothing to
    // do and the result is empty.
    while (b < e && IsTrimmed(s[b]))
        ++b;
    while (e > b && IsTrimmed(s[e - 1]))
        --e;
    return (b == 0 && e == s.size()) ? s : s.mid(b, e - b);
}

QStringList SplitLines(const QString& Text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(Text.mid(start, i - start));
            // CR LF counts as one break; without skipping the LF, "a\r\nb" would get an empty line
            // between "a" and "b".
            if (c == QLatin1Char('\r') && i + 1 < n && Text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    // Adds the text after the last break. "a\n" leaves nothing and gives one line, "\n" gives one
    // empty line, and an empty text gives no lines.
    if (start < n)
        lines.append(Text.mid(start));
    return lines;
}
