// The control against a message server on 127.0.0.1: connecting, the receive
// buffer under every way TCP can cut the stream, commands with tracked
// replies, time-outs, re-entrant sends and lost connections.
#include "support/EventLog.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

using namespace Linkwell;

// Builds raw bytes from numbers. A length field holds zero bytes, and a plain string literal
// converted to a byte array would end at the first of them.
QByteArray bytes(std::initializer_list<int> codes)
{
    QByteArray out;
    for (int c : codes)
        out.append(char(c));
    return out;
}

// A server frame is a two-byte length, low byte first, then a type byte and the body. The length
// counts the type byte and the body but not itself. Each field ends with a bar, so {29, 1001}
// becomes 9, 0, 2 and "29|1001|": one type byte plus eight body bytes make 9.
QByteArray messageFrame(const QVariantList& fields)
{
    return BuildServerFrame(FrameMessage, fields);
}

// Runs the call and hands back the error it threw, so that a test can check number, source and
// description one by one. Number 0 means nothing was thrown. An exception of another type passes
// through and fails the test.
LinkwellError caught(const std::function<void()>& call)
{
    try {
        call();
    } catch (const LinkwellError& e) {
        return e;
    }
    return LinkwellError(0, QString(), QStringLiteral("no error"));
}

// Fixture for the tests that start from a live connection. The log is attached only after
// connecting, so it records what happens from then on. A failed assertion in SetUp keeps the test
// body from running, so the tests may use control and log without checking them.
class ControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        control = connectedControl(server);
        ASSERT_TRUE(control);
        log = std::make_unique<EventLog>(*control);
    }

    // Members are destroyed from the bottom up: the log goes first, then the control, and the
    // server last.
    FakeServer server;
    std::unique_ptr<qzlLinkwell> control;
    std::unique_ptr<EventLog> log;
};

// ---------------------------------------------------------------- connecting

