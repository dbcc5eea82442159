/*
 * Reads and edits INI files as a list of text lines, so comments, blank lines and unknown entries
 * survive a rewrite. Load fills the list, the read and write methods search it anew at each call,
 * and Save writes it back in one piece. WriteString changes only memory, so an edit needs Load
 * before it and Save after it. The free functions at the end do this whole cycle for a single
 * value.
 */
#include "platform/inifile.h"
#include "platform/savefile.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five undefined
// bytes keep the C1 control of the same code.
const char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Tries UTF-8 first and falls back to Windows-1252 for the whole text after a single invalid
// sequence. Save writes UTF-8 in either case, so a Windows-1252 file changes its encoding when it
// is saved.
QString DecodeIniBytes(const QByteArray& Data)
{
    // Stateless makes a sequence cut off at the end of the data count as an error too.
    QStringDecoder Utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString Text = Utf8.decode(Data);
    if (!Utf8.hasError())
        return Text;
    Text.clear();
    Text.reserve(Data.size());
    for (char C : Data) {
        const auto B = static_cast<unsigned char>(C);
        Text.append(B >= 0x80 && B < 0xA0 ? QChar(Cp1252High[B - 0x80]) : QChar(B));
    }
    return Text;
}

// Accepts CR LF, a lone CR and a lone LF, even mixed. A break at the very end adds no empty line:
// "a\nb\n" gives two lines, while "a\n\n" gives "a" and an empty one.
QStringList SplitLines(const QString& Text)
{
    QStringList Lines;
    qsizetype Start = 0;
    const qsizetype N = Text.size();
    for (qsizetype I = 0; I < N; ++I) {
        const QChar C = Text[I];
        if (C != u'\r' && C != u'\n')
            continue;
        Lines.append(Text.mid(Start, I - Start));
        if (C == u'\r' && I + 1 < N && Text[I + 1] == u'\n')
            ++I;
        Start = I + 1;
    }
    if (Start < N)
        Lines.append(Text.mid(Start));
    return Lines;
}

bool IsComment(const QString& Line)
{
    const QString T = Line.trimmed();
    return T.startsWith(u';') || T.startsWith(u'#');
}

// A "[Name]" line; Name is the text up to the first "]" (or the line's end), trimmed.
bool ParseSection(const QString& Line, QString* Name)
{
    const QString T = Line.trimmed();
    if (!T.startsWith(u'['))
        return false;
    qsizetype Close = T.indexOf(u']');
    if (Close < 0)
        Close = T.size();
    if (Name)
        *Name = T.mid(1, Close - 1).trimmed();
    return true;
}

// A "Key=Value" line outside comments and section headers.
bool ParseEntry(const QString& Line, QString* Key, QString* Value)
{
    // Header lines are ruled out first, so [a=b] is a section and not a key. The outputs are
    // written only on success.
    if (IsComment(Line) || ParseSection(Line, nullptr))
        return false;
    // Only the first "=" separates, so a=b=c has the key a and the value b=c.
    const qsizetype Eq = Line.indexOf(u'=');
    if (Eq < 0)
        return false;
    const QString K = Line.left(Eq).trimmed();
    if (K.isEmpty())
        return false;
    if (Key)
        *Key = K;
    if (Value)
        *Value = Line.mid(Eq + 1).trimmed();
    return true;
}

bool HasLineBreak(const QString& S)
{
    return S.contains(u'\r') || S.contains(u'\n');
}

} // namespace

TIniFile::TIniFile(const QString& FileName) : m_FileName(FileName) {}

bool TIniFile::Load()
{
    m_Lines.clear();
    m_HasBom = false;
    m_Loaded = true;
    m_LoadFailed = false;
    QFile F(m_FileName);
    // A missing file counts as loaded and empty, which lets a later Save create it.
    if (!F.exists())
        return true;
    if (!F.open(QIODevice::ReadOnly)) {
        m_LoadFailed = true;
        return false;
    }
    QByteArray Data = F.readAll();
    // readAll() has no failure result of its own, so the error state is checked; a partly read
    // file must not be saved back.
    if (F.error() != QFileDevice::NoError) {
        m_LoadFailed = true;
        return false;
    }
    // The mark is remembered for Save and removed here, as it would otherwise stick to the first
    // line and hide a section header there.
    if (Data.startsWith("\xEF\xBB\xBF")) {
        m_HasBom = true;
        Data.remove(0, 3);
    }
    m_Lines = SplitLines(DecodeIniBytes(Data));
    return true;
}

bool TIniFile::Save()
{
    // Never replace a file we have not read: its content would be lost.
    if (!m_Loaded || m_LoadFailed)
        return false;
    QByteArray Data;
    if (m_HasBom)
        Data = "\xEF\xBB\xBF";
    for (const QString& Line : m_Lines) {
        Data += Line.toUtf8();
        Data += "\r\n";
    }
    return SaveFileAtomically(m_FileName, Data);
}

