#include "mainwindow/worktime.h"

#include "core/language.h"

#include <QList>

#include <limits>

QString FormatWorkTime(qint64 Minutes)
{
    // C++ division truncates toward zero, so both parts keep the sign.
    return GetLangText(QStringLiteral("Main|WorkTimeFormat"), QStringLiteral("%s2% Std., %s1% Min."),
                       {QString::number(Minutes % 60), QString::number(Minutes / 60)});
}

namespace {

// A part of the input as a 32-bit integer; anything else counts as 0.
qint64 IntegerPart(const QString& Part)
{
    bool Ok = false;
    const int Value = Part.trimmed().toInt(&Ok);
    return Ok ? Value : 0;
}

} // namespace

qint64 ParseWorkTimeInput(const QString& Input)
{
    QString Rest = Input.trimmed();
    if (Rest.isEmpty())
        return 0;
    bool Subtract = false;
    if (Rest.startsWith(u'-')) {
        Subtract = true;
        Rest = Rest.mid(1).trimmed();
    } else if (Rest.startsWith(u'+')) {
        Rest = Rest.mid(1).trimmed();
    }

    qint64 Hours = 0;
    qint64 Minutes = 0;
    const qsizetype Colons = Rest.count(u':');
    if (Colons == 0) {
        Minutes = IntegerPart(Rest);
    } else if (Colons == 1) {
        const qsizetype At = Rest.indexOf(u':');
        Hours = IntegerPart(Rest.left(At));
        Minutes = IntegerPart(Rest.mid(At + 1));
    }
    const qint64 Total = Minutes + Hours * 60;
    return Subtract ? -Total : Total;
}

TStopwatch::TStopwatch(TClock Clock, const QTimeZone& Zone)
    : m_Clock(std::move(Clock)), m_Zone(Zone.isValid() ? Zone : QTimeZone::systemTimeZone())
{
}

QDateTime TStopwatch::Now() const
{
    return m_Clock ? m_Clock() : QDateTime::currentDateTimeUtc();
}

void TStopwatch::StartNow()
{
    m_Start = LocalUnixSeconds(Now());
}

qint64 TStopwatch::LocalUnixSeconds(const QDateTime& Moment) const
{
    // Rounded to the nearest second, as the program's other Unix times.
    const qint64 Ms = Moment.toMSecsSinceEpoch() + 500;
    const qint64 Seconds = Ms / 1000 - (Ms % 1000 < 0 ? 1 : 0);
    return Seconds + m_Zone.offsetFromUtc(Moment);
}

QDateTime TStopwatch::MomentOfLocalUnixSeconds(qint64 Seconds) const
{
    // Far beyond any calendar date: no moment.
    constexpr qint64 Limit = qint64(1) << 40;
    if (Seconds > Limit || Seconds < -Limit)
        return {};

    // The real moment U with U + offset(U) = Seconds. The offsets in force
    // a day before and after cover both sides of any transition nearby;
    // each one that is consistent gives a candidate, the earliest wins.
    QList<int> Offsets;
    for (qint64 Probe : {Seconds - 86400, Seconds, Seconds + 86400}) {
        const int Offset = m_Zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(Probe, Qt::UTC));
        if (!Offsets.contains(Offset))
            Offsets.append(Offset);
    }
    qint64 Best = std::numeric_limits<qint64>::max();
    for (int Offset : Offsets) {
        const qint64 Candidate = Seconds - Offset;
        if (m_Zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(Candidate, Qt::UTC)) == Offset)
            Best = std::min(Best, Candidate);
    }
    // A wall-clock time skipped by the change to daylight-saving time:
    // read it with the offset in force before the change.
    if (Best == std::numeric_limits<qint64>::max())
        Best = Seconds - Offsets.first();
    return QDateTime::fromSecsSinceEpoch(Best, Qt::UTC);
}

qint64 TStopwatch::ElapsedSeconds() const
{
    if (m_Start == 0)
        return 0;
    const QDateTime Begin = MomentOfLocalUnixSeconds(m_Start);
    const QDateTime End = Now();
    if (!Begin.isValid() || !End.isValid())
        return 0;
    const qint64 Elapsed = End.toSecsSinceEpoch() - Begin.toSecsSinceEpoch();
    return Elapsed > 0 ? Elapsed : 0;
}
