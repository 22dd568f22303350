// The simulator driven by the messaging control, the way the console talks to
// it: node number, the log-on sequence, broadcasts as IncomingMessage, the
// race for a callback, and what the control sees of the fault modes.
#include "support/SimTestSupport.h"

#include "qzlLinkwell.h"
#include "protocol/MessageCodes.h"

#include <QSignalSpy>

#include <memory>

using namespace simtest;

namespace {

// Runs a simulated server inside the test process and drives it with real messaging controls over
// the loopback address. A test calls start(), then control() for a client that knows its node
// number, then logOn() where a validated sub-system is needed. Commands return their reply as a
// list of strings, while broadcasts are collected with a QSignalSpy on the control. The server is
// built on a reference to the world, so the world is declared before it and destroyed after it.
class ControlTest : public ::testing::Test
{
protected:
    // The port, simulate and logger settings are overwritten whatever the caller passes in, so a
    // test sets just the fault mode it wants. A failed assertion here leaves start() but does not
    // end the calling test.
    void start(sim::ServerOptions opt = {})
    {
        world = std::make_unique<sim::World>(scenarioFrom(smallScenarioJson()));
        opt.port = 0;
        // With the simulation off, a test that needs figures advances the world itself, as the
        // garbage test does with 120 steps.
        opt.simulate = false;
        opt.logger = [this](const QString& line) { logs.append(line); };
        server = std::make_unique<sim::Server>(*world, opt);
        QString error;
        ASSERT_TRUE(server->start(&error)) << error.toStdString();
    }

    // A connected control with its node number, as the console's load begins.
    std::unique_ptr<qzlLinkwell> control()
    {
        auto c = std::make_unique<qzlLinkwell>();
        c->setServer(QStringLiteral("127.0.0.1"));
        c->setPort(server->port());
        c->setNodeName(QStringLiteral("Supervisor"));
        c->setTimeOut(15);
        EXPECT_EQ(c->ConnectToServer(), qzlLinkwell::ConnectOk);
        // A successful connect does not mean that the node number is there yet. It stays 0 until
        // the server's message has been handled, and logOn() sends it, so the wait has to come
        // first.
        EXPECT_TRUE(QTest::qWaitFor([&] { return c->NodeID() != 0; }, 10000));
        return c;
    }

    // Log-on and PIN check: returns the sub-system ID.
    int logOn(qzlLinkwell& c, const QString& pin = QStringLiteral("1111"))
    {
        // A first field of "0" means success for both commands. The PIN reply carries the
        // sub-system ID in its second field. A refused PIN returns 0, and value() keeps a short
        // reply from being read out of range.
        EXPECT_EQ(c.SendCommand(nstAgentLogon, {1, 0, 4, QStringLiteral("Supervisor")}).value(0), QStringLiteral("0"));
        const QStringList pinReply = c.SendCommand(nstControl, {227, 4, pin, c.NodeID(), false, QString()});
        return pinReply.value(0) == QLatin1String("0") ? pinReply.value(1).toInt() : 0;
    }

