// The grid widget over the core's grid models: what it shows and what it
// reports back.
#include "ui/widgets/GridView.h"
#include "ui/widgets/StateIcons.h"
#include "ui/widgets/Twips.h"
#include "views/GridModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Campaign-like grid: two parents with a child each and a trailing row.
void fill(GridModel& g)
{
    g.setFormatString("<Campaign|<Key|>ID|>Outbound|^Status");
    g.addItem("Sales\t1\t1\t5\t");
    g.addItem("Sales West\t0\t2\t3\t");
    g.addItem("Care\t3\t3\t9\t");
    g.addItem("Care Night\t0\t4\t1\t");
    g.addItem("");
    for (int row : {1, 3}) {
        g.setOutlineNode(row, true);
        g.setRowBold(row, true);
    }
    g.setOutlineLevel(2, 1);
    g.setOutlineLevel(4, 1);
    g.setColHidden(1, true);
}

struct Shown
{
    GridModel model;
    GridView view;
    Shown()
    {
        fill(model);
        view.setGrid(&model);
        view.resize(600, 300);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
};

QColor pixelOfCell(GridView& view, int gridRow, int col)
{
    const QRect r = view.visualRect(view.model()->index(gridRow - view.fixedRows(), col));
    const QImage img = view.viewport()->grab().toImage();
    // A point at the right end of the cell, away from the text.
    return img.pixelColor(r.right() - 2, r.center().y());
}

}  // namespace

TEST(GridView, HeaderComesFromTheCaptionRowAndHiddenColumnsStayHidden)
{
    Shown s;
    EXPECT_EQ(s.view.model()->headerData(0, Qt::Horizontal).toString(), "Campaign");
    EXPECT_EQ(s.view.model()->rowCount(), 5);
    EXPECT_TRUE(s.view.isColumnHidden(1));
    EXPECT_FALSE(s.view.isColumnHidden(2));
    s.model.setColHidden(2, true);
    EXPECT_TRUE(s.view.isColumnHidden(2));
    s.model.setColHidden(1, false);
    EXPECT_FALSE(s.view.isColumnHidden(1));
}

TEST(GridView, WidthsAreTwipsAtTheScreensDpiAndZeroHides)
{
    Shown s;
    const int dpi = s.view.logicalDpiX();
    s.model.setColWidth(0, 1740);
    EXPECT_EQ(s.view.columnWidth(0), Twips::toPixels(1740, dpi));
    EXPECT_EQ(Twips::toPixels(1500, 96), 100);
    s.model.setColWidth(3, 0);
    EXPECT_TRUE(s.view.isColumnHidden(3));
    s.model.setColWidth(3, 600);
    EXPECT_FALSE(s.view.isColumnHidden(3));
    EXPECT_EQ(s.view.columnWidth(3), Twips::toPixels(600, dpi));
}

// Twips are inches: the pixels of a width follow the screen's logical dpi
// (a display scale of 2 keeps 96 logical dpi and doubles the device pixels
// instead), and a width read back from pixels is the one stored, to the
// nearest pixel.
TEST(Twips, PixelsFollowTheLogicalDpi)
{
    const struct
    {
        int twips, dpi, pixels;
    } cases[] = {
        {1440, 96, 96}, {1440, 120, 120}, {1440, 144, 144}, {1440, 192, 192},
        {1740, 96, 116}, {1740, 144, 174}, {1740, 192, 232}, {400, 96, 27}, {400, 192, 53},
        {15, 96, 1}, {7, 96, 0}, {0, 144, 0}, {1500, 0, 100},  // no dpi reads as 96
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Twips::toPixels(c.twips, c.dpi), c.pixels) << c.twips << " at " << c.dpi;
        if (c.dpi > 0) {
            const int back = Twips::fromPixels(c.pixels, c.dpi);
            EXPECT_LE(std::abs(back - c.twips), Twips::PerInch / c.dpi / 2 + 1) << c.twips << " at " << c.dpi;
        }
    }
}

