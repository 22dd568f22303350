/*
 * Serves the figures of the refresh tick over HTTP, with limits applied before and after Qt HTTP
 * Server parses a request. A new socket passes admit(), its bytes are counted in onReadyRead(),
 * and handle() checks method, token and path before it answers or opens an event stream. These
 * steps share m_connections: a socket without an entry there gets no answer from handle(). Start()
 * has to succeed before tick() does anything; a tick replaces m_snapshot, empties the answers
 * cached from the old one and writes one event to the open streams.
 */
#include "WebWallboard.h"

#include "Wallboard.h"
#include "WallboardPage.h"
#include "base/Settings.h"
#include "base/Trace.h"
#include "state/ConsoleState.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

namespace {

using Status = QHttpServerResponder::StatusCode;

// Headers every answer carries.
void writeCommonHeaders(QHttpServerResponder& r, const QByteArray& contentType)
{
    r.writeHeader("Content-Type", contentType);
    r.writeHeader("Cache-Control", "no-store");
    r.writeHeader("Content-Security-Policy", WallboardPage::contentSecurityPolicy());
    r.writeHeader("X-Content-Type-Options", "nosniff");
    r.writeHeader("X-Frame-Options", "DENY");
    r.writeHeader("Referrer-Policy", "no-referrer");
}

// Compares in a time that depends on the lengths only.
bool sameSecret(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Differing bits pile up in diff and the loop has no early exit, so the place of the first
    // wrong byte does not show in the time taken. "abc" against "abd" leaves 0x63 ^ 0x64 = 0x07,
    // which is not 0, so the result is false.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Accepts the characters 0x21 to 0x7e, which lets Start() convert the token to Latin-1 without
// loss. An empty token passes too; authorized() reads it as "no token needed".
bool validToken(const QString& token)
{
    // What a Bearer header and a query can carry unchanged.
    for (const QChar c : token) {
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f)
            return false;
    }
    return true;
}

}  // namespace

// The HTTP side of Qt HTTP Server: it parses the requests of the sockets the
// listener admits and hands each whole one to the wallboard.
class WebWallboard::Front : public QAbstractHttpServer
{
public:
    explicit Front(WebWallboard& owner) : m_owner(owner) {}

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        // handle() may return without writing, for a socket already dropped or one that carries a
        // stream. The request still counts as handled, so Qt HTTP Server does not go on to
        // missingHandler().
        m_owner.handle(request, socket);
        return true;
    }
    void missingHandler(const QHttpServerRequest&, QTcpSocket*) override {}

private:
    WebWallboard& m_owner;
    // makeResponder() is protected in QAbstractHttpServer; the friendship lets
    // WebWallboard::handle() reach it through this class.
    friend class WebWallboard;
};

// The listening socket: a connection beyond the limits is answered 503 and
// closed before Qt HTTP Server sees it.
class WebWallboard::Listener : public QTcpServer
{
public:
    explicit Listener(WebWallboard& owner) : m_owner(owner) {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        // A socket that cannot take the descriptor is deleted before admit() sees it, so it takes
        // no place in the connection limits.
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // A refused socket stays out of the pending queue. refuse() has already arranged its
        // closing and deletion, so nothing more is done with it here.
        if (m_owner.admit(socket))
            addPendingConnection(socket);
    }

private:
    WebWallboard& m_owner;
};

WebWallboard::WebWallboard(ConsoleState& state, const Wallboard& wallboard, QObject* parent)
    : QObject(parent), m_state(state), m_wallboard(wallboard)
{
    // The clock runs from construction, not from Start(), so times stay comparable over restarts.
    // The timer is connected once here too; Start() and closeServer() only start and stop it, and
    // a restart does not add a second call of sweep().
    m_clock.start();
    connect(&m_sweep, &QTimer::timeout, this, &WebWallboard::sweep);
}

WebWallboard::~WebWallboard()
{
    // m_http is declared before m_connections and would be destroyed after it. Closing here lets
    // the sockets go while the hash their destroyed handlers use still exists.
    Close();
}

void WebWallboard::logError(const QString& detail)
{
    m_state.AddSysMsg(QStringLiteral("Error: [frmControl][WebWallboard_Listen]"));
    m_state.AddSysMsg(QStringLiteral("Error: ") + detail);
}

