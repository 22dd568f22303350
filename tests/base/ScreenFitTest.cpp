// Where a remembered window opens: fitted to the screens there are now.
#include "base/ScreenFit.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The two rectangles touch at x = 1920 without overlapping, so a window's overlap with one is
// never counted for the other.
const QRect kLeft(0, 0, 1920, 1040);      // the primary screen, less a panel
const QRect kRight(1920, 0, 1280, 1024);  // a second one beside it
// The largest int, kept in 64 bits like the placement fields of FitCase that it fills.
constexpr qint64 kMax = std::numeric_limits<int>::max();

struct FitCase
{
    const char* name;
    qint64 left, top, width, height;
    QList<QRect> screens;
    QRect expected;
};

class ScreenFitCases : public ::testing::TestWithParam<FitCase>
{
};

}  // namespace

TEST_P(ScreenFitCases, FitsThePlacementToTheScreens)
{
    const FitCase& c = GetParam();
    EXPECT_EQ(ScreenFit::fit(c.left, c.top, c.width, c.height, c.screens), c.expected);
}

// A window that fits keeps its size and moves only as far as it must: HalfOffIsPulledOn ends at
// 1920 - 800 = 1120 and 1040 - 600 = 440. AcrossTwoScreens has 120 pixels of its width on kLeft
// and 680 on kRight, so kRight takes it. Without screens the left edge stops at -16384 and the
// width at 16384.
INSTANTIATE_TEST_SUITE_P(
    Placements, ScreenFitCases,
    ::testing::Values(
        FitCase{"OnScreenStaysAsItIs", 100, 80, 800, 600, {kLeft, kRight}, QRect(100, 80, 800, 600)},
        FitCase{"OnTheSecondScreenStaysThere", 2000, 100, 800, 600, {kLeft, kRight}, QRect(2000, 100, 800, 600)},
        FitCase{"HugeSizeIsTheScreens", 0, 0, kMax, kMax, {kLeft}, kLeft},
        FitCase{"FarAboveComesDown", 100, -30000, 800, 600, {kLeft, kRight}, QRect(100, 0, 800, 600)},
        FitCase{"FarLeftComesBack", -66666667, 50, 800, 600, {kLeft, kRight}, QRect(0, 50, 800, 600)},
        FitCase{"PastEveryScreenComesOntoTheFirst", 5000, 100, 800, 600, {kLeft, kRight},
                QRect(1120, 100, 800, 600)},
        FitCase{"HalfOffIsPulledOn", 1700, 900, 800, 600, {kLeft}, QRect(1120, 440, 800, 600)},
        FitCase{"AcrossTwoScreensGoesToTheOneItOverlapsMost", 1800, 100, 800, 600, {kLeft, kRight},
                QRect(1920, 100, 800, 600)},
        FitCase{"TooSmallGrowsToTheLeast", 10, 10, 1, -5, {kLeft}, QRect(10, 10, 160, 120)},
        FitCase{"NoScreenBoundsTheSizeOnly", -999999, 20, kMax, 300, {}, QRect(-16384, 20, 16384, 300)}),
    [](const auto& info) { return std::string(info.param.name); });
