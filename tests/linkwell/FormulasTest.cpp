// Field encodings: the two- and four-byte number forms and pipe text.
#include "clsFormulas.h"
#include "LinkwellError.h"
#include "PipeText.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QVariant>

#include <functional>
#include <limits>

namespace {

// Pins down the exact bytes that number encoding, fixed-length strings and pipe text must produce,
// and what decoding gives back. The encoding tables are value-parameterized: a case struct holds
// an input and its expected bytes, one test body runs for each row, and bytes() builds the
// expected data from integer codes. Separate tests cover what a table row can't express, such as
// long round trips and thrown errors. Failures are checked through the number carried by
// LinkwellError. The clsFormulas objects are const and local to a test, so no state passes between
// tests.
QByteArray bytes(std::initializer_list<int> codes)
{
    QByteArray out;
    for (int c : codes)
        out.append(char(c));
    return out;
}

// ---------------------------------------------------------------- DByte

struct DByteCase {
    qint32 number;
    QByteArray encoded;
};

class DByteEncoding : public ::testing::TestWithParam<DByteCase> {};

// An unencodable number becomes two zero bytes without an error, so a caller can't tell it from a
// real 0. The encoder's ceiling is 65280, not 65535: 65280 gives 0x00 0xFF, while 65281 already
// gives zeros.
TEST_P(DByteEncoding, EncodesLowByteFirstAndTakesOutOfRangeAsZero)
{
    const clsFormulas f;
    EXPECT_EQ(f.NumToDByte(GetParam().number), GetParam().encoded);
}

INSTANTIATE_TEST_SUITE_P(
    Values, DByteEncoding,
    ::testing::Values(DByteCase{0, bytes({0, 0})}, DByteCase{255, bytes({0xFF, 0})},
                      DByteCase{256, bytes({0, 1})}, DByteCase{300, bytes({0x2C, 0x01})},
                      DByteCase{65280, bytes({0x00, 0xFF})}, DByteCase{65281, bytes({0, 0})},
                      DByteCase{65535, bytes({0, 0})}, DByteCase{-1, bytes({0, 0})},
                      DByteCase{std::numeric_limits<qint32>::min(), bytes({0, 0})},
                      DByteCase{std::numeric_limits<qint32>::max(), bytes({0, 0})}));

// Decoding looks at just the first and last characters and ignores those between: {1, 99, 2} gives
// 1 + 256 * 2 = 513. It also accepts values above the encoder's ceiling.
TEST(DByte, DecodesFirstPlus256TimesLast)
{
    const clsFormulas f;
    EXPECT_EQ(f.DByteToNum(bytes({0x2C, 0x01})), 300);
    EXPECT_EQ(f.DByteToNum(bytes({0xFF, 0xFF})), 65535);  // incoming frames may use the full range
    EXPECT_EQ(f.DByteToNum(bytes({0x07})), 7 + 256 * 7);  // one character is both first and last
    EXPECT_EQ(f.DByteToNum(bytes({1, 99, 2})), 1 + 256 * 2);
    // 65280 is the last number that survives the trip; anything higher is encoded as zero and
    // would decode to 0.
    for (qint32 n = 0; n <= 65280; ++n)
        ASSERT_EQ(f.DByteToNum(f.NumToDByte(n)), n);
}

TEST(DByte, EmptyStringIsAnInvalidArgument)
{
    const clsFormulas f;
    try {
        f.DByteToNum(QByteArray());
        FAIL() << "no error";
    } catch (const LinkwellError& e) {
        EXPECT_EQ(e.number, LinkwellError::InvalidArgument);
        EXPECT_FALSE(e.description.isEmpty());
    }
}

// ---------------------------------------------------------------- LByte

struct LByteCase {
    qint32 number;
    QByteArray encoded;
};

class LByteEncoding : public ::testing::TestWithParam<LByteCase> {};

// The bytes are weighted 1, 255, 65025 and 16581375, so this is base 255 and not base 256. The
// size of the number decides how many bytes are used, and the highest used byte may itself reach
// 255. Thus 255 is {255, 0, 0, 0} and 256 is {1, 1, 0, 0}, that is 1 + 1 * 255.
TEST_P(LByteEncoding, EncodesByRangeAndDecodesBack)
{
    const clsFormulas f;
    EXPECT_EQ(f.NumToLByte(GetParam().number), GetParam().encoded);
    EXPECT_EQ(f.LByteToNum(GetParam().encoded), GetParam().number);
}

// The rows sit on both sides of each change in byte count. The last one is the largest qint32: 127
// + 129 * 255 + 130 * 65025 + 129 * 16581375 = 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, LByteEncoding,
    ::testing::Values(LByteCase{0, bytes({0, 0, 0, 0})}, LByteCase{1, bytes({1, 0, 0, 0})},
                      LByteCase{255, bytes({255, 0, 0, 0})}, LByteCase{256, bytes({1, 1, 0, 0})},
                      LByteCase{65025, bytes({0, 255, 0, 0})}, LByteCase{65026, bytes({1, 0, 1, 0})},
                      LByteCase{16581375, bytes({0, 0, 255, 0})},
                      LByteCase{16581376, bytes({1, 0, 0, 1})},
                      LByteCase{2147483647, bytes({127, 129, 130, 129})}));

