// Widths, keys, rounding, currency and the serial dates shared by the model.
#include "base/Currency.h"
#include "base/ModelTypes.h"
#include "base/NumberText.h"
#include "base/SerialDate.h"
#include "model/clsProject.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <limits>

namespace {

// Switches the default locale for one test.
class LocaleScope
{
public:
    // A default-built QLocale copies the default in force, and member initialisers run before the
    // body, so m_old holds the previous locale by the time setDefault replaces it.
    explicit LocaleScope(const QLocale& locale) : m_old(QLocale()) { QLocale::setDefault(locale); }
    // Runs on an early return or an exception too, so a failed assertion does not leave the next
    // test reading numbers in the wrong locale.
    ~LocaleScope() { QLocale::setDefault(m_old); }

private:
    QLocale m_old;
};

// Gives a local wall-clock time; parts left out are zero, so a bare date means midnight.
QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

}  // namespace

TEST(FieldWidths, ValuesThatDoNotFitAreOverflowErrorsAndKeepTheOldValue)
{
    clsProject p;
    p.setInQueue(32767);
    EXPECT_EQ(p.InQueue(), 32767);
    try {
        // The setter has to take a wider type than it stores: as a 16-bit argument 32768 would
        // already have wrapped to -32768, and there would be nothing left to refuse.
        p.setInQueue(32768);
        FAIL() << "16-bit field took 32768";
    } catch (const ModelError& e) {
        EXPECT_EQ(e.number, ModelError::Overflow);
        EXPECT_EQ(e.source, "clsProject.InQueue");
    }
    // The range check must come before the store, so a refused value leaves the earlier 32767 in
    // place.
    EXPECT_EQ(p.InQueue(), 32767);

    p.setSubSystemID(255);
    EXPECT_EQ(p.SubSystemID(), 255);
    EXPECT_THROW(p.setSubSystemID(256), ModelError);
    // An unsigned byte would turn -1 into 255, which is also the value stored just now. The throw
    // is what tells a refusal from a silent wrap.
    EXPECT_THROW(p.setSubSystemID(-1), ModelError);
    EXPECT_EQ(p.SubSystemID(), 255);

    p.setOutbounds(std::numeric_limits<qint32>::min());
    EXPECT_EQ(p.Outbounds(), std::numeric_limits<qint32>::min());
    // Widened to qint64 before the addition, because adding 1 to the largest qint32 in its own
    // type is undefined behaviour.
    EXPECT_THROW(p.setOutbounds(qint64(std::numeric_limits<qint32>::max()) + 1), ModelError);
}

// The id is compared only where isKey is true; the 0 in the refused rows is a filler.
struct KeyCase
{
    const char* text;
    bool isKey;
    qint32 id;
};

class KeyTexts : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTexts, OnlyThePlainDecimalTextOfAnIDIsAKey)
{
    const auto& c = GetParam();
    const auto parsed = Model::parseKeyText(QString::fromLatin1(c.text));
    // ASSERT and not EXPECT, since the dereference below is undefined on an empty optional.
    ASSERT_EQ(parsed.has_value(), c.isKey) << c.text;
    if (c.isKey) {
        EXPECT_EQ(*parsed, c.id);
    }
}

// A text is a key when printing its number gives the same text back. "007" would print as "7" and
// "-0" as "0", so both are refused, while 2147483648 is one past the largest qint32.
INSTANTIATE_TEST_SUITE_P(Model, KeyTexts,
                         ::testing::Values(KeyCase{"0", true, 0}, KeyCase{"12", true, 12}, KeyCase{"-3", true, -3},
                                           KeyCase{"2147483647", true, 2147483647},
                                           KeyCase{"-2147483648", true, std::numeric_limits<qint32>::min()},
                                           KeyCase{"007", false, 0}, KeyCase{"-0", false, 0},
                                           KeyCase{"+7", false, 0}, KeyCase{" 7", false, 0},
                                           KeyCase{"2147483648", false, 0}, KeyCase{"", false, 0},
                                           KeyCase{"x", false, 0}, KeyCase{"1e3", false, 0}));

