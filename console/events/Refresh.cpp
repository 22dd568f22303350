#include "Refresh.h"

#include <QStringTokenizer>

#include "DialHistoryCrc.h"
#include "LinesCalls.h"
#include "SoundPlayer.h"
#include "LinkwellEnums.h"
#include "qzlLinkwell.h"
#include "alerts/Wallboard.h"
#include "alerts/WebWallboard.h"
#include "alerts/Warnings.h"
#include "base/ErrorInfo.h"
#include "base/ModelTypes.h"
#include "base/ServerDate.h"
#include "base/TextHelpers.h"
#include "base/Trace.h"
#include "protocol/MessageCodes.h"
#include "state/ConsoleState.h"
#include "views/ViewFormats.h"

#include <QSet>
#include <QVariantList>

#include <cmath>

namespace {

QString num(qint64 v) { return QString::number(v); }

// How far ahead a pass over the agents asks for their objects (clsAgent::prefetch).
constexpr qsizetype AgentsAhead = 8;

// Adds a session average to a campaign sum, rounded to a whole number as the
// 32-bit figure is stored.
qint64 addRounded(qint64 sum, float average, const char* what)
{
    // Half-way totals go to the even neighbour: 10 + 2.5 gives 12, while 11 + 2.5 gives 14.
    const double total = Model::roundHalfEven(double(sum) + double(average));
    // A NaN, an infinity or a huge total must not reach the cast below, whose result would be
    // undefined outside the 64-bit range. The limit also stays under 2^53, up to which a double
    // holds whole numbers exactly.
    if (!std::isfinite(total) || std::fabs(total) > 9.0e15)
        throw ModelError::overflow(QString::fromLatin1(what));
    return qint64(total);
}

}  // namespace

// The state and the CRC object are kept as references and the wallboard as a plain pointer. None
// is owned here, so they must outlive this object.
Refresh::Refresh(ConsoleState& state, DialHistoryCrc& dialHistoryCrc, Wallboard* wallboard, QObject* parent)
    : QObject(parent), m_state(state), m_dialHistoryCrc(dialHistoryCrc), m_wallboard(wallboard)
{
    // Sets the pace without starting anything; no tick arrives until one of the start methods is
    // called.
    m_tickTimer.setInterval(TickIntervalMs);
    m_statusTimer.setInterval(StatusFirstIntervalMs);
    connect(&m_tickTimer, &QTimer::timeout, this, &Refresh::tick);
    connect(&m_statusTimer, &QTimer::timeout, this, &Refresh::statusTick);
}

Refresh::~Refresh() = default;

void Refresh::startRefreshTimer()
{
    m_tickTimer.start(m_tickIntervalMs);
}

void Refresh::startStatusTimer(int intervalMs)
{
    // The interval given here is remembered by the timer, so the start() without argument in
    // statusTick() keeps the same pace.
    m_statusTimer.start(intervalMs);
}

void Refresh::stopTimers()
{
    m_tickTimer.stop();
    m_statusTimer.stop();
}

// ---------------------------------------------------------------------------------------------
// ServerNow

QDateTime Refresh::ServerNow()
{
    trace(QStringLiteral("Begin [frmControl][ServerNow]()"));
    QDateTime now;
    // Stays empty on the local path, so empty parentheses in the closing trace show that no server
    // reply was used.
    QString replyField;
    qzlLinkwell* link = m_state.link();
    if (link && link->Connected()) {
        const QStringList reply = link->SendCommand(nstAgentLogon, QVariantList{int(ToServer::ServerTime)});
        replyField = Fields::at(reply, 0);
        now = ServerDate::parse(replyField);
    } else {
        now = m_state.clock().localNow();
    }
    trace(QStringLiteral("End [frmControl][ServerNow] ") + ViewFormat::generalDate(now) + QStringLiteral(" (")
          + replyField + QLatin1Char(')'));
    return now;
}

// ---------------------------------------------------------------------------------------------
// Status timer

