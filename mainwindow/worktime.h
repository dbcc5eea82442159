#pragma once
// Work time of a project: the accumulated minutes (they may become negative
// through subtraction), their display form, the hand-entered changes and the
// stopwatch whose start is stored with the project.
//
// The stopwatch start is stored as "local Unix seconds": the local
// wall-clock time counted as if it were UTC (core/timeutils.h). That format
// stays as it is; only the elapsed time is computed from the real instants
// behind the stored wall-clock values, so a daylight-saving change while the
// stopwatch runs neither adds nor loses an hour.

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <functional>

// "Main|WorkTimeFormat" (default "%s2% Std., %s1% Min.") with %s1% the
// minutes and %s2% the hours of Minutes, both truncated toward zero, so a
// negative total shows both parts negative (-90 gives -1 hours, -30 minutes).
QString FormatWorkTime(qint64 Minutes);

// The change in minutes that a hand-entered work time stands for:
//  - the text is trimmed; an empty text changes nothing (0);
//  - a leading "-" (and the blanks after it) means subtraction, a leading
//    "+" (likewise removed) or no sign means addition;
//  - no ":" in the rest: the rest is the minutes; exactly one ":": hours
//    before it, minutes after it; more than one ":": nothing;
//  - a part that is no integer (within 32 bits, blanks around it allowed)
//    counts as 0.
// The result is hours * 60 + minutes, negated for a subtraction.
qint64 ParseWorkTimeInput(const QString& Input);

// The stopwatch of one project. Start() is the stored value: 0 when the
// stopwatch is stopped, else the local Unix seconds of its start.
class TStopwatch {
public:
    // The current moment; tests give a fixed one.
    using TClock = std::function<QDateTime()>;

    // Clock empty: the system clock. Zone invalid: the system time zone.
    explicit TStopwatch(TClock Clock = {}, const QTimeZone& Zone = QTimeZone());

    qint64 Start() const { return m_Start; }
    void SetStart(qint64 Start) { m_Start = Start; }
    bool Running() const { return m_Start != 0; }

    // Starts now (Start() becomes the local Unix seconds of now).
    void StartNow();
    // Stops without adding anything.
    void Stop() { m_Start = 0; }

    // The real seconds since the start (0 when stopped). A clock that was
    // set back below the start gives 0, never a negative time.
    qint64 ElapsedSeconds() const;
    // Whole minutes of ElapsedSeconds (the remaining seconds are dropped).
    qint64 ElapsedMinutes() const { return ElapsedSeconds() / 60; }

    // The local Unix seconds of a moment in this stopwatch's time zone
    // (rounded to the nearest second), and back: the real moment of stored
    // local Unix seconds. A wall-clock time
    // that occurs twice (the hour repeated when daylight-saving time ends)
    // is taken as its first occurrence.
    qint64 LocalUnixSeconds(const QDateTime& Moment) const;
    QDateTime MomentOfLocalUnixSeconds(qint64 Seconds) const;

private:
    QDateTime Now() const;

    TClock m_Clock;
    QTimeZone m_Zone;
    qint64 m_Start = 0;
};
