// The figures of the three chart windows, from one grid row each.
#include "support/Printers.h"
#include "support/ViewsFixture.h"

#include "commands/ChartSeries.h"

#include <gtest/gtest.h>

namespace {

class ChartSeriesTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so hiding a row or moving a column in one
    // test can't disturb the others.
    ViewsFixture views;
};

// Names the element type, and its parentheses keep the commas of the list from splitting the
// arguments of an EXPECT_EQ.
QList<qint64> values(std::initializer_list<qint64> v)
{
    return QList<qint64>(v);
}

}  // namespace

TEST_F(ChartSeriesTest, AnAgentAgainstEveryAgentOfItsCampaign)
{
    const auto charts = Charts::agentCallsAndTimes(views.state.grdActiveAgents, views.agentRow(QStringLiteral("Ann")));
    ASSERT_TRUE(charts);
    EXPECT_EQ(charts->caption, "Agent Calls and Times");
    EXPECT_EQ(charts->agentName, "Lee, Ann");
    EXPECT_EQ(charts->campaignName, "Spring Renewals");
    ASSERT_EQ(charts->tabs.size(), 4);

    struct Tab
    {
        const char* caption;
        const char* rowLabel;
        QStringList categories;
        QList<qint64> agent;
        QList<qint64> campaign;  // Ann and Bob; Cy is in another campaign
    };
    // The campaign figures of the first three tabs are sums over the agents. For the talk time,
    // 1*3600 + 2*60 + 3 = 3723 for Ann and 200 for Bob make 3923. The last tab uses the halving
    // average instead, so its campaign figures can lie below those of each agent.
    const Tab expected[] = {
        // 10 calls, 6 contacts, 2 successes give 2, 4 and 4.
        {"Contacts/Successes", "Success/Contact/Non-Contact", {"Successes", "Contacts", "Non-Contact"},
         values({2, 4, 4}), values({7, 9, 14})},
        {"Call Types", "IB/OB/PV/AG/CB", {"Inbound", "Outbound", "Preview", "Agent Generated", "Call Back"},
         values({4, 5, 1, 0, 0}), values({14, 13, 3, 0, 0})},
        // A talk time of 01:02:03 counts 3723 seconds.
        {"Time In Activity", "Activity Times", {"Wait Time", "Talk Time", "Wrap Time", "NotRdy Time", "Break Time"},
         values({600, 3723, 300, 60, 120}), values({700, 3923, 400, 100, 120})},
        // Halving in grid order, Ann then Bob: wait (0+100)/2=50, (50+51)/2=50.
        {"Average Times", "Average Times", {"Avg Wait", "Avg Talk", "Avg Wrap"}, values({100, 30, 50}),
         values({50, 18, 43})},
    };
    for (int i = 0; i < 4; ++i) {
        const Charts::AgentTab& tab = charts->tabs[i];
        SCOPED_TRACE(tab.caption.toStdString());
        EXPECT_EQ(tab.caption, expected[i].caption);
        EXPECT_EQ(tab.agent.title, "Lee, Ann");
        EXPECT_EQ(tab.campaign.title, "All Agents In Spring Renewals");
        EXPECT_EQ(tab.agent.rowLabel, expected[i].rowLabel);
        EXPECT_EQ(tab.agent.categories, expected[i].categories);
        EXPECT_EQ(tab.campaign.categories, expected[i].categories);
        EXPECT_EQ(tab.agent.values, expected[i].agent);
        EXPECT_EQ(tab.campaign.values, expected[i].campaign);
    }
}

TEST_F(ChartSeriesTest, TheCampaignFiguresFollowTheProjectIdOfTheChosenRow)
{
    // Cy alone in campaign 102: the campaign chart is Cy's own figures.
    const auto cy = Charts::agentCallsAndTimes(views.state.grdActiveAgents, views.agentRow(QStringLiteral("Cy")));
    ASSERT_TRUE(cy);
    // With one agent in the campaign the sum over the campaign equals that agent's own figures.
    EXPECT_EQ(cy->tabs[1].campaign.values, cy->tabs[1].agent.values);
    // Halving a single value halves it.
    EXPECT_EQ(cy->tabs[3].campaign.values, values({3, 4, 4}));

    // A hidden agent row still counts in its campaign.
    views.state.grdActiveAgents.setRowHidden(views.agentRow(QStringLiteral("Bob")), true);
    // The charts are built again after the row was hidden, because the earlier result holds the
    // figures of its own call.
    const auto ann = Charts::agentCallsAndTimes(views.state.grdActiveAgents, views.agentRow(QStringLiteral("Ann")));
    EXPECT_EQ(ann->tabs[0].campaign.values, values({7, 9, 14}));

    // No window for a fixed row or a row past the grid.
    EXPECT_FALSE(Charts::agentCallsAndTimes(views.state.grdActiveAgents, 1));
    // Rows() is one more than the last row index, so it is the first row outside the grid.
    EXPECT_FALSE(Charts::agentCallsAndTimes(views.state.grdActiveAgents, views.state.grdActiveAgents.Rows()));
}

