/*
 * Builds the console's main window and joins the grids, lists and logs held in the console state
 * to the widgets that show them. The state owns the data; the window forwards clicks, column moves
 * and menu choices to short-lived helper objects working on that state, and redraws when the state
 * signals a change. Construction runs in a fixed order, since menus attach to views, the extras
 * attach to menus and panels, and captions need all of them. Views are numbered from 1, and that
 * number links the navigation bar, the stacked panels and the shortcut keys. A menu item works
 * only while its command is registered or wired here, and pop-up menus are set up afresh before
 * each showing.
 */
#include "frmControl.h"

#include "ui/widgets/WindowPlace.h"

#include "frmAgentDetails.h"
#include "frmAgentView.h"
#include "frmCallbacks.h"
#include "frmColors.h"
#include "frmGuide.h"
#include "frmKeyboardShortcuts.h"
#include "NavigationBar.h"
#include "ReportCommands.h"
#include "ViewPanels.h"
#include "base/Settings.h"
#include "base/TextHelpers.h"
#include "base/Texts.h"
#include "commands/CallbackRepair.h"
#include "commands/GridColumns.h"
#include "commands/MenuRules.h"
#include "events/AgentViews.h"
#include "events/DialHistoryCrc.h"
#include "events/LinesCalls.h"
#include "state/ConsoleState.h"
#include "ui/widgets/AppTheme.h"
#include "ui/widgets/Glyphs.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/SearchBox.h"
#include "ui/widgets/Twips.h"
#include "base/Settings.h"
#include "views/CampaignGrids.h"
#include "views/GridTotals.h"
#include "views/AgentDetailsModel.h"
#include "views/Guide.h"
#include "views/KeyboardShortcuts.h"
#include "views/ViewLayout.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLayout>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>

namespace {

// The display area right of the menu bar and above the status bar: it lays
// the navigation bar and the views out whenever its size changes.
class DisplayArea : public QWidget
{
public:
    DisplayArea(frmControl* window) : QWidget(window), m_window(window) {}

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        m_window->layoutWindow();
    }

private:
    frmControl* m_window;
};

// The view only shows the model, which stays with the console state; the Qt parent owns the view.
// The name becomes the object name, by which the widget can be found.
GridView* makeGrid(GridModel& model, const char* name, QWidget* parent)
{
    auto* view = new GridView(parent);
    view->setObjectName(QLatin1String(name));
    view->setGrid(&model);
    return view;
}

// The console's font: the layout's twip widths were measured for an 8 point
// Arial-sized sans serif, so the grids' captions and figures fit their
// columns with it. Falls back to the desktop's own sans serif.
QFont consoleFont(const QFont& base)
{
    QFont f = base;
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Helvetica"),
                   QStringLiteral("Arimo"), base.family()});
    // Fractional point sizes need setPointSizeF; setPointSize takes whole numbers only.
    f.setPointSizeF(8.25);
    return f;
}

// A caption with an accelerator: its own, or its first letter.
QString withAccelerator(const QString& caption)
{
    // A caption "Sample" becomes "&Sample", which Qt shows with the S as its Alt key, while
    // "Sa&mple" is left alone so that it does not get two accelerators.
    return caption.contains(QLatin1Char('&')) ? caption : QLatin1Char('&') + caption;
}

// Every language base other than the Spanish and French ones counts as English. layoutWindow uses
// the answer to choose the width of the navigation bar.
bool isEnglish()
{
    return Texts::languageBase() != Texts::SpanishBase && Texts::languageBase() != Texts::FrenchBase;
}

}  // namespace

