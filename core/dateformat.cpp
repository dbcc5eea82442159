/*
 * Turns a date and time into text under a format of letters, and builds the settings this needs
 * from a locale. A formatter object walks the format token by token and appends to one result;
 * formats named inside a format go through the same walk and share its state. The locale part
 * takes Qt's formats, finds their separators first and then rewrites the letters for the
 * formatter. A country code at the start of a format picks the locale through two tables; that
 * step has to come before formatting, because it also strips the code.
 */
#include "core/dateformat.h"

#include <QDate>
#include <QLocale>
#include <QTime>

namespace {

// ---------------------------------------------------------------------------
// The formatter

class TDateFormatter {
public:
    TDateFormatter(TDateTime DateTime, const TFormatSettings& Settings)
        : m_settings(Settings)
    {
        DecodeDateTime(DateTime, m_date, m_time);
    }

    // One object serves one format: the result, the last letter and the twelve-hour flag are not
    // reset, so a second run would add to the first text.
    QString Run(const QString& Format)
    {
        Append(Format.isEmpty() ? QStringLiteral("c") : Format);
        return m_result;
    }

private:
    // Formats nest (ddddd, t, c use the settings' formats) at most one
    // level deep, so a format that names itself cannot recurse.
    static constexpr int MaxLevel = 2;

    static bool IsAsciiLetter(QChar C)
    {
        const char16_t u = C.unicode();
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
    }

    static QChar Upper(QChar C)
    {
        const char16_t u = C.unicode();
        return (u >= 'a' && u <= 'z') ? QChar(char16_t(u - 32)) : C;
    }

    static bool StartsWithCI(const QString& S, qsizetype Pos, QLatin1String Text)
    {
        return QStringView(S).mid(Pos).startsWith(Text, Qt::CaseInsensitive);
    }

    // Pads with zeros but does not cut: 5 with two digits gives "05", 12 with one digit stays
    // "12".
    void Number(int Value, int Digits)
    {
        m_result += QString::number(Value).rightJustified(Digits, QLatin1Char('0'));
    }

    // Qt counts Monday as 1 to Sunday as 7, so the remainder moves Sunday to 0, where the name
    // arrays start. An invalid date has day 0 and would pass as Sunday, which is why the d case
    // tests validity first.
    int DayOfWeekIndex() const { return m_date.dayOfWeek() % 7; }   // 0 = Sunday

    // Whether an am/pm marker follows before the next hour letter.
    static bool MarkerFollows(const QString& F, qsizetype Pos)
    {
        bool quoted = false;
        for (qsizetype p = Pos; p < F.size(); ++p) {
            const QChar c = F.at(p);
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quoted = !quoted;
            } else if (!quoted && (c == QLatin1Char('a') || c == QLatin1Char('A'))) {
                // The first unquoted "a" settles the question, whether or not it begins a marker.
                return StartsWithCI(F, p, QLatin1String("am/pm")) || StartsWithCI(F, p, QLatin1String("a/p"))
                    || StartsWithCI(F, p, QLatin1String("ampm"));
            } else if (c == QLatin1Char('h') || c == QLatin1Char('H')) {
                return false;
            }
        }
        return false;
    }

