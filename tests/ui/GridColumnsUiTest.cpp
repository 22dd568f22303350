// Column moves dragged in the main window's grids reach the core, and the
// Restore Grid Columns menu item brings grids, window and splitters back.
#include "base/Texts.h"
#include "events/DialHistoryCrc.h"
#include "events/LinesCalls.h"
#include "state/ConsoleState.h"
#include "ui/frmControl.h"
#include "ui/ViewPanels.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/Twips.h"
#include "views/CampaignGrids.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The fixture fills the core's grids, opens the main window over the same ConsoleState, and the
// tests then act on one side and check the other. A header section moved in the window must show
// up in the grid model and in the column order lists kept in the settings. The restore action must
// undo such moves along with widths, window size and splitters, and splitter positions must
// survive a round trip through WindowLayout. The grids are set up before the window is built.
class GridColumnsUi : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Texts::setLanguageBase(Texts::EnglishBase);
        DialHistoryCrc views(state);
        views.InitDialGrid();
        views.InitHistoryGrid();
        // With three fixed columns ahead of them, SALE, NOANS and BUSY sit at columns 3, 4 and 5
        // of each CRC grid.
        state.campaignCrcNames = {QStringLiteral("SALE"), QStringLiteral("NOANS"), QStringLiteral("BUSY")};
        views.InitCRCGrids();
        views.InitIVRGrids();
        CampaignGrids::setup(state.grdProjects);
        LinesCalls(state).InitCallGrids();
        window = std::make_unique<frmControl>(state);
        window->resize(Twips::toPixels(15000, 96), Twips::toPixels(10500, 96));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Members are destroyed in reverse order, so the window, which was built on this state, goes
    // before it.
    ConsoleState state;
    std::unique_ptr<frmControl> window;
};

}  // namespace

TEST_F(GridColumnsUi, DraggedColumnsMoveInTheGridsAndTheirOrderLists)
{
    // "Last Import" dragged to the front of the dial table.
    window->dialGrid()->horizontalHeader()->moveSection(8, 0);
    EXPECT_EQ(state.grdDialFiles.colIndex(text(6508)), 0);
    // The list holds original column numbers in shown order, so the former column 8 now comes
    // first.
    EXPECT_EQ(state.settings.dialFilesColFormat.value(0), "8");
    EXPECT_EQ(window->dialGrid()->model()->headerData(0, Qt::Horizontal).toString(), text(6508));

    window->historyGrid()->horizontalHeader()->moveSection(0, 3);
    // Column 0 dropped at 3 shifts columns 1 to 3 one place left.
    EXPECT_EQ(state.settings.historyColFormat.mid(0, 4), (QStringList{"1", "2", "3", "0"}));

    // A CRC grid's fixed columns stay; the CRC columns move and mark the layout changed.
    window->crcGrid(0)->horizontalHeader()->moveSection(0, 4);
    EXPECT_FALSE(state.crcChangedFlag);
    EXPECT_EQ(state.grdCRCs[0].text(0, 2), text(6078));
    window->crcGrid(0)->horizontalHeader()->moveSection(5, 3);
    // Column 5 (BUSY) lands at 3 and pushes SALE and NOANS one place right.
    EXPECT_EQ(state.settings.crcCampColFormat, (QStringList{"BUSY", "SALE", "NOANS"}));
    EXPECT_TRUE(state.crcChangedFlag);
}

TEST_F(GridColumnsUi, RestoreGridColumnsResetsGridsWindowAndSplitters)
{
    window->dialGrid()->horizontalHeader()->moveSection(8, 0);
    // A width other than the default 3210, so that the reset can be seen.
    state.grdIVRs.setColWidth(1, 5000);
    CampaignsPanel* campaigns = window->campaignsPanel();
    campaigns->splitters().setPositions(300, 900, 4000);
    window->showView(3);  // the Campaigns view need not be the one shown

    QAction* restore = window->menus().restoreGridColumns;
    ASSERT_TRUE(restore->isEnabled());
    restore->trigger();

    EXPECT_EQ(state.grdDialFiles.colIndex(text(6508)), 8);
    EXPECT_EQ(state.settings.dialFilesColFormat.value(0), "0");
    EXPECT_EQ(window->dialGrid()->model()->headerData(8, Qt::Horizontal).toString(), text(6508));
    EXPECT_EQ(state.grdIVRs.colWidth(1), 3210);
    EXPECT_EQ(window->ivrGrid()->columnWidth(1), window->ivrGrid()->toPixels(3210));

    const int dpi = window->logicalDpiX();
    // At 96 dpi this is 643 by 537 pixels, against the 1000 by 700 the fixture opened with.
    EXPECT_EQ(window->size(), QSize(Twips::toPixels(9645, dpi), Twips::toPixels(8055, dpi)));
    EXPECT_EQ(campaigns->splitters().verticalLeft(), 2000);
    const ViewLayout::CampaignsSplitters& split = campaigns->splitters();
    const int b = split.firstTop() - ViewLayout::CampaignsSplitters::Grid0Top;
    EXPECT_GT(b, 0);
    // The two splitters stand at one and two times the same distance below Grid0Top; the tolerance
    // of 1 takes up rounding.
    EXPECT_NEAR(split.secondTop() - ViewLayout::CampaignsSplitters::Grid0Top, 2 * b, 1);

    // During Refresh Connection only the message comes.
    window->dialGrid()->horizontalHeader()->moveSection(8, 0);
    state.refreshInProgress = true;
    QSignalSpy message(&state, &ConsoleState::messageBoxRequested);
    restore->trigger();
    EXPECT_EQ(message.count(), 1);
    // The column is still at the front, so the restore changed nothing.
    EXPECT_EQ(state.grdDialFiles.colIndex(text(6508)), 0);
}

TEST_F(GridColumnsUi, SplitterPositionsAreAppliedAndReadBack)
{
    // Four different values, so that two swapped fields would fail the test.
    WindowLayout layout;
    layout.proj1VertLeft = 1500;
    layout.proj1HorzTop = 2000;
    layout.proj2HorzTop = 4200;
    layout.agentHTop = 2500;
    window->setSplitterPositions(layout);
    WindowLayout back;
    window->storeSplitterPositions(back);
    EXPECT_EQ(back.proj1VertLeft, 1500);
    EXPECT_EQ(back.proj1HorzTop, 2000);
    EXPECT_EQ(back.proj2HorzTop, 4200);
    EXPECT_EQ(back.agentHTop, 2500);
    EXPECT_EQ(window->campaignsPanel()->geometry().vertical.left, 1500);
}
