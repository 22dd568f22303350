#include "Console.h"

#include "GridLayouts.h"
#include "UserInterface.h"
#include "alerts/Wallboard.h"
#include "alerts/WebWallboard.h"
#include "alerts/Warnings.h"
#include "base/ErrorInfo.h"
#include "base/SettingsNotifier.h"
#include "base/Settings.h"
#include "base/Trace.h"
#include "events/AgentUpdates.h"
#include "events/AgentViews.h"
#include "events/CampaignUpdates.h"
#include "events/DialHistoryCrc.h"
#include "events/Dispatch.h"
#include "events/LinesCalls.h"
#include "events/Refresh.h"
#include "TrendStore.h"
#include "base/Texts.h"
#include "state/ConsoleState.h"
#include "views/CampaignGrids.h"

#include <QTimer>

Console::Console(UserInterface& ui, SessionTimings timings, Clock* clock, QObject* parent)
    : QObject(parent),
      m_ui(ui),
      m_state(std::make_unique<ConsoleState>(clock ? *clock : Clock::shared())),
      m_dispatcher(std::make_unique<Dispatcher>(*m_state)),
      m_dialHistoryCrc(std::make_unique<DialHistoryCrc>(*m_state)),
      m_wallboard(std::make_unique<Wallboard>(*m_state)),
      m_webWallboard(std::make_unique<WebWallboard>(*m_state, *m_wallboard)),
      m_refresh(std::make_unique<Refresh>(*m_state, *m_dialHistoryCrc, m_wallboard.get())),
      m_session(std::make_unique<Session>(*m_state, m_linkwell, ui, static_cast<SessionHost&>(*this), timings))
{
    wire();
}

Console::~Console()
{
    // The control and the timers go first: nothing may reach the state while
    // it is taken down.
    m_refresh->stopTimers();
    Trace::instance().setFailureHandler({});
    m_wallboard->Close();
    m_webWallboard->Close();
    m_state->setLink(nullptr);
    m_linkwell.unload();
}

void Console::wire()
{
    ConsoleState& state = *m_state;
    Session& session = *m_session;
    m_refresh->setWebWallboard(m_webWallboard.get());
    // A new port, address or token from the settings dialog takes effect at
    // once; the writes of one Save are taken together.
    connect(&Settings::notifier(), &SettingsNotifier::changed, this, [this](Settings::Key key) {
        using K = Settings::Key;
        if (key == K::WebPort || key == K::WebAddress || key == K::WebToken)
            QTimer::singleShot(0, m_webWallboard.get(), &WebWallboard::followSettings);
    });

    // Every message of the current control goes to the dispatcher's intake.
    connect(&m_linkwell, &frmLinkwell::IncomingMessage, this,
            [this](const QStringList& message) { m_dispatcher->IncomingMessage(message); });
    // Server messages 110 and 145 close the window.
    connect(&state, &ConsoleState::shutdownRequested, this, [this] { close(); });
    // A connection that drops is replaced at once (the reconnection path),
    // and every message tells that the server still talks.
    connect(&m_linkwell, &frmLinkwell::Disconnected, this, [&state, &session] {
        state.campaignStatsFlag = false;
        state.health.disconnected();
        session.reconnector().connectionLost();
    });
    connect(&m_linkwell, &frmLinkwell::IncomingMessage, this,
            [&session](const QStringList&) { session.reconnector().messageArrived(); });
    // The trends of the day: written at most once a minute.
    connect(&state, &ConsoleState::trendSampled, this, [this] {
        followTrendSetting();
        const QDateTime now = m_state->clock().localNow();
        if (m_trendStore && m_trendStore->saveIfDue(m_state->trend, now))
            m_state->trend.dropStale(now);
    });
    // A trace that stops on a full disk says so once in the System Error Log.
    Trace::instance().setFailureHandler([&state](const QString& text) { state.AddSysMsg(text); });
    // Every socket read goes to the socket trace (LogWinSock).
    connect(&m_linkwell, &frmLinkwell::DataArrival, this,
            [](const QByteArray& data) { Trace::instance().writeSocketRead(data); });
    // A frame the control could not decode is a failure like any other: the
    // System Error Log and the trace.
    connect(&m_linkwell, &frmLinkwell::DecodeError, this,
            [&state](qint64 number, const QString& source, const QString& description) {
                const ErrorInfo e{number, source, description};
                trace(QStringLiteral("Error: ") + source + u' ' + e.numberAndDescription());
                state.AddSysMsg(QStringLiteral("Error: ") + source);
                state.AddSysMsg(e.numberAndDescription());
            });
    connect(&session, &Session::shutDownRequested, this, &Console::ended);
    // The callback window takes its clock offset from the server's time at its load.
    state.serverNow = [this] { return m_refresh->ServerNow(); };
    // The statistics watchdog of the refresh tick.
    connect(&state, &ConsoleState::reconnectRequested, this,
            [&session] { session.reconnector().request(Reconnector::Reason::Watchdog); });
}

// ---------------------------------------------------------------- what the session asks

void Console::SetUpGrids()
{
    ConsoleState& s = *m_state;
    // The status timer runs from the opening of the window.
    m_refresh->startStatusTimer(Refresh::StatusFirstIntervalMs);
    CampaignGrids::setup(s.grdProjects);
    LinesCalls(s).InitCallGrids();
    DialHistoryCrc views(s);
    views.InitDialGrid(s.settings.dialFilesColFormat);
    views.InitHistoryGrid(s.settings.historyColFormat);
    views.InitCRCGrids(s.settings.crcCampColFormat, s.settings.crcAgentColFormat);
    views.InitIVRGrids();
    AgentViews(s).InitAgentGrids();
}