TEST(Connect, ToAListeningServer)
{
    FakeServer server;
    qzlLinkwell control;
    // The return codes this file relies on: 0 connected, 1 deadline passed, 3 the attempt could
    // not be started, 4 not allowed in the socket's present state.
    EXPECT_FALSE(control.Connected());
    control.setServer(QStringLiteral("127.0.0.1"));
    control.setPort(server.port());
    EXPECT_EQ(control.ConnectToServer(), 0);
    EXPECT_TRUE(control.Connected());
    // Being connected does not give the control a node number. It stays 0 until the server sends
    // message 22.
    EXPECT_EQ(control.NodeID(), 0);
    EXPECT_TRUE(server.waitForPeer());
    EXPECT_EQ(control.LocalIPAddress(), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(control.LocalHostName().isEmpty());
    // Connecting again while connected is not allowed in the socket's state.
    EXPECT_EQ(control.ConnectToServer(), 4);
}

// A listening socket that never accepts and whose accept queue is already
// full: the kernel drops further connection attempts, so they never complete.
class FullBacklogListener
{
public:
    FullBacklogListener()
    {
        // The address is zeroed, so its port is 0 and bind lets the kernel pick a free one.
        // getsockname then writes the chosen port back into the same structure, which the filler
        // connections below use as their target.
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(m_fd, 0) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        // Set only once socket, bind, listen and getsockname have all succeeded. A port of 0
        // therefore tells the test that the listener could not be set up.
        m_port = ntohs(a.sin_port);
        // More connections than the queue holds; on loopback each handshake
        // is done (or dropped) within the connect call.
        for (int i = 0; i < 4; ++i) {
            // Non-blocking, because a filler that finds the queue full would otherwise hold up the
            // constructor in connect.
            const int f = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(f, reinterpret_cast<sockaddr*>(&a), sizeof a);
            // The fillers stay open until the destructor runs, so that they go on occupying the
            // queue while the test makes its own attempt.
            m_fillers.push_back(f);
        }
    }
    ~FullBacklogListener()
    {
        for (int f : m_fillers)
            ::close(f);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    std::vector<int> m_fillers;
};

// The attempt can neither succeed nor be refused, so only the control's own deadline can end the
// call.
TEST(Connect, ServerThatNeverAnswersTimesOutAtTheDeadline)
{
    FullBacklogListener silent;
    ASSERT_NE(silent.port(), 0);
    qzlLinkwell control;
    control.setServer(QStringLiteral("127.0.0.1"));
    control.setPort(silent.port());
    control.setConnectTimeoutMs(300);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(control.ConnectToServer(), 1);
    // The lower bound is 10 ms under the 300 ms deadline, which leaves room for timer rounding.
    EXPECT_GE(clock.elapsed(), 290);
    EXPECT_FALSE(control.Connected());
    // The attempt goes on: connecting again is not allowed in that state.
    EXPECT_EQ(control.ConnectToServer(), 4);
}

// On loopback a refusal comes back at once, yet the call returns 1 only when the deadline has
// passed, the same result as for a server that stays silent.
TEST(Connect, RefusedConnectionStillWaitsForTheDeadline)
{
    quint16 closedPort = 0;
    {
        // Listening on port 0 yields a free port number. The probe closes at the end of this
        // block, so nothing listens there when the control tries it.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    qzlLinkwell control;
    control.setServer(QStringLiteral("127.0.0.1"));
    control.setPort(closedPort);
    control.setConnectTimeoutMs(200);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(control.ConnectToServer(), 1);
    EXPECT_GE(clock.elapsed(), 190);
}

// Code 3 covers input with which no attempt can begin: ports on either side of the range 0 to
// 65535, and a server name that is empty or only blanks. The blank names are paired with a usable
// port, so the name alone causes the failure.
TEST(Connect, StartingFailsForAPortOrServerThatCannotBeUsed)
{
    struct Case {
        QString server;
        qint32 port;
    };
    for (const Case& c : {Case{QStringLiteral("127.0.0.1"), -1}, Case{QStringLiteral("127.0.0.1"), 65536},
                          Case{QString(), 4040}, Case{QStringLiteral("  "), 4040}}) {
        qzlLinkwell control;
        control.setServer(c.server);
        control.setPort(c.port);
        EXPECT_EQ(control.ConnectToServer(), 3) << c.server.toStdString() << ":" << c.port;
    }
}

// The two time limits have different units: TimeOut is in seconds, as the time-out test further
// down shows by waiting about a second for a value of 1, while the connect limit is in
// milliseconds.
TEST(Connect, DefaultsAreLocalHostOn4040)
{
    qzlLinkwell control;
    EXPECT_EQ(control.Server(), QStringLiteral("LocalHost"));
    EXPECT_EQ(control.Port(), 4040);
    EXPECT_EQ(control.TimeOut(), 30);
    EXPECT_EQ(control.NodeName(), QStringLiteral("qzlLinkweller"));
    EXPECT_TRUE(control.ReturnComplete());
    EXPECT_FALSE(control.NotifyTrans());
    EXPECT_EQ(control.connectTimeoutMs(), 15000);
    EXPECT_EQ(control.Errors(), nullptr);
}

// ---------------------------------------------------------------- receiving

struct DeliveryCase {
    const char* name;
    QList<QByteArray> reads;           // what the server writes, one read each
    QList<QStringList> messages;       // IncomingMessage raised, in order
    QByteArray remainder;              // left in the receive buffer
};

// Runs once per DeliveryCase, each time with a fresh server, control and log from ControlTest.
class Delivery : public ControlTest, public ::testing::WithParamInterface<DeliveryCase> {};

// Each read is written only after the control has taken the previous one, so
// the control sees exactly these reads.
TEST_P(Delivery, DecodesEveryWholeFrameOnceAndKeepsTheRest)
{
    const DeliveryCase& c = GetParam();
    for (qsizetype i = 0; i < c.reads.size(); ++i) {
        server.sendBytes(c.reads[i]);
        // Waiting for the read count to reach i + 1 before writing again keeps TCP from joining
        // two blocks into one read. The comparison below then confirms that the block arrived in
        // one piece.
        ASSERT_TRUE(QTest::qWaitFor([&] { return log->reads.size() == i + 1; }, 10000)) << "read " << i;
        EXPECT_EQ(log->reads[i], c.reads[i]);
    }
    // No further wait is needed here. Frames are decoded in the same call that reports the read,
    // so the messages are already logged when the last wait returns.
    EXPECT_EQ(log->messages, c.messages);
    EXPECT_EQ(control->receiveBuffer(), c.remainder);
    EXPECT_TRUE(log->errorNumbers.isEmpty());
}

// Cuts a stream so that every possible split point is tried, including the one inside the length
// field.
QList<QByteArray> oneBytePerRead(const QByteArray& stream)
{
    QList<QByteArray> out;
    for (char b : stream)
        out.append(QByteArray(1, b));
    return out;
}

// The three frames are 11, 18 and 10 bytes long. The second has an empty field, sent as two bars
// in a row, which must come out as an empty string and not be dropped.
const QByteArray m1 = messageFrame({29, 1001});
const QByteArray m2 = messageFrame({11, 4, QStringLiteral("Sales"), QString(), 17});
const QByteArray m3 = messageFrame({43, 4, 2});

// LastFramePartial cuts at two different places: the first read ends after the second frame's
// length, type and two body bytes, the second read ends right after the third frame's length
// field. TwoTrailingBytesWait leaves a length of 9 with nothing behind it, so those two bytes must
// stay buffered. In LongestIncomingFrame the body is 2 + 65530 + 1 = 65533 bytes, and with the
// type byte the length field holds 65534, which a signed 16-bit reading would turn negative.
INSTANTIATE_TEST_SUITE_P(
    Reads, Delivery,
    ::testing::Values(
        DeliveryCase{"OneFramePerRead", {m1, m2, m3},
                     {{"29", "1001"}, {"11", "4", "Sales", "", "17"}, {"43", "4", "2"}}, {}},
        DeliveryCase{"OneBytePerRead", oneBytePerRead(m1 + m2), {{"29", "1001"}, {"11", "4", "Sales", "", "17"}},
                     {}},
        DeliveryCase{"SeveralFramesPerRead", {m1 + m2 + m3},
                     {{"29", "1001"}, {"11", "4", "Sales", "", "17"}, {"43", "4", "2"}}, {}},
        DeliveryCase{"LastFramePartial", {m1 + m2.left(5), m2.mid(5) + m3.left(2), m3.mid(2)},
                     {{"29", "1001"}, {"11", "4", "Sales", "", "17"}, {"43", "4", "2"}}, {}},
        DeliveryCase{"TwoTrailingBytesWait", {bytes({9, 0, 2}) + "29|1001|" + bytes({9, 0})}, {{"29", "1001"}},
                     bytes({9, 0})},
        DeliveryCase{"UnknownTypeIsConsumedSilently", {BuildServerFrame(9, QByteArrayView("1|2|")) + m3},
                     {{"43", "4", "2"}}, {}},
        DeliveryCase{"LongestIncomingFrame",
                     {BuildServerFrame(FrameMessage, QByteArray("7|") + QByteArray(65530, 'z') + "|")},
                     {{"7", QString(65530, QLatin1Char('z'))}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlTest, NodeNumberIsSetBeforeTheHostSeesMessage22)
{
    // Starts at -1 so that a handler that never ran can be told from one that saw the initial node
    // number 0.
    qint32 nodeSeenByHandler = -1;
    QObject::connect(control.get(), &qzlLinkwell::IncomingMessage,
                     [&](const QStringList&) { nodeSeenByHandler = control->NodeID(); });
    server.sendMessage({22, 15});
    ASSERT_TRUE(QTest::qWaitFor([&] { return log->messages.size() == 1; }, 10000));
    EXPECT_EQ(log->messages[0], (QStringList{"22", "15"}));
    EXPECT_EQ(nodeSeenByHandler, 15);
    EXPECT_EQ(control->NodeID(), 15);
}

// A command from the server is passed on with its leading fields intact. Unlike a reply, it has no
// track id taken off.
TEST_F(ControlTest, IncomingCommandIsRaisedWithItsFields)
{
    server.sendBytes(BuildServerFrame(FrameCommand, QVariantList{4, 9, 61, QStringLiteral("x")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log->commands.size() == 1; }, 10000));
    EXPECT_EQ(log->commands[0], (QStringList{"4", "9", "61", "x"}));
}

TEST_F(ControlTest, PeerClosingDeliversItsLastFramesThenRaisesDisconnected)
{
    server.sendBytes(m1 + m3);
    // Qt writes out pending data before it closes, so both frames reach the control ahead of the
    // end of the connection.
    server.peer()->disconnectFromHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control->Connected(); }, 10000));
    EXPECT_EQ(log->events(), (QStringList{"Message 29,1001", "Message 43,4,2", "Disconnected"}));
}

// A disconnect asked for by the host differs from one made by the peer: no event is raised, and
// Connected and NodeID keep their old values. Host code cannot use Connected to learn that its own
// disconnect is done.
TEST_F(ControlTest, DisconnectFromServerRaisesNothingAndKeepsItsState)
{
    server.sendMessage({22, 15});
    ASSERT_TRUE(QTest::qWaitFor([&] { return control->NodeID() == 15; }, 10000));
    control->DisconnectFromServer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.peer()->state() == QAbstractSocket::UnconnectedState; },
                                10000));
    // Gives a late Disconnected event the chance to show up before the test claims that there is
    // none.
    QCoreApplication::processEvents();
    EXPECT_TRUE(control->Connected());
    EXPECT_EQ(control->NodeID(), 15);
    EXPECT_FALSE(log->events().contains(QStringLiteral("Disconnected")));

    // Should the host try again anyway, the old connection does not count.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    control->setPort(closedPort);
    control->setConnectTimeoutMs(100);
    // The result is 1 and not 4, so the new attempt really was started. It is also the point where
    // Connected at last turns false.
    EXPECT_EQ(control->ConnectToServer(), 1);
    EXPECT_FALSE(control->Connected());
}

