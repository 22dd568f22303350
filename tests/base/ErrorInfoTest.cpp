/*
 * Checks how thrown failures become an ErrorInfo and how the Fields readers turn text into
 * numbers, booleans and pieces. Conversions that should fail run through infoOf(), so success and
 * failure can both be compared as a number, with 0 for success. Fixed examples come first; the
 * later tests run lists of awkward texts through the readers and through slower references built
 * on Qt's own conversions, and require the same outcome. A change to a reader's quick path
 * therefore has to keep its results, its limits and its kind of failure.
 */
#include "base/ErrorInfo.h"
#include "base/ModelError.h"

#include "LinkwellError.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QStringList>

#include <bit>
#include <cmath>
#include <limits>

#include <functional>
#include <stdexcept>

namespace {

// Runs f and converts whatever it throws, of whatever type. If nothing is thrown the default
// ErrorInfo comes back, whose number 0 the tests below read as success.
ErrorInfo infoOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (...) {
        // Has to be called inside the handler: std::current_exception() is null once it has been
        // left.
        return errorInfo(std::current_exception());
    }
    return {};
}

}  // namespace

TEST(ErrorInfo, EveryFailureKindGivesNumberAndDescription)
{
    const auto model = infoOf([] { throw ModelError::missingKey("clsProjects.Remove", "12"); });
    EXPECT_EQ(model.number, 5);
    EXPECT_EQ(model.source, "clsProjects.Remove");

    const auto link = infoOf([] {
        throw LinkwellError(LinkwellError::DataTimedOut, "[qzlLinkwell3][SendCommand]", "Data Timed Out.");
    });
    // The number is printed as a positive value, 2147747793; read as a signed 32-bit integer the
    // same bits would be negative.
    EXPECT_EQ(link.numberAndDescription(), QString::number(0x800407D1LL) + "::Data Timed Out.");

    // An int carries no message or code of its own, so it gets a fixed number.
    EXPECT_EQ(infoOf([] { throw 42; }).number, ConsoleError::InvalidArgument);
}

TEST(ErrorInfo, FieldReadersConvertOrFailAsTheDispatcherReports)
{
    const QStringList f{"11", "12", "x"};
    EXPECT_EQ(Fields::at(f, 1), "12");
    // Three fields have indexes 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(infoOf([&] { Fields::at(f, 3); }).number, ConsoleError::SubscriptOutOfRange);

    // Surrounding blanks are dropped, and 70000 needs more than 16 bits.
    EXPECT_EQ(Fields::toLong(" 70000 "), 70000);
    EXPECT_EQ(Fields::toLong("2.5"), 2);  // halves to even
    EXPECT_EQ(Fields::toLong("3.5"), 4);
    // Text that is a number but does not fit is Overflow, here 40000 against a limit of 32767.
    // Text that is no number is TypeMismatch.
    EXPECT_EQ(infoOf([] { Fields::toInteger("40000"); }).number, ConsoleError::Overflow);
    EXPECT_EQ(infoOf([] { Fields::toByte("256"); }).number, ConsoleError::Overflow);
    EXPECT_EQ(infoOf([] { Fields::toByte("-1"); }).number, ConsoleError::Overflow);
    EXPECT_EQ(infoOf([] { Fields::toLong("abc"); }).number, ConsoleError::TypeMismatch);
    EXPECT_FLOAT_EQ(Fields::toSingle("12.5"), 12.5f);
    EXPECT_EQ(infoOf([] { Fields::toSingle("1.2.3"); }).number, ConsoleError::TypeMismatch);
    // 1e39 and 1e308 both fit a double but exceed the largest float, about 3.4e38, so they are
    // Overflow.
    EXPECT_EQ(infoOf([] { Fields::toSingle("1e39"); }).number, ConsoleError::Overflow);
    EXPECT_EQ(infoOf([] { Fields::toSingle("1e308"); }).number, ConsoleError::Overflow);
    // 1e400 does not even fit a double, so it fails like the words do, as a mismatch and not as an
    // overflow.
    for (const char* word : {"nan", "NaN", "inf", "-inf", "infinity", "1e400"})
        EXPECT_EQ(infoOf([&] { Fields::toSingle(QString::fromLatin1(word)); }).number, ConsoleError::TypeMismatch) << word;
    EXPECT_TRUE(Fields::toBoolean("true"));
    EXPECT_FALSE(Fields::toBoolean("False"));
    EXPECT_TRUE(Fields::toBoolean("-1"));
    EXPECT_EQ(infoOf([] { Fields::toBoolean("maybe"); }).number, ConsoleError::TypeMismatch);
}