// More lenient than parseKeyText: outer blanks, leading zeros and a plus sign are accepted here,
// so "007" is 7 although it is no key text.
TEST(KeyConversion, AcceptsDecimalWholeNumbersOnly)
{
    EXPECT_EQ(Model::convertKey(u"007", "t"), 7);
    EXPECT_EQ(Model::convertKey(u" -12 ", "t"), -12);
    EXPECT_EQ(Model::convertKey(u"+5", "t"), 5);
    for (const char* bad : {"x", "", "1.5", "12a", "-", "1 2"}) {
        try {
            Model::convertKey(QString::fromLatin1(bad), "t");
            // ADD_FAILURE records the miss and lets the loop go on to the remaining texts, where
            // FAIL would leave the test.
            ADD_FAILURE() << "converted " << bad;
        } catch (const ModelError& e) {
            EXPECT_EQ(e.number, ModelError::TypeMismatch) << bad;
        }
    }
    try {
        // Eleven nines are well-formed digits, so the error has to be Overflow and not the
        // TypeMismatch of the texts above.
        Model::convertKey(u"99999999999", "t");
        ADD_FAILURE() << "converted a number beyond 32 bits";
    } catch (const ModelError& e) {
        EXPECT_EQ(e.number, ModelError::Overflow);
    }
}

TEST(Rounding, HalvesGoToTheEvenNeighbour)
{
    const std::pair<double, double> cases[] = {{22.5, 22}, {23.5, 24}, {0.5, 0},   {1.5, 2},    {-0.5, 0},
                                               {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.6, -3}};
    // A half goes to the even side, 22.5 to 22 but 23.5 to 24; 2.4999 and 2.5001 simply go to the
    // nearest. A result of -0.0 for -0.5 would pass too, because == treats it as 0.
    for (const auto& [in, out] : cases)
        EXPECT_EQ(Model::roundHalfEven(in), out) << in;
}

TEST(CurrencyAmount, ConvertsFromDoubleToFourDecimalsHalvesToEven)
{
    EXPECT_EQ(Currency::fromDouble(1000.0 / 3.0).raw(), 3333333);
    // Products that land exactly on a half of the last place go to the even neighbour.
    const std::pair<double, qint64> halves[] = {{0.00005, 0},   {0.00025, 2},          {1.23455, 12346},
                                                {2.00025, 20002}, {0.12345, 1234},     {-0.00025, -2},
                                                {-2.5, -25000},  {22.22225, 222222}};
    // The raw value counts ten-thousandths: 1.23455 gives 12345.5 and goes up to 12346, while
    // 0.12345 gives 1234.5 and goes down to 1234.
    for (const auto& [value, raw] : halves)
        EXPECT_EQ(Currency::fromDouble(value).raw(), raw) << value;
    EXPECT_EQ(Currency::fromDouble(1000.0 / 3.0).toPlainText(), "333.3333");
    EXPECT_EQ(Currency::fromRaw(-5000).toPlainText(), "-0.5");
    EXPECT_EQ(Currency::fromRaw(120000).toPlainText(), "12");
    // The smallest qint64 has no positive counterpart in its type, so the text cannot be made by
    // negating the raw value first. Its 19 digits also exceed what a double holds exactly.
    EXPECT_EQ(Currency::fromRaw(std::numeric_limits<qint64>::min()).toPlainText(), "-922337203685477.5808");
    EXPECT_THROW(Currency::fromDouble(1e300), ModelError);
    // NaN compares false with both limits, so a plain "too large or too small" check would let it
    // through.
    EXPECT_THROW(Currency::fromDouble(std::nan("")), ModelError);
    EXPECT_LT(Currency::fromRaw(1), Currency::fromRaw(2));
}

