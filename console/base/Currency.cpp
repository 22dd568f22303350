/*
 * Converts currency amounts from floating values or decimal text, and writes them back as plain
 * text. Both text readers pass through the floating conversion, so one rounding and one range
 * check cover them all.
 */
#include "Currency.h"

#include "ModelError.h"
#include "ModelTypes.h"
#include "NumberText.h"

#include <cmath>

Currency Currency::fromDouble(double value)
{
    const double scaled = Model::roundHalfEven(value * double(Scale));
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    // The negated form also catches NaN, which fails both comparisons. The check must come before
    // the cast, which is undefined for a value outside qint64.
    if (!(scaled > -limit && scaled < limit))
        throw ModelError::overflow(QStringLiteral("Currency"));
    return Currency(static_cast<qint64>(scaled));
}

Currency Currency::fromText(const QString& text, const char* source)
{
    return fromDouble(Model::parseDecimal(text, source));
}

Currency Currency::fromText(QStringView text, const char* source)
{
    return fromDouble(Model::parseDecimal(text, source));
}

QString Currency::toPlainText() const
{
    const bool negative = m_raw < 0;
    // Work in unsigned to cover the most negative amount as well.
    const quint64 magnitude = negative ? quint64(0) - quint64(m_raw) : quint64(m_raw);
    QString out = QString::number(magnitude / quint64(Scale));
    quint64 fraction = magnitude % quint64(Scale);
    if (fraction != 0) {
        // Padding keeps the leading zeros: raw 10500 leaves 500, padded to "0500", cut to "05",
        // giving "1.05".
        QString digits = QString::number(fraction).rightJustified(4, u'0');
        while (digits.endsWith(u'0'))
            digits.chop(1);
        out += u'.' + digits;
    }
    return negative ? u'-' + out : out;
}
