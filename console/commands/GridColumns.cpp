/*
 * Applies column moves to the grids and puts the default layout back. A move is checked, carried
 * out on the grid and then read back from it as the new order list in the settings, so grid and
 * settings agree. RestoreGridColumns works the other way: it takes the default orders, rebuilds
 * the dial, history and agent grids from them and then sets widths by position or field. The flags
 * for widths set by the user are cleared last, once the default widths are in place.
 */
#include "GridColumns.h"

#include "base/Settings.h"
#include "base/Texts.h"
#include "events/AgentViews.h"
#include "events/DialHistoryCrc.h"
#include "state/ConsoleState.h"
#include "views/AgentFields.h"
#include "views/CampaignGrids.h"
#include "views/DefaultWidths.h"

namespace {

// Row 1 holds each column's logical number, which travels with the column when it moves. Read from
// left to right after a move, it is therefore the new order. A grid without that row gives an
// empty list.
QStringList rowOneOrder(const GridModel& grid)
{
    QStringList order;
    if (grid.Rows() < 2)
        return order;
    for (int c = 0; c < grid.Cols(); ++c)
        order << grid.text(1, c);
    return order;
}

bool validMove(const GridModel& grid, int from, int to)
{
    // A drop on the column's own place is refused as well, so the stored order is not rewritten
    // for nothing.
    return from >= 0 && to >= 0 && from < grid.Cols() && to < grid.Cols() && from != to;
}

void setWidths(GridModel& grid, std::initializer_list<int> widths)
{
    int col = 0;
    // Sets the leading columns only: surplus widths are dropped when the grid is narrower, and
    // columns beyond the list keep theirs.
    for (int w : widths) {
        if (col >= grid.Cols())
            break;
        grid.setColWidth(col++, w);
    }
}

}  // namespace

void GridColumns::DialColumnMoved(int from, int to)
{
    GridModel& grid = m_state.grdDialFiles;
    if (!validMove(grid, from, to))
        return;
    grid.moveColumn(from, to);
    m_state.settings.dialFilesColFormat = rowOneOrder(grid);
}

void GridColumns::HistoryColumnMoved(int from, int to)
{
    GridModel& grid = m_state.grdHistory;
    if (!validMove(grid, from, to))
        return;
    grid.moveColumn(from, to);
    m_state.settings.historyColFormat = rowOneOrder(grid);
}

bool GridColumns::CRCColumnMoved(int index, int from, int to)
{
    if (index < 0 || index > 1)
        return false;
    GridModel& grid = m_state.grdCRCs[size_t(index)];
    const int first = firstCrcColumn(index);
    // Both ends must lie in the movable part. In grid 1, where the first movable column is 4, a
    // drag from 5 to 3 is refused because it would push a fixed column aside.
    if (from < first || to < first || !validMove(grid, from, to))
        return false;
    grid.moveColumn(from, to);
    QStringList order;
    // The CRC grids are remembered by their captions in row 0, not by logical numbers, and the
    // fixed columns are left out of the list.
    for (int c = first; c < grid.Cols(); ++c)
        order << grid.text(0, c);
    (index == 0 ? m_state.settings.crcCampColFormat : m_state.settings.crcAgentColFormat) = order;
    m_state.crcChangedFlag = true;
    return true;
}

