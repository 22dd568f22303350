/*
 * Checks the grid and list models without a widget: texts and attributes go in by grid row and
 * column and come back through the same calls, through model roles and through counted signals.
 * Grid rows include the caption row, model rows leave it out. The row searches are tested hardest:
 * a plain scan of the cells works out the right answer, and the grid's own searches are held
 * against it after a fixed table of edits and again after pseudo-random ones.
 */
#include "base/ErrorInfo.h"
#include "views/GridModel.h"
#include "views/ListModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// Gives four rows: captions in 0, Sales in 1, Service in 2 and the empty closing row in 3. The row
// numbers in the tests rest on this order.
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
    // The leading <, ^ or > sets the alignment and is cut from the caption; Plain has none and
    // gets General.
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
    // The third argument is the row to start from and the fourth turns case matching off; the next
    // line shows that case counts by default.
    EXPECT_EQ(g.findRow("sales", 0, 1, false), 1);
    EXPECT_EQ(g.findRow("sales", 0), -1);

    // Insert above the last row, as new campaigns are.
    const int at = g.insertRow(g.Rows() - 1);
    g.setText(at, 1, "20");
    // Rows() was 4, so the new row is 3 and the empty closing row moves to 4.
    EXPECT_EQ(at, 3);
    EXPECT_EQ(g.findRowUp("20", 1), 3);
    EXPECT_EQ(g.text(4, 1), "");

    g.removeRow(1);
    EXPECT_EQ(g.findRow("15", 1), 1);
    EXPECT_EQ(g.rowText(1), "Service\t15\t7\t");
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
    // The column's key, width, caption and cells all move with it, and Campaign shifts one to the
    // right.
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
    // The range is row 1, columns 0 to 3, so row 2 must stay without a colour.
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
    // Row 2 is one level below the node in row 1, while row 3 has no level set and ends the group.
    // A row without children answers with itself.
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
    ASSERT_EQ(changed.count(), 1);
    // The one signal covers the rectangle around the written cells (1,2), (2,2) and (2,0), so it
    // also takes in cells nobody wrote.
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
        // The row count ends as it began, but an empty row has taken the place of Sales.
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
    // A row put in above the current one pushes it from 2 to 3, where it is still Service.
    g.insertRow(1);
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
    EXPECT_EQ(plain.findData(1), 1);
    EXPECT_EQ(plain.findData(7), -1);

    ListModel sorted(true);
    sorted.addItem("Zeta", 3);
    sorted.addItem("alpha", 1);
    sorted.addItem("Beta", 2);
    // Sorting ignores case: by character code Beta would come before alpha.
    EXPECT_EQ(sorted.itemText(0), "alpha");
    EXPECT_EQ(sorted.itemText(1), "Beta");
    EXPECT_EQ(sorted.itemData(2), 3);

    sorted.setCurrentIndex(2);
    // Zeta stays selected, so its index drops from 2 to 1.
    sorted.removeItem(0);
    EXPECT_EQ(sorted.currentIndex(), 1);
    EXPECT_THROW(sorted.removeItem(5), std::out_of_range);
}

TEST(ListModel, ARenamedItemOfASortedListMovesToItsPlaceAndKeepsTheSelection)
{
    ListModel sorted(true);
    for (const auto& [name, id] : {std::pair{"Beta", 2}, {"Delta", 4}, {"Gamma", 3}})
        sorted.addItem(QString::fromLatin1(name), id);
    sorted.setCurrentIndex(sorted.findData(4));  // Delta
    // Beta goes from first to last, giving Delta, Gamma, Zulu. Delta is now at 0 instead of 1 and
    // the selection has to follow.
    sorted.setItemText(sorted.findData(2), "Zulu");
    EXPECT_EQ(sorted.itemText(0), "Delta");
    EXPECT_EQ(sorted.itemText(2), "Zulu");
    EXPECT_EQ(sorted.currentIndex(), sorted.findData(4)) << "the same item stays selected";
    sorted.setItemText(sorted.findData(2), "Alpha");
    EXPECT_EQ(sorted.itemData(0), 2);
    EXPECT_EQ(sorted.currentIndex(), sorted.findData(4));
    sorted.setCurrentIndex(0);
    sorted.setItemText(0, "Omega");
    EXPECT_EQ(sorted.itemText(2), "Omega");
    EXPECT_EQ(sorted.currentIndex(), 2) << "the renamed item itself";
}

TEST(GridModel, AReadOutsideTheGridFailsAsSubscriptOutOfRange)
{
    GridModel grid;
    try {
        grid.text(5, 0);
        FAIL() << "no failure";
    } catch (...) {
        // The number is checked, not the exception's type, as errorInfo is what turns one into the
        // other.
        EXPECT_EQ(errorInfo(std::current_exception()).number, ConsoleError::SubscriptOutOfRange);
    }
}

