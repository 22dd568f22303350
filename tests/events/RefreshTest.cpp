/*
 * Drives Refresh by calling tick and statusTick directly, so no test waits for a timer. A tick
 * counts the active agents into their campaigns and groups, writes the summary and ACD grids,
 * sorts the agent grid, colours warnings with their sounds, banner and notices, samples trends,
 * and runs a watchdog that asks for a reconnection. The fixture supplies the grids, warnings and
 * clock these steps share. Much of the behaviour lies between ticks, so many tests change a
 * figure, tick again and compare.
 */
#include "support/LiveFixture.h"

#include "alerts/Warnings.h"
#include "base/TextHelpers.h"
#include "base/Texts.h"
#include "events/DialHistoryCrc.h"
#include "events/Refresh.h"
#include "events/SoundPlayer.h"
#include "views/AgentFields.h"
#include "views/AgentGridModel.h"
#include "views/GridModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class RefreshTest : public ::testing::Test
{
protected:
    RefreshTest()
    {
        // A tick does nothing while the warning collection is empty, so each test starts with it
        // filled.
        Warnings::InitializeWarnings(live.state.mcolWarnings, false);
        // The tick writes cells by column number, so the grids must be wide enough beforehand: the
        // summary is written up to column 13.
        GridModel& summary = live.state.grdProjects[2];
        summary.setCols(14);
        summary.setRows(1);
        GridModel& acd = live.state.grdProjects[3];
        acd.setCols(22);
        acd.setRows(1);
        live.state.grdActiveAgents.bind(&live.state.mobjActiveAgents);
    }

    // A top-level campaign with its rows in the summary and ACD grids.
    clsProject& campaign(qint32 id, const QString& name, qint32 st = 4)
    {
        clsProject& p = live.addCampaign(id, name, st);
        const QString key = QString::number(id);
        // The rows mirror what the console shows: name, then the ID twice. The ACD row carries a
        // further "P".
        live.state.grdProjects[2].addItem(name + '\t' + key + '\t' + key);
        live.state.grdProjects[3].addItem(name + '\t' + key + '\t' + key + "\tP");
        return p;
    }
    // Appends the empty last row to both grids. Call it once, after the last campaign or group
    // row, because addItem adds at the end.
    void closeGrids()
    {
        live.state.grdProjects[2].addItem(QString());
        live.state.grdProjects[3].addItem(QString());
    }
    QString summary(qint32 id, int col)
    {
        const GridModel& g = live.state.grdProjects[2];
        // Looks the row up by campaign ID, so a test does not depend on the order in which rows
        // were added.
        return g.text(g.findRow(QString::number(id), 1), col);
    }

    LiveConsole live;
    DialHistoryCrc views{live.state};
    // Declared last because it takes both members above; it is also destroyed before them.
    Refresh refresh{live.state, views};
};

}  // namespace

struct TimeText
{
    const char* text;
    qint64 seconds;
};
class TimeTexts : public ::testing::TestWithParam<TimeText>
{
};
TEST_P(TimeTexts, Seconds)
{
    EXPECT_EQ(TimeTextToSeconds(QString::fromLatin1(GetParam().text)), GetParam().seconds) << GetParam().text;
}
// Two parts are hours and minutes, so "02:30" is 9000, while three include seconds. Without AM or
// PM a part may exceed its usual range: "00:62:05" is 3725. With PM, 1:05 becomes 13:05, and 13:00
// is refused. Unreadable text gives 0, so a caller cannot tell it from midnight.
INSTANTIATE_TEST_SUITE_P(Texts, TimeTexts,
                         ::testing::Values(TimeText{"01:05:00", 3900}, TimeText{"00:00:00", 0},
                                           TimeText{"00:02:30", 150}, TimeText{"02:30", 9000},
                                           TimeText{"23:59:59", 86399}, TimeText{"25:01:01", 90061},
                                           TimeText{"00:62:05", 3725}, TimeText{"1:05 PM", 46800 + 300},
                                           TimeText{"12:00:00 AM", 0}, TimeText{"13:00 PM", 0},
                                           TimeText{"", 0}, TimeText{"abc", 0}, TimeText{"90", 0},
                                           TimeText{"-00:05:07", 0}, TimeText{"1:2:3:4", 0}),
                         [](const auto& info) { return "Text" + std::to_string(info.index); });

