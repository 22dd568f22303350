// The agent grids' quick filter, the frozen name column and the totals row of
// the main window's grids.
#include "support/WireRecords.h"

#include "base/Clock.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "commands/GridSnapshot.h"
#include "events/AgentUpdates.h"
#include "events/AgentViews.h"
#include "state/ConsoleState.h"
#include "ui/ViewPanels.h"
#include "ui/frmControl.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/SearchBox.h"
#include "views/AgentFields.h"
#include "views/AgentGridModel.h"
#include "views/Navigation.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Encodes one agent as the text that UpdateAgent3 reads. The call count is made from the id, three
// times over, so agents 7, 8 and 6 carry 21, 24 and 18 calls and each sum of them can be told
// apart.
QString agentText(qint32 id, const QString& first, const QString& last, int status, const QString& statusText,
                  qint32 campaign, const QString& campaignName)
{
    protocol::AgentSection agent = wire::agentSection(id, first, last, status, statusText);
    protocol::SessionStats session = wire::sessionStats(id, campaign, campaign, campaignName);
    session.NumCalls = id * 3;
    return protocol::AgentRecord(agent, session).encode();
}

// The members are declared in the order they depend on each other: the state is built on the clock
// and the window on the state. Keep that order, since members are destroyed in reverse.
class GridExtras : public ::testing::Test
{
protected:
    // Campaigns go in first, then the agents that name them, then the agent grids are set up, and
    // only then is the window built over the filled state. Agents 7 and 8 are in campaign 10,
    // agent 6 in campaign 11.
    void SetUp() override
    {
        Texts::setLanguageBase(Texts::EnglishBase);
        clock.setFixedLocalNow(QDateTime(QDate(2024, 3, 4), QTime(9, 0)));
        state = std::make_unique<ConsoleState>(clock);
        state->subSystemId = 1;
        for (const auto& [id, name] : {std::pair{10, "Sales"}, std::pair{11, "Service"}}) {
            auto campaign = std::make_unique<clsProject>();
            campaign->setProjectID(id);
            campaign->setProjectName(QString::fromLatin1(name));
            campaign->setState(4);
            campaign->setSubSystemID(1);
            campaign->setActive(true);
            state->mobjProjects.Add(std::move(campaign));
        }
        AgentUpdates updates(*state);
        updates.UpdateAgent3(agentText(7, "Ann", "Ames", 2, "Ready", 10, "Sales"));
        updates.UpdateAgent3(agentText(8, "Bob", "Baker", 3, "Talking", 10, "Sales"));
        updates.UpdateAgent3(agentText(6, "Dee", "Dunn", 2, "Ready", 11, "Service"));
        AgentViews(*state).InitAgentGrids();
        window = std::make_unique<frmControl>(*state);
        window->resize(900, 600);
        window->show();
        window->showView(Navigation::ActiveAgentsView);
        // The tests read geometry and send mouse clicks, which need a window that is really on
        // screen. A fatal failure here makes the test framework skip the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override { window.reset(); }

    GridView* grid() const { return window->activeAgentsGrid(); }
    // Looks up where a field sits now, so the tests don't depend on the column order.
    int column(int field) const { return state->grdActiveAgents.colOfField(field); }
    // Reads the names in grid order and skips rows the view hides. Filtered agents keep their row
    // in the model, so the row count alone would not show what a filter did.
    QStringList shownNames() const
    {
        QStringList names;
        for (int r = 0; r < grid()->model()->rowCount(); ++r)
            if (!grid()->isRowHidden(r))
                names << grid()->model()->index(r, column(AgentFields::Name)).data().toString();
        return names;
    }
    QString title() const { return window->viewPanel(Navigation::ActiveAgentsView)->titleBar()->title(); }

    Clock clock;
    std::unique_ptr<ConsoleState> state;
    std::unique_ptr<frmControl> window;
};

}  // namespace

