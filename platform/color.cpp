/*
 * Converts colours between three forms: the stored 32-bit number, its text and the QColor that
 * widgets paint with. Text goes through one name table in both directions, with a number as the
 * fallback when no name fits. Painting goes through a second table that maps a system colour index
 * to a palette entry. Both tables are constant and the application palette is read whenever a
 * system colour is converted, so a changed palette shows at the next conversion.
 */
#include "platform/color.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

struct TColorName {
    TColor Value;
    const char* Name;
};

// The toolkit's colour constants, in the order the names are looked up.
const TColorName kColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"},
};

// The group is needed beside the role: clWindowText and clGrayText share the Text role and differ
// only in Active and Disabled.
struct TSysColorRole {
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
};

// Palette entry for each system colour index 0..30; index 25 is unused and
// marked by NoRole.
const TSysColorRole kSysColorRoles[31] = {
    {QPalette::Active, QPalette::Button},            // clScrollBar
    {QPalette::Active, QPalette::Window},            // clBackground
    {QPalette::Active, QPalette::Highlight},         // clActiveCaption
    {QPalette::Inactive, QPalette::Mid},             // clInactiveCaption
    {QPalette::Active, QPalette::Window},            // clMenu
    {QPalette::Active, QPalette::Base},              // clWindow
    {QPalette::Active, QPalette::Shadow},            // clWindowFrame
    {QPalette::Active, QPalette::WindowText},        // clMenuText
    {QPalette::Active, QPalette::Text},              // clWindowText
    {QPalette::Active, QPalette::HighlightedText},   // clCaptionText
    {QPalette::Active, QPalette::Window},            // clActiveBorder
    {QPalette::Inactive, QPalette::Window},          // clInactiveBorder
    {QPalette::Active, QPalette::Mid},               // clAppWorkSpace
    {QPalette::Active, QPalette::Highlight},         // clHighlight
    {QPalette::Active, QPalette::HighlightedText},   // clHighlightText
    {QPalette::Active, QPalette::Button},            // clBtnFace
    {QPalette::Active, QPalette::Dark},              // clBtnShadow
    {QPalette::Disabled, QPalette::Text},            // clGrayText
    {QPalette::Active, QPalette::ButtonText},        // clBtnText
    {QPalette::Inactive, QPalette::WindowText},      // clInactiveCaptionText
    {QPalette::Active, QPalette::Light},             // clBtnHighlight
    {QPalette::Active, QPalette::Shadow},            // cl3DDkShadow
    {QPalette::Active, QPalette::Midlight},          // cl3DLight
    {QPalette::Active, QPalette::ToolTipText},       // clInfoText
    {QPalette::Active, QPalette::ToolTipBase},       // clInfoBk
    {QPalette::Active, QPalette::NoRole},            // (unused)
    {QPalette::Active, QPalette::Link},              // clHotLight
    {QPalette::Active, QPalette::Highlight},         // clGradientActiveCaption
    {QPalette::Inactive, QPalette::Mid},             // clGradientInactiveCaption
    {QPalette::Active, QPalette::Highlight},         // clMenuHighlight
    {QPalette::Active, QPalette::Window},            // clMenuBar
};