TEST_F(RefreshTest, NothingHappensWithoutWarnings)
{
    clsProject& p = campaign(12, "Sales");
    closeGrids();
    p.setAgents(5);
    // The tick returns before the counters are cleared, which is why the 5 agents set above
    // survive, and the watchdog does not count either.
    live.state.mcolWarnings.Clear();
    refresh.tick();
    EXPECT_EQ(p.Agents(), 5);
    EXPECT_EQ(refresh.secondsCounter(), 0);
}

TEST_F(RefreshTest, WithoutAgentsEveryCampaignShowsZeros)
{
    clsProject& p = campaign(12, "Sales");
    campaign(15, "Service", 3);
    closeGrids();
    // Leftover figures from an earlier tick; with no agents they must go back to zero and not stay
    // on screen.
    p.setAgents(4);
    p.setMaxWait(30);
    p.setInQueue(2);
    p.setInLinkQueue(1);
    refresh.tick();
    // Campaign 15 is in state 3 and is still written, so the zeros do not depend on a campaign
    // running.
    for (qint32 id : {12, 15}) {
        EXPECT_EQ(summary(id, 4), "0");
        EXPECT_EQ(summary(id, 5), "0");
        EXPECT_EQ(summary(id, 9), "00:00:00");
        EXPECT_EQ(summary(id, 10), "00:00:00");
        EXPECT_EQ(summary(id, 11), "00:00:00");
        EXPECT_EQ(summary(id, 12), "0.0");
        EXPECT_EQ(summary(id, 13), "0.0%");
    }
    // Queue and link queue together, 2 + 1. These figures do not come from agents, so having no
    // agents does not clear them.
    EXPECT_EQ(summary(12, 3), "3");
    EXPECT_TRUE(errorTexts(live.state).isEmpty());
}

TEST_F(RefreshTest, ReadyAgentsGiveTheLongestWaitAndWholeAverages)
{
    clsProject& p = campaign(12, "Sales");
    closeGrids();
    // The last argument is how many seconds the agent has been in the state; for ready agents that
    // is the wait.
    clsAgent& a = live.addAgent(1, "Ann", 2, 12, 40);
    clsAgent& b = live.addAgent(2, "Bob", 2, 12, 95);
    a.ParentSessions().MasterParentSession().setAvgTalk(100);
    b.ParentSessions().MasterParentSession().setAvgTalk(51);
    a.ParentSessions().MasterParentSession().setAvgWait(10.5f);
    b.ParentSessions().MasterParentSession().setAvgWait(20);
    // Talks and has no averages yet, but still counts in the divisor: 151 is divided by 3 and not
    // by 2.
    live.addAgent(3, "Cy", 3, 12);
    refresh.tick();
    EXPECT_EQ(p.Agents(), 3);
    EXPECT_EQ(p.Ready(), 2);
    EXPECT_EQ(p.Talking(), 1);
    // The longest wait among the ready agents, 95 against 40, not their sum.
    EXPECT_EQ(p.MaxWait(), 95);
    EXPECT_EQ(summary(12, 11), "00:01:35");
    EXPECT_EQ(p.AvgTalk(), 50);  // (100 + 51 + 0) \ 3
    EXPECT_EQ(p.AvgWait(), 10);  // 10 (10.5 to even) + 20 = 30, \ 3
    EXPECT_EQ(summary(12, 9), "00:00:50");

    // Two agents: 151 \ 2 = 75.
    live.state.mobjActiveAgents.Remove(QStringLiteral("3"));
    // The collection was changed directly, so the grid is bound to it again before the next tick.
    live.state.grdActiveAgents.rebind();
    refresh.tick();
    EXPECT_EQ(p.AvgTalk(), 75);
}

