// The remembered column widths at load: which are the supervisor's own, so
// that fitting the columns to their values leaves them alone.
#include "support/StoreFixture.h"

#include "app/GridLayouts.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "events/AgentViews.h"
#include "events/LinesCalls.h"
#include "state/ConsoleState.h"
#include "views/AgentDetailsModel.h"
#include "views/AgentFields.h"
#include "views/AgentGridModel.h"

namespace {

class GridLayoutsTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        Texts::setLanguageBase(Texts::EnglishBase);
        LinesCalls(state).InitCallGrids();
    }

    ConsoleState state;
};

TEST_F(GridLayoutsTest, AStoredWidthOtherThanTheDefaultIsTheSupervisorsOwn)
{
    // Call Start (720 by default) as the last close wrote it back, the phone
    // number widened by the supervisor.
    Settings::setColumnWidths(Settings::WidthGrid::Calls0, {{3, 720}, {4, 2000}});
    GridLayouts::RestoreColumnWidths(state);
    const GridModel& calls = state.grdActiveCalls[0];
    EXPECT_EQ(calls.colWidth(3), 720);
    EXPECT_FALSE(calls.colUserWidth(3));
    EXPECT_EQ(calls.colWidth(4), 2000);
    EXPECT_TRUE(calls.colUserWidth(4));
    EXPECT_FALSE(calls.colSamples(3).isEmpty()) << "the call start is a time of day";
}

TEST_F(GridLayoutsTest, AgentGridsTellTheSupervisorsWidthsFromTheDefaultsTheCloseWroteBack)
{
    using AgentFields::Name;
    using AgentFields::SessionStart;
    Settings::setColumnWidths(Settings::WidthGrid::Agents, {{Name, 2500}, {SessionStart, 1200}});
    AgentViews views(state);
    views.InitAgentGrids();
    AgentGridModel& active = state.grdActiveAgents;
    EXPECT_TRUE(active.fieldUserWidth(Name));
    EXPECT_EQ(active.fieldWidth(Name), 2500);
    EXPECT_FALSE(active.fieldUserWidth(SessionStart));
    EXPECT_FALSE(active.colSamples(active.colOfField(SessionStart)).isEmpty());

    // A column widened to show its values stays so when the double-click
    // applies the remembered widths again.
    active.setFieldWidth(SessionStart, 1500);
    views.DoubleClicked(AgentViews::Grid::Active, 0);
    EXPECT_EQ(active.fieldWidth(SessionStart), 1500);
    EXPECT_EQ(active.fieldWidth(Name), 2500);
}

}  // namespace
