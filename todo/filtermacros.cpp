/*
 * Turns filter text with macros into plain filter text by successive string replacements. A caller
 * takes a context for the current day or fills its own, then passes it with the text to one of the
 * two expanders, which get their two time limits from the same context. No state is kept between
 * calls.
 */
#include "todo/filtermacros.h"

#include "core/sqlitedb.h"
#include "core/timeutils.h"

#include <QDate>

namespace {

// Unix seconds of a day number at 00:00.
qint64 UnixSecondsOfDay(qint64 DayNumber)
{
    return DateTimeToUnixTime(TDateTime(DayNumber));
}

} // namespace

// A macro added to the header's constants has to be added here as well, or readers of this list
// take its "%" for a wildcard.
QStringList KnownFilterMacros()
{
    return {QString::fromLatin1(kMacroProductVersion), QString::fromLatin1(kMacroProjectVersion),
            QString::fromLatin1(kMacroToDoVersion), QString::fromLatin1(kMacroToday),
            QString::fromLatin1(kMacroDeadlineThreshold)};
}

TFilterMacroContext CurrentFilterMacroContext(const QString& ProductVersion, int WarnFinishDays)
{
    TFilterMacroContext c;
    c.ProductVersion = ProductVersion;
    c.Today = DateToDayNumber(QDate::currentDate());
    c.WarnFinishDays = WarnFinishDays;
    return c;
}

qint64 FilterMacroTodaySeconds(const TFilterMacroContext& Context)
{
    return UnixSecondsOfDay(Context.Today + 1);
}

qint64 FilterMacroThresholdSeconds(const TFilterMacroContext& Context)
{
    // With Today = 45000 and WarnFinishDays = 3 this is day 45003 at 00:00, while %TODAY% gives
    // day 45001.
    return UnixSecondsOfDay(Context.Today + Context.WarnFinishDays);
}

QString ExpandFilterMacros(const QString& Filter, const TFilterMacroContext& Context)
{
    const QString quote = QStringLiteral("'");
    QString s = Filter;
    s.replace(QString::fromLatin1(kMacroProductVersion), EncodeSqlText(Context.ProductVersion));
    // The quotes are part of the search text: if they stayed, SQL would compare with the string
    // 'projects.version' instead of the column. An unquoted %PROJECTVERSION% is left as it is.
    s.replace(quote + QString::fromLatin1(kMacroProjectVersion) + quote,
              QString::fromLatin1(kMacroProjectVersionColumn));
    s.replace(quote + QString::fromLatin1(kMacroToDoVersion) + quote,
              QString::fromLatin1(kMacroToDoVersionColumn));
    s.replace(QString::fromLatin1(kMacroToday), QString::number(FilterMacroTodaySeconds(Context)));
    s.replace(QString::fromLatin1(kMacroDeadlineThreshold),
              QString::number(FilterMacroThresholdSeconds(Context)));
    s.replace(QStringLiteral("ANDNOT"), QStringLiteral("AND NOT"));
    s.replace(QStringLiteral("ORNOT"), QStringLiteral("OR NOT"));
    return s;
}

QString ExpandValueMacros(const QString& Value, const TFilterMacroContext& Context)
{
    QString s = Value;
    s.replace(QString::fromLatin1(kMacroProductVersion), EncodeSqlText(Context.ProductVersion));
    s.replace(QString::fromLatin1(kMacroToday), QString::number(FilterMacroTodaySeconds(Context)));
    s.replace(QString::fromLatin1(kMacroDeadlineThreshold),
              QString::number(FilterMacroThresholdSeconds(Context)));
    return s;
}