TEST_F(RefreshTest, SecondaryCampaignsCountTooAndBreaksStaffNoGroup)
{
    clsProject& sales = campaign(12, "Sales");
    clsProject& service = campaign(15, "Service");
    auto group = std::make_unique<clsACDGroup>();
    group->setACDGroupID(7);
    group->setName(QStringLiteral("          Billing"));
    sales.ACDGroups().Add(std::move(group));
    auto child = std::make_unique<clsACDGroup>();
    // A child campaign appears among the groups under its negative ID.
    child->setACDGroupID(-15);
    sales.ACDGroups().Add(std::move(child));
    live.state.grdProjects[3].addItem("          Billing\t7\t12\t");
    live.state.grdProjects[3].addItem("Service\t-15\t12\t");
    closeGrids();

    clsAgent& ann = live.addAgent(1, "Ann", 1, 12);
    // A secondary campaign makes one agent count in both campaigns, so the agent totals of
    // campaigns cannot be added up to a head count.
    ann.setSecondaryID(15);
    // Group 99 does not exist and is passed over without an error.
    ann.setACDString(QStringLiteral("7;-15;99"));
    // State 9 is a break: Bob still counts among the agents of Sales but staffs no group, so group
    // 7 has Ann alone.
    clsAgent& bob = live.addAgent(2, "Bob", 9, 12);
    bob.setACDString(QStringLiteral("7"));
    live.addAgent(3, "Cy", 7, 15);
    live.addAgent(4, "Di", 2, 0);  // no campaign
    live.addAgent(5, "Ed", 3, 77); // a campaign that is not known

    refresh.tick();
    EXPECT_EQ(sales.Agents(), 2);
    EXPECT_EQ(sales.NotReady(), 1);
    EXPECT_EQ(sales.OnBreak(), 1);
    // Ann through her secondary campaign and Cy through his own. Di and Ed add to no campaign and
    // cause no error.
    EXPECT_EQ(service.Agents(), 2);
    EXPECT_EQ(service.NotReady(), 1);
    EXPECT_EQ(service.Wrapping(), 1);
    EXPECT_EQ(sales.ACDGroups().Find(7)->StaffedAgents(), 1);
    EXPECT_EQ(sales.ACDGroups().Find(-15)->StaffedAgents(), 1);
    EXPECT_EQ(summary(12, 4), "1");  // Agents - OnBreak

    // Row 1 is Sales and row 2 Service, because campaign() adds its rows first; the two groups
    // follow in rows 3 and 4.
    const GridModel& acd = live.state.grdProjects[3];
    EXPECT_EQ(acd.text(1, 5), "1");  // campaign row: Agents - OnBreak
    EXPECT_EQ(acd.text(3, 5), "1");  // group 7
    EXPECT_EQ(acd.text(4, 5), "");   // a child-campaign group
    EXPECT_TRUE(errorTexts(live.state).isEmpty());

    // Every tick counts from zero.
    refresh.tick();
    EXPECT_EQ(sales.Agents(), 2);
    EXPECT_EQ(sales.ACDGroups().Find(7)->StaffedAgents(), 1);
}

TEST_F(RefreshTest, TheAgentGridIsSortedEveryTick)
{
    campaign(12, "Sales");
    closeGrids();
    live.addAgent(1, "Amy", 2, 12);
    live.addAgent(2, "Zed", 2, 12);
    live.state.mobjActiveAgents.setSortField(text(6403));  // Name: "Doe, Amy" before "Doe, Zed"
    // Changes the sort key in place, without telling the collection. "Doe, Zoe" now belongs after
    // "Doe, Zed", and only the sort in the tick can put it there.
    live.state.mobjActiveAgents.Find(1)->setFirstName(QStringLiteral("Zoe"));
    live.state.grdActiveAgents.rebind();
    refresh.tick();
    EXPECT_EQ(live.state.mobjActiveAgents.At(0)->FirstName(), "Zed");
    // Drawing must be on again after the tick, or the grid would stay frozen.
    EXPECT_FALSE(live.state.grdActiveAgents.redrawSuspended());
    // The other sort method has to give the same order: with "Zzz" the second agent moves behind
    // Zoe.
    refresh.setAgentSortMethod(Refresh::AgentSortMethod::Insertion);
    live.state.mobjActiveAgents.Find(2)->setFirstName(QStringLiteral("Zzz"));
    refresh.tick();
    EXPECT_EQ(live.state.mobjActiveAgents.At(0)->FirstName(), "Zoe");
}

