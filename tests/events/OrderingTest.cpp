// The dispatcher over a real connection: a handler that waits for command
// 185 lets later messages only queue, and they are applied after it in their
// arrival order.
#include "support/EventsFixture.h"

#include "support/FakeServer.h"

#include "LinkwellEnums.h"
#include "views/AgentDetailsModel.h"
#include "views/AgentFields.h"

#include <QTest>

using namespace events_test;

namespace {

// Gives a test a dispatcher attached to a live link and a server whose frames it controls.
// Messages arrive through the event loop, so their effect has to be waited for and cannot be
// checked right after sending.
class OrderingTest : public EventsTest
{
protected:
    void SetUp() override
    {
        EventsTest::SetUp();
        addCampaign(10, QStringLiteral("Sales"), 4);
        link = connectedControl(server);
        ASSERT_TRUE(link);
        server.sendMessage({22, 5});
        // Commands start with the node id, so the link must have one before the dispatcher is
        // attached. The ten seconds are a limit, not a fixed delay.
        ASSERT_TRUE(QTest::qWaitFor([&] { return link->NodeID() != 0; }, 10000));
        state->setLink(link.get());
        dispatcher->attach(link.get());
    }

    // Sends a last notice and waits until the dispatcher has applied it.
    bool drained()
    {
        // Messages are applied in arrival order, so once this notice shows, those sent before it
        // have been dealt with. A test can then assert that something did not happen.
        server.sendMessage({97, "done"});
        return QTest::qWaitFor([&] { return activity().contains(QStringLiteral("done")); }, 10000);
    }

    // Declared before link, so the connection is closed while its server still exists.
    FakeServer server;
    std::unique_ptr<qzlLinkwell> link;
};

TEST_F(OrderingTest, MessagesArrivingDuringTheFetchApplyAfterItInArrivalOrder)
{
    QStringList command;
    qint32 route = -1;
    bool queuedDuringWait = false;
    // Starts with a text, as the agent count starts at -1, so the checks fail if the server
    // callback never ran.
    QStringList activityDuringWait{QStringLiteral("not seen")};
    int agentsDuringWait = -1;
    server.onFrame = [&](const Linkwell::RawFrame& frame) {
        if (frame.type != Linkwell::FrameCommand)
            return;
        command = Linkwell::PipeToArray(frame.body).mid(2);  // after node and track id
        route = frame.route;
        // Three messages arrive while the handler of message 24 waits.
        server.sendMessage({225, "7,3,Talking,1,0,0"});
        server.sendMessage({97, "second"});
        server.sendMessage({97, "third"});
        // This wait runs the event loop while the handler of message 24 is still waiting for its
        // reply, so the three messages can arrive and be counted in the queue.
        queuedDuringWait = QTest::qWaitFor([&] { return state->mcolCmdMessages.size() == 3; }, 10000);
        activityDuringWait = activity();
        agentsDuringWait = state->mobjActiveAgents.Count();
        // The reply comes last because it ends the handler's wait; sent earlier, it would let the
        // queue empty before the samples were taken.
        server.sendReply(FakeServer::trackIdOf(frame), {AgentRecord{7}.text()});
    };

    server.sendMessage({24, 7});
    ASSERT_TRUE(QTest::qWaitFor([&] { return activity().size() == 2; }, 10000));

    EXPECT_EQ(command, (QStringList{"185", "7", "1", "1"}));
    EXPECT_EQ(route, nstAgentServer);
    EXPECT_TRUE(queuedDuringWait);
    EXPECT_TRUE(activityDuringWait.isEmpty()) << "nothing was applied during the wait";
    EXPECT_EQ(agentsDuringWait, 0);
    // The status text (which needs the agent of the reply) was applied after
    // the record, and the notices in their order.
    const clsAgent* agent = state->mobjActiveAgents.Find(7);
    ASSERT_NE(agent, nullptr);
    // Message 225 needs agent 7 to exist. Applied before the fetched record, it would have found
    // no agent to give the text to.
    EXPECT_EQ(agent->StatusString(), "Talking");
    EXPECT_EQ(activity(), (QStringList{"second", "third"}));
    EXPECT_TRUE(state->mcolCmdMessages.isEmpty());
    EXPECT_FALSE(state->mbolProcessing);
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

TEST_F(OrderingTest, ReplyOfMinusOneChangesNothing)
{
    int commands = 0;
    server.onFrame = [&](const Linkwell::RawFrame& frame) {
        if (frame.type == Linkwell::FrameCommand) {
            ++commands;
            server.sendReply(FakeServer::trackIdOf(frame), {"-1"});
        }
    };
    server.sendMessage({24, 7});
    server.sendMessage({26, 7, 0, 0, 1});
    ASSERT_TRUE(drained());
    // Both messages did ask for the agent, so the empty collections below are due to the reply and
    // not to a skipped fetch.
    EXPECT_EQ(commands, 2);
    EXPECT_EQ(state->mobjActiveAgents.Count() + state->mobjInactiveAgents.Count(), 0);
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(OrderingTest, AgentOfAnotherSubSystemIsNotFetched)
{
    int commands = 0;
    server.onFrame = [&](const Linkwell::RawFrame& frame) { commands += frame.type == Linkwell::FrameCommand; };
    // The last value is the subsystem. Message 26 ending in 1 is fetched in the test above, while
    // these two end in 2 and must send no command.
    server.sendMessage({24, 7, 0, 2});
    server.sendMessage({26, 7, 0, 0, 2});
    ASSERT_TRUE(drained());
    EXPECT_EQ(commands, 0);
}

}  // namespace

namespace {

TEST_F(OrderingTest, ShowDetailsFetchesAFreshRecordThenOpensTheAgent)
{
    AgentUpdates(*state).UpdateAgent3(AgentRecord{7}.text());
    AgentViews views(*state);
    views.InitAgentGrids();
    QStringList command;
    // The server callback reads this variable by reference, so assigning it later changes the next
    // answer. The status text differs from the stored record to show which of the two is
    // displayed.
    QString reply = [] {
        AgentRecord fresh{7};
        fresh.statusText = QStringLiteral("Fresh");
        return fresh.text();
    }();
    server.onFrame = [&](const Linkwell::RawFrame& frame) {
        if (frame.type != Linkwell::FrameCommand)
            return;
        command = Linkwell::PipeToArray(frame.body).mid(2);
        server.sendReply(FakeServer::trackIdOf(frame), {reply});
    };

    // The agent is in row 2; row 1 is not an agent row, as the refused double click below
    // confirms.
    state->grdActiveAgents.setCurrentRow(2);
    std::unique_ptr<AgentDetailsModel> details = views.ShowDetails(AgentViews::Grid::Active);
    ASSERT_TRUE(details);
    EXPECT_EQ(command, (QStringList{"185", "7", "1", "1"}));
    EXPECT_EQ(state->mobjActiveAgents.Find(7)->StatusString(), "Fresh");
    EXPECT_EQ(details->caption(), "Agent Project Session Details for Ames, Ann");
    EXPECT_TRUE(details->colHidden(AgentFields::AgentID));

    reply = QStringLiteral("-1");  // no fresh record: the window still opens
    EXPECT_TRUE(views.DoubleClicked(AgentViews::Grid::Active, 2));
    EXPECT_FALSE(views.DoubleClicked(AgentViews::Grid::Active, 1)) << "not an agent row";
    EXPECT_TRUE(errors().isEmpty());
}

}  // namespace
