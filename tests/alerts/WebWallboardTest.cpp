// The web wallboard's server on a console state without a server: what it
// answers, and what it does with requests and clients no page would send.
#include "support/LiveFixture.h"
#include "support/StoreFixture.h"
#include "support/WebClient.h"

#include "alerts/Wallboard.h"
#include "alerts/WallboardPage.h"
#include "alerts/WebWallboard.h"
#include "alerts/Warnings.h"
#include "base/Settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The tests search answers for this text, so it must not turn up in the page or figures by chance.
const QByteArray kToken = "s3cr3t-Token";
// Holds characters that need escaping in HTML, in JSON and in metric labels, each of which has its
// own rules.
const QString kHostileName = QStringLiteral("<script>alert(\"x\")</script> & 'co'\\");

// Runs a real server on a local port over a LiveConsole. SetUp() only prepares state and settings;
// a test changes what it needs, calls start() and then sends its requests.
class WebWallboardServer : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        Warnings::InitializeWarnings(live.state.mcolWarnings, false);
        clsProject& p = live.addCampaign(12, kHostileName, 4);
        p.setOutbounds(120);
        p.setOPM(2.5f);
        p.setConnects(60);
        p.setDrops(3);
        p.setReady(2);
        p.setServiceLevelString(QStringLiteral("85/20"));
        live.addCampaign(14, QStringLiteral("Winter"), 6);
        live.state.settings.webPort = freePort();
        live.state.settings.webAddress = QStringLiteral("127.0.0.1");
        live.state.settings.webToken = QString::fromLatin1(kToken);
    }
    static quint16 freePort()
    {
        // Port 0 lets the system pick a free port. The probe closes when it goes out of scope,
        // which gives the port up for the server to use.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }
    bool start()
    {
        // The limits are handed over before Start(), so a test that needs other ones changes them
        // before calling start(). Each call builds a new server, and the old one is destroyed by
        // the assignment, before the new one listens.
        web = std::make_unique<WebWallboard>(live.state, wallboard);
        web->setLimits(limits);
        return web->Start();
    }
    WebReply request(const QByteArray& raw) { return webRequest(web->port(), raw); }
    // Sends the right token, for tests that are not about access. request() sends exactly the
    // bytes it is given; both need a started server for its port.
    WebReply get(const QByteArray& path) { return request(webGet(path, "Authorization: Bearer " + kToken + "\r\n")); }
    QString errors() { return live.state.logs.lstErrors()->lines().join(QLatin1Char('\n')); }

    LiveConsole live;
    Wallboard wallboard{live.state};
    WebWallboard::Limits limits;
    // Declared last and so destroyed first, before the wallboard and the console state it was
    // built on.
    std::unique_ptr<WebWallboard> web;
};

TEST_F(WebWallboardServer, OffUnlessAPortIsSet)
{
    // A port of 0 counts as switched off and not as a mistake, so nothing is logged, unlike the
    // bad settings in the next test.
    live.state.settings.webPort = 0;
    EXPECT_FALSE(start());
    EXPECT_FALSE(web->isListening());
    EXPECT_EQ(errors(), QString());
}

TEST_F(WebWallboardServer, BadSettingsLeaveItOffAndSayWhy)
{
    struct Case
    {
        const char* storedPort;
        const char* address;
        const char* token;
        const char* says;
    };
    const Case cases[] = {
        {"70000", "127.0.0.1", "", "is not a port from 1 to 65535"},
        {"web", "127.0.0.1", "", "is not a port from 1 to 65535"},
        {nullptr, "wall.example", "", "\"wall.example\" is not an IP address"},
        {nullptr, "127.0.0.1", "two words", "the web wallboard token holds a space"},
    };
    for (const Case& c : cases) {
        // Store and log are emptied for each case, or a port or message left from the case before
        // could decide this one.
        clearStore();
        live.state.logs.lstErrors()->clear();
        // The port goes into the store as text, since "web" could not be set as a number. Without
        // a stored port, the valid one from SetUp() stays, so that the address or the token is
        // what fails.
        if (c.storedPort)
            Settings::detail::write({{Settings::Key::WebPort, QString::fromLatin1(c.storedPort)}});
        live.state.settings.webAddress = QString::fromLatin1(c.address);
        live.state.settings.webToken = QString::fromLatin1(c.token);
        EXPECT_FALSE(start()) << c.says;
        EXPECT_TRUE(errors().contains(QString::fromLatin1(c.says))) << errors().toStdString();
        EXPECT_TRUE(errors().contains(QStringLiteral("the web wallboard is off")));
        EXPECT_FALSE(errors().contains(QStringLiteral("two words")));  // a token is never logged
    }
}

