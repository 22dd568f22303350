// The supervisor's commands through the real main window against
// broadcaster-sim: starting, pausing and stopping a campaign, logging an
// agent off, terminating a call and dragging campaigns from the list into
// the grids, each seen in the views when the simulated centre answers.
#include "support/SessionFixture.h"
#include "support/NamedControls.h"
#include "support/SimProcess.h"

#include "commands/CampaignDrop.h"
#include "commands/CommandHost.h"
#include "ui/CampaignDragDrop.h"
#include "commands/ProjectTimersGrid.h"
#include "ui/frmControl.h"
#include "ui/frmAddDNC.h"
#include "ui/frmAddDialRec.h"
#include "ui/frmAltDetails.h"
#include "ui/frmDialUpdate.h"
#include "ui/frmProjectInfo.h"
#include "ui/frmTimeZone.h"
#include "ui/ViewPanels.h"
#include "ui/widgets/GridView.h"
#include "views/AgentFields.h"
#include "views/AgentGridModel.h"
#include "views/CampaignGrids.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTableView>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using CampaignDrop::Place;
using namespace CampaignGrids;

// The scripted user with a real main window whose commands are attached;
// every Yes/No question is answered Yes.
class CommandsUi : public ScriptedUi
{
public:
    // Runs while the console loads, when its state and command host already exist. The window is
    // built on that state, and the commands are attached before it is first shown.
    void mainWindowLoading(Console& console) override
    {
        ScriptedUi::mainWindowLoading(console);
        window = std::make_unique<frmControl>(console.state());
        // The window is the receiver, so Qt drops the connection by itself when the window is
        // destroyed.
        QObject::connect(&console, &Console::fitCampaignColumnsRequested, window.get(),
                         &frmControl::FitLoadedGrids);
        // Links the buttons and menu items to the console's commands, through which the tests'
        // clicks reach the simulated server.
        window->attachCommands(console.commandHost());
    }
    void showMainWindow(bool maximized) override
    {
        ScriptedUi::showMainWindow(maximized);
        if (window)
            window->show();
    }
    // The base class is still called, because the tests read the boxes it records in `boxes`. Its
    // answer is dropped and replaced by the one below.
    MessageResult messageBox(const QString& text, const QString& title, MessageIcon icon,
                             MessageButtons buttons) override
    {
        ScriptedUi::messageBox(text, title, icon, buttons);
        // Both Yes/No forms give Yes, even the one whose default is No. Any other set of buttons
        // gives Ok.
        return buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoDefaultNo ? MessageResult::Yes
                                                                                               : MessageResult::Ok;
    }
    // The window is hidden but kept, since the fixture still refers to it. TearDown destroys it.
    void unloadWindows() override
    {
        ScriptedUi::unloadWindows();
        if (window)
            window->hide();
    }
    std::unique_ptr<frmControl> window;
};

