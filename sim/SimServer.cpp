/*
 * Runs the network side of the simulated call centre: it accepts console connections, cuts their
 * bytes into frames and hands commands and messages to the World, which is given this server as
 * its outbox. Command replies and direct messages go back to the asking console, while broadcasts
 * go to consoles that have validated a PIN. One timer turns wall time into simulated time; a
 * second one produces the optional message flood. Faults such as garbage, drops, silence and
 * missing replies come from the options and can be changed at run time through text commands. A
 * Connection stays in m_connections, keyed by its socket, until the queued disconnect handler
 * removes it.
 */
#include "SimServer.h"

#include "protocol/MessageCodes.h"

#include "FrameBuilder.h"
#include "LinkwellError.h"
#include "PipeText.h"

#include <QJsonDocument>
#include <QSaveFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>

namespace sim {

namespace {

// The test is made before a write is queued, so the last accepted frame can carry the backlog past
// this figure. Replies and direct messages are not held back by it.
constexpr qint64 kCongestedBytes = 32 * 1024 * 1024;  // unsent bytes at which broadcasts pause

enum FrameType : char {
    Command = Linkwell::FrameCommand,
    Message = Linkwell::FrameMessage,
    Reply = Linkwell::FrameReply,
};

}  // namespace

// The seeds are read from m_opt because options has been moved from by then, so m_opt must be
// declared before both generators. Faults and flood draw from separate generators, so switching
// garbage on does not shift the sequence the flood uses.
Server::Server(World& world, ServerOptions options, QObject* parent)
    : QObject(parent),
      m_world(world),
      m_opt(std::move(options)),
      m_faults(quint32(m_opt.faultSeed) ^ 0xfa017u),
      m_floodRng(quint32(m_opt.faultSeed) ^ 0xf100du)
{
    m_world.setOutbox(this);
}

// The world must outlive this object, since it is called here. It is detached first so that it
// cannot reach a server being torn down. The sockets belong to m_server and are deleted only with
// the QObject children, after the connection map is gone, so their signals are cut off here.
Server::~Server()
{
    m_world.setOutbox(nullptr);
    for (auto& [socket, c] : m_connections)
        if (c->socket)
            c->socket->disconnect(this);
}

// Returns false with no timer running when the port cannot be opened; error may be null. The clock
// started here is the one tick() measures from.
bool Server::start(QString* error)
{
    m_server = new QTcpServer(this);
    if (!m_server->listen(m_opt.bind, m_opt.port)) {
        if (error)
            *error = QStringLiteral("cannot listen on %1:%2: %3")
                         .arg(m_opt.bind.toString())
                         .arg(m_opt.port)
                         .arg(m_server->errorString());
        return false;
    }
    connect(m_server, &QTcpServer::newConnection, this, &Server::onNewConnection);
    m_clock.start();
    if (m_opt.simulate) {
        m_simTimer = new QTimer(this);
        // The interval is at least 10 ms, so a tickMs of 3 gives 10. It sets only how fine the
        // steps are, not the simulated speed, because tick() measures the time that really passed.
        m_simTimer->setInterval(std::max(10, m_opt.tickMs));
        connect(m_simTimer, &QTimer::timeout, this, &Server::tick);
        m_simTimer->start();
    }
    if (m_opt.flood > 0) {
        m_floodTimer = new QTimer(this);
        m_floodTimer->setInterval(10);
        connect(m_floodTimer, &QTimer::timeout, this, &Server::floodTick);
        m_floodTimer->start();
    }
    return true;
}

// Gives the port actually bound, which matters when port 0 was asked for and the system picked
// one. It is 0 before start() or after a failed listen.
quint16 Server::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

void Server::log(const QString& line)
{
    // The context is the console's address while one of its frames is being handled, so lines
    // logged in that time show whose frame caused them.
    QString text = m_context.isEmpty() ? line : m_context + QStringLiteral(": ") + line;
    // Fields from consoles end up in log lines: control characters would let
    // them forge lines of their own.
    for (QChar& ch : text)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            ch = QLatin1Char('?');
    if (m_opt.logger) {
        m_opt.logger(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Advances the world by the real time since the last tick times the speed: 100 ms at speed 5
// become 500 ms.
void Server::tick()
{
    const qint64 elapsed = m_clock.elapsed();
    const qint64 wall = elapsed - m_lastTick;
    // Moved on even while paused; otherwise the first tick after a resume would make up the whole
    // pause in one jump.
    m_lastTick = elapsed;
    if (!m_paused)
        m_world.advance(qint64(double(wall) * m_opt.speed));
}

// The first connection that validates a PIN starts the wait of --new-pin-after.
void Server::pinValidated()
{
    if (m_opt.newPin.isEmpty() || m_pinChangeArmed)
        return;
    // Set once and not cleared by a restart of the centre, so later PIN validations do not
    // schedule a second change.
    m_pinChangeArmed = true;
    QTimer::singleShot(qint64(m_opt.newPinAfter * 1000), this, [this] {
        // The PIN itself is a secret: the log names only the change.
        if (m_world.changePin(m_opt.newPin))
            log(QStringLiteral("the first sub-system's PIN changed (--new-pin-after)"));
    });
}

void Server::onNewConnection()
{
    // One newConnection signal can stand for several waiting sockets, so the queue is emptied
    // here.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        auto c = std::make_unique<Connection>();
        c->socket = socket;
        // Numbers are handed out in turn up to 65000 and then start again at 1.
        c->session.node = m_nextNode++;
        if (m_nextNode > 65000)
            m_nextNode = 1;
        c->session.peer = QStringLiteral("%1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort());
        // Turns off the delay TCP uses to gather small writes, so short frames leave promptly.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // Queued: a write that fails can report the disconnection at once, and the
        // connection must outlive any loop over the connections that caused it.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { onDisconnected(socket); },
                Qt::QueuedConnection);
        // The Connection lives on the heap, so this reference stays good after the pointer moves
        // into the map; c itself is empty from then on.
        Connection& conn = *c;
        m_connections.emplace(socket, std::move(c));
        log(QStringLiteral("console %1 connected as node %2").arg(conn.session.peer).arg(conn.session.node));
        // The node number goes out at once, before anything else.
        sendMessage(conn, {int(FromServer::NodeNumber), conn.session.node});

        // The timers use the socket as their context and end with it; the guard turns null if the
        // socket is deleted. The drop delay is fixed when the console connects, so a changed
        // drop-after reaches only later connections, except that 0 cancels pending drops too.
        const QPointer<QTcpSocket> guard(socket);
        if (m_opt.dropAfter > 0)
            QTimer::singleShot(qint64(m_opt.dropAfter * 1000), socket, [this, guard] {
                // The control command "drop-after 0" calls off the drops still due.
                if (!guard || m_opt.dropAfter <= 0)
                    return;
                log(QStringLiteral("dropping the connection of %1 (--drop-after)").arg(guard->peerAddress().toString()));
                guard->disconnectFromHost();
            });
        if (m_opt.shutdownAfter > 0)
            QTimer::singleShot(qint64(m_opt.shutdownAfter * 1000), socket, [this, guard] {
                // Looked up again when the timer fires, as the connection may have been removed in
                // the meantime. Only the message is sent; the server leaves the connection open.
                const auto it = guard ? m_connections.find(guard.data()) : m_connections.end();
                if (it == m_connections.end())
                    return;
                log(QStringLiteral("sending shutdown (110) to node %1 (--shutdown-after)").arg(it->second->session.node));
                sendMessage(*it->second, {int(FromServer::Shutdown)});
            });
    }
}

void Server::onDisconnected(QTcpSocket* socket)
{
    const auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    log(QStringLiteral("console %1 (node %2) disconnected").arg(it->second->session.peer).arg(it->second->session.node));
    // Must come before the erase, which destroys the Connection that holds the session.
    m_world.sessionClosed(it->second->session);
    m_connections.erase(it);
    socket->deleteLater();
}

// Feeds whatever has arrived to the connection's decoder and handles each complete frame. An
// incomplete one stays in the decoder until more bytes come.
void Server::onReadyRead(QTcpSocket* socket)
{
    const auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    Connection& c = *it->second;
    c.decoder.append(socket->readAll());
    // Console frames: L (2 bytes), route (2), type (1), body; L counts route, type and body.
    for (;;) {
        Linkwell::RawFrame frame;
        try {
            if (!c.decoder.takeFrame(frame))
                break;
        } catch (const LinkwellError& e) {
            // A malformed frame counts as received too. The loop then asks for the next frame, so
            // it relies on takeFrame() having moved past the one it threw for. The context is set
            // here because handleFrame() is not reached.
            ++m_framesIn;
            m_context = c.session.peer;
            log(QStringLiteral("malformed frame dropped: %1").arg(e.description));
            m_context.clear();
            continue;
        }
        ++m_framesIn;
        handleFrame(c, frame);
        if (!c.socket || m_connections.find(socket) == m_connections.end())
            return;  // the handler closed the connection
    }
}

// Checks the route (up to 8) and then branches on the frame type. Bad input is logged and dropped,
// and the connection stays open.
void Server::handleFrame(Connection& c, const Linkwell::RawFrame& frame)
{
    m_context = c.session.peer;
    const int route = frame.route;
    const char type = char(frame.type);
    const QStringList fields = Linkwell::PipeToArray(frame.body);
    if (route > 8) {
        log(QStringLiteral("malformed frame dropped: unknown route %1").arg(route));
    } else if (type == Command) {
        // NodeID | track id | code | fields...
        bool okTrack = false, okNode = false;
        // With fewer than three fields okTrack stays false, so the command is dropped below:
        // without a track id no reply could be matched to it.
        const int track = fields.size() >= 3 ? fields.at(1).toInt(&okTrack) : 0;
        const int node = fields.value(0).toInt(&okNode);
        if (!okTrack || track < 1 || track > 63999) {
            log(QStringLiteral("malformed command dropped: no valid track id in '%1'")
                    .arg(QString::fromLatin1(frame.body.left(80))));
        } else {
            // A wrong node number is only logged. The command still runs, for the session of the
            // connection it came in on.
            if (!okNode || node != c.session.node)
                log(QStringLiteral("command %1 names node '%2', the connection is node %3")
                        .arg(fields.at(2), fields.at(0))
                        .arg(c.session.node));
            // The world does not see the command at all in this mode, so it has no effect besides
            // the log line.
            if (m_opt.noReplies) {
                log(QStringLiteral("command %1 (track %2) left unanswered (--no-replies)").arg(fields.at(2)).arg(track));
            } else {
                // A sub-system id going from 0 to another value across the call shows that this
                // very command validated the PIN.
                const int ssidBefore = c.session.ssid;
                const QVariantList reply = m_world.command(c.session, route, fields.mid(2));
                if (ssidBefore == 0 && c.session.ssid != 0)
                    pinValidated();
                QByteArray body = QByteArray::number(track) + '|';
                body += Linkwell::ArrayToPipe(reply);
                // The extra 1 is the type byte, which the frame length counts. sendFrame() would
                // drop an oversized reply and leave the console waiting, so a short -1 goes out
                // instead. The command itself has already been carried out by then.
                if (body.size() + 1 > Linkwell::MaxOutgoingLength) {
                    log(QStringLiteral("the reply to command %1 would need %2 bytes; answered -1 instead")
                            .arg(fields.at(2))
                            .arg(body.size() + 1));
                    body = QByteArray::number(track) + "|-1|";
                }
                if (c.socket)
                    sendFrame(c, Reply, body);
            }
        }
    } else if (type == Message) {
        if (fields.isEmpty()) {
            log(QStringLiteral("malformed message dropped: no fields"));
        } else {
            // The world fills this list with messages meant for this console alone; they are sent
            // in order once it returns. Unlike a command, a message is passed on with all its
            // fields, its code first.
            QList<QVariantList> direct;
            m_world.message(c.session, route, fields, direct);
            for (const QVariantList& m : direct)
                if (c.socket)
                    sendMessage(c, m);
        }
    } else if (type == Reply) {
        log(QStringLiteral("reply frame dropped: this server sends no commands"));
    } else {
        log(QStringLiteral("malformed frame dropped: unknown frame type %1").arg(int(uchar(type))));
    }
    m_context.clear();
}

// Drops the frame without telling the caller if the socket is not connected, the server is silent
// or the body is too long. Otherwise it only queues the bytes; they leave from the event loop.
void Server::sendFrame(Connection& c, char type, const QByteArray& body)
{
    if (!c.socket || c.socket->state() != QAbstractSocket::ConnectedState)
        return;
    // A silent server keeps its connections open and sends nothing at all.
    if (m_silent)
        return;
    // Frames stay within the two-byte range every console can be sent.
    if (body.size() + 1 > Linkwell::MaxOutgoingLength) {
        log(QStringLiteral("frame of %1 bytes not sent: longer than %2").arg(body.size() + 1).arg(Linkwell::MaxOutgoingLength));
        return;
    }
    c.socket->write(Linkwell::BuildServerFrame(quint8(type), body));
}

void Server::sendMessage(Connection& c, const QVariantList& fields)
{
    sendFrame(c, Message, Linkwell::ArrayToPipe(fields));
}

// An ssid of 0 reaches every sub-system, but sessions whose own ssid is still 0 get nothing. The
// fields are encoded once and the same body serves all receivers.
void Server::broadcast(int ssid, const QVariantList& fields, int excludeNode)
{
    if (m_connections.empty())
        return;
    const QByteArray body = Linkwell::ArrayToPipe(fields);
    for (auto& [socket, c] : m_connections) {
        const Session& s = c->session;
        if (s.node == excludeNode || s.ssid == 0 || (ssid != 0 && s.ssid != ssid))
            continue;
        // A slow console misses the broadcasts made meanwhile; they are not sent later. The flag
        // limits the log to one line per stretch of congestion and is cleared once the backlog is
        // down to the limit or below.
        if (c->socket && c->socket->bytesToWrite() > kCongestedBytes) {
            if (!c->congested)
                log(QStringLiteral("node %1 reads too slowly: broadcasts paused").arg(s.node));
            c->congested = true;
            continue;
        }
        c->congested = false;
        // Garbage goes out ahead of the real message, not in its place. With a share of 0.25 about
        // one message in four gets such a frame; a share of 0 draws nothing from the generator.
        if (m_opt.garbage > 0 && m_faults.generateDouble() < m_opt.garbage && c->socket)
            c->socket->write(garbageFrame());
        sendFrame(*c, Message, body);
    }
}

// Picks one of nine kinds with equal chance, in a sequence fixed by the fault seed. Apart from the
// bare zero length, each is built as a proper frame with a matching length, so a console that
// skips it finds the next frame where it expects it.
QByteArray Server::garbageFrame()
{
    auto frame = [](char type, const QByteArray& body) { return Linkwell::BuildServerFrame(quint8(type), body); };
    switch (m_faults.bounded(9)) {
    case 0: return QByteArray(2, '\0');                      // length 0: no room for the type byte
    case 1: return frame(Message, QByteArray());              // a message without any field
    case 2: return frame(char(9), "11|1|");                   // unknown frame type
    case 3: return frame(Message, "9999|1|2|");               // unknown message code
    case 4: return frame(Message, "11|abc|x|y|");             // fields that are not numbers
    case 5: return frame(Message, "xx|1|");                   // a code that is not a number
    case 6: return frame(Message, "54|17|4");                 // body cut short
    case 7: return frame(Reply, "64999|0|");                  // a reply nobody waits for
    default: {
        // Between 1 and 40 bytes, since bounded(40) yields 0 to 39.
        QByteArray junk(1 + int(m_faults.bounded(40)), '\0');
        for (auto& b : junk)
            b = char(m_faults.bounded(256));
        junk.replace('|', '#');
        return frame(Message, junk);                          // bytes without a field separator
    }
    }
}

// Sends as many messages as the rate calls for since the flood began, so a late timer is caught up
// rather than lowering the rate.
void Server::floodTick()
{
    if (m_floodDone)
        return;
    // Rebuilt on each tick, so the pointers do not outlive this call. Grouping by sub-system lets
    // each message be made once and shared by that sub-system's consoles.
    QMap<int, QList<Connection*>> live;
    for (auto& [socket, c] : m_connections)
        if ((c->session.live || m_floodValidated) && c->session.ssid != 0)
            live[c->session.ssid].append(c.get());
    if (!m_floodStarted) {
        if (live.isEmpty())
            return;
        // The clock starts with the first eligible console, so time spent waiting for one is not
        // owed as messages.
        m_floodStarted = true;
        m_floodClock.start();
        log(QStringLiteral("flood of %1 messages per second started").arg(m_opt.flood));
    }
    const double seconds = double(m_floodClock.elapsed()) / 1000.0;
    const bool over = m_opt.floodDuration > 0 && seconds >= m_opt.floodDuration;
    // The time is capped at the duration so a late last tick does not overshoot: at 500 a second
    // for 2 seconds, a tick at 2.013 s still gives 1000 due, not 1006.
    const double until = over ? m_opt.floodDuration : seconds;
    const quint64 due = quint64(until * m_opt.flood);
    while (m_floodSent < due && !live.isEmpty()) {
        for (auto it = live.begin(); it != live.end(); ++it) {
            const QByteArray body = Linkwell::ArrayToPipe(m_world.floodMessage(it.key(), m_floodRng));
            for (Connection* c : it.value()) {
                if (c->socket && c->socket->bytesToWrite() > kCongestedBytes)
                    continue;
                if (m_opt.garbage > 0 && m_faults.generateDouble() < m_opt.garbage && c->socket)
                    c->socket->write(garbageFrame());
                sendFrame(*c, Message, body);
            }
        }
        // Counts rounds, not frames: with two sub-systems one round makes two messages but adds 1.
        // Consoles skipped for congestion do not lower the count. While no console is eligible the
        // count stands still, and the shortfall is sent on the first tick that finds one.
        ++m_floodSent;
    }
    if (over) {
        m_floodDone = true;
        m_floodTimer->stop();
        log(QStringLiteral("flood finished: %1 messages").arg(m_floodSent));
        emit floodFinished(m_floodSent);
    }
}

// Replaces any running flood with one that has no end time. Clearing the started flag makes
// floodTick() restart its clock, so the new rate is not applied to time already past; the count
// begins at 0 to match.
void Server::setFlood(double rate)
{
    m_opt.flood = rate;
    m_opt.floodDuration = 0;
    // A console that reconnected does not send message 52 again: at run time
    // the flood goes to every console that validated a PIN.
    m_floodValidated = true;
    m_floodStarted = false;
    m_floodDone = false;
    m_floodSent = 0;
    // start() creates this timer only when a flood was asked for from the beginning.
    if (!m_floodTimer) {
        m_floodTimer = new QTimer(this);
        m_floodTimer->setInterval(10);
        connect(m_floodTimer, &QTimer::timeout, this, &Server::floodTick);
    }
    if (rate > 0)
        m_floodTimer->start();
    else
        m_floodTimer->stop();
}

// QSaveFile writes to a temporary file and replaces the target on commit, so a failed dump leaves
// an existing file as it was. Write errors show up at the commit. Here error must not be null.
bool Server::writeDump(const QString& path, QString* error) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    file.write(QJsonDocument(m_world.dump()).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

// Runs one text command and answers with a line starting with "ok" or "error:". Successful
// commands are logged, except status, which returns early.
QString Server::control(const QString& line)
{
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("error: empty command");
    const QString& command = words.first();
    const QString argument = words.value(1);
    // Accepts exactly one argument within the range. A "nan" fails because both comparisons are
    // false, and "inf" exceeds each maximum.
    const auto number = [&](double min, double max, double& out) {
        bool ok = false;
        out = argument.toDouble(&ok);
        return words.size() == 2 && ok && out >= min && out <= max;
    };
    const QString done = QStringLiteral("ok ") + words.join(QLatin1Char(' '));
    double v = 0;
    if (command == QLatin1String("flood")) {
        if (!number(0, 1e7, v))
            return QStringLiteral("error: flood takes a rate of 0 (off) to 10000000 messages a second");
        setFlood(v);
    } else if (command == QLatin1String("garbage")) {
        if (!number(0, 1, v))
            return QStringLiteral("error: garbage takes a share from 0 to 1");
        m_opt.garbage = v;
    } else if (command == QLatin1String("drop-after")) {
        if (!number(0, 1e6, v))
            return QStringLiteral("error: drop-after takes seconds (0: never)");
        m_opt.dropAfter = v;
    } else if (command == QLatin1String("drop") && words.size() == 1) {
        // Unsent data still goes out before the sockets close. The map does not change under this
        // loop because onDisconnected() is queued.
        for (auto& [socket, c] : m_connections)
            if (c->socket)
                c->socket->disconnectFromHost();
    } else if (command == QLatin1String("replies") && words.size() == 2 &&
               (argument == QLatin1String("on") || argument == QLatin1String("off"))) {
        m_opt.noReplies = argument == QLatin1String("off");
    } else if (command == QLatin1String("silent") && words.size() == 2 &&
               (argument == QLatin1String("on") || argument == QLatin1String("off"))) {
        m_silent = argument == QLatin1String("on");
    } else if ((command == QLatin1String("pause") || command == QLatin1String("resume")) && words.size() == 1) {
        // Halts only simulated time; frames are still answered and a flood keeps running.
        m_paused = command == QLatin1String("pause");
    } else if (command == QLatin1String("restart") && words.size() == 1) {
        // A restarted server: every connection is cut at once (nothing unsent
        // goes out) and the centre starts afresh.
        std::vector<QPointer<QTcpSocket>> sockets;
        // Guarded copies are taken first, so the loop below depends neither on the map nor on
        // every socket surviving the restart. The queued disconnect handlers run later, so
        // sessionClosed() reaches the world after it has restarted.
        for (auto& [socket, c] : m_connections)
            sockets.push_back(c->socket);
        m_world.restart();
        for (const QPointer<QTcpSocket>& socket : sockets)
            if (socket)
                socket->abort();
    } else if (command == QLatin1String("restate") && words.size() == 1) {
        m_world.restate();
    } else if (command == QLatin1String("dump") && words.size() == 2) {
        // The path has to be a single word; one with spaces makes more words and ends up as an
        // unknown command.
        QString error;
        if (!writeDump(argument, &error))
            return QStringLiteral("error: cannot write %1: %2").arg(argument, error);
    } else if (command == QLatin1String("send") && words.size() >= 2) {
        // A message of the test's own, as pipe text after the word: sent to
        // every console that has validated a PIN, as the server's broadcasts
        // are. Its fields are sent as they stand, figures a centre never has
        // included.
        const QString rest = line.trimmed().mid(command.size()).trimmed();
        // Taken from the raw line rather than from words, so runs of spaces inside a field
        // survive.
        QVariantList fields;
        for (const QString& field : rest.split(QLatin1Char('|')))
            fields.append(field);
        // "11|5|" splits into "11", "5" and an empty text, which is removed. Only one is, so
        // "11|5||" keeps a deliberate empty last field.
        if (fields.size() > 1 && fields.last().toString().isEmpty())
            fields.removeLast();  // the "|" after the last field
        // Also catches "send" with nothing after it: the split then yields a single empty field,
        // which is not a number.
        bool ok = false;
        fields.first().toString().toInt(&ok);
        if (!ok)
            return QStringLiteral("error: send takes a message as pipe text, its code first");
        broadcast(0, fields, -1);
    } else if (command == QLatin1String("status") && words.size() == 1) {
        return QStringLiteral("ok status connections %1 flood-sent %2 frames-in %3 paused %4")
            .arg(m_connections.size())
            .arg(m_floodSent)
            .arg(m_framesIn)
            .arg(m_paused ? 1 : 0);
    } else {
        // Known words with the wrong number of arguments, such as "pause now", arrive here as
        // well.
        return QStringLiteral("error: unknown command '%1'").arg(line.simplified());
    }
    log(QStringLiteral("control: %1").arg(words.join(QLatin1Char(' '))));
    return done;
}

}  // namespace sim
