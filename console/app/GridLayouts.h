#pragma once

class ConsoleState;

// The remembered column widths and orders of the main window's grids, as
// the main window applies them when it loads and writes them back when it
// closes. Position-keyed grids (campaigns, active calls, IVRs) remember a
// width per column position of their stored layout (GridModel::layoutCols:
// extra columns after it are neither stored nor restored); the dial table and history per logical column
// (hidden row 1), the agent grids per field; the CRC grids only the width of
// their third column. The agent grids take their stored widths when they
// are laid out (AgentViews).
namespace GridLayouts {

// Applies the stored widths to the grids that are laid out. Absent values
// leave a column as it is; a stored width other than the column's default is
// the supervisor's own (GridModel::colUserWidth).
void RestoreColumnWidths(ConsoleState& state);

// Writes every width, the column orders and the grid colours.
void SaveGridLayouts(ConsoleState& state);

}  // namespace GridLayouts