// Each test gets its own simulator process and a console that logs on to it. A test clicks in the
// real window, the command goes to the simulator, and the answer comes back into ConsoleState and
// its grids. Because the answers arrive later, results are awaited with qWaitFor, which keeps the
// event loop running.
class CommandsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the store is prepared first, then the simulator is started, and only
        // then is its address known and can be written for the console to connect to.
        clearStoreForEnglishAutoConnect();
        // Speed 1 is real time, so 30 shortens the waits for agents, calls and dialled records.
        ASSERT_TRUE(sim.start({QStringLiteral("--speed"), QStringLiteral("30")})) << sim.error().toStdString();
        Settings::set<Settings::Key::BCServer>(sim.address());
        ui = std::make_unique<CommandsUi>();
        startup = std::make_unique<Startup>(*ui, SessionTimings::fast(5));
        // The entry must succeed and must also have created the window through mainWindowLoading,
        // as every test uses it.
        ASSERT_TRUE(startup->entry() && ui->window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ui->window.get()));
    }
    // Runs even when SetUp stopped at a failed assertion, so each pointer is checked before use.
    // The window goes before Startup, whose console owns the state it shows, and the user
    // interface goes last because Startup was given a reference to it.
    void TearDown() override
    {
        // A session that has already ended is not closed a second time.
        if (startup && startup->console() && !startup->hasEnded())
            startup->console()->close();
        if (ui)
            ui->window.reset();
        startup.reset();
        ui.reset();
    }
    frmControl& window() { return *ui->window; }
    ConsoleState& state() { return startup->console()->state(); }
    // Gives the grid row of a campaign, searching from row 1 to pass over the caption row, or -1
    // when the campaign is not in that grid. Callers test for > 0. The view's model has no caption
    // row, so there the same campaign is one row higher.
    int rowOf(int grid, qint32 id) const
    {
        const GridModel& g = startup->console()->state().grdProjects[size_t(grid)];
        return g.findRow(QString::number(id), IdCol, 1);
    }
    // The campaign must be known to the console, as the result of Find is used without a check.
    int campaignState(qint32 id) { return state().mobjProjects.Find(id)->State(); }
    // Names the state picture in the first campaign grid. A campaign without a row gives an empty
    // string, so a wait can poll this before the row exists.
    QString picture(qint32 id)
    {
        const int row = rowOf(0, id);
        return row < 0 ? QString() : state().grdProjects[0].picture(row, StateCol);
    }
    // A right-button press on a grid row, as the mouse gives it (on its
    // first shown cell, or the first shown one with a text).
    static void rightClick(GridView* grid, int gridRow, bool onText = false)
    {
        int col = grid->firstVisibleColumn();
        // Callers pass grid rows, which include the fixed ones. With one fixed row, grid row 1 is
        // model row 0.
        const int modelRow = gridRow - grid->fixedRows();
        // Without onText the loop ends at once and the first visible column stands. With it,
        // hidden columns and empty cells are passed over, and a row without any text falls back to
        // the first visible column.
        for (int c = col; onText && c < grid->model()->columnCount(); ++c) {
            if (!grid->isColumnHidden(c) && !grid->model()->index(modelRow, c).data().toString().isEmpty()) {
                col = c;
                break;
            }
        }
        const QModelIndex cell = grid->model()->index(modelRow, col);
        // Must come before visualRect, which gives the position within the viewport as it is
        // scrolled now. A row out of sight would otherwise be pressed outside the viewport.
        grid->scrollTo(cell);
        // A press without a release is enough, as the menus open on the press.
        QTest::mousePress(grid->viewport(), Qt::RightButton, {}, grid->visualRect(cell).center());
    }
    static void closePopups()
    {
        // Repeated because closing one pop-up can leave another one active beneath it.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
    // A campaign dragged from the list and dropped at `pos` of a grid.
    // (`on`: the part of the grid it lands on, its rows by default.)
    void dropFromList(qint32 campaign, GridView* grid, const QPoint& pos, QWidget* on = nullptr)
    {
        QListView* list = window().campaignList();
        // The dragged data names just the place the drag began, not the campaign. The drop takes
        // the campaign from the list's current item, so it has to be set first.
        list->setCurrentIndex(state().lstCampaigns.index(state().lstCampaigns.findData(campaign)));
        QMimeData data;
        data.setData(QLatin1String(CampaignDragDrop::MimeType), QByteArray::number(int(Place::List)));
        QWidget* target = on ? on : grid->viewport();
        // The drag enters the grid (which makes it the drop target), then drops.
        QDragEnterEvent enter(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // A failure here leaves this helper but not the calling test, which then fails at its own
        // wait for the result.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(pos), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Delivered directly, so the drop has been handled on return. Its effect in the grids
        // comes with the server's answer, which the caller awaits.
        QApplication::sendEvent(target, &drop);
    }
    // The pop-up the mouse's right button asks of the campaign list at `pos`.
    void listMenuAt(const QPoint& pos)
    {
        QListView* list = window().campaignList();
        // Just the context menu event is sent, without a mouse press before it, so the view has no
        // press with which to move its selection.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, pos, list->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(list->viewport(), &menu);
    }

    // Declared first and so destroyed last: the simulator outlives the console connected to it.
    SimProcess sim;
    std::unique_ptr<CommandsUi> ui;
    std::unique_ptr<Startup> startup;
};

TEST_F(CommandsWindow, StartPauseAndStopACampaign)
{
    // Holiday Promo (8) is loaded, not running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowOf(0, 8) > 0; }, 20000));
    // The three buttons act on the selected campaign, and their enabled state follows it.
    window().projectsGrid(0)->selectGridRow(rowOf(0, 8));
    QPushButton* start = window().campaignsPanel()->startButton();
    QPushButton* pause = window().campaignsPanel()->pauseButton();
    QPushButton* stop = window().campaignsPanel()->stopButton();
    ASSERT_TRUE(start->isEnabled());
    EXPECT_FALSE(pause->isEnabled());
    EXPECT_EQ(start->accessibleName(), "Start Campaign");

    QTest::mouseClick(start, Qt::LeftButton);
    // The picture changes when the server's answer arrives, not on the click. Green goes with
    // state 4, running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture(8) == QLatin1String("Green"); }, 20000)) << picture(8).toStdString();
    EXPECT_EQ(campaignState(8), 4);
    EXPECT_TRUE(pause->isEnabled());
    EXPECT_FALSE(start->isEnabled());

    QTest::mouseClick(pause, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture(8) == QLatin1String("Yellow"); }, 20000));
    // A paused campaign can go on or be stopped, so both buttons are on.
    EXPECT_TRUE(start->isEnabled() && stop->isEnabled());

    QTest::mouseClick(stop, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture(8) == QLatin1String("Red"); }, 20000));
    // Red goes with state 3, stopped. There is nothing left to stop, so that button is off.
    EXPECT_EQ(campaignState(8), 3);
    EXPECT_FALSE(stop->isEnabled());
}

