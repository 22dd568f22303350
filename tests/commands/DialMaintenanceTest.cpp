// The dial table maintenance dialogs' core: what a reset by category, by CRC
// and in Halberd style sends, the temporary dial record (refused, accepted,
// remembered) and the do-not-call entry.
#include "support/CommandsFixture.h"

#include "base/Settings.h"
#include "base/clsRegistry.h"
#include "commands/DialMaintenance.h"

#include <QFile>
#include <QSignalSpy>

using namespace commands_test;
using namespace DialMaintenance;

namespace {

// Runs the dialogs without their windows against a scripted server: `server.answer` loads the
// reply to a request, the form under test is driven by calls, and `sent()` returns the frames that
// went out. Reading `sent()` also empties it, so a bare `sent();` discards what the setup sent and
// each later check sees new frames only. Reset forms also write their pauses and hiding into
// `steps`, which gives the order of waits without real time passing. Campaigns and settings live
// in the shared `state`, so later steps of a test change them in place and ask again.
class DialMaintenanceTest : public CommandsTest
{
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        // Removed on both sides of a test, so values stored by one run are not read by the next.
        QFile::remove(clsRegistry::storePath());
        // Three CRCs in groups of five, then a group cut short.
        server.answer(85, {1, "SALE", "Sale", "success", "True", 2, "NO", "Not interested", "contact", "True",
                           3, "CBL", "Callback", "callback", "True", 4, "BAD", "Cut"});
    }
    void TearDown() override
    {
        QFile::remove(clsRegistry::storePath());
        CommandsTest::TearDown();
    }

    // A form whose waits and hiding are written into `steps` instead of pausing.
    std::unique_ptr<DialUpdateForm> resetForm()
    {
        auto form = std::make_unique<DialUpdateForm>(*state, host);
        // The callback captures the fixture, so the form must not outlive it.
        form->setWait([this](int ms) { steps << QStringLiteral("wait %1").arg(ms); });
        return form;
    }
    std::function<void()> hide()
    {
        return [this] { steps << QStringLiteral("hide"); };
    }

    QStringList steps;
};

TEST_F(DialMaintenanceTest, CrcListIsFilledFromTheGroupsOfFive)
{
    // The scripted answer has 18 fields: three groups of five, then 4, "BAD" and "Cut", which are
    // dropped.
    auto form = resetForm();
    form->setProjectID(12);
    ASSERT_EQ(form->crcItems().size(), 3) << "a group of fewer than five fields is not read";
    // The caption joins the second and third fields of a group; the first becomes the number and
    // the key of `crcCodes()`.
    EXPECT_EQ(form->crcItems().at(1).caption, "NO - Not interested");
    EXPECT_EQ(form->crcItems().at(1).number, 2);
    EXPECT_EQ(form->crcCodes(), (QMap<qint16, QString>{{1, "SALE"}, {2, "NO"}, {3, "CBL"}}));
    EXPECT_EQ(sent(), QStringList{"cmd 5: 85|12"});

    // Campaign 0 also leaves the list of the previous campaign in place instead of clearing it.
    form->setProjectID(0);
    EXPECT_EQ(sent(), QStringList{}) << "campaign 0 asks for nothing";
    EXPECT_EQ(form->crcItems().size(), 3);
}

