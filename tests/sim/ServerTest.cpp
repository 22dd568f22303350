// The server on a real socket, driven with raw frames: node numbers, one
// reply per command with its track id, broadcasts, bad frames and the fault
// modes. The last tests run the broadcaster-sim program itself.
#include "support/SimTestSupport.h"

#include "protocol/MessageCodes.h"
#include "support/TestEnv.h"

#include <QProcess>
#include <QSignalSpy>

#include <memory>

using namespace simtest;

namespace {

// Runs world, server and raw clients in one test. Each test calls start() first, then client() for
// each console it needs. With simulation off the world does not advance by itself, so a test that
// needs activity calls world->step().
class ServerTest : public ::testing::Test
{
protected:
    // The ASSERT returns only from start(), not from the test that called it. If the server fails
    // to start, the test body goes on with a server that has no port.
    void start(sim::ServerOptions opt = {}, const QString& extra = {})
    {
        world = std::make_unique<sim::World>(scenarioFrom(smallScenarioJson(extra)));
        // Port 0 makes the system pick a free port, so parallel runs do not collide. client() asks
        // the server for the number it got.
        opt.port = 0;
        opt.simulate = false;  // tests step the world themselves
        opt.logger = [this](const QString& line) { logs.append(line); };
        server = std::make_unique<sim::Server>(*world, opt);
        QString error;
        ASSERT_TRUE(server->start(&error)) << error.toStdString();
    }

    // Returns a client even when the connection failed: ASSERT needs a void function, so this can
    // only record the failure.
    std::unique_ptr<RawClient> client()
    {
        auto c = std::make_unique<RawClient>(server->port());
        EXPECT_TRUE(c->connected());
        return c;
    }

    // Searches every line since start(), case-sensitively. A hit says that the event happened at
    // some time, not that it followed the latest command.
    bool logged(const QString& part) const
    {
        return std::any_of(logs.begin(), logs.end(), [&](const QString& l) { return l.contains(part); });
    }