// A reply nobody waits for ends the pass with an error; the good frames
// behind it are still delivered, without waiting for more data.
TEST_F(ControlTest, ReplyWithoutACommandIsReportedAndTheFramesBehindItStillArrive)
{
    // With notifications on, the log shows where one pass ends and the next begins: the error is
    // raised after the first pass's End, and the last message gets a pair of its own.
    control->setNotifyTrans(true);
    server.sendBytes(m1 + BuildServerFrame(FrameReply, QVariantList{99, 0}) + m3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log->messages.size() == 2; }, 10000));
    EXPECT_EQ(log->events(), (QStringList{"Begin", "Message 29,1001", "End",
                                          QStringLiteral("DecodeError %1").arg(LinkwellError::InvalidArgument),
                                          "Begin", "Message 43,4,2", "End"}));
    EXPECT_EQ(log->errorSources, QStringList{"[qzlLinkwell3][wskWinSock_DataArrival]"});
}

// ---------------------------------------------------------------- sending

TEST_F(ControlTest, MessageOnRoute8IsSentByteForByte)
{
    // Frames sent by the control also carry a route, which the fake server splits off. The
    // outgoing types seen in these tests are 1 for a command, 2 for a message and 3 for a returned
    // command.
    control->SendMessage(nstAgentLogon, {29, 1001});
    ASSERT_TRUE(server.waitForFrames(1));
    EXPECT_EQ(server.frames[0].route, 8);
    EXPECT_EQ(server.frames[0].type, 2);
    EXPECT_EQ(server.frames[0].body, QByteArray("29|1001|"));
}