void Refresh::statusTick()
{
    try {
        // Remembered so that a direct call with the timer stopped does not set it going. Stopping
        // during the work also makes the next interval count from the end of this tick.
        const bool wasActive = m_statusTimer.isActive();
        m_statusTimer.stop();
        m_state.toggleCallBackPanelAlignment();
        emit m_state.layoutCheckRequested();
        if (wasActive)
            m_statusTimer.start();
    } catch (...) {
        // The status bar's animation never reports.
    }
}

// ---------------------------------------------------------------------------------------------
// Refresh tick

void Refresh::tick()
{
    if (m_state.mcolWarnings.isEmpty() || m_inTick)
        return;
    m_inTick = true;
    m_running = false;
    m_action.clear();
    m_lastAgent.clear();
    m_agentRedrawSuspended = false;

    runStep(&Refresh::resetCampaignFigures);
    runStep(&Refresh::sortAgentGrid);
    runStep(&Refresh::refreshInactiveGrid);
    runStep(&Refresh::countAgents);
    runStep(&Refresh::writeAgentSummary);
    runStep(&Refresh::writeStaffing);
    runStep(&Refresh::sampleTrend);
    // The figures newly at the second level are kept only when a desktop
    // notice may tell them.
    m_figures.clear(m_state.settings.warningNotices && !m_state.windowActive);
    m_secondLevelWatch.beginTick();
    bool coloured = true;
    if (!m_state.settings.skipCampaignWarnings)
        coloured = runStep(&Refresh::campaignWarnings);
    coloured = runStep(&Refresh::agentWarnings) && coloured;
    if (m_agentRedrawSuspended) {
        m_agentRedrawSuspended = false;
        m_state.grdActiveAgents.resumeRedraw();
    }
    // A colouring cut short says nothing of the cells it did not reach.
    if (coloured)
        secondWarningSound();
    runStep(&Refresh::crcTotals);
    runStep(&Refresh::callElapsed);
    runStep(&Refresh::watchdog);
    runStep(&Refresh::wallboard);
    runStep(&Refresh::webWallboard);
    m_inTick = false;
}

bool Refresh::runStep(Step step)
{
    try {
        (this->*step)();
        return true;
    } catch (...) {
        // Taken before the further calls below, so the lines describe the step's own failure and
        // not one raised while asking for the time.
        const ErrorInfo error = errorInfo(std::current_exception());
        m_state.AddSysMsg(QStringLiteral("Error: [tmrAgentUpdate][Timer]"));
        m_state.AddSysMsg(QStringLiteral("Error: ") + error.numberAndDescription());
        QString serverTime;
        // Asking the server can fail too, for instance when the link is what broke the step. The
        // inner try keeps that from escaping the handler and ending the tick.
        try {
            serverTime = ViewFormat::generalDate(ServerNow());
        } catch (...) {
            serverTime = ViewFormat::generalDate(m_state.clock().localNow());
        }
        // The action and agent are cleared per tick, not per step, so a step that sets neither
        // logs what an earlier step left there.
        m_state.AddSysMsg(QStringLiteral("Error: Action: ") + m_action + QStringLiteral(" Server time ") + serverTime
                          + QStringLiteral(" Now:") + ViewFormat::generalDate(m_state.clock().localNow())
                          + QStringLiteral(" Agent: ") + m_lastAgent);
    }
    return false;
}

// Step 1: every campaign's agent figures from zero.
void Refresh::resetCampaignFigures()
{
    for (clsProject& campaign : m_state.mobjProjects) {
        // countAgents() adds to these figures, so without the reset each tick would pile its
        // counts on top of the previous ones.
        campaign.ReInitAgentStats();
        if (campaign.State() == 4)
            m_running = true;
    }
}

// Step 2: the agent list in sort order and the grid bound to it again.
void Refresh::sortAgentGrid()
{
    auto& grid = m_state.grdActiveAgents;
    // Nothing to put in order. Redraw is left alone and the flag stays false, so tick() has
    // nothing to resume.
    if (grid.Rows() < 2)
        return;
    grid.suspendRedraw();
    // Set before the sort, which may throw; tick() relies on it to resume the redraw in that case
    // too.
    m_agentRedrawSuspended = true;
    if (m_sortMethod == AgentSortMethod::Insertion)
        m_state.mobjActiveAgents.ResortCollectionByInsertion();
    else
        m_state.mobjActiveAgents.ResortCollection();
    // Only the rows that moved or changed are told to the views.
    grid.refreshRows();
}

