#include "AgentCommands.h"

#include "ActionScope.h"
#include "CommandSupport.h"
#include "base/Texts.h"
#include "protocol/MessageCodes.h"
#include "state/ConsoleState.h"
#include "views/AgentFields.h"

using namespace CommandSupport;

namespace {

// The text of a row's cell in the column with the field's caption; throws
// std::out_of_range when the row or the column is not there.
QString cellOf(const AgentGridModel& grid, int row, int field)
{
    // Looking the column up by caption keeps this independent of the column order.
    return grid.text(row, grid.colIndex(AgentFields::caption(field)));
}

Actions::Target agentTarget(const AgentGridModel& grid, int row)
{
    Actions::Target t;
    t.kind = Actions::TargetKind::Agent;
    try {
        t.id = cellOf(grid, row, AgentFields::AgentID).trimmed();
        t.name = cellOf(grid, row, AgentFields::Login).trimmed();
    } catch (...) {
        // a row without the columns: the target stays as far as it is known
    }
    return t;
}

void refusedInViewOnly(ConsoleState& state, Actions::Command command)
{
    ActionScope(state, command).refused(ActionRules::viewOnly());
}

}  // namespace

int AgentCommands::LogOn(qint32 projectID)
{
    if (m_state.viewOnly()) {
        refusedInViewOnly(m_state, Actions::Command::LogOn);
        return 0;
    }
    int sent = 0;
    const QString campaign = Actions::describe(campaignTarget(m_state, projectID));
    const AgentGridModel& grid = m_state.grdActiveAgents;
    for (int row : grid.selectedRows()) {
        // One record per agent, each with its own outcome.
        Actions::Target target = agentTarget(grid, row);
        target.campaign = campaign;
        ActionScope action(m_state, Actions::Command::LogOn, target);
        try {
            const QString agentID = cellOf(grid, row, AgentFields::AgentID);
            const QString login = cellOf(grid, row, AgentFields::Login);
            sendMessage(m_state, nstAgentServer, {qint16(ToServer::AgentLogOnCampaign), agentID, projectID, qint16(0)});
            ++sent;
            m_state.AddSysMsg(QStringLiteral("LogOn Command sent to ") + login + QStringLiteral(". PID: ")
                              + QString::number(projectID));
        } catch (...) {
            action.failed();
            logFailure(m_state, QStringLiteral("mnuCampaignList_Click"));
            break;
        }
    }
    return sent;
}

int AgentCommands::LogOff()
{
    if (m_state.viewOnly()) {
        refusedInViewOnly(m_state, Actions::Command::LogOff);
        return 0;
    }
    int sent = 0;
    const AgentGridModel& grid = m_state.grdActiveAgents;
    QList<qint32> agents;
    QStringList logins;
    for (int row : grid.selectedRows()) {
        if (const clsAgent* agent = grid.agentAt(row)) {
            agents << agent->AgentID();
            logins << agentTarget(grid, row).name;
        }
    }
    if (agents.size() > 1
        && !confirmAction(m_state, m_host, text(7325).arg(agents.size()).arg(logins.join(QStringLiteral(", ")))))
        return 0;
    for (qint32 agent : agents) {
        // Looked up again: the list may have changed while the question was open.
        const int row = grid.agentRow(agent);
        if (row < 0)
            continue;
        ActionScope action(m_state, Actions::Command::LogOff, agentTarget(grid, row));
        try {
            const QString login = cellOf(grid, row, AgentFields::Login);
            sendMessage(m_state, nstAgentLogon, {qint16(ToServer::AgentLogOff), login});
            ++sent;
            m_state.AddSysMsg(QStringLiteral("LogOff Command sent to ") + login);
        } catch (...) {
            action.failed();
            logFailure(m_state, QStringLiteral("mnuLogOff_Click"));
            break;
        }
    }
    return sent;
}

void AgentCommands::ForceAgentDown()
{
    if (m_state.viewOnly())
        return refusedInViewOnly(m_state, Actions::Command::ForceAgentDown);
    const AgentGridModel& grid = m_state.grdActiveAgents;
    if (!grid.agentAt(grid.currentRow()))
        return;  // the agent has left the list meanwhile
    ActionScope action(m_state, Actions::Command::ForceAgentDown, agentTarget(grid, grid.currentRow()));
    if (!confirmAction(m_state, m_host, text(7323).arg(action.target().name, action.target().id)))
        return action.cancel();
    try {
        // The question may have let the list change: the agent is looked up again.
        const int row = grid.agentRow(action.target().id.toInt());
        if (row < 0)
            return action.refused(text(7349));
        const QString login = cellOf(grid, row, AgentFields::Login);
        sendMessage(m_state, nstAgentServer, {qint16(ToServer::ForceAgentDown), login});
    } catch (...) {
        action.failed();
        logFailure(m_state, QStringLiteral("mnuForceAgentDown_Click"));
    }
}

void AgentCommands::KillAgentConnection()
{
    if (m_state.viewOnly())
        return refusedInViewOnly(m_state, Actions::Command::KillAgentConnection);
    const AgentGridModel& grid = m_state.grdInactiveAgents;
    if (!grid.agentAt(grid.currentRow()))
        return;
    ActionScope action(m_state, Actions::Command::KillAgentConnection, agentTarget(grid, grid.currentRow()));
    if (!confirmAction(m_state, m_host, text(7324).arg(action.target().name, action.target().id)))
        return action.cancel();
    try {
        const int row = grid.agentRow(action.target().id.toInt());
        if (row < 0)
            return action.refused(text(7349));
        const QString login = cellOf(grid, row, AgentFields::Login);
        QString project = cellOf(grid, row, AgentFields::ProjectID);
        if (!isNumeric(project))
            project = QStringLiteral("0");
        sendMessage(m_state, nstControl, {qint16(ToServer::KillAgentConnection), project, login});
        m_state.AddSysMsg(QStringLiteral("KillAgentConnection command for ") + login
                          + QStringLiteral(" sent to Telephony Server."));
    } catch (...) {
        action.failed();
        logFailure(m_state, QStringLiteral("mnuKillAgentConnection_Click"));
    }
}