TEST_F(WebWallboardServer, EveryInterfaceWithoutATokenIsWarnedAbout)
{
    // "*" stands for every interface. The server still starts without a token, but leaves a
    // warning in the log.
    live.state.settings.webAddress = QStringLiteral("*");
    live.state.settings.webToken.clear();
    ASSERT_TRUE(start());
    EXPECT_EQ(web->address(), QHostAddress(QHostAddress::Any));
    EXPECT_TRUE(errors().contains(QStringLiteral("Warning: the web wallboard listens on every interface without a token")))
        << errors().toStdString();
}

TEST_F(WebWallboardServer, AnswersCarryNoSecretAndARestrictivePolicy)
{
    ASSERT_TRUE(start());
    // The tick comes first so that there are figures in the answers being checked.
    web->tick();
    for (const QByteArray path : {"/", "/api/v1/wallboard", "/metrics", "/nothing"}) {
        const WebReply r = get(path);
        // The unknown path is in the list because an error answer has to carry the same headers as
        // a page.
        EXPECT_EQ(r.status, path == "/nothing" ? 404 : 200) << path.constData();
        EXPECT_EQ(r.header("Content-Security-Policy"), WallboardPage::contentSecurityPolicy());
        EXPECT_TRUE(r.header("Content-Security-Policy").startsWith("default-src 'none'"));
        EXPECT_EQ(r.header("X-Content-Type-Options"), "nosniff");
        EXPECT_FALSE(r.body.contains(kToken)) << path.constData();
    }
    // The page's own style and script are the only ones the policy lets run.
    const QByteArray page = get("/").body;
    // One campaign has a script tag in its name, so a count of 1 also shows that the name was not
    // put into the page as it is.
    EXPECT_EQ(page.count("<script>"), 1);
    EXPECT_FALSE(page.contains("src=")) << "nothing from a file or another host";
}

TEST_F(WebWallboardServer, TheTokenIsCheckedOnEveryRequest)
{
    ASSERT_TRUE(start());
    struct Case
    {
        QByteArray raw;
        int status;
    };
    // A token has to match in full: its first five characters fail, and so does the token with an
    // "x" added. Another scheme fails even with the right token inside. The header name and the
    // word bearer may be in any case, and the token may also come in the query.
    const Case cases[] = {
        {webGet("/api/v1/wallboard"), 401},
        {webGet("/api/v1/wallboard", "Authorization: Bearer wrong\r\n"), 401},
        {webGet("/api/v1/wallboard", "Authorization: Bearer " + kToken.left(5) + "\r\n"), 401},
        {webGet("/api/v1/wallboard?token=" + kToken + "x"), 401},
        {webGet("/events"), 401},
        {webGet("/metrics", "Authorization: Basic " + kToken.toBase64() + "\r\n"), 401},
        {webGet("/api/v1/wallboard", "Authorization: Bearer " + kToken + "\r\n"), 200},
        {webGet("/api/v1/wallboard", "authorization: bearer " + kToken + "\r\n"), 200},
        {webGet("/?token=" + kToken), 200},
    };
    for (const Case& c : cases) {
        const WebReply r = request(c.raw);
        EXPECT_EQ(r.status, c.status) << c.raw.constData();
        if (c.status == 401) {
            EXPECT_EQ(r.header("WWW-Authenticate"), "Bearer");
        }
    }
}

TEST_F(WebWallboardServer, OnlyGetAndHeadAreServed)
{
    ASSERT_TRUE(start());
    // The methods are sent with a valid token, so that the 405 is seen and not a 401.
    const QByteArray auth = "Authorization: Bearer " + kToken + "\r\n";
    for (const QByteArray method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS", "TRACE", "CONNECT"}) {
        const WebReply r = request(method + " / HTTP/1.1\r\nHost: 127.0.0.1\r\n" + auth + "Content-Length: 0\r\n\r\n");
        EXPECT_EQ(r.status, 405) << method.constData();
        EXPECT_EQ(r.header("Allow"), "GET, HEAD");
    }
    const WebReply full = get("/metrics");
    // HEAD has to announce the length that GET would send. No tick is run between the two
    // requests, so that the figures stay the same.
    const WebReply head = webRequest(web->port(), "HEAD /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n" + auth + "\r\n",
                                     15000, QHostAddress(), true);
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.header("Content-Length"), QByteArray::number(full.body.size()));
}

