// The initial load against a scripted Broadcaster: every step's commands,
// trace lines and status texts, the retry after the settings dialog, and the
// failures that end the load.
#include "support/SessionFixture.h"
#include "app/LoadRecords.h"

#include "LinkwellError.h"
#include "base/ErrorInfo.h"
#include "base/Version.h"

#include <gmock/gmock.h>

#include <QSignalSpy>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

namespace {

// A console that records what the load hands over to the views and can make
// the drawing of the lines fail.
class WatchedConsole : public Console
{
public:
    using Console::Console;

    QStringList agents, agentCrcs, campaignCrcs;
    bool refreshStarted = false;
    // When set, ShowLines throws a ConsoleError with this number in place of drawing; when empty,
    // the drawing goes ahead.
    std::optional<qint64> showLinesFailure;

protected:
    // This and the overrides after it record the call and then pass it on to Console, so the load
    // under test behaves as it does in the plain class.
    void UpdateAgent3(const QString& text) override
    {
        agents << text;
        Console::UpdateAgent3(text);
    }
    void UpdateAgentCRCGrid(const QStringList& fields) override
    {
        agentCrcs << fields.join(u',');
        Console::UpdateAgentCRCGrid(fields);
    }
    void UpdateCRCGrid(const QStringList& fields) override
    {
        campaignCrcs << fields.join(u',');
        Console::UpdateCRCGrid(fields);
    }
    void StartRefreshTimer() override
    {
        refreshStarted = true;
        Console::StartRefreshTimer();
    }
    void ShowLines() override
    {
        if (showLinesFailure)
            throw ConsoleError(*showLinesFailure, QStringLiteral("[test]"), QStringLiteral("failure"));
        Console::ShowLines();
    }
};

// SetUp stops short of loading, so that a test can first change the centre's answers, the settings
// or the timings. The usual order is makeConsole, then the changes, then load.
class LoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearStore();
        Texts::setLanguageBase(Texts::EnglishBase);
    }

    // A console set to connect to the fake server.
    std::unique_ptr<WatchedConsole> makeConsole(SessionTimings timings = SessionTimings::fast(2))
    {
        auto console = std::make_unique<WatchedConsole>(ui, timings);
        ConsoleState& s = console->state();
        s.currentSystem = server.address();
        s.settings.wallboardPort = 0;
        // This is the PIN the centre accepts unless a test gives it another; the tests of a wrong
        // PIN overwrite it with 1111.
        s.settings.ssPin = QStringLiteral("4739");
        s.settings.loginName = QStringLiteral("jmorgan");
        QObject::connect(console.get(), &Console::ended, [this] { ++ended; });
        return console;
    }

    // Installs the centre's answers just before the load. A test that silences or replaces an
    // answer must call install itself, make its change and then call console->load(), because
    // installing again would undo the change.
    Session::LoadResult load(Console& console)
    {
        centre.install(server);
        return console.load();
    }

    FakeBroadcaster server;
    Centre centre;
    ScriptedUi ui;
    int ended = 0;
};

