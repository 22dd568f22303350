/*
 * Feeds DialHistoryCrc with texts and field lists as they come from the server and checks the
 * dial, history, CRC, IVR and digit grids. The views write into grids that belong to the console
 * state, so the tests read results from there and sometimes change cells or hide agents behind the
 * views' back. The grids must be initialised before the first update, which the fixture does. Bad
 * input ends in one of two ways: the dial table and the arranging of history fields throw to the
 * caller, while CRC and IVR updates write to the error log.
 */
#include "support/LiveFixture.h"

#include "base/Texts.h"
#include "events/DialHistoryCrc.h"
#include "views/GridModel.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>

namespace {

class DialHistoryCrcTest : public ::testing::Test
{
protected:
    DialHistoryCrcTest()
    {
        live.addCampaign(12, QStringLiteral("Spring Sales"));
        live.addCampaign(15, QStringLiteral("Renewals"));
        live.addCampaign(40, QStringLiteral("Elsewhere"), 4, 2);  // another sub-system
        views.InitDialGrid();
        views.InitHistoryGrid();
        views.InitCRCGrids();
        views.InitIVRGrids();
    }

    // Finds the column by its key text, so the same check works after the columns have been
    // rearranged.
    QString dialCell(int row, int textNumber)
    {
        const GridModel& g = live.state.grdDialFiles;
        return g.text(row, g.colIndex(text(textNumber)));
    }

    // Must stand before views: members are constructed in the order of declaration, and views is
    // built on live.state.
    LiveConsole live;
    DialHistoryCrc views{live.state};
};

// "campaign ID \t name \t total \t ..." with 16 fields.
QString historyText(qint32 id, const QString& name, int total)
{
    // With a total of 0 every count is 0; otherwise each field from 3 on holds its own position,
    // so a count that lands in a wrong column can be recognised.
    QStringList f{QString::number(id), name, QString::number(total)};
    for (int k = 3; k < 16; ++k)
        f << QString::number(total ? k : 0);
    return f.join(QLatin1Char('\t'));
}

}  // namespace

// ---- Dial table ------------------------------------------------------------------------------

TEST_F(DialHistoryCrcTest, DialGridColumnsCarryKeysAndLogicalNumbers)
{
    const GridModel& g = live.state.grdDialFiles;
    ASSERT_EQ(g.Cols(), 14);
    // Row 0 shows the headings and hidden row 1 holds each column's logical number, so the first
    // campaign is in row 2.
    EXPECT_EQ(g.FixedRows(), 2);
    EXPECT_TRUE(g.rowHidden(1));
    EXPECT_EQ(g.colKey(8), "Last Import");
    EXPECT_EQ(g.colDataType(8), GridModel::DataType::Date);
    EXPECT_EQ(g.colWidth(0), 1600);
    EXPECT_EQ(g.colWidth(1), 400);

    // A stored order moves the columns; rows keep their cells.
    views.UpdateDialGrid(12, QStringLiteral("a\tb\t5\t1\t2\t3\t4\t2024-03-01T08:00:00\t9"));
    // Moves logical column 8 to the front and shifts columns 0 to 7 one place right. The campaign
    // name, logical column 0, is therefore expected at position 1.
    QStringList order;
    for (int n : {8, 0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13})
        order << QString::number(n);
    views.InitDialGrid(order);
    EXPECT_EQ(g.text(0, 0), "Last Import");
    EXPECT_EQ(g.text(1, 0), "8");
    EXPECT_EQ(g.text(2, 1), "Spring Sales");
    EXPECT_EQ(views.dialColumnOrder(), order);
    // Figures told after the move land in the columns of their keys.
    views.UpdateDialGrid(12, QStringLiteral("a\tb\t6\t1\t2\t3\t4\t2024-03-02T08:00:00\t10"));
    EXPECT_EQ(dialCell(2, 6500), "Spring Sales");
    EXPECT_EQ(dialCell(2, 6502), "10");
    EXPECT_EQ(dialCell(2, 6503), "6");
    EXPECT_EQ(dialCell(2, 6508), "3/2/2024 8:00:00 AM");
    // An order that is not an arrangement of 0..13 gives the default one.
    views.InitDialGrid({QStringLiteral("3"), QStringLiteral("3")});
    EXPECT_EQ(g.text(1, 0), "0");
}

