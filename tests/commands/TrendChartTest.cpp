// The trend window of a campaign without its window: the series of a period,
// the warning levels drawn with it and the CSV.
#include "support/LiveFixture.h"

#include "alerts/Warnings.h"
#include "base/Texts.h"
#include "commands/TrendChart.h"

#include <gtest/gtest.h>

namespace {

// Feeds half an hour of samples for one campaign into the trend history and checks what is derived
// from it: the points of a period, the warning levels drawn beside them, and the CSV records. All
// tests read the history built in the constructor, so their indexes and values follow from its
// loop.
class TrendChartTest : public ::testing::Test
{
protected:
    TrendChartTest()
    {
        Warnings::InitializeWarnings(live.state.mcolWarnings, false);
        live.addCampaign(12, QStringLiteral("Sales"));
        // 30 minutes of ticks, a reconnection between minutes 10 and 15.
        const QDateTime start = live.clock.localNow();
        // 600 ticks of 3 seconds make 30 minutes. Ticks 200 to 299 are begun but get no sample,
        // which is what makes them gaps.
        for (int i = 0; i < 600; ++i) {
            live.state.trend.beginTick(start.addSecs(3 * i));
            if (i < 200 || i >= 300) {
                TrendHistory::Values v;
                // Integer division gives the minute of the tick: tick 20 holds 1.0 and tick 599
                // holds 29.0.
                v.fill(double(i / 20));
                live.state.trend.sample(12, v);
            }
        }
    }
    LiveConsole live;
};

}  // namespace

TEST_F(TrendChartTest, AnHourOfTicksOrLongerPeriodsOfMinutes)
{
    const auto hour = TrendChart::series(live.state, 12, TrendHistory::InQueue, 1);
    EXPECT_EQ(hour.campaign, "Sales");
    EXPECT_EQ(hour.figure, "In queue");
    EXPECT_EQ(hour.points.size(), 600);
    EXPECT_TRUE(TrendHistory::isGap(hour.points[250].value));
    // The end is the time of the last tick, 1797 seconds after the start; the clock itself has not
    // moved.
    EXPECT_EQ(hour.to, live.clock.localNow().addSecs(3 * 599));
    const auto day = TrendChart::series(live.state, 12, TrendHistory::InQueue, 24);
    // A day is drawn by minute: 1440 steps, with both ends included.
    EXPECT_EQ(day.points.size(), 24 * 60 + 1);
    EXPECT_EQ(TrendChart::caption(live.state, 12), "Trend - Sales");
}

TEST_F(TrendChartTest, WarningLevelsOfTheFiguresThatHaveThem)
{
    clsWarning* drop = live.state.mcolWarnings.Item(QStringLiteral("Percent_Drop"));
    drop->setFirstWarning(3);
    drop->setSecondWarning(5);
    EXPECT_TRUE(TrendChart::levels(live.state, 12, TrendHistory::InQueue).isEmpty());  // off
    const auto levels = TrendChart::levels(live.state, 12, TrendHistory::DropPct);
    ASSERT_EQ(levels.size(), 2);
    EXPECT_EQ(levels[0].name, "Percent_Drop 1st warning");
    EXPECT_EQ(levels[1].value, 5.0);
    EXPECT_EQ(levels[1].color, 255u);
    // Calls per minute: the items of the campaign's direction.
    live.state.mcolWarnings.Item(QStringLiteral("IB_PerMinute_Under"))->setFirstWarning(2);
    // Both directions have a level set, so the result shows which one is picked. The campaign
    // counts as outbound until `setIPM(3)` below.
    live.state.mcolWarnings.Item(QStringLiteral("OB_PerMinute_Over"))->setFirstWarning(40);
    EXPECT_EQ(TrendChart::levels(live.state, 12, TrendHistory::CallsPerMinute).front().name,
              "OB_PerMinute_Over 1st warning");
    live.state.mobjProjects.Find(12)->setIPM(3);
    EXPECT_EQ(TrendChart::levels(live.state, 12, TrendHistory::CallsPerMinute).front().name,
              "IB_PerMinute_Under 1st warning");
}

TEST_F(TrendChartTest, CsvHasEveryFigureAndEmptyFieldsForGaps)
{
    const auto records = TrendChart::records(live.state, 12, 1, QLocale::c());
    // One header and 600 ticks, so record n holds tick n - 1: record 21 is tick 20, with the value
    // 1.0.
    ASSERT_EQ(records.size(), 601);
    EXPECT_EQ(records[0].size(), 1 + TrendHistory::FigureCount);
    EXPECT_EQ(records[0][0], "Time");
    EXPECT_EQ(records[0][2], "Drop %");
    EXPECT_EQ(records[1][0], "2024-03-05 10:00:00");
    EXPECT_EQ(records[21][4], "1.0");
    EXPECT_EQ(records[251][4], "");  // the reconnection
}
