// The control channel of the simulator (--control): fault modes and the flood
// switched while consoles stay connected, the restatement of the centre
// through its ordinary messages, and the dump of what the consoles were told.
#include "support/SimTestSupport.h"

#include "protocol/MessageCodes.h"
#include "support/TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

using namespace simtest;

namespace {

// Each test gets its own world and a server bound to it. Tests give commands through
// server->control() and then look either at what a RawClient received or straight at the world,
// which the server shares with them.
class RuntimeControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world = std::make_unique<sim::World>(scenarioFrom(smallScenarioJson()));
        sim::ServerOptions opt;
        // Port 0 lets the system pick a free port, so tests running side by side do not collide;
        // clients ask server->port() for the real one.
        opt.port = 0;
        // Tests that need time to pass call world->step() themselves, so the figures they compare
        // do not depend on the speed of the machine.
        opt.simulate = false;
        opt.logger = [](const QString&) {};
        server = std::make_unique<sim::Server>(*world, opt);
        QString error;
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // server that is not listening.
        ASSERT_TRUE(server->start(&error)) << error.toStdString();
    }

    // A console that validated the PIN of sub-system 1.
    std::unique_ptr<RawClient> console()
    {
        auto c = std::make_unique<RawClient>(server->port());
        // EXPECT rather than ASSERT: the ASSERT macros return without a value, which does not
        // compile in a function that returns one.
        EXPECT_TRUE(c->logOn(QStringLiteral("1111")));
        return c;
    }

    // Counts the frames of type 2 whose first field is the given code, among all frames held since
    // the connection or the last clear(). A frame without fields yields an empty string from
    // value(0) and is not counted.
    static int count(RawClient& c, int code)
    {
        int n = 0;
        for (const auto& f : c.frames())
            n += f.type == 2 && f.fields.value(0) == QString::number(code);
        return n;
    }

    // Declared before the server so that it is destroyed after it: members go in reverse order,
    // and the server was built on a reference to this world.
    std::unique_ptr<sim::World> world;
    std::unique_ptr<sim::Server> server;
};

TEST_F(RuntimeControlTest, CommandsAreAnsweredOkOrWithTheirError)
{
    // All lines go to one server in this order, so a setting made by one line is still in force
    // for the next. Bad lines cover a missing argument, a surplus one, a value out of range, an
    // unknown word and the empty line.
    const struct {
        const char* line;
        bool ok;
    } cases[] = {
        {"flood 0", true},         {"garbage 0.05", true},   {"garbage 1.5", false}, {"garbage", false},
        {"drop-after 20", true},   {"drop-after -1", false}, {"drop", true},         {"drop now", false},
        {"replies off", true},     {"replies maybe", false}, {"pause", true},        {"resume", true},
        {"restate", true},         {"dump", false},          {"frobnicate", false},  {"", false},
        {"flood lots", false},     {"status", true},         {"restart", true},      {"restart now", false},
        {"silent on", true},       {"silent off", true},     {"silent", false},
    };
    for (const auto& c : cases) {
        const QString answer = server->control(QString::fromLatin1(c.line));
        EXPECT_EQ(answer.startsWith(QLatin1String("ok")), c.ok) << c.line << " -> " << answer.toStdString();
        // Not starting with "ok" is not enough: an empty answer would pass the check above, so a
        // refusal must also carry its own prefix.
        if (!c.ok) {
            EXPECT_TRUE(answer.startsWith(QLatin1String("error:"))) << answer.toStdString();
        }
    }
}

TEST_F(RuntimeControlTest, RepliesCanBeSwitchedOffAndOnAgain)
{
    auto c = console();
    server->control(QStringLiteral("replies off"));
    // That no reply comes can only be shown by waiting, so a short limit is given here; the call
    // after "replies on" uses the default one. Both commands go over the same connection, which
    // proves that the switch acts on a console already connected.
    EXPECT_FALSE(c->reply(c->command(8, {135}), 300).has_value());
    server->control(QStringLiteral("replies on"));
    EXPECT_TRUE(c->reply(c->command(8, {135})).has_value());
}