TEST_F(CommandsWindow, ParametersChangedInTheDialogComeBackWhenItReopens)
{
    // Holiday Promo (8), selected in grid 0; its menu offers Parameters as the default item.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowOf(0, 8) > 0; }, 20000));
    window().projectsGrid(0)->selectGridRow(rowOf(0, 8));
    // Opening the menu brings its items up to date for this row. The action stays usable after the
    // pop-up is closed and is triggered directly from then on.
    rightClick(window().projectsGrid(0), rowOf(0, 8));
    QAction* parameters = window().menus().grdParameters;
    ASSERT_TRUE(parameters->isVisible() && parameters->isEnabled());
    closePopups();

    // Returns null when the dialog is absent or does not appear, because a fatal assertion cannot
    // be used in a lambda that returns a value. The caller asserts on the pointer.
    const auto open = [&]() -> frmProjectInfo* {
        parameters->trigger();
        frmProjectInfo* dialog = window().projectInfoWindow();
        if (!dialog || !QTest::qWaitForWindowExposed(dialog))
            return nullptr;
        return dialog;
    };
    frmProjectInfo* dialog = open();
    ASSERT_TRUE(dialog);
    // The mark for a parameters request under way is cleared again by the time the dialog is up.
    EXPECT_FALSE(state().campaignBusy.parameters);
    EXPECT_FALSE(dialog->cmdApply()->isEnabled());
    EXPECT_EQ(dialog->findChild<QLineEdit*>("txtName")->text(), "Holiday Promo");
    EXPECT_EQ(dialog->tabs()->count(), 9);
    expectNamedControls(dialog);

    // A faster pacing and a new timer, then OK.
    dialog->tabs()->setCurrentIndex(frmProjectInfo::PacingTab);
    dialog->sldPacing()->setFocus();
    const int before = dialog->sldPacing()->value();
    // The target must differ from the present value, or there would be no change to apply. 150
    // becomes 140, anything else becomes 150, and the label then reads 40% or 50%.
    const int target = before == 150 ? 140 : 150;
    dialog->sldPacing()->setValue(target);
    EXPECT_EQ(dialog->lblPacing()->text(), QStringLiteral("%1% faster than normal.").arg(target - 100));
    EXPECT_TRUE(dialog->cmdApply()->isEnabled());
    QAbstractItemModel* timers = dialog->grdTimers()->model();
    // The last row is the blank one for a new timer. Filling it in turns it into a timer and adds
    // a new blank row below.
    const int timerRows = timers->rowCount();
    ASSERT_TRUE(timers->setData(timers->index(timerRows - 1, ProjectTimersGrid::StartCol), "09:00 AM"));
    ASSERT_TRUE(timers->setData(timers->index(timerRows - 1, ProjectTimersGrid::StopCol), "05:00 PM"));
    QTest::mouseClick(dialog->cmdOK(), Qt::LeftButton);
    // No box means that the values were accepted. The text after << is evaluated just on failure,
    // so front() is not called on an empty list.
    EXPECT_TRUE(ui->boxes.empty()) << ui->boxes.front().text.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window().projectInfoWindow() == nullptr; }, 10000));

    // Reopened: the server's answer holds the new values.
    dialog = open();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->sldPacing()->value(), target);
    EXPECT_EQ(dialog->lblPacing()->text(), QStringLiteral("%1% faster than normal.").arg(target - 100));
    // Taken again from the new dialog, since the old model went with the closed one.
    timers = dialog->grdTimers()->model();
    // One timer more: 3 rows before, blank one included, are 4 now.
    ASSERT_EQ(timers->rowCount(), timerRows + 1);
    bool found = false;
    // Stops before the last row, which is the blank one. The new timer may come back at any
    // position, so all the others are searched.
    for (int row = 0; row < timers->rowCount() - 1; ++row)
        found = found || (timers->index(row, ProjectTimersGrid::StartCol).data().toString() == "09:00 AM"
                          && timers->index(row, ProjectTimersGrid::StopCol).data().toString() == "05:00 PM");
    EXPECT_TRUE(found);
    // Values just loaded from the server do not count as a change.
    EXPECT_FALSE(dialog->cmdApply()->isEnabled());
    QTest::mouseClick(dialog->cmdClose(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window().projectInfoWindow() == nullptr; }, 10000));
}

TEST_F(CommandsWindow, LogOffMovesTheAgentToTheInactiveList)
{
    AgentGridModel& grid = state().grdActiveAgents;
    // Finds the first shown agent whose status is Ready, or gives -1. Rows hidden by a filter are
    // passed over because they cannot be clicked.
    const auto readyRow = [&] {
        const int statusCol = grid.colIndex(AgentFields::caption(AgentFields::Status));
        for (int row = AgentGridModel::FirstAgentRow; row < grid.Rows(); ++row)
            if (!grid.rowHidden(row) && grid.text(row, statusCol) == QLatin1String("Ready"))
                return row;
        return -1;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return readyRow() > 0; }, 30000));
    window().showView(Navigation::ActiveAgentsView);
    const int row = readyRow();
    // The agent is remembered by id, as its row can shift while the centre keeps sending updates.
    const qint32 agent = grid.agentAt(row)->AgentID();
    rightClick(window().activeAgentsGrid(), row);
    // The right press selected the agent, and the log-off command works on that selection.
    EXPECT_EQ(grid.selectedAgents(), QList<qint32>{agent});
    QAction* logOff = window().menus().logOff;
    ASSERT_TRUE(logOff->isEnabled());
    closePopups();
    logOff->trigger();
    // The agent has to arrive in one list and be gone from the other, so it is not shown twice.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().mobjInactiveAgents.Find(agent) != nullptr; }, 30000));
    EXPECT_EQ(state().mobjActiveAgents.Find(agent), nullptr);
}

