#pragma once

#include <optional>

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

// A right-click on campaign grid 0 or 1 at (row, col), row 0 being the
// captions; `filledCell`: the cell under the pointer has a text. No menu
// over the captions, an empty cell, or in View Only.
std::optional<CampaignItems> campaignGridMenu(const ConsoleSettings& settings, int row, int col, bool filledCell);

// A right-click on an item of the campaign list: Parameters and Reset Dial
// as the deny settings allow; no menu when neither is left, or in View Only.
std::optional<CampaignItems> campaignListMenu(const ConsoleSettings& settings);

// A right-click on the IVR grid at (row, col): the IVR menu over a filled
// cell below the captions, unless View Only.
bool ivrMenuShown(const ConsoleSettings& settings, int row, int col, bool filledCell);

// The dial table's pop-up offers Reset Dial unless it is denied.
bool dialResetDialOffered(const ConsoleSettings& settings);

}  // namespace MenuRules
