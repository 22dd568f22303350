#include "MenuRules.h"

#include "events/CampaignUpdates.h"
#include "state/ConsoleState.h"
#include "views/AgentFields.h"
#include "views/AgentGridModel.h"
#include "views/GridModel.h"

namespace {

using Item = MenuRules::Item;
using Menu = MenuRules::Menu;

// The text of a cell, or empty when the grid has no such cell.
QString cellText(const GridModel& grid, int row, int col)
{
    if (row < 0 || row >= grid.Rows() || col < 0 || col >= grid.Cols())
        return {};
    return grid.text(row, col);
}

// A right-click over a row below the captions whose cell is not empty.
bool onFilledCell(const GridModel& grid, int row, int col)
{
    return row >= 1 && !cellText(grid, row, col).isEmpty();
}

MenuRules::PopUp popUp(Menu menu, QList<Item> offered, std::optional<Item> defaultItem = std::nullopt)
{
    MenuRules::PopUp p;
    p.menu = menu;
    p.offered = std::move(offered);
    p.defaultItem = defaultItem;
    return p;
}

}  // namespace

QList<MenuRules::Item> MenuRules::itemsOf(Menu menu)
{
    switch (menu) {
    case Menu::None: return {};
    case Menu::Campaigns:
        return {Item::LstParameters, Item::GrdParameters, Item::LstResetDial,
                Item::GrdResetDial,  Item::ResetStats,    Item::FlashBuffer};
    case Menu::AgentCommands:
        return {Item::ShowSessionDetails, Item::LogOff,       Item::ForceAgentDown,
                Item::LogOn,              Item::Graphs,       Item::AgentVsCalls,
                Item::AgentActivitySorted};
    case Menu::AgentCommands2: return {Item::ShowInactiveSessionDetails, Item::KillAgentConnection};
    case Menu::CallMenu: return {Item::Terminate};
    case Menu::IVRMenu: return {Item::ResetIVR, Item::ResetAllIVRs, Item::RefreshIVRLists};
    case Menu::DialFile:
        return {Item::DialGraph, Item::DialRefresh, Item::DialRefreshAll, Item::DialResetDial, Item::TimeZone};
    case Menu::History: return {Item::HistoryGraph};
    }
    return {};
}

bool MenuRules::viewOnly() const
{
    return m_state.settings.securityMode == ViewOnly;
}

bool MenuRules::logOffAllowed(const QString& status, int securityMode)
{
    static const QStringList onBreak{QStringLiteral("On Break"), QStringLiteral("At Meal"),
                                     QStringLiteral("At Meeting"), QStringLiteral("At Other")};
    return securityMode != ViewOnly && !status.isEmpty() && !onBreak.contains(status);
}

MenuRules::PopUp MenuRules::CampaignListMenu(int listItem) const
{
    if (viewOnly() || listItem < 0 || listItem >= m_state.lstCampaigns.rowCount())
        return {};
    QList<Item> offered;
    if (!m_state.settings.denyChangeParameters)
        offered << Item::LstParameters;
    if (!m_state.settings.denyResetDial)
        offered << Item::LstResetDial;
    if (offered.isEmpty())
        return {};
    return popUp(Menu::Campaigns, offered,
                 offered.first() == Item::LstParameters ? std::optional(Item::LstParameters) : std::nullopt);
}

MenuRules::PopUp MenuRules::CampaignGridMenu(int grid, int row, int col) const
{
    if (viewOnly() || (grid != 0 && grid != 1) || !onFilledCell(m_state.grdProjects[size_t(grid)], row, col))
        return {};
    QList<Item> offered;
    if (!m_state.settings.denyChangeParameters)
        offered << Item::GrdParameters;
    if (!m_state.settings.denyResetDial)
        offered << Item::GrdResetDial;
    offered << Item::ResetStats << Item::FlashBuffer;
    return popUp(Menu::Campaigns, offered,
                 offered.first() == Item::GrdParameters ? std::optional(Item::GrdParameters) : std::nullopt);
}

MenuRules::PopUp MenuRules::AgentMenu(AgentViews::Grid grid, int row)
{
    AgentGridModel& m = grid == AgentViews::Grid::Active ? m_state.grdActiveAgents : m_state.grdInactiveAgents;
    if (row < AgentGridModel::FirstAgentRow || row >= m.Rows())
        return {};
    if (grid == AgentViews::Grid::Inactive) {
        if (viewOnly())
            return {};
        m.setCurrentRow(row);
        return popUp(Menu::AgentCommands2, {Item::ShowInactiveSessionDetails, Item::KillAgentConnection},
                     Item::ShowInactiveSessionDetails);
    }
    m.setCurrentRow(row);
    PopUp p = popUp(Menu::AgentCommands,
                    {Item::ShowSessionDetails, Item::LogOff, Item::ForceAgentDown, Item::Graphs, Item::AgentVsCalls,
                     Item::AgentActivitySorted},
                    Item::ShowSessionDetails);
    const int statusCol = m.colIndex(AgentFields::caption(AgentFields::Status));
    const QString status = statusCol >= 0 ? m.text(row, statusCol) : QString();
    const int mode = m_state.settings.securityMode;
    if (!logOffAllowed(status, mode))
        p.refused << Item::LogOff;
    if (!forceAgentDownAllowed(mode))
        p.refused << Item::ForceAgentDown;
    if (!viewOnly()) {
        // The running campaigns of this sub-system the console shows.
        CampaignUpdates campaigns(m_state);
        for (const clsProject& campaign : m_state.mobjProjects) {
            if (campaign.State() == 4 && campaign.SubSystemID() == m_state.subSystemId
                && campaigns.CanDisplayCampaign(campaign.ProjectID()))
                p.campaigns.append({campaign.ProjectID(), campaign.ProjectName()});
        }
    }
    return p;
}

MenuRules::PopUp MenuRules::CallMenu(int grid, int row, int col) const
{
    // Terminating a call is not a campaign action: View Only does not refuse it.
    if ((grid != 0 && grid != 1) || !onFilledCell(m_state.grdActiveCalls[size_t(grid)], row, col))
        return {};
    return popUp(Menu::CallMenu, {Item::Terminate});
}

MenuRules::PopUp MenuRules::IVRMenu(int row, int col) const
{
    if (viewOnly() || !onFilledCell(m_state.grdIVRs, row, col))
        return {};
    return popUp(Menu::IVRMenu, {Item::ResetIVR, Item::ResetAllIVRs, Item::RefreshIVRLists});
}

MenuRules::PopUp MenuRules::DialFileMenu(int row) const
{
    const GridModel& dial = m_state.grdDialFiles;
    if (row < 2 || row >= dial.Rows())
        return {};
    QList<Item> offered{Item::DialGraph, Item::DialRefresh, Item::DialRefreshAll};
    if (!m_state.settings.denyResetDial)
        offered << Item::DialResetDial;
    offered << Item::TimeZone;
    return popUp(Menu::DialFile, offered, Item::DialGraph);
}

MenuRules::PopUp MenuRules::HistoryMenu(int row) const
{
    if (row < 1 || row >= m_state.grdHistory.Rows())
        return {};
    return popUp(Menu::History, {Item::HistoryGraph}, Item::HistoryGraph);
}