    QStringList logs;
    std::unique_ptr<sim::World> world;
    std::unique_ptr<sim::Server> server;
};

TEST_F(ControlTest, LogOnPinAndTheLoadCommandsWork)
{
    start();
    auto c = control();
    const int ssid = logOn(*c);
    ASSERT_EQ(ssid, 1);
    EXPECT_EQ(c->SendCommand(nstAgentLogon, {172}).value(16), QStringLiteral("False"));
    QStringList page = c->SendCommand(nstControl, {38, 4, QStringLiteral("sup"), 1, ssid});
    QStringList names;
    // One reply holds several records of eight fields with the name second, so each turn takes
    // field 1 and cuts eight off. A leading "-1" ends the list, and the size check ends the loop
    // when the reply runs out without it.
    while (page.size() > 1 && page.first() != QLatin1String("-1")) {
        names.append(page.at(1));
        page = page.mid(8);
    }
    EXPECT_EQ(names, (QStringList{"Parent", "Child Two", "Child Three", "Loaded", "Idle Five", "Idle Six"}));
    EXPECT_EQ(c->SendCommand(nstAgentServer, {185, 0, ssid, QStringLiteral("2")}).value(0), QStringLiteral("101,102"));
    // Callbacks: index 1 skips to callback 5, which is read, then the end.
    EXPECT_EQ(c->SendCommand(nstAgentServer, {187, 1, 1, ssid}), (QStringList{"-1", "4"}));
    // The text comes back percent-encoded: %7C stands for the vertical bar, so a|b arrives as
    // a%7Cb.
    EXPECT_EQ(c->SendCommand(nstAgentServer, {187, 5, 1, ssid}).value(6), QStringLiteral("a%7Cb"));
    EXPECT_EQ(c->SendCommand(nstAgentServer, {187, 6, 1, ssid}), QStringList{QStringLiteral("0")});
    // A wrong PIN on another control is refused.
    auto wrong = control();
    EXPECT_EQ(logOn(*wrong, QStringLiteral("9999")), 0);
}

TEST_F(ControlTest, StateChangesArriveAsIncomingMessages)
{
    start();
    auto actor = control();
    auto watcher = control();
    ASSERT_EQ(logOn(*actor), 1);
    ASSERT_EQ(logOn(*watcher), 1);
    // A spy records nothing emitted before it exists, so it is attached before the actor's first
    // command or the first state could be missed.
    QSignalSpy spy(watcher.get(), &qzlLinkwell::IncomingMessage);
    EXPECT_EQ(actor->SendCommand(nstControl, {44, 4}).value(0), QStringLiteral("0"));
    EXPECT_EQ(actor->SendCommand(nstControl, {48, 4}).value(0), QStringLiteral("0"));
    actor->SendMessage(nstControl, {59, 4});
    EXPECT_EQ(actor->SendCommand(nstControl, {45, 4}).value(0), QStringLiteral("0"));
    EXPECT_EQ(actor->SendCommand(nstControl, {46, 4}).value(0), QStringLiteral("0"));
    // Picks the third field of each message 43 about campaign 4 and skips other broadcasts. It is
    // evaluated afresh on every poll, so it sees messages as they arrive.
    const auto states = [&] {
        QStringList out;
        for (const auto& args : spy) {
            const QStringList m = args.first().toStringList();
            if (m.value(0) == QLatin1String("43") && m.value(1) == QLatin1String("4"))
                out.append(m.value(2));
        }
        return out;
    };
    // The wait needs exactly four states, so an extra one arriving early makes it time out. The
    // comparison after it also fixes their order.
    EXPECT_TRUE(QTest::qWaitFor([&] { return states().size() == 4; }, 10000));
    EXPECT_EQ(states(), (QStringList{"5", "4", "6", "3"}));
}

TEST_F(ControlTest, TwoConsolesTakingOneCallbackOneWins)
{
    start();
    auto a = control();
    auto b = control();
    ASSERT_EQ(logOn(*a), 1);
    ASSERT_EQ(logOn(*b), 1);
    // SendCommand returns with a's answer before b asks, so the winner is known: the first request
    // gets "True" and the later one "False".
    const QString first = a->SendCommand(nstAgentServer, {141, 5}).value(0);
    const QString second = b->SendCommand(nstAgentServer, {141, 5}).value(0);
    EXPECT_EQ(first, QStringLiteral("True"));
    EXPECT_EQ(second, QStringLiteral("False"));
    QSignalSpy heard(b.get(), &qzlLinkwell::IncomingMessage);
    a->SendMessage(nstSupervisors, {80, 5});
    a->SendMessage(nstAgentServer, {80, 5});
    // b hears the relay from route 0 and the removal from route 5.
    EXPECT_TRUE(QTest::qWaitFor([&] { return heard.size() >= 2; }, 10000));
    EXPECT_EQ(heard.at(0).first().toStringList(), (QStringList{"80", "5"}));
    // The world lives in the same process, so the test can look past the messages and see that the
    // callback itself is gone.
    EXPECT_EQ(world->callback(5), nullptr);
}

TEST_F(ControlTest, NoRepliesMakesTheControlTimeOut)
{
    sim::ServerOptions opt;
    opt.noReplies = true;
    start(opt);
    // Connecting still works in this mode because the node number does not come as a reply to a
    // command. logOn() is left out, since it would wait for an answer.
    auto c = control();
    // Shortened once the connection is up, so that the expected time-out comes quickly without
    // putting the connection under the same limit.
    c->setTimeOut(1);
    try {
        c->SendCommand(nstAgentLogon, {135});
        FAIL() << "a command was answered";
    } catch (const LinkwellError& e) {
        EXPECT_EQ(e.number, LinkwellError::DataTimedOut);
    }
    // Messages still go through.
    EXPECT_NO_THROW(c->SendMessage(nstControl, {52, c->NodeID(), 1}));
}

TEST_F(ControlTest, DroppedConnectionRaisesDisconnected)
{
    sim::ServerOptions opt;
    opt.dropAfter = 0.5;
    start(opt);
    auto c = control();
    // The drop has to come after this line, because wait() does not count a signal emitted while
    // control() was still running.
    QSignalSpy spy(c.get(), &qzlLinkwell::Disconnected);
    EXPECT_TRUE(spy.wait(10000));
    EXPECT_FALSE(c->Connected());
}

TEST_F(ControlTest, ShutdownAfterReachesTheConsoleAsMessage110)
{
    sim::ServerOptions opt;
    opt.shutdownAfter = 0.5;
    start(opt);
    auto c = control();
    QSignalSpy spy(c.get(), &qzlLinkwell::IncomingMessage);
    // Other broadcasts may come before the shutdown notice, so each poll searches everything
    // received so far instead of looking at the first message.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        for (const auto& args : spy)
            if (args.first().toStringList().value(0) == QLatin1String("110"))
                return true;
        return false;
    }, 10000));
}

TEST_F(ControlTest, GarbageIsReportedByTheControlWhileRealMessagesStillArrive)
{
    sim::ServerOptions opt;
    opt.garbage = 0.3;
    start(opt);
    auto c = control();
    ASSERT_EQ(logOn(*c), 1);
    // Both spies are in place before the first step, so that valid messages and undecodable ones
    // are counted from the same stretch of traffic.
    QSignalSpy messages(c.get(), &qzlLinkwell::IncomingMessage);
    QSignalSpy errors(c.get(), &qzlLinkwell::DecodeError);
    for (int i = 0; i < 120; ++i)
        world->step();
    EXPECT_TRUE(QTest::qWaitFor([&] { return messages.size() > 50 && errors.size() > 3; }, 10000))
        << messages.size() << " messages, " << errors.size() << " errors";
    // Commands still work on the same control.
    EXPECT_EQ(c->SendCommand(nstControl, {44, 4}).value(0), QStringLiteral("0"));
}

}  // namespace
