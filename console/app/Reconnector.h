#pragma once

#include "SessionTimings.h"

#include <QElapsedTimer>
#include <QObject>
#include <QRandomGenerator>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

class BroadcasterConnection;
class ConsoleState;
class SessionHost;

// The one reconnection path of a running console. The connection dropping,
// the server falling silent, the statistics watchdog, Refresh Connection
// (F5) and a load that could not take a list whole all come here; one
// attempt runs at a time, and a request while one runs or is due joins it.
//
// From the first trouble on the picture is not live (ConnectionHealth: the
// bar above the views; commands that need the server are refused) and the
// server's messages are held in the queue. Each attempt takes a new control
// and logs on again (the one-second wait of the log-on included); once
// logged on, the resynchronisation fetches the picture again and reconciles
// the views, then the held messages are applied in order and the System
// Activity Log says how long the console was away and what changed. A
// failed attempt is followed by the next after an exponential back-off with
// jitter (about 2, 4, 8, 16, then 30 s between attempts), for as long as the
// console runs; it never opens the settings dialog nor closes the window.
// While the server refuses connections a bare TCP connection asks every
// couple of seconds whether it is back, and the attempt starts as soon as it
// is, so the back-off never keeps a reachable server waiting.
class Reconnector : public QObject
{
    Q_OBJECT

public:
    enum class Reason { ConnectionLost, Silence, Watchdog, Manual, LoadIncomplete };
    // Held messages from which their queue, once applied, is handed back to
    // the system (a flood during the resynchronisation; measured by the soak).
    static constexpr qsizetype ReleaseToSystemAfter = 10000;

    Reconnector(ConsoleState& state, BroadcasterConnection& connection, SessionHost& host,
                const SessionTimings& timings, QObject* parent = nullptr);

    // The console is live: watch the connection from now on.
    void start();
    // The console closes: no attempt starts any more.
    void stop();

    // A reconnection asked for. Manual (the menu) runs an attempt now and
    // returns whether the console is live again; nothing while an attempt
    // runs. The others start one soon (or join the one due) and return false.
    bool request(Reason reason);

    // What the console tells it: the control's socket closed, a message arrived.
    void connectionLost();
    void messageArrived() { m_sinceMessage.restart(); }

    bool isBusy() const { return m_busy; }
    bool isWaiting() const { return m_retry.isActive(); }
    int attempt() const { return m_attempt; }

    // Milliseconds from the start of one attempt to the start of the next
    // after `failures` failed attempts in a row, before the jitter: 2 s,
    // doubling, at most the time-out's maximum (30 s).
    static qint64 backoffMs(int failures, const SessionTimings& timings);

signals:
    // Live again after a reconnection, with what the resynchronisation changed.
    void backLive(const QString& summary);

private:
    void goNotLive(Reason reason);
    void schedule(qint64 delayMs);
    bool attemptNow(Reason reason);
    void failed(Reason reason, const QString& failure, bool loggedOn, bool unreachable);
    void checkSilence();
    void probeReachable();

    ConsoleState& m_state;
    BroadcasterConnection& m_connection;
    SessionHost& m_host;
    const SessionTimings& m_timings;
    QTimer m_retry;
    QTimer m_silence;
    QTimer m_probe;                     // while the server was unreachable
    QPointer<QTcpSocket> m_probeSocket;
    QElapsedTimer m_sinceMessage;
    QRandomGenerator m_jitter;
    Reason m_pendingReason = Reason::ConnectionLost;
    int m_attempt = 0;   // attempts since the picture stopped being live
    int m_failures = 0;  // failed attempts in a row since the last log-on
    bool m_started = false;
    bool m_stopped = false;
    bool m_busy = false;
    bool m_probing = false;
};
