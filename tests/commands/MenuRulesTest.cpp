// Which pop-up menu a right-click opens, what it offers and allows, and its
// default item, under the security modes and the deny settings.
#include "support/EventsFixture.h"

#include "commands/MenuRules.h"
#include "views/AgentGridModel.h"

using namespace events_test;
using Item = MenuRules::Item;
using Menu = MenuRules::Menu;

namespace {

class MenuRulesTest : public EventsTest
{
protected:
    void SetUp() override
    {
        EventsTest::SetUp();
        addCampaign(10, QStringLiteral("Sales"), 4);  // the agents' campaign
        CampaignGrids::setup(state->grdProjects);
        // Row 1 is the grids' empty last row; the campaign comes after it.
        for (int grid : {0, 1})
            state->grdProjects[size_t(grid)].addItem(QStringLiteral("Sales\t10\t10"));
        state->lstCampaigns.addItem(QStringLiteral("Idle"), 30);
        state->grdActiveCalls[0].addItem(QStringLiteral("101\tOB\t09:00:00\t5551234\tTalking"));
        state->grdIVRs.addItem(QStringLiteral("\tMain Menu\t3"));
        state->grdDialFiles.addItem(QStringLiteral("Sales\t10"));
        state->grdHistory.addItem(QStringLiteral("Sales\t10"));
    }

    void setSecurity(int mode, bool denyParameters = false, bool denyResetDial = false)
    {
        state->settings.securityMode = mode;
        state->settings.denyChangeParameters = denyParameters;
        state->settings.denyResetDial = denyResetDial;
    }

    void addAgent(qint32 id, int status, const QString& statusText)
    {
        AgentRecord r;
        r.id = id;
        r.status = status;
        r.statusText = statusText;
        AgentUpdates(*state).UpdateAgent3(r.text());
        ASSERT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
    }

