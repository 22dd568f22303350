// Agent updates: the agent record (UpdateAgent3) and the status text
// (UpdateAgentStatus).
#include "support/EventsFixture.h"

#include "base/SerialDate.h"

#include <QSignalSpy>

using namespace events_test;

namespace {

// Tests send a record's text through updates() and read the outcome from the shared state and the
// error log. The campaigns are added after the base set-up, which has to run first. Campaign 10 is
// the master campaign of an unchanged AgentRecord, and 20 and 21 serve as parent and child.
class AgentUpdatesTest : public EventsTest
{
protected:
    void SetUp() override
    {
        EventsTest::SetUp();
        addCampaign(10, QStringLiteral("Sales"), 4);
        addCampaign(20, QStringLiteral("Care"), 4);
        addCampaign(21, QStringLiteral("Care West"), 2);
    }
    AgentUpdates updates() { return AgentUpdates(*state); }
};

// Sends one record for an agent in neither list and follows its sections into the agent, the
// master session and the grid.
TEST_F(AgentUpdatesTest, NewLoggedOnAgentJoinsTheActiveList)
{
    // The spy must exist before the update, as it counts only signals sent after its creation.
    QSignalSpy inserts(&state->grdActiveAgents, &QAbstractItemModel::rowsInserted);
    AgentRecord r;
    r.master = [](protocol::SessionStats& s) {
        s.NumCalls = 12;
        s.TalkTime = "3600.5";
        s.Revenue = "250.75";
        s.GoalContactsPerHour = 9;
    };
    updates().UpdateAgent3(r.text());

    // A failed update is logged rather than thrown, so the log is checked first and printed as the
    // reason.
    ASSERT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
    const clsAgent* a = state->mobjActiveAgents.Find(7);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Login(), "ann");
    EXPECT_EQ(a->LastName(), "Ames");
    EXPECT_EQ(a->Status(), 2);
    EXPECT_EQ(a->StatusString(), "Ready");
    EXPECT_EQ(a->RoomNum(), 101);
    EXPECT_EQ(a->Line(), 25);
    EXPECT_EQ(a->Extension(), "201");
    EXPECT_EQ(a->StatusStart(), QDateTime(QDate(2024, 3, 4), QTime(8, 59)));
    EXPECT_EQ(a->ACDString(), "501");
    const clsProjectSession& master = a->ParentSessions().MasterParentSession();
    EXPECT_EQ(master.SessionType(), 2);
    EXPECT_TRUE(master.IsDirty());
    EXPECT_EQ(master.ProjectID(), 10);
    EXPECT_EQ(master.NumCalls(), 12);
    EXPECT_FLOAT_EQ(master.TalkTime(), 3600.5f);
    // The raw value counts ten-thousandths: 250.75 * 10000 = 2507500.
    EXPECT_EQ(master.Revenue(), Currency::fromRaw(2507500));
    EXPECT_EQ(master.Goal().ContactsPerHour(), 9);
    EXPECT_EQ(a->ParentSessions().Count(), 0) << "an empty block leaves only the master session";
    // Rows() is two more than the number of agents: one agent gives 3 here, and an emptied list
    // gives 2 in the test of the moving agent.
    EXPECT_EQ(state->grdActiveAgents.Rows(), 3);
    EXPECT_EQ(inserts.count(), 1) << "the grid is told of its new row";
}

// Checks how the flat text of a block becomes a tree of campaigns with their child sessions.
TEST_F(AgentUpdatesTest, CampaignBlockBuildsTheSessionTree)
{
    AgentRecord r;
    // Each CR LF ends one top campaign; sessions after a ";" on the same line are its children.
    // The second argument of sessionText is the parent, so Care West (21) goes under Care (20).
    // The line for campaign 0 adds no entry, which leaves two.
    r.block = sessionText(7, 0, 10, "Sales", [](auto& s) { s.GoalAvgRevenue = "12.5"; }) + QStringLiteral("\r\n")
              + sessionText(7, 0, 20, "Care") + QLatin1Char(';')
              + sessionText(7, 20, 21, "Care West", [](auto& s) { s.GoalAvgRevenue = "n/a"; }) + QStringLiteral("\r\n")
              + sessionText(7, 0, 0, "Unkept") + QStringLiteral("\r\n");
    updates().UpdateAgent3(r.text());

    ASSERT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
    const clsParentSessions& tree = state->mobjActiveAgents.Find(7)->ParentSessions();
    ASSERT_EQ(tree.Count(), 2);
    const clsProjectSessions* sales = tree.Find(10);
    ASSERT_NE(sales, nullptr);
    // Session types seen in these tests: 2 for the master session, 1 for a top campaign, 0 for a
    // child.
    EXPECT_EQ(sales->ParentSession().SessionType(), 1);
    EXPECT_EQ(sales->ParentSession().Goal().AvgRevenue(), Currency::fromRaw(125000));
    const clsProjectSessions* care = tree.Find(20);
    ASSERT_NE(care, nullptr);
    ASSERT_EQ(care->Count(), 1);
    EXPECT_EQ(care->At(0)->ProjectName(), "Care West");
    EXPECT_EQ(care->At(0)->SessionType(), 0);
    EXPECT_EQ(care->At(0)->Goal().AvgRevenue(), Currency()) << "field 53 is read only when it is a number";
}

