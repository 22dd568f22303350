// The campaign, IVR and dial table pop-up menus: security mode, deny
// settings and the cell under the pointer.
#include "base/ConsoleSettings.h"
#include "commands/MenuRules.h"

#include <gtest/gtest.h>

namespace {

using MenuRules::CampaignItems;

// Checks which pop-up menus open and which items they offer, by feeding settings built here into
// the rule functions and comparing the results. Modes 0, 1 and 2 are open, Authenticate and View
// Only; the deny settings then remove single items. A campaign menu comes back as a set of items,
// or as no value when it must not open at all. The grid menus also depend on the cell under the
// pointer, and some items on the right to the campaign.
ConsoleSettings settings(int securityMode, bool denyParameters, bool denyResetDial)
{
    ConsoleSettings s;
    s.securityMode = securityMode;
    s.denyChangeParameters = denyParameters;
    s.denyResetDial = denyResetDial;
    return s;
}

struct CampaignCase
{
    // Also the suffix of the generated test name, so it must be unique and hold only letters,
    // digits or underscores.
    const char* name;
    int securityMode;
    bool denyParameters;
    bool denyResetDial;
    // The four flags are, in order, Parameters, Reset Dial, Reset Stats and Flash Buffer.
    std::optional<CampaignItems> grid;  // over a filled cell of a data row
    // The list does not offer the last two items, so they are false wherever it opens.
    std::optional<CampaignItems> list;
};

class CampaignMenus : public ::testing::TestWithParam<CampaignCase>
{
};

TEST_P(CampaignMenus, OfferWhatTheSecurityModeAndDenySettingsAllow)
{
    const CampaignCase& c = GetParam();
    const ConsoleSettings s = settings(c.securityMode, c.denyParameters, c.denyResetDial);
    // Row 1, column 0, filled, is a cell where the menu may open, so only the settings decide
    // here.
    EXPECT_EQ(MenuRules::campaignGridMenu(s, 1, 0, true), c.grid);
    EXPECT_EQ(MenuRules::campaignListMenu(s), c.list);
}

// Authenticate gives the same items as Open because the campaign counts as authorized when the
// argument is left out.
INSTANTIATE_TEST_SUITE_P(
    Rules, CampaignMenus,
    ::testing::Values(
        CampaignCase{"Open", 0, false, false, CampaignItems{true, true, true, true}, CampaignItems{true, true, false, false}},
        CampaignCase{"Authenticate", 1, false, false, CampaignItems{true, true, true, true},
                     CampaignItems{true, true, false, false}},
        CampaignCase{"ViewOnly", 2, false, false, std::nullopt, std::nullopt},
        CampaignCase{"NoParameters", 0, true, false, CampaignItems{false, true, true, true},
                     CampaignItems{false, true, false, false}},
        CampaignCase{"NoResetDial", 0, false, true, CampaignItems{true, false, true, true},
                     CampaignItems{true, false, false, false}},
        // The list has nothing left to offer; the grid still has the statistics items.
        CampaignCase{"BothDenied", 0, true, true, CampaignItems{false, false, true, true}, std::nullopt}),
    [](const ::testing::TestParamInfo<CampaignCase>& info) { return std::string(info.param.name); });

TEST(MenuRulesTest, GridMenusOpenOnlyOverAFilledCellBelowTheCaptions)
{
    const ConsoleSettings open = settings(0, false, false);
    struct Cell { int row; int col; bool filled; bool shown; };
    // Row 0 holds the captions, and -1 means the pointer is over no row or column. Both grid menus
    // must agree on each cell.
    for (const Cell c : {Cell{1, 0, true, true}, Cell{5, 3, true, true}, Cell{0, 0, true, false},
                         Cell{1, -1, true, false}, Cell{1, 0, false, false}, Cell{-1, 0, true, false}}) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " col " << c.col << " filled " << c.filled);
        EXPECT_EQ(MenuRules::campaignGridMenu(open, c.row, c.col, c.filled).has_value(), c.shown);
        EXPECT_EQ(MenuRules::ivrMenuShown(open, c.row, c.col, c.filled), c.shown);
    }
    // View Only closes the IVR menu even over a cell that would otherwise open it.
    EXPECT_FALSE(MenuRules::ivrMenuShown(settings(2, false, false), 1, 0, true));
}

TEST(MenuRulesTest, TheDialTableOffersResetDialUnlessDeniedViewOnlyOrNotAuthorized)
{
    EXPECT_TRUE(MenuRules::dialResetDialOffered(settings(0, false, false)));
    EXPECT_FALSE(MenuRules::dialResetDialOffered(settings(0, false, true)));
    EXPECT_FALSE(MenuRules::dialResetDialOffered(settings(2, false, false)));
    // Nothing is denied here; the missing right to the campaign alone removes the item.
    EXPECT_FALSE(MenuRules::dialResetDialOffered(settings(1, false, false), /*authorized=*/false));
}

TEST(MenuRulesTest, ACampaignThatIsNotAuthorizedOffersOnlyWhatDoesNotAskForIt)
{
    // Reset Stats does not test the right; Parameters, Reset Dial and Flash Buffer do.
    const ConsoleSettings s = settings(1, false, false);
    EXPECT_EQ(MenuRules::campaignGridMenu(s, 1, 0, true, false), (CampaignItems{false, false, true, false}));
    // The list offers only Parameters and Reset Dial, and both need the right, so no menu is left
    // to open.
    EXPECT_EQ(MenuRules::campaignListMenu(s, false), std::nullopt);
}

TEST(MenuRulesTest, ViewOnlyDisablesEveryItemWhoseCommandDoesNothingThere)
{
    using C = MenuRules::Command;
    // These only ask for data or change what is shown, so they stay enabled in View Only.
    const C asking[] = {C::RefreshIvrs, C::DialRefresh, C::DialRefreshAll, C::TimeZone};
    const C acting[] = {C::Parameters, C::ResetDial, C::ResetStats, C::FlashBuffer, C::KillAgentConnection,
                        C::ForceAgentDown, C::Terminate, C::ResetIvr, C::ResetAllIvrs, C::RefreshIvrLists,
                        C::AddTempDialRecord, C::AddDoNotCall};
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        for (C c : asking)
            EXPECT_TRUE(MenuRules::commandEnabled(settings(mode, false, false), c)) << int(c);
        // Mode 1 enables them like mode 0: this check knows the mode and the command, not the
        // campaign, so authorization is tested elsewhere.
        for (C c : acting)
            EXPECT_EQ(MenuRules::commandEnabled(settings(mode, false, false), c), mode != 2) << int(c);
    }
}

}  // namespace