    void Append(const QString& F)
    {
        // Run's own format is level 1 and a format it names is level 2; whatever that one names is
        // dropped. With "ddddd" as the short date format itself, the third call returns here and
        // writes nothing.
        if (m_level >= MaxLevel)
            return;
        ++m_level;
        const qsizetype n = F.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar starter = F.at(i);
            QChar token = Upper(starter);
            if (IsAsciiLetter(token)) {
                // In "hh:mm" the colon is no letter, so the last token is still H and the m run
                // means minutes. It is then stored as N, so in "hh:mm mm" the second m run is the
                // month again.
                if (token == QLatin1Char('M') && m_lastToken == QLatin1Char('H'))
                    token = QLatin1Char('N');
                m_lastToken = token;
            }
            ++i;
            // Run length of the same character, same case.
            auto count = [&]() {
                const qsizetype start = i;
                while (i < n && F.at(i) == starter)
                    ++i;
                // The starter is already passed, so one is added: for "yyyy" at the start of a
                // format i goes from 1 to 4 and the result is 4. The call moves i, so a second one
                // for the same token would return 1.
                return int(i - start + 1);
            };
            switch (token.unicode()) {
            case 'Y': {
                // One or two letters give the year within its century, so 2005 becomes "05"; three
                // or more give "2005".
                const int c = count();
                if (c <= 2)
                    Number(m_date.year() % 100, 2);
                else
                    Number(m_date.year(), 4);
                break;
            }
            case 'M': {
                const int c = count();
                // Index into the month names, which start at 0. An invalid date has month 0 and
                // gives -1, caught below before the arrays are read.
                const int m = m_date.month() - 1;
                if (c <= 2)
                    Number(m + 1, c);
                else if (m < 0) {
                    // an invalid date has no month name
                }
                else if (c == 3)
                    m_result += m_settings.ShortMonthNames[m];
                else
                    m_result += m_settings.LongMonthNames[m];
                break;
            }
            case 'D': {
                // With an invalid date only the two name forms are left out; the number forms
                // write 0 and the longer runs still expand their format, where the same rules
                // hold.
                const int c = count();
                if (c <= 2)
                    Number(m_date.day(), c);
                else if (c <= 4 && !m_date.isValid()) {
                    // nor a weekday
                }
                else if (c == 3)
                    m_result += m_settings.ShortDayNames[DayOfWeekIndex()];
                else if (c == 4)
                    m_result += m_settings.LongDayNames[DayOfWeekIndex()];
                else if (c == 5)
                    Append(m_settings.ShortDateFormat);
                else
                    Append(m_settings.LongDateFormat);
                break;
            }
            case 'H': {
                const int c = count();
                // The run must be counted first: the search starts behind it, as a second h of the
                // same run would end the search at once.
                if (MarkerFollows(F, i))
                    m_twelveHour = true;
                int h = m_time.hour();
                // Midnight becomes 12 and 13 to 23 become 1 to 11; noon stays 12.
                if (m_twelveHour) {
                    if (h == 0)
                        h = 12;
                    else if (h > 12)
                        h -= 12;
                }
                // Runs longer than two letters count as two, here and for minutes and seconds.
                Number(h, qMin(c, 2));
                break;
            }
            case 'N':
                Number(m_time.minute(), qMin(count(), 2));
                break;
            case 'S':
                Number(m_time.second(), qMin(count(), 2));
                break;
            case 'Z':
                // The letter count is only a minimum width: 7 milliseconds give "7", "07" or
                // "007", while 123 is written in full even for one z.
                Number(m_time.msec(), qMin(count(), 3));
                break;
            case 'T':
                Append(count() == 1 ? m_settings.ShortTimeFormat : m_settings.LongTimeFormat);
                break;
            case 'A': {
                // The position of the "a" itself, since i has already moved past it; the offsets
                // below count from there.
                const qsizetype p = i - 1;
                const bool pm = m_time.hour() >= 12;
                if (StartsWithCI(F, p, QLatin1String("am/pm"))) {
                    // The marker's own letters are copied, so its case carries over: in "AM/PM"
                    // the afternoon text starts three characters on, at "PM".
                    m_result += F.mid(pm ? p + 3 : p, 2);
                    i = p + 5;
                    m_twelveHour = true;
                } else if (StartsWithCI(F, p, QLatin1String("a/p"))) {
                    m_result += F.mid(pm ? p + 2 : p, 1);
                    i = p + 3;
                    m_twelveHour = true;
                } else if (StartsWithCI(F, p, QLatin1String("ampm"))) {
                    m_result += pm ? m_settings.TimePMString : m_settings.TimeAMString;
                    i = p + 4;
                    m_twelveHour = true;
                } else {
                    m_result += starter;
                }
                break;
            }
            case 'C':
                // Uses up the run and ignores its length, so "ccc" writes the date once.
                count();
                Append(m_settings.ShortDateFormat);
                // Milliseconds do not count: half a second past midnight still shows the date
                // alone.
                if (m_time.hour() != 0 || m_time.minute() != 0 || m_time.second() != 0) {
                    m_result += QLatin1Char(' ');
                    Append(m_settings.LongTimeFormat);
                }
                break;
            case '/':
                m_result += m_settings.DateSeparator;
                break;
            case ':':
                m_result += m_settings.TimeSeparator;
                break;
            case '\'':
            case '"': {
                // Only the kind of quote that opened the text closes it, so the other kind can
                // stand inside: "o'clock" in double quotes keeps its apostrophe. Without a closing
                // quote the rest of the format is literal.
                const qsizetype start = i;
                while (i < n && F.at(i) != starter)
                    ++i;
                m_result += QStringView(F).mid(start, i - start);
                if (i < n)
                    ++i;
                break;
            }
            default:
                // The starter and not the token, which is upper-cased, so the character keeps its
                // case.
                m_result += starter;
            }
        }
        // Giving the level back lets one format expand several others in turn, as c does with the
        // date and the time.
        --m_level;
    }

    // Held by reference, so the settings must outlive the formatter.
    const TFormatSettings& m_settings;
    QDate m_date;
    QTime m_time;
    QString m_result;
    // As a member it carries over into nested formats and back out of them, so an h at the end of
    // a nested format still affects an m after it.
    QChar m_lastToken;
    // Stays set once a marker is found, so later hours, those of nested formats included, are also
    // written in twelve-hour form.
    bool m_twelveHour = false;
    int m_level = 0;
};

