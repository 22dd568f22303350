// ProcessMessage: every code of the table fed as a field list, with its
// sub-system filter, its flags and its failure lines.
#include "support/EventsFixture.h"

#include <QSignalSpy>

using namespace events_test;
using namespace CampaignGrids;

namespace {

// Feeds numbered messages to the dispatcher and checks the effect on the shared ConsoleState:
// collections, grids, logs and signals. SetUp fills that state with campaigns and lines and draws
// their grids, so messages that update a row find it there. Two parameter tables run one message
// per case, one for plain effects and one for failures, while the named tests play longer
// sequences. Most checks depend on the console's sub-system, which messages name as 1 for ours and
// 2 for a foreign one. GoogleTest builds a new fixture for every case, so nothing carries over
// between them.
class DispatchTest : public EventsTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first because the lines below already work on the fixture's state
        // and dispatcher.
        EventsTest::SetUp();
        // Sales (4) and Idle (0) differ on purpose: later tests count one entry in lstCampaigns
        // after this set-up, and that entry is Idle. Changing either number shifts those counts.
        addCampaign(10, QStringLiteral("Sales"), 4);
        addCampaign(11, QStringLiteral("Idle"), 0);
        // The last argument puts campaign 20 in sub-system 2, which makes it the subject for the
        // tests that expect a message to be filtered.
        addCampaign(20, QStringLiteral("Other"), 4, 2);
        // Drawn after the campaigns are added, so that tests can look up the row of campaign 10
        // without any further message.
        CampaignUpdates(*state).ShowProjects();
        for (auto [number, type] : {std::pair{3, 0}, std::pair{25, 2}}) {
            auto line = std::make_unique<clsLine>();
            line->setLine(number);
            line->setLineType(type);
            // Ownership passes to the collection, so number and type are set before the move; the
            // local pointer is empty afterwards.
            state->lines.Add(std::move(line));
        }
        dispatcher->linesCalls().ShowLines();
    }
    // Adds the agent through message 150 instead of writing to the collection, so the grids and
    // sessions are filled as for a received record. The default status 2 is the one whose text
    // reads "Ready" in the link queue cases.
    void addAgent(qint32 id, int status = 2)
    {
        AgentRecord r;
        r.id = id;
        r.status = status;
        process(msg({150, r.text()}));
    }
};

// --- table of simple effects -------------------------------------------------------------------

struct Case
{
    // Becomes part of the GoogleTest name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // The first field is the message code, the rest are its arguments in order.
    QStringList message;
    // Optional, nullptr when the case needs no special state. It runs after agent 7 has been added
    // and before the message.
    std::function<void(ConsoleState&)> prepare;
    // Required: it is called without a test for null, and calling an empty std::function throws.
    std::function<void(ConsoleState&)> check;
};

class Codes : public DispatchTest, public ::testing::WithParamInterface<Case>
{
};

QStringList errorsOf(ConsoleState& s);

TEST_P(Codes, ApplyTheirEffect)
{
    const Case& c = GetParam();
    // Added before prepare runs, because prepare may clear loadComplete or change subSystemId, and
    // the agent's own record would then be processed under those settings.
    addAgent(7);
    if (c.prepare)
        c.prepare(*state);
    process(c.message);
    c.check(*state);
}

// The check functions are lambdas that capture nothing and cannot reach the fixture's errors(), so
// this reads the same kind of list from the state they are given.
QStringList errorsOf(ConsoleState& s)
{
    return bodies(s.logs.lstErrors());
}

