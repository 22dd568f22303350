// Faults the console meets in the field, end to end against broadcaster-sim:
// a server that closes in the middle of a frame, a reply that comes after its
// time-out, messages about campaigns, agents and lines the console never
// loaded, a PIN changed on the server, a settings file that cannot be
// written and a trace on a full disk. Each time the console goes on, says
// what it must, and loses nothing.
#include "support/EndToEndFixture.h"
#include "support/StoreFixture.h"

#include "FrameBuilder.h"
#include "LinkwellError.h"
#include "SimState.h"
#include "base/Trace.h"
#include "base/clsRegistry.h"
#include "events/Refresh.h"
#include "protocol/AgentRecords.h"
#include "protocol/CampaignRecords.h"
#include "protocol/LineCallRecords.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// A disk that takes no file larger than `bytes` for this process, root
// included (writes past the limit fail with EFBIG instead of a signal).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

class Faults : public EndToEnd
{
protected:
    // The simulator behind a relay that can spoil the connection.
    void startRelayed(const QStringList& options = {})
    {
        startSim(options);
        relay = std::make_unique<FaultRelay>(sim.port());
        Settings::set<Settings::Key::BCServer>(relay->address());
    }

    // Refresh ticks (the watchdog among them) until the console has a new,
    // connected link; true when it has.
    bool watchdogReconnects(qzlLinkwell* old)
    {
        Refresh& refresh = startup->console()->refresh();
        return QTest::qWaitFor(
            [&] {
                refresh.tick();
                return state().link() != old && state().link() && state().link()->Connected();
            },
            60000);
    }

    template <class R>
    static QByteArray frame(const R& record)
    {
        return Linkwell::BuildServerFrame(Linkwell::FrameMessage, sim::toWire(record));
    }

    std::unique_ptr<FaultRelay> relay;
};

TEST_F(Faults, TheServerClosingMidFrameIsSurvivedAndTheWatchdogReconnects)
{
    startRelayed({"--speed", "5"});
    ASSERT_TRUE(startConsole());
    ConsoleState& s = state();
    const int campaigns = s.mobjProjects.Count();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.campaignStatsFlag; }, 20000));

    QPointer<qzlLinkwell> cut = s.link();
    relay->cutExistingMidFrame();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cut || !cut->Connected(); }, 20000));
    ASSERT_TRUE(watchdogReconnects(cut.data()));
    s.campaignStatsFlag = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.campaignStatsFlag; }, 20000));
    EXPECT_EQ(s.mobjProjects.Count(), campaigns);
    EXPECT_FALSE(startup->hasEnded());
}

TEST_F(Faults, AReplyAfterItsTimeOutIsNotTakenForTheNextOne)
{
    startRelayed();
    ASSERT_TRUE(startConsole(SessionTimings::fast(2)));
    qzlLinkwell* link = state().link();
    relay->holdExisting();
    try {
        link->SendCommand(8, {135});
        FAIL() << "the command returned";
    } catch (const LinkwellError& e) {
        EXPECT_EQ(e.number, LinkwellError::DataTimedOut);
    }
    // The late server time arrives. The control that gave up on it takes no
    // further command, so the late answer can never pass for another one's;
    // Refresh Connection brings a control whose answers are its own.
    relay->releaseExisting();
    QTest::qWait(200);
    try {
        link->SendCommand(8, {172});
        FAIL() << "the command was sent";
    } catch (const LinkwellError& e) {
        EXPECT_EQ(e.number, LinkwellError::PreviousCommandNotReturned);
    }
    ASSERT_TRUE(session().RefreshConnection());
    const QStringList options = state().link()->SendCommand(8, {172});
    EXPECT_GE(options.size(), 17) << options.join(u'|').toStdString();
    EXPECT_EQ(options.value(0), QStringLiteral("0"));
    EXPECT_FALSE(startup->hasEnded());
}