TEST_F(CommandsWindow, TerminateEndsTheCall)
{
    // Searches both call grids for the first row with a text in column 0. The grid's number is
    // handed back through the reference parameter, and it is valid just when the returned row is
    // above 0: after a search without result it stands at 2.
    const auto callRow = [&](int& grid) {
        for (grid = 0; grid < 2; ++grid) {
            const GridModel& g = state().grdActiveCalls[size_t(grid)];
            for (int row = 1; row < g.Rows(); ++row)
                if (!g.text(row, 0).isEmpty())
                    return row;
        }
        return -1;
    };
    int index = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return callRow(index) > 0; }, 30000));
    window().showView(Navigation::ActiveCallsView);
    const int row = callRow(index);
    // The call is remembered by its text, because rows move up as other calls end.
    const QString call = state().grdActiveCalls[size_t(index)].text(row, 0);
    // The press must land on a cell with text, as one on an empty cell opens no menu.
    rightClick(window().callsGrid(index), row, /*onText=*/true);
    // The window notes which of the two grids the menu was opened on, so that Terminate looks up
    // its call there.
    EXPECT_EQ(state().callMenuGrid, index);
    EXPECT_EQ(QApplication::activePopupWidget(), window().menus().callMenu);
    closePopups();
    ASSERT_TRUE(window().menus().terminate->isEnabled());
    window().menus().terminate->trigger();
    // Looks in both grids, so a call that merely moved from one to the other still counts as
    // shown.
    const auto shown = [&] {
        for (const GridModel& g : state().grdActiveCalls)
            if (g.findRow(call, 0, 1) > 0)
                return true;
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown(); }, 20000));
    // The one box is the question before it, answered Yes.
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_TRUE(ui->boxes[0].text.startsWith(QStringLiteral("Terminate call ") + call)) << ui->boxes[0].text.toStdString();
}

TEST_F(CommandsWindow, DraggingCampaignsFromTheListIntoTheGrids)
{
    // The campaign to drag and the later parent row load independently, so both are awaited.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().lstCampaigns.findData(10) >= 0 && rowOf(0, 1) > 0; }, 20000));
    GridView* grid = window().projectsGrid(0);
    // On the last row: Insurance Follow-up (10) becomes a campaign of its own.
    const QModelIndex last = grid->model()->index(grid->model()->rowCount() - 1, 0);
    // The drop position comes from visualRect, so the row has to be scrolled into view first.
    grid->scrollTo(last);
    dropFromList(10, grid, grid->visualRect(last).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowOf(0, 10) > 0; }, 20000));
    // A campaign of its own carries its id in KeyCol, a child row carries 0. This tells the two
    // kinds of drop apart.
    EXPECT_EQ(state().grdProjects[0].text(rowOf(0, 10), KeyCol), "10");
    // findData gives a negative value when the campaign is no longer in the list.
    EXPECT_LT(state().lstCampaigns.findData(10), 0);

    // On Spring Renewals' row: Donor Outreach (11) joins its group.
    const QModelIndex parentCell = grid->model()->index(rowOf(0, 1) - 1, 0);
    grid->scrollTo(parentCell);
    const QRect parent = grid->visualRect(parentCell);
    dropFromList(11, grid, parent.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowOf(0, 11) > 0; }, 20000));
    EXPECT_EQ(state().grdProjects[0].text(rowOf(0, 11), KeyCol), "0") << "a child row";
    // The group shows in the campaign's own data as well: its parent is campaign 1.
    EXPECT_EQ(state().mobjProjects.Find(11)->ParentID(), 1);
}