TEST_F(WebWallboardServer, EveryTextIsEscaped)
{
    ASSERT_TRUE(start());
    web->tick();
    const QByteArray page = get("/").body;
    EXPECT_FALSE(page.contains("<script>alert"));
    // Both angle brackets, both quotes and the ampersand become entities, while the backslash
    // means nothing in HTML and stays.
    EXPECT_TRUE(page.contains("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; &#39;co&#39;\\"));

    const QByteArray json = get("/api/v1/wallboard").body;
    EXPECT_FALSE(json.contains("<script>"));
    // Reading the JSON back has to give the name unchanged, although no script tag stands in the
    // raw bytes. The ID comes as a number, while "85/20" is no plain number and stays a string.
    const QJsonObject row = QJsonDocument::fromJson(json).object().value("rows").toArray()[0].toObject();
    EXPECT_EQ(row.value("ProjectName").toString(), kHostileName);
    EXPECT_EQ(row.value("ID").toDouble(), 12);
    EXPECT_EQ(row.value("ServiceLevel").toString(), QStringLiteral("85/20"));

    // Label values have only the quote and the backslash escaped here; the angle brackets stay, as
    // this is plain text and not HTML.
    const QByteArray metrics = get("/metrics").body;
    EXPECT_TRUE(metrics.contains(
        "morvik_campaign_outbound_calls_total{campaign_id=\"12\",campaign=\"<script>alert(\\\"x\\\")</script> & 'co'\\\\\"} 120\n"))
        << metrics.left(600).constData();
    EXPECT_TRUE(metrics.contains("morvik_campaign_paused{campaign_id=\"14\",campaign=\"Winter\"} 1\n"));
}

TEST_F(WebWallboardServer, FiguresTakeTheWarningLevelsOfTheGrids)
{
    // Calls per minute above the second level, drops above the first, the queue below both.
    auto set = [this](const char* item, double first, double second) {
        clsWarning* w = live.state.mcolWarnings.Item(QLatin1String(item));
        // ASSERT_NE leaves only this lambda when it fails, not the test, but it does keep the null
        // pointer from being used below.
        ASSERT_NE(w, nullptr);
        w->setFirstWarning(first);
        w->setSecondWarning(second);
    };
    set("OB_PerMinute_Over", 1, 2);
    set("Percent_Drop", 2, 50);
    set("In_Queue", 5, 10);
    clsProject& p = *live.state.mobjProjects.Find(12);
    p.setInQueue(1);
    ASSERT_TRUE(start());
    web->tick();
    // The figures go through the same strict rule as the grids: 2.5 is above 2, so level 2; 5 % is
    // above 2 but not above 50, so level 1; a queue of 1 is not above 5, so level 0.
    const WallboardSnapshot::Campaign& c = web->snapshot().campaigns.at(0);
    EXPECT_EQ(c.opmLevel, 2);   // 2.5 calls a minute
    EXPECT_EQ(c.dropLevel, 1);  // 3 drops in 60 connects: 5 %
    EXPECT_EQ(c.queueLevel, 0);
    const QByteArray page = get("/").body;
    // The level ends up as a class of the figure, w1 or w2, and none at level 0. The tile is
    // marked alert here, with calls per minute at the second level.
    EXPECT_TRUE(page.contains("<section class=\"tile s4 alert\" data-id=\"12\">"));
    EXPECT_TRUE(page.contains("<div class=\"fig opm w2\"><span class=\"v\">2.5</span>"));
    EXPECT_TRUE(page.contains("<div class=\"fig drop w1\"><span class=\"v\">5%</span>"));
    EXPECT_TRUE(page.contains("<div class=\"fig queue\"><span class=\"v\">1</span>"));
}

