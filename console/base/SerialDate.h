#pragma once

#include <QDateTime>
#include <QString>

// Dates as the dialing system counts them: a serial day number from
// 30 December 1899, midnight, with the time of day as the fraction (noon of
// 31 December 1899 is 1.5). The model holds dates as QDateTime in local time;
// these helpers convert, and compare wall-clock values without any time-zone
// arithmetic, as the serial numbers do.
namespace SerialDate {

// The zero date: 30 December 1899, 00:00:00 local time.
const QDateTime& zero();

// Serial number of a date-time (days since the zero date, time as fraction).
// Before the zero date the fraction still counts forward from midnight:
// 29 December 1899, 06:00 is -1.25. An invalid date-time gives 0.
double toSerial(const QDateTime& when);

// The local date-time of a serial number, to the millisecond. Returns an
// invalid QDateTime for a number outside the range of dates.
QDateTime fromSerial(double serial);

// The serial number text sent to the server: the serial number in scientific
// notation whose mantissa has as many digits as the number's plain decimal
// text (in the current locale) has characters, with no separator, then "E",
// the exponent's sign and digits. 36526.375 gives "365263750E-4"; a whole
// number gives an exponent "E+0" or above; the zero date gives "0E+0".
QString serialNumberText(const QDateTime& when);

// Milliseconds of the wall-clock value since the zero date, ignoring time
// zones and daylight saving. Orders date-times exactly as their serial numbers
// do; an invalid date-time sorts before every valid one.
qint64 wallMSecs(const QDateTime& when);

// Calendar hour boundaries crossed from `from` to `to` (10:59:59 to 11:00:00
// is one), negative when `to` is earlier.
qint64 hourBoundaries(const QDateTime& from, const QDateTime& to);

}  // namespace SerialDate