TEST_F(CommandsWindow, PopUpsAndDropsFollowTheSelectionTheCellsAndTheCaptionRow)
{
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return state().lstCampaigns.findData(10) >= 0 && state().lstCampaigns.findData(11) >= 0 && rowOf(0, 1) > 0;
    }, 20000));
    EXPECT_EQ(state().lstCampaigns.itemText(0), "Donor Outreach") << "sorted by name";

    // The list's menu is for the selected item, wherever the pointer is; it moves no selection.
    QListView* list = window().campaignList();
    list->setCurrentIndex(state().lstCampaigns.index(state().lstCampaigns.findData(11)));
    const QRect other = list->visualRect(state().lstCampaigns.index(state().lstCampaigns.findData(10)));
    // One position is over a different item, the other near the bottom edge of the list. Both must
    // give the menu for campaign 11 and leave it selected.
    for (const QPoint& pos : {QPoint(other.center()), QPoint(5, list->viewport()->height() - 3)}) {
        listMenuAt(pos);
        EXPECT_EQ(QApplication::activePopupWidget(), window().menus().campaigns);
        EXPECT_TRUE(window().menus().lstParameters->isVisible());
        EXPECT_EQ(state().lstCampaigns.itemData(state().lstCampaigns.currentIndex()), 11);
        closePopups();
    }
    // The view's selection and the list model's current index are separate, so both are cleared to
    // leave nothing selected.
    list->clearSelection();
    state().lstCampaigns.setCurrentIndex(-1);
    listMenuAt(other.center());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "nothing selected: no menu";

    // A right press over an empty cell (grid 0's closing row, below the calls) moves no row and opens nothing.
    GridView* grid0 = window().projectsGrid(0);
    grid0->selectGridRow(rowOf(0, 1));
    const int lastRow = grid0->model()->rowCount() - 1;
    // Makes sure that the closing row really is empty, or the check for no menu would prove
    // nothing.
    ASSERT_TRUE(grid0->model()->index(lastRow, 0).data().toString().isEmpty());
    // rightClick expects a grid row and takes the fixed rows off again, so they are added to the
    // model row here.
    rightClick(grid0, lastRow + grid0->fixedRows());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(state().grdProjects[0].currentRow(), rowOf(0, 1));
    closePopups();
    GridView* calls = window().callsGrid(0);
    window().showView(Navigation::ActiveCallsView);
    // Pressed 3 pixels above the lower edge, where no call is expected.
    QTest::mousePress(calls->viewport(), Qt::RightButton, {}, QPoint(5, calls->viewport()->height() - 3));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    closePopups();
    window().showView(Navigation::CampaignsView);

    // A drop on the caption row counts as one on the first row: a child of its campaign.
    const qint32 first = state().grdProjects[0].text(1, IdCol).toInt();
    const QHeaderView* header = grid0->horizontalHeader();
    // The header is a widget of its own, so the event goes to it and the position is in its
    // coordinates, not the viewport's.
    dropFromList(10, grid0, QPoint(header->width() / 2, header->height() / 2), grid0->horizontalHeader());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowOf(0, 10) > 0; }, 20000));
    // The parent is the campaign that stood in grid row 1 before the drop. It is read beforehand
    // because the drop rearranges the rows.
    EXPECT_EQ(state().mobjProjects.Find(10)->ParentID(), first);
}

TEST_F(CommandsWindow, AListDoubleClickOpensParametersWithTheAlternateDetailsAndTheTimersDelete)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().loadComplete && state().lstCampaigns.findData(11) >= 0; }, 20000));
    QListView* list = window().campaignList();
    const QModelIndex item = state().lstCampaigns.index(state().lstCampaigns.findData(11));
    list->setCurrentIndex(item);
    // As the mouse gives a double-click: a click, then the second press as a double-click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    frmProjectInfo* dialog = nullptr;
    // The dialog opens once the server has answered, so the pointer is fetched again on each poll.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        dialog = window().projectInfoWindow();
        return dialog && dialog->isVisible();
    }, 20000));
    EXPECT_EQ(dialog->findChild<QLineEdit*>("txtName")->text(), "Donor Outreach");
    EXPECT_FALSE(dialog->cmdApply()->isEnabled());

    // The alternate details: OK copies the choice back and enables Apply.
    dialog->tabs()->setCurrentIndex(frmProjectInfo::RecordsTab);
    auto* useAlts = dialog->findChild<QCheckBox*>("chkUseAlts");
    ASSERT_TRUE(useAlts);
    // Clicked just when unchecked, as a click would otherwise switch it off. The position 4 pixels
    // from the left hits the box itself even if the control is wider than its text.
    if (!useAlts->isChecked())
        QTest::mouseClick(useAlts, Qt::LeftButton, {}, QPoint(4, useAlts->height() / 2));
    ASSERT_TRUE(dialog->cmdDetails()->isEnabled());
    // Returns null if the window does not come up, for the caller to assert on.
    const auto openDetails = [&]() -> frmAltDetails* {
        QTest::mouseClick(dialog->cmdDetails(), Qt::LeftButton);
        frmAltDetails* details = dialog->altDetails();
        return details && QTest::qWaitForWindowExposed(details) ? details : nullptr;
    };
    frmAltDetails* details = openDetails();
    ASSERT_TRUE(details);
    // Picks an option other than the present one, so that OK has a change to take over: 1 becomes
    // 2, anything else becomes 1.
    const int chosen = details->option() == 1 ? 2 : 1;
    details->optAlt(chosen)->setChecked(true);
    QTest::mouseClick(details->cmdOK(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->altDetails() == nullptr || !dialog->altDetails()->isVisible(); },
                                10000));
    EXPECT_TRUE(dialog->cmdApply()->isEnabled());
    // Cancel discards: the next opening shows what OK took.
    details = openDetails();
    ASSERT_TRUE(details);
    EXPECT_EQ(details->option(), chosen);
    // Option 0 differs from the chosen 1 or 2, so if Cancel kept it, the next opening would show
    // it.
    details->optAlt(0)->setChecked(true);
    QTest::mouseClick(details->cmdCancel(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->altDetails() == nullptr || !dialog->altDetails()->isVisible(); },
                                10000));
    details = openDetails();
    ASSERT_TRUE(details);
    EXPECT_EQ(details->option(), chosen);
    QTest::mouseClick(details->cmdCancel(), Qt::LeftButton);

    // Delete on a row of the timers grid takes the timer out.
    dialog->tabs()->setCurrentIndex(frmProjectInfo::TimersTab);
    QTableView* timersView = dialog->grdTimers();
    QAbstractItemModel* timers = timersView->model();
    const int rows = timers->rowCount();
    // Filling the blank last row makes it a timer at rows - 1 and adds a new blank one after it.
    // With 3 rows at first there are 4 now, and 3 again after the deletion.
    ASSERT_TRUE(timers->setData(timers->index(rows - 1, ProjectTimersGrid::StartCol), "08:00 AM"));
    ASSERT_TRUE(timers->setData(timers->index(rows - 1, ProjectTimersGrid::StopCol), "11:00 AM"));
    ASSERT_EQ(timers->rowCount(), rows + 1);
    // The key goes to the grid and acts on its current row, so focus and current index are set
    // first.
    timersView->setFocus();
    timersView->setCurrentIndex(timers->index(rows - 1, ProjectTimersGrid::StartCol));
    QTest::keyClick(timersView, Qt::Key_Delete);
    EXPECT_EQ(timers->rowCount(), rows);
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window().projectInfoWindow() == nullptr; }, 10000));
}

