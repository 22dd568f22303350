// The web wallboard of a console live on broadcaster-sim: its JSON against
// the wallboard block of the same tick, its page in headless Chromium, its
// metrics through promtool and a real Prometheus.
#include "support/EndToEndFixture.h"
#include "support/WebClient.h"

#include "alerts/Wallboard.h"
#include "alerts/WebWallboard.h"
#include "events/Refresh.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrlQuery>

namespace {

// Listening on port 0 makes the operating system pick an unused loopback port. The probe closes
// when the function returns, which is what lets the server started next bind that number.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The same bytes go into the web setting, the Authorization header, the page address and
// Prometheus's credentials file. The address takes them unescaped, so keep to characters that need
// no escaping in a query.
const QByteArray kToken = "wall-7f3c9a";

// Puts a console and the simulator in one known state and then hands the clock to the test.
// goLive() comes first in a test, because web(), tick(), get() and baseUrl() reach through
// startup->console(), which startConsole() has to bring up.
class WebWallboardLive : public EndToEnd
{
protected:
    // Settings are written before the console starts, since the web server is expected to listen
    // as soon as startConsole() returns. It returns void because the ASSERT macros leave a
    // function without a value.
    void goLive()
    {
        Settings::set<Settings::Key::WebPort>(freePort());
        Settings::set<Settings::Key::WebToken>(QString::fromLatin1(kToken));
        Settings::set<Settings::Key::FormatWBData>(true);
        Settings::set<Settings::Key::WallboardPort>(freePort());
        // Thresholds the simulated centre reaches, so that the page shows both warning levels.
        Settings::WarningValues opm = Settings::warning(QStringLiteral("OB_PerMinute_Over"));
        // The current values are read, two of them changed and the whole set written back, so
        // whatever else the warning holds stays as it was.
        opm.firstWarning = 5;
        opm.secondWarning = 20;
        Settings::setWarning(QStringLiteral("OB_PerMinute_Over"), opm);
        startSim({"--speed", "20"});
        ASSERT_TRUE(startConsole());
        ASSERT_TRUE(web().isListening());
        // qWaitFor keeps the event loop running while it polls. The console lives in this process
        // and could receive nothing during a plain sleep.
        ASSERT_TRUE(QTest::qWaitFor([&] { return state().campaignStatsFlag; }, 15000));
        // The test ticks by itself, so that nothing moves between a tick and what it reads.
        startup->console()->refresh().tmrAgentUpdate().stop();
        // With the timer stopped, the figures move by these calls to tick(). Waiting for an
        // outbound call on campaign 1 gives the later comparisons something other than zeros; Find
        // may still give null early on, hence the check of p.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                tick();
                const clsProject* p = state().mobjProjects.Find(1);
                return p && p->Outbounds() > 0;
            },
            20000));
    }
    WebWallboard& web() { return startup->console()->webWallboard(); }
    void tick() { startup->console()->refresh().tick(); }
    // Fetches a path with the token and returns its body. A status other than 200 fails the test
    // but does not end it, because a function that returns a value cannot use ASSERT.
    QByteArray get(const QByteArray& path)
    {
        const WebReply r = webRequest(web().port(), webGet(path, "Authorization: Bearer " + kToken + "\r\n"));
        EXPECT_EQ(r.status, 200) << path.constData();
        return r.body;
    }
    // Goes to the console directly because web() is not const. The port is read at each call, so
    // the address follows a changed port.
    QString baseUrl() const
    {
        return QStringLiteral("http://127.0.0.1:%1/").arg(startup->console()->webWallboard().port());
    }
};

// The block's lines as field lists (the simulator's names hold no comma).
QList<QStringList> blockRows(const QByteArray& block)
{
    QList<QStringList> rows;
    const QList<QByteArray> lines = block.split('\n');
    // Starts at 1 to pass over the header line. Splitting at LF leaves a CR on each line, which
    // trimmed() removes, and an empty piece after the last one, which is dropped: "H\r\nA,1\r\n"
    // gives the single row [A, 1].
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (!line.isEmpty())
            rows.append(QString::fromLatin1(line).split(QLatin1Char(',')));
    }
    return rows;
}

