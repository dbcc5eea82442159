#include "core/xmldoc.h"
#include "platform/savefile.h"

#include "core/textcodec.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringEncoder>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace {

const QString kMsgHasSubnodes = QStringLiteral("Node contains subnodes, no value allowed.");
const QString kMsgHasValue = QStringLiteral("Node contains a value, no subnodes allowed.");

// Elements nested deeper than this are skipped when reading. Real documents
// are a handful of levels deep; the limit keeps a hostile file from building
// a tree whose indented output would not fit in memory.
constexpr int kMaxDepth = 1000;

bool IsAsciiLetter(char16_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Names compare without regard to the case of ASCII letters only.
bool SameName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x == y)
            continue;
        if (!IsAsciiLetter(x) || !IsAsciiLetter(y) || (x | 0x20) != (y | 0x20))
            return false;
    }
    return true;
}

// The form of a name in which SameName is plain equality.
QString FoldName(const QString& Name)
{
    const auto upper = [](QChar c) { return c.unicode() >= 'A' && c.unicode() <= 'Z'; };
    if (std::none_of(Name.begin(), Name.end(), upper))
        return Name;   // shared, no copy
    QString folded = Name;
    for (QChar& c : folded)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(char16_t(c.unicode() | 0x20));
    return folded;
}

// Removes control characters and blanks (everything up to U+0020) at both
// ends; unlike QString::trimmed a no-break space stays.
QString Trim(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b].unicode() <= 0x20)
        ++b;
    while (e > b && s[e - 1].unicode() <= 0x20)
        --e;
    return s.mid(b, e - b).toString();
}

bool IsTagSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\r' || u == '\n';
}

bool IsBlank(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() > 0x20)
            return false;
    return true;
}

// ---------------------------------------------------------------- escaping

// Control characters XML cannot hold (everything below U+0020 but TAB, LF
// and CR) are written as a reference to this private-use character plus
// their code; the reader turns such a reference back into the control
// character. A private-use character typed as such is written as itself,
// never as a reference, so the two never mix.
constexpr char16_t kControlEscapeBase = 0xE000;

void AppendCharRef(QString& Out, uint Code)
{
    Out += QLatin1StringView("&#x");
    Out += QString::number(Code, 16).toUpper();
    Out += u';';
}

// The basic escaping ("&", "<", ">", the double quote); the control
// characters XML cannot hold become references to their private-use
// stand-ins. In element text TAB, LF and CR are written as they are; in an
// attribute value, where a standard parser would turn them into blanks,
// they are written as character references.
bool NeedsEscape(char16_t u, bool Attribute)
{
    if (u == '&' || u == '<' || u == '>' || u == '"')
        return true;
    return u < 0x20 && (Attribute || (u != '\t' && u != '\n' && u != '\r'));
}

QString Escape(const QString& s, bool Attribute = false)
{
    // Most texts hold nothing to escape: they are written as they are,
    // without a copy.
    qsizetype First = 0;
    const QChar* Data = s.constData();
    while (First < s.size() && !NeedsEscape(Data[First].unicode(), Attribute))
        ++First;
    if (First == s.size())
        return s;
    QString r;
    r.reserve(s.size() + 8);
    r.append(QStringView(s).left(First));
    for (QChar c : QStringView(s).mid(First)) {
        const char16_t u = c.unicode();
        switch (u) {
        case '&': r += QLatin1StringView("&amp;"); continue;
        case '<': r += QLatin1StringView("&lt;"); continue;
        case '>': r += QLatin1StringView("&gt;"); continue;
        case '"': r += QLatin1StringView("&quot;"); continue;
        default: break;
        }
        const bool lineOrTab = u == '\t' || u == '\n' || u == '\r';
        if (u >= 0x20 || (lineOrTab && !Attribute))
            r += c;
        else if (lineOrTab)
            AppendCharRef(r, u);
        else
            AppendCharRef(r, kControlEscapeBase + u);
    }
    return r;
}

// Whether a CDATA section can hold Value: it cannot hold control
// characters, not even as references.
bool FitsCData(const QString& Value)
{
    for (QChar c : Value) {
        const char16_t u = c.unicode();
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r')
            return false;
    }
    return true;
}

// ------------------------------------------------------------------ names