// ---------------------------------------------------------------------------
// Locale formats in Qt's letters turned into ours

bool IsAsciiLetter(QChar C)
{
    const char16_t u = C.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// The first character of a Qt format, outside quotes, that is neither a
// letter nor a blank: the separator the format uses.
QString FindSeparator(const QString& QtFormat, const QString& Fallback)
{
    // Each apostrophe flips the state, so a doubled one leaves it as it was. "dd.MM.yy" gives ".";
    // a format of letters and blanks alone gives the fallback.
    bool quoted = false;
    for (QChar c : QtFormat) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && !c.isLetter() && !c.isSpace())
            return QString(c);
    }
    return Fallback;
}

// 'A' when the first AM/PM marker of a Qt format is upper case, 'a' when
// lower case, 0 when there is none.
char MarkerCase(const QString& QtFormat)
{
    // Quoted text is skipped so that an "a" in a literal word is not taken for a marker. "h:mm AP"
    // gives 'A', "HH:mm" gives 0.
    bool quoted = false;
    for (QChar c : QtFormat) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('A') || c == QLatin1Char('a')))
            return char(c.unicode());
    }
    return 0;
}

void AppendLiteral(QString& Out, const QString& Text)
{
    if (Text.isEmpty())
        return;
    // The formatter has no escape for a quote inside quoted text, so the kind of quote that the
    // text does not contain is put around it.
    if (!Text.contains(QLatin1Char('"'))) {
        Out += QLatin1Char('"') + Text + QLatin1Char('"');
    } else if (!Text.contains(QLatin1Char('\''))) {
        Out += QLatin1Char('\'') + Text + QLatin1Char('\'');
    } else {
        // With both kinds in the text each character is quoted by itself. A single character holds
        // at most one kind, so the recursion ends after one step.
        for (QChar c : Text)
            AppendLiteral(Out, QString(c));
    }
}