TEST_F(DialMaintenanceTest, ResetSendsTheMessagesOfEachBranch)
{
    // The refresh carries ten zeros, one flag fewer than a reset. Even a reset with no box ticked
    // has eleven, as the last case shows.
    const QString refresh = QStringLiteral("msg 3: 90|12|0|0|0|0|0|0|0|0|0|0");
    const QString last = QStringLiteral("msg 7: 90|12");
    struct Case
    {
        const char* name;
        bool halberdMode, halberdStyle, reInit, checkAll;
        QList<DialUpdateForm::Category> ticked;
        // Positions in the list, not CRC numbers: 0 and 2 stand for SALE and CBL.
        QList<int> crcs;  // ticked CRC list items
        QString typed;
        // Includes the request 85 made by `setProjectID`, since `sent()` is not read before OK.
        QStringList expected;
        QStringList steps;
    };
    using C = DialUpdateForm;
    // Ticked boxes go as -1 in message 90, clear ones as 0; No CPA is the eleventh flag and Busy
    // the second. Message 92 follows only when there are CRC codes, and its second field is -1
    // when the override is ticked. It also adds a wait before the form hides. An empty code after
    // a trailing separator is dropped, so "OK|NO|" sends OK and NO.
    const Case cases[] = {
        {"only No CPA, from a grid", false, false, false, false, {C::NoCpa}, {}, {},
         {"cmd 5: 85|12", "msg 3: 90|12|0|0|0|0|0|0|0|0|0|0|-1", refresh, last},
         {"hide", "wait 1000"}},
        {"Check All from the campaign list: 15 first", false, false, true, true, {}, {}, {},
         {"cmd 5: 85|12", "msg 3: 15|12", "msg 3: 90|12|-1|-1|-1|-1|0|0|0|-1|0|-1|-1", refresh, last},
         {"hide", "wait 1000"}},
        {"two CRCs and the override", false, false, false, false, {C::OverrideMaxAttempts, C::People}, {0, 2}, {},
         {"cmd 5: 85|12", "msg 3: 90|12|0|0|0|0|-1|0|0|0|-1|0|0", "msg 3: 92|12|-1|SALE|CBL", refresh, last},
         {"wait 1000", "hide", "wait 1000"}},
        {"Halberd mode: no 85, the typed codes", true, false, false, false, {C::Busy}, {}, "OK|NO|",
         {"msg 3: 90|12|0|-1|0|0|0|0|0|0|0|0|0", "msg 3: 92|12|0|OK|NO", refresh, last},
         {"wait 1000", "hide", "wait 1000"}},
        {"Halberd-style reset: the list is read but the typed codes go", false, true, false, false, {}, {1}, "CBL",
         {"cmd 5: 85|12", "msg 3: 90|12|0|0|0|0|0|0|0|0|0|0|0", "msg 3: 92|12|0|CBL", refresh, last},
         {"wait 1000", "hide", "wait 1000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        steps.clear();
        // Both settings are in place before the form is made, because `typedCrcs()` is checked
        // straight after construction. Either one alone turns typed codes on.
        state->halberdMode = c.halberdMode;
        state->settings.halberdStyleCrcReset = c.halberdStyle;
        auto form = resetForm();
        EXPECT_EQ(form->typedCrcs(), c.halberdMode || c.halberdStyle);
        // With this set, OK sends message 15 ahead of the reset and clears the flag, so a second
        // OK would not queue it again.
        form->bolReInitQueued = c.reInit;
        form->setProjectID(12);
        if (c.checkAll)
            form->CheckAll();
        for (auto category : c.ticked)
            form->setFlag(category, true);
        // In the Halberd-style case this ticks NO, yet only the typed CBL is sent: list ticks do
        // not count when codes are typed.
        for (int item : c.crcs)
            form->setCrcChecked(item, true);
        form->typedCrcText = c.typed;
        EXPECT_TRUE(form->OK(hide()));
        EXPECT_EQ(sent(), c.expected);
        EXPECT_EQ(steps, c.steps);
        EXPECT_FALSE(form->bolReInitQueued);
        EXPECT_FALSE(host.busy) << "the pointer is restored";
    }
}

TEST_F(DialMaintenanceTest, CheckAllLeavesTheBoxesBelowTheSeparatorAndADisabledOneAlone)
{
    auto form = resetForm();
    // Ticked beforehand to show that Check All leaves this box as it was rather than clearing it.
    form->setFlag(DialUpdateForm::FaxModems, true);
    form->CheckAll(/*answerMachinesEnabled=*/false);
    using C = DialUpdateForm;
    for (auto c : {C::NoAnswer, C::Busy, C::Dropped, C::Invalids, C::Skipped, C::NoCpa, C::FaxModems})
        EXPECT_TRUE(form->flag(c)) << c;
    for (auto c : {C::AnswerMachines, C::People, C::OperatorIntercepts, C::OverrideMaxAttempts})
        EXPECT_FALSE(form->flag(c)) << c;
}

TEST_F(DialMaintenanceTest, SecondOkDuringTheWaitsIsIgnored)
{
    auto form = resetForm();
    form->setProjectID(12);
    // Drops the request 85, so the count below covers OK alone.
    sent();
    // Starts as true, so the false expected below can only come from the nested call.
    bool inner = true;
    // Calls OK again from inside the wait, as a second click would while the first is still
    // running. Without the guard each nested OK would reach its own wait and call OK once more,
    // without end.
    form->setWait([&](int) { inner = form->OK(); });
    EXPECT_TRUE(form->OK());
    EXPECT_FALSE(inner);
    EXPECT_EQ(sent().size(), 3) << "one reset, one refresh, one last step";
}

TEST_F(DialMaintenanceTest, FailedResetIsLoggedAndRestoresThePointer)
{
    auto form = resetForm();
    // With no link the send fails; OK must then return false and still put the pointer back.
    state->setLink(nullptr);
    EXPECT_FALSE(form->OK());
    EXPECT_FALSE(host.busy);
    ASSERT_FALSE(errors().isEmpty());
    EXPECT_EQ(errors().first(), "Error: [frmDialUpdate][cmdOK_Click]");
}

// --- Temporary dial record -----------------------------------------------------------------------

TEST_F(DialMaintenanceTest, TemporaryRecordIsRefusedWithoutARunningCampaign)
{
    QSignalSpy notices(state.get(), &ConsoleState::noticeRequested);
    // None of the five qualifies: state 4 runs, but campaign 2 belongs to another centre, and a
    // child in state 2 counts only while its parent runs. Campaign 3 has no parent and the parent
    // of 4 is paused.
    addCampaign(1, "Stopped", 3);
    addCampaign(2, "Other centre", 4, /*ssid=*/2);
    addCampaign(3, "Orphan child", 2);
    addCampaign(4, "Child of a paused parent", 2).setParentID(5);
    addCampaign(5, "Paused parent", 6);
    EXPECT_FALSE(AddDialRecForm::CanOpen(*state));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.at(0).at(0).toString(), "A record can only be added if at least one campaign is running.");

    state->mobjProjects.Find(5)->setState(4);  // the parent runs: its child qualifies too
    EXPECT_TRUE(AddDialRecForm::CanOpen(*state));
    // View Only refuses without a notice, so the count stays at one.
    state->settings.securityMode = 2;
    EXPECT_FALSE(AddDialRecForm::CanOpen(*state)) << "View Only adds nothing";
    EXPECT_EQ(notices.size(), 1);
    EXPECT_EQ(sent(), QStringList{});
}

TEST_F(DialMaintenanceTest, TemporaryRecordRefusedInAuthenticateSaysNoRunningCampaignIsAuthorized)
{
    QSignalSpy notices(state.get(), &ConsoleState::noticeRequested);
    state->settings.securityMode = 1;
    // One campaign runs and another is authorized, but no single one is both. The notice depends
    // on whether anything runs at all, not on the authorization of campaign 2.
    addCampaign(1, "Running, not authorized", 4);
    addCampaign(2, "Stopped, authorized", 3).setAuthorized(true);
    EXPECT_FALSE(AddDialRecForm::CanOpen(*state));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.at(0).at(0).toString(),
              "A record can only be added to a running campaign you are authorized for, and none is.");

    state->mobjProjects.Find(1)->setState(3);  // nothing runs: the plain notice
    EXPECT_FALSE(AddDialRecForm::CanOpen(*state));
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices.at(1).at(0).toString(), "A record can only be added if at least one campaign is running.");
}

