/*
 * Checks the conversions between day-count date values, Unix seconds, QDate with QTime, and
 * QDateTime, and the lookup and formatting of UTC offsets. The day count has day 0 at 1899-12-30
 * and puts the time of day in the fraction, so 25569 is 1970-01-01. Zone-dependent cases run
 * through WithTimeZone, which changes the TZ variable of the whole process and puts it back.
 */
#include "core/timeutils.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>

TEST(TimeUtils, UnixTimeConversions)
{
    // Half a day past the epoch day is 0.5 * 86400 = 43200 seconds.
    EXPECT_EQ(DateTimeToUnixTime(25569.5), 43200);
    EXPECT_EQ(DateTimeToUnixTime(25569.0), 0);
    EXPECT_EQ(DateTimeToUnixTime(25568.0), -86400);
    EXPECT_DOUBLE_EQ(UnixTimeToDateTime(86400), 25570.0);
    EXPECT_DOUBLE_EQ(UnixTimeToDateTime(0), 25569.0);
    // The largest unsigned 32-bit value must not turn negative on the way.
    EXPECT_DOUBLE_EQ(UnixTimeToDateTime(4294967295u), 25569.0 + 4294967295.0 / 86400.0);
    // 2^-8 days are exactly 337.5 seconds, 3 * 2^-8 days 1012.5: halves go to even.
    EXPECT_EQ(DateTimeToUnixTime(25569.0 + 1.0 / 256), 338);
    // 1012.5 goes down to the even 1012, while 337.5 above goes up to the even 338.
    EXPECT_EQ(DateTimeToUnixTime(25569.0 + 3.0 / 256), 1012);
    EXPECT_EQ(DateTimeToUnixTime(25569.0 - 1.0 / 256), -338);
    // Round trip of a whole second.
    EXPECT_EQ(DateTimeToUnixTime(UnixTimeToDateTime(1700000001u)), 1700000001);
    // NaN has no integer value and 1e300 does not fit into qint64; converting either directly is
    // undefined in C++, so the function has to catch them first.
    EXPECT_EQ(DateTimeToUnixTime(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(DateTimeToUnixTime(1e300), std::numeric_limits<qint64>::max());
}

TEST(TimeUtils, DayNumbersAndDecoding)
{
    EXPECT_EQ(DateToDayNumber(QDate(1970, 1, 1)), 25569);
    EXPECT_EQ(DateToDayNumber(QDate(1899, 12, 30)), 0);
    EXPECT_EQ(DayNumberToDate(45284), QDate(2023, 12, 24));
    EXPECT_EQ(DayNumberToDate(-1), QDate(1899, 12, 29));

    struct Case { TDateTime value; QDate date; QTime time; };
    // For negative values the fraction still counts forward from midnight: -1.25 is day -1,
    // 1899-12-29, plus 0.25 of a day, 06:00, and not 18:00 of the day before.
    const Case cases[] = {
        {25569.75, QDate(1970, 1, 1), QTime(18, 0)},
        {-1.25, QDate(1899, 12, 29), QTime(6, 0)},
        {25569.0 + 0.9999999999, QDate(1970, 1, 2), QTime(0, 0)},       // rounds up to midnight
        {45284.0 + (15 * 3600 + 7 * 60 + 9.045) / 86400.0, QDate(2023, 12, 24), QTime(15, 7, 9, 45)},
    };
    for (const Case& c : cases) {
        QDate d;
        QTime t;
        DecodeDateTime(c.value, d, t);
        EXPECT_EQ(d, c.date) << c.value;
        EXPECT_EQ(t, c.time) << c.value;
    }
    // Day counts from damaged data far beyond any date (and beyond qint64)
    // give an invalid date instead of an undefined conversion.
    for (const TDateTime huge : {1e300, -1e300, 1e19, -1e19, 1e13}) {
        // Starts with a valid date, so the check below proves that DecodeDateTime overwrites it
        // and does not just leave it untouched.
        QDate d(2000, 1, 1);
        QTime t;
        DecodeDateTime(huge, d, t);
        EXPECT_FALSE(d.isValid()) << huge;
        EXPECT_EQ(t, QTime(0, 0)) << huge;
    }
    EXPECT_DOUBLE_EQ(EncodeDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25);
    EXPECT_DOUBLE_EQ(EncodeDateTime(QDate(1970, 1, 1), QTime(12, 0)), 25569.5);
}

TEST(TimeUtils, LocalWallClock)
{
    const QDateTime local(QDate(2024, 3, 1), QTime(12, 0), Qt::LocalTime);
    EXPECT_DOUBLE_EQ(QDateTimeToDateTime(local), DateToDayNumber(QDate(2024, 3, 1)) + 0.5);
    const QDateTime back = DateTimeToQDateTime(DateToDayNumber(QDate(2024, 3, 1)) + 0.75);
    EXPECT_EQ(back.date(), QDate(2024, 3, 1));
    EXPECT_EQ(back.time(), QTime(18, 0));
    EXPECT_EQ(back.timeSpec(), Qt::LocalTime);

    // Unix seconds count the local wall clock as if it were UTC.
    const QDateTime now = QDateTime::currentDateTime();
    // The same clock reading relabelled as UTC, without any shift by the zone offset.
    const qint64 expected = QDateTime(now.date(), now.time(), Qt::UTC).toSecsSinceEpoch();
    // The clock is read more than once, so up to two seconds of difference are allowed.
    EXPECT_LE(std::llabs(NowUnixTime() - expected), 2);
    EXPECT_LE(std::fabs(Now() - QDateTimeToDateTime(now)), 2.0 / 86400);
}

namespace {

// Runs Body with the system time zone set to Zone, restoring it afterwards.
template <typename F>
bool WithTimeZone(const char* Zone, F Body)
{
    // An unset TZ and an empty one mean different things, so whether it was set is remembered
    // apart from its value.
    const bool wasSet = qEnvironmentVariableIsSet("TZ");
    const QByteArray old = qgetenv("TZ");
    qputenv("TZ", Zone);
    // The C library keeps its own copy of the zone data and reads TZ again on this call.
    tzset();
    // Qt reports another zone when it does not accept this one; Body is then not run, and the
    // caller learns it from the result.
    const bool ok = QTimeZone::systemTimeZoneId() == Zone;
    if (ok)
        Body();
    if (wasSet)
        qputenv("TZ", old);
    else
        qunsetenv("TZ");
    tzset();
    return ok;
}

TDateTime At(int Y, int M, int D, int H)
{
    return EncodeDateTime(QDate(Y, M, D), QTime(H, 0));
}

} // namespace

TEST(TimeUtils, UtcOffsetFollowsTheSystemZone)
{
    const bool berlin = WithTimeZone("Europe/Berlin", [] {
        EXPECT_EQ(UtcOffsetMinutes(At(2024, 1, 15, 12)), 60);
        EXPECT_EQ(UtcOffsetMinutes(At(2024, 7, 15, 12)), 120);
        // On this day clocks in Berlin go from 02:00 to 03:00, so 04:00 is already summer time.
        EXPECT_EQ(UtcOffsetMinutes(At(2024, 3, 31, 4)), 120);   // after the change
        EXPECT_EQ(UtcOffsetMinutes(At(2024, 3, 31, 1)), 60);    // before it
    });
    const bool newfoundland = WithTimeZone("America/St_Johns", [] {
        // Three and a half hours behind UTC: -(3 * 60 + 30).
        EXPECT_EQ(UtcOffsetMinutes(At(2024, 1, 15, 12)), -210);
    });
    const bool kolkata = WithTimeZone("Asia/Kolkata", [] {            // no daylight rule
        EXPECT_EQ(UtcOffsetMinutes(At(2024, 1, 15, 12)), 330);
        EXPECT_EQ(UtcOffsetMinutes(At(2024, 7, 15, 12)), 330);
    });
    // The checks that could run have run by now; a skip only reports that a zone was missing.
    if (!berlin || !newfoundland || !kolkata)
        GTEST_SKIP() << "time zone data not available";
}

TEST(TimeUtils, FormatUtcOffset)
{
    struct Case { int minutes; const char* expected; };
    // The sign belongs to the whole offset, and hours and minutes come from its absolute value:
    // -90 is 1 hour 30 behind, so -01:30 and not -02:30.
    const Case cases[] = {{-90, "-01:30"}, {60, "+01:00"}, {0, "+00:00"}, {345, "+05:45"}, {-600, "-10:00"}, {-210, "-03:30"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatUtcOffset(c.minutes), c.expected) << c.minutes;
}
