/*
 * Connects the console to the Broadcaster and logs it on. ConnectForLoad() does this for the
 * initial load, with progress on the splash screen, while logOn() serves later log-ons through
 * LogOnToBroadcaster(), RefreshBCConnection() and Reconnect(). Both follow one order: set the
 * parameters, connect, wait for a node number, log on, then have the PIN checked, a command that
 * carries that number. They share the control held in m_state, which has to be loaded first and is
 * discarded before another is loaded.
 */
#include "BroadcasterConnection.h"

#include "frmLinkwell.h"
#include "LoadSteps.h"
#include "SecurityLogin.h"
#include "SessionHost.h"
#include "base/ErrorInfo.h"
#include "base/ServerAddress.h"
#include "base/Texts.h"
#include "base/Trace.h"
#include "base/Version.h"
#include "base/Wait.h"
#include "state/ConsoleState.h"

#include "LinkwellEnums.h"

#include <QDateTime>
#include <QPointer>

#include <algorithm>
#include <limits>

namespace {

const QString kLoad = QStringLiteral("Info [frmControl][Form_Load] ");

// Field 1 read as a number is 0.
bool isZero(const QStringList& reply)
{
    // An empty reply or one that is not a number does not count as 0. toLongLong() also returns 0
    // when it fails, so ok has to be tested: " 0 " gives true, "" and "x" give false.
    if (reply.isEmpty())
        return false;
    bool ok = false;
    const qint64 v = reply.first().trimmed().toLongLong(&ok);
    return ok && v == 0;
}

}  // namespace

BroadcasterConnection::BroadcasterConnection(ConsoleState& state, frmLinkwell& linkwell, UserInterface& ui,
                                             SessionHost& host, const SessionTimings& timings, QObject* parent)
    : QObject(parent), m_state(state), m_linkwell(linkwell), m_ui(ui), m_host(host), m_timings(timings)
{
}

// ---------------------------------------------------------------- helpers

qzlLinkwell& BroadcasterConnection::link() const
{
    // The control is looked up on each call, since DiscardControl() can take it away between
    // steps. A missing one becomes a ConsoleError instead of a null dereference.
    qzlLinkwell* link = m_state.link();
    if (!link)
        throw ConsoleError(ConsoleError::ObjectNotSet, QStringLiteral("[frmControl]"),
                           QStringLiteral("Object variable or With block variable not set"));
    return *link;
}

void BroadcasterConnection::setConnectionParameters(qzlLinkwell& link, qint16 timeOut) const
{
    // Has to run before ConnectToServer(). The address is parsed anew each time, so a system
    // changed in the settings dialog is used at the next attempt.
    const ServerAddress address = ServerAddress::parse(m_state.currentSystem);
    link.setServer(address.host);
    link.setPort(address.port);
    link.setNodeName(QStringLiteral("Supervisor"));
    link.setTimeOut(timeOut);
    link.setConnectTimeoutMs(m_timings.connectTimeoutMs);
}

bool BroadcasterConnection::waitForNodeId(qzlLinkwell& link) const
{
    // The guard turns null if the control is deleted during the wait. That ends the wait at once,
    // and the last test makes the result false instead of reading a deleted object.
    QPointer<qzlLinkwell> guard(&link);
    return Wait::until([&guard] { return !guard || guard->NodeID() != 0; }, m_timings.nodeIdTimeoutMs) && guard;
}

void BroadcasterConnection::status(const QString& text)
{
    m_ui.setSplashStatus(text);
}

void BroadcasterConnection::DiscardControl()
{
    // The shared pointer is cleared before the unload, so code that asks m_state for the link does
    // not get a control on its way out.
    m_state.setLink(nullptr);
    m_linkwell.unload();
}

void BroadcasterConnection::Close()
{
    // Set before the disconnect and not cleared by any method here. RefreshBCConnection() and
    // Reconnect() test it after their pause and then load no new control.
    m_closed = true;
    if (qzlLinkwell* control = m_state.link(); control && control->Connected())
        control->DisconnectFromServer();
}

