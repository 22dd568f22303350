// The Lines view with its drop-down line actions, the call colours and the
// colours dialog, and the hide-zero options.
#include "base/Texts.h"
#include "events/DialHistoryCrc.h"
#include "events/LinesCalls.h"
#include "model/clsLines.h"
#include "model/clsProjects.h"
#include "state/ConsoleState.h"
#include "ui/frmColors.h"
#include "ui/frmControl.h"
#include "ui/ViewPanels.h"
#include "ui/widgets/GridView.h"

#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Fixture without a server: the state is filled by hand with one campaign and three lines, the
// window is built on it, and LinesCalls then fills the grids the window shows. The window holds a
// reference to `state`, so it is destroyed first.
class LinesColors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests compare with English literals such as "[Clear]", so the language is fixed
        // before any caption is built.
        Texts::setLanguageBase(Texts::EnglishBase);
        state.subSystemId = 1;
        // With these values Sales counts as a running campaign, which the drop-down test expects
        // to be offered.
        auto campaign = std::make_unique<clsProject>();
        campaign->setProjectID(10);
        campaign->setProjectName(QStringLiteral("Sales"));
        campaign->setState(4);
        campaign->setSubSystemID(1);
        campaign->setActive(true);
        state.mobjProjects.Add(std::move(campaign));
        addLine(1, 0, 10, 2);
        addLine(2, 0, 0, 0);
        addLine(25, 2, 0, 1);
        window = std::make_unique<frmControl>(state);
        window->resize(1100, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        LinesCalls lines(state);
        // The grids must be set up before ShowLines writes the lines into them.
        lines.InitCallGrids();
        lines.ShowLines();
    }
    void TearDown() override { window.reset(); }

    void addLine(int number, int type, qint32 campaign, int lineState)
    {
        auto line = std::make_unique<clsLine>();
        line->setLine(qint16(number));
        line->setLineType(type);
        line->setProjectID(campaign);
        line->setState(lineState);
        state.lines.Add(std::move(line));
    }

    ConsoleState state;
    std::unique_ptr<frmControl> window;
};

}  // namespace

TEST_F(LinesColors, LineGridsAppearSideBySideInTheViewPort)
{
    // A grid holds 24 lines and the highest line number decides how many grids there are: three
    // lines exist, but number 25 needs a second grid.
    ASSERT_EQ(window->lineGrids().size(), 2u);  // lines 1 to 25
    window->showView(Navigation::LinesView);
    GridView* first = window->lineGrids()[0];
    GridView* second = window->lineGrids()[1];
    EXPECT_LT(first->geometry().right(), second->geometry().left());
    EXPECT_EQ(first->model()->index(0, 1).data().toString(), "Sales");
    // Line 25 is the first row of the second grid.
    EXPECT_EQ(second->model()->index(0, 0).data().toString(), "25");
    EXPECT_EQ(second->model()->index(0, 1).data().toString(), text(6231));  // an agent line that is down
}

TEST_F(LinesColors, AClickOnALineOffersItsActions)
{
    window->showView(Navigation::LinesView);
    GridView* grid = window->lineGrids()[0];
    // Looks the list up afresh on each call, as every edit makes its own; no list gives no texts.
    auto offered = [this] {
        QStringList texts;
        if (QMenu* list = window->lineDropDown())
            for (QAction* a : list->actions())
                texts << a->text();
        return texts;
    };
    // Line 1 is assigned to a campaign: clear it, or move it to a running campaign.
    window->editLine(0, 1);
    EXPECT_EQ(offered(), (QStringList{"[Clear]", "Sales"}));

    // An idle line offers the running campaigns; the choice is shown (and sent).
    window->editLine(0, 2);
    ASSERT_EQ(offered(), (QStringList{"Sales"}));
    window->lineDropDown()->actions().value(0)->trigger();
    EXPECT_EQ(grid->model()->index(1, 1).data().toString(), "Sales");
    window->lineDropDown()->close();
    QApplication::processEvents();

    // A click on a row starts the edit.
    const QRect cell = grid->visualRect(grid->model()->index(0, 1));
    // Item views take mouse events on their viewport, and visualRect gives viewport coordinates.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(offered(), (QStringList{"[Clear]", "Sales"}));
    window->lineDropDown()->close();
    QApplication::processEvents();

    // In View Only mode no list is offered.
    state.settings.securityMode = 2;
    window->editLine(0, 1);
    // Holds only because the earlier list was closed and its events processed; a leftover list
    // would be found here.
    EXPECT_EQ(window->lineDropDown(), nullptr);
}