// A returned command is not tracked: its fields go out as given, with no node number or track id
// put in front.
TEST_F(ControlTest, ReturnedCommandIsType3)
{
    control->ReturnCommand(nstControl, {7, 0, QStringLiteral("done")});
    ASSERT_TRUE(server.waitForFrames(1));
    EXPECT_EQ(server.frames[0].type, 3);
    EXPECT_EQ(server.frames[0].route, 3);
    EXPECT_EQ(server.frames[0].body, QByteArray("7|0|done|"));
}

TEST_F(ControlTest, CommandsCarryNodeIdAndConsecutiveTrackIds)
{
    server.sendMessage({22, 15});
    // The node number must have arrived before the first command is sent, or the body would start
    // with 0 in place of 15.
    ASSERT_TRUE(QTest::qWaitFor([&] { return control->NodeID() == 15; }, 10000));
    server.replyToCommands({0});
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(control->SendCommand(nstControl, {135}), QStringList{"0"});
    ASSERT_EQ(server.frames.size(), 7);
    // A command body is the node number, the track id and then the caller's fields. Track ids
    // start at 1 and go up by one per command.
    EXPECT_EQ(server.frames[0].body, QByteArray("15|1|135|"));
    EXPECT_EQ(server.frames[1].body, QByteArray("15|2|135|"));
    EXPECT_EQ(server.frames[6].body, QByteArray("15|7|135|"));
    EXPECT_EQ(server.frames[6].type, 1);
    EXPECT_TRUE(control->ReturnComplete());
}

