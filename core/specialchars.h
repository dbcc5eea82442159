#pragma once
// The HTML special-character table, indexed by character code 0..255. It is
// filled from "SpecialChars.lst" whenever the language is applied and read by
// the HTML encoders.

#include <QString>

struct TSpecialChar {
    QString Text;      // the character itself
    QString Named;     // "&name;" or empty
    QString Numeric;   // "&#N;" or empty
};

extern TSpecialChar SpecialChars[256];

// Empties all 256 entries.
void ClearSpecialChars();
// Sets entry Code: its text; its named entity "&" + Name + ";" when Name is
// not empty (else left as it was); its numeric entity "&#" + Number + ";",
// an empty Number standing for Code in decimal. Codes outside 0..255 are ignored.
void SetSpecialChar(int Code, const QString& Text, const QString& Name, const QString& Number);