TEST_F(WebWallboardServer, ConnectionsAreBoundedInAllAndPerPeer)
{
    ASSERT_TRUE(start());
    // Keeps the sockets alive, since a connection closes when its socket is destroyed. They are
    // held by pointer because a QTcpSocket can't be moved.
    std::vector<std::unique_ptr<QTcpSocket>> open;
    auto connectFrom = [&](const QHostAddress& from) {
        auto s = std::make_unique<QTcpSocket>();
        // Binding before connecting sets the address that the server sees, so one machine can play
        // several peers.
        s->bind(from);
        s->connectToHost(QHostAddress::LocalHost, web->port());
        QTcpSocket* socket = s.get();
        EXPECT_TRUE(QTest::qWaitFor([socket] { return socket->state() == QAbstractSocket::ConnectedState; }, 10000));
        open.push_back(std::move(s));
    };
    // Eight from one address; the ninth is turned away.
    for (int i = 0; i < limits.maxPerPeer; ++i)
        connectFrom(QHostAddress(QStringLiteral("127.0.0.2")));
    // A client can be connected before the server has accepted it, so the test waits for the
    // server's own count before trying one more.
    ASSERT_TRUE(QTest::qWaitFor([&] { return web->connectionCount() == limits.maxPerPeer; }, 10000));
    WebReply r = webRequest(web->port(), webGet("/"), 15000, QHostAddress(QStringLiteral("127.0.0.2")));
    EXPECT_EQ(r.status, 503);
    // Sixty-four in all, from eight addresses; the next one is turned away too.
    for (int a = 3; a < 10; ++a)
        for (int i = 0; i < limits.maxPerPeer; ++i)
            connectFrom(QHostAddress(QStringLiteral("127.0.0.%1").arg(a)));
    // Seven more addresses with eight connections each make 56, and with the first eight 64. The
    // next request comes from an address with none open, so only the total can be what turns it
    // away.
    ASSERT_TRUE(QTest::qWaitFor([&] { return web->connectionCount() == limits.maxConnections; }, 10000));
    r = webRequest(web->port(), webGet("/"), 15000, QHostAddress(QStringLiteral("127.0.0.20")));
    EXPECT_EQ(r.status, 503);
    // Once they go, others are served again.
    open.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return web->connectionCount() == 0; }, 10000));
    EXPECT_EQ(get("/metrics").status, 200);
}

TEST_F(WebWallboardServer, OversizedAndSlowRequestsAreCutOff)
{
    // Short times keep the test quick, and they have to be set before start(). The sweep runs more
    // often than the timeouts, so a connection is closed soon after its time is up.
    limits.requestTimeoutMs = 300;
    limits.idleTimeoutMs = 300;
    limits.sweepIntervalMs = 50;
    ASSERT_TRUE(start());
    // A megabyte of headers.
    const QByteArray huge = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Fill: " + QByteArray(1 << 20, 'a') + "\r\n\r\n";
    const WebReply big = request(huge);
    EXPECT_EQ(big.status, 431);
    EXPECT_TRUE(QTest::qWaitFor([&] { return web->connectionCount() == 0; }, 10000));
    // A request line that never ends, a byte at a time, is closed when its time is up.
    QTcpSocket slow;
    slow.connectToHost(QHostAddress::LocalHost, web->port());
    ASSERT_TRUE(slow.waitForConnected(5000));
    slow.write("GET /");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Writing at each poll keeps the connection from being idle, so it is the time for the
            // whole request that has to end it. The check avoids writing to a socket that is
            // already closed.
            if (slow.state() == QAbstractSocket::ConnectedState)
                slow.write("a");
            return slow.state() == QAbstractSocket::UnconnectedState;
        },
        15000));
    EXPECT_EQ(web->connectionCount(), 0);
    EXPECT_EQ(get("/metrics").status, 200);
}

