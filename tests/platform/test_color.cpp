/*
 * Checks the conversions between colour names or numbers as text, 32-bit TColor values and QColor.
 * One table of names and values drives the name test and part of the QColor test, going there and
 * back so that both directions must agree. TColor is signed, so the system colours, whose top byte
 * is FF, are negative numbers. Their real colours come from the application's palette, which the
 * last test replaces for a while and then restores, because it is shared by the whole process.
 */
#include "platform/color.h"

#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

// Value is unsigned so that the table can hold numbers such as 0xFF000011 as written; the tests
// cast it to TColor before comparing.
struct TNamed {
    const char* Name;
    std::uint32_t Value;
};

// Every constant with its stored value, written out independently of the
// program's own table.
const TNamed kNamed[] = {
    {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000}, {"clPurple", 0x800080}, {"clTeal", 0x808000}, {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF}, {"clLime", 0x00FF00}, {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000}, {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00}, {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
    {"clNone", 0x1FFFFFFF}, {"clDefault", 0x20000000},
    {"clScrollBar", 0xFF000000}, {"clBackground", 0xFF000001}, {"clActiveCaption", 0xFF000002},
    {"clInactiveCaption", 0xFF000003}, {"clMenu", 0xFF000004}, {"clWindow", 0xFF000005},
    {"clWindowFrame", 0xFF000006}, {"clMenuText", 0xFF000007}, {"clWindowText", 0xFF000008},
    {"clCaptionText", 0xFF000009}, {"clActiveBorder", 0xFF00000A}, {"clInactiveBorder", 0xFF00000B},
    {"clAppWorkSpace", 0xFF00000C}, {"clHighlight", 0xFF00000D}, {"clHighlightText", 0xFF00000E},
    {"clBtnFace", 0xFF00000F}, {"clBtnShadow", 0xFF000010}, {"clGrayText", 0xFF000011},
    {"clBtnText", 0xFF000012}, {"clInactiveCaptionText", 0xFF000013}, {"clBtnHighlight", 0xFF000014},
    {"cl3DDkShadow", 0xFF000015}, {"cl3DLight", 0xFF000016}, {"clInfoText", 0xFF000017},
    {"clInfoBk", 0xFF000018}, {"clHotLight", 0xFF00001A}, {"clGradientActiveCaption", 0xFF00001B},
    {"clGradientInactiveCaption", 0xFF00001C}, {"clMenuHighlight", 0xFF00001D}, {"clMenuBar", 0xFF00001E},
};

} // namespace

TEST(Color, EveryConstantConvertsBothWays)
{
    for (const TNamed& c : kNamed) {
        // The cast keeps the bits and changes the sign: 0xFF000011 becomes 17 - 16777216 =
        // -16777199, the number checked for clGrayText below.
        const TColor value = TColor(c.Value);
        EXPECT_EQ(ColorToString(value), c.Name);
        EXPECT_EQ(StringToColor(c.Name), value) << c.Name;
        EXPECT_EQ(StringToColor(QString(c.Name).toUpper()), value) << c.Name;
        EXPECT_EQ(StringToColor(QString(c.Name).toLower()), value) << c.Name;
        TColor ident = 0;
        EXPECT_TRUE(IdentToColor(c.Name, ident));
        EXPECT_EQ(ident, value);
    }
    // A row dropped from the table would otherwise just go unchecked.
    EXPECT_EQ(std::size(kNamed), 52u);
    EXPECT_EQ(clGrayText, -16777199);
}

TEST(Color, UnnamedValuesUseEightHexDigits)
{
    // Several values lie right beside named ones: index 19 is a gap between 18 and 1A, and 1F
    // follows the last name. A name needs all 32 bits to match, so $02808080 is not clGray
    // although its lower three bytes are the same.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0x00123456, "$00123456"}, {0x00ABCDEF, "$00ABCDEF"}, {0x00000001, "$00000001"},
        {0xFF000019, "$FF000019"}, {0xFF00001F, "$FF00001F"}, {0xFFFFFFFF, "$FFFFFFFF"},
        {0x7FFFFFFF, "$7FFFFFFF"}, {0x02808080, "$02808080"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(ColorToString(TColor(value)), text);
        EXPECT_EQ(StringToColor(text), TColor(value)) << text;
        QString ident;
        EXPECT_FALSE(ColorToIdent(TColor(value), ident)) << text;
    }
}

TEST(Color, NumbersInEveryAcceptedForm)
{
    // Hexadecimal takes $ or 0x, digits in either case and no need for leading zeros. It may fill
    // all 32 bits, so $FFFFFFFF wraps to -1, while decimal is read as a signed number. Spaces
    // around the text are ignored.
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"$00808080", 0x808080}, {"$808080", 0x808080}, {"$ffffff", 0xFFFFFF}, {"8421504", 0x808080},
        {"0x808080", 0x808080}, {"0X1f", 0x1F}, {"-16777199", 0xFF000011}, {"$FF000011", 0xFF000011},
        {" clGray ", 0x808080}, {"+255", 0xFF}, {"-1", 0xFFFFFFFF}, {"$FFFFFFFF", 0xFFFFFFFF},
        {"2147483647", 0x7FFFFFFF}, {"-2147483648", 0x80000000}, {"0", 0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(StringToColor(text), TColor(value)) << text;
}