    // Declared first so that it is destroyed last. The logger appends here and the server is built
    // on the world, so the server must go first, then the world, then the log.
    QStringList logs;
    std::unique_ptr<sim::World> world;
    std::unique_ptr<sim::Server> server;
};

TEST_F(ServerTest, EachConnectionGetsItsOwnNodeNumberFirst)
{
    start();
    auto a = client();
    auto b = client();
    ASSERT_NE(a->waitNode(), 0);
    ASSERT_NE(b->waitNode(), 0);
    EXPECT_NE(a->node(), b->node());
    // The type byte is a literal of its own because a hex escape swallows all hex digits after it:
    // "\x0222|" would not be byte 2 followed by "22|".
    EXPECT_EQ(a->frames().first().raw, QByteArray("\x02") + "22|" + QByteArray::number(a->node()) + "|");
}

TEST_F(ServerTest, EveryCommandIsAnsweredOnceWithItsTrackId)
{
    start();
    auto c = client();
    ASSERT_TRUE(c->logOn(QStringLiteral("1111")));
    // Several commands in flight at once, answered in order with their own ids.
    const int t1 = c->command(8, {135});
    const int t2 = c->command(3, {40, 1});
    const int t3 = c->command(5, {185, 0, 1, QStringLiteral("2")});
    // The last reply is read first, so the earlier two must be found by track id and not by
    // arrival order.
    const auto r3 = c->reply(t3);
    ASSERT_TRUE(r3.has_value());
    EXPECT_EQ(r3->value(0), QStringLiteral("101,102"));
    // Eight trunk lines with four fields each.
    EXPECT_EQ(c->reply(t2)->size(), 32);
    EXPECT_TRUE(sim::parseServerDate(c->reply(t1)->value(0)).isValid());
    int replies = 0;
    for (const auto& fr : c->frames())
        replies += fr.type == 3;
    EXPECT_EQ(replies, 2 + 3);  // log-on, PIN, and the three above
    // Command 172: field 17 is the Halberd flag.
    EXPECT_EQ(c->call(8, {172}).value(16), QStringLiteral("False"));
}

TEST_F(ServerTest, StartPauseStopAreBroadcastToEveryConsoleOfTheSubSystem)
{
    start();
    auto a = client();
    auto b = client();
    auto stranger = client();
    ASSERT_TRUE(a->logOn(QStringLiteral("1111")));
    ASSERT_TRUE(b->logOn(QStringLiteral("1111")));
    ASSERT_TRUE(stranger->logOn(QStringLiteral("2222")));
    // A start takes command 44, command 48 and message 59, in this order; 48 without 44 is
    // answered "2". Message 59 gets no reply, so the "0" for the pause (45) is the first sign that
    // the campaign was running.
    EXPECT_EQ(a->call(3, {44, 4}).value(0), QStringLiteral("0"));
    EXPECT_EQ(a->call(3, {48, 4}).value(0), QStringLiteral("0"));
    a->message(3, {59, 4});
    EXPECT_EQ(a->call(3, {45, 4}).value(0), QStringLiteral("0"));
    EXPECT_EQ(a->call(3, {46, 4}).value(0), QStringLiteral("0"));
    // Keeps only messages (type 2) with code 43 about campaign 4, in order of arrival. Replies and
    // the states of other campaigns would otherwise mix into the list.
    const auto statesOf = [](RawClient& c) {
        QStringList states;
        for (const auto& fr : c.frames())
            if (fr.type == 2 && fr.fields.value(0) == QLatin1String("43") && fr.fields.value(1) == QLatin1String("4"))
                states.append(fr.fields.value(2));
        return states;
    };
    // 5 while starting, 4 running, 6 paused, 3 stopped.
    const QStringList expected = {"5", "4", "6", "3"};
    EXPECT_TRUE(QTest::qWaitFor([&] { return statesOf(*b) == expected; }, 10000)) << statesOf(*b).join(',').toStdString();
    EXPECT_EQ(statesOf(*a), expected);
    EXPECT_EQ(stranger->countMessages(43), 0);
}

TEST_F(ServerTest, CallbackTakenByTwoConsolesIsWonByOne)
{
    start();
    auto a = client();
    auto b = client();
    ASSERT_TRUE(a->logOn(QStringLiteral("1111")));
    ASSERT_TRUE(b->logOn(QStringLiteral("1111")));
    // Both claims are sent before either reply is awaited. The sockets are separate, so either
    // console may win.
    const int ta = a->command(5, {141, 5});
    const int tb = b->command(5, {141, 5});
    const auto ra = a->reply(ta);
    const auto rb = b->reply(tb);
    ASSERT_TRUE(ra && rb);
    // Comparing sets accepts both outcomes but not two equal answers: "True" twice shrinks to a
    // set of one.
    EXPECT_EQ(QSet<QString>({ra->value(0), rb->value(0)}), QSet<QString>({QStringLiteral("True"), QStringLiteral("False")}));
    // The winner tells the other consoles on route 0; it does not hear itself.
    RawClient& winner = ra->value(0) == QLatin1String("True") ? *a : *b;
    RawClient& loser = &winner == a.get() ? *b : *a;
    winner.message(0, {80, 5});
    EXPECT_TRUE(loser.waitMessage(80));
    // An absence can't be waited for, so an echo gets 100 ms to arrive before the count.
    QTest::qWait(100);
    EXPECT_EQ(winner.countMessages(80), 0);
}

TEST_F(ServerTest, MalformedFramesAreLoggedAndDroppedAndTheServerGoesOn)
{
    start();
    auto c = client();
    ASSERT_TRUE(c->logOn(QStringLiteral("1111")));
    const clsFormulas f;
    c->sendRaw(QByteArray(2, '\0'));                                        // length 0
    // The explicit size keeps the zero byte, at which a plain C string would end.
    c->sendRaw(f.NumToDByte(2) + QByteArray("\x03\x00", 2));               // too short for route and type
    c->send(3, 9, "1|2|");                                                  // unknown frame type
    c->send(42, 2, "52|1|1|");                                              // unknown route
    c->send(3, 1, QByteArray::number(c->node()) + "|abc|44|1|");           // track id not a number
    c->send(3, 2, "");                                                      // message without fields
    c->send(3, 2, "abc|1|");                                                // code not a number
    c->send(3, 3, "5|0|");                                                  // a reply to nothing
    c->send(3, 1, QByteArray::number(c->node()) + "|7|44|" + QByteArray(300, '\xff') + "|");
    // Track id 7 is valid, so this command is answered "2" for its unreadable campaign instead of
    // being dropped. Frames of one connection are handled in order, so this reply also means that
    // the bad frames before it have been logged.
    EXPECT_EQ(c->reply(7)->value(0), QStringLiteral("2"));
    // The stream is still in step: the next command is answered.
    EXPECT_EQ(c->call(3, {44, 4}).value(0), QStringLiteral("0"));
    // One for the zero length and one for the two-byte frame.
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(), [](const QString& l) { return l.contains(QLatin1String("too short")); }), 2);
    for (const char* part : {"unknown frame type 9", "unknown route 42", "no valid track id",
                             "no fields", "without a numeric code", "this server sends no commands"})
        EXPECT_TRUE(logged(QLatin1String(part))) << part;
    EXPECT_TRUE(std::all_of(logs.begin(), logs.end(), [](const QString& l) { return !l.contains(QLatin1String("no valid track id")) || l.startsWith(QLatin1String("127.0.0.1:")); }))
        << "log lines name the peer";
}

