/*
 * Builds the four campaign grids from nothing: row 0 takes the captions, one column is added per
 * entry of the grid's caption list, and a blank row closes the grid. The caption lists decide how
 * many columns a grid gets, so the column constants in the header must stay in step with them. The
 * array overload runs the single-grid setup for each index, and each run drops the rows and
 * columns the grid held before.
 */
#include "CampaignGrids.h"

#include "base/Texts.h"

#include <vector>

namespace CampaignGrids {

namespace {

// Caption text numbers by column; 0 for a column without a caption.
std::vector<int> captionNumbers(int index)
{
    switch (index) {
    case 0:
        return {6030, 0, 6501, 6033, 6034, 6035, 6280, 6281, 6037, 6036, 6045, 6038, 6039, 6282, 6283, 6046};
    case 1:
        return {6030, 0, 6501, 6049, 6050, 6284, 6041, 6063, 6042, 6044, 6040, 6061, 6043, 6060, 6062, 6064,
                6057, 6058, 6059};
    case 2:
        return {6030, 0, 6501, 6067, 6068, 6069, 6070, 6071, 6072, 6073, 6074, 6075, 6076, 6077};
    default:
        return {6030, 0, 6501, 0,    6285, 6286, 6051, 6052, 6053, 6298, 6054,
                6287, 6288, 6289, 6290, 6299, 6291, 6292, 6293, 6055, 6056, 6296};
    }
}

}  // namespace

// Indexes 2 and 3 get the empty list, so setup() leaves their widths at -1, the value for never
// set.
const std::vector<int>& defaultWidths(int index)
{
    static const std::vector<int> outbound{1740, 90, 435, 765, 630, 675, 840, 510, 555, 585};
    static const std::vector<int> inbound{1740, 90, 435, 765, 630, 705, 855, 870, 735};
    static const std::vector<int> none;
    return index == 0 ? outbound : index == 1 ? inbound : none;
}

void setup(GridModel& grid, int index)
{
    // Adding a column resets the model, so without the guard views would be reset once per
    // caption; with it they get a single reset when setup ends.
    RedrawGuard redraw(grid);
    grid.setRows(0);
    grid.setCols(0);
    grid.setFixedRows(1);
    // setFixedRows(1) returns early when the grid already has one fixed row, leaving it with no
    // rows. The caption row must exist before the loop, because addColumn() writes the caption
    // only if there is a row 0.
    grid.setRows(1);
    const std::vector<int> captions = captionNumbers(index);
    for (int number : captions) {
        const QString caption = number ? text(number) : QString();
        grid.addColumn(caption, caption);
    }
    // The identifier columns.
    grid.setColHidden(KeyCol, true);
    if (index == 2)
        grid.setColHidden(IdCol, true);
    if (index == 3) {
        grid.setColHidden(IdCol, true);
        grid.setColHidden(AcdMarkCol, true);
    }
    if (index == 0)
        grid.setColAlign(StateCol, GridModel::Align::Center);
    const std::vector<int>& widths = defaultWidths(index);
    // Columns past the end of the list keep -1: grid 1 sets nine of its 19 columns.
    for (int col = 0; col < int(widths.size()) && col < grid.Cols(); ++col)
        grid.setColWidth(col, widths[size_t(col)]);
    // The last row, which is not a campaign.
    grid.insertRow(grid.Rows());
}

void setup(std::array<GridModel, 4>& grids)
{
    for (int index = 0; index < 4; ++index)
        setup(grids[size_t(index)], index);
}

}  // namespace CampaignGrids