TEST(Color, OtherTextIsAConversionError)
{
    // 2147483648 is the first decimal number too large for the signed type, and $100000000 needs a
    // 33rd bit. A space inside a name is refused, unlike one around it.
    for (const char* text : {"", "xyz", "clGrey", "cl Gray", "$", "0x", "12z", "$1G", "4294967295",
                             "2147483648", "$100000000", "1.5", "#808080"}) {
        try {
            StringToColor(text);
            // Without this line a text that is wrongly accepted would pass the test, since no
            // exception would reach the checks below.
            ADD_FAILURE() << "accepted " << text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QString("'%1' is not a valid integer value").arg(text));
            EXPECT_STREQ(e.what(), e.Message().toStdString().c_str());
        }
    }
    TColor c = 0;
    // This lookup knows names only; number texts are left to StringToColor.
    EXPECT_FALSE(IdentToColor("$00808080", c));
}

TEST(Color, PlainColoursAreBgrOrdered)
{
    // Red sits in the lowest byte and blue in the third, the reverse of the usual RGB notation:
    // 0x00332211 has red 0x11, green 0x22 and blue 0x33.
    EXPECT_EQ(ColorToQColor(clRed), QColor(255, 0, 0));
    EXPECT_EQ(ColorToQColor(clBlue), QColor(0, 0, 255));
    EXPECT_EQ(ColorToQColor(0x00332211), QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(ColorToQColor(clCream), QColor(0xFF, 0xFB, 0xF0));
    EXPECT_EQ(QColorToColor(QColor(0x11, 0x22, 0x33)), 0x00332211);
    // Partial transparency has no place in the number and is dropped, so alpha 128 gives the same
    // result as an opaque colour.
    EXPECT_EQ(QColorToColor(QColor(0x11, 0x22, 0x33, 128)), 0x00332211);
    EXPECT_EQ(QColorToColor(QColor::fromHsv(0, 255, 255)), clRed);
    for (const TNamed& c : kNamed) {
        const TColor value = TColor(c.Value);
        // Only plain colours take part. The system colours are negative, and clNone and clDefault
        // lie above 0xFFFFFF.
        if (value >= 0 && value <= 0xFFFFFF) {
            EXPECT_EQ(QColorToColor(ColorToQColor(value)), value) << c.Name;
        }
    }
}

TEST(Color, SpecialAndSystemColours)
{
    // The checks up to the restoring call use EXPECT, which carries on after a failure; an ASSERT
    // there would leave the test early with the changed palette still set.
    const QPalette saved = QGuiApplication::palette();
    QPalette pal = saved;
    // Each role gets its own three numbers, so a system colour that reads the wrong role shows up
    // at once.
    pal.setColor(QPalette::All, QPalette::Base, QColor(1, 2, 3));
    pal.setColor(QPalette::All, QPalette::Text, QColor(4, 5, 6));
    pal.setColor(QPalette::All, QPalette::Highlight, QColor(7, 8, 9));
    pal.setColor(QPalette::All, QPalette::HighlightedText, QColor(10, 11, 12));
    pal.setColor(QPalette::All, QPalette::ToolTipBase, QColor(13, 14, 15));
    pal.setColor(QPalette::All, QPalette::ToolTipText, QColor(16, 17, 18));
    pal.setColor(QPalette::All, QPalette::Button, QColor(19, 20, 21));
    pal.setColor(QPalette::All, QPalette::ButtonText, QColor(22, 23, 24));
    // Must come after the Text colour set for all groups, which would overwrite it. clGrayText is
    // expected to take the disabled text colour, clWindowText the normal one.
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(25, 26, 27));
    pal.setColor(QPalette::All, QPalette::Window, QColor(28, 29, 30));
    pal.setColor(QPalette::Active, QPalette::WindowText, QColor(31, 32, 33));
    QGuiApplication::setPalette(pal);

    // clWindow is the background of input fields and lists, so it follows Base; the palette's
    // Window role belongs to clMenu.
    EXPECT_EQ(ColorToQColor(clWindow), QColor(1, 2, 3));
    EXPECT_EQ(ColorToQColor(clWindowText), QColor(4, 5, 6));
    EXPECT_EQ(ColorToQColor(clHighlight), QColor(7, 8, 9));
    EXPECT_EQ(ColorToQColor(clHighlightText), QColor(10, 11, 12));
    EXPECT_EQ(ColorToQColor(clInfoBk), QColor(13, 14, 15));
    EXPECT_EQ(ColorToQColor(clInfoText), QColor(16, 17, 18));
    EXPECT_EQ(ColorToQColor(clBtnFace), QColor(19, 20, 21));
    EXPECT_EQ(ColorToQColor(clBtnText), QColor(22, 23, 24));
    EXPECT_EQ(ColorToQColor(clGrayText), QColor(25, 26, 27));
    EXPECT_EQ(ColorToQColor(clMenu), QColor(28, 29, 30));
    EXPECT_EQ(ColorToQColor(clMenuText), QColor(31, 32, 33));
    // Every system colour gives a real colour; the unused indexes paint black.
    for (int index = 0; index <= 30; ++index)
        EXPECT_TRUE(ColorToQColor(clSystemColor | index).isValid()) << index;
    // Index 19 is the gap among the names, and FF lies far past the last one.
    EXPECT_EQ(ColorToQColor(TColor(0xFF000019)), QColor(Qt::black));
    EXPECT_EQ(ColorToQColor(TColor(0xFF0000FF)), QColor(Qt::black));
    QGuiApplication::setPalette(saved);

    EXPECT_EQ(ColorToQColor(clNone).alpha(), 0);
    EXPECT_FALSE(ColorToQColor(clDefault).isValid());
    // Fully transparent and invalid colours are told apart on the way back, although partial alpha
    // is dropped. An invalid QColor therefore gives clDefault and not black.
    EXPECT_EQ(QColorToColor(ColorToQColor(clNone)), clNone);
    EXPECT_EQ(QColorToColor(ColorToQColor(clDefault)), clDefault);
    EXPECT_EQ(QColorToColor(QColor()), clDefault);
}
