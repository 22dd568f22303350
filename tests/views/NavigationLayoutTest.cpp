/*
 * Checks how the navigation bar maps groups and items to view numbers, and how splitter positions
 * turn into visible or hidden parts of a view. The navigation tests configure a bar, then read its
 * items, captions and current view back or move through it with clicks and group changes. The
 * splitter tests set positions before asking for a layout, and a drag needs a press first, since
 * travel is measured from there. They check both the returned geometry and the position the
 * splitter object keeps. Each test builds its own objects, so none depends on another having run.
 */
#include "views/Navigation.h"
#include "views/ViewLayout.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

using namespace ViewLayout;

// ---- Navigation bar -------------------------------------------------------------------

struct NavigationCase
{
    const char* name;
    // Takes views 6, 7 and 9 out of group 2 and view 13 out of group 3, as the cases below show.
    bool halberd;
    // Takes view 8 out of group 2. Later items move up one place but keep their view numbers, so
    // item and view numbers have no fixed offset.
    bool hideCrcsByCampaign;
    std::vector<int> group2Views;  // views of group 2's items, in order
    std::vector<int> group3Views;
};

class NavigationMapping : public ::testing::TestWithParam<NavigationCase> {};

TEST_P(NavigationMapping, ItemsShowTheirViews)
{
    const NavigationCase& c = GetParam();
    Navigation nav;
    nav.configure(c.halberd, c.hideCrcsByCampaign);

    ASSERT_EQ(nav.itemCount(1), 2);
    EXPECT_EQ(nav.viewOf(1, 1), 1);
    EXPECT_EQ(nav.viewOf(1, 2), 2);

    // An assertion that ends the test here, because the loop below would otherwise compare items
    // that one side does not have.
    ASSERT_EQ(nav.itemCount(2), int(c.group2Views.size()));
    for (int i = 0; i < int(c.group2Views.size()); ++i)
        EXPECT_EQ(nav.viewOf(2, i + 1), c.group2Views[size_t(i)]) << "group 2 item " << i + 1;
    ASSERT_EQ(nav.itemCount(3), int(c.group3Views.size()));
    for (int i = 0; i < int(c.group3Views.size()); ++i)
        EXPECT_EQ(nav.viewOf(3, i + 1), c.group3Views[size_t(i)]);
    // The item just past the end gives 0, which stands for no view.
    EXPECT_EQ(nav.viewOf(2, int(c.group2Views.size()) + 1), 0);

    // Ctrl+1 to Ctrl+9 and Ctrl+0 follow the bar's order; a digit past the
    // last item shows nothing.
    QList<int> order{1, 2};
    order.append(QList<int>(c.group2Views.begin(), c.group2Views.end()));
    order.append(QList<int>(c.group3Views.begin(), c.group3Views.end()));
    EXPECT_EQ(nav.viewsInOrder(), order);
    for (int digit = 0; digit <= 9; ++digit) {
        // Digit 0 is the tenth place. The full bar has 2 + 8 + 4 = 14 views, so 0 gives view 10;
        // with both flags set there are only 2 + 4 + 3 = 9, so 0 gives no view.
        const int position = digit == 0 ? 10 : digit;
        EXPECT_EQ(nav.viewForDigit(digit), position <= order.size() ? order[position - 1] : 0) << digit;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, NavigationMapping,
    ::testing::Values(
        NavigationCase{"Full", false, false, {3, 4, 5, 6, 7, 8, 9, 10}, {11, 12, 13, 14}},
        // Item 6 shows CRCs By Agent and item 7 IVR Routines (n + 3 from item 6 on).
        NavigationCase{"CrcsByCampaignHidden", false, true, {3, 4, 5, 6, 7, 9, 10}, {11, 12, 13, 14}},
        // The Supervisor Actions view is there in every mode.
        NavigationCase{"Halberd", true, false, {3, 4, 5, 8, 10}, {11, 12, 14}},
        // Four items; the fourth shows IVR Routines.
        NavigationCase{"HalberdCrcsHidden", true, true, {3, 4, 5, 10}, {11, 12, 14}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Navigation, CaptionsComeFromTheirTextNumbers)
{
    Navigation nav;
    nav.configure(false, false);
    EXPECT_EQ(nav.group(1).captionNumber, 6089);
    EXPECT_EQ(nav.group(2).captionNumber, 6155);
    EXPECT_EQ(nav.group(3).captionNumber, 6156);
    // The items list counts from 0 while item numbers count from 1: index 7 is item 8, which shows
    // view 10.
    EXPECT_EQ(nav.group(2).items[7].textNumber, 6101);
    // This is the item for view 13, whose title number below is 6088: an item's caption and its
    // view's title can be different texts.
    EXPECT_EQ(nav.group(3).items[2].textNumber, 6161);
    EXPECT_EQ(Navigation::titleNumber(10), 6101);
    EXPECT_EQ(Navigation::titleNumber(11), 6082);
    EXPECT_EQ(Navigation::titleNumber(13), 6088);
    EXPECT_EQ(Navigation::titleNumber(14), 7300);
    EXPECT_EQ(nav.group(3).items[3].textNumber, 7300);
    EXPECT_EQ(Navigation::titleNumber(15), 0);
}

TEST(Navigation, GroupsRememberTheirLastItem)
{
    Navigation nav;
    nav.configure(false, false);
    EXPECT_EQ(nav.currentView(), 1);
    EXPECT_EQ(nav.groupChanged(2), 3);        // first item at start
    EXPECT_EQ(nav.itemClicked(2, 5), 7);      // Inactive Agents
    EXPECT_EQ(nav.groupChanged(3), 11);
    EXPECT_EQ(nav.itemClicked(3, 2), 12);
    EXPECT_EQ(nav.groupChanged(2), 7);        // back to the view last chosen there
    EXPECT_EQ(nav.groupChanged(3), 12);
    EXPECT_EQ(nav.itemClicked(2, 42), 0);     // unknown item: nothing changes
    EXPECT_EQ(nav.currentView(), 12);

    // Configuring again starts every group at its first item and shows view 1.
    nav.configure(false, true);
    EXPECT_EQ(nav.currentView(), 1);
    EXPECT_EQ(nav.groupChanged(2), 3);
    EXPECT_EQ(nav.groupChanged(3), 11);

    nav.clear();
    EXPECT_EQ(nav.itemCount(1) + nav.itemCount(2) + nav.itemCount(3), 0);
}

TEST(Navigation, ShowViewSelectsTheItemThatShowsIt)
{
    Navigation nav;
    nav.configure(false, false);
    EXPECT_TRUE(nav.showView(Navigation::ErrorLogView));
    EXPECT_EQ(nav.currentGroup(), 3);
    // Showing a view directly also moves the group's remembered item, as a click would.
    EXPECT_EQ(nav.group(3).lastItem, 2);
    // Halberd has no agent views: the view is still shown, the bar unchanged.
    nav.configure(true, false);
    // False means that no item was selected, not that the view was refused.
    EXPECT_FALSE(nav.showView(Navigation::ActiveAgentsView));
    EXPECT_EQ(nav.currentView(), Navigation::ActiveAgentsView);
}

// ---- Window and splitter rules ------------------------------------------------------------

TEST(ViewLayout, SmallWindowsAreNotLaidOut)
{
    // Both limits are inclusive. The two lines below each fall one short in one dimension with
    // ample room in the other, so either one alone prevents the layout.
    EXPECT_TRUE(canLayOut(3000, 3600));
    EXPECT_FALSE(canLayOut(2999, 8000));
    EXPECT_FALSE(canLayOut(9000, 3599));
    EXPECT_EQ(navigationWidth(true, 18), 1690);
    EXPECT_EQ(navigationWidth(false, 22), 2172);
}

namespace {
constexpr int W = 8000;
constexpr int H = 7000;
}  // namespace

TEST(CampaignsSplitters, StartPositionsGiveFourVisibleParts)
{
    CampaignsSplitters s;
    s.setPositions(2411, 2658, 5316);
    const auto g = s.layout(W, H);
    EXPECT_TRUE(g.list.visible);
    EXPECT_EQ(g.list.width, 2411 - CampaignsSplitters::ListLeft);
    EXPECT_EQ(g.grid0.left, 2411 + BarSize);
    // The grids keep 60 free at the right edge, whereas the first splitter's bar runs all the way
    // to W.
    EXPECT_EQ(g.grid0.width, W - (2411 + BarSize) - 60);
    EXPECT_EQ(g.grid0.bottom(), 2658);
    EXPECT_EQ(g.grid1.top, 2658 + BarSize);
    EXPECT_EQ(g.grid1.bottom(), 5316);
    EXPECT_EQ(g.grid3.top, 5316 + BarSize);
    EXPECT_EQ(g.grid3.bottom(), H - 40);
    EXPECT_TRUE(g.grid0.visible && g.grid1.visible && g.grid3.visible);
    EXPECT_EQ(g.first.left, 2411 + BarSize);
    EXPECT_EQ(g.first.right(), W);
}

TEST(CampaignsSplitters, SecondStartPositionAboveTheFirstGoesToHalfTheHeight)
{
    CampaignsSplitters s;
    s.setPositions(2411, 3000, 2600);
    // The positions are given without a height, so the second one can only be corrected once the
    // layout supplies it. The first keeps its 3000.
    s.layout(W, H);
    EXPECT_EQ(s.secondTop(), (H - BarSize) / 2);
    EXPECT_EQ(s.firstTop(), 3000);
}

struct DragCase
{
    const char* name;
    CampaignsSplitters::Bar bar;
    // Distance from the press, negative to the left or upwards. The values used exceed the room
    // there is, so the bar stops at its limit.
    int travel;
    bool list, grid0, grid1, grid3;
};

class CampaignsDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(CampaignsDrag, HideRules)
{
    const DragCase& c = GetParam();
    CampaignsSplitters s;
    s.setPositions(2411, 2658, 5316);
    s.layout(W, H);
    s.press(c.bar);
    // Moves come in steps; the splitter follows the travel since the press.
    s.drag(c.bar, c.travel / 2, W, H);
    const auto g = s.drag(c.bar, c.travel, W, H);
    s.release();
    EXPECT_EQ(g.list.visible, c.list);
    EXPECT_EQ(g.grid0.visible, c.grid0);
    EXPECT_EQ(g.grid1.visible, c.grid1);
    EXPECT_EQ(g.grid3.visible, c.grid3);
}

// Grid 1 lies between the two horizontal bars, so it is hidden whichever of them is moved onto the
// other. The vertical bar at the right edge takes the room of all three grids at once.
INSTANTIATE_TEST_SUITE_P(
    Splitters, CampaignsDrag,
    ::testing::Values(
        DragCase{"VerticalToFarLeftHidesList", CampaignsSplitters::Vertical, -5000, false, true, true, true},
        DragCase{"VerticalToRightEdgeHidesGrids", CampaignsSplitters::Vertical, 20000, true, false, false, false},
        DragCase{"FirstOntoTitleHidesGrid0", CampaignsSplitters::First, -5000, true, false, true, true},
        DragCase{"FirstOntoSecondHidesGrid1", CampaignsSplitters::First, 5000, true, true, false, true},
        DragCase{"SecondToBottomHidesGrid3", CampaignsSplitters::Second, 20000, true, true, true, false},
        DragCase{"SecondOntoFirstHidesGrid1", CampaignsSplitters::Second, -20000, true, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CampaignsSplitters, LimitsKeepTheSplittersInsideTheView)
{
    CampaignsSplitters s;
    s.setPositions(2411, 2658, 5316);
    s.layout(W, H);
    s.press(CampaignsSplitters::Vertical);
    s.drag(CampaignsSplitters::Vertical, -99999, W, H);
    EXPECT_EQ(s.verticalLeft(), 0);
    // Still counted from the press at 2411, not from the left edge where the previous move ended.
    s.drag(CampaignsSplitters::Vertical, 99999, W, H);
    EXPECT_EQ(s.verticalLeft(), W - BarSize);

    s.press(CampaignsSplitters::First);
    s.drag(CampaignsSplitters::First, -99999, W, H);
    EXPECT_EQ(s.firstTop(), TitleHeight);
    s.drag(CampaignsSplitters::First, 99999, W, H);
    // The first bar stops at 5316, where the second stands; it does not push the second down.
    EXPECT_EQ(s.firstTop(), s.secondTop());  // never below the second

    s.press(CampaignsSplitters::Second);
    s.drag(CampaignsSplitters::Second, 99999, W, H);
    EXPECT_EQ(s.secondTop(), H - BarSize - 20);
}

TEST(CampaignsSplitters, RestoreDefaultsUseThirdsBelowGrid0)
{
    CampaignsSplitters s;
    s.restoreDefaults(H);
    s.layout(W, H);
    // Rounded once and then doubled, so both steps are equal. Rounding 0.66 of the space could
    // differ by one: for 5005, 2 * 1652 = 3304 against 3303.
    const int b = int(std::lround((H - CampaignsSplitters::Grid0Top) * 0.33));
    EXPECT_EQ(s.verticalLeft(), 2000);
    EXPECT_EQ(s.firstTop(), CampaignsSplitters::Grid0Top + b);
    EXPECT_EQ(s.secondTop(), CampaignsSplitters::Grid0Top + 2 * b);
}

TEST(CampaignsSplitters, WithoutInboundGridGrid0ReachesTheSecondSplitter)
{
    CampaignsSplitters s;
    s.setInboundShown(false);
    // The first position, 2658, is still passed but bounds nothing: without grid 1 and its bar,
    // grid 0 runs down to the second splitter.
    s.setPositions(2411, 2658, 5316);
    const auto g = s.layout(W, H);
    EXPECT_FALSE(g.grid1.visible);
    EXPECT_FALSE(g.first.visible);
    EXPECT_EQ(g.grid0.bottom(), 5316);
}

TEST(AgentsSplitter, HideRules)
{
    AgentsSplitter a;
    a.setPosition(AgentsSplitter::DefaultTop);
    auto g = a.layout(W, H);
    EXPECT_TRUE(g.summary.visible);
    EXPECT_TRUE(g.agents.visible);
    EXPECT_EQ(g.summary.bottom(), AgentsSplitter::DefaultTop);
    EXPECT_EQ(g.agents.bottom(), H - 40);
    EXPECT_EQ(g.agents.width, W - 60);

    a.press();
    g = a.drag(-99999, W, H);  // onto the title bar
    EXPECT_EQ(a.position(), TitleHeight);
    EXPECT_FALSE(g.summary.visible);
    EXPECT_TRUE(g.agents.visible);

    // A new press makes the title bar position the start of the next travel.
    a.press();
    g = a.drag(99999, W, H);  // to the bottom
    // Only the bar's own size is kept free here, without the extra 20 that the campaigns' second
    // splitter leaves.
    EXPECT_EQ(a.position(), H - BarSize);
    EXPECT_TRUE(g.summary.visible);
    EXPECT_FALSE(g.agents.visible);
}
