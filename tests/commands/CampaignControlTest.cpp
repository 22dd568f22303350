// Start, Pause and Stop of the selected campaign, Reset Stats and Flash
// Buffer: what goes to CallControl for each state and reply, the buttons,
// the busy flags, the security modes and the failure lines.
#include "support/CommandsFixture.h"

#include "commands/CampaignControl.h"

using namespace commands_test;
using namespace CampaignGrids;

namespace {

// The enabled flags of the three buttons as one value, so that a table row can state them together
// and a single comparison checks them all. The defaulted operator compares field by field, so a
// button added here is compared at once but still has to be added to PrintTo.
struct Buttons
{
    bool start, pause, stop;
    bool operator==(const Buttons&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Buttons. Without it a failed comparison prints the raw bytes of the struct.
void PrintTo(const Buttons& b, std::ostream* os)
{
    *os << "start " << b.start << " pause " << b.pause << " stop " << b.stop;
}

// The tests set up state, host and server, act through control(), and then read back sent(),
// errors() and buttons(). What must last from one action to the next has to live in state or host,
// because no CampaignControl is kept.
class CampaignControlTest : public CommandsTest
{
protected:
    // Campaign 12 "Spring" in the given state, selected in grid 0 with the
    // buttons its state gives.
    void select(int campaignState, bool authorized = true)
    {
        // The authorization is set before ProjectRowChanged runs below, because in security mode 1
        // it decides which buttons the selection offers.
        addCampaign(12, QStringLiteral("Spring"), campaignState).setAuthorized(authorized);
        CampaignUpdates(*state).ShowProjects();
        // The row is looked up by campaign id after ShowProjects has filled the grid, so the tests
        // don't depend on where the campaign lands.
        state->grdProjects[0].setCurrentRow(rowOf(0, 12));
        CampaignUpdates(*state).ProjectRowChanged(0);
    }
    Buttons buttons() const { return {state->startEnabled(), state->pauseEnabled(), state->stopEnabled()}; }
    // Builds a new object on each call, so a guard against a second click can't be a member of
    // CampaignControl; it has to be in state->campaignBusy.
    CampaignControl control() { return CampaignControl(*state, host); }

    // An active agent in campaign 12 (its master session) with a status.
    void agentInCampaign(qint32 id, int status, qint32 masterCampaign = 12, qint32 secondary = 0)
    {
        AgentRecord a;
        a.id = id;
        a.status = status;
        a.masterCampaign = masterCampaign;
        a.masterName = QStringLiteral("Spring");
        a.secondary = secondary;
        // The record goes in through its text form and UpdateAgent3, so the agents checked by Stop
        // have passed through the update code.
        AgentUpdates(*state).UpdateAgent3(a.text());
    }
};

// --- Start --------------------------------------------------------------------------------

struct StartCase
{
    // Also becomes the last part of the test name. GoogleTest accepts only letters, digits and
    // underscores there, and each name must be unique within the suite.
    const char* name;
    int state;
    // One value can serve both commands because a case sends just one of them: 44 from states 1
    // and 3, 47 from state 6.
    int first;   // reply to 44 (47 for a paused campaign)
    // Matters only when 44 was answered with 0, since 48 is not sent otherwise.
    int second;  // reply to 48
    // What must reach the server, in order. The cmd entries are the ones given a reply in the
    // test; a msg entry such as 59 goes out without one being set up.
    QStringList sent;
    Buttons after;
};

// Joins the helpers of the fixture with the table row, which the test body reads through
// GetParam().
class StartTable : public CampaignControlTest, public ::testing::WithParamInterface<StartCase>
{};

TEST_P(StartTable, SendsAndSetsTheButtons)
{
    const StartCase& c = GetParam();
    select(c.state);
    // The replies are in place before Start, which waits for them. All three are set in each case,
    // even where nothing should be sent, so an unwanted command shows up in sent() and not as a
    // time-out.
    server.answer(44, {c.first});
    server.answer(47, {c.first});
    server.answer(48, {c.second});
    control().Start();
    EXPECT_EQ(sent(), c.sent);
    EXPECT_EQ(buttons(), c.after);
    // The flag has to be cleared on every way out, also when nothing was sent, or the next click
    // on Start would be ignored.
    EXPECT_FALSE(state->campaignBusy.start);
    EXPECT_FALSE(host.busy) << "the normal pointer again";
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

// From state 1 or 3 a reply of 0 to 44 leads to 48, and a reply of 0 to 48 leads to 59. With 2 as
// the reply to 48 the message 59 is left out, yet the buttons are those of a started campaign. A
// reply of 1 to 44 ends the start but adds Stop to the buttons; a reply of 2 leaves them as they
// were. State 6 needs 47 alone, and states 4 and 5 send nothing.
INSTANTIATE_TEST_SUITE_P(
    CampaignControl, StartTable,
    ::testing::Values(
        StartCase{"LoadedStartsInThreeSteps", 1, 0, 0, {"cmd 3: 44|12", "cmd 3: 48|12", "msg 3: 59|12"}, {false, true, true}},
        StartCase{"StoppedStartsInThreeSteps", 3, 0, 0, {"cmd 3: 44|12", "cmd 3: 48|12", "msg 3: 59|12"}, {false, true, true}},
        StartCase{"NoThirdStepWhenTheSecondFails", 1, 0, 2, {"cmd 3: 44|12", "cmd 3: 48|12"}, {false, true, true}},
        StartCase{"ResultOneEnablesStopOnly", 1, 1, 0, {"cmd 3: 44|12"}, {true, false, true}},
        StartCase{"OtherResultChangesNothing", 3, 2, 0, {"cmd 3: 44|12"}, {true, false, false}},
        StartCase{"PausedResumes", 6, 0, 0, {"cmd 3: 47|12"}, {false, true, true}},
        StartCase{"PausedResumeRefused", 6, 1, 0, {"cmd 3: 47|12"}, {true, false, true}},
        StartCase{"RunningSendsNothing", 4, 0, 0, {}, {false, true, true}},
        StartCase{"FlashingSendsNothing", 5, 0, 0, {}, {false, true, true}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Pause and Stop ---------------------------------------------------------------------------

struct StopCase
{
    const char* name;
    bool stop;  // Stop, else Pause
    int state;
    // Used by Stop as well as Pause, since Stop on a campaign in state 4 or 5 sends 45 first.
    int pause;  // reply to 45
    int stopReply;  // reply to 46
    QStringList sent;
    Buttons after;
};

// Pause and Stop share one table because Stop goes through the pause command unless the campaign
// is already in state 6.
class PauseStopTable : public CampaignControlTest, public ::testing::WithParamInterface<StopCase>
{};

TEST_P(PauseStopTable, SendsAndSetsTheButtons)
{
    const StopCase& c = GetParam();
    select(c.state);
    server.answer(45, {c.pause});
    server.answer(46, {c.stopReply});
    if (c.stop)
        control().Stop();
    else
        control().Pause();
    EXPECT_EQ(sent(), c.sent);
    EXPECT_EQ(buttons(), c.after);
    // Both flags are checked after either action, because Stop sends the pause command too and
    // must leave neither flag set.
    EXPECT_FALSE(state->campaignBusy.stop || state->campaignBusy.pause);
    EXPECT_FALSE(host.busy);
    EXPECT_TRUE(host.questions.empty()) << "no agents: no warning";
    EXPECT_TRUE(errors().isEmpty());
}

// Stop in state 4 sends 45 and, on a reply of 0, 46; only Start is then enabled. If 45 is answered
// with 1, then 46 is not sent and the buttons stay at Pause and Stop. If 45 succeeds and 46 is
// answered with 1, the campaign is left with the buttons of a paused one: Start and Stop.
INSTANTIATE_TEST_SUITE_P(
    CampaignControl, PauseStopTable,
    ::testing::Values(
        StopCase{"PauseRunning", false, 4, 0, 0, {"cmd 3: 45|12"}, {true, false, true}},
        StopCase{"PauseRefused", false, 5, 1, 0, {"cmd 3: 45|12"}, {false, true, true}},
        StopCase{"PausePausedSendsNothing", false, 6, 0, 0, {}, {true, false, true}},
        StopCase{"StopRunningPausesThenStops", true, 4, 0, 0, {"cmd 3: 45|12", "cmd 3: 46|12"}, {true, false, false}},
        StopCase{"NoStopWhenThePauseFails", true, 4, 1, 0, {"cmd 3: 45|12"}, {false, true, true}},
        StopCase{"StopRefusedAfterThePause", true, 5, 0, 1, {"cmd 3: 45|12", "cmd 3: 46|12"}, {true, false, true}},
        StopCase{"StopPausedOnlyStops", true, 6, 0, 0, {"cmd 3: 46|12"}, {true, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

// Tests AgentsStillInCampaign directly for both results first, then the question that Stop asks
// when the result is true.
TEST_F(CampaignControlTest, StopWarnsOnlyForAgentsOutsideTheBreaks)
{
    select(4);
    addCampaign(99, QStringLiteral("Elsewhere"), 4);
    // Gives agents 108 to 111, all with campaign 12 as their master. The check still returns
    // false, so the statuses 8 to 11 don't hold up a stop.
    for (int status : {8, 9, 10, 11})
        agentInCampaign(100 + status, status);
    agentInCampaign(20, 2, 99);  // working, in another campaign
    EXPECT_FALSE(control().AgentsStillInCampaign(12));
    // The master campaign is still 99, so the result turns true through the secondary campaign
    // alone: the check has to look at both fields.
    agentInCampaign(21, 2, 99, 12);  // working, campaign 12 is its secondary
    EXPECT_TRUE(control().AgentsStillInCampaign(12));

    // The question comes before the first command, so a No leaves the campaign running with
    // nothing to undo.
    host.answer = false;
    control().Stop();
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0].title, "Stopping Campaign Warning");
    // Compared character by character, including the two spaces before "in progress" and the line
    // break before the last sentence.
    EXPECT_EQ(host.questions[0].text,
              "Some Agents are still logged into this campaign. Stopping this campaign will disconnect all "
              "conversations  in progress and may cause serious errors on the agent's application.\n"
              "Do you want to continue stopping the campaign?");
    EXPECT_EQ(sent(), QStringList{}) << "No ends the stop";
    EXPECT_FALSE(state->campaignBusy.stop);

    host.answer = true;
    control().Stop();
    EXPECT_EQ(sent(), (QStringList{"cmd 3: 45|12", "cmd 3: 46|12"}));
}

TEST_F(CampaignControlTest, InAuthenticateACampaignNotAuthorizedOffersNoButton)
{
    // Set before select(), because the buttons are worked out when the row changes.
    state->settings.securityMode = 1;
    select(4, /*authorized=*/false);
    // The same state with authorization gives Pause and Stop, as the second half of the test
    // shows.
    EXPECT_EQ(buttons(), (Buttons{false, false, false}));
    state->mobjProjects.Find(12)->setAuthorized(true);
    // Runs the row change again so that the buttons are worked out from the new authorization.
    CampaignUpdates(*state).ProjectRowChanged(0);
    EXPECT_EQ(buttons(), (Buttons{false, true, true}));
}

TEST_F(CampaignControlTest, StopReadsTheCampaignAfterItsQuestion)
{
    // Paused by someone else while the question is open: only the stop goes.
    select(4);
    agentInCampaign(20, 2);
    // Runs while the question is open. The state must be read after the answer: with the 4 from
    // before the question, Stop would send 45 to a campaign that is already paused.
    host.whileAsking = [&] { state->mobjProjects.Find(12)->setState(6); };
    control().Stop();
    EXPECT_EQ(sent(), QStringList{"cmd 3: 46|12"});

    // Unloaded meanwhile: nothing goes, and nothing fails.
    state->mobjProjects.Find(12)->setState(4);
    // Remove takes the key as text. Stop has to look the campaign up again after the question and
    // accept that it is gone, ending without a command or an error line and with its flag cleared.
    host.whileAsking = [&] { state->mobjProjects.Remove(QStringLiteral("12")); };
    control().Stop();
    EXPECT_EQ(sent(), QStringList{});
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
    EXPECT_FALSE(state->campaignBusy.stop);
}

// The warning doesn't depend on the campaign running: in state 6 an agent with status 3 raises it
// too, and a Yes then sends only 46.
TEST_F(CampaignControlTest, AnAgentOfTheCampaignAtWorkAsksBeforeStopping)
{
    select(6);
    agentInCampaign(30, 3);
    host.answer = true;
    control().Stop();
    EXPECT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(sent(), QStringList{"cmd 3: 46|12"});
}

// --- Busy flags, security, failures -------------------------------------------------------------

TEST_F(CampaignControlTest, ASecondClickWhileWaitingIsIgnoredAndAnotherCommandEndsSilently)
{
    select(1);
    int starts = 0;
    // This handler runs inside the outer Start, while that call still waits for its reply, so the
    // inner clicks really overlap it.
    server.on(44, [&](const FakeBroadcaster::Frame&) -> FakeBroadcaster::Reply {
        // Counts how often 44 reaches the server. A second Start that got through would enter this
        // handler again and raise the count above 1.
        ++starts;
        // The supervisor clicks again while the first start waits.
        control().Start();
        control().Pause();
        // A reply of 1 ends the start after its first command, so 48 and 59 don't appear in the
        // list checked below.
        return QVariantList{1};
    });
    control().Start();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(sent(), QStringList{"cmd 3: 44|12"}) << "the pause met the pending command";
    EXPECT_TRUE(errors().isEmpty()) << "Previous Command Has Not Returned. is not logged";
    EXPECT_FALSE(state->campaignBusy.start || state->campaignBusy.pause);
}

TEST_F(CampaignControlTest, ABusyFlagIgnoresTheClick)
{
    select(4);
    // Set by hand to act as a stop under way. Stop must return before it touches the flag, since
    // clearing it on the way out would let the next click through.
    state->campaignBusy.stop = true;
    control().Stop();
    state->campaignBusy.pause = true;
    control().Pause();
    EXPECT_EQ(sent(), QStringList{});
    EXPECT_TRUE(state->campaignBusy.stop) << "the running action's flag is left alone";
}

TEST_F(CampaignControlTest, ViewOnlyDoesNothing)
{
    select(1);
    state->settings.securityMode = 2;
    control().Start();
    // Selects campaign 12 again, so that the calls below have a campaign to act on and only the
    // security mode can hold them back.
    state->grdProjects[0].setCurrentRow(rowOf(0, 12));
    control().Pause();
    control().Stop();
    control().ResetStats();
    control().FlashBuffer();
    EXPECT_EQ(sent(), QStringList{});
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(CampaignControlTest, AuthenticateActsOnAuthorizedCampaignsOnly)
{
    state->settings.securityMode = 1;
    select(4, false);
    control().Pause();
    control().Stop();
    control().FlashBuffer();
    control().ResetStats();  // not tested for authorization
    // sent() returns what arrived since it was last read. Of the four calls above only ResetStats
    // reaches the server, as 120.
    EXPECT_EQ(sent(), QStringList{"msg 3: 120|12"});

    // The row and the mode stay the same; the changed authorization alone lets the next two calls
    // through, so it is read at each click.
    state->mobjProjects.Find(12)->setAuthorized(true);
    control().Pause();
    control().FlashBuffer();
    EXPECT_EQ(sent(), (QStringList{"cmd 3: 45|12", "msg 3: 182|12"}));
}

TEST_F(CampaignControlTest, AnEmptySelectionStartsNothing)
{
    select(1);
    // A current row of -1 means that no row is selected. Start must end quietly here and not
    // report a missing campaign as an error.
    state->grdProjects[0].setCurrentRow(-1);
    control().Start();
    EXPECT_EQ(sent(), QStringList{});
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(CampaignControlTest, FailuresAreLoggedWithTheirPlace)
{
    select(4);
    // Without a link the first command of each action fails. Each failure writes two lines: the
    // place, then the error number and its text joined by two colons.
    state->setLink(nullptr);
    control().Pause();
    control().Stop();
    EXPECT_EQ(errors(), (QStringList{"Error: [frmControl][cmdPause_Click]",
                                     "91::Object variable or With block variable not set",
                                     "Error: [frmControl][cmdStop_Click]",
                                     "91::Object variable or With block variable not set"}));
    // A failing command must also release the flags and the pointer, or the buttons would ignore
    // later clicks.
    EXPECT_FALSE(state->campaignBusy.pause || state->campaignBusy.stop);
    EXPECT_FALSE(host.busy);
}

TEST_F(CampaignControlTest, AStartThatTimesOutIsLogged)
{
    select(3);
    // Leaves 44 without a reply, so Start runs into its time limit.
    server.silence(44);
    control().Start();
    // An assertion that ends the test, because the two lines are read by index below.
    ASSERT_EQ(errors().size(), 2);
    EXPECT_EQ(errors()[0], "Error: [frmControl][cmdStart_Click]");
    // Only the end of the line is compared, which leaves the error number in front of it open.
    EXPECT_TRUE(errors()[1].endsWith("::Data Timed Out.")) << errors()[1].toStdString();
    EXPECT_EQ(buttons(), (Buttons{true, false, false})) << "a failed start leaves the buttons";
    EXPECT_FALSE(state->campaignBusy.start);
    EXPECT_FALSE(host.busy);
}

// --- Reset Stats, Flash Buffer ------------------------------------------------------------------

TEST_F(CampaignControlTest, ResetStatsAndFlashBufferSendTheIdColumn)
{
    select(4);
    control().ResetStats();
    control().FlashBuffer();
    EXPECT_EQ(sent(), (QStringList{"msg 3: 120|12", "msg 3: 182|12"}));

    // Both actions take the id from the text of the ID column, so changing the cell is enough to
    // make them refuse although campaign 12 still exists.
    state->grdProjects[0].setText(rowOf(0, 12), IdCol, QStringLiteral("x12"));
    control().ResetStats();
    control().FlashBuffer();
    EXPECT_EQ(sent(), QStringList{});
    EXPECT_EQ(errors(), QStringList{"Cannot reset project. Non-numeric value. Value: x12"})
        << "Flash Buffer says nothing";
}

// --- Parameters ----------------------------------------------------------------------------------

TEST_F(CampaignControlTest, ParametersOpensOnlyWhereTheSecurityRulesAllow)
{
    using From = CampaignControl::ParametersFrom;
    select(4);
    // The list version takes its campaign from this entry, whose data is the id 12; the grid
    // version reads the ID column of the selected row in grid 0.
    state->lstCampaigns.addItem(QStringLiteral("Spring"), 12);
    state->lstCampaigns.setCurrentIndex(0);
    struct Case
    {
        const char* name;
        int securityMode;
        bool deny;
        bool authorized;
        bool busy;
        QString idText;
        bool grid, list;  // whether each version opens the dialog
    };
    // Authorization counts only in mode 1, so the first row opens both versions without it. The
    // busy flag and the text of the ID column concern the grid version alone: in the last two rows
    // it stays shut while the list version opens.
    const Case cases[] = {
        {"none", 0, false, false, false, "12", true, true},
        {"view only", 2, false, true, false, "12", false, false},
        {"deny change parameters", 0, true, true, false, "12", false, false},
        {"authenticate, authorized", 1, false, true, false, "12", true, true},
        {"authenticate, not authorized", 1, false, false, false, "12", false, false},
        {"busy: only the grid version waits", 0, false, true, true, "12", false, true},
        {"non-numeric ID column", 0, false, true, false, "x12", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one state, so each round sets every field and none carries over from the
        // round before.
        state->settings.securityMode = c.securityMode;
        state->settings.denyChangeParameters = c.deny;
        state->mobjProjects.Find(12)->setAuthorized(c.authorized);
        state->campaignBusy.parameters = c.busy;
        state->grdProjects[0].setText(rowOf(0, 12), IdCol, c.idText);
        QList<qint32> opened;
        bool busyWhileOpen = false;
        // Takes the place of the dialog. It is called from within Parameters, which lets it record
        // the busy flag at that moment.
        const auto open = [&](qint32 id) {
            opened << id;
            busyWhileOpen = state->campaignBusy.parameters;
        };
        EXPECT_EQ(control().Parameters(From::Grid, open), c.grid);
        EXPECT_EQ(opened, c.grid ? QList<qint32>{12} : QList<qint32>{});
        if (c.grid)
            EXPECT_TRUE(busyWhileOpen) << "the flag is set while the dialog loads";
        // Covers both directions: a flag set by the call is cleared again, and one that was
        // already set by another action stays set.
        EXPECT_EQ(state->campaignBusy.parameters, c.busy) << "a flag it set is cleared";
        opened.clear();
        EXPECT_EQ(control().Parameters(From::List, open), c.list);
        EXPECT_EQ(opened, c.list ? QList<qint32>{12} : QList<qint32>{});
    }
    EXPECT_EQ(sent(), QStringList{});
}

TEST_F(CampaignControlTest, ResetDialOpensOnlyWhereTheSecurityRulesAllow)
{
    using From = CampaignControl::ParametersFrom;
    select(4);
    state->lstCampaigns.addItem(QStringLiteral("Spring"), 12);
    state->lstCampaigns.setCurrentIndex(0);
    struct Case
    {
        const char* name;
        int securityMode;
        bool deny;
        bool authorized;
        bool grid, list;  // whether each version opens the dialog
    };
    // The deny setting is enough to shut both versions in mode 0, and mode 2 shuts them even for
    // an authorized campaign.
    const Case cases[] = {
        {"none", 0, false, false, true, true},
        {"view only", 2, false, true, false, false},
        {"deny resetting of dial records", 0, true, true, false, false},
        {"authenticate, authorized", 1, false, true, true, true},
        {"authenticate, not authorized", 1, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state->settings.securityMode = c.securityMode;
        state->settings.denyResetDial = c.deny;
        state->mobjProjects.Find(12)->setAuthorized(c.authorized);
        // Collects the calls of both versions in order. The grid version runs first, so a case
        // that allows both gives {12, false} and then {12, true}.
        QList<QPair<qint32, bool>> opened;
        const auto open = [&](qint32 id, bool reInit) { opened.append({id, reInit}); };
        EXPECT_EQ(control().ResetDial(From::Grid, open), c.grid);
        EXPECT_EQ(control().ResetDial(From::List, open), c.list);
        QList<QPair<qint32, bool>> expected;
        if (c.grid)
            expected.append({12, false});
        if (c.list)
            expected.append({12, true});
        EXPECT_EQ(opened, expected) << "only the list version re-initialises the dial queue";
    }
    EXPECT_EQ(sent(), QStringList{});
}

}  // namespace