TEST_F(ControlTest, ReplyFieldsAreReturnedWithoutTheTrackId)
{
    server.onFrame = [&](const RawFrame& f) {
        // The reply has to repeat the track id as its first field. For this first command the body
        // is "1|0|12:00:00|", and the caller gets the two fields after the 1.
        server.sendBytes(BuildServerFrame(FrameReply, QByteArray::number(FakeServer::trackIdOf(f)) + "|0|12:00:00|"));
    };
    control->setNotifyTrans(true);
    const QStringList reply = control->SendCommand(nstControl, {135});
    EXPECT_EQ(reply, (QStringList{"0", "12:00:00"}));
    // The pass that completed the reply ran inside the command's wait, which
    // is covered by the command's own pair.
    EXPECT_EQ(log->events(), (QStringList{"Begin", "End"}));
}

// Replies are matched by track id, and messages that arrive while a command
// waits are delivered inside the wait.
TEST_F(ControlTest, MessagesArriveDuringTheWaitAndTheReplyIsMatchedByTrackId)
{
    server.onFrame = [&](const RawFrame& f) {
        const qint32 id = FakeServer::trackIdOf(f);
        // The first write ends inside the reply: its four bytes are the length, the type and the
        // single digit of track id 1. The control has to deliver message 11,1, keep the fragment,
        // and go on waiting.
        server.sendBytes(messageFrame({11, 1}) + BuildServerFrame(FrameReply, QVariantList{id, 5}).left(4));
        // The id is captured by value because the frame handler has returned by the time the timer
        // fires. Having the server as context cancels the timer if the server is destroyed first.
        QTimer::singleShot(20, &server, [&server = server, id] {
            server.sendBytes(BuildServerFrame(FrameReply, QVariantList{id, 5}).mid(4) + messageFrame({11, 2}));
        });
    };
    EXPECT_EQ(control->SendCommand(nstControl, {1}), QStringList{"5"});
    // The second message sits behind the reply, so it may be delivered only after SendCommand has
    // returned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log->messages.size() == 2; }, 10000));
    EXPECT_EQ(log->events(), (QStringList{"Message 11,1", "Message 11,2"}));
}

// A time-out does not free the control. The unanswered command stays registered, ReturnComplete
// stays false, and further commands fail at once with a different error. Messages need no reply
// and are not held back.
TEST_F(ControlTest, NoReplyTimesOutThenEveryCommandIsRefusedWhileMessagesStillGo)
{
    control->setTimeOut(1);
    QElapsedTimer clock;
    clock.start();
    const LinkwellError timedOut = caught([&] { control->SendCommand(nstControl, {135}); });
    EXPECT_EQ(timedOut.number, LinkwellError::DataTimedOut);
    EXPECT_EQ(timedOut.number, 0x800407D1);
    EXPECT_EQ(timedOut.description, QStringLiteral("Data Timed Out."));
    EXPECT_EQ(timedOut.source, QStringLiteral("[qzlLinkwell3][SendCommand]"));
    EXPECT_GE(clock.elapsed(), 990);
    EXPECT_FALSE(control->ReturnComplete());

    const LinkwellError refused = caught([&] { control->SendCommand(nstControl, {136}); });
    EXPECT_EQ(refused.number, 0x800407D2);
    EXPECT_EQ(refused.description, QStringLiteral("Previous Command Has Not Returned."));
    EXPECT_EQ(refused.source, QStringLiteral("[qzlLinkwell3][SendCommand]"));
    // EndTrans on every failure, although NotifyTrans is off.
    EXPECT_EQ(log->events(), (QStringList{"End", "End"}));

    control->SendMessage(nstControl, {29});
    ASSERT_TRUE(server.waitForFrames(2));
    // Index 1 follows the timed-out command at index 0. The refused command never reached the
    // server.
    EXPECT_EQ(server.frames[1].body, QByteArray("29|"));

    // A late reply completes the stale entry quietly.
    server.sendReply(1, {0});
    // This message marks the end of the wait: it travels behind the late reply, so once it has
    // arrived the reply has been handled too.
    server.sendMessage({30});
    ASSERT_TRUE(QTest::qWaitFor([&] { return log->messages.size() == 1; }, 10000));
    EXPECT_TRUE(log->errorNumbers.isEmpty());
    // Even the late reply does not lift the refusal.
    EXPECT_FALSE(control->ReturnComplete());
}

