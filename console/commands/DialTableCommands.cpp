/*
 * Turns the dial table menu's choices into messages to the server for the campaign of the current
 * row. Refresh, TimeZone and ResetDial first go through rowCampaign and do nothing when it gives
 * 0, while RefreshAll needs no row. The three that send do so inside an ActionScope, which is
 * marked failed before the error is logged, so no exception from the sending reaches the menu.
 * TimeZone also leaves a pending campaign and a busy pointer behind for the answer to clear.
 */
#include "DialTableCommands.h"

#include "ActionScope.h"
#include "CommandHost.h"
#include "CommandSupport.h"
#include "base/ErrorInfo.h"
#include "base/Texts.h"
#include "protocol/MessageCodes.h"
#include "state/ConsoleState.h"

using namespace CommandSupport;

namespace {
constexpr int FirstDialRow = 2;  // captions and the hidden row of field numbers above
}

qint32 DialTableCommands::rowCampaign() const
{
    const GridModel& grid = m_state.grdDialFiles;
    const int row = grid.currentRow();
    if (row < FirstDialRow || row >= grid.Rows())
        return 0;
    // The column is looked up through text 6501 instead of a fixed position because the dial
    // table's columns can be dragged.
    const int col = grid.colIndex(text(6501));
    if (col < 0)
        return 0;
    return Fields::toLong(grid.text(row, col).trimmed());
}

void DialTableCommands::Refresh()
{
    ActionScope action(m_state, Actions::Command::DialRefresh);
    try {
        const qint32 campaign = rowCampaign();
        if (campaign == 0)
            return;
        action.setTarget(campaignTarget(m_state, campaign));
        QVariantList message{qint16(ToServer::DialResetByCategory), campaign};
        // With every flag zero, message 90 asks for the campaign's statistics and resets no
        // records.
        for (int i = 0; i < 10; ++i)
            message << qint16(0);
        sendMessage(m_state, nstControl, message);
    } catch (...) {
        action.failed();
        logFailure(m_state, QStringLiteral("mnuDialRefresh_Click"));
    }
}

void DialTableCommands::RefreshAll()
{
    ActionScope action(m_state, Actions::Command::DialRefreshAll);
    try {
        sendMessage(m_state, nstControl, {qint16(ToServer::DialStatsRequest), false});
    } catch (...) {
        action.failed();
        logFailure(m_state, QStringLiteral("mnuDialRefreshAll_Click"));
    }
}

void DialTableCommands::TimeZone()
{
    ActionScope action(m_state, Actions::Command::TimeZone);
    try {
        const qint32 campaign = rowCampaign();
        if (campaign == 0)
            return;
        action.setTarget(campaignTarget(m_state, campaign));
        // Remembered first: the answer may arrive while the message is being sent.
        m_state.pendingTimeZoneCampaign = campaign;
        m_host.setBusyPointer(true);
        try {
            sendMessage(m_state, nstControl, {qint16(ToServer::TimeZoneRequest), campaign});
        } catch (...) {
            // Cleared only while it still holds this campaign: a later request may have put its
            // own there during the send.
            if (m_state.pendingTimeZoneCampaign == campaign)
                m_state.pendingTimeZoneCampaign = 0;
            m_host.setBusyPointer(false);
            // Passed on so that the outer handler marks the action failed and logs it.
            throw;
        }
    } catch (...) {
        action.failed();
        logFailure(m_state, QStringLiteral("mnuTimeZone_Click"));
    }
}

bool DialTableCommands::ResetDial(const std::function<void(qint32)>& open)
{
    if (m_state.viewOnly() || m_state.settings.denyResetDial)
        return false;
    try {
        const qint32 campaign = rowCampaign();
        if (campaign == 0)
            return false;
        if (m_state.authenticating()) {
            const clsProject* project = m_state.mobjProjects.Find(campaign);
            if (!project || !project->Authorized())
                return false;
        }
        // Called inside the try, so a failure while the dialog opens is logged and reported as
        // false too.
        open(campaign);
        return true;
    } catch (...) {
        logFailure(m_state, QStringLiteral("mnuDialResetDial_Click"));
        return false;
    }
}
