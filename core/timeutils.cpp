/*
 * Converts between TDateTime, Qt's date and time classes, day numbers and Unix seconds. Day counts
 * start from BaseDate, and DecodeDateTime and EncodeDateTime do the splitting and joining for the
 * QDateTime conversions. NowUnixTime goes through Now, so it counts the local wall clock and not
 * UTC.
 */
#include "core/timeutils.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace {

constexpr qint64 MSecsPerDay = 86400000;

const QDate& BaseDate()
{
    static const QDate base(1899, 12, 30);
    return base;
}

// Nearest whole number, halves to the even neighbour.
double RoundHalfEven(double X)
{
    // Rounding down, also below zero, keeps diff within 0 to 1. For -2.5 f is -3 and diff 0.5; -3
    // is odd, so the result is -2.
    const double f = std::floor(X);
    const double diff = X - f;
    if (diff > 0.5)
        return f + 1;
    if (diff < 0.5)
        return f;
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1;
}

} // namespace

qint64 DateTimeToUnixTime(TDateTime DateTime)
{
    if (!std::isfinite(DateTime))
        return 0;
    const double seconds = RoundHalfEven((DateTime - UnixDateDelta) * 86400.0);
    // 2^63 is exactly representable; anything at or beyond it is clamped.
    constexpr double limit = 9223372036854775808.0;
    // Converting a double outside the qint64 range is undefined, so the limits are tested before
    // the cast. -2^63 itself still fits, hence the strict comparison below.
    if (seconds >= limit)
        return std::numeric_limits<qint64>::max();
    if (seconds < -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(seconds);
}

TDateTime UnixTimeToDateTime(quint32 Seconds)
{
    // The floating-point division keeps the time of day: 43200 gives 25569.5, noon on 1970-01-01.
    return Seconds / 86400.0 + UnixDateDelta;
}

int DateToDayNumber(const QDate& Date)
{
    return static_cast<int>(BaseDate().daysTo(Date));
}

QDate DayNumberToDate(int DayNumber)
{
    return BaseDate().addDays(DayNumber);
}

void DecodeDateTime(TDateTime DateTime, QDate& Date, QTime& Time)
{
    if (!std::isfinite(DateTime))
        DateTime = 0;
    // Whole part and fraction are taken apart without regard to the sign: -1.25 gives day -1 and
    // 0.25, which is 1899-12-29 06:00.
    double whole = std::trunc(DateTime);
    qint64 msecs = std::llround(std::fabs(DateTime - whole) * MSecsPerDay);
    // Rounding can reach a full day, which QTime cannot hold: 1.999999999 rounds to 86400000 ms
    // and becomes day 2 at 00:00.
    if (msecs >= MSecsPerDay) {
        msecs -= MSecsPerDay;
        whole += DateTime < 0 ? -1 : 1;
    }
    // A day count beyond qint64 cannot be converted (undefined behaviour);
    // it lies far outside the dates QDate holds, so it gives an invalid date
    // as any other count out of that range does.
    constexpr double kMaxDays = 1e15;
    Date = std::fabs(whole) < kMaxDays ? BaseDate().addDays(static_cast<qint64>(whole)) : QDate();
    Time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs));
}

TDateTime EncodeDateTime(const QDate& Date, const QTime& Time)
{
    const double day = static_cast<double>(BaseDate().daysTo(Date));
    // An invalid Time counts as midnight.
    const double frac = Time.isValid() ? Time.msecsSinceStartOfDay() / double(MSecsPerDay) : 0.0;
    // Before the base date the time is subtracted, to match DecodeDateTime: day -1 at 06:00 gives
    // -1.25.
    return day < 0 ? day - frac : day + frac;
}

TDateTime QDateTimeToDateTime(const QDateTime& DateTime)
{
    const QDateTime local = DateTime.toLocalTime();
    return EncodeDateTime(local.date(), local.time());
}

QDateTime DateTimeToQDateTime(TDateTime DateTime)
{
    QDate date;
    QTime time;
    DecodeDateTime(DateTime, date, time);
    return QDateTime(date, time, Qt::LocalTime);
}

TDateTime Now()
{
    return QDateTimeToDateTime(QDateTime::currentDateTime());
}

qint64 NowUnixTime()
{
    return DateTimeToUnixTime(Now());
}

int UtcOffsetMinutes(TDateTime DateTime)
{
    QDate date;
    QTime time;
    DecodeDateTime(DateTime, date, time);
    const QDateTime local(date, time, QTimeZone::systemTimeZone());
    return local.offsetFromUtc() / 60;
}

QString FormatUtcOffset(int Minutes)
{
    // Widened before negating, because the negative of the smallest int does not fit an int.
    const qint64 abs = Minutes < 0 ? -qint64(Minutes) : qint64(Minutes);
    return QString::asprintf("%c%02lld:%02lld", Minutes < 0 ? '-' : '+', abs / 60, abs % 60);
}
