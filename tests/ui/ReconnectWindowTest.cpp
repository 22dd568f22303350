// The picture stays true through network faults, end to end: the real main
// window over a console against broadcaster-sim with its control channel. A
// loss of connection while calls end and start, a restart of the server
// that reuses call IDs, an outage with the watchdog firing inside it and a
// server that falls silent; each time the bar above the views says the
// picture is not live, goes when it is again, and the Active Calls, Active
// Agents and Lines agree with the centre's own account (its dump).
#include "support/LiveWindow.h"

#include "CentreCompare.h"
#include "commands/CommandSupport.h"
#include "events/Refresh.h"
#include "ui/widgets/GridView.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace {

class ReconnectWindow : public LiveWindowTest
{
protected:
    // The simulator with its control channel (and the relay in front of it
    // when asked), and a console whose reconnection waits are short.
    void startCentre(const QStringList& options = {}, bool relayed = false)
    {
        startSim(QStringList{QStringLiteral("--control"), QStringLiteral("--speed"), QStringLiteral("10")} + options);
        if (relayed) {
            relay = std::make_unique<FaultRelay>(sim.port());
            Settings::set<Settings::Key::BCServer>(relay->address());
        }
    }
    bool startConsoleWith(const SessionTimings& timings)
    {
        ui = std::make_unique<LiveWindowUi>();
        startup = std::make_unique<Startup>(*ui, timings);
        if (!startup->entry() || !ui->window)
            return false;
        return QTest::qWaitForWindowExposed(ui->window.get());
    }

    QLabel& bar() { return *window().notLiveBar(); }
    bool live() { return state().health.isLive() && bar().isHidden(); }
    bool waitLive(int ms = 60000)
    {
        return QTest::qWaitFor([&] { return live(); }, ms);
    }
    int callRows()
    {
        int n = 0;
        for (const GridModel& g : state().grdActiveCalls)
            n += g.Rows() - 1;
        return n;
    }

    // The differences of the kinds asked for between the console and the
    // centre's dump, once the centre stands still; waits (for the messages
    // already on their way) until there are none, or reports the last ones.
    QStringList differences(std::initializer_list<CentreDifference::Kind> kinds)
    {
        if (!paused) {
            EXPECT_TRUE(sim.control(QStringLiteral("pause")).startsWith(QLatin1String("ok")));
            paused = true;
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("centre.json"));
        QStringList last;
        (void)QTest::qWaitFor(
            [&] {
                last.clear();
                if (!sim.control(QStringLiteral("dump ") + path).startsWith(QLatin1String("ok")))
                    return false;
                QFile file(path);
                if (!file.open(QIODevice::ReadOnly))
                    return false;
                QString error;
                const auto dump = CentreDump::fromJson(file.readAll(), &error);
                if (!dump) {
                    last << error;
                    return false;
                }
                for (const CentreDifference& d : compareWithCentre(state(), *dump))
                    if (std::find(kinds.begin(), kinds.end(), d.kind) != kinds.end())
                        last << d.text();
                return last.isEmpty();
            },
            15000);
        return last;
    }

    static constexpr std::initializer_list<CentreDifference::Kind> kPicture{
        CentreDifference::Kind::Call, CentreDifference::Kind::Agent, CentreDifference::Kind::Line,
        CentreDifference::Kind::Callback};

    std::unique_ptr<FaultRelay> relay;
    bool paused = false;
};

// 15 seconds in which the server drops every connection a second after it
// accepted it, while the centre goes on: calls end and start.
TEST_F(ReconnectWindow, AfterALossOfConnectionTheViewsEqualTheCentre)
{
    startCentre();
    ASSERT_TRUE(startConsoleWith(SessionTimings::fast(5)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return callRows() >= 3; }, 30000));
    EXPECT_TRUE(bar().isHidden());
    // What the supervisor set: the current row of a campaign grid, its scroll
    // position and the agents selected.
    GridView* campaigns = window().projectsGrid(1);
    campaigns->setCurrentIndex(campaigns->model()->index(3, 0));
    campaigns->verticalScrollBar()->setValue(campaigns->verticalScrollBar()->maximum());
    const int scrolled = campaigns->verticalScrollBar()->value();
    ASSERT_GE(state().mobjActiveAgents.Count(), 1);
    const qint32 chosen = state().mobjActiveAgents.At(0)->AgentID();
    state().grdActiveAgents.setSelectedAgents({chosen});

    ASSERT_TRUE(sim.control(QStringLiteral("drop-after 1")).startsWith(QLatin1String("ok")));
    ASSERT_TRUE(sim.control(QStringLiteral("drop")).startsWith(QLatin1String("ok")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bar().isHidden(); }, 10000));
    EXPECT_TRUE(bar().text().startsWith(QStringLiteral("Not live since"))) << bar().text().toStdString();
    EXPECT_EQ(bar().accessibleName(), bar().text());
    // A command that needs the server is refused at once, with the reason.
    QElapsedTimer refused;
    refused.start();
    try {
        CommandSupport::sendCommand(state(), nstAgentLogon, {135});
        ADD_FAILURE() << "a command was sent while the console was not live";
    } catch (const ConsoleError& e) {
        EXPECT_EQ(e.number, CommandSupport::NotLive);
        EXPECT_EQ(e.description, text(3714));
    }
    EXPECT_LT(refused.elapsed(), 1000);

    QTest::qWait(15000);  // the loss itself: the centre goes on meanwhile
    ASSERT_TRUE(sim.control(QStringLiteral("drop-after 0")).startsWith(QLatin1String("ok")));
    ASSERT_TRUE(waitLive()) << bar().text().toStdString();
    EXPECT_EQ(ui->settingsDialogs, 0);
    EXPECT_TRUE(state().logs.lstKVRControl()->lines().join(u'\n').contains(QStringLiteral("Back after")));

    const QStringList diff = differences(kPicture);
    EXPECT_TRUE(diff.isEmpty()) << diff.join(u'\n').toStdString();
    EXPECT_EQ(campaigns->currentIndex().row(), 3);
    EXPECT_EQ(campaigns->verticalScrollBar()->value(), scrolled);
    if (state().mobjActiveAgents.Find(chosen)) {
        EXPECT_EQ(state().grdActiveAgents.selectedAgents(), QList<qint32>{chosen});
    }
}

