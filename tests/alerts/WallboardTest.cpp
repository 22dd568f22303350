/*
 * Checks the feed text that Wallboard builds from a LiveConsole's state, and then the socket side
 * that delivers it. The text tests change settings or campaigns in the live state and compare
 * BuildBlock with fixed records. The socket tests start listening, let the event loop accept a
 * client, call SendWallboardStats and compare the bytes read with a BuildBlock made just before,
 * which works because the state does not change in between. Server and clients share one thread,
 * so waits must run the event loop or neither side moves. WallboardReaders, which decides who is
 * admitted and who is dropped, is also tested alone with made-up times.
 */
#include "support/LiveFixture.h"

#include "alerts/Wallboard.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <iostream>
#include <memory>

#include <gtest/gtest.h>

namespace {

class WallboardText : public ::testing::Test
{
protected:
    // The setters use different values wherever a mix-up of two fields should show. The expected
    // record constants below are worked out from these numbers, so a change here must be carried
    // into them by hand.
    WallboardText()
    {
        clsProject& p = live.addCampaign(12, QStringLiteral("Spring Sales"), 4);
        p.setOutbounds(120);
        p.setOPM(2.5f);
        p.setConnects(60);
        p.setOnHold(1);
        p.setWithAgent(4);
        p.setDrops(3);
        p.setManHours(2.5f);
        p.setContacts(40);
        p.setSuccesses(10);
        p.setInbounds(30);
        p.setIPM(0.75f);
        p.setInQueue(2);
        p.setInLinkQueue(1);
        p.setAvgQueue(75);
        p.setMaxQueue(130);
        p.setAbandons(2);
        p.setQuota(QStringLiteral("50"));
        p.setQuotaAchieved(QStringLiteral("10"));
        p.setQuotaGoalPct(QStringLiteral("20%"));
        p.setRevenue(QStringLiteral("1234.5"));
        p.setAgents(5);
        p.setReady(2);
        p.setTalking(1);
        p.setWrapping(1);
        p.setNotReady(1);
        p.setAvgTalk(65);
        p.setAvgWait(30);
        p.setMaxWait(95);
        p.setOffered(40);
        p.setStaffed(6);
        p.setASA(12);
        p.setServiceLevelString(QStringLiteral("85/20"));
        p.setDelayed(4);
        p.setAET(7);
        p.setAnswered(30);
        p.setTimedOut(1);
        p.setOptedOut(1);
        p.setDiverted(0);

        addGroup(p, 12, QStringLiteral("Spring Sales"));  // the campaign's own total: never sent
        // The negative ID ties this group to campaign 15. Its record prints 15 with type C, and
        // takes its Inbounds from that campaign, while the queue figures come from the group
        // itself.
        clsACDGroup& child = addGroup(p, -15, QStringLiteral("Renewals"));
        child.setInQueue(1);
        child.setOffered(10);
        child.setAllQueueTime(450);
        child.setMaxTimeInQueue(70);
        child.setAbandoned(1);
        child.setStaffedAgents(2);
        child.setTransferredQueueTime(40);
        child.setTransferred(8);
        child.setServiceLevelString(QStringLiteral("90/20"));
        child.setOverServiceTime(1);
        child.setExcessQueueTime(30);
        addGroup(p, 7, QStringLiteral("          Billing"));

        live.addCampaign(15, QStringLiteral("Renewals"), 2).setInbounds(9);  // a child: no record of its own
        live.addCampaign(20, QStringLiteral("Stopped"), 3);
        // The third argument decides whether a campaign gets a record: here 4 and 6 do, while 2
        // and 3 do not. This one also leaves its quota texts unset, to show that they go out
        // empty.
        live.addCampaign(21, QStringLiteral("Paused Other"), 6, 2).setRevenue(QStringLiteral("0"));

        // An agent whose secondary campaign is 12 is already in Agents.
        live.addAgent(900, QStringLiteral("Sec"), 2, 15).setSecondaryID(12);
    }

    // The project's group collection takes ownership, and the returned reference lets the caller
    // fill in figures after the group has been added.
    clsACDGroup& addGroup(clsProject& p, qint32 id, const QString& name)
    {
        auto g = std::make_unique<clsACDGroup>();
        g->setACDGroupID(id);
        g->setName(name);
        return p.ACDGroups().Add(std::move(g));
    }

    // The settings are changed on the shared state after the board was constructed, so this relies
    // on BuildBlock reading them at each call.
    QString block(int output, bool formatted)
    {
        live.state.settings.wallboardOutput = output;
        live.state.settings.formatWbData = formatted;
        return board.BuildBlock();
    }

