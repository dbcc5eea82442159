/*
 * Fills one shared table entry by entry; a refill needs ClearSpecialChars first, because an empty
 * Name keeps the entry's old named entity.
 */
#include "core/specialchars.h"

TSpecialChar SpecialChars[256];

void ClearSpecialChars()
{
    for (auto& c : SpecialChars)
        c = TSpecialChar();
}

void SetSpecialChar(int Code, const QString& Text, const QString& Name, const QString& Number)
{
    if (Code < 0 || Code > 255)
        return;
    TSpecialChar& c = SpecialChars[Code];
    c.Text = Text;
    if (!Name.isEmpty())
        c.Named = QLatin1Char('&') + Name + QLatin1Char(';');
    // Code 228 with an empty Number gives "&#228;"; a given Number is inserted unchecked.
    c.Numeric = QStringLiteral("&#") + (Number.isEmpty() ? QString::number(Code) : Number) + QLatin1Char(';');
}