// The order of the build steps matters. buildMenus connects to the grids and the campaigns panel
// made by buildViews, and buildGridExtras ticks the totals item made by buildMenus. The menus are
// created without captions, so LoadCaptions has to follow them. m_reports comes after all of
// these; popUp uses it, but pop-ups are first asked for once the window is in use.
frmControl::frmControl(ConsoleState& state, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_linesCalls(std::make_unique<LinesCalls>(state)),
      m_callbackRepair(std::make_unique<CallbackRepair>(state))
{
    setObjectName(QStringLiteral("frmControl"));
    setWindowIcon(Glyphs::application());
    setFont(consoleFont(font()));

    m_display = new DisplayArea(this);
    setCentralWidget(m_display);
    m_bar = new NavigationBar(m_display);
    m_stack = new QStackedWidget(m_display);
    m_notLiveBar = new QLabel(m_display);
    m_notLiveBar->setObjectName(QStringLiteral("lblNotLive"));
    m_notLiveBar->setAutoFillBackground(true);
    m_notLiveBar->setMargin(4);
    m_notLiveBar->setWordWrap(true);
    {
        QPalette pal = m_notLiveBar->palette();
        pal.setColor(QPalette::Window, QColor(0xc6, 0x28, 0x28));
        pal.setColor(QPalette::WindowText, Qt::white);
        m_notLiveBar->setPalette(pal);
        QFont bold = m_notLiveBar->font();
        bold.setBold(true);
        m_notLiveBar->setFont(bold);
    }
    m_notLiveBar->hide();

    buildViews();
    connectColumnMoves();
    buildMenus();
    buildWarningExtras();
    buildGridExtras();
    buildStatusBar();
    connectState();

    LoadCaptions();
    ConfigureListBar();
    ConfigureForSecurity();
    updateStatusPanels();
    m_reports = new ReportCommands(this);

    // The default size of the window until the remembered placement is
    // applied.
    const WindowLayout normal;
    resize(Twips::toPixels(normal.width, logicalDpiX()), Twips::toPixels(normal.height, logicalDpiY()));
}

// Members such as m_callbackRepair are destroyed before the QWidget base deletes its child
// windows. Left to Qt, the repair window would for a moment hold a reference to an object already
// gone. If it was never opened, the pointer is null and delete does nothing.
frmControl::~frmControl()
{
    // The repair window shows the core's lists: it goes before them.
    delete m_callbacksWindow.data();
}

// --- Building ---------------------------------------------------------------------------------

void frmControl::buildViews()
{
    // Creates each view's widgets over the grids and lists of the state, then collects the panels
    // in m_views. The captions stay empty here; LoadCaptions sets them.
    ConsoleState& s = m_state;

    // 1 Campaigns
    m_projects[0] = makeGrid(s.grdProjects[0], "grdProjects0", this);
    m_projects[1] = makeGrid(s.grdProjects[1], "grdProjects1", this);
    m_projects[2] = makeGrid(s.grdProjects[2], "grdProjects2", this);
    m_projects[3] = makeGrid(s.grdProjects[3], "grdProjects3", this);
    m_projects[0]->setAnimatedPictures(true);
    for (int index : {0, 1})
        m_projects[size_t(index)]->setMenuOverFilledCellsOnly(true);
    m_lstCampaigns = new QListView(this);
    m_lstCampaigns->setObjectName(QStringLiteral("lstCampaigns"));
    m_lstCampaigns->setModel(&s.lstCampaigns);
    m_lstCampaigns->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lstCampaigns->setUniformItemSizes(true);
    m_lstCampaigns->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter turns Shift+F10 on the list into a request for the menu of its current item, see
    // eventFilter.
    m_lstCampaigns->installEventFilter(this);
    m_campaigns = new CampaignsPanel(m_lstCampaigns, m_projects[0], m_projects[1], m_projects[3]);
    m_campaigns->startButton()->setIcon(Glyphs::button(Glyphs::Button::Start));
    m_campaigns->pauseButton()->setIcon(Glyphs::button(Glyphs::Button::Pause));
    m_campaigns->stopButton()->setIcon(Glyphs::button(Glyphs::Button::Stop));

    // 2 Lines
    m_lines = new LinesPanel;

    // 3 Dial Table, 5 History: caption row and the hidden row of field numbers.
    m_dial = makeGrid(s.grdDialFiles, "grdDialFiles", this);
    m_dial->setFirstMovableColumn(0);
    m_history = makeGrid(s.grdHistory, "grdHistory", this);
    m_history->setFirstMovableColumn(0);

    // 4 Active Calls
    m_callGrids[0] = makeGrid(s.grdActiveCalls[0], "grdActiveCalls0", this);
    m_callGrids[1] = makeGrid(s.grdActiveCalls[1], "grdActiveCalls1", this);
    for (GridView* grid : m_callGrids) {
        grid->setMenuOverFilledCellsOnly(true);
        // The status reads whole: it takes the spare width, and the elapsed
        // time after it keeps its own.
        grid->setStretchColumn(LinesCalls::StatusCol);
        // A call that ends (a Terminate) leaves no other call selected.
        grid->setCurrentMovesOnRemoval(false);
    }
    m_calls = new CallsPanel(m_callGrids[0], m_callGrids[1]);

    // 6 Active Agents, 7 Inactive Agents: bound to the agent lists.
    m_activeAgents = new GridView(this);
    m_activeAgents->setObjectName(QStringLiteral("grdActiveAgents"));
    m_activeAgents->setBoldCells(true);
    m_activeAgents->setFirstMovableColumn(0);
    m_activeAgents->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_inactiveAgents = new GridView(this);
    m_inactiveAgents->setObjectName(QStringLiteral("grdInactiveAgents"));
    m_inactiveAgents->setBoldCells(true);
    m_inactiveAgents->setFirstMovableColumn(0);
    // The agent lists are not plain grids, so an adapter stands between each list and its view.
    // The view takes over the adapter, while the list itself stays with the state.
    m_activeAgents->setSource(std::make_unique<AgentGridSource>(&s.grdActiveAgents));
    m_inactiveAgents->setSource(std::make_unique<AgentGridSource>(&s.grdInactiveAgents));
    m_agents = new AgentsPanel(m_projects[2], m_activeAgents);
    connectAgentGrid(m_activeAgents, true);
    connectAgentGrid(m_inactiveAgents, false);

    // 8, 9 CRCs: fixed leading columns, movable CRC columns after them.
    m_crcs[0] = makeGrid(s.grdCRCs[0], "grdCRCs0", this);
    // The number is the first column that may be moved: with 3, columns 0 to 2 keep their places.
    // The grid by agent keeps one more, columns 0 to 3.
    m_crcs[0]->setFirstMovableColumn(3);
    m_crcs[1] = makeGrid(s.grdCRCs[1], "grdCRCs1", this);
    m_crcs[1]->setFirstMovableColumn(4);

    // 10 IVR Routines
    m_ivrs = makeGrid(s.grdIVRs, "grdIVRs0", this);
    m_ivrs->setMenuOverFilledCellsOnly(true);
    m_digits = makeGrid(s.grdGDs, "grdGDs", this);
    m_digits->setSelectionMode(QAbstractItemView::NoSelection);
    m_digits->setAlternatingRowColors(false);
    m_ivr = new IvrPanel(m_ivrs, m_digits);

    // 14 Supervisor Actions: newest first; a caption click sorts.
    m_actionsGrid = makeGrid(s.actions.grid(), "grdSupervisorActions", this);
    m_actionsGrid->horizontalHeader()->setStretchLastSection(true);
    connect(m_actionsGrid, &GridView::captionClicked, this, [this](int col) { m_state.actions.sortBy(col); });

    // The position in this list is the view number minus 1, and showView, viewPanel and the
    // navigation handlers index it that way: Active Calls is view 4 and stands at index 3. A panel
    // put in another place would open under the wrong navigation item.
    m_views = {m_campaigns,
               m_lines,
               new GridPanel(Navigation::DialTableView, m_dial),
               m_calls,
               new GridPanel(Navigation::HistoryView, m_history),
               m_agents,
               new GridPanel(Navigation::InactiveAgentsView, m_inactiveAgents),
               new GridPanel(Navigation::CrcsByCampaignView, m_crcs[0]),
               new GridPanel(Navigation::CrcsByAgentView, m_crcs[1]),
               m_ivr,
               new LogPanel(Navigation::ActivityLogView, s.logs.lstKVRControl()),
               new LogPanel(Navigation::ErrorLogView, s.logs.lstErrors()),
               new LogPanel(Navigation::AgentMessageLogView, s.logs.lstMessages()),
               new GridPanel(Navigation::SupervisorActionsView, m_actionsGrid)};
    // The System Activity Log scrolls by itself from the start.
    logPanel(Navigation::ActivityLogView)->autoScroll()->setChecked(true);
    // The stack becomes the owner of the panels. Pages are later chosen by pointer, so the stack's
    // own indexes are not relied on.
    for (ViewPanel* v : m_views)
        m_stack->addWidget(v);

    // Comes after the other grids exist, because adding line grids also names the grids of the
    // other views for screen readers.
    syncLineGrids();

    connect(m_bar, &NavigationBar::itemClicked, this, &frmControl::navigationItemClicked);
    connect(m_bar, &NavigationBar::groupChanged, this, &frmControl::navigationGroupChanged);
}

// Creates every menu, pop-up and shortcut key without a caption and connects those the window can
// carry out itself. An item made without the last argument starts disabled and stays so until its
// command is enabled from elsewhere.
void frmControl::buildMenus()
{
    Menus& m = m_menus;
    auto action = [this](QMenu* menu, const char* name, bool enabled = false) {
        QAction* a = menu->addAction(QString());
        a->setObjectName(QLatin1String(name));
        // Items whose commands are not part of this window yet stay visible
        // and unavailable.
        a->setEnabled(enabled);
        return a;
    };

    m.project = menuBar()->addMenu(QString());
    m.settings = action(m.project, "mnuSettings");
    m.setColors = action(m.project, "mnuSetColors", true);
    connect(m.setColors, &QAction::triggered, this, &frmControl::showColors);
    m.setWarnings = action(m.project, "mnuSetWarnings");
    m.print = m.project->addMenu(QString());
    m.print->setObjectName(QStringLiteral("mnuPrint"));
    m.printProjectStats = action(m.print, "mnuPrintProjectStats");
    m.printDialFile = action(m.print, "mnuPrintDialFile");
    m.printCalls = action(m.print, "mnuPrintCalls");
    m.printHistory = action(m.print, "mnuPrintHistory");
    m.printActiveAgents = action(m.print, "mnuPrintActiveAgents");
    m.printSystemMsgs = action(m.print, "mnuPrintSystemMsgs");
    m.printAgentMsgs = action(m.print, "mnuPrintAgentMsgs");
    m.printIvrRoutines = action(m.print, "mnuPrintIVRRoutines");
    m.printCrcByCampaign = action(m.print, "mnuPrintCRCByCampaign");
    m.printCrcByAgent = action(m.print, "mnuPrintCRCByAgent");
    m.printSupervisorActions = action(m.print, "mnuPrintSupervisorActions");
    m.exportCsv = action(m.project, "mnuExportCSV");
    m.project->addSeparator();
    m.quit = action(m.project, "mnuQuit", true);
    m.quit->setShortcut(QKeySequence::Quit);
    connect(m.quit, &QAction::triggered, this, &QWidget::close);

    m.brand = menuBar()->addMenu(QString());
    m.brand->setObjectName(QStringLiteral("mnuVeltrix"));
    m.addTempDialRecord = action(m.brand, "mnuAddTempDialRecord");
    m.addDoNotCall = action(m.brand, "mnuAddDNC");
    m.hideAgents = action(m.brand, "mnuHideAgents", true);
    connect(m.hideAgents, &QAction::triggered, this, &frmControl::showAgentView);
    m.brand->addSeparator();
    m.hideZeroHistory = action(m.brand, "mnuHideZeroHistory", true);
    m.hideZeroCallRecords = action(m.brand, "mnuHideZeroCallRecords", true);
    m.hideZeroCrcs = action(m.brand, "mnuHideZeroCRCs", true);
    // The handler hangs on triggered, which only a user's choice or its shortcut sends. The
    // setChecked calls below therefore show the stored options without filtering the grids again.
    for (QAction* a : {m.hideZeroHistory, m.hideZeroCallRecords, m.hideZeroCrcs}) {
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, a] { hideZeroToggled(a); });
    }
    m.hideZeroHistory->setChecked(m_state.hideZeroHistory);
    m.hideZeroCallRecords->setChecked(m_state.hideZeroCallRecords);
    m.hideZeroCrcs->setChecked(m_state.hideZeroCRCs);
    m.brand->addSeparator();
    m.refreshIvrs = action(m.brand, "mnuRefreshIVRs2");
    m.refreshConnection = action(m.brand, "mnuRefreshConnection");
    // Shortcuts come from KeyboardShortcuts wherever it has them, the same class that fills the
    // shortcuts dialog, so a key is changed there and not here.
    m.refreshConnection->setShortcut(QKeySequence(QLatin1String(KeyboardShortcuts::RefreshConnectionKeys)));
    m.restoreGridColumns = action(m.brand, "mnuRestoreGridColumns", true);
    connect(m.restoreGridColumns, &QAction::triggered, this, &frmControl::RestoreGridColumns);

    m.view = menuBar()->addMenu(QString());
    m.view->setObjectName(QStringLiteral("mnuView"));
    m.theme = m.view->addMenu(QString());
    m.theme->setObjectName(QStringLiteral("mnuTheme"));
    auto* themes = new QActionGroup(this);
    themes->setExclusive(true);
    static const char* const themeNames[] = {"mnuThemeSystem", "mnuThemeLight", "mnuThemeDark"};
    // The loop index is also the value of Themes::Theme passed to chooseTheme and the place in
    // m.themes. The names above must keep the order of that enumeration and number as many as
    // ThemeCount.
    for (int i = 0; i < Themes::ThemeCount; ++i) {
        QAction* a = action(m.theme, themeNames[i], true);
        a->setCheckable(true);
        themes->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { chooseTheme(Themes::Theme(i)); });
        m.themes[size_t(i)] = a;
    }
    // Ticking the stored theme sends toggled but not triggered, so chooseTheme does not run and
    // nothing is written back to the settings.
    m.themes[size_t(Themes::fromSetting(m_state.settings.theme))]->setChecked(true);
    m.view->addSeparator();
    m.quickFilter = action(m.view, "mnuQuickFilter", true);
    m.quickFilter->setShortcut(QKeySequence(QLatin1String(KeyboardShortcuts::QuickFilterKeys)));
    connect(m.quickFilter, &QAction::triggered, this, &frmControl::focusQuickFilter);
    m.totalsRow = action(m.view, "mnuTotalsRow", true);
    m.totalsRow->setCheckable(true);
    m.totalsRow->setShortcut(QKeySequence(QLatin1String(KeyboardShortcuts::TotalsRowKeys)));
    // Unlike the hide-zero items this uses toggled, so a change made in code is shown and stored
    // as well. setTotalsRowShown may set the tick in return, but only when it differs, which keeps
    // the two from calling each other without end.
    connect(m.totalsRow, &QAction::toggled, this, [this](bool on) {
        setTotalsRowShown(on);
        m_state.settings.showTotalsRow = on;
        Settings::set<Settings::Key::ShowTotalsRow>(on);
    });

    m.help = menuBar()->addMenu(QString());
    m.guide = action(m.help, "mnuGuide", true);
    m.guide->setShortcut(QKeySequence(QLatin1String(Guide::Keys)));
    connect(m.guide, &QAction::triggered, this, [this] {
        // One guide window; F1 again brings it to the front.
        if (auto* open = findChild<frmGuide*>(QString(), Qt::FindDirectChildrenOnly)) {
            open->raise();
            open->activateWindow();
            return;
        }
        // The window deletes itself when closed, so the search above finds nothing afterwards and
        // the next F1 builds a new guide in the language then in use.
        auto* guide = new frmGuide(Texts::languageBase(), this);
        guide->setAttribute(Qt::WA_DeleteOnClose);
        guide->show();
    });
    m.keyboardShortcuts = action(m.help, "mnuKeyboardShortcuts", true);
    connect(m.keyboardShortcuts, &QAction::triggered, this, [this] {
        // The list is made from the navigation as it stands at this moment, so a dialog opened
        // after the bar was configured anew shows the new views. open() returns at once and the
        // dialog blocks only this window.
        auto* dialog = new frmKeyboardShortcuts(KeyboardShortcuts::list(m_nav), this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
    m.about = action(m.help, "mnuAbout");
    // One action for each digit, 0 to 9. They stand in no menu, so addAction on the window is what
    // makes their shortcuts work. The view is looked up when the key is pressed, not now, because
    // the navigation can be configured again; a digit without a view gives 0 and does nothing.
    for (int digit = 0; digit <= 9; ++digit) {
        QAction* key = new QAction(this);
        key->setObjectName(QStringLiteral("keyView%1").arg(digit));
        key->setShortcut(QKeySequence(KeyboardShortcuts::viewKeys(digit)));
        connect(key, &QAction::triggered, this, [this, digit] {
            if (const int view = m_nav.viewForDigit(digit))
                showView(view);
        });
        addAction(key);
        m.viewKeys[size_t(digit)] = key;
    }
    for (size_t i = 0; i < m.logKeys.size(); ++i) {
        const KeyboardShortcuts::LogViewKey& logKey = KeyboardShortcuts::LogViewKeys[i];
        QAction* key = new QAction(this);
        key->setObjectName(QStringLiteral("keyLogView%1").arg(logKey.view));
        key->setShortcut(QKeySequence(QLatin1String(logKey.keys)));
        // The view number is copied into the handler. showView would open any valid view, so
        // findView is asked first: a log that has no item in the navigation bar cannot be reached
        // by its key either.
        connect(key, &QAction::triggered, this, [this, view = logKey.view] {
            int group = 0, item = 0;
            if (m_nav.findView(view, &group, &item))
                showView(view);
        });
        addAction(key);
        m.logKeys[i] = key;
    }
    m.menuBarKey = new QAction(this);
    m.menuBarKey->setObjectName(QStringLiteral("keyMenuBar"));
    m.menuBarKey->setShortcut(QKeySequence(QLatin1String(KeyboardShortcuts::MenuBarKeys)));
    // Opens on the first menu that is visible and enabled, since menus can be hidden. Focus alone
    // would highlight nothing; setActiveAction gives the arrow keys a place to start from.
    connect(m.menuBarKey, &QAction::triggered, this, [this] {
        for (QAction* menu : menuBar()->actions()) {
            if (menu->isVisible() && menu->isEnabled()) {
                menuBar()->setFocus(Qt::ShortcutFocusReason);
                menuBar()->setActiveAction(menu);
                return;
            }
        }
    });
    addAction(m.menuBarKey);

    // Pop-up menus: hidden from the menu bar, shown where the supervisor clicks.
    m.campaigns = new QMenu(this);
    m.campaigns->setObjectName(QStringLiteral("mnuCampaigns"));
    m.lstParameters = action(m.campaigns, "mnulstParameters");
    m.grdParameters = action(m.campaigns, "mnugrdParameters");
    m.lstResetDial = action(m.campaigns, "mnulstResetDial");
    m.grdResetDial = action(m.campaigns, "mnugrdResetDial");
    m.resetStats = action(m.campaigns, "mnuResetStats");
    m.flashBuffer = action(m.campaigns, "mnugrdFlashBuffer");
    m.campaigns->addSeparator();
    m.trend = action(m.campaigns, "mnuTrend", true);
    // m_menuCampaign is set by the grid handler just before the menu opens and is 0 when the row
    // names no campaign.
    connect(m.trend, &QAction::triggered, this, [this] {
        if (m_menuCampaign)
            openTrend(m_menuCampaign);
    });
    m.loadSeparator = m.campaigns->addSeparator();
    m.lstLoad = action(m.campaigns, "mnulstLoad");
    m.lstLoadChild = action(m.campaigns, "mnulstLoadChild");
    m.grdUnload = action(m.campaigns, "mnugrdUnload");
    m.campaignControlSeparator = m.campaigns->addSeparator();
    m.start = action(m.campaigns, "mnuStart");
    m.pause = action(m.campaigns, "mnuPause");
    m.stop = action(m.campaigns, "mnuStop");
    // These keys work only while the focus is in the campaigns panel, which is why the items are
    // added to that panel as well as to the menu. With a window-wide shortcut, a key pressed in
    // another view could start or stop a campaign.
    const std::pair<QAction*, const char*> controlKeys[] = {{m.start, KeyboardShortcuts::StartKeys},
                                                            {m.pause, KeyboardShortcuts::PauseKeys},
                                                            {m.stop, KeyboardShortcuts::StopKeys}};
    for (const auto& [item, keys] : controlKeys) {
        item->setShortcut(QKeySequence(QLatin1String(keys)));
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_campaigns->addAction(item);
    }

    m.agentCommands = new QMenu(this);
    m.agentCommands->setObjectName(QStringLiteral("mnuAgentCommands"));
    m.showSessionDetails = action(m.agentCommands, "mnuShowSessionDetails", true);
    // The details are built when the item is chosen, from the state's active grid. A null result,
    // when there is nothing to show, is dropped by openAgentDetails.
    connect(m.showSessionDetails, &QAction::triggered, this,
            [this] { openAgentDetails(AgentViews(m_state).ShowDetails(AgentViews::Grid::Active)); });
    m.agentCommands->addSeparator();
    m.logOff = action(m.agentCommands, "mnuLogOff");
    m.forceAgentDown = action(m.agentCommands, "mnuForceAgentDown");
    m.logOn = action(m.agentCommands, "mnuLogOn");
    m.logOn->setVisible(false);  // the item itself is never shown
    m.agentCommands->addSeparator();
    m.graphs = m.agentCommands->addMenu(QString());
    m.graphs->setObjectName(QStringLiteral("mnuGraphs"));
    m.agentVsCalls = action(m.graphs, "mnuAgentVsCalls");
    m.agentActivitySorted = action(m.graphs, "mnuAgentActivitySorted");
    // Kept so that the campaigns an agent can be logged on to can follow it. connectAgentGrid
    // fills them in for each right click and hides the separator when there are none.
    m.campaignSeparator = m.agentCommands->addSeparator();

    m.agentCommands2 = new QMenu(this);
    m.agentCommands2->setObjectName(QStringLiteral("mnuAgentCommands2"));
    m.showInactiveSessionDetails = action(m.agentCommands2, "mnuShowInactiveSessionDetails", true);
    connect(m.showInactiveSessionDetails, &QAction::triggered, this,
            [this] { openAgentDetails(AgentViews(m_state).ShowDetails(AgentViews::Grid::Inactive)); });
    m.agentCommands2->addSeparator();
    m.killAgentConnection = action(m.agentCommands2, "mnuKillAgentConnection");

    m.callMenu = new QMenu(this);
    m.callMenu->setObjectName(QStringLiteral("mnuCallMenu"));
    m.terminate = action(m.callMenu, "mnuTerminate");

    m.ivrMenu = new QMenu(this);
    m.ivrMenu->setObjectName(QStringLiteral("mnuIVRMenu"));
    m.resetIvr = action(m.ivrMenu, "mnuResetIVR");
    m.resetAllIvrs = action(m.ivrMenu, "mnuResetAllIVRs");
    m.refreshIvrLists = action(m.ivrMenu, "mnuRefreshIVRLists");

    m.dialFile = new QMenu(this);
    m.dialFile->setObjectName(QStringLiteral("mnuDialFile"));
    m.dialGraph = action(m.dialFile, "mnuDialGraph");
    m.dialRefresh = action(m.dialFile, "mnuDialRefresh");
    m.dialRefreshAll = action(m.dialFile, "mnuDialRefreshAll");
    m.dialResetDial = action(m.dialFile, "mnuDialResetDial");
    m.timeZone = action(m.dialFile, "mnuTimeZone");

    m.history = new QMenu(this);
    m.history->setObjectName(QStringLiteral("mnuHistory"));
    m.historyGraph = action(m.history, "mnuHistoryGraph");

    // Where each pop-up menu comes from; what it offers is MenuRules'.
    auto filledCell = [](GridView* grid, int row, int col) {
        // Rows given by the grid views count the fixed caption rows, while the Qt model starts
        // below them. With one fixed row, grid row 3 is model row 2.
        return !grid->model()->data(grid->model()->index(row - grid->fixedRows(), col)).toString().isEmpty();
    };
    // Serves both campaign grids, the grid telling them apart. It sets every item of the shared
    // menu and only then pops it up.
    auto campaignMenu = [this, filledCell](int row, int col, const QPoint& pos, GridView* grid) {
        const GridModel& rows = m_state.grdProjects[grid == m_projects[1] ? 1 : 0];
        // A row outside the grid, or text that is no number, gives ID 0, which is then put to the
        // authorization check like any other ID.
        const qint32 id = row >= 0 && row < rows.Rows() ? rows.text(row, CampaignGrids::IdCol).trimmed().toInt() : 0;
        // The trend column is no column of the grid: its menu is the trend's.
        const bool trendCell = col >= rows.Cols();
        // The rules are asked only about real grid columns. On the trend column items stays empty,
        // which hides everything but the trend item further down.
        const auto items = trendCell ? std::nullopt
                                     : MenuRules::campaignGridMenu(m_state.settings, row, col, filledCell(grid, row, col),
                                                                   MenuRules::campaignAuthorized(m_state, id));
        // "Trend..." for every campaign row, children too (column 2 holds the ID).
        m_menuCampaign = row > 0 && row < rows.Rows() ? rows.text(row, 2).trimmed().toInt() : 0;
        if (!items && !m_menuCampaign)
            return;
        Menus& mm = m_menus;
        // Visibility stays on the items from one showing to the next, so each one is set every
        // time, including those that belong to the campaign list. Any left out would carry over
        // from the last place the menu was opened.
        mm.lstParameters->setVisible(false);
        mm.lstResetDial->setVisible(false);
        mm.grdParameters->setVisible(items && items->parameters);
        mm.grdResetDial->setVisible(items && items->resetDial);
        mm.resetStats->setVisible(items && items->resetStats);
        mm.flashBuffer->setVisible(items && items->flashBuffer);
        mm.trend->setVisible(m_menuCampaign != 0);
        // Start, Pause, Stop and the keyboard's drag out of the grids: on
        // campaign rows (not on the trend column).
        const bool campaignRow = items.has_value();
        showCampaignControl(campaignRow);
        const bool load = campaignRow && MenuRules::campaignLoadOffered(m_state.settings);
        mm.loadSeparator->setVisible(load);
        mm.lstLoad->setVisible(false);
        mm.lstLoadChild->setVisible(false);
        // Unloading is offered on the first grid only, even where the settings allow loading.
        mm.grdUnload->setVisible(load && grid == m_projects[0]);
        // The bold default is the parameters item where it is offered and the trend otherwise.
        popUp(mm.campaigns, grid, pos, items && items->parameters ? mm.grdParameters : mm.trend);
    };
    connect(m_projects[0], &GridView::contextMenuRequested, this,
            [this, campaignMenu](int row, int col, const QPoint& pos) { campaignMenu(row, col, pos, m_projects[0]); });
    connect(m_projects[1], &GridView::contextMenuRequested, this,
            [this, campaignMenu](int row, int col, const QPoint& pos) { campaignMenu(row, col, pos, m_projects[1]); });
    connect(m_lstCampaigns, &QListView::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The menu is for the selected item, wherever the pointer is.
        const ListModel& list = m_state.lstCampaigns;
        // The list model's current item decides, not the position of the click, and with nothing
        // selected there is no menu. The keyboard request from eventFilter takes the same way.
        const int item = list.currentIndex();
        if (item < 0 || item >= list.count())
            return;
        // The item data of a list entry holds the campaign ID, which decides whether the user may
        // act on it.
        const auto items =
            MenuRules::campaignListMenu(m_state.settings, MenuRules::campaignAuthorized(m_state, qint32(list.itemData(item))));
        const bool load = MenuRules::campaignLoadOffered(m_state.settings);
        if (!items && !load)
            return;
        Menus& mm = m_menus;
        mm.grdParameters->setVisible(false);
        mm.grdResetDial->setVisible(false);
        mm.resetStats->setVisible(false);
        mm.flashBuffer->setVisible(false);
        mm.trend->setVisible(false);  // a campaign that is not loaded has no trend
        mm.lstParameters->setVisible(items && items->parameters);
        mm.lstResetDial->setVisible(items && items->resetDial);
        showCampaignControl(false);
        mm.grdUnload->setVisible(false);
        // The separator is needed only between two groups; with the load items alone it would
        // stand at the top of the menu.
        mm.loadSeparator->setVisible(load && items);
        mm.lstLoad->setVisible(load);
        mm.lstLoadChild->setVisible(load);
        // A child goes under the group of grid 0's selected campaign row.
        const GridModel& outbound = m_state.grdProjects[0];
        // The target must be below the caption rows and above the last row. In a grid of 6 rows
        // with 1 fixed row, rows 1 to 4 qualify and row 5 does not. The item must also have a
        // command, or it stays disabled whatever is selected.
        const int row = outbound.currentRow();
        mm.lstLoadChild->setEnabled(hasCommand(mm.lstLoadChild) && row >= outbound.FixedRows()
                                    && row < outbound.Rows() - 1);
        // The null grid tells the export item that this menu does not belong to a grid. Positions
        // from the list are relative to its viewport and must be made global for the pop-up.
        popUp(mm.campaigns, nullptr, m_lstCampaigns->viewport()->mapToGlobal(pos),
              items && items->parameters ? mm.lstParameters : nullptr);
    });
    for (int index : {0, 1}) {
        GridView* grid = m_callGrids[size_t(index)];
        connect(grid, &GridView::contextMenuRequested, this, [this, grid, index](int row, int col, const QPoint& pos) {
            // No menu over the captions or beside the columns, nor over an empty cell, which the
            // next test rules out.
            if (row < 1 || col < 0)
                return;
            if (grid->model()->data(grid->model()->index(row - grid->fixedRows(), col)).toString().isEmpty())
                return;
            m_state.callMenuGrid = index;  // Terminate acts on this grid's row
            popUp(m_menus.callMenu, grid, pos);
        });
    }
    connect(m_ivrs, &GridView::contextMenuRequested, this, [this, filledCell](int row, int col, const QPoint& pos) {
        if (MenuRules::ivrMenuShown(m_state.settings, row, col, filledCell(m_ivrs, row, col)))
            popUp(m_menus.ivrMenu, m_ivrs, pos);
    });
    connect(m_dial, &GridView::contextMenuRequested, this, [this](int row, int, const QPoint& pos) {
        // The first two rows are the captions and the hidden field numbers, so dial files begin at
        // row 2.
        if (row < 2)
            return;
        const GridModel& dial = m_state.grdDialFiles;
        // Columns of this grid can be moved, so the ID column is found by its caption and not by a
        // fixed index. If it is missing, the ID is 0 when authorization is checked.
        const int idCol = dial.colIndex(text(6501));
        const qint32 id = idCol >= 0 && row < dial.Rows() ? dial.text(row, idCol).trimmed().toInt() : 0;
        m_menus.dialResetDial->setVisible(
            MenuRules::dialResetDialOffered(m_state.settings, MenuRules::campaignAuthorized(m_state, id)));
        popUp(m_menus.dialFile, m_dial, pos, m_menus.dialGraph);
    });
    connect(m_history, &GridView::contextMenuRequested, this, [this](int row, int, const QPoint& pos) {
        if (row < 1)
            return;
        popUp(m_menus.history, m_history, pos, m_menus.historyGraph);
    });
}

void frmControl::connectColumnMoves()
{
    // The views only report that a column was dragged. The move is carried out on the grid in the
    // state by a GridColumns object made for that one call.
    connect(m_dial, &GridView::columnMoveRequested, this,
            [this](int from, int to) { GridColumns(m_state).DialColumnMoved(from, to); });
    connect(m_history, &GridView::columnMoveRequested, this,
            [this](int from, int to) { GridColumns(m_state).HistoryColumnMoved(from, to); });
    for (int index : {0, 1}) {
        connect(m_crcs[size_t(index)], &GridView::columnMoveRequested, this,
                [this, index](int from, int to) { GridColumns(m_state).CRCColumnMoved(index, from, to); });
    }
}

// Runs after buildMenus, because it sets the tick of the totals item, and after buildViews, whose
// title bars receive the filter boxes.
void frmControl::buildGridExtras()
{
    ConsoleState& s = m_state;
    // The quick filters, in the agent views' title bars.
    const auto filterBox = [this](const char* name, ViewPanel* panel, AgentGridModel& grid) {
        auto* box = new SearchBox(panel->titleBar());
        box->setObjectName(QLatin1String(name));
        box->setFixedWidth(Twips::toPixels(2600, logicalDpiX()));
        panel->titleBar()->addRight(box);
        // The grid is captured by reference, and that reference leads to the list in the console
        // state, not to something local to this function. The connection therefore stays good
        // after filterBox returns, as long as the state lives.
        connect(box, &QLineEdit::textChanged, this, [&grid](const QString& text) { grid.setQuickFilter(text); });
        // The titles show how many agents pass the filter, so everything that can change either
        // count asks for new ones. Bursts of these signals cost little, since updateAgentTitles
        // joins them into one update.
        for (auto signal : {&AgentGridModel::quickFilterChanged, &AgentGridModel::rowAttributesChanged})
            connect(&grid, signal, this, &frmControl::updateAgentTitles);
        connect(&grid, &QAbstractItemModel::modelReset, this, &frmControl::updateAgentTitles);
        connect(&grid, &QAbstractItemModel::rowsInserted, this, &frmControl::updateAgentTitles);
        return box;
    };
    m_activeFilter = filterBox("txtActiveAgentsFilter", m_agents, s.grdActiveAgents);
    m_inactiveFilter = filterBox("txtInactiveAgentsFilter", viewPanel(Navigation::InactiveAgentsView),
                                 s.grdInactiveAgents);

    // The name column stays in place on the agent and campaign grids, and
    // their totals row is there for the View menu to show.
    m_activeAgents->setFrozenFirstColumn(true);
    m_inactiveAgents->setFrozenFirstColumn(true);
    // The agents' figures are kept from one totals row to the next.
    for (auto [view, grid] : {std::pair{m_activeAgents, &s.grdActiveAgents}, std::pair{m_inactiveAgents, &s.grdInactiveAgents}}) {
        // The object that adds up the figures is shared with the function below, which becomes its
        // owner. A unique_ptr would not do, because a std::function must be copyable.
        auto totals = std::make_shared<GridTotals::AgentTotals>(*grid);
        view->setTotalsSource([totals] { return totals->texts(); });
    }
    // Unlike the agents' totals, campaign totals are worked out anew for each request. A grid
    // without any column to add up gets no source and so no totals.
    for (int index = 0; index < 4; ++index) {
        GridView* grid = m_projects[size_t(index)];
        grid->setFrozenFirstColumn(true);
        if (!GridTotals::campaignColumns(index).empty())
            grid->setTotalsSource([&s, index] { return GridTotals::ofCampaigns(s.grdProjects[size_t(index)], index); });
    }
    // When the stored option is off, setChecked changes nothing and sends no signal, so the call
    // below is needed to bring the grids in line in that case too.
    m_menus.totalsRow->setChecked(s.settings.showTotalsRow);
    setTotalsRowShown(s.settings.showTotalsRow);
}

// Each agent view has a filter box of its own. On the inactive agents the key goes to that view's
// box; from any view other than these two the window first switches to the active agents. The old
// text is selected so that typing replaces it.
void frmControl::focusQuickFilter()
{
    SearchBox* box = m_activeFilter;
    if (currentView() == Navigation::InactiveAgentsView)
        box = m_inactiveFilter;
    else if (currentView() != Navigation::ActiveAgentsView)
        showView(Navigation::ActiveAgentsView);
    box->show();
    box->setFocus(Qt::ShortcutFocusReason);
    box->selectAll();
}

// Keeps the grids and the menu tick together whichever was changed first. The tick is set only
// when it differs, so the handler of toggled does not call back here for nothing. The panels are
// laid out again because the totals row takes height from the grids.
void frmControl::setTotalsRowShown(bool shown)
{
    for (GridView* grid : {m_activeAgents, m_inactiveAgents, m_projects[0], m_projects[1], m_projects[2], m_projects[3]})
        grid->setTotalsShown(shown);
    if (m_menus.totalsRow && m_menus.totalsRow->isChecked() != shown)
        m_menus.totalsRow->setChecked(shown);
    for (ViewPanel* v : m_views)
        v->layoutContents();
}

// The timer of 0 ms fires when control is back in the event loop, and until then m_titlesPending
// swallows further calls. If a hundred rows are inserted one by one in one event, each title is
// built once. With this window as the timer's context, the call is dropped if the window is
// destroyed first.
void frmControl::updateAgentTitles()
{
    // Several changes of one event give one new title.
    if (m_titlesPending)
        return;
    m_titlesPending = true;
    QTimer::singleShot(0, this, [this] {
        m_titlesPending = false;
        const std::pair<int, const AgentGridModel*> views[] = {
            {Navigation::ActiveAgentsView, &m_state.grdActiveAgents},
            {Navigation::InactiveAgentsView, &m_state.grdInactiveAgents}};
        for (const auto& [view, grid] : views) {
            QString title = text(Navigation::titleNumber(view));
            // Only a filtered view gets the counts, the shown agents first and the total second,
            // in the order the text's placeholders expect.
            if (!grid->quickFilter().isEmpty())
                title += QStringLiteral(" \u2014 ") + text(2924).arg(grid->shownAgentCount()).arg(grid->agentCount());
            viewPanel(view)->titleBar()->setTitle(title);
        }
    });
}

// Both agent grids share these handlers, and grid tells AgentViews which list is meant. A new
// AgentViews is made for each event, so nothing is remembered in it between two clicks.
void frmControl::connectAgentGrid(GridView* view, bool active)
{
    const AgentViews::Grid grid = active ? AgentViews::Grid::Active : AgentViews::Grid::Inactive;
    connect(view, &GridView::captionClicked, this,
            [this, grid](int col) { AgentViews(m_state).CaptionClicked(grid, col); });
    connect(view, &GridView::columnMoveRequested, this,
            [this, grid](int from, int to) { AgentViews(m_state).ColumnMoved(grid, from, to); });
    connect(view, &GridView::columnResized, this,
            [this, grid](int col, int twips) { AgentViews(m_state).ColumnResized(grid, col, twips); });
    connect(view, &GridView::cellDoubleClicked, this, [this, grid](int row, int) {
        openAgentDetails(AgentViews(m_state).DoubleClicked(grid, row));
    });
    connect(view, &GridView::contextMenuRequested, this, [this, grid, view](int row, int, const QPoint& pos) {
        // AgentViews decides whether there is a menu for this row and what it may offer; the code
        // below only turns the answer into menu items.
        const AgentViews::AgentMenu menu = AgentViews(m_state).RightClicked(grid, row);
        if (!menu.show)
            return;
        Menus& m = m_menus;
        if (grid == AgentViews::Grid::Inactive) {
            popUp(m.agentCommands2, view, pos, m.showInactiveSessionDetails);
            return;
        }
        // The campaigns the agent can be logged on to stand after the last separator.
        for (QAction* item : m.campaignItems) {
            m.agentCommands->removeAction(item);
            item->deleteLater();
        }
        m.campaignItems.clear();
        for (const auto& [id, name] : menu.campaigns) {
            QAction* item = m.agentCommands->addAction(name);
            // The campaign ID travels with the item, since its text is only the name. The items
            // stay disabled while m_host is null.
            item->setData(id);
            item->setEnabled(m_host != nullptr);
            m.campaignItems << item;
        }
        m.campaignSeparator->setVisible(!m.campaignItems.isEmpty());
        // The item is enabled only if the agent can be logged off and the command is registered;
        // the menu's answer alone is not enough.
        enableCommand(m.logOff, menu.logOffEnabled);
        popUp(m.agentCommands, view, pos, m.showSessionDetails);
    });
}

// findChildren returns a list of its own, so a window that leaves the children while being closed
// does not disturb the loop.
void frmControl::closeAgentDetails()
{
    for (frmAgentDetails* details : findChildren<frmAgentDetails*>(Qt::FindDirectChildrenOnly))
        details->close();
}

// Takes over the details and hands them on to the new window. Null means there is nothing to show,
// and then no window opens and no signal is sent. The signal goes out after show(), so its
// receivers get a window already on screen.
void frmControl::openAgentDetails(std::unique_ptr<AgentDetailsModel> details)
{
    if (!details)
        return;
    auto* window = new frmAgentDetails(std::move(details), this);
    window->show();
    emit agentDetailsOpened(window);
}

// popup() returns at once instead of waiting for a choice, so visibility, the enabled state and
// the grid for the export must all be settled before it. A null default item clears the one left
// by the last showing.
void frmControl::popUp(QMenu* menu, GridView* grid, const QPoint& globalPos, QAction* defaultItem)
{
    // The menu's Export item writes this grid, however the menu was asked for.
    m_reports->setPopupGrid(grid);
    menu->setDefaultAction(defaultItem);
    menu->popup(globalPos);
}

// Fills the bar from left to right, with the health panel at the right as a permanent widget that
// temporary messages do not cover. One of the two call back panels is shown at a time;
// updateStatusPanels chooses which.
void frmControl::buildStatusBar()
{
    statusBar()->setObjectName(QStringLiteral("sbrStatus"));
    statusBar()->setSizeGripEnabled(true);
    m_panelCallBack = new QLabel(this);
    m_panelCallBack->setObjectName(QStringLiteral("sbrCallBack"));
    m_panelCallBack->setMinimumWidth(Twips::toPixels(2400, logicalDpiX()));
    m_panelCallBack->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_panelCallBack->setFrameShape(QFrame::Panel);
    m_panelCallBack->setFrameShadow(QFrame::Sunken);
    m_panelCallBack->setCursor(Qt::PointingHandCursor);
    QFont bold = m_panelCallBack->font();
    bold.setBold(true);
    m_panelCallBack->setFont(bold);
    applyThemeColors();
    // A click (or Enter or Space once it has the focus) opens the repair window.
    m_panelCallBack->setFocusPolicy(Qt::TabFocus);
    // A QLabel has no clicked signal, so eventFilter watches the mouse and the keys for it.
    m_panelCallBack->installEventFilter(this);
    m_panelNoCallback = new QLabel(this);
    m_panelNoCallback->setObjectName(QStringLiteral("sbrNoCallback"));
    m_panelNoCallback->setMinimumWidth(Twips::toPixels(2400, logicalDpiX()));
    m_panelNoCallback->setFrameShape(QFrame::Panel);
    m_panelNoCallback->setFrameShadow(QFrame::Sunken);
    statusBar()->addWidget(m_panelCallBack);
    statusBar()->addWidget(m_panelNoCallback);
    // The newest supervisor action for a few seconds after each command.
    m_panelLastAction = new QLabel(this);
    m_panelLastAction->setObjectName(QStringLiteral("sbrLastAction"));
    m_panelLastAction->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The stretch of 1 gives this label the width that is left, so a long action text has room
    // without moving the panels before it.
    statusBar()->addWidget(m_panelLastAction, 1);
    m_lastActionTimer = new QTimer(this);
    m_lastActionTimer->setObjectName(QStringLiteral("tmrLastAction"));
    m_lastActionTimer->setSingleShot(true);
    connect(m_lastActionTimer, &QTimer::timeout, m_panelLastAction, &QLabel::clear);
    connect(&m_state.actions, &ActionLog::recorded, this, [this](const Actions::Record& record) {
        m_panelLastAction->setText(record.statusText());
        // Starting a running timer begins its time again, so a second action shortly after the
        // first is also shown for the full time.
        m_lastActionTimer->start(ActionShownMs);
    });

    m_panelHealth = new QLabel(this);
    m_panelHealth->setObjectName(QStringLiteral("sbrHealth"));
    m_panelHealth->setFrameShape(QFrame::Panel);
    m_panelHealth->setFrameShadow(QFrame::Sunken);
    m_panelHealth->setAutoFillBackground(true);
    m_panelHealth->setMargin(2);
    statusBar()->addPermanentWidget(m_panelHealth);
    // The state of the connection also depends on time passing: when nothing arrives, no signal
    // comes to say so. The check every second catches that, and the call below fills the panel
    // without waiting for the first second.
    auto* healthTimer = new QTimer(this);
    healthTimer->setObjectName(QStringLiteral("tmrHealth"));
    connect(healthTimer, &QTimer::timeout, this, &frmControl::updateHealthPanel);
    healthTimer->start(1000);
    updateHealthPanel();
}

// The colours of the window's own that stand on the theme's background: the
// "Call Back" panel's dark red, lightened on a dark theme.
void frmControl::applyThemeColors()
{
    QPalette pal = m_panelCallBack->palette();
    pal.setColor(QPalette::WindowText,
                 AppTheme::readableOn(QColor(0xb0, 0x1c, 0x18), QApplication::palette().color(QPalette::Window)));
    m_panelCallBack->setPalette(pal);
}

// Also ticks the menu item, so the menu is right when the theme is chosen other than by clicking.
// The choice is kept in the running state and in the stored settings before it is applied; the
// change of palette then reaches changeEvent, which adapts the window's own colours.
void frmControl::chooseTheme(Themes::Theme theme)
{
    m_menus.themes[size_t(theme)]->setChecked(true);
    m_state.settings.theme = int(theme);
    Settings::set<Settings::Key::Theme>(int(theme));
    AppTheme::apply(theme);
}

// Keeps windowActive in the state up to date, counting a minimized window as inactive even if the
// system still calls it active. A palette event can arrive before the status bar is built, hence
// the test for the panel.
void frmControl::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowStateChange)
        m_state.windowActive = isActiveWindow() && !isMinimized();
    if (event->type() == QEvent::PaletteChange && m_panelCallBack) {
        applyThemeColors();
        paintHealthPanel();
    }
}

