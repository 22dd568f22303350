// The campaign parameters dialog without its window: the load of command 56,
// the rules of its options, the timers grid and the save as message 57.
#include "support/CommandsFixture.h"

#include "commands/ProjectInfoForm.h"
#include "commands/ProjectTimersGrid.h"
#include "model/clsProjectTimers.h"

#include "PipeText.h"
#include "qzlLinkwell.h"

#include <QSignalSpy>
#include <QTest>

#include <map>

namespace {

using namespace commands_test;
using namespace CampaignParameters;
using Form = ProjectInfoForm;

// A reply of command 56 for campaign 12 with `count` positions, each with a
// value of its own; `set` replaces positions.
QVariantList parametersReply(int count, const std::map<int, QString>& set = {})
{
    // Most values differ from "0", because a position without an entry here is sent as "0" and
    // could not be told from a field that was never read.
    std::map<int, QString> p{
        {1, "12"}, {2, "0"}, {4, "1"}, {7, "120"}, {13, "0"}, {14, "Renewals"}, {15, "Spring renewals"},
        {16, "True"}, {17, "2024-01-05T09:00:00"}, {18, "2024-03-02T16:30:00"}, {19, "3"}, {20, "40"}, {21, "0"},
        {25, "60"}, {26, "True"}, {27, "30"}, {28, "False"}, {29, "120"}, {30, "True"}, {31, "15"}, {32, "False"},
        {33, "45"}, {37, "True"}, {42, "True"}, {43, "False"}, {44, "True"}, {45, "14"}, {46, "2"}, {47, "5"},
        {48, "False"}, {49, "8"}, {50, "True"}, {51, "True"}, {55, "True"}, {56, "3"}, {57, "True"},
        {58, "True"}, {59, "2"}, {60, "2/14/2024 10:00:00 AM"}, {61, "True"}, {62, "90"}, {63, "True"},
        {64, "False"}, {65, "1"}, {67, "True"}, {68, "500"}, {69, "1"}, {70, "True"}, {71, "1"}, {72, "2"},
        {73, "0"}, {74, "1"}, {75, "2"}, {76, "True"}, {77, "55"}, {78, "True"}, {79, "6"},
        {80, "7,3,True,2000-01-01T09:00:00,2000-01-01T17:00:00\r\n"
             "8,2,False,2000-01-01T13:00:00,2000-01-01T18:00:00\r\n"
             "9,2,True,2000-01-01T08:00:00,2000-01-01T12:00:00"},
        {81, "True"},
    };
    // Replacements go in after the defaults and win over them. A position above `count` can be set
    // too, but the loop below never sends it.
    for (const auto& [n, v] : set)
        p[n] = v;
    // Element 0 comes before the positions, so position n sits at index n and a reply of 81
    // positions has 82 elements.
    QVariantList reply{0};
    for (int n = 1; n <= count; ++n)
        reply << (p.count(n) ? p[n] : QStringLiteral("0"));
    return reply;
}

// The elements of a message as the wire carries them.
QStringList wireTexts(const QVariantList& elements)
{
    // Going through the pipe text and back turns numbers, booleans and dates into the strings the
    // server would see, so tests can compare plain text; a true value, for example, is expected as
    // "-1".
    return Linkwell::PipeToArray(Linkwell::ArrayToPipe(elements));
}

class ProjectInfoFormTest : public CommandsTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the campaigns and the scripted answer below are
        // added to the state and server it prepares.
        CommandsTest::SetUp();
        addCampaign(12, "Renewals", 4).setProjectType(0);
        addCampaign(13, "Care", 1);
        addCampaign(14, "Overflow", 1);
        // The last argument puts this campaign in another subsystem, so it must stay out of the
        // replacement list of campaign 12.
        addCampaign(20, "Other tenant", 1, 2);
        server.answer(56, parametersReply(81));
    }

    // The messages 57 that reached the server since the last call.
    std::vector<QStringList> saves()
    {
        // The marker is sent after any save, so once it has arrived the earlier messages 57 have
        // arrived too. That lets a test claim that nothing was sent without waiting for a fixed
        // time; it relies on messages arriving in the order they were sent.
        link->SendMessage(nstMiscApp, {qint16(Marker)});
        EXPECT_TRUE(server.waitFor(Marker));
        std::vector<QStringList> out;
        for (const auto& f : server.frames) {
            if (f.code() != 57)
                continue;
            EXPECT_EQ(f.route, nstControl);
            EXPECT_EQ(f.type, 2);  // a message: nothing waits for an answer
            out.push_back(f.fields);
        }
        // Frames of every code are dropped, not just the saves, so the next call counts only what
        // is sent after this one.
        server.frames.clear();
        return out;
    }

    // A form loaded from a reply with `count` positions.
    std::unique_ptr<Form> loaded(int count = 81, const std::map<int, QString>& set = {})
    {
        // The answer must be scripted before FormInit, which requests command 56 and reads the
        // reply within the same call.
        server.answer(56, parametersReply(count, set));
        auto form = std::make_unique<Form>(*state);
        const auto failure = form->FormInit(12);
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed load is
        // reported here and the test goes on with the form as it is.
        EXPECT_FALSE(failure) << (failure ? failure->text.toStdString() : std::string());
        return form;
    }
};

