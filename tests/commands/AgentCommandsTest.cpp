// Logging the selected agents on and off, Force Agent Down and Kill Agent
// Connection: the messages, their routes and the log lines.
#include "support/CommandsFixture.h"

#include "commands/AgentCommands.h"
#include "views/AgentFields.h"

using namespace commands_test;

namespace {

// Runs the agent commands against a console state and compares the frames in sent() and the log
// lines in errors(). SetUp feeds agent records through AgentUpdates and then builds the grids,
// which puts agents 7, 8, 9 and 5 in the active grid and 40 in the inactive one. LogOff and LogOn
// work on the selected agents of the active grid and return how many messages went out.
// ForceAgentDown takes the current row of the active grid and KillAgentConnection that of the
// inactive grid, so a test sets the selection or the current row before it calls a command.
class AgentCommandsTest : public CommandsTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the lines below already use the console state.
        CommandsTest::SetUp();
        addCampaign(10, QStringLiteral("Sales"), 4);
        const std::pair<qint32, const char*> agents[] = {{7, "ann"}, {8, "bob"}, {9, "cy"}, {5, "dee"}};
        for (const auto& [id, login] : agents) {
            AgentRecord a;
            a.id = id;
            a.login = QString::fromLatin1(login);
            AgentUpdates(*state).UpdateAgent3(a.text());
        }
        AgentRecord gone;
        gone.id = 40;
        gone.login = QStringLiteral("eve");
        // With status 0 the agent is listed in grdInactiveAgents, where the Kill test looks for
        // it.
        gone.status = 0;
        gone.masterCampaign = 0;
        AgentUpdates(*state).UpdateAgent3(gone.text());
        // Called after the last record, so that the grids start with all five agents.
        AgentViews(*state).InitAgentGrids();
    }
    // A new object for each call: whatever has to last between two commands must be in the console
    // state.
    AgentCommands commands() { return AgentCommands(*state); }
    int rowOfAgent(AgentGridModel& grid, qint32 id)
    {
        // The search starts at the first agent row, since the rows above it are not agents. A
        // result of -1 means that the agent is not in this grid.
        for (int row = AgentGridModel::FirstAgentRow; row < grid.Rows(); ++row)
            if (grid.agentAt(row)->AgentID() == id)
                return row;
        return -1;
    }
};

TEST_F(AgentCommandsTest, LogOffEverySelectedAgentInSelectionOrder)
{
    // The order 9, 7, 8 is neither numeric nor the order of loading, so the expected cy, ann, bob
    // can come only from the selection.
    state->grdActiveAgents.setSelectedAgents({9, 7, 8});
    EXPECT_EQ(commands().LogOff(), 3);
    EXPECT_EQ(sent(), (QStringList{"msg 8: 29|cy", "msg 8: 29|ann", "msg 8: 29|bob"}));
    EXPECT_EQ(errors(), (QStringList{"LogOff Command sent to cy", "LogOff Command sent to ann",
                                     "LogOff Command sent to bob"}));
}

TEST_F(AgentCommandsTest, LogOnEverySelectedAgentToTheCampaign)
{
    state->grdActiveAgents.setSelectedAgents({7, 8, 9});
    EXPECT_EQ(commands().LogOn(10), 3);
    // Message 28 identifies the agent by ID, whereas the log-off message 29 uses the login.
    EXPECT_EQ(sent(), (QStringList{"msg 5: 28|7|10|0", "msg 5: 28|8|10|0", "msg 5: 28|9|10|0"}));
    EXPECT_EQ(errors(), (QStringList{"LogOn Command sent to ann. PID: 10", "LogOn Command sent to bob. PID: 10",
                                     "LogOn Command sent to cy. PID: 10"}));
}

TEST_F(AgentCommandsTest, ColumnsAreFoundByCaptionWhereverTheyStand)
{
    AgentGridModel& grid = state->grdActiveAgents;
    const int login = grid.colIndex(AgentFields::caption(AgentFields::Login));
    const int id = grid.colIndex(AgentFields::caption(AgentFields::AgentID));
    grid.moveColumn(login, 20);
    grid.moveColumn(id, 0);
    // Makes sure the move really shifted the Login column; otherwise the test would pass even with
    // fixed column numbers.
    ASSERT_NE(grid.colIndex(AgentFields::caption(AgentFields::Login)), login);
    grid.setSelectedAgents({8});
    commands().LogOn(10);
    commands().LogOff();
    EXPECT_EQ(sent(), (QStringList{"msg 5: 28|8|10|0", "msg 8: 29|bob"}));
}