// A restarted server: every call of the old centre is gone, and new calls
// come with IDs the old one had given; no call ID stands twice.
TEST_F(ReconnectWindow, ARestartWithReusedCallIdsLeavesOnlyTheNewCentresCalls)
{
    startCentre();
    ASSERT_TRUE(startConsoleWith(SessionTimings::fast(5)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return callRows() >= 3; }, 30000));
    QSignalSpy back(&startup->console()->session().reconnector(), &Reconnector::backLive);
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(sim.control(QStringLiteral("restart")).startsWith(QLatin1String("ok")));
        // The way back may be quicker than a look at the bar: counted instead.
        ASSERT_TRUE(QTest::qWaitFor([&] { return back.count() >= round; }, 30000));
        ASSERT_TRUE(waitLive()) << bar().text().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return callRows() >= 2; }, 30000));
    }
    const QStringList diff = differences(kPicture);
    EXPECT_TRUE(diff.isEmpty()) << diff.join(u'\n').toStdString();
    EXPECT_EQ(ui->settingsDialogs, 0);
}

// The server down for longer than a watchdog minute (the refresh tick runs
// fast here, so its minute is two seconds): the watchdog's requests join
// the reconnection, no settings dialog opens, the window stays, and the
// console is live again within 5 s of the server being back.
TEST_F(ReconnectWindow, AnOutageWithTheWatchdogFiringInsideItEndsLive)
{
    startCentre({}, true);
    // A back-off far longer than the wait allowed once the server is back:
    // the console must notice the server taking connections again itself.
    SessionTimings t = SessionTimings::fast(5);
    t.backoffFirstMs = 8000;
    t.backoffMaxMs = 30000;
    t.reachableProbeMs = 500;
    ASSERT_TRUE(startConsoleWith(t));
    Refresh& refresh = startup->console()->refresh();
    refresh.setTickIntervalMs(100);
    refresh.startRefreshTimer();

    relay->refuseNew(true);
    relay->cutExistingMidFrame();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bar().isHidden(); }, 10000));
    QElapsedTimer outage;
    outage.start();
    QSignalSpy watchdog(&state(), &ConsoleState::reconnectRequested);
    while (outage.elapsed() < 7000) {
        emit state().reconnectRequested();  // the watchdog's minute, whenever it ends
        QTest::qWait(500);
    }
    EXPECT_FALSE(startup->hasEnded());
    EXPECT_EQ(ui->settingsDialogs, 0);
    EXPECT_FALSE(live());
    EXPECT_GE(state().health.attempt(), 1);

    relay->refuseNew(false);
    QElapsedTimer back;
    back.start();
    ASSERT_TRUE(waitLive()) << bar().text().toStdString();
    // Live within 5 s of the server taking connections again, whatever the back-off.
    EXPECT_LT(back.elapsed(), 5000);
    EXPECT_TRUE(window().isVisible());
    const QStringList diff = differences(kPicture);
    EXPECT_TRUE(diff.isEmpty()) << diff.join(u'\n').toStdString();
}

// A server that keeps the connection open and sends nothing more.
TEST_F(ReconnectWindow, ASilentServerIsNoticedAndReplaced)
{
    startCentre({}, true);
    SessionTimings t = SessionTimings::fast(5);
    t.silenceMs = 2000;
    t.silenceCheckMs = 200;
    ASSERT_TRUE(startConsoleWith(t));
    qzlLinkwell* silent = state().link();
    relay->stallExisting();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bar().isHidden(); }, 15000));
    EXPECT_TRUE(state().logs.lstErrors()->lines().join(u'\n').contains(QStringLiteral("No message from the server")));
    ASSERT_TRUE(waitLive()) << bar().text().toStdString();
    EXPECT_NE(state().link(), silent);
    const QStringList diff = differences(kPicture);
    EXPECT_TRUE(diff.isEmpty()) << diff.join(u'\n').toStdString();
}

}  // namespace
