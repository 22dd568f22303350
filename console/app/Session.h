#pragma once

#include "SessionTimings.h"
#include "UserInterface.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class ConsoleState;
class frmLinkwell;
class qzlLinkwell;

// What the session asks of the other parts of the main window while it
// loads and goes live. The console wires them to its updaters, timers and
// wallboard; an entry left empty does nothing (CanDisplayCampaign then
// accepts every campaign, ArrangeHistoryFields keeps the text, ServerNow
// gives the local time).
struct SessionServices
{
    std::function<void()> SetUpGrids;            // captions and layouts of every grid of the window
    std::function<QDateTime()> ServerNow;
    std::function<void()> ShowLines;
    std::function<void()> ApplyCallColors;
    std::function<bool(qint32 campaignID)> CanDisplayCampaign;
    std::function<QString(const QString& historyText)> ArrangeHistoryFields;
    std::function<void(const QString& historyRow)> AddHistoryRow;
    std::function<void()> RefreshHistoryGrid;
    std::function<void(const QString& agentText)> UpdateAgent3;
    std::function<void()> PopulateCallbacks;
    std::function<void(const QStringList& fields)> UpdateAgentCRCGrid;
    std::function<void(const QStringList& fields)> UpdateCRCGrid;
    std::function<void()> RefreshCRCGrid;
    std::function<void()> StartRefreshTimer;    // tmrAgentUpdate, every 3,000 ms
    std::function<void()> StartStatusTimer;     // tmrCallBack, every 500 ms
    std::function<void()> InitializeWarnings;
    std::function<void()> ShowProjects;
    std::function<void()> ShowAgents;           // fill the agent grids and apply the view filter
    std::function<void()> RestoreColumnWidths;
    std::function<void()> StartWallboard;
    std::function<void()> StopWallboard;
    std::function<void()> RequestDialStats;
    std::function<void()> FitCampaignColumns;
    std::function<void()> StopTimers;
    std::function<void()> SaveGridLayouts;      // widths and column orders at close
};

// The server session of the main window: the initial load from connection
// to live, the connect-and-log-on routine, Refresh Connection and the close.
//
// Every command waits for its reply while the thread's events flow, so
// messages, timers and user input are delivered during the load; the
// dispatcher's flags keep them from the views until the load is complete.
//
// Failures that end the load are thrown (ConsoleError, LinkwellError,
// ModelError): start-up shows them and ends the program. The paths that end
// the program on purpose (settings not saved after an error, the security
// log-in cancelled, no campaign of the sub-system) close the session and
// return Ended.
class Session : public QObject
{
    Q_OBJECT

public:
    // Connect result used when the Broadcaster accepted the connection but
    // never assigned a node number within the time-out.
    static constexpr qint16 NoNodeNumber = 2;
    // Failure of the connect-and-log-on routine in the same case.
    static constexpr qint64 NoNodeNumberError = 0x80040000LL + 2010;

    Session(ConsoleState& state, frmLinkwell& linkwell, UserInterface& ui, SessionTimings timings = {},
            QObject* parent = nullptr);
    ~Session() override;

    SessionServices& services() { return m_services; }
    const SessionTimings& timings() const { return m_timings; }
    void setTimings(const SessionTimings& timings) { m_timings = timings; }

    // The window layout the console started with; the close writes it back
    // when the window reports none of its own.
    void setStartLayout(const WindowLayout& layout) { m_startLayout = layout; }
    const WindowLayout& startLayout() const { return m_startLayout; }

    enum class LoadResult { Live, Ended };
    // The initial load (the main window's load).
    LoadResult InitialLoad();

    // Connects the current control and logs on with the full identity,
    // validates the PIN and announces the supervisor to AgentServer. Returns
    // false when the connection failed and the program was ended; throws
    // when a command fails.
    bool LogOnToBroadcaster();
    // Replaces the control by a new one and runs LogOnToBroadcaster.
    // Returns false when the program was ended; throws when a command fails.
    bool RefreshBCConnection();
    // The Refresh Connection menu: nothing while a refresh runs; a failure
    // is written to the System Error Log and shown in the message window.
    // Returns whether the new connection is logged on.
    bool RefreshConnection();
    // The statistics watchdog of the refresh tick: as the menu, with the
    // failure written as an error of the tick.
    void WatchdogReconnect();

    // Closes the main window: saves the layout, releases the session,
    // disconnects and ends the program. Nothing is sent to the server.
    void Close();

    bool isLoading() const { return m_loading; }
    bool isLive() const { return m_live; }
    bool isClosed() const { return m_closed; }

signals:
    // The program must end (start-up's shut down).
    void shutDownRequested();
    // The load is complete and the console is live.
    void wentLive();

private:
    struct Ended {};

    void loadSteps();
    bool connectAndValidate();  // steps 3 to 12; false: repeat from step 3
    void loadCampaigns();
    void loadLines();
    void loadHistory();
    void loadAgents();
    void loadCallbacks();
    void loadAgentCrcs();
    void loadCampaignCrcs();
    void loadCrcRecords(qint16 route, qint32 code, const QString& statusText,
                        const std::function<void(const QStringList&)>& update);
    void goLive();

    qzlLinkwell& link() const;
    void setConnectionParameters(qzlLinkwell& link, qint16 timeOut) const;
    bool waitForNodeId(qzlLinkwell& link) const;
    void status(const QString& text);
    void pause(int ms);
    void discardControl();
    void shutDown();
    void hideColumnByKey(class GridModel& grid, const QString& key);
    template <class F>
    void step(F&& body);
    template <class F>
    QStringList guarded(qint64 offset, int sourceText, int descriptionText, F&& send);

    ConsoleState& m_state;
    frmLinkwell& m_linkwell;
    UserInterface& m_ui;
    SessionTimings m_timings;
    SessionServices m_services;
    WindowLayout m_startLayout;
    QString m_baseCaption;
    bool m_loading = false;
    bool m_live = false;
    bool m_closed = false;
    bool m_shutDown = false;
};