// Separator: the locale's date separator (date formats) or time separator
// (time formats); it becomes "/" or ":" so that the formatter writes the
// settings' separator there.
QString ConvertQtFormat(const QString& F, const QString& Separator, bool TimeFormat)
{
    QString out;
    const qsizetype n = F.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = F.at(i);
        if (c == QLatin1Char('\'')) {
            if (i + 1 < n && F.at(i + 1) == QLatin1Char('\'')) {
                // Outside quoted text a doubled apostrophe stands for one literal apostrophe and
                // opens nothing.
                AppendLiteral(out, QStringLiteral("'"));
                i += 2;
                continue;
            }
            QString text;
            ++i;
            while (i < n) {
                // Inside quoted text a doubled apostrophe is a literal one and a single one ends
                // the text; if none follows, the text runs to the end of the format.
                if (F.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < n && F.at(i + 1) == QLatin1Char('\'')) {
                        text += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += F.at(i++);
            }
            AppendLiteral(out, text);
            continue;
        }
        if (IsAsciiLetter(c)) {
            qsizetype end = i;
            while (end < n && F.at(end) == c)
                ++end;
            const int count = int(end - i);
            i = end;
            // Case matters in Qt's letters: M is the month, m the minute. Minutes are written as
            // n, so the result does not lean on the formatter's rule for an m after an h.
            switch (c.unicode()) {
            // Capped at four, since five or more d name a whole date format in our letters.
            case 'd': out += QString(qMin(count, 4), QLatin1Char('d')); break;
            case 'M': out += QString(qMin(count, 4), QLatin1Char('m')); break;
            case 'y': out += count == 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"); break;
            case 'h':
            // The difference between h and H is dropped, because the formatter chooses the
            // twelve-hour form by the marker.
            case 'H': out += count == 1 ? QStringLiteral("h") : QStringLiteral("hh"); break;
            case 'm': out += count == 1 ? QStringLiteral("n") : QStringLiteral("nn"); break;
            case 's': out += count == 1 ? QStringLiteral("s") : QStringLiteral("ss"); break;
            case 'z': out += count == 1 ? QStringLiteral("z") : QStringLiteral("zzz"); break;
            case 'a':
            case 'A':
                // "AP", "ap", "A" and "a" all show the locale's AM/PM text.
                if (count == 1 && i < n && (F.at(i) == QLatin1Char('p') || F.at(i) == QLatin1Char('P')))
                    ++i;
                out += QStringLiteral("ampm");
                break;
            case 't':
                // The time zone has no letter of ours; "(t)" goes as a whole.
                if (out.endsWith(QLatin1Char('(')) && i < n && F.at(i) == QLatin1Char(')')) {
                    // For "HH:mm:ss (t)" the bracket already written is taken back and the closing
                    // one skipped; the blank left at the end goes with the final trim.
                    out.chop(1);
                    ++i;
                }
                break;
            default:
                // Quoted because the formatter may give the letter a meaning of its own: a bare
                // "c" would insert the short date.
                AppendLiteral(out, QString(count, c));
            }
            continue;
        }
        ++i;
        // With "." as separator "dd.MM.yyyy" becomes "dd/mm/yyyy", and the formatter puts the "."
        // back. A slash, colon or double quote that is not the separator is quoted, as the
        // formatter would not copy it as it stands.
        if (QString(c) == Separator)
            out += TimeFormat ? QLatin1Char(':') : QLatin1Char('/');
        else if (c == QLatin1Char('/') || c == QLatin1Char(':') || c == QLatin1Char('"'))
            AppendLiteral(out, QString(c));
        else
            out += c;
    }
    return out.trimmed();
}

void FillNames(TFormatSettings& S, const QLocale& L)
{
    for (int m = 0; m < 12; ++m) {
        S.ShortMonthNames[m] = L.standaloneMonthName(m + 1, QLocale::ShortFormat);
        S.LongMonthNames[m] = L.standaloneMonthName(m + 1, QLocale::LongFormat);
    }
    for (int d = 0; d < 7; ++d) {
        const int qtDay = d == 0 ? 7 : d;   // Qt: 1 = Monday .. 7 = Sunday
        S.ShortDayNames[d] = L.standaloneDayName(qtDay, QLocale::ShortFormat);
        S.LongDayNames[d] = L.standaloneDayName(qtDay, QLocale::LongFormat);
    }
}

