#pragma once
// Date and time values as stored by the program.
//
// TDateTime counts days since 1899-12-30, the fraction being the time of
// day; day numbers are its whole part. "Unix seconds" are the local
// wall-clock time counted as if it were UTC: (DateTime - 25569) * 86400.
// Both always mean local wall-clock time; no time zone is applied when
// converting between them.

#include <QtGlobal>
#include <QString>

class QDate;
class QDateTime;
class QTime;

using TDateTime = double;

// 1970-01-01 as a TDateTime.
constexpr TDateTime UnixDateDelta = 25569.0;

// (DateTime - 25569) * 86400 rounded to the nearest second, halves to even.
// A value that is not finite gives 0; values beyond the 64-bit range are
// clamped to it.
qint64 DateTimeToUnixTime(TDateTime DateTime);
// Seconds / 86400 + 25569.
TDateTime UnixTimeToDateTime(quint32 Seconds);

// Day numbers (days since 1899-12-30) and dates.
int DateToDayNumber(const QDate& Date);
QDate DayNumberToDate(int DayNumber);

// The calendar date and the time of day (rounded to the millisecond) of a
// TDateTime; a time that rounds up to midnight moves to the next day. For
// dates before 1899-12-30 the whole part is the day and the fraction's
// absolute value the time, as the stored values are written.
void DecodeDateTime(TDateTime DateTime, QDate& Date, QTime& Time);
// The inverse of DecodeDateTime.
TDateTime EncodeDateTime(const QDate& Date, const QTime& Time);

// The local wall-clock fields of a QDateTime (converted to local time first)
// as a TDateTime, and a TDateTime as a local QDateTime. A wall-clock time
// that does not exist locally (skipped by a daylight-saving change) is moved
// by Qt to an existing one.
TDateTime QDateTimeToDateTime(const QDateTime& DateTime);
QDateTime DateTimeToQDateTime(TDateTime DateTime);

// The current local date and time, and the same in Unix seconds.
TDateTime Now();
qint64 NowUnixTime();

// The offset of local time from UTC, in minutes, at the local wall-clock
// time DateTime, from the system time zone (its daylight-saving rules
// included).
int UtcOffsetMinutes(TDateTime DateTime);

// "+" or "-" followed by the absolute offset as hours and minutes, "hh:nn":
// -90 gives "-01:30", 60 gives "+01:00".
QString FormatUtcOffset(int Minutes);