// Reads the block as a plain TCP client and the JSON over HTTP, with a single tick between the two
// set-ups, then compares them row by row and field by field under the header's names.
TEST_F(WebWallboardLive, TheJsonSaysWhatTheBlockOfTheSameTickSays)
{
    goLive();
    Wallboard& wallboard = startup->console()->wallboard();
    QTcpSocket reader;
    reader.connectToHost(QHostAddress::LocalHost, wallboard.port());
    ASSERT_TRUE(reader.waitForConnected(10000));
    // waitForConnected speaks for the client's end alone. The wallboard takes the connection in
    // the event loop, so the test waits until that side knows its reader too; a tick before then
    // might have nobody to send to.
    ASSERT_TRUE(QTest::qWaitFor([&] { return wallboard.isConnected(); }, 10000));

    // A client that polls the JSON: from now on every tick takes the block's rows.
    get("/api/v1/wallboard");
    tick();
    // The whole block of that tick: it ends with the last line's CR LF and no
    // other block follows while the test does not tick.
    QByteArray block;
    qint64 blockSize = 0;
    QObject::connect(&wallboard, &Wallboard::blockSent, [&](qint64 n) { blockSize = n; });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The block can arrive in several pieces, so they are gathered until the text ends in
            // CR LF.
            block += reader.readAll();
            return !block.isEmpty() && block.endsWith("\r\n");
        },
        10000));
    // A piece can also happen to end at a line break inside the block. This pause lets the rest
    // arrive before the last read.
    QTest::qWait(200);
    block += reader.readAll();
    const QJsonDocument doc = QJsonDocument::fromJson(get("/api/v1/wallboard"));
    ASSERT_TRUE(doc.isObject());
    const QJsonObject root = doc.object();
    EXPECT_TRUE(root.value("live").toBool());
    EXPECT_TRUE(QDateTime::fromString(root.value("time").toString(), Qt::ISODate).isValid());
    // The ISO parser also accepts a time without a zone. The pattern insists on seconds and on Z
    // or an offset, so "2024-03-04T08:59:00" would pass the check above and fail here.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("T\\d\\d:\\d\\d:\\d\\d(\\.\\d+)?(Z|[+-]\\d\\d:\\d\\d)$"))
                    .match(root.value("time").toString())
                    .hasMatch());

    ASSERT_TRUE(block.startsWith(Wallboard::Header().toLatin1()));
    const QStringList header = QString(Wallboard::Header()).trimmed().split(QLatin1Char(','));
    const QList<QStringList> rows = blockRows(block);
    const QJsonArray json = root.value("rows").toArray();
    // Without rows the loop below would compare nothing and pass. The equal sizes then allow both
    // lists to be walked by one index, which also holds the JSON to the block's order.
    ASSERT_GT(rows.size(), 1);
    ASSERT_EQ(json.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject o = json[i].toObject();
        // This one is fatal because the inner loop indexes the row by header position. The count
        // of keys matters as well: a missing key reads as an empty text, which would match an
        // empty field.
        ASSERT_EQ(rows[i].size(), 47);
        EXPECT_EQ(o.size(), 47);
        for (qsizetype f = 0; f < header.size(); ++f) {
            const QJsonValue v = o.value(header[f]);
            const QString field = rows[i][f];
            // Numbers are compared by value, so the block's "5" equals the JSON's 5.0; anything
            // else must match character for character.
            if (v.isDouble())
                EXPECT_DOUBLE_EQ(v.toDouble(), field.toDouble()) << header[f].toStdString() << " row " << i;
            else
                EXPECT_EQ(v.toString(), field) << header[f].toStdString() << " row " << i;
        }
    }
    // Formatted figures stay texts, counts are numbers.
    EXPECT_TRUE(json[0].toObject().value("Outbounds").isDouble());
    EXPECT_TRUE(json[0].toObject().value("DropPct").isString());
}