TEST_F(LoadTest, FullLoadFillsTheModelAndGoesLiveOnAFreshConnection)
{
    // The key is the index the load asks for and the first value is the callback's ID. "%7C" is an
    // encoded bar, which has to arrive as "|" in the notes.
    centre.callbacks[1] = {5,  101, 1, QStringLiteral("2024-03-04T10:30:00"), QStringLiteral("6175550100"),
                           QStringLiteral("1X"), QStringLiteral("a%7Cb"), QStringLiteral("Ann Ames")};
    // An ID of -1 means there is no callback at this index, and the number after it tells how far
    // to skip: 57 here makes the load go on with 58.
    centre.callbacks[2] = {-1, 57};
    centre.callbacks[58] = {60, 0, 3, QStringLiteral("2024-03-04T11:00:00"), QStringLiteral("6175550101"),
                            QStringLiteral("d"), QStringLiteral("n"), QString(), QStringLiteral("T%7C1"),
                            QStringLiteral("F"), QStringLiteral("S"), 77};
    centre.agentCrcs[1] = {QStringLiteral("101"), QStringLiteral("SALE"), 3};
    centre.campaignCrcs[1] = {QStringLiteral("1"), QStringLiteral("SALE"), 4};
    auto console = makeConsole();
    // The spy has to exist before the load, as it counts only the signals sent after it was made.
    QSignalSpy fits(console.get(), &Console::fitCampaignColumnsRequested);
    TraceCapture trace;

    ASSERT_EQ(load(*console), Session::LoadResult::Live);
    // The load can return before the server has read everything from the second connection.
    // Command 50 is the last of it, so the exact list of codes can be compared after this wait.
    ASSERT_TRUE(server.waitFor(50, 2));
    ConsoleState& s = console->state();

    EXPECT_EQ(s.caption(), QStringLiteral("Morvik Supervisor [Demo]"));
    EXPECT_EQ(s.subSystemId, 1);
    EXPECT_EQ(s.tenantName, QStringLiteral("Demo"));
    EXPECT_TRUE(s.loadComplete);
    EXPECT_TRUE(s.callEvents);
    EXPECT_TRUE(ui.mainWindowShown());
    EXPECT_FALSE(ui.splashOpen());
    EXPECT_EQ(ended, 0);
    // The window is asked once to fit the campaign columns to their texts.
    EXPECT_EQ(fits.count(), 1);

    // Campaigns, children.
    ASSERT_EQ(s.mobjProjects.Count(), 4);
    EXPECT_TRUE(s.mobjProjects.Find(1)->Children().Exists(2));
    EXPECT_TRUE(s.mobjProjects.Find(1)->Active());
    EXPECT_EQ(s.mobjProjects.Find(9)->SubSystemID(), 2);

    // Lines: trunks, then agent lines by agent ID.
    ASSERT_EQ(s.lines.Count(), 5);
    // The lines cover the different cases: 25 belongs to a named agent, 26 was reported with -3 in
    // place of an agent ID and becomes state 4, "Blocked", and 27 has nobody and shows a single
    // space.
    EXPECT_EQ(s.lines.Find(1)->State(), 2);
    EXPECT_EQ(s.lines.Find(25)->State(), 2);
    EXPECT_EQ(s.lines.Find(25)->AgentName(), QStringLiteral("Ann Ames"));
    EXPECT_EQ(s.lines.Find(26)->State(), 4);
    EXPECT_EQ(s.lines.Find(26)->AgentName(), QStringLiteral("Blocked"));
    EXPECT_EQ(s.lines.Find(27)->State(), 0);
    EXPECT_EQ(s.lines.Find(27)->AgentName(), QStringLiteral(" "));
    EXPECT_EQ(s.lines.Find(27)->LineType(), 2);

    // Agents, callbacks, CRC records.
    EXPECT_THAT(console->agents, ElementsAre("record of 101", "record of 102"));
    ASSERT_EQ(s.callbacks()->Count(), 2);
    // The notes were sent as "a%7Cb".
    EXPECT_EQ(s.callbacks()->Find(5)->Notes(), QStringLiteral("a|b"));
    EXPECT_EQ(s.callbacks()->Find(60)->SourceTable(), QStringLiteral("T|1"));
    EXPECT_EQ(s.callbacks()->Find(60)->DialID(), 77);
    EXPECT_EQ(s.callbacks()->Find(60)->CBDateTime(), QDateTime(QDate(2024, 3, 4), QTime(11, 0)));
    EXPECT_THAT(console->agentCrcs, ElementsAre("101,SALE,3"));
    EXPECT_THAT(console->campaignCrcs, ElementsAre("1,SALE,4"));

    // The callbacks skip from the index the server names: 1, 2, then 58 and 59.
    std::vector<int> indexes;
    // Field 0 of a sent frame is the command code, so the index asked for is field 1.
    for (const auto& f : server.sent(187))
        indexes.push_back(f.fields.value(1).toInt());
    EXPECT_THAT(indexes, ElementsAre(1, 2, 58, 59));

    // The loading connection, then a fresh one with the full identity.
    ASSERT_EQ(server.connections(), 2);
    // The lists are read until an answer ends them, which takes one request more than there are
    // records: 190 and 183 have one record each and are asked twice. For 187 it is four requests,
    // two that bring a callback, one that skips and one that ends the list.
    EXPECT_THAT(server.codes(1), ElementsAre(1, 172, 135, 227, 38, 40, 155, 49, 49, 185, 185, 185, 187, 187, 187, 187,
                                             190, 190, 183, 183));
    EXPECT_THAT(server.codes(2), ElementsAre(1, 227, 227, 52, 119, 50));
    // The server clock offset comes from command 135 (the server says 2024-03-04 09:00:00).
    EXPECT_NEAR(s.clock().serverOffsetSeconds(),
                s.clock().localNow().secsTo(QDateTime(QDate(2024, 3, 4), QTime(9, 0))), 2);
    const auto logon = server.sent(1, 2).front();
    EXPECT_EQ(logon.route, 8);
    EXPECT_EQ(logon.fields.mid(0, 4), QStringList({"1", "1", "0", "Supervisor"}));
    EXPECT_EQ(logon.fields.value(5), ConsoleVersion::logOnText());
    EXPECT_EQ(logon.fields.value(6), QStringLiteral("jmorgan"));
    const auto pins = server.sent(227, 2);
    // The fresh connection sends 227 twice, in two forms: first with the PIN as type 1 on route 3,
    // then as type 2 on route 5 with the sub-system 1 where the PIN was.
    EXPECT_EQ(pins[0].type, 1);
    EXPECT_EQ(pins[0].route, 3);
    EXPECT_EQ(pins[0].fields, QStringList({"227", "4", "4739", "102", "-1", "jmorgan"}));
    EXPECT_EQ(pins[1].type, 2);
    EXPECT_EQ(pins[1].route, 5);
    EXPECT_EQ(pins[1].fields, QStringList({"227", "4", "1", "102", "jmorgan"}));
    EXPECT_EQ(server.sent(52, 2).front().fields, QStringList({"52", "102", "1"}));
    EXPECT_EQ(server.sent(119, 2).front().route, 3);
    // The loading connection sends its PIN message with 101 and 0, the fresh one above with 102
    // and -1, so the two can't be exchanged.
    EXPECT_EQ(server.sent(227, 1).front().fields, QStringList({"227", "4", "4739", "101", "0", ""}));
    // The fourth value is the position of the first campaign wanted, 1 for the first page.
    EXPECT_EQ(server.sent(38, 1).front().fields, QStringList({"38", "4", "jmorgan", "1", "1"}));
    EXPECT_EQ(server.sent(185, 1)[1].fields, QStringList({"185", "101", "1", "1"}));

    // Trace and status texts.
    EXPECT_TRUE(trace.contains("Start [frmControl][Form_Load]"));
    EXPECT_TRUE(trace.contains("Info [frmControl][Form_Load] Setting OEM... (3)"));
    EXPECT_TRUE(trace.contains("Info [frmControl][Form_Load] Connecting to Broadcaster...( " + server.address() + ")"));
    EXPECT_TRUE(trace.contains("Info [frmControl][Form_Load] Logon to Broadcaster successful."));
    EXPECT_TRUE(trace.contains("Info [frmControl][Form_Load] SSID: 1 Tenant: Demo"));
    EXPECT_TRUE(trace.contains("Info [frmControl][Form_Load] Campaign Added: 3,Care"));
    EXPECT_TRUE(trace.contains("Info [frmControl][Form_Load] Adding Child. Parent : 1 Child: 2"));
    EXPECT_TRUE(trace.contains("Info [frmControl][Form_Load] Trunk Line Added: 1,1,2,0"));
    EXPECT_TRUE(trace.contains("Info [frmControl][Form_Load] Agent Line Added: 26,-3,"));
    EXPECT_TRUE(trace.contains("Info [frmControl][Form_Load] Splitting AgentIDs. 101,102"));
    EXPECT_TRUE(trace.contains("Requesting AgentData. AgentID: 102"));
    EXPECT_TRUE(trace.contains("Info [frmControl][Form_Load] Adding Callback. 5,101,1,2024-03-04T10:30:00,6175550100"));
    EXPECT_THAT(ui.statuses, Contains("Requesting History Data. Processing 3..."));
    EXPECT_THAT(ui.statuses, Contains("Requesting agent 1 of the agent list..."));
    EXPECT_THAT(ui.statuses, Contains("Broken CallBack 58 retrieved..."));
    EXPECT_THAT(ui.statuses, Contains("Initialization Complete."));
}