    // Must stay declared before the board, which is constructed from its state. Members are
    // destroyed in reverse order, so the state also outlives the board. Both exist before the
    // constructor body adds the campaigns.
    LiveConsole live;
    Wallboard board{live.state};
};

const QString kHeader = QStringLiteral(
    "ID,ProjectName,Outbounds,OPM,Connects,OnHold,WithAgent,Drops,DropPct,ManHours,Contacts,Successes,SPH,"
    "ConvRate,Inbounds,IPM,InQueue,AvgQueue,MaxQueue,Abandons,Quota,QuotaAchieved,QuotaGoalPct,Revenue,RPH,"
    "Agents,Ready,Talking,Wrapping,NotReady,AvgTalk,AvgWait,MaxWait,Offered,Staffed,ASA,ServiceLevel,Delayed,"
    "DelayedPct,AET,Answered,TimedOut,OptedOut,AbandonRate,Diverted,PCA,ParentID\r\n");

// Derived fields: DropPct is 3 drops / 60 connects = 5%, SPH 10 / 2.5 hours = 4.0, ConvRate 10 /
// 40 contacts = 25%, RPH 1234.5 / 2.5 = $493.80, DelayedPct 4 / 40 offered = 10% and AbandonRate 2
// / 40 = 5%. InQueue is 2 + 1 link queue = 3. Times turn into minutes and seconds, so 75 becomes
// 01:15, and IPM 0.75 rounds to 0.8. Agents stays 5 although agent 900 has this campaign as
// secondary.
const QString kCampaignFormatted = QStringLiteral(
    "12,Spring Sales,120,2.5,60,1,4,3,5%,2.5,40,10,4.0,25%,30,0.8,3,01:15,02:10,2,50,10,20%,$1234.50,$493.80,"
    "5,2,1,1,1,01:05,00:30,01:35,40,6,00:12,85/20,4,10%,00:07,30,1,1,5%,0,P,12\r\n");
// The same figures without formatting: ratios stay fractions (0.05 for 5%), times stay in seconds
// and money has no sign or padding. ManHours still has two decimals, and the quota texts pass
// through as they were set.
const QString kCampaignPlain = QStringLiteral(
    "12,Spring Sales,120,2.5,60,1,4,3,0.05,2.50,40,10,4,0.25,30,0.75,3,75,130,2,50,10,20%,1234.5,493.8,"
    "5,2,1,1,1,65,30,95,40,6,12,85/20,4,0.1,7,30,1,1,0.05,0,P,12\r\n");
// AvgQueue is 450 / 10 offered = 45 seconds, ASA 40 / 8 transferred = 5, AET 30 / 10 = 3 and
// AbandonRate 1 / 10 = 10%. Answered is the transferred count, and Inbounds 9 comes from campaign
// 15. The last field is the ID of the campaign that owns the group, not the group's own.
const QString kChildFormatted = QStringLiteral(
    "15,Renewals,0,0.0,0,0,0,0,0%,0.0,0,0,0.0,0%,9,0.0,1,00:45,01:10,1,N/A,N/A,N/A,$0.00,$0.00,"
    "0,0,0,0,0,00:00,00:00,00:00,10,2,00:05,90/20,1,10%,00:03,8,0,0,10%,0,C,12\r\n");
const QString kChildPlain = QStringLiteral(
    "15,Renewals,0,0,0,0,0,0,0,0,0,0,0,0,9,0,1,45,70,1,N/A,N/A,N/A,0,0,"
    "0,0,0,0,0,0,0,0,10,2,5,90/20,1,0.1,3,8,0,0,0.1,0,C,12\r\n");
// A group with a positive ID other than its campaign's gets type A. Its leading spaces are kept,
// and with nothing offered the averages and rates come out as zero. The unset service level is an
// empty field.
const QString kGroupFormatted = QStringLiteral(
    "7,          Billing,0,0.0,0,0,0,0,0%,0.0,0,0,0.0,0%,0,0.0,0,00:00,00:00,0,N/A,N/A,N/A,$0.00,$0.00,"
    "0,0,0,0,0,00:00,00:00,00:00,0,0,00:00,,0,0%,00:00,0,0,0,0%,0,A,12\r\n");
const QString kGroupPlain = QStringLiteral(
    "7,          Billing,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,N/A,N/A,N/A,0,0,"
    "0,0,0,0,0,0,0,0,0,0,0,,0,0,0,0,0,0,0,0,A,12\r\n");
// The quota fields are empty here because the campaign never had them set, whereas group records
// say N/A. With zero hours and zero contacts, the rates are sent as zero.
const QString kPausedFormatted = QStringLiteral(
    "21,Paused Other,0,0.0,0,0,0,0,0%,0.0,0,0,0.0,0%,0,0.0,0,00:00,00:00,0,,,,$0.00,$0.00,"
    "0,0,0,0,0,00:00,00:00,00:00,0,0,00:00,,0,0%,00:00,0,0,0,0%,0,P,21\r\n");
// A campaign's zero ManHours is 0.00 in plain output, while a group's is a bare 0, so the two
// kinds of record cannot share one expected text.
const QString kPausedPlain = QStringLiteral(
    "21,Paused Other,0,0,0,0,0,0,0,0.00,0,0,0,0,0,0,0,0,0,0,,,,0,0,"
    "0,0,0,0,0,0,0,0,0,0,0,,0,0,0,0,0,0,0,0,P,21\r\n");

}  // namespace

