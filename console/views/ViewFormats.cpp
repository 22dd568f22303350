/*
 * Formats numbers, amounts and date-times as display text. Plain numbers and percentages share a
 * cached copy of the default locale, and the same cache supplies the generation number. Currency
 * and dates bypass that copy: one asks for the default locale afresh, the other for the locale
 * Texts gives for dates.
 */
#include "ViewFormats.h"

#include "base/Texts.h"

#include "LogList.h"
#include "base/Currency.h"
#include "base/SerialDate.h"

#include <QLocale>

#include <cmath>
#include <stdexcept>

namespace ViewFormat {

namespace {

// The default locale without group separators, made again only when the
// default locale changes (the language): the grids format thousands of
// figures a second, and setting the options copies the locale's data.
struct LocaleCache
{
    QLocale base = QLocale::c();
    QLocale plain = QLocale::c();
    int languageBase = 0;
    int generation = 0;
    // Forces the first fill even when the default locale and language base equal the initial
    // values above.
    bool known = false;
};

const LocaleCache& localeCache()
{
    // One cache per thread needs no lock, but each thread counts its own generations, so numbers
    // from different threads must not be compared.
    thread_local LocaleCache cache;
    const QLocale current;
    if (!cache.known || current != cache.base || Texts::languageBase() != cache.languageBase) {
        // Kept unaltered for the comparison above; number options take part in it, so comparing
        // with plain could see a change on every call.
        cache.base = current;
        cache.plain = current;
        cache.plain.setNumberOptions(current.numberOptions() | QLocale::OmitGroupSeparator);
        cache.languageBase = Texts::languageBase();
        ++cache.generation;
        cache.known = true;
    }
    return cache;
}

const QLocale& plainLocale()
{
    return localeCache().plain;
}

}  // namespace

int generation()
{
    return localeCache().generation;
}

QString fixed(double value, int decimals)
{
    if (!std::isfinite(value))
        throw std::range_error(std::isnan(value) ? "not a number" : "infinite");
    // With one decimal, -0.04 comes out as "-0.0" and is replaced by "0.0" below, while -0.06
    // keeps its sign as "-0.1".
    QString text = plainLocale().toString(value, 'f', decimals);
    // A small negative value rounded to nothing is 0, not "-0".
    if (value < 0 && text.startsWith(plainLocale().negativeSign())) {
        bool nonZero = false;
        for (const QChar c : text)
            nonZero = nonZero || (c.isDigit() && c != u'0');
        if (!nonZero)
            text = plainLocale().toString(0.0, 'f', decimals);
    }
    return text;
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
    if (!std::isfinite(amount))
        throw std::range_error(std::isnan(amount) ? "not a number" : "infinite");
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
    // Without this test a format that already has "yyyy" would grow to eight letters.
    if (!dateFormat.contains(QLatin1String("yyyy")))
        dateFormat.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    const bool noDate = when.date() == SerialDate::zero().date();
    const bool noTime = when.time() == QTime(0, 0);
    // Tested before noTime, so midnight on the zero date still gives a time.
    if (noDate)
        return timeOfDay(when);
    const QString date = locale.toString(when.date(), dateFormat);
    return noTime ? date : date + QLatin1Char(' ') + timeOfDay(when);
}

}  // namespace ViewFormat
