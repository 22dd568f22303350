#pragma once

#include "WallboardSnapshot.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <memory>

class ConsoleState;
class QAbstractHttpServer;
class QHttpServerRequest;
class QTcpSocket;
class Wallboard;

// The wallboard on any screen: an HTTP server, off unless the WebPort
// setting names a port, that serves the figures of the refresh tick (the
// same ones the wallboard block carries) as
//
//   GET /                   a page for a big screen, updated live
//   GET /events             the page's event stream (server-sent events)
//   GET /api/v1/wallboard   JSON, one object per line of the block
//   GET /metrics            the Prometheus text format
//
// Qt HTTP Server parses the requests and writes the answers; a bounded
// listening socket in front of it admits a connection only within the
// limits below, and a sweep closes connections that send no whole request
// in time. The tick only takes the snapshot and appends one event to each
// open stream's socket buffer: a client that does not read is closed when its
// backlog passes MaxStreamBacklog, so no client can hold the tick up.
class WebWallboard : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        int maxConnections = 64;          // at once, streams included
        int maxPerPeer = 8;               // from one address
        qint64 maxRequestBytes = 8192;    // request line and headers
        int requestTimeoutMs = 10000;     // a connection's first request must be whole by then
        int idleTimeoutMs = 15000;        // a kept-alive connection with no new request is closed
        qint64 maxStreamBacklog = 1 << 20;  // unsent bytes of a stream before it is closed
        int sweepIntervalMs = 1000;
    };

    WebWallboard(ConsoleState& state, const Wallboard& wallboard, QObject* parent = nullptr);
    ~WebWallboard() override;

    void setLimits(const Limits& limits) { m_limits = limits; }
    const Limits& limits() const { return m_limits; }

    // Reads WebPort, WebAddress and WebToken and listens when the port is not
    // 0. A bad value, or a port that cannot be opened, leaves the web side off
    // and says why in the System Error Log; an address beyond this computer
    // without a token logs a warning. Returns whether it listens.
    bool Start();
    void Close();
    // After a change of WebPort, WebAddress or WebToken: starts again with
    // the new values when the web side was started and they differ from
    // those it was started with.
    void followSettings();

    bool isListening() const;
    quint16 port() const { return m_port; }
    QHostAddress address() const { return m_address; }
    int connectionCount() const { return int(m_connections.size()); }
    int streamCount() const;

    // The refresh tick: takes the figures and sends them to the open pages.
    // Does nothing while the web side is off.
    void tick();
    const WallboardSnapshot& snapshot() const { return m_snapshot; }
    // Bytes written to streams since start (events and headers), and those
    // the open streams' sockets still hold.
    qint64 streamBytes() const { return m_streamBytes; }
    qint64 pendingStreamBytes() const;

private:
    struct Connection
    {
        QHostAddress peer;
        qint64 lastRequestMs = 0;  // connect or last whole request, on m_clock
        qint64 bytesSinceRequest = 0;
        bool answered = false;     // at least one request answered
        bool stream = false;       // an event stream is open on it
    };
    class Front;
    class Listener;
    friend class Front;
    friend class Listener;

    bool admit(QTcpSocket* socket);
    void handle(const QHttpServerRequest& request, QTcpSocket* socket);
    void onReadyRead(QTcpSocket* socket);
    void sweep();
    void forget(QTcpSocket* socket);
    bool authorized(const QHttpServerRequest& request) const;
    void openStream(const QHttpServerRequest& request, QTcpSocket* socket);
    void writeToStreams(const QByteArray& event);
    QByteArray streamEvent(const QByteArray* campaigns) const;
    void refuse(QTcpSocket* socket, const QByteArray& status);
    void logError(const QString& detail);
    void closeServer();
    QStringList startSettings() const;

    ConsoleState& m_state;
    const Wallboard& m_wallboard;
    Limits m_limits;
    std::unique_ptr<Front> m_http;
    Listener* m_listener = nullptr;  // owned by m_http
    QHash<QTcpSocket*, Connection> m_connections;
    QTimer m_sweep;
    QElapsedTimer m_clock;
    QHostAddress m_address{QHostAddress::LocalHost};
    quint16 m_port = 0;
    QByteArray m_token;
    WallboardSnapshot m_snapshot;
    QList<WallboardSnapshot::Campaign> m_lastCampaigns;  // the page figures last streamed
    bool m_streamedOnce = false;
    // The answers made from this snapshot, for the clients that ask again before the next tick.
    QByteArray m_json, m_metrics;
    qint64 m_streamBytes = 0;
    // The ticks take the block's rows while the JSON answer was asked for
    // within JsonInterestMs (a client polls it); else it takes them when asked.
    static constexpr qint64 JsonInterestMs = 60000;
    qint64 m_jsonWantedUntilMs = -1;
    bool m_wanted = false;       // started, and not closed since
    QStringList m_startedWith;   // the settings of that start
};