TEST_F(AgentUpdatesTest, ShortRecordStartsTheStatusNowAndKeepsTheAcdGroups)
{
    AgentRecord r;
    updates().UpdateAgent3(r.text());
    // Moves the clock on so that a start taken from it can be told from the start in the first
    // record.
    clock.advanceSeconds(30);
    r.long16 = false;
    r.statusText = QStringLiteral("Still ready");
    updates().UpdateAgent3(r.text());
    const clsAgent* a = state->mobjActiveAgents.Find(7);
    EXPECT_EQ(a->StatusString(), "Still ready");
    // Without a start time in the record the status counts from the local clock; UpdateAgentStatus
    // uses the server's clock instead.
    EXPECT_EQ(a->StatusStart(), clock.localNow());
    EXPECT_EQ(a->ACDString(), "501");
}

// Status 0 puts the agent in the inactive list and status 3 in the active one, so a second record
// makes it change lists.
TEST_F(AgentUpdatesTest, AgentMovesBetweenTheListsAsANewObject)
{
    AgentRecord r;
    r.status = 0;
    r.statusText = QStringLiteral("Logged Off");
    updates().UpdateAgent3(r.text());
    const clsAgent* before = state->mobjInactiveAgents.Find(7);
    ASSERT_NE(before, nullptr);
    // Created after the first record, so that the counts cover the move and not the agent's first
    // arrival.
    QSignalSpy activeResets(&state->grdActiveAgents, &QAbstractItemModel::modelReset);
    QSignalSpy inactiveResets(&state->grdInactiveAgents, &QAbstractItemModel::modelReset);
    QSignalSpy activeInserts(&state->grdActiveAgents, &QAbstractItemModel::rowsInserted);

    r.status = 3;
    r.statusText = QStringLiteral("Talking");
    updates().UpdateAgent3(r.text());

    EXPECT_EQ(state->mobjInactiveAgents.Count(), 0);
    ASSERT_NE(state->mobjActiveAgents.Find(7), nullptr);
    EXPECT_EQ(state->mobjActiveAgents.Find(7)->StatusString(), "Talking");
    // The list it joins takes it as one new row at its end; the one it left
    // is bound again.
    EXPECT_EQ(activeResets.count(), 0);
    EXPECT_EQ(activeInserts.count(), 1);
    EXPECT_EQ(state->grdActiveAgents.rowCount(), 1);
    EXPECT_EQ(inactiveResets.count(), 1);
    EXPECT_EQ(state->grdInactiveAgents.Rows(), 2);

    // An agent already in its list stays where it is; no grid changes rows.
    updates().UpdateAgent3(r.text());
    EXPECT_EQ(activeResets.count(), 0);
    EXPECT_EQ(activeInserts.count(), 1);
}

// One reason for a record to be passed over. The change gets the state as well as the record,
// because a campaign can be made undisplayable only in the state.
struct IgnoredCase
{
    const char* name;
    std::function<void(AgentRecord&, ConsoleState&)> change;
};

class IgnoredRecords : public AgentUpdatesTest, public ::testing::WithParamInterface<IgnoredCase>
{
};

// Both lists are counted, so an agent put in the wrong one would show. The empty log sets an
// ignored record apart from a failed one.
TEST_P(IgnoredRecords, ChangeNothing)
{
    AgentRecord r;
    GetParam().change(r, *state);
    updates().UpdateAgent3(r.text());
    EXPECT_EQ(state->mobjActiveAgents.Count() + state->mobjInactiveAgents.Count(), 0);
    EXPECT_TRUE(errors().isEmpty());
}

