// Windows that remember their place open on the screens there are now,
// whatever the settings file says.
#include "base/Settings.h"
#include "state/ConsoleState.h"
#include "ui/ChartWindows.h"
#include "ui/frmControl.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

// One screen must hold the whole rectangle: a window that straddles two screens, or reaches under
// a task bar that the available area leaves out, does not count.
bool onAScreen(const QWidget& w)
{
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().contains(QRect(w.pos(), w.size())))
            return true;
    }
    return false;
}

constexpr int kMax = std::numeric_limits<int>::max();

}  // namespace

TEST(Placement, TheMainWindowOpensOnTheScreenWhateverWasStored)
{
    ConsoleState state;
    frmControl window(state);
    // Three kinds of bad layout: far off one way with the largest int, far off the other way with
    // a plausible size, and one with a negative and a zero number.
    for (const WindowLayout& stored : {WindowLayout{-30000, -999999999, kMax, kMax},
                                       WindowLayout{999999999, 999999999, 2000, 1500},
                                       WindowLayout{0, 0, -5, 0}}) {
        // One window takes all three layouts, so from the second round on the layout reaches a
        // window that is already visible.
        window.applyWindowLayout(stored);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(onAScreen(window)) << window.pos().x() << "," << window.pos().y() << " "
                                       << window.width() << "x" << window.height();
        // A window shrunk to a few pixels would pass the check above, so a usable width is asked
        // for too.
        EXPECT_GE(window.width(), 160);
    }
}

TEST(Placement, AWindowThatRemembersItsPlaceOpensOnTheScreen)
{
    // Written before the chart exists, so the chart finds the bad place whenever it reads it.
    Settings::setWindowPlacement(Settings::WindowKey::HistoryChart, -30000, -999999999, kMax, kMax);
    ChartWindow chart(Settings::WindowKey::HistoryChart, QStringLiteral("History"), nullptr);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    EXPECT_TRUE(onAScreen(chart)) << chart.pos().x() << "," << chart.pos().y() << " " << chart.width() << "x"
                                  << chart.height();
    chart.hide();
}
