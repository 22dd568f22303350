/*
 * Decides which pop-up items and commands are offered, from the settings and the facts about the
 * click that the caller passes in. The functions change nothing and can be called in any order.
 * Only campaignAuthorized looks at the console's state; its result is meant to be handed to the
 * others as `authorized`.
 */
#include "MenuRules.h"

#include "base/ConsoleSettings.h"
#include "state/ConsoleState.h"

namespace MenuRules {

namespace {
bool onFilledRow(int row, int col, bool filledCell)
{
    // Row 0 holds the captions, and a negative column means no cell was hit.
    return row >= 1 && col >= 0 && filledCell;
}
}  // namespace

bool campaignAuthorized(const ConsoleState& state, qint32 projectID)
{
    if (!state.authenticating())
        return true;
    const clsProject* campaign = state.mobjProjects.Find(projectID);
    return campaign && campaign->Authorized();
}

std::optional<CampaignItems> campaignGridMenu(const ConsoleSettings& settings, int row, int col, bool filledCell,
                                              bool authorized)
{
    if (settings.securityMode == ViewOnly || !onFilledRow(row, col, filledCell))
        return std::nullopt;
    // In the order parameters, reset dial, reset stats, flash buffer: without authorization this
    // gives false, false, true, false.
    return CampaignItems{authorized && !settings.denyChangeParameters, authorized && !settings.denyResetDial, true,
                         authorized};
}

std::optional<CampaignItems> campaignListMenu(const ConsoleSettings& settings, bool authorized)
{
    // Once past this test at least one of the two items is left, so the menu is never empty.
    if (settings.securityMode == ViewOnly || !authorized || (settings.denyChangeParameters && settings.denyResetDial))
        return std::nullopt;
    return CampaignItems{!settings.denyChangeParameters, !settings.denyResetDial, false, false};
}

bool campaignLoadOffered(const ConsoleSettings& settings)
{
    return settings.securityMode != ViewOnly;
}

bool ivrMenuShown(const ConsoleSettings& settings, int row, int col, bool filledCell)
{
    return settings.securityMode != ViewOnly && onFilledRow(row, col, filledCell);
}

bool dialResetDialOffered(const ConsoleSettings& settings, bool authorized)
{
    return !settings.denyResetDial && settings.securityMode != ViewOnly && authorized;
}

bool commandEnabled(const ConsoleSettings& settings, Command command)
{
    switch (command) {
    case Command::RefreshIvrs:
    case Command::DialRefresh:
    case Command::DialRefreshAll:
    case Command::TimeZone:
        return true;
    // A command added to the enum lands here and is disabled in View Only unless it is listed
    // above.
    default:
        return settings.securityMode != ViewOnly;
    }
}

}  // namespace MenuRules