TEST_F(LoadTest, NeitherThePinNorTheLoadTraceShowsTheSecretsInTheClear)
{
    // Both sides get the same new PIN, as the load would otherwise stop at the validation. The
    // trace has to show that validation took place, but with asterisks, and no captured line may
    // hold the digits.
    centre.pin = QStringLiteral("97531");
    auto console = makeConsole();
    console->state().settings.ssPin = QStringLiteral("97531");
    TraceCapture trace;
    ASSERT_EQ(load(*console), Session::LoadResult::Live);
    EXPECT_TRUE(trace.contains("Info [frmControl][Form_Load] Validating SubSystem PIN information... (****)"));
    EXPECT_FALSE(trace.anyContains("97531"));
}

TEST_F(LoadTest, FourHundredFiftyCampaignsArriveInThreePages)
{
    // A page holds 200 campaigns, so 450 of them need the starts 1, 201 and 401. The last page
    // brings only 50, which ends the list without a fourth request.
    centre.campaigns.clear();
    for (int i = 1; i <= 450; ++i)
        centre.campaigns.push_back({i, QStringLiteral("Campaign %1").arg(i)});
    auto console = makeConsole();
    ASSERT_EQ(load(*console), Session::LoadResult::Live);
    std::vector<int> starts;
    for (const auto& f : server.sent(38))
        starts.push_back(f.fields.value(3).toInt());
    EXPECT_THAT(starts, ElementsAre(1, 201, 401));
    EXPECT_EQ(console->state().mobjProjects.Count(), 450);
}

