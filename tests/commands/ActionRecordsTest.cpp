// What the commands report to the action log, without a window: one record
// per command with its codes and outcome on every path (a success, the
// server's refusal, no answer, a refusal by a right, a failure), nothing
// for a question answered No, and the questions before what cannot be
// undone, which the ConfirmActions setting turns off.
#include "support/CommandsFixture.h"

#include "commands/AgentCommands.h"
#include "commands/CallIvrCommands.h"
#include "commands/CampaignControl.h"

using namespace commands_test;

namespace {

// Keeps what the commands report instead of the log.
struct Records : Actions::Reporter
{
    // Kept in the order of reporting, so an index in a test stands for the nth command that left a
    // record.
    std::vector<Actions::Record> list;
    void record(Actions::Record r) override { list.push_back(std::move(r)); }
};

// A host whose confirmations are told apart from the other questions.
struct ConfirmingHost : ScriptedHost
{
    // Kept apart from the questions of ScriptedHost, so a test can count the confirmations on
    // their own.
    std::vector<Question> confirmations;
    bool confirmAnswer = true;
    bool confirm(const QString& text, const QString& title) override
    {
        // Noted before the answer is given, so a question answered No is counted as well.
        confirmations.push_back({text, title});
        return confirmAnswer;
    }
};

// Campaign 12 is the selected row when a test starts, which gives the campaign commands their
// target. What they report ends up in records.
class ActionRecordsTest : public CommandsTest
{
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        state->setActionReporter(&records);
        addCampaign(12, QStringLiteral("Spring"), 4);
        // Fills the grid from the campaigns, so it must run after addCampaign and before rowOf
        // looks for the row.
        CampaignUpdates(*state).ShowProjects();
        state->grdProjects[0].setCurrentRow(rowOf(0, 12));
    }
    void TearDown() override
    {
        // The records belong to this class and are destroyed before the members of the base class,
        // so the state must let go of the pointer first.
        state->setActionReporter(nullptr);
        CommandsTest::TearDown();
    }
    // An outcome without detail ends in a blank, which is why the expected texts read "succeeded "
    // and not "succeeded".
    QString outcome(const Actions::Record& r) const { return Actions::key(r.outcome) + QLatin1Char(' ') + r.detail; }

    Records records;
    ConfirmingHost confirming;
};

struct PauseCase
{
    const char* name;
    int securityMode;
    std::optional<int> reply;  // none: never answered
    bool linked;
    bool live;
    // Empty when the command ended before anything went out.
    QList<int> codes;
    QString outcome;
};

class PauseOutcomes : public ActionRecordsTest, public ::testing::WithParamInterface<PauseCase>
{};

TEST_P(PauseOutcomes, OneRecordWithItsOutcome)
{
    const PauseCase& c = GetParam();
    state->settings.securityMode = c.securityMode;
    if (c.reply)
        server.answer(45, {*c.reply});
    else
        server.silence(45);
    // Without a link the command fails before sending, so the scripted reply above is not used.
    if (!c.linked)
        state->setLink(nullptr);
    if (!c.live)
        state->health.notLive(QDateTime::currentDateTime());
    CampaignControl(*state, host).Pause();
    ASSERT_EQ(records.list.size(), 1u);
    const Actions::Record& r = records.list.front();
    EXPECT_EQ(r.command, Actions::Command::Pause);
    EXPECT_EQ(r.target, (Actions::Target{Actions::TargetKind::Campaign, "12", "Spring", {}, {}}));
    EXPECT_EQ(r.codes, c.codes);
    // Compared by its beginning, since the detail of a refusal or a failure may carry further
    // text.
    EXPECT_TRUE(outcome(r).startsWith(c.outcome)) << outcome(r).toStdString();
    EXPECT_FALSE(r.supervisor.isEmpty());
    // Puts the fixture's link back before TearDown runs.
    if (!c.linked)
        state->setLink(link.get());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PauseOutcomes,
    ::testing::Values(PauseCase{"Succeeded", 0, 0, true, true, {45}, "succeeded "},
                      PauseCase{"RefusedByTheServer", 0, 1, true, true, {45}, "rejected 1"},
                      PauseCase{"NoAnswer", 0, std::nullopt, true, true, {45}, "no answer "},
                      PauseCase{"RefusedInViewOnly", 2, 0, true, true, {}, "refused View Only security mode"},
                      // Refused at once while reconnecting: nothing went out.
                      PauseCase{"RefusedWhileNotLive", 0, 0, true, false, {}, "refused "},
                      PauseCase{"FailedWithoutAConnection", 0, 0, false, true, {}, "failed "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionRecordsTest, TerminateAsksNamingTheCallAndANoRecordsNothing)
{
    // The row is one text with tabs between the columns. The 1502 and the 22 come back in the
    // question, and the 22 also as the line of the record's target.
    state->grdActiveCalls[0].setCurrentRow(
        state->grdActiveCalls[0].addItem(QStringLiteral("1502\tOB\t22\t12:00:00\t6175550123\tTalking")));
    confirming.confirmAnswer = false;
    EXPECT_FALSE(CallIvrCommands(*state, &confirming).Terminate());
    ASSERT_EQ(confirming.confirmations.size(), 1u);
    EXPECT_EQ(confirming.confirmations[0].text, "Terminate call 1502 on line 22 (-)?");
    EXPECT_EQ(confirming.confirmations[0].title, "Confirm Action");
    EXPECT_TRUE(records.list.empty());
    // A No ends the command before anything is sent, not just before the record.
    EXPECT_EQ(sent(), QStringList{});

    confirming.confirmAnswer = true;
    EXPECT_TRUE(CallIvrCommands(*state, &confirming).Terminate());
    ASSERT_EQ(records.list.size(), 1u);
    EXPECT_EQ(records.list[0].codes, QList<int>{205});
    // The outcome is Sent and not Succeeded: the record says that the command went out, not what
    // became of it.
    EXPECT_EQ(records.list[0].outcome, Actions::Outcome::Sent);
    EXPECT_EQ(records.list[0].target.line, "22");

    // Turned off in the settings: no question.
    state->settings.confirmActions = false;
    EXPECT_TRUE(CallIvrCommands(*state, &confirming).Terminate());
    // Still two after three calls, so the third went through without a question but was recorded
    // all the same.
    EXPECT_EQ(confirming.confirmations.size(), 2u);
    EXPECT_EQ(records.list.size(), 2u);
}

TEST_F(ActionRecordsTest, ResetStatsAsksAndANonNumericIdIsRefused)
{
    CampaignControl(*state, confirming).ResetStats();
    ASSERT_EQ(confirming.confirmations.size(), 1u);
    EXPECT_EQ(confirming.confirmations[0].text, "Reset the statistics of campaign 12 (Spring)?");
    ASSERT_EQ(records.list.size(), 1u);
    EXPECT_EQ(records.list[0].codes, QList<int>{120});

    // With no row selected there is no numeric campaign id. The command is refused before the
    // question, and the refusal still leaves a record.
    state->grdProjects[0].setCurrentRow(-1);
    CampaignControl(*state, confirming).ResetStats();
    ASSERT_EQ(records.list.size(), 2u);
    EXPECT_EQ(records.list[1].outcome, Actions::Outcome::Refused);
    EXPECT_EQ(confirming.confirmations.size(), 1u) << "nothing to ask about";
}

}  // namespace
