#pragma once

#include "BroadcasterConnection.h"
#include "InitialLoad.h"
#include "Reconnector.h"
#include "SessionTimings.h"
#include "UserInterface.h"

#include <QObject>

class ConsoleState;
class frmLinkwell;
class SessionHost;

// The server session of the main window, from the load to the close: it
// holds the connection to the Broadcaster and the initial load, and closes
// the window (layout saved, control disconnected, program ended) when the
// user, the server or a failed connection asks for it.
class Session : public QObject
{
    Q_OBJECT

public:
    Session(ConsoleState& state, frmLinkwell& linkwell, UserInterface& ui, SessionHost& host,
            SessionTimings timings = {}, QObject* parent = nullptr);
    ~Session() override;

    BroadcasterConnection& connection() { return m_connection; }
    const SessionTimings& timings() const { return m_timings; }
    void setTimings(const SessionTimings& timings) { m_timings = timings; }

    // The window layout the console started with; the close writes it back
    // when the window reports none of its own.
    void setStartLayout(const WindowLayout& layout) { m_startLayout = layout; }
    const WindowLayout& startLayout() const { return m_startLayout; }

    enum class LoadResult { Live, Ended };
    // The initial load (the main window's load). The paths that end the
    // program on purpose close the session and return Ended; failures are
    // thrown (start-up shows them and ends the program).
    LoadResult Load();

    // The one reconnection path of the running console.
    Reconnector& reconnector() { return m_reconnector; }
    // The Refresh Connection menu: a reconnection now (nothing while one
    // runs). Returns whether the console is live again.
    bool RefreshConnection() { return m_reconnector.request(Reconnector::Reason::Manual); }

    // Closes the main window: saves the layout, releases the session,
    // disconnects and ends the program. Nothing is sent to the server.
    void Close();

    bool isLoading() const { return m_loading; }
    bool isLive() const { return m_live; }
    bool isClosed() const { return m_closed; }

signals:
    // The program must end (start-up's shut down).
    void shutDownRequested();
    // The load is complete and the console is live.
    void wentLive();

private:
    void shutDown();

    ConsoleState& m_state;
    UserInterface& m_ui;
    SessionHost& m_host;
    SessionTimings m_timings;
    BroadcasterConnection m_connection;
    InitialLoad m_load;
    Reconnector m_reconnector;
    WindowLayout m_startLayout;
    bool m_loading = false;
    bool m_live = false;
    bool m_closed = false;
    bool m_shutDown = false;
};
