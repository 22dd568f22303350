#include "Reconnector.h"

#include "BroadcasterConnection.h"
#include "Resync.h"
#include "SessionHost.h"
#include "base/ErrorInfo.h"
#include "base/ServerAddress.h"
#include "base/Texts.h"
#include "base/Trace.h"
#include "state/ConsoleState.h"
#include "views/ViewFormats.h"

#include "LinkwellEnums.h"
#include "LinkwellError.h"
#include "qzlLinkwell.h"

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace

Reconnector::Reconnector(ConsoleState& state, BroadcasterConnection& connection, SessionHost& host,
                         const SessionTimings& timings, QObject* parent)
    : QObject(parent),
      m_state(state),
      m_connection(connection),
      m_host(host),
      m_timings(timings),
      m_jitter(QRandomGenerator::securelySeeded())
{
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, [this] { attemptNow(m_pendingReason); });
    connect(&m_silence, &QTimer::timeout, this, &Reconnector::checkSilence);
    connect(&m_probe, &QTimer::timeout, this, &Reconnector::probeReachable);
    m_sinceMessage.start();
}

qint64 Reconnector::backoffMs(int failures, const SessionTimings& timings)
{
    if (failures <= 0)
        return 0;
    qint64 ms = timings.backoffFirstMs;
    for (int i = 1; i < failures && ms < timings.backoffMaxMs; ++i)
        ms *= 2;
    return std::min<qint64>(ms, timings.backoffMaxMs);
}

void Reconnector::start()
{
    m_started = true;
    m_sinceMessage.restart();
    m_silence.start(m_timings.silenceCheckMs);
    // A list the load could not take whole is loaded again at once.
    if (!m_state.loadFailure.isEmpty())
        request(Reason::LoadIncomplete);
}

void Reconnector::stop()
{
    m_stopped = true;
    m_retry.stop();
    m_silence.stop();
    m_probe.stop();
    if (m_probeSocket)
        m_probeSocket->abort();
}

