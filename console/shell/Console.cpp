#include "Console.h"

#include "UserInterface.h"
#include "events/ConsoleState.h"

Console::Console(UserInterface& ui, SessionTimings timings, Clock* clock, QObject* parent)
    : QObject(parent),
      m_ui(ui),
      m_state(std::make_unique<ConsoleState>(clock ? *clock : Clock::shared())),
      m_session(std::make_unique<Session>(*m_state, m_linkwell, ui, timings))
{
    wire();
}

Console::~Console()
{
    // The control goes first: nothing may reach the state while it is taken down.
    m_state->setLink(nullptr);
    m_linkwell.unload();
}

void Console::wire()
{
    ConsoleState& state = *m_state;
    Session& session = *m_session;

    // Server messages 110 and 145 close the window.
    connect(&state, &ConsoleState::shutdownRequested, this, [this] { close(); });
    // A connection the server dropped delivers no statistics any more: the
    // refresh watchdog is told so and reconnects.
    connect(&m_linkwell, &frmLinkwell::Disconnected, this, [&state] { state.campaignStatsFlag = false; });
    connect(&session, &Session::shutDownRequested, this, &Console::ended);
}

Session::LoadResult Console::load()
{
    return m_session->InitialLoad();
}

void Console::close()
{
    m_session->Close();
}