TEST_F(DialHistoryCrcTest, NineFieldsSetTheMainCountersAndKeepTheAltCounters)
{
    clsProject& p = *live.state.mobjProjects.Find(12);
    p.setNotCalledAlt(77);
    p.setEligibleAlt(66);
    // After two leading texts come not called, calling, called, callbacks today, callbacks beyond,
    // last import and eligible. "x" and "y" do not show up in the row: name and ID come from the
    // campaign in the model.
    views.UpdateDialGrid(12, QStringLiteral("x\ty\t100\t3\t40\t5\t6\t3/1/2024 8:30:00 AM\t90"));
    EXPECT_EQ(p.NotCalled(), 100);
    EXPECT_EQ(p.Calling(), 3);
    EXPECT_EQ(p.Called(), 40);
    EXPECT_EQ(p.CBToday(), 5);
    EXPECT_EQ(p.CBBeyond(), 6);
    EXPECT_EQ(p.Eligible(), 90);
    EXPECT_EQ(p.NotCalledAlt(), 77);
    EXPECT_EQ(p.EligibleAlt(), 66);
    EXPECT_EQ(dialCell(2, 6500), "Spring Sales");
    EXPECT_EQ(dialCell(2, 6501), "12");
    EXPECT_EQ(dialCell(2, 6502), "90");
    // The short form says nothing about the alternate counters, so the cell shows the 77 that the
    // model already had.
    EXPECT_EQ(dialCell(2, 6510), "77");
    EXPECT_EQ(dialCell(2, 6508), "3/1/2024 8:30:00 AM");

    // Five more fields at the end carry the alternate counters. A date without a time is shown
    // without one.
    views.UpdateDialGrid(12, QStringLiteral("x\ty\t1\t2\t3\t4\t5\t2024-03-01\t6\t11\t12\t13\t14\t15"));
    EXPECT_EQ(p.NotCalledAlt(), 11);
    EXPECT_EQ(p.CalledAlt(), 12);
    EXPECT_EQ(p.CBTodayAlt(), 13);
    EXPECT_EQ(p.CBBeyondAlt(), 14);
    EXPECT_EQ(p.EligibleAlt(), 15);
    EXPECT_EQ(live.state.grdDialFiles.Rows(), 3);  // the same row
    EXPECT_EQ(dialCell(2, 6508), "3/1/2024");
}

TEST_F(DialHistoryCrcTest, NeverImportedShowsNoDateAndOtherSystemsAreIgnored)
{
    // 1/1/2000 stands for "no import yet" and leaves the date cell empty.
    views.UpdateDialGrid(12, QStringLiteral("x\ty\t1\t0\t0\t0\t0\t1/1/2000\t1"));
    EXPECT_EQ(dialCell(2, 6508), "");
    views.UpdateDialGrid(40, QStringLiteral("x\ty\t1\t0\t0\t0\t0\t1/1/2000\t1"));
    views.UpdateDialGrid(99, QStringLiteral("x\ty\t1\t0\t0\t0\t0\t1/1/2000\t1"));
    // Two fixed rows and campaign 12. Campaign 40 of the other sub-system and the unknown 99 added
    // nothing and raised no error.
    EXPECT_EQ(live.state.grdDialFiles.Rows(), 3);
    // A text that does not read fails to the dispatcher.
    EXPECT_THROW(views.UpdateDialGrid(12, QStringLiteral("x\ty\tmany")), std::exception);
    EXPECT_THROW(views.UpdateDialGrid(12, QStringLiteral("x\ty\t1\t0\t0\t0\t0\tyesterday\t1")), std::exception);
}

TEST_F(DialHistoryCrcTest, EmptyDialTablesHideWhileTheOptionIsOn)
{
    views.UpdateDialGrid(12, QStringLiteral("x\ty\t0\t0\t0\t0\t0\t1/1/2000\t0"));
    // The single 1 is the called count. One counter above zero is enough to keep the row in view,
    // while campaign 12 with nothing but zeros is hidden.
    views.UpdateDialGrid(15, QStringLiteral("x\ty\t0\t0\t1\t0\t0\t1/1/2000\t0"));
    GridModel& g = live.state.grdDialFiles;
    EXPECT_TRUE(g.rowHidden(2));
    EXPECT_FALSE(g.rowHidden(3));
    // The option is already on in a new object. Switching it has to act on the rows that exist,
    // without waiting for the next update.
    views.setHideZeroCallRecords(false);
    EXPECT_FALSE(g.rowHidden(2));
    views.setHideZeroCallRecords(true);
    EXPECT_TRUE(g.rowHidden(2));
    EXPECT_FALSE(g.rowHidden(3));
}