// Step 2b: the inactive agents are not sorted, but an agent that changed in
// place there is told to the views as on the active list.
void Refresh::refreshInactiveGrid()
{
    m_state.grdInactiveAgents.refreshRows();
}

// Step 3: each active agent counts in its primary and its secondary campaign.
void Refresh::countAgents()
{
    // The server time converted once for every agent.
    const qint64 serverWall = SerialDate::wallMSecs(m_state.clock().serverNow());
    // The action text of a ready agent's maximum wait, and the name of the
    // last agent, are made once the step stops (also by an error), not for
    // every agent.
    struct Action
    {
        Refresh& r;
        const clsAgent* last = nullptr;
        ~Action()
        {
            if (last)
                r.m_lastAgent = last->FirstName();
            if (r.m_maxWaitNoted)
                r.m_action = (r.m_maxWaitSecondary ? QStringLiteral("Suspicious MaxWait time calculation. time:")
                                                   : QStringLiteral("Suspicious Maxwait time calculation. time:"))
                           + num(r.m_maxWaitTis);
            r.m_maxWaitNoted = false;
        }
    } action{*this};
    const clsAgents& agents = m_state.mobjActiveAgents;
    const qsizetype count = agents.Count();
    for (qsizetype i = 0; i < count; ++i) {
        if (i + AgentsAhead < count)
            agents.At(i + AgentsAhead)->prefetch();
        if (i + AgentsAhead / 2 < count)
            agents.At(i + AgentsAhead / 2)->prefetchSession();
        if (i + AgentsAhead / 4 < count)
            agents.At(i + AgentsAhead / 4)->prefetchTexts();
        const clsAgent& agent = *agents.At(i);
        action.last = &agent;
        const clsProjectSession& master = agent.ParentSessions().MasterParentSession();
        const qint32 tis = agent.TimeInStatusAtWall(serverWall);
        countInCampaign(agent, master.ParentID(), master, tis, false);
        countInCampaign(agent, agent.SecondaryID(), master, tis, true);
    }
}

void Refresh::countInCampaign(const clsAgent& agent, qint32 campaignID, const clsProjectSession& master, qint32 tis,
                              bool secondary)
{
    if (campaignID == 0)
        return;
    clsProject* campaign = m_state.mobjProjects.Find(campaignID);
    if (!campaign)
        return;
    campaign->setAgents(qint64(campaign->Agents()) + 1);
    const qint32 status = agent.Status();
    const bool onBreak = status >= 8 && status <= 11;
    switch (status) {
    case 1:
        campaign->setNotReady(qint64(campaign->NotReady()) + 1);
        break;
    case 2:
        m_maxWaitNoted = true;
        m_maxWaitSecondary = secondary;
        m_maxWaitTis = tis;
        campaign->setReady(qint64(campaign->Ready()) + 1);
        if (tis > campaign->MaxWait())
            campaign->setMaxWait(tis);
        break;
    case 3:
        campaign->setTalking(qint64(campaign->Talking()) + 1);
        break;
    case 7:
        campaign->setWrapping(qint64(campaign->Wrapping()) + 1);
        break;
    default:
        if (onBreak)
            campaign->setOnBreak(qint64(campaign->OnBreak()) + 1);
        break;
    }
    campaign->setAvgTalk(addRounded(campaign->AvgTalk(), master.AvgTalk(), "clsProject.AvgTalk"));
    campaign->setAvgWait(addRounded(campaign->AvgWait(), master.AvgWait(), "clsProject.AvgWait"));

    const QString& groups = agent.ACDStringRef();
    if (onBreak || groups.isEmpty())
        return;
    // The IDs read in place: no list of pieces, no text made per group.
    for (QStringView id : qTokenize(QStringView(groups), u';', Qt::SkipEmptyParts)) {
        if (clsACDGroup* group = campaign->ACDGroups().Item(id.trimmed()))
            group->IncStaffedAgents();
    }
}

