/*
 * Turns rows of the agent grids into command messages for the servers. Each command gives up at
 * once in view-only mode, reads its cells through cellOf, and sends a message that starts with its
 * command code. LogOn and LogOff cover every selected row and return how many messages went out,
 * while the other two act on the grid's current row. Exceptions end the command and go to
 * logFailure instead of the caller.
 */
#include "AgentCommands.h"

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

}  // namespace

int AgentCommands::LogOn(qint32 projectID)
{
    // The 0 returned here looks the same to the caller as an empty selection.
    if (m_state.viewOnly())
        return 0;
    int sent = 0;
    try {
        const AgentGridModel& grid = m_state.grdActiveAgents;
        for (int row : grid.selectedRows()) {
            // Both cells are read before sending, so a missing column throws before this row's
            // message goes out.
            const QString agentID = cellOf(grid, row, AgentFields::AgentID);
            const QString login = cellOf(grid, row, AgentFields::Login);
            sendMessage(m_state, nstAgentServer, {qint16(ToServer::AgentLogOnCampaign), agentID, projectID, qint16(0)});
            // Counted before the system message, so a failure while reporting does not lose a
            // command already sent.
            ++sent;
            m_state.AddSysMsg(QStringLiteral("LogOn Command sent to ") + login + QStringLiteral(". PID: ")
                              + QString::number(projectID));
        }
    } catch (...) {
        // An exception abandons the remaining rows: if the second of three cannot be read, one
        // command has gone out and 1 is returned.
        logFailure(m_state, QStringLiteral("mnuCampaignList_Click"));
    }
    return sent;
}

int AgentCommands::LogOff()
{
    if (m_state.viewOnly())
        return 0;
    int sent = 0;
    try {
        const AgentGridModel& grid = m_state.grdActiveAgents;
        for (int row : grid.selectedRows()) {
            const QString login = cellOf(grid, row, AgentFields::Login);
            // The agent is identified by login here, whereas LogOn sends the AgentID cell.
            sendMessage(m_state, nstAgentLogon, {qint16(ToServer::AgentLogOff), login});
            ++sent;
            m_state.AddSysMsg(QStringLiteral("LogOff Command sent to ") + login);
        }
    } catch (...) {
        logFailure(m_state, QStringLiteral("mnuLogOff_Click"));
    }
    return sent;
}

void AgentCommands::ForceAgentDown()
{
    if (m_state.viewOnly())
        return;
    try {
        const AgentGridModel& grid = m_state.grdActiveAgents;
        // Checked before cellOf, which would throw for a missing row and have an ordinary
        // situation logged as a failure.
        if (!grid.agentAt(grid.currentRow()))
            return;  // the agent has left the list meanwhile
        const QString login = cellOf(grid, grid.currentRow(), AgentFields::Login);
        sendMessage(m_state, nstAgentServer, {qint16(ToServer::ForceAgentDown), login});
    } catch (...) {
        logFailure(m_state, QStringLiteral("mnuForceAgentDown_Click"));
    }
}

void AgentCommands::KillAgentConnection()
{
    if (m_state.viewOnly())
        return;
    try {
        // This command works on the inactive agents' grid, unlike the other three.
        const AgentGridModel& grid = m_state.grdInactiveAgents;
        const int row = grid.currentRow();
        if (!grid.agentAt(row))
            return;
        const QString login = cellOf(grid, row, AgentFields::Login);
        QString project = cellOf(grid, row, AgentFields::ProjectID);
        // An empty or non-numeric project cell is sent as "0", so the message keeps its three
        // fields and the login stays third.
        if (!isNumeric(project))
            project = QStringLiteral("0");
        sendMessage(m_state, nstControl, {qint16(ToServer::KillAgentConnection), project, login});
        // This records that the command was sent; no reply is awaited here.
        m_state.AddSysMsg(QStringLiteral("KillAgentConnection command for ") + login
                          + QStringLiteral(" sent to Telephony Server."));
    } catch (...) {
        logFailure(m_state, QStringLiteral("mnuKillAgentConnection_Click"));
    }
}
