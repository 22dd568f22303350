/*
 * Formats numbers and dates through the default QLocale, taken afresh on each call, so a changed
 * default shows in the next text. percent() goes through fixed(), and generalDate() builds on
 * timeOfDay().
 */
#include "ViewFormats.h"

#include "LogList.h"
#include "base/Currency.h"
#include "base/SerialDate.h"

#include <QLocale>

namespace ViewFormat {

namespace {

QLocale plainLocale()
{
    // A copy, so group separators stay as they are in the default locale, which currency() uses.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

}  // namespace

QString fixed(double value, int decimals)
{
    return plainLocale().toString(value, 'f', decimals);
}

QString percent(double fraction, int decimals)
{
    return fixed(fraction * 100.0, decimals) + QLatin1Char('%');
}

QString currency(const Currency& amount)
{
    return currency(amount.toDouble());
}

QString currency(double amount)
{
    return QLocale().toCurrencyString(amount);
}

QString timeOfDay(const QDateTime& when)
{
    return LogLists::systemTimeText(when.time());
}

QString generalDate(const QDateTime& when)
{
    const QLocale locale;
    QString dateFormat = locale.dateFormat(QLocale::ShortFormat);
    // A format with yyyy is left alone, since the replacement would double it to eight letters.
    if (!dateFormat.contains(QLatin1String("yyyy")))
        dateFormat.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    const bool noDate = when.date() == SerialDate::zero().date();
    const bool noTime = when.time() == QTime(0, 0);
    // Tested first, so midnight on the zero date reads as a time, not a date.
    if (noDate)
        return timeOfDay(when);
    const QString date = locale.toString(when.date(), dateFormat);
    return noTime ? date : date + QLatin1Char(' ') + timeOfDay(when);
}

}  // namespace ViewFormat
