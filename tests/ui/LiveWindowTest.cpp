// The main window over a console that went live against broadcaster-sim:
// what each view shows, the navigation of a Halberd server, and the layout
// remembered from one run to the next.
#include "support/LiveWindow.h"

#include "events/AgentViews.h"
#include "ui/frmControl.h"
#include "ui/NavigationBar.h"
#include "ui/ViewPanels.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/Twips.h"
#include "views/AgentFields.h"
#include "views/AgentGridModel.h"
#include "views/GridModel.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QScreen>
#include <QTest>

#include <functional>

#include <memory>

namespace {

class LiveWindow : public LiveWindowTest
{
protected:
    // The texts of a grid view's visible cells, captions first.
    static QStringList shownTexts(const QAbstractItemView* view)
    {
        QStringList out;
        const QAbstractItemModel* m = view->model();
        const auto* grid = qobject_cast<const GridView*>(view);
        for (int c = 0; c < m->columnCount(); ++c)
            if (!grid || !grid->isColumnHidden(c))
                out << m->headerData(c, Qt::Horizontal).toString().trimmed();
        for (int r = 0; r < m->rowCount(); ++r) {
            if (grid && grid->isRowHidden(r))
                continue;
            for (int c = 0; c < m->columnCount(); ++c)
                if (!grid || !grid->isColumnHidden(c))
                    out << m->index(r, c).data().toString().trimmed();
        }
        return out;
    }

    // Waits until the view's shown texts contain `what` (generous deadline:
    // the simulator's figures arrive over time).
    static bool showsText(const QAbstractItemView* view, const QString& what)
    {
        return QTest::qWaitFor([&] { return shownTexts(view).contains(what); }, 20000);
    }
};

}  // namespace

TEST_F(LiveWindow, EveryViewShowsItsTitleAndTheCentresFigures)
{
    startSim();
    ASSERT_TRUE(startConsole());
    frmControl& w = window();

    // View, a grid of the view and a text from the default centre it shows.
    struct Case
    {
        int view;
        QAbstractItemView* grid;
        QString shows;
    };
    const std::vector<Case> cases = {
        {1, w.projectsGrid(0), QStringLiteral("Spring Renewals")},
        {1, w.projectsGrid(1), QStringLiteral("Customer Care")},
        {1, w.projectsGrid(3), QStringLiteral("Renewals Queue")},
        {1, w.campaignList(), QStringLiteral("Insurance Follow-up")},
        {3, w.dialGrid(), QStringLiteral("Renewals West")},
        {5, w.historyGrid(), QStringLiteral("Renewals East")},
        {6, w.projectsGrid(2), QStringLiteral("Winback Preview")},
        {6, w.activeAgentsGrid(), text(6405)},
        {7, w.inactiveAgentsGrid(), text(6403)},
        {8, w.crcGrid(0), QStringLiteral("SALE")},
        {9, w.crcGrid(1), QStringLiteral("SALE")},
        {10, w.ivrGrid(), QStringLiteral("Main Menu")},
        {10, w.digitsGrid(), QStringLiteral("Billing")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grid->objectName().toStdString());
        w.showView(c.view);
        EXPECT_EQ(w.currentView(), c.view);
        EXPECT_TRUE(c.grid->isVisible());
        EXPECT_TRUE(showsText(c.grid, c.shows)) << shownTexts(c.grid).mid(0, 40).join(u'|').toStdString();
    }
    // Rows, not only captions, in the agent and call grids.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.activeAgentsGrid()->model()->rowCount() > 10; }, 20000));
    EXPECT_GT(w.inactiveAgentsGrid()->model()->rowCount(), 0);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return w.callsGrid(0)->model()->rowCount() + w.callsGrid(1)->model()->rowCount() > 0; }, 20000));

    // The load fitted the campaign grids' columns to their texts.
    for (int index : {0, 2, 3}) {
        GridView* grid = w.projectsGrid(index);
        EXPECT_GE(grid->columnWidth(0), grid->fontMetrics().horizontalAdvance(QStringLiteral("Spring Renewals"))) << index;
    }

    // Lines: 96 lines in grids of 24, side by side in the view port.
    w.showView(2);
    EXPECT_EQ(w.lineGrids().size(), 4u);
    EXPECT_TRUE(w.lineGrids().front()->isVisible());

    // Every view, whatever it shows, carries its title; the log views their box.
    for (int view = 1; view <= Navigation::ViewCount; ++view) {
        w.showView(view);
        EXPECT_TRUE(w.viewPanel(view)->isVisible()) << view;
        EXPECT_EQ(w.viewPanel(view)->titleBar()->title(), text(Navigation::titleNumber(view))) << view;
    }
    for (int view : {int(Navigation::ActivityLogView), int(Navigation::ErrorLogView), 13})
        EXPECT_EQ(w.logPanel(view)->autoScroll()->text(), text(6081));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.logPanel(13)->list()->model()->rowCount() > 0; }, 30000))
        << "no instant message reached the Agent Instant Message Log";
}