// One campaign tile of a DOM text: the texts of its figures by class.
QMap<QString, QString> tileFigures(const QString& dom, qint64 id, QString* name)
{
    // Cuts one tile out of the page text and picks its figures by pattern. A campaign without a
    // tile gives an empty map and leaves *name untouched, so callers check the map first.
    QMap<QString, QString> figures;
    // The closing quote belongs to the search text: without it campaign 1 would also find
    // data-id="10".
    const QString start = QStringLiteral("data-id=\"%1\"").arg(id);
    const qsizetype at = dom.indexOf(start);
    if (at < 0)
        return figures;
    // The tile ends at the next closing section tag, so a section nested inside a tile would cut
    // it short.
    const qsizetype end = dom.indexOf(QStringLiteral("</section>"), at);
    const QString tile = dom.mid(at, end - at);
    static const QRegularExpression nameRe(QStringLiteral("<h2 class=\"name\">([^<]*)</h2>"));
    *name = nameRe.match(tile).captured(1);
    // Captures the first class after "fig" and lets further classes follow, so a figure with an
    // added warning class is still found by its name. For example, class "fig opm x" with the text
    // 12 gives opm = 12.
    static const QRegularExpression figRe(
        QStringLiteral("<div class=\"fig (\\w+)[^\"]*\"><span class=\"v\">([^<]*)</span>"));
    for (auto m = figRe.globalMatch(tile); m.hasNext();) {
        const auto one = m.next();
        figures.insert(one.captured(1), one.captured(2));
    }
    return figures;
}

// Headless Chromium driven through chromedriver's WebDriver protocol.
class Browser
{
public:
    // Starts chromedriver, then asks it for a browser session, whose id the other commands put in
    // their paths. On failure it returns false with the reason in *error.
    bool start(const QString& chromedriver, const QString& chromium, QString* error)
    {
        m_port = freePort();
        // Merged output means that the error text below also holds what chromedriver wrote to
        // stderr.
        m_driver.setProcessChannelMode(QProcess::MergedChannels);
        m_driver.start(chromedriver, {QStringLiteral("--port=%1").arg(m_port)});
        if (!m_driver.waitForStarted(30000)) {
            *error = QStringLiteral("chromedriver did not start");
            return false;
        }
        QJsonArray args;
        QStringList flags = chromiumFlags(m_profile.path());
        flags << QStringLiteral("--window-size=1920,1080") << QStringLiteral("--hide-scrollbars");
        for (const QString& flag : std::as_const(flags))
            args.append(flag);
        // The WebDriver standard wants the wanted capabilities under "alwaysMatch"; Chromium's own
        // options go under the vendor key inside it.
        const QJsonObject caps{{"capabilities",
                                QJsonObject{{"alwaysMatch",
                                             QJsonObject{{"goog:chromeOptions",
                                                          QJsonObject{{"binary", chromium}, {"args", args}}}}}}}};
        QJsonObject session;
        // A started process is not yet a listening one, so the request is repeated until an answer
        // holds a session id. The last answer is kept for the error text.
        QTest::qWaitFor([&] {
            session = call("POST", "/session", caps);
            return session.contains("sessionId");
        }, 30000);
        m_session = session.value("sessionId").toString().toLatin1();
        if (m_session.isEmpty())
            *error = QString::fromUtf8(QJsonDocument(session).toJson()) + QString::fromUtf8(m_driver.readAll());
        return !m_session.isEmpty();
    }
    ~Browser()
    {
        // The session is ended while chromedriver still runs, because it is chromedriver that
        // closes the browser. The process then gets ten seconds to leave before it is killed.
        if (!m_session.isEmpty())
            call("DELETE", "/session/" + m_session, {});
        m_driver.terminate();
        if (!m_driver.waitForFinished(10000))
            m_driver.kill();
    }
    // The command answers when the page has loaded, which says nothing about its stream. Callers
    // therefore poll the page's state afterwards.
    void open(const QString& url) { call("POST", "/session/" + m_session + "/url", {{"url", url}}); }
    // Sizes the window so that the page itself gets width x height.
    void setViewport(int width, int height)
    {
        // WebDriver sets the outer window size, so the frame is measured in the page and added.
        // With a frame of [0, 139], a wanted 1920x1080 becomes a window of 1920x1219.
        const QJsonArray frame = run(QStringLiteral("return [window.outerWidth - window.innerWidth, "
                                                    "window.outerHeight - window.innerHeight];"))
                                     .toArray();
        call("POST", "/session/" + m_session + "/window/rect",
             {{"width", width + frame[0].toInt()}, {"height", height + frame[1].toInt()}});
    }
    // The command needs "args" even when there are none. A failed script has no text or number as
    // its value, so toString() gives an empty text and toInt() gives 0, and polling callers simply
    // try again.
    QJsonValue run(const QString& script)
    {
        return call("POST", "/session/" + m_session + "/execute/sync", {{"script", script}, {"args", QJsonArray()}})
            .value("value");
    }
    QByteArray screenshot()
    {
        return QByteArray::fromBase64(
            call("GET", "/session/" + m_session + "/screenshot", {}).value("value").toString().toLatin1());
    }

private:
    // Sends one command as a raw HTTP request and returns the reply as an object. GET goes out
    // with no body and a length of 0.
    QJsonObject call(const QByteArray& method, const QByteArray& path, const QJsonObject& body)
    {
        const QByteArray json = method == "GET" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
        const QByteArray raw = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                             + "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(json.size())
                             + "\r\n\r\n" + json;
        const WebReply r = webRequest(m_port, raw, 60000);
        const QJsonObject o = QJsonDocument::fromJson(r.body).object();
        // A new session's id comes wrapped, as {"value":{"sessionId":"a"}}, and is unwrapped here
        // so that start() finds it at the top. Other replies are returned whole and their callers
        // take "value" themselves. A refused session is unwrapped too, which puts its error into
        // start()'s message.
        return o.contains("sessionId") ? o : o.value("value").isObject() && method == "POST" && path == "/session"
                                                 ? o.value("value").toObject()
                                                 : o;
    }