// The sample is taken first, because the text, the tool tip, the colours and the bar above the
// views are all read from the health object afterwards. Called each second and whenever the live
// state changes.
void frmControl::updateHealthPanel()
{
    ConnectionHealth& health = m_state.health;
    health.sample(m_state.clock().localNow());
    m_panelHealth->setText(health.panelText());
    m_panelHealth->setToolTip(health.toolTip());
    m_panelHealth->setAccessibleName(health.panelText());
    paintHealthPanel();
    updateNotLiveBar();
}

// Live: the status bar's own colours, whatever the theme; amber and red
// carry their own text colours.
void frmControl::paintHealthPanel()
{
    // Starting from an empty palette each time is what removes amber or red once the connection is
    // live again. Changing the label's present palette instead would keep the old roles.
    QPalette pal;  // no role of its own: the theme's
    switch (m_state.health.level()) {
    case ConnectionHealth::Level::Live:
        break;
    case ConnectionHealth::Level::Quiet:
        pal.setColor(QPalette::Window, QColor(0xff, 0xc1, 0x07));
        pal.setColor(QPalette::WindowText, Qt::black);
        break;
    case ConnectionHealth::Level::Reconnecting:
        pal.setColor(QPalette::Window, QColor(0xc6, 0x28, 0x28));
        pal.setColor(QPalette::WindowText, Qt::white);
        break;
    }
    m_panelHealth->setPalette(pal);
}