TEST_F(DialMaintenanceTest, TemporaryRecordListsRunningCampaignsAndRemembersTheLastRecord)
{
    addCampaign(7, "Winter", 4);
    addCampaign(8, "Autumn", 4);
    addCampaign(9, "Stopped", 3);
    addCampaign(10, "Bridge child", 2).setParentID(7);
    AddDialRecForm form(*state);
    form.Load();
    // Sorted by name, not by number. The child is listed because its parent, campaign 7, runs.
    EXPECT_EQ(form.campaigns, (QList<QPair<qint32, QString>>{{8, "Autumn"}, {10, "Bridge child"}, {7, "Winter"}}));
    EXPECT_EQ(form.selected, 0);

    EXPECT_TRUE(form.OK(7, "lead|42", "5551234", "Ann|Ames"));
    // Separators inside the typed texts go as %7C so they do not add fields, and the call data
    // gets a leading ^.
    EXPECT_EQ(sent(), QStringList{"msg 3: 175|7|lead%7C42|5551234|^Ann%7CAmes"});

    AddDialRecForm again(*state);
    again.Load();
    // `selected` is a position in the list: campaign 7 is third, hence 2. The texts come back as
    // typed, without the escapes or the ^.
    EXPECT_EQ(again.selected, 2) << "the remembered campaign";
    EXPECT_EQ(again.sourceId, "lead|42");
    EXPECT_EQ(again.phoneNumber, "5551234");
    EXPECT_EQ(again.callData, "Ann|Ames");

    state->settings.securityMode = 1;  // Authenticate: only authorized campaigns
    state->mobjProjects.Find(8)->setAuthorized(true);
    again.Load();
    EXPECT_EQ(again.campaigns, (QList<QPair<qint32, QString>>{{8, "Autumn"}}));
    EXPECT_EQ(again.selected, 0) << "the remembered campaign is gone: the first";
}

