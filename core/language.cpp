#include "core/language.h"

#include "core/specialchars.h"
#include "core/strutils.h"
#include "core/textcodec.h"
#include "platform/prompts.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QSignalBlocker>
#include <QStringDecoder>
#include <QWidget>

#include <algorithm>

QStringList LangStrings;

namespace {


QByteArray TrimBytes(const QByteArray& s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 0x20)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20)
        --e;
    return s.mid(b, e - b);
}

// The form of a key used in the index: letter case does not count.
QString KeyIndexForm(const QString& Key)
{
    return Key.toCaseFolded();
}

// Index of LangStrings: the case-folded key of each line that has one,
// mapped to the first line with that key. The snapshot shares the list's
// data while nobody changes LangStrings; any change detaches LangStrings
// from it, and the next lookup rebuilds the index.
struct TLangIndex {
    QStringList Snapshot;
    QHash<QString, qsizetype> FirstLine;
    bool Built = false;
};

TLangIndex& LangIndex()
{
    static TLangIndex index;
    return index;
}

void RebuildLangIndex()
{
    TLangIndex& idx = LangIndex();
    idx.Snapshot = LangStrings;
    idx.FirstLine.clear();
    idx.FirstLine.reserve(idx.Snapshot.size());
    for (qsizetype i = 0; i < idx.Snapshot.size(); ++i) {
        const QString& line = idx.Snapshot.at(i);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;   // no "=": the line names no entry
        const QString key = KeyIndexForm(TrimText(line.left(eq)));
        if (!idx.FirstLine.contains(key))
            idx.FirstLine.insert(key, i);
    }
    idx.Built = true;
}

// The text of the first line whose key equals Key (case ignored), or a null
// string when there is none.
QString FindLangEntry(const QString& Key)
{
    TLangIndex& idx = LangIndex();
    if (!idx.Built || !LangStrings.isSharedWith(idx.Snapshot))
        RebuildLangIndex();
    const auto it = idx.FirstLine.constFind(KeyIndexForm(Key));
    if (it == idx.FirstLine.constEnd())
        return QString();
    const QString& line = idx.Snapshot.at(it.value());
    return line.mid(line.indexOf(QLatin1Char('=')) + 1);
}

const QChar kPercentMark(0x02);

// Steps before the parameters: the text of the key or the default, and
// "$%$" protected as 0x02.
QString LangTextBeforeParams(const QString& Key, const QString& Default)
{
    QString text = FindLangEntry(Key);
    if (text.isEmpty())
        text = Default;
    text.replace(QStringLiteral("$%$"), QString(kPercentMark));
    return text;
}

void ReplaceParam(QString& Text, qsizetype Number, const QString& Value)
{
    Text.replace(QLatin1String("%s") + QString::number(Number) + QLatin1Char('%'), Value);
}

// Steps after the parameters: the escapes, then 0x02 back to "%".
void ApplyLangEscapes(QString& Text)
{
    static const struct { const char* Escape; const char* Replacement; } kEscapes[] = {
        {"%w%", "\r\n"}, {"%r%", "\r"}, {"%n%", "\n"}, {"%t%", "\t"}, {"%_%", " "},
    };
    for (const auto& e : kEscapes)
        Text.replace(QLatin1String(e.Escape), QLatin1String(e.Replacement));
    Text.replace(kPercentMark, QLatin1Char('%'));
}


