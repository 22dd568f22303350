#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// What the server session asks of the main window while it loads, goes live
// and closes: the views to set up and fill, the timers, the wallboard and
// the grid layouts. The console implements it over its updaters; the session
// itself only connects, asks the server and builds the model.
class SessionHost
{
public:
    virtual ~SessionHost() = default;

    // --- The window's load -----------------------------------------------------------------
    // Captions and layouts of every grid of the window; the status timer
    // starts here, as the window opens.
    virtual void SetUpGrids() = 0;
    // The server's current time (command 135 on a connected control).
    virtual QDateTime ServerNow() = 0;
    // The FirstName of the agent the refresh tick handled last (the "Agent:"
    // of the tick's error lines).
    virtual QString lastTickAgent() const { return {}; }

    // --- What the loaders hand over ------------------------------------------------------------
    // Draws the line grids and colours the call grids.
    virtual void ShowLines() = 0;
    // One row of a history page: added, rearranged, when the campaign is displayed.
    virtual void AddHistoryRow(qint32 campaignID, const QString& historyRow) = 0;
    // The hide-zero history option applied to the loaded rows.
    virtual void RefreshHistoryGrid() = 0;
    // One agent record (reply of command 185 for one agent).
    virtual void UpdateAgent3(const QString& agentText) = 0;
    // One CRC record by agent (command 190) and by campaign (command 183).
    virtual void UpdateAgentCRCGrid(const QStringList& fields) = 0;
    virtual void UpdateCRCGrid(const QStringList& fields) = 0;
    // The CRC totals once every record is in.
    virtual void RefreshCRCGrid() = 0;

    // --- Going live ------------------------------------------------------------------------------
    virtual void InitializeWarnings() = 0;
    virtual void ShowProjects() = 0;
    // Fills the agent grids and applies the agent view filter.
    virtual void ShowAgents() = 0;
    virtual void RestoreColumnWidths() = 0;
    // Message 50: the dial-table statistics of every campaign.
    virtual void RequestDialStats() = 0;
    // The campaign grids' columns widened to their texts.
    virtual void FitCampaignColumns() = 0;

    // --- Timers and wallboard --------------------------------------------------------------------
    virtual void StartRefreshTimer() = 0;  // tmrAgentUpdate, every 3,000 ms
    virtual void StartStatusTimer() = 0;   // tmrCallBack, every 500 ms
    virtual void StopTimers() = 0;
    virtual void StartWallboard() = 0;
    virtual void StopWallboard() = 0;

    // --- Resynchronisation after a reconnection ---------------------------------------------------
    // Applies one server message at once, past the queue (the
    // resynchronisation tells what changed as the server would have).
    virtual void ApplyMessage(const QStringList& message) = 0;
    // Applies the messages that were queued while they were held, in order.
    virtual void ReleaseMessages() = 0;
    // One row of a history page in place of its campaign's row (added when new).
    virtual void UpdateHistoryRow(qint32 campaignID, const QString& historyRow) = 0;
    // Every grid's redraw suspended (true) or resumed, so that what the
    // resynchronisation changes reaches each grid as one batched change.
    virtual void SuspendGridRedraw(bool suspend) = 0;

    // --- Close -----------------------------------------------------------------------------------
    // Column widths and orders of the grids.
    virtual void SaveGridLayouts() = 0;
};