QStringList WebWallboard::startSettings() const
{
    // The values are taken as they stand, before Start() trims them, so a change of surrounding
    // spaces alone also counts as a change.
    const ConsoleSettings& s = m_state.settings;
    return {QString::number(s.webPort), s.webAddress, s.webToken};
}

void WebWallboard::followSettings()
{
    // m_wanted stays true after a Start() that failed or found port 0. Changing the port from 0 to
    // 8080 therefore brings the server up without another explicit Start().
    if (m_wanted && startSettings() != m_startedWith)
        Start();
}

bool WebWallboard::Start()
{
    // A restart drops the old listener and its clients first, or the new one could find its own
    // port taken. The settings are remembered before they are checked, so a bad value is tried
    // once and then again only after a change.
    closeServer();
    m_wanted = true;
    m_startedWith = startSettings();
    const ConsoleSettings& settings = m_state.settings;
    // A stored port that does not read as one would otherwise read as 0 (off)
    // without a word.
    const QString storedPort = Settings::detail::storedText(Settings::Key::WebPort).trimmed();
    // An empty stored text leaves the decision to settings.webPort. "80a" fails to parse and
    // "70000" parses but is out of range; both clear portOk, and the message then quotes the
    // stored text instead of the number read from it.
    bool portOk = true;
    if (!storedPort.isEmpty()) {
        const int v = storedPort.toInt(&portOk);
        portOk = portOk && v >= 0 && v <= 65535;
    }
    if (!portOk || settings.webPort < 0 || settings.webPort > 65535) {
        logError(QStringLiteral("the web wallboard port \"")
                 + (portOk ? QString::number(settings.webPort) : storedPort)
                 + QStringLiteral("\" is not a port from 1 to 65535 (0 turns it off); the web wallboard is off."));
        return false;
    }
    // Port 0 is a choice and not an error, so it returns without a log entry.
    if (settings.webPort == 0)
        return false;

    const QString address = settings.webAddress.trimmed();
    // Empty means this computer only and "*" means all interfaces. Anything else has to be a
    // literal IP address, because setAddress() does not look up host names.
    if (address.isEmpty())
        m_address = QHostAddress::LocalHost;
    else if (address == QLatin1String("*"))
        m_address = QHostAddress::Any;
    else if (!m_address.setAddress(address)) {
        logError(QStringLiteral("the web wallboard address \"") + address
                 + QStringLiteral("\" is not an IP address; the web wallboard is off."));
        return false;
    }
    const QString token = settings.webToken.trimmed();
    if (!validToken(token)) {
        // The token itself is never written to a log.
        logError(QStringLiteral("the web wallboard token holds a space, a control character or a character beyond "
                                "ASCII; the web wallboard is off."));
        return false;
    }
    m_token = token.toLatin1();
    m_port = quint16(settings.webPort);

    // The listener becomes a child of m_http, so resetting m_http deletes both. m_listener is only
    // a view of it and is set to null wherever m_http is reset, which is what isListening() relies
    // on.
    m_http = std::make_unique<Front>(*this);
    m_listener = new Listener(*this);
    m_listener->setParent(m_http.get());
    if (!m_listener->listen(m_address, m_port)) {
        logError(m_listener->errorString() + QStringLiteral(" (web wallboard port ") + QString::number(m_port)
                 + QStringLiteral(" on ") + m_address.toString() + QStringLiteral("); the web wallboard is off."));
        m_listener = nullptr;
        m_http.reset();
        return false;
    }
    m_port = m_listener->serverPort();
    // bind() needs a server that already listens, so it comes after listen() has succeeded.
    m_http->bind(m_listener);  // takes the listener as its child
    if (!m_address.isLoopback() && m_token.isEmpty()) {
        m_state.AddSysMsg(QStringLiteral("Warning: the web wallboard listens on ")
                          + (m_address == QHostAddress::Any ? QStringLiteral("every interface") : m_address.toString())
                          + QStringLiteral(" without a token: anyone who reaches port ") + QString::number(m_port)
                          + QStringLiteral(" sees the figures. Set WebToken."));
    }
    trace(QStringLiteral("Web wallboard listening on ") + m_address.toString() + QLatin1Char(':')
          + QString::number(m_port));
    m_sweep.start(m_limits.sweepIntervalMs);
    // The page has figures before the first tick.
    m_snapshot = WallboardSnapshot::take(m_state, m_wallboard, false);
    // State of an earlier run is dropped here. Cached answers are rebuilt only when empty, so old
    // text left in them would be served again, and a deadline of -1 keeps the ticks from taking
    // rows until a client asks for JSON.
    m_streamedOnce = false;
    m_json.clear();
    m_metrics.clear();
    m_jsonWantedUntilMs = -1;
    return true;
}