TEST(GridView, UserResizeIsKeptInTheGridAndReported)
{
    Shown s;
    QSignalSpy spy(&s.view, &GridView::columnResized);
    // As a drag of the header's section edge would.
    emit s.view.horizontalHeader()->sectionResized(3, s.view.columnWidth(3), 80);
    ASSERT_EQ(spy.count(), 1);
    const int twips = Twips::fromPixels(80, s.view.logicalDpiX());
    EXPECT_EQ(spy.at(0).at(0).toInt(), 3);
    EXPECT_EQ(spy.at(0).at(1).toInt(), twips);
    EXPECT_EQ(s.model.colWidth(3), twips);
}

TEST(GridView, ColumnsTooNarrowForTheirValuesAreWidenedUnlessTheSupervisorSizedThem)
{
    Shown s;
    const int dpi = s.view.logicalDpiX();
    for (int col : {0, 2, 3, 4})
        s.model.setColWidth(col, 150);
    s.model.setColWidth(1, 3000);                       // hidden: left alone
    s.model.setColSamples(4, {QStringLiteral("22:58:58")});  // no row holds a status yet
    s.model.setColUserWidth(2, true);
    s.view.fitColumnsToValues();

    auto* delegate = qobject_cast<GridDelegate*>(s.view.itemDelegate());
    ASSERT_NE(delegate, nullptr);
    for (int col : {0, 3}) {
        for (int r = 0; r < s.view.model()->rowCount(); ++r)
            EXPECT_LE(delegate->neededWidth(s.view.model()->index(r, col)), s.view.columnWidth(col)) << col << "," << r;
    }
    EXPECT_GT(s.view.columnWidth(0), delegate->textWidth(QStringLiteral("Sales West"), false))
        << "a child is indented";
    EXPECT_LE(delegate->textWidth(QStringLiteral("22:58:58"), false), s.view.columnWidth(4));
    EXPECT_EQ(s.model.colWidth(2), 150) << "the supervisor's own width";
    EXPECT_FALSE(s.model.colUserWidth(0)) << "a fitted width is not the supervisor's";
    EXPECT_EQ(s.model.colWidth(1), 3000);

    // A column that is wide enough keeps its width.
    s.model.setColWidth(3, 2000);
    s.view.fitColumnsToValues();
    EXPECT_EQ(s.view.columnWidth(3), Twips::toPixels(2000, dpi));

    // A resize by the supervisor makes the width theirs.
    emit s.view.horizontalHeader()->sectionResized(3, s.view.columnWidth(3), 8);
    EXPECT_TRUE(s.model.colUserWidth(3));
    s.view.fitColumnsToValues();
    EXPECT_EQ(s.model.colWidth(3), Twips::fromPixels(8, dpi));
}

TEST(GridView, HiddenRowsAndFoldedChildrenAreNotShown)
{
    Shown s;
    for (int r = 0; r < 5; ++r)
        EXPECT_FALSE(s.view.isRowHidden(r));
    s.model.setRowHidden(3, true);  // Care
    EXPECT_TRUE(s.view.isRowHidden(2));

    s.model.setCollapsed(1, true);  // Sales folds Sales West
    EXPECT_TRUE(s.view.isRowHidden(1));
    EXPECT_FALSE(s.view.isRowHidden(0));
    EXPECT_FALSE(s.view.isRowHidden(4));

    // A click on the fold box opens the node again.
    s.model.setRowHidden(3, false);
    const QRect cell = s.view.visualRect(s.view.model()->index(0, 0));
    QTest::mouseClick(s.view.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 8, cell.center().y()));
    EXPECT_FALSE(s.model.isCollapsed(1));
    EXPECT_FALSE(s.view.isRowHidden(1));
}

TEST(GridView, RowsHiddenAndShownAreLaidOutAgainInBothViews)
{
    Shown s;
    s.view.setFrozenFirstColumn(true);
    QApplication::processEvents();
    auto expectPacked = [&](const std::vector<int>& shown) {
        for (QTableView* v : {static_cast<QTableView*>(&s.view), static_cast<QTableView*>(s.view.frozenView())}) {
            int top = 0;
            for (int r : shown) {
                EXPECT_FALSE(v->isRowHidden(r)) << r;
                EXPECT_EQ(v->rowViewportPosition(r), top) << "row " << r << " lies right below the row shown before it";
                top += v->rowHeight(r);
            }
            EXPECT_EQ(v->verticalHeader()->length(), top);
            EXPECT_EQ(v->rowAt(0), shown.front());
        }
    };
    expectPacked({0, 1, 2, 3, 4});
    // Several rows hidden at once, then some shown again.
    for (int row : {1, 2, 3})
        s.model.setRowHidden(row, true);
    QApplication::processEvents();
    expectPacked({3, 4});
    for (int row : {1, 3})
        s.model.setRowHidden(row, false);
    QApplication::processEvents();
    expectPacked({0, 2, 3, 4});
}