// ---- History -----------------------------------------------------------------------------------

TEST_F(DialHistoryCrcTest, HistoryFieldsFollowTheColumnOrder)
{
    // Swaps the first two and the last two columns. Field 15, with value 150, must therefore come
    // out at position 14, and field 14 at position 15.
    QStringList order;
    for (int n : {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 14})
        order << QString::number(n);
    views.InitHistoryGrid(order);
    QStringList f;
    for (int k = 0; k < 16; ++k)
        f << (k < 2 ? QStringLiteral("f%1").arg(k) : QString::number(k * 10));
    const QStringList arranged = views.ArrangeHistoryFields(f.join('\t')).split('\t');
    EXPECT_EQ(arranged[0], "f1");
    EXPECT_EQ(arranged[1], "f0");
    EXPECT_EQ(arranged[14], "150");
    EXPECT_EQ(arranged[15], "140");
    EXPECT_TRUE(live.state.grdHistory.colHidden(1));  // the campaign ID column
    // Two fields cannot fill sixteen columns, so the text is refused by an exception.
    EXPECT_THROW(views.ArrangeHistoryFields(QStringLiteral("1\t2")), std::exception);
}

TEST_F(DialHistoryCrcTest, HistoryReplacesEveryRowOfTheCampaignAndHidesZeroTotals)
{
    GridModel& g = live.state.grdHistory;
    views.UpdateHistoryGrid(12, historyText(12, QStringLiteral("Spring Sales"), 0));
    ASSERT_EQ(g.Rows(), 3);
    EXPECT_TRUE(g.rowHidden(2));
    // Added to the grid directly, to have two rows for one campaign. The next update must rewrite
    // both and not stop at the first match; both then come into view, as their total is no longer
    // 0.
    g.addItem(historyText(12, QStringLiteral("Spring Sales"), 0));  // a second row of the campaign
    views.UpdateHistoryGrid(12, historyText(12, QStringLiteral("Spring Sales"), 9));
    ASSERT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.text(2, 2), "9");
    EXPECT_EQ(g.text(3, 2), "9");
    EXPECT_FALSE(g.rowHidden(2));
    EXPECT_FALSE(g.rowHidden(3));

    views.UpdateHistoryGrid(15, historyText(15, QStringLiteral("Renewals"), 0));
    views.UpdateHistoryGrid(40, historyText(40, QStringLiteral("Elsewhere"), 3));
    ASSERT_EQ(g.Rows(), 5);
    EXPECT_TRUE(g.rowHidden(4));
    views.setHideZeroHistory(false);
    EXPECT_FALSE(g.rowHidden(4));
}

// A history count that is no whole number of 32 bits leaves its cell empty
// and is said once for the campaign and column, however often it comes.
TEST_F(DialHistoryCrcTest, HistoryCountsThatAreNoCountsAreLeftEmpty)
{
    GridModel& g = live.state.grdHistory;
    const int total = g.colIndex(QStringLiteral("Total"));
    const int busy = g.colIndex(QStringLiteral("Busy"));
    // The last two texts are whole numbers within 32 bits, and so are shown as sent, even the
    // negative one.
    for (const char* bad : {"nan", "inf", "1e308", "2147483648", "abc", "", "-5", "2147483647"}) {
        SCOPED_TRACE(bad);
        QStringList f = historyText(12, QStringLiteral("Spring Sales"), 7).split(QLatin1Char('\t'));
        f[6] = QString::fromLatin1(bad);  // Busy
        for (int i = 0; i < 2; ++i)
            views.UpdateHistoryGrid(12, f.join(QLatin1Char('\t')));
        const bool count = QByteArray(bad) == "-5" || QByteArray(bad) == "2147483647";
        EXPECT_EQ(g.text(2, busy), count ? QString::fromLatin1(bad) : QString());
        EXPECT_EQ(g.text(2, total), "7");
    }
    // Six bad texts were sent twice each, twelve messages in all, and a single line remains. The
    // different texts do not count as separate complaints, because the line is tied to the
    // campaign and column.
    EXPECT_EQ(errorTexts(live.state).filter(QStringLiteral("campaign 12: the Busy count is no figure")).size(), 1)
        << errorTexts(live.state).join('\n').toStdString();
}