// The figures' reader takes a short way for plain decimals; every text must
// still give exactly what the general number reader gives, failures alike.
TEST(ErrorInfo, SingleReaderAgreesWithTheGeneralReader)
{
    // The reference for toSingle(). It returns false for unreadable and for too large alike, so
    // the comparison below checks that the reader fails, not with which number.
    const auto general = [](const QString& text, float& value) {
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        // "nan" and "inf" are words to the figures' reader.
        if (!ok || !std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
            return false;
        // The text is rounded to a double and then to a float. A short way that rounded only once
        // could differ in the last bit.
        value = float(d);
        return true;
    };
    // Among these, 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold, and
    // the 39-digit number lies just above the largest float. The last text begins with a no-break
    // space, which trimmed() removes too.
    QStringList texts{"0", "-0", "0.5", "-0.5", ".5", "5.", "007", "00.5", "0.", "-", "", "-.5", " 12", "12 ",
                      "+3", "1e5", "1,5", "1.2.3", "--1", "0.1", "2.675", "-0.30000000000000004", "9007199254740993",
                      "123456789012345678901234567890", "340282356779733661637539395458142568448",
                      "3402823567797336616375393954581425684481", "1234567890123456789.0123456789012345678901",
                      QStringLiteral(u"\u0661\u0662"), "nan", "inf", QStringLiteral(u"\u00A012.5")};
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    QRandomGenerator rng(7);
    for (int i = 0; i < 2000; ++i) {
        QString t = rng.bounded(4) == 0 ? QStringLiteral("-") : QString();
        t += QString::number(rng.bounded(100000000));
        // About two texts in three get a fraction, padded with zeros on the left to a width of 1
        // to 8: 42 at width 5 becomes .00042.
        if (rng.bounded(3) != 0)
            t += QLatin1Char('.') + QString::number(rng.bounded(1000000)).rightJustified(int(rng.bounded(1, 9)), u'0');
        texts << t;
    }
    for (const QString& text : texts) {
        float expected = 0;
        const bool ok = general(text, expected);
        float value = 0;
        const ErrorInfo failure = infoOf([&] { value = Fields::toSingle(text); });
        EXPECT_EQ(failure.number == 0, ok) << text.toStdString();
        // Bits are compared because 0 == -0 holds for floats, and a lost sign would go unnoticed.
        if (ok)
            EXPECT_EQ(std::bit_cast<quint32>(value), std::bit_cast<quint32>(expected)) << text.toStdString();
    }
}

// The same for whole numbers: the short way for plain digits gives what the
// general reader gives, overflow and mismatch included.
TEST(ErrorInfo, WholeNumberReadersAgreeWithTheGeneralReader)
{
    // The reference for the whole number readers. Plain integers are read exactly in 64 bits;
    // other texts go through a double and are rounded with halves to even, so 2.5 gives 2 and 1e3
    // gives 1000.
    const auto general = [](const QString& text, qint64& value) {
        const QString t = text.trimmed();
        bool ok = false;
        value = t.toLongLong(&ok);
        if (ok)
            return true;
        const double d = t.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return false;
        value = qint64(std::nearbyint(d));
        return true;
    };
    // Many of the texts sit in pairs on either side of a limit, such as 255 and 256, 32767 and
    // 32768, or -2147483648 and -2147483649.
    const QStringList texts{"0", "-0", "007", "-007", "255", "256", "-1", "32767", "32768", "-32768", "-32769",
                            "2147483647", "2147483648", "-2147483648", "-2147483649", "999999999999999999",
                            "9999999999999999999", "-", "", " 5", "5 ", "+5", "2.5", "3.5", "1e3", "0x10", "5-",
                            QStringLiteral(u"\u0661")};
    for (const QString& text : texts) {
        qint64 expected = 0;
        const bool ok = general(text, expected);
        // Applies one reader with its range to the current text. The lambdas passed in widen each
        // result to qint64, so the same check serves all three types.
        const auto check = [&](auto read, qint64 lo, qint64 hi) {
            qint64 value = 0;
            const ErrorInfo failure = infoOf([&] { value = read(text); });
            // Unreadable text is a mismatch whatever the range; only a readable number can
            // overflow. For 256 that means Overflow from toByte() but plain success from the other
            // two.
            const qint64 want = !ok ? ConsoleError::TypeMismatch
                                    : (expected < lo || expected > hi ? ConsoleError::Overflow : 0);
            EXPECT_EQ(failure.number, want) << text.toStdString();
            if (want == 0)
                EXPECT_EQ(value, expected) << text.toStdString();
        };
        check([](const QString& t) { return qint64(Fields::toLong(t)); }, INT32_MIN, INT32_MAX);
        check([](const QString& t) { return qint64(Fields::toInteger(t)); }, INT16_MIN, INT16_MAX);
        check([](const QString& t) { return qint64(Fields::toByte(t)); }, 0, 255);
    }
}

// Cutting at a separator gives the pieces split() gives, empty ones and a
// list longer than the ones kept without allocating included.
TEST(ErrorInfo, CutGivesTheSplitPieces)
{
    // The last text gives 41 pieces and the one before it 5, both more than the 4 the array holds
    // inline.
    for (const QString& text : {QString(), QStringLiteral("a"), QStringLiteral("\t"), QStringLiteral("a\tb"),
                                QStringLiteral("\ta\t\tb\t"), QStringLiteral("x\t").repeated(40) + QStringLiteral("y")}) {
        QVarLengthArray<QStringView, 4> pieces;
        // cut() must replace what the array held, not add to it, so that an array can be used
        // again.
        pieces.append(u"stale");
        Fields::cut(text, u'\t', pieces);
        const QList<QStringView> split = QStringView(text).split(u'\t');
        // Checked before the loop, which indexes both lists by the size of split.
        ASSERT_EQ(pieces.size(), split.size()) << text.toStdString();
        for (qsizetype i = 0; i < split.size(); ++i)
            EXPECT_EQ(pieces[i], split[i]) << text.toStdString() << " piece " << i;
    }
    // Fields::at() also takes the views cut() produced, with the same bounds check: two pieces, so
    // index 2 throws.
    QVarLengthArray<QStringView, 4> two;
    Fields::cut(u"a\tb", u'\t', two);
    EXPECT_EQ(Fields::at(two, 1), u"b");
    EXPECT_THROW(Fields::at(two, 2), ConsoleError);
}