// Gives 0 to 15, or -1 for any other character. A caller that reads decimal digits has to refuse
// values above 9 itself.
int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// A whole-text integer: optional sign, then "$" or "0x" with hex digits (the
// value taken as a 32-bit pattern) or decimal digits (range-checked).
bool TryParseColorNumber(const QString& Text, TColor& Value)
{
    const QString t = Text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    // The sign comes before the prefix, so -$10 gives -16 while $-10 is refused.
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < t.size() && t[i] == u'$') {
        hex = true;
        ++i;
    } else if (i + 1 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // Refuses an empty text, a bare sign and a bare prefix, which would otherwise pass the loop
    // below as 0.
    if (i >= t.size())
        return false;
    std::uint64_t v = 0;
    // A negative decimal may go one further than a positive one, because the 32-bit range runs
    // from -2147483648 to 2147483647.
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    for (; i < t.size(); ++i) {
        const int d = HexDigit(t[i]);
        if (d < 0 || (!hex && d > 9))
            return false;
        v = v * (hex ? 16 : 10) + std::uint64_t(d);
        // Tested after every digit, so v is at most 0xFFFFFFFF before the next multiplication and
        // the 64-bit value can't wrap, however long the text is.
        if (v > limit)
            return false;
    }
    // Negating the unsigned value also works for the minimum: 0x80000000 stays 0x80000000, which
    // is -2147483648 as a TColor.
    std::uint32_t bits = std::uint32_t(v);
    if (negative)
        bits = 0u - bits;
    Value = TColor(bits);
    return true;
}

} // namespace

// The base class gets a UTF-8 copy for what(), while m_message keeps the text as a QString.
EConvertError::EConvertError(const QString& Message)
    : std::runtime_error(Message.toStdString()), m_message(Message)
{
}

// Compares the whole value, so a system colour gets its own name whatever plain colour it
// currently shows. Ident is left alone when nothing matches.
bool ColorToIdent(TColor Color, QString& Ident)
{
    for (const TColorName& c : kColorNames) {
        if (c.Value == Color) {
            Ident = QString::fromLatin1(c.Name);
            return true;
        }
    }
    return false;
}

// Does not trim, so blanks around the name make it unknown; StringToColor trims before the call.
// Color is left alone on failure.
bool IdentToColor(const QString& Ident, TColor& Color)
{
    for (const TColorName& c : kColorNames) {
        if (Ident.compare(QLatin1StringView(c.Name), Qt::CaseInsensitive) == 0) {
            Color = c.Value;
            return true;
        }
    }
    return false;
}

QString ColorToString(TColor Color)
{
    QString name;
    if (ColorToIdent(Color, name))
        return name;
    // The unsigned cast keeps a minus sign out of the text: -1 is written as $FFFFFFFF, which
    // TryParseColorNumber reads back as -1.
    return QLatin1Char('$') + QString::number(std::uint32_t(Color), 16).toUpper().rightJustified(8, u'0');
}

// Tries the names first. They can't collide with numbers, since every name starts with "cl".
TColor StringToColor(const QString& Text)
{
    TColor c = 0;
    if (IdentToColor(Text.trimmed(), c))
        return c;
    if (TryParseColorNumber(Text, c))
        return c;
    throw EConvertError(QLatin1Char('\'') + Text + QStringLiteral("' is not a valid integer value"));
}

QColor ColorToQColor(TColor Color)
{
    // clDefault and clNone are positive numbers, so they have to be caught before the split into
    // bytes at the end, which would make them black and white.
    if (Color == clDefault)
        return QColor();
    if (Color == clNone)
        return QColor(Qt::transparent);
    // A system colour has 0xFF as its top byte and is therefore negative as a TColor; the low byte
    // is its index.
    if (Color < 0) {
        const int index = Color & 0xFF;
        // The range test comes first because it keeps the table access within the 31 rows.
        if (index > 30 || kSysColorRoles[index].Role == QPalette::NoRole)
            return QColor(Qt::black);
        const QPalette pal = QGuiApplication::palette();
        return pal.color(kSysColorRoles[index].Group, kSysColorRoles[index].Role);
    }
    // Red is the lowest byte: clSkyBlue, 0xF0CAA6, gives red 166, green 202 and blue 240.
    return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
}

// Reverses ColorToQColor for plain colours, clNone and clDefault. A system colour comes back as
// the value the palette gave, without its link to the palette.
TColor QColorToColor(const QColor& Color)
{
    // Tested first because an invalid QColor has full alpha and zero components, and would come
    // out as clBlack.
    if (!Color.isValid())
        return clDefault;
    if (Color.alpha() == 0)
        return clNone;
    const QColor rgb = Color.toRgb();
    return TColor(rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16));
}