// The server refused connections at the last attempt: a bare connection asks
// whether it takes them again, and the attempt due starts as soon as it does.
void Reconnector::probeReachable()
{
    if (m_stopped || m_busy || !m_retry.isActive()) {
        m_probe.stop();
        return;
    }
    if (m_probeSocket)
        return;  // the last probe is still on its way
    const ServerAddress address = ServerAddress::parse(m_state.currentSystem);
    auto* socket = new QTcpSocket(this);
    m_probeSocket = socket;
    connect(socket, &QTcpSocket::connected, this, [this, socket] {
        socket->abort();
        socket->deleteLater();
        m_probe.stop();
        if (m_retry.isActive() && !m_busy && !m_stopped) {
            m_retry.stop();
            attemptNow(m_pendingReason);
        }
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    socket->connectToHost(address.host, quint16(address.port));
}

void Reconnector::goNotLive(Reason reason)
{
    const bool wasLive = m_state.health.isLive();
    if (wasLive) {
        m_attempt = 0;
        m_failures = 0;
        switch (reason) {
        case Reason::ConnectionLost:
            m_state.AddSysMsg(text(3715));
            break;
        case Reason::LoadIncomplete:
            m_state.AddSysMsg(text(3725).arg(m_state.loadFailure));
            break;
        default:
            break;
        }
    }
    m_state.health.notLive(m_state.clock().localNow());
    if (reason == Reason::LoadIncomplete)
        m_state.health.setLastFailure(m_state.loadFailure);
    // Held from now on: what the resynchronisation fetches supersedes what
    // the old connection left unapplied, and what the new one brings waits
    // until the picture is whole again.
    m_state.holdMessages = true;
    if (wasLive)
        emit m_state.liveChanged();
    emit m_state.notLiveChanged();
}

void Reconnector::schedule(qint64 delayMs)
{
    const QDateTime next = m_state.clock().localNow().addMSecs(delayMs + m_timings.pauseOneSecondMs);
    m_state.health.waitingUntil(next);
    m_retry.start(int(std::max<qint64>(0, delayMs)));
    emit m_state.notLiveChanged();
}

bool Reconnector::request(Reason reason)
{
    if (m_stopped || m_connection.isClosed())
        return false;
    if (reason == Reason::Manual) {
        if (m_busy || m_state.refreshInProgress)
            return false;
        goNotLive(reason);
        return attemptNow(reason);
    }
    if (m_busy)
        return false;  // the attempt that runs answers it
    if (m_state.health.isLive() || !m_retry.isActive()) {
        goNotLive(reason);
        m_pendingReason = reason;
        schedule(0);
    }
    return false;
}

void Reconnector::connectionLost()
{
    if (!m_started || m_stopped || m_busy)
        return;
    request(Reason::ConnectionLost);
}

bool Reconnector::attemptNow(Reason reason)
{
    if (m_busy || m_stopped || m_connection.isClosed())
        return false;
    m_retry.stop();
    m_probe.stop();
    m_busy = true;
    m_state.refreshInProgress = true;
    struct Clear
    {
        Reconnector& r;
        ~Clear()
        {
            r.m_busy = false;
            r.m_state.refreshInProgress = false;
        }
    } clear{*this};

    ++m_attempt;
    m_state.health.attempting(m_attempt);
    emit m_state.notLiveChanged();
    m_state.holdMessages = true;
    m_state.mcolCmdMessages.clear();
    trace(QStringLiteral("Info [frmControl][Reconnect] Attempt ") + QString::number(m_attempt));

    bool loggedOn = false;
    bool unreachable = false;
    QString failure;
    try {
        using Result = BroadcasterConnection::LogOnResult;
        const Result result = m_connection.Reconnect(reason == Reason::Manual);
        if (m_stopped || m_connection.isClosed() || result == Result::Ended)
            return false;
        switch (result) {
        case Result::LoggedOn: {
            loggedOn = true;
            m_failures = 0;
            m_state.health.resynchronising();
            emit m_state.notLiveChanged();
            m_state.loadFailure.clear();
            const Resync::Summary summary = Resync(m_state, m_host).run();
            if (m_stopped)
                return false;
            const qint64 away = m_state.health.backLive(m_state.clock().localNow());
            const QString changed = summary.text();
            m_state.AddActivityMsg(text(3704).arg(away).arg(changed));
            trace(QStringLiteral("Info [frmControl][Reconnect] ") + text(3704).arg(away).arg(changed));
            m_attempt = 0;
            m_sinceMessage.restart();
            m_state.campaignStatsFlag = false;
            m_state.holdMessages = false;
            emit m_state.liveChanged();
            emit m_state.notLiveChanged();
            emit backLive(changed);
            const qsizetype held = m_state.mcolCmdMessages.size();
            m_host.ReleaseMessages();
            // What a flood left queued during the resynchronisation is freed
            // now; a burst of that size goes back to the system rather than
            // staying in the process's memory as a high-water mark.
            if (held >= ReleaseToSystemAfter)
                releaseFreedMemory();
            return true;
        }
        case Result::ConnectFailed:
            failure = text(3719).arg(m_state.currentSystem);
            unreachable = true;
            break;
        case Result::LogOnRefused:
            failure = text(3724);
            break;
        case Result::PinRefused:
            failure = text(3718);
            break;
        case Result::Ended:
            return false;
        }
    } catch (...) {
        const ErrorInfo e = errorInfo(std::current_exception());
        failure = e.numberAndDescription();
        // The menu and the watchdog keep their own error lines.
        if (reason == Reason::Manual) {
            m_state.AddSysMsg(QStringLiteral("Error: [frmControl][mnuRefreshConnection_Click]"));
            m_state.AddSysMsg(QStringLiteral("Error: ") + failure);
            emit m_state.noticeRequested(text(6167), true);
        } else if (reason == Reason::Watchdog) {
            m_state.AddSysMsg(QStringLiteral("Error: [tmrAgentUpdate][Timer]"));
            m_state.AddSysMsg(QStringLiteral("Error: ") + failure);
            // The tick's error line in full; asking the server its time may
            // fail too, the local time stands in then.
            QString serverTime;
            try {
                serverTime = ViewFormat::generalDate(m_host.ServerNow());
            } catch (...) {
                serverTime = ViewFormat::generalDate(m_state.clock().localNow());
            }
            m_state.AddSysMsg(QStringLiteral("Error: Action: RefreshBCConnection Server time ") + serverTime
                              + QStringLiteral(" Now:") + ViewFormat::generalDate(m_state.clock().localNow())
                              + QStringLiteral(" Agent: ") + m_host.lastTickAgent());
        }
        if (m_stopped || m_connection.isClosed())
            return false;
    }
    failed(reason, failure, loggedOn, unreachable);
    return false;
}

void Reconnector::failed(Reason reason, const QString& failure, bool loggedOn, bool unreachable)
{
    m_state.AddSysMsg(text(3717).arg(m_attempt).arg(failure));
    m_state.health.setLastFailure(failure);
    // A connection that logged on and then failed (dropped in the middle of
    // the resynchronisation) starts the back-off again from its first step.
    m_failures = loggedOn ? 1 : m_failures + 1;
    const qint64 base = backoffMs(m_failures, m_timings);
    const double spread = 0.8 + 0.4 * m_jitter.generateDouble();
    const qint64 delay = std::max<qint64>(0, qint64(double(base) * spread) - m_timings.pauseOneSecondMs);
    m_pendingReason = reason == Reason::Manual ? Reason::ConnectionLost : reason;
    schedule(delay);
    // A server that refused the connection is asked, between attempts,
    // whether it is back; one that answered and failed waits its back-off.
    if (unreachable && delay > m_timings.reachableProbeMs)
        m_probe.start(m_timings.reachableProbeMs);
}

// Nothing at all from the server for silenceMs: with a running campaign that
// never happens on a live connection; without one the server is asked.
void Reconnector::checkSilence()
{
    if (!m_started || m_stopped || m_busy || m_probing || !m_state.health.isLive() || !m_state.loadComplete)
        return;
    if (m_sinceMessage.elapsed() < m_timings.silenceMs)
        return;
    const qint64 seconds = m_sinceMessage.elapsed() / 1000;
    bool running = false;
    for (const clsProject& c : m_state.mobjProjects)
        running = running || (c.State() == 4 && c.SubSystemID() == m_state.subSystemId);
    if (!running) {
        qzlLinkwell* link = m_state.link();
        m_probing = true;
        bool answered = false;
        bool waiting = false;  // another command waits for its reply: ask later
        try {
            if (link && link->Connected()) {
                link->SendCommand(nstAgentLogon, {135});
                answered = true;
            }
        } catch (const LinkwellError& e) {
            waiting = e.number == LinkwellError::PreviousCommandNotReturned;
        } catch (...) {
        }
        if (waiting) {
            m_probing = false;
            return;
        }
        m_probing = false;
        if (answered) {
            m_sinceMessage.restart();
            return;
        }
        if (m_busy || !m_state.health.isLive())
            return;
        m_state.AddSysMsg(text(3723).arg(seconds));
    } else {
        m_state.AddSysMsg(text(3716).arg(seconds));
    }
    request(Reason::Silence);
}