// Zero is taken as no waiting time at all, not as waiting without limit.
TEST_F(ControlTest, TimeOutZeroFailsWithoutWaiting)
{
    control->setTimeOut(0);
    EXPECT_EQ(caught([&] { control->SendCommand(nstControl, {1}); }).number, LinkwellError::DataTimedOut);
}

// Inside a command's wait, a handler's own SendCommand is refused (raising
// EndTrans) while its SendMessage goes out; the outer command completes.
TEST_F(ControlTest, NestedCommandIsRefusedWhileNestedMessageWorks)
{
    control->setNotifyTrans(true);
    qint32 outerTrack = 0;
    // The server answers the outer command only after it has received the message sent from inside
    // the handler. If that nested message were held back, the outer command would run into its
    // time-out.
    server.onFrame = [&](const RawFrame& f) {
        if (f.type == FrameCommand) {
            outerTrack = FakeServer::trackIdOf(f);
            server.sendMessage({100, QStringLiteral("hello")});
        } else if (f.type == FrameMessage) {
            server.sendReply(outerTrack, {0, QStringLiteral("outer")});
        }
    };
    LinkwellError nested(0, {}, {});
    QObject::connect(control.get(), &qzlLinkwell::IncomingMessage, [&](const QStringList&) {
        // The log was connected first, so its own line for the message comes before this one.
        log->lines << "handler";
        nested = caught([&] { control->SendCommand(nstControl, {2}); });
        control->SendMessage(nstSupervisors, {101});
    });
    EXPECT_EQ(control->SendCommand(nstControl, {1}), (QStringList{"0", "outer"}));
    EXPECT_EQ(nested.number, LinkwellError::PreviousCommandNotReturned);
    EXPECT_EQ(log->events(), (QStringList{"Begin", "Message 100,hello", "handler", "End",  // the refusal
                                          "Begin", "End",                                   // the message
                                          "End"}));                                         // the command
    // The outer command and the nested message are the only frames sent; the refused command left
    // none.
    ASSERT_EQ(server.frames.size(), 2);
    EXPECT_EQ(server.frames[1].body, QByteArray("101|"));
    EXPECT_TRUE(control->ReturnComplete());
}

// A handler raised by a socket read may itself wait for a reply: the reply
// arrives while that handler still runs.
TEST_F(ControlTest, HandlerOfAReceivedMessageCanWaitForAReply)
{
    server.replyToCommands({QStringLiteral("pin ok")});
    QStringList replyInHandler;
    // Qt does not emit readyRead again while a slot connected to it is still running. The reply
    // arrives in exactly that situation, so the wait cannot depend on that signal alone.
    QObject::connect(control.get(), &qzlLinkwell::IncomingMessage, [&](const QStringList& m) {
        if (m.value(0) == QLatin1String("22"))
            replyInHandler = control->SendCommand(nstControl, {227, 4});
    });
    server.sendMessage({22, 15});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !replyInHandler.isEmpty(); }, 10000));
    EXPECT_EQ(replyInHandler, QStringList{"pin ok"});
    // The leading 15 shows that a command sent from the handler of message 22 already carries the
    // new node number.
    EXPECT_EQ(server.frames[0].body, QByteArray("15|1|227|4|"));
}

