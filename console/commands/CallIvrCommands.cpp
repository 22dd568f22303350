/*
 * Reads the current row of the call or IVR grid where a command needs one, checks it, and sends
 * the matching request. Each command catches a failed send itself and logs it under a handler
 * name, so the failure does not reach the caller as an exception. The two refresh commands share
 * one helper, which empties the IVR grid before it asks for new lists.
 */
#include "CallIvrCommands.h"

#include "CommandSupport.h"
#include "protocol/MessageCodes.h"
#include "state/ConsoleState.h"

using namespace CommandSupport;

namespace {

QString cell(const GridModel& grid, int row, int col)
{
    // A negative row or a caption row fails the first test, so a missing selection reads as an
    // empty string, which ResetIvr takes as nothing to do.
    if (row < grid.FixedRows() || row >= grid.Rows() || col >= grid.Cols())
        return {};
    return grid.text(row, col);
}

}  // namespace

bool CallIvrCommands::Terminate()
{
    // A console that may only watch terminates no calls.
    if (m_state.viewOnly())
        return false;
    // Any value other than 1 means the first grid, which keeps the index at 0 or 1.
    const int index = m_state.callMenuGrid == 1 ? 1 : 0;
    const GridModel& grid = m_state.grdActiveCalls[size_t(index)];
    const QString callID = cell(grid, grid.currentRow(), 0);
    if (!isNumeric(callID)) {
        m_state.AddSysMsg(QStringLiteral("Cannot terminate call. Invalid CallID. CallID: ") + callID);
        return false;
    }
    try {
        // The call travels in the text field after TERM.
        sendMessage(m_state, nstAgents,
                    {qint16(ToServer::TerminateCall), qint16(2), QStringLiteral("TERM"), callID.trimmed(), true, false,
                     QString(), false, QString()});
        return true;
    } catch (...) {
        logFailure(m_state, QStringLiteral("mnuTerminate_Click"));
        return false;
    }
}

void CallIvrCommands::ResetIvr()
{
    if (m_state.viewOnly())
        return;
    const GridModel& grid = m_state.grdIVRs;
    const QString routine = cell(grid, grid.currentRow(), 0);
    if (routine.isEmpty())
        return;
    try {
        sendMessage(m_state, nstControl, {qint16(ToServer::ResetIvr), routine, quint8(m_state.subSystemId)});
    } catch (...) {
        logFailure(m_state, QStringLiteral("mnuResetIVR_Click"));
    }
}

void CallIvrCommands::ResetAllIvrs()
{
    if (m_state.viewOnly())
        return;
    try {
        sendMessage(m_state, nstControl, {qint16(ToServer::ResetIvr), qint16(0), quint8(m_state.subSystemId)});
    } catch (...) {
        logFailure(m_state, QStringLiteral("mnuResetAllIVRs_Click"));
    }
}

void CallIvrCommands::RefreshIvrLists()
{
    if (m_state.viewOnly())
        return;
    refresh(false, "mnuRefreshIVRLists_Click");
}

void CallIvrCommands::RefreshIvrs()
{
    refresh(true, "mnuRefreshIVRs2_Click");
}

void CallIvrCommands::refresh(bool withSubSystem, const char* place)
{
    try {
        // Fetched before the grid is cleared, so an exception here leaves the old rows standing. A
        // failed send comes after the clearing and leaves the grid empty.
        const qint32 node = nodeId(m_state);
        m_state.grdIVRs.clearRows();
        QVariantList message{qint16(ToServer::IvrRequest), node};
        if (withSubSystem)
            message << quint8(m_state.subSystemId);
        sendMessage(m_state, nstControl, message);
    } catch (...) {
        logFailure(m_state, QLatin1String(place));
    }
}
