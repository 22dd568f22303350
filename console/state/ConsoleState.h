#pragma once

#include "base/Clock.h"
#include "base/ConsoleSettings.h"
#include "model/clsAgent.h"
#include "model/clsAgents.h"
#include "model/clsCallBacks.h"
#include "model/clsCalls.h"
#include "model/clsLines.h"
#include "model/clsProjects.h"
#include "state/ActionLog.h"
#include "state/ConnectionHealth.h"
#include "state/TrendHistory.h"
#include "state/clsWarnings.h"
#include "views/AgentGridModel.h"
#include "views/FigureTexts.h"
#include "views/GridModel.h"
#include "views/ListModel.h"
#include "views/LogList.h"

#include "qzlLinkwell.h"

#include <QObject>
#include <QPointer>
#include <QDateTime>
#include <QQueue>
#include <QSet>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class SoundPlayer;

// The colour tables of the call and line grids (0x00BBGGRR), held for the run.
struct GridColorTables
{
    std::array<quint32, 5> callFore{}, callBack{};  // call types IB, OB, PV, AG, CB
    std::array<quint32, 3> lineFore{}, lineBack{};  // line types 0 to 2
    // The factory colours.
    static GridColorTables defaults();
    // The colours of the settings store.
    static GridColorTables stored();
};

// One queued server message (the intake always stores MsgType 0).
struct clsCmdMsg
{
    qint32 MsgType = 0;
    QStringList CmdMessage;  // the field list as raised; index 0 is the message code
};

// The state of the main window frmControl, kept without any widget: the model
// collections, the session values, the dispatcher's queue and flags, every
// view model and the one-way requests the window fulfils. The code that acts
// on it is split by topic (Dispatcher, CampaignUpdates, AgentUpdates,
// LinesCalls, DialHistoryCrc, Refresh, the warnings, the wallboard, the
// session); each holds a reference to this object.
class ConsoleState : public QObject
{
    Q_OBJECT

public:
    explicit ConsoleState(Clock& clock = Clock::shared(), QObject* parent = nullptr);
    ~ConsoleState() override;

    // --- Services ----------------------------------------------------------------
    Clock& clock() const { return m_clock; }
    // The server's date and time asked of the server now (ServerNow of the
    // refresh tick, command 135), set by the console; without it the clock's
    // serverNow() with the offset the session took at log-on.
    std::function<QDateTime()> serverNow;
    ConsoleSettings settings;  // the in-memory console settings of this run

    // The current messaging control; replaced at every reconnection, so never
    // keep it. Null while there is no connection.
    qzlLinkwell* link() const { return m_link.data(); }
    void setLink(qzlLinkwell* link) { m_link = link; }

    // The log lists of the main window and their writers.
    LogLists logs;
    void AddSysMsg(const QString& text) { logs.AddSysMsg(text); }
    void AddActivityMsg(const QString& text) { logs.AddActivityMsg(text); }
    void AddAgentMsg(const QString& text) { logs.AddAgentMsg(text); }
    // A figure from the server that cannot be read or shown ("nan", letters,
    // a value past what it holds): said once in the System Error Log for each
    // `key` (one figure of one campaign, say), however often the server sends
    // it again or the tick formats it. At most MaxReportedFigures keys are
    // kept; past them one line says that more are not reported.
    static constexpr int MaxReportedFigures = 1000;
    void reportFigureOnce(const QString& key, const QString& text);

    // The supervisor action log: every command sent through the window, and
    // the view "Supervisor Actions". Commands report to actionReporter(),
    // which is the log unless a test puts another in its place.
    ActionLog actions;
    Actions::Reporter& actionReporter() { return m_reporter ? *m_reporter : actions; }
    void setActionReporter(Actions::Reporter* reporter) { m_reporter = reporter; }

    // --- Model -----------------------------------------------------------------------
    clsProjects mobjProjects;
    clsAgents mobjActiveAgents;
    clsAgents mobjInactiveAgents;
    clsLines lines;
    clsCalls calls;
    // Process-wide: the broken callbacks and the logged-in supervisor's record.
    // They outlive a session (start-up owns them); never null.
    clsCallBacks* callbacks() const { return m_callbacks; }
    void setCallbacks(clsCallBacks* callbacks);
    clsAgent* supervisor() const { return m_supervisor; }
    void setSupervisor(clsAgent* supervisor);

