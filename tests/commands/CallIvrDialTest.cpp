// Terminate, the IVR commands, the dial table's Refresh, Refresh All and
// Time Zone, and the Time Zone window's rows and sorting.
#include "support/CommandsFixture.h"

#include "commands/CallIvrCommands.h"
#include "commands/DialTableCommands.h"
#include "commands/TimeZoneTable.h"

#include <QSignalSpy>

using namespace commands_test;

namespace {

// Checks the commands for calls, IVRs and the dial table by filling grids, choosing a current row
// and comparing the frames that sent() returns. Terminate also reads callMenuGrid to know which of
// the two call grids is meant. DialRowTest extends the fixture with two campaigns in the dial
// table, and its time zone test follows a request through the server's answer to a signal. The
// last test uses TimeZoneTable on its own, without a connection.
class CallIvrDialTest : public CommandsTest
{
protected:
    CallIvrCommands calls() { return CallIvrCommands(*state); }
    DialTableCommands dial() { return DialTableCommands(*state, host); }

    // A row of a call grid whose first cell (the call ID) is `callID`.
    void callRow(int grid, const QString& callID)
    {
        GridModel& g = state->grdActiveCalls[size_t(grid)];
        // addItem returns the index of the new row, which makes it the current one whatever the
        // grid held before.
        const int row = g.addItem(callID + QStringLiteral("\tRenewals\t12:00:00"));
        g.setCurrentRow(row);
    }
    // Read from the link at run time, since the refresh messages carry this number.
    int nodeId() const { return link->NodeID(); }
};

TEST_F(CallIvrDialTest, TerminateSendsTheCallOfTheGridThatOpenedTheMenu)
{
    callRow(0, QStringLiteral("41"));
    callRow(1, QStringLiteral("42"));
    // Both grids have a current row, so callMenuGrid alone decides: 1 gives call 42, 0 gives call
    // 41.
    state->callMenuGrid = 1;
    EXPECT_TRUE(calls().Terminate());
    state->callMenuGrid = 0;
    EXPECT_TRUE(calls().Terminate());
    EXPECT_EQ(sent(), (QStringList{"msg 1: 205|2|TERM|42|True|False||False|", "msg 1: 205|2|TERM|41|True|False||False|"}));
}

TEST_F(CallIvrDialTest, ANonNumericCallIsLoggedAndNotSent)
{
    callRow(0, QStringLiteral("4x1"));
    state->callMenuGrid = 0;
    EXPECT_FALSE(calls().Terminate());
    // With no current row the call ID is empty. It is refused like "4x1", and the log line ends
    // after "CallID: ".
    state->grdActiveCalls[1].setCurrentRow(-1);
    state->callMenuGrid = 1;
    EXPECT_FALSE(calls().Terminate());
    EXPECT_EQ(sent(), QStringList{});
    EXPECT_EQ(errors(), (QStringList{"Cannot terminate call. Invalid CallID. CallID: 4x1",
                                     "Cannot terminate call. Invalid CallID. CallID: "}));
}

TEST_F(CallIvrDialTest, IvrResetsAndRefreshes)
{
    GridModel& ivrs = state->grdIVRs;
    ivrs.addItem(QStringLiteral("3\tMain Menu\t17"));
    ivrs.addItem(QStringLiteral("4\tBilling\t2"));
    // Row 0 is the caption, so row 2 is the second IVR added, number 4. ResetAllIvrs puts 0 in the
    // place of that number.
    ivrs.setCurrentRow(2);
    calls().ResetIvr();
    calls().ResetAllIvrs();
    EXPECT_EQ(sent(), (QStringList{"msg 3: 121|4|1", "msg 3: 121|0|1"}));

    calls().RefreshIvrLists();
    EXPECT_EQ(ivrs.Rows(), ivrs.FixedRows()) << "emptied down to the caption row";
    // The first refresh emptied the grid at once, so a row is added again to give the second
    // refresh something to clear.
    ivrs.addItem(QStringLiteral("3\tMain Menu\t17"));
    calls().RefreshIvrs();
    EXPECT_EQ(ivrs.Rows(), ivrs.FixedRows());
    const QString node = QString::number(nodeId());
    EXPECT_EQ(sent(), (QStringList{"msg 3: 119|" + node, "msg 3: 119|" + node + "|1"}))
        << "the two refreshes differ in the sub-system only";
}

TEST_F(CallIvrDialTest, ViewOnlyNeitherTerminatesNorResets)
{
    state->settings.securityMode = 2;
    callRow(0, QStringLiteral("41"));
    state->grdIVRs.addItem(QStringLiteral("3\tMain Menu\t17"));
    // A valid row is chosen, so it is the security mode and not an empty selection that keeps the
    // commands from sending.
    state->grdIVRs.setCurrentRow(1);
    EXPECT_FALSE(calls().Terminate());
    calls().ResetIvr();
    calls().ResetAllIvrs();
    calls().RefreshIvrLists();
    EXPECT_EQ(sent(), QStringList{});
}

// Adds campaigns 12 and 13 with statistics, so that the dial table has rows. row13 stays -1 until
// SetUp looks it up, and tests that use it first assert that it is at least 2.
class DialRowTest : public CallIvrDialTest
{
protected:
    void SetUp() override
    {
        // Must run first, because the campaigns are added to the state that it prepares.
        CallIvrDialTest::SetUp();
        addCampaign(12, QStringLiteral("Spring"), 4);
        addCampaign(13, QStringLiteral("Summer"), 4);
        // The statistics of two campaigns in the dial table.
        process(msg({5, 12, QStringLiteral("x\ty\t100\t3\t40\t5\t6\t2024-03-01T08:00:00\t90")}));
        process(msg({5, 13, QStringLiteral("x\ty\t100\t3\t40\t5\t6\t2024-03-01T08:00:00\t90")}));
        GridModel& g = state->grdDialFiles;
        // The column is found by its caption. The search starts at row 2, past the caption row and
        // the row of field numbers, where a 13 would not mean a campaign.
        row13 = g.findRow(QStringLiteral("13"), g.colIndex(text(6501)), 2);
    }
    int row13 = -1;
};

TEST_F(DialRowTest, RefreshSendsTwelveElementsAndRefreshAllFalse)
{
    ASSERT_GE(row13, 2);
    state->grdDialFiles.setCurrentRow(row13);
    dial().Refresh();
    dial().RefreshAll();
    // Kept in a variable, because sent() returns just the frames gathered since it was last
    // called.
    const QStringList frames = sent();
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[0], "msg 3: 90|13|0|0|0|0|0|0|0|0|0|0");
    // The part after "msg 3: " splits into the message number, the campaign and ten zeros, 12 in
    // all.
    EXPECT_EQ(frames[0].section(": ", 1).split('|').size(), 12);
    EXPECT_EQ(frames[1], "msg 3: 50|False");
}