// ---- Loading ---------------------------------------------------------------------------------------------

TEST_F(ProjectInfoFormTest, EveryPositionOfTheReplyReachesItsField)
{
    auto form = loaded();
    const auto cmd = server.sent(56);
    ASSERT_EQ(cmd.size(), 1u);
    EXPECT_EQ(cmd[0].route, nstControl);
    EXPECT_EQ(cmd[0].fields, (QStringList{"56", "12"}));

    const Form::Values& v = form->values();
    EXPECT_EQ(v.projectID, 12);
    EXPECT_EQ(v.name, "Renewals");
    EXPECT_EQ(v.description, "Spring renewals");
    // The reply carries this date as 2024-01-05T09:00:00; the form holds it as display text, with
    // no leading zeros in the month, day or hour.
    EXPECT_EQ(v.created, "1/5/2024 9:00:00 AM");
    EXPECT_EQ(v.modified, "3/2/2024 4:30:00 PM");
    EXPECT_EQ(v.lastImport, "2/14/2024 10:00:00 AM");
    EXPECT_EQ(v.firstLine, "3");
    EXPECT_EQ(v.lastLine, "40");
    EXPECT_EQ(v.typeOption, Predictive);
    EXPECT_EQ(v.answerOption, People);
    EXPECT_EQ(v.pacing, 120);
    EXPECT_EQ(v.fetchesPerMinute, "60");
    // Recalls: busy 26/27, answering machines 28/29, dropped 30/31, no answers 32/33, invalid 61/62.
    EXPECT_EQ(v.recalls[Form::RecallBusy], (Form::RecallValues{true, "30", Form::Mins}));
    // The units come from positions 71 to 75, which do not follow the order of the intervals. The
    // only 0 among them, at position 73, is what gives busy its minutes.
    EXPECT_EQ(v.recalls[Form::RecallAnsMach], (Form::RecallValues{false, "120", Form::Hours}));
    EXPECT_EQ(v.recalls[Form::RecallDropped], (Form::RecallValues{true, "15", Form::Hours}));
    EXPECT_EQ(v.recalls[Form::RecallNoAnswer], (Form::RecallValues{false, "45", Form::Days}));
    EXPECT_EQ(v.recalls[Form::RecallInvalid], (Form::RecallValues{true, "90", Form::Days}));
    EXPECT_TRUE(v.useAlternates);
    EXPECT_TRUE(v.autoAdjust);
    EXPECT_FALSE(v.recalcOnLogin);
    EXPECT_TRUE(v.canReplace);
    EXPECT_EQ(v.replacementID, 14);
    EXPECT_EQ(v.ratioPosition, 5);  // agents 2, lines 5: "5:2"
    EXPECT_FALSE(v.startWithCount);
    EXPECT_EQ(v.lineCount, "8");
    EXPECT_TRUE(v.overrideLines);
    EXPECT_TRUE(v.replaceWhenFree);
    EXPECT_TRUE(v.autoPacing);
    EXPECT_EQ(v.targetDrop, "3");
    EXPECT_TRUE(v.alr);
    EXPECT_EQ(v.altOption, Form::DialAltNumberOnly);  // 58 true, 64 false
    EXPECT_EQ(v.amDetection, Form::AmPassThru);
    EXPECT_TRUE(v.altDetectAM);
    EXPECT_EQ(v.childBehavior, 1);
    EXPECT_TRUE(v.quotasOn);
    EXPECT_EQ(v.quota, "500");
    EXPECT_EQ(v.quotaTerm, 1);
    EXPECT_TRUE(v.decreaseFetching);
    EXPECT_TRUE(v.recordCalls);
    EXPECT_EQ(v.recordPercent, "55");
    EXPECT_TRUE(v.controlTransfers);
    EXPECT_EQ(v.maxTransfers, "6");
    EXPECT_TRUE(v.highToLow);

    // Timers: sorted by day, then start; loaded clean.
    ProjectTimersGrid& grid = form->timersGrid();
    // Three timers and the empty row at the end, which is there for adding a new one and has no
    // timer behind it.
    ASSERT_EQ(grid.rowCount(), 4);
    // Timers 9 and 8 are both on day 2, so their starts at 08:00 and 13:00 decide between them;
    // timer 7 is on day 3 and comes last although the reply lists it first.
    EXPECT_EQ(grid.timerAt(0)->TimerID(), 9);
    EXPECT_EQ(grid.timerAt(1)->TimerID(), 8);
    EXPECT_EQ(grid.timerAt(2)->TimerID(), 7);
    EXPECT_EQ(grid.timerAt(3), nullptr);
    // Days count from 1 for Sunday, so day 3 of timer 7 reads Tuesday.
    EXPECT_EQ(grid.data(grid.index(2, ProjectTimersGrid::DayCol)).toString(), "Tuesday");
    EXPECT_EQ(grid.data(grid.index(2, ProjectTimersGrid::StartCol)).toString(), "09:00 AM");
    EXPECT_EQ(grid.data(grid.index(2, ProjectTimersGrid::StopCol)).toString(), "05:00 PM");
    EXPECT_EQ(grid.data(grid.index(1, ProjectTimersGrid::EnabledCol), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    for (const clsProjectTimer& t : form->timers())
        EXPECT_FALSE(t.IsDirty() || t.FlaggedForDelete()) << t.TimerID();

    // Filling the fields from the reply must not count as an edit, or a form that was only opened
    // would offer to save.
    EXPECT_FALSE(form->applyEnabled());
}

// Positions 67 to 70, 71 to 75, 76 to 80 and 81 are read only when the reply
// holds them all; otherwise the fields keep their defaults.
TEST_F(ProjectInfoFormTest, OptionalBlocksAreReadOnlyWhenPresent)
{
    struct Case
    {
        int count;
        bool quotas, units, bridging, highToLow;
    };
    // The counts come in pairs around each limit: 69 and 70, 74 and 75, 79 and 80, then 81. A
    // block that is one position short has to be skipped whole, not read in part. 65 is the
    // shortest reply used that still loads.
    for (const Case c : {Case{65, false, false, false, false}, Case{69, false, false, false, false},
                         Case{70, true, false, false, false}, Case{74, true, false, false, false},
                         Case{75, true, true, false, false}, Case{79, true, true, false, false},
                         Case{80, true, true, true, false}, Case{81, true, true, true, true}}) {
        SCOPED_TRACE(c.count);
        auto form = loaded(c.count);
        const Form::Values& v = form->values();
        EXPECT_EQ(v.quotasOn, c.quotas);
        EXPECT_EQ(v.quota, c.quotas ? "500" : "0");
        EXPECT_EQ(v.quotaTerm, c.quotas ? 1 : 0);
        EXPECT_EQ(form->enabling().quotaFields, c.quotas);
        // Without positions 71 to 75 the units fall back to minutes, even though the intervals
        // themselves have been read from earlier positions.
        EXPECT_EQ(v.recalls[Form::RecallNoAnswer].unit, c.units ? Form::Days : Form::Mins);
        EXPECT_EQ(v.recalls[Form::RecallDropped].unit, c.units ? Form::Hours : Form::Mins);
        EXPECT_EQ(v.recordCalls, c.bridging);
        EXPECT_EQ(v.recordPercent, c.bridging ? "55" : "100");
        EXPECT_EQ(v.maxTransfers, c.bridging ? "6" : "4");
        EXPECT_EQ(form->timers().Count(), c.bridging ? 3 : 0);
        // The empty row is there even when the reply brings no timers, hence 1 and not 0.
        EXPECT_EQ(form->timersGrid().rowCount(), c.bridging ? 4 : 1);
        EXPECT_EQ(v.highToLow, c.highToLow);
    }
}

TEST_F(ProjectInfoFormTest, PacingIsClampedAndLabelled)
{
    // The range is 1 to 200 with both ends included: "0" and "-5" rise to 1, "250" falls to 200,
    // and nothing is refused.
    for (const auto& [sent, level] : std::vector<std::pair<QString, int>>{
             {"-5", 1}, {"0", 1}, {"1", 1}, {"100", 100}, {"200", 200}, {"250", 200}}) {
        SCOPED_TRACE(sent.toStdString());
        // The form is a temporary that lives until the end of this statement, which is long enough
        // to read its pacing.
        EXPECT_EQ(loaded(81, {{7, sent}})->values().pacing, level);
    }
    // The label gives the distance from 100, so 120 is 20% faster and 80 is 20% slower; at 100
    // itself there is no percentage.
    EXPECT_EQ(pacingLabel(100), "Normal speed.");
    EXPECT_EQ(pacingLabel(120), "20% faster than normal.");
    EXPECT_EQ(pacingLabel(80), "20% slower than normal.");
    EXPECT_EQ(pacingLabel(1), "99% slower than normal.");
}

TEST_F(ProjectInfoFormTest, RatioPairsMapToTheThirteenPositions)
{
    // Labels read lines to agents, the reverse of the order in which positionOfRatio takes them:
    // "5:2" is 2 agents and 5 lines.
    const QStringList labels{"1:2", "1:1", "3:2", "2:1", "5:2", "3:1", "4:1",
                             "5:1", "6:1", "7:1", "8:1", "9:1", "10:1"};
    for (int p = 1; p <= RatioPositions; ++p) {
        EXPECT_EQ(ratioLabel(p), labels[p - 1]);
        const Ratio r = ratioAt(p);
        // Turning a position into a pair and back must return the same position, otherwise loading
        // and saving a campaign would move its slider.
        EXPECT_EQ(positionOfRatio(r.agents, r.lines), p);
    }
    // Pairs off the slider select 2:1.
    EXPECT_EQ(positionOfRatio(3, 1), DefaultRatioPosition);
    EXPECT_EQ(positionOfRatio(0, 0), DefaultRatioPosition);
    // Position 46 holds the agents and 47 the lines. 3 agents to 1 line is not on the slider, so
    // the form shows position 4, which is 2:1.
    EXPECT_EQ(loaded(81, {{46, "3"}, {47, "1"}})->values().ratioPosition, 4);
    EXPECT_EQ(loaded(81, {{46, "1"}, {47, "10"}})->values().ratioPosition, 13);
}

TEST_F(ProjectInfoFormTest, TypeAndAnswerMapBothWays)
{
    struct Row
    {
        int type, answer;
        qint32 projectType;
        int element2, element4;
    };
    // "People/AnsMach" adds 4 to the type of the first four options, so 0 to 3 become 4 to 7.
    // "Everything" keeps the type and is told apart by answer code 2. Preview is 8 with code 0
    // whatever the answer option is.
    const Row rows[] = {
        {Predictive, People, 0, 0, 0},     {Predictive, Everything, 0, 0, 2},   {Predictive, PeopleAnsMach, 4, 0, 0},
        {NonPredictive, People, 1, 1, 0},  {NonPredictive, Everything, 1, 1, 2}, {NonPredictive, PeopleAnsMach, 5, 1, 0},
        {Ivr, People, 2, 0, 1},            {Ivr, Everything, 2, 0, 2},          {Ivr, PeopleAnsMach, 6, 0, 1},
        {Bridge, People, 3, 0, 1},         {Bridge, Everything, 3, 0, 2},       {Bridge, PeopleAnsMach, 7, 0, 1},
        {Preview, People, 8, 0, 0},        {Preview, Everything, 8, 0, 0},      {Preview, PeopleAnsMach, 8, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.type << "/" << r.answer);
        const auto m = mapType(r.type, r.answer);
        // This has to be fatal, because the lines below read through the optional.
        ASSERT_TRUE(m);
        EXPECT_EQ(m->projectType, r.projectType);
        EXPECT_EQ(m->nonPredictive, r.element2);
        EXPECT_EQ(m->answerCode, r.element4);
    }
    // With no type chosen there is nothing to map, so the result is empty rather than a default
    // type.
    EXPECT_FALSE(mapType(NoType, People));

    // Loading: the type selects its option with "People" or "People/AnsMach";
    // position 13 "2" then selects "Everything".
    struct Load
    {
        QString type, answerCode;
        int typeOption, answerOption;
    };
    // In the last two rows, code "2" turns the "People" of type 1 into "Everything", and the
    // unknown type "9" leaves both the type and the answer unselected instead of failing the load.
    for (const Load& l : {Load{"0", "0", Predictive, People}, Load{"3", "0", Bridge, People},
                          Load{"4", "0", Predictive, PeopleAnsMach}, Load{"5", "0", NonPredictive, PeopleAnsMach},
                          Load{"6", "1", Ivr, PeopleAnsMach}, Load{"7", "1", Bridge, PeopleAnsMach},
                          Load{"8", "0", Preview, People}, Load{"1", "2", NonPredictive, Everything},
                          Load{"9", "0", NoType, NoAnswer}}) {
        SCOPED_TRACE(l.type.toStdString());
        auto form = loaded(81, {{21, l.type}, {13, l.answerCode}});
        EXPECT_EQ(form->values().typeOption, l.typeOption);
        EXPECT_EQ(form->values().answerOption, l.answerOption);
    }
}

TEST_F(ProjectInfoFormTest, ChoosingATypeSetsTheAnswerOptions)
{
    auto form = loaded();
    using A = std::array<bool, 3>;
    form->setTypeOption(Bridge);
    // Choosing Bridge replaces the loaded "People" with "Everything"; choosing Ivr below moves it
    // back to "People".
    EXPECT_EQ(form->values().answerOption, Everything);
    EXPECT_EQ(form->enabling().answerOptions, (A{true, true, true}));
    form->setTypeOption(Ivr);
    EXPECT_EQ(form->values().answerOption, People);
    EXPECT_EQ(form->enabling().answerOptions, (A{true, true, false}));
    form->setAnswerOption(PeopleAnsMach);
    form->setTypeOption(Predictive);
    // Predictive keeps the answer option that was set before it, unlike Bridge and Ivr, which put
    // in their own.
    EXPECT_EQ(form->values().answerOption, PeopleAnsMach);
    form->setTypeOption(Preview);
    // Preview has no use for an answer option, since it saves type 8 with code 0 for all three.
    EXPECT_EQ(form->enabling().answerOptions, (A{false, false, false}));
    EXPECT_TRUE(form->applyEnabled());

    // Bridge with "People/AnsMach" saves type 7 with answer code 1.
    form->setTypeOption(Bridge);
    // The answer has to be set after the type, because choosing Bridge has just reset it to
    // "Everything".
    form->setAnswerOption(PeopleAnsMach);
    const QStringList m = wireTexts(form->saveMessage().elements);
    // Element 8 carries the campaign type, element 2 the non-predictive flag and element 4 the
    // answer code, the same three values that mapType returns.
    EXPECT_EQ(m[8], "7");
    EXPECT_EQ(m[2], "0");
    EXPECT_EQ(m[4], "1");
}

TEST_F(ProjectInfoFormTest, CheckBoxesEnableTheirFields)
{
    // Every box starts off except position 48, which starts the campaign with a line count and
    // thereby keeps "Over-ride lines in use" disabled.
    auto form = loaded(81, {{55, "False"}, {37, "False"}, {67, "False"}, {26, "False"}, {48, "True"},
                            {44, "False"}, {42, "False"}, {76, "False"}, {78, "False"}});
    // This is a reference, so the checks further down see the state after the setters have run
    // without asking for it again.
    const Form::Enabling& e = form->enabling();
    EXPECT_FALSE(e.autoPacingFields || e.altDetails || e.quotaFields || e.recallFields[Form::RecallBusy]
                 || e.overrideLines || e.replaceWhenFree || e.lineAdjustFields || e.recordPercent || e.maxTransfers);
    form->setAutoPacing(true);
    form->setUseAlternates(true);
    form->setQuotasOn(true);
    form->setRecallOn(Form::RecallBusy, true);
    form->setCanReplace(true);
    form->setAutoAdjust(true);
    form->setRecordCalls(true);
    form->setControlTransfers(true);
    // overrideLines is missing from this list because the line count is still selected; it depends
    // on that choice and not on a check box of its own.
    EXPECT_TRUE(e.autoPacingFields && e.altDetails && e.quotaFields && e.recallFields[Form::RecallBusy]
                && e.replaceWhenFree && e.lineAdjustFields && e.recordPercent && e.maxTransfers);

    // "Over-ride lines in use" belongs to the range; choosing the count clears it.
    form->setStartWithCount(false);
    EXPECT_TRUE(e.overrideLines);
    form->values().overrideLines = true;
    form->setStartWithCount(true);
    EXPECT_FALSE(e.overrideLines);
    // Disabling the field is not enough: the value has to go as well, or a hidden override would
    // still be saved.
    EXPECT_FALSE(form->values().overrideLines);
}

TEST_F(ProjectInfoFormTest, ReplacementListHoldsTheOtherCampaignsOfTheSubSystem)
{
    auto form = loaded();
    using Entry = QPair<qint32, QString>;
    // Campaign 12 is left out because a campaign cannot replace itself, and 20 because it belongs
    // to another subsystem. ID 0 stands for no replacement and comes first.
    EXPECT_EQ(form->replacementCampaigns(),
              (QList<Entry>{{0, "<none>"}, {13, "Care"}, {14, "Overflow"}}));
    // A campaign that is not listed selects <none>.
    EXPECT_EQ(loaded(81, {{45, "20"}})->values().replacementID, 0);
}

TEST_F(ProjectInfoFormTest, HalberdModeLocksTheTypesTheTabsAndRecallDropped)
{
    // The mode is set before the form is built and loaded, so the form sees it from the start.
    state->halberdMode = true;
    auto form = loaded(81, {{30, "True"}, {21, "3"}});
    const Form::Enabling& e = form->enabling();
    EXPECT_EQ(e.typeOptions, (std::array<bool, 5>{false, false, true, true, false}));
    EXPECT_FALSE(e.pacingTab);
    EXPECT_FALSE(e.lineAdjustTab);
    EXPECT_EQ(e.tabsPerRow, 4);
    EXPECT_FALSE(e.recallBoxes[Form::RecallDropped]);
    // The campaign's values are filled in as usual, the dropped fields stay locked.
    EXPECT_TRUE(form->values().recalls[Form::RecallDropped].on);
    // For other recalls a ticked box enables the fields, as busy shows below. Here the dropped
    // recall is on and its fields are still locked, so the mode outranks the box.
    EXPECT_FALSE(e.recallFields[Form::RecallDropped]);
    EXPECT_TRUE(e.recallFields[Form::RecallBusy]);
    EXPECT_EQ(form->values().typeOption, Bridge);
}

TEST_F(ProjectInfoFormTest, LoadFailuresNameTheStepAndAskForAnErrorBox)
{
    // The spy watches the shared state, not a form, so it goes on collecting boxes while each case
    // creates and destroys its own form.
    QSignalSpy boxes(state.get(), &ConsoleState::messageBoxRequested);
    struct Case
    {
        const char* what;
        std::function<void()> script;
        QString text;
    };
    // Each text is an error number, a description and the step that was running. A reply of just
    // -1 holds no positions, so the first one read, 14, already fails; with 64 positions the load
    // gets as far as 65.
    const Case cases[] = {
        {"time-out", [&] { server.silence(56); },
         QString::number(LinkwellError::DataTimedOut) + "::Data Timed Out.\nAction: Getting Project Parameters"},
        {"refused", [&] { server.answer(56, {-1}); },
         QStringLiteral("9::Subscript out of range (position 14 of 0)\nAction: Setting General Info")},
        {"short", [&] { server.answer(56, parametersReply(64)); },
         QStringLiteral("9::Subscript out of range (position 65 of 64)\nAction: Setting Child Behavior")},
        {"pacing", [&] { server.answer(56, parametersReply(81, {{7, "fast"}})); },
         QStringLiteral("13::Type mismatch (\"fast\")\nAction: Setting Pacing")},
        {"timer", [&] { server.answer(56, parametersReply(81, {{80, "1,2,True,noon,1:00 PM"}})); },
         QStringLiteral("13::Type mismatch (\"noon\")\nAction: Setting CB Scales")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.script();
        Form form(*state);
        const auto failure = form.FormInit(12);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->title, "[frmProjectInfo][FormInit]");
        EXPECT_EQ(failure->text, c.text);
        // takeLast needs a non-empty list, so a missing box must end the test here.
        ASSERT_FALSE(boxes.isEmpty());
        // Taking the box out of the spy keeps the next case from passing on the box of this one.
        const QList<QVariant> box = boxes.takeLast();
        EXPECT_EQ(box.at(0).toString(), c.text);
        EXPECT_EQ(box.at(1).toString(), "[frmProjectInfo][FormInit]");
        EXPECT_EQ(box.at(2).toInt(), ConsoleState::MessageBoxCritical);
        // The name is wrapped in a std::string because comparing two char pointers would compare
        // addresses, not text.
        if (std::string(c.what) == "time-out") {
            // The control is left waiting for the lost reply; the next case needs a fresh one.
            connectLink();
        }
    }
}

// ---- Saving ---------------------------------------------------------------------------------------------

TEST_F(ProjectInfoFormTest, SaveSendsTheSixtySixElements)
{
    // The text at position 60 is not a date, and the form must load all the same; loaded() would
    // report a failure.
    auto form = loaded(81, {{60, "never"}});
    // A set of edits over every tab.
    form->setTypeOption(NonPredictive);
    // Follows the type for the same reason as elsewhere: choosing a type may replace the answer
    // option. Together they give type 5 in element 8.
    form->setAnswerOption(PeopleAnsMach);
    form->setPacing(150);
    form->values().targetDrop = "4.5";  // rounds half to even: 4
    form->values().amDetection = Form::AmOn;
    // Above the limit of 800, so element 12 is expected as "800".
    form->values().fetchesPerMinute = "950";
    form->values().recalls[Form::RecallBusy].interval = "2.5";  // 2
    form->values().recalls[Form::RecallNoAnswer].unit = Form::Hours;
    form->setRecallOn(Form::RecallAnsMach, true);
    form->setAltDetails(Form::AlternatePriAlt, false);
    // An empty quota is sent as "0" in element 52, although quotas are still on.
    form->values().quota = "";
    form->values().quotaTerm = 0;
    form->setStartWithCount(true);
    form->values().lineCount = "12";
    form->values().replacementID = 13;
    // Sent as the pair in elements 34 and 35, 1 agent and 4 lines, not as the slider position.
    form->values().ratioPosition = 7;  // 4:1
    form->values().recordPercent = "80";
    form->values().maxTransfers = "3";
    ProjectTimersGrid& grid = form->timersGrid();
    ASSERT_TRUE(grid.setData(grid.index(0, ProjectTimersGrid::StopCol), "11:00 AM"));  // timer 9
    ASSERT_TRUE(grid.deleteRow(1));                                                    // timer 8
    // The timer edits alone do not prove this, as the setters above have also marked the form
    // changed.
    ASSERT_TRUE(form->applyEnabled());

    const Form::Message message = form->saveMessage();
    ASSERT_FALSE(message.refusal);
    ASSERT_EQ(message.elements.size(), 66);
    // Times are expected on the date 2000-01-01 that the reply used, because the serial number
    // covers date and time together.
    const QString start9 = SerialDate::serialNumberText(QDateTime(QDate(2000, 1, 1), QTime(8, 0)));
    const QString stop9 = SerialDate::serialNumberText(QDateTime(QDate(2000, 1, 1), QTime(11, 0)));
    const QString start8 = SerialDate::serialNumberText(QDateTime(QDate(2000, 1, 1), QTime(13, 0)));
    const QString stop8 = SerialDate::serialNumberText(QDateTime(QDate(2000, 1, 1), QTime(18, 0)));
    const QString start7 = SerialDate::serialNumberText(QDateTime(QDate(2000, 1, 1), QTime(9, 0)));
    const QString stop7 = SerialDate::serialNumberText(QDateTime(QDate(2000, 1, 1), QTime(17, 0)));
    // Element 64 lists the timers by ID, not in grid order. The last two fields of each line are
    // the changed and the deleted flag: timer 7 is untouched, 8 is deleted without being edited,
    // and 9 has a new stop time.
    const QStringList expected{
        "57", "12", "1", "0", "0", "2024-03-04T09:00:00", "3", "40", "5", "0",                   // 0-9
        "0", "1", "800", "-1", "2", "-1", "120", "-1", "15", "0",                               // 10-19
        "45", "0", "1899-12-30T00:00:00", "1899-12-30T00:00:00", "-1", "12:00:00", "12:00:00",  // 20-26
        "0", "", "150", "-1", "0", "-1", "13", "1", "4",                                        // 27-35
        "-1", "12", "0", "-1", "-1", "4", "-1", "0", "1", "-1", "90",                           // 36-46
        "0", "-1", "1", "0", "-1", "0", "0", "-1",                                              // 47-54
        "1", "1", "0", "1", "2", "-1", "80", "-1", "3",                                         // 55-63
        QStringLiteral("7,3,True,%1,%2,False,False\r\n8,2,False,%3,%4,False,True\r\n9,2,True,%5,%6,True,False")
            .arg(start7, stop7, start8, stop8, start9, stop9),                                  // 64
        "-1",                                                                                   // 65
    };
    const QStringList sent = wireTexts(message.elements);
    // Stops the test on a different length, since the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(sent.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(sent[i], expected[i]) << "element " << i;
}

TEST_F(ProjectInfoFormTest, ApplyOkAndClose)
{
    // OK without edits sends nothing.
    auto form = loaded();
    EXPECT_TRUE(form->OK());
    EXPECT_TRUE(saves().empty());

    // An edit turns Apply on; Apply sends once, on route 3, and turns it off.
    form->setPacing(90);
    ASSERT_TRUE(form->applyEnabled());
    EXPECT_EQ(form->Apply(), Form::SaveResult::Sent);
    EXPECT_FALSE(form->applyEnabled());
    // The second Apply has nothing new to send, so the single message counted below belongs to the
    // first.
    EXPECT_EQ(form->Apply(), Form::SaveResult::NothingToSave);
    // Reading the saves also empties the record, so the count after OK below starts again from
    // zero.
    const auto first = saves();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].value(29), "90");

    // The campaign type reaches mobjProjects at once.
    form->setTypeOption(Ivr);
    form->setAnswerOption(PeopleAnsMach);
    EXPECT_TRUE(form->OK());
    // SetUp gave this campaign type 0. Ivr with "People/AnsMach" is 6, and the shared collection
    // must show it without a reload from the server.
    EXPECT_EQ(state->mobjProjects.Find(12)->ProjectType(), 6);
    ASSERT_EQ(saves().size(), 1u);

    // Edits thrown away by Close: nothing is sent.
    auto closed = loaded();
    closed->setPacing(50);
    // Destroying the form stands in for Close; the destructor must not save the pending edit.
    closed.reset();
    EXPECT_TRUE(saves().empty());
}

