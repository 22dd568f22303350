// The agent grids of the main window and the agent details window.
#include "support/WireRecords.h"

#include "base/Clock.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "events/AgentUpdates.h"
#include "events/AgentViews.h"
#include "state/ConsoleState.h"
#include "ui/frmAgentDetails.h"
#include "ui/frmAgentView.h"
#include "ui/frmControl.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/Twips.h"
#include "views/AgentDetailsModel.h"
#include "views/AgentFields.h"
#include "views/AgentGridModel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// An agent record text as the server sends it: the agent, its master
// session, and no further sessions.
QString agentText(qint32 id, const QString& first, const QString& last, int status, const QString& statusText,
                  int room, qint32 campaign, const QString& campaignName)
{
    protocol::AgentSection agent = wire::agentSection(id, first, last, status, statusText);
    agent.RoomNum = room;
    agent.Line = 20 + id;
    protocol::SessionStats session = wire::sessionStats(id, campaign, campaign, campaignName);
    session.NumCalls = id * 3;
    return protocol::AgentRecord(agent, session).encode();
}

// Fixture with no server behind it. Agent records go in as wire texts through AgentUpdates, land
// in the lists of ConsoleState, and the real main window shows the grids bound to those lists. The
// tests act on the window and then check the view, the grid model or the stored settings.
class AgentGrids : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Columns are found by their caption text in these tests, so the language is set before
        // any grid is built.
        Texts::setLanguageBase(Texts::EnglishBase);
        // A fixed local time keeps anything derived from the clock the same on every run.
        clock.setFixedLocalNow(QDateTime(QDate(2024, 3, 4), QTime(9, 0)));
        state = std::make_unique<ConsoleState>(clock);
        state->subSystemId = 1;
        auto campaign = std::make_unique<clsProject>();
        campaign->setProjectID(10);
        campaign->setProjectName(QStringLiteral("Sales"));
        // With state 4 and the active flag, this campaign is the one the agent menu offers as an
        // item.
        campaign->setState(4);
        campaign->setSubSystemID(1);
        campaign->setActive(true);
        // The list takes the campaign over. The local pointer is empty from here on, so all its
        // fields have to be set before.
        state->mobjProjects.Add(std::move(campaign));
        AgentUpdates updates(*state);
        // Statuses 2 and 3 put Ann and Bob in the active list, while Cy's status 0 puts him in the
        // inactive one. Hence the two rows and the one row the first test counts.
        updates.UpdateAgent3(agentText(7, "Ann", "Ames", 2, "Ready", 101, 10, "Sales"));
        updates.UpdateAgent3(agentText(8, "Bob", "Baker", 3, "Talking", 204, 10, "Sales"));
        updates.UpdateAgent3(agentText(9, "Cy", "Cole", 0, "Logged Off", 101, 10, "Sales"));
        // The grids get their columns before the window is built on the same state.
        AgentViews(*state).InitAgentGrids();
        window = std::make_unique<frmControl>(*state);
        window->resize(1100, 700);
        window->show();
        window->showView(Navigation::ActiveAgentsView);
        // The tests click at positions taken from cell rectangles, which need a window that is
        // really shown. If this fails, the test body is not run.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // The window was built on the state, so it goes first.
    void TearDown() override { window.reset(); }

    // Looked up afresh on each call, because moving a column changes its index.
    int nameColumn() const { return state->grdActiveAgents.colIndex(AgentFields::caption(AgentFields::Name)); }
    QString nameAt(int modelRow) const
    {
        // modelRow counts the agents from 0. The grid model counts its own rows from
        // FirstAgentRow, so model row 0 is grid row FirstAgentRow.
        GridView* v = window->activeAgentsGrid();
        return v->model()->index(modelRow, nameColumn()).data().toString();
    }

    // Members are destroyed in reverse order: the window, then the state, then the clock the state
    // was built with.
    Clock clock;
    std::unique_ptr<ConsoleState> state;
    std::unique_ptr<frmControl> window;
};

}  // namespace