// Step 4: the agent summary grid grdProjects(2).
void Refresh::writeAgentSummary()
{
    GridModel& grid = m_state.grdProjects[2];
    RedrawGuard guard(grid);
    QSet<qint32> averaged;
    for (int row = 1; row < grid.Rows(); ++row) {
        bool ok = false;
        const qint32 id = grid.text(row, 1).toInt(&ok);
        // Rows whose column 1 holds no campaign number are left as they are.
        if (!ok || id == 0)
            continue;
        const QString pid = num(id);
        m_action = QStringLiteral("Getting the Project to update Projects(2). PID: ") + pid;
        clsProject* campaign = m_state.mobjProjects.Find(id);
        // A campaign that has left the model keeps its last figures.
        if (!campaign || campaign->State() == 2)
            continue;
        // The division overwrites the sum in the campaign itself, so a campaign shown in several
        // rows must be divided once only. With 2 agents, a second pass would turn 105 into about
        // half of that.
        if (!averaged.contains(id)) {
            averaged.insert(id);
            // Guards the divisions against zero agents.
            if (campaign->Agents() != 0) {
                m_action = QStringLiteral("Calculating Project AvgTalk. PID: ") + pid;
                campaign->setAvgTalk(campaign->AvgTalk() / campaign->Agents());
                m_action = QStringLiteral("Calculating Project AvgWait. PID: ") + pid;
                campaign->setAvgWait(campaign->AvgWait() / campaign->Agents());
            } else {
                campaign->setAvgTalk(0);
                campaign->setAvgWait(0);
            }
        }
        const clsProject& p = *campaign;
        grid.setText(row, 3, num(qint64(p.InQueue()) + p.InLinkQueue()));
        // Agents on a break are left out: 10 agents with 3 on a break show 7.
        grid.setText(row, 4, num(qint64(p.Agents()) - p.OnBreak()));
        grid.setText(row, 5, num(p.Ready()));
        grid.setText(row, 6, num(p.Talking()));
        grid.setText(row, 7, num(p.Wrapping()));
        grid.setText(row, 8, num(p.NotReady()));
        m_action = QStringLiteral("Converting AvgTalk to HrsMinSec. PID: ") + pid;
        grid.setText(row, 9, ConvSecsToHrsMinSec(p.AvgTalk()));
        m_action = QStringLiteral("Converting AvgWait to HrsMinSec. PID: ") + pid;
        grid.setText(row, 10, ConvSecsToHrsMinSec(p.AvgWait()));
        m_action = QStringLiteral("Converting MaxWait to HrsMinSec. PID: ") + pid + QStringLiteral(" Value: ")
                 + num(p.MaxWait());
        grid.setText(row, 11, ConvSecsToHrsMinSec(p.MaxWait()));
        grid.setText(row, 12, ViewFormat::fixed(p.SPH(), 1));
        grid.setText(row, 13, ViewFormat::percent(p.ConversionRate(), 1));
    }
}

// Step 5: the Staffed column of the ACD grid grdProjects(3).
void Refresh::writeStaffing()
{
    GridModel& grid = m_state.grdProjects[3];
    RedrawGuard guard(grid);
    for (int row = 1; row < grid.Rows(); ++row) {
        bool ok = false;
        const qint32 id = grid.text(row, 2).toInt(&ok);
        if (!ok)
            continue;
        const clsProject* campaign = m_state.mobjProjects.Find(id);
        if (!campaign)
            continue;
        // A "P" row shows the staffing of the whole campaign; other rows name an ACD group in
        // column 1 and show its own count.
        if (grid.text(row, 3) == QLatin1String("P")) {
            grid.setText(row, 5, num(qint64(campaign->Agents()) - campaign->OnBreak()));
        } else if (const clsACDGroup* group = campaign->ACDGroups().Item(grid.text(row, 1))) {
            // A group with a negative ID gets an empty cell instead of a count.
            grid.setText(row, 5, group->ACDGroupID() < 0 ? QString() : num(group->StaffedAgents()));
        }
    }
}

// Step 6.
void Refresh::campaignWarnings()
{
    Warnings::ColorCampaignGrids(m_state, m_action, &m_secondLevelWatch, &m_figures);
}

// Step 7.
void Refresh::agentWarnings()
{
    Warnings::FilterAndColorAgents(m_state, m_action, &m_secondLevelWatch, &m_figures);
}