TEST(ChartFigures, HalvingAverageAndCountCells)
{
    // The average starts at 0 and for each value becomes half of itself plus the value, in whole
    // numbers. Later values therefore weigh more, and an empty list stays at 0.
    EXPECT_EQ(Charts::halvingAverage({}), 0);
    EXPECT_EQ(Charts::halvingAverage({10}), 5);
    EXPECT_EQ(Charts::halvingAverage({10, 20}), 12);  // (0+10)/2=5, (5+20)/2=12
    EXPECT_EQ(Charts::halvingAverage({20, 10}), 10);  // (0+20)/2=10, (10+10)/2=10: the order counts

    struct Cell
    {
        const char* text;
        qint64 count;
    };
    // The count is the number before the slash, with spaces around it ignored and a minus sign
    // kept: "120/35" gives 120. Where no number stands there, as in "/35" or "n/a", the result is
    // 0.
    const Cell cells[] = {{"120/35", 120}, {"120", 120}, {" 7 ", 7}, {"", 0}, {"/35", 0},
                          {"n/a", 0},      {"-3", -3},   {"12/", 12}};
    for (const Cell& c : cells)
        EXPECT_EQ(Charts::cellCount(QString::fromLatin1(c.text)), c.count) << c.text;

    const QList<Charts::ChartType> types = Charts::chartTypes();
    ASSERT_EQ(types.size(), 3);
    EXPECT_EQ(types[0].name, "3D Bar");
    EXPECT_EQ(types[1].typeNumber, 1);
    // The default is a position in this list and not a type number: its entry has the type number
    // 14.
    EXPECT_EQ(types[Charts::DefaultChartType].name, "2D Pie");
    EXPECT_EQ(types[Charts::DefaultChartType].typeNumber, 14);
    // Takes a position in the list as well. Position 2 is the 2D Pie, and 7 lies past the three
    // entries and counts as no pie.
    EXPECT_TRUE(Charts::isPieType(2));
    EXPECT_FALSE(Charts::isPieType(0));
    EXPECT_FALSE(Charts::isPieType(7));
}

TEST_F(ChartSeriesTest, HistoryRowInTenCategoriesAndInboundAgainstOutbound)
{
    const auto h = Charts::historyCharts(views.state.grdHistory, views.historyRow);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->caption, "History");
    EXPECT_EQ(h->title, "Renewals East");
    EXPECT_EQ(h->history.rowLabel, "History");
    EXPECT_EQ(h->history.categories, (QStringList{"Person", "No Answ", "Busy", "Operator", "Drop", "Ans Mach", "No Tone",
                                                 "Fax/Modem", "Invalid", "Skipped"}));
    // Person is Person + InBound.
    EXPECT_EQ(h->history.values, values({50, 15, 10, 1, 4, 9, 2, 3, 5, 1}));
    EXPECT_EQ(h->inOut.rowLabel, "Inbound vs. Outbound");
    EXPECT_EQ(h->inOut.categories, (QStringList{"Inbound", "Outbound"}));
    EXPECT_EQ(h->inOut.values, values({30, 70}));

    // The columns are found by caption wherever they stand.
    GridModel& grid = views.state.grdHistory;
    // Moves one column to the front. The second category still reads 15, which a lookup by fixed
    // position would not guarantee.
    grid.moveColumn(grid.colIndex(text(6605)), 0);
    EXPECT_EQ(Charts::historyCharts(grid, views.historyRow)->history.values[1], 15);
    EXPECT_FALSE(Charts::historyCharts(grid, 1));  // the hidden row of logical numbers
}

TEST_F(ChartSeriesTest, DialRowInFiveCategoriesCountingThePrimaryFigure)
{
    const auto d = Charts::dialRecordCharts(views.state.grdDialFiles, views.dialRow);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->caption, "Dial Records");
    EXPECT_EQ(d->title, "Renewals West");
    EXPECT_EQ(d->records.rowLabel, "Records");
    EXPECT_EQ(d->records.categories, (QStringList{"Undialed", "Dialing", "Dialed", "CB Today", "CB Beyond"}));
    EXPECT_EQ(d->records.values, values({120, 4, 300, 7, 2}));
    // 120 + 4 + 300 + 7 + 2 = 433.
    EXPECT_EQ(d->records.total(), 433);

    // Spanish captions: the grid built in Spanish is read in Spanish.
    ViewsFixture spanish(Texts::SpanishBase);
    // Read while the language is still Spanish, because the captions looked for must match those
    // the grid was built with.
    const auto es = Charts::dialRecordCharts(spanish.state.grdDialFiles, spanish.dialRow);
    // The language applies to the whole program. It is set back before the assertion, which would
    // leave the test on failure and pass Spanish on to later tests.
    Texts::setLanguageBase(Texts::EnglishBase);
    ASSERT_TRUE(es);
    EXPECT_EQ(es->records.values, values({120, 4, 300, 7, 2}));
}
