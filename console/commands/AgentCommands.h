#pragma once

#include <QtGlobal>

class CommandHost;
class ConsoleState;

// The supervisor's commands on agents, from the agent grids' context menus:
// logging the selected agents on to a running campaign or off, forcing an
// agent down, and killing the connection of an inactive agent. Each sends
// messages without waiting; what changes comes back as agent messages. The
// agents are read from the grids' rows (the selection and the current row
// of the core's agent grids), their columns found by caption.
//
// Nothing here runs in View Only. Every command is recorded in the action
// log; Force Agent Down, Kill Agent Connection and a LogOff of several
// agents ask first through the host (when one is given and the
// ConfirmActions setting is on).
class AgentCommands
{
public:
    explicit AgentCommands(ConsoleState& state, CommandHost* host = nullptr) : m_state(state), m_host(host) {}

    // A campaign item of the agent menu: message 28 on route 5 (agent ID,
    // campaign, 0) for every selected agent of the active grid, each logged.
    // Returns the number of messages sent.
    int LogOn(qint32 projectID);
    // LogOff: message 29 on route 8 with the login of every selected agent
    // of the active grid, each logged. Returns the number sent.
    int LogOff();
    // Force Agent Down: message 145 on route 5 with the login of the active
    // grid's current row.
    void ForceAgentDown();
    // Kill Agent Connection: message 94 on route 3 with the campaign of the
    // inactive grid's current row ("0" when it is none) and its login.
    void KillAgentConnection();

private:
    ConsoleState& m_state;
    CommandHost* m_host;
};
