// The console without windows against broadcaster-sim: from start-up to
// live, the security modes, Halberd, the after-error path, a refused log-on,
// live statistics, a dropped connection, the server's shutdown message and a
// command that never returns.
#include "support/EndToEndFixture.h"

#include "LinkwellError.h"
#include "alerts/Wallboard.h"
#include "app/HeadlessUserInterface.h"
#include "app/Startup.h"
#include "events/Refresh.h"

#include <gmock/gmock.h>

namespace {

// Runs the whole console against a simulated server and checks what ends up in its state, grids,
// logs and the recorded user interface. A test first calls startSim with the server's behaviour as
// options, then writes settings and sets the ui hooks, and only then calls startConsole, because
// start-up already uses them. What happens later arrives through the event loop, so the tests wait
// with QTest::qWaitFor, which keeps that loop running until a condition holds or its milliseconds
// are up.
TEST_F(EndToEnd, AFullLoadOfFourHundredFiftyCampaignsGoesLive)
{
    startSim({"--campaigns", "450"});
    ASSERT_TRUE(startConsole());
    ConsoleState& s = state();
    EXPECT_TRUE(s.loadComplete);
    EXPECT_TRUE(ui.mainWindowShown());
    EXPECT_EQ(s.subSystemId, 1);
    EXPECT_EQ(s.caption(), QStringLiteral("Morvik Supervisor [Morvik Demo Centre]"));
    // Counts only the campaigns of sub-system 1, so campaigns of other sub-systems in the
    // collection would not disturb the figure.
    int ours = 0;
    for (const clsProject& p : s.mobjProjects)
        ours += p.SubSystemID() == 1;
    EXPECT_EQ(ours, 450);
    EXPECT_GT(s.lines.Count(), 0);
    EXPECT_GT(s.mobjActiveAgents.Count() + s.mobjInactiveAgents.Count(), 0);
    EXPECT_GT(s.callbacks()->Count(), 0);
    EXPECT_GT(s.grdProjects[0].Rows(), 2);
    EXPECT_GT(s.grdHistory.Rows(), 2);
    // The load connection was replaced by a fresh one.
    EXPECT_EQ(startup->console()->linkwell().controlsCreated(), 2);
    EXPECT_TRUE(s.link()->Connected());
}

TEST_F(EndToEnd, LiveStatisticsReachTheCampaignViews)
{
    startSim({"--speed", "20"});
    ASSERT_TRUE(startConsole());
    ConsoleState& s = state();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.campaignStatsFlag; }, 15000));
    const clsProject* running = s.mobjProjects.Find(1);
    ASSERT_NE(running, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return running->Outbounds() > 0; }, 20000));
    const GridModel& g = s.grdProjects[0];
    const int row = g.findRow(QStringLiteral("1"), 2, 1);
    ASSERT_GT(row, 0);
    // The figure is read again on each pass because the simulator keeps raising it; a number
    // remembered from before could be overtaken before the grid showed it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return g.text(row, 3) == QString::number(running->Outbounds()); }, 10000));
}

TEST_F(EndToEnd, SecurityModeOneWithABadThenAGoodPassword)
{
    startSim();
    Settings::set<Settings::Key::SecurityMode>(1);
    Settings::set<Settings::Key::LoginName>(QStringLiteral("jmorgan"));
    // Called during start-up, so it must be set before startConsole. Both tries go to the same
    // login object: a wrong password must leave it usable for the next one.
    ui.securityLogin = [](SecurityLogin& login) {
        EXPECT_FALSE(login.ok(login.initialLogin(), QStringLiteral("not-it")).loggedIn);
        EXPECT_TRUE(login.ok(login.initialLogin(), QStringLiteral("morvik-demo")).loggedIn);
    };
    ASSERT_TRUE(startConsole());
    EXPECT_TRUE(ui.sawText(text(3307)));
    ConsoleState& s = state();
    EXPECT_EQ(s.settings.securityMode, 1);
    EXPECT_EQ(s.supervisor()->SecurityLevel(), 3);
    EXPECT_TRUE(s.caption().startsWith(QStringLiteral("Morvik Supervisor - ")));
    EXPECT_TRUE(s.mobjProjects.Find(1)->Authorized());
}

