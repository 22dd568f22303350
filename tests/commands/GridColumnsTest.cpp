// Column moves of the dial, history and CRC grids, and Restore Grid Columns.
#include "base/Texts.h"
#include "commands/GridColumns.h"
#include "events/DialHistoryCrc.h"
#include "events/LinesCalls.h"
#include "state/ConsoleState.h"
#include "views/CampaignGrids.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Moves columns through GridColumns and checks that the grid, the saved order list in the settings
// and the changed flag agree afterwards. SetUp builds the grids in their default layout with three
// CRC names, and each test starts from there. A move takes the old and the new position; the saved
// list then holds logical numbers, or names for the CRC grids, in display order. Restore is tested
// by spoiling widths and orders first and reading the defaults back.
class GridColumnsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Texts::setLanguageBase(Texts::EnglishBase);
        DialHistoryCrc views(state);
        views.InitDialGrid();
        views.InitHistoryGrid();
        views.InitCRCGrids();
        views.InitIVRGrids();
        CampaignGrids::setup(state.grdProjects);
        LinesCalls(state).InitCallGrids();
        state.campaignCrcNames = {QStringLiteral("SALE"), QStringLiteral("NOANS"), QStringLiteral("BUSY")};
        // The CRC grids are set up a second time because the campaign's CRC names were only just
        // assigned, and their columns are made from them.
        views.InitCRCGrids();
    }

    // Reads row 0, where the captions stand, starting at column `first`, so that leading columns
    // can be left out.
    QStringList captions(const GridModel& grid, int first = 0) const
    {
        QStringList out;
        for (int c = first; c < grid.Cols(); ++c)
            out << grid.text(0, c);
        return out;
    }

    // Declared before `columns`, which is constructed from it; members are built in this order.
    ConsoleState state;
    GridColumns columns{state};
};

}  // namespace

TEST_F(GridColumnsTest, DialMovesCarryTheLogicalNumberIntoTheOrderList)
{
    GridModel& dial = state.grdDialFiles;
    const int lastImport = dial.colIndex(text(6508));
    ASSERT_EQ(lastImport, 8);
    const int row = dial.addItem(QString());
    dial.setText(row, lastImport, QStringLiteral("3/1/2024"));
    columns.DialColumnMoved(lastImport, 0);
    EXPECT_EQ(dial.colIndex(text(6508)), 0);
    // The cell travels with its caption, so the date is found in column 0 of the same row.
    EXPECT_EQ(dial.text(row, 0), "3/1/2024");
    // Logical number 8 now leads, and the columns it passed follow in their old order.
    EXPECT_EQ(state.settings.dialFilesColFormat.mid(0, 3), (QStringList{"8", "0", "1"}));

    columns.HistoryColumnMoved(2, 5);
    // Moving 2 to position 5 shifts 3, 4 and 5 one place to the left.
    EXPECT_EQ(state.settings.historyColFormat.mid(0, 6), (QStringList{"0", "1", "3", "4", "5", "2"}));
    columns.DialColumnMoved(0, 99);  // outside the grid: nothing
    EXPECT_EQ(dial.colIndex(text(6508)), 0);
}

TEST_F(GridColumnsTest, LeadingCrcColumnsStayWhereTheyAre)
{
    GridModel& crc = state.grdCRCs[0];
    // The three leading columns come first, so the CRC names start at column 3.
    ASSERT_EQ(captions(crc, 3), (QStringList{"SALE", "NOANS", "BUSY"}));
    // Refused both ways: a leading column may not move out, and a CRC column may not move in among
    // them. A refused move leaves the changed flag unset.
    EXPECT_FALSE(columns.CRCColumnMoved(0, 0, 4));
    EXPECT_FALSE(columns.CRCColumnMoved(0, 4, 2));
    EXPECT_FALSE(state.crcChangedFlag);
    EXPECT_EQ(crc.text(0, 2), text(6078));

    EXPECT_TRUE(columns.CRCColumnMoved(0, 5, 3));
    // Only the movable columns are listed, by name: BUSY went from 5 to 3 and pushed the other two
    // right.
    EXPECT_EQ(state.settings.crcCampColFormat, (QStringList{"BUSY", "SALE", "NOANS"}));
    EXPECT_TRUE(state.crcChangedFlag);
    // The agent grid has four fixed columns.
    EXPECT_FALSE(columns.CRCColumnMoved(1, 3, 5));
}

TEST_F(GridColumnsTest, RestoreDuringRefreshConnectionOnlyShowsTheMessage)
{
    // An unusual width as a marker: it survives only if the restore stops before touching the
    // grids.
    state.grdIVRs.setColWidth(1, 1234);
    state.refreshInProgress = true;
    QSignalSpy message(&state, &ConsoleState::messageBoxRequested);
    EXPECT_FALSE(columns.RestoreGridColumns());
    ASSERT_EQ(message.count(), 1);
    EXPECT_EQ(message.at(0).at(0).toString(), text(6616));
    EXPECT_EQ(state.grdIVRs.colWidth(1), 1234);
}

TEST_F(GridColumnsTest, RestoreBringsEveryGridBackToItsDefaults)
{
    columns.DialColumnMoved(8, 0);
    columns.HistoryColumnMoved(1, 9);
    state.grdProjects[0].setColWidth(0, 5000);
    state.grdProjects[0].setColWidth(12, 777);
    state.grdIVRs.setColWidth(1, 1234);
    state.grdCRCs[1].setColWidth(2, 100);
    // A list cut to two entries; the restore must bring it back to its full 65.
    state.mobjActiveAgents.setFormatString({QStringLiteral("3"), QStringLiteral("0")});

    EXPECT_TRUE(columns.RestoreGridColumns());
    EXPECT_EQ(state.grdProjects[0].colWidth(0), 1740);
    EXPECT_EQ(state.grdProjects[0].colWidth(12), 777);  // beyond the listed columns
    // The column moved to the front above is back at 8, its logical number.
    EXPECT_EQ(state.grdDialFiles.colIndex(text(6508)), 8);
    EXPECT_EQ(state.grdDialFiles.colWidth(0), 1600);
    EXPECT_EQ(state.grdDialFiles.colWidth(1), 400);
    EXPECT_EQ(state.grdDialFiles.colWidth(12), 900);
    EXPECT_EQ(state.grdDialFiles.colDataType(8), GridModel::DataType::Date);
    EXPECT_TRUE(state.grdDialFiles.rowHidden(1));
    EXPECT_EQ(state.settings.dialFilesColFormat.join(","), "0,1,2,3,4,5,6,7,8,9,10,11,12,13");
    EXPECT_EQ(state.grdHistory.text(0, 1), text(6601));
    EXPECT_EQ(state.grdHistory.colWidth(11), 345);
    EXPECT_EQ(state.grdActiveCalls[0].colWidth(4), 1245);
    EXPECT_EQ(state.grdIVRs.colWidth(1), 3210);
    EXPECT_EQ(state.grdCRCs[0].colWidth(2), 2000);
    // Width 0 keeps this column out of sight, and the restore has to preserve that.
    EXPECT_EQ(state.grdCRCs[1].colWidth(0), 0);
    EXPECT_EQ(state.grdCRCs[1].colWidth(2), 3000);
    EXPECT_EQ(state.mobjActiveAgents.FormatString().size(), 65);
    EXPECT_EQ(state.mobjActiveAgents.FormatString().value(3), "3");
    EXPECT_EQ(state.settings.inactiveAgentColFormat.size(), 65);
    EXPECT_EQ(state.grdActiveAgents.fieldWidth(3), 1400);
}