// The counters are qint64 because the loops run up to the largest qint32; a 32-bit counter would
// overflow on the step past it. The ranges are clamped to 0 and 2147483647, since negative input
// throws.
TEST(LByte, RoundTripsAcrossTheWholeRange)
{
    const clsFormulas f;
    // Dense around every range boundary, then a stride through the rest.
    for (qint64 edge : {255LL, 256LL, 65025LL, 65026LL, 16581375LL, 16581376LL, 2147483647LL})
        for (qint64 n = std::max<qint64>(0, edge - 600); n <= std::min<qint64>(2147483647LL, edge + 600); ++n)
            ASSERT_EQ(f.LByteToNum(f.NumToLByte(qint32(n))), n) << n;
    for (qint64 n = 0; n <= 2147483647LL; n += 104729)
        ASSERT_EQ(f.LByteToNum(f.NumToLByte(qint32(n))), n) << n;
}

// Unlike the two-byte form, this one reports a negative number as an overflow. Decoding needs four
// bytes, and {128, 129, 130, 129} is exactly one more than the largest qint32.
TEST(LByte, Failures)
{
    const clsFormulas f;
    struct Case {
        std::function<void()> call;
        qint64 number;
    };
    // The lambdas capture f by reference, so the table must not outlive it.
    const Case cases[] = {
        {[&] { f.NumToLByte(-1); }, LinkwellError::Overflow},
        {[&] { f.NumToLByte(std::numeric_limits<qint32>::min()); }, LinkwellError::Overflow},
        {[&] { f.LByteToNum(QByteArray()); }, LinkwellError::InvalidArgument},
        {[&] { f.LByteToNum(bytes({1, 2, 3})); }, LinkwellError::InvalidArgument},
        {[&] { f.LByteToNum(bytes({128, 129, 130, 129})); }, LinkwellError::Overflow},
        {[&] { f.LByteToNum(bytes({255, 255, 255, 255})); }, LinkwellError::Overflow},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            // This failure is not fatal, so the remaining cases still run.
            ADD_FAILURE() << "no error, expected " << c.number;
        } catch (const LinkwellError& e) {
            EXPECT_EQ(e.number, c.number) << e.what();
        }
    }
}

// The count is the exact length of the result, and just a negative count is an error.
TEST(BuildString, TruncatesOrPadsWithZeroBytes)
{
    const clsFormulas f;
    EXPECT_EQ(f.BuildString("abc", 5), bytes({'a', 'b', 'c', 0, 0}));
    EXPECT_EQ(f.BuildString("abc", 2), QByteArray("ab"));
    EXPECT_EQ(f.BuildString("abc", 3), QByteArray("abc"));
    EXPECT_EQ(f.BuildString("", 0), QByteArray());
    EXPECT_THROW(f.BuildString("abc", -1), LinkwellError);
}

// ---------------------------------------------------------------- pipe text

struct PipeOutCase {
    // Becomes the test's name suffix, so it has to be unique within the suite and made of letters
    // and digits.
    const char* name;
    QVariantList list;
    QByteArray text;
};

class ArrayToPipeCases : public ::testing::TestWithParam<PipeOutCase> {};

