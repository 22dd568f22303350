/*
 * Checks the two models that hold grid and list contents, without any view attached. In GridModel,
 * row 0 holds the captions, so data begins at row 1, and Rows() counts the caption row while
 * rowCount() leaves it out. A format string lays out the columns, tab-separated items then fill
 * the rows, and later edits go out as signals that a RedrawGuard holds back until its scope ends.
 * Searches answer -1 when nothing is found, whereas access outside the contents throws.
 */
#include "base/ErrorInfo.h"
#include "views/GridModel.h"
#include "views/ListModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Leaves four rows: captions in 0, Sales (12) in 1, Service (15) in 2 and a blank one in 3. The
// tests below rely on these positions.
void fillCampaignGrid(GridModel& g)
{
    g.setFormatString("<Campaign|<ID|>Outbound|^Status");
    g.addItem("Sales\t12\t5\t");
    g.addItem("Service\t15\t7\t");
    g.addItem("");  // the trailing non-campaign row
}

}  // namespace

TEST(GridModel, FormatStringBuildsCaptionsAndAlignment)
{
    GridModel g;
    // The leading mark sets the alignment and is not part of the caption: ^ centres, > aligns
    // right, and a column without a mark stays General.
    g.setFormatString("<Campaign|^State|>Count|Plain");
    ASSERT_EQ(g.Cols(), 4);
    EXPECT_EQ(g.text(0, 0), "Campaign");
    EXPECT_EQ(g.text(0, 2), "Count");
    EXPECT_EQ(g.colAlign(1), GridModel::Align::Center);
    EXPECT_EQ(g.colAlign(2), GridModel::Align::Right);
    EXPECT_EQ(g.colAlign(3), GridModel::Align::General);
    EXPECT_EQ(g.headerData(1, Qt::Horizontal).toString(), "State");
    EXPECT_EQ(g.rowCount(), 0);
}

TEST(GridModel, RowsFindInsertRemove)
{
    GridModel g;
    fillCampaignGrid(g);
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.findRow("15", 1), 2);
    EXPECT_EQ(g.findRow("99", 1), -1);
    // The last argument, false, ignores case; without it the search is case-sensitive and "sales"
    // misses "Sales".
    EXPECT_EQ(g.findRow("sales", 0, 1, false), 1);
    EXPECT_EQ(g.findRow("sales", 0), -1);

    // Insert above the last row, as new campaigns are.
    const int at = g.insertRow(g.Rows() - 1);
    // Rows() was 4, so the new row took index 3 and pushed the blank row down to 4.
    g.setText(at, 1, "20");
    EXPECT_EQ(at, 3);
    EXPECT_EQ(g.findRowUp("20", 1), 3);
    EXPECT_EQ(g.text(4, 1), "");

    g.removeRow(1);
    EXPECT_EQ(g.findRow("15", 1), 1);
    EXPECT_EQ(g.rowText(1), "Service\t15\t7\t");
    // Four rows and four columns are left, so row 10, column 9 and row -1 all lie outside and must
    // throw, not be ignored.
    EXPECT_THROW(g.text(10, 0), std::out_of_range);
    EXPECT_THROW(g.setText(1, 9, "x"), std::out_of_range);
    EXPECT_THROW(g.removeRow(0 - 1), std::out_of_range);
}

TEST(GridModel, ColumnsByKeyAndMove)
{
    GridModel g;
    fillCampaignGrid(g);
    g.setColKey(0, "Campaign");
    g.setColKey(2, "Outbound");
    g.setColWidth(2, 765);
    // Column 2 goes to the front and Campaign shifts to 1. Key, width, caption and cells must
    // travel together, or lookups by key would reach the wrong data.
    g.moveColumn(2, 0);
    EXPECT_EQ(g.colIndex("Outbound"), 0);
    EXPECT_EQ(g.colIndex("Campaign"), 1);
    EXPECT_EQ(g.colWidth(0), 765);
    EXPECT_EQ(g.text(1, 0), "5");
    EXPECT_EQ(g.text(0, 0), "Outbound");
    EXPECT_EQ(g.colIndex("nothing"), -1);

    const int c = g.addColumn("Busy", "Busy");
    EXPECT_EQ(g.text(0, c), "Busy");
    EXPECT_EQ(g.text(2, c), "");
}