    // --- Session values ------------------------------------------------------------------
    quint8 subSystemId = 0;  // the sub-system this console serves (from the PIN validation)
    QString tenantName;
    QString currentSystem;   // the address the session connects to
    bool halberdMode = false;
    bool ourCampaignSeen = false;  // at least one loaded campaign is of our sub-system

    // --- Dispatcher ----------------------------------------------------------------------------
    QQueue<clsCmdMsg> mcolCmdMessages;
    bool mbolProcessing = false;
    bool loadComplete = false;            // set at the end of the initial load
    bool callEvents = false;              // set right after loadComplete
    qint32 pendingTimeZoneCampaign = 0;   // campaign of the outstanding time-zone request
    bool campaignStatsFlag = false;       // set by every accepted campaign statistics message
    bool crcChangedFlag = false;          // set by UpdateCRCGrid, cleared by RefreshCRCGrid
    ConnectionHealth health;              // counts every message and every accepted statistics message

    // --- Views ------------------------------------------------------------------------------------
    std::array<GridModel, 4> grdProjects;       // 0 outbound, 1 inbound, 2 agent summary, 3 ACD groups
    ListModel lstCampaigns{true};               // campaigns not loaded, sorted by name (data = ID)
    std::vector<std::unique_ptr<GridModel>> grdLines;  // 24 lines per grid
    std::array<GridModel, 2> grdActiveCalls;    // odd call IDs in 0, even in 1
    GridModel grdDialFiles;
    GridModel grdHistory;
    std::array<GridModel, 2> grdCRCs;           // 0 by campaign, 1 by agent
    GridModel grdIVRs;                          // grdIVRs(0)
    GridModel grdGDs;                           // IVR digits
    AgentGridModel grdActiveAgents;             // bound to mobjActiveAgents
    AgentGridModel grdInactiveAgents;           // bound to mobjInactiveAgents
    QStringList campaignCrcNames;               // CRC columns seen so far, in column order
    QStringList agentCrcNames;
    // The texts of each campaign's figures in the campaign and dial grids, by
    // campaign ID: the statistics updaters format a figure only when it changed.
    QHash<qint32, FigureTexts> campaignFigureTexts;

    // Hide-zero options (menu items); all on at start.
    bool hideZeroHistory = true;
    bool hideZeroCallRecords = true;
    bool hideZeroCRCs = true;

    // Colours of the call and line grids, and the wave player (null: silent).
    GridColorTables gridColors = GridColorTables::defaults();
    SoundPlayer* soundPlayer = nullptr;

    // The warning items (InitializeWarnings); the refresh tick does nothing
    // while there are none.
    clsWarnings mcolWarnings;

    // The banner above the views: the figures at their second level and the
    // worst of them (the refresh tick sets it; empty text: none).
    struct WarningBanner
    {
        int count = 0;
        QString text;
        qint32 campaignID = 0;  // the worst figure's campaign (its row is shown on a click)
        qint32 agentID = 0;     // an agent's figure: the agent
        bool operator==(const WarningBanner&) const = default;
    };
    const WarningBanner& warningBanner() const { return m_banner; }
    void setWarningBanner(const WarningBanner& banner);
    // Whether the main window is the active window (desktop notices are
    // shown only while it is not); the window keeps it up to date.
    bool windowActive = true;

    // Each displayed campaign's trend of the day (the refresh tick samples it).
    TrendHistory trend;

    // Text alignment of the status bar's "Call Back" panel: it changes sides
    // on every status tick (left becomes right, anything else left).
    enum class PanelAlign { Left, Center, Right };
    PanelAlign callBackPanelAlign = PanelAlign::Left;
    void toggleCallBackPanelAlignment();

    // Start, Pause and Stop buttons of the Campaigns view.
    bool startEnabled() const { return m_start; }
    bool pauseEnabled() const { return m_pause; }
    bool stopEnabled() const { return m_stop; }
    void setButtons(bool start, bool pause, bool stop);

    // The campaign actions that must not run twice at once: a click while
    // its own action waits for the server is ignored.
    struct CampaignBusyFlags
    {
        bool start = false;
        bool stop = false;
        bool pause = false;
        bool parameters = false;
    };
    CampaignBusyFlags campaignBusy;

    // Which of the two active-call grids opened the call menu, and which IVR
    // grid the IVR menu: their commands act on that grid's selected row.
    int callMenuGrid = 0;
    int ivrMenuGrid = 0;