// ---- CRCs ----------------------------------------------------------------------------------------

TEST_F(DialHistoryCrcTest, NewCrcNamesAddColumnsWithZerosElsewhere)
{
    GridModel& g = live.state.grdCRCs[0];
    // Fields are campaign ID, name and then pairs of result name and count. "Sale" makes column 3
    // and "No Answer!" column 4; a row that has no count for a column shows 0 in it.
    views.UpdateCRCGrid({"12", "Spring Sales", "Sale", "4"});
    views.UpdateCRCGrid({"15", "Renewals", "No Answer!", "7"});
    ASSERT_EQ(g.Cols(), 5);
    EXPECT_EQ(g.rowText(1), "1\t12\tSpring Sales\t4\t0");
    EXPECT_EQ(g.rowText(2), "1\t15\tRenewals\t0\t7");
    EXPECT_EQ(g.colWidth(3), 600);   // 4 characters
    EXPECT_EQ(g.colWidth(4), 1500);  // 10 characters
    EXPECT_EQ(g.colAlign(4), GridModel::Align::Center);
    EXPECT_EQ(live.state.campaignCrcNames, (QStringList{"Sale", "No Answer!"}));
    EXPECT_TRUE(live.state.crcChangedFlag);

    // The campaign keeps one row, before and after the totals exist.
    views.UpdateCRCGrid({"12", "Spring Sales", "Sale", "5", "No Answer!", "1"});
    EXPECT_EQ(g.Rows(), 3);
    // This adds the total row at the end. The update after it has to find campaign 12 in its old
    // row and keep the totals below the campaigns.
    views.RefreshCRCGrid(0);
    views.UpdateCRCGrid({"12", "Spring Sales", "Sale", "6"});
    ASSERT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.rowText(1), "1\t12\tSpring Sales\t6\t1");
    EXPECT_EQ(g.text(3, 2), "Total:");

    // A new campaign goes above the total row.
    live.addCampaign(16, QStringLiteral("Winback"));
    views.UpdateCRCGrid({"16", "Winback", "Sale", "2"});
    EXPECT_EQ(g.text(3, 1), "16");
    EXPECT_TRUE(DialHistoryCrc::isTotalRow(g, 4));
    // A column is 150 wide for each character of its name but at least 600: two characters would
    // make 300 and are raised to 600, ten make 1500.
    EXPECT_EQ(DialHistoryCrc::crcColumnWidth(QStringLiteral("AB")), 600);
    EXPECT_EQ(DialHistoryCrc::crcColumnWidth(QStringLiteral("ABCDEFGHIJ")), 1500);
}

TEST_F(DialHistoryCrcTest, CampaignsOutsideTheViewAddNothing)
{
    views.UpdateCRCGrid({"40", "Elsewhere", "Sale", "4"});
    views.UpdateCRCGrid({"99", "Unknown", "Sale", "4"});
    EXPECT_EQ(live.state.grdCRCs[0].Rows(), 1);
    views.UpdateCRCGrid({"12", "Spring Sales", "Sale", "many"});
    const QStringList errors = errorTexts(live.state);
    // Exactly two lines, both from the unreadable count, so the campaigns outside the view were
    // passed over without any report.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0], "Error: UpdateCRCGrid");
    EXPECT_TRUE(errors[1].startsWith("13::"));
}

