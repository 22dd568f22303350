/*
 * Turns message counts and connection events into the status bar panel, its tooltip and the bar
 * above the views. Two tracks run side by side: the log-on count with its reconnecting flag, and
 * the phase that notLive() starts and backLive() ends. connected() clears the flag but leaves the
 * phase, so after notLive() the level stays Reconnecting until backLive(). The panel's figures are
 * measured against m_now, which moves only in connected(), sample() and backLive(); barText() is
 * given its own time.
 */
#include "ConnectionHealth.h"

#include "base/Texts.h"

#include <QLocale>

#include <algorithm>

void ConnectionHealth::connected(const QString& server, const QDateTime& at)
{
    m_server = server;
    m_connectedAt = at;
    m_now = at;
    // Quiet is measured from the log-on until the first statistics.
    m_lastMessageAt = at;
    m_lastStatisticsAt = at;
    // Messages counted before this log-on are taken as sampled, or the next sample() would date
    // them as arrivals of this connection.
    m_sampledMessages = m_messages;
    m_sampledStatistics = m_statistics;
    m_window.clear();
    // A single entry starts the window, so messagesPerSecond() gives 0 until sample() adds a
    // second one, and no rate spans two connections.
    m_window.push_back({at, m_messages});
    ++m_connections;
    m_reconnecting = false;
}

void ConnectionHealth::sample(const QDateTime& now)
{
    m_now = now;
    if (m_connections == 0)
        return;
    if (m_messages != m_sampledMessages)
        m_lastMessageAt = now;
    if (m_statistics != m_sampledStatistics)
        m_lastStatisticsAt = now;
    m_sampledMessages = m_messages;
    m_sampledStatistics = m_statistics;
    m_window.push_back({now, m_messages});
    // Entries more than 10 whole seconds old leave: at 14:00:11 the one of 14:00:00 goes and that
    // of 14:00:01 stays.
    while (m_window.size() > 1 && m_window.front().at.secsTo(now) > RateSeconds)
        m_window.pop_front();
}

void ConnectionHealth::notLive(const QDateTime& since)
{
    // Only the first call of an outage sets its start; a further drop during the attempts keeps
    // the start, the attempt number and the failure.
    if (m_phase == Phase::Live) {
        m_notLiveSince = since;
        m_attempt = 0;
        m_lastFailure.clear();
    }
    m_phase = Phase::Waiting;
    m_nextAttempt = since;
    m_reconnecting = true;
}

void ConnectionHealth::attempting(int attempt)
{
    m_attempt = attempt;
    m_phase = Phase::Connecting;
    m_reconnecting = true;
}

void ConnectionHealth::waitingUntil(const QDateTime& next)
{
    m_phase = Phase::Waiting;
    m_nextAttempt = next;
    m_reconnecting = true;
}

void ConnectionHealth::resynchronising()
{
    m_phase = Phase::Resynchronising;
    m_lastFailure.clear();  // logged on again: the last failure is over
}

qint64 ConnectionHealth::backLive(const QDateTime& at)
{
    // The result is 0 if no outage was ever noted or the clock was set back meanwhile.
    const qint64 away = m_notLiveSince.isValid() ? std::max<qint64>(0, m_notLiveSince.secsTo(at)) : 0;
    m_phase = Phase::Live;
    m_reconnecting = false;
    m_attempt = 0;
    m_lastFailure.clear();
    m_lastMessageAt = at;
    // Quiet is counted from here, or statistics dating from before the outage could make level()
    // say Quiet at once.
    m_lastStatisticsAt = at;
    m_now = at;
    return away;
}

QString ConnectionHealth::barText(const QDateTime& now) const
{
    if (m_phase == Phase::Live)
        return {};
    const QString since = QLocale().toString(m_notLiveSince.time(), QStringLiteral("HH:mm:ss"));
    QString out;
    switch (m_phase) {
    case Phase::Live:
        break;
    case Phase::Waiting:
        // Before any attempt the bar already speaks of attempt 1. Later waits name the coming
        // attempt and round the seconds up: 3200 ms left gives 4199 / 1000 = 4, and an overdue
        // attempt gives 0.
        out = m_attempt == 0 ? text(3701).arg(since, QString::number(1))
                             : text(3700).arg(since, QString::number(m_attempt + 1),
                                              QString::number(std::max<qint64>(0, (now.msecsTo(m_nextAttempt) + 999) / 1000)));
        break;
    case Phase::Connecting:
        out = text(3701).arg(since, QString::number(m_attempt));
        break;
    case Phase::Resynchronising:
        out = text(3702).arg(since);
        break;
    }
    if (!m_lastFailure.isEmpty())
        out += text(3703).arg(m_lastFailure);
    return out;
}

ConnectionHealth::Level ConnectionHealth::level() const
{
    if (m_connections == 0 || m_reconnecting || m_phase != Phase::Live)
        return Level::Reconnecting;
    if (m_lastStatisticsAt.secsTo(m_now) >= QuietSeconds)
        return Level::Quiet;
    return Level::Live;
}

qint64 ConnectionHealth::secondsSinceLastMessage() const
{
    return m_connections == 0 ? -1 : std::max<qint64>(0, m_lastMessageAt.secsTo(m_now));
}

double ConnectionHealth::messagesPerSecond() const
{
    if (m_window.size() < 2)
        return 0;
    const qint64 ms = m_window.front().at.msecsTo(m_window.back().at);
    if (ms <= 0)
        return 0;
    // The counts run on since start, so their difference is what arrived in the window: 120 and
    // 170 messages 10,000 ms apart give 5.0.
    return double(m_window.back().messages - m_window.front().messages) * 1000.0 / double(ms);
}

qint64 ConnectionHealth::connectedSeconds() const
{
    return m_connections == 0 ? 0 : std::max<qint64>(0, m_connectedAt.secsTo(m_now));
}

QString ConnectionHealth::panelText() const
{
    if (m_connections == 0)
        return text(2906);
    const int state = level() == Level::Live ? 2900 : level() == Level::Quiet ? 2901 : 2902;
    QString out = text(state) + QStringLiteral(" \u00b7 ")
                  + text(2903).arg(qRound(messagesPerSecond())) + QStringLiteral(" \u00b7 ")
                  + text(2904).arg(secondsSinceLastMessage());
    if (reconnections() > 0)
        out += QStringLiteral(" \u00b7 ") + text(2905).arg(reconnections());
    return out;
}

QString ConnectionHealth::toolTip() const
{
    if (m_connections == 0)
        return text(2906);
    const qint64 s = connectedSeconds();
    // Hours are neither padded nor wrapped at a day: 3725 s gives 1:02:05.
    const QString duration = QStringLiteral("%1:%2:%3")
                                 .arg(s / 3600)
                                 .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(s % 60, 2, 10, QLatin1Char('0'));
    return text(2907).arg(m_server) + u'\n' + text(2908).arg(duration) + u'\n'
           + text(2909).arg(reconnections());
}