TEST_F(Faults, MessagesAboutWhatWasNeverLoadedChangeNothing)
{
    // Slow enough that the simulator's own figures do not overwrite the marker.
    startRelayed({"--speed", "0.01"});
    ASSERT_TRUE(startConsole());
    // The figures the server sends once the load is complete come first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().campaignStatsFlag; }, 20000));
    ConsoleState& s = state();
    const int campaigns = s.mobjProjects.Count();
    const int agents = s.mobjActiveAgents.Count() + s.mobjInactiveAgents.Count();
    ASSERT_GT(campaigns, 0);
    const qint32 known = s.mobjProjects.begin()->ProjectID();

    QByteArray bytes;
    bytes += frame(protocol::CampaignStats{.CampaignID = 999999, .Connects = 7});
    bytes += frame(protocol::CampaignState{.CampaignID = 999999, .State = 4});
    bytes += frame(protocol::CampaignDeleted{.CampaignID = 999999});
    bytes += frame(protocol::LineState{.Line = 32000, .CampaignID = 999999, .State = 2});
    bytes += frame(protocol::AgentOnLine{.Line = 32001, .AgentID = 999999, .AgentName = "Nobody"});
    bytes += frame(protocol::CallStatus{.CallID = 999999, .Status = 3});
    bytes += frame(protocol::CallEnded{.CallID = 999999, .Line = 32000});
    bytes += frame(protocol::AgentStatus{
        .Text = protocol::encode(protocol::AgentStatusText{.AgentID = 999999, .Status = 2, .StatusString = "Ready", .SSID = 1})});
    bytes += frame(protocol::AgentChanged{.AgentID = 999999, .SSID = 1});
    // Then a message the console can use: it must still be heard.
    bytes += frame(protocol::CampaignStats{.CampaignID = known, .Connects = 4242});
    relay->injectIntoExisting(bytes);

    EXPECT_TRUE(QTest::qWaitFor([&] { return s.mobjProjects.Item(QString::number(known))->Connects() == 4242; }, 20000))
        << s.logs.lstErrors()->lines().join(u'\n').toStdString();
    QTest::qWait(500);  // the agent record asked for 999999 comes back empty
    EXPECT_EQ(s.mobjProjects.Count(), campaigns);
    EXPECT_FALSE(s.mobjProjects.Exists(999999));
    EXPECT_EQ(s.mobjActiveAgents.Count() + s.mobjInactiveAgents.Count(), agents);
    EXPECT_TRUE(s.link()->Connected());
    EXPECT_FALSE(startup->hasEnded());
}

TEST_F(Faults, APinChangedOnTheServerIsReportedWhenTheConsoleReconnects)
{
    // The PIN changes a moment after the console validated it; the connection
    // stays validated until it drops.
    startRelayed({"--new-pin", "8080", "--new-pin-after", "0.2", "--speed", "5"});
    ASSERT_TRUE(startConsole());
    ConsoleState& s = state();
    QTest::qWait(500);
    EXPECT_TRUE(s.link()->Connected());
    const int campaigns = s.mobjProjects.Count();

    QPointer<qzlLinkwell> old = s.link();
    relay->cutExistingMidFrame();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !old || !old->Connected(); }, 20000));
    ASSERT_TRUE(watchdogReconnects(old.data()));
    const QString refused = text(6170);
    auto told = [&] {
        const QStringList lines = s.logs.lstErrors()->lines();
        return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.endsWith(refused); });
    };
    EXPECT_TRUE(QTest::qWaitFor(told, 20000))
        << s.logs.lstErrors()->lines().join(u'\n').toStdString();
    // What was loaded stays on screen; the console does not end.
    EXPECT_EQ(s.mobjProjects.Count(), campaigns);
    EXPECT_FALSE(startup->hasEnded());
}

TEST_F(Faults, ASettingsFileThatCannotBeWrittenIsToldOnceAndKeepsItsContent)
{
    startSim();
    ASSERT_TRUE(startConsole());
    const QString path = clsRegistry::storePath();
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray content = before.readAll();
    before.close();
    ASSERT_FALSE(content.isEmpty());

    {
        // Closing saves the window's layout, the grids and more: all of it fails.
        FileSizeLimit full(16);
        startup->console()->close();
    }
    int told = 0;
    for (const auto& box : ui.boxes) {
        if (box.text.startsWith(QStringLiteral("Darn!!  Couldn't write new value."))) {
            ++told;
            // Where and why.
            EXPECT_TRUE(box.text.contains(QDir::toNativeSeparators(path))) << box.text.toStdString();
            EXPECT_TRUE(box.text.contains(QStringLiteral("File too large"))) << box.text.toStdString();
        }
    }
    EXPECT_EQ(told, 1);
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), content);
    after.close();
    // With room on the disk again the store writes, and a later failure would
    // be told again.
    EXPECT_TRUE(Settings::set<Settings::Key::WallboardAddress>(QStringLiteral("127.0.0.1")));
    EXPECT_EQ(Settings::get<Settings::Key::WallboardAddress>(), QStringLiteral("127.0.0.1"));
}

TEST_F(Faults, ATraceOnAFullDiskSwitchesItselfOffAndTheConsoleGoesOn)
{
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full here";
    startSim({"--speed", "5"});
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Trace& trace = Trace::instance();
    trace.reset();
    trace.setFolder(folder.path());
    // Today's and tomorrow's trace file are on a disk that is full.
    for (int day : {0, 1}) {
        const QString name = Trace::fileName(QDate::currentDate().addDays(day), sim.address());
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), folder.filePath(name)));
    }
    Settings::set<Settings::Key::LogToQZLogger>(true);
    Settings::set<Settings::Key::LogWinSock>(true);

    ASSERT_TRUE(startConsole());
    ConsoleState& s = state();
    s.campaignStatsFlag = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.campaignStatsFlag; }, 20000));
    EXPECT_TRUE(trace.isStopped());
    EXPECT_FALSE(trace.isOn());
    EXPECT_GT(trace.lostLines(), 0);
    // Said once in the System Error Log.
    const QStringList told = s.logs.lstErrors()->lines().filter(QStringLiteral("the trace file"));
    EXPECT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(s.loadComplete);
    trace.setFolder(QString());
    trace.reset();
}

}  // namespace