TEST_F(DialHistoryCrcTest, RefreshBuildsTotalsAndHidesZeroRowsAndColumns)
{
    GridModel& g = live.state.grdCRCs[0];
    views.UpdateCRCGrid({"12", "Spring Sales", "Sale", "4", "Busy", "0"});
    views.UpdateCRCGrid({"15", "Renewals", "Sale", "0", "Busy", "0"});
    // The "Sale" column adds up to 4 + 0 and stays. "Busy" adds up to 0 and is hidden, and so is
    // the Renewals row, which has only zeros.
    views.RefreshCRCGrid(0);
    ASSERT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.rowText(3), "\t\tTotal:\t4\t0");
    EXPECT_TRUE(g.rowBold(3));
    EXPECT_EQ(g.cellAlign(3, 3), GridModel::Align::Center);
    EXPECT_FALSE(g.rowHidden(1));
    EXPECT_TRUE(g.rowHidden(2));
    EXPECT_FALSE(g.colHidden(3));
    EXPECT_TRUE(g.colHidden(4));
    EXPECT_FALSE(live.state.crcChangedFlag);

    // A count for a hidden column shows it again; switching the option off shows all.
    views.UpdateCRCGrid({"15", "Renewals", "Busy", "2"});
    EXPECT_FALSE(g.colHidden(4));
    views.setHideZeroCRCs(false);
    EXPECT_FALSE(g.rowHidden(2));
    // The count goes back to 0. With the option off the column stays in view although its total is
    // 0 again.
    views.UpdateCRCGrid({"15", "Renewals", "Busy", "0"});
    views.setHideZeroCRCs(false);
    EXPECT_FALSE(g.colHidden(4));
    EXPECT_EQ(g.rowText(3), "\t\tTotal:\t4\t0");
}

TEST_F(DialHistoryCrcTest, AgentCrcsNeedADisplayableCampaignAndKeepTheirTotals)
{
    GridModel& g = live.state.grdCRCs[1];
    // The campaign is given by name here, not by ID. A name the model does not know adds no row.
    views.UpdateAgentCRCGrid({"501", "Ann Lee", "No Such Campaign", "Sale", "3"});
    views.UpdateAgentCRCGrid({"501", "Ann Lee", "Elsewhere", "Sale", "3"});  // other sub-system: still shown
    ASSERT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.rowText(1), "1\t501\tAnn Lee\tElsewhere\t3");
    EXPECT_TRUE(g.colHidden(3));
    // No refresh was asked for: the agent grid keeps its total row with each update, unlike the
    // campaign grid, which gets one from RefreshCRCGrid.
    EXPECT_EQ(g.rowText(2), "\t\tTotal:\t\t3");

    views.UpdateAgentCRCGrid({"502", "Bob Roe", "Spring Sales", "Sale", "2", "Busy", "1"});
    views.UpdateAgentCRCGrid({"501", "Ann Lee", "Elsewhere", "Sale", "5"});
    ASSERT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.rowText(1), "1\t501\tAnn Lee\tElsewhere\t5\t0");
    EXPECT_EQ(g.rowText(2), "1\t502\tBob Roe\tSpring Sales\t2\t1");
    EXPECT_EQ(g.rowText(3), "\t\tTotal:\t\t7\t1");
    EXPECT_EQ(live.state.agentCrcNames, (QStringList{"Sale", "Busy"}));

    // New rows take the agent view filter; refreshing keeps hidden agents hidden.
    for (qint32 id : {502, 503, 504})
        live.addAgent(id, QStringLiteral("A%1").arg(id), 2, 12);
    live.state.grdActiveAgents.bind(&live.state.mobjActiveAgents);
    // Agent 503 is hidden before it has a CRC row, agent 504 only after its row was made. That
    // tells the filter taken on adding a row from the one taken on refreshing.
    live.state.grdActiveAgents.setAgentHidden(503, true);
    views.UpdateAgentCRCGrid({"503", "Cy Poe", "Spring Sales", "Sale", "1"});
    EXPECT_TRUE(g.rowHidden(3));
    views.UpdateAgentCRCGrid({"504", "Di Fox", "Spring Sales", "Sale", "1"});
    live.state.grdActiveAgents.setAgentHidden(504, true);
    views.UpdateAgentCRCGrid({"504", "Di Fox", "Spring Sales", "Sale", "1"});
    EXPECT_FALSE(g.rowHidden(4));  // only a new row takes the filter
    live.state.grdActiveAgents.setAgentHidden(502, true);
    views.setHideZeroCRCs(false);
    EXPECT_FALSE(g.rowHidden(1));
    EXPECT_TRUE(g.rowHidden(2));
    EXPECT_TRUE(g.rowHidden(3));
    EXPECT_TRUE(g.rowHidden(4));
    // 5 + 2 + 1 + 1 = 9: hidden agents still count in the totals.
    EXPECT_EQ(g.rowText(5), "\t\tTotal:\t\t9\t1");
}