TEST_F(ProjectInfoFormTest, NumbersBeyondTheirWidthAreRefusedWithoutSending)
{
    QSignalSpy boxes(state.get(), &ConsoleState::messageBoxRequested);
    auto form = loaded();
    form->values().firstLine = "40000";
    // The value was written directly and not through a setter, so the form has to be told of the
    // edit; without one, OK succeeds and sends nothing.
    form->markChanged();
    std::optional<Form::SaveRefusal> refusal;
    EXPECT_FALSE(form->OK(&refusal));
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->field, "First Line");
    EXPECT_EQ(refusal->text, "\"First Line\" takes a whole number from 0 to 32767.");
    ASSERT_EQ(boxes.size(), 1);
    // A refused entry shows a warning, whereas a failed load shows a critical box.
    EXPECT_EQ(boxes[0].at(2).toInt(), ConsoleState::MessageBoxWarning);
    // The edit stays pending after a refusal, so it can be corrected and applied again.
    EXPECT_TRUE(form->applyEnabled());
    EXPECT_TRUE(saves().empty());

    // Pointers to members let one loop write to different fields. The three entries are malformed,
    // too large and empty; an empty target drop is refused, while an empty quota is accepted
    // further down.
    for (const auto& [field, typed] : std::vector<std::pair<QString Form::Values::*, QString>>{
             {&Form::Values::quota, "1.2.3"}, {&Form::Values::maxTransfers, "99999"}, {&Form::Values::targetDrop, ""}}) {
        auto f = loaded();
        (f->values().*field) = typed;
        f->markChanged();
        EXPECT_EQ(f->Apply(), Form::SaveResult::Refused) << typed.toStdString();
    }
    // Fetches per minute far above the limit still go as 800; an empty quota as 0.
    form->values().firstLine = "1";
    // This exceeds 32767, which would get another field refused, but the limit of 800 is applied
    // instead.
    form->values().fetchesPerMinute = "123456789";
    form->values().quota = "";
    const QStringList m = wireTexts(form->saveMessage().elements);
    EXPECT_EQ(m[12], "800");
    EXPECT_EQ(m[52], "0");
}

