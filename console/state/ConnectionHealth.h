#pragma once

#include <QDateTime>
#include <QString>

#include <deque>

// How live the console's picture is: the age of the last server message,
// messages per second, reconnections since start, and a level for the
// status bar. Counting a message is one increment; the figures come from
// sample(), which the window calls once a second with the clock's time.
class ConnectionHealth
{
public:
    enum class Level {
        Live,          // statistics are arriving
        Quiet,         // connected, no campaign statistics for QuietSeconds
        Reconnecting,  // the watchdog replaces the connection, or it dropped
    };
    static constexpr int QuietSeconds = 10;
    static constexpr int RateSeconds = 10;  // the rate is taken over this window

    // The log-on to the server at `server` succeeded.
    void connected(const QString& server, const QDateTime& at);
    // The watchdog is replacing the connection; the socket dropped.
    void reconnecting() { m_reconnecting = true; }
    void disconnected() { m_reconnecting = true; }

    // --- Not live: what the bar above the views says --------------------------------
    // The picture stopped being live at `since` (the connection dropped, the
    // server fell silent, a reconnection was asked for). Stays so until
    // backLive(), through every attempt and the resynchronisation.
    enum class Phase {
        Live,
        Waiting,          // the next attempt is due at nextAttemptAt()
        Connecting,       // an attempt is running
        Resynchronising,  // logged on again, the picture is being fetched
    };
    void notLive(const QDateTime& since);
    void attempting(int attempt);
    void waitingUntil(const QDateTime& next);
    void resynchronising();
    // The failure of the last attempt or load step, for the bar; empty clears it.
    void setLastFailure(const QString& failure) { m_lastFailure = failure; }
    // Live again; returns the whole seconds the console was away.
    qint64 backLive(const QDateTime& at);

    bool isLive() const { return m_phase == Phase::Live; }
    Phase phase() const { return m_phase; }
    const QDateTime& notLiveSince() const { return m_notLiveSince; }
    int attempt() const { return m_attempt; }
    const QDateTime& nextAttemptAt() const { return m_nextAttempt; }
    const QString& lastFailure() const { return m_lastFailure; }
    // "Not live since 14:03:12 - reconnecting, attempt 3, next in 4 s" at
    // `now`; empty while live.
    QString barText(const QDateTime& now) const;

    void messageArrived() { ++m_messages; }
    void statisticsArrived() { ++m_statistics; }

    // Takes the counts at `now`: what changed since the last sample arrived
    // within the last second.
    void sample(const QDateTime& now);

    Level level() const;
    // Whole seconds since the last message (since the log-on before any);
    // -1 before the first log-on.
    qint64 secondsSinceLastMessage() const;
    double messagesPerSecond() const;
    // Every message counted since start.
    quint64 messages() const { return m_messages; }
    int reconnections() const { return m_connections > 0 ? m_connections - 1 : 0; }
    qint64 connectedSeconds() const;
    bool everConnected() const { return m_connections > 0; }

    // The status bar panel and its tooltip.
    QString panelText() const;
    QString toolTip() const;

private:
    struct Sample
    {
        QDateTime at;
        quint64 messages = 0;
    };

    QString m_server;
    QDateTime m_connectedAt;
    QDateTime m_now;
    QDateTime m_lastMessageAt;
    QDateTime m_lastStatisticsAt;
    quint64 m_messages = 0;
    quint64 m_statistics = 0;
    quint64 m_sampledMessages = 0;
    quint64 m_sampledStatistics = 0;
    std::deque<Sample> m_window;
    int m_connections = 0;
    bool m_reconnecting = false;
    Phase m_phase = Phase::Live;
    QDateTime m_notLiveSince;
    QDateTime m_nextAttempt;
    int m_attempt = 0;
    QString m_lastFailure;
};
