/*
 * Converts between local date-times and serial day numbers by handling the calendar days and the
 * milliseconds of the day separately, so a day with a clock change still counts as one whole day.
 * toSerial and fromSerial mirror each other in one rule: before the zero date the day is negative
 * while the fraction still counts forward from midnight. serialNumberText builds on toSerial, and
 * hourBoundaries on wallMSecs.
 */
#include "SerialDate.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace SerialDate {
namespace {

constexpr qint64 MSecsPerDay = 86400000;
constexpr qint64 MSecsPerHour = 3600000;

QDate zeroDay() { return QDate(1899, 12, 30); }

// Rounds towards minus infinity where C++ division cuts towards zero: -1000 by 3600000 gives -1,
// not 0.
qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

}  // namespace

const QDateTime& zero()
{
    static const QDateTime z(zeroDay(), QTime(0, 0));
    return z;
}

double toSerial(const QDateTime& when)
{
    if (!when.isValid())
        return 0.0;
    const qint64 days = zeroDay().daysTo(when.date());
    const double fraction = double(when.time().msecsSinceStartOfDay()) / double(MSecsPerDay);
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime fromSerial(double serial)
{
    // The dates the dialing system can hold: years 100 to 9999.
    if (!std::isfinite(serial) || serial < -657435.0 || serial > 2958466.0)
        return {};
    double whole = 0.0;
    // modf gives both parts the number's sign, so -1.25 splits into day -1 and, after fabs, 0.25
    // forward from its midnight: 06:00.
    const double fraction = std::fabs(std::modf(serial, &whole));
    qint64 days = static_cast<qint64>(whole);
    qint64 msecs = std::llround(fraction * double(MSecsPerDay));
    // A fraction that rounds up to a full day is no valid QTime, so it becomes midnight of the
    // next day.
    if (msecs >= MSecsPerDay) {
        msecs -= MSecsPerDay;
        ++days;
    }
    return QDateTime(zeroDay().addDays(days), QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

QString serialNumberText(const QDateTime& when)
{
    const double serial = toSerial(when);
    if (serial == 0.0)
        return QStringLiteral("0E+0");

    // Plain decimal text in the current locale: up to 15 significant digits,
    // no group separators; its length is the mantissa's digit count.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const qsizetype width = locale.toString(serial, 'g', 15).size();

    // The significant digits: serial = 0.d1d2...dk x 10^point.
    const QString scientific = QString::number(std::fabs(serial), 'e', 14);  // d.dddddddddddddde+xx
    const qsizetype ePos = scientific.indexOf(u'e');
    QString digits = scientific.left(ePos);
    digits.remove(u'.');
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
    const int point = scientific.mid(ePos + 1).toInt() + 1;

    // For 36526.375 the width is 9, the digits are 36526375 and the point is 5: one zero pads the
    // mantissa to 365263750 and the exponent is 5 - 9 = -4.
    const QString mantissa = digits.leftJustified(std::max<qsizetype>(width, digits.size()), u'0');
    const qint64 exponent = qint64(point) - mantissa.size();
    QString out;
    if (serial < 0)
        out += u'-';
    out += mantissa;
    out += u'E';
    out += exponent < 0 ? u'-' : u'+';
    out += QString::number(exponent < 0 ? -exponent : exponent);
    return out;
}

qint64 wallMSecs(const QDateTime& when)
{
    if (!when.isValid())
        return std::numeric_limits<qint64>::min();
    return zeroDay().daysTo(when.date()) * MSecsPerDay + when.time().msecsSinceStartOfDay();
}

qint64 hourBoundaries(const QDateTime& from, const QDateTime& to)
{
    return floorDiv(wallMSecs(to), MSecsPerHour) - floorDiv(wallMSecs(from), MSecsPerHour);
}

}  // namespace SerialDate
