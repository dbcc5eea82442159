// RTF reader: a single pass over the text with an explicit group stack.
//
// Every group ("{ ... }") saves the character and paragraph state and the
// destination it is in; "}" restores it. Text goes to the destination of the
// current group: the document, the font table, the colour table, or nowhere
// for destinations this program does not show (pictures, style sheets,
// document information, "\*" destinations and the like). Text is collected
// and inserted into the document in runs of one format.
//
// Limits that keep hostile input harmless: the group stack has a fixed cap
// (deeper groups share the state of the deepest saved one), numeric
// parameters saturate, "\binN" skips at most the rest of the input, and every
// loop advances through the input, so the time is linear in its length.

#include "core/rtf.h"
#include "core/textcodec.h"

#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Groups nested deeper than this share the state of the deepest saved group.
constexpr std::size_t kMaxGroupDepth = 512;
// Control words are at most 32 letters long; longer ones are read in full
// but only this many letters are kept (they match no known word then).
constexpr int kMaxWordLength = 32;
// Largest font size accepted, in half points (1638 points).
constexpr int kMaxHalfPoints = 3276;
// Largest "\ucN" accepted; real writers use 0 to 2.
constexpr int kMaxUnicodeSkip = 16;

enum class TDest : std::uint8_t { Text, FontTable, ColorTable, Skip };

enum class TVAlign : std::uint8_t { Normal, Super, Sub };

struct TCharState {
    int Font = -1;        // font number; -1 = the default font (\deff)
    int HalfPoints = 24;  // RTF's default size is 12 points
    // Double-byte (CJK) text has associated properties of its own: the
    // font and size given by \af and \afs after \dbch; -1 = as for the
    // other text.
    int WideFont = -1;
    int WideHalfPoints = -1;
    bool WideRun = false;     // \dbch: the text that follows is double-byte text
    bool WideTarget = false;  // \af and \afs set the double-byte properties
    bool Hidden = false;      // \v: hidden text, not shown
    bool Deleted = false;     // \deleted: text a revision removed
    int Color = 0;        // colour table index; 0 is normally "auto"
    int Back = 0;         // colour table index of the background; 0 = none
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strike = false;
    TVAlign VAlign = TVAlign::Normal;
};

enum class TAlign : std::uint8_t { Left, Center, Right, Justify };

struct TGroupState {
    TCharState Char;
    TAlign Align = TAlign::Left;
    int UnicodeSkip = 1;  // \ucN: fallback characters after each \uN
    TDest Dest = TDest::Text;
};

struct TFontEntry {
    QString Name;
    int Charset = -1;   // -1: not given, the document code page applies
    int CodePage = 0;   // \cpgN of the entry; 0 = not given
};

enum class TWord : std::uint8_t {
    // document header
    Rtf, Ansi, Mac, Pc, Pca, AnsiCpg, DefFont, UnicodeSkip, Unicode,
    // destinations
    FontTable, ColorTable, SkipDest, Bin,
    // font and colour tables
    FontCharset, FontCodePage, Red, Green, Blue,
    // character formatting
    Plain, Font, FontSize, Color, Background, Bold, Italic, Underline,
    UnderlineNone, Strike, Super, Sub, NoSuperSub, Up, Down, Hidden, Deleted,
    // associated character properties
    LowChars, HighChars, WideChars, RtlChars, LtrChars, AssocFont, AssocFontSize,
    // paragraphs
    Pard, AlignLeft, AlignCenter, AlignRight, AlignJustify, Par,
    // text
    Line, Tab, Cell, Char,
};

struct TWordInfo {
    TWord Word;
    char16_t Char = 0;  // for TWord::Char
};