// ---------------------------------------------------------------------------
// Country codes

struct TCountryCode {
    const char* Code;
    int LocaleId;   // Windows locale identifier
};

// Codes are upper case, as the lookup compares exactly. Each identifier but 0 needs an entry in
// LocaleNames, or its code falls back to the user's locale; 0 stands for the neutral settings and
// has no name.
const TCountryCode CountryCodes[] = {
    {"AM", 1033}, {"AT", 3079}, {"BF", 2067}, {"BR", 2057}, {"CZ", 1029}, {"DA", 1030},
    {"EA", 3081}, {"EC", 4105}, {"EI", 6153}, {"EZ", 5129}, {"FB", 2060}, {"FC", 3084},
    {"FI", 1035}, {"FR", 1036}, {"FS", 4108}, {"GE", 1031}, {"GR", 1032}, {"GS", 2055},
    {"HU", 1038}, {"IC", 1039}, {"IS", 2064}, {"IT", 1040}, {"NL", 1043}, {"NN", 2068},
    {"NO", 1044}, {"PB", 1046}, {"PL", 1045}, {"PT", 2070}, {"RU", 1049}, {"SK", 1051},
    {"SM", 2058}, {"SN", 3082}, {"SP", 1034}, {"SW", 1053}, {"TK", 1055},
    {"XX", 0},
};

struct TLocaleName {
    int LocaleId;
    const char* Name;
};

const TLocaleName LocaleNames[] = {
    {1033, "en_US"}, {3079, "de_AT"}, {2067, "nl_BE"}, {2057, "en_GB"}, {1029, "cs_CZ"},
    {1030, "da_DK"}, {3081, "en_AU"}, {4105, "en_CA"}, {6153, "en_IE"}, {5129, "en_NZ"},
    {2060, "fr_BE"}, {3084, "fr_CA"}, {1035, "fi_FI"}, {1036, "fr_FR"}, {4108, "fr_CH"},
    {1031, "de_DE"}, {1032, "el_GR"}, {2055, "de_CH"}, {1038, "hu_HU"}, {1039, "is_IS"},
    {2064, "it_CH"}, {1040, "it_IT"}, {1043, "nl_NL"}, {2068, "nn_NO"}, {1044, "nb_NO"},
    {1046, "pt_BR"}, {1045, "pl_PL"}, {2070, "pt_PT"}, {1049, "ru_RU"}, {1051, "sk_SK"},
    {2058, "es_MX"}, {3082, "es_ES"}, {1034, "es_ES"}, {1053, "sv_SE"}, {1055, "tr_TR"},
};

// The locale identifier of a country code; -1 when the code is unknown.
int CountryLocaleId(const QString& Code)
{
    for (const TCountryCode& c : CountryCodes)
        if (Code == QLatin1String(c.Code))
            return c.LocaleId;
    // Not 0, which is the valid result for "XX".
    return -1;
}

const char* LocaleNameOf(int LocaleId)
{
    for (const TLocaleName& l : LocaleNames)
        if (l.LocaleId == LocaleId)
            return l.Name;
    return nullptr;
}

} // namespace

