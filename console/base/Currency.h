#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <compare>

// A currency amount: signed fixed point with four decimal places, held as a
// whole number of ten-thousandths. Comparisons and sums are exact.
class Currency
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;

    // The amount of `tenThousandths` / 10,000.
    static constexpr Currency fromRaw(qint64 tenThousandths) { return Currency(tenThousandths); }

    // Converts a floating value: rounds to four decimals, halves to even.
    // Throws ModelError::Overflow for values outside the range (and NaN).
    static Currency fromDouble(double value);

    // Parses a decimal text in the given locale's format (see Model::parseDecimal)
    // and converts it like fromDouble. Throws TypeMismatch for a text that is
    // not a number.
    static Currency fromText(const QString& text, const char* source = "Currency");
    static Currency fromText(QStringView text, const char* source = "Currency");

    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / double(Scale); }

    // Plain decimal text with the separator ".", without trailing zeros:
    // "333.3333", "-0.5", "12". For logs and wire formats, not for display.
    QString toPlainText() const;

    friend constexpr auto operator<=>(Currency, Currency) = default;
    friend constexpr bool operator==(Currency, Currency) = default;

private:
    constexpr explicit Currency(qint64 raw) : m_raw(raw) {}
    qint64 m_raw = 0;
};