// A console that reconnected validates its PIN but does not send 52 again:
// the flood started at run time reaches it all the same, and stops when told.
TEST_F(RuntimeControlTest, FloodStartedAtRunTimeReachesValidatedConsolesAndStops)
{
    auto c = console();
    auto stranger = std::make_unique<RawClient>(server->port());  // never validated a PIN
    // The node number shows that the stranger's connection is up before the flood starts.
    // Otherwise its low frame count at the end might only mean that it connected too late.
    ASSERT_NE(stranger->waitNode(), 0);
    ASSERT_TRUE(server->control(QStringLiteral("flood 2000")).startsWith(QLatin1String("ok")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->frames().size() > 200; }, 10000));
    server->control(QStringLiteral("flood 0"));
    // Frames already on their way when the flood stops still arrive during this wait. The count is
    // taken after it, and the next 300 ms must add nothing.
    QTest::qWait(200);
    const qsizetype stopped = c->frames().size();
    QTest::qWait(300);
    EXPECT_EQ(c->frames().size(), stopped);
    EXPECT_LE(stranger->frames().size(), 1);  // the node number only
}

TEST_F(RuntimeControlTest, DropClosesEveryConnectionAndDropAfterZeroCallsOffPendingDrops)
{
    // Set before the console connects, so that its connection gets a pending drop for the next
    // command to call off.
    server->control(QStringLiteral("drop-after 0.3"));
    auto kept = console();
    server->control(QStringLiteral("drop-after 0"));
    // The wait outlasts the 0.3 s set above, so a drop that was still pending would have closed
    // the socket by now.
    QTest::qWait(800);
    EXPECT_EQ(kept->socket().state(), QAbstractSocket::ConnectedState);

    server->control(QStringLiteral("drop"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return kept->socket().state() == QAbstractSocket::UnconnectedState; }, 5000));
    auto again = console();  // new consoles are still accepted
    EXPECT_EQ(again->socket().state(), QAbstractSocket::ConnectedState);
}

TEST_F(RuntimeControlTest, RestateTellsEachCampaignAgentAndLineOfTheSubSystemOnce)
{
    auto c = console();
    c->message(3, {52, c->node(), 1});
    QTest::qWait(200);
    // Whatever the console was sent after its 52 is thrown away, so the counts below come from the
    // restatement alone.
    c->frames().clear();
    server->control(QStringLiteral("restate"));
    // Sub-system 1: campaigns 1 (running), 2 and 3 (its children) and 4
    // (loaded) report figures, 5 and 6 are not loaded; agents 101 and 102;
    // lines 1 to 12.
    EXPECT_TRUE(QTest::qWaitFor([&] { return count(*c, FromServer::LineState) == 12; }, 5000));
    // This count and the next are read as soon as the twelfth line state is in, without a wait of
    // their own. They therefore rely on campaigns and agents being restated before the lines are
    // complete.
    EXPECT_EQ(count(*c, FromServer::CampaignStats), 4);
    EXPECT_EQ(count(*c, FromServer::AgentRecord), 2);
}