TEST_F(RefreshTest, AnInactiveAgentChangedInPlaceIsToldToTheViews)
{
    campaign(12, "Sales");
    closeGrids();
    auto agent = std::make_unique<clsAgent>(live.clock);
    agent->setAgentID(7);
    agent->setFirstName(QStringLiteral("Ina"));
    // The collection owns the agent; the reference is kept so that the test can change it in
    // place.
    clsAgent& inactive = live.state.mobjInactiveAgents.Add(std::move(agent));
    AgentGridModel& grid = live.state.grdInactiveAgents;
    grid.bind(&live.state.mobjInactiveAgents);
    // Runs before the spy is attached, so signals from this first tick cannot satisfy the check
    // below.
    refresh.tick();
    QSignalSpy changed(&grid, &QAbstractItemModel::dataChanged);
    inactive.setFirstName(QStringLiteral("Ida"));
    refresh.tick();
    const int nameCol = grid.colOfField(AgentFields::Name);
    ASSERT_GE(nameCol, 0);
    bool told = false;
    for (const auto& args : changed) {
        const auto from = args[0].value<QModelIndex>(), to = args[1].value<QModelIndex>();
        // A signal counts when its range covers row 0 and the name column, whether it names one
        // cell or the whole grid. The test thus leaves the size of the notification open.
        told = told || (from.row() <= 0 && to.row() >= 0 && from.column() <= nameCol && to.column() >= nameCol);
    }
    EXPECT_TRUE(told);
    EXPECT_TRUE(grid.index(0, nameCol).data().toString().endsWith("Ida"));
}

TEST_F(RefreshTest, AFailingStepIsReportedAndTheTickGoesOn)
{
    clsProject& p = campaign(12, "Sales");
    closeGrids();
    // Nine columns end at index 8, so the first average, written to column 9, fails.
    live.state.grdProjects[2].setCols(9);  // too narrow for the summary columns
    // Keeps the campaign warning step out, so that the three entries counted below belong to the
    // summary step alone.
    live.state.settings.skipCampaignWarnings = true;
    live.addAgent(1, "Ann", 2, 12, 30);
    // Raised in advance; finding it lowered after the tick shows that a later step ran despite the
    // failure.
    live.state.crcChangedFlag = true;
    refresh.tick();
    const QStringList errors = errorTexts(live.state);
    ASSERT_EQ(errors.size(), 3) << errors.join('\n').toStdString();
    EXPECT_EQ(errors[0], "Error: [tmrAgentUpdate][Timer]");
    EXPECT_TRUE(errors[1].startsWith("Error: 9::")) << errors[1].toStdString();
    EXPECT_EQ(errors[2], "Error: Action: Converting AvgTalk to HrsMinSec. PID: 12 Server time 3/5/2024 10:00:00 AM "
                         "Now:3/5/2024 10:00:00 AM Agent: Ann");
    // The later steps still ran.
    EXPECT_EQ(live.state.grdProjects[3].text(1, 5), "1");
    EXPECT_FALSE(live.state.crcChangedFlag);
    // The agents were already counted when the summary failed, so the figure in the model is right
    // though its row is incomplete.
    EXPECT_EQ(p.Ready(), 1);
}

namespace {

// LinesCallsTest.cpp has a type of the same name; the unnamed namespaces keep the two apart when
// both are linked into one program.
struct FakePlayer : SoundPlayer
{
    void play(const QString& path) override { played << path; }
    QStringList played;
};

}  // namespace