const std::unordered_map<std::string_view, TWordInfo>& WordTable()
{
    static const std::unordered_map<std::string_view, TWordInfo> table = [] {
        std::unordered_map<std::string_view, TWordInfo> t;
        const std::pair<std::string_view, TWord> words[] = {
            {"rtf", TWord::Rtf}, {"ansi", TWord::Ansi}, {"mac", TWord::Mac},
            {"pc", TWord::Pc}, {"pca", TWord::Pca}, {"ansicpg", TWord::AnsiCpg},
            {"deff", TWord::DefFont}, {"uc", TWord::UnicodeSkip}, {"u", TWord::Unicode},
            {"fonttbl", TWord::FontTable}, {"colortbl", TWord::ColorTable}, {"bin", TWord::Bin},
            {"fcharset", TWord::FontCharset}, {"cpg", TWord::FontCodePage},
            {"red", TWord::Red}, {"green", TWord::Green}, {"blue", TWord::Blue},
            {"plain", TWord::Plain}, {"f", TWord::Font}, {"fs", TWord::FontSize},
            {"cf", TWord::Color}, {"cb", TWord::Background}, {"highlight", TWord::Background},
            {"chcbpat", TWord::Background},
            {"b", TWord::Bold}, {"i", TWord::Italic},
            {"ulnone", TWord::UnderlineNone},
            {"strike", TWord::Strike}, {"striked", TWord::Strike},
            {"super", TWord::Super}, {"sub", TWord::Sub}, {"nosupersub", TWord::NoSuperSub},
            {"up", TWord::Up}, {"dn", TWord::Down}, {"v", TWord::Hidden}, {"deleted", TWord::Deleted},
            {"loch", TWord::LowChars}, {"hich", TWord::HighChars}, {"dbch", TWord::WideChars},
            {"rtlch", TWord::RtlChars}, {"ltrch", TWord::LtrChars},
            {"af", TWord::AssocFont}, {"afs", TWord::AssocFontSize},
            {"pard", TWord::Pard}, {"ql", TWord::AlignLeft}, {"qc", TWord::AlignCenter},
            {"qr", TWord::AlignRight}, {"qj", TWord::AlignJustify}, {"qd", TWord::AlignJustify},
            {"par", TWord::Par}, {"sect", TWord::Par}, {"page", TWord::Par}, {"row", TWord::Par},
            {"line", TWord::Line}, {"tab", TWord::Tab}, {"cell", TWord::Cell},
            {"nestcell", TWord::Cell},
        };
        for (const auto& [name, word] : words)
            t.emplace(name, TWordInfo{word});
        // Every underline kind shows as a plain underline.
        for (std::string_view u : {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave",
                                   "ulldash", "ulth", "ulthd", "ulthdash", "ulthdashd",
                                   "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave"})
            t.emplace(u, TWordInfo{TWord::Underline});
        const std::pair<std::string_view, char16_t> chars[] = {
            {"emdash", 0x2014}, {"endash", 0x2013}, {"emspace", 0x2003}, {"enspace", 0x2002},
            {"qmspace", 0x2005}, {"bullet", 0x2022}, {"lquote", 0x2018}, {"rquote", 0x2019},
            {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"zwj", 0x200D}, {"zwnj", 0x200C},
            {"ltrmark", 0x200E}, {"rtlmark", 0x200F},
        };
        for (const auto& [name, ch] : chars)
            t.emplace(name, TWordInfo{TWord::Char, ch});
        // Destinations whose content is not part of the visible text.
        for (std::string_view d : {
                 "stylesheet", "info", "pict", "object", "objdata", "objclass", "result",
                 "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr",
                 "footerf", "footnote", "annotation", "atnid", "atnauthor", "atndate", "atnicn",
                 "atnref", "atntime", "atrfstart", "atrfend", "xe", "tc", "txe", "rxe",
                 "bkmkstart", "bkmkend", "fldinst", "themedata", "colorschememapping",
                 "latentstyles", "datastore", "listtable", "listoverridetable", "revtbl",
                 "rsidtbl", "generator", "filetbl", "pgdsctbl", "pn", "pntxta", "pntxtb",
                 "nonshppict", "shp", "shpinst", "shptxt", "sp", "sn", "sv", "do", "fchars",
                 "lchars", "template", "userprops", "docvar", "xmlnstbl", "mmathPr",
                 "wgrffmtfilter", "passwordhash", "protusertbl", "ftnsep", "ftnsepc", "ftncn",
                 "aftnsep", "aftnsepc", "aftncn", "blipuid", "picprop", "private", "htmltag",
                 "mhtmltag", "comment", "title", "subject", "author", "operator", "keywords",
                 "doccomm", "company", "category", "manager", "hlinkbase", "buptim",
                 "creatim", "printim", "revtim", "falt", "panose", "fname", "listpicture",
                 "background", "formfield", "ffname", "datafield"})
            t.emplace(d, TWordInfo{TWord::SkipDest});
        return t;
    }();
    return table;
}

// Code page of a font character set (\fcharsetN); 0 when the document code
// page applies.
int CharsetCodePage(int Charset)
{
    switch (Charset) {
    case 0: return 1252;      // ANSI
    case 2: return 1252;      // symbol fonts: bytes stand for themselves
    case 77: return 10000;    // Macintosh Roman
    case 128: return 932;     // Japanese
    case 129: return 949;     // Korean
    case 134: return 936;     // Simplified Chinese
    case 136: return 950;     // Traditional Chinese
    case 161: return 1253;    // Greek
    case 162: return 1254;    // Turkish
    case 163: return 1258;    // Vietnamese
    case 177: return 1255;    // Hebrew
    case 178: return 1256;    // Arabic
    case 186: return 1257;    // Baltic
    case 204: return 1251;    // Cyrillic
    case 222: return 874;     // Thai
    case 238: return 1250;    // Central European
    case 254: return 437;     // PC 437
    case 255: return 437;     // OEM
    default: return 0;
    }
}