TEST_F(EndToEnd, SecurityModeOneViewerIsViewOnly)
{
    startSim();
    Settings::set<Settings::Key::SecurityMode>(1);
    ui.securityLogin = [](SecurityLogin& login) {
        EXPECT_TRUE(login.ok(QStringLiteral("viewer"), QStringLiteral("morvik-view")).loggedIn);
    };
    ASSERT_TRUE(startConsole());
    // The setting asked for mode 1; logging in as a viewer turns the session into mode 2, which
    // hides the campaign buttons.
    EXPECT_EQ(state().settings.securityMode, 2);
    EXPECT_FALSE(state().windowOptions().campaignButtonsVisible);
}

TEST_F(EndToEnd, HalberdModeComesFromTheServer)
{
    // Nothing is set on the console's side: the mode is learned from the server alone.
    startSim({"--halberd"});
    ASSERT_TRUE(startConsole());
    ConsoleState& s = state();
    EXPECT_TRUE(s.halberdMode);
    EXPECT_EQ(s.caption(), QStringLiteral("Halberd Supervisor Application"));
    EXPECT_EQ(s.mobjActiveAgents.Count() + s.mobjInactiveAgents.Count(), 0);
    EXPECT_EQ(s.callbacks()->Count(), 0);
}

TEST_F(EndToEnd, AWrongPinGoesThroughTheSettingsAndLoads)
{
    startSim();
    Settings::set<Settings::Key::SSPIN>(QStringLiteral("1234"));
    // Stands in for the user who corrects the PIN. Returning true lets start-up try again with the
    // changed settings; the count of one dialog below shows that the second try was accepted.
    ui.settingsDialog = [](SettingsDialogMode mode, ConsoleSettings& settings, QString&) {
        EXPECT_EQ(mode, SettingsDialogMode::AfterError);
        settings.ssPin = QStringLiteral("4739");
        return true;
    };
    ASSERT_TRUE(startConsole());
    EXPECT_EQ(ui.settingsDialogs, 1);
    EXPECT_THAT(ui.statuses, ::testing::Contains(text(6170)));
    EXPECT_EQ(state().subSystemId, 1);
}

TEST_F(EndToEnd, ARefusedLogOnStillLoads)
{
    startSim({"--refuse-logon", "5"});
    ASSERT_TRUE(startConsole());
    EXPECT_THAT(ui.statuses, ::testing::Contains(text(6166)));
    EXPECT_GT(state().mobjProjects.Count(), 0);
    EXPECT_TRUE(state().loadComplete);
}

TEST_F(EndToEnd, TheServersShutdownMessageClosesTheConsole)
{
    startSim({"--shutdown-after", "2"});
    ASSERT_TRUE(startConsole());
    EXPECT_TRUE(QTest::qWaitFor([&] { return startup->hasEnded(); }, 20000));
    // Counts the endings: the shutdown message must close the console once, not repeatedly.
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(ui.programEnded());
}

TEST_F(EndToEnd, AConsoleWithoutWindowsRunsUntilTheServerEndsIt)
{
    startSim({"--shutdown-after", "1"});
    QTcpServer probe;
    // Port 0 lets the system pick a free port. The probe is closed again so that the console's
    // wallboard can listen on that number.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    Settings::set<Settings::Key::WallboardPort>(probe.serverPort());
    probe.close();
    // Blocks until the console has ended, so the simulator's timed shutdown is what lets this test
    // finish; 0 is the normal exit code.
    EXPECT_EQ(RunHeadlessConsole(SessionTimings::fast(5)), 0);
}

