// The Campaigns view of the main window (outbound, inbound and queue grids of
// 200 running campaigns) at a centre of 5,000 agents, tick by tick: the
// staffing and warning colours the refresh tick writes. What the window adds,
// beside the same without a window and the view painted whole. See
// common/WindowBench.h.
#include "common/WindowBench.h"

#include "ui/ViewPanels.h"

int main(int argc, char** argv)
{
    return windowbench::main(argc, argv,
                             {"Campaigns", Navigation::CampaignsView,
                              [](frmControl& w) -> QWidget* { return w.campaignsPanel(); }});
}