bool GridColumns::RestoreGridColumns()
{
    // Checked before anything is touched, so a refusal leaves every grid as it was.
    if (m_state.refreshInProgress) {
        emit m_state.messageBoxRequested(text(6616), QString(), ConsoleState::MessageBoxPlain);
        return false;
    }

    // Campaign grids 0 and 1 by position; other columns keep their widths.
    for (int index : {0, 1}) {
        GridModel& grid = m_state.grdProjects[size_t(index)];
        const std::vector<int>& widths = CampaignGrids::defaultWidths(index);
        for (int col = 0; col < int(widths.size()) && col < grid.Cols(); ++col)
            grid.setColWidth(col, widths[size_t(col)]);
    }

    DialHistoryCrc views(m_state);

    // Dial table: the default order and widths, then fresh statistics.
    const QStringList dialOrder = Settings::defaultColumnOrder(Settings::ColumnOrder::DialFiles);
    // The order comes before the widths because those go by position: column 0 gets 1600, column 1
    // gets 400 and columns 2 to 12 get 900.
    views.InitDialGrid(dialOrder);
    m_state.settings.dialFilesColFormat = dialOrder;
    GridModel& dial = m_state.grdDialFiles;
    for (int col = 0; col < dial.Cols() && col <= 12; ++col)
        dial.setColWidth(col, col == 0 ? 1600 : col == 1 ? 400 : 900);
    // A failed request must not end the restore here, or the grids further down would keep their
    // old layout.
    try {
        views.RequestDialStats(false);
    } catch (const std::exception&) {
        // Without a connection the table keeps its figures until the next statistics.
    }
    views.RefreshDialGrid();

    // Active calls.
    for (GridModel& grid : m_state.grdActiveCalls) {
        for (int col = 0; col < 6 && col < grid.Cols(); ++col)
            grid.setColWidth(col, DefaultWidths::Calls[col]);
        if (grid.Cols() > 6)
            grid.setColWidth(6, DefaultWidths::CallElapsed);
    }

    // History: the default order and widths.
    const QStringList historyOrder = Settings::defaultColumnOrder(Settings::ColumnOrder::History);
    views.InitHistoryGrid(historyOrder);
    m_state.settings.historyColFormat = historyOrder;
    for (int col = 0; col < 16 && col < m_state.grdHistory.Cols(); ++col)
        m_state.grdHistory.setColWidth(col, DefaultWidths::History[col]);

    restoreAgentGrids();

    // IVRs and the CRC grids.
    setWidths(m_state.grdIVRs, {90, 3210, 510});
    // Columns 0 and 1 get width 0, which also keeps them out of a GridSnapshot; column 2 is the
    // first to be seen.
    setWidths(m_state.grdCRCs[0], {0, 0, 2000});
    setWidths(m_state.grdCRCs[1], {0, 0, 3000});

    // Every width is the layout's again, none the supervisor's.
    std::vector<GridModel*> grids{&m_state.grdDialFiles, &m_state.grdHistory, &m_state.grdIVRs};
    for (GridModel& g : m_state.grdProjects)
        grids.push_back(&g);
    for (GridModel& g : m_state.grdActiveCalls)
        grids.push_back(&g);
    for (GridModel& g : m_state.grdCRCs)
        grids.push_back(&g);
    for (const auto& g : m_state.grdLines)
        grids.push_back(g.get());
    // The agent grids are missing from this list because restoreAgentGrids clears their flags
    // itself, field by field.
    for (GridModel* grid : grids)
        for (int col = 0; col < grid->Cols(); ++col)
            grid->setColUserWidth(col, false);
    return true;
}

void GridColumns::restoreAgentGrids()
{
    // Active and inactive agents share this one default order, so both lists and both settings get
    // the same value. They are set before InitAgentGrids builds the grids.
    const QStringList identity = Settings::defaultColumnOrder(Settings::ColumnOrder::ActiveAgents);
    m_state.mobjActiveAgents.setFormatString(identity);
    m_state.mobjInactiveAgents.setFormatString(identity);
    m_state.settings.activeAgentColFormat = identity;
    m_state.settings.inactiveAgentColFormat = identity;

    AgentViews agents(m_state);
    agents.InitAgentGrids();
    // The layout's own widths, not the remembered ones.
    for (AgentViews::Grid g : {AgentViews::Grid::Active, AgentViews::Grid::Inactive}) {
        AgentGridModel& grid = agents.grid(g);
        AgentRedrawGuard redraw(grid);
        // Goes by field number, not column position, so each width reaches its field wherever the
        // order puts it.
        for (int field = 0; field < AgentFields::ListFieldCount; ++field) {
            grid.setFieldWidth(field, AgentViews::defaultWidth(g, field));
            grid.setFieldUserWidth(field, false);
        }
    }
    agents.RefreshAgentView();
}
