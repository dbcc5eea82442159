/*
 * Tests the conversion between RTF and QTextDocument in both directions, and the helpers that
 * toggle styles, remove formatting, set plain text and insert RTF at a cursor. Documents are
 * compared through two string views: Text gives the characters, Describe adds alignment and the
 * format of each run. Round trips write a document with DocumentToRtf, read it back with
 * RtfToDocument and compare these views, often also the RTF written a second time. Broken input
 * has to return false with an error message, yet leave the text read so far in the document.
 */
#include "core/rtf.h"

#include "core/textcodec.h"
#include "common/testutil.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <ostream>

// Failure messages show texts as UTF-8 rather than as code units.
static void PrintTo(const QString& Text, std::ostream* Os)
{
    *Os << '"' << Text.toStdString() << '"';
}

namespace {

// "family size flags" of a character format, e.g. "Arial 10 b fg=#ff0000";
// "-" stands for no family.
QString FormatText(const QTextCharFormat& F)
{
    // The order of the parts is fixed, and the expected strings in the tests rely on it: family,
    // size, b, i, u, s, sup, sub, fg, bg.
    QStringList parts;
    // Read as a raw property, so a format without a family gives an empty list and not the name of
    // some default font.
    const QStringList families = F.property(QTextFormat::FontFamilies).toStringList();
    parts << (families.isEmpty() ? QStringLiteral("-") : families.first());
    parts << QString::number(F.fontPointSize());
    // Weights above Medium, such as DemiBold, count as bold.
    if (F.fontWeight() > QFont::Medium) parts << "b";
    if (F.fontItalic()) parts << "i";
    if (F.fontUnderline()) parts << "u";
    if (F.fontStrikeOut()) parts << "s";
    if (F.verticalAlignment() == QTextCharFormat::AlignSuperScript) parts << "sup";
    if (F.verticalAlignment() == QTextCharFormat::AlignSubScript) parts << "sub";
    // A brush without a style means that no colour was set, which differs from an explicit black
    // or white.
    if (F.foreground().style() != Qt::NoBrush) parts << "fg=" + F.foreground().color().name();
    if (F.background().style() != Qt::NoBrush) parts << "bg=" + F.background().color().name();
    return parts.join(' ');
}

// One line per paragraph: "<c>", "<r>" or "<j>" for its alignment, then
// "[format]text" per run; an empty paragraph shows its own format.
QString Describe(const QTextDocument& Doc)
{
    QStringList lines;
    for (QTextBlock b = Doc.begin(); b.isValid(); b = b.next()) {
        QString s;
        const QTextBlockFormat bf = b.blockFormat();
        // Left alignment has no sign of its own, so an explicit left and an unset alignment look
        // the same in the result.
        if (bf.hasProperty(QTextFormat::BlockAlignment)) {
            // Drops the vertical bits, which would make the comparisons below fail.
            const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
            if (a == Qt::AlignHCenter) s += "<c>";
            else if (a == Qt::AlignRight) s += "<r>";
            else if (a == Qt::AlignJustify) s += "<j>";
        }
        // Neighbouring runs that look the same are shown as one.
        bool any = false;
        // Qt splits runs at any difference in format, including properties that FormatText does
        // not print. Without joining them, a document read back could look different although
        // nothing visible changed.
        QString last;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid())
                continue;
            const QString format = FormatText(f.charFormat());
            if (!any || format != last)
                s += "[" + format + "]";
            s += f.text();
            last = format;
            any = true;
        }
        if (!any)
            s += "[" + FormatText(b.charFormat()) + "]";
        lines << s;
    }
    return lines.join('\n');
}

// The text with paragraphs separated by LF (line breaks stay U+2028).
QString Text(const QTextDocument& Doc)
{
    // The raw text is used because toPlainText would turn U+2028 into a line feed and U+00A0 into
    // an ordinary blank, hiding the very differences these tests look for.
    QString s = Doc.toRawText();
    s.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return s;
}

// Makes one UTF-16 unit only. Characters above U+FFFF need two, so the tests build those from
// UTF-8.
QString U(char16_t C)
{
    return QString(QChar(C));
}

// Sets family and size and nothing else, so Describe shows no further marks until a test adds
// them.
QTextCharFormat Fmt(const QString& Family, double Points)
{
    QTextCharFormat f;
    f.setFontFamilies({Family});
    f.setFontPointSize(Points);
    return f;
}

} // namespace

TEST(Rtf, RichTextIsRecognisedOnlyByTheExactPrefix)
{
    // The prefix includes the backslash after "rtf1", so "{\rtf1 x}" is not recognised although
    // the reader accepts it. Nothing after the prefix is looked at: the second case has no closing
    // brace.
    EXPECT_TRUE(IsRichText("{\\rtf1\\ansi x}"));
    EXPECT_TRUE(IsRichText("{\\rtf1\\"));
    EXPECT_FALSE(IsRichText(" {\\rtf1\\ansi x}"));
    EXPECT_FALSE(IsRichText("{\\rtf1 x}"));
    EXPECT_FALSE(IsRichText("{\\RTF1\\ansi x}"));
    EXPECT_FALSE(IsRichText("{\\rtf"));
    EXPECT_FALSE(IsRichText(""));
}