// The "Font|Charset" entry of a language file that is not UTF-8. The entry
// is ASCII, so it can be found in the raw bytes before the code page is
// known; the first entry counts, as in the lookup.
QString CharsetEntryOfRawFile(const QByteArray& Data)
{
    qsizetype start = 0;
    while (start <= Data.size()) {
        qsizetype end = start;
        while (end < Data.size() && Data[end] != '\r' && Data[end] != '\n')
            ++end;
        const QByteArray line = TrimBytes(Data.mid(start, end - start));
        start = end + 1;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        if (TrimBytes(line.left(eq)).compare("Font|Charset", Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(line.mid(eq + 1));
    }
    return QString();
}

// The text of a language file: Unicode with a byte-order mark (UTF-8,
// UTF-16 or UTF-32 in either byte order), else UTF-8 when valid, else the
// code page its "Font|Charset" entry names. False when the bytes are no
// text this reader knows: a character 0 without a byte-order mark (UTF-16
// saved without one, a binary file), or Unicode with a mark that does not
// decode.
bool DecodeLanguageFile(QByteArray Data, QString& Text)
{
    struct TMark {
        const char* Bytes;
        int Size;   // also the size of one code unit
        QStringConverter::Encoding Encoding;
    };
    // UTF-32 LE first: its mark begins with the mark of UTF-16 LE.
    static const TMark kMarks[] = {
        {"\xFF\xFE\x00\x00", 4, QStringConverter::Utf32LE},
        {"\x00\x00\xFE\xFF", 4, QStringConverter::Utf32BE},
        {"\xFF\xFE", 2, QStringConverter::Utf16LE},
        {"\xFE\xFF", 2, QStringConverter::Utf16BE},
    };
    for (const TMark& mark : kMarks) {
        if (!Data.startsWith(QByteArrayView(mark.Bytes, mark.Size)))
            continue;
        if (Data.size() % mark.Size != 0)
            return false;   // cut in the middle of a code unit
        QStringDecoder decoder(mark.Encoding, QStringConverter::Flag::Stateless);
        Text = decoder.decode(Data.mid(mark.Size));
        return !decoder.hasError();
    }
    if (Data.startsWith("\xEF\xBB\xBF"))
        Data.remove(0, 3);
    if (Data.contains('\0'))
        return false;
    if (IsValidUtf8(Data)) {
        Text = QString::fromUtf8(Data);
        return true;
    }
    QString charset = CharsetEntryOfRawFile(Data);
    if (charset.isEmpty())
        charset = QStringLiteral("DEFAULT");
    Text = DecodeTextWithCodePage(Data, CodePageFromCharsetName(charset));
    return true;
}

// A language file that exists but cannot be used is said, so the user
// knows why the texts stay German.
void ReportUnreadableLanguageFile(const QString& FileName)
{
    Prompts().MessageBox(nullptr,
                         GetLangText(QStringLiteral("Init|MsgLangFileErrorText"),
                                     QString::fromUtf8("Die Sprachdatei \"%s1%\" kann nicht gelesen werden.%w%"
                                                       "Es werden die eingebauten deutschen Texte verwendet."),
                                     QStringList{QDir::toNativeSeparators(FileName)}),
                         GetLangText(QStringLiteral("Init|MsgLangFileErrorTitle"), QStringLiteral("Sprachdatei")),
                         TMsgIcon::Warning, TMsgButtons::Ok);
}

// Whether Name (with "/" separators) is a relative path that stays inside
// the folder it is taken relative to.
bool IsPathInsideFolder(const QString& Name)
{
    if (Name.isEmpty() || Name.startsWith(QLatin1Char('/')) || Name.contains(QLatin1Char(':')))
        return false;
    const QStringList parts = Name.split(QLatin1Char('/'));
    return std::none_of(parts.begin(), parts.end(),
                        [](const QString& p) { return p == QLatin1String(".."); });
}

} // namespace

int LoadLanguageFile(const QString& FileName)
{
    LangStrings.clear();
    if (!QFileInfo(FileName).isFile())
        return -1;
    QFile file(FileName);
    QString text;
    bool ok = file.open(QIODevice::ReadOnly);
    if (ok) {
        const QByteArray data = file.readAll();
        ok = file.error() == QFileDevice::NoError && DecodeLanguageFile(data, text);
    }
    if (!ok) {
        RebuildLangIndex();
        ReportUnreadableLanguageFile(FileName);
        return -1;
    }
    QStringList lines;
    for (const QString& raw : SplitLines(text)) {
        const QString line = TrimText(raw);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        lines.append(line);
    }
    LangStrings = lines;
    RebuildLangIndex();
    return static_cast<int>(lines.size());
}

void GetLangText(const QString& Key, const QString& Default, const QString& Params, QString& Text)
{
    Text = LangTextBeforeParams(Key, Default);
    if (!(Params.size() == 1 && Params[0] == QChar(0))) {
        const QStringList pieces = Params.split(QChar(0x01), Qt::KeepEmptyParts);
        for (qsizetype i = 0; i < pieces.size(); ++i)
            ReplaceParam(Text, i + 1, pieces.at(i));
    }
    ApplyLangEscapes(Text);
}

QString GetLangText(const QString& Key, const QString& Default)
{
    QString text = LangTextBeforeParams(Key, Default);
    ApplyLangEscapes(text);
    return text;
}

QString GetLangText(const QString& Key, const QString& Default, const QStringList& Params)
{
    // The parameters are used as given, so a parameter that happens to
    // contain 0x01 is not split in two.
    QString text = LangTextBeforeParams(Key, Default);
    for (qsizetype i = 0; i < Params.size(); ++i)
        ReplaceParam(text, i + 1, Params.at(i));
    ApplyLangEscapes(text);
    return text;
}

namespace {

struct TCharsetName {
    const char* Name;
    int Charset;
    int CodePage;   // code page of single-byte texts in that charset
};

const TCharsetName kCharsets[] = {
    {"ANSI", 0, 1252},       {"DEFAULT", 1, 1252},     {"SYMBOL", 2, 1252},
    {"MAC", 77, 1252},       {"SHIFTJIS", 128, 932},   {"HANGEUL", 129, 949},
    {"JOHAB", 130, 1252},    {"GB2312", 134, 936},     {"CHINESEBIG5", 136, 950},
    {"GREEK", 161, 1253},    {"TURKISH", 162, 1254},   {"VIETNAMESE", 163, 1258},
    {"HEBREW", 177, 1255},   {"ARABIC", 178, 1256},    {"BALTIC", 186, 1257},
    {"RUSSIAN", 204, 1251},  {"THAI", 222, 874},       {"EASTEUROPE", 238, 1250},
    {"OEM", 255, 1252},
};

const TCharsetName* FindCharset(const QString& Name)
{
    const QString n = Name.trimmed().toUpper();
    for (const TCharsetName& c : kCharsets)
        if (n == QLatin1String(c.Name))
            return &c;
    return nullptr;
}

} // namespace

int CharsetFromName(const QString& Name)
{
    const TCharsetName* c = FindCharset(Name);
    return c ? c->Charset : 1;
}

int CodePageFromCharsetName(const QString& Name)
{
    const TCharsetName* c = FindCharset(Name);
    return c ? c->CodePage : 1252;
}

void FillLanguageList(QComboBox* Combo, const QString& Folder, const QString& CurrentLanguage)
{
    if (!Combo)
        return;
    const QSignalBlocker blocker(Combo);
    Combo->clear();
    Combo->addItem(QString::fromLatin1(BuiltInLanguageName));

    // Names are matched without regard to case, so "English.LNG" counts too.
    QStringList names;
    const QFileInfoList files = QDir(Folder).entryInfoList(QDir::Files, QDir::NoSort);
    for (const QFileInfo& fi : files) {
        const QString fileName = fi.fileName();
        if (fileName.size() > 4 && fileName.endsWith(QLatin1String(".lng"), Qt::CaseInsensitive))
            names.append(fileName.left(fileName.size() - 4));
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    Combo->addItems(names);

    int selected = 0;
    for (int i = 0; i < Combo->count(); ++i) {
        if (Combo->itemText(i).compare(CurrentLanguage, Qt::CaseInsensitive) == 0) {
            selected = i;
            break;
        }
    }
    Combo->setCurrentIndex(selected);
}

void ApplyLanguageFont(QWidget* Form)
{
    if (!Form)
        return;
    QFont font = Form->font();

    const QString name = GetLangText(QStringLiteral("Font|Name"), QStringLiteral("Tahoma")).trimmed();
    const QStringList families = QFontDatabase::families();
    const auto it = std::find_if(families.begin(), families.end(), [&name](const QString& f) {
        return f.compare(name, Qt::CaseInsensitive) == 0;
    });
    // A family that is not installed would be replaced by some other font
    // anyway; the desktop's default family is the better choice.
    font.setFamily(it != families.end() ? *it : QApplication::font().family());

    bool ok = false;
    int size = TrimText(GetLangText(QStringLiteral("Font|Size"), QStringLiteral("8"))).toInt(&ok);
    if (!ok || size <= 0)
        size = 8;
    font.setPointSize(size);

    // "Font|Charset" selects no glyphs here (Qt fonts are Unicode); it only
    // matters for reading a single-byte language file.
    Form->setFont(font);
}

void LoadSpecialChars(const QString& ProgramDir)
{
    ClearSpecialChars();

    const QString defaultFile = ProgramDir + QStringLiteral("SpecialChars.lst");
    QString name = GetLangText(QStringLiteral("LangSpecFiles|SpecialCharsTable"),
                               QStringLiteral("SpecialChars.lst")).trimmed();
    name.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The table must come from the program folder: an absolute name or one
    // that climbs out with ".." is not followed.
    QString fileName = IsPathInsideFolder(name) ? ProgramDir + name : defaultFile;
    if (!QFileInfo(fileName).isFile())
        fileName = defaultFile;

    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        return;
    for (const QString& raw : SplitLines(DecodeText(file.readAll()))) {
        const QStringList fields = TrimText(raw).split(QLatin1Char('\t'));
        bool ok = false;
        const int code = fields.at(0).trimmed().toInt(&ok);
        if (!ok || code < 0 || code > 255)
            continue;
        const auto field = [&fields](qsizetype i) { return i < fields.size() ? fields.at(i) : QString(); };
        SetSpecialChar(code, field(1), field(2), field(3));
    }
}

QString Lang(const char* Key, const char* Default)
{
    return GetLangText(QString::fromLatin1(Key), QString::fromUtf8(Default));
}
