#pragma once

#include "frmLinkwell.h"
#include "Session.h"
#include "SessionHost.h"
#include "SessionTimings.h"
#include "UiCommandHost.h"

#include <QObject>

#include <memory>

class Clock;
class ConsoleState;
class DialHistoryCrc;
class Dispatcher;
class Refresh;
class TrendStore;
class UserInterface;
class Wallboard;
class WebWallboard;

// The main window frmControl without its widgets: the console state, the
// hidden window with the messaging control, the dispatcher and updaters, the
// refresh timers, the wallboard and the session that loads them. The widget
// window wraps one; a console without windows (the end-to-end tests, a
// headless run) uses it as it is.
//
// The console is the session's host: what the session asks of the window
// (set up and fill the views, start and stop the timers and the wallboard,
// save the grid layouts) it does with its updaters. What only a window can
// do it asks for with a signal.
class Console : public QObject, protected SessionHost
{
    Q_OBJECT

public:
    explicit Console(UserInterface& ui, SessionTimings timings = {}, Clock* clock = nullptr,
                     QObject* parent = nullptr);
    ~Console() override;

    ConsoleState& state() { return *m_state; }
    frmLinkwell& linkwell() { return m_linkwell; }
    Session& session() { return *m_session; }
    Dispatcher& dispatcher() { return *m_dispatcher; }
    Refresh& refresh() { return *m_refresh; }
    Wallboard& wallboard() { return *m_wallboard; }
    // The stored trends of the day (null while the KeepTrend setting is off
    // or before the load).
    TrendStore* trendStore() const { return m_trendStore.get(); }
    WebWallboard& webWallboard() { return *m_webWallboard; }

    // What the supervisor commands ask the user through.
    CommandHost& commandHost() { return m_commandHost; }

    // The main window's load: the initial load of the session.
    Session::LoadResult load();
    // The main window closes (Quit, close box, the server's shutdown messages).
    void close();

signals:
    // The program must end.
    void ended();
    // The load ends by fitting the campaign grids' columns to their texts,
    // which only the window can measure.
    void fitCampaignColumnsRequested();

private:
    // Opens or closes the stored trends as the KeepTrend setting says.
    void followTrendSetting();

protected:
    // SessionHost
    void SetUpGrids() override;
    QDateTime ServerNow() override;
    QString lastTickAgent() const override;
    void ShowLines() override;
    void AddHistoryRow(qint32 campaignID, const QString& historyRow) override;
    void RefreshHistoryGrid() override;
    void UpdateAgent3(const QString& agentText) override;
    void UpdateAgentCRCGrid(const QStringList& fields) override;
    void UpdateCRCGrid(const QStringList& fields) override;
    void RefreshCRCGrid() override;
    void InitializeWarnings() override;
    void ShowProjects() override;
    void ShowAgents() override;
    void RestoreColumnWidths() override;
    void RequestDialStats() override;
    void FitCampaignColumns() override;
    void StartRefreshTimer() override;
    void StartStatusTimer() override;
    void StopTimers() override;
    void StartWallboard() override;
    void StopWallboard() override;
    void SaveGridLayouts() override;
    void ApplyMessage(const QStringList& message) override;
    void ReleaseMessages() override;
    void UpdateHistoryRow(qint32 campaignID, const QString& historyRow) override;
    void SuspendGridRedraw(bool suspend) override;

private:
    void wire();

    UserInterface& m_ui;
    UiCommandHost m_commandHost{m_ui};
    std::unique_ptr<ConsoleState> m_state;
    std::unique_ptr<Dispatcher> m_dispatcher;
    std::unique_ptr<DialHistoryCrc> m_dialHistoryCrc;
    std::unique_ptr<Wallboard> m_wallboard;
    std::unique_ptr<WebWallboard> m_webWallboard;
    std::unique_ptr<Refresh> m_refresh;
    frmLinkwell m_linkwell;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<TrendStore> m_trendStore;
    bool m_trendStoreFailed = false;
};
