#pragma once

#include "SessionTimings.h"

#include <QObject>

class ConsoleState;
class frmLinkwell;
class qzlLinkwell;
class SessionHost;
class UserInterface;

// The console's connection to the Broadcaster: connecting, the log-on, the
// SubSystem PIN, the security log-in, Refresh Connection and the watchdog's
// reconnect. Every connection takes a new control from frmLinkwell and a
// replaced control is discarded with it; the current one is the state's
// link() (qzlLinkwell1).
//
// At start-up a connection that fails opens the settings dialog; when that
// ends the program the connection asks for it with closeRequested() or
// shutDownRequested() and the caller's call returns false or Ended. A running
// console reconnects through Reconnect(), which never does either.
class BroadcasterConnection : public QObject
{
    Q_OBJECT

public:
    // Connect result used when the Broadcaster accepted the connection but
    // never assigned a node number within the time-out.
    static constexpr qint16 NoNodeNumber = 2;
    // Failure of the connect-and-log-on routine in the same case.
    static constexpr qint64 NoNodeNumberError = 0x80040000LL + 2010;

    BroadcasterConnection(ConsoleState& state, frmLinkwell& linkwell, UserInterface& ui, SessionHost& host,
                          const SessionTimings& timings, QObject* parent = nullptr);

    // The initial load's connection and identity: loads the control, shows
    // the splash, connects, logs on (command 1, then 172 for Halberd mode),
    // takes the server clock offset, runs the security log-in in security
    // mode 1 and validates the SubSystem PIN (command 227). TryAgain: the
    // connection or the PIN failed and the user saved the settings.
    enum class LoadLogOn { Validated, TryAgain, Ended };
    LoadLogOn ConnectForLoad();

    // Connects the current control and logs on with the full identity,
    // validates the PIN and announces the supervisor to AgentServer. Returns
    // false when the connection failed and the program was ended; throws
    // when a command fails.
    bool LogOnToBroadcaster();
    // Replaces the control by a new one and runs LogOnToBroadcaster.
    // Returns false when the program was ended (or the console closed while
    // it waited); throws when a command fails.
    bool RefreshBCConnection();

    // The reconnection of a running console (Reconnector): as
    // RefreshBCConnection, but a failure is returned, never answered with
    // the settings dialog or the close of the window. Throws when a command
    // fails. `notices` shows the progress in the message window (the menu).
    enum class LogOnResult { LoggedOn, ConnectFailed, LogOnRefused, PinRefused, Ended };
    LogOnResult Reconnect(bool notices);

    // The console closes: the control is disconnected when it reports
    // Connected, and no control is loaded again.
    void Close();
    bool isClosed() const { return m_closed; }
    // Drops the control and unloads frmLinkwell.
    void DiscardControl();

signals:
    // The connection failed and the settings dialog has closed: the main
    // window closes and the program ends.
    void closeRequested();
    // The same during the load, before anything of the window was shown:
    // the program ends.
    void shutDownRequested();

private:
    qzlLinkwell& link() const;
    void setConnectionParameters(qzlLinkwell& link, qint16 timeOut) const;
    bool waitForNodeId(qzlLinkwell& link) const;
    void status(const QString& text);
    void takeServerClockOffset();
    bool securityLogIn();  // false: the log-in was cancelled
    bool afterLoadError(int pauseMs);
    LogOnResult logOn(bool running, bool notices);

    ConsoleState& m_state;
    frmLinkwell& m_linkwell;
    UserInterface& m_ui;
    SessionHost& m_host;
    const SessionTimings& m_timings;
    bool m_closed = false;
};