// Many rows hidden and shown at once (a filter's keystroke) are laid out
// as rows hidden one by one: both views packed, the scroll range and the
// picture those of the same rows hidden on a grid one row at a time.
TEST(GridView, ManyRowsHiddenAtOnceAreLaidOutAsOneByOne)
{
    GridModel model;
    model.setFormatString("<Name|>Figure");
    for (int r = 0; r < 300; ++r)
        model.addItem(QStringLiteral("Row %1\t%2").arg(r).arg(r * 3));
    GridView view;
    view.setGrid(&model);
    view.setFrozenFirstColumn(true);
    view.resize(300, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.verticalScrollBar()->setValue(20);
    QApplication::processEvents();
    const auto hidden = [](int r) { return r % 3 != 0 || (r > 40 && r < 120); };
    {
        RedrawGuard batch(model);
        for (int r = 0; r < 300; ++r)
            model.setRowHidden(r + 1, hidden(r));
    }
    QApplication::processEvents();
    GridModel oneByOne;
    oneByOne.setFormatString("<Name|>Figure");
    for (int r = 0; r < 300; ++r)
        oneByOne.addItem(QStringLiteral("Row %1\t%2").arg(r).arg(r * 3));
    GridView reference;
    reference.setGrid(&oneByOne);
    reference.setFrozenFirstColumn(true);
    reference.resize(300, 400);
    reference.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&reference));
    for (int r = 0; r < 300; ++r) {
        oneByOne.setRowHidden(r + 1, hidden(r));
        QApplication::processEvents();
    }
    reference.verticalScrollBar()->setValue(view.verticalScrollBar()->value());
    QApplication::processEvents();
    EXPECT_EQ(view.verticalScrollBar()->maximum(), reference.verticalScrollBar()->maximum());
    for (QTableView* v : {static_cast<QTableView*>(&view), static_cast<QTableView*>(view.frozenView())}) {
        int top = 0;
        for (int r = 0; r < 300; ++r) {
            ASSERT_EQ(v->isRowHidden(r), hidden(r)) << r;
            if (hidden(r))
                continue;
            EXPECT_EQ(v->verticalHeader()->sectionPosition(r), top) << "row " << r;
            top += v->rowHeight(r);
        }
    }
    EXPECT_EQ(view.grab().toImage(), reference.grab().toImage());
}

// Rows that come and go are shown as a whole pass over the grid would show
// them, folded nodes included, in the grid and in its frozen columns.
TEST(GridView, RowsInsertedAndRemovedAreShownAsAWholePassShowsThem)
{
    Shown s;
    s.view.setFrozenFirstColumn(true);
    s.model.setCollapsed(1, true);  // Sales folds Sales West
    GridView whole;                 // worked out whole after every change
    whole.setGrid(&s.model);
    auto expectSame = [&](const char* step) {
        whole.applyRows();
        ASSERT_EQ(s.view.model()->rowCount(), whole.model()->rowCount()) << step;
        for (int r = 0; r < whole.model()->rowCount(); ++r) {
            EXPECT_EQ(s.view.isRowHidden(r), whole.isRowHidden(r)) << step << ", row " << r;
            EXPECT_EQ(s.view.frozenView()->isRowHidden(r), whole.isRowHidden(r)) << step << ", frozen row " << r;
        }
    };
    expectSame("folded");
    EXPECT_TRUE(s.view.isRowHidden(1));
    const struct
    {
        const char* step;
        bool insert;
        int row;
    } steps[] = {
        {"a row between a folded node and its child", true, 2},  // the child now follows the new row
        {"that row gone again", false, 2},
        {"a row inside the folded block", true, 3},
        {"a row before the folded node", true, 1},
        {"the folded node gone", false, 2},
        {"the first row gone", false, 1},
        {"a row at the end", true, -1},
        {"the last row gone", false, -1},
    };
    for (const auto& step : steps) {
        const int row = step.row < 0 ? s.model.Rows() - (step.insert ? 0 : 1) : step.row;
        if (step.insert)
            s.model.addItem(QStringLiteral("New\t\t9\t1\t"), row);
        else
            s.model.removeRow(row);
        expectSame(step.step);
    }
    s.model.setRowHidden(2, true);
    s.model.removeRow(1);
    expectSame("a hidden row moved up");
}