TEST_F(DialMaintenanceTest, TemporaryRecordKeepsItsFiveFieldsWhateverIsTyped)
{
    addCampaign(7, "Winter", 4);
    AddDialRecForm form(*state);
    EXPECT_TRUE(form.OK(7, "", "555|1234", QString(300, u'x')));
    const QStringList frames = sent();
    ASSERT_EQ(frames.size(), 1);
    // Cuts off the "msg 3: " prefix, leaving 175, the campaign, the empty source ID, the phone
    // number and the call data.
    const QStringList fields = frames[0].section(": ", 1).split('|');
    ASSERT_EQ(fields.size(), 5);
    EXPECT_EQ(fields[3], "555%7C1234");
    // The 300 characters are cut to the limit; the extra one is the leading ^.
    EXPECT_EQ(fields[4].size(), 1 + AddDialRecForm::CallDataMaxLength);
}

// --- Do not call ---------------------------------------------------------------------------------

TEST_F(DialMaintenanceTest, DoNotCallTypesComeInPairsWithoutDuplicates)
{
    // The second entry for type 1 is ignored and the first name kept, "x" is skipped because it is
    // no number, and the final 9 has no partner.
    server.answer(86, {1, "Customer", 2, "Legal", 1, "Again", "x", "Bad", 9});
    AddDncForm form(*state);
    form.Load();
    EXPECT_EQ(sent(), QStringList{"cmd 5: 86|1"});
    EXPECT_EQ(form.types, (QList<QPair<qint32, QString>>{{1, "Customer"}, {2, "Legal"}}));

    // Loading again replaces the earlier types, so nothing is left to choose from and even a
    // ten-character number is refused.
    server.answer(86, {7});
    form.Load();
    EXPECT_TRUE(form.types.isEmpty()) << "one field: no pair";
    EXPECT_FALSE(form.okEnabled("5551234567")) << "no type to send";
    EXPECT_FALSE(form.OK("5551234567", 0, "x"));
    sent();
}

TEST_F(DialMaintenanceTest, DoNotCallNeedsSevenCharactersAndSendsMessage8)
{
    server.answer(86, {1, "Customer", 2, "Legal"});
    AddDncForm form(*state);
    form.Load();
    sent();
    EXPECT_FALSE(form.okEnabled("555123"));
    EXPECT_TRUE(form.okEnabled("5551234"));
    // OK checks the length itself and does not rely on the button being disabled: six characters
    // send nothing.
    EXPECT_FALSE(form.OK("555123", 2, "moved"));
    EXPECT_TRUE(form.OK("5551234", 2, "moved|away"));
    EXPECT_TRUE(form.OK("6175550100", 1, ""));
    // The empty comment still gets its field, so the second frame ends in a separator.
    EXPECT_EQ(sent(), (QStringList{"msg 5: 8|5551234|0|2|moved%7Caway", "msg 5: 8|6175550100|0|1|"}));
    state->settings.securityMode = 2;
    EXPECT_FALSE(AddDncForm::CanOpen(*state));
}

}  // namespace