TEST_P(ArrayToPipeCases, Joins)
{
    EXPECT_EQ(Linkwell::ArrayToPipe(GetParam().list), GetParam().text);
}

// Each value is followed by a separator, including the last, which is what keeps an empty list
// ("") apart from a list with one empty string ("|"). An invalid QVariant is written like an empty
// string. Separators inside a value are not escaped, so {"1|2", 3} reads back as three fields.
// Byte arrays holding a zero byte are given an explicit length, because the plain constructor
// would stop at it.
INSTANTIATE_TEST_SUITE_P(
    Lists, ArrayToPipeCases,
    ::testing::Values(
        PipeOutCase{"TwoNumbers", {29, 1001}, "29|1001|"},
        PipeOutCase{"OneEmptyString", {QString()}, "|"},
        PipeOutCase{"Mixed", {227, 4, QStringLiteral("x"), 15, false, QString()}, "227|4|x|15|False||"},
        PipeOutCase{"Empty", {}, ""},
        PipeOutCase{"Negative", {-5, qint64(-9000000000LL)}, "-5|-9000000000|"},
        PipeOutCase{"Unsigned", {uint(4000000000U), qint16(-3), quint8(200)}, "4000000000|-3|200|"},
        PipeOutCase{"True", {true}, "True|"},
        PipeOutCase{"Latin1Text", {QStringLiteral("Se\u00f1or")}, QByteArray("Se\xf1or|")},
        PipeOutCase{"BytesUnchanged", {QByteArray("a\0b", 3)}, QByteArray("a\0b|", 4)},
        PipeOutCase{"PipeNotEscaped", {QStringLiteral("1|2"), 3}, "1|2|3|"},
        PipeOutCase{"Double", {2.5, 0.1, 1e20}, "2.5|0.1|1e+20|"},
        PipeOutCase{"Dates",
                    {QDateTime(QDate(2024, 3, 9), QTime(14, 5, 7)), QDate(2024, 3, 9), QTime(8, 0, 1)},
                    "2024-03-09T14:05:07|2024-03-09|08:00:01|"},
        PipeOutCase{"Invalid", {QVariant(), 1}, "|1|"}),
    [](const auto& info) { return std::string(info.param.name); });

struct PipeInCase {
    const char* name;
    QByteArray text;
    QStringList fields;
};

class PipeToArrayCases : public ::testing::TestWithParam<PipeInCase> {};

TEST_P(PipeToArrayCases, Splits)
{
    EXPECT_EQ(Linkwell::PipeToArray(GetParam().text), GetParam().fields);
}

// A field counts only once its separator has arrived; text after the last one is dropped, so
// "29|1001" yields just "29".
INSTANTIATE_TEST_SUITE_P(
    Texts, PipeToArrayCases,
    ::testing::Values(PipeInCase{"TwoFields", "29|1001|", {"29", "1001"}},
                      PipeInCase{"NoFinalSeparator", "29|1001", {"29"}},
                      PipeInCase{"NoSeparator", "29", {}},
                      PipeInCase{"Empty", "", {}},
                      PipeInCase{"OnlySeparator", "|", {""}},
                      PipeInCase{"EmptyMiddle", "a||b|", {"a", "", "b"}},
                      PipeInCase{"HighBytesAreLatin1", QByteArray("\xe9\xff|"),
                                 {QString(QChar(0xe9)) + QChar(0xff)}},
                      PipeInCase{"ZeroByteKept", QByteArray("a\0b|", 4), {QString::fromLatin1("a\0b", 3)}}),
    [](const auto& info) { return std::string(info.param.name); });

// Leaves out the separator, the one byte that can't travel inside a field, so 255 byte values
// remain, zero included. The empty field in the middle shows that neighbours keep their places.
TEST(PipeText, EveryByteRoundTrips)
{
    QByteArray all;
    for (int c = 0; c < 256; ++c)
        if (c != '|')
            all.append(char(c));
    const QStringList fields = Linkwell::PipeToArray(Linkwell::ArrayToPipe({all, QString(), all}));
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[0].toLatin1(), all);
    EXPECT_EQ(fields[0].size(), all.size());
    EXPECT_EQ(fields[1], QString());
}

}  // namespace