TEST(DecimalText, ReadsTheLocaleSeparatorAndFallsBackToAPoint)
{
    EXPECT_DOUBLE_EQ(Model::parseDecimal(" 1234.5 ", "t"), 1234.5);
    EXPECT_DOUBLE_EQ(Model::parseDecimal("1,234.5", "t"), 1234.5);
    {
        // In German the comma is the decimal sign and the point groups thousands. "1234.5" is no
        // well-formed German number, and so it falls back to the point form.
        LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_DOUBLE_EQ(Model::parseDecimal("1234,5", "t"), 1234.5);
        EXPECT_DOUBLE_EQ(Model::parseDecimal("1234.5", "t"), 1234.5);  // the server's own form
    }
    try {
        Model::parseDecimal("abc", "clsProject.RPH");
        FAIL();
    } catch (const ModelError& e) {
        EXPECT_EQ(e.number, ModelError::TypeMismatch);
        EXPECT_EQ(e.source, "clsProject.RPH");
    }
    // An empty text is an error and does not read as 0.
    EXPECT_THROW(Model::parseDecimal("", "t"), ModelError);
}

// Plain decimals take a short way where the locale allows it; in every locale
// every text must read as the locale's reader (then the point form) reads it.
TEST(DecimalText, EveryLocaleReadsEveryTextAsItsOwnReaderDoes)
{
    // The reference reader: the default locale has the first say and the C locale is asked only if
    // that fails. So "1.234" is 1234 in German but 1.234 in US English.
    const auto general = [](const QString& text, double& value) {
        const QString t = text.trimmed();
        bool ok = false;
        value = QLocale().toDouble(t, &ok);
        if (!ok)
            value = QLocale::c().toDouble(t, &ok);
        return ok && std::isfinite(value);  // "nan" and "inf" are no decimals
    };
    const QStringList texts{"0",     "-0",    "12",    "-3.75", "0.5",      "007",  "1.234", "1.234.5", "1,5",
                            "1,234", " 2.5 ", "2.675", ".5",    "5.",       "-",    "",      "1e3",     "+4",
                            "123456789012345678901234567890", "0.30000000000000004", "abc",
                            "nan",   "inf",   "-inf",  "1e308", "1e400"};
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::French, QLocale::France), QLocale(QLocale::German, QLocale::Switzerland),
                                  QLocale(QLocale::Spanish, QLocale::Spain)}) {
        // Made anew in each pass, so the earlier default is back before the next locale is
        // installed.
        LocaleScope scope(locale);
        for (const QString& text : texts) {
            double expected = 0;
            const bool ok = general(text, expected);
            const std::string where = locale.name().toStdString() + " \"" + text.toStdString() + "\"";
            if (!ok) {
                EXPECT_THROW(Model::parseDecimal(text, "t"), ModelError) << where;
                continue;
            }
            const double value = Model::parseDecimal(text, "t");
            // Exact comparison, as a tolerance would hide an error in the last bit. The sign is
            // checked apart because -0.0 == 0.0.
            EXPECT_TRUE(value == expected && std::signbit(value) == std::signbit(expected)) << where;
        }
    }
}

// The plain reader's short way for short texts gives what from_chars gives:
// the nearest double, for every count of digits and decimals.
TEST(DecimalText, PlainTextsReadAsFromCharsReadsThem)
{
    // The fixed seed and plain remainders, in place of a library distribution, repeat the same
    // texts on each run, so a failing one can be found again.
    std::mt19937_64 random(4739);
    for (int i = 0; i < 200000; ++i) {
        // One to 17 digits, which goes past 2^53, where a double can no longer hold each whole
        // number.
        const int length = 1 + int(random() % 17);
        std::string text = random() % 4 == 0 ? "-" : "";
        for (int d = 0; d < length; ++d)
            text += char('0' + random() % 10);
        const size_t digitsFrom = text[0] == '-' ? 1 : 0;
        // Keeps a digit on both sides of the point: "123" can become "1.23" or "12.3". A single
        // digit gets no point.
        if (text.size() - digitsFrom > 1 && random() % 3 != 0)
            text.insert(digitsFrom + 1 + random() % (text.size() - digitsFrom - 1), 1, '.');
        // Removes a leading zero that is followed by a digit, so "007" becomes "107"; "0" and
        // "0.5" stay.
        if (text[digitsFrom] == '0' && text.size() > digitsFrom + 1 && text[digitsFrom + 1] != '.')
            text[digitsFrom] = '1';
        double expected = 0, value = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        ASSERT_TRUE(Model::readPlainDecimal(QString::fromStdString(text), value)) << text;
        ASSERT_TRUE(value == expected && std::signbit(value) == std::signbit(expected)) << text;
    }
}

