/*
 * Carries the grids' column widths, column orders and colours between the console state and the
 * stored settings. Widths are keyed in different ways: by position where the column number itself
 * identifies the column, by logical number or agent field where the display order may differ, and
 * by one fixed name for the CRC grids. Saving and restoring must use the same key for a grid, or a
 * width lands on the wrong column. Restoring needs grids whose columns are already set up, because
 * it skips columns that do not exist.
 */
#include "GridLayouts.h"

#include "base/Settings.h"
#include "events/DialHistoryCrc.h"
#include "state/ConsoleState.h"

#include <QMap>

namespace {

using Settings::WidthGrid;

constexpr int kCampaignCrcFirst = 3;  // first movable column of grdCRCs(0)
constexpr int kAgentCrcFirst = 4;     // first movable column of grdCRCs(1)
constexpr int kCrcWidthColumn = 2;    // the one width the CRC grids keep, stored as Col1
constexpr int kCrcWidthName = 1;

// A grid whose widths are stored by plain column position, with its settings key. The pointer
// leads into the ConsoleState, which must outlive the list.
struct PositionGrid
{
    GridModel* grid;
    WidthGrid key;
};

// Shared by restore and save, so a grid added here is handled in both directions.
std::vector<PositionGrid> positionGrids(ConsoleState& s)
{
    return {{&s.grdProjects[0], WidthGrid::Projects0}, {&s.grdProjects[1], WidthGrid::Projects1},
            {&s.grdProjects[2], WidthGrid::Projects2}, {&s.grdProjects[3], WidthGrid::Projects3},
            {&s.grdActiveCalls[0], WidthGrid::Calls0},  {&s.grdActiveCalls[1], WidthGrid::Calls1},
            {&s.grdIVRs, WidthGrid::IVRs0},
            {&s.actions.grid(), WidthGrid::SupervisorActions}};
}

// The logical column number kept in hidden row 1, or -1.
int logicalColumn(const GridModel& grid, int col)
{
    if (grid.Rows() < 2)
        return -1;
    // The flag is needed because 0 is a valid column number: a cell with "0" gives 0, while an
    // empty or non-numeric cell gives -1 and the callers skip that column.
    bool ok = false;
    const int n = grid.text(1, col).toInt(&ok);
    return ok ? n : -1;
}

// Captions of a CRC grid's movable columns, in display order.
QStringList crcOrder(const GridModel& grid, int first)
{
    QStringList order;
    for (int c = first; c < grid.Cols(); ++c)
        order << grid.text(0, c);
    return order;
}

// A remembered width over the grid's default: one that differs from the
// default is the supervisor's own (the columns are not fitted over it); one
// equal to it is the default the last close wrote back.
void applyStoredWidth(GridModel& grid, int col, int twips)
{
    // The comparison has to come before the new width is set, since afterwards both would be
    // equal. With a default of 900, a stored 1200 marks the column as the user's and a stored 900
    // does not. The grid must therefore still have its default widths at this point.
    grid.setColUserWidth(col, twips != grid.colWidth(col));
    grid.setColWidth(col, twips);
}

}  // namespace