TEST_F(CommandsWindow, UnloadingACampaignByDraggingItFromAGridToTheList)
{
    // Holiday Promo (8) is loaded and not running: it may leave the grids.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowOf(0, 8) > 0; }, 20000));
    // The drag data says only that it began in grid 0. The campaign to unload is that grid's
    // selected row.
    window().projectsGrid(0)->selectGridRow(rowOf(0, 8));
    QListView* list = window().campaignList();
    QMimeData data;
    data.setData(QLatin1String(CampaignDragDrop::MimeType), QByteArray::number(int(Place::Grid0)));
    const QPoint pos(10, 10);
    QDragEnterEvent enter(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(pos), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Sent to the list's viewport, the same target that accepted the drag before.
    QApplication::sendEvent(list->viewport(), &drop);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().lstCampaigns.findData(8) >= 0; }, 20000));
    // Unloading takes the row out of the grid, but the campaign stays known to the console with
    // state 0.
    EXPECT_EQ(rowOf(0, 8), -1);
    EXPECT_EQ(state().mobjProjects.Find(8)->State(), 0);
}

TEST_F(CommandsWindow, AgentDialTableAndIvrPopUpsAndADialTableDoubleClick)
{
    // An agent of the active list logged on to a running campaign through its pop-up.
    AgentGridModel& agents = state().grdActiveAgents;
    // In this condition the first 4 is the campaign's id and the second the running state. Just a
    // running campaign is offered in the agent menu.
    ASSERT_TRUE(QTest::qWaitFor([&] { return agents.Rows() > AgentGridModel::FirstAgentRow && campaignState(4) == 4; },
                                30000));
    window().showView(Navigation::ActiveAgentsView);
    const int row = AgentGridModel::FirstAgentRow;
    const QString login = agents.text(row, agents.colIndex(AgentFields::caption(AgentFields::Login)));
    rightClick(window().activeAgentsGrid(), row);
    ASSERT_EQ(QApplication::activePopupWidget(), window().menus().agentCommands);
    QAction* careItem = nullptr;
    // Each item carries its campaign's id as data, so the item is found without relying on its
    // text or position.
    for (QAction* item : window().menus().campaignItems)
        if (item->data().toInt() == 4)
            careItem = item;
    ASSERT_TRUE(careItem) << "Customer Care runs";
    closePopups();
    // The count before is also the index of the next entry: with 12 lines logged, the new one is
    // at index 12.
    const int logged = state().logs.lstErrors()->rowCount();
    careItem->trigger();
    // Checked without a wait, as the command writes its log line when it is sent and not when the
    // server answers.
    ASSERT_EQ(state().logs.lstErrors()->rowCount(), logged + 1);
    EXPECT_TRUE(state().logs.lstErrors()->index(logged).data().toString().endsWith(
        "LogOn Command sent to " + login + ". PID: 4"));

    // The dial table: a right press on a data row opens its menu, a double-click its graph.
    GridModel& dial = state().grdDialFiles;
    // Data starts at row 2 of the dial table, so more than 2 rows means that there is at least
    // one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dial.Rows() > 2; }, 20000));
    window().showView(Navigation::DialTableView);
    rightClick(window().dialGrid(), 2);
    EXPECT_EQ(QApplication::activePopupWidget(), window().menus().dialFile);
    EXPECT_EQ(dial.currentRow(), 2);
    closePopups();
    QObject* reports = window().findChild<QObject*>(QStringLiteral("reportCommands"));
    ASSERT_TRUE(reports);
    // Connected by the signal's text, because the object is found by name and known here just as a
    // QObject. The spy must be in place before the double-click.
    QSignalSpy charts(reports, SIGNAL(chartOpened(QWidget*)));
    GridView* dialGrid = window().dialGrid();
    // Grid row 2 again, turned into the view's own row by taking off the fixed rows.
    const QModelIndex cell = dialGrid->model()->index(2 - dialGrid->fixedRows(), dialGrid->firstVisibleColumn());
    QTest::mouseDClick(dialGrid->viewport(), Qt::LeftButton, {}, dialGrid->visualRect(cell).center());
    ASSERT_EQ(charts.size(), 1);
    auto* chart = qvariant_cast<QWidget*>(charts.at(0).at(0));
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->windowTitle(), "Dial Records");
    chart->close();

    // The IVR grid: a right press over a routine opens the IVR menu.
    GridModel& ivrs = state().grdIVRs;
    // Here the routines start at row 1, below the captions.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ivrs.Rows() > 1; }, 20000));
    window().showView(Navigation::IvrRoutinesView);
    rightClick(window().ivrGrid(), 1, /*onText=*/true);
    EXPECT_EQ(QApplication::activePopupWidget(), window().menus().ivrMenu);
    EXPECT_EQ(ivrs.currentRow(), 1);
    closePopups();
}

