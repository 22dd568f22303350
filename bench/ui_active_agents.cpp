// The Active Agents view of the main window (agent summary and agent grid)
// over 5,000 active agents in 200 running campaigns, tick by tick: what the
// window adds to the refresh tick, beside the tick without a window and the
// view painted whole. See common/WindowBench.h.
#include "common/WindowBench.h"

#include "ui/ViewPanels.h"

int main(int argc, char** argv)
{
    return windowbench::main(argc, argv,
                             {"ActiveAgents", Navigation::ActiveAgentsView,
                              [](frmControl& w) -> QWidget* { return w.agentsPanel(); }});
}
