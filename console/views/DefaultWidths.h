#pragma once

// Default widths (twips) by position of the grids whose defaults more than one
// part of the console applies: the call grids when a call row is added and by
// Restore Grid Columns, the history grid by Restore Grid Columns and its layout.
namespace DefaultWidths {

inline constexpr int Calls[6] = {555, 90, 455, 720, 1245, 540};
// The elapsed time column after them (not part of the stored layout).
inline constexpr int CallElapsed = 900;
inline constexpr int History[16] = {1560, 1560, 595, 775, 685, 760, 625, 805,
                                    670,  865,  775, 345, 700, 700, 700, 700};

}  // namespace DefaultWidths
