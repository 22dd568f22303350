#pragma once

class ConsoleState;

// What the supervisor does to the columns of the main window's grids: moving
// a column of the dial table, the history or a CRC grid (the agent grids move
// theirs through AgentViews), and Restore Grid Columns, which brings every
// grid back to its default layout. The stored widths and orders are applied
// at load and written at close (GridLayouts); moves change the grids and the
// console's copy of the column orders.
class GridColumns
{
public:
    explicit GridColumns(ConsoleState& state) : m_state(state) {}

    // A column of the dial table or the history dragged from one position to
    // another: the column moves with its cells and its logical number (row
    // 1), which give the new order list.
    void DialColumnMoved(int from, int to);
    void HistoryColumnMoved(int from, int to);
    // A column of grdCRCs(index) dragged: a fixed leading column (three in
    // grid 0, four in grid 1) stays where it was and false is returned;
    // otherwise the column moves, the order list becomes the captions of the
    // movable columns and the CRC layout is marked changed.
    bool CRCColumnMoved(int index, int from, int to);
    static int firstCrcColumn(int index) { return index == 0 ? 3 : 4; }

    // Restore Grid Columns, the grids' part: while Refresh Connection runs it
    // only asks for the message "Refresh Connection" is in process (text 6616)
    // and returns false. Otherwise the campaign, call, IVR and CRC grids get
    // their default widths, the dial table and history their default order
    // and widths (the dial statistics are asked for again and filtered), the
    // agent grids the default order, layout and filter. The window itself
    // (size, splitters) is the main window's part.
    bool RestoreGridColumns();

private:
    void restoreAgentGrids();

    ConsoleState& m_state;
};
