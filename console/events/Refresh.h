#pragma once

#include "alerts/Warnings.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

class ConsoleState;
class DialHistoryCrc;
class Wallboard;
class WebWallboard;
class clsAgent;
class clsProject;
class clsProjectSession;

// The periodic refresh of the main window: the 3-second tick tmrAgentUpdate
// that recounts the agents of every campaign, re-sorts the agent grid, writes
// the agent summary and ACD staffing columns, colours the warnings, finishes
// the CRC totals, watches the campaign statistics and feeds the wallboard;
// the status timer tmrCallBack; and ServerNow.
//
// The session starts the timers; tests call tick() and statusTick() directly.
class Refresh : public QObject
{
    Q_OBJECT

public:
    static constexpr int TickIntervalMs = 3000;
    static constexpr int StatusFirstIntervalMs = 5000;
    static constexpr int StatusIntervalMs = 500;
    static constexpr int WatchdogSeconds = 59;

    // How the tick re-sorts the agent list: by a key snapshot (n log n), or
    // with the literal insertion sort (n^2), kept for measurements.
    enum class AgentSortMethod { KeySnapshot, Insertion };

    // `wallboard` may be null (no feed).
    Refresh(ConsoleState& state, DialHistoryCrc& dialHistoryCrc, Wallboard* wallboard = nullptr,
            QObject* parent = nullptr);
    ~Refresh() override;

    // The web wallboard the tick feeds after the wallboard block (null: none).
    void setWebWallboard(WebWallboard* web) { m_web = web; }

    // --- Timers -------------------------------------------------------------------------
    QTimer& tmrAgentUpdate() { return m_tickTimer; }
    QTimer& tmrCallBack() { return m_statusTimer; }
    // Starts the refresh timer (every 3000 ms).
    void startRefreshTimer();
    // Starts (or re-times) the status timer.
    void startStatusTimer(int intervalMs = StatusFirstIntervalMs);
    void stopTimers();
    // The refresh timer's interval (TickIntervalMs; tests run the tick, and
    // with it the statistics watchdog, faster). Takes effect at the next start.
    void setTickIntervalMs(int ms) { m_tickIntervalMs = ms; }

    // --- Ticks --------------------------------------------------------------------------
    // The figures of a campaign as its trend keeps them.
    static TrendHistory::Values trendValues(const clsProject& campaign);

    // One tick of tmrAgentUpdate; nothing while the warning collection is
    // empty. Every step is protected on its own: a failing step writes three
    // lines to the System Error Log and the tick goes on.
    void tick();
    // One tick of tmrCallBack: the "Call Back" panel's text changes sides and
    // the window is asked to check its layout.
    void statusTick();

    // The server's date and time (command 135 on route 8 while connected),
    // else the local now.
    QDateTime ServerNow();
    // The FirstName of the agent the last tick handled last (the error lines'
    // "Agent:").
    const QString& lastAgent() const { return m_lastAgent; }

    // --- State ------------------------------------------------------------------------------
    int secondsCounter() const { return m_seconds; }
    const QString& currentAction() const { return m_action; }
    void setAgentSortMethod(AgentSortMethod method) { m_sortMethod = method; }

private:
    using Step = void (Refresh::*)();
    // Whether the step ran to its end.
    bool runStep(Step step);
    void resetCampaignFigures();
    void sortAgentGrid();
    void refreshInactiveGrid();
    void countAgents();
    void countInCampaign(const clsAgent& agent, qint32 campaignID, const clsProjectSession& master, qint32 tis,
                         bool secondary);
    void writeAgentSummary();
    void writeStaffing();
    void campaignWarnings();
    void agentWarnings();
    void crcTotals();
    void callElapsed();
    void watchdog();
    void wallboard();
    void webWallboard();
    void secondWarningSound();
    void sampleTrend();

    ConsoleState& m_state;
    DialHistoryCrc& m_dialHistoryCrc;
    Wallboard* m_wallboard;
    WebWallboard* m_web = nullptr;
    QTimer m_tickTimer;
    QTimer m_statusTimer;
    AgentSortMethod m_sortMethod = AgentSortMethod::KeySnapshot;
    int m_tickIntervalMs = TickIntervalMs;

    // Kept between ticks.
    qint16 m_seconds = 0;
    Warnings::SecondLevelCellWatch m_secondLevelWatch;
    Warnings::SecondLevelNotices m_notices;
    // Per tick.
    bool m_running = false;       // a campaign is in State 4
    bool m_agentRedrawSuspended = false;
    bool m_inTick = false;
    QString m_action;             // the step being worked on, for the error lines
    QString m_lastAgent;          // FirstName of the agent last handled
    // The maximum wait last worked out by countAgents, for m_action.
    bool m_maxWaitNoted = false;
    bool m_maxWaitSecondary = false;
    qint32 m_maxWaitTis = 0;
    Warnings::SecondLevelFigures m_figures;  // what the banner says of the second level
};
