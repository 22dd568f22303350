#pragma once

// The message server of broadcaster-sim: accepts consoles on a TCP port,
// numbers each connection with message 22, cuts the consoles' frames out of
// the byte stream, hands commands and messages to the World and sends its
// answers and broadcasts back. Also the test modes: no replies, garbage
// frames, dropped connections, shutdown notices and the flood.

#include "SimWorld.h"

#include "FrameDecoder.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QRandomGenerator>

#include <functional>
#include <map>
#include <memory>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace sim {

struct ServerOptions {
    QHostAddress bind = QHostAddress::LocalHost;
    quint16 port = 4040;
    double speed = 1.0;          // simulated seconds per wall-clock second
    bool noReplies = false;      // commands are never answered
    double garbage = 0.0;        // share of extra malformed frames among the messages sent
    double dropAfter = 0.0;      // seconds after which each connection is closed (0: never)
    double shutdownAfter = 0.0;  // seconds after which each console is sent message 110 (0: never)
    double flood = 0.0;          // messages per second to every live console (0: no flood)
    double floodDuration = 0.0;  // seconds the flood lasts (0: until the program ends)
    double newPinAfter = 0.0;    // seconds after the first PIN validation at which the first sub-system's PIN changes
    QString newPin;              // the PIN it takes then (empty: it never changes)
    quint64 faultSeed = 1;       // seed of the garbage frames
    int tickMs = 100;            // wall-clock interval of the simulation timer
    bool simulate = true;        // run the simulated time (tests may step the World themselves)
    // Where log lines go; stderr when empty.
    std::function<void(const QString&)> logger;
};

class Server : public QObject, public Outbox
{
    Q_OBJECT
public:
    Server(World& world, ServerOptions options, QObject* parent = nullptr);
    ~Server() override;

    // Starts listening (port 0 picks a free port) and the simulation timer.
    bool start(QString* error);
    quint16 port() const;

    int connectionCount() const { return int(m_connections.size()); }
    quint64 floodSent() const { return m_floodSent; }
    quint64 framesReceived() const { return m_framesIn; }

    // One line of the control channel (--control; the commands are listed in
    // the README): switches a test mode or the flood at run time, pauses the
    // simulated clock, restates the centre or dumps it. Returns the answer:
    // a line starting "ok" or "error:".
    QString control(const QString& line);

    // Outbox.
    void broadcast(int ssid, const QVariantList& fields, int excludeNode) override;
    void log(const QString& line) override;

signals:
    void floodFinished(quint64 sent);

private:
    struct Connection {
        QPointer<QTcpSocket> socket;
        Session session;
        Linkwell::FrameDecoder decoder{Linkwell::FrameDecoder::Form::FromConsole};
        bool congested = false;
    };

    void onNewConnection();
    void pinValidated();
    void onReadyRead(QTcpSocket* socket);
    void onDisconnected(QTcpSocket* socket);
    void handleFrame(Connection& c, const Linkwell::RawFrame& frame);
    void sendFrame(Connection& c, char type, const QByteArray& body);
    void sendMessage(Connection& c, const QVariantList& fields);
    QByteArray garbageFrame();
    void tick();
    void floodTick();
    void setFlood(double rate);
    bool writeDump(const QString& path, QString* error) const;

    World& m_world;
    ServerOptions m_opt;
    QTcpServer* m_server = nullptr;
    QTimer* m_simTimer = nullptr;
    QTimer* m_floodTimer = nullptr;
    QElapsedTimer m_clock;
    qint64 m_lastTick = 0;
    std::map<QTcpSocket*, std::unique_ptr<Connection>> m_connections;
    int m_nextNode = 1;
    QRandomGenerator m_faults;
    QRandomGenerator m_floodRng;
    QElapsedTimer m_floodClock;
    bool m_floodStarted = false;
    bool m_floodDone = false;
    bool m_floodValidated = false;  // the flood goes to every console that validated a PIN, not only live ones
    bool m_paused = false;          // simulated time stands still
    bool m_silent = false;          // nothing at all is sent (control command silent on)
    bool m_pinChangeArmed = false;  // --new-pin-after: the first PIN validation has been seen
    quint64 m_floodSent = 0;
    quint64 m_framesIn = 0;
    QString m_context;  // peer of the frame being handled, for log lines
};

}  // namespace sim