TEST_F(RuntimeControlTest, DumpHoldsWhatTheConsolesAreTold)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("centre.json"));
    ASSERT_TRUE(server->control(QStringLiteral("dump ") + path).startsWith(QLatin1String("ok")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();

    const QJsonArray campaigns = root.value(QStringLiteral("campaigns")).toArray();
    // The dump covers the whole centre, not one sub-system: 7 campaigns here against the 6 of
    // sub-system 1, and below 3 agents against 2 and 14 lines against 12.
    ASSERT_EQ(campaigns.size(), 7);
    for (const QJsonValue& v : campaigns) {
        const QJsonObject o = v.toObject();
        const sim::Campaign* c = world->campaign(o.value(QStringLiteral("id")).toInt());
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(o.value(QStringLiteral("state")).toInt(), c->state);
        // Figures are present exactly when the campaign is loaded, the same rule by which the
        // restatement leaves out campaigns 5 and 6.
        EXPECT_EQ(o.contains(QStringLiteral("figures")), c->state != 0) << c->id;
        if (c->state != 0) {
            // The figure is text in the JSON. Had it been written as a number, toString() would
            // give an empty string and the comparison would fail.
            EXPECT_EQ(o.value(QStringLiteral("figures")).toObject().value(QStringLiteral("Connects")).toString(),
                      QString::number(c->connects));
        }
    }
    const QJsonArray agents = root.value(QStringLiteral("agents")).toArray();
    ASSERT_EQ(agents.size(), 3);
    for (const QJsonValue& v : agents) {
        const QJsonObject o = v.toObject();
        const sim::Agent* a = world->agent(o.value(QStringLiteral("id")).toInt());
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(o.value(QStringLiteral("status")).toInt(), a->status);
        EXPECT_EQ(o.value(QStringLiteral("campaign")).toInt(), a->campaign);
        EXPECT_EQ(o.value(QStringLiteral("line")).toInt(), a->line);
    }
    EXPECT_EQ(root.value(QStringLiteral("lines")).toArray().size(), 14);

    // The folder does not exist, so the file cannot be created, and the command has to report that
    // instead of answering ok.
    EXPECT_TRUE(server->control(QStringLiteral("dump ") + dir.filePath(QStringLiteral("no/such/folder/x.json")))
                    .startsWith(QLatin1String("error:")));
}

// The dump lists the calls as the console shows them (the ID under "Call ID")
// and the broken callbacks; a restart cuts every connection and starts the
// centre afresh, its calls numbered from the start again.
TEST_F(RuntimeControlTest, DumpListsCallsAndCallbacksAndRestartReusesCallIds)
{
    QTemporaryDir dir;
    // Writes a dump and reads it back at once, so control() must have finished the file before it
    // returns. Each caller passes its own name, which keeps the dumps before and after the restart
    // apart.
    const auto dumped = [&](const char* name) {
        const QString path = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(server->control(QStringLiteral("dump ") + path).startsWith(QLatin1String("ok")));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).object();
    };
    // Steps only until the first call appears, 600 steps at most; the assertion after the loop
    // catches a run that produced none.
    for (int i = 0; i < 600 && world->activeCalls() < 1; ++i)
        world->step();
    ASSERT_GE(world->activeCalls(), 1);
    const QJsonObject before = dumped("before.json");
    const QJsonArray calls = before.value(QStringLiteral("calls")).toArray();
    ASSERT_EQ(calls.size(), world->activeCalls());
    int highest = 0;
    for (const QJsonValue& v : calls) {
        const QJsonObject o = v.toObject();
        // The ID is text in the dump, hence toString() before toInt(). An ID the world does not
        // know makes at() throw, which fails the test.
        const sim::Call& call = world->calls().at(o.value(QStringLiteral("id")).toString().toInt());
        EXPECT_EQ(o.value(QStringLiteral("line")).toInt(), call.line);
        EXPECT_EQ(o.value(QStringLiteral("campaign")).toInt(), call.campaign);
        EXPECT_EQ(o.value(QStringLiteral("agent")).toInt(), call.agent);
        EXPECT_EQ(o.value(QStringLiteral("ssid")).toInt(), world->campaign(call.campaign)->ssid);
        // Kept for the check after the restart, where the new numbers are compared with it.
        highest = std::max(highest, o.value(QStringLiteral("id")).toString().toInt());
    }
    for (const QJsonValue& v : before.value(QStringLiteral("callbacks")).toArray())
        EXPECT_TRUE(world->callback(v.toObject().value(QStringLiteral("id")).toInt())->broken);

    // A console that finished its load is told the calls in progress.
    auto c = console();
    // The test does not step the world between the dump and this message, so the call event
    // awaited below has to tell of a call that was already in progress.
    c->message(3, {52, c->node(), 1});
    EXPECT_TRUE(QTest::qWaitFor([&] { return count(*c, FromServer::CallEvent) >= 1; }, 5000));

    ASSERT_TRUE(server->control(QStringLiteral("restart")).startsWith(QLatin1String("ok")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return c->socket().state() == QAbstractSocket::UnconnectedState; }, 5000));
    EXPECT_EQ(world->activeCalls(), 0);
    EXPECT_EQ(world->restarts(), 1);
    for (int i = 0; i < 600 && world->activeCalls() < 1; ++i)
        world->step();
    ASSERT_GE(world->activeCalls(), 1);
    // The map is ordered, so begin() holds the lowest ID. If the highest before was 3 and
    // numbering had gone on, the lowest now would be 4 and the check would fail.
    EXPECT_LE(world->calls().begin()->first, highest) << "a restarted centre numbers its calls from the start again";
    EXPECT_EQ(dumped("after.json").value(QStringLiteral("restarts")).toInt(), 1);
    auto again = console();  // the restarted server takes consoles
    EXPECT_EQ(again->socket().state(), QAbstractSocket::ConnectedState);
}