// The messages are built when the tests are registered, before any SetUp runs. A case can
// therefore use constants only; whatever needs the live state belongs in prepare or check.
INSTANTIATE_TEST_SUITE_P(
    Table, Codes,
    ::testing::Values(
        Case{"UnknownCode", msg({999, 1, 2}), nullptr,
             [](ConsoleState& s) {
                 // An unknown code is ignored without a failure line, unlike a code that is not a
                 // number, which the failure table expects to be reported.
                 EXPECT_TRUE(errorsOf(s).isEmpty());
                 EXPECT_EQ(s.mobjProjects.Count(), 3);
             }},
        Case{"StatsBeforeLoadCompleteDropped", msg({11, 10, 5}),
             [](ConsoleState& s) { s.loadComplete = false; },
             [](ConsoleState& s) {
                 // Until loadComplete is set, message 11 is dropped whole: neither the counter nor
                 // the flag changes.
                 EXPECT_EQ(s.mobjProjects.Find(10)->Connects(), 0);
                 EXPECT_FALSE(s.campaignStatsFlag);
             }},
        Case{"StatsApplied", msg({11, 10, 5, 1.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "", "", "", "0", 9, 0, 0}), nullptr,
             [](ConsoleState& s) {
                 EXPECT_EQ(s.mobjProjects.Find(10)->Connects(), 5);
                 // The 9 is the third field from the end of the message, so this also proves that
                 // the empty text fields before it do not shift the positions.
                 EXPECT_EQ(s.mobjProjects.Find(10)->Outbounds(), 9);
                 EXPECT_TRUE(s.campaignStatsFlag);
             }},
        Case{"StatsOfUnknownCampaignStillSetTheFlag", msg({11, 99, 5}), nullptr,
             [](ConsoleState& s) {
                 // A missing campaign is tolerated here, whereas messages 43 and 223 kind 7 fail
                 // on campaign 99. The flag does not depend on the campaign being found.
                 EXPECT_TRUE(s.campaignStatsFlag);
                 EXPECT_TRUE(errorsOf(s).isEmpty());
             }},
        Case{"AgentRemoved", msg({25, 7}), nullptr,
             [](ConsoleState& s) {
                 EXPECT_EQ(s.mobjActiveAgents.Count(), 0);
                 EXPECT_EQ(s.grdActiveAgents.Rows(), 2) << "the grid shows the list as it is";
             }},
        Case{"AgentRemovedUnknown", msg({25, 99}), nullptr,
             [](ConsoleState& s) { EXPECT_EQ(s.mobjActiveAgents.Count(), 1); }},
        Case{"PendingReassignment", msg({28, 7}), nullptr,
             [](ConsoleState& s) {
                 // The mark is appended to the project name of the agent's master session; the
                 // name itself, "Sales", stays in front.
                 EXPECT_EQ(s.mobjActiveAgents.Find(7)->ParentSessions().MasterParentSession().ProjectName(),
                           "Sales (Pend ReAssign)");
             }},
        Case{"PendingReassignmentOfInactiveAgent", msg({28, 8}),
             [](ConsoleState& s) {
                 AgentRecord r;
                 r.id = 8;
                 // Status 0 files the agent under mobjInactiveAgents, where the check looks for
                 // it. Message 28 must leave that agent's session name unmarked.
                 r.status = 0;
                 AgentUpdates(s).UpdateAgent3(r.text());
             },
             [](ConsoleState& s) {
                 EXPECT_EQ(s.mobjInactiveAgents.Find(8)->ParentSessions().MasterParentSession().ProjectName(), "Sales");
             }},
        Case{"ServerTime", msg({135, "2024-03-04T09:01:30"}), nullptr,
             [](ConsoleState& s) { EXPECT_EQ(s.clock().serverOffsetSeconds(), 90); }},
        Case{"AgentRecord", msg({150, AgentRecord{8}.text()}), nullptr,
             [](ConsoleState& s) { EXPECT_NE(s.mobjActiveAgents.Find(8), nullptr); }},
        Case{"LinkQueueKind7", msg({223, "7", 10, 4, 1}),
             [](ConsoleState& s) { s.mobjProjects.Find(10)->setInQueue(3); },
             [](ConsoleState& s) {
                 // Only the link queue count comes from the message. The grid column shows it
                 // added to the count set in prepare: 3 in queue + 4 in link queue = 7.
                 EXPECT_EQ(s.mobjProjects.Find(10)->InLinkQueue(), 4);
                 // The search starts at row 1 to pass over the caption row.
                 const GridModel& g2 = s.grdProjects[2];
                 EXPECT_EQ(g2.text(g2.findRow("10", IdCol, 1), 3), "7");
             }},
        Case{"LinkQueueKind7OtherSubSystem", msg({223, "7", 10, 4, 2}), nullptr,
             [](ConsoleState& s) { EXPECT_EQ(s.mobjProjects.Find(10)->InLinkQueue(), 0); }},
        Case{"LinkQueueKind7AbsentSubSystemIsZero", msg({223, "7", 10, 4}),
             [](ConsoleState& s) { s.subSystemId = 0; },
             [](ConsoleState& s) { EXPECT_EQ(s.mobjProjects.Find(10)->InLinkQueue(), 4); }},
        Case{"LinkQueueKind9", msg({223, "9", 7}), nullptr,
             [](ConsoleState& s) { EXPECT_EQ(s.mobjActiveAgents.Find(7)->StatusString(), "Linking"); }},
        Case{"LinkQueueOtherKind", msg({223, "8", 7}), nullptr,
             [](ConsoleState& s) { EXPECT_EQ(s.mobjActiveAgents.Find(7)->StatusString(), "Ready"); }},
        Case{"AgentStatus", msg({225, "7,3,Talking,1,0,0"}), nullptr,
             [](ConsoleState& s) { EXPECT_EQ(s.mobjActiveAgents.Find(7)->Status(), 3); }},
        Case{"AcdGroupRow", msg({234, "4", 10, "501\tQ\t4\t3\t0\t0\t1\t0\t1\t2\t40\t30\t20\t20\t5"}), nullptr,
             [](ConsoleState& s) {
                 // Kind "4" stores a group below the campaign, and the 4 in its third field must
                 // not reach the campaign's own Offered. Kind "5" carries a similar row for the
                 // campaign itself and does set Offered to 4.
                 EXPECT_NE(s.mobjProjects.Find(10)->ACDGroups().Find(501), nullptr);
                 EXPECT_EQ(s.mobjProjects.Find(10)->Offered(), 0);
             }},
        Case{"AcdCampaignTotal", msg({234, "5", 10, "10\tSales\t4\t3\t0\t0\t1\t0\t1\t2\t40\t30\t20\t20\t5"}), nullptr,
             [](ConsoleState& s) { EXPECT_EQ(s.mobjProjects.Find(10)->Offered(), 4); }},
        Case{"AcdOtherKind", msg({234, "6", 10, "501\tQ"}), nullptr,
             [](ConsoleState& s) {
                 // Any other kind is skipped quietly, so the short row "501\tQ" is no error
                 // although it lacks the remaining fields.
                 EXPECT_EQ(s.mobjProjects.Find(10)->ACDGroups().Count(), 0);
                 EXPECT_TRUE(errorsOf(s).isEmpty());
             }},
        Case{"ChildPosition", msg({215, 10, 11}), nullptr,
             [](ConsoleState& s) { EXPECT_EQ(s.mobjProjects.Find(10)->NextChildID(), 11); }},
        Case{"ChildPositionOtherSubSystem", msg({215, 20, 11}), nullptr,
             [](ConsoleState& s) { EXPECT_EQ(s.mobjProjects.Find(20)->NextChildID(), 0); }},
        Case{"HistoryStats", msg({3, 10, "10\tSales\t12\t1\t2\t3\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0"}), nullptr,
             [](ConsoleState& s) {
                 const GridModel& g = s.grdHistory;
                 // Columns are found by their caption text and not by a fixed index. Data starts
                 // at row 2 in this grid, and a missing row gives -1, so the assertion stops the
                 // case before a cell is read with a bad row.
                 const int row = g.findRow("10", g.colIndex(text(6600)), 2);
                 ASSERT_GE(row, 2);
                 EXPECT_EQ(g.text(row, g.colIndex(text(6602))), "12");
             }},
        Case{"DialStats", msg({5, 10, "x\tx\t40\t2\t7\t1\t0\t2024-03-01T08:00:00\t50"}), nullptr,
             [](ConsoleState& s) {
                 // Both values come from the tab-separated record: 40 is its third field and 50
                 // its ninth.
                 EXPECT_EQ(s.mobjProjects.Find(10)->NotCalled(), 40);
                 EXPECT_EQ(s.mobjProjects.Find(10)->Eligible(), 50);
             }},
        Case{"CallAddedForSubSystem65Only", msg({7, 0, 1001, "10\tOB\t9:00:00\t6175550100\tDialing", 0}), nullptr,
             [](ConsoleState& s) { EXPECT_EQ(s.calls.Count(), 0); }},
        Case{"CallAddedOnSubSystem65", msg({7, 0, 1001, "10\tOB\t9:00:00\t6175550100\tDialing", 0}),
             [](ConsoleState& s) { s.subSystemId = 65; },
             [](ConsoleState& s) { EXPECT_EQ(s.calls.Count(), 1); }},
        Case{"CallAdded", msg({7, 0, 1001, "10\tPV\t9:00:00\t6175550100\tDialing", 0, 1}), nullptr,
             [](ConsoleState& s) {
                 ASSERT_NE(s.calls.Find(1001), nullptr);
                 // The type is derived from the text in the second field of the record: "PV" gives
                 // 2 here, and "IB" gives 0 in the replacement case below.
                 EXPECT_EQ(s.calls.Find(1001)->CallType(), 2);
                 EXPECT_EQ(s.grdActiveCalls[0].findRow("1001", 0, 1), 1);
             }},
        Case{"CallStatusAndEnd", msg({7, 2, 1001, 0}),
             [](ConsoleState& s) {
                 // prepare receives only the state, so it makes its own dispatcher on it. The
                 // second field of message 7 selects the action: 0 adds the call, 1 sets its
                 // status text, 2 ends it.
                 Dispatcher d(s);
                 d.ProcessMessage(msg({7, 0, 1001, "10\tIB\t9:00:00\t6175550100\tDialing", 0, 1}));
                 d.ProcessMessage(msg({7, 1, 1001, "Talking"}));
                 // Has to be checked here, since the message under test then removes the row.
                 EXPECT_EQ(s.grdActiveCalls[0].text(1, 5), "Talking");
             },
             [](ConsoleState& s) {
                 EXPECT_EQ(s.calls.Count(), 0);
                 EXPECT_EQ(s.grdActiveCalls[0].findRow("1001", 0, 1), -1);
             }},
        Case{"ACallIdSeenAgainReplacesItsRow", msg({7, 0, 1001, "10\tIB\t9:05:00\t6175550199\tRinging", 0, 1}),
             [](ConsoleState& s) {
                 // The first version of the call differs from the second in type, time, phone
                 // number and status, so a row left over from it would show.
                 Dispatcher(s).ProcessMessage(msg({7, 0, 1001, "10\tOB\t9:00:00\t6175550100\tDialing", 0, 1}));
             },
             [](ConsoleState& s) {
                 EXPECT_EQ(s.grdActiveCalls[0].Rows(), 2);  // captions and the one call
                 EXPECT_EQ(s.grdActiveCalls[0].text(1, 4), "6175550199");
                 EXPECT_EQ(s.calls.Count(), 1);
                 // The stored call is replaced together with its row: the type is now that of
                 // "IB", no longer that of "OB".
                 EXPECT_EQ(s.calls.Find(1001)->CallType(), 0);
             }},
        Case{"ACallbackIdSeenAgainReplacesItAndKeepsTheClaim",
             msg({81, 5, 101, 10, "2024-03-04 10:00:00", "6175550199", "", "new note", "Ann"}),
             [](ConsoleState& s) {
                 Dispatcher(s).ProcessMessage(msg({81, 5, 101, 10, "2024-03-04 09:00:00", "6175550100", "", "old", "Ann"}));
                 // The claim is set on the local object, and message 81 has no field for it in
                 // this case. If the new record simply took the old one's place, the claim would
                 // be lost.
                 s.callbacks()->Find(5)->setSuperClaimed(true);
             },
             [](ConsoleState& s) {
                 EXPECT_EQ(s.callbacks()->Count(), 1);
                 EXPECT_EQ(s.callbacks()->Find(5)->PhoneNum(), "6175550199");
                 EXPECT_TRUE(s.callbacks()->Find(5)->SuperClaimed());
             }},
        Case{"ACampaignAddedAgainKeepsItsPlace", msg({16, 10, "Sales Renamed", 0, "True", 1}), nullptr,
             [](ConsoleState& s) {
                 // Not refused as a duplicate key (the message is not failed).
                 EXPECT_TRUE(s.logs.lstErrors()->lines().isEmpty());
                 EXPECT_EQ(s.mobjProjects.Find(10)->ProjectName(), "Sales Renamed");
             }},
        Case{"CallEventsBeforeTheFlagDropped", msg({7, 0, 1001, "10\tOB\t9:00\t1\tDialing", 0, 1}),
             [](ConsoleState& s) { s.callEvents = false; },
             [](ConsoleState& s) { EXPECT_EQ(s.calls.Count(), 0); }},
        Case{"LineState", msg({54, 3, 10, 2, 1}), nullptr,
             [](ConsoleState& s) {
                 EXPECT_EQ(s.lines.Find(3)->State(), 2);
                 EXPECT_EQ(s.grdLines[0]->text(3, 1), "Sales");
             }},
        Case{"LineStateOtherSubSystem", msg({54, 3, 10, 2, 2}), nullptr,
             [](ConsoleState& s) { EXPECT_EQ(s.lines.Find(3)->State(), 0); }},
        Case{"IvrCount", msg({117, 4, "Main Menu", "6", 1}), nullptr,
             [](ConsoleState& s) { EXPECT_EQ(s.grdIVRs.text(s.grdIVRs.findRow("4", 0, 0), 2), "6"); }},
        Case{"AgentOnLine", msg({157, 25, 7, "Ann Ames", "", "", 1}), nullptr,
             [](ConsoleState& s) {
                 EXPECT_EQ(s.lines.Find(25)->AgentID(), 7);
                 EXPECT_EQ(s.grdLines[1]->text(1, 1), "Ann Ames");
             }},
        Case{"AgentOnInvalidLine", msg({157, 75, 7, "Ann", "", "", 1}), nullptr,
             [](ConsoleState& s) {
                 // Exactly one line is expected: this is the handler's own report, not the pair of
                 // lines that a failed message leaves.
                 EXPECT_EQ(errorsOf(s), QStringList{"Agent assigned to invalid line. Agent: Ann Line: 75"});
             }},
        Case{"CampaignCrcCounts", msg({183, 10, "Sales", "SALE", 4, "NA", 2}), nullptr,
             [](ConsoleState& s) {
                 // The message lists codes and counts in pairs after the campaign name, SALE 4 and
                 // NA 2. Each code is looked up as a column caption, and the campaign number
                 // stands in column 1.
                 const GridModel& g = s.grdCRCs[0];
                 const int row = g.findRow("10", 1, 1);
                 ASSERT_GE(row, 1);
                 EXPECT_EQ(g.text(row, g.colIndex("SALE")), "4");
             }},
        Case{"AgentCrcCounts", msg({190, 1, 7, "Ames, Ann", "Sales", "SALE", 3}), nullptr,
             [](ConsoleState& s) { EXPECT_GE(s.grdCRCs[1].findRow("7", 1, 1), 1); }},
        Case{"AgentCrcCountsOtherSubSystem", msg({190, 2, 7, "Ames, Ann", "Sales", "SALE", 3}), nullptr,
             [](ConsoleState& s) { EXPECT_EQ(s.grdCRCs[1].findRow("7", 1, 1), -1); }},
        Case{"IvrDigits", msg({226, 4, "1\tSales\r\n2\tBilling"}), nullptr,
             [](ConsoleState& s) { EXPECT_EQ(s.grdGDs.text(2, 1), "Billing"); }},
        Case{"LineTypeKind7NewLine", msg({227, "7", 1, 30, 1}), nullptr,
             [](ConsoleState& s) {
                 // Kind "7" creates a line that does not exist yet, so 30 appears although SetUp
                 // added only 3 and 25.
                 ASSERT_NE(s.lines.Find(30), nullptr);
                 EXPECT_EQ(s.lines.Find(30)->LineType(), 1);
             }},
        Case{"LineTypeKind9", msg({227, "9", 1, 3}), nullptr,
             [](ConsoleState& s) { EXPECT_EQ(s.lines.Find(3)->LineType(), 2); }},
        Case{"LineTypeKind8", msg({227, "8", 1, 3}), nullptr,
             [](ConsoleState& s) { EXPECT_EQ(s.lines.Find(3)->LineType(), 3); }},
        Case{"LineTypeKind10UnknownLine", msg({227, "10", 1, 31}), nullptr,
             [](ConsoleState& s) {
                 // Kind "10" does not create a line, and an unknown number is no failure.
                 EXPECT_EQ(s.lines.Find(31), nullptr);
                 EXPECT_TRUE(errorsOf(s).isEmpty());
             }},
        Case{"LineTypeOtherSubSystem", msg({227, "9", 2, 3}), nullptr,
             [](ConsoleState& s) { EXPECT_EQ(s.lines.Find(3)->LineType(), 0); }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- failures ---------------------------------------------------------------------------------------

struct FailureCase
{
    const char* name;
    QStringList message;
};

// Unlike Codes, no agent is added beforehand, so the error list holds only what the failing
// message wrote.
class Failures : public DispatchTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(Failures, WriteTheTwoLinesAndTheNextMessageStillApplies)
{
    const FailureCase& c = GetParam();
    // Goes through the queue entry point because the subject is also what happens afterwards: a
    // failure must not keep the next message from being applied.
    dispatcher->IncomingMessage(c.message);
    dispatcher->IncomingMessage(msg({97, "after"}));
    const QStringList e = errors();
    // Asserted, since both entries are indexed below.
    ASSERT_EQ(e.size(), 2) << e.join('\n').toStdString();
    // The text after the prefix differs from case to case, so only the prefix and the "::" are
    // compared.
    EXPECT_TRUE(e[0].startsWith("ProcessMessage Error: ")) << e[0].toStdString();
    EXPECT_TRUE(e[0].contains("::"));
    // Every field is followed by a bar, the last one too: message 17 for campaign 99 is logged as
    // "Message: 17|99|".
    EXPECT_EQ(e[1], "Message: " + c.message.join('|') + "|");
    EXPECT_EQ(activity(), QStringList{"after"});
    // The flag has to be cleared after a failure as well. Left set, it would make later messages
    // only pile up in the queue, as the test with an outer loop shows.
    EXPECT_FALSE(state->mbolProcessing);
}

// The cases cover unknown campaigns and lines, fields that are absent, and fields that do not
// convert. 300 does convert to a number but exceeds the 255 a byte can hold.
INSTANTIATE_TEST_SUITE_P(
    Table, Failures,
    ::testing::Values(FailureCase{"DeletedUnknownCampaign", msg({17, 99})},
                      FailureCase{"CodeNotANumber", msg({"x1", 2})},
                      FailureCase{"MissingField", msg({43, 10})},
                      FailureCase{"FieldDoesNotConvert", msg({43, 10, "four"})},
                      FailureCase{"StateOfUnknownCampaign", msg({43, 99, 4})},
                      FailureCase{"PleaseWaitWithoutSubSystem", msg({55, "True"})},
                      FailureCase{"SubSystemOutOfByteRange", msg({24, 7, 0, 300})},
                      FailureCase{"ChildLinkedToUnknownParent", msg({58, 99, 11})},
                      FailureCase{"ServerTimeNotADate", msg({135, "tomorrow"})},
                      FailureCase{"AgentChangedWithoutConnection", msg({24, 7})},
                      FailureCase{"LinkQueueUnknownCampaign", msg({223, "7", 99, 1, 1})},
                      FailureCase{"LineStateOfUnknownLine", msg({54, 99, 10, 2, 1})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DispatchTest, FailedMessageKeepsWhatItChangedBefore)
{
    // Message 18 renames the campaign in its views first; then a sub-system
    // that does not convert ends it.
    process(msg({18, 10, "Renamed", 0, "True", "x"}));
    // Nothing is rolled back: grid and model both keep the new name although the message ends in
    // failure.
    EXPECT_EQ(cell(0, 10, NameCol), "Renamed");
    EXPECT_EQ(state->mobjProjects.Find(10)->ProjectName(), "Renamed");
    // value(1) gives an empty string when the list is too short, so a missing line fails the
    // comparison instead of stopping on a bad index.
    EXPECT_EQ(errors().value(1), "Message: 18|10|Renamed|0|True|x|");
}

// --- campaigns --------------------------------------------------------------------------------------

TEST_F(DispatchTest, CampaignAddedOfOurSubSystem)
{
    // The fields after the code are number, name, type, active flag and sub-system.
    process(msg({16, 30, "Spring", 1, "True", 1}));
    const clsProject* c = state->mobjProjects.Find(30);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->ProjectType(), 1);
    EXPECT_EQ(c->State(), 0);
    EXPECT_EQ(state->lstCampaigns.itemText(state->lstCampaigns.findData(30)), "Spring");
    GridModel& dial = state->grdDialFiles;
    // The number is searched from row 2, below the two fixed rows of this grid.
    const int row = dial.findRow("30", dial.colIndex(text(6501)), 2);
    ASSERT_GE(row, 2);
    EXPECT_EQ(dial.text(row, dial.colIndex(text(6500))), "Spring");
    EXPECT_EQ(dial.text(row, dial.colIndex(text(6504))), "0");
    EXPECT_EQ(dial.text(row, dial.colIndex(text(6508))), "");
    EXPECT_TRUE(dial.rowHidden(row)) << "Hide Zero Call Records";
    // Successful changes are announced in the error list too, so an entry there does not by itself
    // mean a failed message.
    EXPECT_EQ(errors(), QStringList{"Spring Added to Campaigns."});
}

TEST_F(DispatchTest, CampaignAddedElsewhereOrInactive)
{
    process(msg({16, 30, "Far", 0, "True", 2}));
    process(msg({16, 31, "Dormant", 0, "False", 1}));
    // Three campaigns from SetUp and both new ones: sub-system and active flag decide about the
    // views, not about the model.
    EXPECT_EQ(state->mobjProjects.Count(), 5);
    EXPECT_LT(state->lstCampaigns.findData(30), 0);
    EXPECT_LT(state->lstCampaigns.findData(31), 0);
    EXPECT_EQ(state->grdDialFiles.Rows(), 2);
    // The inactive campaign of our sub-system is announced, the one of sub-system 2 is not.
    EXPECT_EQ(errors(), QStringList{"Dormant Added to Campaigns."});
}

TEST_F(DispatchTest, CampaignDeletedLeavesEveryView)
{
    GridModel& dial = state->grdDialFiles;
    process(msg({16, 30, "Spring", 0, "True", 1}));
    process(msg({17, 30}));
    process(msg({17, 10}));
    EXPECT_EQ(state->mobjProjects.Find(30), nullptr);
    EXPECT_LT(state->lstCampaigns.findData(30), 0);
    EXPECT_EQ(dial.findRow("30", dial.colIndex(text(6501)), 2), -1);
    // Campaign 10 was drawn in SetUp, so its row must vanish from all four project grids, not just
    // from the one on display.
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(rowOf(index, 10), -1) << index;
    // The first entry is the notice that Spring was added; mid(1) leaves only the deletions.
    EXPECT_EQ(errors().mid(1), (QStringList{"Spring Deleted from Campaigns by AdminApp.",
                                            "Sales Deleted from Campaigns by AdminApp."}));
}

TEST_F(DispatchTest, CampaignChangedWithTheSameNameLeavesTheViews)
{
    const int rows = state->grdProjects[0].Rows();
    process(msg({18, 10, "Sales", 0, "True", 1}));
    process(msg({18, 11, "Idle", 0, "True", 1}));
    EXPECT_EQ(state->grdProjects[0].Rows(), rows);
    EXPECT_EQ(cell(0, 10, NameCol), "Sales");
    // Idle is already in the list, and changing it to the same values must not enter it a second
    // time.
    EXPECT_EQ(state->lstCampaigns.count(), 1);
    EXPECT_EQ(errors(), (QStringList{"Sales Modified by Admin App.", "Idle Modified by Admin App."}));
}

TEST_F(DispatchTest, CampaignChangedRenamesDeactivatesAndReactivates)
{
    process(msg({18, 10, "Sales 2", 3, "True", 1}));
    EXPECT_EQ(cell(0, 10, NameCol), "Sales 2");
    EXPECT_EQ(state->mobjProjects.Find(10)->ProjectType(), 3);

    process(msg({18, 11, "Idle", 0, "False", 1}));
    // Idle was the only entry, so taking it out leaves the list empty.
    EXPECT_EQ(state->lstCampaigns.count(), 0);
    process(msg({18, 11, "Idle", 0, "True", 1}));
    EXPECT_EQ(state->lstCampaigns.count(), 1);

    process(msg({18, 11, "Idle", 0, "True", 2}));
    // A move to sub-system 2 has the same effect on the list as deactivation, although the active
    // flag is still "True".
    EXPECT_EQ(state->lstCampaigns.count(), 0);
    process(msg({18, 11, "Idle", 0, "True", 1}));
    EXPECT_EQ(state->lstCampaigns.count(), 1) << "moved to our sub-system";
}

TEST_F(DispatchTest, CampaignStateZeroUnlinksAChild)
{
    process(msg({58, 10, 11}));
    clsProject* child = state->mobjProjects.Find(11);
    EXPECT_EQ(child->ParentID(), 10);
    // Linking alone moves the child from state 0 to 2; no separate state message is sent.
    EXPECT_EQ(child->State(), 2);
    EXPECT_TRUE(state->mobjProjects.Find(10)->Children().Exists(11));
    // The child's row is placed directly below its parent's.
    EXPECT_EQ(state->grdProjects[0].text(rowOf(0, 10) + 1, IdCol), "11");

    QSignalSpy pointer(state.get(), &ConsoleState::mousePointerRestored);
    process(msg({43, 11, 0}));
    EXPECT_EQ(child->State(), 0);
    // The link is held on both sides, as ParentID in the child and as an entry in the parent's
    // Children. Both must go, or the two would disagree.
    EXPECT_EQ(child->ParentID(), 0);
    EXPECT_FALSE(state->mobjProjects.Find(10)->Children().Exists(11));
    EXPECT_EQ(state->grdProjects[0].findRow("11", IdCol, 1), -1);
    // Only a lower bound, so the test does not fix how often the signal is sent on the way.
    EXPECT_GE(pointer.count(), 1);
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();

    process(msg({58, 20, 11}));  // parent of another sub-system: filtered
    EXPECT_EQ(child->ParentID(), 0);
}

TEST_F(DispatchTest, CampaignStateOfAnotherSubSystemOnlyChangesTheModel)
{
    const int rows = state->grdProjects[0].Rows();
    process(msg({43, 20, 6}));
    EXPECT_EQ(state->mobjProjects.Find(20)->State(), 6);
    // The new state is stored, but a campaign of another sub-system must not gain a row.
    EXPECT_EQ(state->grdProjects[0].Rows(), rows);
}

TEST_F(DispatchTest, TimeZoneAnswerOnlyForThePendingRequest)
{
    QSignalSpy ready(state.get(), &ConsoleState::timeZoneReady);
    process(msg({19, 10, "EST\tEastern\t4", "", "CST\tCentral\t2"}));
    // No request is pending yet, so the same answer that succeeds below is ignored here.
    EXPECT_EQ(ready.count(), 0);
    state->pendingTimeZoneCampaign = 10;
    process(msg({19, 10, "EST\tEastern\t4", "", "CST\tCentral\t2"}));
    ASSERT_EQ(ready.count(), 1);
    EXPECT_EQ(ready[0][0].toString(), "Time Zone for Sales");
    // The empty field between the two zones is left out of the list.
    EXPECT_EQ(ready[0][1].toStringList(), (QStringList{"EST\tEastern\t4", "CST\tCentral\t2"}));
    // Cleared once answered, which puts the state back to where the first, ignored answer found
    // it.
    EXPECT_EQ(state->pendingTimeZoneCampaign, 0);
}

// --- notices, logs, shutdown ------------------------------------------------------------------------

TEST_F(DispatchTest, NoticeWindowRequests)
{
    QSignalSpy notices(state.get(), &ConsoleState::noticeRequested);
    QSignalSpy closed(state.get(), &ConsoleState::noticeClosed);
    process(msg({31}));
    process(msg({32}));
    process(msg({55, "True", 1}));
    process(msg({55, "True", 2}));
    process(msg({55, "False", 1}));
    // Five messages give three notices: 31, 32 and the 55 for our sub-system. The 55 for
    // sub-system 2 is filtered, and the one with "False" closes the window instead.
    ASSERT_EQ(notices.count(), 3);
    EXPECT_EQ(notices[0][0].toString(),
              "The Telephony Server has stopped. All campaigns will now stop until the server is up.");
    EXPECT_TRUE(notices[0][1].toBool());
    EXPECT_EQ(notices[1][0].toString(), "The Telephony Server is back up. You can now start the campaigns.");
    EXPECT_EQ(notices[2][0].toString(), "please wait...");
    EXPECT_FALSE(notices[2][1].toBool()) << "no OK button";
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(DispatchTest, NoticeTextGoesToTheRightLog)
{
    QSignalSpy beeps(&state->logs, &LogLists::beepRequested);
    process(msg({97, "two fields"}));
    process(msg({97, "system zero", 0}));
    process(msg({97, "ours", 1, "False"}));
    process(msg({97, "theirs", 2}));
    process(msg({97, "an error", 1, "True"}));
    // The filter compares upper and lower case: "Campaign Dropped 3%" is hidden from here on,
    // while "campaign dropped 3%" still reaches the log.
    state->logs.setHideDropPct(true);
    process(msg({97, "Campaign Dropped 3%"}));
    process(msg({97, "campaign dropped 3%"}));
    state->loadComplete = false;
    process(msg({97, "too early"}));
    // A notice without a sub-system and one for sub-system 0 are both accepted, although the
    // console is in sub-system 1. "theirs" is filtered, and "too early" arrives while loadComplete
    // is false.
    EXPECT_EQ(activity(), (QStringList{"two fields", "system zero", "ours", "campaign dropped 3%"}));
    EXPECT_EQ(errors(), QStringList{"an error"});
    // Only the notice whose last field is "True" beeps; it is also the one that goes to the error
    // list.
    EXPECT_EQ(beeps.count(), 1);
}

TEST_F(DispatchTest, InstantMessages)
{
    process(msg({100, 7, 0, "Ann", "Call me", "Sup"}));
    process(msg({100, 7, 0, "Ann", "Hello", "Sup", 1}));
    process(msg({100, 7, 0, "Ann", "Not ours", "Sup", 2}));
    process(msg({100, 7, 0, "Ann", "Short"}));
    // An absent sub-system field counts as 0. That is why "Call me" was skipped above and "Zero",
    // sent just as short, is accepted from now on.
    state->subSystemId = 0;
    process(msg({100, 7, 0, "Bob", "Zero", "Sup"}));
    const QStringList lines = bodies(state->logs.lstMessages());
    // Only "Hello" and "Zero" remain: "Not ours" names sub-system 2, and "Short" lacks the
    // recipient field.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith("From: Ann To: Sup: Hello")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith("From: Bob To: Sup: Zero"));
}

TEST_F(DispatchTest, ShutdownRequests)
{
    QSignalSpy shutdown(state.get(), &ConsoleState::shutdownRequested);
    process(msg({110}));
    process(msg({145}));
    EXPECT_EQ(shutdown.count(), 2);
}

// --- callbacks ---------------------------------------------------------------------------------------

TEST_F(DispatchTest, CallbackAddedWithEscapedTexts)
{
    // Watches that the addition is signalled once, not once per field or view.
    QSignalSpy changed(state.get(), &ConsoleState::callbacksChanged);
    process(msg({81, 5, 7, 10, "2024-03-04T10:30:00", "6175550100", "a%7Cb", "n%7Cm", "Ann", "T%7C1", "F", "S", 44}));
    const clsCallBack* cb = state->callbacks()->Find(5);
    ASSERT_NE(cb, nullptr);
    // A bar inside a text is sent as %7C, because the bar is the separator between fields, and is
    // decoded when the callback is stored.
    EXPECT_EQ(cb->CallData(), "a|b");
    EXPECT_EQ(cb->Notes(), "n|m");
    EXPECT_EQ(cb->SourceTable(), "T|1");
    EXPECT_EQ(cb->DialID(), 44);
    EXPECT_EQ(cb->CBDateTime(), QDateTime(QDate(2024, 3, 4), QTime(10, 30)));
    EXPECT_FALSE(cb->SuperClaimed());
    EXPECT_EQ(changed.count(), 1);

    process(msg({81, 6, 7, 10, "3/4/2024 11:00:00 AM", "1", "", "", "Ann"}));
    // Three fields fewer at the end are allowed, and the date may also come in month/day form with
    // AM or PM.
    EXPECT_EQ(state->callbacks()->Find(6)->SourceTable(), "");
    process(msg({81, 8, 7, 20, "2024-03-04T10:30:00", "1", "", "", "Ann"}));  // other sub-system
    process(msg({81, 9, 7, 99, "2024-03-04T10:30:00", "1", "", "", "Ann"}));  // unknown campaign: sub-system 0
    // Only 5 and 6 were stored; the two additions for campaigns 20 and 99 were filtered.
    EXPECT_EQ(state->callbacks()->Count(), 2);
    // With our own sub-system at 0, the unknown campaign now matches, and the identical message is
    // stored.
    state->subSystemId = 0;
    process(msg({81, 9, 7, 99, "2024-03-04T10:30:00", "1", "", "", "Ann"}));
    EXPECT_EQ(state->callbacks()->Count(), 3);
}

TEST_F(DispatchTest, CallbackRemovedUnlessTakenOver)
{
    process(msg({81, 5, 7, 10, "2024-03-04T10:30:00", "1", "", "", "Ann"}));
    process(msg({81, 6, 7, 10, "2024-03-04T10:30:00", "1", "", "", "Ann"}));
    QSignalSpy removed(state.get(), &ConsoleState::callbackRemoved);
    QSignalSpy changed(state.get(), &ConsoleState::callbacksChanged);
    state->callbacks()->Find(5)->setSuperClaimed(true);  // taken over by this supervisor
    process(msg({80, 5}));
    process(msg({80, 6}));
    process(msg({80, 77}));
    EXPECT_NE(state->callbacks()->Find(5), nullptr);
    EXPECT_EQ(state->callbacks()->Find(6), nullptr);
    // Sent for 6 and also for 77, which was never in the list, but not for the claimed 5.
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(changed.count(), 2) << "the status bar follows every removal";
    EXPECT_TRUE(errors().isEmpty());

    // Acted on, the claim ends and the server's removal takes it away.
    state->callbacks()->Find(5)->setSuperClaimed(false);
    process(msg({80, 5}));
    EXPECT_EQ(state->callbacks()->Count(), 0);
}

// --- the queue -----------------------------------------------------------------------------------------

TEST_F(DispatchTest, MessagesQueuedWhileProcessingWaitForTheOuterLoop)
{
    // Setting the flag by hand imitates a message that arrives while another is being processed:
    // it may only be queued, since handling it at once would nest it inside the outer one.
    state->mbolProcessing = true;  // an outer call is draining
    dispatcher->IncomingMessage(msg({97, "one"}));
    dispatcher->IncomingMessage(msg({97, "two"}));
    EXPECT_EQ(state->mcolCmdMessages.size(), 2);
    EXPECT_TRUE(activity().isEmpty());
    // No real outer call exists to finish, so the test clears the flag and then drains the queue
    // itself.
    state->mbolProcessing = false;
    dispatcher->ProcessCmdMsgs();
    EXPECT_EQ(activity(), (QStringList{"one", "two"}));
    // Applied messages must also leave the queue, or the next drain would apply them again.
    EXPECT_TRUE(state->mcolCmdMessages.isEmpty());
}

// While the picture is fetched again after a reconnection nothing queued is
// applied; released, the queue is applied in arrival order.
TEST_F(DispatchTest, HeldMessagesWaitAndAreAppliedInOrderWhenReleased)
{
    state->holdMessages = true;
    dispatcher->IncomingMessage(msg({97, "one"}));
    dispatcher->IncomingMessage(msg({97, "two"}));
    // Same waiting as in the test above, but here mbolProcessing is not touched: holdMessages
    // alone keeps the queue from being drained.
    EXPECT_EQ(state->mcolCmdMessages.size(), 2);
    EXPECT_TRUE(activity().isEmpty());
    state->holdMessages = false;
    dispatcher->ProcessCmdMsgs();
    EXPECT_EQ(activity(), (QStringList{"one", "two"}));
}

}  // namespace