TEST_F(AgentGrids, ShowTheBoundListsWithTheirHiddenColumns)
{
    GridView* active = window->activeAgentsGrid();
    ASSERT_EQ(active->model()->rowCount(), 2);
    EXPECT_EQ(window->inactiveAgentsGrid()->model()->rowCount(), 1);
    EXPECT_EQ(nameAt(0), "Ames, Ann");
    EXPECT_TRUE(active->boldCells());
    // The id column is part of the grid but hidden from the user.
    const int idCol = state->grdActiveAgents.colIndex(AgentFields::caption(AgentFields::AgentID));
    EXPECT_TRUE(active->isColumnHidden(idCol));
    // Widths are kept in twips, 1440 to the inch. At 96 dpi the 1400 used here come to about 93
    // pixels.
    EXPECT_EQ(active->columnWidth(nameColumn()), Twips::toPixels(1400, active->logicalDpiX()));
    const int statusCol = state->grdInactiveAgents.colIndex(AgentFields::caption(AgentFields::Status));
    EXPECT_TRUE(window->inactiveAgentsGrid()->isColumnHidden(statusCol));
}

TEST_F(AgentGrids, CaptionClicksSortTheListAndMovesRebuildItsColumnOrder)
{
    GridView* active = window->activeAgentsGrid();
    // The signal is emitted directly, so the test covers the sorting behind a caption click and
    // not the mouse handling of the header.
    emit active->captionClicked(nameColumn());   // by name
    emit active->captionClicked(nameColumn());   // again: the other direction
    EXPECT_EQ(nameAt(0), "Baker, Bob");
    EXPECT_EQ(nameAt(1), "Ames, Ann");

    const int from = nameColumn();
    active->setFirstMovableColumn(0);
    // moveSection takes visual positions. The model column can be passed as one because this test
    // has moved no section before.
    active->horizontalHeader()->moveSection(from, 0);
    // nameColumn asks the model, so a 0 here means the model's own columns were reordered, not
    // just the header's view of them.
    EXPECT_EQ(nameColumn(), 0);
    // The column format is a list of field numbers as text. The new first entry must be in the
    // bound list and in the settings alike.
    EXPECT_EQ(state->mobjActiveAgents.FormatString().value(0), QString::number(AgentFields::Name));
    EXPECT_EQ(state->settings.activeAgentColFormat.value(0), QString::number(AgentFields::Name));
    EXPECT_EQ(nameAt(0), "Baker, Bob");
}

TEST_F(AgentGrids, ResizingAnActiveColumnStoresItsWidthAtOnce)
{
    GridView* active = window->activeAgentsGrid();
    // The column itself keeps its width, as just the signal is sent. The stored value must
    // therefore come from the signal's new size: 150 pixels, which is 2250 twips at 96 dpi. It is
    // stored under the field, not the column position.
    emit active->horizontalHeader()->sectionResized(nameColumn(), active->columnWidth(nameColumn()), 150);
    EXPECT_EQ(Settings::columnWidth(Settings::WidthGrid::Agents, AgentFields::Name),
              Twips::fromPixels(150, active->logicalDpiX()));
}

TEST_F(AgentGrids, FilteredRowsAreHidden)
{
    // Room numbers are stored with a semicolon on both sides. Bob sits in 204, Ann in 101.
    state->settings.hideAgentRooms = QStringLiteral(";204;");
    AgentViews(*state).RefreshAgentView();
    GridView* active = window->activeAgentsGrid();
    // The sort order is not assumed. With two rows, the one that is not Bob's is 1 - bobRow.
    int bobRow = nameAt(0) == "Baker, Bob" ? 0 : 1;
    EXPECT_TRUE(active->isRowHidden(bobRow));
    EXPECT_FALSE(active->isRowHidden(1 - bobRow));
}

TEST_F(AgentGrids, RightClickOffersTheAgentMenuWithShowDetailsAsDefault)
{
    GridView* active = window->activeAgentsGrid();
    const QRect cell = active->visualRect(active->model()->index(0, nameColumn()));
    QTest::mouseClick(active->viewport(), Qt::RightButton, {}, cell.center());
    QMenu* menu = window->menus().agentCommands;
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->defaultAction(), window->menus().showSessionDetails);
    EXPECT_TRUE(window->menus().showSessionDetails->isEnabled());
    // An agent in the active grid is not offered a log-on.
    EXPECT_FALSE(window->menus().logOn->isVisible());
    menu->close();
    // The right press also made the clicked row current: model row 0 is grid row FirstAgentRow.
    EXPECT_EQ(state->grdActiveAgents.currentRow(), AgentGridModel::FirstAgentRow);
}