TFormatSettings LocaleFormatSettings(const QLocale& Locale)
{
    TFormatSettings s;
    s.ThousandSeparator = Locale.groupSeparator();
    s.DecimalSeparator = Locale.decimalPoint();

    const QString shortDate = Locale.dateFormat(QLocale::ShortFormat);
    const QString shortTime = Locale.timeFormat(QLocale::ShortFormat);
    // The separators must be known before the formats are converted. The long formats use those of
    // the short ones: with ".", a long "d. MMMM yyyy" becomes "d/ mmmm yyyy" and still shows the
    // point.
    s.DateSeparator = FindSeparator(shortDate, QStringLiteral("/"));
    s.TimeSeparator = FindSeparator(shortTime, QStringLiteral(":"));
    s.ShortDateFormat = ConvertQtFormat(shortDate, s.DateSeparator, false);
    s.LongDateFormat = ConvertQtFormat(Locale.dateFormat(QLocale::LongFormat), s.DateSeparator, false);
    s.ShortTimeFormat = ConvertQtFormat(shortTime, s.TimeSeparator, true);
    s.LongTimeFormat = ConvertQtFormat(Locale.timeFormat(QLocale::LongFormat), s.TimeSeparator, true);
    // Qt writes the AM/PM text upper-cased for "AP" and lower-cased for
    // "ap"; our one letter form takes the texts as stored, so they are
    // stored the way the locale's time format shows them.
    s.TimeAMString = Locale.amText();
    s.TimePMString = Locale.pmText();
    // Without a marker in the short time format the texts stay as the locale gives them.
    switch (MarkerCase(shortTime)) {
    case 'A':
        s.TimeAMString = s.TimeAMString.toUpper();
        s.TimePMString = s.TimePMString.toUpper();
        break;
    case 'a':
        s.TimeAMString = s.TimeAMString.toLower();
        s.TimePMString = s.TimePMString.toLower();
        break;
    default:
        break;
    }
    FillNames(s, Locale);
    return s;
}

TFormatSettings UserFormatSettings()
{
    // Built on the first call and kept for the life of the process, so a later change of the
    // system locale has no effect here; callers get a copy.
    static const TFormatSettings settings = LocaleFormatSettings(QLocale::system());
    return settings;
}

TFormatSettings NeutralFormatSettings()
{
    TFormatSettings s;
    s.ThousandSeparator = QStringLiteral(",");
    s.DecimalSeparator = QStringLiteral(".");
    s.DateSeparator = QStringLiteral("/");
    s.TimeSeparator = QStringLiteral(":");
    // These formats are already in our letters, so they need no conversion.
    s.ShortDateFormat = QStringLiteral("mm/dd/yyyy");
    s.LongDateFormat = QStringLiteral("dddd, dd mmmm yyyy");
    s.ShortTimeFormat = QStringLiteral("hh:nn");
    s.LongTimeFormat = QStringLiteral("hh:nn:ss");
    s.TimeAMString = QStringLiteral("AM");
    s.TimePMString = QStringLiteral("PM");
    FillNames(s, QLocale::c());
    return s;
}

QString FormatDateTime(const QString& Format, TDateTime DateTime, const TFormatSettings& Settings)
{
    // The formatter lives only for this expression, so its reference to Settings stays valid.
    return TDateFormatter(DateTime, Settings).Run(Format);
}

QString FormatDateTime(const QString& Format, TDateTime DateTime)
{
    return FormatDateTime(Format, DateTime, UserFormatSettings());
}

void CountryFormatSettings(QString& Format, TFormatSettings& Settings)
{
    // Stays -1 without a prefix, which leads to the user's locale just like an unknown code.
    int localeId = -1;
    if (Format.size() >= 3 && Format.at(2) == QLatin1Char('$')) {
        // Upper-cased to match the table, and read before the prefix is removed. "ge$dd.mm.yyyy"
        // finds 1031 and leaves "dd.mm.yyyy"; an unknown code loses its prefix too. A bare "GE$"
        // leaves an empty format, which the formatter takes as "c".
        localeId = CountryLocaleId(Format.left(2).toUpper());
        Format.remove(0, 3);
    }
    if (localeId == 0) {
        Settings = NeutralFormatSettings();
        return;
    }
    // 1031 gives "de_DE" and so that locale's settings; a null name, from -1 or an identifier
    // without an entry, gives the user's.
    const char* name = localeId > 0 ? LocaleNameOf(localeId) : nullptr;
    Settings = name ? LocaleFormatSettings(QLocale(QString::fromLatin1(name))) : UserFormatSettings();
}
