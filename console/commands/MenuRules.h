#pragma once

#include <QtGlobal>

#include <optional>

class ConsoleState;
struct ConsoleSettings;

// What the main window's campaign, IVR and dial table pop-up menus offer.
// A View Only console (security mode 2) opens no campaign or IVR menu; the
// deny settings take Parameters and Reset Dial out of the menus. The agent
// menus' rules are AgentViews::RightClicked; the window only shows what
// these return.
namespace MenuRules {

inline constexpr int ViewOnly = 2;

// The items of the campaign pop-up (mnuCampaigns) that are shown.
struct CampaignItems
{
    bool parameters = false;
    bool resetDial = false;
    bool resetStats = false;
    bool flashBuffer = false;
    bool operator==(const CampaignItems&) const = default;
};

// Whether the campaign passes the Authenticate mode's test (it is known and
// authorized); in the other modes every campaign does.
bool campaignAuthorized(const ConsoleState& state, qint32 projectID);

// A right-click on campaign grid 0 or 1 at (row, col), row 0 being the
// captions; `filledCell`: the cell under the pointer has a text. No menu
// over the captions, an empty cell, or in View Only. For a campaign that is
// not authorized (`authorized`: campaignAuthorized) only Reset Stats is
// offered: the other items would do nothing.
std::optional<CampaignItems> campaignGridMenu(const ConsoleSettings& settings, int row, int col, bool filledCell,
                                              bool authorized = true);

// A right-click on an item of the campaign list: Parameters and Reset Dial
// as the deny settings allow; no menu when neither is left, for a campaign
// that is not authorized, or in View Only.
std::optional<CampaignItems> campaignListMenu(const ConsoleSettings& settings, bool authorized = true);
// The keyboard's way of dragging a campaign between the list and the grids
// (load it, load it as a child of the grid's selected campaign, take it out
// of the grids): offered on the campaign pop-ups wherever a drop would be
// taken, that is outside View Only. The drop's own rules then decide.
bool campaignLoadOffered(const ConsoleSettings& settings);

// A right-click on the IVR grid at (row, col): the IVR menu over a filled
// cell below the captions, unless View Only.
bool ivrMenuShown(const ConsoleSettings& settings, int row, int col, bool filledCell);

// The dial table's pop-up offers Reset Dial unless it is denied, the console
// is View Only, or the row's campaign is not authorized.
bool dialResetDialOffered(const ConsoleSettings& settings, bool authorized = true);

// The main window's command items whose enabling follows the security mode.
enum class Command {
    Parameters, ResetDial, ResetStats, FlashBuffer, KillAgentConnection, ForceAgentDown, Terminate, ResetIvr,
    ResetAllIvrs, RefreshIvrLists, RefreshIvrs, DialRefresh, DialRefreshAll, TimeZone, AddTempDialRecord,
    AddDoNotCall
};
// Whether the item is enabled: in View Only every item whose command does
// nothing there is disabled, so no item stays enabled and inert. The
// refreshes and the time-zone breakdown only ask to be shown and stay.
bool commandEnabled(const ConsoleSettings& settings, Command command);

}  // namespace MenuRules