// Cell texts laid out once and kept are drawn to the pixel as the painter
// draws them afresh: every alignment, bold and plain, cut with an ellipsis,
// wider than their cell, accented, and texts the painter must draw itself.
TEST(GridView, KeptTextLayoutsDrawTheSamePictures)
{
    GridModel model;
    model.setFormatString("<Name|>Figure|^Status|<Note");
    const char* rows[] = {
        "Adams, Amy\t1,234\tReady\tDía de pago",
        "Núñez, Íñigo\t-12.5%\tEn pausa\tA & B",
        "Zz\t$ 1,234,567.89\tWrapping Up\tA note far too long to be shown whole in its cell",
        "\t0\t\tN/A",
        "Tab\t00:03:07\tTalking\t2 × 3 ≥ 5",
    };
    for (const char* row : rows)
        model.addItem(QString::fromUtf8(row));
    model.setRowBold(2, true);
    model.setRowBold(4, true);
    model.setColWidth(0, 1500);
    model.setColWidth(1, 700);  // the currency is cut
    model.setColWidth(2, 1400);
    model.setColWidth(3, 1800);
    GridView view;
    view.setGrid(&model);
    view.resize(600, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto* delegate = qobject_cast<GridDelegate*>(view.itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const auto picture = [&] { return view.viewport()->grab().toImage(); };
    delegate->setTextCache(false);
    const QImage afresh = picture();
    delegate->setTextCache(true);
    EXPECT_EQ(picture(), afresh) << "laid out on the first paint";
    EXPECT_EQ(picture(), afresh) << "kept from the first paint";
    view.setBoldCells(true);
    delegate->setTextCache(false);
    const QImage boldAfresh = picture();
    delegate->setTextCache(true);
    picture();
    EXPECT_EQ(picture(), boldAfresh);
    EXPECT_NE(boldAfresh, afresh);
}

// The grid's own painting (its cells, then the grid lines at once) gives the
// table's own pictures to the pixel: the whole grid, parts of it, scrolled
// across and down, alternate rows around hidden ones, hidden columns, cell
// colours, bold rows, the selection and the focus frame, the frozen columns.
TEST(GridView, OwnPaintingMatchesTheTablesOwn)
{
    GridModel model;
    model.setFormatString("<Name|>A|>B|<C|>D|>E");
    for (int r = 0; r < 40; ++r)
        model.addItem(QStringLiteral("Agent %1\t%2\t%3\tText\t%4\t5").arg(r).arg(r * 7).arg(r % 3).arg(r * 11));
    for (int c = 0; c < 6; ++c)
        model.setColWidth(c, 1400);
    model.setRowHidden(3, true);
    model.setRowHidden(9, true);
    model.setRowHidden(10, true);
    model.setColHidden(2, true);
    model.setCurrentRow(5);
    model.setBackColor(7, 3, 0x0000FFFF);
    model.setForeColor(8, 1, 0x000000FF);
    model.setRowBold(12, true);
    GridView view;
    view.setGrid(&model);
    view.setFrozenFirstColumn(true);
    view.resize(420, 260);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QApplication::processEvents();
    const auto pictures = [&](const QRegion& part) {
        QList<QImage> out;
        for (QWidget* w : {view.viewport(), view.frozenView()->viewport()}) {
            QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::magenta);
            w->render(&image, QPoint(), part.isEmpty() ? QRegion(w->rect()) : part);
            out << image;
        }
        return out;
    };
    const auto compare = [&](const char* what, const QRegion& part) {
        view.setOwnPainting(false);
        const QList<QImage> table = pictures(part);
        view.setOwnPainting(true);
        EXPECT_TRUE(pictures(part) == table) << what;
    };
    compare("whole", {});
    compare("one cell", QRegion(QRect(150, 40, 30, 15)));
    compare("two parts", QRegion(QRect(0, 0, 100, 30)) + QRegion(QRect(200, 100, 150, 80)));
    compare("below the last column", QRegion(QRect(0, 0, 420, 260)));
    view.horizontalScrollBar()->setValue(37);
    view.verticalScrollBar()->setValue(6);
    QApplication::processEvents();
    compare("scrolled", {});
    compare("scrolled, a part", QRegion(QRect(90, 20, 70, 70)));
    view.setFocus();
    QApplication::setActiveWindow(&view);
    QApplication::processEvents();
    compare("with the focus", {});
    view.verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    compare("with the focus, at the top", {});
    for (int row : {3, 9, 10})
        model.setRowHidden(row, false);
    view.verticalScrollBar()->setValue(5);
    QApplication::processEvents();
    compare("no row hidden, scrolled", {});
}

TEST(GridView, ColoursAreBgrNumbers)
{
    Shown s;
    s.model.setBackColor(2, 3, 0x000000FF);  // red in the lowest byte
    s.model.setBackColor(4, 3, 0x00FF0000);  // blue
    QApplication::processEvents();
    const QColor red = pixelOfCell(s.view, 2, 3);
    const QColor blue = pixelOfCell(s.view, 4, 3);
    EXPECT_EQ(red, QColor(255, 0, 0));
    EXPECT_EQ(blue, QColor(0, 0, 255));
}

TEST(GridView, CurrentRowFollowsTheGridBothWays)
{
    Shown s;
    s.model.setCurrentRow(3);
    EXPECT_EQ(s.view.currentIndex().row(), 2);
    const QRect cell = s.view.visualRect(s.view.model()->index(3, 2));
    QTest::mouseClick(s.view.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(s.model.currentRow(), 4);
}

TEST(GridView, ColumnMovesAreRequestedNotMadeByTheView)
{
    Shown s;
    s.view.setFirstMovableColumn(3);
    QSignalSpy spy(&s.view, &GridView::columnMoveRequested);
    // A drag of column 4 to position 3: the view undoes it and asks.
    s.view.horizontalHeader()->moveSection(4, 3);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 4);
    EXPECT_EQ(spy.at(0).at(1).toInt(), 3);
    EXPECT_EQ(s.view.horizontalHeader()->visualIndex(4), 4);
    // A fixed leading column stays where it was and nothing is asked.
    s.view.horizontalHeader()->moveSection(0, 4);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(s.view.horizontalHeader()->visualIndex(0), 0);
}

TEST(GridView, GesturesAreReportedWithGridRows)
{
    Shown s;
    QSignalSpy caption(&s.view, &GridView::captionClicked);
    QSignalSpy context(&s.view, &GridView::contextMenuRequested);
    QSignalSpy twice(&s.view, &GridView::cellDoubleClicked);
    QHeaderView* header = s.view.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(3) + 5, header->height() / 2));
    ASSERT_EQ(caption.count(), 1);
    EXPECT_EQ(caption.at(0).at(0).toInt(), 3);

    const QRect cell = s.view.visualRect(s.view.model()->index(2, 3));
    QTest::mouseClick(s.view.viewport(), Qt::RightButton, {}, cell.center());
    ASSERT_EQ(context.count(), 1);
    EXPECT_EQ(context.at(0).at(0).toInt(), 3);
    EXPECT_EQ(s.model.currentRow(), 3);

    QTest::mouseDClick(s.view.viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_GE(twice.count(), 1);
    EXPECT_EQ(twice.last().at(0).toInt(), 3);
}

TEST(GridView, ManyAnimatedGridsAreDestroyedWithoutBlocking)
{
    // Every animated grid listens to the shared blink clock; grids closing
    // (a reloaded main window, a closed details window) must not stall on
    // the clock's connection lock, whatever their addresses.
    std::vector<std::unique_ptr<GridView>> grids;
    for (int i = 0; i < 1000; ++i) {
        grids.push_back(std::make_unique<GridView>());
        grids.back()->setAnimatedPictures(true);
    }
    grids.clear();
    // The clock still runs for a grid that comes later.
    GridView late;
    late.setAnimatedPictures(true);
    QSignalSpy blink(&StateIcons::instance(), &StateIcons::flashed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return blink.count() > 0; }, 10000));
}