// A frame too long for its length field is refused before anything is sent,
// and the control stays usable.
TEST_F(ControlTest, FrameTooLongIsRefusedAndNothingIsSent)
{
    server.replyToCommands({0});
    // With its closing bar this field makes a body of 65301 bytes, too long for both a message and
    // a command.
    const QByteArray huge(65300, 'x');
    EXPECT_EQ(caught([&] { control->SendMessage(nstControl, {huge}); }).number, LinkwellError::FrameTooLong);
    const LinkwellError command = caught([&] { control->SendCommand(nstControl, {huge}); });
    EXPECT_EQ(command.number, LinkwellError::FrameTooLong);
    EXPECT_EQ(command.source, QStringLiteral("[qzlLinkwell3][SendCommand]"));
    // The length is checked before the command is registered, so the refusal leaves nothing
    // pending and uses up no track id.
    EXPECT_TRUE(control->ReturnComplete());

    // The largest message that fits goes out whole; the next command is number 1.
    control->SendMessage(nstControl, {QByteArray(65276, 'y')});
    EXPECT_EQ(control->SendCommand(nstControl, {5}), QStringList{"0"});
    ASSERT_TRUE(server.waitForFrames(2));
    // 65276 bytes of text and the closing bar.
    EXPECT_EQ(server.frames[0].body.size(), 65277);
    EXPECT_EQ(server.frames[1].body, QByteArray("0|1|5|"));
}

// The order of steps matters here: a command is registered before the socket is used, so a failed
// send leaves it pending, while a frame that is too long is refused before that point.
TEST(Sending, OnAControlThatIsNotConnectedFails)
{
    qzlLinkwell control;
    const LinkwellError message = caught([&] { control.SendMessage(nstControl, {29}); });
    EXPECT_EQ(message.number, LinkwellError::SocketBadState);
    EXPECT_EQ(message.source, QStringLiteral("[qzlLinkwell3][SendMessage]"));
    const LinkwellError command = caught([&] { control.SendCommand(nstControl, {29}); });
    EXPECT_EQ(command.number, LinkwellError::SocketBadState);
    EXPECT_EQ(command.source, QStringLiteral("[qzlLinkwell3][SendCommand]"));
    // A command that failed after it was registered leaves the control waiting.
    EXPECT_FALSE(control.ReturnComplete());
}

// The peer stops reading, the socket cannot hand over the frame, and then the
// connection drops: the send ends with an error instead of waiting forever.
TEST_F(ControlTest, ConnectionLostWhileWaitingForSendCompleteEndsTheSend)
{
    // The peer's socket takes in one byte at most, so the system's buffers fill up and the rest of
    // a frame stays queued in the control's socket.
    server.peer()->setReadBufferSize(1);
    // The socket is a child object of the control. The test looks it up to see how many bytes are
    // still unsent.
    auto* socket = control->findChild<QTcpSocket*>();
    ASSERT_NE(socket, nullptr);
    int stuckTicks = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The timer fires while SendMessage waits in the event loop. Any tick with nothing left to
        // write resets the count, so the peer aborts only after five ticks in a row, about 100 ms,
        // without the queue draining. Comparing with exactly 5 makes that happen once per stall.
        stuckTicks = socket->bytesToWrite() > 0 ? stuckTicks + 1 : 0;
        if (stuckTicks == 5)
            server.peer()->abort();
    });
    watch.start(20);
    const QByteArray block(60000, 'q');
    LinkwellError failure(0, {}, {});
    // How many blocks fit depends on the system's buffers, so the loop sends until one fails. The
    // upper bound only keeps a broken control from looping forever.
    for (int i = 0; i < 100000 && failure.number == 0; ++i)
        failure = caught([&] { control->SendMessage(nstControl, {block}); });
    EXPECT_EQ(failure.number, LinkwellError::ConnectionLost) << failure.what();
    EXPECT_EQ(failure.source, QStringLiteral("[qzlLinkwell3][SendMessage]"));
}

// The host may release the control from a handler that runs inside a wait.
TEST_F(ControlTest, ReleasingTheControlInsideAWaitEndsTheWait)
{
    // The handler empties the unique_ptr while SendCommand is still running on the object, so the
    // call goes through a plain pointer that is not used again afterwards.
    qzlLinkwell* raw = control.get();
    QObject::connect(raw, &qzlLinkwell::IncomingMessage, [&](const QStringList&) { control.reset(); });
    // The server answers the command with a message in place of a reply, which runs the releasing
    // handler inside the wait.
    server.onFrame = [&](const RawFrame&) { server.sendMessage({110}); };
    const LinkwellError failure = caught([&] { raw->SendCommand(nstControl, {1}); });
    // The caller still gets an ordinary error, the same one as for a dropped connection, although
    // the control no longer exists when it is thrown.
    EXPECT_EQ(failure.number, LinkwellError::ConnectionLost);
    EXPECT_EQ(control, nullptr);
}

}  // namespace
