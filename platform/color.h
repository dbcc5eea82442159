#pragma once
// Colours as stored in the settings: COLORREF values (0x00BBGGRR); a value
// 0xFF0000nn names system colour nn. The text form is a colour constant name
// ("clWindow", "clGray") when there is one, else "$" and eight hex digits.

#include <QColor>
#include <QString>

#include <cstdint>
#include <stdexcept>

using TColor = std::int32_t;

class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& Message);
};

// "clGray" for 0x00808080, "$00123456" for an unnamed value.
QString ColorToString(TColor Color);
// Accepts a constant name (case ignored) or a number ("$00FF00", "255");
// raises EConvertError otherwise.
TColor StringToColor(const QString& Text);
// Looks up a constant name only; false when the text is no known name.
bool IdentToColor(const QString& Ident, TColor& Color);
// The colour a widget paints: system colours come from the application palette.
QColor ColorToQColor(TColor Color);
TColor QColorToColor(const QColor& Color);