// The cells of a grid view whose text is wider than its column (painted
// with 4 pixels of padding on both sides and a grid line), as
// "column caption: text".
static QStringList cutCells(const GridView* view, const std::function<bool(int col)>& checked = {})
{
    QStringList cut;
    const QAbstractItemModel* m = view->model();
    QFont boldFont = view->font();
    boldFont.setBold(true);
    const QFontMetrics plain(view->font());
    const QFontMetrics bold(boldFont);
    const int indent = qMax(12, plain.height());
    int first = -1;
    for (int c = 0; c < m->columnCount() && first < 0; ++c)
        if (!view->isColumnHidden(c))
            first = c;
    for (int c = 0; c < m->columnCount(); ++c) {
        if (view->isColumnHidden(c) || (checked && !checked(c)))
            continue;
        for (int r = 0; r < m->rowCount(); ++r) {
            if (view->isRowHidden(r))
                continue;
            const QModelIndex i = m->index(r, c);
            const QString text = i.data().toString();
            if (text.isEmpty())
                continue;
            const bool isBold = view->boldCells() || i.data(GridModel::BoldRole).toBool();
            int needed = (isBold ? bold : plain).horizontalAdvance(text) + 2 * 4 + 1;
            const int level = i.data(GridModel::OutlineLevelRole).toInt();
            if (c == first && (level > 0 || i.data(GridModel::OutlineNodeRole).toBool()))
                needed += (level + 1) * indent + 2 - 4;
            if (needed > view->columnWidth(c))
                cut << m->headerData(c, Qt::Horizontal).toString() + QStringLiteral(": ") + text;
        }
    }
    return cut;
}