TEST_F(GridExtras, QuickFilterNarrowsWithTheViewFilterCountsAndEscapeClears)
{
    SearchBox* box = window->activeAgentsFilter();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->accessibleName(), text(2922));
    const QString plainTitle = title();
    EXPECT_EQ(plainTitle, text(Navigation::titleNumber(Navigation::ActiveAgentsView)));

    // The capitals show that case is ignored, and the match is on the status text, not the name:
    // Ann and Dee are Ready, Bob is Talking.
    QTest::keyClicks(box, "READY");
    QApplication::processEvents();
    EXPECT_EQ(shownNames(), QStringList({"Ames, Ann", "Dunn, Dee"}));
    EXPECT_EQ(title(), plainTitle + QStringLiteral(" \u2014 2 of 3 agents"));

    // The agent view filter still applies: both must let an agent through.
    state->grdActiveAgents.setAgentHidden(6, true);
    QApplication::processEvents();
    EXPECT_EQ(shownNames(), QStringList({"Ames, Ann"}));
    // Agent 6 is now held back by the view filter but still counts in the total, so the title says
    // 1 of 3 and not 1 of 2.
    EXPECT_EQ(title(), plainTitle + QStringLiteral(" \u2014 1 of 3 agents"));
    // Prints and exports hold what the screen shows: both filters.
    EXPECT_EQ(GridSnapshot::of(state->grdActiveAgents).rows.size(), 1);

    // Escape drops the quick filter alone. Bob comes back while Dee stays hidden by the view
    // filter, and the title loses its count although one agent is still not shown.
    QTest::keyClick(box, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_EQ(shownNames(), QStringList({"Ames, Ann", "Baker, Bob"}));
    EXPECT_EQ(title(), plainTitle);

    // Ctrl+F from another view shows the Active Agents view and its box.
    window->showView(Navigation::CampaignsView);
    // Qt reports a focus widget only for the active window, so the focus checks below depend on
    // this call.
    window->activateWindow();
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(window->currentView(), Navigation::ActiveAgentsView);
    EXPECT_EQ(QApplication::focusWidget(), box);
    // The Inactive Agents view has a box of its own.
    window->showView(Navigation::InactiveAgentsView);
    window->menus().quickFilter->trigger();
    EXPECT_EQ(QApplication::focusWidget(), window->inactiveAgentsFilter());
}

TEST_F(GridExtras, FrozenNameColumnStaysAtTheLeftWhileTheGridScrollsRight)
{
    GridView* g = grid();
    QTableView* frozen = g->frozenView();
    ASSERT_TRUE(frozen);
    const int name = column(AgentFields::Name);
    // The count runs from column 0 up to and including the name, hence the index plus one.
    EXPECT_EQ(g->frozenColumnCount(), name + 1);
    EXPECT_EQ(frozen->columnWidth(name), g->columnWidth(name));
    QScrollBar* across = g->horizontalScrollBar();
    // Without a scroll range the checks below would pass or fail for the wrong reason, so the test
    // stops here.
    ASSERT_GT(across->maximum(), 0);

    across->setValue(across->maximum());
    QApplication::processEvents();
    EXPECT_TRUE(frozen->isVisible());
    EXPECT_EQ(frozen->geometry().left(), g->frameWidth());
    const QModelIndex first = g->model()->index(0, name);
    EXPECT_LT(g->visualRect(first).left(), 0);                          // the grid's own column went left
    EXPECT_GE(frozen->visualRect(first).left(), 0);                     // the frozen one did not
    EXPECT_LT(frozen->visualRect(first).right(), g->frozenWidth());

    // A click on the frozen column selects the agent in the grid.
    QSignalSpy clicked(g, &GridView::cellClicked);
    QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, frozen->visualRect(g->model()->index(1, name)).center());
    // View rows start at 0 with the first agent, while the grid's own rows start at FirstAgentRow.
    // View row 1 is therefore FirstAgentRow + 1, both in the state and in the signal.
    EXPECT_EQ(state->grdActiveAgents.currentRow(), AgentGridModel::FirstAgentRow + 1);
    EXPECT_TRUE(g->selectionModel()->isRowSelected(1, {}));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), AgentGridModel::FirstAgentRow + 1);
    // Its caption sorts like the grid's.
    QSignalSpy captions(g, &GridView::captionClicked);
    QTest::mouseClick(frozen->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(frozen->horizontalHeader()->sectionViewportPosition(name) + 5, 5));
    ASSERT_EQ(captions.count(), 1);
    EXPECT_EQ(captions.at(0).at(0).toInt(), name);

    // Keys that move left never leave the current cell under the frozen column.
    int firstScrolled = name + 1;
    // Hidden columns can't be stepped on, so the leftmost stop is the first visible column after
    // the name.
    while (g->isColumnHidden(firstScrolled))
        ++firstScrolled;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, g->model()->columnCount() - 2));
    // The limit of 80 key presses ends the loop if the current cell gets stuck; the assertion
    // after it then fails instead of the test hanging.
    for (int i = 0; i < 80 && g->currentIndex().column() > firstScrolled; ++i)
        QTest::keyClick(g, Qt::Key_Left);
    QApplication::processEvents();
    ASSERT_EQ(g->currentIndex().column(), firstScrolled);
    // The cell must begin exactly where the frozen part ends: any further left and it would be
    // partly covered.
    EXPECT_EQ(g->visualRect(g->currentIndex()).left(), g->frozenWidth());

    // The campaign grids freeze their name column.
    EXPECT_EQ(window->projectsGrid(0)->frozenColumnCount(), 1);
}