// The sound of the second warning level: once as a figure gets there, not on
// the ticks while it stays, again when it falls back and returns; never while
// the setting is off, and not for a figure already there when it is turned on.
TEST_F(RefreshTest, SecondWarningLevelSoundsOnceAsAFigureGetsThere)
{
    clsProject& p = campaign(12, "Sales");
    closeGrids();
    // The tests set the two limits on the item itself: from 2 the first level, from 4 the second.
    clsWarning* queue = live.state.mcolWarnings.Item(QStringLiteral("In_Queue"));
    queue->setFirstWarning(2);
    queue->setSecondWarning(4);
    FakePlayer player;
    live.state.soundPlayer = &player;
    live.state.settings.secondWarningSound = true;

    const struct
    {
        qint32 inQueue;
        int sounds;  // heard so far
    } ticks[] = {{1, 0}, {3, 0}, {5, 1}, {6, 1}, {7, 1}, {3, 1}, {5, 2}, {5, 2}};
    for (const auto& t : ticks) {
        p.setInQueue(t.inQueue);
        refresh.tick();
        EXPECT_EQ(player.played.size(), t.sounds) << "in queue " << t.inQueue;
    }
    EXPECT_EQ(player.played.value(0), Warnings::SecondLevelSound);

    // Off: silent while the figure falls and returns.
    live.state.settings.secondWarningSound = false;
    p.setInQueue(1);
    refresh.tick();
    p.setInQueue(9);
    // Nothing is played, but the tick still has to note that 9 is at the second level, or turning
    // the setting on would sound for an old figure.
    refresh.tick();
    // On again while it stays: still silent.
    live.state.settings.secondWarningSound = true;
    refresh.tick();
    EXPECT_EQ(player.played.size(), 2);
    // No player (no audio output): nothing fails.
    live.state.soundPlayer = nullptr;
    p.setInQueue(1);
    refresh.tick();
    p.setInQueue(9);
    // The figure gets to the second level anew here, so the missing player is really reached.
    EXPECT_NO_THROW(refresh.tick());
}

// A colouring step that fails part way says nothing of the cells it missed:
// the figures it did reach are not heard again on the next tick.
TEST_F(RefreshTest, ACutShortColouringDoesNotSoundAgain)
{
    clsProject& p = campaign(12, "Sales");
    closeGrids();
    clsWarning* queue = live.state.mcolWarnings.Item(QStringLiteral("In_Queue"));
    queue->setFirstWarning(2);
    queue->setSecondWarning(4);
    FakePlayer player;
    live.state.soundPlayer = &player;
    live.state.settings.secondWarningSound = true;
    p.setInQueue(5);
    refresh.tick();
    // The figure has been heard once; from here on it stays at 5, so any further sound would be
    // wrong.
    ASSERT_EQ(player.played.size(), 1);

    // A row of the inbound grid, coloured before the summary, that is too
    // narrow: the colouring stops before it reaches the summary's queue cell.
    GridModel& inbound = live.state.grdProjects[1];
    // Three columns hold the row added below but not the cells that colouring touches.
    inbound.setCols(3);
    inbound.setRows(1);
    inbound.addItem("Sales\t12\t12");
    // This tick never gets to the queue cell. If it took that for a fall below the level, the next
    // complete tick would play the sound again.
    refresh.tick();
    // Drops the narrow row again, which lets the following tick colour everything.
    inbound.setRows(1);
    refresh.tick();
    EXPECT_EQ(player.played.size(), 1);
    // Makes sure that the colouring really failed; without an error the count above would prove
    // nothing.
    EXPECT_FALSE(errorTexts(live.state).isEmpty());
}

// An agent's figure at the second level is known by its agent and item, not
// by its row or the item's record: a re-sort that moves the agents, or the
// items read again, is not heard as a new figure.
TEST_F(RefreshTest, AnAgentsSecondLevelFollowsTheAgentAcrossSortsAndReadItems)
{
    campaign(12, "Sales");
    closeGrids();
    auto setTalk = [this](int first, int second) {
        // Fetches the item by name at each call instead of keeping the pointer, because
        // InitializeWarnings sets the items up again in between.
        clsWarning* talk = live.state.mcolWarnings.Item(QStringLiteral("Agent_Avg_Talk"));
        talk->setFirstWarning(first);
        talk->setSecondWarning(second);
    };
    setTalk(100, 200);
    // Already above the second limit of 200, so the first tick plays one sound for this agent.
    live.addAgent(1, "Amy", 2, 12).ParentSessions().MasterParentSession().setAvgTalk(300);
    clsAgent& zed = live.addAgent(2, "Zed", 2, 12);
    live.state.mobjActiveAgents.setSortField(text(6403));  // Name
    live.state.grdActiveAgents.rebind();
    FakePlayer player;
    live.state.soundPlayer = &player;
    live.state.settings.secondWarningSound = true;
    refresh.tick();
    ASSERT_EQ(player.played.size(), 1);

    live.state.mobjActiveAgents.Find(1)->setFirstName(QStringLiteral("Zoe"));  // now after Zed
    refresh.tick();
    // Confirms that the rows have changed places; otherwise the silence would say nothing about
    // sorting.
    ASSERT_EQ(live.state.mobjActiveAgents.At(0)->AgentID(), 2);
    Warnings::InitializeWarnings(live.state.mcolWarnings, false);
    // The limits set earlier belonged to the former items, so they have to be set again.
    setTalk(100, 200);
    refresh.tick();
    EXPECT_EQ(player.played.size(), 1);

    // A second agent reaching the same item's level is a new figure and must be heard: the memory
    // is kept for each agent, not for the item alone.
    zed.ParentSessions().MasterParentSession().setAvgTalk(300);
    refresh.tick();
    EXPECT_EQ(player.played.size(), 2);
    // The player is a local and ends with this test body, while the state lives on in the fixture.
    live.state.soundPlayer = nullptr;
}