// Marks a button or menu item as having a command behind it. Start, Pause and Stop are worked out
// again here at once; other items take notice when their own enabling code runs, for example as a
// menu opens.
void frmControl::addCommand(QObject* item)
{
    m_commands.insert(item);
    applyCampaignButtons();
}

// A button is enabled only if its command is registered and the state allows it now. The menu
// items also need the buttons to be shown at all: their keys work without the menu being open, so
// a hidden Stop button must not leave its key active.
void frmControl::applyCampaignButtons()
{
    QAbstractButton* start = m_campaigns->startButton();
    QAbstractButton* pause = m_campaigns->pauseButton();
    QAbstractButton* stop = m_campaigns->stopButton();
    start->setEnabled(hasCommand(start) && m_state.startEnabled());
    pause->setEnabled(hasCommand(pause) && m_state.pauseEnabled());
    stop->setEnabled(hasCommand(stop) && m_state.stopEnabled());
    // The menu items and their keys follow the buttons: shown and enabled
    // as they are.
    Menus& m = m_menus;
    // Calls may come before buildMenus has made the items; the buttons are then set and the menu
    // part is left for later.
    if (!m.start)
        return;
    const bool shown = campaignButtonsShown();
    enableCommand(m.start, shown && m_state.startEnabled());
    enableCommand(m.pause, shown && m_state.pauseEnabled());
    enableCommand(m.stop, shown && m_state.stopEnabled());
}