    // Security modes as the session leaves them (settings.securityMode).
    bool viewOnly() const { return settings.securityMode == 2; }
    bool authenticating() const { return settings.securityMode == 1; }

    // Campaign views: the current-row change of the campaign grids is being
    // handled (it selects rows in the other grids), and ShowProjects has
    // already reported a failure in the life of the window.
    bool projectRowChanging = false;
    bool showProjectsFailed = false;

    // View numbers (picDisplay) the core asks for.
    static constexpr int SystemErrorLogView = 12;
    // Icons of messageBoxRequested.
    enum MessageBoxIcon : int { MessageBoxPlain = 0, MessageBoxCritical = 16, MessageBoxWarning = 48 };

    // --- Main window, as data (the session and the security settings set it) ---------------------
    // The window caption: the edition's name, the system in prompt mode, the
    // tenant, the supervisor's name.
    const QString& caption() const { return m_caption; }
    void setCaption(const QString& caption);
    // What the window shows and hides beyond the grids.
    struct WindowOptions
    {
        // Halberd mode: the menus Hide Agents, Print Active Agents, Print
        // Agent Msgs, Print CRC By Agent and Add Do Not Call, the status
        // panels 1 and 2 and campaign grid 1 are hidden, and campaign grid 0
        // is 5,500 twips high.
        bool halberdLayout = false;
        bool addDoNotCallVisible = false;
        bool campaignGrid1Visible = false;
        int campaignGrid0Height = 2715;
        // Status bar panels: 1 "Call Back", 2 "No Callback".
        bool statusPanel1Visible = true;
        bool statusPanel2Visible = false;
        // Security settings (ConfigureForSecurity).
        bool campaignButtonsVisible = true;   // Start, Stop and Pause
        bool hideAgentsMenuVisible = true;
        bool forceAgentDownEnabled = true;

        bool operator==(const WindowOptions&) const = default;
    };
    const WindowOptions& windowOptions() const { return m_window; }
    void setWindowOptions(const WindowOptions& options);

    // Refresh Connection is running (the menu does not start it twice, and
    // Restore Grid Columns waits for it).
    bool refreshInProgress = false;

    // --- Not live --------------------------------------------------------------------------------
    // Server messages are queued and not applied (the resynchronisation after
    // a reconnection runs; it applies them after itself, in order).
    bool holdMessages = false;
    // What the last load or resynchronisation could not take whole (a list
    // that ran away); empty when it took everything. The console loads again
    // through its reconnection path while it is set.
    QString loadFailure;

signals:
    // One-way requests the main window fulfils.
    void noticeRequested(const QString& text, bool okVisible);  // frmMessage
    void noticeClosed();
    void mousePointerRestored();                                // the normal pointer again
    void viewRequested(int view);                               // show view 1..13
    void timeZoneReady(const QString& caption, const QStringList& lines);  // frmTimeZone
    void shutdownRequested();                                   // messages 110 and 145
    void buttonsChanged();
    void callbacksChanged();                                    // the broken-callback collection changed
    void lineGridsChanged();                                    // a line grid was added to grdLines
    void callbackRemoved(qint32 callbackID);                    // the callback window drops its item
    void messageBoxRequested(const QString& text, const QString& title, int icon);  // OK only
    void reconnectRequested();          // the statistics watchdog: Refresh Connection
    void liveChanged();                 // the picture stopped or started being live (health().isLive())
    void notLiveChanged();              // the bar's text may have changed (attempt, phase, failure)
    void callBackPanelAlignChanged();   // the "Call Back" panel's text changed sides
    void layoutCheckRequested();        // the status timer: lay out again if the status bar moved
    void captionChanged(const QString& caption);
    void windowOptionsChanged();
    void warningBannerChanged();
    // A figure newly reached its second level while the window is not active.
    void desktopNoticeRequested(const QString& title, const QString& text, qint32 campaignID);
    // The refresh tick sampled the campaigns' trends.
    void trendSampled();

private:
    Clock& m_clock;
    QSet<QString> m_reportedFigures;
    QPointer<qzlLinkwell> m_link;
    Actions::Reporter* m_reporter = nullptr;
    clsCallBacks* m_callbacks;
    clsAgent* m_supervisor;
    std::unique_ptr<clsCallBacks> m_ownCallbacks;
    std::unique_ptr<clsAgent> m_ownSupervisor;
    bool m_start = false;
    bool m_pause = false;
    bool m_stop = false;
    QString m_caption;
    WindowOptions m_window;
    WarningBanner m_banner;
};
