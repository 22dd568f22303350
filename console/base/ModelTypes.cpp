/*
 * Converts key texts to 32-bit IDs and rounds quotients to whole numbers. There are two key
 * readers: the strict one returns nothing for a text that is not in canonical form, the lenient
 * one accepts blanks, a plus sign and leading zeros and throws on failure.
 */
#include "ModelTypes.h"

namespace Model {

std::optional<qint32> parseKeyText(QStringView key)
{
    // At most a sign and ten digits.
    if (key.isEmpty() || key.size() > 11)
        return std::nullopt;
    qsizetype i = 0;
    const bool negative = key[0] == u'-';
    if (negative)
        i = 1;
    if (i >= key.size())
        return std::nullopt;
    if (key[i] == u'0' && (negative || key.size() > 1))
        return std::nullopt;  // "-0" and leading zeros are not key texts
    qint64 value = 0;
    for (; i < key.size(); ++i) {
        const char16_t c = key[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    if (negative)
        value = -value;
    // Eleven characters cannot overflow the 64-bit sum, so one check at the end is enough:
    // "2147483648" gives nothing, "-2147483648" is accepted.
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(value);
}

qint32 convertKey(QStringView key, const char* source)
{
    const QStringView trimmed = key.trimmed();
    qsizetype i = 0;
    if (!trimmed.isEmpty() && (trimmed[0] == u'-' || trimmed[0] == u'+'))
        i = 1;
    // Checking the form first separates the two errors: "12a", "" and "-" are type mismatches,
    // while a failed conversion of pure digits can only be an overflow.
    bool digits = i < trimmed.size();
    for (; i < trimmed.size(); ++i) {
        if (trimmed[i] < u'0' || trimmed[i] > u'9')
            digits = false;
    }
    if (!digits)
        throw ModelError::typeMismatch(QString::fromLatin1(source), key.toString());
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    if (!ok || value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        throw ModelError::overflow(QString::fromLatin1(source));
    return static_cast<qint32>(value);
}

double roundHalfEven(double x)
{
    if (!std::isfinite(x))
        return x;
    const double lower = std::floor(x);
    const double diff = x - lower;
    if (diff < 0.5)
        return lower;
    if (diff > 0.5)
        return lower + 1.0;
    // Exactly halfway: for -2.5 lower is -3, which is odd, so the result is -2.
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

qint16 roundToInt16(double x, const char* cls, const char* member)
{
    const double r = roundHalfEven(x);
    // Written as a negated range test so that NaN, which fails both comparisons, also overflows.
    if (!(r >= std::numeric_limits<qint16>::min() && r <= std::numeric_limits<qint16>::max()))
        throw ModelError::overflow(QString::fromLatin1(cls) + u'.' + QString::fromLatin1(member));
    return static_cast<qint16>(r);
}

}  // namespace Model
