/*
 * Checks the text that FormatDateTime builds from a format string and a date value, and the
 * settings from which it takes separators, names and nested formats. The first tests use a table
 * written by hand; the later ones get theirs from LocaleFormatSettings and partly compare the
 * result with what Qt writes. CountryFormatSettings changes both its arguments: it cuts a country
 * prefix from the format and fills the settings, and the two are then handed to FormatDateTime
 * together.
 */
#include "core/dateformat.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <gtest/gtest.h>

namespace {

// Settings written out by hand, so the formatter is tested apart from the
// locale data.
TFormatSettings TestSettings()
{
    TFormatSettings s;
    s.ThousandSeparator = ".";
    s.DecimalSeparator = ",";
    s.DateSeparator = ".";
    s.TimeSeparator = ":";
    // The "/" is a placeholder for DateSeparator, so "ddddd" prints 24.12.2023 with dots. A
    // literal "." here would hide a missing replacement.
    s.ShortDateFormat = "dd/mm/yyyy";
    s.LongDateFormat = "dddd, d. mmmm yyyy";
    s.ShortTimeFormat = "hh:nn";
    s.LongTimeFormat = "hh:nn:ss";
    s.TimeAMString = "vorm.";
    s.TimePMString = "nachm.";
    const char* shortMonths[] = {"Jan", "Feb", "Mrz", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    const char* longMonths[] = {"Januar", "Februar", "M\xC3\xA4rz", "April", "Mai", "Juni", "Juli",
                                "August", "September", "Oktober", "November", "Dezember"};
    // The tables start with Sunday at index 0, whereas QDate counts Monday as 1 and Sunday as 7.
    const char* shortDays[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    const char* longDays[] = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
    for (int i = 0; i < 12; ++i) {
        s.ShortMonthNames[i] = QString::fromUtf8(shortMonths[i]);
        s.LongMonthNames[i] = QString::fromUtf8(longMonths[i]);
    }
    for (int i = 0; i < 7; ++i) {
        s.ShortDayNames[i] = shortDays[i];
        s.LongDayNames[i] = longDays[i];
    }
    return s;
}

// N is the minute, as in the format letters, because M is taken by the month.
TDateTime At(int Y, int M, int D, int H, int N, int S, int Z = 0)
{
    return EncodeDateTime(QDate(Y, M, D), QTime(H, N, S, Z));
}

} // namespace

TEST(FormatDateTime, Letters)
{
    const TFormatSettings fs = TestSettings();
    const TDateTime afternoon = At(2023, 12, 24, 15, 7, 9, 45);   // a Sunday
    const TDateTime morning = At(2024, 3, 5, 0, 5, 0);            // a Tuesday, just after midnight
    struct Case { QString format; TDateTime value; QString expected; };
    // A run longer than the longest known form counts as that form: "hhh" prints like "hh" and
    // "mmmmm" like "mmmm". "Dd" is two runs of one letter, each printing the day, hence 2424. The
    // 45 milliseconds show the padding: "zzz" gives 045, "z" only 45.
    const Case cases[] = {
        {"dd.mm.yyyy", afternoon, "24.12.2023"},
        {"d/m/yy", morning, "5.3.24"},                             // "/" is the date separator
        {"y yyy", afternoon, "23 2023"},
        {"ddd dddd", afternoon, "So Sonntag"},
        {"ddd dddd", morning, "Di Dienstag"},
        {"mmm mmmm mmmmm", morning, QString::fromUtf8("Mrz M\xC3\xA4rz M\xC3\xA4rz")},
        {"ddddd", afternoon, "24.12.2023"},
        {"dddddd", afternoon, "Sonntag, 24. Dezember 2023"},
        {"hh:mm", afternoon, "15:07"},                             // mm after hh: minutes
        {"h:m", morning, "0:5"},
        {"hh 'x' mm", afternoon, "15 x 07"},                       // quoted text does not count
        {"hh dd mm", afternoon, "15 24 12"},                       // another letter in between: month
        {"hh:nn:ss.zzz", afternoon, "15:07:09.045"},
        {"h:n:s z zz", afternoon, "15:7:9 45 45"},
        {"hhh nnn sss zzzz", afternoon, "15 07 09 045"},
        {"t|tt", afternoon, "15:07|15:07:09"},
        {"c", afternoon, "24.12.2023 15:07:09"},
        {"c", At(2023, 12, 24, 0, 0, 0, 500), "24.12.2023"},       // no time shown at midnight
        {"", afternoon, "24.12.2023 15:07:09"},                    // empty means "c"
        {"DD.MM.YYYY HH:MM", afternoon, "24.12.2023 15:07"},       // letters ignore case
        {"Dd", afternoon, "2424"},                                 // runs need the same case
        {"\"Datum:\" dd 'mm' \"yy'\"", afternoon, "Datum: 24 mm yy'"},
        {"'open", afternoon, "open"},
        {"[dd] #%&", afternoon, "[24] #%&"},
        {QString(QChar(0xE000)) + "dd", afternoon, QString(QChar(0xE000)) + "24"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateTime(c.format, c.value, fs), c.expected) << c.format.toStdString();
}

TEST(FormatDateTime, TwelveHourMarkers)
{
    const TFormatSettings fs = TestSettings();
    const TDateTime afternoon = At(2023, 12, 24, 15, 7, 9);
    const TDateTime midnight = At(2024, 3, 5, 0, 5, 0);
    const TDateTime noon = At(2024, 3, 5, 12, 30, 0);
    struct Case { QString format; TDateTime value; QString expected; };
    // On the twelve-hour clock hour 0 becomes 12 and noon stays 12 but already counts as
    // afternoon. The slash forms print the letters just as the format spells them, so "Am/pM"
    // gives "Am" at midnight, while "ampm" takes its words from the settings.
    const Case cases[] = {
        {"h:nn am/pm", afternoon, "3:07 pm"},
        {"h:nn AM/PM", afternoon, "3:07 PM"},
        {"hh:nn Am/pM", midnight, "12:05 Am"},
        {"h:nn a/p", afternoon, "3:07 p"},
        {"h:nn A/P", noon, "12:30 P"},
        {"h ampm", afternoon, "3 nachm."},
        {"h ampm", midnight, "12 vorm."},
        {"h 'am/pm'", afternoon, "15 am/pm"},                      // quoted: no marker
        {"h:nn h ampm", afternoon, "15:07 3 nachm."},              // only up to the next hour
        {"am/pm h", afternoon, "pm 3"},                            // a marker before holds too
        {"a x", afternoon, "a x"},                                 // a lone "a" is text
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateTime(c.format, c.value, fs), c.expected) << c.format.toStdString();
}

// A value from damaged data beyond any date has no month or weekday: their
// names stay empty instead of being read from outside the name tables.
TEST(FormatDateTime, ValueBeyondAnyDateHasNoNames)
{
    const TFormatSettings fs = TestSettings();
    // 1e13 fits a 64-bit integer but not a 32-bit one, and 1e300 fits neither, so the range must
    // be checked before any conversion to whole days. The brackets show that each of the four
    // names is empty.
    for (const TDateTime huge : {1e13, -1e13, 1e300})
        EXPECT_EQ(FormatDateTime("[mmm][mmmm][ddd][dddd]", huge, fs), "[][][][]") << huge;
}

TEST(FormatDateTime, NestedFormatsCannotRecurse)
{
    TFormatSettings fs = TestSettings();
    fs.ShortDateFormat = "ddddd";
    fs.LongTimeFormat = "c";
    EXPECT_EQ(FormatDateTime("<ddddd>", At(2023, 1, 2, 3, 4, 5), fs), "<>");
    // "tt" opens LongTimeFormat, which is "c" here. That asks for the short date, which names
    // itself, and for the long time again; both end empty, and only the blank between them is
    // left.
    EXPECT_EQ(FormatDateTime("tt", At(2023, 1, 2, 3, 4, 5), fs), " ");    // only c's own blank
}

TEST(FormatSettings, FromLocale)
{
    const TFormatSettings de = LocaleFormatSettings(QLocale("de_DE"));
    EXPECT_EQ(de.DateSeparator, ".");
    EXPECT_EQ(de.TimeSeparator, ":");
    EXPECT_EQ(de.DecimalSeparator, ",");
    EXPECT_EQ(de.LongMonthNames[2], QString::fromUtf8("M\xC3\xA4rz"));
    EXPECT_EQ(de.LongDayNames[0], "Sonntag");
    EXPECT_EQ(FormatDateTime("dddddd", At(2023, 12, 24, 0, 0, 0), de), "Sonntag, 24. Dezember 2023");
    // Qt's long time format ends in a time zone written as "t". In our letters that means the
    // short time, so it has to be removed and not copied.
    EXPECT_EQ(FormatDateTime("tt", At(2023, 12, 24, 15, 7, 9), de), "15:07:09");   // no time zone part

    const TFormatSettings us = LocaleFormatSettings(QLocale("en_US"));
    EXPECT_EQ(FormatDateTime("t", At(2023, 12, 24, 15, 7, 9), us), "3:07 PM");
    EXPECT_EQ(FormatDateTime("dddd, mmmm d", At(2023, 12, 24, 0, 0, 0), us), "Sunday, December 24");

    // Finnish writes the time with "." as separator.
    const TFormatSettings fi = LocaleFormatSettings(QLocale("fi_FI"));
    EXPECT_EQ(fi.TimeSeparator, ".");
    EXPECT_EQ(FormatDateTime("hh:nn", At(2023, 12, 24, 15, 7, 9), fi), "15.07");

    // Literal text of the locale's formats stays literal.
    const TFormatSettings es = LocaleFormatSettings(QLocale("es_ES"));
    // The word "de" must reach the formatter quoted. Unquoted, its "d" would print the day number
    // a second time.
    EXPECT_EQ(FormatDateTime("dddddd", At(2023, 12, 24, 0, 0, 0), es), "domingo, 24 de diciembre de 2023");
    EXPECT_EQ(FormatDateTime("tt", At(2023, 12, 24, 15, 7, 9), es), "15:07:09");
}

TEST(FormatSettings, CountryLocalesMatchTheirOwnShortFormats)
{
    // Short dates and times hold numbers only, so our letters must give
    // exactly what the locale itself writes.
    const char* names[] = {"en_US", "de_AT", "nl_BE", "en_GB", "cs_CZ", "da_DK", "en_AU", "en_CA",
                           "en_IE", "en_NZ", "fr_BE", "fr_CA", "fi_FI", "fr_FR", "fr_CH", "de_DE",
                           "el_GR", "de_CH", "hu_HU", "is_IS", "it_CH", "it_IT", "nl_NL", "nn_NO",
                           "nb_NO", "pt_BR", "pl_PL", "pt_PT", "ru_RU", "sk_SK", "es_MX", "es_ES",
                           "sv_SE", "tr_TR"};
    // Day and month are different single digits, so a swapped order or a wrong leading zero shows
    // up in the comparison.
    const QDate date(2023, 2, 5);
    // An afternoon time, a morning time and one in the hour after midnight cover the cases in
    // which a twelve-hour clock differs from a 24-hour one.
    const QTime times[] = {QTime(15, 7, 9), QTime(9, 30, 0), QTime(0, 5, 0)};
    for (const char* name : names) {
        const QLocale locale(name);
        const TFormatSettings fs = LocaleFormatSettings(locale);
        EXPECT_EQ(FormatDateTime("ddddd", EncodeDateTime(date, QTime(0, 0)), fs),
                  locale.toString(date, QLocale::ShortFormat)) << name;
        for (const QTime& t : times)
            EXPECT_EQ(FormatDateTime("t", EncodeDateTime(date, t), fs),
                      locale.toString(t, QLocale::ShortFormat)) << name;
    }
}

TEST(FormatSettings, CountryPrefix)
{
    QString format = "GE$dd.mm.yyyy";
    // The same variable is used for all the cases below, so each call must replace the settings
    // completely; anything left over from the country before would make the comparison fail.
    TFormatSettings fs;
    CountryFormatSettings(format, fs);
    EXPECT_EQ(format, "dd.mm.yyyy");
    EXPECT_TRUE(fs == LocaleFormatSettings(QLocale("de_DE")));

    format = "ru$mmmm";
    CountryFormatSettings(format, fs);
    EXPECT_EQ(format, "mmmm");
    EXPECT_TRUE(fs == LocaleFormatSettings(QLocale("ru_RU")));

    format = "dd.mm.yyyy";
    CountryFormatSettings(format, fs);
    EXPECT_EQ(format, "dd.mm.yyyy");
    EXPECT_TRUE(fs == UserFormatSettings());

    format = "ZZ$d";
    CountryFormatSettings(format, fs);
    EXPECT_EQ(format, "d");
    EXPECT_TRUE(fs == UserFormatSettings());

    format = "Q1$d";                                               // unknown code: removed, user's locale
    CountryFormatSettings(format, fs);
    EXPECT_EQ(format, "d");
    EXPECT_TRUE(fs == UserFormatSettings());

    format = "XX$ddddd t";
    CountryFormatSettings(format, fs);
    EXPECT_EQ(format, "ddddd t");
    // "XX" stands for no country: month first, slashes and a 24-hour clock, whatever the user's
    // locale is.
    EXPECT_TRUE(fs == NeutralFormatSettings());
    EXPECT_EQ(FormatDateTime(format, At(2023, 2, 5, 15, 7, 9), fs), "02/05/2023 15:07");

    // The prefix may be all there is. The format left is then empty, which FormatDateTime treats
    // like "c".
    format = "SP$";
    CountryFormatSettings(format, fs);
    EXPECT_EQ(format, "");
    EXPECT_TRUE(fs == LocaleFormatSettings(QLocale("es_ES")));

    // The prefix is recognised by the position of "$" after exactly two characters, so this text
    // stays whole.
    format = "G$dd";                                               // "$" is not the third character
    CountryFormatSettings(format, fs);
    EXPECT_EQ(format, "G$dd");
}

TEST(FormatSettings, UserLocaleIsTheDefault)
{
    const TDateTime value = At(2023, 12, 24, 15, 7, 9);
    // Leaving out the settings must give the same text as passing those of the system locale. Both
    // sides depend on the machine, so no fixed text can be expected here.
    EXPECT_EQ(FormatDateTime("ddddd", value), FormatDateTime("ddddd", value, LocaleFormatSettings(QLocale::system())));
}
