// Dragging campaigns between the campaign list and the campaign grids: which
// rule applies to a drop, the compatibility of child types, and what a drop
// shows or sends.
#include "support/CommandsFixture.h"

#include "commands/CampaignControl.h"
#include "commands/CampaignDrop.h"

#include <QTimer>

#include <QSignalSpy>

using namespace commands_test;
using namespace CampaignGrids;
using CampaignDrop::Decision;
using CampaignDrop::Place;
using Kind = CampaignDrop::Decision::Kind;

namespace {

// The centre of the drop tests. Grid 0 (and 1):
//   row 1  Sales (1, Predictive, running)
//   row 2    Sales West (2, child)
//   row 3    Sales East (3, child)
//   row 4  Survey (4, IVR, loaded)
//   row 5  Care (5, Non-Predictive, stopped)
//   row 6  (last row, no campaign)
// lstCampaigns: the campaigns 10 to 16 of the types in their names.
class CampaignDropTest : public CommandsTest
{
protected:
    void SetUp() override
    {
        // Runs first because state and addCampaign belong to the base fixture.
        CommandsTest::SetUp();
        // The type numbers used here are 0 for Predictive, 1 for Non-Predictive and 2 for IVR.
        addCampaign(1, QStringLiteral("Sales"), 4).setProjectType(0);
        addCampaign(2, QStringLiteral("Sales West"), 0).setProjectType(0);
        addCampaign(3, QStringLiteral("Sales East"), 0).setProjectType(1);
        // The links are made before ShowProjects, so that the two children get their rows directly
        // below campaign 1.
        state->mobjProjects.AddChild(1, 2);
        state->mobjProjects.AddChild(1, 3);
        addCampaign(4, QStringLiteral("Survey"), 1).setProjectType(2);
        addCampaign(5, QStringLiteral("Care"), 3).setProjectType(1);
        // Pairs of id and type. These campaigns are in state 0 without a parent, so they get no
        // grid row and are there to be dragged from the list. The first one is named "Type 0 #10".
        const std::pair<qint32, int> listed[] = {{10, 0}, {11, 1}, {12, 2}, {13, 3}, {14, 8}, {15, 6}, {16, 4}};
        for (const auto& [id, type] : listed)
            addCampaign(id, QStringLiteral("Type %1 #%2").arg(type).arg(id), 0).setProjectType(type);
        CampaignUpdates(*state).ShowProjects();
    }