// A callback list that never ends (every index answers the same callback) and an
// agent list too long for one frame: the load says so for each, goes live
// with what it has and, once live, loads again through the reconnection.
TEST_F(LoadTest, ARunawayListAndAnAgentListTooLongAreReportedNotTakenSilently)
{
    auto console = makeConsole();
    // Installed here and not through load(), which would put the centre's own answers back over
    // the two replaced below.
    centre.install(server);
    server.answer(185, {-1});
    // Every index gets callback 7. Index 1 brings it for the first time and index 2 repeats it;
    // the repetition stops the list, so two requests are made and the logged text names 2.
    server.answer(187, {7, 101, 1, QStringLiteral("2024-03-04 09:00:00"), QStringLiteral("5550100"), QString(),
                        QString(), QStringLiteral("Ann")});
    ASSERT_EQ(console->load(), Session::LoadResult::Live);
    ConsoleState& s = console->state();
    const QString errors = s.logs.lstErrors()->lines().join(u'\n');
    EXPECT_TRUE(errors.contains(text(3720))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(text(3722).arg(QStringLiteral("callbacks (187)")).arg(2))) << errors.toStdString();
    EXPECT_EQ(server.sent(187).size(), 2u);
    // The reconnection takes the load up again at once: not live meanwhile.
    EXPECT_FALSE(s.health.isLive());
    EXPECT_FALSE(s.health.lastFailure().isEmpty());
    // Stops the reconnection that has already begun, so that it does not load again while the test
    // ends.
    console->session().reconnector().stop();
}

TEST_F(LoadTest, APageWhoseFirstCampaignIsMinusOneEndsTheList)
{
    auto console = makeConsole();
    centre.install(server);
    // The -1 stands where the first campaign's ID would be. It is taken as the end of the list and
    // not as a campaign, so the collection stays empty and no second page is asked for.
    server.answer(38, {-1, 0, QStringLiteral("x"), 0, 0, 0, 0, 1});
    EXPECT_EQ(console->load(), Session::LoadResult::Ended);
    EXPECT_EQ(console->state().mobjProjects.Count(), 0);
    EXPECT_EQ(server.sent(38).size(), 1u);
    // No campaign of the sub-system: the program ends with the warning.
    EXPECT_TRUE(ui.sawText(text(6297)));
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(server.sent(40).empty());
}