TEST_F(RefreshTest, CampaignsThatLeftTheModelAreSkipped)
{
    campaign(12, "Sales");
    // A row without a campaign behind it, placed between two good ones, so that the loop has to go
    // on to Service after skipping it.
    live.state.grdProjects[2].addItem("Gone\t44\t44");
    campaign(15, "Service");
    closeGrids();
    live.addAgent(1, "Ann", 2, 15);
    refresh.tick();
    EXPECT_EQ(summary(15, 5), "1");
    EXPECT_TRUE(errorTexts(live.state).isEmpty());
}

TEST_F(RefreshTest, WatchdogReconnectsInEveryMinuteWithoutStatistics)
{
    campaign(12, "Sales", 4);
    closeGrids();
    QSignalSpy reconnects(&live.state, &ConsoleState::reconnectRequested);
    // Each tick counts 3 seconds: 19 make 57, and the 20th completes the minute, asks for the
    // reconnection and sets the counter back to 0.
    for (int i = 0; i < 19; ++i)
        refresh.tick();
    EXPECT_EQ(reconnects.count(), 0);
    EXPECT_EQ(refresh.secondsCounter(), 57);
    refresh.tick();
    EXPECT_EQ(reconnects.count(), 1);
    EXPECT_EQ(refresh.secondsCounter(), 0);
    EXPECT_EQ(errorTexts(live.state), QStringList{"Campaign stats not updated, refreshing network connections..."});
    for (int i = 0; i < 20; ++i)
        refresh.tick();
    EXPECT_EQ(reconnects.count(), 2);

    // Statistics within each minute keep it quiet...
    for (int minute = 0; minute < 3; ++minute) {
        // Raised again for every minute because the check at the minute's end lowers it; a flag
        // that stayed up would hide statistics that stop later.
        live.state.campaignStatsFlag = true;
        for (int i = 0; i < 20; ++i)
            refresh.tick();
    }
    EXPECT_EQ(reconnects.count(), 2);
    // ...statistics that stop are noticed at the next minute's end...
    for (int i = 0; i < 20; ++i)
        refresh.tick();
    EXPECT_EQ(reconnects.count(), 3);
    // ...and while the console reconnects the watchdog leaves it to that.
    live.state.health.notLive(live.state.clock().localNow());
    // Two full minutes without statistics, which would otherwise have asked twice more.
    for (int i = 0; i < 40; ++i)
        refresh.tick();
    EXPECT_EQ(reconnects.count(), 3);
}

TEST_F(RefreshTest, WatchdogStaysQuietWithoutARunningCampaign)
{
    // State 6 does not set the watchdog off, even though RunningCampaignList, as
    // LinesCallsTest.cpp shows, lists such a campaign.
    campaign(12, "Sales", 6);
    closeGrids();
    QSignalSpy reconnects(&live.state, &ConsoleState::reconnectRequested);
    for (int i = 0; i < 40; ++i)
        refresh.tick();
    EXPECT_EQ(reconnects.count(), 0);
}

