/*
 * Turns the feed's figures into text. Rounded figures pass through roundAway(), which refuses nan
 * and inf, and are then written by plainLocale(); the unrounded ones go through withLocalePoint(),
 * which swaps the "." for the locale's own separator.
 */
#include "WallboardFormats.h"

#include "base/Currency.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace WallboardFormat {

namespace {

QLocale plainLocale()
{
    // The option is set on a local copy, so the application's default locale keeps its grouping
    // for other code.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// A figure that is not a number (nan, inf) has no text in these formats.
void requireFinite(double value)
{
    if (!std::isfinite(value))
        throw std::range_error(std::isnan(value) ? "not a number" : "infinite");
}

double roundAway(double value, int decimals)
{
    requireFinite(value);
    // 2.25 at one decimal becomes 22.5, rounds to 23 and gives 2.3; -2.25 gives -2.3.
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

QString withLocalePoint(QString text)
{
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String("."))
        text.replace(QLatin1Char('.'), point);
    return text;
}

}  // namespace

QString fixed(double value, int decimals)
{
    double r = roundAway(value, decimals);
    requireFinite(r);  // 1e308 rounded at one decimal is still 1e308, but 1e308 * 10 is not
    if (r == 0.0)
        r = 0.0;  // no "-0.0"
    return plainLocale().toString(r, 'f', decimals);
}

QString percent(double value, int decimals)
{
    return fixed(value * 100.0, decimals) + QLatin1Char('%');
}

QString currency(double value)
{
    double r = roundAway(value, 2);
    // -0.004 rounds to negative zero, which equals 0.0 in the comparison; the assignment discards
    // its sign.
    if (r == 0.0)
        r = 0.0;
    return plainLocale().toCurrencyString(r);
}

QString currency(const Currency& value)
{
    return currency(value.toDouble());
}

QString plainSingle(float value)
{
    requireFinite(value);
    // The largest float needs 39 digits and a sign in fixed notation, so 64 characters leave room.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return withLocalePoint(QString::number(double(value), 'g', 7));
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return withLocalePoint(text);
}

QString plainCurrency(const Currency& value)
{
    return withLocalePoint(value.toPlainText());
}

}  // namespace WallboardFormat