    // Only selects the list entry with this id. The decision finds the dragged campaign through
    // that selection; it isn't passed as an argument.
    void drag(qint32 id) { state->lstCampaigns.setCurrentIndex(state->lstCampaigns.findData(id)); }
    void selectInGrid0(qint32 id) { state->grdProjects[0].setCurrentRow(rowOf(0, id)); }
    // The default row of -1 is for drops onto the list, where the row plays no part. On a grid it
    // stands for the space below the rows.
    Decision decide(Place source, Place target, int row = -1)
    {
        return CampaignDrop::decide(*state, source, target, row);
    }
};

// The drop tables name rows by number. If the layout changes, this test fails too and shows that
// the row numbers, not the drop rules, are the cause.
TEST_F(CampaignDropTest, TheGridsAreAsDescribed)
{
    ASSERT_EQ(rowOf(0, 1), 1);
    ASSERT_EQ(rowOf(0, 3), 3);
    ASSERT_EQ(rowOf(0, 5), 5);
    // The caption row, five campaign rows and the last row make 7. Grid 3 has 5 rows, which makes
    // 4 its last row in the table below.
    ASSERT_EQ(state->grdProjects[0].Rows(), 7);
    ASSERT_EQ(state->grdProjects[3].Rows(), 5);
}

// --- Drops onto a grid ----------------------------------------------------------------------------

struct GridDrop
{
    const char* name;
    qint32 dragged;
    Place source, target;
    int row;
    Kind kind;
    // The parent is the top-level campaign of the group and after is the campaign on the drop row.
    // They differ on a child row: row 3 gives parent 1 and after 3. Both stay 0 for a new campaign
    // and for a refusal.
    qint32 parent = 0, after = 0;
    int refusal = 0;  // text number
};

class GridDropTable : public CampaignDropTest, public ::testing::WithParamInterface<GridDrop>
{};

TEST_P(GridDropTable, Decides)
{
    const GridDrop& c = GetParam();
    // Selected for each case, also when the drag comes from elsewhere, so an ignored drop is due
    // to its places and not to an empty list selection.
    drag(c.dragged);
    const Decision d = decide(c.source, c.target, c.row);
    EXPECT_EQ(d.kind, c.kind);
    // The other fields carry no meaning for an ignored drop, so they aren't compared.
    if (c.kind == Kind::Ignore)
        return;
    EXPECT_EQ(d.campaign, c.dragged);
    EXPECT_EQ(d.parent, c.parent);
    EXPECT_EQ(d.after, c.after);
    EXPECT_EQ(d.refusal, c.refusal ? text(c.refusal) : QString());
}

// The row is brought into range before the rule is chosen: 40 becomes 6, the last row, and gives a
// new campaign, while 0 becomes 1 and links to campaign 1. On a child row the types are compared
// with the top-level parent: campaign 14 of type 8 on row 2 is tested against campaign 1 of type 0
// and refused.
INSTANTIATE_TEST_SUITE_P(
    CampaignDrop, GridDropTable,
    ::testing::Values(
        GridDrop{"BelowTheRowsIsANewCampaign", 10, Place::List, Place::Grid0, -1, Kind::Load},
        GridDrop{"TheLastRowIsANewCampaign", 10, Place::List, Place::Grid1, 6, Kind::Load},
        GridDrop{"ARowPastTheGridIsTheLastRow", 10, Place::List, Place::Grid0, 40, Kind::Load},
        GridDrop{"TheQueueGridsLastRowLoadsToo", 10, Place::List, Place::Grid3, 4, Kind::Load},
        GridDrop{"OtherQueueRowsAreIgnored", 10, Place::List, Place::Grid3, 1, Kind::Ignore},
        GridDrop{"TheAgentSummaryTakesNoDrop", 10, Place::List, Place::Grid2, -1, Kind::Ignore},
        GridDrop{"OnlyFromTheList", 10, Place::Grid1, Place::Grid0, 1, Kind::Ignore},
        GridDrop{"NotFromAnotherControl", 10, Place::Other, Place::Grid0, 1, Kind::Ignore},
        GridDrop{"OnAParentRow", 10, Place::List, Place::Grid0, 1, Kind::LinkChild, 1, 1},
        GridDrop{"TheCaptionRowIsRowOne", 16, Place::List, Place::Grid1, 0, Kind::LinkChild, 1, 1},
        GridDrop{"OnAChildRowFindsItsTopLevelParent", 10, Place::List, Place::Grid0, 3, Kind::LinkChild, 1, 3},
        GridDrop{"PredictiveUnderNonPredictive", 10, Place::List, Place::Grid0, 5, Kind::LinkChild, 5, 5},
        GridDrop{"NonPredictiveUnderPredictive", 11, Place::List, Place::Grid1, 2, Kind::LinkChild, 1, 2},
        GridDrop{"PredictiveUnderIvrIsRefused", 10, Place::List, Place::Grid0, 4, Kind::Refuse, 0, 0, 6204},
        GridDrop{"PreviewIsRefused", 14, Place::List, Place::Grid0, 2, Kind::Refuse, 0, 0, 6253},
        GridDrop{"IvrUnderPredictiveIsRefused", 12, Place::List, Place::Grid0, 1, Kind::Refuse, 0, 0, 6206}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CampaignDropTest, WhatIsSentForEachKind)
{
    drag(10);
    // Message 43 serves both ways: the last value is 1 to load the campaign and 0, as further
    // down, to take it out.
    EXPECT_EQ(decide(Place::List, Place::Grid0, -1).messages(), (QList<QVariantList>{{qint16(43), 10, qint16(1)}}));
    // Row 3 holds campaign 3, a child of 1. The link takes two messages in this order: 58 with
    // parent and child, then 215 with the campaign of the drop row and the child.
    const QList<QVariantList> link = decide(Place::List, Place::Grid0, 3).messages();
    ASSERT_EQ(link.size(), 2);
    EXPECT_EQ(link[0], (QVariantList{qint16(58), 1, 10}));
    EXPECT_EQ(link[1], (QVariantList{qint16(215), 3, 10})) << "215 names the drop row's campaign";
    selectInGrid0(5);
    EXPECT_EQ(decide(Place::Grid0, Place::List).messages(), (QList<QVariantList>{{qint16(43), 5, qint16(0)}}));
    EXPECT_TRUE(decide(Place::List, Place::Grid0, 4).messages().isEmpty()) << "a refusal sends nothing";
}

// --- Drops onto the list ------------------------------------------------------------------------------

TEST_F(CampaignDropTest, DropsOntoTheListTakeGridZerosSelection)
{
    selectInGrid0(5);  // stopped
    // The source grid only decides whether the drop counts. The campaign is taken from the
    // selection in grid 0, even when the drag began in grid 1 or 2.
    for (Place source : {Place::Grid0, Place::Grid1, Place::Grid2}) {
        const Decision d = decide(source, Place::List);
        EXPECT_EQ(d.kind, Kind::Unload);
        EXPECT_EQ(d.campaign, 5);
    }
    EXPECT_EQ(decide(Place::Grid3, Place::List).kind, Kind::Ignore);
    EXPECT_EQ(decide(Place::Other, Place::List).kind, Kind::Ignore);
    EXPECT_EQ(decide(Place::List, Place::List).kind, Kind::Ignore);

    selectInGrid0(3);  // a child row: the child leaves its group
    EXPECT_EQ(decide(Place::Grid0, Place::List).campaign, 3);

    selectInGrid0(1);  // running
    const Decision running = decide(Place::Grid1, Place::List);
    EXPECT_EQ(running.kind, Kind::Refuse);
    EXPECT_EQ(running.refusal, "Campaign must be removed from KVR before it can be removed from the grid.");
    // States 5 and 6 block the removal just as 4 does, whereas the stopped campaign 5 and the
    // child in state 0 could be taken out above.
    for (int paused : {5, 6}) {
        state->mobjProjects.Find(1)->setState(paused);
        EXPECT_EQ(decide(Place::Grid0, Place::List).kind, Kind::Refuse) << paused;
    }
}

// --- Security --------------------------------------------------------------------------------------------

TEST_F(CampaignDropTest, ViewOnlyIgnoresEveryDrop)
{
    state->settings.securityMode = 2;
    // With a list entry and a grid row selected, the three drops below would load, link and unload
    // in mode 0, so it is the mode that makes them ignored.
    drag(10);
    selectInGrid0(5);
    EXPECT_EQ(decide(Place::List, Place::Grid0, -1).kind, Kind::Ignore);
    EXPECT_EQ(decide(Place::List, Place::Grid0, 1).kind, Kind::Ignore);
    EXPECT_EQ(decide(Place::Grid0, Place::List).kind, Kind::Ignore);
}

TEST_F(CampaignDropTest, AuthenticateAsksTheDraggedCampaignOrTheParent)
{
    state->settings.securityMode = 1;
    drag(10);
    selectInGrid0(5);
    EXPECT_EQ(decide(Place::List, Place::Grid0, -1).kind, Kind::Ignore) << "the dragged campaign is not authorized";
    EXPECT_EQ(decide(Place::List, Place::Grid0, 2).kind, Kind::Ignore) << "nor is the parent";
    EXPECT_EQ(decide(Place::Grid0, Place::List).kind, Kind::Unload) << "taking out is not tested";

    // Row 2 holds campaign 2. Neither it nor campaign 10 is authorized, but their top-level parent
    // 1 now is, and that is enough for a link.
    state->mobjProjects.Find(1)->setAuthorized(true);
    EXPECT_EQ(decide(Place::List, Place::Grid0, 2).kind, Kind::LinkChild) << "the parent decides";
    // A drop on the empty space has no parent, so the dragged campaign needs its own
    // authorization.
    state->mobjProjects.Find(10)->setAuthorized(true);
    EXPECT_EQ(decide(Place::List, Place::Grid0, -1).kind, Kind::Load);
}

// --- Child types ------------------------------------------------------------------------------------------

struct Pair
{
    // Child first, then parent. The general refusal text names them the other way round.
    qint32 child, parent;
    QString refusal;  // empty: allowed
};

TEST(CampaignChildTypes, CompatibilityTable)
{
    // This test has no fixture, so it chooses the language itself, before the texts below are
    // fetched.
    Texts::setLanguageBase(Texts::EnglishBase);
    const QString predictive = text(6204), nonPredictive = text(6205), ivr = text(6206), bridge = text(6207),
                  preview = text(6253);
    // The child type picks the refusal text: 0 and 4 give 6204, 1 and 5 give 6205, 2 gives 6206, 3
    // gives 6207 and 8 gives 6253. Other types get the general text with both numbers: 7 under 3
    // is text 6208, "3", text 6209, "7". The types 6, 7 and 8 are accepted under their own type.
    const Pair pairs[] = {
        {0, 1, {}}, {0, 4, {}}, {0, 5, {}}, {4, 0, {}}, {0, 2, predictive}, {4, 8, predictive}, {0, 6, predictive},
        {1, 0, {}}, {5, 8, {}}, {1, 4, {}}, {1, 3, nonPredictive}, {5, 7, nonPredictive},
        {2, 6, {}}, {2, 0, ivr}, {2, 3, ivr},
        {3, 7, {}}, {3, 4, bridge},
        {8, 0, preview}, {8, 1, preview}, {8, 8, {}},
        {6, 0, "General failure adding Child campaign to Parent. Mixing campaigns of non-compatible type. Parent: 0ChildType:6"},
        {7, 3, text(6208) + "3" + text(6209) + "7"}, {9, 2, text(6208) + "2" + text(6209) + "9"},
        {6, 6, {}}, {7, 7, {}},
    };
    for (const Pair& p : pairs) {
        // An allowed pair returns no value, which becomes an empty string here and so matches the
        // empty entry in the table.
        const std::optional<QString> refusal = CampaignDrop::childRefusal(p.child, p.parent);
        EXPECT_EQ(refusal.value_or(QString()), p.refusal) << p.child << " under " << p.parent;
    }
}

// --- Starting a drag ---------------------------------------------------------------------------------------

TEST_F(CampaignDropTest, WhereADragStarts)
{
    state->lstCampaigns.setCurrentIndex(-1);
    EXPECT_FALSE(CampaignDrop::canStartDrag(*state, Place::List));
    drag(10);
    EXPECT_TRUE(CampaignDrop::canStartDrag(*state, Place::List));
    selectInGrid0(3);
    EXPECT_TRUE(CampaignDrop::canStartDrag(*state, Place::Grid0)) << "a child row can be dragged";
    state->grdProjects[1].setCurrentRow(6);
    EXPECT_FALSE(CampaignDrop::canStartDrag(*state, Place::Grid1)) << "the last row is no campaign";
    // Rows are selected in both grids, so the answer is no because of the grid and not for want of
    // a selection.
    state->grdProjects[2].setCurrentRow(1);
    state->grdProjects[3].setCurrentRow(1);
    EXPECT_FALSE(CampaignDrop::canStartDrag(*state, Place::Grid2));
    EXPECT_FALSE(CampaignDrop::canStartDrag(*state, Place::Grid3));
}

// --- Carrying a drop out --------------------------------------------------------------------------------------

TEST_F(CampaignDropTest, ARefusalShowsTheMessageWindowAndSendsNothing)
{
    // Created before the drop, because a spy records only the signals emitted during its lifetime.
    QSignalSpy notices(state.get(), &ConsoleState::noticeRequested);
    selectInGrid0(1);
    CampaignControl(*state, host).Drop(Place::Grid0, Place::List, -1);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0][0].toString(), text(6211));
    EXPECT_TRUE(notices[0][1].toBool()) << "with its OK button";
    EXPECT_EQ(sent(), QStringList{});
    // A refused drop must not set the busy pointer: with nothing sent, no answer would come to end
    // it.
    EXPECT_EQ(host.busyCount, 0);
}