namespace GridLayouts {

void RestoreColumnWidths(ConsoleState& s)
{
    for (const PositionGrid& p : positionGrids(s)) {
        const QMap<int, int> widths = Settings::columnWidths(p.key);
        for (auto it = widths.begin(); it != widths.end(); ++it)
            if (it.key() < p.grid->layoutCols())
                applyStoredWidth(*p.grid, it.key(), it.value());
    }
    // In these two grids the width follows the column, not its place: if logical column 5 is shown
    // at position 2, position 2 gets the width stored under 5. Columns without a logical number or
    // a stored width keep their default.
    for (auto [grid, key] : {std::pair{&s.grdDialFiles, WidthGrid::DialFile}, std::pair{&s.grdHistory, WidthGrid::History}}) {
        const QMap<int, int> widths = Settings::columnWidths(key);
        for (int c = 0; c < grid->Cols(); ++c) {
            const int logical = logicalColumn(*grid, c);
            if (logical >= 0 && widths.contains(logical))
                applyStoredWidth(*grid, c, widths.value(logical));
        }
    }
    for (int i = 0; i < 2; ++i) {
        GridModel& grid = s.grdCRCs[size_t(i)];
        // Nothing is applied when no width is stored or when the grid has too few columns to hold
        // the one that is kept.
        if (const auto w = Settings::columnWidth(i == 0 ? WidthGrid::CRC0 : WidthGrid::CRC1, kCrcWidthName);
            w && grid.Cols() > kCrcWidthColumn)
            applyStoredWidth(grid, kCrcWidthColumn, *w);
    }
}

void SaveGridLayouts(ConsoleState& s)
{
    for (const PositionGrid& p : positionGrids(s)) {
        QMap<int, int> widths;
        for (int c = 0; c < p.grid->layoutCols(); ++c)
            if (p.grid->colWidth(c) >= 0)
                widths.insert(c, p.grid->colWidth(c));
        // An empty map is not written, so a grid without columns leaves the stored widths alone.
        // The same guard protects the grids below.
        if (!widths.isEmpty())
            Settings::setColumnWidths(p.key, widths);
    }
    for (auto [grid, key] : {std::pair{&s.grdDialFiles, WidthGrid::DialFile}, std::pair{&s.grdHistory, WidthGrid::History}}) {
        QMap<int, int> widths;
        for (int c = 0; c < grid->Cols(); ++c) {
            const int logical = logicalColumn(*grid, c);
            if (logical >= 0 && grid->colWidth(c) >= 0)
                widths.insert(logical, grid->colWidth(c));
        }
        if (!widths.isEmpty())
            Settings::setColumnWidths(key, widths);
    }
    // Agent widths are stored by field, so they stay with the field wherever its column stands. A
    // column with no field, given by a negative number, is left out. RestoreColumnWidths does not
    // handle these two grids.
    for (auto [grid, key] : {std::pair{&s.grdActiveAgents, WidthGrid::Agents},
                             std::pair{&s.grdInactiveAgents, WidthGrid::InactiveAgents}}) {
        QMap<int, int> widths;
        for (int c = 0; c < grid->Cols(); ++c) {
            const int field = grid->fieldAt(c);
            if (field >= 0 && grid->fieldWidth(field) >= 0)
                widths.insert(field, grid->fieldWidth(field));
        }
        if (!widths.isEmpty())
            Settings::setColumnWidths(key, widths);
    }
    for (int i = 0; i < 2; ++i) {
        const GridModel& grid = s.grdCRCs[size_t(i)];
        if (grid.Cols() > kCrcWidthColumn && grid.colWidth(kCrcWidthColumn) >= 0)
            Settings::setColumnWidth(i == 0 ? WidthGrid::CRC0 : WidthGrid::CRC1, kCrcWidthName,
                                     grid.colWidth(kCrcWidthColumn));
    }

    // Column orders.
    DialHistoryCrc views(s);
    // Each order is written only when its grid has columns or its format text is filled, so
    // closing before the grids are set up does not replace a stored order with an empty one.
    if (s.grdDialFiles.Cols() > 0)
        Settings::setColumnOrder(Settings::ColumnOrder::DialFiles, views.dialColumnOrder());
    if (s.grdHistory.Cols() > 0)
        Settings::setColumnOrder(Settings::ColumnOrder::History, views.historyColumnOrder());
    if (!s.mobjActiveAgents.FormatString().isEmpty())
        Settings::setColumnOrder(Settings::ColumnOrder::ActiveAgents, s.mobjActiveAgents.FormatString());
    if (!s.mobjInactiveAgents.FormatString().isEmpty())
        Settings::setColumnOrder(Settings::ColumnOrder::InactiveAgents, s.mobjInactiveAgents.FormatString());
    // The fixed leading columns are not part of the order. With 6 columns, the captions at
    // positions 3, 4 and 5 are stored; with 3 or fewer there is nothing movable and nothing is
    // written.
    if (s.grdCRCs[0].Cols() > kCampaignCrcFirst)
        Settings::setColumnOrder(Settings::ColumnOrder::CRCCampaigns, crcOrder(s.grdCRCs[0], kCampaignCrcFirst));
    if (s.grdCRCs[1].Cols() > kAgentCrcFirst)
        Settings::setColumnOrder(Settings::ColumnOrder::CRCAgents, crcOrder(s.grdCRCs[1], kAgentCrcFirst));

    // Colours.
    for (int i = 0; i < Settings::CallColorCount; ++i) {
        Settings::setColor(Settings::CallForeColors, i, s.gridColors.callFore[size_t(i)]);
        Settings::setColor(Settings::CallBackColors, i, s.gridColors.callBack[size_t(i)]);
    }
    for (int i = 0; i < Settings::LineColorCount; ++i) {
        Settings::setColor(Settings::LineForeColors, i, s.gridColors.lineFore[size_t(i)]);
        Settings::setColor(Settings::LineBackColors, i, s.gridColors.lineBack[size_t(i)]);
    }
}

}  // namespace GridLayouts