QDateTime Console::ServerNow()
{
    return m_refresh->ServerNow();
}

QString Console::lastTickAgent() const
{
    return m_refresh->lastAgent();
}

void Console::ShowLines()
{
    LinesCalls lines(*m_state);
    lines.ShowLines();
    lines.SetCallGridColors();
}

void Console::AddHistoryRow(qint32 campaignID, const QString& historyRow)
{
    if (CampaignUpdates(*m_state).CanDisplayCampaign(campaignID))
        m_state->grdHistory.addItem(DialHistoryCrc(*m_state).ArrangeHistoryFields(historyRow));
}

void Console::RefreshHistoryGrid()
{
    DialHistoryCrc(*m_state).RefreshHistoryGrid();
}

void Console::UpdateAgent3(const QString& agentText)
{
    AgentUpdates(*m_state).UpdateAgent3(agentText);
}

void Console::UpdateAgentCRCGrid(const QStringList& fields)
{
    DialHistoryCrc(*m_state).UpdateAgentCRCGrid(fields);
}

void Console::UpdateCRCGrid(const QStringList& fields)
{
    DialHistoryCrc(*m_state).UpdateCRCGrid(fields);
}

void Console::RefreshCRCGrid()
{
    DialHistoryCrc views(*m_state);
    views.RefreshCRCGrid(0);
    views.RefreshCRCGrid(1);
}

void Console::InitializeWarnings()
{
    Warnings::InitializeWarnings(m_state->mcolWarnings, m_state->halberdMode);
}

void Console::ShowProjects()
{
    CampaignUpdates(*m_state).ShowProjects();
}

void Console::ShowAgents()
{
    AgentViews(*m_state).RefreshAgentView();
}

void Console::RestoreColumnWidths()
{
    GridLayouts::RestoreColumnWidths(*m_state);
}

void Console::RequestDialStats()
{
    m_dialHistoryCrc->RequestDialStats(true);
}

void Console::FitCampaignColumns()
{
    emit fitCampaignColumnsRequested();
}

void Console::StartRefreshTimer()
{
    m_refresh->startRefreshTimer();
}

void Console::StartStatusTimer()
{
    m_refresh->startStatusTimer(Refresh::StatusIntervalMs);
}

void Console::StopTimers()
{
    m_refresh->stopTimers();
}

void Console::StartWallboard()
{
    m_wallboard->StartListening();
    m_webWallboard->Start();
}

void Console::StopWallboard()
{
    m_wallboard->Close();
    m_webWallboard->Close();
}

void Console::ApplyMessage(const QStringList& message)
{
    m_dispatcher->ProcessMessage(message);
}

void Console::ReleaseMessages()
{
    m_dispatcher->ProcessCmdMsgs();
}

void Console::UpdateHistoryRow(qint32 campaignID, const QString& historyRow)
{
    m_dispatcher->dialHistoryCrc().UpdateHistoryGrid(campaignID, historyRow);
}

void Console::SuspendGridRedraw(bool suspend)
{
    ConsoleState& s = *m_state;
    std::vector<GridModel*> grids{&s.grdDialFiles, &s.grdHistory, &s.grdIVRs, &s.grdGDs};
    for (GridModel& g : s.grdProjects)
        grids.push_back(&g);
    for (GridModel& g : s.grdActiveCalls)
        grids.push_back(&g);
    for (GridModel& g : s.grdCRCs)
        grids.push_back(&g);
    for (const auto& g : s.grdLines)
        grids.push_back(g.get());
    for (GridModel* g : grids) {
        if (suspend)
            g->suspendRedraw();
        else if (g->redrawSuspended())
            g->resumeRedraw();
    }
    for (AgentGridModel* g : {&s.grdActiveAgents, &s.grdInactiveAgents}) {
        if (suspend)
            g->suspendRedraw();
        else if (g->redrawSuspended())
            g->resumeRedraw();
    }
}

void Console::SaveGridLayouts()
{
    GridLayouts::SaveGridLayouts(*m_state);
}

// ---------------------------------------------------------------- load and close

Session::LoadResult Console::load()
{
    // The System Activity Log leaves out the drop figures when asked to.
    m_state->logs.setHideDropPct(m_state->settings.hideDropPct);
    followTrendSetting();
    return m_session->Load();
}

void Console::followTrendSetting()
{
    if (!m_state->settings.keepTrend) {
        m_trendStore.reset();
        return;
    }
    if (m_trendStore || m_trendStoreFailed)
        return;
    const QDateTime now = m_state->clock().localNow();
    auto store = std::make_unique<TrendStore>();
    const bool opened = store->open(now);
    if (!store->setAside().isEmpty())
        m_state->AddSysMsg(text(2997).arg(store->path(), store->setAsideReason(), store->setAside()));
    if (!opened) {
        m_state->AddActivityMsg(text(2969).arg(store->path(), store->error()));
        // Tried again at the next start, not at every tick.
        m_trendStoreFailed = true;
        return;
    }
    // Before the first tick: the day read back fills the history.
    if (m_state->trend.campaignCount() == 0)
        store->load(m_state->trend, now);
    m_trendStore = std::move(store);
}

void Console::close()
{
    if (m_trendStore)
        m_trendStore->save(m_state->trend, m_state->clock().localNow());
    m_session->Close();
}
