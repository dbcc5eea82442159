/*
 * Checks how bytes become text: valid UTF-8 is decoded as such, anything else by a single-byte
 * code page, Windows-1252 unless another is asked for. The reverse mapping from a character to its
 * Windows-1252 byte is checked by going through all 256 bytes.
 */
#include "core/textcodec.h"

#include <gtest/gtest.h>

TEST(TextCodec, Utf8ValidityAndFallback)
{
    struct Case { QByteArray bytes; bool valid; QString decoded; };
    const Case cases[] = {
        {"plain", true, "plain"},
        {"\xC3\xA4rger", true, QString::fromUtf8("\xC3\xA4rger")},
        {"\xE4rger", false, QString(QChar(0xE4)) + "rger"},          // Latin-1 umlaut
        {"\x80 \x9F", false, QString(QChar(0x20AC)) + " " + QChar(0x0178)},
        {"\xC0\xAF", false, QString(QChar(0xC0)) + QChar(0xAF)},       // overlong "/"
        {"\xED\xA0\x80", false, QString(QChar(0xED)) + QString(QChar(0xA0)) + QChar(0x20AC)},
        {"\xF0\x9F\x98\x80", true, QString::fromUtf8("\xF0\x9F\x98\x80")},
        {"\xC3", false, QString(QChar(0xC3))},                          // truncated
    };
    for (const Case& c : cases) {
        // Several inputs are not printable text, so a failure shows them in hex.
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes.toHex().constData();
        EXPECT_EQ(DecodeText(c.bytes), c.decoded) << c.bytes.toHex().constData();
    }
}

TEST(TextCodec, UndefinedCp1252BytesStayControls)
{
    // Windows-1252 assigns nothing to these two bytes; each becomes the control character of the
    // same number instead of a replacement character, so no byte is lost.
    EXPECT_EQ(DecodeWindows1252(QByteArray("\x81\x8D", 2)), QString(QChar(0x81)) + QChar(0x8D));
}

TEST(TextCodec, OtherCodePageUsedOnlyWhenNotUtf8)
{
    // 0xE1 is Greek small alpha in Windows-1253.
    EXPECT_EQ(DecodeTextWithCodePage(QByteArray("\xE1"), 1253), QString(QChar(0x03B1)));
    // CE B1 is alpha in UTF-8, so code page 1253 must not be applied; it would give two
    // characters.
    EXPECT_EQ(DecodeTextWithCodePage(QByteArray("\xCE\xB1"), 1253), QString(QChar(0x03B1)));
    EXPECT_EQ(DecodeTextWithCodePage(QByteArray("\xE4"), 1252), QString(QChar(0xE4)));
}

TEST(TextCodec, Windows1252BytesOfCharacters)
{
    struct Case { char16_t Character; int Byte; };
    // The byte is -1 when the character has none in Windows-1252.
    const Case cases[] = {
        {u'A', 0x41}, {0x00E4, 0xE4}, {0x00A0, 0xA0}, {0x00FF, 0xFF},
        {0x20AC, 0x80}, {0x201A, 0x82}, {0x2122, 0x99}, {0x0178, 0x9F},
        {0x0081, 0x81}, {0x009D, 0x9D},          // undefined bytes, kept as their C1 control
        {0x0080, -1}, {0x0093, -1},              // C1 controls whose bytes are printable characters
        {0x0100, -1}, {0x0416, -1}, {0x4E2D, -1}, {0xFFFD, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Windows1252Byte(c.Character), c.Byte) << int(c.Character);
    // Every byte's character gives the byte back.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(Windows1252Byte(DecodeWindows1252(QByteArray(1, char(b))).at(0).unicode()), b) << b;
}