// A long flood keeps between 20 and 40 calls of its own open: every end names
// a call it added, and the open calls do not drift upwards.
TEST(FloodCallsTest, ALongFloodKeepsItsOwnCallsBetweenTwentyAndForty)
{
    sim::World world(scenarioFrom(smallScenarioJson()));
    // A fixed seed makes the 100000 messages the same in every run, so a failure can be repeated.
    QRandomGenerator rng(5);
    QSet<QString> open;
    qsizetype most = 0;
    for (int i = 0; i < 100000; ++i) {
        const QStringList m = wire(world.floodMessage(1, rng));
        if (m.value(0) != QLatin1String("7"))
            continue;
        // In a message of code 7, field 1 tells what happened to the call and field 2 is its ID:
        // "0" adds it, "2" ends it. Other values leave the set as it is.
        if (m.value(1) == QLatin1String("0"))
            open.insert(m.value(2));
        else if (m.value(1) == QLatin1String("2"))
            ASSERT_TRUE(open.remove(m.value(2))) << "an end of a call the flood never added";
        // The upper bound is tracked through the whole run, but the lower one is checked only at
        // the end, because the set starts empty and has to fill first.
        most = std::max(most, open.size());
    }
    EXPECT_LE(most, 40);
    EXPECT_GE(open.size(), 20);
}

// The program reads its control commands from stdin when asked to.
TEST(RuntimeControlProgramTest, ControlCommandsOnStdinAreAnsweredOnStdout)
{
    if (testenv::simulatorPath().isEmpty())
        GTEST_SKIP() << "broadcaster-sim is not built";
    QProcess proc;
    proc.start(testenv::simulatorPath(), {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--quiet"),
                                          QStringLiteral("--control")});
    ASSERT_TRUE(proc.waitForStarted(10000));
    // Waits for a whole line, as readLine() would otherwise return whatever part has arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return proc.canReadLine(); }, 20000));
    EXPECT_TRUE(proc.readLine().startsWith("listening on "));
    // Both commands go in one write, so the program must split its input by lines and answer each
    // in turn.
    proc.write("status\nfrobnicate\n");
    // peek() leaves the data in place. Two line ends must be there before reading, so that both
    // readLine() calls below get complete answers.
    ASSERT_TRUE(QTest::qWaitFor([&] { return proc.bytesAvailable() && proc.peek(4096).count('\n') >= 2; }, 10000));
    EXPECT_TRUE(proc.readLine().startsWith("ok status connections 0"));
    EXPECT_TRUE(proc.readLine().startsWith("error: unknown command 'frobnicate'"));
    // At the end of the input the server goes on.
    proc.closeWriteChannel();
    // False means that the process is still running after 300 ms, which is the result wanted here.
    EXPECT_FALSE(proc.waitForFinished(300));
    proc.kill();
    proc.waitForFinished(10000);
}

}  // namespace
