#include "TextHelpers.h"

#include <algorithm>
#include <cmath>

namespace {

QString twoDigits(quint64 n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The size of a duration, unsigned: the most negative qint64 has no
// positive counterpart.
quint64 magnitude(qint64 seconds)
{
    return seconds < 0 ? 0 - quint64(seconds) : quint64(seconds);
}

QString minSec(quint64 seconds)
{
    return twoDigits(seconds / 60) + u':' + twoDigits(seconds % 60);
}

QString hrsMinSec(quint64 seconds)
{
    // Below a day the hours are those of a time of day (two digits); from a
    // day on they are the whole hours, which already have two digits or more.
    return twoDigits(seconds / 3600) + u':' + twoDigits(seconds / 60 % 60) + u':' + twoDigits(seconds % 60);
}

}  // namespace

QString FormatMinSec(qint64 seconds)
{
    const QString text = minSec(magnitude(seconds));
    return seconds < 0 ? u'-' + text : text;
}

QString ConvSecsToHrsMinSec(qint64 seconds)
{
    const QString text = hrsMinSec(magnitude(seconds));
    return seconds < 0 ? u'-' + text : text;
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