TEST_F(LinesColors, ColourDialogAppliesToTheCallGridsAndTheKey)
{
    // Puts a live call in row 1 of the first call grid, so that Apply has a row to recolour.
    LinesCalls(state).AddToCallGrid(1001, QStringLiteral("\tOB\t09:00:00\t6175550100\tDialing"), 1);
    window->showColors();
    frmColors* dialog = window->colorsDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), text(4500));
    EXPECT_FALSE(dialog->applyButton()->isEnabled());
    EXPECT_EQ(dialog->callSample().Rows(), 6);
    EXPECT_EQ(dialog->callSample().text(2, 4), text(4513));
    EXPECT_EQ(dialog->lineSample().text(3, 1), text(4522));

    // The same colour again changes nothing.
    const quint32 outboundBack = state.gridColors.callBack[1];
    // Row 0 of the sample holds the captions, so row 2 edits entry 1 of the colour table.
    dialog->callSample().setCurrentRow(2);
    // The picker stands in for the modal colour dialog. Handing back the initial colour acts as a
    // choice without a change.
    dialog->setPicker([&](const QColor& initial, QWidget*) { return initial; });
    dialog->changeColor(frmColors::Sample::Calls, false);
    EXPECT_FALSE(dialog->applyButton()->isEnabled());

    dialog->setPicker([](const QColor&, QWidget*) { return QColor(10, 20, 30); });
    dialog->changeColor(frmColors::Sample::Calls, false);
    EXPECT_TRUE(dialog->applyButton()->isEnabled());
    // Colours are stored with red in the lowest byte: 10, 20, 30 are 0A, 14, 1E and give
    // 0x001E140A.
    EXPECT_EQ(dialog->callSample().backColor(2, 4), 0x001E140Au);
    EXPECT_EQ(state.gridColors.callBack[1], outboundBack);  // not before Apply

    dialog->applyButton()->click();
    EXPECT_FALSE(dialog->applyButton()->isEnabled());
    EXPECT_EQ(state.gridColors.callBack[1], 0x001E140Au);
    // Apply has to reach the stored table, the rows already in the grid and the colour key in the
    // window.
    EXPECT_EQ(state.grdActiveCalls[0].backColor(1, 0), 0x001E140Au);
    EXPECT_EQ(window->callsPanel()->sample(1)->palette().color(QPalette::Window), QColor(10, 20, 30));
    dialog->close();
}

TEST_F(LinesColors, CancelLeavesTheTablesAlone)
{
    window->showColors();
    frmColors* dialog = window->colorsDialog();
    // A copy, not a reference, so that later changes to the state would show up in the comparison.
    const GridColorTables before = state.gridColors;
    dialog->lineSample().setCurrentRow(1);
    dialog->setPicker([](const QColor&, QWidget*) { return QColor(200, 0, 0); });
    // The last argument picks the text colour when true and the background when false. Red 200 is
    // C8 in the lowest byte.
    dialog->changeColor(frmColors::Sample::Lines, true);
    EXPECT_EQ(dialog->lineSample().foreColor(1, 1), 0x000000C8u);
    dialog->reject();
    EXPECT_EQ(state.gridColors.lineFore, before.lineFore);
    // The line grid must still be painted from the old table: row 1 uses entry 0.
    EXPECT_EQ(state.grdLines[0]->foreColor(1, 1), std::optional<quint32>(before.lineFore[0]));
}

TEST_F(LinesColors, HideZeroOptionsFlipAndRefilter)
{
    DialHistoryCrc views(state);
    views.InitHistoryGrid();
    // A campaign whose figures are all zero, the case the option hides.
    views.UpdateHistoryGrid(10, QStringLiteral("10\tSales\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0"));
    GridView* history = window->historyGrid();
    ASSERT_EQ(history->model()->rowCount(), 1);
    // The row stays in the model and is hidden in the view alone, so switching the option shows it
    // again without new data from the server.
    EXPECT_TRUE(history->isRowHidden(0));
    QAction* option = window->menus().hideZeroHistory;
    EXPECT_TRUE(option->isChecked());
    option->trigger();
    EXPECT_FALSE(option->isChecked());
    EXPECT_FALSE(state.hideZeroHistory);
    EXPECT_FALSE(history->isRowHidden(0));
}