TEST(Rtf, ReaderTextAndFormats)
{
    // Sizes in RTF are half points, so "\fs40" shows as 20. Without any size the reader uses 12
    // points, and without a font no family. "\plain" goes back to these defaults, where a font
    // named by "\deff" takes the place of no family.
    struct Case {
        const char* Name;
        QString Rtf;
        // "\par" ends a paragraph, but one right before the closing brace opens no new one:
        // "a\par" gives "a", and "a\par\par" gives "a" with one empty paragraph after it.
        QString Text;
        // In the notation of Describe.
        QString Formats;  // empty: not checked
    };
    // A byte such as "\'c0" is decoded by the charset of the current font, otherwise by the
    // document's code page, and by 1252 if that is unknown. So C0 is "À" under charset 0 and
    // U+0410 under charset 204. In a two-byte charset the second byte may also be a plain
    // character: "\'83X" is one character. Entry 0 of the colour table is empty and means no
    // colour, as does a number past its end.
    const Case cases[] = {
        {"plain text", "{\\rtf1\\ansi Hello world}", "Hello world", "[- 12]Hello world"},
        {"bold run", "{\\rtf1 a\\b b\\b0 c}", "abc", "[- 12]a[- 12 b]b[- 12]c"},
        {"group restores", "{\\rtf1 a{\\b\\i b}c}", "abc", "[- 12]a[- 12 b i]b[- 12]c"},
        {"plain resets", "{\\rtf1\\b\\i\\ul\\strike\\fs40 x\\plain y}", "xy", "[- 20 b i u s]x[- 12]y"},
        {"underline kinds", "{\\rtf1\\uldb x\\ulnone y\\ulwave z\\ul0 w}", "xyzw",
         "[- 12 u]x[- 12]y[- 12 u]z[- 12]w"},
        {"super and sub", "{\\rtf1 x\\super 2\\nosupersub y\\sub 3\\sub0 z}", "x2y3z",
         "[- 12]x[- 12 sup]2[- 12]y[- 12 sub]3[- 12]z"},
        {"font table and sizes",
         "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}\\f0\\fs20 x\\f1\\fs30 y}",
         "xy", "[Arial 10]x[Times New Roman 15]y"},
        {"font table without groups", "{\\rtf1{\\fonttbl\\f0\\fswiss Arial;\\f1\\froman Times;}\\f1 x}",
         "x", "[Times 12]x"},
        {"default font", "{\\rtf1\\deff1{\\fonttbl{\\f0 A;}{\\f1 B;}}x\\f0 y\\plain z}", "xyz",
         "[B 12]x[A 12]y[B 12]z"},
        {"unknown font number", "{\\rtf1{\\fonttbl{\\f0 A;}}\\f7 x}", "x", "[- 12]x"},
        {"colours",
         "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\\cf1 r\\cf2 b\\cf0 a"
         "\\highlight1 h\\highlight0\\cb2 c\\cf9 n}",
         "rbahcn",
         "[- 12 fg=#ff0000]r[- 12 fg=#0000ff]b[- 12]a[- 12 bg=#ff0000]h[- 12 bg=#0000ff]cn"},
        {"cp1252 byte", "{\\rtf1\\ansi\\ansicpg1252 \\'e4\\'80}", U(0xE4) + U(0x20AC), ""},
        {"greek font charset", "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset161 Arial;}}\\f0 \\'e1\\'e4}",
         U(0x03B1) + U(0x03B4), "[Arial 12]" + U(0x03B1) + U(0x03B4)},
        {"charset switches with the font",
         "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset204 B;}}\\f0\\'c0\\f1\\'c0}",
         U(0xC0) + U(0x0410), ""},
        {"document code page", "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\'c0}", U(0x0410), ""},
        {"central european", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset238 A;}}\\f0\\'b9}", U(0x0105), ""},
        {"shift-jis pair", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 M;}}\\f0\\'82\\'a0}", U(0x3042), ""},
        {"shift-jis literal trail byte", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 M;}}\\f0\\'83X!}",
         U(0x30B9) + "!", ""},
        {"mac roman", "{\\rtf1\\mac \\'8a}", U(0xE4), ""},
        {"pc 437", "{\\rtf1\\pc \\'84}", U(0xE4), ""},
        {"unknown code page reads as 1252", "{\\rtf1\\ansi\\ansicpg4711 \\'e4}", U(0xE4), ""},
        {"gbk pair", "{\\rtf1\\ansi\\ansicpg936 \\'c4\\'e3}", U(0x4F60), ""},
        {"font name in its code page", "{\\rtf1{\\fonttbl{\\f0\\fcharset204 \\'c0rial;}}\\f0 x}", "x",
         "[" + U(0x0410) + "rial 12]x"},
        {"unicode with fallback", "{\\rtf1 \\u8364?uro}", U(0x20AC) + "uro", ""},
        {"negative unicode", "{\\rtf1 \\u-30050?x}", U(0x8A9E) + "x", ""},
        {"uc0", "{\\rtf1\\uc0\\u8364 x}", U(0x20AC) + "x", ""},
        {"uc2 with bytes", "{\\rtf1\\uc2\\u8364\\'80\\'80x}", U(0x20AC) + "x", ""},
        {"uc2 with characters", "{\\rtf1\\uc2\\u8364??x}", U(0x20AC) + "x", ""},
        {"uc is scoped", "{\\rtf1{\\uc2\\u8364??}\\u8364?x}", U(0x20AC) + U(0x20AC) + "x", ""},
        {"fallback ends at a brace", "{\\rtf1\\uc2\\u8364{\\b x}}", U(0x20AC) + "x", ""},
        {"surrogate pair", "{\\rtf1 \\u-10179?\\u-8704?}", QString::fromUtf8("\xF0\x9F\x98\x80"), ""},
        {"paragraphs lines tabs", "{\\rtf1 a\\par b\\line c\\tab d\\par}", "a\nb" + U(0x2028) + "c\td", ""},
        {"final paragraph mark adds nothing", "{\\rtf1 a\\par}", "a", ""},
        {"empty last paragraph", "{\\rtf1 a\\par\\par}", "a\n", ""},
        {"backslash line end is a paragraph", "{\\rtf1 a\\\nb}", "a\nb", ""},
        {"raw line ends are ignored", "{\\rtf1 a\r\nb\n}", "ab", ""},
        {"symbols and escapes", "{\\rtf1 a\\~b\\-c\\_d \\\\ \\{ \\}}",
         "a" + U(0xA0) + "b" + U(0xAD) + "c" + U(0x2011) + "d \\ { }", ""},
        {"typographic words", "{\\rtf1\\lquote x\\rquote\\emdash\\bullet}",
         U(0x2018) + "x" + U(0x2019) + U(0x2014) + U(0x2022), ""},
        {"control word delimiter", "{\\rtf1\\b  x\\b0 1}", " x1", "[- 12 b] x[- 12]1"},
        {"skipped destinations",
         "{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}{\\*\\generator G;}"
         "{\\pict\\pngblip 89504e47}{\\header H}visible}",
         "visible", ""},
        {"unknown starred destination", "{\\rtf1 a{\\*\\foo b{c}\\par d}e}", "ae", ""},
        {"field result is shown", "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}", "link", ""},
        {"list text is kept", "{\\rtf1{\\listtext 1.\\tab}item}", "1.\titem", ""},
        {"alignment", "{\\rtf1\\qc a\\par\\pard\\qr b\\par\\pard c\\par\\qj d}", "a\nb\nc\nd",
         "<c>[- 12]a\n<r>[- 12]b\n[- 12]c\n<j>[- 12]d"},
        {"empty paragraph keeps its format", "{\\rtf1 a\\par\\fs40\\par b}", "a\n\nb",
         "[- 12]a\n[- 20]\n[- 20]b"},
        {"binary data skipped", "{\\rtf1 a\\bin4 }{\\}b}", "ab", ""},
        {"unknown words ignored", "{\\rtf1\\viewkind4\\lang1031\\sa200\\sl276\\slmult1 x}", "x", ""},
        {"tab character in text", "{\\rtf1 a\tb}", "a\tb", ""},
        {"raw characters outside ASCII", "{\\rtf1 Gr" + U(0xFC) + U(0xDF) + "e " + U(0x20AC) + "}",
         "Gr" + U(0xFC) + U(0xDF) + "e " + U(0x20AC), ""},
        {"raised and lowered positions", "{\\rtf1 x\\up6 2\\up0 y\\dn4 3\\dn0 z\\up 4\\plain w{\\dn8 5}v}",
         "x2y3z4w5v",
         "[- 12]x[- 12 sup]2[- 12]y[- 12 sub]3[- 12]z[- 12 sup]4[- 12]w[- 12 sub]5[- 12]v"},
        {"hidden text", "{\\rtf1 a{\\v hidden\\par\\\n\\line\\tab}b\\v c\\v0 d\\v e\\plain f}", "abdf", ""},
        {"deleted revision", "{\\rtf1 keep{\\deleted\\revauthdel1 gone\\par more}kept\\deleted x\\deleted0 !}",
         "keepkept!", ""},
        {"double-byte text takes its associated size and font",
         "{\\rtf1{\\fonttbl{\\f0 A;}{\\f1 C;}}\\f0\\fs20\\dbch\\af1\\afs40\\loch x\\u20013?y"
         "\\u-10176?\\u-9215?}",
         "x" + U(0x4E2D) + "y" + QString::fromUtf8("\xF0\xA0\x80\x81"),
         "[A 10]x[C 20]" + U(0x4E2D) + "[A 10]y[C 20]" + QString::fromUtf8("\xF0\xA0\x80\x81")},
        {"a blank after double-byte characters in their run keeps their size",
         "{\\rtf1\\fs24{\\dbch\\afs40\\dbch \\u20013?, a}{\\loch z}}", U(0x4E2D) + ", az",
         "[- 20]" + U(0x4E2D) + ", [- 12]az"},
        {"latin text after the double-byte switch keeps its own font",
         "{\\rtf1{\\fonttbl{\\f0 A;}{\\f1 S;}}\\loch\\f0\\hich\\af0\\dbch\\af1 Latin 1 \\u20013?}",
         "Latin 1 " + U(0x4E2D), "[A 12]Latin 1 [S 12]" + U(0x4E2D)},
        {"associated size of other text is not the size", "{\\rtf1\\rtlch\\afs40\\ltrch\\fs20 x\\hich\\afs30 y}",
         "xy", "[- 10]xy"},
        {"raw bytes in the document code page", "{\\rtf1\\ansi\\ansicpg1251 " + U(0xCF) + U(0xF0) + U(0xE8) + "}",
         U(0x041F) + U(0x0440) + U(0x0438), ""},
        {"raw bytes in the font code page",
         "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset204 C;}}\\f1 " + U(0xC0) + "\\f0 " + U(0xC0) + "}",
         U(0x0410) + U(0xC0), ""},
        {"raw bytes 0x80 to 0x9F are Windows-1252", "{\\rtf1\\ansi " + U(0x80) + U(0x93) + "x" + U(0x94) + "}",
         U(0x20AC) + U(0x201C) + "x" + U(0x201D), ""},
    };
    for (const Case& c : cases) {
        // A new document for each case, so no text or format carries over from the one before.
        QTextDocument doc;
        QString error;
        EXPECT_TRUE(RtfToDocument(c.Rtf, doc, &error)) << c.Name << ": " << error.toStdString();
        EXPECT_EQ(Text(doc), c.Text) << c.Name;
        // The cases on code pages and symbols mostly leave the formats out and compare just the
        // text.
        if (!c.Formats.isEmpty()) {
            EXPECT_EQ(Describe(doc).toStdString(), c.Formats.toStdString()) << c.Name;
        }
    }
}