TEST_F(RefreshTest, StatusTickMovesTheCallBackPanelTextFromSideToSide)
{
    QSignalSpy layout(&live.state, &ConsoleState::layoutCheckRequested);
    EXPECT_EQ(live.state.callBackPanelAlign, ConsoleState::PanelAlign::Left);
    refresh.statusTick();
    EXPECT_EQ(live.state.callBackPanelAlign, ConsoleState::PanelAlign::Right);
    refresh.statusTick();
    EXPECT_EQ(live.state.callBackPanelAlign, ConsoleState::PanelAlign::Left);
    // Anything other than Left goes to Left, so a centred text joins the alternation after one
    // tick.
    live.state.callBackPanelAlign = ConsoleState::PanelAlign::Center;
    refresh.statusTick();
    EXPECT_EQ(live.state.callBackPanelAlign, ConsoleState::PanelAlign::Left);
    // Each status tick asks for a layout check, whether or not the timer is running.
    EXPECT_EQ(layout.count(), 3);

    refresh.startStatusTimer(Refresh::StatusIntervalMs);
    refresh.statusTick();
    EXPECT_TRUE(refresh.tmrCallBack().isActive());
    EXPECT_EQ(refresh.tmrCallBack().interval(), 500);
    // Stops the timer started above, so that it cannot fire after the checks.
    refresh.stopTimers();
}

TEST_F(RefreshTest, ServerNowAsksTheServerWhileConnected)
{
    // Without a link the console's own clock answers, which still stands at its start time.
    EXPECT_EQ(refresh.ServerNow(), LiveConsole::startTime());
    RecordingServer server;
    server.replyToCommands({QStringLiteral("3/5/2024 10:00:42 AM")});
    auto link = server.connect();
    ASSERT_TRUE(link);
    live.state.setLink(link.get());
    // The seconds show where the time came from: the fixture's clock still reads 10:00:00, the
    // server's reply 10:00:42.
    EXPECT_EQ(refresh.ServerNow(), QDateTime(QDate(2024, 3, 5), QTime(10, 0, 42)));
    ASSERT_GE(server.frames.size(), 1);
    // The request goes out on route 8, and only the end of its body is fixed here.
    EXPECT_EQ(server.frames[0].route, 8);
    EXPECT_TRUE(server.frames[0].body.endsWith("|135|")) << server.frames[0].body.constData();
}

// The tick samples each displayed campaign's figures into its trend; while
// the connection is being replaced the ticks are gaps.
TEST_F(RefreshTest, TheTickSamplesTrendsWithGapsThroughAReconnection)
{
    clsProject& p = campaign(12, "Sales");
    closeGrids();
    // The trends are taken from the rows on display, so the campaigns must be in this grid as well
    // as in the model.
    GridModel& outbound = live.state.grdProjects[0];
    outbound.setCols(16);
    outbound.setRows(1);
    outbound.addItem("Sales\t12\t12");
    outbound.addItem("Child\t0\t13");  // a child row: its own trend
    live.addCampaign(13, "Child", 2);
    outbound.addItem(QString());
    Clock& clock = live.clock;
    live.state.health.connected(QStringLiteral("server"), clock.localNow());
    // Queue and link queue are sampled as one figure, 4 + 1 = 5.
    p.setInQueue(4);
    p.setInLinkQueue(1);
    // One drop against ten connects gives the 10 percent checked below.
    p.setConnects(10);
    p.setDrops(1);
    const QDateTime start = clock.localNow();
    QSignalSpy sampled(&live.state, &ConsoleState::trendSampled);
    for (int i = 0; i < 3; ++i) {
        refresh.tick();
        // The tick does not move the clock itself; without this step the samples would share one
        // moment.
        clock.advanceSeconds(3);
    }
    live.state.health.disconnected();
    for (int i = 0; i < 2; ++i) {
        refresh.tick();
        clock.advanceSeconds(3);
    }
    live.state.health.connected(QStringLiteral("server"), clock.localNow());
    refresh.tick();
    // Three live ticks, two while disconnected and one after the return: a gap is sampled too, so
    // the series keeps its spacing.
    EXPECT_EQ(sampled.count(), 6);

    const TrendHistory& trend = live.state.trend;
    const auto queue = trend.ticks(12, TrendHistory::InQueue, start, clock.localNow());
    ASSERT_EQ(queue.size(), 6);
    const double expected[] = {5, 5, 5, TrendHistory::Gap, TrendHistory::Gap, 5};
    for (int i = 0; i < 6; ++i) {
        // Gaps are recognised through isGap and not compared by value, both in the expected list
        // and in the result.
        if (TrendHistory::isGap(expected[i]))
            EXPECT_TRUE(TrendHistory::isGap(queue[i].value)) << i;
        else
            EXPECT_EQ(queue[i].value, expected[i]) << i;
    }
    EXPECT_NEAR(*trend.latest(12, TrendHistory::DropPct), 10.0, 0.1);
    EXPECT_TRUE(trend.contains(13));

    // Not live while the picture is fetched again: a gap too.
    clock.advanceSeconds(3);
    // The link is up but the data is being fetched again, so the figures still in the model must
    // not be recorded as current.
    live.state.health.notLive(clock.localNow());
    live.state.health.resynchronising();
    refresh.tick();
    // The latest sample is a gap, and latest reports that as no value instead of returning the
    // last good 5.
    EXPECT_FALSE(trend.latest(12, TrendHistory::InQueue).has_value());
    live.state.health.backLive(clock.localNow());
    clock.advanceSeconds(3);
    refresh.tick();
    EXPECT_EQ(trend.latest(12, TrendHistory::InQueue), 5.0);
}