// Security mode 2 hides the three buttons whatever the window options say; in other modes the
// option decides.
bool frmControl::campaignButtonsShown() const
{
    return m_state.settings.securityMode != 2 && m_state.windowOptions().campaignButtonsVisible;
}

// Called for each showing of the campaign menu: true over a campaign row of a grid, false for the
// campaign list, whose entries cannot be started from here. The separator goes with the items so
// that no lone line is left.
void frmControl::showCampaignControl(bool grid)
{
    Menus& m = m_menus;
    const bool shown = grid && campaignButtonsShown();
    for (QAction* item : {m.campaignControlSeparator, m.start, m.pause, m.stop})
        item->setVisible(shown);
    applyCampaignButtons();
}

// Being allowed is not sufficient: an item without a registered command stays disabled. A null
// item is passed over.
void frmControl::enableCommand(QAction* item, bool allowed)
{
    if (item)
        item->setEnabled(allowed && hasCommand(item));
}

void frmControl::connectState()
{
    ConsoleState& s = m_state;
    connect(&s, &ConsoleState::viewRequested, this, &frmControl::showView);
    connect(&s, &ConsoleState::callbacksChanged, this, &frmControl::updateStatusPanels);
    connect(&s, &ConsoleState::buttonsChanged, this, &frmControl::applyCampaignButtons);
    // The signal reports later changes only, so the buttons are set once by hand to match the
    // present state.
    applyCampaignButtons();
    connect(&s, &ConsoleState::liveChanged, this, &frmControl::updateHealthPanel);
    connect(&s, &ConsoleState::notLiveChanged, this, &frmControl::updateNotLiveBar);

    // The campaign list's selection is the list model's current item.
    connect(m_lstCampaigns->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // Selection runs both ways, from the view to the model here and back below. Each
                // side acts only if the rows differ, which ends the exchange after one round.
                if (m_state.lstCampaigns.currentIndex() != current.row())
                    m_state.lstCampaigns.setCurrentIndex(current.row());
            });
    connect(&s.lstCampaigns, &ListModel::currentIndexChanged, this, [this](int index) {
        if (m_lstCampaigns->currentIndex().row() != index)
            m_lstCampaigns->setCurrentIndex(m_state.lstCampaigns.index(index));
    });
    connect(&s.logs, &LogLists::beepRequested, this, [] { QApplication::beep(); });
    connect(&s, &ConsoleState::lineGridsChanged, this, &frmControl::syncLineGrids);
    // The status timer: the "Call Back" text jumps from side to side, and
    // the window is laid out again when the status bar has moved.
    connect(&s, &ConsoleState::callBackPanelAlignChanged, this, &frmControl::alignCallBackPanel);
    connect(&s, &ConsoleState::layoutCheckRequested, this, &frmControl::layoutWindow);
    connect(m_calls, &CallsPanel::sampleDoubleClicked, this, &frmControl::showColors);
    connect(&s, &ConsoleState::windowOptionsChanged, this, &frmControl::applyWindowOptions);
    paintColorKey();
}

