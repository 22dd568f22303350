// The tab strip of several rows: which tabs it shows, where, and that it
// drives the pages both ways.
#include "ui/widgets/TabRows.h"

#include <QAbstractButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

struct Strip
{
    QWidget window;
    QTabWidget* tabs = new QTabWidget(&window);
    TabRows* rows = new TabRows(tabs, &window);
    Strip()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(rows);
        layout->addWidget(tabs);
        for (const char* caption : {"General Info", "Type", "Pacing", "Timers", "Records", "Recalls", "Line Init",
                                    "Line Adjust", "&Bridging"})
            tabs->addTab(new QWidget, QString::fromLatin1(caption));
    }
};

}  // namespace

TEST(TabRows, FourPerRowLeaveHiddenTabsOutAndHideTheTabBar)
{
    Strip s;
    s.tabs->setTabVisible(2, false);
    s.tabs->setTabVisible(7, false);
    s.rows->setTabsPerRow(4);
    EXPECT_FALSE(s.rows->isHidden());
    EXPECT_TRUE(s.tabs->tabBar()->isHidden());
    // Seven tabs in sight: four in the first row, three in the second.
    const int expectedRow[] = {0, 0, -1, 0, 0, 1, 1, -1, 1};
    for (int tab = 0; tab < s.tabs->count(); ++tab)
        EXPECT_EQ(s.rows->rowOf(tab), expectedRow[tab]) << tab;
    EXPECT_EQ(s.rows->button(8)->accessibleName(), "Bridging");

    // Off again: the tab widget's own bar comes back.
    s.rows->setTabsPerRow(0);
    EXPECT_TRUE(s.rows->isHidden());
    EXPECT_FALSE(s.tabs->tabBar()->isHidden());
    EXPECT_EQ(s.rows->button(0), nullptr);
}

TEST(TabRows, ButtonsAndPagesFollowEachOther)
{
    Strip s;
    s.rows->setTabsPerRow(4);
    s.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.window));
    EXPECT_TRUE(s.rows->button(0)->isChecked());

    QTest::mouseClick(s.rows->button(5), Qt::LeftButton);
    EXPECT_EQ(s.tabs->currentIndex(), 5);
    EXPECT_FALSE(s.rows->button(0)->isChecked());

    s.tabs->setCurrentIndex(3);
    EXPECT_TRUE(s.rows->button(3)->isChecked());
    EXPECT_FALSE(s.rows->button(5)->isChecked());
}