TEST_F(CommandsWindow, TimeZoneOpensItsWindow)
{
    GridModel& dial = state().grdDialFiles;
    ASSERT_TRUE(QTest::qWaitFor([&] { return dial.Rows() > 2; }, 20000));
    window().showView(Navigation::DialTableView);
    window().dialGrid()->selectGridRow(2);
    window().menus().timeZone->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window().timeZoneWindow() && window().timeZoneWindow()->isVisible(); },
                                20000));
    EXPECT_TRUE(window().timeZoneWindow()->windowTitle().startsWith("Time Zone for "));
    // More than the caption row: the table has been filled with zones.
    EXPECT_GT(window().timeZoneWindow()->table().grid().Rows(), 1);
}

TEST_F(CommandsWindow, ResetDialMakesCalledRecordsDialableAgain)
{
    // Spring Renewals (1) runs; wait until it has called records.
    GridModel& dial = state().grdDialFiles;
    // Finds campaign 1 by the column's caption, starting at row 2 where the data begins. The row
    // is looked up each time because the table can change between polls.
    const auto dialRow = [&] { return dial.findRow("1", dial.colIndex(text(6501)), 2); };
    // Reads the number of called records, or -1 when the row is absent. The text is formatted with
    // commas, so "1,234" is stripped to 1234 before the conversion.
    const auto called = [&] {
        const int row = dialRow();
        return row < 0 ? -1 : dial.text(row, dial.colIndex(text(6505))).remove(',').toInt();
    };
    // At least 20 are wanted so that the drop to under half is clear: from 20 the count has to
    // fall below 10.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowOf(0, 1) > 0 && called() >= 20; }, 30000)) << called();

    window().projectsGrid(0)->selectGridRow(rowOf(0, 1));
    window().menus().grdResetDial->trigger();
    frmDialUpdate* dialog = window().dialUpdateWindow();
    ASSERT_TRUE(dialog && QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(dialog->lblCampaign()->text(), "Campaign: 1 - Spring Renewals");
    EXPECT_GT(dialog->lstCRCs()->count(), 0) << "the campaign's CRCs from the server";
    EXPECT_EQ(dialog->tabs()->currentIndex(), 0);
    expectNamedControls(dialog);

    using C = DialMaintenance::DialUpdateForm;
    QTest::mouseClick(dialog->cmdCheckAll(), Qt::LeftButton);
    EXPECT_TRUE(dialog->category(C::NoCpa)->isChecked());
    // Check All leaves this category off, so it is ticked by hand below together with two others.
    EXPECT_FALSE(dialog->category(C::People)->isChecked());
    for (auto c : {C::People, C::OperatorIntercepts, C::FaxModems})
        dialog->category(c)->setChecked(true);
    // Read right before OK, since the campaign goes on dialling meanwhile. For the same reason the
    // result is compared with half of this number and not with zero.
    const int before = called();
    QTest::mouseClick(dialog->cmdOK(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window().dialUpdateWindow() == nullptr; }, 10000));
    // The reset's statistics show far fewer called records than before.
    EXPECT_TRUE(QTest::qWaitFor([&] { return called() >= 0 && called() < before / 2; }, 20000))
        << before << " -> " << called();
}

TEST_F(CommandsWindow, ResetDialClosedDuringItsWaitsSendsInFullAndThenGoes)
{
    // Escape and the close box, each while the reset waits between its messages.
    const std::pair<const char*, std::function<void(frmDialUpdate*)>> closes[] = {
        {"Escape", [](frmDialUpdate* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"close box", [](frmDialUpdate* d) { d->close(); }},
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowOf(0, 1) > 0; }, 20000));
    // Both ways of closing run in one session. The second round can start because the first ends
    // with its window gone.
    for (const auto& [how, closeIt] : closes) {
        SCOPED_TRACE(how);
        window().projectsGrid(0)->selectGridRow(rowOf(0, 1));
        window().menus().grdResetDial->trigger();
        // A QPointer becomes null when the window is destroyed, which is what the wait at the end
        // looks for.
        QPointer<frmDialUpdate> dialog = window().dialUpdateWindow();
        ASSERT_TRUE(dialog && QTest::qWaitForWindowExposed(dialog));
        ASSERT_GT(dialog->lstCRCs()->count(), 0);
        // One checked code gives the reset something to send.
        dialog->lstCRCs()->item(0)->setCheckState(Qt::Checked);
        bool closedInside = false;
        // Set before the click on OK, because that click returns when the reset is done. The reset
        // keeps events running during its waits, so the timer fires inside it and closes the
        // window there. closedInside records whether the reset was really under way at that
        // moment.
        QTimer::singleShot(300, dialog.data(), [&, dialog] {
            closedInside = dialog->form().running();
            closeIt(dialog);
        });
        const int logged = state().logs.lstErrors()->rowCount();
        // Returns after the whole reset, so the checks that follow see its final outcome.
        QTest::mouseClick(dialog->cmdOK(), Qt::LeftButton);
        EXPECT_TRUE(closedInside) << "closed during the first wait";
        EXPECT_EQ(state().logs.lstErrors()->rowCount(), logged) << "no failure on the way";
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 10000)) << "the window goes afterwards";
        EXPECT_EQ(window().dialUpdateWindow(), nullptr);
    }
}

