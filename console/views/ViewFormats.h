#pragma once

#include <QDateTime>
#include <QString>

class Currency;

// Number and date texts of the console's grids, in the current locale.
// "0" and "0.0" are whole numbers and one decimal, rounded to the digits
// shown, with the locale's decimal separator and no group separators;
// "0%" and "0.0%" multiply by 100 and append "%"; the currency text is the
// locale's currency format (negative amounts as the locale writes them).
// A value that rounds to zero is written without its sign. A value that is
// no number ("nan") or infinite has no text: the formats throw
// std::range_error, and the cell that would show it is left empty.
namespace ViewFormat {

// A number that changes whenever what these texts depend on changes (the
// default locale, the language of the texts): a text made in one generation
// is the same text in every later call of the same generation.
int generation();

// A value with `decimals` digits after the separator ("0": 0, "0.0": 1).
QString fixed(double value, int decimals);
// A fraction as a percentage with `decimals` digits ("0%": 0, "0.0%": 1).
QString percent(double fraction, int decimals);
// An amount in the locale's currency format.
QString currency(const Currency& amount);
QString currency(double amount);

// The time of day in the system's long time format ("9:05:07 AM").
QString timeOfDay(const QDateTime& when);
// The locale's general date: the short date with a four-digit year, a blank
// and the long time ("3/4/2024 9:05:07 AM"); the time alone for a date-time on
// the zero date, and the date alone at midnight, as a general date reads.
QString generalDate(const QDateTime& when);

}  // namespace ViewFormat