// ---------------------------------------------------------------- the initial load's connection

BroadcasterConnection::LoadLogOn BroadcasterConnection::ConnectForLoad()
{
    LoadSteps::run(m_ui, [&] {
        trace(kLoad + QStringLiteral("About to load Linkwell."));
        m_state.setLink(m_linkwell.load());
        m_ui.setBusyPointer(true);
        m_ui.showSplash(ConsoleVersion::splashText());
        if (m_state.halberdMode)
            m_ui.setSplashProductName(text(6162));
    });

    // Starts as a failure, so if the step below ends before ConnectToServer() has returned, the
    // load takes the failure path.
    qint16 rc = qzlLinkwell::ConnectInvalidState;
    LoadSteps::run(m_ui, [&] {
        trace(kLoad + QStringLiteral("Connecting to Broadcaster...( ") + m_state.currentSystem + u')');
        status(text(6163));
        setConnectionParameters(link(), m_timings.loadTimeOut);
        rc = link().ConnectToServer();
    });
    LoadSteps::run(m_ui, [&] {
        trace(kLoad + QStringLiteral("Connected to Broadcaster. Logging In..."));
        status(text(6164));
    });
    // A connection without a node number is no connection.
    if (rc == qzlLinkwell::ConnectOk && m_state.link() && !waitForNodeId(link())) {
        trace(kLoad + QStringLiteral("No node number assigned within ") +
              QString::number(m_timings.nodeIdTimeoutMs / 1000) + QStringLiteral(" seconds."));
        // Replaces ConnectOk, so a missing node number goes through the same trace, status and
        // settings dialog as a failed connection.
        rc = NoNodeNumber;
    }

    if (rc != qzlLinkwell::ConnectOk) {
        trace(kLoad + QStringLiteral("Connection to Broadcaster Failed. RC:") + QString::number(rc));
        status(text(6167));
        // afterLoadError() has discarded the control by the time it returns, so a caller that gets
        // TryAgain can call ConnectForLoad() again and it loads a new one.
        if (afterLoadError(m_timings.pauseOneSecondMs))
            return LoadLogOn::TryAgain;
        emit shutDownRequested();
        return LoadLogOn::Ended;
    }

    LoadSteps::run(m_ui, [&] {
        const QStringList reply = link().SendCommand(nstAgentLogon, {1, 0, 4, QStringLiteral("Supervisor")});
        if (isZero(reply)) {
            trace(kLoad + QStringLiteral("Logon to Broadcaster successful."));
            status(text(6165));
            const QStringList server = link().SendCommand(nstAgentLogon, {172});
            m_state.halberdMode = Fields::toBoolean(Fields::at(server, 16));
        } else {
            // A refused log-on does not end the load: it is shown for the pause, and the steps go
            // on to the PIN check, which decides between Validated and failure.
            m_ui.beep();
            status(text(6166));
            Wait::milliseconds(m_timings.pauseTwoSecondsMs);
        }
    });

    LoadSteps::run(m_ui, [&] { takeServerClockOffset(); });

    // The log-in box runs only in mode 1, and its outcome is read back from the same setting.
    if (m_state.settings.securityMode == 1 && !securityLogIn()) {
        m_ui.closeSplash();
        emit closeRequested();
        return LoadLogOn::Ended;
    }

    QStringList reply;
    LoadSteps::run(m_ui, [&] {
        status(text(6169));
        // Only the trace gets the masked PIN; the command below sends the real one.
        trace(kLoad + QStringLiteral("Validating SubSystem PIN information... (") +
              Trace::mask(m_state.settings.ssPin) + u')');
        reply = LoadSteps::callControlRequest(2001, [&] {
            return link().SendCommand(nstControl, {227, 4, m_state.settings.ssPin, link().NodeID(), 0, QString()});
        });
    });
    // value() gives an empty string for a missing field, so an empty reply counts as a refused
    // PIN. The text has to be exactly "0", unlike in isZero(), which would also take "00".
    if (reply.value(0) == QLatin1String("0")) {
        LoadSteps::run(m_ui, [&] {
            trace(kLoad + QStringLiteral("SSID: ") + reply.value(1) + QStringLiteral(" Tenant: ") + reply.value(2));
            m_state.subSystemId = Fields::toByte(Fields::at(reply, 1));
            m_state.tenantName = reply.value(2);
            // The tenant is appended to the caption only after a valid PIN, so attempts that end
            // in TryAgain add nothing to it.
            m_state.setCaption(m_state.caption() + QStringLiteral(" [") + m_state.tenantName + u']');
        });
        return LoadLogOn::Validated;
    }

    trace(kLoad + QStringLiteral("Invalid SubSystem PIN. Validation Failed. SSPIN: ") +
          Trace::mask(m_state.settings.ssPin));
    status(text(6170));
    if (afterLoadError(m_timings.pauseTwoSecondsMs))
        return LoadLogOn::TryAgain;
    emit closeRequested();
    return LoadLogOn::Ended;
}