// ---- Timers ---------------------------------------------------------------------------------------------------

TEST_F(ProjectInfoFormTest, TimersGridCreatesChangesAndDeletesTimers)
{
    auto form = loaded();
    ProjectTimersGrid& grid = form->timersGrid();
    clsProjectTimers& timers = form->timers();
    // An index is built anew for each use, because adding and deleting rows can leave a stored
    // QModelIndex pointing at the wrong row.
    const auto cell = [&](int row, int col) { return grid.index(row, col); };

    // Editing the empty row creates a timer with the next temporary ID and adds a new empty row.
    ASSERT_TRUE(grid.setData(cell(3, ProjectTimersGrid::DayCol), 6));
    ASSERT_EQ(grid.rowCount(), 5);
    clsProjectTimer* added = grid.timerAt(3);
    ASSERT_TRUE(added);
    // New timers count down from -1, which keeps them apart from loaded ones with their positive
    // IDs.
    EXPECT_EQ(added->TimerID(), -1);
    EXPECT_EQ(added->ProjectID(), 12);
    EXPECT_EQ(added->DayOfWeek(), 6);
    EXPECT_TRUE(added->Enabled());
    EXPECT_TRUE(added->IsDirty());
    // Fields that were not typed get defaults: enabled, and a start at midnight on the same base
    // date that the loaded timers use.
    EXPECT_EQ(added->StartTime(), QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    ASSERT_TRUE(grid.setData(cell(4, ProjectTimersGrid::StartCol), "07:00 PM"));
    EXPECT_EQ(grid.timerAt(4)->TimerID(), -2);
    // This row was created by typing a start time, so its day is the default, 1.
    EXPECT_EQ(grid.timerAt(4)->DayOfWeek(), 1);
    EXPECT_EQ(grid.timerAt(4)->StartTime().time(), QTime(19, 0));

    // A time that is not one is refused and the old value stays.
    for (const char* bad : {"25:00 PM", "ab:00 AM", ""}) {
        EXPECT_FALSE(grid.setData(cell(0, ProjectTimersGrid::StartCol), QString::fromLatin1(bad))) << bad;
        // Row 5 is the empty row. A refused time there must not leave a half-made timer behind,
        // which the unchanged count of 6 rows confirms below.
        EXPECT_FALSE(grid.setData(cell(5, ProjectTimersGrid::StartCol), QString::fromLatin1(bad))) << bad;
    }
    EXPECT_EQ(grid.timerAt(0)->StartTime().time(), QTime(8, 0));
    EXPECT_FALSE(grid.timerAt(0)->IsDirty());
    EXPECT_EQ(grid.rowCount(), 6);
    // Days run from 1 to 7, so 8 is refused.
    EXPECT_FALSE(grid.setData(cell(0, ProjectTimersGrid::DayCol), 8));

    // Unticking a loaded timer marks it changed.
    ASSERT_TRUE(grid.setData(cell(0, ProjectTimersGrid::EnabledCol), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(grid.timerAt(0)->Enabled());
    EXPECT_TRUE(grid.timerAt(0)->IsDirty());

    // Delete: a new timer leaves the collection, a loaded one is flagged and kept.
    ASSERT_TRUE(grid.deleteRow(3));
    // The server has never heard of a timer with a temporary ID, so there is no deletion to report
    // and it can simply be removed.
    EXPECT_FALSE(timers.Find(-1));
    ASSERT_TRUE(grid.deleteRow(0));
    ASSERT_TRUE(timers.Find(9));
    EXPECT_TRUE(timers.Find(9)->FlaggedForDelete());
    // The last row is the empty one and has no timer to delete.
    EXPECT_FALSE(grid.deleteRow(grid.rowCount() - 1));
    // The grid and the collection both count 4 for different reasons: the grid shows timers 8, 7
    // and -2 plus the empty row, while the collection holds those three and the flagged timer 9.
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(timers.Count(), 4);
    // The flagged timer still travels, with its flag.
    const QStringList lines = timers.TimersString().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4);
    // Timer 9 is third because the text follows the collection, 7, 8, 9, and not the grid. Its
    // False is the unticked box from above, and the two flags at the end report both that change
    // and the deletion.
    EXPECT_TRUE(lines[2].startsWith("9,2,False,")) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith(",True,True")) << lines[2].toStdString();
}

}  // namespace