TEST_F(WebWallboardServer, AStreamThatIsNotReadIsClosedAndTheOthersGoOn)
{
    // A small bound, to be passed after fewer ticks. What the system buffers on both sides fills
    // up first, so the backlog only begins to grow some events later.
    limits.maxStreamBacklog = 64 * 1024;
    // Enough campaigns that each event is large.
    for (int i = 0; i < 300; ++i)
        live.addCampaign(100 + i, QStringLiteral("Campaign %1").arg(i), 4);
    ASSERT_TRUE(start());
    const QByteArray streamRequest = webGet("/events", "Authorization: Bearer " + kToken + "\r\n");
    QTcpSocket reader, stalled;
    for (QTcpSocket* s : {&reader, &stalled}) {
        s->setReadBufferSize(4096);  // the stalled one stops at this
        s->connectToHost(QHostAddress::LocalHost, web->port());
        ASSERT_TRUE(s->waitForConnected(5000));
        s->write(streamRequest);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return web->streamCount() == 2; }, 10000));
    QByteArray received;
    // Emptying the buffer at each signal lets this client keep up although its buffer holds only
    // 4096 bytes. Bytes that came before the connection was made are still in the socket and are
    // read with the next ones.
    QObject::connect(&reader, &QTcpSocket::readyRead, [&] { received += reader.readAll(); });
    stalled.setReadBufferSize(1);
    // Figures that change every tick, until the stalled client's backlog passes the bound.
    int ticks = 0;
    const bool closed = QTest::qWaitFor(
        [&] {
            // The count of calls differs at every tick, so each tick has to send the figures and
            // not a beat.
            live.state.mobjProjects.Find(12)->setOutbounds(1000 + ticks);
            live.state.mobjProjects.Find(12)->setReady(ticks++ % 50);
            web->tick();
            return web->streamCount() == 1;
        },
        60000);
    EXPECT_TRUE(closed) << ticks << " ticks";
    // The result is not checked here, as the last expectation does that. It shows that the reader
    // got an event for every tick, also while the other client was stuck.
    QTest::qWaitFor([&] { return received.count("event: figures") >= ticks; }, 10000);
    EXPECT_TRUE(received.startsWith("HTTP/1.1 200"));
    EXPECT_TRUE(received.contains("Content-Type: text/event-stream"));
    EXPECT_GE(received.count("event: figures"), ticks);
}

TEST_F(WebWallboardServer, FiguresThatStandStillSendABeatOnly)
{
    ASSERT_TRUE(start());
    QTcpSocket page;
    page.connectToHost(QHostAddress::LocalHost, web->port());
    ASSERT_TRUE(page.waitForConnected(5000));
    page.write(webGet("/events?token=" + kToken));
    ASSERT_TRUE(QTest::qWaitFor([&] { return web->streamCount() == 1; }, 10000));
    QByteArray received;
    // The answer may come in pieces, so each poll adds to what was received and searches all of
    // it. These first figures are sent on connecting, before any tick.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (received += page.readAll()).contains("event: figures"); }, 10000));
    web->tick();  // the first tick sends the figures
    web->tick();  // nothing changed: a beat
    ASSERT_TRUE(QTest::qWaitFor([&] { return (received += page.readAll()).contains("event: beat"); }, 10000));
    // One event from connecting and one from the first tick; the second tick must not add a third.
    EXPECT_EQ(received.count("event: figures"), 2);
    EXPECT_TRUE(received.contains("data: {\"time\":"));
    // A client that speaks on its stream is closed.
    page.write("GET / HTTP/1.1\r\n\r\n");
    // A stream only goes from server to client, so anything written on it after the request ends
    // the connection.
    EXPECT_TRUE(QTest::qWaitFor([&] { return web->streamCount() == 0; }, 10000));
}

TEST(WebText, JsonStringsAndNumbers)
{
    QByteArray out;
    WebText::appendJsonString(out, QStringLiteral("a\"b\\c\n<d>&\x01 é"));
    EXPECT_EQ(out, QByteArray("\"a\\\"b\\\\c\\n\\u003cd\\u003e\\u0026\\u0001 \xc3\xa9\""));
    // Only text that can stand in JSON as a number just as it is counts as plain: no leading zeros
    // as in 007, digits on both sides of the point, no unit and no exponent. The 16 digits of the
    // last case are refused, as a double holds only up to 15 digits exactly in every case.
    const std::pair<const char*, bool> numbers[] = {
        {"12", true},   {"-3", true},  {"0.25", true}, {"0", true},    {"0.0", true},  {"007", false},
        {"1.", false},  {".5", false}, {"12%", false}, {"$1.50", false}, {"0,25", false}, {"", false},
        {"1e5", false}, {"-", false},  {"N/A", false}, {"00:05", false}, {"1234567890123456", false}};
    for (const auto& [text, plain] : numbers)
        EXPECT_EQ(WebText::isPlainNumber(QString::fromLatin1(text)), plain) << text;
    // A line break has to become \n, because the metrics format has one sample on each line.
    EXPECT_EQ(WebText::labelValue(QStringLiteral("a\"b\\c\nd")), QByteArray("a\\\"b\\\\c\\nd"));
}

}  // namespace