TEST(Rtf, WordProcessorFileLoadsWithItsFormatting)
{
    const QByteArray bytes = hvmtest::ReadAll(HVM_TEST_DATA_DIR "/rtf/wordprocessor.rtf");
    ASSERT_FALSE(bytes.isEmpty());
    QTextDocument doc;
    QString error;
    // Latin-1 turns each byte into the character with the same number, so the reader gets the
    // file's bytes unchanged and applies the code pages itself.
    EXPECT_TRUE(RtfToDocument(QString::fromLatin1(bytes), doc, &error)) << error.toStdString();
    const QString c = "Calibri 11";
    // One entry per paragraph. The Greek and Cyrillic lines depend on the charsets of their fonts,
    // the link line shows underline and colour together, and the entry with only a format is an
    // empty paragraph.
    const QString expected = QStringList{
        "<c>[Times New Roman 16 b]Meeting notes",
        "[" + c + "]Normal text with [" + c + " b]bold[" + c + "], [" + c + " i]italic[" + c + "], [" + c
            + " u]underlined[" + c + "] and [" + c + " s]struck[" + c + "] words.",
        "[" + c + " fg=#ff0000]Red[" + c + "] and [" + c + " fg=#0000ff]blue[" + c + "] and [" + c
            + " bg=#008000]green background[" + c + "].",
        "[Arial Greek 10]Greek: " + U(0x03B1) + U(0x03B2) + U(0x03B3),
        "[Courier New Cyr 11]Cyrillic: " + U(0x0410) + U(0x0411) + U(0x0412),
        "[Symbol 11]" + U(0xB7) + "\t[" + c + "]Euro " + U(0x20AC) + " and umlaut " + U(0xE4) + ", a tab\there"
            + U(0x2028) + "and a second line.",
        "[" + c + "]",
        "[" + c + " u fg=#0000ff]www.example.com",
        "<r>[" + c + " i]right aligned",
    }.join('\n');
    EXPECT_EQ(Describe(doc), expected);
}

