// The one loop behind every paged request of the initial load: where it
// starts each page, when it stops, and what a failing page does.
#include "app/PagedList.h"

#include "base/ErrorInfo.h"

#include <gmock/gmock.h>

#include <functional>
#include <limits>
#include <optional>
#include <vector>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// The largest start a qint32 can hold. The cases at this edge need a 64-bit next index, because
// kMax + 1 does not fit in 32 bits.
constexpr qint32 kMax = std::numeric_limits<qint32>::max();

// One list to page through: loadPages gets first and last as the range of starts, next plays the
// server's answer, and asked is the exact sequence of starts that must result.
struct PagingCase
{
    const char* name;
    qint32 first, last;
    // Where the page at `start` says the next one starts (nothing: the list is complete).
    std::function<std::optional<qint64>(qint32 start)> next;
    std::vector<qint32> asked;
};

// 1, 201, 401 and so on up to 10001: (10001 - 1) / 200 + 1 = 51 starts, the last one included.
std::vector<qint32> every200From1To10001()
{
    std::vector<qint32> starts;
    for (qint32 s = 1; s <= 10001; s += 200)
        starts.push_back(s);
    return starts;
}

class PagingTest : public ::testing::TestWithParam<PagingCase>
{
};

TEST_P(PagingTest, AsksThePagesInOrder)
{
    const PagingCase& c = GetParam();
    std::vector<qint32> asked;
    // The first callable fetches the page at a start. The second reads that reply and returns the
    // next start, or nothing to end the list.
    loadPages(
        c.first, c.last,
        [&](qint32 start) {
            asked.push_back(start);
            return QStringList{QString::number(start)};
        },
        [&](const QStringList& reply, qint32 start) {
            // Each page's reply goes to the page that asked for it.
            EXPECT_EQ(reply, QStringList{QString::number(start)});
            return c.next(start);
        });
    // Order and length both count, so a page that is skipped, repeated or asked once too often
    // fails the case.
    EXPECT_THAT(asked, ElementsAreArray(c.asked));
}

// The next index is only a proposal. An answer of 0 still moves on by one, giving 1, 2, 3, 4,
// while 10201 after the page at 10001, or kMax + 1, lies past the last start and ends the loop
// without an error.
INSTANTIATE_TEST_SUITE_P(
    Lists, PagingTest,
    ::testing::Values(
        PagingCase{"AnEmptyFirstPageEndsTheList", 1, 10001, [](qint32) { return std::nullopt; }, {1}},
        PagingCase{"AShortLastPageEndsTheList", 1, 10001,
                   [](qint32 s) -> std::optional<qint64> {
                       // 1 leads to 201 and 201 to 401. 401 is not below 401, so the third page
                       // ends the list.
                       if (s < 401)
                           return s + 200;
                       return std::nullopt;
                   },
                   {1, 201, 401}},
        PagingCase{"FullPagesStopAfterTheLastStart", 1, 10001,
                   [](qint32 s) -> std::optional<qint64> { return s + 200; }, every200From1To10001()},
        PagingCase{"ANamedIndexSkipsAhead", 1, 1000,
                   [](qint32 s) -> std::optional<qint64> {
                       // 1 leads to 2, which jumps to 58 so that 3 to 57 are not asked. 58 leads
                       // to 59, and that page ends the list.
                       if (s == 2)
                           return 58;
                       if (s < 59)
                           return s + 1;
                       return std::nullopt;
                   },
                   {1, 2, 58, 59}},
        PagingCase{"AnIndexBehindThePageNeverGoesBack", 1, 4,
                   [](qint32) -> std::optional<qint64> { return 0; }, {1, 2, 3, 4}},
        PagingCase{"TheLastIndexOfTheRangeIsAskedOnce", kMax - 1, kMax,
                   [](qint32 s) -> std::optional<qint64> { return qint64(s) + 1; }, {kMax - 1, kMax}},
        PagingCase{"AnIndexBeyondTheRangeEndsTheList", 1, kMax,
                   [](qint32) -> std::optional<qint64> { return qint64(kMax) + 1; }, {1}}),
    [](const ::testing::TestParamInfo<PagingCase>& info) { return std::string(info.param.name); });

TEST(PagingFailure, AFailingPageEndsTheLoopWithItsFailure)
{
    // Two lists, to tell fetching from reading: the page at 201 is asked for, but its reply never
    // reaches the second callable.
    std::vector<qint32> asked, taken;
    try {
        loadPages(
            1, 10001,
            [&](qint32 start) {
                asked.push_back(start);
                if (start == 201)
                    throw ConsoleError(ConsoleError::TypeMismatch, QStringLiteral("[test]"), QStringLiteral("bad page"));
                return QStringList{QStringLiteral("x")};
            },
            [&](const QStringList&, qint32 start) -> std::optional<qint64> {
                taken.push_back(start);
                return start + 200;
            });
        // Reached only if loadPages returns normally.
        FAIL() << "the failure was swallowed";
    } catch (const ConsoleError& e) {
        EXPECT_EQ(e.number, ConsoleError::TypeMismatch);
    }
    EXPECT_THAT(asked, ElementsAre(1, 201));
    EXPECT_THAT(taken, ElementsAre(1));
}

// A list that never ends stops at its bound, and a page answered twice in a
// row stops the loop at once; both name the list.
TEST(PagingBounds, ARunawayOrRepeatingListFailsNamingTheList)
{
    int asked = 0;
    try {
        // Every reply differs from the one before, so only the bound of 50 pages can stop this
        // list.
        loadPages(1, kMax, PageLimits{QStringLiteral("callbacks (187)"), 50},
                  [&](qint32 index) { ++asked; return QStringList{QString::number(index)}; },
                  [](const QStringList&, qint32 index) -> std::optional<qint64> { return qint64(index) + 1; });
        FAIL() << "the list ran on";
    } catch (const ConsoleError& e) {
        EXPECT_EQ(e.number, PageLimits::RunawayList);
        EXPECT_TRUE(e.description.contains(QStringLiteral("callbacks (187)"))) << e.description.toStdString();
    }
    EXPECT_EQ(asked, 50);

    asked = 0;
    try {
        // The range 1 to 10001 in steps of 200 has 51 starts, which the bound of 51 allows. Only
        // the identical replies at 1 and 201 can cause this failure.
        loadPages(1, 10001, PageLimits{QStringLiteral("campaigns (38)"), 51},
                  [&](qint32) { ++asked; return QStringList{QStringLiteral("7"), QStringLiteral("Sales")}; },
                  [](const QStringList&, qint32 start) -> std::optional<qint64> { return qint64(start) + 200; });
        FAIL() << "the repeated page was taken";
    } catch (const ConsoleError& e) {
        EXPECT_EQ(e.number, PageLimits::RunawayList);
        EXPECT_TRUE(e.description.contains(QStringLiteral("campaigns (38)")));
    }
    // The second page has to be fetched before it can be compared with the first.
    EXPECT_EQ(asked, 2);
}

}  // namespace
