/*
 * Decides from the security mode, the deny settings and the clicked cell which pop-up menus open
 * and what they hold. The functions keep no state, and an empty optional means no menu at all.
 */
#include "MenuRules.h"

#include "base/ConsoleSettings.h"

namespace MenuRules {

namespace {
// A row or column of -1 fails here too.
bool onFilledRow(int row, int col, bool filledCell)
{
    return row >= 1 && col >= 0 && filledCell;
}
}  // namespace

std::optional<CampaignItems> campaignGridMenu(const ConsoleSettings& settings, int row, int col, bool filledCell)
{
    if (settings.securityMode == ViewOnly || !onFilledRow(row, col, filledCell))
        return std::nullopt;
    return CampaignItems{!settings.denyChangeParameters, !settings.denyResetDial, true, true};
}

std::optional<CampaignItems> campaignListMenu(const ConsoleSettings& settings)
{
    // One deny setting alone still leaves the other item, so only both together suppress the menu.
    if (settings.securityMode == ViewOnly || (settings.denyChangeParameters && settings.denyResetDial))
        return std::nullopt;
    return CampaignItems{!settings.denyChangeParameters, !settings.denyResetDial, false, false};
}

bool ivrMenuShown(const ConsoleSettings& settings, int row, int col, bool filledCell)
{
    return settings.securityMode != ViewOnly && onFilledRow(row, col, filledCell);
}

bool dialResetDialOffered(const ConsoleSettings& settings)
{
    return !settings.denyResetDial;
}

}  // namespace MenuRules