TEST(Rtf, LibreOfficePositionsHiddenTextAndDoubleByteSizes)
{
    // Written by LibreOffice from a document with a raised and a lowered
    // character (33 %), a hidden run and Chinese text at 20 points in a
    // 12-point paragraph.
    const QByteArray bytes = hvmtest::ReadAll(HVM_TEST_DATA_DIR "/rtf/libreoffice-position-hidden.rtf");
    ASSERT_FALSE(bytes.isEmpty());
    QTextDocument doc;
    QString error;
    EXPECT_TRUE(RtfToDocument(QString::fromLatin1(bytes), doc, &error)) << error.toStdString();
    // The size that the other runs have to keep. The 20 points belong to the Chinese text alone
    // and must not spread to the Latin text before it or the umlaut after it.
    const QString f = "DejaVu Serif 12";
    // The hidden run leaves no trace in the text. The blank after the two Chinese characters
    // belongs to their run and keeps its 20 points.
    EXPECT_EQ(Describe(doc), QStringList({"[" + f + "]E = mc[" + f + " sup]2[" + f + "] and H[" + f + " sub]2[" + f
                                              + "]O end",
                                          "[" + f + "]Latin [DejaVu Sans 20]" + U(0x4E2D) + U(0x6587) + " [" + f
                                              + "]" + U(0xDC)})
                                 .join('\n'));
}

TEST(Rtf, RawEightBitCharactersReadInTheirCodePage)
{
    // A Word-style document whose producer wrote 8-bit characters as they
    // stand: Cyrillic under a font with the Cyrillic charset, quotes, an
    // umlaut and the euro sign under the Windows-1252 document code page.
    // The bytes arrive either as they are (pasted RTF) or decoded as
    // Windows-1252 (a stored text that was no UTF-8): both read the same.
    const QByteArray bytes = hvmtest::ReadAll(HVM_TEST_DATA_DIR "/rtf/word-raw-cyrillic.rtf");
    ASSERT_FALSE(bytes.isEmpty());
    const QString expected = QString::fromUtf8("Привет, мир “Grüße” € 5\nЁж");
    // An opening quote is the byte 93 in the file. The first form passes it on as U+0093, the
    // second as U+201C, and the reader has to arrive at U+201C for both.
    for (const QString& rtf : {QString::fromLatin1(bytes), DecodeWindows1252(bytes)}) {
        QTextDocument doc;
        QString error;
        EXPECT_TRUE(RtfToDocument(rtf, doc, &error)) << error.toStdString();
        EXPECT_EQ(Text(doc), expected);
        // Only the first run is checked. Its font carries the Cyrillic charset by which the bytes
        // of the first word are decoded.
        EXPECT_EQ(doc.begin().begin().fragment().charFormat().fontFamilies().toStringList(),
                  QStringList({"Arial Cyr"}));
    }
}