TEST(GridModel, CellAttributesReachTheModelRoles)
{
    GridModel g;
    fillCampaignGrid(g);
    // Colours row 1 from column 0 to 3, text colour first and background second. Row 2 is left
    // out, so its role below returns an invalid value instead of some default colour.
    g.setRangeColors(1, 0, 1, 3, 0x000000FFu, 0x00FFFFFFu);
    g.setRowBold(1, true);
    g.setPicture(1, 3, "Green");
    g.setOutlineNode(1, true);
    g.setOutlineLevel(2, 1);

    const QModelIndex i = g.indexOf(1, 3);
    EXPECT_EQ(g.gridRow(i), 1);
    EXPECT_EQ(i.data(GridModel::ForeColorRole).value<quint32>(), 0x000000FFu);
    EXPECT_EQ(i.data(GridModel::BackColorRole).value<quint32>(), 0x00FFFFFFu);
    EXPECT_TRUE(i.data(GridModel::BoldRole).toBool());
    EXPECT_EQ(i.data(GridModel::PictureRole).toString(), "Green");
    EXPECT_TRUE(i.data(GridModel::OutlineNodeRole).toBool());
    EXPECT_FALSE(g.indexOf(2, 0).data(GridModel::ForeColorRole).isValid());
    // Row 2 lies one level below row 1 and so is its last child. A row without children returns
    // itself.
    EXPECT_EQ(g.lastChildRow(1), 2);
    EXPECT_EQ(g.lastChildRow(2), 2);
}

TEST(GridModel, SuspendedRedrawSendsOneBatchedNotification)
{
    GridModel g;
    fillCampaignGrid(g);
    QSignalSpy changed(&g, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&g, &QAbstractItemModel::modelReset);
    {
        RedrawGuard guard(g);
        g.setText(1, 2, "6");
        g.setText(2, 2, "8");
        g.setCellBold(2, 0, true);
        EXPECT_EQ(changed.count(), 0);
    }
    // The three edits touch cells (1,2), (2,2) and (2,0); the single signal covers the rectangle
    // around them, rows 1 to 2 and columns 0 to 2, including cells that did not change.
    ASSERT_EQ(changed.count(), 1);
    const auto tl = changed.at(0).at(0).value<QModelIndex>();
    const auto br = changed.at(0).at(1).value<QModelIndex>();
    EXPECT_EQ(g.gridRow(tl), 1);
    EXPECT_EQ(g.gridRow(br), 2);
    EXPECT_EQ(tl.column(), 0);
    EXPECT_EQ(br.column(), 2);
    EXPECT_EQ(reset.count(), 0);

    // A structural change while suspended becomes one reset.
    {
        RedrawGuard guard(g);
        // One row in and one out leave the count as it was, but the rows have shifted, so a range
        // of changed cells would not describe it.
        g.insertRow(1);
        g.removeRow(2);
    }
    EXPECT_EQ(reset.count(), 1);
}

TEST(GridModel, CurrentRowFollowsInsertsAndRemoves)
{
    GridModel g;
    fillCampaignGrid(g);
    QSignalSpy current(&g, &GridModel::currentRowChanged);
    g.setCurrentRow(2);
    EXPECT_EQ(current.count(), 1);
    g.insertRow(1);
    // The row inserted above moves the current row from 2 to 3. Removing the current row itself
    // then leaves none, not a neighbour.
    EXPECT_EQ(g.currentRow(), 3);
    g.removeRow(3);
    EXPECT_EQ(g.currentRow(), -1);
}

TEST(ListModel, ItemDataFindAndSortedInsert)
{
    ListModel plain;
    plain.addItem("Zeta", 3);
    plain.addItem("Alpha", 1);
    EXPECT_EQ(plain.itemText(0), "Zeta");
    // The result is a position, not the data: the item with data 1 was added second and so sits at
    // 1.
    EXPECT_EQ(plain.findData(1), 1);
    EXPECT_EQ(plain.findData(7), -1);

    ListModel sorted(true);
    sorted.addItem("Zeta", 3);
    sorted.addItem("alpha", 1);
    sorted.addItem("Beta", 2);
    // Sorting ignores case; by character code "Beta" would come before "alpha".
    EXPECT_EQ(sorted.itemText(0), "alpha");
    EXPECT_EQ(sorted.itemText(1), "Beta");
    EXPECT_EQ(sorted.itemData(2), 3);

    sorted.setCurrentIndex(2);
    sorted.removeItem(0);
    // The selection stays on Zeta, whose index drops from 2 to 1 when the item above it goes.
    EXPECT_EQ(sorted.currentIndex(), 1);
    EXPECT_THROW(sorted.removeItem(5), std::out_of_range);
}

TEST(GridModel, AReadOutsideTheGridFailsAsSubscriptOutOfRange)
{
    GridModel grid;
    try {
        grid.text(5, 0);
        FAIL() << "no failure";
    } catch (...) {
        // Read inside the handler, because std::current_exception() is null once the exception is
        // no longer being handled.
        EXPECT_EQ(errorInfo(std::current_exception()).number, ConsoleError::SubscriptOutOfRange);
    }
}
