#pragma once

#include <QSet>

#include "frmAgentView.h"
#include "frmColors.h"
#include "app/UserInterface.h"
#include "views/Navigation.h"
#include "views/Themes.h"

#include <QMainWindow>
#include <QMenu>
#include <QPointer>

#include <array>
#include <memory>
#include <vector>

class CallbackRepair;
class CallsPanel;
class frmCallbacks;
class CampaignDragDrop;
class CommandHost;
class frmTimeZone;
class frmProjectInfo;
class frmDialUpdate;
class frmAddDialRec;
class frmAddDNC;
class CampaignsPanel;
class AgentsPanel;
class SearchBox;
class AgentDetailsModel;
class frmAgentDetails;
class ConsoleState;
class GridPanel;
class GridView;
class IvrPanel;
class LinesPanel;
class LogPanel;
class NavigationBar;
class QAction;
class QLabel;
class QListView;
class QMenu;
class QPushButton;
class QSystemTrayIcon;
class TrendColumnModel;
class frmTrend;
class QStackedWidget;
class ReportCommands;
class ViewPanel;
class LinesCalls;

// The main window: the navigation bar, the fourteen views, the menus and the
// status bar over the console state. It shows the state's view models and
// turns the supervisor's gestures into calls on the core; it never changes a
// figure itself.
class frmControl : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmControl(ConsoleState& state, QWidget* parent = nullptr);
    ~frmControl() override;

    ConsoleState& state() const { return m_state; }

    // --- Captions and navigation ---------------------------------------------------------
    // Every visible text from the string table (the window's load).
    void LoadCaptions();
    // Fills the navigation bar from the settings, every group at its first
    // item, and shows the Campaigns view.
    void ConfigureListBar();
    void ClearListBar();
    // Start/Pause/Stop, the drop columns, the Hide Agents and Force Agent
    // Down menus as the security settings say.
    void ConfigureForSecurity();
    // What the session decided about the window while it loaded (Halberd
    // layout, the security log-in's view-only mode, the status panels):
    // applied when the state says so. A change of Halberd mode builds the
    // navigation bar again.
    void applyWindowOptions();

    // Shows a view (1 to 13) as its navigation item would.
    void showView(int view);
    int currentView() const;
    const Navigation& navigation() const { return m_nav; }
    NavigationBar* navigationBar() const { return m_bar; }
    ViewPanel* viewPanel(int view) const;

    // The session's load ends by fitting the campaign grids' columns to their
    // texts in this window's font (the console asks for it with
    // fitCampaignColumnsRequested).
    void FitCampaignColumns();
    // Widens the columns of every grid of the fourteen views that cannot show
    // their values (the widest text of their format, the rows they hold),
    // unless the supervisor has sized them: at the end of the load and after
    // Restore Grid Columns.
    void FitColumnsToValues();
    // Both, as the end of the load asks for them.
    void FitLoadedGrids();

    // --- Layout ------------------------------------------------------------------------------
    // Lays the window out (sizes of the navigation bar and the views).
    void layoutWindow();
    CampaignsPanel* campaignsPanel() const { return m_campaigns; }
    AgentsPanel* agentsPanel() const { return m_agents; }
    LinesPanel* linesPanel() const { return m_lines; }
    CallsPanel* callsPanel() const { return m_calls; }
    IvrPanel* ivrPanel() const { return m_ivr; }
    // The remembered splitter positions (twips): applied when the window
    // opens, read back when it closes. The window's own place and size are
    // the user interface's.
    void setSplitterPositions(const WindowLayout& layout);
    void storeSplitterPositions(WindowLayout& layout) const;
    // The whole remembered layout: place and size (twips at the screen's
    // dpi) and the splitters; applyWindowLayout leaves showing (normal or
    // maximized) to the caller. windowLayout reads the normal geometry of a
    // maximized window.
    void applyWindowLayout(const WindowLayout& layout);
    WindowLayout windowLayout() const;
    // Restore Grid Columns: the grids' defaults (the core's part), then the
    // window made normal at its default size and the Campaigns view's
    // splitters at their default thirds.
    void RestoreGridColumns();
    LogPanel* logPanel(int view) const;

    // --- Grids --------------------------------------------------------------------------------
    GridView* projectsGrid(int index) const { return m_projects[size_t(index)]; }
    QListView* campaignList() const { return m_lstCampaigns; }
    GridView* callsGrid(int index) const { return m_callGrids[size_t(index)]; }
    GridView* dialGrid() const { return m_dial; }
    GridView* historyGrid() const { return m_history; }
    GridView* actionsGrid() const { return m_actionsGrid; }
    GridView* crcGrid(int index) const { return m_crcs[size_t(index)]; }
    GridView* ivrGrid() const { return m_ivrs; }
    GridView* digitsGrid() const { return m_digits; }
    GridView* activeAgentsGrid() const { return m_activeAgents; }
    GridView* inactiveAgentsGrid() const { return m_inactiveAgents; }
    // The quick filter boxes in the title bars of the two agent views.
    SearchBox* activeAgentsFilter() const { return m_activeFilter; }
    SearchBox* inactiveAgentsFilter() const { return m_inactiveFilter; }
    // Ctrl+F: the quick filter of the agent view in sight, or of the Active
    // Agents view, which is shown first.
    void focusQuickFilter();
    // The totals row of the agent and campaign grids (View > Totals Row).
    void setTotalsRowShown(bool shown);
    const std::vector<GridView*>& lineGrids() const { return m_lineGrids; }
    // Creates the views of line grids the state has added since.
    void syncLineGrids();

    // --- Menus and status bar -------------------------------------------------------------------
    struct Menus
    {
        QMenu* project = nullptr;
        QAction* settings = nullptr;
        QAction* setColors = nullptr;
        QAction* setWarnings = nullptr;
        QMenu* print = nullptr;
        QAction* printProjectStats = nullptr;
        QAction* printDialFile = nullptr;
        QAction* printCalls = nullptr;
        QAction* printHistory = nullptr;
        QAction* printActiveAgents = nullptr;
        QAction* printSystemMsgs = nullptr;
        QAction* printAgentMsgs = nullptr;
        QAction* printIvrRoutines = nullptr;
        QAction* printCrcByCampaign = nullptr;
        QAction* printCrcByAgent = nullptr;
        QAction* printSupervisorActions = nullptr;
        QAction* exportCsv = nullptr;  // the current view to a CSV file
        QAction* quit = nullptr;

        QMenu* brand = nullptr;  // mnuVeltrix
        QAction* addTempDialRecord = nullptr;
        QAction* addDoNotCall = nullptr;
        QAction* hideAgents = nullptr;
        QAction* hideZeroHistory = nullptr;
        QAction* hideZeroCallRecords = nullptr;
        QAction* hideZeroCrcs = nullptr;
        QAction* refreshIvrs = nullptr;
        QAction* refreshConnection = nullptr;
        QAction* restoreGridColumns = nullptr;

        QMenu* view = nullptr;   // mnuView
        QMenu* theme = nullptr;  // mnuTheme: System, Light, Dark, one checked
        std::array<QAction*, Themes::ThemeCount> themes{};
        QAction* quickFilter = nullptr;  // Ctrl+F: the agents' quick filter
        QAction* totalsRow = nullptr;    // the grids' totals row, remembered

        QMenu* help = nullptr;
        QAction* guide = nullptr;
        QAction* keyboardShortcuts = nullptr;
        QAction* about = nullptr;
        // Ctrl+1 to Ctrl+9 and Ctrl+0: the views in the navigation bar's order.
        std::array<QAction*, 10> viewKeys{};
        // Ctrl+L, Ctrl+E, Ctrl+M: the three log views.
        std::array<QAction*, 3> logKeys{};
        // F10: the menu bar, its first menu open.
        QAction* menuBarKey = nullptr;

        // Pop-up menus.
        QMenu* campaigns = nullptr;
        QAction* lstParameters = nullptr;
        QAction* grdParameters = nullptr;
        QAction* lstResetDial = nullptr;
        QAction* grdResetDial = nullptr;
        QAction* resetStats = nullptr;
        QAction* flashBuffer = nullptr;
        QAction* trend = nullptr;  // "Trend...": the campaign's trend window
        // Start, Pause and Stop as the Campaigns view's buttons: the same
        // rules, and their keys while the focus is in the Campaigns view.
        QAction* campaignControlSeparator = nullptr;
        QAction* start = nullptr;
        QAction* pause = nullptr;
        QAction* stop = nullptr;
        // A drag between the list and the grids, from the keyboard: load the
        // list's campaign (on its own, or under the group of grid 0's
        // selected row), or take grid 0's selected campaign out.
        QAction* loadSeparator = nullptr;
        QAction* lstLoad = nullptr;
        QAction* lstLoadChild = nullptr;
        QAction* grdUnload = nullptr;

        QMenu* agentCommands = nullptr;
        QAction* showSessionDetails = nullptr;
        QAction* logOff = nullptr;
        QAction* forceAgentDown = nullptr;
        QAction* logOn = nullptr;
        QMenu* graphs = nullptr;
        QAction* agentVsCalls = nullptr;
        QAction* agentActivitySorted = nullptr;
        QAction* campaignSeparator = nullptr;
        QList<QAction*> campaignItems;

        QMenu* agentCommands2 = nullptr;
        QAction* showInactiveSessionDetails = nullptr;
        QAction* killAgentConnection = nullptr;

        QMenu* callMenu = nullptr;
        QAction* terminate = nullptr;

        QMenu* ivrMenu = nullptr;
        QAction* resetIvr = nullptr;
        QAction* resetAllIvrs = nullptr;
        QAction* refreshIvrLists = nullptr;

        QMenu* dialFile = nullptr;
        QAction* dialGraph = nullptr;
        QAction* dialRefresh = nullptr;
        QAction* dialRefreshAll = nullptr;
        QAction* dialResetDial = nullptr;
        QAction* timeZone = nullptr;

        QMenu* history = nullptr;
        QAction* historyGraph = nullptr;
    };
    const Menus& menus() const { return m_menus; }

    // Menu items and buttons with a command behind them. The window's rules
    // (campaign state, security) enable only these: an item whose command is
    // not part of the window stays visible and unavailable whatever the rules
    // allow.
    void addCommand(QObject* item);
    bool hasCommand(const QObject* item) const { return m_commands.contains(item); }
    // Enables the item when the rule allows it and a command is behind it.
    void enableCommand(QAction* item, bool allowed);

    // Puts the supervisor commands behind the campaign buttons, the
    // pop-up menus and Refresh IVRs, and lets campaigns be dragged between
    // the list and the grids; their questions go to `host`.
    void attachCommands(CommandHost& host);
    // The Time Zone window of the last answer (null before the first).
    frmTimeZone* timeZoneWindow() const;
    // The campaign parameters dialog last opened (null when none is open).
    frmProjectInfo* projectInfoWindow() const;
    // The dial table maintenance dialogs last opened (null when none is open).
    frmDialUpdate* dialUpdateWindow() const;
    frmAddDialRec* addDialRecWindow() const;
    frmAddDNC* addDncWindow() const;
    CampaignDragDrop* campaignDragDrop() const { return m_dragDrop; }

    QLabel* callBackPanel() const { return m_panelCallBack; }
    QLabel* noCallbackPanel() const { return m_panelNoCallback; }
    // The connection health panel: live, quiet (amber) or reconnecting
    // (red), taken from the state's figures once a second.
    QLabel* healthPanel() const { return m_panelHealth; }
    // The newest supervisor action, shown for ActionShownMs after each command.
    QLabel* lastActionPanel() const { return m_panelLastAction; }
    static constexpr int ActionShownMs = 8000;
    void updateHealthPanel();
    // The bar above the views while the picture is not live (hidden while live).
    QLabel* notLiveBar() const { return m_notLiveBar; }
    void updateNotLiveBar();
    // Shows panel 1 ("Call Back") while broken callbacks exist, else panel 2.
    void updateStatusPanels();
    // Panel 1's text alignment, as the status timer turns it.
    void alignCallBackPanel();
    // A click on panel 1: the callback repair window over this one, its
    // agent list filled again.
    void showCallbacks();
    frmCallbacks* callbacksWindow() const;
    CallbackRepair& callbackRepair() const { return *m_callbackRepair; }

    // The colours dialog (Set Colors, or a double-click on the colour key).
    void showColors();
    frmColors* colorsDialog() const { return m_colors; }
    // The agent view dialog (Hide Agents...).
    void showAgentView();
    frmAgentView* agentViewDialog() const { return m_agentView; }
    // SetCallGridColors and SetLinesGridColors, and the colour key.
    void applyGridColors();
    // The line edit of a click on a line row: the drop-down of the line's
    // actions, then the chosen action sent.
    void editLine(int gridIndex, int row);
    QMenu* lineDropDown() const { return m_lineDropDown.data(); }

    // Opens a details window for an agent (nothing for a null model).
    void openAgentDetails(std::unique_ptr<AgentDetailsModel> details);
    // Closes every agent details window still open, as its close box would
    // (each stores its place); the window is going away.
    void closeAgentDetails();

    // Reports, charts, warnings and exports behind the menus and grids.
    ReportCommands* reports() const { return m_reports; }

    // View > Theme: the theme taken at once by every window and stored.
    void chooseTheme(Themes::Theme theme);