TEST_F(LoadTest, ARefusedLogOnStillValidatesThePinAndLoads)
{
    // A result other than success for command 1. During the load this is shown and beeped but does
    // not stop it, whereas the fresh connection leaves out both of its 227 messages afterwards.
    centre.logOnResult = 5;
    auto console = makeConsole();
    ASSERT_EQ(load(*console), Session::LoadResult::Live);
    EXPECT_THAT(ui.statuses, Contains(text(6166)));
    EXPECT_GE(ui.beeps, 1);
    // In a full load 172 follows directly on the log-on; after a refusal it is left out.
    EXPECT_TRUE(server.sent(172).empty());
    EXPECT_EQ(server.sent(227, 1).size(), 1u);
    ASSERT_TRUE(server.waitFor(50, 2));
    EXPECT_EQ(console->state().mobjProjects.Count(), 4);
    // The fresh connection's log-on is refused too: it stops there.
    EXPECT_THAT(server.codes(2), ElementsAre(1, 52, 119, 50));
}

TEST_F(LoadTest, HalberdModeLoadsNoAgentsCallbacksOrAgentCrcs)
{
    centre.halberd = true;
    auto console = makeConsole();
    ASSERT_EQ(load(*console), Session::LoadResult::Live);
    ConsoleState& s = console->state();
    EXPECT_TRUE(s.halberdMode);
    EXPECT_EQ(s.caption(), QStringLiteral("Halberd Supervisor Application"));
    EXPECT_TRUE(s.windowOptions().halberdLayout);
    EXPECT_EQ(s.windowOptions().campaignGrid0Height, 5500);
    EXPECT_FALSE(console->refreshStarted);
    // These four are the requests for agents, callbacks and agent CRC records that a full load
    // makes. Campaign CRC records, 183, are still wanted in this mode.
    for (int code : {155, 185, 187, 190})
        EXPECT_TRUE(server.sent(code).empty()) << code;
    EXPECT_FALSE(server.sent(183).empty());
}

TEST_F(LoadTest, AWrongPinOpensTheSettingsAndRetriesWhenSaved)
{
    auto console = makeConsole();
    console->state().settings.ssPin = QStringLiteral("1111");
    // The dialog gets the settings by reference, so the PIN written here is the one the retry
    // uses. Returning true means saved and starts the load over; false would end it.
    ui.settingsDialog = [](SettingsDialogMode mode, ConsoleSettings& settings, QString&) {
        EXPECT_EQ(mode, SettingsDialogMode::AfterError);
        settings.ssPin = QStringLiteral("4739");
        return true;
    };
    TraceCapture trace;
    ASSERT_EQ(load(*console), Session::LoadResult::Live);
    EXPECT_EQ(ui.settingsDialogs, 1);
    EXPECT_THAT(ui.statuses, Contains(text(6170)));
    EXPECT_TRUE(trace.contains("Info [frmControl][Form_Load] Invalid SubSystem PIN. Validation Failed. SSPIN: ****"));
    // The first connection was discarded; the retry and the fresh connection follow.
    EXPECT_EQ(server.connections(), 3);
    // The PIN is checked before any campaign is asked for, so the discarded connection has sent no
    // 38.
    EXPECT_TRUE(server.sent(38, 1).empty());
    EXPECT_EQ(console->state().caption(), QStringLiteral("Morvik Supervisor [Demo]"));
}