// After the colouring: a sound, when the supervisor wants one, as a figure
// first reaches its second warning level; one for all that reach it at once.
// The cells are followed while the sound is off too, so that turning it on
// does not sound for figures that were already there.
// The banner counts them and names the worst; a figure that newly got there
// while the window is not active raises a desktop notice.
void Refresh::secondWarningSound()
{
    const bool newlyReached = m_secondLevelWatch.endTick();
    if (newlyReached && m_state.settings.secondWarningSound && m_state.soundPlayer)
        m_state.soundPlayer->play(Warnings::SecondLevelSound);
    m_state.setWarningBanner(Warnings::bannerOf(m_secondLevelWatch.count(), m_figures));
    if (!m_state.settings.warningNotices)
        return;
    const auto notices = m_notices.update(m_figures.reached(), m_state.windowActive, m_state.clock().localNow());
    for (const auto& notice : notices)
        emit m_state.desktopNoticeRequested(notice.title, notice.text, notice.campaignID);
}

TrendHistory::Values Refresh::trendValues(const clsProject& p)
{
    TrendHistory::Values v;
    v[TrendHistory::ContactRate] = double(p.ContactRate()) * 100.0;
    v[TrendHistory::DropPct] = double(p.DropPct()) * 100.0;
    v[TrendHistory::InQueue] = double(qint64(p.InQueue()) + p.InLinkQueue());
    v[TrendHistory::Ready] = double(p.Ready());
    v[TrendHistory::Talking] = double(p.Talking());
    v[TrendHistory::Wrapping] = double(p.Wrapping());
    v[TrendHistory::NotReady] = double(p.NotReady());
    v[TrendHistory::CallsPerMinute] = double(p.OPM()) + double(p.IPM());
    v[TrendHistory::SuccessesPerHour] = double(p.SPH());
    return v;
}

// After the agent figures: each displayed campaign (a row of the outbound
// grid, top level or child) into its trend. While the connection is not live
// the tick is a gap in every trend.
void Refresh::sampleTrend()
{
    TrendHistory& trend = m_state.trend;
    trend.beginTick(m_state.clock().localNow());
    // Not live (the connection dropped, the server fell silent, the picture
    // is being fetched again): the tick is a gap.
    const bool live = m_state.health.isLive() && m_state.health.level() != ConnectionHealth::Level::Reconnecting;
    if (live) {
        const GridModel& grid = m_state.grdProjects[0];
        for (int row = 1; row < grid.Rows(); ++row) {
            bool ok = false;
            const qint32 id = grid.text(row, 2).toInt(&ok);
            if (!ok || id == 0)
                continue;
            if (const clsProject* campaign = m_state.mobjProjects.Find(id))
                trend.sample(id, trendValues(*campaign));
        }
    }
    emit m_state.trendSampled();
}

// Step 8.
void Refresh::crcTotals()
{
    if (m_state.crcChangedFlag)
        m_dialHistoryCrc.RefreshCRCGrid(0);
}

// Step 9: reconnect when campaign statistics never arrived while a campaign runs.
// The elapsed time of every active call.
void Refresh::callElapsed()
{
    m_action = QStringLiteral("CallElapsed");
    LinesCalls(m_state).UpdateCallElapsed(m_state.clock().serverNow());
}

void Refresh::watchdog()
{
    m_seconds = qint16(m_seconds + 3);
    if (m_seconds <= WatchdogSeconds)
        return;
    m_seconds = 0;
    // While a reconnection runs it answers for the statistics itself.
    if (!m_state.health.isLive())
        return;
    if (m_running && !m_state.campaignStatsFlag) {
        m_action = QStringLiteral("RefreshBCConnection");
        m_state.AddSysMsg(QStringLiteral("Campaign stats not updated, refreshing network connections..."));
        emit m_state.reconnectRequested();
    }
    // Each minute asks again: statistics that stop after the first minute
    // are noticed too.
    m_state.campaignStatsFlag = false;
}

// Step 10.
void Refresh::wallboard()
{
    if (m_wallboard)
        m_wallboard->SendWallboardStats();
}

void Refresh::webWallboard()
{
    if (m_web)
        m_web->tick();
}
