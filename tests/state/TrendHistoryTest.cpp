#include "state/TrendHistory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const QDateTime Start(QDate(2024, 3, 5), QTime(9, 0, 0));

TrendHistory::Values values(double v)
{
    TrendHistory::Values out;
    out.fill(v);
    return out;
}

// A tick every 3 seconds from `first` on, `count` of them; `sampled(i)`
// says whether the campaign is sampled at tick i and with what.
template <typename F>
void run(TrendHistory& h, qint32 id, int first, int count, F value)
{
    for (int i = first; i < first + count; ++i) {
        h.beginTick(Start.addSecs(3 * i));
        const double v = value(i);
        if (!std::isnan(v))
            h.sample(id, values(v));
    }
}

}  // namespace

TEST(TrendHistory, EveryTickOfTheLastHourAndMinuteMeans)
{
    TrendHistory h;
    // Two minutes: 20 ticks at 10, then 20 ticks at 20 (the second minute open).
    run(h, 5, 0, 40, [](int i) { return i < 20 ? 10.0 : 20.0; });
    const auto ticks = h.ticks(5, TrendHistory::InQueue, Start, Start.addSecs(3600));
    ASSERT_EQ(ticks.size(), 40);
    EXPECT_EQ(ticks.front().at, Start);
    EXPECT_EQ(ticks.front().value, 10.0);
    EXPECT_EQ(ticks.back().value, 20.0);

    const auto minutes = h.minutes(5, TrendHistory::InQueue, Start, Start.addSecs(119));
    ASSERT_EQ(minutes.size(), 2);
    EXPECT_EQ(minutes[0].value, 10.0);
    EXPECT_EQ(minutes[1].value, 20.0);  // the open minute as far as it went
    EXPECT_EQ(h.latest(5, TrendHistory::InQueue), 20.0);
    EXPECT_FALSE(h.latest(6, TrendHistory::InQueue).has_value());

    // Percentages keep a tenth; a mean of 2.5 and 3.5 over a minute is 3.0.
    TrendHistory p;
    run(p, 1, 0, 20, [](int i) { return i % 2 ? 2.5 : 3.5; });
    p.beginTick(Start.addSecs(60));
    p.sample(1, values(1));
    EXPECT_NEAR(p.minutes(1, TrendHistory::DropPct, Start, Start)[0].value, 3.0, 0.05);
    EXPECT_NEAR(p.ticks(1, TrendHistory::DropPct, Start, Start)[0].value, 3.5, 0.05);
}

// A reconnection: the ticks without a sample are gaps, never zeros, and so is
// a minute without any.
TEST(TrendHistory, ReconnectionGapsStayGaps)
{
    TrendHistory h;
    // Minute 0 sampled, minutes 1 and 2 not (not live), minute 3 again.
    run(h, 5, 0, 80, [](int i) { return i < 20 || i >= 60 ? 7.0 : TrendHistory::Gap; });
    h.beginTick(Start.addSecs(240));
    h.sample(5, values(8));
    const auto ticks = h.ticks(5, TrendHistory::Ready, Start, Start.addSecs(3600));
    ASSERT_EQ(ticks.size(), 81);
    for (int i = 20; i < 60; ++i)
        EXPECT_TRUE(TrendHistory::isGap(ticks[i].value)) << i;
    EXPECT_EQ(ticks[60].value, 7.0);
    const auto minutes = h.minutes(5, TrendHistory::Ready, Start, Start.addSecs(240));
    ASSERT_EQ(minutes.size(), 5);
    EXPECT_EQ(minutes[0].value, 7.0);
    EXPECT_TRUE(TrendHistory::isGap(minutes[1].value));
    EXPECT_TRUE(TrendHistory::isGap(minutes[2].value));
    EXPECT_EQ(minutes[3].value, 7.0);
    EXPECT_EQ(minutes[4].value, 8.0);
    // A campaign that appears later has gaps before it.
    h.beginTick(Start.addSecs(243));
    h.sample(6, values(1));
    EXPECT_TRUE(TrendHistory::isGap(h.ticks(6, TrendHistory::Ready, Start, Start)[0].value));
}

