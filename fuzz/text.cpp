// One arbitrary text through every parser of numbers, dates and durations
// the console reads server fields and user input with, and what the parsed
// values feed (the duration, serial-date and currency texts). A parser may
// refuse the text (by its exception, or an invalid result); it must not
// crash, and the round trips the console relies on must hold:
// - a duration text of a number of seconds reads back as that number;
// - a currency amount's plain text reads back as the same amount (unless the
//   locale groups thousands with ".");
// - an ID's key text reads back as the same ID.
#include "base/Currency.h"
#include "base/ErrorInfo.h"
#include "base/ModelTypes.h"
#include "base/NumberText.h"
#include "base/SerialDate.h"
#include "base/ServerDate.h"
#include "base/TextHelpers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

template <class F>
auto attempt(F&& f) -> std::optional<decltype(f())>
{
    try {
        return f();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void useNumber(double value)
{
    (void)ScientificText(value);
    if (const auto c = attempt([&] { return Currency::fromDouble(value); })) {
        const auto back = attempt([&] { return Currency::fromText(c->toPlainText()); });
        // Where "." groups thousands, "0.209" reads as 209: the reader tries
        // the locale's form first.
        if (QLocale().groupSeparator() != QLatin1String("."))
            check(back && *back == *c);
    }
    (void)Model::roundHalfEven(value);
    (void)attempt([&] { return Model::roundToInt16(value, "Fuzz", "value"); });
    const QDateTime when = SerialDate::fromSerial(value);
    if (when.isValid()) {
        (void)SerialDate::serialNumberText(when);
        (void)SerialDate::toSerial(when);
    }
}

void useSeconds(qint64 seconds)
{
    (void)FormatMinSec(seconds);
    const QString text = ConvSecsToHrsMinSec(seconds);
    // Durations the console shows: up to a year.
    if (seconds >= 0 && seconds < 366LL * 86400)
        check(TimeTextToSeconds(text) == seconds);
}

void useDate(const QDateTime& when)
{
    if (!when.isValid())
        return;
    useNumber(SerialDate::toSerial(when));
    (void)SerialDate::serialNumberText(when);
    (void)SerialDate::wallMSecs(when);
    (void)SerialDate::hourBoundaries(SerialDate::zero(), when);
    (void)SerialDate::hourBoundaries(when, QDateTime(QDate(2024, 3, 4), QTime(9, 0)));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks the locale the text is read in (decimal comma or
    // point); the rest is the text, as UTF-8 and as Latin-1 (the wire's form).
    if (size < 1)
        return 0;
    static const QLocale locales[] = {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                      QLocale(QLocale::German, QLocale::Germany),
                                      QLocale(QLocale::French, QLocale::France)};
    QLocale::setDefault(locales[data[0] % std::size(locales)]);
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const qsizetype length = qsizetype(size - 1);

    for (const QString& text : {QString::fromUtf8(bytes, length), QString::fromLatin1(bytes, length)}) {
        useSeconds(TimeTextToSeconds(text));
        if (const auto d = attempt([&] { return Model::parseDecimal(text, "Fuzz"); }))
            useNumber(*d);
        if (const auto c = attempt([&] { return Currency::fromText(text); }))
            (void)c->toPlainText();
        if (const auto when = attempt([&] { return ServerDate::parse(text); }))
            useDate(*when);

        (void)attempt([&] { return Fields::toLong(text); });
        (void)attempt([&] { return Fields::toInteger(text); });
        (void)attempt([&] { return Fields::toByte(text); });
        if (const auto f = attempt([&] { return Fields::toSingle(text); }))
            useNumber(double(*f));
        (void)attempt([&] { return Fields::toBoolean(text); });

        if (const auto id = Model::parseKeyText(text))
            check(Model::parseKeyText(Model::keyText(*id)) == id);
        (void)attempt([&] { return Model::convertKey(text, "Fuzz"); });

        (void)TextBox::textOnFocusLost(text);
        (void)TextBox::selectionOnFocus(text);
    }

    // The raw bytes as numbers too: seconds and a double.
    if (length >= 8) {
        qint64 seconds;
        double value;
        std::memcpy(&seconds, bytes, 8);
        std::memcpy(&value, bytes, 8);
        useSeconds(seconds);
        useNumber(value);
    }
    QLocale::setDefault(QLocale::c());
    return 0;
}