    // Declared before the process so that it is destroyed after it: the folder must outlast the
    // browser that writes to it.
    QTemporaryDir m_profile;
    QProcess m_driver;
    quint16 m_port = 0;
    QByteArray m_session;
};

// Follows one page through its life: it goes live, takes a tick, shows the same figures as the
// JSON, is pictured in both themes, loses its stream and recovers.
TEST_F(WebWallboardLive, ChromiumShowsEveryCampaignOfTheBlockWithItsFigures)
{
    // A missing tool fails the test rather than skipping it, and is looked for before the costly
    // start of the console.
    const QString chromium = installedTool(QStringLiteral("chromium"));
    const QString chromedriver = installedTool(QStringLiteral("chromedriver"));
    ASSERT_FALSE(chromium.isEmpty()) << "chromium is missing: scripts/ensure-deps test installs it";
    ASSERT_FALSE(chromedriver.isEmpty()) << "chromedriver is missing: scripts/ensure-deps test installs chromium-driver";
    goLive();
    Browser browser;
    QString error;
    ASSERT_TRUE(browser.start(chromedriver, chromium, &error)) << error.toStdString();
    tick();
    // Opening an address in a browser gives no chance to add an Authorization header, so the token
    // travels in the query.
    const QString url = baseUrl() + QStringLiteral("?token=") + QString::fromLatin1(kToken);
    browser.open(url);
    // The page's script took the stream's figures and found the console live.
    const QString liveScript = QStringLiteral(
        "return document.body.getAttribute('data-state') + ' ' + document.body.getAttribute('data-updates');");
    // The script gives the state and the update count, such as "live 12". "not-live 12" does not
    // start with "live ", so the two states cannot be mixed up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.run(liveScript).toString().startsWith(QStringLiteral("live ")); },
                                30000))
        << browser.run(liveScript).toString().toStdString();
    // The figures of this tick reach the open page (and the JSON, which a
    // client polls from now on, takes the block's rows of the same tick).
    get("/api/v1/wallboard");
    // The count is read before the tick. Read afterwards, it might already include that update,
    // and the wait for a higher one would run out.
    const int before = browser.run(liveScript).toString().section(QLatin1Char(' '), 1).toInt();
    tick();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return browser.run(liveScript).toString().section(QLatin1Char(' '), 1).toInt() > before; }, 30000));
    EXPECT_EQ(browser.run(QStringLiteral("return document.getElementById('status').textContent;")).toString(),
              QStringLiteral("Live"));
    // outerHTML is the document as the script has left it, not as the server sent it. With no tick
    // between this line and the next, page and JSON describe the same figures.
    const QString page = browser.run(QStringLiteral("return document.documentElement.outerHTML;")).toString();
    const QJsonArray rows = QJsonDocument::fromJson(get("/api/v1/wallboard")).object().value("rows").toArray();

    int campaigns = 0;
    for (const QJsonValue& v : rows) {
        const QJsonObject r = v.toObject();
        // Rows with another PCA get no tile; the count after the loop would show it if one did.
        if (r.value("PCA").toString() != QLatin1String("P"))
            continue;
        ++campaigns;
        QString name;
        // JSON numbers are doubles; the cast gives the whole number that stands in data-id.
        const auto figures = tileFigures(page, qint64(r.value("ID").toDouble()), &name);
        const std::string id = QString::number(r.value("ID").toDouble()).toStdString();
        ASSERT_FALSE(figures.isEmpty()) << "no tile for campaign " << id;
        // The page text is serialised HTML, where "&" reads "&amp;", so the field is escaped in
        // the same way before comparing.
        EXPECT_EQ(name, r.value("ProjectName").toString().toHtmlEscaped());
        // The tile's text against the block's field: the same number, or the same text.
        auto same = [&](const char* figure, const char* key) {
            const QJsonValue f = r.value(QLatin1String(key));
            const QString shown = figures.value(QLatin1String(figure));
            if (f.isDouble()) {
                bool ok = false;
                return shown.toDouble(&ok) == f.toDouble() && ok;
            }
            return shown == f.toString().toHtmlEscaped();
        };
        // Left is the figure's class in the tile, right the JSON key it must agree with.
        const std::pair<const char*, const char*> pairs[] = {
            {"ready", "Ready"}, {"talking", "Talking"}, {"wrapping", "Wrapping"}, {"notready", "NotReady"},
            {"queue", "InQueue"}, {"opm", "OPM"},       {"drop", "DropPct"},      {"sl", "ServiceLevel"}};
        for (const auto& [figure, key] : pairs)
            EXPECT_TRUE(same(figure, key)) << "campaign " << id << " " << key << ": "
                                           << figures.value(QLatin1String(figure)).toStdString();
    }
    EXPECT_GT(campaigns, 0);
    // The loop proves a tile for each campaign row; equal counts prove that there are no tiles
    // beyond those.
    EXPECT_EQ(page.count(QStringLiteral("<section class=\"tile")), campaigns);

    // Pictures of the page on a 1920x1080 screen, light and dark; kept where
    // MORVIK_WEB_SCREENSHOTS names a folder.
    for (const QString theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
        // The address already has its "?token=" part, so the theme is joined with "&".
        browser.open(url + QStringLiteral("&theme=") + theme);
        browser.setViewport(1920, 1080);
        // Opening the address loads a fresh page with a new stream, so the earlier wait does not
        // cover it.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return browser.run(liveScript).toString().startsWith(QStringLiteral("live ")); }, 30000));
        const QByteArray png = browser.screenshot();
        EXPECT_TRUE(png.startsWith("\x89PNG")) << theme.toStdString();
        EXPECT_GT(png.size(), 20000) << theme.toStdString();
        const QString keep = qEnvironmentVariable("MORVIK_WEB_SCREENSHOTS");
        if (!keep.isEmpty()) {
            // mkpath makes missing parent folders and accepts an existing one. A file that cannot
            // be opened is passed over, as keeping pictures is no part of the test.
            QDir().mkpath(keep);
            QFile f(keep + QStringLiteral("/wallboard-") + theme + QStringLiteral(".png"));
            if (f.open(QIODevice::WriteOnly))
                f.write(png);
        }
    }

    // A page whose stream is lost says so, and comes back by itself.
    web().Close();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return browser.run(liveScript).toString().startsWith(QStringLiteral("not-live ")); }, 30000));
    EXPECT_EQ(browser.run(QStringLiteral("return document.getElementById('status').textContent;")).toString(),
              QStringLiteral("Not live"));
    // The page is not opened again, so a return to "live" can come only from its own script
    // finding the server again.
    ASSERT_TRUE(web().Start());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return browser.run(liveScript).toString().startsWith(QStringLiteral("live ")); }, 30000));
}