// The total row follows each record by the counts it changed: after any run
// of records (new agents, new result codes, counts going up and down, a column
// moved by the supervisor) it holds what summing every row gives.
TEST_F(DialHistoryCrcTest, AgentCrcTotalsAlwaysSumTheRows)
{
    GridModel& g = live.state.grdCRCs[1];
    const QStringList codes{"Sale", "Busy", "NoAnswer", "Fax", "Callback"};
    // A fixed seed gives the same run every time, so a failure at some step can be repeated. The
    // arithmetic wraps at 32 bits by design, and the shift drops the low bits, which repeat in
    // short cycles in a generator of this kind.
    quint32 seed = 20261214u;
    auto next = [&](quint32 n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int step = 0; step < 300; ++step) {
        // Columns 0 to 3 are fixed, so more than six columns means at least three result codes.
        // The last one is moved to the front of them, after which a column's place no longer
        // follows from the order in which the names came.
        if (step == 150 && g.Cols() > 6)
            g.moveColumn(g.Cols() - 1, 4);
        const int agent = 500 + int(next(25));
        QStringList fields{QString::number(agent), QStringLiteral("Agent %1").arg(agent), "Spring Sales"};
        // One to three pairs with counts from 0 to 39. The same code may be drawn twice in one
        // record, so the total has to follow the row through both changes.
        for (quint32 k = 0, n = 1 + next(3); k < n; ++k)
            fields << codes[int(next(quint32(codes.size())))] << QString::number(next(40));
        views.UpdateAgentCRCGrid(fields);

        const int total = g.Rows() - 1;
        ASSERT_GE(total, 2);
        ASSERT_NE(g.text(total, 0), "1") << "the total row stays last";
        EXPECT_EQ(g.text(total, 2), "Total:");
        EXPECT_TRUE(g.rowBold(total));
        for (int col = 4; col < g.Cols(); ++col) {
            qint64 sum = 0;
            for (int row = 1; row < total; ++row)
                sum += g.text(row, col).toLongLong();
            ASSERT_EQ(g.text(total, col), QString::number(sum)) << "step " << step << ", column " << col;
        }
    }
    // The heading, 25 agents and the total. The run is long enough to draw each agent, and none
    // has a second row.
    EXPECT_EQ(g.Rows(), 27);
}

TEST_F(DialHistoryCrcTest, CrcColumnsComeBackInTheirStoredOrder)
{
    views.UpdateCRCGrid({"12", "Spring Sales", "Sale", "4", "Busy", "1", "Fax", "0"});
    LiveConsole other;
    other.state.campaignCrcNames = live.state.campaignCrcNames;
    DialHistoryCrc fresh(other.state);
    // The stored order names two of the three known results. They come first in that order, and
    // "Busy", which it does not mention, follows at the end.
    fresh.InitCRCGrids({QStringLiteral("Fax"), QStringLiteral("Sale")});
    const GridModel& g = other.state.grdCRCs[0];
    ASSERT_EQ(g.Cols(), 6);
    EXPECT_EQ(g.text(0, 2), "Campaign");
    EXPECT_EQ(g.text(0, 3), "Fax");
    EXPECT_EQ(g.text(0, 4), "Sale");
    EXPECT_EQ(g.text(0, 5), "Busy");
    EXPECT_EQ(g.colWidth(2), 2000);
    EXPECT_EQ(other.state.grdCRCs[1].colWidth(2), 3000);
}

// ---- IVRs ------------------------------------------------------------------------------------------

TEST_F(DialHistoryCrcTest, IvrCountsAddUpdateAndRemoveRows)
{
    GridModel& g = live.state.grdIVRs;
    views.UpdateIVRs(7, QStringLiteral("Main Menu"), QStringLiteral("0"));
    EXPECT_EQ(g.Rows(), 1);  // a zero count for a routine without a row adds nothing
    views.UpdateIVRs(7, QStringLiteral("Main Menu"), QStringLiteral("3"));
    views.UpdateIVRs(8, QStringLiteral("Billing"), QStringLiteral("2"));
    ASSERT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.rowText(1), "7\tMain Menu\t3");
    views.UpdateIVRs(7, QStringLiteral("Main Menu 2"), QStringLiteral("5"));
    EXPECT_EQ(g.rowText(1), "7\tMain Menu 2\t5");
    // A zero count takes away the row of a known routine, and routine 8 moves up into row 1.
    views.UpdateIVRs(7, QStringLiteral("Main Menu"), QStringLiteral("0"));
    ASSERT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.text(1, 0), "8");

    views.UpdateIVRs(9, QStringLiteral("Odd"), QStringLiteral("lots"));
    EXPECT_EQ(errorTexts(live.state).value(0), "Error: UpdateIVRs");
    EXPECT_EQ(g.Rows(), 2);
}