TEST(Rtf, WriterFallbackIsTheWindows1252Byte)
{
    struct Case {
        QString Text;
        const char* Written;
    };
    const Case cases[] = {
        {U(0xE4), "\\u228\\'e4"},
        {U(0xA0), "\\u160\\'a0"},
        {U(0xFF), "\\u255\\'ff"},
        {U(0x20AC), "\\u8364\\'80"},
        {U(0x201C), "\\u8220\\'93"},
        {U(0x0178), "\\u376\\'9f"},
        {U(0x4E2D), "\\u20013?"},
        {U(0x0416), "\\u1046?"},
        {QString::fromUtf8("\xF0\x9F\x98\x80"), "\\u-10179?\\u-8704?"},
        {U(0x81), "\\u129?"},
        {U(0x01), "\\u1?"},
    };
    for (const Case& c : cases) {
        QTextDocument doc;
        QTextCursor(&doc).insertText("a" + c.Text + " b");
        const QString rtf = DocumentToRtf(doc);
        // Searching with the following " b" proves that the fallback ends there and that the blank
        // is kept as text.
        EXPECT_TRUE(rtf.contains(QString::fromLatin1(c.Written) + " b")) << c.Written << " in " << rtf.toStdString();
    }
}

TEST(Rtf, UmlautsEmojiAndCjkRoundTripUnchanged)
{
    QTextDocument doc;
    QTextCursor cur(&doc);
    // Mixes characters with a Windows-1252 fallback, characters without one and surrogate pairs,
    // including an emoji with a skin tone made of two pairs.
    cur.insertText(QString::fromUtf8("Grüße ÄÖÜ ß € “quoted” – 😀👍🏽 中文 日本語 한국어 𠀁 Ёж"), Fmt("DejaVu Sans", 11));
    cur.insertBlock();
    // A second font and size, so that the format change has to survive next to the special
    // characters.
    cur.insertText(QString::fromUtf8("ä😀中"), Fmt("DejaVu Serif", 20));
    const QString rtf = DocumentToRtf(doc);
    QTextDocument back;
    ASSERT_TRUE(RtfToDocument(rtf, back));
    EXPECT_EQ(Text(back), Text(doc));
    EXPECT_EQ(Describe(back), Describe(doc));
    // Writing the copy again also compares what the writer puts out but Describe does not show.
    EXPECT_EQ(DocumentToRtf(back), rtf);
}

TEST(Rtf, RoundTripKeepsTextAndFormatting)
{
    QTextDocument doc;
    QTextCursor cur(&doc);
    QTextCharFormat bold = Fmt("DejaVu Sans", 10);
    bold.setFontWeight(QFont::Bold);
    // 14.5 points are 29 half points, so the half has to survive the round trip.
    QTextCharFormat mixed = Fmt("DejaVu Serif", 14.5);
    mixed.setFontItalic(true);
    mixed.setFontUnderline(true);
    mixed.setForeground(QColor(0x12, 0x34, 0x56));
    QTextCharFormat struck = Fmt("Courier New", 9);
    struck.setFontStrikeOut(true);
    struck.setBackground(QColor(255, 255, 0));
    QTextCharFormat sup = Fmt("DejaVu Sans", 10);
    sup.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    // ";" ends an entry of the font table, and braces and backslashes are RTF syntax, so this name
    // comes back whole only if the writer escapes it.
    QTextCharFormat odd = Fmt("Odd; {Font}\\Name " + U(0xE4), 8);

    // Sets the format of the paragraph itself, in addition to that of its text.
    cur.setBlockCharFormat(bold);
    cur.insertText("Bold ", bold);
    cur.insertText("mixed", mixed);
    cur.insertText(" struck", struck);
    cur.insertText("2", sup);
    QTextBlockFormat center;
    center.setAlignment(Qt::AlignHCenter);
    cur.insertBlock(center, struck);
    // The digits follow a control character that is written as a number. Without a fallback
    // character in between, "123" would be read as part of that number.
    cur.insertText("Special: \\ { } \ttab" + U(0x2028) + "line " + U(0x20AC) + U(0xE4) + U(0xA0)
                       + QString::fromUtf8("\xF0\x9F\x98\x80") + U(0x02) + U(0x03) + U(0x04) + "123",
                   struck);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    cur.insertBlock(right, mixed);   // empty paragraph in its own format
    cur.insertBlock(QTextBlockFormat(), odd);
    cur.insertText("odd font", odd);
    // The reader adds nothing for a final paragraph mark, so the writer has to take care that an
    // empty last paragraph is not lost.
    cur.insertBlock(QTextBlockFormat(), bold);  // empty last paragraph

    const QString rtf = DocumentToRtf(doc);
    ASSERT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"));
    QTextDocument back;
    QString error;
    ASSERT_TRUE(RtfToDocument(rtf, back, &error)) << error.toStdString();
    EXPECT_EQ(Describe(back), Describe(doc));
    EXPECT_EQ(Text(back), Text(doc));
    // The first paragraph, the centred one, the empty right-aligned one, the one in the odd font
    // and the empty last one.
    EXPECT_EQ(back.blockCount(), 5);

    // Stable: the same document gives the same text, and reading and writing
    // again changes nothing.
    EXPECT_EQ(DocumentToRtf(doc), rtf);
    EXPECT_EQ(DocumentToRtf(back), rtf);
}