TEST_F(LoadTest, AWrongPinNotCorrectedEndsTheProgramBeforeAnyCampaignIsAsked)
{
    auto console = makeConsole();
    // No settingsDialog is scripted here, and the ui then answers as if the user had not saved.
    // The load ends after this one dialog instead of asking again.
    console->state().settings.ssPin = QStringLiteral("1111");
    EXPECT_EQ(load(*console), Session::LoadResult::Ended);
    EXPECT_EQ(ui.settingsDialogs, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(server.sent(38).empty());
    EXPECT_EQ(console->state().link(), nullptr);
}

TEST_F(LoadTest, NoServerOpensTheSettingsAndEndsWhenNotSaved)
{
    auto console = makeConsole();
    // Nothing is expected to listen on port 1 of the local machine, so the connection fails
    // without the scripted server being involved.
    console->state().currentSystem = QStringLiteral("127.0.0.1:1");
    TraceCapture trace;
    EXPECT_EQ(load(*console), Session::LoadResult::Ended);
    EXPECT_EQ(ui.settingsDialogs, 1);
    EXPECT_THAT(ui.statuses, Contains(text(6167)));
    EXPECT_TRUE(trace.anyContains("Info [frmControl][Form_Load] Connection to Broadcaster Failed. RC:"));
    EXPECT_EQ(ended, 1);
}

TEST_F(LoadTest, ASavedAddressIsTriedAgain)
{
    auto console = makeConsole();
    console->state().currentSystem = QStringLiteral("127.0.0.1:1");
    const QString good = server.address();
    // The address is the dialog's third argument, passed by reference and apart from the settings.
    // The lambda keeps its own copy of the good address to write into it.
    ui.settingsDialog = [good](SettingsDialogMode, ConsoleSettings&, QString& system) {
        system = good;
        return true;
    };
    EXPECT_EQ(load(*console), Session::LoadResult::Live);
    EXPECT_EQ(ui.settingsDialogs, 1);
}

TEST_F(LoadTest, AConnectionWithoutANodeNumberCountsAsFailed)
{
    server.assignNodes = false;
    SessionTimings t = SessionTimings::fast(2);
    t.nodeIdTimeoutMs = 200;
    auto console = makeConsole(t);
    TraceCapture trace;
    EXPECT_EQ(load(*console), Session::LoadResult::Ended);
    EXPECT_TRUE(trace.contains("Info [frmControl][Form_Load] Connection to Broadcaster Failed. RC:2"));
    // Without a node number the load does not get as far as the log-on, so command 1 is never
    // sent. The failure is handled like a refused connection, with RC:2 in the trace.
    EXPECT_TRUE(server.sent(1).empty());
}

// Requests whose failure names the server behind them.
struct MissingServerCase
{
    int silencedCode;
    // Added to DataTimedOut to give the number the load throws; source and description below are
    // numbers of texts, looked up with text().
    qint64 offset;
    int source;
    int description;
};

class MissingServerTest : public LoadTest, public ::testing::WithParamInterface<MissingServerCase>
{
};

TEST_P(MissingServerTest, TheFailureNamesTheServer)
{
    const MissingServerCase c = GetParam();
    auto console = makeConsole(SessionTimings::fast(1));
    centre.install(server);
    // Silencing one command lets the load run normally up to that request, where the time-out is
    // turned into the failure that names the server.
    server.silence(c.silencedCode);
    try {
        console->load();
        FAIL() << "the load did not fail";
    } catch (const ConsoleError& e) {
        EXPECT_EQ(e.number, LinkwellError::DataTimedOut + c.offset);
        EXPECT_EQ(e.source, text(c.source));
        EXPECT_EQ(e.description, text(c.description));
    }
    // The load left by an exception, and the busy pointer must have been taken back on that way
    // out too.
    EXPECT_FALSE(ui.busyPointer());
}

// Commands 227 and 38 share one failure. Command 49 has the same two texts but its own offset,
// 2003, so only the number tells it from them.
INSTANTIATE_TEST_SUITE_P(Requests, MissingServerTest,
                         ::testing::Values(MissingServerCase{227, 2001, 6250, 6191},
                                           MissingServerCase{38, 2001, 6250, 6191},
                                           MissingServerCase{155, 2002, 6251, 6192},
                                           MissingServerCase{49, 2003, 6250, 6191}));

TEST_F(LoadTest, AFailingLaterCampaignPageEndsTheLoadWithItsOwnFailure)
{
    centre.campaigns.clear();
    for (int i = 1; i <= 250; ++i)
        centre.campaigns.push_back({i, QStringLiteral("Campaign %1").arg(i)});
    auto console = makeConsole(SessionTimings::fast(1));
    centre.install(server);
    // This has to be a copy: on() replaces the handler for 38, and the new one still calls the old
    // for the pages it lets through.
    const FakeBroadcaster::Handler pages = server.handlers[38];
    server.on(38, [pages](const FakeBroadcaster::Frame& f) -> FakeBroadcaster::Reply {
        // Only the page that starts at 201 gets no reply. The first page is answered, so campaigns
        // 1 to 200 are already in the collection when the load fails.
        if (f.fields.value(3) == QLatin1String("201"))
            return std::nullopt;
        return pages(f);
    });
    try {
        console->load();
        FAIL() << "the load did not fail";
    } catch (...) {
        // Only the first page stands for CallControl as a whole.
        EXPECT_EQ(errorInfo(std::current_exception()).number, LinkwellError::DataTimedOut);
    }
    EXPECT_EQ(console->state().mobjProjects.Count(), 200);
    EXPECT_TRUE(server.sent(40).empty());
}

TEST_F(LoadTest, OtherFailuresEndTheLoadUnchangedExceptTheIgnoredOnes)
{
    // Failures 6030 and 10048 raised while the lines are drawn are ignored and the load still goes
    // live; 5 stands for the others and reaches the caller with its number unchanged. Each round
    // makes its own console on the same server.
    for (qint64 number : {6030LL, 10048LL, 5LL}) {
        auto console = makeConsole();
        console->showLinesFailure = number;
        if (number == 5) {
            try {
                load(*console);
                FAIL() << "failure 5 did not end the load";
            } catch (const ConsoleError& e) {
                EXPECT_EQ(e.number, 5);
            }
        } else {
            EXPECT_EQ(load(*console), Session::LoadResult::Live) << number;
        }
    }
}

TEST_F(LoadTest, TheWindowStateFollowsTheLoad)
{
    auto console = makeConsole();
    // With connect mode 0 the caption also shows the server's address, which the captions in the
    // tests above do not have.
    console->state().settings.connectMode = 0;
    ASSERT_EQ(load(*console), Session::LoadResult::Live);
    const ConsoleState& s = console->state();
    EXPECT_EQ(s.caption(), "Morvik Supervisor (" + server.address() + ") [Demo]");
    EXPECT_TRUE(s.windowOptions().addDoNotCallVisible);
    EXPECT_TRUE(s.windowOptions().campaignGrid1Visible);
    EXPECT_FALSE(s.windowOptions().statusPanel1Visible);
    EXPECT_TRUE(s.windowOptions().statusPanel2Visible);
    EXPECT_TRUE(s.hideZeroHistory && s.hideZeroCallRecords && s.hideZeroCRCs);
    EXPECT_TRUE(console->refreshStarted);
}

TEST_F(LoadTest, HideDropInfoKeepsTheDropLinesOutOfTheActivityLogFromTheStart)
{
    auto console = makeConsole();
    // Set before the load, as the option has to hold from the first message the live console
    // receives.
    console->state().settings.hideDropPct = true;
    ASSERT_EQ(load(*console), Session::LoadResult::Live);
    server.sendMessage(2, {97, QStringLiteral("Renewals Dropped 4 calls")});
    // This second message is the marker. Messages are handled in order, so once it is in the log
    // the first has been dealt with, and its absence means it was held back. The search for
    // "Dropped" is case-sensitive and does not hit "none dropped".
    server.sendMessage(2, {97, QStringLiteral("Renewals: none dropped")});
    const LogListModel* activity = console->state().logs.lstKVRControl();
    ASSERT_TRUE(QTest::qWaitFor([&] { return activity->lines().join(u'|').contains(QStringLiteral("none dropped")); },
                                10000));
    EXPECT_FALSE(activity->lines().join(u'|').contains(QStringLiteral("Dropped")));
}

}  // namespace