TEST_F(DialRowTest, ResetDialOpensForTheRowsCampaignWhereAllowed)
{
    ASSERT_GE(row13, 2);
    QList<qint32> opened;
    // ResetDial calls this with the campaign's ID when it is allowed to open, and sends nothing
    // itself.
    const auto open = [&](qint32 id) { opened << id; };
    state->grdDialFiles.setCurrentRow(1);  // the hidden row of field numbers
    EXPECT_FALSE(dial().ResetDial(open));
    state->grdDialFiles.setCurrentRow(row13);
    EXPECT_TRUE(dial().ResetDial(open));
    state->settings.denyResetDial = true;
    EXPECT_FALSE(dial().ResetDial(open));
    state->settings.denyResetDial = false;
    state->settings.securityMode = 1;  // Authenticate: campaign 13 is not authorized
    EXPECT_FALSE(dial().ResetDial(open));
    // In mode 1 the campaign's own flag decides, so the same call now succeeds.
    state->mobjProjects.Find(13)->setAuthorized(true);
    EXPECT_TRUE(dial().ResetDial(open));
    state->settings.securityMode = 2;
    EXPECT_FALSE(dial().ResetDial(open));
    // Two of the six calls were allowed, and both named campaign 13.
    EXPECT_EQ(opened, (QList<qint32>{13, 13}));
    EXPECT_EQ(sent(), QStringList{});
}

