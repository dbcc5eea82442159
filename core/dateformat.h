#pragma once
// Date and time formatting with the letters of the program's date formats
// (the same letters older versions stored in settings and templates), and
// the locale data they use.
//
// Format letters, matched without regard to case; a run of the same letter
// counts only when written in the same case ("Dd" is "D" then "d"):
//   c         short date, then a blank and the long time unless the time is 00:00:00
//   d, dd     day of the month (dd with a leading zero)
//   ddd       short day name; dddd long day name
//   ddddd     short date; dddddd long date
//   m, mm     month;  mmm short month name;  mmmm long month name
//             (any run of m is the minute when the last letter before it,
//             quoted text not counted, was an h: "hh:mm" is hours and minutes)
//   yy        two-digit year; yyyy (or more y) four-digit year
//   h, hh     hour (twelve-hour when an am/pm marker follows before the next h)
//   n, nn     minute;  s, ss  second;  z, zzz  milliseconds
//   t         short time; tt long time
//   am/pm     "am" or "pm" in the case written; a/p "a" or "p"
//   ampm      the locale's AM or PM text
//   /         the date separator;  :  the time separator
//   '...' or "..."  literal text
// Every other character is copied as it is, so a caller can protect a part
// of a format by replacing it with a character no letter uses (for example a
// private-use character) and restoring it in the result. An empty format
// means "c".

#include "core/timeutils.h"

#include <QString>

class QLocale;

// The names, separators and formats the formatter uses. Day names are
// indexed 0 = Sunday .. 6 = Saturday, month names 0 = January .. 11 =
// December. Formats use the letters above. An empty separator writes nothing.
struct TFormatSettings {
    QString ThousandSeparator;
    QString DecimalSeparator;
    QString DateSeparator;
    QString TimeSeparator;
    QString ShortDateFormat;
    QString LongDateFormat;
    QString ShortTimeFormat;
    QString LongTimeFormat;
    QString TimeAMString;
    QString TimePMString;
    QString ShortMonthNames[12];
    QString LongMonthNames[12];
    QString ShortDayNames[7];
    QString LongDayNames[7];

    bool operator==(const TFormatSettings&) const = default;
};

// The settings of a locale: its stand-alone month and day names, its short
// and long date and time formats turned into the letters above (the time
// zone part of a long time format is left out), the date and time separators
// found in the short formats, the AM/PM texts and the number separators.
TFormatSettings LocaleFormatSettings(const QLocale& Locale);
// The settings of the user's locale (QLocale::system()).
TFormatSettings UserFormatSettings();
// A fixed, language-neutral set: English names, "mm/dd/yyyy",
// "dddd, dd mmmm yyyy", "hh:nn", "hh:nn:ss", "/", ":", "AM", "PM", "." and ",".
TFormatSettings NeutralFormatSettings();

// Formats DateTime with Format and Settings.
QString FormatDateTime(const QString& Format, TDateTime DateTime, const TFormatSettings& Settings);
// The same with the user's locale.
QString FormatDateTime(const QString& Format, TDateTime DateTime);

// A format may begin with a country code: two letters and "$" ("GE$dd.mm.yyyy").
// When its third character is "$", the first two characters (case ignored)
// name the country and the three characters are removed from Format. Settings
// become that country's locale; "XX" gives NeutralFormatSettings(); "ZZ",
// an unknown code or a format without the prefix give the user's locale.
//
// Codes: AM en_US, AT de_AT, BF nl_BE, BR en_GB, CZ cs_CZ, DA da_DK,
// EA en_AU, EC en_CA, EI en_IE, EZ en_NZ, FB fr_BE, FC fr_CA, FI fi_FI,
// FR fr_FR, FS fr_CH, GE de_DE, GR el_GR, GS de_CH, HU hu_HU, IC is_IS,
// IS it_CH, IT it_IT, NL nl_NL, NN nn_NO, NO nb_NO, PB pt_BR, PL pl_PL,
// PT pt_PT, RU ru_RU, SK sk_SK, SM es_MX, SN es_ES, SP es_ES, SW sv_SE,
// TK tr_TR.
void CountryFormatSettings(QString& Format, TFormatSettings& Settings);
