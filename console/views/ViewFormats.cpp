#include "ViewFormats.h"

#include "base/Texts.h"

#include "LogList.h"
#include "base/Currency.h"
#include "base/SerialDate.h"

#include <QLocale>

namespace ViewFormat {

namespace {

// The default locale without group separators, made again only when the
// default locale changes (the language): the grids format thousands of
// figures a second, and setting the options copies the locale's data.
const QLocale& plainLocale()
{
    struct Cache
    {
        QLocale base = QLocale::c();
        QLocale plain = QLocale::c();
        bool known = false;
    };
    thread_local Cache cache;
    const QLocale current;
    if (!cache.known || current != cache.base) {
        cache.base = current;
        cache.plain = current;
        cache.plain.setNumberOptions(current.numberOptions() | QLocale::OmitGroupSeparator);
        cache.known = true;
    }
    return cache.plain;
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
    const QLocale locale = Texts::dateLocale();
    QString dateFormat = locale.dateFormat(QLocale::ShortFormat);
    if (!dateFormat.contains(QLatin1String("yyyy")))
        dateFormat.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    const bool noDate = when.date() == SerialDate::zero().date();
    const bool noTime = when.time() == QTime(0, 0);
    if (noDate)
        return timeOfDay(when);
    const QString date = locale.toString(when.date(), dateFormat);
    return noTime ? date : date + QLatin1Char(' ') + timeOfDay(when);
}

}  // namespace ViewFormat
