#pragma once

#include "GridModel.h"

#include <array>
#include <vector>

// The four campaign grids grdProjects(0) to grdProjects(3) and their columns,
// set up in one place for the session and the windows.
//
// Grids 0 to 2: column 0 the campaign name, column 1 the hidden key (the
// campaign ID on a top-level row, "0" on a child row), column 2 the campaign
// ID. Grid 3 (ACD groups): column 0 the campaign or group name, column 1 the
// campaign or group ID, column 2 the campaign ID, column 3 "P" on a
// campaign's own row. Every grid ends with a last row that is not a campaign
// (its column 1 is empty); new top-level rows go just above it.
namespace CampaignGrids {

inline constexpr int OutboundColumns = 16;  // grid 0: columns 0 to 15
inline constexpr int InboundColumns = 19;   // grid 1: columns 0 to 18
inline constexpr int SummaryColumns = 14;   // grid 2: columns 0 to 13
inline constexpr int AcdColumns = 22;       // grid 3: columns 0 to 21

inline constexpr int NameCol = 0;
inline constexpr int KeyCol = 1;
inline constexpr int IdCol = 2;
inline constexpr int AcdMarkCol = 3;    // grid 3: "P" on a campaign's row
inline constexpr int StateCol = 15;     // grid 0: the state picture

// Rebuilds one grid: captions from the string table, the identifier
// columns hidden, the default widths, the caption row and an empty last row.
void setup(GridModel& grid, int index);
void setup(std::array<GridModel, 4>& grids);

// The default widths of grids 0 and 1 (twips, from column 0), as the
// Restore Grid Columns command sets them.
const std::vector<int>& defaultWidths(int index);

}  // namespace CampaignGrids
