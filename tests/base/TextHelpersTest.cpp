// Duration texts, the scientific text of numbers and the text-box rules.
#include "base/TextHelpers.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <limits>

namespace {

struct DurationCase
{
    // 64 bits wide, so that the table can hold the most negative count.
    qint64 seconds;
    const char* shortText;  // FormatMinSec
    const char* longText;   // ConvSecsToHrsMinSec
};

class Durations : public ::testing::TestWithParam<DurationCase>
{
};

// Both formats are checked from the same count, so each row also shows how the two relate.
TEST_P(Durations, ShortAndLongText)
{
    EXPECT_EQ(FormatMinSec(GetParam().seconds), GetParam().shortText);
    EXPECT_EQ(ConvSecsToHrsMinSec(GetParam().seconds), GetParam().longText);
}

// The short text has no hours; its minutes simply run on. 3700 seconds are 61 * 60 + 40, so
// "61:40", while the long text splits the 61 minutes into "01:01:40". Hours do not wrap into days
// either. A negative count puts one sign before the whole text.
INSTANTIATE_TEST_SUITE_P(Seconds, Durations,
                         ::testing::Values(DurationCase{0, "00:00", "00:00:00"},
                                           DurationCase{59, "00:59", "00:00:59"},
                                           DurationCase{307, "05:07", "00:05:07"},
                                           DurationCase{3599, "59:59", "00:59:59"},
                                           DurationCase{3600, "60:00", "01:00:00"},
                                           DurationCase{3659, "60:59", "01:00:59"},
                                           DurationCase{3700, "61:40", "01:01:40"},
                                           DurationCase{3725, "62:05", "01:02:05"},
                                           DurationCase{86399, "1439:59", "23:59:59"},
                                           DurationCase{86400, "1440:00", "24:00:00"},
                                           DurationCase{90061, "1501:01", "25:01:01"},
                                           DurationCase{3600000, "60000:00", "1000:00:00"},
                                           DurationCase{-65, "-01:05", "-00:01:05"},
                                           // The most negative count has no positive counterpart.
                                           DurationCase{std::numeric_limits<qint64>::min(), "-153722867280912930:08",
                                                        "-2562047788015215:30:08"}));

struct ScientificCase
{
    double value;
    const char* text;
};

class Scientific : public ::testing::TestWithParam<ScientificCase>
{
};

// The mantissa gets one digit per character of the plain text, with point and sign counted.
// "36526.375" has nine characters, hence 365263750 and the exponent -4; "-1.5" has four, hence
// -1500 and -3.
TEST_P(Scientific, MantissaHasAsManyDigitsAsThePlainText)
{
    EXPECT_EQ(ScientificText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Numbers, Scientific,
                         ::testing::Values(ScientificCase{36526.375, "365263750E-4"},
                                           ScientificCase{1.5, "150E-2"},
                                           ScientificCase{36526, "36526E+0"},
                                           ScientificCase{5, "5E+0"},
                                           ScientificCase{0.5, "500E-3"},
                                           ScientificCase{0, "0E+0"},
                                           ScientificCase{-1.5, "-1500E-3"},
                                           ScientificCase{45000.25, "45000250E-3"},
                                           ScientificCase{99.99, "99990E-3"}));

TEST(ScientificText, DoesNotDependOnTheLocale)
{
    // A default-constructed QLocale is a copy of the current default, which is what has to be put
    // back.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString text = ScientificText(36526.375);
    // Restored before the check, so the other tests get their locale back whatever the result is.
    QLocale::setDefault(saved);
    EXPECT_EQ(text, "365263750E-4");
}

TEST(TextBoxRules, NumericKeyFilterEmptyMeansZeroSelectAll)
{
    // The \b is the backspace key, which must pass or typed text could not be corrected.
    for (QChar c : QStringLiteral("0123456789.\b"))
        EXPECT_TRUE(TextBox::acceptsKey(c)) << int(c.unicode());
    // The last character is the Arabic-Indic zero. Unicode counts it as a digit, so a test with
    // QChar::isDigit would wrongly let it in.
    for (QChar c : QStringLiteral("-,a e+\t\x0660"))
        EXPECT_FALSE(TextBox::acceptsKey(c)) << int(c.unicode());

    EXPECT_EQ(TextBox::textOnFocusLost(""), "0");
    EXPECT_EQ(TextBox::textOnFocusLost("12"), "12");

    // The selection spans all four characters, so the next key typed replaces the old value.
    const auto sel = TextBox::selectionOnFocus("4739");
    EXPECT_EQ(sel.start, 0);
    EXPECT_EQ(sel.length, 4);
}

TEST(FitGridColumns, OnlyWiderTextsWidenTheColumn)
{
    // A wider text gets some room beyond its own width, here 240 more than its 1200. An equal or
    // narrower text leaves the column as it is and never shrinks it.
    EXPECT_EQ(FittedColumnWidth(1000, 1200), 1440);
    EXPECT_EQ(FittedColumnWidth(1000, 1000), 1000);
    EXPECT_EQ(FittedColumnWidth(1000, 300), 1000);
}

}  // namespace