TEST_F(AgentGrids, TheAgentMenuAppliesTheLogOffRule)
{
    // A third active agent with status 9, added here so that the other tests keep their two rows.
    AgentUpdates(*state).UpdateAgent3(agentText(10, "Di", "Dunn", 9, "At Meal", 101, 10, "Sales"));
    // The commands behind the items come with their parts of the console.
    window->addCommand(window->menus().logOff);
    // Held by reference, because the campaign items differ from one opening of the menu to the
    // next.
    const frmControl::Menus& m = window->menus();
    GridView* active = window->activeAgentsGrid();
    // Finds the agent by name, since the row depends on the sorting. An unknown name sends no
    // request, so the visibility check below fails and prints the name.
    auto rightClick = [&](const QString& name) {
        for (int r = 0; r < active->model()->rowCount(); ++r) {
            if (nameAt(r) == name) {
                emit active->contextMenuRequested(active->gridRow(active->model()->index(r, 0)), nameColumn(),
                                                  active->mapToGlobal(QPoint(20, 20)));
                break;
            }
        }
        EXPECT_TRUE(m.agentCommands->isVisible()) << name.toStdString();
        // Closed each time, so that the next check cannot pass on a menu left open.
        m.agentCommands->close();
    };

    rightClick(QStringLiteral("Ames, Ann"));  // Ready
    EXPECT_TRUE(m.logOff->isEnabled());
    ASSERT_EQ(m.campaignItems.size(), 1);
    EXPECT_EQ(m.campaignItems[0]->text(), "Sales");

    rightClick(QStringLiteral("Dunn, Di"));  // At Meal
    EXPECT_FALSE(m.logOff->isEnabled());

    // The mode is read when the menu opens. It outweighs the agent's status: Ann is still Ready,
    // yet both the log-off and the campaign items are withdrawn.
    state->settings.securityMode = 2;  // View Only
    rightClick(QStringLiteral("Ames, Ann"));
    EXPECT_FALSE(m.logOff->isEnabled());
    EXPECT_TRUE(m.campaignItems.isEmpty());
}

TEST_F(AgentGrids, SeveralAgentsSelectedInTheGridAreTheCoresSelection)
{
    GridView* active = window->activeAgentsGrid();
    AgentGridModel& grid = state->grdActiveAgents;
    // Rows() also counts the rows above the first agent.
    ASSERT_EQ(grid.Rows(), AgentGridModel::FirstAgentRow + 2);
    const auto cell = [&](int row) { return active->visualRect(active->model()->index(row, nameColumn())).center(); };
    QTest::mouseClick(active->viewport(), Qt::LeftButton, {}, cell(0));
    QTest::mouseClick(active->viewport(), Qt::LeftButton, Qt::ControlModifier, cell(1));
    // Kept as a list of agent ids. The comparisons below check the order of the ids as well.
    const QList<qint32> both = grid.selectedAgents();
    ASSERT_EQ(both.size(), 2);

    // A right-click inside the selection keeps it for the menu's commands.
    QTest::mouseClick(active->viewport(), Qt::RightButton, {}, cell(1));
    window->menus().agentCommands->close();
    EXPECT_EQ(grid.selectedAgents(), both);

    // Binding again (the refresh re-sorts the list) keeps it in the view too.
    state->mobjActiveAgents.setSortField(AgentFields::caption(AgentFields::Login));
    state->mobjActiveAgents.setSortOrder(1);
    // Rows may change places here, so the selection has to follow the agents and not the row
    // numbers.
    grid.rebind();
    EXPECT_EQ(active->selectionModel()->selectedRows().size(), 2);
    EXPECT_EQ(grid.selectedAgents(), both);

    // A right-click outside it selects that agent alone.
    grid.setSelectedAgents({7});
    // A selection set by id in the grid model reaches the view too.
    EXPECT_EQ(active->selectionModel()->selectedRows().size(), 1);
    // After the sort by login, Bob's row has to be looked up: model row 0 if the first agent row
    // holds id 8, otherwise 1.
    const int bob = grid.agentAt(AgentGridModel::FirstAgentRow)->AgentID() == 8 ? 0 : 1;
    QTest::mouseClick(active->viewport(), Qt::RightButton, {}, cell(bob));
    window->menus().agentCommands->close();
    EXPECT_EQ(grid.selectedAgents(), QList<qint32>{8});
}

TEST_F(AgentGrids, TheMenuKeyOpensTheMenuOfTheCurrentRow)
{
    GridView* active = window->activeAgentsGrid();
    active->setCurrentIndex(active->model()->index(1, nameColumn()));
    // The event's position is in the top left corner, not on model row 1, so the menu's row has to
    // come from the current index.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(1, 1));
    QApplication::sendEvent(active->viewport(), &key);
    QMenu* menu = window->menus().agentCommands;
    EXPECT_TRUE(menu->isVisible());
    menu->close();
    EXPECT_EQ(state->grdActiveAgents.currentRow(), AgentGridModel::FirstAgentRow + 1);
}