TEST(WallboardHeader, NamesFortySevenFields)
{
    EXPECT_EQ(Wallboard::Header(), kHeader);
    EXPECT_EQ(kHeader.trimmed().split(',').size(), 47);
    // Guards the constants themselves: a comma lost in one of them would otherwise look like a
    // fault in the board. The cut removes the line ending, and split keeps empty parts, so empty
    // quota fields still count.
    for (const QString* line : {&kCampaignFormatted, &kCampaignPlain, &kChildFormatted, &kChildPlain,
                                &kGroupFormatted, &kGroupPlain, &kPausedFormatted, &kPausedPlain})
        EXPECT_EQ(line->chopped(2).split(',').size(), 47) << line->toStdString();
}

struct BlockCase
{
    // Becomes the last part of the test's name, so it must be unique and made of characters the
    // test framework accepts.
    const char* name;
    // 0 sends campaigns alone, 1 adds the groups with a negative ID, and 2 adds the other groups
    // too. The group that carries the campaign's own ID is left out in each case.
    int output;
    bool formatted;
    // Expected records in sending order, with each campaign followed by its groups. The header is
    // left out, and each text already ends its own line, so they are joined without a separator.
    QStringList records;
};
// The fixture already derives from the framework's Test class, so the parameter comes in through
// the interface alone. TestWithParam would bring in a second Test base.
class WallboardBlocks : public WallboardText, public ::testing::WithParamInterface<BlockCase>
{
};
TEST_P(WallboardBlocks, MatchTheRecordTextsCharacterByCharacter)
{
    const BlockCase& c = GetParam();
    const QString expected = kHeader + c.records.join(QString());
    const QString actual = block(c.output, c.formatted);
    EXPECT_EQ(actual, expected);
    // Where they differ, say so by line.
    const QStringList got = actual.split(QStringLiteral("\r\n"));
    const QStringList want = expected.split(QStringLiteral("\r\n"));
    // Stops at the shorter list to keep the indexes valid. A missing or surplus record is still
    // caught by the comparison of the whole text above.
    for (int i = 0; i < qMin(got.size(), want.size()); ++i)
        EXPECT_EQ(got[i], want[i]) << "line " << i;
}
INSTANTIATE_TEST_SUITE_P(
    Outputs, WallboardBlocks,
    ::testing::Values(
        BlockCase{"CampaignsPlain", 0, false, {kCampaignPlain, kPausedPlain}},
        BlockCase{"CampaignsFormatted", 0, true, {kCampaignFormatted, kPausedFormatted}},
        BlockCase{"ChildGroupsPlain", 1, false, {kCampaignPlain, kChildPlain, kPausedPlain}},
        BlockCase{"ChildGroupsFormatted", 1, true, {kCampaignFormatted, kChildFormatted, kPausedFormatted}},
        BlockCase{"AllGroupsPlain", 2, false, {kCampaignPlain, kChildPlain, kGroupPlain, kPausedPlain}},
        BlockCase{"AllGroupsFormatted", 2, true,
                  {kCampaignFormatted, kChildFormatted, kGroupFormatted, kPausedFormatted}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WallboardText, ChildInboundsNeedTheChildCampaign)
{
    // The group with ID -15 stays in campaign 12; just the campaign it points to goes away. The
    // child record must still be sent, with its Inbounds falling from 9 to 0.
    live.state.mobjProjects.Remove(QStringLiteral("15"));
    const QStringList lines = block(1, false).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[2].split(',')[14], "0");
}

TEST(WallboardEmpty, NoRunningCampaignSendsTheHeaderAlone)
{
    LiveConsole live;
    live.addCampaign(1, QStringLiteral("Loaded"), 1);
    live.addCampaign(2, QStringLiteral("Stopped"), 3);
    Wallboard board(live.state);
    EXPECT_EQ(board.BuildBlock(), kHeader);
}

// ---- The listening socket -------------------------------------------------------------------------

namespace {

// TCP may deliver a block in several pieces, so the bytes are collected until the wanted size is
// reached. After ten seconds it returns what has come so far, and the caller's comparison then
// fails with the partial data to show. It can return more than asked for if extra bytes arrived,
// which the comparison also catches.
QByteArray readBlock(QTcpSocket& reader, qsizetype size)
{
    QByteArray data;
    QTest::qWaitFor(
        [&] {
            data += reader.readAll();
            return data.size() >= size;
        },
        10000);
    return data;
}

}  // namespace

TEST(WallboardSocket, KeepsListeningAndServesAReaderThatComesBack)
{
    LiveConsole live;
    live.state.settings.wallboardPort = 0;  // a free port for the test
    Wallboard board(live.state);
    QSignalSpy connected(&board, &Wallboard::readerConnected);
    QSignalSpy disconnected(&board, &Wallboard::readerDisconnected);
    board.SendWallboardStats();  // nobody there yet: nothing happens
    ASSERT_TRUE(board.StartListening());
    const quint16 port = board.port();
    ASSERT_NE(port, 0);

    QTcpSocket reader;
    reader.connectToHost(QHostAddress::LocalHost, port);
    // The spy waits for the board's own signal, not the client's: a client can count as connected
    // before the board has accepted it, and a block sent then would miss it.
    ASSERT_TRUE(connected.wait(10000));
    EXPECT_TRUE(board.isConnected());
    EXPECT_TRUE(board.isListening());
    board.SendWallboardStats();
    // No campaign has been added yet, so the whole block is the header.
    EXPECT_EQ(readBlock(reader, kHeader.size()), kHeader.toLatin1());

    // The reader leaves; the board serves the next one on the same port.
    reader.disconnectFromHost();
    // wait() counts just the signals that arrive while it runs. The count covers a disconnect that
    // was signalled before the wait began.
    ASSERT_TRUE(disconnected.wait(10000) || disconnected.count() == 1);
    EXPECT_FALSE(board.isConnected());
    EXPECT_TRUE(board.isListening());
    EXPECT_EQ(board.port(), port);

    QTcpSocket again;
    again.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(connected.wait(10000));
    // Added while the board is listening, so the second reader's block shows that the content is
    // built anew for each send.
    live.addCampaign(12, QStringLiteral("Spring Sales"), 4);
    const QByteArray expected = board.BuildBlock().toLatin1();
    board.SendWallboardStats();
    EXPECT_EQ(readBlock(again, expected.size()), expected);

    board.Close();
    EXPECT_FALSE(board.isListening());
    EXPECT_TRUE(QTest::qWaitFor([&] { return again.state() == QAbstractSocket::UnconnectedState; }, 10000));
}

TEST(WallboardSocket, APortInUseIsReportedOnce)
{
    LiveConsole live;
    QTcpServer holder;
    // Holds the port on all interfaces, so the board, which has no address set and wants the same
    // ones, cannot bind to it.
    ASSERT_TRUE(holder.listen(QHostAddress::Any, 0));
    live.state.settings.wallboardPort = holder.serverPort();
    Wallboard board(live.state);
    EXPECT_FALSE(board.StartListening());
    board.SendWallboardStats();
    board.SendWallboardStats();
    const QStringList errors = errorTexts(live.state);
    // Three failed attempts, one start and two sends, leave just two entries: a heading and its
    // reason. A retry that fails in the same way must not log again, or each tick would add to the
    // log.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0], "Error: [frmControl][wskAlphaReader_Listen]");
    holder.close();
    // A send while the board is not listening tries the port again, so the feed recovers without
    // another call to StartListening.
    board.SendWallboardStats();
    EXPECT_TRUE(board.isListening());
}

// Sites may keep the feed on one network: with an address set, only that
// address answers (127.0.0.2 is another loopback address on this system).
TEST(WallboardSocket, AnAddressSettingKeepsTheFeedOnThatAddress)
{
    for (const QString& setting : {QString(), QStringLiteral("127.0.0.2")}) {
        SCOPED_TRACE(setting.toStdString());
        LiveConsole live;
        live.state.settings.wallboardPort = 0;
        live.state.settings.wallboardAddress = setting;
        Wallboard board(live.state);
        ASSERT_TRUE(board.StartListening());
        EXPECT_EQ(board.address(), setting.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(setting));

        QTcpSocket elsewhere;
        elsewhere.connectToHost(QHostAddress::LocalHost, board.port());
        // With no address set the board accepts on all interfaces and this client gets in. With
        // the other loopback address set, the same port must refuse it.
        EXPECT_EQ(elsewhere.waitForConnected(5000), setting.isEmpty());
        elsewhere.abort();
        QTcpSocket there;
        there.connectToHost(QHostAddress(QStringLiteral("127.0.0.2")), board.port());
        EXPECT_TRUE(there.waitForConnected(5000));
    }
}

TEST(WallboardSocket, AnAddressThatDoesNotParseLeavesTheFeedOffAndSaysWhy)
{
    LiveConsole live;
    live.state.settings.wallboardPort = 0;
    live.state.settings.wallboardAddress = QStringLiteral("wallboard-lan");
    Wallboard board(live.state);
    EXPECT_FALSE(board.StartListening());
    board.SendWallboardStats();  // no retry on every interface
    EXPECT_FALSE(board.isListening());
    const QStringList errors = errorTexts(live.state);
    // Still one report of two entries after the send above, and the second entry names the bad
    // text so that the user can find the setting.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[1].contains(QLatin1String("\"wallboard-lan\" is not an IP address")));
}

// Waits for done() on socket events alone (no fixed sleeps, so a thousand
// rounds stay quick); false after ms.
static bool spinUntil(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // processEvents below blocks until something happens. This timer wakes it every 20 ms, so the
    // deadline is checked even when the sockets are silent; without it, a missing event would hang
    // the test.
    QTimer wake;
    wake.start(20);
    while (!done()) {
        if (elapsed.hasExpired(ms))
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // A direct processEvents call does not reliably carry out deleteLater requests, so they
        // are delivered here. Otherwise closed sockets could pile up over the rounds.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Wallboard readers on the floor come and go: a thousand that connect and
// drop, some at once, some after a block, some abruptly, leave the feed
// listening and serving the next reader, with no connection left behind.
TEST(WallboardSocket, AThousandReadersComingAndGoingLeaveItServing)
{
    LiveConsole live;
    live.state.settings.wallboardPort = 0;
    live.addCampaign(12, QStringLiteral("Spring Sales"), 4);
    Wallboard board(live.state);
    // The readers share one loopback address and so count as one peer. The default pacing allows a
    // short burst and then one every half second, which would turn most of these rounds away.
    board.readers().setAcceptRate(1000, 0);  // a thousand from one address, as fast as they come
    ASSERT_TRUE(board.StartListening());
    QSignalSpy connected(&board, &Wallboard::readerConnected);
    for (int i = 0; i < 1000; ++i) {
        QTcpSocket reader;
        reader.connectToHost(QHostAddress::LocalHost, board.port());
        ASSERT_TRUE(reader.waitForConnected(5000)) << i;
        // The spy counts from before the first round, so i + 1 signals mean that this round's
        // reader was accepted, not just that some earlier one was.
        ASSERT_TRUE(spinUntil([&] { return connected.count() == i + 1; })) << i;
        // Together with the parity test below this gives four endings that repeat every six
        // rounds: round 0 closes politely at once, 1 aborts after a block, 3 aborts at once and 4
        // closes politely after a block.
        if (i % 3 == 1)
            board.SendWallboardStats();
        if (i % 2)
            reader.abort();
        else
            reader.disconnectFromHost();
        // Waits for the board to notice the departure before the next round, so that a reader left
        // behind is pinned to the round that caused it.
        ASSERT_TRUE(spinUntil([&] { return board.isListening() && !board.isConnected(); })) << i;
    }
    // Sockets waiting for deletion are still children of the board, so they must be deleted before
    // the search for leftovers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(board.findChildren<QTcpSocket*>().isEmpty());

    QTcpSocket last;
    last.connectToHost(QHostAddress::LocalHost, board.port());
    ASSERT_TRUE(spinUntil([&] { return board.isConnected(); }));
    const QByteArray expected = board.BuildBlock().toLatin1();
    board.SendWallboardStats();
    EXPECT_EQ(readBlock(last, expected.size()), expected);
    EXPECT_TRUE(errorTexts(live.state).isEmpty());
}

// ---- Hostile clients --------------------------------------------------------------------------------

namespace {

// A block of many campaigns, so that a client that does not read fills
// what the system buffers for it within a few blocks.
void addManyCampaigns(LiveConsole& live, int count)
{
    // Each record carries a 200-character service level, so 60 campaigns make a block of more than
    // 12,000 bytes and 200 campaigns one of more than 40,000.
    for (int i = 0; i < count; ++i)
        live.addCampaign(100 + i, QStringLiteral("Campaign number %1 with a long name").arg(i), 4)
            .setServiceLevelString(QString(200, QLatin1Char('9')));
}

// A wallboard client on another loopback address: 127.0.0.2 is this
// system's own, so hostile clients are a peer of their own.
std::unique_ptr<QTcpSocket> clientFrom(const char* address, quint16 port)
{
    auto socket = std::make_unique<QTcpSocket>();
    // A client that does not read must leave the bytes in the system's
    // buffers: without a bound, the socket would take them into its own
    // buffer whenever the test's event loop runs, and never stall the feed.
    socket->setReadBufferSize(1024);
    // Binding before connecting sets the source address, which is what the board sees as the peer.
    // The socket is returned while still connecting; the caller's event loop completes it.
    socket->bind(QHostAddress(QString::fromLatin1(address)));
    socket->connectToHost(QHostAddress::LocalHost, port);
    return socket;
}

enum class Hostile { NeverReads, TricklesBytes, FloodsBytes, ConnectsAndDrops, FillsEveryPlace };

struct HostileCase
{
    const char* name;
    Hostile kind;
};

class WallboardHostile : public ::testing::TestWithParam<HostileCase>
{
};

}  // namespace

// Whatever the hostile client does, a real reader that connects after it
// gets every block, from the first tick on.
TEST_P(WallboardHostile, ARealReaderGetsEveryBlock)
{
    LiveConsole live;
    live.state.settings.wallboardPort = 0;
    addManyCampaigns(live, 60);
    Wallboard board(live.state);
    ASSERT_TRUE(board.StartListening());
    const quint16 port = board.port();

    // Keeps the clients connected for the whole test. It is declared before the timer, whose
    // callbacks use it by reference, so the timer is destroyed first.
    std::vector<std::unique_ptr<QTcpSocket>> hostile;
    QTimer pest;
    auto spin = [](int ms) { QTest::qWait(ms); };
    switch (GetParam().kind) {
    case Hostile::NeverReads:
        hostile.push_back(clientFrom("127.0.0.2", port));
        break;
    case Hostile::TricklesBytes:
        hostile.push_back(clientFrom("127.0.0.2", port));
        QObject::connect(&pest, &QTimer::timeout, [&] { hostile.back()->write("x", 1); });
        pest.start(50);
        break;
    case Hostile::FloodsBytes:
        hostile.push_back(clientFrom("127.0.0.2", port));
        QObject::connect(&pest, &QTimer::timeout, [&] {
            // Tops up in 256 KiB pieces only while less than 1 MiB is waiting, so the test's own
            // memory for this stays below 1.25 MiB even if the board stops reading.
            if (hostile.back()->bytesToWrite() < 1 << 20)
                hostile.back()->write(QByteArray(256 * 1024, 'z'));
        });
        pest.start(5);
        break;
    case Hostile::ConnectsAndDrops:
        QObject::connect(&pest, &QTimer::timeout, [&] {
            // Aborted sockets stay in the list, and the last entry is the one still open. The test
            // is for the first tick, when there is none yet.
            if (!hostile.empty())
                hostile.back()->abort();
            hostile.push_back(clientFrom("127.0.0.2", port));
        });
        pest.start(2);
        break;
    case Hostile::FillsEveryPlace:
        // Five addresses with three connections each make 15 attempts, so both the limit per peer
        // and the limit on the total come into play.
        for (const char* address : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6"})
            for (int i = 0; i < 3; ++i)
                hostile.push_back(clientFrom(address, port));
        break;
    }
    spin(200);
    // The client that connects and drops is exempt because at a given moment it may have no
    // accepted connection at all.
    ASSERT_TRUE(QTest::qWaitFor([&] { return board.readerCount() >= 1 || GetParam().kind == Hostile::ConnectsAndDrops; }, 10000));

    QTcpSocket reader;
    reader.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(reader.waitForConnected(10000));
    QByteArray received;
    QObject::connect(&reader, &QTcpSocket::readyRead, [&] { received += reader.readAll(); });
    // waitForConnected shows just that the system completed the connection. This pause lets the
    // board accept the reader, so that the first tick already includes it.
    spin(100);
    for (int tick = 0; tick < 12; ++tick) {
        const QByteArray expected = board.BuildBlock().toLatin1();
        // Cleared before each send, so the exact comparison below also catches bytes repeated or
        // left over from the previous tick.
        received.clear();
        board.SendWallboardStats();
        ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() >= expected.size(); }, 10000)) << "tick " << tick;
        EXPECT_EQ(received, expected) << "tick " << tick;
        ASSERT_EQ(reader.state(), QAbstractSocket::ConnectedState) << "tick " << tick;
    }
    EXPECT_LE(board.readerCount(), WallboardReaders::MaxReaders);
    pest.stop();
}
INSTANTIATE_TEST_SUITE_P(Kinds, WallboardHostile,
                         ::testing::Values(HostileCase{"NeverReads", Hostile::NeverReads},
                                           HostileCase{"TricklesBytes", Hostile::TricklesBytes},
                                           HostileCase{"FloodsBytes", Hostile::FloodsBytes},
                                           HostileCase{"ConnectsAndDrops", Hostile::ConnectsAndDrops},
                                           HostileCase{"FillsEveryPlace", Hostile::FillsEveryPlace}),
                         [](const auto& info) { return std::string(info.param.name); });

// A client that never reads is dropped once what it was sent stops leaving,
// a few blocks later, and the console holds a bounded amount for it meanwhile.
TEST(WallboardSocket, AClientThatNeverReadsIsDroppedAsStalled)
{
    LiveConsole live;
    live.state.settings.wallboardPort = 0;
    addManyCampaigns(live, 200);
    Wallboard board(live.state);
    ASSERT_TRUE(board.StartListening());
    QSignalSpy disconnected(&board, &Wallboard::readerDisconnected);
    auto idle = clientFrom("127.0.0.2", board.port());
    ASSERT_TRUE(QTest::qWaitFor([&] { return board.readerCount() == 1; }, 10000));
    const qint64 blockSize = board.BuildBlock().size();
    int ticks = 0;
    // The cap ends the loop if the client is never dropped, and the reader count below then fails
    // instead of the test hanging.
    while (board.readerCount() == 1 && ticks < 200) {
        board.SendWallboardStats();
        ++ticks;
        // Runs the event loop so that the board can hand its data to the system; without it, even
        // a client that reads would look stalled.
        QTest::qWait(20);
    }
    EXPECT_EQ(board.readerCount(), 0) << ticks << " blocks of " << blockSize << " bytes";
    EXPECT_EQ(disconnected.count(), 1);
    RecordProperty("blocksUntilDropped", ticks);
    std::cout << "a client that never reads was dropped after " << ticks << " blocks of " << blockSize << " bytes\n";
}

TEST(WallboardReadersBook, PacesRequestsPerPeerAndBoundsWhatItHolds)
{
    WallboardReaders book;
    WallboardReaders::Id id = 1;
    const QString a = QStringLiteral("10.0.0.1");
    // A burst, then one every half second.
    int accepted = 0;
    // All 30 requests carry time 0, so no allowance is regained between them and the accepted
    // count is exactly the burst. Times are passed in as milliseconds, so no real waiting is
    // needed.
    for (int i = 0; i < 30; ++i) {
        const auto admission = book.request(id++, a, 0);
        accepted += admission.accepted;
        // A request may be accepted by removing an older reader. The book has already forgotten
        // that ID when it reports it, and the caller is left to close the connection.
        for (auto gone : admission.dropped)
            EXPECT_FALSE(book.contains(gone));
    }
    EXPECT_EQ(accepted, int(WallboardReaders::AcceptBurst));
    EXPECT_EQ(book.countFrom(a), WallboardReaders::MaxReadersPerPeer);  // each newer one replaced the oldest
    EXPECT_FALSE(book.request(id++, a, 100).accepted);
    // At 100 ms only a fifth of the half-second interval has passed, so that request is refused.
    // By 600 ms a full interval has gone by since the burst, and the refusal in between has not
    // used it up.
    EXPECT_TRUE(book.request(id++, a, 100 + 500).accepted);

    // Other peers fill the remaining places; with none stalling, a newcomer
    // takes a place of the peer that holds two, and then one more is turned away.
    for (int peer = 2; book.count() < WallboardReaders::MaxReaders; ++peer)
        EXPECT_TRUE(book.request(id++, QStringLiteral("10.0.0.%1").arg(peer), 700).accepted);
    EXPECT_TRUE(book.request(id++, QStringLiteral("10.0.0.100"), 700).accepted);
    // The peer gave up one of its two places to the newcomer. Now each peer holds a single place
    // and none is stalling, so the next newcomer is refused.
    EXPECT_EQ(book.countFrom(a), 1);
    EXPECT_FALSE(book.request(id++, QStringLiteral("10.0.0.101"), 700).accepted);

    // A reader with data still waiting gets a strike; a new request takes its place.
    const WallboardReaders::Id slow = book.ids().back();
    // The second argument is the number of bytes still unsent from earlier blocks. A first strike
    // keeps the reader, but makes it the one to go when a place is needed.
    EXPECT_TRUE(book.beforeBlock(slow, 100));
    const auto admission = book.request(id++, QStringLiteral("10.0.0.102"), 800);
    EXPECT_TRUE(admission.accepted);
    ASSERT_EQ(admission.dropped.size(), 1u);
    EXPECT_EQ(admission.dropped[0], slow);

    // Two blocks in a row with data waiting, or one past the bound: dropped.
    const WallboardReaders::Id r = book.ids().front();
    EXPECT_TRUE(book.beforeBlock(r, 10));
    EXPECT_FALSE(book.beforeBlock(r, 10));
    EXPECT_FALSE(book.contains(r));
    // Read again because the previous front reader has just been removed. Going past the bound
    // drops a reader at once, without an earlier strike.
    const WallboardReaders::Id big = book.ids().front();
    EXPECT_FALSE(book.beforeBlock(big, WallboardReaders::MaxUnsentBytes + 1));
    // One that drains between blocks stays.
    const WallboardReaders::Id good = book.ids().front();
    // The waiting bytes alternate between 10 and 0, so each strike is cleared before the next and
    // there are never two in a row.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(book.beforeBlock(good, i % 2 ? 0 : 10));

    // The peers remembered for pacing stay bounded.
    for (int i = 0; i < 1000; ++i)
        book.request(id++, QStringLiteral("10.1.%1.%2").arg(i / 256).arg(i % 256), 1000 + i);
    EXPECT_LE(book.peersRemembered(), WallboardReaders::MaxPeersRemembered);
    EXPECT_LE(book.count(), WallboardReaders::MaxReaders);
}

// Figures no campaign has (the server's word for them all the same): the
// block still goes, with 47 fields a record; a figure with no text is sent
// empty and said once in the System Error Log.
TEST(WallboardFigures, AbsurdFiguresNeverCostTheBlock)
{
    for (bool formatted : {false, true}) {
        SCOPED_TRACE(formatted ? "formatted" : "plain");
        LiveConsole live;
        live.state.settings.wallboardPort = 0;
        live.state.settings.formatWbData = formatted;
        clsProject& p = live.addCampaign(12, QStringLiteral("Absurd"), 4);
        p.setOutbounds(-5);
        p.setConnects(2147483647);
        // Divided by the tiny ManHours below, this gives an RPH of about 1e338, beyond even a
        // double, so the field has no text. SPH comes to about 2e39, beyond the largest single of
        // about 3.4e38.
        p.setRevenue(QStringLiteral("1e308"));
        p.setManHours(1e-30f);
        p.setOPM(std::numeric_limits<float>::quiet_NaN());
        p.setIPM(std::numeric_limits<float>::infinity());
        p.setSuccesses(2147483647);  // SPH past what a single holds
        p.setAvgQueue(std::numeric_limits<qint32>::min());
        Wallboard board(live.state);
        ASSERT_TRUE(board.StartListening());
        QTcpSocket reader;
        reader.connectToHost(QHostAddress::LocalHost, board.port());
        ASSERT_TRUE(QTest::qWaitFor([&] { return board.isConnected(); }, 10000));
        // Each tick builds the block twice, once here and once for the send, so the log must stay
        // at one entry per field over several builds.
        for (int tick = 0; tick < 2; ++tick) {
            const QByteArray expected = board.BuildBlock().toLatin1();
            board.SendWallboardStats();
            const QByteArray got = readBlock(reader, expected.size());
            ASSERT_EQ(got, expected);
            const QList<QByteArray> lines = got.split('\n');
            ASSERT_GE(lines.size(), 2);
            // Splitting on the line feed leaves the carriage return at the end of the record, and
            // the cut removes it so that it does not stick to ParentID.
            const QList<QByteArray> fields = lines[1].chopped(1).split(',');
            ASSERT_EQ(fields.size(), 47);
            EXPECT_EQ(fields[2], "-5");
            EXPECT_EQ(fields[4], "2147483647");
            // An empty field keeps its comma, so the columns after it stay in place for the
            // reader.
            EXPECT_EQ(fields[3], "");   // OPM nan
            EXPECT_EQ(fields[15], "");  // IPM inf
            if (formatted)
                EXPECT_EQ(fields[24], "");  // RPH past what a currency holds
        }
        const QStringList errors = errorTexts(live.state);
        EXPECT_EQ(errors.filter(QStringLiteral("wallboard field OPM")).size(), 1) << errors.join('\n').toStdString();
        EXPECT_EQ(errors.filter(QStringLiteral("wallboard field IPM")).size(), 1);
        EXPECT_EQ(errors.filter(QStringLiteral("wallboard field RPH")).size(), 1);
    }
}