TEST(TrendHistory, BoundedToAnHourOfTicksAndADayOfMinutes)
{
    TrendHistory h;
    // 25 hours of ticks.
    const int ticks = 25 * 1200;
    run(h, 5, 0, ticks, [](int i) { return double(i / 1200); });  // the hour number
    const QDateTime last = Start.addSecs(3 * (ticks - 1));
    const auto hour = h.ticks(5, TrendHistory::Talking, Start, last);
    EXPECT_EQ(hour.size(), TrendHistory::TickSlots);
    EXPECT_EQ(hour.front().value, 24.0);
    const auto day = h.minutes(5, TrendHistory::Talking, Start, last);
    EXPECT_EQ(day.size(), TrendHistory::MinuteSlots + 1);
    // The oldest minute kept is 24 hours before the current one.
    EXPECT_EQ(day.front().at, Start.addSecs(60 * 59));
    EXPECT_EQ(day.front().value, 0.0);
    EXPECT_EQ(day[1].value, 1.0);
    EXPECT_EQ(day.back().value, 24.0);
    // Memory does not grow with time.
    const qint64 bytes = h.memoryBytes();
    run(h, 5, ticks, 1200, [](int) { return 3.0; });
    EXPECT_EQ(h.memoryBytes(), bytes);
    // About 24 KB a campaign.
    h.beginTick(last.addSecs(3 * 1200 + 3));
    h.sample(6, values(1));
    EXPECT_LT(h.memoryBytes() - bytes, 24 * 1024);
    // A campaign silent for a day is forgotten.
    h.beginTick(last.addSecs(3600 + 86400 + 60));
    h.dropStale(last.addSecs(3600 + 86400 + 60));
    EXPECT_FALSE(h.contains(5));
}

// Counts are exact up to 254; a larger value doubles the figure's step, so
// the series stays within 1/254 of its largest value.
TEST(TrendHistory, LargeValuesWidenTheScale)
{
    TrendHistory h;
    run(h, 1, 0, 3, [](int i) { return i == 0 ? 37.0 : i == 1 ? 254.0 : 1000.0; });
    const auto t = h.ticks(1, TrendHistory::InQueue, Start, Start.addSecs(10));
    ASSERT_EQ(t.size(), 3);
    // Within a step of 4 (1000 / 254).
    EXPECT_NEAR(t[0].value, 37.0, 4.0);
    EXPECT_NEAR(t[1].value, 254.0, 4.0);
    EXPECT_NEAR(t[2].value, 1000.0, 4.0);
    run(h, 1, 3, 1, [](int) { return 0.0; });
    EXPECT_EQ(h.latest(1, TrendHistory::InQueue), 0.0);  // a zero stays a zero, not a gap
}

// Figures no centre has: an infinite rate is a gap, a huge one widens the
// scale as far as it goes and stays the largest point; the ones before stay.
TEST(TrendHistory, AbsurdFiguresAreGapsOrTheTopOfTheScale)
{
    const double inf = std::numeric_limits<double>::infinity();
    enum Kind { Gap, Top, Zero };
    const struct
    {
        double value;
        Kind kind;
    } cases[] = {{inf, Gap},           {-inf, Gap},         {TrendHistory::Gap, Gap},
                 {1e308, Top},         {2147483647.0, Top}, {-2147483648.0, Zero}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        TrendHistory h;
        run(h, 1, 0, 3, [&](int i) { return i == 1 ? c.value : 10.0; });
        const auto t = h.ticks(1, TrendHistory::InQueue, Start, Start.addSecs(10));
        ASSERT_EQ(t.size(), 3);
        EXPECT_EQ(TrendHistory::isGap(t[1].value), c.kind == Gap);
        if (c.kind == Top) {
            EXPECT_TRUE(std::isfinite(t[1].value));
            EXPECT_GE(t[1].value, std::max(t[0].value, t[2].value));
        }
        if (c.kind == Zero)
            EXPECT_EQ(t[1].value, 0.0);
        EXPECT_FALSE(TrendHistory::isGap(t[2].value));
    }
}

TEST(TrendHistory, RestoredMinutesFillTheDayBeforeTheFirstTick)
{
    TrendHistory h;
    const QDateTime now = Start.addSecs(3600);
    const qint64 m = TrendHistory::minuteOf(Start);
    h.restoreMinute(5, m, values(12), now);
    h.restoreMinute(5, m + 1, values(13), now);
    h.restoreMinute(5, m - 2000, values(1), now);  // older than a day: ignored
    h.restoreMinute(5, m + 60, values(1), now);    // the current minute: ignored
    h.beginTick(now);
    h.sample(5, values(20));
    const auto minutes = h.minutes(5, TrendHistory::Wrapping, Start, now);
    ASSERT_EQ(minutes.size(), 61);
    EXPECT_EQ(minutes[0].value, 12.0);
    EXPECT_EQ(minutes[1].value, 13.0);
    EXPECT_TRUE(TrendHistory::isGap(minutes[2].value));
    EXPECT_EQ(minutes[60].value, 20.0);
    const auto closed = h.closedMinutes(5, m);
    ASSERT_EQ(closed.size(), 2);
    EXPECT_EQ(closed[1].first, m + 1);
}