// Returns the line index of the first matching header, or -1. A second section of the same name is
// not searched.
qsizetype TIniFile::FindSection(const QString& Section) const
{
    const QString Wanted = Section.trimmed();
    QString Name;
    for (qsizetype I = 0; I < m_Lines.size(); ++I)
        if (ParseSection(m_Lines[I], &Name) && Name.compare(Wanted, Qt::CaseInsensitive) == 0)
            return I;
    return -1;
}

// Searches from the header to the next one and returns the first match, or -1. LastEntry receives
// the last entry line of the section, or Header when it has none, so the loop must go on after a
// match.
qsizetype TIniFile::FindKey(qsizetype Header, const QString& Key, qsizetype* LastEntry) const
{
    const QString Wanted = Key.trimmed();
    qsizetype Last = Header;
    qsizetype Found = -1;
    QString K;
    for (qsizetype I = Header + 1; I < m_Lines.size(); ++I) {
        const QString& Line = m_Lines[I];
        if (ParseSection(Line, nullptr))
            break;
        if (!ParseEntry(Line, &K, nullptr))
            continue;
        Last = I;
        if (Found < 0 && K.compare(Wanted, Qt::CaseInsensitive) == 0)
            Found = I;
    }
    if (LastEntry)
        *LastEntry = Last;
    return Found;
}

bool TIniFile::ReadString(const QString& Section, const QString& Key, QString& Value) const
{
    const qsizetype Header = FindSection(Section);
    if (Header < 0)
        return false;
    const qsizetype Line = FindKey(Header, Key, nullptr);
    if (Line < 0)
        return false;
    QString V;
    // This can't fail, since FindKey returns only lines that ParseEntry accepts.
    ParseEntry(m_Lines[Line], nullptr, &V);
    Value = V.left(MaxIniValueLength);
    return true;
}

QString TIniFile::ReadString(const QString& Section, const QString& Key, const QString& Default) const
{
    // Relies on the other overload leaving Value untouched when the key is missing. Default is not
    // cut to MaxIniValueLength.
    QString Value = Default;
    ReadString(Section, Key, Value);
    return Value;
}

bool TIniFile::ReadBool(const QString& Section, const QString& Key, bool Default) const
{
    QString Value;
    if (!ReadString(Section, Key, Value))
        return Default;
    // Only the first character counts: "1" and "10" are true, "true" and an empty value are false.
    // Default is used only for a missing key.
    return Value.startsWith(u'1');
}

// All checks come before the first change, so a false result leaves the lines as they were. They
// refuse names that would read back differently: "]" ends a section name early, "=" splits a key,
// and a leading "[", ";" or "#" turns the entry into a header or comment.
bool TIniFile::WriteString(const QString& Section, const QString& Key, const QString& Value)
{
    const QString S = Section.trimmed();
    const QString K = Key.trimmed();
    if (S.isEmpty() || S.contains(u']') || HasLineBreak(S))
        return false;
    if (K.isEmpty() || K.contains(u'=') || HasLineBreak(K) || K.startsWith(u'[') || K.startsWith(u';')
        || K.startsWith(u'#'))
        return false;
    if (HasLineBreak(Value))
        return false;

    const qsizetype Header = FindSection(S);
    if (Header < 0) {
        // Keep a blank line between the last section and the new one.
        if (!m_Lines.isEmpty() && !m_Lines.last().trimmed().isEmpty())
            m_Lines.append(QString());
        m_Lines.append(u'[' + S + u']');
        m_Lines.append(K + u'=' + Value);
        return true;
    }
    qsizetype LastEntry = Header;
    const qsizetype Line = FindKey(Header, K, &LastEntry);
    if (Line >= 0) {
        // Keep the key as the file spells it.
        QString Existing;
        ParseEntry(m_Lines[Line], &Existing, nullptr);
        m_Lines[Line] = Existing + u'=' + Value;
    } else {
        // Inserting after the last entry keeps the blank lines before the next section in place.
        // With [A], x=1, a blank line and [B], a new key goes between x=1 and the blank line.
        m_Lines.insert(LastEntry + 1, K + u'=' + Value);
    }
    return true;
}

bool TIniFile::WriteBool(const QString& Section, const QString& Key, bool Value)
{
    return WriteString(Section, Key, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

// A failed Load needs no check here: it leaves no lines, so the lookup ends in Default.
bool IniReadBool(const QString& FileName, const QString& Section, const QString& Key, bool Default)
{
    TIniFile Ini(FileName);
    Ini.Load();
    return Ini.ReadBool(Section, Key, Default);
}

void IniReadString(const QString& FileName, const QString& Section, const QString& Key,
                   QString& Value, const QString& Default)
{
    TIniFile Ini(FileName);
    Ini.Load();
    Value = Ini.ReadString(Section, Key, Default);
}

bool IniWriteBool(const QString& FileName, const QString& Section, const QString& Key, bool Value)
{
    return IniWriteString(FileName, Section, Key, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniWriteString(const QString& FileName, const QString& Section, const QString& Key,
                    const QString& Value)
{
    TIniFile Ini(FileName);
    // The chain stops at the first failure, so nothing is written after a failed load or a refused
    // name. Each call rewrites the whole file.
    return Ini.Load() && Ini.WriteString(Section, Key, Value) && Ini.Save();
}