signals:
    void agentDetailsOpened(frmAgentDetails* window);
    // The window is closing (Quit, the close box).
    void closing();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyThemeColors();
    void paintHealthPanel();
    void buildViews();
    void buildMenus();
    void buildStatusBar();
    void connectState();
    void navigationItemClicked(int group, int item);
    void navigationGroupChanged(int group);
    void hideZeroToggled(QAction* action);
    void connectAgentGrid(GridView* view, bool active);
    void nameGrids();
    // The quick filters, the frozen name columns and the totals rows.
    void buildGridExtras();
    // The agent views' titles, counting what a typed filter leaves.
    void updateAgentTitles();
    void connectColumnMoves();
    void paintColorKey();
    void popUp(QMenu* menu, GridView* grid, const QPoint& globalPos, QAction* defaultItem = nullptr);
    // The second-level banner, the desktop notices and the trend column.
    void buildWarningExtras();
    void updateWarningBanner();
    void showDesktopNotice(const QString& title, const QString& text, qint32 campaignID);

public:
    // Shows a campaign's row in the Campaigns view (the banner's click).
    void showCampaignRow(qint32 campaignID);
    // Opens the trend window of a campaign.
    frmTrend* openTrend(qint32 campaignID);
    QPushButton* warningBanner() const { return m_banner; }
    TrendColumnModel* trendColumn(int grid) const { return m_trendModels[size_t(grid)]; }