TEST_F(DialHistoryCrcTest, DigitLinesReplaceTheirRows)
{
    GridModel& g = live.state.grdGDs;
    // The rows are numbered up to 20 from the start. Lines replace rows from the top, and row 3,
    // for which no line came, keeps its number.
    EXPECT_EQ(g.text(20, 0), "20");
    views.ShowIVRDigits(QStringLiteral("1\tSales\t12\r\n2\tSupport\t4"));
    EXPECT_EQ(g.rowText(1).left(11), "1\tSales\t12\t");
    EXPECT_EQ(g.text(2, 1), "Support");
    EXPECT_EQ(g.text(3, 0), "3");
    QStringList many;
    for (int i = 0; i < 25; ++i)
        many << QString::number(i);
    // 25 lines are more than the 20 prepared rows, so the grid has to grow: 25 rows and the
    // heading. The lines count from 0, hence "24" in row 25.
    views.ShowIVRDigits(many.join(QStringLiteral("\r\n")));
    EXPECT_EQ(g.Rows(), 26);
    EXPECT_EQ(g.text(25, 0), "24");
}

TEST_F(DialHistoryCrcTest, DialStatisticsAreAskedOfCallControl)
{
    // Without a link there is nowhere to send the request, and the call throws.
    EXPECT_THROW(views.RequestDialStats(true), std::exception);
    RecordingServer server;
    auto link = server.connect();
    ASSERT_TRUE(link);
    live.state.setLink(link.get());
    views.RequestDialStats(true);
    views.RequestDialStats(false);
    // The frames arrive over a connection, so both must be waited for before the recorded ones are
    // read.
    ASSERT_TRUE(server.waitForFrames(2));
    EXPECT_EQ(server.frames[0].route, 3);
    EXPECT_EQ(server.frames[0].body, "50|True|");
    EXPECT_EQ(server.frames[1].body, "50|False|");
}

// The totals read plain counts the short way; every other cell text still
// counts as the general number reader (or the locale's) reads it.
TEST_F(DialHistoryCrcTest, TotalsReadEveryFormOfCellAsBefore)
{
    GridModel& g = live.state.grdCRCs[0];
    views.UpdateCRCGrid({"12", "Spring Sales", "Sale", "4"});
    views.UpdateCRCGrid({"15", "Renewals", "Sale", "0"});
    const QStringList cells{"0",   "7",    "125",  "007", " 12 ", "-3",  "2.5", "1,500",
                            "1e3", "abc",  "",     "999999999999999", "9999999999999999", "+4"};
    // The reference for the expected totals: plain notation first, then the locale's, which
    // accepts "1,500" as 1500 where group separators are in use. Empty, unreadable and infinite
    // values count as 0.
    const auto general = [](const QString& cell) {
        const QString t = cell.trimmed();
        if (t.isEmpty())
            return 0.0;
        bool ok = false;
        double v = t.toDouble(&ok);
        if (!ok)
            v = QLocale().toDouble(t, &ok);
        return ok && std::isfinite(v) ? v : 0.0;
    };
    for (const QString& a : cells) {
        g.setText(1, 3, a);
        // The second row adds 1, so "abc" must give a total of 1 and "1e3" one of 1001. For "2.5"
        // the sum 3.5 is rounded after adding, away from zero, to 4.
        g.setText(2, 3, QStringLiteral("1"));
        views.RefreshCRCGrid(0);
        ASSERT_TRUE(DialHistoryCrc::isTotalRow(g, g.Rows() - 1));
        EXPECT_EQ(g.text(g.Rows() - 1, 3), QString::number(std::llround(general(a) + 1))) << a.toStdString();
    }
}