TEST_F(EndToEnd, ACommandTimeOutIsRecoveredByRefreshConnection)
{
    startSim();
    // The relay needs the simulator's port, so it comes after startSim, and the console must be
    // pointed at it before starting.
    FaultRelay relay(sim.port());
    Settings::set<Settings::Key::BCServer>(relay.address());
    ASSERT_TRUE(startConsole(SessionTimings::fast(2)));
    // Stalls only the connections open now. A later one passes through the same relay, which is
    // why RefreshConnection can succeed.
    relay.stallExisting();
    qzlLinkwell* stuck = state().link();
    try {
        stuck->SendCommand(8, {135});
        FAIL() << "the command returned";
    } catch (const LinkwellError& e) {
        EXPECT_EQ(e.number, LinkwellError::DataTimedOut);
    }
    // After a time-out the old control refuses further commands; only a new control, as
    // RefreshConnection makes, answers again.
    EXPECT_THROW(stuck->SendCommand(8, {135}), LinkwellError);

    ASSERT_TRUE(session().RefreshConnection());
    // The old pointer is only compared here, not followed, as the refresh has replaced its
    // control.
    EXPECT_NE(state().link(), stuck);
    EXPECT_FALSE(state().link()->SendCommand(8, {135}).value(0).isEmpty());
}

// A connection the server drops is replaced at once, without waiting for
// the statistics watchdog, and the console says when it is back.
TEST_F(EndToEnd, AConnectionTheServerDroppedIsReplacedAtOnce)
{
    startSim({"--drop-after", "4", "--speed", "5"});
    ASSERT_TRUE(startConsole());
    ConsoleState& s = state();
    // A QPointer becomes null when its object is deleted, so the waits below may look at the old
    // link even after the console has disposed of it.
    QPointer<qzlLinkwell> dropped = s.link();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dropped || !dropped->Connected(); }, 20000));
    // The link may be null between the two connections, hence the first test. If the old one is
    // already deleted, dropped.data() is null and any existing link counts as new.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.link() && s.link() != dropped.data() && s.health.isLive(); }, 20000));
    EXPECT_TRUE(s.logs.lstErrors()->lines().join('\n').contains(text(3715)));
    EXPECT_TRUE(s.logs.lstKVRControl()->lines().join('\n').contains(QStringLiteral("Back after")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.campaignStatsFlag; }, 15000));
}

TEST_F(EndToEnd, TheWallboardReceivesTheLiveStatistics)
{
    startSim({"--speed", "20"});
    ASSERT_TRUE(startConsole());
    Wallboard& wallboard = startup->console()->wallboard();
    ASSERT_TRUE(wallboard.isListening());
    QTcpSocket reader;
    reader.connectToHost(QHostAddress::LocalHost, wallboard.port());
    ASSERT_TRUE(reader.waitForConnected(10000));
    // waitForConnected speaks for the reader's end only; the wallboard must have accepted the
    // connection too before it can send.
    ASSERT_TRUE(QTest::qWaitFor([&] { return wallboard.isConnected(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().campaignStatsFlag; }, 15000));
    QByteArray block;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Each pass ticks the refresh by hand and appends what has arrived, since TCP may
            // deliver a block in pieces. Keeping everything from the first byte also lets the
            // header be checked at the start.
            startup->console()->refresh().tick();
            block += reader.readAll();
            return block.contains("Spring Renewals");
        },
        15000));
    EXPECT_TRUE(block.startsWith(Wallboard::Header().toLatin1()));
}

}  // namespace

// A centre too large for the agent list of command 185 (its IDs no longer
// fit one frame): the console says so, goes live with what it has and takes
// each agent in as its record arrives.
TEST_F(EndToEnd, ACentreOfThirteenThousandAgentsFillsItsGridsAsTheAgentsAct)
{
    startSim({"--agents", "13000", "--speed", "30"});
    ASSERT_TRUE(startConsole(SessionTimings::fast(30)));
    ConsoleState& s = state();
    EXPECT_TRUE(s.logs.lstErrors()->lines().join('\n').contains(text(3720)));
    EXPECT_TRUE(s.health.isLive());
    // Ten agents are enough to show that the grids fill from single records; waiting for all 13000
    // to act would take far too long.
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.mobjActiveAgents.Count() + s.mobjInactiveAgents.Count() >= 10; }, 60000))
        << s.mobjActiveAgents.Count();
}