// --- Captions and navigation ---------------------------------------------------------------------

void frmControl::LoadCaptions()
{
    // Puts all texts in place in the current language. It needs the views and menus to exist, and
    // it may widen the navigation bar, so it ends by laying the window out.
    setWindowTitle(text(6150));
    for (ViewPanel* v : m_views)
        v->titleBar()->setTitle(text(Navigation::titleNumber(v->view())));
    // Follows the plain titles set above, since an agent view with an active filter gets its
    // counts added.
    updateAgentTitles();
    for (SearchBox* box : {m_activeFilter, m_inactiveFilter}) {
        box->setPlaceholderText(text(2923));
        box->setAccessibleName(text(2922));
        box->setToolTip(text(2928));
    }
    for (GridView* grid : {m_activeAgents, m_inactiveAgents, m_projects[0], m_projects[1], m_projects[2]}) {
        if (grid->totalsBar())
            grid->totalsBar()->setAccessibleName(text(2926));
    }

    // Icon-only buttons: their tool tips name them.
    const std::pair<QAbstractButton*, int> buttons[] = {
        {m_campaigns->startButton(), 6016}, {m_campaigns->pauseButton(), 6017}, {m_campaigns->stopButton(), 6018}};
    for (const auto& [button, number] : buttons) {
        button->setToolTip(text(number));
        button->setAccessibleName(text(number));
    }
    // The texts of the colour key are numbered in the order of the call types: type 2 takes text
    // 6013.
    for (int type = 0; type < 5; ++type)
        m_calls->keyCaption(type)->setText(QStringLiteral("= ") + text(6011 + type));
    m_ivr->digitsCaption()->setText(text(6084));
    m_panelLastAction->setAccessibleName(text(7302));
    m_ivr->setQuestionCaption(text(6085));
    for (int view : {Navigation::ActivityLogView, Navigation::ErrorLogView, Navigation::AgentMessageLogView})
        logPanel(view)->autoScroll()->setText(text(6081));

    Menus& m = m_menus;
    // An item that occurs for both the list and the grid takes the same text number twice, so the
    // two read alike wherever the menu opens.
    const std::pair<QAction*, int> items[] = {
        {m.settings, 6091}, {m.setColors, 6092}, {m.setWarnings, 6093},
        {m.printProjectStats, 6095}, {m.printDialFile, 6096}, {m.printCalls, 6097},
        {m.printHistory, 6098}, {m.printActiveAgents, 6099}, {m.printSystemMsgs, 6100},
        {m.printAgentMsgs, 6102}, {m.printIvrRoutines, 6103}, {m.printCrcByCampaign, 6104},
        {m.printCrcByAgent, 6105}, {m.printSupervisorActions, 7301}, {m.exportCsv, 2770}, {m.quit, 6106},
        {m.addTempDialRecord, 6107}, {m.addDoNotCall, 6108}, {m.hideAgents, 6109},
        {m.hideZeroHistory, 6110}, {m.hideZeroCallRecords, 6111}, {m.hideZeroCrcs, 6112},
        {m.refreshIvrs, 6113}, {m.refreshConnection, 6114}, {m.restoreGridColumns, 6115},
        {m.about, 6117}, {m.guide, 6690}, {m.keyboardShortcuts, 2910},
        {m.lstParameters, 6118}, {m.grdParameters, 6118}, {m.lstResetDial, 6119}, {m.grdResetDial, 6119},
        {m.resetStats, 6120}, {m.flashBuffer, 6121}, {m.trend, 2978},
        {m.start, 3450}, {m.pause, 3451}, {m.stop, 3452},
        {m.lstLoad, 3459}, {m.lstLoadChild, 3460}, {m.grdUnload, 3461},
        {m.showSessionDetails, 6122}, {m.logOff, 6123}, {m.forceAgentDown, 6124},
        {m.agentVsCalls, 6126}, {m.agentActivitySorted, 6127}, {m.logOn, 6139},
        {m.showInactiveSessionDetails, 6122}, {m.killAgentConnection, 6128},
        {m.terminate, 6129}, {m.resetIvr, 6130}, {m.resetAllIvrs, 6131}, {m.refreshIvrLists, 6132},
        {m.dialGraph, 6133}, {m.dialRefresh, 6134}, {m.dialRefreshAll, 6135}, {m.dialResetDial, 6136},
        {m.timeZone, 6137}, {m.historyGraph, 6138},
    };
    // Every item in the table must exist by now, as the pointers are used unchecked. An item added
    // to Menus needs a line in the table or a call of its own below, or it shows up without a
    // caption.
    for (const auto& [action, number] : items)
        action->setText(text(number));
    m.project->setTitle(text(6090));
    m.print->setTitle(text(6094));
    // The product menu's caption is the edition's name: its first letter is
    // the menu's Alt key.
    m.brand->setTitle(withAccelerator(text(6154)));
    m.view->setTitle(text(2950));
    m.theme->setTitle(text(2951));
    for (int i = 0; i < Themes::ThemeCount; ++i)
        m.themes[size_t(i)]->setText(text(2952 + i));
    m.help->setTitle(text(6116));
    m.quickFilter->setText(text(2927));
    m.totalsRow->setText(text(2921));
    m.graphs->setTitle(text(6125));

    nameGrids();
    // The panes of the views with several, named after what they hold.
    ViewPanel::setPaneCaption(m_campaigns->listCaption(), text(3453));
    ViewPanel::setPaneCaption(m_campaigns->gridCaption(0), text(3454));
    ViewPanel::setPaneCaption(m_campaigns->gridCaption(1), text(3455));
    ViewPanel::setPaneCaption(m_campaigns->gridCaption(3), text(3456));
    ViewPanel::setPaneCaption(m_calls->gridCaption(0), text(3457));
    ViewPanel::setPaneCaption(m_calls->gridCaption(1), text(3458));
    for (ViewPanel* v : m_views)
        v->layoutContents();

    m_panelCallBack->setText(text(6015));
    m_panelCallBack->setAccessibleName(text(6015));
    m_panelNoCallback->setText(text(6194));
    // The bar is filled before the layout because its needed width depends on the captions in it.
    m_bar->rebuild(m_nav);
    layoutWindow();
}

// Remembers the mode the bar was built for, so that applyWindowOptions can tell when it has to be
// built again. The window returns to the first view, since the one shown before may have no item
// in the new bar.
void frmControl::ConfigureListBar()
{
    m_navHalberd = m_state.halberdMode;
    m_nav.configure(m_state.halberdMode, m_state.settings.hideCrcsByCampaign);
    m_bar->rebuild(m_nav);
    layoutWindow();
    m_stack->setCurrentWidget(m_views[0]);
}

// Empties the bar only; the view on display stays.
void frmControl::ClearListBar()
{
    m_nav.clear();
    m_bar->rebuild(m_nav);
}

// Sets what the security settings allow, showing as well as hiding, so it can be called again
// after the settings changed. applyWindowOptions runs it first and then narrows the result.
void frmControl::ConfigureForSecurity()
{
    const ConsoleSettings& s = m_state.settings;
    const bool buttons = campaignButtonsShown();
    m_campaigns->startButton()->setVisible(buttons);
    m_campaigns->pauseButton()->setVisible(buttons);
    m_campaigns->stopButton()->setVisible(buttons);
    applyCampaignButtons();
    GridModel& outbound = m_state.grdProjects[0];
    for (int col : {11, 12}) {
        // The grid may have fewer columns than these, and then there is nothing to hide.
        if (col < outbound.Cols())
            outbound.setColHidden(col, s.hideDropPct);
    }
    m_menus.hideAgents->setVisible(!s.hideHideAgentsMenu && !m_state.halberdMode);
    applyCommandRules();  // Force Agent Down follows the security mode
}

// ConfigureForSecurity must come before the lines that follow. It sets the agents item from the
// settings alone, and the test below can only take visibility away. Without that reset, an item
// hidden once would read as hidden for ever after.
void frmControl::applyWindowOptions()
{
    const ConsoleState::WindowOptions& w = m_state.windowOptions();
    if (m_navHalberd != m_state.halberdMode)
        ConfigureListBar();
    ConfigureForSecurity();
    Menus& m = m_menus;
    m.hideAgents->setVisible(m.hideAgents->isVisible() && w.hideAgentsMenuVisible && !w.halberdLayout);
    for (QAction* a : {m.printActiveAgents, m.printAgentMsgs, m.printCrcByAgent})
        a->setVisible(!w.halberdLayout);
    m.addDoNotCall->setVisible(!w.halberdLayout);
    // The inbound grid disappears only when both hold: its option is off and the halberd layout is
    // on. In the normal layout it is shown even with the option off.
    m_campaigns->splitters().setInboundShown(w.campaignGrid1Visible || !w.halberdLayout);
    m_campaigns->layoutContents();
    updateStatusPanels();
}