private:
    ConsoleState& m_state;
    std::unique_ptr<LinesCalls> m_linesCalls;
    QPointer<frmColors> m_colors;
    QPointer<frmAgentView> m_agentView;
    QPointer<QMenu> m_lineDropDown;
    Navigation m_nav;
    bool m_navHalberd = false;
    NavigationBar* m_bar = nullptr;
    QWidget* m_display = nullptr;
    QStackedWidget* m_stack = nullptr;
    std::array<ViewPanel*, Navigation::ViewCount> m_views{};

    CampaignsPanel* m_campaigns = nullptr;
    AgentsPanel* m_agents = nullptr;
    LinesPanel* m_lines = nullptr;
    CallsPanel* m_calls = nullptr;
    IvrPanel* m_ivr = nullptr;

    std::array<GridView*, 4> m_projects{};
    QListView* m_lstCampaigns = nullptr;
    std::array<GridView*, 2> m_callGrids{};
    GridView* m_dial = nullptr;
    GridView* m_history = nullptr;
    GridView* m_actionsGrid = nullptr;
    std::array<GridView*, 2> m_crcs{};
    GridView* m_ivrs = nullptr;
    GridView* m_digits = nullptr;
    GridView* m_activeAgents = nullptr;
    GridView* m_inactiveAgents = nullptr;
    SearchBox* m_activeFilter = nullptr;
    SearchBox* m_inactiveFilter = nullptr;
    bool m_titlesPending = false;
    std::vector<GridView*> m_lineGrids;

    Menus m_menus;
    QSet<const QObject*> m_commands;
    CommandHost* m_host = nullptr;
    QPointer<frmTimeZone> m_timeZone;
    QPointer<frmProjectInfo> m_projectInfo;
    QPointer<frmDialUpdate> m_dialUpdate;
    QPointer<frmAddDialRec> m_addDialRec;
    QPointer<frmAddDNC> m_addDnc;
    CampaignDragDrop* m_dragDrop = nullptr;
    QPushButton* m_banner = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    std::array<TrendColumnModel*, 4> m_trendModels{};
    qint32 m_menuCampaign = 0;  // the campaign of the open campaign pop-up
    void showTimeZone(const QString& caption, const QStringList& lines);
    void openParameters(qint32 projectID);
    void openResetDial(qint32 projectID, bool reInitQueued);
    void openAddDialRec();
    void openAddDnc();
    void applyCommandRules();
    void applyCampaignButtons();
    // Start, Pause and Stop in the campaign pop-up: offered on the grids, not on the list.
    void showCampaignControl(bool grid);
    bool campaignButtonsShown() const;
    QLabel* m_panelCallBack = nullptr;
    QLabel* m_panelNoCallback = nullptr;
    QLabel* m_panelHealth = nullptr;
    QLabel* m_notLiveBar = nullptr;
    QLabel* m_panelLastAction = nullptr;
    QTimer* m_lastActionTimer = nullptr;
    ReportCommands* m_reports = nullptr;
    // The callback repair window's core lives with the window: it lists the
    // broken callbacks as they arrive, whether the repair window was opened or not.
    std::unique_ptr<CallbackRepair> m_callbackRepair;
    QPointer<frmCallbacks> m_callbacksWindow;
};