// Checks the metrics text with promtool first, then has a Prometheus server collect it and
// compares what it stored with the console's own count.
TEST_F(WebWallboardLive, PrometheusScrapesTheMetricsAndAnswersACampaignsFigure)
{
    const QString promtool = installedTool(QStringLiteral("promtool"));
    const QString prometheus = installedTool(QStringLiteral("prometheus"));
    ASSERT_FALSE(promtool.isEmpty()) << "promtool is missing: scripts/ensure-deps test installs prometheus";
    ASSERT_FALSE(prometheus.isEmpty()) << "prometheus is missing: scripts/ensure-deps test installs it";
    goLive();
    tick();
    const QByteArray metrics = get("/metrics");
    QByteArray out, err;
    // "promtool check metrics" reads the text from its standard input, which is why the metrics
    // are handed to runTool.
    EXPECT_EQ(runTool(promtool, {QStringLiteral("check"), QStringLiteral("metrics")}, &out, &err, metrics), 0)
        << out.constData() << err.constData();
    // The empty output is a stricter demand than the exit code: any remark on a name or a help
    // text fails here too.
    EXPECT_EQ(out + err, QByteArray()) << "promtool's remarks";

    // A real Prometheus scrapes the console every second, with the token.
    startup->console()->refresh().tmrAgentUpdate().start();
    QTemporaryDir dir;
    QFile token(dir.path() + QStringLiteral("/token"));
    ASSERT_TRUE(token.open(QIODevice::WriteOnly));
    token.write(kToken);
    // Closing writes the buffered bytes out; Prometheus reads the file from its own process.
    token.close();
    QFile config(dir.path() + QStringLiteral("/prometheus.yml"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    // Two defaults of Prometheus are relied on here: the credentials are sent as a Bearer token
    // and the path is /metrics.
    config.write(QStringLiteral("global:\n  scrape_interval: 1s\n  scrape_timeout: 1s\n"
                                "scrape_configs:\n  - job_name: morvik\n    authorization:\n"
                                "      credentials_file: %1\n    static_configs:\n      - targets: ['127.0.0.1:%2']\n")
                     .arg(token.fileName())
                     .arg(web().port())
                     .toUtf8());
    config.close();
    const quint16 promPort = freePort();
    // Declared after the folder, so that a failed ASSERT destroys the process first, which kills
    // it, and then the folder it writes to.
    QProcess server;
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(prometheus, {QStringLiteral("--config.file=") + config.fileName(),
                              QStringLiteral("--storage.tsdb.path=") + dir.path() + QStringLiteral("/data"),
                              QStringLiteral("--web.listen-address=127.0.0.1:%1").arg(promPort)});
    ASSERT_TRUE(server.waitForStarted(30000));
    // Runs an instant query and returns its result list. While Prometheus is not yet answering,
    // the missing keys come out as an empty list, which the wait below takes as "not yet".
    auto query = [&](const QString& expr) {
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("query"), expr);
        const QByteArray path = "/api/v1/query?" + q.toString(QUrl::FullyEncoded).toLatin1();
        const WebReply r = webRequest(promPort, webGet(path), 5000);
        return QJsonDocument::fromJson(r.body).object().value("data").toObject().value("result").toArray();
    };
    // Twenty seconds of scrapes: twenty that succeeded (a scrape that a loaded
    // machine let time out is not the console's fault).
    const bool scraped = QTest::qWaitFor(
        [&] {
            // "up" is 1 for a scrape that worked and 0 for one that failed, so the sum counts the
            // successes: 23 scrapes with 3 failures give 20. The value comes as a pair of time and
            // text, hence [1] and the conversion.
            const QJsonArray r = query(QStringLiteral("sum_over_time(up{job=\"morvik\"}[2m])"));
            return !r.isEmpty() && r[0].toObject().value("value").toArray()[1].toString().toDouble() >= 20;
        },
        120000);
    const QByteArray log = server.readAll();
    EXPECT_TRUE(scraped) << log.constData();

    // Campaign 1's outbound calls as Prometheus has them, against the console's own figure.
    startup->console()->refresh().tmrAgentUpdate().stop();
    const QJsonArray r = query(QStringLiteral("morvik_campaign_outbound_calls_total{campaign_id=\"1\"}"));
    ASSERT_EQ(r.size(), 1);
    const QJsonObject sample = r[0].toObject();
    EXPECT_EQ(sample.value("metric").toObject().value("campaign").toString(),
              state().mobjProjects.Find(1)->ProjectName());
    const double scrapedValue = sample.value("value").toArray()[1].toString().toDouble();
    EXPECT_GT(scrapedValue, 0);
    // The last scrape may be older than the last tick, so the stored count may lag, say 118
    // against 120, but must not be ahead.
    EXPECT_LE(scrapedValue, double(state().mobjProjects.Find(1)->Outbounds()));
    server.terminate();
    if (!server.waitForFinished(10000))
        server.kill();
}

TEST_F(WebWallboardLive, ANewPortFromTheSettingsTakesEffectAtOnce)
{
    goLive();
    const quint16 old = web().port();
    const quint16 port = freePort();
    // The port goes into the console's settings in memory and into the stored ones; the console
    // then has to move to it without a restart.
    state().settings.webPort = port;
    ASSERT_TRUE(Settings::set<Settings::Key::WebPort>(port));
    // The number alone is not enough, as the server must also be listening again before the
    // request below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return web().port() == port && web().isListening(); }, 10000));
    EXPECT_EQ(get("/metrics").isEmpty(), false);
    // Status 0 stands for no HTTP answer at all, where an open port that refused the request would
    // give an error status.
    EXPECT_EQ(webRequest(old, webGet("/metrics"), 3000).status, 0) << "the old port is closed";
    // Port 0 turns it off.
    state().settings.webPort = 0;
    ASSERT_TRUE(Settings::set<Settings::Key::WebPort>(0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !web().isListening(); }, 10000));
}

TEST_F(WebWallboardLive, AServerThatGoesAwayLeavesTheFiguresNotLive)
{
    goLive();
    tick();
    EXPECT_TRUE(QJsonDocument::fromJson(get("/api/v1/wallboard")).object().value("live").toBool());
    sim.stop();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            tick();
            // The default of true makes a reply without a readable "live" count as still live, so
            // a broken answer cannot end the wait.
            return !QJsonDocument::fromJson(get("/api/v1/wallboard")).object().value("live").toBool(true);
        },
        30000));
    // No browser is involved here: the state must already be in the HTML that the server sends.
    const QByteArray page = get("/");
    EXPECT_TRUE(page.contains("data-state=\"not-live\""));
    EXPECT_TRUE(page.contains(">Not live</div>"));
    // The line breaks on both sides demand a whole line with the value 0, not a part of a comment
    // line or of a longer name.
    EXPECT_TRUE(get("/metrics").contains("\nmorvik_console_live 0\n"));
}

}  // namespace