// The server clock offset: whole seconds from the local now to ServerNow.
void BroadcasterConnection::takeServerClockOffset()
{
    // Local 10:00:00 and server 10:00:05 give +5; a server that is behind gives a negative offset.
    // The clamp keeps a difference beyond the 32-bit range from wrapping to a wrong value or sign
    // in the cast.
    const QDateTime server = m_host.ServerNow();
    const qint64 offset = m_state.clock().localNow().secsTo(server);
    m_state.clock().setServerOffsetSeconds(qint32(
        std::clamp<qint64>(offset, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max())));
}

// The security log-in of security mode 1. Returns false when it was
// cancelled (security mode 3): the console then closes.
bool BroadcasterConnection::securityLogIn()
{
    LoadSteps::run(m_ui, [&] {
        // The busy pointer is off while the user works in the box and on again for the rest of the
        // load. login is local to this step, so a box still open is closed before it goes out of
        // scope.
        m_ui.setBusyPointer(false);
        status(text(6168));
        SecurityLogin login(m_state, m_ui);
        m_ui.runSecurityLogin(login);
        if (!login.isClosed())
            login.closeBox();
        m_ui.setBusyPointer(true);
    });
    return m_state.settings.securityMode != 3;
}

// After a failed connection or PIN: the pause, the control discarded, the
// settings dialog. True when the user saved there.
bool BroadcasterConnection::afterLoadError(int pauseMs)
{
    // The pause comes first, to leave the error text on the splash screen long enough to be read.
    // The old control goes before the dialog, where the system to connect to may change.
    Wait::milliseconds(pauseMs);
    m_ui.closeSplash();
    DiscardControl();
    m_ui.setBusyPointer(false);
    return m_ui.runSettingsDialog(SettingsDialogMode::AfterError, m_state.settings, m_state.currentSystem);
}

// ---------------------------------------------------------------- log-on and refresh

bool BroadcasterConnection::LogOnToBroadcaster()
{
    // With running false, Ended comes only from a failed connection. A refused log-on or PIN is
    // returned as LoggedOn, so true does not mean that the server accepted either.
    return logOn(false, true) != LogOnResult::Ended;
}

