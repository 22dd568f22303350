#include "NumberText.h"

#include "ModelError.h"

#include <QLocale>

#include <charconv>
#include <cmath>

namespace Model {

// Read by std::from_chars, which rounds to the nearest double as the
// locale's reader does.
bool readPlainDecimal(QStringView t, double& value)
{
    constexpr qsizetype Longest = 40;
    const qsizetype n = t.size();
    if (n == 0 || n > Longest)
        return false;
    const char16_t* const c = t.utf16();
    const qsizetype first = c[0] == u'-' ? 1 : 0;
    if (first == n || (c[first] == u'0' && first + 1 < n && c[first + 1] != u'.'))
        return false;
    qsizetype point = -1;
    quint64 digits = 0;  // wraps beyond 19 digits, where it is not used
    for (qsizetype i = first; i < n; ++i) {
        const char16_t ch = c[i];
        if (ch >= u'0' && ch <= u'9')
            digits = digits * 10 + (ch - u'0');
        else if (ch == u'.' && point < 0 && i > first && i + 1 < n)
            point = i;
        else
            return false;
    }
    // Up to 15 digits in all, the digits and the power of ten are exact
    // doubles, and their quotient is the nearest double to the text: the
    // short way to what from_chars gives.
    static constexpr double powersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6, 1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (n - first - (point >= 0) <= 15) {
        value = double(digits) / powersOfTen[point >= 0 ? n - 1 - point : 0];
        if (first)
            value = -value;
        return true;
    }
    char text[Longest];
    for (qsizetype i = 0; i < n; ++i)
        text[i] = char(c[i]);
    const auto [end, error] = std::from_chars(text, text + n, value);
    return error == std::errc() && end == text + n;
}

namespace {

// Whether a locale writes decimals as the server does ("." before the
// decimals, no "." between thousands, "-" for negatives); the answer for the
// last locale asked about is kept, as the default locale rarely changes.
bool writesServerDecimals(const QLocale& locale)
{
    thread_local QLocale last = QLocale::c();
    thread_local bool answer = true;
    if (!(locale == last)) {
        last = locale;
        answer = locale.decimalPoint() == QLatin1String(".") && locale.groupSeparator() != QLatin1String(".")
              && locale.negativeSign() == QLatin1String("-");
    }
    return answer;
}

}  // namespace

double parseDecimal(QStringView text, const char* source)
{
    double plain = 0;
    if (writesServerDecimals(QLocale()) && readPlainDecimal(text, plain))
        return plain;
    return parseDecimal(text.toString(), source);
}

double parseDecimal(const QString& text, const char* source)
{
    // Where the locale writes decimals as the server does, a plain decimal
    // takes the short way.
    const QLocale locale;
    double plain = 0;
    if (writesServerDecimals(locale) && readPlainDecimal(text, plain))
        return plain;
    const QString trimmed = text.trimmed();
    bool ok = false;
    double value = QLocale().toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toDouble(trimmed, &ok);
    // "nan" and "inf" are words to every reader of figures.
    if (!ok || !std::isfinite(value))
        throw ModelError::typeMismatch(QString::fromLatin1(source), text);
    return value;
}

}  // namespace Model
