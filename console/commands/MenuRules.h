#pragma once

#include "events/AgentViews.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class ConsoleState;

// Which pop-up menu of the main window a right-click opens, which of its
// items are offered, which of those the rules allow, and which item is the
// default (bold). The rules read the security mode (View Only offers no
// campaign, IVR or inactive-agent menu, and no LogOff, Force Agent Down or
// log-on campaigns), the deny settings (Parameters, Reset Dial) and the cell
// under the pointer. The window only shows what these return; an item that
// the rules allow is still unavailable while no command stands behind it.
class MenuRules
{
public:
    enum class Menu {
        None,            // no menu pops up
        Campaigns,       // mnuCampaigns
        AgentCommands,   // mnuAgentCommands (active agents)
        AgentCommands2,  // mnuAgentCommands2 (inactive agents)
        CallMenu,        // mnuCallMenu
        IVRMenu,         // mnuIVRMenu
        DialFile,        // mnuDialFile
        History,         // mnuHistory
    };

    enum class Item {
        // mnuCampaigns
        LstParameters, GrdParameters, LstResetDial, GrdResetDial, ResetStats, FlashBuffer,
        // mnuAgentCommands
        ShowSessionDetails, LogOff, ForceAgentDown, LogOn, Graphs, AgentVsCalls, AgentActivitySorted,
        // mnuAgentCommands2
        ShowInactiveSessionDetails, KillAgentConnection,
        // mnuCallMenu
        Terminate,
        // mnuIVRMenu
        ResetIVR, ResetAllIVRs, RefreshIVRLists,
        // mnuDialFile
        DialGraph, DialRefresh, DialRefreshAll, DialResetDial, TimeZone,
        // mnuHistory
        HistoryGraph,
    };

    // One pop-up as the rules prepare it.
    struct PopUp
    {
        Menu menu = Menu::None;
        QList<Item> offered;   // the items shown, in menu order
        QList<Item> refused;   // shown but unavailable by the rules
        std::optional<Item> defaultItem;
        // Active agents: the campaigns the selected agents can be logged on
        // to (ID, name), shown after the menu's last separator.
        QList<QPair<qint32, QString>> campaigns;

        bool shows() const { return menu != Menu::None; }
        bool offers(Item item) const { return offered.contains(item); }
        bool allows(Item item) const { return offers(item) && !refused.contains(item); }
    };

    explicit MenuRules(ConsoleState& state) : m_state(state) {}

    // Every item of a menu, in menu order (LogOn is never offered: it is the
    // hidden item the log-on campaigns stand in for).
    static QList<Item> itemsOf(Menu menu);

    // A right-click on the campaign list with item `listItem` selected (-1:
    // none): the list's Parameters (the default) and Reset Dial, as the deny
    // settings allow; no menu when neither is offered.
    PopUp CampaignListMenu(int listItem) const;
    // A right-click on campaign grid `grid` (0 or 1; 2 and 3 have no menu)
    // over the cell (row, col): Parameters (the default), Reset Dial, Reset
    // Stats and Flash Buffer, when the row is below the captions and the cell
    // is not empty.
    PopUp CampaignGridMenu(int grid, int row, int col) const;
    // A right-click on an agent row of an agent grid: the row becomes the
    // current row. Active agents: Show Details (the default), LogOff (not for
    // an agent on a break or without a status), Force Agent Down, the graphs
    // and the log-on campaigns. Inactive agents: Show Details (the default)
    // and Kill Agent Connection.
    PopUp AgentMenu(AgentViews::Grid grid, int row);
    // A right-click on active-call grid `grid` over a row below the captions
    // whose cell under the pointer is not empty: Terminate.
    PopUp CallMenu(int grid, int row, int col) const;
    // The same on the IVR grid: Reset IVR, Reset All IVRs, Refresh IVR Lists.
    PopUp IVRMenu(int row, int col) const;
    // A right-click on a dial table row below its two fixed rows: Graph (the
    // default), Refresh, Refresh All, Reset Dial (unless denied), Time Zone.
    PopUp DialFileMenu(int row) const;
    // A right-click on a history row below the captions: Graph (the default).
    PopUp HistoryMenu(int row) const;

    // Force Agent Down is available unless the console is view only.
    static bool forceAgentDownAllowed(int securityMode) { return securityMode != ViewOnly; }
    // LogOff is available for an agent whose status is neither empty nor a
    // break ("On Break", "At Meal", "At Meeting", "At Other"), unless the
    // console is view only.
    static bool logOffAllowed(const QString& status, int securityMode);

    static constexpr int ViewOnly = 2;

private:
    bool viewOnly() const;

    ConsoleState& m_state;
};
