// The callback repair window without its window: the texts it shows, the
// take-over (141) won and refused, what each repair sends and in which order,
// the validation lines, the lists following the server, and closing.
#include "support/CommandsFixture.h"

#include "base/SerialDate.h"
#include "commands/CallbackRepair.h"
#include "events/AgentViews.h"
#include "views/ViewFormats.h"

#include "LinkwellError.h"

#include <QSignalSpy>

using namespace commands_test;
using Action = CallbackRepair::Action;

// --- Texts -------------------------------------------------------------------------------------------------

TEST(CallbackRepairTexts, PhoneNumbersOfTenCharactersAreGrouped)
{
    // The length is counted after trimming. Exactly ten characters are split 3-3-4, so the eleven
    // of "16175550100" stay together.
    const std::pair<const char*, const char*> cases[] = {
        {"6175550100", "(617)555-0100"},
        {"  6175550100 ", "(617)555-0100"},  // blanks trimmed first
        {"55501000", "55501000"},            // eight digits stay as typed
        {"16175550100", "16175550100"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(CallbackRepair::PhoneText(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST(CallbackRepairTexts, CallDataShowsTheNameLineThenOneLinePerCaret)
{
    // The part before the tab, less a leading 1, is the first line, and what follows the first
    // caret comes below it. From "1ABC\tx^first^second" the "x" is dropped. Without a tab there is
    // no name line, and two carets in a row leave an empty line, as "x^a^^b" shows.
    const std::pair<const char*, const char*> cases[] = {
        {"1ABC\tx^first^second", "ABC\nfirst\nsecond"},
        {"ABC\tx^first", "ABC\nfirst"},      // no leading 1 to drop
        {"1ABC\tno caret", "ABC\n1ABC\tno caret"},  // without "^" the whole call data follows
        {"plain", "plain"},
        {"x^a^^b", "a\n\nb"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(CallbackRepair::CallDataText(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST(CallbackRepairTexts, MinutesRunFromTheScrollPositionBackwards)
{
    EXPECT_EQ(CallbackRepair::MinutesFromScroll(0), 120);
    // Position and minutes add up to 120, so 105 stands for 15 minutes.
    EXPECT_EQ(CallbackRepair::MinutesFromScroll(105), 15);
    EXPECT_EQ(CallbackRepair::MinutesFromScroll(120), 0);
}

namespace {

// Sets up a console with two campaigns of its own, two agents and a server clock 30 s ahead. The
// helpers announce broken callbacks, bring number 31 into the taken-over state, and build the
// frame that a repair is expected to send.
class CallbackRepairTest : public CommandsTest
{
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        addCampaign(12, QStringLiteral("Spring"));
        addCampaign(14, QStringLiteral("Autumn"));
        // Must stay out of the window's campaign list, which is expected to hold two entries.
        addCampaign(50, QStringLiteral("Elsewhere"), 0, 2);  // another sub-system
        for (auto [id, first] : {std::pair{7, "Ann"}, std::pair{8, "Bob"}}) {
            AgentRecord a;
            a.id = id;
            a.first = QString::fromLatin1(first);
            a.masterCampaign = 12;
            // Goes in through the agent's text form, so the agents reach the state by way of the
            // update handler.
            AgentUpdates(*state).UpdateAgent3(a.text());
        }
        // The window takes its agents from the grids, so these are built after the agents are
        // known and before any Load.
        AgentViews(*state).InitAgentGrids();
        clock.setServerOffsetSeconds(30);
        repair = std::make_unique<CallbackRepair>(*state);
    }

    // A broken callback as the server announces it (message 81).
    void broken(qint32 id, qint32 agent, const QString& phone = QStringLiteral("6175550100"), qint32 campaign = 12)
    {
        // The notes contain a "|", the separator of the frames, so a repair that sends them back
        // must escape it as %7C.
        process(msg({81, id, agent, campaign, QStringLiteral("2024-03-04T08:30:00"), phone,
                     QStringLiteral("1ABC\tx^first^second"), QStringLiteral("call a|b"), QStringLiteral("Ann Ames"),
                     QStringLiteral("DialList_12"), QStringLiteral("Phone1"), QStringLiteral("100031"), 500031}));
    }
    // Loaded with callback 31 (private, agent 7) taken over.
    void takeOver31()
    {
        broken(31, 7);
        repair->Load();
        // The reply is scripted first because Fix asks for it and acts on it within the same call.
        server.answer(141, {QStringLiteral("True")});
        ASSERT_TRUE(repair->Fix());
        // The question goes out first and the removal for the others follows. Reading sent() also
        // empties it, so the later checks of a test see just the frames after the take-over.
        EXPECT_EQ(sent(), (QStringList{"cmd 5: 141|31", "msg 0: 80|31"}));
    }
    // The text of message 81 after "81|0|": the callback copy with these changes.
    QString wrapper(qint32 agent, qint32 campaign, qint64 secondsFromNow, const QString& notes = "call a%7Cb")
    {
        // Due times are sent in server time: local time plus the offset of 30 s plus the seconds
        // of the case.
        const QDateTime due = clock.localNow().addSecs(30 + secondsFromNow);
        // The last two values go in with one arg() call, so the "%7C" in the notes cannot be taken
        // for a place marker.
        return QStringLiteral("msg 5: 81|0|%1|%2|%3|6175550100|1ABC\tx^first^second|%4|DialList_12|Phone1|100031|500031")
            .arg(agent)
            .arg(campaign)
            .arg(SerialDate::serialNumberText(due), notes);
    }

    std::unique_ptr<CallbackRepair> repair;
};

}  // namespace

TEST_F(CallbackRepairTest, TheClockOffsetIsTheServersTimeLessTheLocalTimeWhenTheWindowLoads)
{
    // The session took 30 s at log-on; the server's clock has since moved on.
    qint64 ahead = 95;
    // Captures the variable by reference, so changing it moves the server's clock without setting
    // the function again.
    state->serverNow = [&] { return clock.localNow().addSecs(ahead); };
    repair->Load();
    // The measured 95 replaces the session's 30 from SetUp.
    EXPECT_EQ(repair->clockOffset(), 95);
    ahead = 40;
    repair->Load();
    EXPECT_EQ(repair->clockOffset(), 40) << "taken again at each load";

    // No answer from the server: the session's offset stands in.
    state->serverNow = [] () -> QDateTime { throw LinkwellError(LinkwellError::DataTimedOut, {}, {}); };
    repair->Load();
    // Load must survive the timeout and fall back to the 30 s, not keep the 40 of the load before.
    EXPECT_EQ(repair->clockOffset(), 30);
    state->serverNow = nullptr;
}

// --- Take-over ---------------------------------------------------------------------------------------------

TEST_F(CallbackRepairTest, AWonTakeOverTellsTheOtherSupervisorsAndLocksTheWindow)
{
    takeOver31();
    EXPECT_TRUE(repair->takenOver());
    // This mark on the shared callback is what keeps the server's removal from taking it away
    // while it is being repaired.
    EXPECT_TRUE(state->callbacks()->Find(31)->SuperClaimed());
    EXPECT_TRUE(repair->actionFrameVisible());
    EXPECT_FALSE(repair->fixVisible());
    EXPECT_FALSE(repair->closeEnabled());
    EXPECT_FALSE(repair->callbackListEnabled());
    EXPECT_FALSE(repair->Close()) << "closing is refused while the callback is taken over";

    // The server's removal of a callback being fixed here leaves it alone.
    process(msg({80, 31}));
    // The window's row and the callback in the state must both remain, because the repair still
    // needs the callback's data.
    EXPECT_EQ(repair->callbackList().count(), 1);
    EXPECT_NE(state->callbacks()->Find(31), nullptr);
}

TEST_F(CallbackRepairTest, ARefusedTakeOverSays5015AndRemovesTheCallback)
{
    broken(31, 7);
    repair->Load();
    QSignalSpy box(state.get(), &ConsoleState::messageBoxRequested);
    server.answer(141, {QStringLiteral("False")});
    EXPECT_FALSE(repair->Fix());
    // The removal goes out after a refusal too, but as "msg 5", while a won take-over announces it
    // as "msg 0".
    EXPECT_EQ(sent(), (QStringList{"cmd 5: 141|31", "msg 5: 80|31"}));
    ASSERT_EQ(box.count(), 1);
    EXPECT_EQ(box[0][0].toString(), "This call already being fixed. Deleting...");
    EXPECT_EQ(repair->current(), nullptr);
    // The window has dropped the callback, but the state still holds it unclaimed until the
    // server's own message 80 arrives.
    EXPECT_FALSE(state->callbacks()->Find(31)->SuperClaimed());
    EXPECT_TRUE(repair->fixVisible());
    EXPECT_TRUE(repair->closeEnabled());
}

TEST_F(CallbackRepairTest, ATakeOverWithoutAnAnswerLeavesTheCallbackFree)
{
    broken(31, 7);
    repair->Load();
    server.silence(141);
    EXPECT_FALSE(repair->Fix());
    // Silence is not a refusal: no removal follows, so the callback stays available for another
    // attempt.
    EXPECT_EQ(sent(), QStringList{"cmd 5: 141|31"});
    EXPECT_FALSE(repair->takenOver());
    EXPECT_FALSE(state->callbacks()->Find(31)->SuperClaimed());
    // value(0) gives an empty text if nothing was reported, so the comparison fails without
    // reading past the end of the list.
    EXPECT_EQ(errors().value(0), "Error: [frmCallbacks][cmdFix_Click]");
    EXPECT_TRUE(repair->Close());
}

TEST_F(CallbackRepairTest, FixWithoutACallbackSendsNothing)
{
    // Nothing has been announced, so Load finds an empty list and there is no current callback to
    // ask the server about.
    repair->Load();
    EXPECT_FALSE(repair->Fix());
    EXPECT_EQ(sent(), QStringList{});
}

// --- Actions ---------------------------------------------------------------------------------------------

struct ActionCase
{
    const char* name;
    Action action;
    // Makes the choices in the window before Act, and is null where the action needs none.
    std::function<void(CallbackRepair&)> choose;
    // The frames after the take-over, built by the fixture's wrapper().
    std::function<QStringList(std::function<QString(qint32, qint32, qint64, QString)>)> expected;
};

class CallbackActions : public CallbackRepairTest, public ::testing::WithParamInterface<ActionCase>
{};

TEST_P(CallbackActions, SendInTheirOrderAndEndTheTakeOver)
{
    const ActionCase& c = GetParam();
    // Also empties the list of sent frames, so the comparison below starts with the frames of the
    // action itself.
    takeOver31();
    repair->setAction(c.action);
    // Delete and Retry pass null, and calling an empty std::function would throw.
    if (c.choose)
        c.choose(*repair);
    repair->Act();
    // The cases are built before any fixture exists, so the frame builder is handed to them here,
    // bound to this test. Default arguments are lost on this way, which is why the cases always
    // name the notes.
    const auto w = [this](qint32 a, qint32 p, qint64 s, QString n) { return wrapper(a, p, s, n); };
    EXPECT_EQ(sent(), c.expected(w));
    EXPECT_EQ(repair->current(), nullptr);
    // The callback is still in the state at this point: Act releases the claim, and the removal
    // happens when message 80 comes back below.
    EXPECT_FALSE(state->callbacks()->Find(31)->SuperClaimed()) << "the server's removal may take it now";
    EXPECT_TRUE(repair->closeEnabled());
    EXPECT_TRUE(repair->callbackListEnabled());
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();

    // The server confirms: the item leaves the list and the window hides.
    QSignalSpy hide(repair.get(), &CallbackRepair::hideRequested);
    // The spy was set up after Act, so the one hide request it counts comes from this confirmation
    // and not from the action.
    process(msg({80, 31}));
    EXPECT_EQ(repair->callbackList().count(), 0);
    EXPECT_EQ(hide.count(), 1);
}

// The order of the frames depends on the action: a change of agent, making public and a retry
// store the copy before removing the original, while a postponement removes first. Stored copies
// that are not postponed are due 90 s after the server's present time. With the local clock at
// 9:00:00 and the offset of 30 s that is 9:02:00. Making public sends agent 0.
INSTANTIATE_TEST_SUITE_P(
    CallbackRepair, CallbackActions,
    ::testing::Values(
        ActionCase{"ChangeAgentStoresThenRemoves", Action::ChangeAgent,
                   [](CallbackRepair& r) {
                       // Looked up by agent id, since the position in the list says nothing about
                       // who it is.
                       r.agentList().setCurrentIndex(r.agentList().findData(8));
                       r.setNotes(QStringLiteral("ring after 5"));
                   },
                   [](auto w) { return QStringList{w(8, 12, 90, "ring after 5"), "msg 5: 80|31"}; }},
        ActionCase{"MakePublicStoresThenRemoves", Action::MakePublic,
                   [](CallbackRepair& r) { r.campaignList().setCurrentIndex(r.campaignList().findData(14)); },
                   [](auto w) { return QStringList{w(0, 14, 90, "call a%7Cb"), "msg 5: 80|31"}; }},
        ActionCase{"PostponeRemovesThenStores", Action::Postpone,
                   [](CallbackRepair& r) { r.setMinutes(45); },
                   [](auto w) { return QStringList{"msg 5: 80|31", w(7, 12, 45 * 60, "call a%7Cb")}; }},
        ActionCase{"PostponeByZeroMinutesIsNowPlusTheOffset", Action::Postpone,
                   [](CallbackRepair& r) { r.setMinutes(0); },
                   [](auto w) { return QStringList{"msg 5: 80|31", w(7, 12, 0, "call a%7Cb")}; }},
        ActionCase{"PostponeToADateOneMinuteAhead", Action::Postpone,
                   [](CallbackRepair& r) {
                       // The date and time count only once this option is chosen, because minutes
                       // are the default.
                       r.setPostponeBy(CallbackRepair::PostponeBy::DateTime);
                       r.setPostponeDate(QDate(2024, 3, 4));
                       // One minute after the local 9:00:00. The offset is added to the chosen
                       // time as well, so the frame carries 9:01:30.
                       r.setPostponeTime(QTime(9, 1));
                   },
                   [](auto w) { return QStringList{"msg 5: 80|31", w(7, 12, 60, "call a%7Cb")}; }},
        ActionCase{"DeleteOnlyRemoves", Action::Delete, nullptr,
                   [](auto) { return QStringList{"msg 5: 80|31"}; }},
        ActionCase{"RetryStoresItselfThenRemoves", Action::Retry, nullptr,
                   [](auto w) { return QStringList{w(7, 12, 90, "call a%7Cb"), "msg 5: 80|31"}; }}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase
{
    const char* name;
    Action action;
    std::function<void(CallbackRepair&)> choose;
    // The number of the text that the status line must show.
    int text;
};

class CallbackRefusals : public CallbackRepairTest, public ::testing::WithParamInterface<RefusalCase>
{};

TEST_P(CallbackRefusals, NameTheMissingChoiceAndSendNothing)
{
    const RefusalCase& c = GetParam();
    // The refusal is tested on a callback already taken over, where a wrong step could send frames
    // or give up the claim.
    takeOver31();
    repair->setAction(c.action);
    c.choose(*repair);
    repair->Act();
    // The choice is checked before the first frame, so a refused action cannot leave half a repair
    // behind.
    EXPECT_EQ(sent(), QStringList{});
    EXPECT_EQ(repair->statusLine(), text(c.text));
    EXPECT_TRUE(repair->takenOver()) << "the callback stays taken over until an action is carried out";
    EXPECT_FALSE(repair->Close());
}

INSTANTIATE_TEST_SUITE_P(
    CallbackRepair, CallbackRefusals,
    ::testing::Values(
        RefusalCase{"NoAgent", Action::ChangeAgent, [](CallbackRepair& r) { r.agentList().setCurrentIndex(-1); }, 5031},
        RefusalCase{"NoCampaign", Action::MakePublic,
                    [](CallbackRepair& r) { r.campaignList().setCurrentIndex(-1); }, 5032},
        RefusalCase{"DateOneMinuteInThePast", Action::Postpone,
                    [](CallbackRepair& r) {
                        r.setPostponeBy(CallbackRepair::PostponeBy::DateTime);
                        r.setPostponeDate(QDate(2024, 3, 4));
                        // One minute before the local clock's 9:00, the nearest whole minute that
                        // must be refused.
                        r.setPostponeTime(QTime(8, 59));
                    },
                    5035}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CallbackRepairTest, AfterAnActionOnlyTheRemovalOfTheSelectedItemIsSent)
{
    takeOver31();
    repair->setAction(Action::Delete);
    repair->Act();
    EXPECT_EQ(sent(), QStringList{"msg 5: 80|31"});
    // Before the server confirms, the item is still selected but not shown.
    for (Action a : {Action::ChangeAgent, Action::Retry}) {
        // Both of these normally store a copy too. With no current callback there is nothing to
        // copy, so each shrinks to the removal.
        repair->setAction(a);
        repair->Act();
    }
    // Two frames, one for each pass of the loop, as the first removal was already read from the
    // list above.
    EXPECT_EQ(sent(), (QStringList{"msg 5: 80|31", "msg 5: 80|31"}));
}

// --- Selection and the lists ---------------------------------------------------------------------------------

TEST_F(CallbackRepairTest, LoadingListsTheCallbacksAndShowsTheFirst)
{
    broken(31, 7);
    // Public, of a campaign the console does not know (the dispatcher would
    // not have passed it; a reconnection can leave one behind).
    auto pub = std::make_unique<clsCallBack>();
    // No agent is set, which makes it a public callback.
    pub->setCallBackID(32);
    pub->setProjectID(99);
    pub->setPhoneNum(QStringLiteral("55501000"));
    pub->setCBDateTime(QDateTime(QDate(2024, 3, 4), QTime(8, 30)));
    // Added to the state directly, before Load, so the window first meets it when it builds its
    // list.
    state->callbacks()->Add(std::move(pub));
    repair->Load();
    EXPECT_EQ(repair->callbackList().itemText(0), "(617)555-0100");
    EXPECT_EQ(repair->callbackList().itemText(1), "55501000");
    EXPECT_EQ(repair->callbackList().currentIndex(), 0);
    // Load marks the listed callback as notified in the state itself, not just in the window.
    EXPECT_TRUE(state->callbacks()->Find(31)->Notified());
    // The campaigns of the console's sub-system, the agents of the grid.
    EXPECT_EQ(repair->campaignList().count(), 2);
    EXPECT_EQ(repair->agentList().count(), 2);
    EXPECT_EQ(repair->minutes(), 15);
    EXPECT_EQ(repair->action(), Action::ChangeAgent);
    EXPECT_TRUE(repair->fixVisible());
    EXPECT_FALSE(repair->actionFrameVisible());

    // The stored 8:30:00 is server time. Less the offset of 30 s it is shown as 8:29:30 local
    // time.
    const QDateTime local = QDateTime(QDate(2024, 3, 4), QTime(8, 29, 30));  // 8:30 on the server
    EXPECT_EQ(repair->frameCaption(), "Private Callback Fixes");
    EXPECT_EQ(repair->statusLine(), "CB was assigned to Ann Ames, set for " + ViewFormat::generalDate(local) + ".");
    // The lists start on the callback's own agent and campaign, so a repair begins from its
    // present assignment.
    EXPECT_EQ(repair->agentList().itemData(repair->agentList().currentIndex()), 7);
    EXPECT_EQ(repair->campaignList().itemData(repair->campaignList().currentIndex()), 12);
    EXPECT_EQ(repair->callDataText(), "ABC\nfirst\nsecond");
    EXPECT_EQ(repair->notes(), "call a|b");

    repair->SelectCallback(1);
    EXPECT_EQ(repair->frameCaption(), "Public Callback Fixes");
    EXPECT_EQ(repair->statusLine(),
              "This public callback was assigned to campaign 99 (Unknown)Orig:" + ViewFormat::generalDate(local));
    // Nothing may stay selected from the callback before: this one has no agent, and campaign 99
    // is not in the list.
    EXPECT_EQ(repair->agentList().currentIndex(), -1);
    EXPECT_EQ(repair->campaignList().currentIndex(), -1);
}

TEST_F(CallbackRepairTest, EnablingFollowsTheChosenAction)
{
    repair->Load();
    struct Row
    {
        Action action;
        const char* caption;
        // One flag for each part of the window that the action may open. Agents, campaigns and
        // postpone exclude each other in the rows below.
        bool refresh, agents, campaigns, postpone;
    };
    const Row rows[] = {
        {Action::ChangeAgent, "&Chg Agent", true, true, false, false},
        {Action::MakePublic, "&Make Public", true, false, true, false},
        {Action::Postpone, "&Postpone", false, false, false, true},
        {Action::Delete, "&Delete", false, false, false, false},
        {Action::Retry, "&Retry", false, false, false, false},
    };
    for (const Row& r : rows) {
        repair->setAction(r.action);
        EXPECT_EQ(repair->actionCaption(), r.caption);
        EXPECT_EQ(repair->refreshEnabled(), r.refresh) << r.caption;
        EXPECT_EQ(repair->agentListEnabled(), r.agents) << r.caption;
        EXPECT_EQ(repair->campaignListEnabled(), r.campaigns) << r.caption;
        EXPECT_EQ(repair->postponeOptionsEnabled(), r.postpone) << r.caption;
        EXPECT_EQ(repair->minutesEnabled(), r.postpone) << "minutes are the chosen postpone option";
        // Stays off even for Postpone, because the date fields open with the postpone option and
        // not with the action.
        EXPECT_FALSE(repair->dateTimeEnabled());
    }
    repair->setAction(Action::ChangeAgent);
    // The action button needs a choice in the list that belongs to the action, so clearing the
    // agent closes it and choosing one opens it.
    repair->agentList().setCurrentIndex(-1);
    EXPECT_FALSE(repair->actionEnabled());
    repair->agentList().setCurrentIndex(0);
    EXPECT_TRUE(repair->actionEnabled());
    repair->setAction(Action::Postpone);
    repair->setPostponeBy(CallbackRepair::PostponeBy::DateTime);
    EXPECT_FALSE(repair->minutesEnabled());
    EXPECT_TRUE(repair->dateTimeEnabled());

    // Values are rounded to the nearest multiple of five and held between 0 and 120: 7 becomes 5,
    // 8 becomes 10, and 200 becomes 120.
    for (auto [in, out] : {std::pair{-5, 0}, {0, 0}, {7, 5}, {8, 10}, {120, 120}, {200, 120}}) {
        repair->setMinutes(in);
        EXPECT_EQ(repair->minutes(), out) << in;
    }
}

TEST_F(CallbackRepairTest, CleaningSelectsTheNeighbourAndTheLastHidesTheWindow)
{
    for (qint32 id : {31, 32, 33})
        broken(id, 7, QStringLiteral("617555010") + QString::number(id - 30));
    repair->Load();
    QSignalSpy hide(repair.get(), &CallbackRepair::hideRequested);

    repair->SelectCallback(1);
    process(msg({80, 32}));  // the selected one in the middle: the next moves up
    EXPECT_EQ(repair->callbackList().count(), 2);
    // The index stays at 1 but now means callback 33, so the current callback must be set again
    // even though the number did not change.
    EXPECT_EQ(repair->callbackList().currentIndex(), 1);
    EXPECT_EQ(repair->current()->CallBackID(), 33);

    process(msg({80, 33}));  // the selected one was last: the last item now
    // Index 1 no longer exists after this removal, so the selection steps back to 0.
    EXPECT_EQ(repair->callbackList().currentIndex(), 0);
    EXPECT_EQ(repair->current()->CallBackID(), 31);
    EXPECT_TRUE(state->windowOptions().statusPanel1Visible);
    EXPECT_EQ(hide.count(), 0);

    process(msg({80, 31}));
    EXPECT_EQ(repair->callbackList().count(), 0);
    EXPECT_EQ(repair->callDataText(), "");
    // Requested once, when the list became empty, and not for the two removals before it.
    EXPECT_EQ(hide.count(), 1);
    EXPECT_FALSE(state->windowOptions().statusPanel1Visible);
    EXPECT_TRUE(state->windowOptions().statusPanel2Visible);

    // The window goes on following the server after its hide request, so the new callback is
    // listed without another Load.
    broken(34, 7);  // a new broken callback switches the panels back
    EXPECT_TRUE(state->windowOptions().statusPanel1Visible);
    EXPECT_EQ(repair->callbackList().count(), 1);
}

TEST_F(CallbackRepairTest, ACallbackGoneBeforeItIsSelectedLeavesTheList)
{
    broken(31, 7);
    broken(32, 7);
    repair->Load();
    // Takes the callback out of the state behind the window's back, so the row for it is out of
    // date.
    state->callbacks()->Remove(QStringLiteral("32"));  // gone without the window being told
    repair->SelectCallback(1);
    EXPECT_EQ(repair->callbackList().count(), 1);
    // No neighbour is selected here, unlike after a removal by the server, although callback 31 is
    // still listed.
    EXPECT_EQ(repair->current(), nullptr);
    EXPECT_EQ(repair->callDataText(), "");
}

TEST_F(CallbackRepairTest, SelectionsAreIgnoredWhileTakenOver)
{
    broken(31, 7);
    broken(32, 8);
    repair->Load();
    server.answer(141, {QStringLiteral("True")});
    ASSERT_TRUE(repair->Fix());
    // Ignored without an error. Changing the current callback now would make the repair act on one
    // that was never claimed.
    repair->SelectCallback(1);
    EXPECT_EQ(repair->current()->CallBackID(), 31);
}