TEST_F(GridExtras, TotalsRowSumsWhatTheGridShowsAndStaysBelowIt)
{
    GridView* g = grid();
    ASSERT_TRUE(g->totalsBar());
    EXPECT_FALSE(g->totalsShown());  // off until the supervisor turns it on
    EXPECT_FALSE(g->totalsBar()->isVisible());
    QAction* toggle = window->menus().totalsRow;
    EXPECT_EQ(toggle->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    toggle->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(Settings::get<Settings::Key::ShowTotalsRow>());
    TotalsBar* bar = g->totalsBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->accessibleName(), text(2926));
    // QRect::bottom() is the last pixel row inside the rectangle, so one more is the first row
    // below the grid: no gap and no overlap.
    EXPECT_EQ(bar->geometry().top(), g->geometry().bottom() + 1);
    EXPECT_EQ(bar->geometry().left(), g->geometry().left());

    // Field 10 holds the call count that agentText sets, as the sums below show.
    const int calls = column(10);
    const int name = column(AgentFields::Name);
    EXPECT_EQ(bar->text(calls), "63");  // 21 + 24 + 18
    EXPECT_EQ(bar->text(name), text(2925));
    EXPECT_EQ(g->model()->rowCount(), 3);  // the totals are no row of the grid

    QTest::keyClicks(window->activeAgentsFilter(), "baker");
    QApplication::processEvents();
    // Only Bob matches, so the total is his 24 calls.
    EXPECT_EQ(bar->text(calls), "24");
    window->activeAgentsFilter()->clear();
    state->grdActiveAgents.setAgentHidden(8, true);
    QApplication::processEvents();
    // With the quick filter empty and agent 8 hidden by the view filter, 21 + 18 remain. The total
    // follows both filters.
    EXPECT_EQ(bar->text(calls), "39");

    // The label stays under the frozen name column when the grid scrolls right.
    const QRect labelBefore = bar->cellRect(name);
    g->horizontalScrollBar()->setValue(g->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(bar->cellRect(name), labelBefore);
    const QRect callsCell = bar->cellRect(calls);
    // At the far right the calls cell may have no visible part left, which gives an empty
    // rectangle. Otherwise it has to start beside the frozen part, not under the label.
    EXPECT_TRUE(callsCell.isEmpty() || callsCell.left() >= g->frozenWidth());

    // The second trigger hides the bar and also stores the setting as off, matching the hidden bar
    // the test began with.
    toggle->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(Settings::get<Settings::Key::ShowTotalsRow>());
}
