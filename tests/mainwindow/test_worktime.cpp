/*
 * Checks how typed work times become minutes, how minutes become text, and how a stopwatch counts
 * between a stored start and its clock. The text tests depend on the global LangStrings, which the
 * fixture empties before each test so the built-in wording applies. Most stopwatch tests pass in a
 * clock and a zone: the test sets the clock's time, starts the watch or gives it a stored start,
 * moves the time on and reads what has elapsed. The stored start is wall-clock time counted as if
 * it were UTC, so the zone is needed to turn it back into a real moment.
 */
#include "mainwindow/worktime.h"

#include "core/language.h"
#include "core/timeutils.h"

#include <QDate>
#include <QTime>

#include <gtest/gtest.h>

namespace {

class WorkTime : public ::testing::Test {
protected:
    void SetUp() override { LangStrings.clear(); }
};

TEST_F(WorkTime, InputTable)
{
    // A leading sign covers both parts, so "-1:30" is -(60 + 30), while a sign after the colon
    // belongs to the minutes alone: "1:-30" is 60 - 30. An unreadable part counts as 0 and the
    // other still counts, but a second colon makes the whole input 0. Of two signs the second goes
    // with the number, so "--5" is -(-5).
    const struct {
        const char* Input;
        qint64 Minutes;
    } Cases[] = {
        {"90", 90},          {"1:30", 90},     {"-1:30", -90},   {"+ 15", 15},     {"1:2:3", 0},
        {"", 0},             {"   ", 0},       {"abc", 0},       {"1:x", 60},      {"x:30", 30},
        {"-  90", -90},      {" 45 ", 45},     {"2:", 120},      {":", 0},         {"-", 0},
        {"+", 0},            {"0:0", 0},       {"1 : 30", 90},   {"1:-30", 30},    {"99999999999", 0},
        {"100000:0", 6000000}, {"--5", 5},     {"+-5", -5},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(ParseWorkTimeInput(QString::fromUtf8(C.Input)), C.Minutes) << C.Input;
}

TEST_F(WorkTime, FormatTable)
{
    // Hours and minutes are quotient and remainder by 60, both rounded toward zero, so both carry
    // the sign: -90 gives -1 and -30, and -30 gives 0 and -30. The last row has more hours than 32
    // bits hold.
    const struct {
        qint64 Minutes;
        const char* Text;
    } Cases[] = {
        {0, "0 Std., 0 Min."},          {59, "0 Std., 59 Min."},      {60, "1 Std., 0 Min."},
        {90, "1 Std., 30 Min."},        {-90, "-1 Std., -30 Min."},   {-30, "0 Std., -30 Min."},
        {6000000000000, "100000000000 Std., 0 Min."},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(FormatWorkTime(C.Minutes), QString::fromUtf8(C.Text)) << C.Minutes;
}

TEST_F(WorkTime, FormatFollowsTheLanguageFile)
{
    // The digit after %s picks the value, not its position: 2 is the hours, 1 the minutes. A
    // translation can therefore swap them, and 125 = 2 * 60 + 5 comes out hours first.
    LangStrings = QStringList{QStringLiteral("Main|WorkTimeFormat=%s2%h %s1%m")};
    EXPECT_EQ(FormatWorkTime(125), QStringLiteral("2h 5m"));
    LangStrings.clear();
}

// A stopwatch whose "now" the test moves.
struct TTestClock {
    QDateTime Now;
    TStopwatch::TClock Clock()
    {
        // The function reads Now through this pointer at each call, so assigning Now moves the
        // time of a stopwatch already built. The TTestClock must stay in place and outlive the
        // stopwatch, which is why the tests declare it first.
        return [this] { return Now; };
    }
};

QDateTime Local(const QTimeZone& Zone, int Y, int Mo, int D, int H, int Mi, int S = 0)
{
    return QDateTime(QDate(Y, Mo, D), QTime(H, Mi, S), Zone);
}

TEST_F(WorkTime, StopwatchCountsWholeMinutesAndStoresLocalUnixSeconds)
{
    const QTimeZone Zone("Europe/Berlin");
    ASSERT_TRUE(Zone.isValid());
    TTestClock C;
    TStopwatch W(C.Clock(), Zone);
    EXPECT_FALSE(W.Running());
    EXPECT_EQ(W.ElapsedSeconds(), 0);

    C.Now = Local(Zone, 2026, 6, 1, 10, 0);
    W.StartNow();
    EXPECT_TRUE(W.Running());
    // The stored form: the local wall-clock time counted as if it were UTC.
    EXPECT_EQ(W.Start(), QDateTime(QDate(2026, 6, 1), QTime(10, 0), Qt::UTC).toSecsSinceEpoch());

    C.Now = C.Now.addSecs(59);
    EXPECT_EQ(W.ElapsedMinutes(), 0);
    C.Now = C.Now.addSecs(1);
    EXPECT_EQ(W.ElapsedMinutes(), 1);
    // 60 seconds have already passed; with 10859 more that makes 10919, which is 181 full minutes
    // and 59 seconds. The rest is cut off, not rounded up.
    C.Now = C.Now.addSecs(3 * 3600 + 59);
    EXPECT_EQ(W.ElapsedMinutes(), 181);

    W.Stop();
    EXPECT_FALSE(W.Running());
    // A stopped watch has 0 as its start, so no old start is left behind to be stored.
    EXPECT_EQ(W.Start(), 0);
}

TEST_F(WorkTime, StopwatchStartMatchesTheProgramsUnixTime)
{
    // With the system clock and zone the stored start is what the rest of
    // the program writes for "now".
    TStopwatch W;
    // Reading the time before and after brackets the start, so the test still holds when a second
    // ticks over in between.
    const qint64 Before = NowUnixTime();
    W.StartNow();
    const qint64 After = NowUnixTime();
    EXPECT_GE(W.Start(), Before);
    EXPECT_LE(W.Start(), After);
}

TEST_F(WorkTime, StopwatchMeasuresRealTimeAcrossDaylightSavingChanges)
{
    const QTimeZone Zone("Europe/Berlin");
    ASSERT_TRUE(Zone.isValid());
    TTestClock C;
    TStopwatch W(C.Clock(), Zone);

    // Spring: 01:30 CET to 03:30 CEST is one real hour (two on the wall).
    C.Now = Local(Zone, 2026, 3, 29, 1, 30);
    W.StartNow();
    C.Now = Local(Zone, 2026, 3, 29, 3, 30);
    // The start is 00:30 UTC and the end 01:30 UTC. Subtracting the stored wall-clock values
    // directly would give 120.
    EXPECT_EQ(W.ElapsedMinutes(), 60);

    // Autumn: 02:30 CEST to 02:30 CET is one real hour (none on the wall).
    C.Now = QDateTime(QDate(2026, 10, 25), QTime(0, 30), Qt::UTC);   // 02:30 CEST
    // Starting again without Stop replaces the earlier start. The wall shows 02:30 twice that
    // night, so the moment is built from UTC, and 60 minutes come out only if the start is taken
    // as the first of the two.
    W.StartNow();
    C.Now = C.Now.addSecs(3600);   // 02:30 CET
    EXPECT_EQ(W.ElapsedMinutes(), 60);
    C.Now = C.Now.addSecs(1800);
    EXPECT_EQ(W.ElapsedMinutes(), 90);
}

TEST_F(WorkTime, StopwatchNeverGoesBackwards)
{
    const QTimeZone Zone("Europe/Berlin");
    TTestClock C;
    TStopwatch W(C.Clock(), Zone);
    C.Now = Local(Zone, 2026, 6, 1, 12, 0);
    W.StartNow();
    // The clock was set back an hour.
    C.Now = Local(Zone, 2026, 6, 1, 11, 0);
    // The plain difference would be -3600 seconds; it is held at 0.
    EXPECT_EQ(W.ElapsedSeconds(), 0);
    EXPECT_EQ(W.ElapsedMinutes(), 0);
}

TEST_F(WorkTime, StopwatchHandlesLongAndOddStoredStarts)
{
    const QTimeZone Zone("Europe/Berlin");
    TTestClock C;
    TStopwatch W(C.Clock(), Zone);
    C.Now = Local(Zone, 2026, 6, 1, 12, 0);

    // Started in 1980 and never stopped: far more minutes than 32 bits of
    // seconds would hold once multiplied.
    W.SetStart(QDateTime(QDate(1980, 6, 1), QTime(12, 0), Qt::UTC).toSecsSinceEpoch());
    // The start was stored as wall-clock time, so the expected value reads the same date and time
    // in Zone, not in UTC.
    const qint64 Expected = QDateTime(QDate(1980, 6, 1), QTime(12, 0), Zone).secsTo(C.Now) / 60;
    EXPECT_EQ(W.ElapsedMinutes(), Expected);
    EXPECT_GT(W.ElapsedMinutes(), 24000000);

    // Values no calendar holds give nothing rather than garbage.
    W.SetStart(std::numeric_limits<qint64>::max());
    EXPECT_EQ(W.ElapsedSeconds(), 0);
    W.SetStart(std::numeric_limits<qint64>::min());
    EXPECT_EQ(W.ElapsedSeconds(), 0);
}

TEST_F(WorkTime, LocalUnixSecondsRoundTrip)
{
    const QTimeZone Zone("America/New_York");
    ASSERT_TRUE(Zone.isValid());
    // Both conversions get their moment as an argument, so only the zone matters and the clock is
    // left empty.
    TStopwatch W({}, Zone);
    for (const QDateTime& Moment :
         {QDateTime(QDate(2026, 1, 15), QTime(8, 0), Qt::UTC), QDateTime(QDate(2026, 7, 15), QTime(23, 59), Qt::UTC),
          QDateTime(QDate(2026, 3, 8), QTime(7, 30), Qt::UTC)}) {
        // The moments cover winter time, summer time and half an hour after the spring change,
        // where 07:30 UTC is 03:30 in New York. None lies in the repeated autumn hour, in which
        // two moments share one stored number.
        const qint64 Stored = W.LocalUnixSeconds(Moment);
        EXPECT_EQ(W.MomentOfLocalUnixSeconds(Stored).toSecsSinceEpoch(), Moment.toSecsSinceEpoch())
            << Moment.toString(Qt::ISODate).toStdString();
    }
}

} // namespace
