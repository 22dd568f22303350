#include "CallIvrCommands.h"

#include "ActionScope.h"
#include "CommandSupport.h"
#include "base/Texts.h"
#include "protocol/MessageCodes.h"
#include "state/ConsoleState.h"

using namespace CommandSupport;

namespace {

constexpr int CallLineCol = 2;  // the call grids: call ID, type, line, start, number, status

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
    const int index = m_state.callMenuGrid == 1 ? 1 : 0;
    const GridModel& grid = m_state.grdActiveCalls[size_t(index)];
    const QString callID = cell(grid, grid.currentRow(), 0);
    const QString line = cell(grid, grid.currentRow(), CallLineCol).trimmed();
    Actions::Target target{Actions::TargetKind::Call, callID.trimmed(), {}, line, {}};
    bool lineNumber = false;
    if (const clsLine* l = m_state.lines.Find(qint16(line.toShort(&lineNumber))); lineNumber && l && l->ProjectID() != 0)
        target.name = campaignTarget(m_state, l->ProjectID()).name;
    ActionScope action(m_state, Actions::Command::Terminate, target);
    // A console that may only watch terminates no calls.
    if (m_state.viewOnly()) {
        action.refused(ActionRules::viewOnly());
        return false;
    }
    if (!isNumeric(callID)) {
        m_state.AddSysMsg(QStringLiteral("Cannot terminate call. Invalid CallID. CallID: ") + callID);
        action.refused(ActionRules::invalidCall(callID));
        return false;
    }
    const QString question = line.isEmpty() ? text(7328).arg(target.id)
                                            : text(7322).arg(target.id, line, target.name.isEmpty() ? QStringLiteral("-") : target.name);
    if (!confirmAction(m_state, m_host, question)) {
        action.cancel();
        return false;
    }
    try {
        // The call travels in the text field after TERM.
        sendMessage(m_state, nstAgents,
                    {qint16(ToServer::TerminateCall), qint16(2), QStringLiteral("TERM"), callID.trimmed(), true, false,
                     QString(), false, QString()});
        return true;
    } catch (...) {
        action.failed();
        logFailure(m_state, QStringLiteral("mnuTerminate_Click"));
        return false;
    }
}

void CallIvrCommands::ResetIvr()
{
    const GridModel& grid = m_state.grdIVRs;
    const QString routine = cell(grid, grid.currentRow(), 0);
    ActionScope action(m_state, Actions::Command::ResetIvr, {Actions::TargetKind::Ivr, routine, {}, {}, {}});
    if (m_state.viewOnly())
        return action.refused(ActionRules::viewOnly());
    if (routine.isEmpty())
        return;
    try {
        sendMessage(m_state, nstControl, {qint16(ToServer::ResetIvr), routine, quint8(m_state.subSystemId)});
    } catch (...) {
        action.failed();
        logFailure(m_state, QStringLiteral("mnuResetIVR_Click"));
    }
}

void CallIvrCommands::ResetAllIvrs()
{
    ActionScope action(m_state, Actions::Command::ResetAllIvrs);
    if (m_state.viewOnly())
        return action.refused(ActionRules::viewOnly());
    try {
        sendMessage(m_state, nstControl, {qint16(ToServer::ResetIvr), qint16(0), quint8(m_state.subSystemId)});
    } catch (...) {
        action.failed();
        logFailure(m_state, QStringLiteral("mnuResetAllIVRs_Click"));
    }
}

void CallIvrCommands::RefreshIvrLists()
{
    if (m_state.viewOnly())
        return ActionScope(m_state, Actions::Command::RefreshIvrLists).refused(ActionRules::viewOnly());
    refresh(false, "mnuRefreshIVRLists_Click");
}

void CallIvrCommands::RefreshIvrs()
{
    refresh(true, "mnuRefreshIVRs2_Click");
}

void CallIvrCommands::refresh(bool withSubSystem, const char* place)
{
    ActionScope action(m_state, withSubSystem ? Actions::Command::RefreshIvrs : Actions::Command::RefreshIvrLists);
    try {
        const qint32 node = nodeId(m_state);
        m_state.grdIVRs.clearRows();
        QVariantList message{qint16(ToServer::IvrRequest), node};
        if (withSubSystem)
            message << quint8(m_state.subSystemId);
        sendMessage(m_state, nstControl, message);
    } catch (...) {
        action.failed();
        logFailure(m_state, QLatin1String(place));
    }
}
