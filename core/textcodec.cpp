/*
 * Turns bytes into text by testing for strict UTF-8 first and using a code page only when that
 * fails. The test covers the whole input, so a single bad byte sends the entire text to the code
 * page. Windows-1252 is the last resort because it has a character for every byte and cannot fail.
 * Both directions of that code page share the table kCp1252High.
 */
#include "core/textcodec.h"

#include <QStringDecoder>

namespace {

// 0x80..0x9F of Windows-1252; 0 marks the undefined bytes.
const char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

} // namespace

bool IsValidUtf8(const char* Data, qsizetype Size)
{
    const auto* s = reinterpret_cast<const unsigned char*>(Data);
    qsizetype i = 0;
    while (i < Size) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        unsigned int cp;
        // 0xC0 and 0xC1 could only begin overlong forms, and bytes above 0xF4 only values beyond
        // U+10FFFF. The masks keep the payload bits of the first byte.
        if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
        else return false;
        // A sequence cut off at the end is invalid; this test also keeps the reads below within
        // Size.
        if (i + len > Size)
            return false;
        for (int k = 1; k < len; ++k) {
            const unsigned char cc = s[i + k];
            if ((cc & 0xC0) != 0x80)
                return false;
            // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Two-byte forms need no test for overlong values, as a first byte from 0xC2 on gives at
        // least 0x80.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        if (cp >= 0xD800 && cp <= 0xDFFF)
            return false;
        i += len;
    }
    return true;
}

bool IsValidUtf8(const QByteArray& Data)
{
    return IsValidUtf8(Data.constData(), Data.size());
}

QString DecodeWindows1252(const char* Data, qsizetype Size)
{
    QString out;
    // Each byte gives exactly one QChar, so the result can be sized once and filled in place.
    out.resize(Size);
    QChar* d = out.data();
    for (qsizetype i = 0; i < Size; ++i) {
        const auto c = static_cast<unsigned char>(Data[i]);
        char16_t u = c;
        if (c >= 0x80 && c <= 0x9F && kCp1252High[c - 0x80] != 0)
            u = kCp1252High[c - 0x80];
        d[i] = QChar(u);
    }
    return out;
}

int Windows1252Byte(char16_t Character)
{
    if (Character < 0x80 || (Character >= 0xA0 && Character <= 0xFF))
        return Character;
    for (int k = 0; k < 32; ++k) {
        // The same rule as in decoding, so the two directions agree: U+201A is found at k = 2 and
        // gives 0x82, while U+0081 matches the zero entry at k = 1 and gives 0x81.
        const char16_t mapped = kCp1252High[k] != 0 ? kCp1252High[k] : char16_t(0x80 + k);
        if (mapped == Character)
            return 0x80 + k;
    }
    return -1;
}

QString DecodeWindows1252(const QByteArray& Data)
{
    return DecodeWindows1252(Data.constData(), Data.size());
}

QString DecodeText(const char* Data, qsizetype Size)
{
    if (IsValidUtf8(Data, Size))
        return QString::fromUtf8(Data, Size);
    return DecodeWindows1252(Data, Size);
}

QString DecodeText(const QByteArray& Data)
{
    return DecodeText(Data.constData(), Data.size());
}

QString DecodeTextWithCodePage(const QByteArray& Data, int CodePage)
{
    // Valid UTF-8 wins even when a code page is given.
    if (IsValidUtf8(Data))
        return QString::fromUtf8(Data);
    if (CodePage == 1252 || CodePage <= 0)
        return DecodeWindows1252(Data);
    QByteArray name;
    switch (CodePage) {
    case 932: name = "Shift_JIS"; break;
    case 936: name = "GBK"; break;
    case 949: name = "EUC-KR"; break;
    case 950: name = "Big5"; break;
    default: name = "windows-" + QByteArray::number(CodePage); break;
    }
    QStringDecoder dec(name.constData());
    if (dec.isValid()) {
        QString s = dec.decode(Data);
        // The error state is known only after decoding. On an error the partial result is dropped
        // and all bytes are decoded again, so one text does not mix two code pages.
        if (!dec.hasError())
            return s;
    }
    return DecodeWindows1252(Data);
}