// Numbers outside 1 to ViewCount are ignored. The bar's selection moves only if the view has an
// item there; the view itself is opened either way.
void frmControl::showView(int view)
{
    if (view < 1 || view > Navigation::ViewCount)
        return;
    m_nav.showView(view);
    int group = 0, item = 0;
    if (m_nav.findView(view, &group, &item))
        m_bar->select(group, item);
    m_stack->setCurrentWidget(m_views[size_t(view - 1)]);
}

// 0 stands for no view, for example when the stack is empty; real numbers begin at 1.
int frmControl::currentView() const
{
    auto* panel = qobject_cast<ViewPanel*>(m_stack->currentWidget());
    return panel ? panel->view() : 0;
}

// Gives null for a number out of range, so callers with a number from outside have to test the
// result.
ViewPanel* frmControl::viewPanel(int view) const
{
    return view >= 1 && view <= Navigation::ViewCount ? m_views[size_t(view - 1)] : nullptr;
}

// Null for a view that is not a log as well as for a number out of range, since the cast fails on
// other panels and on null alike.
LogPanel* frmControl::logPanel(int view) const
{
    return qobject_cast<LogPanel*>(viewPanel(view));
}

// The bar has already moved its selection, so only the stack follows. A result of 0 means the
// click opens no view.
void frmControl::navigationItemClicked(int group, int item)
{
    const int view = m_nav.itemClicked(group, item);
    if (view != 0)
        m_stack->setCurrentWidget(m_views[size_t(view - 1)]);
}

// Opening a group goes back to the item last used in it. Here the bar must be told which item that
// is, because the user clicked the group and not the item. With 0 the present view stays.
void frmControl::navigationGroupChanged(int group)
{
    const int view = m_nav.groupChanged(group);
    if (view != 0) {
        m_bar->select(group, m_nav.group(group).lastItem);
        m_stack->setCurrentWidget(m_views[size_t(view - 1)]);
    }
}

// --- Layout ------------------------------------------------------------------------------------

void frmControl::FitLoadedGrids()
{
    // Campaign columns are first widened by measuring their cells, outline indents included; the
    // general fitting then goes over all data grids, the campaign grids among them.
    FitCampaignColumns();
    FitColumnsToValues();
}

void frmControl::FitColumnsToValues()
{
    std::vector<GridView*> grids(m_projects.begin(), m_projects.end());
    // The line grids are added apart because their number depends on the state, while the others
    // are fixed.
    grids.insert(grids.end(), {m_callGrids[0], m_callGrids[1], m_dial, m_history, m_crcs[0], m_crcs[1], m_ivrs,
                               m_activeAgents, m_inactiveAgents});
    grids.insert(grids.end(), m_lineGrids.begin(), m_lineGrids.end());
    for (GridView* grid : grids)
        grid->fitColumnsToValues();
    // The line grids stand as wide as their fitted columns.
    m_lines->layoutContents();
}

// Widths are measured in pixels with the view's fonts and turned into twips only at the end, the
// unit in which the grid keeps its columns.
void frmControl::FitCampaignColumns()
{
    // Cell by cell: a text wider than its column widens the column to the
    // text + 240 twips. Outline children are measured with their indent.
    for (size_t index = 0; index < m_projects.size(); ++index) {
        GridModel& grid = m_state.grdProjects[index];
        GridView* view = m_projects[index];
        QFont boldFont = view->font();
        boldFont.setBold(true);
        const QFontMetrics plain(view->font());
        const QFontMetrics bold(boldFont);
        const int dpi = view->logicalDpiX();
        const int indent = qMax(12, plain.height());
        RedrawGuard guard(grid);
        for (int col = 0; col < grid.Cols(); ++col) {
            // A hidden column or one of width 0 is meant not to be seen; fitting it would bring it
            // into view.
            if (grid.colHidden(col) || grid.colWidth(col) == 0)
                continue;
            int widest = 0;
            for (int row = 0; row < grid.Rows(); ++row) {
                const QString cell = grid.text(row, col);
                if (cell.isEmpty())
                    continue;
                // Bold cells are measured with the bold font, or their text would be cut. 8 pixels
                // are added for the cell's margins.
                int px = (grid.cellBold(row, col) ? bold : plain).horizontalAdvance(cell) + 8;
                // Level 0 already has one indent, for the outline's mark. With an indent of 15, a
                // text of 100 pixels at level 1 needs 100 + 8 + 2 * 15 = 138 pixels, which is 2070
                // twips at 96 dpi.
                if (col == 0 && row >= grid.FixedRows())
                    px += indent * (grid.outlineLevel(row) + 1);
                widest = qMax(widest, px);
            }
            grid.setColWidth(col, FittedColumnWidth(grid.colWidth(col), Twips::fromPixels(widest, dpi)));
        }
    }
}

// Setting a position only records it in the splitter; the two layout calls move the panes.
// Counterpart of storeSplitterPositions.
void frmControl::setSplitterPositions(const WindowLayout& layout)
{
    m_campaigns->splitters().setPositions(layout.proj1VertLeft, layout.proj1HorzTop, layout.proj2HorzTop);
    m_agents->splitter().setPosition(layout.agentHTop);
    m_campaigns->layoutContents();
    m_agents->layoutContents();
}

// Writes only the splitter fields, in twips as the splitters keep them, and leaves the rest of the
// layout as the caller filled it.
void frmControl::storeSplitterPositions(WindowLayout& layout) const
{
    const ViewLayout::CampaignsSplitters& split = m_campaigns->splitters();
    layout.proj1VertLeft = split.verticalLeft();
    layout.proj1HorzTop = split.firstTop();
    layout.proj2HorzTop = split.secondTop();
    layout.agentHTop = m_agents->splitter().position();
}

// The window is placed first and the splitters afterwards, so that the panes are divided within
// the final size. The maximized flag is not read here; it is left to the caller.
void frmControl::applyWindowLayout(const WindowLayout& layout)
{
    // On the screens there are now, whatever was stored.
    WindowPlace::apply(this, layout.left, layout.top, layout.width, layout.height);
    setSplitterPositions(layout);
}

WindowLayout frmControl::windowLayout() const
{
    WindowLayout layout;
    const int dpi = logicalDpiX();
    // The place is the frame's (what move() takes), the size the client
    // area's (what resize() takes), so that a window opened at its stored
    // layout stores the same layout again.
    const bool normal = !(isMaximized() || isMinimized() || isFullScreen());
    // For a maximized, minimized or full-screen window the size it would return to is taken, so
    // that the stored size is not that of the whole screen.
    const QRect r = normal ? geometry() : normalGeometry();
    // Without a valid rectangle the layout keeps the defaults it was created with.
    if (r.isValid()) {
        // normalGeometry() describes the client area, so the frame's thickness is taken off to get
        // the place. With pos() at (0, 0) and the client area at (8, 31), a normal client corner
        // of (208, 231) gives the place (200, 200).
        const QPoint frameOffset = geometry().topLeft() - pos();
        const QPoint place = normal ? pos() : r.topLeft() - frameOffset;
        layout.top = Twips::fromPixels(place.y(), dpi);
        layout.left = Twips::fromPixels(place.x(), dpi);
        layout.width = Twips::fromPixels(r.width(), dpi);
        layout.height = Twips::fromPixels(r.height(), dpi);
    }
    layout.maximized = isMaximized();
    storeSplitterPositions(layout);
    return layout;
}

// Does nothing more if GridColumns reports that nothing was restored. Otherwise the columns are
// fitted, the window goes back to its default size and the campaign splitters to their default
// places, in that order, because the splitters are worked out from the new height.
void frmControl::RestoreGridColumns()
{
    if (!GridColumns(m_state).RestoreGridColumns())
        return;
    FitColumnsToValues();
    // A maximized or full-screen window would not take the default size, so it is made normal
    // first.
    if (isMaximized() || isFullScreen())
        showNormal();
    const int dpi = logicalDpiX();
    const WindowLayout normal;
    resize(Twips::toPixels(normal.width, dpi), Twips::toPixels(normal.height, dpi));
    // resize() leaves the inner widgets to a later layout pass. Activating the layout now gives
    // the display area its new size, which layoutWindow and the stack's height below depend on.
    if (layout())
        layout()->activate();
    layoutWindow();
    // The Campaigns view has the stack's height even while another view is shown.
    m_campaigns->splitters().restoreDefaults(Twips::fromPixels(m_stack->height(), dpi));
    m_campaigns->layoutContents();
}

// Places the navigation bar at the left, full height, and beside it from top to bottom the not
// live bar, the banner and the views. Runs on each resize, when a bar appears or goes, and when
// captions change. Below a minimum size nothing is moved and the old places stay.
void frmControl::layoutWindow()
{
    const int dpi = logicalDpiX();
    const int w = Twips::fromPixels(m_display->width(), dpi);
    const int h = Twips::fromPixels(m_display->height(), dpi);
    if (!ViewLayout::canLayOut(w, h))
        return;
    const int nav = ViewLayout::navigationWidth(isEnglish(), int(text(6155).size()));
    // The bar is never narrower than its captions: other fonts than the one
    // the twips were measured for would cut them.
    const int navPx = qMin(qMax(Twips::toPixels(nav, dpi), m_bar->neededWidth()), m_display->width() / 3);
    m_bar->setGeometry(0, 0, navPx, m_display->height());
    // The "not live" bar stands above the views while the picture is not
    // live; the second-level banner, when there is one, below it.
    const int barPx = m_notLiveBar && !m_notLiveBar->isHidden() ? m_notLiveBar->sizeHint().height() : 0;
    if (barPx > 0)
        m_notLiveBar->setGeometry(navPx, 0, m_display->width() - navPx, barPx);
    const int bannerPx = m_banner && !m_banner->isHidden() ? m_banner->sizeHint().height() : 0;
    if (m_banner)
        m_banner->setGeometry(navPx, barPx, m_display->width() - navPx, bannerPx);
    // The views take what is left. With a bar of 30 and a banner of 20 pixels on a display 600
    // high, they begin at 50 and are 550 high.
    m_stack->setGeometry(navPx, barPx + bannerPx, m_display->width() - navPx, m_display->height() - barPx - bannerPx);
}