TEST_F(DialRowTest, TimeZoneIsRememberedAndAnsweredIntoTheWindow)
{
    ASSERT_GE(row13, 2);
    // The spies are created before the request, since a spy records only signals emitted while it
    // exists.
    QSignalSpy ready(state.get(), &ConsoleState::timeZoneReady);
    QSignalSpy restored(state.get(), &ConsoleState::mousePointerRestored);
    state->grdDialFiles.setCurrentRow(row13);
    dial().TimeZone();
    EXPECT_EQ(sent(), QStringList{"msg 3: 19|13"});
    // The campaign is remembered so that the answer can be matched to it; that is why the answer
    // for 12 below has no effect.
    EXPECT_EQ(state->pendingTimeZoneCampaign, 13);
    EXPECT_TRUE(host.busy);

    server.sendMessage(1, {19, 12, QStringLiteral("EST\tEastern\t5")});  // another campaign: ignored
    // The empty element between the two zones is left out, so two rows reach the window and not
    // three.
    server.sendMessage(1, {19, 13, QStringLiteral("EST\tEastern\t5"), QString(), QStringLiteral("PST\tPacific\t9")});
    // wait() reports only a signal that arrives during the wait. The size check accepts one that
    // came earlier.
    ASSERT_TRUE(ready.wait(5000) || ready.size() == 1);
    ASSERT_EQ(ready.size(), 1);
    EXPECT_EQ(ready[0][0].toString(), "Time Zone for Summer");
    EXPECT_EQ(ready[0][1].toStringList(), (QStringList{"EST\tEastern\t5", "PST\tPacific\t9"}));
    EXPECT_EQ(restored.size(), 1);
    // Cleared once answered, so a repeated answer for 13 would no longer match.
    EXPECT_EQ(state->pendingTimeZoneCampaign, 0);
}

TEST_F(DialRowTest, NoRowSendsNothing)
{
    state->grdDialFiles.setCurrentRow(1);  // the hidden row of field numbers
    dial().Refresh();
    dial().TimeZone();
    EXPECT_EQ(sent(), QStringList{});
    EXPECT_EQ(state->pendingTimeZoneCampaign, 0);
    // The busy pointer must not be set without a request, since no answer would come to restore
    // it.
    EXPECT_FALSE(host.busy);
}

// --- The Time Zone window ---------------------------------------------------------------------

TEST(TimeZoneTableTest, FillsAndSortsByTheClickedColumn)
{
    Texts::setLanguageBase(Texts::EnglishBase);
    TimeZoneTable table;
    EXPECT_EQ(table.caption(), "Time Zone");
    const GridModel& g = table.grid();
    ASSERT_EQ(g.Cols(), 3);
    // Column 0 holds the zone code, such as "EST". It is hidden from view but can still be read
    // through text().
    EXPECT_TRUE(g.colHidden(0));
    EXPECT_EQ(g.text(0, 2), "Total");

    table.CaptionClicked(2);  // no rows: nothing
    // -1 means that no column is sorted; a click on an empty table must not change that.
    EXPECT_EQ(table.sortColumn(), -1);

    table.fill(QStringLiteral("Time Zone for Spring"),
               {QStringLiteral("EST\tEastern\t46"), QStringLiteral("CST\tCentral\t9"), QStringLiteral("PST\tPacific\t150")});
    EXPECT_EQ(table.caption(), "Time Zone for Spring");
    // Reads the rows anew at each call, starting below the caption row, so it shows the order
    // after each click.
    const auto totals = [&] {
        QStringList out;
        for (int row = 1; row < g.Rows(); ++row)
            out << g.text(row, 2);
        return out;
    };
    EXPECT_EQ(totals(), (QStringList{"46", "9", "150"}));
    table.CaptionClicked(2);
    // Compared as text, 9 would come before 46 and 150; by value, descending order is 150, 46, 9.
    EXPECT_EQ(totals(), (QStringList{"150", "46", "9"})) << "first click: descending, by value";
    // A click on the column already sorted reverses its direction.
    table.CaptionClicked(2);
    EXPECT_EQ(totals(), (QStringList{"9", "46", "150"}));
    table.CaptionClicked(2);
    EXPECT_EQ(totals(), (QStringList{"150", "46", "9"}));
    table.CaptionClicked(1);
    EXPECT_EQ(g.text(1, 1), "Pacific") << "another column starts descending";
    EXPECT_EQ(g.text(1, 0), "PST") << "the whole row moves";
}

}  // namespace