// The case name becomes part of the test's name, where GoogleTest allows only letters, digits and
// underscores, and no two may be alike.
INSTANTIATE_TEST_SUITE_P(
    Records, IgnoredRecords,
    ::testing::Values(IgnoredCase{"OtherSubSystem", [](AgentRecord& r, ConsoleState&) { r.ssid = 2; }},
                      IgnoredCase{"MasterCampaignUnknown", [](AgentRecord& r, ConsoleState&) { r.masterCampaign = 99; }},
                      IgnoredCase{"MasterCampaignNotDisplayable",
                                  [](AgentRecord&, ConsoleState& s) { s.mobjProjects.Find(10)->setActive(false); }}),
    [](const auto& info) { return std::string(info.param.name); });

// No campaign 0 exists in the set-up, yet the record is taken, while the unknown campaign 99 above
// is ignored.
TEST_F(AgentUpdatesTest, MasterCampaignZeroIsAlwaysShown)
{
    AgentRecord r;
    r.masterCampaign = 0;
    updates().UpdateAgent3(r.text());
    EXPECT_NE(state->mobjActiveAgents.Find(7), nullptr);
}

// The bad date sits in the campaign block, behind a good agent section and master session, and
// still nothing of the new agent reaches the list.
TEST_F(AgentUpdatesTest, FailureIsLoggedAndANewAgentIsNotAdded)
{
    AgentRecord r;
    r.block = sessionText(7, 0, 20, "Care", [](auto& s) { s.SessionStart = "soon"; });
    updates().UpdateAgent3(r.text());
    EXPECT_EQ(state->mobjActiveAgents.Count(), 0);
    ASSERT_EQ(errors().size(), 1);
    // The number before "::" is the error's kind: 13 for a text that does not convert, 9 for a
    // missing field.
    EXPECT_TRUE(errors()[0].startsWith("Error: UpdateAgent3 - 13::")) << errors()[0].toStdString();

    updates().UpdateAgent3(QStringLiteral("7,1,ann"));  // one section only
    EXPECT_TRUE(errors().last().startsWith("Error: UpdateAgent3 - 9::"));
}

// What the error log says of a record that cannot be read: the field and
// the length of its list, or the text that is no number or date.
struct FailureCase
{
    const char* name;
    // A function rather than a text, so the record is built when the test runs and not while the
    // cases are being registered.
    std::function<QString()> text;
    const char* error;
};

class RecordFailures : public AgentUpdatesTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(RecordFailures, NameTheFieldOrTheText)
{
    updates().UpdateAgent3(GetParam().text());
    EXPECT_EQ(state->mobjActiveAgents.Count(), 0);
    // The whole log is compared, so a second message would fail the case as well.
    EXPECT_EQ(errors().join(u'\n').toStdString(), std::string("Error: UpdateAgent3 - ") + GetParam().error);
}