TEST(Rtf, EmptyDocumentRoundTrips)
{
    QTextDocument doc;
    SetPlainTextWithFont(doc, "", Fmt("Courier New", 9));
    const QString rtf = DocumentToRtf(doc);
    EXPECT_TRUE(IsRichText(rtf));
    QTextDocument back;
    ASSERT_TRUE(RtfToDocument(rtf, back));
    EXPECT_EQ(back.blockCount(), 1);
    EXPECT_EQ(Text(back), "");
    // There is no character that could carry the font, so it has to be kept as the format of the
    // empty paragraph.
    EXPECT_EQ(Describe(back), "[Courier New 9]");
}

TEST(Rtf, WriterOutputIsFramingSafeAscii)
{
    QTextDocument doc;
    QTextCursor cur(&doc);
    QString text;
    // All control characters except NUL, among them tab, CR and LF, for which the document or RTF
    // has special forms.
    for (char16_t u = 1; u < 0x20; ++u)
        text += QChar(u);
    text += U(0x7F) + U(0x80) + U(0xFFFF) + U(0xFEFF);
    cur.insertText(text, Fmt("DejaVu Sans", 10));
    const QString rtf = DocumentToRtf(doc);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\"));
    EXPECT_TRUE(rtf.endsWith('}'));
    for (QChar c : rtf) {
        const char16_t u = c.unicode();
        // Everything outside printable ASCII has to be written as an escape; CR and LF are allowed
        // because the reader ignores raw line ends.
        EXPECT_TRUE((u >= 0x20 && u < 0x7F) || u == '\r' || u == '\n') << "raw character " << int(u);
    }
    EXPECT_FALSE(rtf.contains(QChar(2)) || rtf.contains(QChar(3)) || rtf.contains(QChar(4)));
    // The characters come back as they were (CR and LF become paragraph ends,
    // the paragraph and line separators of the document model).
    QTextDocument back;
    ASSERT_TRUE(RtfToDocument(rtf, back));
    // Compared with the document and not with the inserted string, because inserting already
    // turned some of the control characters into paragraph ends.
    EXPECT_EQ(Text(back), Text(doc));
}

TEST(Rtf, HostileInputFinishesQuicklyWithoutCrash)
{
    QString random;
    {
        // The fixed seed gives the same sequence in each run, so a failure can be repeated.
        QRandomGenerator gen(4711);
        // Fragments that join by chance into control words, numbers and groups, which gets deeper
        // into the reader than random characters would.
        const char* pieces[] = {"{", "}", "\\", "\\'", "\\u", "\\b", "\\bin", "\\*", "\\fonttbl", "\\colortbl",
                                "\\f", "\\fs", "\\uc", "\\par", "-", "9", "a", " ", ";", "\\'8"};
        for (int i = 0; i < 200000; ++i) {
            // About one step in three adds any UTF-16 unit, including halves of surrogate pairs
            // without their partner.
            if (gen.bounded(3) == 0)
                random += QChar(char16_t(gen.bounded(0x10000)));
            else
                random += QLatin1String(pieces[gen.bounded(int(std::size(pieces)))]);
        }
    }
    struct Case {
        const char* Name;
        QString Rtf;
        bool Ok;
        QString Text;  // checked when Check is set
        bool Check;
    };
    const Case cases[] = {
        {"100000 open braces", QString(100000, '{') + "text", false, "text", true},
        {"deep but balanced", "{\\rtf1 " + QString(100000, '{') + "x" + QString(100000, '}') + "}", false, "x", true},
        {"deep with formatting", "{\\rtf1 " + QString("{\\b ").repeated(50000) + "y" + QString(50000, '}') + " z}",
         false, "y z", true},
        {"extra closing braces", "}}}{\\rtf1 a}}}b", false, "a", true},
        {"missing closing brace", "{\\rtf1 a{\\b b", false, "ab", true},
        {"huge font size", "{\\rtf1\\fs999999999999 a}", true, "a", true},
        {"huge numbers", "{\\rtf1\\f99999999999999 a\\cf-99999999999 b\\uc99999999999\\u99999999999 c}", true,
         "ab" + U(0xFFFD), true},
        {"truncated hex", "{\\rtf1 a\\'", false, "a", true},
        {"half hex", "{\\rtf1 a\\'4", false, "a", true},
        {"bad hex", "{\\rtf1 a\\'zz b}", false, "azz b", true},
        {"unicode without number", "{\\rtf1 a\\u b\\u-}", true, "ab-", true},
        {"backslash at end", "{\\rtf1 a\\", false, "a", true},
        {"huge bin", "{\\rtf1 a\\bin99999999999999 abc}", false, "a", true},
        {"negative bin", "{\\rtf1 a\\bin-5 b}", true, "ab", true},
        {"long control word", "{\\rtf1 a\\" + QString(100000, 'a') + " b}", true, "ab", true},
        {"long number", "{\\rtf1\\fs" + QString(100000, '9') + " a}", true, "a", true},
        {"many paragraphs", "{\\rtf1 " + QString("x\\par ").repeated(30000) + "}", true, QString(), false},
        {"many runs", "{\\rtf1 " + QString("a\\b b\\b0 ").repeated(30000) + "}", true, QString(), false},
        {"dangling lead byte", "{\\rtf1{\\fonttbl{\\f0\\fcharset128 M;}}\\f0\\'82}", true, U(0xFFFD), true},
        {"many font entries", "{\\rtf1{\\fonttbl" + QString("{\\f1 A;}").repeated(50000) + "}x}", true, "x", true},
        {"nul characters", "{\\rtf1 a" + U(0) + "b\\u0?c}", true, "abc", true},
        {"not rtf at all", "just text", false, "just text", true},
        {"random tokens", random, false, QString(), false},
    };
    for (const Case& c : cases) {
        QElapsedTimer timer;
        timer.start();
        QTextDocument doc;
        QString error;
        const bool ok = RtfToDocument(c.Rtf, doc, &error);
        // Only the reading is timed. The long inputs would go past the limit if the effort grew
        // far faster than their length.
        EXPECT_LT(timer.elapsed(), 5000) << c.Name;
        // It cannot be said in advance whether the random input is valid, so only the general
        // rules are checked. The name is turned into a std::string because comparing two char
        // pointers would compare addresses.
        if (std::string(c.Name) != "random tokens") {
            EXPECT_EQ(ok, c.Ok) << c.Name << ": " << error.toStdString();
        }
        // Result and message have to agree: a message exactly when the read failed.
        EXPECT_EQ(ok, error.isEmpty()) << c.Name;
        if (c.Check) {
            EXPECT_EQ(Text(doc), c.Text) << c.Name;
        }
        // Whatever was read can be written and read again.
        const QString rtf = DocumentToRtf(doc);
        QTextDocument back;
        // The input may have been broken, but what the writer makes of the resulting document has
        // to be valid RTF.
        EXPECT_TRUE(RtfToDocument(rtf, back)) << c.Name;
        EXPECT_EQ(Text(back), Text(doc)) << c.Name;
    }
}