TEST_F(LiveWindow, NoFigureIsCutAndNoGoalIsAnImpossiblePercentage)
{
    startSim();
    ui = std::make_unique<LiveWindowUi>();
    startup = std::make_unique<Startup>(*ui, SessionTimings::fast(5));
    ASSERT_TRUE(startup->entry());
    ASSERT_TRUE(ui->window);
    frmControl& w = window();
    const std::vector<const GridView*> grids{
        w.projectsGrid(0), w.projectsGrid(1), w.projectsGrid(2), w.projectsGrid(3), w.callsGrid(0), w.callsGrid(1),
        w.dialGrid(), w.historyGrid(), w.crcGrid(0), w.crcGrid(1), w.ivrGrid(), w.activeAgentsGrid(),
        w.inactiveAgentsGrid()};
    // As the load leaves them: every value of every grid shows whole.
    for (const GridView* grid : grids)
        EXPECT_EQ(cutCells(grid), QStringList()) << grid->objectName().toStdString();

    // Figures that come in later in the columns of a fixed format: the
    // calls' start, the dial table's last import, the agents' times,
    // rates and amounts.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ui->window.get()));
    const int lastImport = state().grdDialFiles.colIndex(text(6508));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return w.callsGrid(0)->model()->rowCount() + w.callsGrid(1)->model()->rowCount() > 0
                   && w.dialGrid()->model()->rowCount() > 0
                   && !w.dialGrid()->model()->index(0, lastImport).data().toString().isEmpty();
        },
        20000));
    for (const GridView* calls : {w.callsGrid(0), w.callsGrid(1)})
        EXPECT_EQ(cutCells(calls, [](int col) { return col == 3; }), QStringList());
    EXPECT_EQ(cutCells(w.dialGrid(), [&](int col) { return col == lastImport; }), QStringList());
    const AgentGridModel& agents = state().grdActiveAgents;
    const auto formatted = [&](int col) {
        const int field = agents.fieldAt(col);
        return !AgentFields::samples(field).isEmpty();
    };
    EXPECT_EQ(cutCells(w.activeAgentsGrid(), formatted), QStringList());
    // The longest status text the console knows, arriving after the load.
    ASSERT_GT(state().mobjActiveAgents.Count(), 0);
    state().mobjActiveAgents.At(0)->setStatusString(QStringLiteral("Wrapping Up"));
    AgentViews(state()).RefreshAgentView();
    const int status = agents.colIndex(text(6406));
    EXPECT_EQ(cutCells(w.activeAgentsGrid(), [&](int col) { return col == status; }), QStringList());

    // The line grids, once shown, hold their lines' texts.
    w.showView(2);
    for (const GridView* lines : w.lineGrids()) {
        QTest::qWait(0);
        EXPECT_EQ(cutCells(lines), QStringList()) << lines->objectName().toStdString();
    }

    // A goal rate is the whole percentage the server sends.
    const int goal = agents.colIndex(text(6428));
    ASSERT_GE(goal, 0);
    for (int row = AgentGridModel::FirstAgentRow; row < agents.Rows(); ++row) {
        const QString shown = agents.text(row, goal);
        ASSERT_TRUE(shown.endsWith(u'%')) << shown.toStdString();
        EXPECT_LE(shown.chopped(1).toDouble(), 100.0) << shown.toStdString();
    }
}

TEST_F(LiveWindow, AHalberdServerLeavesTheAgentViewsOutOfTheNavigation)
{
    startSim({QStringLiteral("--halberd")});
    ASSERT_TRUE(startConsole());
    frmControl& w = window();
    NavigationBar* bar = w.navigationBar();
    ASSERT_EQ(bar->itemCount(2), 5);
    const int expected[] = {3, 4, 5, 8, 10};
    for (int item = 1; item <= 5; ++item)
        EXPECT_EQ(w.navigation().viewOf(2, item), expected[item - 1]) << item;
    EXPECT_EQ(bar->itemCount(3), 3) << "System Activity, System Errors, Supervisor Actions";
    EXPECT_FALSE(w.menus().hideAgents->isVisible());
    EXPECT_FALSE(w.menus().printActiveAgents->isVisible());
    EXPECT_FALSE(w.callBackPanel()->isVisible());
    EXPECT_FALSE(w.noCallbackPanel()->isVisible());
    // No inbound grid: grid 0 reaches down to the second splitter.
    EXPECT_FALSE(w.projectsGrid(1)->isVisible());
}

TEST_F(LiveWindow, AViewerLoggedInUnderAuthenticateIsViewOnly)
{
    startSim();
    Settings::set<Settings::Key::SecurityMode>(1);
    bool loggedIn = false;
    auto login = [&loggedIn](SecurityLogin& l) {
        loggedIn = l.ok(QStringLiteral("viewer"), QStringLiteral("morvik-view")).loggedIn;
    };
    // The window is built before the log-in; what the log-in decides reaches it.
    ui = std::make_unique<LiveWindowUi>();
    ui->securityLogin = login;
    startup = std::make_unique<Startup>(*ui, SessionTimings::fast(5));
    ASSERT_TRUE(startup->entry());
    ASSERT_TRUE(loggedIn);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ui->window.get()));
    frmControl& w = window();
    EXPECT_EQ(state().settings.securityMode, 2);
    w.showView(1);
    EXPECT_FALSE(w.campaignsPanel()->startButton()->isVisible());
    EXPECT_FALSE(w.campaignsPanel()->pauseButton()->isVisible());
    EXPECT_FALSE(w.campaignsPanel()->stopButton()->isVisible());
    EXPECT_FALSE(w.menus().forceAgentDown->isEnabled());
    EXPECT_TRUE(w.projectsGrid(0)->isVisible());
}