// The log-on of LogOnToBroadcaster. A running console (`running`) never
// opens the settings dialog nor closes itself: a failure is returned for the
// reconnection to try again. `notices` shows the progress in the message
// window, as the menu does; the reconnection's own attempts show it on the
// bar instead.
BroadcasterConnection::LogOnResult BroadcasterConnection::logOn(bool running, bool notices)
{
    if (notices)
        emit m_state.noticeRequested(text(6163), false);
    // Throws when no control is loaded, which is why RefreshBCConnection() and Reconnect() load
    // one just before they come here.
    qzlLinkwell& control = link();
    setConnectionParameters(control, m_timings.logOnTimeOut);
    const qint16 rc = control.ConnectToServer();
    if (notices)
        emit m_state.noticeRequested(text(6164), false);
    if (rc != qzlLinkwell::ConnectOk) {
        trace(QStringLiteral("Info [frmControl][LogOnToBroadcaster] Connection to Broadcaster Failed. RC:") +
              QString::number(rc));
        if (running) {
            if (notices)
                emit m_state.noticeRequested(text(6167), true);
            return LogOnResult::ConnectFailed;
        }
        emit m_state.noticeRequested(text(6167), true);
        Wait::milliseconds(m_timings.pauseOneSecondMs);
        // control refers to the discarded object from here on, so the rest of this branch must not
        // use it.
        DiscardControl();
        m_ui.setBusyPointer(false);
        emit m_state.mousePointerRestored();
        m_ui.runSettingsDialog(SettingsDialogMode::AfterError, m_state.settings, m_state.currentSystem);
        emit closeRequested();
        return LogOnResult::Ended;
    }
    // Unlike in ConnectForLoad(), a missing node number is thrown and not returned, also when
    // running is true. Callers of Reconnect() therefore have to expect an exception besides the
    // results.
    if (!waitForNodeId(control))
        throw ConsoleError(NoNodeNumberError, QStringLiteral("[frmControl][LogOnToBroadcaster]"),
                           QStringLiteral("The Broadcaster at %1 accepted the connection but assigned no node "
                                          "number within %2 seconds.")
                               .arg(m_state.currentSystem)
                               .arg(m_timings.nodeIdTimeoutMs / 1000));

    const QStringList logon = control.SendCommand(
        nstAgentLogon, {1, 1, 0, QStringLiteral("Supervisor"), control.LocalHostName(), ConsoleVersion::logOnText(),
                        m_state.settings.loginName});
    if (!isZero(logon)) {
        // The connection stays open after a refusal. Neither the health record nor the PIN check
        // below is reached, whichever result is returned.
        m_ui.beep();
        if (notices || !running)
            emit m_state.noticeRequested(text(6166), true);
        if (running)
            return LogOnResult::LogOnRefused;
        Wait::milliseconds(m_timings.pauseTwoSecondsMs);
        return LogOnResult::LoggedOn;
    }
    if (notices) {
        emit m_state.noticeRequested(text(6165), false);
        emit m_state.noticeClosed();
    }
    // Recorded before the PIN is checked, so a refused PIN still leaves the connection noted as
    // made.
    m_state.health.connected(m_state.currentSystem, m_state.clock().localNow());

    const QStringList pin = control.SendCommand(
        nstControl, {227, 4, m_state.settings.ssPin, control.NodeID(), -1, m_state.settings.loginName});
    if (Fields::toLong(Fields::at(pin, 0)) != 0) {
        // The connection is up but the server no longer takes the PIN.
        m_state.AddSysMsg(text(6170));
        return running ? LogOnResult::PinRefused : LogOnResult::LoggedOn;
    }
    // Sent only after the PIN was accepted. subSystemId is the one stored by ConnectForLoad();
    // this log-on does not take it again from the reply.
    control.SendMessage(nstAgentServer, {227, 4, m_state.subSystemId, control.NodeID(), m_state.settings.loginName});
    return LogOnResult::LoggedOn;
}

bool BroadcasterConnection::RefreshBCConnection()
{
    // The old control is disconnected while m_state still holds it, since DiscardControl() clears
    // that pointer.
    if (qzlLinkwell* old = m_state.link())
        old->DisconnectFromServer();
    DiscardControl();
    Wait::milliseconds(m_timings.pauseOneSecondMs);
    // Close() may have been called during the pause; going on would connect a console that is
    // shutting down.
    if (m_closed)
        return false;
    m_state.setLink(m_linkwell.load());
    return LogOnToBroadcaster();
}

BroadcasterConnection::LogOnResult BroadcasterConnection::Reconnect(bool notices)
{
    if (qzlLinkwell* old = m_state.link())
        old->DisconnectFromServer();
    DiscardControl();
    Wait::milliseconds(m_timings.pauseOneSecondMs);
    // Ended means here that the console was closed during the pause. logOn() does not return it
    // when running is true, so the caller can take it as the sign to stop trying.
    if (m_closed)
        return LogOnResult::Ended;
    m_state.setLink(m_linkwell.load());
    return logOn(true, notices);
}