TEST_F(CommandsWindow, DoNotCallNumberIsAddedAndATemporaryRecordDialled)
{
    // Campaign 1 has to be running, since its temporary records are to be dialled below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().loadComplete && campaignState(1) == 4; }, 20000));

    window().menus().addDoNotCall->trigger();
    frmAddDNC* dnc = window().addDncWindow();
    ASSERT_TRUE(dnc && QTest::qWaitForWindowExposed(dnc));
    EXPECT_GT(dnc->cboType()->count(), 0) << "the types from the server";
    expectNamedControls(dnc);
    dnc->txtPhoneNum()->setFocus();
    // The letter and the dash are dropped. Six digits are not enough for OK, while the four added
    // below make ten and enable it.
    QTest::keyClicks(dnc->txtPhoneNum(), "617a555-");
    EXPECT_EQ(dnc->txtPhoneNum()->text(), "617555") << "digits only";
    EXPECT_FALSE(dnc->cmdOK()->isEnabled());
    QTest::keyClicks(dnc->txtPhoneNum(), "0123");
    EXPECT_TRUE(dnc->cmdOK()->isEnabled());
    QTest::keyClicks(dnc->txtReason(), "asked twice");
    QTest::mouseClick(dnc->cmdOK(), Qt::LeftButton);
    // OK leaves the window open and clears both fields, so that several numbers can be entered in
    // a row.
    EXPECT_TRUE(dnc->isVisible()) << "ready for the next number";
    EXPECT_TRUE(dnc->txtPhoneNum()->text().isEmpty());
    EXPECT_TRUE(dnc->txtReason()->text().isEmpty());
    EXPECT_FALSE(dnc->cmdOK()->isEnabled());
    QTest::mouseClick(dnc->cmdClose(), Qt::LeftButton);

    // Two temporary records for Spring Renewals: the do-not-call number
    // first, then a callable one.
    const auto addRecord = [&](const QString& phone) {
        // An assertion that fails in here ends this lambda, not the test.
        window().menus().addTempDialRecord->trigger();
        frmAddDialRec* rec = window().addDialRecWindow();
        ASSERT_TRUE(rec && QTest::qWaitForWindowExposed(rec));
        expectNamedControls(rec);
        // Chosen by the campaign's id, as its position in the box depends on which campaigns are
        // loaded.
        rec->cboCampaign()->setCurrentIndex(rec->cboCampaign()->findData(1));
        rec->txtSourceID()->setText("lead|7");
        rec->txtPhoneNum()->setText(phone);
        rec->txtCallData()->setText("Test call");
        QTest::mouseClick(rec->cmdOK(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window().addDialRecWindow() == nullptr; }, 10000));
    };
    // The order is part of the proof: once the second number has been dialled, the first has
    // already had its turn.
    addRecord("6175550123");
    addRecord("6175550999");
    // Gathers numbers over all polls, because a call may have ended before the next look at the
    // grids.
    QStringList dialled;
    // Adds the phone numbers from column 4 of both call grids and ends the wait when the callable
    // number turns up.
    const auto seen = [&] {
        for (const GridModel& grid : state().grdActiveCalls)
            for (int row = 1; row < grid.Rows(); ++row)
                if (!dialled.contains(grid.text(row, 4)))
                    dialled << grid.text(row, 4);
        return dialled.contains("6175550999");
    };
    EXPECT_TRUE(QTest::qWaitFor(seen, 30000));
    EXPECT_FALSE(dialled.contains("6175550123")) << "never dialled";
}

TEST(DialUpdateWindow, HalberdStyleOffersATextBoxForTheCrcCodes)
{
    // The least a command host can be: it answers Yes and ignores the busy pointer. The dialog can
    // then be built without a console or server.
    struct Host : CommandHost
    {
        bool askYesNo(const QString&, const QString&) override { return true; }
        void setBusyPointer(bool) override {}
    } host;
    Texts::setLanguageBase(Texts::EnglishBase);
    for (bool typed : {false, true}) {
        ConsoleState s;
        // Set before the dialog is built on this state. When it is true the text box replaces the
        // list, when false the list is shown.
        s.settings.halberdStyleCrcReset = typed;
        frmDialUpdate dialog(s, host);
        // isHidden is asked and not isVisible, because the dialog is not shown here and isVisible
        // would be false for both controls.
        EXPECT_EQ(dialog.lstCRCs()->isHidden(), typed);
        EXPECT_EQ(dialog.txtCRCs()->isHidden(), !typed);
        EXPECT_EQ(dialog.tabs()->tabText(1), "CRCs");
    }
}

}  // namespace
