#pragma once

#include <QString>

class Currency;

// Number texts of the wallboard feed, in the current locale (QLocale()). They
// round halves away from zero as the feed's number formats always have, and
// never carry a thousands separator, which would split a field of the
// comma-separated records (currency amounts included: "$1234.50"). A value
// that is not finite (nan, inf, or a rounding that overflows) has no text:
// they throw std::range_error.
namespace WallboardFormat {

// "0.0"-style: the value rounded to `decimals` places, halves away from zero.
QString fixed(double value, int decimals);
// "0%" / "0.0%": the value times 100 as fixed(), then "%".
QString percent(double value, int decimals);
// The system's currency format ("$1234.50", negative "($2.50)").
QString currency(double value);
QString currency(const Currency& value);
// The ordinary text of a single-precision value: its shortest decimal form
// ("2.5", "0.1", "100000") with the locale's decimal separator.
QString plainSingle(float value);
// The ordinary text of a currency value ("333.3333", "12") with the locale's
// decimal separator.
QString plainCurrency(const Currency& value);

}  // namespace WallboardFormat