TEST_F(ServerTest, CommandNamingAnotherNodeIsLoggedAndAnsweredToItsSender)
{
    start();
    auto c = client();
    ASSERT_TRUE(c->logOn(QStringLiteral("1111")));
    // The fields are node, track id and code. The reply must come back on the connection that sent
    // the command, although node 999 is named.
    c->send(8, 1, "999|77|135|");
    EXPECT_TRUE(c->reply(77).has_value());
    EXPECT_TRUE(logged(QStringLiteral("names node '999'")));
    // A field with a line break cannot forge a log line.
    c->send(8, 1, "1\nconsole 10.0.0.9 connected|78|135|");
    EXPECT_TRUE(c->reply(78).has_value());
    EXPECT_TRUE(logged(QStringLiteral("names node '1?console 10.0.0.9 connected'")));
    for (const QString& line : logs)
        EXPECT_FALSE(line.contains(QLatin1Char('\n')));
}

TEST_F(ServerTest, NoRepliesModeLeavesCommandsUnanswered)
{
    sim::ServerOptions opt;
    opt.noReplies = true;
    start(opt);
    auto c = client();
    ASSERT_NE(c->waitNode(), 0);
    EXPECT_FALSE(c->reply(c->command(8, {135}), 500).has_value());
    // Shows that the command did arrive and that the silence comes from the mode.
    EXPECT_TRUE(logged(QStringLiteral("--no-replies")));
}

TEST_F(ServerTest, DropAfterClosesTheConnection)
{
    sim::ServerOptions opt;
    opt.dropAfter = 0.3;
    start(opt);
    auto c = client();
    ASSERT_NE(c->waitNode(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return c->socket().state() == QAbstractSocket::UnconnectedState; }, 10000));
    // The client has seen the close; the server must also have taken the connection off its own
    // count.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server->connectionCount() == 0; }, 10000));
    // The server still accepts new consoles.
    auto again = client();
    EXPECT_NE(again->waitNode(), 0);
}

TEST_F(ServerTest, ShutdownAfterSendsMessage110)
{
    sim::ServerOptions opt;
    opt.shutdownAfter = 0.3;
    start(opt);
    auto c = client();
    ASSERT_NE(c->waitNode(), 0);
    EXPECT_TRUE(c->waitMessage(FromServer::Shutdown));
}

TEST_F(ServerTest, ANewPinKeepsValidatedConnectionsAndRefusesTheOldOne)
{
    sim::ServerOptions opt;
    opt.newPin = QStringLiteral("9876");
    opt.newPinAfter = 0.2;
    start(opt);
    // Twice the delay of 0.2 s, so a countdown from the server's start would have logged the
    // change by now.
    QTest::qWait(400);  // the wait starts at the first validation, not at the start
    EXPECT_FALSE(logged(QStringLiteral("PIN changed")));
    auto before = client();
    ASSERT_TRUE(before->logOn(QStringLiteral("1111")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged(QStringLiteral("PIN changed")); }, 10000));
    EXPECT_FALSE(std::any_of(logs.begin(), logs.end(), [](const QString& l) { return l.contains(QLatin1String("9876")); }));

    // The connection validated before the change still reaches its campaigns.
    EXPECT_NE(before->call(3, {38, 4, QStringLiteral("sup"), 1, 1}).value(0), QLatin1String("-1"));
    auto after = client();
    EXPECT_FALSE(after->logOn(QStringLiteral("1111")));
    // Sent on the connection that was just refused: a failed PIN does not bar a second try.
    EXPECT_TRUE(after->call(3, {227, 4, QStringLiteral("9876"), after->node(), 0, QString()}).value(0) == QLatin1String("0"));
}

TEST_F(ServerTest, GarbageModeMixesMalformedFramesIntoAWellFramedStream)
{
    sim::ServerOptions opt;
    opt.garbage = 0.5;
    start(opt);
    auto c = client();
    ASSERT_TRUE(c->logOn(QStringLiteral("1111")));
    for (int i = 0; i < 120; ++i)
        world->step();
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->frames().size() > 60; }, 10000));
    QTest::qWait(200);
    int bad = 0, good = 0;
    for (const auto& fr : c->frames()) {
        bool numeric = false;
        fr.fields.value(0).toInt(&numeric);
        // Lists each kind of spoiled frame this test recognises. A kind that is not listed counts
        // as good, so new garbage needs a condition here. value() gives an empty string for a
        // missing field, so short frames are harmless.
        const bool malformed = fr.type == -1 || fr.type == 9 || fr.fields.isEmpty() || !numeric
            || fr.fields.value(0) == QLatin1String("9999") || (fr.type == 3 && fr.fields.value(0) == QLatin1String("64999"))
            || fr.fields.value(1) == QLatin1String("abc") || fr.raw.endsWith("|17|4");
        bad += malformed;
        good += !malformed;
    }
    EXPECT_GT(bad, 10);
    EXPECT_GT(good, 30);
    // Replies are never spoiled.
    EXPECT_EQ(c->call(3, {44, 4}).value(0), QStringLiteral("0"));
}

