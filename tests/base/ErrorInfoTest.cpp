#include "base/ErrorInfo.h"
#include "base/ModelError.h"

#include "LinkwellError.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <stdexcept>

namespace {

ErrorInfo infoOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (...) {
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
    EXPECT_EQ(link.numberAndDescription(), QString::number(0x800407D1LL) + "::Data Timed Out.");

    EXPECT_EQ(infoOf([] { throw 42; }).number, ConsoleError::InvalidArgument);
}

TEST(ErrorInfo, FieldReadersConvertOrFailAsTheDispatcherReports)
{
    const QStringList f{"11", "12", "x"};
    EXPECT_EQ(Fields::at(f, 1), "12");
    EXPECT_EQ(infoOf([&] { Fields::at(f, 3); }).number, ConsoleError::SubscriptOutOfRange);

    EXPECT_EQ(Fields::toLong(" 70000 "), 70000);
    EXPECT_EQ(Fields::toLong("2.5"), 2);  // halves to even
    EXPECT_EQ(Fields::toLong("3.5"), 4);
    EXPECT_EQ(infoOf([] { Fields::toInteger("40000"); }).number, ConsoleError::Overflow);
    EXPECT_EQ(infoOf([] { Fields::toByte("256"); }).number, ConsoleError::Overflow);
    EXPECT_EQ(infoOf([] { Fields::toByte("-1"); }).number, ConsoleError::Overflow);
    EXPECT_EQ(infoOf([] { Fields::toLong("abc"); }).number, ConsoleError::TypeMismatch);
    EXPECT_FLOAT_EQ(Fields::toSingle("12.5"), 12.5f);
    EXPECT_TRUE(Fields::toBoolean("true"));
    EXPECT_FALSE(Fields::toBoolean("False"));
    EXPECT_TRUE(Fields::toBoolean("-1"));
    EXPECT_EQ(infoOf([] { Fields::toBoolean("maybe"); }).number, ConsoleError::TypeMismatch);
}
