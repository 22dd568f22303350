#pragma once

#include <QString>
#include <QStringList>

class ConsoleState;
class clsProjectSession;
namespace protocol {
class FieldView;
template <class Field>
struct BasicSessionStats;
using SessionStatsView = BasicSessionStats<FieldView>;
}

// Turns the two agent texts of the server into model changes: the full agent
// record (UpdateAgent3: the agent, its master campaign statistics and all its
// campaign statistics) and the short status text (UpdateAgentStatus). An
// agent lives in mobjActiveAgents while its status is not 0 and in
// mobjInactiveAgents otherwise; a record with the other kind of status moves
// it, and the agent grids are bound again when their list changed.
//
// Both catch their own failures, log them and never end the dispatcher's
// message.
class AgentUpdates
{
public:
    explicit AgentUpdates(ConsoleState& state) : m_state(state) {}

    // Agent record text: three sections separated by "$$$" (the agent's
    // comma-separated fields; the master campaign record; the campaign block,
    // lines of ";"-separated records separated by CR LF).
    void UpdateAgent3(const QString& text);

    // Agent status text: agent ID, Status, StatusString, sub-system ID, two
    // fields not read, and StatusStart when there are 7 or more fields.
    void UpdateAgentStatus(const QString& text);

    // Writes fields 0 to 52 of a campaign statistics record into a session and
    // its goal, and field 53 (the goal's AvgRevenue) when `withAvgRevenueGoal`
    // and the field is a number; marks the session dirty. Throws on a missing
    // field or one that does not convert (what was set before stays set).
    static void FillSession(clsProjectSession& session, const protocol::SessionStatsView& record,
                            bool withAvgRevenueGoal);

private:
    ConsoleState& m_state;
};