// While the picture is not live: the bar above the views says since when and
// what the reconnection does, and the figures are dimmed.
void frmControl::updateNotLiveBar()
{
    if (!m_notLiveBar)
        return;
    const ConnectionHealth& health = m_state.health;
    const bool away = !health.isLive();
    const QString text = health.barText(m_state.clock().localNow());
    // This runs every second, so the label and its accessible name are touched only when the text
    // has really changed.
    if (m_notLiveBar->text() != text) {
        m_notLiveBar->setText(text);
        m_notLiveBar->setAccessibleName(text);
    }
    // True only when the bar is wrong for the state: away but hidden, or live but still shown. The
    // effect is thus created once for each loss of the connection and not every second.
    if (away == m_notLiveBar->isHidden()) {
        m_notLiveBar->setVisible(away);
        if (away) {
            // The stack owns the effect it is given, and setting a null one deletes it, so no
            // pointer is kept here.
            auto* dim = new QGraphicsOpacityEffect(m_stack);
            dim->setOpacity(0.55);
            m_stack->setGraphicsEffect(dim);
        } else {
            m_stack->setGraphicsEffect(nullptr);
        }
        // The bar's height counts in the layout, so the views have to move down or up at once.
        layoutWindow();
    }
}

// Screen readers name each grid by its view, numbered where a view has
// several; the panes with a caption of their own (Campaigns, Active Calls)
// are named by it.
void frmControl::nameGrids()
{
    using N = Navigation;
    const std::vector<std::pair<int, std::vector<GridView*>>> views{
        {N::LinesView, m_lineGrids},
        {N::DialTableView, {m_dial}},
        {N::HistoryView, {m_history}},
        {N::ActiveAgentsView, {m_projects[2], m_activeAgents}},
        {N::InactiveAgentsView, {m_inactiveAgents}},
        {N::CrcsByCampaignView, {m_crcs[0]}},
        {N::CrcsByAgentView, {m_crcs[1]}},
        {N::IvrRoutinesView, {m_ivrs, m_digits}},
        {N::SupervisorActionsView, {m_actionsGrid}},
    };
    for (const auto& [view, grids] : views) {
        const QString title = text(N::titleNumber(view));
        // A single grid gets the view's title alone. The active agents' view holds two, so its
        // campaign grid is named with the title and 1, the agent grid with the title and 2.
        // Missing grids are passed over but keep their number.
        for (size_t i = 0; i < grids.size(); ++i) {
            if (grids[i])
                grids[i]->setAccessibleName(grids.size() == 1 ? title : title + u' ' + QString::number(i + 1));
        }
    }
}

// Creates a view for each line grid of the state that has none yet. Views are only added and never
// taken away, so grid i of the state always belongs to view i here. With nothing new, the panel is
// left alone.
void frmControl::syncLineGrids()
{
    bool added = false;
    while (m_lineGrids.size() < m_state.grdLines.size()) {
        const size_t i = m_lineGrids.size();
        GridView* grid = makeGrid(*m_state.grdLines[i], "grdLines", m_lines);
        // Replaces the common name given by makeGrid, so that each line grid can be found by its
        // number, counted from 0.
        grid->setObjectName(QStringLiteral("grdLines%1").arg(i));
        grid->setAlternatingRowColors(false);
        grid->horizontalHeader()->setStretchLastSection(true);
        // The handlers keep their own copy of the index, which remains right because the grids are
        // never reordered here.
        const int index = int(i);
        connect(grid, &GridView::cellClicked, this, [this, index](int row, int) { editLine(index, row); });
        // Enter on a line opens its drop-down as a click does.
        connect(grid, &QAbstractItemView::activated, this,
                [this, grid, index](const QModelIndex& cell) { editLine(index, grid->gridRow(cell)); });
        m_lineGrids.push_back(grid);
        added = true;
    }
    if (added) {
        m_lines->setGrids(m_lineGrids);
        nameGrids();
    }
}

void frmControl::editLine(int gridIndex, int row)
{
    // The drop-down list of the line's possible actions under its state cell.
    const std::optional<QString> list = m_linesCalls->BeforeLineEdit(gridIndex, row);
    if (!list || gridIndex >= int(m_lineGrids.size()))
        return;
    GridView* grid = m_lineGrids[size_t(gridIndex)];
    // The state stands in column 1; the fixed rows are taken off because the model does not count
    // them.
    const QModelIndex cell = grid->model()->index(row - grid->fixedRows(), 1);
    const QRect rect = grid->visualRect(cell);
    // A list still open from another line is closed first, so there is never more than one.
    if (m_lineDropDown)
        m_lineDropDown->close();
    auto* dropDown = new QMenu(grid);
    dropDown->setObjectName(QStringLiteral("lineDropDown"));
    dropDown->setAttribute(Qt::WA_DeleteOnClose);
    dropDown->setMinimumWidth(rect.width());
    for (const LinesCalls::Choice& choice : LinesCalls::parseChoices(*list)) {
        QAction* item = dropDown->addAction(choice.text);
        // The value is stored with the item, since AfterLineEdit needs both the number and the
        // text that was chosen.
        item->setData(choice.value);
    }
    // Grid and row are those of the moment the list was opened, so the choice goes to that line
    // even if the selection has moved meanwhile. Values that ValidateLineEdit refuses are dropped
    // without a message.
    connect(dropDown, &QMenu::triggered, this, [this, gridIndex, row](QAction* chosen) {
        const qint32 value = chosen->data().toInt();
        if (LinesCalls::ValidateLineEdit(value))
            m_linesCalls->AfterLineEdit(gridIndex, row, value, chosen->text());
    });
    m_lineDropDown = dropDown;
    dropDown->popup(grid->viewport()->mapToGlobal(rect.bottomLeft()));
}

// --- Colours ---------------------------------------------------------------------------------------

void frmControl::paintColorKey()
{
    // Goes over the call types only; the line types have no colour key.
    const GridColorTables& colors = m_state.gridColors;
    for (int type = 0; type < int(colors.callFore.size()); ++type)
        m_calls->setKeyColors(type, colors.callFore[size_t(type)], colors.callBack[size_t(type)]);
}

// The colours dialog calls this after writing the tables. The order of the three is free, as each
// reads the tables for itself.
void frmControl::applyGridColors()
{
    m_linesCalls->SetCallGridColors();
    m_linesCalls->SetLinesGridColors();
    paintColorKey();
}

void frmControl::showAgentView()
{
    // The dialog keeps nothing between openings: a new one each time.
    if (m_agentView)
        m_agentView->close();
    m_agentView = new frmAgentView(m_state, this);
    m_agentView->setAttribute(Qt::WA_DeleteOnClose);
    m_agentView->show();
}

// A dialog that is already open comes to the front instead of being replaced, so colours picked
// but not yet applied are not lost. Opened from the menu and by a double click on the colour key.
void frmControl::showColors()
{
    if (m_colors) {
        m_colors->raise();
        m_colors->activateWindow();
        return;
    }
    m_colors = new frmColors(m_state, [this] { applyGridColors(); }, this);
    m_colors->setAttribute(Qt::WA_DeleteOnClose);
    m_colors->show();
}

// --- Status bar ------------------------------------------------------------------------------------

void frmControl::alignCallBackPanel()
{
    // The vertical centring is added again at the end because setAlignment replaces both
    // directions.
    Qt::Alignment horizontal = Qt::AlignLeft;
    switch (m_state.callBackPanelAlign) {
    case ConsoleState::PanelAlign::Left: horizontal = Qt::AlignLeft; break;
    case ConsoleState::PanelAlign::Center: horizontal = Qt::AlignHCenter; break;
    case ConsoleState::PanelAlign::Right: horizontal = Qt::AlignRight; break;
    }
    m_panelCallBack->setAlignment(horizontal | Qt::AlignVCenter);
}

// The window is made at the first opening and used again later, as closing only hides it. For a
// window that already exists the agents are filled in again, since they may have changed while it
// was hidden. refresh() then shows what the core holds, before the window appears.
void frmControl::showCallbacks()
{
    if (!m_callbacksWindow)
        m_callbacksWindow = new frmCallbacks(*m_callbackRepair, this);
    else
        m_callbackRepair->PopulateAgents();
    m_callbacksWindow->refresh();
    m_callbacksWindow->show();
    m_callbacksWindow->raise();
    m_callbacksWindow->activateWindow();
}

// Null until the repair window has been opened for the first time.
frmCallbacks* frmControl::callbacksWindow() const
{
    return m_callbacksWindow;
}

// In the halberd layout neither panel is shown. Otherwise it is exactly one of them, and a missing
// callback list counts the same as an empty one.
void frmControl::updateStatusPanels()
{
    if (m_state.windowOptions().halberdLayout) {
        m_panelCallBack->setVisible(false);
        m_panelNoCallback->setVisible(false);
        return;
    }
    const bool callbacks = m_state.callbacks() && m_state.callbacks()->Count() > 0;
    m_panelCallBack->setVisible(callbacks);
    m_panelNoCallback->setVisible(!callbacks);
}

// --- Menus -----------------------------------------------------------------------------------------------

void frmControl::hideZeroToggled(QAction* action)
{
    // Flip the option, then filter the grid (or both CRC grids) again.
    const bool on = action->isChecked();
    DialHistoryCrc views(m_state);
    // The item itself tells which option is meant, as all three share this handler. Each setter
    // belongs to one option, so the other two are not touched.
    if (action == m_menus.hideZeroHistory)
        views.setHideZeroHistory(on);
    else if (action == m_menus.hideZeroCallRecords)
        views.setHideZeroCallRecords(on);
    else if (action == m_menus.hideZeroCrcs)
        views.setHideZeroCRCs(on);
}

// --- Events ---------------------------------------------------------------------------------------------------

bool frmControl::eventFilter(QObject* watched, QEvent* event)
{
    // Shift+F10 on the campaign list: the menu of its current item.
    if (watched == m_lstCampaigns && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
            const QModelIndex current = m_lstCampaigns->currentIndex();
            // The signal is the one a right click sends, with a position in the list's viewport,
            // so one handler serves mouse and keyboard. The key is consumed even when no item is
            // current.
            if (current.isValid())
                emit m_lstCampaigns->customContextMenuRequested(m_lstCampaigns->visualRect(current).center());
            return true;
        }
    }
    if (watched == m_panelCallBack) {
        // Acts when the left button is released, as a push button does; other buttons go on to the
        // base class.
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            showCallbacks();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Return and Enter are different keys in Qt, the second being the one on the number
            // pad, so both are named. Returning true keeps the key from being handled any further.
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                showCallbacks();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// The signal goes out before the base class deals with the event, so its receivers still find the
// window open, with its size and splitters in place to be read.
void frmControl::closeEvent(QCloseEvent* event)
{
    emit closing();
    QMainWindow::closeEvent(event);
}