TEST(SerialDates, CountDaysFromTheZeroDateWithTimeAsFraction)
{
    EXPECT_EQ(SerialDate::toSerial(SerialDate::zero()), 0.0);
    EXPECT_EQ(SerialDate::toSerial(at(1899, 12, 31, 12)), 1.5);
    EXPECT_EQ(SerialDate::toSerial(at(2000, 1, 1, 9)), 36526.375);
    // Before the zero date the day counts down but the time still adds to the size: day -1 at
    // 06:00 is -1.25, not -0.75.
    EXPECT_EQ(SerialDate::toSerial(at(1899, 12, 29, 6)), -1.25);
    EXPECT_EQ(SerialDate::fromSerial(36526.375), at(2000, 1, 1, 9));
    EXPECT_EQ(SerialDate::fromSerial(-1.25), at(1899, 12, 29, 6));
    // 86399/86400 of a day has no exact binary form, so the way back must round to the second and
    // not cut.
    EXPECT_EQ(SerialDate::fromSerial(SerialDate::toSerial(at(2026, 3, 29, 23, 59, 59))), at(2026, 3, 29, 23, 59, 59));
    // A number of days beyond the calendar gives an invalid date and does not throw.
    EXPECT_FALSE(SerialDate::fromSerial(1e12).isValid());
    EXPECT_FALSE(SerialDate::fromSerial(std::nan("")).isValid());
}

struct SerialTextCase
{
    QDateTime when;
    const char* text;
};

class SerialNumberText : public ::testing::TestWithParam<SerialTextCase> {};

TEST_P(SerialNumberText, MantissaHasAsManyDigitsAsThePlainTextHasCharacters)
{
    EXPECT_EQ(SerialDate::serialNumberText(GetParam().when), QString::fromLatin1(GetParam().text));
}

// "36526.375" has nine characters, the point included, so the mantissa is padded to nine digits,
// 365263750, and four of them are decimals: E-4. "-1.25" has five characters, hence 12500E-4.
INSTANTIATE_TEST_SUITE_P(
    Model, SerialNumberText,
    ::testing::Values(SerialTextCase{at(2000, 1, 1, 9), "365263750E-4"},     // 36526.375, 9 characters
                      SerialTextCase{at(2000, 1, 1), "36526E+0"},            // a whole day
                      SerialTextCase{at(1899, 12, 31, 12), "150E-2"},        // 1.5
                      SerialTextCase{at(1899, 12, 30), "0E+0"},              // the zero date
                      SerialTextCase{at(1899, 12, 29, 6), "-12500E-4"},      // -1.25, the sign counts
                      SerialTextCase{at(2000, 1, 1, 18), "36526750E-3"},     // 36526.75
                      SerialTextCase{at(2000, 1, 1, 10), "3652641666666670E-11"}));  // 36526.4166666667

TEST(SerialNumberTextLocale, CarriesNoLocaleSeparator)
{
    LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(SerialDate::serialNumberText(at(2000, 1, 1, 9)), "365263750E-4");
    EXPECT_EQ(SerialDate::serialNumberText(at(9999, 12, 31)), "2958465E+0");
}

TEST(SerialDates, HourBoundariesCountCalendarHours)
{
    // Counts full hours passed on the clock, not elapsed time: one second across 11:00 is 1, while
    // 59 minutes 59 seconds inside one hour are 0.
    EXPECT_EQ(SerialDate::hourBoundaries(at(2026, 1, 1, 10, 59, 59), at(2026, 1, 1, 11)), 1);
    EXPECT_EQ(SerialDate::hourBoundaries(at(2026, 1, 1, 10), at(2026, 1, 1, 10, 59, 59)), 0);
    EXPECT_EQ(SerialDate::hourBoundaries(at(2026, 1, 1, 23, 30), at(2026, 1, 2, 0, 10)), 1);
    EXPECT_EQ(SerialDate::hourBoundaries(at(2026, 1, 2), at(2026, 1, 1, 23)), -1);
    // An invalid time sorts before real ones, even one in the year 100.
    EXPECT_LT(SerialDate::wallMSecs(QDateTime()), SerialDate::wallMSecs(at(100, 1, 1)));
}