// The converter for a code page other than Windows-1252 (which has its own
// table); null for code pages this reader does not know, whose bytes are
// then read as Windows-1252.
const char* DecoderName(int CodePage)
{
    switch (CodePage) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 874: return "windows-874";
    case 932: return "windows-932";
    case 936: return "windows-936";
    case 949: return "windows-949";
    case 950: return "windows-950";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case 10000: return "macintosh";
    default: return nullptr;
    }
}

bool IsDoubleByteCodePage(int CodePage)
{
    return CodePage == 932 || CodePage == 936 || CodePage == 949 || CodePage == 950;
}

bool IsLeadByte(int CodePage, unsigned char B)
{
    if (CodePage == 932)
        return (B >= 0x81 && B <= 0x9F) || (B >= 0xE0 && B <= 0xFC);
    return B >= 0x81 && B <= 0xFE;
}

int HexValue(QChar C)
{
    const char16_t u = C.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

bool IsAsciiLetter(char16_t U)
{
    return (U >= 'a' && U <= 'z') || (U >= 'A' && U <= 'Z');
}

bool IsAsciiDigit(char16_t U)
{
    return U >= '0' && U <= '9';
}

class TRtfReader {
public:
    TRtfReader(const QString& Rtf, QTextCursor& Cursor, bool Insert)
        : m_p(Rtf.constData()), m_end(Rtf.constData() + Rtf.size()), m_cursor(Cursor), m_insert(Insert)
    {
        if (!Rtf.startsWith(QLatin1String("{\\rtf")))
            Fail(QStringLiteral("the text does not begin with {\\rtf"));
    }

    bool Run(QString* Error)
    {
        bool rootClosed = false;
        while (m_p < m_end && !rootClosed) {
            const char16_t c = m_p->unicode();
            switch (c) {
            case '{':
                ++m_p;
                FlushText();
                m_skip = 0;
                PushGroup();
                break;
            case '}':
                ++m_p;
                FlushText();
                m_skip = 0;
                rootClosed = PopGroup();
                break;
            case '\\':
                ++m_p;
                ReadControl();
                break;
            case '\r':
            case '\n':
                ++m_p;
                break;
            default:
                ++m_p;
                RawChar(c);
                break;
            }
        }
        FlushText();
        if (m_p < m_end) {
            // Anything but blanks after the closing brace of the document.
            for (const QChar* q = m_p; q < m_end; ++q) {
                if (!q->isSpace() && q->unicode() != 0) {
                    Fail(QStringLiteral("text after the end of the document"));
                    break;
                }
            }
        } else if (!rootClosed) {
            Fail(QStringLiteral("missing closing brace"));
        }
        FinishDocument();
        if (Error)
            *Error = m_error;
        return m_error.isEmpty();
    }

private:
    void Fail(const QString& What)
    {
        if (m_error.isEmpty())
            m_error = What;
    }

    // ---- groups ----------------------------------------------------------

    void PushGroup()
    {
        if (m_stack.size() >= kMaxGroupDepth) {
            ++m_overflow;
            Fail(QStringLiteral("groups nested too deeply"));
            return;
        }
        m_stack.push_back(m_state);
    }

    // Returns true when the outermost group closed.
    bool PopGroup()
    {
        if (m_overflow > 0) {
            --m_overflow;
            return false;
        }
        if (m_stack.empty()) {
            Fail(QStringLiteral("unbalanced closing brace"));
            return false;
        }
        // The last paragraph takes the properties in effect inside the
        // outermost group, not those from before it.
        if (m_stack.size() == 1)
            FinishDocument();
        const TDest closed = m_state.Dest;
        m_state = m_stack.back();
        m_stack.pop_back();
        if (closed == TDest::FontTable && !m_fontName.trimmed().isEmpty())
            FinishFontEntry();
        if (closed == TDest::ColorTable && m_state.Dest != TDest::ColorTable && m_colorGiven)
            FinishColorEntry();
        return m_stack.empty();
    }

    // ---- tokens ----------------------------------------------------------

    void ReadControl()
    {
        if (m_p >= m_end) {
            Fail(QStringLiteral("backslash at the end"));
            return;
        }
        const char16_t c = m_p->unicode();
        if (IsAsciiLetter(c)) {
            ReadWord();
            return;
        }
        ++m_p;
        if (c == '\'') {
            ReadHexByte();
            return;
        }
        if (ConsumeSkip())
            return;
        switch (c) {
        case '\\':
        case '{':
        case '}':
            TextChar(QChar(c));
            break;
        case '~': TextChar(QChar(0x00A0)); break;
        case '-': TextChar(QChar(0x00AD)); break;
        case '_': TextChar(QChar(0x2011)); break;
        case '*':
            FlushText();
            m_state.Dest = TDest::Skip;
            break;
        case '\r':
        case '\n':
            // A backslash before a line end stands for \par.
            if (m_state.Dest == TDest::Text) {
                FlushText();
                if (!IsInvisible())
                    Paragraph();
            }
            break;
        default:
            // \| \: and unknown control symbols carry nothing we show.
            break;
        }
    }

    void ReadHexByte()
    {
        int value = 0;
        for (int k = 0; k < 2; ++k) {
            const int h = m_p < m_end ? HexValue(*m_p) : -1;
            if (h < 0) {
                Fail(QStringLiteral("incomplete \\'xx"));
                return;
            }
            value = value * 16 + h;
            ++m_p;
        }
        if (ConsumeSkip())
            return;
        AddByte(static_cast<unsigned char>(value));
    }

    void ReadWord()
    {
        char word[kMaxWordLength] = {};
        int len = 0;
        while (m_p < m_end && IsAsciiLetter(m_p->unicode())) {
            if (len < kMaxWordLength)
                word[len] = static_cast<char>(m_p->unicode());
            ++len;
            ++m_p;
        }
        const bool tooLong = len > kMaxWordLength;
        len = std::min(len, kMaxWordLength);
        bool hasParam = false;
        std::int64_t param = 0;
        if (m_p < m_end) {
            bool negative = false;
            const QChar* q = m_p;
            if (q->unicode() == '-' && q + 1 < m_end && IsAsciiDigit(q[1].unicode())) {
                negative = true;
                ++q;
            }
            if (q < m_end && IsAsciiDigit(q->unicode())) {
                hasParam = true;
                while (q < m_end && IsAsciiDigit(q->unicode())) {
                    // Saturate instead of overflowing; the value is clamped
                    // again by every word that uses it.
                    if (param < (std::int64_t(1) << 40))
                        param = param * 10 + (q->unicode() - '0');
                    ++q;
                }
                if (negative)
                    param = -param;
                m_p = q;
            }
            if (m_p < m_end && m_p->unicode() == ' ')
                ++m_p;
        }
        const int value = static_cast<int>(std::clamp<std::int64_t>(param, INT32_MIN, INT32_MAX));

        const auto& table = WordTable();
        const auto it = tooLong ? table.end() : table.find(std::string_view(word, len));
        if (it == table.end()) {
            // Unknown words change nothing we keep; they still count as one
            // token of a \uN fallback.
            ConsumeSkip();
            return;
        }
        const TWord kind = it->second.Word;
        if (kind == TWord::Bin) {
            // \binN: N raw bytes follow; they are never text.
            const std::int64_t n = hasParam ? std::max<std::int64_t>(param, 0) : 0;
            const std::int64_t left = m_end - m_p;
            m_p += std::min(n, left);
            if (n > left)
                Fail(QStringLiteral("\\bin data beyond the end"));
            ConsumeSkip();
            return;
        }
        if (ConsumeSkip())
            return;
        if (m_state.Dest == TDest::Skip)
            return;
        HandleWord(kind, it->second.Char, hasParam, value);
    }

    // Inside the fallback of a \uN: the token is dropped.
    bool ConsumeSkip()
    {
        if (m_skip <= 0)
            return false;
        --m_skip;
        return true;
    }

    void RawChar(char16_t C)
    {
        if (C < 0x20 && C != '\t')
            return;  // stray control characters carry no text
        if (m_state.Dest == TDest::Skip)
            return;
        if (ConsumeSkip())
            return;
        // An 8-bit character written as it stands (RTF wants it as \'xx)
        // is a byte in the code page of the font or the document.
        if (C >= 0x80 && C <= 0xFF) {
            AddByte(static_cast<unsigned char>(C));
            return;
        }
        if (C == ';' && !m_leadPending) {
            if (m_state.Dest == TDest::FontTable) {
                FinishFontEntry();
                return;
            }
            if (m_state.Dest == TDest::ColorTable) {
                FinishColorEntry();
                return;
            }
        }
        TextChar(QChar(C));
    }

    // A literal text character (the \uN fallback count has been applied).
    void TextChar(QChar C)
    {
        if (m_state.Dest == TDest::Skip)
            return;
        // The second byte of a double-byte character may be written as a
        // plain ASCII character right after its lead byte.
        if (m_leadPending && C.unicode() < 0x80) {
            AddByte(static_cast<unsigned char>(C.unicode()));
            return;
        }
        EmitChar(C);
    }

    // ---- words -----------------------------------------------------------

    void HandleWord(TWord Kind, char16_t Char, bool HasParam, int Value)
    {
        switch (m_state.Dest) {
        case TDest::FontTable:
            FontTableWord(Kind, HasParam, Value);
            return;
        case TDest::ColorTable:
            ColorTableWord(Kind, Value);
            return;
        case TDest::Skip:
            return;
        case TDest::Text:
            break;
        }

        const bool on = !HasParam || Value != 0;
        switch (Kind) {
        case TWord::Rtf:
        case TWord::Bin:
        case TWord::FontCharset:
        case TWord::FontCodePage:
        case TWord::Red:
        case TWord::Green:
        case TWord::Blue:
            break;
        case TWord::Ansi: SetDocumentCodePage(1252); break;
        case TWord::Mac: SetDocumentCodePage(10000); break;
        case TWord::Pc: SetDocumentCodePage(437); break;
        case TWord::Pca: SetDocumentCodePage(850); break;
        case TWord::AnsiCpg:
            if (HasParam && Value > 0)
                SetDocumentCodePage(Value);
            break;
        case TWord::DefFont:
            FlushText();
            if (HasParam)
                m_defaultFont = Value;
            break;
        case TWord::UnicodeSkip:
            m_state.UnicodeSkip = HasParam ? std::clamp(Value, 0, kMaxUnicodeSkip) : 1;
            break;
        case TWord::Unicode:
            if (HasParam)
                UnicodeChar(Value);
            break;
        case TWord::FontTable:
            FlushText();
            m_state.Dest = TDest::FontTable;
            m_currentFont = 0;
            m_fontName.clear();
            break;
        case TWord::ColorTable:
            FlushText();
            m_state.Dest = TDest::ColorTable;
            m_colors.clear();
            m_colorGiven = false;
            m_red = m_green = m_blue = 0;
            break;
        case TWord::SkipDest:
            FlushText();
            m_state.Dest = TDest::Skip;
            break;
        case TWord::Plain:
            FlushText();
            m_state.Char = TCharState();
            break;
        case TWord::Font:
            FlushText();
            m_state.Char.Font = HasParam ? Value : 0;
            break;
        case TWord::FontSize:
            FlushText();
            m_state.Char.HalfPoints = (HasParam && Value > 0) ? std::min(Value, kMaxHalfPoints) : 24;
            break;
        case TWord::Color:
            FlushText();
            m_state.Char.Color = HasParam ? Value : 0;
            break;
        case TWord::Background:
            FlushText();
            m_state.Char.Back = HasParam ? Value : 0;
            break;
        case TWord::Bold: FlushText(); m_state.Char.Bold = on; break;
        case TWord::Italic: FlushText(); m_state.Char.Italic = on; break;
        case TWord::Underline: FlushText(); m_state.Char.Underline = on; break;
        case TWord::UnderlineNone: FlushText(); m_state.Char.Underline = false; break;
        case TWord::Strike: FlushText(); m_state.Char.Strike = on; break;
        case TWord::Super:
            FlushText();
            m_state.Char.VAlign = on ? TVAlign::Super : TVAlign::Normal;
            break;
        case TWord::Sub:
            FlushText();
            m_state.Char.VAlign = on ? TVAlign::Sub : TVAlign::Normal;
            break;
        case TWord::NoSuperSub: FlushText(); m_state.Char.VAlign = TVAlign::Normal; break;
        case TWord::Up:
        case TWord::Down: {
            // A raised or lowered position (in half points, 6 when not
            // given) shows as superscript or subscript; 0 ends it.
            FlushText();
            const bool moved = !HasParam || Value != 0;
            const TVAlign shifted = (Kind == TWord::Up) == (Value >= 0) ? TVAlign::Super : TVAlign::Sub;
            m_state.Char.VAlign = moved ? shifted : TVAlign::Normal;
            break;
        }
        case TWord::Hidden: FlushText(); m_state.Char.Hidden = on; break;
        case TWord::Deleted: FlushText(); m_state.Char.Deleted = on; break;
        case TWord::LowChars:
        case TWord::HighChars:
            FlushText();
            m_state.Char.WideRun = false;
            m_state.Char.WideTarget = false;
            break;
        case TWord::WideChars:
            FlushText();
            m_state.Char.WideRun = true;
            m_state.Char.WideTarget = true;
            break;
        case TWord::RtlChars:
        case TWord::LtrChars:
            // The associated properties that follow are those of right-to-
            // left or left-to-right text, which this reader does not keep.
            m_state.Char.WideTarget = false;
            break;
        case TWord::AssocFont:
            if (m_state.Char.WideTarget) {
                FlushText();
                m_state.Char.WideFont = HasParam ? Value : 0;
            }
            break;
        case TWord::AssocFontSize:
            if (m_state.Char.WideTarget) {
                FlushText();
                m_state.Char.WideHalfPoints = (HasParam && Value > 0) ? std::min(Value, kMaxHalfPoints) : -1;
            }
            break;
        case TWord::Pard: FlushText(); m_state.Align = TAlign::Left; break;
        case TWord::AlignLeft: FlushText(); m_state.Align = TAlign::Left; break;
        case TWord::AlignCenter: FlushText(); m_state.Align = TAlign::Center; break;
        case TWord::AlignRight: FlushText(); m_state.Align = TAlign::Right; break;
        case TWord::AlignJustify: FlushText(); m_state.Align = TAlign::Justify; break;
        case TWord::Par:
            FlushText();
            if (!IsInvisible())
                Paragraph();
            break;
        case TWord::Line: EmitChar(QChar(QChar::LineSeparator)); break;
        case TWord::Tab:
        case TWord::Cell:
            EmitChar(QChar('\t'));
            break;
        case TWord::Char: EmitChar(QChar(Char)); break;
        }
    }

    void FontTableWord(TWord Kind, bool HasParam, int Value)
    {
        switch (Kind) {
        case TWord::Font:
            FlushBytes();
            if (!m_fontName.trimmed().isEmpty())
                FinishFontEntry();
            m_fontName.clear();
            m_currentFont = HasParam ? Value : 0;
            m_fonts[m_currentFont] = TFontEntry();
            break;
        case TWord::FontCharset:
            FlushBytes();
            m_fonts[m_currentFont].Charset = Value;
            break;
        case TWord::FontCodePage:
            FlushBytes();
            m_fonts[m_currentFont].CodePage = Value;
            break;
        case TWord::Unicode:
            if (HasParam)
                UnicodeChar(Value);
            break;
        case TWord::UnicodeSkip:
            m_state.UnicodeSkip = HasParam ? std::clamp(Value, 0, kMaxUnicodeSkip) : 1;
            break;
        case TWord::SkipDest:
            m_state.Dest = TDest::Skip;
            break;
        default:
            break;  // font families, pitch and the like are not kept
        }
    }

    void ColorTableWord(TWord Kind, int Value)
    {
        const int component = std::clamp(Value, 0, 255);
        switch (Kind) {
        case TWord::Red: m_red = component; m_colorGiven = true; break;
        case TWord::Green: m_green = component; m_colorGiven = true; break;
        case TWord::Blue: m_blue = component; m_colorGiven = true; break;
        case TWord::SkipDest: m_state.Dest = TDest::Skip; break;
        default: break;  // theme colours, tint and shade are not kept
        }
    }

    void FinishFontEntry()
    {
        FlushBytes();
        m_fonts[m_currentFont].Name = m_fontName.trimmed();
        m_fontName.clear();
    }

    void FinishColorEntry()
    {
        if (m_colorGiven)
            m_colors.push_back(QColor(m_red, m_green, m_blue));
        else
            m_colors.push_back(std::nullopt);  // "auto"
        m_colorGiven = false;
        m_red = m_green = m_blue = 0;
    }

    void SetDocumentCodePage(int CodePage)
    {
        FlushBytes();
        m_documentCodePage = CodePage;
    }

    void UnicodeChar(int Value)
    {
        // Values above 32767 are written as negative numbers.
        if (Value < 0)
            Value += 65536;
        char16_t u = (Value >= 0 && Value <= 0xFFFF) ? static_cast<char16_t>(Value) : char16_t(0xFFFD);
        // Symbol fonts put their glyphs at U+F020..U+F0FF; the byte value
        // is the better guess where no such font exists.
        if (u >= 0xF020 && u <= 0xF0FF && CurrentFontCharset() == 2)
            u = static_cast<char16_t>(u - 0xF000);
        EmitChar(QChar(u));
        m_skip = m_state.UnicodeSkip;
    }

    // ---- text ------------------------------------------------------------

    int CurrentFontCharset() const
    {
        const int number = m_state.Char.Font >= 0 ? m_state.Char.Font : m_defaultFont;
        const auto it = m_fonts.find(number);
        return it == m_fonts.end() ? -1 : it->second.Charset;
    }

    int CurrentCodePage() const
    {
        int number;
        if (m_state.Dest == TDest::FontTable)
            number = m_currentFont;
        else
            number = m_state.Char.Font >= 0 ? m_state.Char.Font : m_defaultFont;
        const auto it = m_fonts.find(number);
        if (it != m_fonts.end()) {
            if (it->second.CodePage > 0)
                return it->second.CodePage;
            const int cp = CharsetCodePage(it->second.Charset);
            if (cp > 0)
                return cp;
        }
        return m_documentCodePage;
    }

    void AddByte(unsigned char B)
    {
        if (m_state.Dest == TDest::Skip || m_state.Dest == TDest::ColorTable)
            return;
        const int cp = CurrentCodePage();
        if (!m_bytes.isEmpty() && cp != m_bytesCodePage)
            FlushBytes();
        m_bytesCodePage = cp;
        m_bytes.append(static_cast<char>(B));
        if (IsDoubleByteCodePage(cp))
            m_leadPending = m_leadPending ? false : IsLeadByte(cp, B);
    }

    void FlushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        QString decoded = DecodeBytes(m_bytes, m_bytesCodePage);
        if (m_leadPending)
            decoded += QChar(QChar::ReplacementCharacter);
        m_bytes.clear();
        m_leadPending = false;
        for (QChar c : decoded)
            EmitDecoded(c);
    }

    QString DecodeBytes(const QByteArray& Bytes, int CodePage)
    {
        const char* name = DecoderName(CodePage);
        if (name) {
            auto it = m_decoders.find(CodePage);
            if (it == m_decoders.end())
                it = m_decoders.emplace(CodePage, QStringDecoder(name)).first;
            QStringDecoder& decoder = it->second;
            if (decoder.isValid()) {
                decoder.resetState();
                QString s = decoder.decode(Bytes);
                decoder.resetState();
                return s;
            }
        }
        return DecodeWindows1252(Bytes);
    }

    void EmitChar(QChar C)
    {
        FlushBytes();
        EmitDecoded(C);
    }

    void EmitDecoded(QChar C)
    {
        switch (m_state.Dest) {
        case TDest::Skip:
        case TDest::ColorTable:
            return;
        case TDest::FontTable:
            m_fontName += C;
            return;
        case TDest::Text:
            break;
        }
        const char16_t u = C.unicode();
        if (u == 0)
            return;  // stored texts end at a character 0
        if (IsInvisible())
            return;
        if (u == '\n' || u == '\r' || u == QChar::ParagraphSeparator) {
            FlushTextOnly();
            Paragraph();
            return;
        }
        if (m_pendingParagraph)
            StartPendingParagraph();
        // An object marker without its object shows nothing; the frame
        // markers of the document model are no text.
        if (u == QChar::ObjectReplacementCharacter)
            return;
        // Double-byte text and the rest go into runs of their own, as they
        // may differ in font and size. The second half of a surrogate pair
        // stays with the first; in a \dbch run, blanks and punctuation
        // after double-byte characters stay with them. Letters and digits
        // are never double-byte text by the switch alone, as word
        // processors end their character properties with \dbch before
        // Latin text too.
        bool wide;
        if (C.isLowSurrogate())
            wide = m_textWide;
        else if (IsWideChar(u))
            wide = true;
        else
            wide = m_state.Char.WideRun && m_textWide && !m_text.isEmpty() && !C.isLetterOrNumber();
        if (wide != m_textWide && !m_text.isEmpty())
            FlushTextOnly();
        m_textWide = wide;
        if (u == 0xFDD0 || u == 0xFDD1)
            m_text += QChar(QChar::ReplacementCharacter);
        else
            m_text += C;
    }

    // Hidden text and text a revision deleted are not shown.
    bool IsInvisible() const { return m_state.Char.Hidden || m_state.Char.Deleted; }

    // Characters of the scripts written in double-byte code pages: CJK
    // ideographs and punctuation, kana, Hangul, full-width forms; the
    // supplementary ideographs (U+20000 on) by their high surrogate.
    static bool IsWideChar(char16_t U)
    {
        return (U >= 0x1100 && U <= 0x11FF) || (U >= 0x2E80 && U <= 0xA4CF) || (U >= 0xAC00 && U <= 0xD7AF)
               || (U >= 0xF900 && U <= 0xFAFF) || (U >= 0xFE30 && U <= 0xFE4F) || (U >= 0xFF00 && U <= 0xFFEF)
               || (U >= 0xD840 && U <= 0xD8BF);
    }

    void FlushText()
    {
        FlushBytes();
        FlushTextOnly();
    }

    void FlushTextOnly()
    {
        if (m_text.isEmpty())
            return;
        m_cursor.insertText(m_text, CharFormat(m_textWide));
        m_text.clear();
    }

    // ---- paragraphs --------------------------------------------------------

    // A paragraph mark: it ends the current paragraph with the paragraph
    // properties and, for an empty paragraph, the character format in effect
    // now. The next paragraph is only started when more text follows, so the
    // final mark that writers put before the closing brace adds no empty
    // paragraph.
    void Paragraph()
    {
        if (m_pendingParagraph)
            StartPendingParagraph();
        EndParagraph();
        m_pendingParagraph = true;
    }

    void StartPendingParagraph()
    {
        m_pendingParagraph = false;
        m_cursor.insertBlock(BlockFormat(QTextBlockFormat()), CharFormat());
    }

    void EndParagraph()
    {
        m_cursor.setBlockFormat(BlockFormat(m_cursor.blockFormat()));
        if (m_cursor.block().length() <= 1)
            m_cursor.setBlockCharFormat(CharFormat());
    }

    // The last paragraph without a mark of its own. When inserting, it joins
    // the paragraph at the cursor, which keeps its own format.
    void FinishDocument()
    {
        if (m_finished)
            return;
        m_finished = true;
        FlushText();
        if (!m_pendingParagraph && !m_insert)
            EndParagraph();
        m_pendingParagraph = false;
    }

    QTextBlockFormat BlockFormat(QTextBlockFormat Format) const
    {
        switch (m_state.Align) {
        case TAlign::Left: Format.clearProperty(QTextFormat::BlockAlignment); break;
        case TAlign::Center: Format.setAlignment(Qt::AlignHCenter); break;
        case TAlign::Right: Format.setAlignment(Qt::AlignRight); break;
        case TAlign::Justify: Format.setAlignment(Qt::AlignJustify); break;
        }
        return Format;
    }

    // The format of text in the current state; Wide for double-byte text,
    // which takes the associated font and size where they are given.
    QTextCharFormat CharFormat(bool Wide = false) const
    {
        const TCharState& s = m_state.Char;
        QTextCharFormat f;
        int fontNumber = s.Font >= 0 ? s.Font : m_defaultFont;
        int halfPoints = s.HalfPoints;
        if (Wide && s.WideFont >= 0 && m_fonts.count(s.WideFont))
            fontNumber = s.WideFont;
        if (Wide && s.WideHalfPoints > 0)
            halfPoints = s.WideHalfPoints;
        const auto font = m_fonts.find(fontNumber);
        if (font != m_fonts.end() && !font->second.Name.isEmpty())
            f.setFontFamilies({font->second.Name});
        f.setFontPointSize(halfPoints / 2.0);
        if (s.Bold)
            f.setFontWeight(QFont::Bold);
        if (s.Italic)
            f.setFontItalic(true);
        if (s.Underline)
            f.setFontUnderline(true);
        if (s.Strike)
            f.setFontStrikeOut(true);
        if (s.VAlign == TVAlign::Super)
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (s.VAlign == TVAlign::Sub)
            f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        if (const auto color = TableColor(s.Color))
            f.setForeground(*color);
        if (s.Back > 0) {
            if (const auto back = TableColor(s.Back))
                f.setBackground(*back);
        }
        return f;
    }

    std::optional<QColor> TableColor(int Index) const
    {
        if (Index < 0 || static_cast<std::size_t>(Index) >= m_colors.size())
            return std::nullopt;
        return m_colors[static_cast<std::size_t>(Index)];
    }

    const QChar* m_p;
    const QChar* m_end;
    QTextCursor& m_cursor;
    QString m_error;

    std::vector<TGroupState> m_stack;
    TGroupState m_state;
    std::size_t m_overflow = 0;
    int m_skip = 0;  // tokens still to drop after a \uN

    int m_documentCodePage = 1252;
    int m_defaultFont = 0;
    std::map<int, TFontEntry> m_fonts;
    int m_currentFont = 0;
    QString m_fontName;
    std::vector<std::optional<QColor>> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorGiven = false;

    QByteArray m_bytes;  // \'xx bytes not yet decoded
    int m_bytesCodePage = 1252;
    bool m_leadPending = false;
    std::map<int, QStringDecoder> m_decoders;

    QString m_text;  // text of the current run, not yet inserted
    bool m_textWide = false;  // the run is double-byte text
    bool m_pendingParagraph = false;
    bool m_finished = false;  // the last paragraph has been ended
    bool m_insert;  // inserting into a document that has text of its own
};

} // namespace

bool InsertRtf(QTextCursor& Cursor, const QString& Rtf, QString* Error)
{
    Cursor.beginEditBlock();
    if (Cursor.hasSelection())
        Cursor.removeSelectedText();
    TRtfReader reader(Rtf, Cursor, true);
    const bool ok = reader.Run(Error);
    Cursor.endEditBlock();
    return ok;
}

bool RtfToDocument(const QString& Rtf, QTextDocument& Doc, QString* Error)
{
    const bool undo = Doc.isUndoRedoEnabled();
    Doc.setUndoRedoEnabled(false);
    Doc.clear();
    QTextCursor cursor(&Doc);
    // Inside an edit block the cursor does not lay out the paragraph after
    // every insertion, which would make long paragraphs quadratic.
    cursor.beginEditBlock();
    TRtfReader reader(Rtf, cursor, false);
    const bool ok = reader.Run(Error);
    cursor.endEditBlock();
    Doc.setUndoRedoEnabled(undo);
    return ok;
}
