#pragma once

#include "CampaignDrop.h"

#include <QString>

#include <functional>

class CommandHost;
class ConsoleState;
class clsProject;

// The supervisor's hand on the campaigns of the Campaigns view: Start, Pause
// and Stop of the campaign selected in grid 0, loading, unloading and
// grouping campaigns by dragging, Reset Stats and Flash Buffer. Every action
// is sent to CallControl (route 3); the console changes no campaign state
// itself, the server's state messages do. The buttons' enabled states are
// the console state's; the four busy flags keep an action from running twice
// while it waits for the server.
//
// In View Only nothing here does anything. In Authenticate mode Start,
// Pause, Stop, Flash Buffer and the drops onto a grid act only on authorized
// campaigns (for a child drop, the parent); other refusals end silently.
class CampaignControl
{
public:
    CampaignControl(ConsoleState& state, CommandHost& host) : m_state(state), m_host(host) {}

    // Start (cmdStart): command 44 for a loaded or stopped campaign, then 48
    // and message 59; command 47 for a paused one.
    void Start();
    // Pause (cmdPause): command 45 unless the campaign is paused.
    void Pause();
    // Stop (cmdStop): after a warning when agents are still in the campaign,
    // command 46 for a paused campaign, else 45 and, when it succeeds, 46.
    void Stop();

    // Whether an active agent is still in the campaign: as its secondary
    // campaign or its master session's campaign, in a status other than the
    // breaks (8 to 11).
    bool AgentsStillInCampaign(qint32 projectID) const;

    // A drop of a dragged campaign (see CampaignDrop::decide): a refusal is
    // shown in the message window; messages are sent under the busy pointer,
    // which stays on until the server's answer is applied.
    CampaignDrop::Decision Drop(CampaignDrop::Place source, CampaignDrop::Place target, int row);

    // Parameters: opens the campaign parameters dialog through `open` with
    // the campaign's ID. From the grids (mnugrdParameters, a double-click on
    // grid 0 or 1) the campaign is the selected row of grid 0, under the
    // Parameters busy flag; from the list (mnulstParameters, a double-click
    // on lstCampaigns) the list's selected item. Nothing happens in View Only,
    // with Deny Change Parameters, for an ID that is not a number, or in
    // Authenticate for a campaign that is not authorized. Returns whether the
    // dialog was asked for.
    enum class ParametersFrom { Grid, List };
    bool Parameters(ParametersFrom from, const std::function<void(qint32)>& open);

    // Reset Dial: opens the reset dial dialog through `open` with the
    // campaign's ID and whether the dial queue is to be re-initialised (from
    // the list: yes). The campaign is found as for Parameters, without the
    // busy flag; nothing happens in View Only, with Deny Resetting of Dial
    // Records, or in Authenticate for a campaign that is not authorized.
    // Returns whether the dialog was asked for.
    bool ResetDial(ParametersFrom from, const std::function<void(qint32 projectID, bool reInitQueued)>& open);

    // Reset Stats: message 120 with the selected campaign's ID column.
    void ResetStats();
    // Flash Buffer: message 182 with the selected campaign's ID column.
    void FlashBuffer();

private:
    // The busy pointer of a drop ends when the server's answer is applied; a
    // server that does not answer within the command time-out must not leave
    // it on: it is restored then, with a line in the System Error Log.
    void awaitDropAnswer();
    // The campaign of the selected row of grid 0 by its hidden key column.
    clsProject& selectedByKey() const;
    QString selectedIdText() const;
    bool authorized(const clsProject& campaign) const;
    // Authenticate mode lets only a known, authorized campaign through.
    bool authorizedID(qint32 id) const;

    ConsoleState& m_state;
    CommandHost& m_host;
};