TEST_F(LiveWindow, SpanishConsoleTakesItsCaptionsFromTheSpanishTable)
{
    startSim();
    Settings::set<Settings::Key::Language>(1);
    ASSERT_TRUE(startConsole());
    frmControl& w = window();
    EXPECT_EQ(w.menus().project->title(), QStringLiteral("&Proyecto"));
    EXPECT_EQ(w.viewPanel(1)->titleBar()->title(), QStringLiteral("Campañas"));
    EXPECT_EQ(w.viewPanel(10)->titleBar()->title(), QStringLiteral("Rutinas IVR"));
    EXPECT_EQ(w.navigationBar()->itemText(1, 1), QStringLiteral("Campañas"));
    // Grid captions too, built by the session in the console's language.
    EXPECT_EQ(w.dialGrid()->model()->headerData(0, Qt::Horizontal).toString(), text(6500));
    EXPECT_NE(text(6500), QStringLiteral("Campaign"));
    EXPECT_EQ(w.ivrGrid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Rutina IVR"));
}

TEST_F(LiveWindow, TheLayoutIsRememberedFromOneRunToTheNext)
{
    startSim();
    ASSERT_TRUE(startConsole());
    {
        frmControl& w = window();
        // A place and size within the screen: a stored placement is fitted to
        // the screens there are when the window opens again. (A first start
        // with no placement stored opens maximized.)
        const QRect screen = w.screen()->availableGeometry();
        w.showNormal();
        w.resize(screen.width() - 60, screen.height() - 50);
        w.move(screen.x() + 40, screen.y() + 30);
        WindowLayout splitters;
        splitters.proj1VertLeft = 1700;
        splitters.proj1HorzTop = 2300;
        splitters.proj2HorzTop = 4600;
        splitters.agentHTop = 2100;
        w.setSplitterPositions(splitters);
        // "Last Import" dragged to the front and made wider; an IVR column narrower.
        w.dialGrid()->horizontalHeader()->moveSection(8, 0);
        w.dialGrid()->horizontalHeader()->resizeSection(0, 177);
        w.ivrGrid()->horizontalHeader()->resizeSection(1, 150);
        // The agents' Status column moved to the front.
        w.activeAgentsGrid()->horizontalHeader()->moveSection(state().grdActiveAgents.colIndex(text(6406)), 0);
        ASSERT_EQ(state().grdActiveAgents.colIndex(text(6406)), 0);
    }
    const QRect before = window().frameGeometry();
    const int dialWidth = window().dialGrid()->columnWidth(0);
    const int ivrWidth = window().ivrGrid()->columnWidth(1);
    closeConsole();

    ASSERT_TRUE(startConsole());
    frmControl& w = window();
    EXPECT_EQ(w.frameGeometry(), before);
    const WindowLayout l = w.windowLayout();
    EXPECT_EQ(l.proj1VertLeft, 1700);
    EXPECT_EQ(l.proj1HorzTop, 2300);
    EXPECT_EQ(l.proj2HorzTop, 4600);
    EXPECT_EQ(l.agentHTop, 2100);
    EXPECT_EQ(w.dialGrid()->model()->headerData(0, Qt::Horizontal).toString(), text(6508));
    EXPECT_NEAR(w.dialGrid()->columnWidth(0), dialWidth, 1);
    EXPECT_NEAR(w.ivrGrid()->columnWidth(1), ivrWidth, 1);
    EXPECT_EQ(w.activeAgentsGrid()->model()->headerData(0, Qt::Horizontal).toString(), text(6406));
}