TEST_F(CampaignDropTest, ADropSendsItsMessagesUnderTheBusyPointer)
{
    drag(11);
    // Row 2 holds campaign 2 in the group of campaign 1, so 58 carries the parent 1 and 215 the
    // drop row's campaign 2.
    CampaignControl(*state, host).Drop(Place::List, Place::Grid0, 2);
    EXPECT_EQ(sent(), (QStringList{"msg 3: 58|1|11", "msg 3: 215|2|11"}));
    EXPECT_TRUE(host.busy) << "until the server's answer is applied";
    selectInGrid0(5);
    // Made while the pointer is still busy from the first drop, which doesn't hold it back. The
    // drag starts in grid 1, yet campaign 5 comes from the selection in grid 0.
    CampaignControl(*state, host).Drop(Place::Grid1, Place::List, -1);
    EXPECT_EQ(sent(), QStringList{"msg 3: 43|5|0"});
}

TEST_F(CampaignDropTest, ADropTheServerNeverAnswersEndsTheBusyPointerAfterTheTimeOut)
{
    // The fixture's control waits one second for a command.
    drag(10);
    CampaignControl(*state, host).Drop(Place::List, Place::Grid0, -1);
    EXPECT_EQ(sent(), QStringList{"msg 3: 43|10|1"});
    ASSERT_TRUE(host.busy);
    // Waiting this way keeps the event loop running, which the time-out needs in order to fire.
    // The 20 seconds only limit how long a failing test takes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !host.busy; }, 20000)) << "no answer: the pointer ends anyway";
    ASSERT_FALSE(errors().isEmpty());
    EXPECT_TRUE(errors().last().endsWith(
        "The server did not answer the campaign drop within 1 seconds: the pointer is normal again."))
        << errors().last().toStdString();

    // Answered in time: the answer ends the pointer and the watch goes with it.
    const auto watches = [&] { return state->findChildren<QTimer*>().size(); };
    // Counted first, so that timers state may own for other purposes don't matter; only the
    // difference of one does.
    const qsizetype before = watches();
    CampaignControl(*state, host).Drop(Place::List, Place::Grid0, -1);
    ASSERT_TRUE(host.busy);
    EXPECT_EQ(watches(), before + 1);
    // Emitted directly in place of a server answer; it is the signal that ends both the pointer
    // and the watch.
    emit state->mousePointerRestored();
    // Polls instead of checking at once, so a timer that is deleted later from the event loop is
    // also seen to go.
    EXPECT_TRUE(QTest::qWaitFor([&] { return watches() == before; }, 10000));
}

}  // namespace