// The field numbers in the messages are the positions asked for, set against the length of the
// list. "7,1,ann" has no "$$$", so it is one section and asking for section 2 fails as "field 2 of
// 1"; the agent section with ten entries fails at 11.
INSTANTIATE_TEST_SUITE_P(
    Records, RecordFailures,
    ::testing::Values(
        FailureCase{"OneSection", [] { return QStringLiteral("7,1,ann"); }, "9::Subscript out of range (field 2 of 1)"},
        FailureCase{"ShortAgentSection",
                    [] { return QStringLiteral("7,1,ann,Ann,Ames,2,Ready,A,Day,101$$$") + wire::sessionText(7, 10, 10, "Sales") + QStringLiteral("$$$"); },
                    "9::Subscript out of range (field 11 of 10)"},
        FailureCase{"ShortMaster",
                    [] {
                        // An empty Field leaves the session text with 52 entries, so the read of
                        // entry 53 fails.
                        AgentRecord r;
                        r.master = [](protocol::SessionStats& s) { s.GoalAvgWrapTime = protocol::Field(); };
                        return r.text();
                    },
                    "9::Subscript out of range (field 53 of 52)"},
        FailureCase{"ShortChild",
                    [] {
                        AgentRecord r;
                        r.block = wire::sessionText(7, 0, 20, "Care") + QStringLiteral(";7,20,21");
                        return r.text();
                    },
                    "9::Subscript out of range (field 4 of 3)"},
        FailureCase{"NumberNotANumber",
                    [] {
                        AgentRecord r;
                        r.master = [](protocol::SessionStats& s) { s.TalkTime = "12.5x"; };
                        return r.text();
                    },
                    "13::Type mismatch (\"12.5x\")"},
        FailureCase{"WholeNumberTooLarge",
                    [] {
                        // 40000 is a proper number, so it is reported as an overflow and not as a
                        // type mismatch; it lies above 32767, the largest signed 16-bit value.
                        AgentRecord r;
                        r.master = [](protocol::SessionStats& s) { s.NumCalls = "40000"; };
                        return r.text();
                    },
                    "6::Overflow (\"40000\")"},
        FailureCase{"CurrencyNotANumber",
                    [] {
                        AgentRecord r;
                        r.master = [](protocol::SessionStats& s) { s.Revenue = "lots"; };
                        return r.text();
                    },
                    "13::Type mismatch (\"lots\")"},
        FailureCase{"DateNotADate",
                    [] {
                        // The blanks come back in the message, which shows that the text is quoted
                        // as received.
                        AgentRecord r;
                        r.master = [](protocol::SessionStats& s) { s.SessionEnd = " later "; };
                        return r.text();
                    },
                    "13::Type mismatch (\" later \")"},
        FailureCase{"AgentStartNotADate",
                    [] {
                        // The form is right but the day does not exist: February 2024 has 29 days.
                        AgentRecord r;
                        r.statusStart = QStringLiteral("2024-02-30T08:00:00");
                        return r.text();
                    },
                    "13::Type mismatch (\"2024-02-30T08:00:00\")"}),
    [](const auto& info) { return std::string(info.param.name); });

// There is no rollback: the agent section is applied before the master session is read, so the new
// status text stays although the bad call count ends the update.
TEST_F(AgentUpdatesTest, FailureOnAKnownAgentKeepsWhatWasSet)
{
    AgentRecord r;
    updates().UpdateAgent3(r.text());
    r.statusText = QStringLiteral("Changed");
    r.master = [](protocol::SessionStats& s) { s.NumCalls = "x"; };
    updates().UpdateAgent3(r.text());
    EXPECT_EQ(state->mobjActiveAgents.Find(7)->StatusString(), "Changed");
    EXPECT_EQ(errors().size(), 1);
}

TEST_F(AgentUpdatesTest, StatusTextUpdatesOnlyLoggedOnAgentsOfTheSubSystem)
{
    AgentRecord r;
    updates().UpdateAgent3(r.text());
    // The pointer can be kept for the whole test because none of the status texts below moves the
    // agent to the other list.
    clsAgent* a = state->mobjActiveAgents.Find(7);
    const QDateTime before = a->StatusStart();

    // The fields are agent, status, status text and sub-system. A text for sub-system 2 is passed
    // over without an error, as is one for an unknown agent.
    updates().UpdateAgentStatus(QStringLiteral("7,3,Talking,2,0,0"));  // other sub-system
    EXPECT_EQ(a->Status(), 2);
    updates().UpdateAgentStatus(QStringLiteral("8,3,Talking,1,0,0"));  // not logged on
    EXPECT_TRUE(errors().isEmpty());

    updates().UpdateAgentStatus(QStringLiteral("7,3,Talking,1,0,0"));  // six fields
    EXPECT_EQ(a->Status(), 3);
    EXPECT_EQ(a->StatusString(), "Talking");
    EXPECT_EQ(a->StatusStart(), clock.serverNow()) << "the Status property restarted it";
    EXPECT_NE(a->StatusStart(), before);

    // A seventh field gives the start itself and replaces the server's time. It is read with the
    // month first: 3/4/2024 is 4 March.
    updates().UpdateAgentStatus(QStringLiteral("7,7,Wrapping Up,1,0,0,3/4/2024 8:58:30 AM"));
    EXPECT_EQ(a->StatusStart(), QDateTime(QDate(2024, 3, 4), QTime(8, 58, 30)));

    updates().UpdateAgentStatus(QStringLiteral("7,x,Bad,1"));
    // This failure takes two log entries, the method's name and then the error, where UpdateAgent3
    // writes one. value() gives an empty text if an entry is missing, so the test fails cleanly
    // instead of reading past the end.
    EXPECT_EQ(errors().value(0), "Error: UpdateAgentStatus");
    EXPECT_TRUE(errors().value(1).startsWith("13::"));
}

}  // namespace