void WebWallboard::Close()
{
    // Cleared so that a later followSettings() does not start the server again.
    m_wanted = false;
    closeServer();
}

void WebWallboard::closeServer()
{
    m_sweep.stop();
    // The loop walks a copy of the keys. The handlers are disconnected before abort(), since
    // abort() emits disconnected() and forget() would then change the hash and schedule a deletion
    // that resetting m_http already covers.
    const auto sockets = m_connections.keys();
    for (QTcpSocket* socket : sockets) {
        socket->disconnect(this);
        socket->abort();
    }
    m_connections.clear();
    m_http.reset();  // the listener and the sockets with it
    m_listener = nullptr;
}

bool WebWallboard::isListening() const
{
    return m_listener && m_listener->isListening();
}

int WebWallboard::streamCount() const
{
    // Counted from the table on each call, so there is no separate counter to keep in step with
    // the several places that remove an entry.
    int n = 0;
    for (const Connection& c : m_connections)
        n += c.stream ? 1 : 0;
    return n;
}

qint64 WebWallboard::pendingStreamBytes() const
{
    qint64 n = 0;
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it)
        n += it->stream ? it.key()->bytesToWrite() : 0;
    return n;
}

bool WebWallboard::admit(QTcpSocket* socket)
{
    const QHostAddress peer = socket->peerAddress();
    int fromPeer = 0;
    // isEqual() takes an IPv4 address and its IPv6-mapped form as the same peer, so one client
    // does not get two allowances when the server listens on all interfaces.
    for (const Connection& c : std::as_const(m_connections))
        fromPeer += c.peer.isEqual(peer) ? 1 : 0;
    // The new socket is not in the table yet, hence >=. With maxPerPeer at 8, a peer with seven
    // connections gets its eighth, and the next one is refused.
    if (m_connections.size() >= m_limits.maxConnections || fromPeer >= m_limits.maxPerPeer) {
        refuse(socket, "503 Service Unavailable");
        return false;
    }
    Connection c;
    c.peer = peer;
    // Time counts from the connection itself, so a client that sends nothing still runs into
    // requestTimeoutMs.
    c.lastRequestMs = m_clock.elapsed();
    m_connections.insert(socket, c);
    // Connected before Qt HTTP Server's own handler, so a request that grows
    // past the bound is refused before it is parsed further.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    // Whoever deletes the socket, its entry goes with it, and no loop over the table meets a dead
    // pointer. The handler uses the pointer only as a key.
    connect(socket, &QObject::destroyed, this, [this, socket] { m_connections.remove(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
    return true;
}

void WebWallboard::refuse(QTcpSocket* socket, const QByteArray& status)
{
    // disconnectFromHost() lets the written answer go out before it closes, where abort() would
    // discard it. If the socket is already unconnected by then, disconnected() will not come any
    // more, so the deletion is scheduled directly.
    socket->write("HTTP/1.1 " + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
    else
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // A peer that never reads does not keep it.
    QTimer::singleShot(2000, socket, [socket] { socket->abort(); });
}

void WebWallboard::forget(QTcpSocket* socket)
{
    m_connections.remove(socket);
    // This runs inside the socket's own disconnected() signal, so the socket must outlive the
    // call: deleteLater() and not delete.
    socket->deleteLater();
}

void WebWallboard::onReadyRead(QTcpSocket* socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    // handle() sets the count back to 0 for each whole request, so the bound applies per request
    // and not per connection. With the default of 8192, parts of 5000 and 4000 bytes add up to
    // 9000 and are refused.
    it->bytesSinceRequest += socket->bytesAvailable();
    if (it->stream || it->bytesSinceRequest > m_limits.maxRequestBytes) {
        // A stream's client has nothing more to say; a request this long is
        // not one of ours.
        m_connections.erase(it);
        // Without the disconnect, forget() would run as well when refuse() closes the socket.
        // Emptying the buffer leaves the Qt HTTP Server handler that runs next nothing to parse.
        socket->disconnect(this);
        socket->readAll();
        refuse(socket, "431 Request Header Fields Too Large");
    }
}

void WebWallboard::sweep()
{
    const qint64 now = m_clock.elapsed();
    QList<QTcpSocket*> late;
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
        // Streams are exempt from both time limits, as their clients send nothing after the
        // request; only unsent bytes count against them.
        if (it->stream) {
            if (it.key()->bytesToWrite() > m_limits.maxStreamBacklog)
                late.append(it.key());
            continue;
        }
        // With the defaults, a client that connects at 2000 ms and sends nothing survives a sweep
        // at 12000, as 10000 is not over the limit, and is closed by the one at 13000.
        const int limit = it->answered ? m_limits.idleTimeoutMs : m_limits.requestTimeoutMs;
        if (now - it->lastRequestMs > limit)
            late.append(it.key());
    }
    // Closed in a second pass, because removing entries during the first would invalidate its
    // iterator.
    for (QTcpSocket* socket : late) {
        m_connections.remove(socket);
        socket->disconnect(this);
        socket->abort();
    }
}

bool WebWallboard::authorized(const QHttpServerRequest& request) const
{
    if (m_token.isEmpty())
        return true;
    // "Bearer " is 7 characters, so a longer header has at least one character of token. A header
    // that does not match is no final refusal: the query is still tried.
    const QByteArray header = request.value("Authorization").trimmed();
    if (header.size() > 7 && header.left(7).compare("Bearer ", Qt::CaseInsensitive) == 0
        && sameSecret(header.mid(7).trimmed(), m_token))
        return true;
    // A browser's EventSource cannot set an Authorization header, so the page's stream needs the
    // token in the query. Full decoding makes a token a+b, sent as a%2Bb, compare equal.
    const QUrlQuery query(request.url());
    if (query.hasQueryItem(QStringLiteral("token"))
        && sameSecret(query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded).toUtf8(), m_token))
        return true;
    return false;
}

void WebWallboard::handle(const QHttpServerRequest& request, QTcpSocket* socket)
{
    // The socket may have been dropped before its request got here. On an open stream a further
    // answer would land in the middle of the events, so that request is ignored.
    auto it = m_connections.find(socket);
    if (it == m_connections.end() || it->stream)
        return;
    // Done before any check, so a request answered with 401 or 405 also restarts the time and byte
    // counts and moves the connection to the idle limit.
    it->lastRequestMs = m_clock.elapsed();
    it->bytesSinceRequest = 0;
    it->answered = true;

    QHttpServerResponder r = Front::makeResponder(request, socket);  // through Front, whose friend this is
    const auto method = request.method();
    const bool head = method == QHttpServerRequest::Method::Head;
    auto answer = [&](Status status, const QByteArray& contentType, const QByteArray& body,
                      std::initializer_list<std::pair<QByteArray, QByteArray>> extra = {}) {
        r.writeStatusLine(status);
        writeCommonHeaders(r, contentType);
        for (const auto& [k, v] : extra)
            r.writeHeader(k, v);
        // HEAD gets the length that GET would have: "Not found.\n" gives Content-Length 11 with no
        // body after it.
        r.writeHeader("Content-Length", QByteArray::number(body.size()));
        r.writeBody(head ? QByteArray() : body);
    };
    const QByteArray textPlain = "text/plain; charset=utf-8";

    if (method != QHttpServerRequest::Method::Get && !head) {
        answer(Status::MethodNotAllowed, textPlain, "Only GET and HEAD are served.\n", {{"Allow", "GET, HEAD"}});
        return;
    }
    // Checked before the path is looked at, so a client without the token gets 401 for unknown
    // paths too and cannot tell which ones exist.
    if (!authorized(request)) {
        answer(Status::Unauthorized, textPlain, "A token is needed.\n", {{"WWW-Authenticate", "Bearer"}});
        return;
    }
    const QString path = request.url().path();
    if (path == QLatin1String("/")) {
        const QString theme = QUrlQuery(request.url()).queryItemValue(QStringLiteral("theme"));
        const auto t = theme == QLatin1String("dark")    ? WallboardPage::Theme::Dark
                     : theme == QLatin1String("light")   ? WallboardPage::Theme::Light
                                                         : WallboardPage::Theme::Auto;
        answer(Status::Ok, "text/html; charset=utf-8", WallboardPage::html(m_snapshot, t));
    } else if (path == QLatin1String("/api/v1/wallboard")) {
        // The rows of the last tick while a client polls; the first answer
        // takes them now, and the next ticks take them too.
        m_jsonWantedUntilMs = m_clock.elapsed() + JsonInterestMs;
        // hasRows is false when the last tick had no recent JSON client to take them for. The
        // cached text is dropped along with the change to the snapshot it is made from.
        if (!m_snapshot.hasRows) {
            m_snapshot.takeRows(m_state, m_wallboard);
            m_json.clear();
        }
        if (m_json.isEmpty())
            m_json = m_snapshot.json();
        answer(Status::Ok, "application/json", m_json);
    } else if (path == QLatin1String("/metrics")) {
        // The stream count is the one at the first request after a tick; later requests get the
        // same text until the next tick clears it.
        if (m_metrics.isEmpty())
            m_metrics = m_snapshot.metrics(streamCount());
        answer(Status::Ok, "text/plain; version=0.0.4; charset=utf-8", m_metrics);
    } else if (path == QLatin1String("/events")) {
        // HEAD is answered and finished here, so it does not take up a stream.
        if (head) {
            answer(Status::Ok, "text/event-stream; charset=utf-8", QByteArray());
            return;
        }
        // No Content-Length is sent because the length is not known; "Connection: close" makes the
        // end of the connection the end of the body.
        r.writeStatusLine(Status::Ok);
        writeCommonHeaders(r, "text/event-stream; charset=utf-8");
        r.writeHeader("Connection", "close");
        // The first event right away: the page is live at once.
        const QByteArray campaigns = m_snapshot.pageCampaigns();
        // retry tells the browser to wait 3000 ms before it reconnects after a lost stream.
        const QByteArray first = "retry: 3000\n\n" + streamEvent(&campaigns);
        r.writeBody(first);
        it->stream = true;
        m_streamBytes += first.size();
    } else {
        answer(Status::NotFound, textPlain, "Not found.\n");
    }
}

QByteArray WebWallboard::streamEvent(const QByteArray* campaigns) const
{
    const QString time = WallboardPage::timeText(m_snapshot);
    // A null pointer selects the short beat. The caller passes the campaigns as finished text, so
    // a tick serializes them once for all its streams. The blank line at the end is what completes
    // an event for the browser.
    if (campaigns)
        return "event: figures\ndata: " + m_snapshot.pageEvent(time, *campaigns) + "\n\n";
    QByteArray beat = "event: beat\ndata: {\"time\":";
    WebText::appendJsonString(beat, time);
    beat += ",\"live\":";
    beat += m_snapshot.live ? "true" : "false";
    beat += "}\n\n";
    return beat;
}

void WebWallboard::tick()
{
    if (!isListening())
        return;
    // A JSON request at 5000 ms moves the deadline to 65000: a tick at 64999 still takes the rows,
    // one at 65000 does not. The cached answers belong to the old snapshot and are emptied with
    // it.
    m_snapshot = WallboardSnapshot::take(m_state, m_wallboard, m_clock.elapsed() < m_jsonWantedUntilMs);
    m_json.clear();
    m_metrics.clear();
    if (streamCount() == 0) {
        // m_lastCampaigns is not kept up while nobody watches. Clearing the flag makes the next
        // tick with a stream send full figures instead of comparing against old ones.
        m_streamedOnce = false;
        return;
    }
    // The figures when they changed, else a beat with the time: a page whose
    // figures stand still receives a few dozen bytes a tick.
    if (m_streamedOnce && m_snapshot.campaigns == m_lastCampaigns) {
        writeToStreams(streamEvent(nullptr));
        return;
    }
    m_lastCampaigns = m_snapshot.campaigns;
    m_streamedOnce = true;
    const QByteArray figures = m_snapshot.pageCampaigns();
    writeToStreams(streamEvent(&figures));
}

void WebWallboard::writeToStreams(const QByteArray& event)
{
    QList<QTcpSocket*> behind;
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
        if (!it->stream)
            continue;
        QTcpSocket* socket = it.key();
        // Checked before the write, so one event may carry a socket over the limit; it is then
        // closed at the next tick or sweep, whichever comes first.
        if (socket->bytesToWrite() > m_limits.maxStreamBacklog) {
            behind.append(socket);
            continue;
        }
        socket->write(event);
        m_streamBytes += event.size();
    }
    for (QTcpSocket* socket : behind) {
        m_connections.remove(socket);
        socket->disconnect(this);
        socket->abort();
    }
}