TEST_F(AgentCommandsTest, TheSelectionStaysWithItsAgentsWhenTheListIsSorted)
{
    AgentGridModel& grid = state->grdActiveAgents;
    // Selection and current row are separate: LogOff follows the first, ForceAgentDown the second,
    // so both must survive the sort.
    grid.setSelectedRows({rowOfAgent(grid, 5)});
    grid.setCurrentRow(rowOfAgent(grid, 5));
    state->mobjActiveAgents.setSortField(AgentFields::caption(AgentFields::Login));
    state->mobjActiveAgents.setSortOrder(1);
    grid.rebind();
    // rowOfAgent() is asked again after the rebind, because sorting may have given agent 5 another
    // row.
    ASSERT_EQ(grid.currentRow(), rowOfAgent(grid, 5));
    EXPECT_EQ(grid.selectedRows(), QList<int>{rowOfAgent(grid, 5)});
    commands().LogOff();
    commands().ForceAgentDown();
    EXPECT_EQ(sent(), (QStringList{"msg 8: 29|dee", "msg 5: 145|dee"}));
}

TEST_F(AgentCommandsTest, AnAgentThatLeftTheListIsNoLongerActedOn)
{
    AgentGridModel& grid = state->grdActiveAgents;
    grid.setSelectedAgents({7, 8});
    grid.setCurrentRow(rowOfAgent(grid, 7));
    AgentRecord loggedOff;
    loggedOff.id = 7;
    // A record with status 0 for a known agent takes it out of the active grid at the next rebind.
    loggedOff.status = 0;
    AgentUpdates(*state).UpdateAgent3(loggedOff.text());
    grid.rebind();
    EXPECT_EQ(grid.selectedAgents(), QList<qint32>{8});
    // The current row does not pass to a neighbour. It becomes -1, so ForceAgentDown sends nothing
    // instead of hitting the wrong agent.
    EXPECT_EQ(grid.currentRow(), -1);
    commands().ForceAgentDown();
    commands().LogOff();
    EXPECT_EQ(sent(), QStringList{"msg 8: 29|bob"});
}

TEST_F(AgentCommandsTest, ForceAgentDownAndKillAgentConnection)
{
    state->grdActiveAgents.setCurrentRow(rowOfAgent(state->grdActiveAgents, 8));
    commands().ForceAgentDown();
    AgentGridModel& inactive = state->grdInactiveAgents;
    inactive.setCurrentRow(rowOfAgent(inactive, 40));
    commands().KillAgentConnection();
    EXPECT_EQ(sent(), (QStringList{"msg 5: 145|bob", "msg 3: 94|0|eve"}));
    EXPECT_EQ(errors(), QStringList{"KillAgentConnection command for eve sent to Telephony Server."})
        << "Force Agent Down logs nothing";
}

TEST_F(AgentCommandsTest, ViewOnlySendsNothing)
{
    state->settings.securityMode = 2;
    // Selection and current rows are valid here, so the empty result is due to the security mode
    // alone.
    state->grdActiveAgents.setSelectedAgents({7, 8});
    state->grdActiveAgents.setCurrentRow(AgentGridModel::FirstAgentRow);
    state->grdInactiveAgents.setCurrentRow(AgentGridModel::FirstAgentRow);
    EXPECT_EQ(commands().LogOff(), 0);
    EXPECT_EQ(commands().LogOn(10), 0);
    commands().ForceAgentDown();
    commands().KillAgentConnection();
    EXPECT_EQ(sent(), QStringList{});
}

TEST_F(AgentCommandsTest, AFailedSendIsLogged)
{
    state->grdActiveAgents.setSelectedAgents({7, 8});
    // Without a link the first send fails. Two agents are selected but one error pair is logged,
    // so the loop ends at the first failure.
    state->setLink(nullptr);
    EXPECT_EQ(commands().LogOff(), 0);
    EXPECT_EQ(errors(), (QStringList{"Error: [frmControl][mnuLogOff_Click]",
                                     "91::Object variable or With block variable not set"}));
}

}  // namespace