namespace {

// What the row index must answer, worked out by reading every row.
int scanDown(const GridModel& g, const QString& value, int col, int start)
{
    // A start below 0 counts as 0; one past the end skips the loop and gives -1.
    for (int r = std::max(0, start); r < g.Rows(); ++r)
        if (g.text(r, col) == value)
            return r;
    return -1;
}

int scanUp(const GridModel& g, const QString& value, int col, int start)
{
    // Upwards, a start outside the grid means the last row, so -1 searches all of it. With no rows
    // start becomes -1 and the loop does not run.
    if (start < 0 || start >= g.Rows())
        start = g.Rows() - 1;
    for (int r = start; r >= 0; --r)
        if (g.text(r, col) == value)
            return r;
    return -1;
}

// Every search the grid answers, against the scan, for each value that can
// stand in a cell and from a few starting rows.
void expectIndexMatchesScan(const GridModel& g, const QStringList& values, const std::string& step)
{
    for (int col = 0; col < g.Cols(); ++col)
        for (const QString& v : values)
            for (const int start : {-1, 0, 1, 2, g.Rows() / 2, g.Rows() - 1, g.Rows()}) {
                ASSERT_EQ(g.findRow(v, col, start), scanDown(g, v, col, start))
                    << step << ": down from " << start << " in column " << col << " for \"" << v.toStdString() << '"';
                ASSERT_EQ(g.findRowUp(v, col, start), scanUp(g, v, col, start))
                    << step << ": up from " << start << " in column " << col << " for \"" << v.toStdString() << '"';
                QList<int> all;
                // Each scan resumes below the last hit, so the list holds the matches in rising
                // order.
                for (int r = scanDown(g, v, col, start); r >= 0; r = scanDown(g, v, col, r + 1))
                    all.append(r);
                ASSERT_EQ(g.findRows(v, col, std::max(0, start)), all) << step << ": every row of \"" << v.toStdString() << '"';
            }
}

}  // namespace

// The row index is built on the first search of a column and kept through
// every later change; each step of the table is followed by every search
// against a plain scan of the grid.
TEST(GridModel, RowIndexAnswersAsAScanThroughEveryChange)
{
    GridModel g(1, 0, 1);
    g.setFormatString("ID|Name|Status");
    const QStringList values{"ID", "Name", "1", "2", "3", "7", "Sales", "Ready", "", "x"};
    using Step = std::pair<const char*, std::function<void()>>;
    // The steps share one grid and rely on the shape the earlier ones left: setText(2, 3, ...)
    // needs the fourth column just added. The refill puts rows 0, 3, 6 and so on in below the
    // fixed rows and appends the rest, so rows already there keep shifting.
    const std::vector<Step> steps{
        {"rows added", [&] { for (const char* t : {"1\tSales\tReady", "2\tSales\t", "3\tService\tReady", "7\t\tReady"}) g.addItem(t); }},
        {"cell written", [&] { g.setText(2, 0, "3"); }},
        {"cell emptied", [&] { g.setText(4, 1, ""); }},
        {"caption written", [&] { g.setText(0, 0, "3"); }},
        {"row inserted at the top", [&] { g.addItem("x\tSales\tReady", 1); }},
        {"empty row inserted", [&] { g.insertRow(3); }},
        {"row text replaced", [&] { g.setRowText(3, "2\tName\t7"); }},
        {"row removed", [&] { g.removeRow(1); }},
        {"row moved down", [&] { g.moveRow(1, 4); }},
        {"row moved up", [&] { g.moveRow(5, 1); }},
        {"column moved", [&] { g.moveColumn(0, 2); }},
        {"column added", [&] { g.addColumn("x", "k"); g.setText(2, 3, "7"); }},
        {"column removed", [&] { g.removeColumn(1); }},
        {"rows cut", [&] { g.setRows(4); }},
        {"rows grown", [&] { g.setRows(7); g.setText(6, 0, "1"); }},
        {"fixed rows", [&] { g.setFixedRows(2); }},
        {"cleared", [&] { g.clearRows(); }},
        {"refilled", [&] { for (int i = 0; i < 30; ++i) g.addItem(QString::number(i % 4 + 1) + "\tSales\tReady", i % 3 ? -1 : g.FixedRows()); }},
        {"columns cut", [&] { g.setCols(2); }},
        {"format again", [&] { g.setFormatString("ID|Name"); g.addItem("7\tx"); }},
    };
    for (const auto& [name, change] : steps) {
        change();
        expectIndexMatchesScan(g, values, name);
        // An ASSERT in a helper leaves only the helper, so the test has to stop itself.
        if (HasFatalFailure())
            return;
    }
}

// Random edits on a small set of values, so that rows share values, with the
// searches after each one: what a fixed table may not think of.
TEST(GridModel, RowIndexAnswersAsAScanThroughRandomEdits)
{
    GridModel g;
    g.setFormatString("A|B");
    const QStringList values{"a", "b", "c", "d", ""};
    quint32 seed = 12345;
    const auto next = [&](int n) {
        // Unsigned overflow wraps round, which the generator counts on. The upper bits are used
        // because the low ones repeat quickly. The result is 0 to n - 1, and n must not be 0.
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % quint32(n));
    };
    for (int i = 0; i < 1500; ++i) {
        const int rows = g.Rows();
        // Edits of single rows spare the captions: 1 + next(rows - 1) gives 1 to 3 for four rows.
        // The conditions on rows also keep next from being called with 0.
        switch (next(8)) {
        case 0:
        case 1: g.addItem(values[next(5)] + '\t' + values[next(5)], rows > 1 && next(2) ? 1 + next(rows - 1) : -1); break;
        case 2:
        case 3: if (rows > 1) g.setText(1 + next(rows - 1), next(2), values[next(5)]); break;
        case 4: if (rows > 1) g.removeRow(1 + next(rows - 1)); break;
        case 5: if (rows > 2) g.moveRow(1 + next(rows - 1), 1 + next(rows - 1)); break;
        case 6: if (rows > 1) g.setRowText(1 + next(rows - 1), values[next(5)] + '\t' + values[next(5)]); break;
        case 7: if (next(20) == 0) g.setRows(next(std::max(1, rows))); else g.moveColumn(0, 1); break;
        }
        // One check covers 2 columns, 5 values and 7 starts, so on larger grids it comes at every
        // tenth edit; below six rows it follows each one.
        if (i % 10 == 0 || g.Rows() < 6) {
            expectIndexMatchesScan(g, values, "edit " + std::to_string(i));
            if (HasFatalFailure())
                return;
        }
    }
}
