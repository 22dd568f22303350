#pragma once

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <memory>

class AgentDetailsModel;
class AgentGridModel;
class ConsoleState;
class clsAgents;

// The agent list grids as the supervisor works them: their layout, the
// agent view filter (campaigns, rooms and statistic columns to hide), carried
// into the CRC-by-agent view, and the grids' reactions to the user (sorting
// by a caption, moving and resizing columns, double-clicks, the context
// menus, Show Details). The widgets call these; nothing here draws.
class AgentViews
{
public:
    enum class Grid { Active, Inactive };

    explicit AgentViews(ConsoleState& state) : m_state(state) {}

    // Binds both grids to their lists in the column orders of the console
    // settings (ActiveAgentColFormat, InActiveAgentColFormat) and lays them
    // out: hidden columns,
    // default widths, then the widths stored for the active grid
    // (Display/AgentsGrid) and the inactive grid (Display/InactiveAgentsGrid).
    void InitAgentGrids();

    // Applies the filter to both agent grids and to the CRC-by-agent view.
    void RefreshAgentView();

    // Whether an agent's row is hidden: its row in the active grid, else in
    // the inactive grid; false when it has none.
    bool AgentIsHidden(qint32 agentID) const;

    // Hides an agent's row of the CRC-by-agent view when `hide` is true (a
    // false hide never shows a row). Errors are ignored.
    void ShowHideCRCsByAgent(qint32 agentID, bool hide);

    // --- Grid reactions -----------------------------------------------------------------
    // A click on the caption of a column: sort the list by it (or turn the
    // direction round when it is the current sort column), bind again and
    // refilter. Failures are logged.
    void CaptionClicked(Grid grid, int col);
    // A column dragged from one position to another: the list's FormatString
    // becomes the new order, the grid is bound again, and the console's copy
    // of the order changes.
    void ColumnMoved(Grid grid, int from, int to);
    // The active grid's column resized: the width is stored under the field.
    void ColumnResized(Grid grid, int col, int twips);
    // A double-click: the active grid first takes its stored widths again;
    // then, on an agent row, the agent's details open. Returns the details
    // model to show, or nullptr.
    std::unique_ptr<AgentDetailsModel> DoubleClicked(Grid grid, int row);

    // Show Details on the grid's current row: command 185 for a fresh record,
    // then a details model for the agent. Any error ends it silently (nullptr).
    std::unique_ptr<AgentDetailsModel> ShowDetails(Grid grid);

    // The agent context menu of a right-click on an agent row.
    struct AgentMenu {
        bool show = false;            // false: no menu (not an agent row, or refused)
        bool logOffEnabled = false;   // "LogO&ff" (active grid)
        // The campaigns the agent can be logged on to: (ID, name), in order.
        QList<QPair<qint32, QString>> campaigns;
    };
    // Makes the row current and prepares mnuAgentCommands (active grid) or
    // mnuAgentCommands2 (inactive grid, none in View Only mode).
    AgentMenu RightClicked(Grid grid, int row);

    // The layout's width of a field's column (-1: the grid's default).
    static int defaultWidth(Grid grid, int field);

    AgentGridModel& grid(Grid grid) const;
    clsAgents& list(Grid grid) const;

private:
    // Hides or shows the agent rows of one grid by the filter; collects the
    // hidden agents.
    void filterRows(AgentGridModel& grid, QSet<qint32>& hiddenAgents);
    void applyStoredWidths(Grid grid);

    ConsoleState& m_state;
};