TEST(Rtf, HugeFontSizeIsClamped)
{
    QTextDocument doc;
    RtfToDocument("{\\rtf1\\fs999999999999 a}", doc);
    // The size is cut to the largest one the reader allows, 1638 points, instead of overflowing or
    // falling back to 12.
    EXPECT_EQ(Describe(doc), "[- 1638]a");
}

namespace {

// "ab" bold and italic, "cd" italic, "ef" plain, then a second paragraph
// "gh" underlined.
void StyledDocument(QTextDocument& Doc)
{
    // The tests below use positions in this text: a to f are 0 to 5, the paragraph end is 6, and g
    // and h are 7 and 8.
    QTextCursor cur(&Doc);
    QTextCharFormat bi = Fmt("Arial", 10);
    bi.setFontWeight(QFont::Bold);
    bi.setFontItalic(true);
    QTextCharFormat it = Fmt("Arial", 10);
    it.setFontItalic(true);
    QTextCharFormat un = Fmt("Times", 12);
    un.setFontUnderline(true);
    un.setForeground(QColor(255, 0, 0));
    cur.insertText("ab", bi);
    cur.insertText("cd", it);
    cur.insertText("ef", Fmt("Arial", 10));
    // The paragraph end takes up one position, which a range across both paragraphs has to count.
    cur.insertBlock();
    cur.insertText("gh", un);
}

} // namespace

TEST(Rtf, StyleToggleFollowsTheFirstCharacter)
{
    struct Case {
        const char* Name;
        int Start;
        // May reach past the end of the text; the range is then cut.
        int Length;
        TCharStyle Style;
        QString Expected;
    };
    // The first character in the range decides for all of it. From 0, "a" is bold, so bold is
    // removed everywhere. From 2, "c" is not, so bold is added to "cdef", and "abcd" then looks
    // the same and shows as one run. "Across paragraphs" covers "ef", the paragraph end and "g",
    // which was underlined already and stays so.
    const Case cases[] = {
        {"first bold: bold removed from all, italic kept", 0, 6, TCharStyle::Bold,
         "[Arial 10 i]abcd[Arial 10]ef\n[Times 12 u fg=#ff0000]gh"},
        {"first not bold: bold added to all", 2, 4, TCharStyle::Bold,
         "[Arial 10 b i]abcd[Arial 10 b]ef\n[Times 12 u fg=#ff0000]gh"},
        {"first italic: italic removed", 1, 4, TCharStyle::Italic,
         "[Arial 10 b i]a[Arial 10 b]b[Arial 10]cdef\n[Times 12 u fg=#ff0000]gh"},
        {"across paragraphs", 4, 4, TCharStyle::Underline,
         "[Arial 10 b i]ab[Arial 10 i]cd[Arial 10 u]ef\n[Times 12 u fg=#ff0000]gh"},
        {"first underlined: underline removed, colour kept", 7, 2, TCharStyle::Underline,
         "[Arial 10 b i]ab[Arial 10 i]cd[Arial 10]ef\n[Times 12 fg=#ff0000]gh"},
        {"range past the end is cut", 8, 100, TCharStyle::StrikeOut,
         "[Arial 10 b i]ab[Arial 10 i]cd[Arial 10]ef\n[Times 12 u fg=#ff0000]g[Times 12 u s fg=#ff0000]h"},
        {"empty selection", 2, 0, TCharStyle::Bold,
         "[Arial 10 b i]ab[Arial 10 i]cd[Arial 10]ef\n[Times 12 u fg=#ff0000]gh"},
        {"start outside", 50, 3, TCharStyle::Bold,
         "[Arial 10 b i]ab[Arial 10 i]cd[Arial 10]ef\n[Times 12 u fg=#ff0000]gh"},
    };
    for (const Case& c : cases) {
        QTextDocument doc;
        StyledDocument(doc);
        const QString before = Describe(doc);
        // Changes formats only; the text is compared below to make sure of it.
        ToggleCharStyle(doc, c.Start, c.Length, c.Style);
        EXPECT_EQ(Describe(doc).toStdString(), c.Expected.toStdString()) << c.Name;
        EXPECT_EQ(Text(doc), "abcdef\ngh") << c.Name;
        // One undo step brings the old formatting back.
        if (Describe(doc) != before) {
            // Skipped when nothing changed, because undo would then take back part of the text
            // inserted by StyledDocument.
            doc.undo();
            EXPECT_EQ(Describe(doc), before) << c.Name;
        }
    }
}