TEST_F(ServerTest, FloodReachesConsolesThatFinishedTheirLoad)
{
    sim::ServerOptions opt;
    opt.flood = 2000;
    opt.floodDuration = 0.5;
    start(opt);
    QSignalSpy finished(server.get(), &sim::Server::floodFinished);
    auto loading = client();
    auto live = client();
    ASSERT_TRUE(loading->logOn(QStringLiteral("1111")));
    ASSERT_TRUE(live->logOn(QStringLiteral("1111")));
    // Message 52 with 1 reports the load as finished. The other console never sends it and must be
    // left out of the flood.
    live->message(3, {52, live->node(), 1});
    ASSERT_TRUE(finished.wait(10000));
    const quint64 sent = finished.first().first().toULongLong();
    // 2000 per second for 0.5 s.
    EXPECT_EQ(sent, 1000u);
    // The signal can come before the last frames have been read from the socket.
    EXPECT_TRUE(QTest::qWaitFor([&] { return live->frames().size() >= 1000; }, 10000));
    EXPECT_LT(loading->frames().size(), 50);
}

// ---- the program --------------------------------------------------------------

class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (testenv::simulatorPath().isEmpty())
            GTEST_SKIP() << "broadcaster-sim is not built";
    }
    // Also runs after an ASSERT has left the test early, so no simulator outlives its test.
    void TearDown() override
    {
        if (proc.state() != QProcess::NotRunning) {
            proc.kill();
            proc.waitForFinished(10000);
        }
    }
    QProcess proc;
};

TEST_F(ProgramTest, PrintsItsPortFirstAndServesTheDefaultCentre)
{
    proc.start(testenv::simulatorPath(), {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--speed"), QStringLiteral("10")});
    ASSERT_TRUE(proc.waitForStarted(10000));
    // Waits for a whole line; reading sooner could cut the port number short.
    ASSERT_TRUE(QTest::qWaitFor([&] { return proc.canReadLine(); }, 20000));
    const QString first = QString::fromLatin1(proc.readLine()).trimmed();
    ASSERT_TRUE(first.startsWith(QLatin1String("listening on "))) << first.toStdString();
    // "listening on " has 13 characters. Text that is not a number gives 0, which the next check
    // catches.
    const quint16 port = quint16(first.mid(13).toUInt());
    ASSERT_NE(port, 0);
    RawClient c(port);
    // The console's default PIN opens the default centre.
    ASSERT_TRUE(c.logOn(QStringLiteral("4739")));
    QStringList page = c.call(3, {38, 4, QStringLiteral("sup"), 1, 1});
    int campaigns = 0;
    // Each campaign takes eight fields and "-1" ends the list. The size check comes first because
    // first() must not be called on an empty list.
    while (page.size() > 1 && page.first() != QLatin1String("-1")) {
        ++campaigns;
        page = page.mid(8);
    }
    EXPECT_EQ(campaigns, 12);
    EXPECT_EQ(c.call(5, {185, 0, 1, QStringLiteral("2")}).value(0).split(QLatin1Char(',')).size(), 80);
    // Trunk lines have four fields and agent lines three, so the agent part is rescaled to four
    // per line. With 60 trunk and 36 agent lines: 240 + 108 / 3 * 4 = 384 = 96 * 4.
    EXPECT_EQ(c.call(3, {40, 1}).size() + c.call(5, {155, 1}).size() / 3 * 4, 96 * 4);
    // A living centre: calls and agent changes flow.
    c.message(3, {52, c.node(), 1});
    EXPECT_TRUE(c.waitMessage(FromServer::CallEvent, 20000));
    EXPECT_TRUE(c.waitMessage(FromServer::AgentStatus, 20000));
}

TEST_F(ProgramTest, BadInputEndsWithAClearMessage)
{
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{QStringLiteral("--port"), QStringLiteral("70000")}, "--port"},
        {{QStringLiteral("--garbage"), QStringLiteral("2")}, "--garbage"},
        {{QStringLiteral("--scenario"), QStringLiteral("/nonexistent/x.json")}, "cannot read the scenario"},
        {{QStringLiteral("--frobnicate")}, "frobnicate"},
        {{QStringLiteral("--new-pin-after"), QStringLiteral("5")}, "--new-pin"},
    };
    for (const auto& c : cases) {
        proc.start(testenv::simulatorPath(), c.args);
        // The same process object serves every case and can start again only after it has
        // finished. A program that accepted the bad input would keep running and fail here.
        ASSERT_TRUE(proc.waitForFinished(20000));
        EXPECT_EQ(proc.exitCode(), 2);
        EXPECT_TRUE(proc.readAllStandardError().contains(c.message)) << c.message;
    }
}

}  // namespace
