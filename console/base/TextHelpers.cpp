#include "TextHelpers.h"

#include <algorithm>
#include <cmath>

namespace {

// The size of a duration, unsigned: the most negative qint64 has no
// positive counterpart.
quint64 magnitude(qint64 seconds)
{
    return seconds < 0 ? 0 - quint64(seconds) : quint64(seconds);
}

// "[-]a:bb" or "[-]a:bb:cc": the first part as many digits as it needs (at
// least two), the others always two. Built in a buffer: the grids call this
// for every duration cell they show.
QString durationText(qint64 seconds, bool withHours)
{
    const quint64 size = magnitude(seconds);
    char16_t buffer[40];
    char16_t* const end = buffer + 40;
    char16_t* p = end;
    auto put = [&p](quint64 n, bool pad) {
        char16_t* const before = p;
        do {
            *--p = char16_t(u'0' + n % 10);
            n /= 10;
        } while (n != 0);
        if (pad && before - p < 2)
            *--p = u'0';
    };
    put(size % 60, true);
    *--p = u':';
    if (withHours) {
        put(size / 60 % 60, true);
        *--p = u':';
        // Below a day the hours are those of a time of day (two digits); from
        // a day on they are the whole hours, which already have two or more.
        put(size / 3600, true);
    } else {
        put(size / 60, true);
    }
    if (seconds < 0)
        *--p = u'-';
    return QString(reinterpret_cast<const QChar*>(p), end - p);
}

}  // namespace

QString FormatMinSec(qint64 seconds)
{
    return durationText(seconds, false);
}

QString ConvSecsToHrsMinSec(qint64 seconds)
{
    return durationText(seconds, true);
}

QString ScientificText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // The number's plain text, as the console has always written numbers: up
    // to 15 significant digits, no group separators. Its length in characters
    // is the same in every locale whose decimal separator is one character.
    const int digits = int(QString::number(value, 'g', 15).size());
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    const double size = std::fabs(value);
    if (size == 0)
        return sign + QString(digits, u'0') + QStringLiteral("E+0");

    // Mantissa digits beyond the 15 a double carries are zeros.
    const int significant = std::min(digits, 15);
    const QString exp = QString::number(size, 'e', significant - 1);  // d.ddde+XX
    const qsizetype e = exp.indexOf(u'e');
    QString mantissa = exp.left(e);
    mantissa.remove(u'.');
    mantissa += QString(digits - significant, u'0');
    const int exponent = exp.mid(e + 1).toInt() - (digits - 1);
    return sign + mantissa + u'E' + (exponent < 0 ? u'-' : u'+') + QString::number(std::abs(exponent));
}

namespace TextBox {

bool acceptsKey(QChar key)
{
    const char16_t c = key.unicode();
    return (c >= u'0' && c <= u'9') || c == u'.' || c == u'\b';
}

QString textOnFocusLost(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("0") : text;
}

Selection selectionOnFocus(const QString& text)
{
    return {0, int(text.size())};
}

}  // namespace TextBox

int FittedColumnWidth(int columnWidth, int textWidth)
{
    return textWidth > columnWidth ? textWidth + 240 : columnWidth;
}

qint64 TimeTextToSeconds(const QString& input)
{
    // h:m or h:m:s (each part 1 to 9 digits), optionally followed by AM or PM.
    const QStringView text = QStringView(input).trimmed();
    qint64 parts[3] = {0, 0, 0};
    int count = 0;
    int digits = 0;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            if (++digits > 9)
                return 0;
            parts[count] = parts[count] * 10 + (c.unicode() - '0');
        } else if (c == QLatin1Char(':')) {
            if (digits == 0 || ++count > 2)
                return 0;
            digits = 0;
        } else {
            break;
        }
    }
    if (digits == 0 || count == 0)
        return 0;
    qint64 hours = parts[0];
    const qint64 minutes = parts[1];
    const qint64 seconds = count == 2 ? parts[2] : 0;
    const QStringView suffix = text.mid(i).trimmed();
    if (!suffix.isEmpty()) {
        const bool am = suffix.compare(QLatin1String("AM"), Qt::CaseInsensitive) == 0;
        const bool pm = suffix.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0;
        // A time of day on the 12-hour clock.
        if ((!am && !pm) || hours < 1 || hours > 12 || minutes > 59 || seconds > 59)
            return 0;
        hours = hours % 12 + (pm ? 12 : 0);
    }
    return hours * 3600 + minutes * 60 + seconds;
}