TEST(Rtf, RemoveFormattingKeepsTextAndPositions)
{
    QTextDocument doc;
    StyledDocument(doc);
    QTextCursor cur(&doc);
    QTextBlockFormat center;
    center.setAlignment(Qt::AlignHCenter);
    // The cursor is still at the start, so only the first paragraph is centred.
    cur.setBlockFormat(center);
    cur.movePosition(QTextCursor::End);
    cur.insertText(U(0x2028) + U(0xA0) + "x");
    // Taken before the call: positions stored elsewhere, such as a cursor, stay valid only if the
    // number of characters does not change.
    const int count = doc.characterCount();
    RemoveFormatting(doc, Fmt("Courier New", 9));
    EXPECT_EQ(doc.characterCount(), count);
    // The line break U+2028 has become a paragraph end, one character for one, while the no-break
    // space stays.
    EXPECT_EQ(Text(doc), "abcdef\ngh\n" + U(0xA0) + "x");
    // No "<c>" at the start: the alignment of the paragraph is removed along with the character
    // formats.
    EXPECT_EQ(Describe(doc), "[Courier New 9]abcdef\n[Courier New 9]gh\n[Courier New 9]" + U(0xA0) + "x");
    doc.undo();
    // A single undo also brings back the line break that was turned into a paragraph end.
    EXPECT_EQ(Text(doc), "abcdef\ngh" + U(0x2028) + U(0xA0) + "x");
}

TEST(Rtf, PlainTextWithFont)
{
    QTextDocument doc;
    // CR LF counts as one line end; a CR or LF alone counts as well.
    SetPlainTextWithFont(doc, "one\r\ntwo\rthree\nfour", Fmt("Courier New", 9));
    EXPECT_EQ(Text(doc), "one\ntwo\nthree\nfour");
    EXPECT_EQ(Describe(doc),
              "[Courier New 9]one\n[Courier New 9]two\n[Courier New 9]three\n[Courier New 9]four");
    // Setting the text leaves no undo step, so a user cannot undo back to the state before it.
    EXPECT_FALSE(doc.isUndoAvailable());

    // Text that looks like RTF stays text.
    SetPlainTextWithFont(doc, " {\\rtf1\\ansi x}", Fmt("Courier New", 9));
    // The text is taken literally, without a check for RTF.
    EXPECT_EQ(Text(doc), " {\\rtf1\\ansi x}");
}

TEST(Rtf, InsertRtfAtCursor)
{
    QTextDocument doc;
    SetPlainTextWithFont(doc, "Hello world", Fmt("Arial", 10));
    QTextCursor cur(&doc);
    // The selection from 6 to 11 covers "world", which the insertion has to remove.
    cur.setPosition(6);
    cur.setPosition(11, QTextCursor::KeepAnchor);  // "world" is replaced
    // The closing "\par" adds no paragraph, so the text stays on one line. Of the two blanks after
    // "\b0" the first only ends the control word, and the second is text.
    EXPECT_TRUE(InsertRtf(cur, "{\\rtf1{\\fonttbl{\\f0 Times;}}\\f0\\b big\\b0  one\\par}"));
    EXPECT_EQ(Text(doc), "Hello big one");
    // The inserted runs bring their own font and the 12 points that apply without a size; they do
    // not take on the Arial 10 around them.
    EXPECT_EQ(Describe(doc), "[Arial 10]Hello [Times 12 b]big[Times 12] one");

    cur.setPosition(5);
    // Inserted in the middle of a line: "A" joins the text before the cursor, and the rest of the
    // line moves behind "B" in the new paragraph.
    EXPECT_TRUE(InsertRtf(cur, "{\\rtf1 A\\par B}"));
    EXPECT_EQ(Text(doc), "HelloA\nB big one");

    // One undo removes the whole second insertion, both paragraphs of it, and leaves the first one
    // in place.
    doc.undo();
    EXPECT_EQ(Text(doc), "Hello big one");
}
