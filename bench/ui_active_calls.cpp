// The Active Calls view of the main window (the two call grids, 2,500 calls)
// at a centre of 5,000 agents, tick by tick: 300 call statuses changed and
// 60 calls ended and 60 new ones between two refresh ticks. What the window
// adds, beside the same without a window and the view painted whole. See
// common/WindowBench.h.
#include "common/WindowBench.h"

#include "ui/ViewPanels.h"

int main(int argc, char** argv)
{
    return windowbench::main(argc, argv,
                             {"ActiveCalls", Navigation::ActiveCallsView,
                              [](frmControl& w) -> QWidget* { return w.callsPanel(); }});
}