    MenuRules rules() { return MenuRules(*state); }
};

// The campaign menus under the security modes and the deny settings.
struct CampaignCase
{
    const char* name;
    int securityMode;
    bool denyParameters;
    bool denyResetDial;
    QList<Item> list;  // offered by the campaign list (empty: no menu)
    QList<Item> grid;  // offered by grids 0 and 1 (empty: no menu)
};

class CampaignMenus : public MenuRulesTest, public ::testing::WithParamInterface<CampaignCase>
{
};

TEST_P(CampaignMenus, OfferWhatTheSettingsAllowWithParametersAsDefault)
{
    const CampaignCase& c = GetParam();
    setSecurity(c.securityMode, c.denyParameters, c.denyResetDial);

    const MenuRules::PopUp list = rules().CampaignListMenu(0);
    EXPECT_EQ(list.shows(), !c.list.isEmpty());
    EXPECT_EQ(list.offered, c.list);
    EXPECT_EQ(list.defaultItem, c.list.contains(Item::LstParameters) ? std::optional(Item::LstParameters) : std::nullopt);

    for (int grid : {0, 1}) {
        const MenuRules::PopUp p = rules().CampaignGridMenu(grid, 2, 0);
        EXPECT_EQ(p.offered, c.grid) << grid;
        EXPECT_EQ(p.shows(), !c.grid.isEmpty()) << grid;
        if (p.shows()) {
            EXPECT_EQ(p.menu, Menu::Campaigns);
        }
        EXPECT_EQ(p.defaultItem,
                  c.grid.contains(Item::GrdParameters) ? std::optional(Item::GrdParameters) : std::nullopt);
        EXPECT_TRUE(p.refused.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, CampaignMenus,
    ::testing::Values(
        CampaignCase{"Open", 0, false, false, {Item::LstParameters, Item::LstResetDial},
                     {Item::GrdParameters, Item::GrdResetDial, Item::ResetStats, Item::FlashBuffer}},
        CampaignCase{"Authenticate", 1, false, false, {Item::LstParameters, Item::LstResetDial},
                     {Item::GrdParameters, Item::GrdResetDial, Item::ResetStats, Item::FlashBuffer}},
        CampaignCase{"NoParameters", 0, true, false, {Item::LstResetDial},
                     {Item::GrdResetDial, Item::ResetStats, Item::FlashBuffer}},
        CampaignCase{"NoResetDial", 0, false, true, {Item::LstParameters},
                     {Item::GrdParameters, Item::ResetStats, Item::FlashBuffer}},
        CampaignCase{"NeitherListItem", 0, true, true, {}, {Item::ResetStats, Item::FlashBuffer}},
        CampaignCase{"ViewOnly", 2, false, false, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuRulesTest, CampaignMenusNeedACampaignUnderThePointer)
{
    EXPECT_FALSE(rules().CampaignListMenu(-1).shows()) << "no list item selected";
    EXPECT_FALSE(rules().CampaignListMenu(1).shows()) << "past the list";
    ASSERT_TRUE(rules().CampaignGridMenu(0, 2, 0).shows());
    EXPECT_FALSE(rules().CampaignGridMenu(0, 0, 0).shows()) << "the caption row";
    EXPECT_FALSE(rules().CampaignGridMenu(0, 1, 0).shows()) << "the empty last row";
    EXPECT_FALSE(rules().CampaignGridMenu(0, 2, 5).shows()) << "an empty cell";
    EXPECT_FALSE(rules().CampaignGridMenu(0, 7, 0).shows()) << "below the rows";
    state->grdProjects[2].addItem(QStringLiteral("Sales\t10\t10"));
    state->grdProjects[3].addItem(QStringLiteral("Sales\t10\t10"));
    EXPECT_FALSE(rules().CampaignGridMenu(2, 2, 0).shows()) << "the agent summary has no campaign menu";
    EXPECT_FALSE(rules().CampaignGridMenu(3, 2, 0).shows()) << "nor the queue grid";
}

// LogOff by the agent's status; Force Agent Down and the log-on campaigns by
// the security mode.
struct AgentCase
{
    const char* name;
    int securityMode;
    QString status;
    bool logOff;
    bool forceDown;
};

class AgentMenus : public MenuRulesTest, public ::testing::WithParamInterface<AgentCase>
{
};

TEST_P(AgentMenus, AllowLogOffAndForceAgentDownByStatusAndSecurity)
{
    const AgentCase& c = GetParam();
    addAgent(7, 2, c.status);
    setSecurity(c.securityMode);
    const MenuRules::PopUp p = rules().AgentMenu(AgentViews::Grid::Active, AgentGridModel::FirstAgentRow);
    ASSERT_EQ(p.menu, Menu::AgentCommands);
    EXPECT_EQ(p.defaultItem, Item::ShowSessionDetails);
    EXPECT_TRUE(p.allows(Item::ShowSessionDetails));
    EXPECT_TRUE(p.offers(Item::LogOff));
    EXPECT_EQ(p.allows(Item::LogOff), c.logOff);
    EXPECT_EQ(p.allows(Item::ForceAgentDown), c.forceDown);
    EXPECT_FALSE(p.offers(Item::LogOn)) << "the item itself is never shown";
    EXPECT_TRUE(p.allows(Item::AgentVsCalls));
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, AgentMenus,
    ::testing::Values(AgentCase{"Ready", 0, QStringLiteral("Ready"), true, true},
                      AgentCase{"OnBreak", 0, QStringLiteral("On Break"), false, true},
                      AgentCase{"AtMeal", 1, QStringLiteral("At Meal"), false, true},
                      AgentCase{"AtMeeting", 0, QStringLiteral("At Meeting"), false, true},
                      AgentCase{"AtOther", 0, QStringLiteral("At Other"), false, true},
                      AgentCase{"LowerCaseIsNotABreak", 0, QStringLiteral("at meal"), true, true},
                      AgentCase{"NoStatus", 0, QString(), false, true},
                      AgentCase{"ViewOnly", 2, QStringLiteral("Ready"), false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuRulesTest, TheAgentMenuOffersTheRunningCampaignsOfTheSubSystem)
{
    addCampaign(20, QStringLiteral("Paused"), 6);
    addCampaign(30, QStringLiteral("Elsewhere"), 4, 2);
    addCampaign(40, QStringLiteral("Care"), 4);
    addAgent(7, 2, QStringLiteral("Ready"));
    addAgent(8, 3, QStringLiteral("Talking"));

    MenuRules::PopUp p = rules().AgentMenu(AgentViews::Grid::Active, 3);
    EXPECT_EQ(state->grdActiveAgents.currentRow(), 3) << "the row under the pointer becomes current";
    EXPECT_EQ(p.campaigns, (QList<QPair<qint32, QString>>{{10, "Sales"}, {40, "Care"}}));
    EXPECT_FALSE(rules().AgentMenu(AgentViews::Grid::Active, 1).shows()) << "not an agent row";
    EXPECT_FALSE(rules().AgentMenu(AgentViews::Grid::Active, 4).shows()) << "below the agents";

    setSecurity(2);
    p = rules().AgentMenu(AgentViews::Grid::Active, 2);
    EXPECT_TRUE(p.shows()) << "Show Details stays for a viewer";
    EXPECT_TRUE(p.campaigns.isEmpty());
}

TEST_F(MenuRulesTest, TheInactiveAgentMenuIsRefusedToAViewer)
{
    addAgent(9, 0, QStringLiteral("Logged Off"));
    MenuRules::PopUp p = rules().AgentMenu(AgentViews::Grid::Inactive, 2);
    ASSERT_EQ(p.menu, Menu::AgentCommands2);
    EXPECT_EQ(p.offered, (QList<Item>{Item::ShowInactiveSessionDetails, Item::KillAgentConnection}));
    EXPECT_EQ(p.defaultItem, Item::ShowInactiveSessionDetails);
    EXPECT_EQ(state->grdInactiveAgents.currentRow(), 2);

    state->grdInactiveAgents.setCurrentRow(-1);
    setSecurity(2);
    EXPECT_FALSE(rules().AgentMenu(AgentViews::Grid::Inactive, 2).shows());
    EXPECT_NE(state->grdInactiveAgents.currentRow(), 2) << "a refused menu leaves the current row";
}

// The call, IVR, dial table and history menus: where they open, and what
// View Only and the deny setting change.
TEST_F(MenuRulesTest, CallAndIvrMenusOpenOnAFilledCell)
{
    for (int mode : {0, 2}) {
        setSecurity(mode);
        const MenuRules::PopUp call = rules().CallMenu(0, 1, 0);
        EXPECT_EQ(call.menu, Menu::CallMenu) << "Terminate has no View Only check";
        EXPECT_EQ(call.offered, QList<Item>{Item::Terminate});
        EXPECT_FALSE(call.defaultItem.has_value());
    }
    EXPECT_FALSE(rules().CallMenu(0, 0, 0).shows()) << "the caption row";
    EXPECT_FALSE(rules().CallMenu(1, 1, 0).shows()) << "grid 1 has no row";
    EXPECT_FALSE(rules().CallMenu(0, 1, 9).shows()) << "outside the columns";

    setSecurity(0);
    const MenuRules::PopUp ivr = rules().IVRMenu(1, 1);
    EXPECT_EQ(ivr.offered, (QList<Item>{Item::ResetIVR, Item::ResetAllIVRs, Item::RefreshIVRLists}));
    EXPECT_FALSE(rules().IVRMenu(1, 0).shows()) << "an empty cell";
    setSecurity(2);
    EXPECT_FALSE(rules().IVRMenu(1, 1).shows());
}

TEST_F(MenuRulesTest, DialAndHistoryMenusOpenOnTheirDataRowsWithGraphAsDefault)
{
    const QList<Item> all{Item::DialGraph, Item::DialRefresh, Item::DialRefreshAll, Item::DialResetDial,
                          Item::TimeZone};
    for (int mode : {0, 2}) {
        setSecurity(mode);
        const MenuRules::PopUp dial = rules().DialFileMenu(2);
        EXPECT_EQ(dial.offered, all) << mode;
        EXPECT_EQ(dial.defaultItem, Item::DialGraph);
    }
    setSecurity(0, false, true);
    EXPECT_FALSE(rules().DialFileMenu(2).offers(Item::DialResetDial));
    EXPECT_FALSE(rules().DialFileMenu(1).shows()) << "the hidden row of column numbers";
    EXPECT_FALSE(rules().DialFileMenu(3).shows()) << "below the rows";

    const MenuRules::PopUp history = rules().HistoryMenu(2);
    EXPECT_EQ(history.offered, QList<Item>{Item::HistoryGraph});
    EXPECT_EQ(history.defaultItem, Item::HistoryGraph);
    EXPECT_FALSE(rules().HistoryMenu(0).shows());
}

}  // namespace
