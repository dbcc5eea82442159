#pragma once
// Colours as stored in the settings: COLORREF values (0x00BBGGRR); a value
// 0xFF0000nn names system colour nn. The text form is a colour constant name
// ("clWindow", "clGray") when there is one, else "$" and eight hex digits.

#include <QColor>
#include <QString>

#include <cstdint>
#include <stdexcept>

using TColor = std::int32_t;

// The named colour constants. Plain colours are 0x00BBGGRR; system colours
// are 0xFF000000 plus the system colour index (25 is unused).
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clSystemColor = TColor(0xFF000000u);
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;
constexpr TColor clHotLight = clSystemColor | 26;
constexpr TColor clGradientActiveCaption = clSystemColor | 27;
constexpr TColor clGradientInactiveCaption = clSystemColor | 28;
constexpr TColor clMenuHighlight = clSystemColor | 29;
constexpr TColor clMenuBar = clSystemColor | 30;

// Raised by StringToColor for a text that is neither a name nor a number.
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& Message);
    QString Message() const { return m_message; }
private:
    QString m_message;
};

// "clGray" for 0x00808080, "$00123456" for an unnamed value.
QString ColorToString(TColor Color);
// Accepts a constant name (case ignored) or a number: "$" or "0x" followed by
// up to eight hex digits (taken as the 32-bit pattern), or a decimal number
// in the 32-bit signed range; blanks around the text are ignored. Raises
// EConvertError ("'xyz' is not a valid integer value") otherwise.
TColor StringToColor(const QString& Text);
// Looks up a constant name only; false when the text is no known name.
bool IdentToColor(const QString& Ident, TColor& Color);
// The name of a constant; false when the value has none.
bool ColorToIdent(TColor Color, QString& Ident);
// The colour a widget paints: system colours come from the application
// palette (clWindow = Base, clWindowText = Text, clInfoBk = ToolTipBase, ...),
// an unused system colour index paints black, clNone is transparent and
// clDefault gives an invalid QColor (the widget keeps its own colour).
QColor ColorToQColor(TColor Color);
// The plain colour of a QColor (alpha ignored); an invalid QColor gives
// clDefault and a fully transparent one clNone.
TColor QColorToColor(const QColor& Color);