// The banner follows the second level tick by tick; a figure that newly gets
// there while the window is not active raises one desktop notice.
TEST_F(RefreshTest, BannerAndDesktopNoticesFollowTheSecondLevel)
{
    clsProject& p = campaign(12, "Sales");
    closeGrids();
    // The banner takes its wording from this heading cell, hence the "Queue" in the texts below.
    live.state.grdProjects[2].setText(0, 3, QStringLiteral("Queue"));
    clsWarning* queue = live.state.mcolWarnings.Item(QStringLiteral("In_Queue"));
    queue->setFirstWarning(2);
    queue->setSecondWarning(4);
    QSignalSpy notices(&live.state, &ConsoleState::desktopNoticeRequested);
    QSignalSpy banners(&live.state, &ConsoleState::warningBannerChanged);

    p.setInQueue(6);
    refresh.tick();  // the window is active: the banner only
    // Number of figures at the second level first, then the worst one with its value and the
    // second limit, 4.
    EXPECT_EQ(live.state.warningBanner().text, "1 second-level warning - Sales: Queue 6 (limit 4)");
    EXPECT_EQ(live.state.warningBanner().campaignID, 12);
    EXPECT_EQ(notices.count(), 0);

    live.state.windowActive = false;
    // The figure has to fall below the level first; while it stayed there, a rise from 6 to 7
    // would not be a new arrival.
    p.setInQueue(1);
    refresh.tick();
    EXPECT_TRUE(live.state.warningBanner().text.isEmpty());
    p.setInQueue(7);
    refresh.tick();
    ASSERT_EQ(notices.count(), 1);
    // The second argument is the text and the third the campaign ID; the text leaves out the count
    // that opens the banner.
    EXPECT_EQ(notices[0][1].toString(), "Sales: Queue 7 (limit 4)");
    EXPECT_EQ(notices[0][2].toInt(), 12);
    // Back and again within the minute: no second notice; off: none at all.
    p.setInQueue(1);
    refresh.tick();
    p.setInQueue(8);
    refresh.tick();
    EXPECT_EQ(notices.count(), 1);
    // Puts the minute's pause behind, so that only the setting can hold back the next notice.
    live.clock.advanceSeconds(61);
    live.state.settings.warningNotices = false;
    p.setInQueue(1);
    refresh.tick();
    p.setInQueue(8);
    refresh.tick();
    EXPECT_EQ(notices.count(), 1);
    // The figures 6, 1, 7, 1, 8, 1, 8 each change the banner. It therefore goes on following the
    // level with the window inactive and with notices turned off.
    EXPECT_EQ(banners.count(), 7);  // every change of the count or of the worst value
}