TEST_F(AgentGrids, DetailsWindowShowsTheSessionTreeAndRemembersItsPlace)
{
    auto details = std::make_unique<AgentDetailsModel>(&state->mobjActiveAgents, &state->mobjInactiveAgents, 7);
    details->setupColumns(state->settings.hideAgentStats, {});
    // The spy must exist before the window opens, as it is the source of the pointers to both
    // details windows.
    QSignalSpy opened(window.get(), &frmControl::agentDetailsOpened);
    window->openAgentDetails(std::move(details));
    ASSERT_EQ(opened.count(), 1);
    auto* w = opened.at(0).at(0).value<frmAgentDetails*>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), text(5100) + " Ames, Ann");
    EXPECT_EQ(w->refreshTimer().interval(), 3000);
    EXPECT_TRUE(w->refreshTimer().isActive());
    EXPECT_GE(w->grid()->model()->rowCount(), 1);
    // In this window the field number serves directly as the column number, unlike in the main
    // grids.
    EXPECT_TRUE(w->grid()->model()->index(0, AgentFields::Name).data(GridModel::BoldRole).toBool());
    // Never placed: as wide as its columns need, within the screen.
    const int room = window->screen()->availableGeometry().width() * 9 / 10;
    // The lower bound is the smaller of two widths. Columns needing 1200 pixels on a 1920 wide
    // screen demand 1200, but on a 1000 wide screen just 900.
    EXPECT_GE(w->width(), std::min(w->grid()->columnsWidth(), room));
    // ... and its columns show their values and captions whole.
    const int nameCol = AgentFields::Name;
    EXPECT_GE(w->grid()->columnWidth(nameCol), w->grid()->neededColumnWidth(nameCol));

    w->move(40, 50);
    w->resize(700, 300);
    // Closing stores the placement, which is why it is read from the settings afterwards.
    w->close();
    const Settings::WindowPlacement placed = Settings::windowPlacement(Settings::WindowKey::AgentDetails);
    ASSERT_TRUE(placed.isComplete());
    // Stored in twips: 700 pixels are 10500 at 96 dpi. The width is optional, so completeness is
    // asserted before it is read.
    EXPECT_EQ(*placed.width, Twips::fromPixels(700, window->logicalDpiX()));

    auto again = std::make_unique<AgentDetailsModel>(&state->mobjActiveAgents, &state->mobjInactiveAgents, 8);
    window->openAgentDetails(std::move(again));
    auto* second = opened.at(1).at(0).value<frmAgentDetails*>();
    // The placement belongs to the kind of window, not the agent: agent 8's window takes the size
    // left by agent 7's.
    EXPECT_EQ(second->size(), QSize(700, 300));
    second->close();
}

TEST_F(AgentGrids, HideAgentsDialogFiltersTheGrids)
{
    window->menus().hideAgents->trigger();
    frmAgentView* dialog = window->agentViewDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), text(4700));
    EXPECT_FALSE(dialog->isModal());
    QListWidget* rooms = dialog->roomList();
    // Three agents give two rooms, as Ann and Cy share 101.
    ASSERT_EQ(rooms->count(), 2);  // 101 and 204, from the agents

    // The room box takes digits and "." only; "+" adds the room in order.
    dialog->newRoom()->setFocus();
    QTest::keyClicks(dialog->newRoom(), "1x5.0");
    EXPECT_EQ(dialog->newRoom()->text(), "15.0");
    dialog->addRoomButton()->click();
    ASSERT_EQ(rooms->count(), 3);
    // The order is that of text, not of numbers: "101" comes before "15.0", and "204" follows.
    EXPECT_EQ(rooms->item(0)->text(), "101");
    EXPECT_EQ(rooms->item(1)->text(), "15.0");
    // Delete removes the selected room.
    rooms->setCurrentRow(1);
    QTest::keyClick(rooms, Qt::Key_Delete);
    ASSERT_EQ(rooms->count(), 2);

    rooms->item(1)->setCheckState(Qt::Checked);  // 204: Bob's room
    // OK applies the filter at once, with no separate refresh by the test. A checked room is a
    // hidden one.
    dialog->okButton()->click();
    EXPECT_EQ(state->settings.hideAgentRooms, ";204;");
    int bobRow = nameAt(0) == "Baker, Bob" ? 0 : 1;
    EXPECT_TRUE(window->activeAgentsGrid()->isRowHidden(bobRow));
    EXPECT_FALSE(dialog->isVisible());
}
