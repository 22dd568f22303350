/*
 * Runs the session's life from load to shutdown. Load goes live only when the initial load
 * succeeds and nothing closed the session meanwhile. Close saves the layout, stops the session's
 * work and ends in shutDown, which the connection and the load can also reach directly by signal.
 * The closed and shut-down flags make repeated requests harmless, so the final signal goes out
 * once.
 */
#include "Session.h"

#include "SessionHost.h"
#include "base/ErrorInfo.h"
#include "base/Settings.h"
#include "base/Trace.h"
#include "state/ConsoleState.h"

Session::Session(ConsoleState& state, frmLinkwell& linkwell, UserInterface& ui, SessionHost& host,
                 SessionTimings timings, QObject* parent)
    : QObject(parent),
      m_state(state),
      m_ui(ui),
      m_host(host),
      m_timings(timings),
      m_connection(state, linkwell, ui, host, m_timings),
      m_load(state, ui, host, m_connection, m_timings),
      m_reconnector(state, m_connection, host, m_timings)
{
    connect(&m_connection, &BroadcasterConnection::closeRequested, this, &Session::Close);
    connect(&m_connection, &BroadcasterConnection::shutDownRequested, this, &Session::shutDown);
    connect(&m_load, &InitialLoad::shutDownRequested, this, &Session::shutDown);
}

Session::~Session() = default;

Session::LoadResult Session::Load()
{
    m_loading = true;
    m_live = false;
    // Clears the loading flag on every exit, a throw from Run included. It acts only at return, so
    // directly connected wentLive slots still see isLoading() true.
    struct Reset
    {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_loading};
    if (!m_load.Run() || m_closed)
        return LoadResult::Ended;
    m_live = true;
    m_reconnector.start();
    emit wentLive();
    return LoadResult::Live;
}

void Session::Close()
{
    if (m_closed)
        return;
    // Set before any other work, so a close request raised by the steps below returns at once.
    m_closed = true;
    m_reconnector.stop();
    trace(QStringLiteral("Start [frmControl][Form_Unload]"));

    // The layout, as the window reports it or as it was at start.
    const WindowLayout layout = m_ui.currentLayout().value_or(m_startLayout);
    // A failed save is only traced, so the disconnect and shutdown below still happen.
    try {
        using Settings::Key;
        Settings::Changes()
            .set<Key::Top>(layout.top)
            .set<Key::Left>(layout.left)
            .set<Key::Width>(layout.width)
            .set<Key::Height>(layout.height)
            .set<Key::IsMaximized>(layout.maximized)
            .set<Key::Proj1VertLeft>(layout.proj1VertLeft)
            .set<Key::Proj1HorzTop>(layout.proj1HorzTop)
            .set<Key::Proj2HorzTop>(layout.proj2HorzTop)
            .set<Key::AgentHTop>(layout.agentHTop)
            .write();
        m_host.SaveGridLayouts();
    } catch (...) {
        const ErrorInfo e = errorInfo(std::current_exception());
        trace(QStringLiteral("Error: [frmControl][Form_Unload] ") + e.numberAndDescription());
    }

    m_host.StopTimers();
    m_connection.Close();
    m_host.StopWallboard();
    m_state.loadComplete = false;
    m_state.callEvents = false;
    m_live = false;
    shutDown();
}

void Session::shutDown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    // Makes a later Close return early: on this direct path no layout is saved.
    m_closed = true;
    m_host.StopTimers();
    m_connection.Close();
    m_connection.DiscardControl();
    emit shutDownRequested();
}