bool IsNameStartCode(char32_t c)
{
    return c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')
           || (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF)
           || (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D)
           || (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF)
           || (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameCode(char32_t c)
{
    return IsNameStartCode(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7
           || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// An XML name: what every reader, this one included, reads back as the
// same name.
bool IsXmlName(QStringView Name)
{
    if (Name.isEmpty())
        return false;
    bool first = true;
    for (qsizetype i = 0; i < Name.size(); ++i) {
        char32_t c = Name[i].unicode();
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= Name.size() || !Name[i + 1].isLowSurrogate())
                return false;
            c = QChar::surrogateToUcs4(Name[i], Name[i + 1]);
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
        if (!(first ? IsNameStartCode(c) : IsNameCode(c)))
            return false;
        first = false;
    }
    return true;
}

// HTML 4 Latin-1 entity names for the codes 160..255 (160 is handled apart).
const char* const kLatin1Names[96] = {
    "nbsp", "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect",
    "uml", "copy", "ordf", "laquo", "not", "shy", "reg", "hibar",
    "deg", "plusmn", "sup2", "sup3", "acute", "micro", "para", "middot",
    "cedil", "sup1", "ordm", "raquo", "frac14", "frac12", "frac34", "iquest",
    "Agrave", "Aacute", "Acirc", "Atilde", "Auml", "Aring", "AElig", "Ccedil",
    "Egrave", "Eacute", "Ecirc", "Euml", "Igrave", "Iacute", "Icirc", "Iuml",
    "Dstrok", "Ntilde", "Ograve", "Oacute", "Ocirc", "Otilde", "Ouml", "times",
    "Oslash", "Ugrave", "Uacute", "Ucirc", "Uuml", "Yacute", "THORN", "szlig",
    "agrave", "aacute", "acirc", "atilde", "auml", "aring", "aelig", "ccedil",
    "egrave", "eacute", "ecirc", "euml", "igrave", "iacute", "icirc", "iuml",
    "eth", "ntilde", "ograve", "oacute", "ocirc", "otilde", "ouml", "divide",
    "oslash", "ugrave", "uacute", "ucirc", "uuml", "yacute", "thorn", "yuml",
};

using TEntityTable = QHash<QString, QChar>;

const TEntityTable& BasicEntities()
{
    static const TEntityTable table = {
        {QStringLiteral("lt"), QChar(u'<')},
        {QStringLiteral("gt"), QChar(u'>')},
        {QStringLiteral("quot"), QChar(u'"')},
        {QStringLiteral("apos"), QChar(u'\'')},
        {QStringLiteral("amp"), QChar(u'&')},
    };
    return table;
}

const TEntityTable& Latin1Entities()
{
    static const TEntityTable table = [] {
        TEntityTable t = BasicEntities();
        t.insert(QStringLiteral("#38"), QChar(u'&'));
        t.insert(QStringLiteral("#34"), QChar(u'"'));
        t.insert(QStringLiteral("#60"), QChar(u'<'));
        t.insert(QStringLiteral("#62"), QChar(u'>'));
        t.insert(QStringLiteral("nbsp"), QChar(u' '));
        t.insert(QStringLiteral("#160"), QChar(u' '));
        for (int code = 161; code <= 255; ++code) {
            t.insert(QLatin1Char('#') + QString::number(code), QChar(code));
            t.insert(QString::fromLatin1(kLatin1Names[code - 160]), QChar(code));
        }
        return t;
    }();
    return table;
}

// The value of a decimal digit, or with Hex of a hexadecimal digit (either
// case); -1 for any other character.
int DigitValue(char16_t C, bool Hex)
{
    if (C >= '0' && C <= '9')
        return C - '0';
    if (Hex && C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    if (Hex && C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    return -1;
}

// The character of a numeric reference ("#228", "#xE4"), appended to Out;
// false when Name is no such reference or names no character XML allows
// (the reference then stays as it is written).
bool AppendNumericReference(QStringView Name, QString& Out)
{
    if (Name.size() < 2 || Name[0] != u'#')
        return false;
    const bool hex = Name[1] == u'x' || Name[1] == u'X';
    const qsizetype first = hex ? 2 : 1;
    if (first >= Name.size())
        return false;
    char32_t code = 0;
    for (qsizetype k = first; k < Name.size(); ++k) {
        const int d = DigitValue(Name[k].unicode(), hex);
        if (d < 0)
            return false;
        code = code * (hex ? 16 : 10) + char32_t(d);
        if (code > 0x10FFFF)
            return false;
    }
    if (code == 0 || (code >= 0xD800 && code <= 0xDFFF))
        return false;
    if (code >= kControlEscapeBase && code < kControlEscapeBase + 0x20)
        code -= kControlEscapeBase;   // a control character the writer escaped
    if (code > 0xFFFF) {
        Out += QChar(QChar::highSurrogate(code));
        Out += QChar(QChar::lowSurrogate(code));
    } else {
        Out += QChar(char16_t(code));
    }
    return true;
}

// Replaces every known reference once, in one pass from left to right; a
// character produced by a replacement is never read again, so "&amp;lt;"
// gives "&lt;". Named references come from the table, numeric ones are
// decoded by their number unless the table has an entry of its own.
QString UnescapeEntities(const QString& s, const TEntityTable& table)
{
    qsizetype i = s.indexOf(u'&');
    if (i < 0)
        return s;
    // Long enough for every entity name and for numbers with leading zeros.
    constexpr qsizetype kMaxNameLength = 32;
    QString r;
    r.reserve(s.size());
    r += QStringView(s).left(i);
    while (i < s.size()) {
        const QChar c = s[i];
        if (c == u'&') {
            qsizetype semi = i + 1;
            while (semi < s.size() && semi - i - 1 <= kMaxNameLength && s[semi] != u';' && s[semi] != u'&')
                ++semi;
            if (semi < s.size() && s[semi] == u';') {
                const QStringView name = QStringView(s).mid(i + 1, semi - i - 1);
                const auto it = table.constFind(name.toString());
                if (it != table.constEnd()) {
                    r += *it;
                    i = semi + 1;
                    continue;
                }
                if (AppendNumericReference(name, r)) {
                    i = semi + 1;
                    continue;
                }
            }
        }
        r += c;
        ++i;
    }
    return r;
}

// ------------------------------------------------------- character decoding

// Back to the bytes of a text that was decoded as Windows-1252. A character
// that decoding cannot have produced is given as its UTF-8 bytes, so the
// following UTF-8 decoding returns it unchanged.
QByteArray ToCp1252Bytes(const QString& s)
{
    QByteArray b;
    b.reserve(s.size());
    for (QChar c : s) {
        const int byte = Windows1252Byte(c.unicode());
        if (byte >= 0)
            b.append(char(byte));
        else
            b.append(QString(c).toUtf8());
    }
    return b;
}

// A document that declares UTF-8 but whose file as a whole is not valid
// UTF-8 (for example after an edit in a single-byte editor): well-formed
// UTF-8 sequences become their characters (at any code), every other byte
// keeps its Windows-1252 character.
QString DecodeMixedUtf8(const QString& s)
{
    bool high = false;
    for (QChar c : s)
        if (c.unicode() >= 0x80) {
            high = true;
            break;
        }
    if (!high)
        return s;
    const QByteArray b = ToCp1252Bytes(s);
    QString r;
    r.reserve(b.size());
    qsizetype i = 0;
    while (i < b.size()) {
        const auto c = static_cast<unsigned char>(b[i]);
        if (c < 0x80) {
            r += QChar(c);
            ++i;
            continue;
        }
        const int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (len > 1 && i + len <= b.size() && IsValidUtf8(b.constData() + i, len)) {
            r += QString::fromUtf8(b.constData() + i, len);
            i += len;
        } else {
            r += DecodeWindows1252(b.constData() + i, 1);
            ++i;
        }
    }
    return r;
}

// ----------------------------------------------------------------- parsing

class TXmlParser {
public:
    TXmlParser(const QString& Text, bool SingleByteSource, TXmlNode* Root)
        : m_s(Text), m_singleByte(SingleByteSource), m_root(Root)
    {
        if (const TXmlAttrib* enc = Root->Attributes.Find(QStringLiteral("encoding")))
            m_encoding = enc->Value;
    }

    void Run();

private:
    bool ReadTag(QString& Tag);
    QString ReadValue(bool& CData);
    void SkipValue();
    TXmlNode* NewNode(const QString& Text, TXmlNode* Parent);
    void ParseAttributes(const QString& Text, TXmlNode* Node);
    bool IsUtf8() const { return m_encoding.compare(QLatin1StringView("UTF-8"), Qt::CaseInsensitive) == 0; }
    bool IsLatin1() const { return m_encoding.compare(QLatin1StringView("ISO-8859-1"), Qt::CaseInsensitive) == 0; }
    // The charset step of the document's encoding.
    QString Decode(const QString& s) const { return m_singleByte && IsUtf8() ? DecodeMixedUtf8(s) : s; }
    // The charset step comes first, so a character given by a reference is
    // taken as it stands and never decoded a second time.
    QString Unescape(const QString& s) const
    {
        return UnescapeEntities(Decode(s), IsLatin1() ? Latin1Entities() : BasicEntities());
    }

    const QString& m_s;
    const bool m_singleByte;
    TXmlNode* const m_root;
    QString m_encoding;
    qsizetype m_pos = 0;
};

// Collects the next tag's trimmed text; false at the end of the data (a tag
// without its ">" is dropped).
bool TXmlParser::ReadTag(QString& Tag)
{
    const qsizetype lt = m_s.indexOf(u'<', m_pos);
    if (lt < 0) {
        m_pos = m_s.size();
        return false;
    }
    const qsizetype gt = m_s.indexOf(u'>', lt + 1);
    if (gt < 0) {
        m_pos = m_s.size();
        return false;
    }
    Tag = Trim(QStringView(m_s).mid(lt + 1, gt - lt - 1));
    m_pos = gt + 1;
    return true;
}

// Everything up to the next "<" that does not open a CDATA section; text
// outside CDATA is unescaped, CDATA content is taken as it stands.
QString TXmlParser::ReadValue(bool& CData)
{
    static const QLatin1StringView kCDataStart("<![CDATA[");
    QString value;
    while (m_pos < m_s.size()) {
        if (m_s[m_pos] == u'<') {
            if (!QStringView(m_s).mid(m_pos).startsWith(kCDataStart))
                break;
            CData = true;
            const qsizetype start = m_pos + kCDataStart.size();
            qsizetype end = m_s.indexOf(QLatin1StringView("]]>"), start);
            if (end < 0) {
                value += Decode(m_s.mid(start));
                m_pos = m_s.size();
                break;
            }
            value += Decode(m_s.mid(start, end - start));
            m_pos = end + 3;
            continue;
        }
        qsizetype lt = m_s.indexOf(u'<', m_pos);
        if (lt < 0)
            lt = m_s.size();
        value += Unescape(m_s.mid(m_pos, lt - m_pos));
        m_pos = lt;
    }
    return value;
}

void TXmlParser::SkipValue()
{
    bool cdata = false;
    ReadValue(cdata);
}

void TXmlParser::ParseAttributes(const QString& Text, TXmlNode* Node)
{
    QString t = Trim(Text);
    if (t.endsWith(u'?'))
        t.chop(1);
    const qsizetype n = t.size();
    // At most one attribute per "=": room for them at once, up to a bound,
    // so "=" signs inside a value cannot make the index take much memory
    // (what it takes then stays within a small multiple of the tag's size).
    constexpr qsizetype kMaxReserve = qsizetype(1) << 20;
    Node->Attributes.Reserve(Node->Attributes.Count() + int(std::min(t.count(u'='), kMaxReserve)));
    qsizetype i = 0;
    while (i < n) {
        const qsizetype eq = t.indexOf(u'=', i);
        if (eq < 0)
            break;
        const QString name = Decode(Trim(QStringView(t).mid(i, eq - i)));
        i = eq + 1;
        while (i < n && IsTagSpace(t[i]))
            ++i;
        QString value;
        if (i < n && (t[i] == u'"' || t[i] == u'\'')) {
            qsizetype end = t.indexOf(t[i], i + 1);
            if (end < 0)
                end = n;
            value = t.mid(i + 1, end - i - 1);
            i = end + 1;
        } else {
            qsizetype end = i;
            while (end < n && !IsTagSpace(t[end]))
                ++end;
            value = t.mid(i, end - i);
            i = end;
        }
        if (name.isEmpty())
            continue;
        Node->Attributes.Set(name, Unescape(value));
    }
}

// A node from a start tag or processing instruction: the name runs to the
// first blank, the rest is attribute text.
TXmlNode* TXmlParser::NewNode(const QString& Text, TXmlNode* Parent)
{
    qsizetype sp = 0;
    while (sp < Text.size() && !IsTagSpace(Text[sp]))
        ++sp;
    auto node = std::make_unique<TXmlNode>(Decode(Trim(QStringView(Text).left(sp))), Parent);
    ParseAttributes(Text.mid(sp), node.get());
    return Parent->Children.Add(std::move(node));
}

// Reads tags without recursion: the open elements are kept in a stack, and
// an end tag of any name closes the innermost one.
void TXmlParser::Run()
{
    std::vector<TXmlNode*> open;
    int skipped = 0;   // levels opened below the depth limit, not kept
    QString tag;
    while (ReadTag(tag)) {
        if (tag.startsWith(QLatin1StringView("!--"))) {
            // A comment may contain ">": when the tag text does not end with
            // its own "--", the comment runs on to the next "-->".
            if (tag.size() < 5 || !tag.endsWith(QLatin1StringView("--"))) {
                const qsizetype end = m_s.indexOf(QLatin1StringView("-->"), m_pos);
                m_pos = end < 0 ? m_s.size() : end + 3;
            }
            continue;
        }
        if (tag.startsWith(u'!'))            // DOCTYPE and the like
            continue;
        if (tag.startsWith(u'/')) {          // end tag
            SkipValue();
            if (skipped > 0)
                --skipped;
            else if (!open.empty())
                open.pop_back();
            continue;
        }
        TXmlNode* parent = open.empty() ? m_root : open.back();
        const bool tooDeep = skipped > 0 || int(open.size()) >= kMaxDepth;
        if (tag.endsWith(u'?')) {            // processing instruction
            tag.chop(1);
            tag = Trim(tag);
            qsizetype sp = 0;
            while (sp < tag.size() && !IsTagSpace(tag[sp]))
                ++sp;
            const QString name = Trim(QStringView(tag).left(sp));
            if (open.empty() && skipped == 0 && SameName(name, m_root->Name)) {
                // The declaration itself: its attributes belong to the root,
                // and its encoding applies to everything read after it.
                ParseAttributes(tag.mid(sp), m_root);
                if (const TXmlAttrib* enc = m_root->Attributes.Find(QStringLiteral("encoding")))
                    m_encoding = enc->Value;
                continue;
            }
            const bool opensLevel = SameName(name, u"?xml");
            if (tooDeep) {
                if (opensLevel)
                    ++skipped;
                continue;
            }
            TXmlNode* node = NewNode(tag, parent);
            if (opensLevel)
                open.push_back(node);
            continue;
        }
        if (tag.endsWith(u'/')) {            // empty element
            tag.chop(1);
            if (!tooDeep)
                NewNode(Trim(tag), parent);
            continue;
        }
        // Start tag: its value follows, then its children.
        if (tooDeep) {
            SkipValue();
            ++skipped;
            continue;
        }
        TXmlNode* node = NewNode(tag, parent);
        bool cdata = false;
        node->Value = ReadValue(cdata);
        node->IsCData = cdata;
        open.push_back(node);
    }
}

// ----------------------------------------------------------------- numbers

// A whole-text integer of Bits bits: optional sign, then decimal digits
// (range-checked) or "$" and hex digits (taken as the bit pattern).
bool TryParseInteger(const QString& Text, int Bits, qint64& Value)
{
    const QString t = Trim(Text);
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    const bool hex = i < t.size() && t[i] == u'$';
    if (hex)
        ++i;
    if (i >= t.size())
        return false;
    const quint64 mask = Bits == 64 ? std::numeric_limits<quint64>::max() : (quint64(1) << Bits) - 1;
    const quint64 signBit = quint64(1) << (Bits - 1);
    const quint64 limit = hex ? mask : (negative ? signBit : signBit - 1);
    const unsigned base = hex ? 16 : 10;
    quint64 v = 0;
    for (; i < t.size(); ++i) {
        const int digit = DigitValue(t[i].unicode(), hex);
        if (digit < 0)
            return false;
        const auto d = unsigned(digit);
        if (v > (limit - d) / base)
            return false;
        v = v * base + d;
    }
    if (negative)
        v = (0 - v) & mask;
    // Sign-extend the bit pattern to 64 bits.
    if (Bits < 64 && (v & signBit))
        v |= ~mask;
    Value = qint64(v);
    return true;
}

bool SplitPath(const QString& Path, QStringList& Names)
{
    Names = Path.split(u'\\');
    if (Names.size() > 1 && Names.last().isEmpty())
        Names.removeLast();
    for (const QString& n : Names)
        if (n.isEmpty())
            return false;
    return true;
}

// Writes the attributes whose names read back as they are: XML names, and
// of names that differ only in letter case the first (the one Find gives).
void WriteAttributes(QString& Out, const TXmlAttribList& Attributes)
{
    for (int i = 0; i < Attributes.Count(); ++i) {
        const TXmlAttrib* a = Attributes.Item(i);
        if (!IsXmlName(a->Name) || (Attributes.HasRepeatedNames() && Attributes.Find(a->Name) != a))
            continue;
        Out += u' ';
        Out += a->Name;
        Out += QLatin1StringView("=\"");
        Out += Escape(a->Value, true);
        Out += u'"';
    }
}

// A declaration attribute is written as it stands, so only a value that
// needs no escaping can be written at all.
bool IsPlainDeclarationValue(const QString& Value)
{
    for (QChar c : Value) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == '"' || u == '<' || u == '>' || u == '&' || u == '?')
            return false;
    }
    return true;
}

// An element the writer can write so that it reads back as it is: its name
// is an XML name, or "?" and a processing-instruction target (not "xml",
// which this reader takes for a declaration) for an instruction, which has
// neither value nor children.
bool IsWritableElement(const TXmlNode& Node)
{
    if (!Node.Name.startsWith(u'?'))
        return IsXmlName(Node.Name);
    const QStringView target = QStringView(Node.Name).mid(1);
    return IsXmlName(target) && !SameName(target, u"xml") && Node.Children.Count() == 0 && Node.Value.isEmpty();
}

// Whether the encoding named in a declaration is UTF-8 (or none at all).
bool IsUtf8Encoding(const QString& Encoding)
{
    return Encoding.isEmpty() || Encoding.compare(QLatin1StringView("UTF-8"), Qt::CaseInsensitive) == 0
           || Encoding.compare(QLatin1StringView("UTF8"), Qt::CaseInsensitive) == 0;
}

// Whether ASCII bytes read as the same characters in that encoding: true
// for the single- and multi-byte encodings that extend ASCII, false for
// UTF-16, UTF-32 and their relatives.
bool ExtendsAscii(const QString& Encoding)
{
    static const char* const kWide[] = {"UTF-16", "UTF-32", "UCS-2", "UCS-4", "UTF16", "UTF32", "UCS2", "UCS4"};
    for (const char* wide : kWide)
        if (Encoding.startsWith(QLatin1StringView(wide), Qt::CaseInsensitive))
            return false;
    return true;
}

bool IsAscii(const QString& Text)
{
    for (QChar c : Text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// CDATA content as it stands; a "]]>" inside is split over two sections so
// that it reads back unchanged.
QString CDataSection(const QString& Value)
{
    QString v = Value;
    v.replace(QLatin1StringView("]]>"), QLatin1StringView("]]]]><![CDATA[>"));
    return QLatin1StringView("<![CDATA[") + v + QLatin1StringView("]]>");
}

} // namespace

// ------------------------------------------------------------------- model

EXmlError::EXmlError(const QString& Message)
    : std::runtime_error(Message.toStdString()), m_message(Message)
{
}

TXmlAttrib* TXmlAttribList::Find(const QString& Name) const
{
    return m_index.value(FoldName(Name), nullptr);
}

TXmlAttrib* TXmlAttribList::Add(const QString& Name, const QString& Value)
{
    TXmlAttrib* added = &m_items.emplace_back(Name, Value);
    const QString key = FoldName(Name);
    if (m_index.contains(key))
        m_repeatedNames = true;        // the first of a name stays the one found
    else
        m_index.insert(key, added);
    return added;
}

void TXmlAttribList::Reserve(int Count)
{
    m_index.reserve(Count);
}

TXmlAttrib* TXmlAttribList::Set(const QString& Name, const QString& Value)
{
    TXmlAttrib*& slot = m_index[FoldName(Name)];   // one lookup, whatever the outcome
    if (slot)
        slot->Value = Value;
    else
        slot = &m_items.emplace_back(Name, Value);
    return slot;
}

void TXmlAttribList::Clear()
{
    m_items.clear();
    m_index.clear();
    m_repeatedNames = false;
}

TXmlNode* TXmlNodeList::Find(const QString& Name) const
{
    for (const auto& n : m_items)
        if (SameName(n->Name, Name))
            return n.get();
    return nullptr;
}

TXmlNode* TXmlNodeList::Add(std::unique_ptr<TXmlNode> Node)
{
    m_items.push_back(std::move(Node));
    return m_items.back().get();
}

bool TXmlNodeList::Remove(TXmlNode* Node)
{
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (it->get() == Node) {
            m_items.erase(it);
            return true;
        }
    }
    return false;
}

TXmlNode::TXmlNode(const QString& AName, TXmlNode* AParent) : Name(AName), Parent(AParent) {}

TXmlNode::~TXmlNode()
{
    // Detach the whole subtree into one flat list so that each node is freed
    // with no children left; the destructor never recurses.
    std::vector<std::unique_ptr<TXmlNode>> pending = std::move(Children.m_items);
    Children.m_items.clear();
    while (!pending.empty()) {
        std::unique_ptr<TXmlNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->Children.m_items)
            pending.push_back(std::move(child));
        node->Children.m_items.clear();
    }
}

TXmlNode* TXmlNode::AddChild(const QString& AName)
{
    if (!IsBlank(Value))
        throw EXmlError(kMsgHasValue);
    return Children.Add(std::make_unique<TXmlNode>(AName, this));
}

// ---------------------------------------------------------------- document

TXmlDoc::TXmlDoc(const QString& RootName)
{
    QString name = Trim(RootName);
    if (name.isEmpty())
        name = QStringLiteral("?xml");
    m_root = std::make_unique<TXmlNode>(name);
}

QString TXmlDoc::Encoding() const
{
    const TXmlAttrib* a = m_root->Attributes.Find(QStringLiteral("encoding"));
    return a ? a->Value : QString();
}

void TXmlDoc::LoadFromBytes(const QByteArray& Data)
{
    const bool utf8 = IsValidUtf8(Data);
    const QString text = utf8 ? QString::fromUtf8(Data) : DecodeWindows1252(Data);
    TXmlParser parser(text, !utf8, m_root.get());
    parser.Run();
}

bool TXmlDoc::LoadFromFile(const QString& FileName)
{
    try {
        const QFileInfo info(FileName);
        if (!info.isFile() || info.size() == 0)
            return false;
        QFile file(FileName);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray data = file.readAll();
        if (file.error() != QFileDevice::NoError || data.isEmpty())
            return false;
        LoadFromBytes(data);
        return true;
    } catch (...) {
        return false;
    }
}

QByteArray TXmlDoc::SaveToBytes(int Indent, bool Pretty)
{
    TXmlNode* root = m_root.get();
    TXmlAttrib* version = root->Attributes.Find(QStringLiteral("version"));
    if (!version)
        root->Attributes.Add(QStringLiteral("version"), QStringLiteral("1.0"));
    else if (version->Value.isEmpty())
        version->Value = QStringLiteral("1.0");

    const QString eol = Pretty ? QStringLiteral("\r\n") : QString();
    const int indent = Indent > 0 ? Indent : 0;
    QString out;
    // The text is made in one buffer of about its final size: a settings
    // file may hold values of hundreds of kilobytes, which are then copied
    // once, not again at every growth of the buffer.
    {
        qsizetype estimate = 256;
        std::vector<std::pair<const TXmlNode*, int>> pending{{root, 0}};
        while (!pending.empty()) {
            const auto [node, level] = pending.back();
            pending.pop_back();
            for (int i = 0; i < node->Children.Count(); ++i) {
                const TXmlNode* child = node->Children.Item(i);
                estimate += 2 * (child->Name.size() + qsizetype(level) * indent) + child->Value.size() + 16;
                for (int a = 0; a < child->Attributes.Count(); ++a)
                    estimate += child->Attributes.Item(a)->Name.size() + child->Attributes.Item(a)->Value.size() + 4;
                pending.push_back({child, level + 1});
            }
        }
        out.reserve(estimate + estimate / 8);
    }

    // The elements, depth first without recursion. An element that could
    // not be read back as it is is left out with everything below it.
    struct TFrame {
        const TXmlNode* Node;
        int Next;
        int Level;
    };
    std::vector<TFrame> stack;
    stack.push_back({root, 0, 0});
    while (!stack.empty()) {
        TFrame& top = stack.back();
        const TXmlNode* node = top.Node;
        const int level = top.Level;
        if (top.Next >= node->Children.Count()) {
            stack.pop_back();
            if (node != root) {
                out.resize(out.size() + qsizetype(level - 1) * indent, u' ');
                out += QLatin1StringView("</");
                out += node->Name;
                out += u'>';
                out += eol;
            }
            continue;
        }
        const TXmlNode* child = node->Children.Item(top.Next++);
        if (!IsWritableElement(*child))
            continue;
        out.resize(out.size() + qsizetype(level) * indent, u' ');
        out += u'<';
        out += child->Name;
        WriteAttributes(out, child->Attributes);
        if (child->Children.Count() > 0) {
            out += u'>';
            out += eol;
            stack.push_back({child, 0, level + 1});   // invalidates top
            continue;
        }
        if (child->IsCData && FitsCData(child->Value)) {
            out += u'>';
            out += CDataSection(child->Value);
            out += QLatin1StringView("</");
            out += child->Name;
            out += u'>';
        } else if (!child->Value.isEmpty()) {
            out += u'>';
            out += Escape(child->Value);
            out += QLatin1StringView("</");
            out += child->Name;
            out += u'>';
        } else if (child->Name.startsWith(u'?')) {
            out += QLatin1StringView("?>");
        } else {
            out += QLatin1StringView(" />");
        }
        out += eol;
    }

    // The bytes are UTF-8. A declared encoding of another name stays only
    // while it describes the bytes truly: when everything is ASCII and the
    // encoding extends ASCII. Otherwise the declaration names UTF-8.
    if (TXmlAttrib* encoding = root->Attributes.Find(QStringLiteral("encoding"))) {
        if (!IsUtf8Encoding(encoding->Value) && (!ExtendsAscii(encoding->Value) || !IsAscii(out)))
            encoding->Value = QStringLiteral("UTF-8");
    }

    // The declaration: attribute values as they stand.
    QString declaration;
    declaration += u'<';
    declaration += root->Name;
    for (int i = 0; i < root->Attributes.Count(); ++i) {
        const TXmlAttrib* a = root->Attributes.Item(i);
        if (!IsXmlName(a->Name) || root->Attributes.Find(a->Name) != a || !IsPlainDeclarationValue(a->Value))
            continue;
        declaration += u' ' + a->Name + QLatin1StringView("=\"") + a->Value + u'"';
    }
    declaration += QLatin1StringView("?>") + eol;
    // Both parts encoded straight into the result.
    QStringEncoder encoder(QStringEncoder::Utf8);
    QByteArray bytes;
    bytes.resize(encoder.requiredSpace(declaration.size() + out.size()));
    char* end = encoder.appendToBuffer(bytes.data(), declaration);
    end = encoder.appendToBuffer(end, out);
    bytes.truncate(end - bytes.data());
    return bytes;
}

bool TXmlDoc::SaveToFile(const QString& FileName, int Indent, bool Pretty)
{
    try {
        const QByteArray data = SaveToBytes(Indent, Pretty);
        return SaveFileAtomically(FileName, data);
    } catch (...) {
        return false;
    }
}

TXmlNode* TXmlDoc::FindNode(const QString& Path) const
{
    QStringList names;
    if (!SplitPath(Path, names))
        return nullptr;
    TXmlNode* node = m_root.get();
    for (const QString& name : names) {
        node = node->Children.Find(name);
        if (!node)
            return nullptr;
    }
    return node;
}

TXmlNode* TXmlDoc::ForceNode(const QString& Path)
{
    QStringList names;
    if (!SplitPath(Path, names))
        return nullptr;
    TXmlNode* node = m_root.get();
    for (const QString& name : names) {
        TXmlNode* child = node->Children.Find(name);
        node = child ? child : node->AddChild(name);
    }
    return node;
}

QString TXmlDoc::ReadString(const QString& Path, const QString& Default) const
{
    const TXmlNode* node = FindNode(Path);
    return node ? node->Value : Default;
}

bool TXmlDoc::WriteString(const QString& Path, const QString& Value)
{
    TXmlNode* node = ForceNode(Path);
    if (!node)
        return false;
    if (node->Children.Count() > 0)
        throw EXmlError(kMsgHasSubnodes);
    node->Value = Value;
    return true;
}

int TXmlDoc::ReadInteger(const QString& Path, int Default) const
{
    const TXmlNode* node = FindNode(Path);
    qint64 v = 0;
    if (!node || !TryParseInteger(node->Value, 32, v))
        return Default;
    return int(v);
}

qint64 TXmlDoc::ReadInt64(const QString& Path, qint64 Default) const
{
    const TXmlNode* node = FindNode(Path);
    qint64 v = 0;
    if (!node || !TryParseInteger(node->Value, 64, v))
        return Default;
    return v;
}

void TXmlDoc::WriteInteger(const QString& Path, int Value)
{
    WriteString(Path, QString::number(Value));
}

void TXmlDoc::WriteInt64(const QString& Path, qint64 Value)
{
    WriteString(Path, QString::number(Value));
}

bool TXmlDoc::ReadBool(const QString& Path, bool Default) const
{
    const TXmlNode* node = FindNode(Path);
    if (!node)
        return Default;
    const QString t = Trim(node->Value);
    if (t.compare(QLatin1StringView("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1StringView("False"), Qt::CaseInsensitive) == 0)
        return false;
    qint64 v = 0;
    if (TryParseInteger(t, 64, v))
        return v != 0;
    return Default;
}

void TXmlDoc::WriteBool(const QString& Path, bool Value, bool UseBoolStrs)
{
    if (UseBoolStrs)
        WriteString(Path, Value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    else
        WriteString(Path, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

TColor TXmlDoc::ReadColor(const QString& Path, TColor Default) const
{
    const TXmlNode* node = FindNode(Path);
    if (!node)
        return Default;
    return StringToColor(node->Value);
}

void TXmlDoc::WriteColor(const QString& Path, TColor Value)
{
    WriteString(Path, ColorToString(Value));
}

bool TXmlDoc::DeleteNode(const QString& Path)
{
    QStringList names;
    if (!SplitPath(Path, names))
        return false;
    TXmlNode* parent = m_root.get();
    for (qsizetype i = 0; i + 1 < names.size(); ++i) {
        parent = parent->Children.Find(names.at(i));
        if (!parent)
            return false;
    }
    TXmlNode* node = parent->Children.Find(names.last());
    return node && parent->Children.Remove(node);
}
