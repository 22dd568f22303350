#include "TextHelpers.h"

#include <algorithm>
#include <cmath>

namespace {

QString twoDigits(qint64 n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString FormatMinSec(qint64 seconds)
{
    if (seconds < 0)
        return u'-' + FormatMinSec(-seconds);
    return twoDigits(seconds / 60) + u':' + twoDigits(seconds % 60);
}

QString ConvSecsToHrsMinSec(qint64 seconds)
{
    if (seconds < 0)
        return u'-' + ConvSecsToHrsMinSec(-seconds);
    // Below a day the hours are those of a time of day (two digits); from a
    // day on they are the whole hours, which already have two digits or more.
    return twoDigits(seconds / 3600) + u':' + twoDigits(seconds / 60 % 60) + u':' + twoDigits(seconds % 60);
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
