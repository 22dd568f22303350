/*
 * Fills the console's model from the server in a fixed order and then opens the main window. Run()
 * wraps the pieces of the load in step(), and the lists fetched page by page in bounded() as well,
 * so that a list running past its limit costs only the rest of its own step. Replies travel from
 * link() through the LoadRecords readers or the session host into the shared ConsoleState. The
 * order matters: children are linked once the campaigns are in, and loadComplete and callEvents
 * are set after the second log-on, with the window step behind them.
 */
#include "InitialLoad.h"

#include "BroadcasterConnection.h"
#include "LoadRecords.h"
#include "LoadSteps.h"
#include "PagedList.h"
#include "SecurityLogin.h"
#include "SessionHost.h"
#include "base/ErrorInfo.h"
#include "base/ServerDate.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "base/Trace.h"
#include "base/Version.h"
#include "base/Wait.h"
#include "state/ConsoleState.h"

#include "LinkwellEnums.h"

#include <limits>
#include <optional>

namespace {

const QString kLoad = QStringLiteral("Info [frmControl][Form_Load] ");

// Campaign and history pages: 200 entries from a start index, the last page
// starting at 10,001.
constexpr qint32 kPageSize = 200;
constexpr qint32 kLastPageStart = 10001;
// Callbacks and CRC records: one record per index, from 1 upward.
constexpr qint32 kLastIndex = std::numeric_limits<qint32>::max();

// Used for trace lines. mid() stops at the end of the list, so an entry cut short gives fewer
// fields instead of an index error.
QString joined(const QStringList& fields, qsizetype from, qsizetype count)
{
    return fields.mid(from, count).join(u',');
}

void hideColumnByKey(GridModel& grid, const QString& key)
{
    // A key the grid does not know gives a negative index, and then nothing is hidden.
    const int col = grid.colIndex(key);
    if (col >= 0)
        grid.setColHidden(col, true);
}

}  // namespace

InitialLoad::InitialLoad(ConsoleState& state, UserInterface& ui, SessionHost& host,
                         BroadcasterConnection& connection, const SessionTimings& timings, QObject* parent)
    : QObject(parent), m_state(state), m_ui(ui), m_host(host), m_connection(connection), m_timings(timings)
{
}

// Asks the state for the link at each call instead of keeping a reference, so that goLive() sends
// on whatever link the state holds after RefreshBCConnection(). Without a link it throws, which
// spares the callers a null check.
qzlLinkwell& InitialLoad::link() const
{
    qzlLinkwell* link = m_state.link();
    if (!link)
        throw ConsoleError(ConsoleError::ObjectNotSet, QStringLiteral("[frmControl]"),
                           QStringLiteral("Object variable or With block variable not set"));
    return *link;
}

void InitialLoad::status(const QString& text)
{
    m_ui.setSplashStatus(text);
}

template <class F>
void InitialLoad::step(F&& body)
{
    LoadSteps::run(m_ui, std::forward<F>(body));
}

// ---------------------------------------------------------------- the order of the load

bool InitialLoad::Run()
{
    // Connection and identity.
    prepareWindow();
    if (!connectAndValidate())
        return false;

    // Campaigns, lines, history.
    step([&] {
        status(text(6171));
        trace(kLoad + QStringLiteral("Retreiving current campaign information..."));
    });
    // bounded() sits inside step(), so a runaway list is dealt with before step() sees an
    // exception, while other errors still reach it.
    step([&] { bounded([&] { loadCampaigns(); }); });
    step([&] { linkChildren(); });
    // Can only be decided here, after the campaign pages, because ourCampaignSeen is set while
    // they are read.
    if (!refuseWithoutOurCampaign())
        return false;
    step([&] { hideCampaignIds(); });
    if (m_state.settings.securityMode == 1)
        step([&] { loadAuthorizedCampaigns(); });
    step([&] {
        status(text(6173));
        trace(kLoad + QStringLiteral("Retreiving Line info..."));
    });
    step([&] { loadLines(); });
    step([&] {
        status(text(6174));
        m_host.ShowLines();
        hideColumnByKey(m_state.grdHistory, text(6600));
    });
    step([&] {
        status(text(6175));
        trace(kLoad + QStringLiteral("Retreiving History Data..."));
    });
    step([&] { bounded([&] { loadHistory(); }); });
    step([&] {
        m_host.RefreshHistoryGrid();
        status(text(6177));
        hideColumnByKey(m_state.grdDialFiles, text(6501));
    });

    // Agents, callbacks, CRC statistics.
    if (m_state.halberdMode) {
        // This mode asks for no agents, callbacks or agent CRC records, just as loadLines() leaves
        // out the agent lines for it. The campaign CRC records below are loaded in both modes.
        step([&] { halberdLayout(); });
    } else {
        step([&] { loadAgents(); });
        step([&] { bounded([&] { loadCallbacks(); }); });
        step([&] { bounded([&] { loadAgentCrcs(); }); });
        step([&] {
            m_host.StartRefreshTimer();
            ConsoleState::WindowOptions w = m_state.windowOptions();
            w.addDoNotCallVisible = true;
            w.campaignGrid1Visible = true;
            w.campaignGrid0Height = 2715;
            m_state.setWindowOptions(w);
        });
    }
    step([&] { bounded([&] { loadCampaignCrcs(); }); });

    // Going live, on a fresh connection with the full log-on.
    prepareViews();
    // The result leaves the step through this captured variable. The isClosed() test beside it
    // also ends the load when the connection was closed although the result is still true.
    bool loggedOn = true;
    step([&] { loggedOn = m_connection.RefreshBCConnection(); });
    if (!loggedOn || m_connection.isClosed())
        return false;
    goLive();
    return true;
}

void InitialLoad::prepareWindow()
{
    step([&] {
        trace(QStringLiteral("Start [frmControl][Form_Load]"));
        m_state.hideZeroHistory = true;
        m_state.hideZeroCallRecords = true;
        m_state.hideZeroCRCs = true;
        // Copied from the settings once; Run() and loadLines() branch on this copy.
        m_state.halberdMode = m_state.settings.halberd;
        m_host.SetUpGrids();
    });
    step([&] {
        trace(kLoad + QStringLiteral("Setting OEM... (") + QString::number(ConsoleVersion::Edition) + u')');
        QString caption = text(6150);
        // The system name is added to the title in connect mode 0 only.
        if (m_state.settings.connectMode == 0)
            caption += QStringLiteral(" (") + m_state.currentSystem + u')';
        m_state.setCaption(caption);
    });
    // Taken after the title is complete, so that connectAndValidate() can put the same text back
    // before each attempt.
    m_baseCaption = m_state.caption();
}

// The connection, again after every failure the user corrected in the
// settings dialog. False when the program ends instead.
bool InitialLoad::connectAndValidate()
{
    for (;;) {
        m_state.setCaption(m_baseCaption);
        switch (m_connection.ConnectForLoad()) {
        case BroadcasterConnection::LoadLogOn::Validated:
            return true;
        case BroadcasterConnection::LoadLogOn::TryAgain:
            continue;
        case BroadcasterConnection::LoadLogOn::Ended:
            return false;
        }
    }
}

// ---------------------------------------------------------------- campaigns

// A list that ran away (PagedList) ends its step with what was taken: the
// failure goes to the System Error Log and the splash, and the console,
// once live, loads again through its reconnection path.
template <class F>
void InitialLoad::bounded(F&& body)
{
    try {
        body();
    } catch (const ConsoleError& e) {
        // Any other error number goes on to the enclosing step() without being recorded here.
        if (e.number != PageLimits::RunawayList)
            throw;
        trace(kLoad + e.description);
        m_state.AddSysMsg(e.description);
        status(e.description);
        m_state.loadFailure = e.description;
    }
}

void InitialLoad::loadCampaigns()
{
    // Pages start at 1, 201, 401 and so on up to 10,001, which makes 51 of them, the value of
    // MaxCampaignPages. The second lambda steers the paging: it returns the next start index, or
    // nothing to end the list.
    loadPages(
        1, kLastPageStart, PageLimits{QStringLiteral("campaigns (38)"), LoadRecords::MaxCampaignPages},
        [&](qint32 start) {
            auto request = [&] {
                return link().SendCommand(nstControl,
                                          {38, 4, m_state.settings.loginName, start, m_state.subSystemId});
            };
            // The first page goes through callControlRequest() with the number 2001; the later
            // ones are sent directly.
            return start == 1 ? LoadSteps::callControlRequest(2001, request) : request();
        },
        [&](const QStringList& reply, qint32 start) -> std::optional<qint64> {
            int count = 0;
            // An entry needs at least two fields, so a single trailing field is ignored: with 17
            // fields the entries start at 0 and 8, and at 16 only one field is left. The sizes are
            // signed, so the subtraction can drop below zero without wrapping round.
            for (qsizetype i = 0; reply.size() - i > 1; i += 8, ++count) {
                // An ID of -1 ends the whole list, not just this page. Entries before it on the
                // page are already in the model.
                if (Fields::toLong(reply[i]) == -1)
                    return std::nullopt;
                trace(kLoad + QStringLiteral("Campaign Added: ") + reply[i] + u',' + reply.value(i + 1));
                auto campaign = LoadRecords::campaign(reply, i);
                // Has to come before the object is moved into the collection. It also counts an
                // entry that is then dropped as a repeat.
                if (campaign->SubSystemID() == m_state.subSystemId)
                    m_state.ourCampaignSeen = true;
                // A campaign listed twice keeps its first entry.
                if (!m_state.mobjProjects.Exists(campaign->ProjectID()))
                    m_state.mobjProjects.Add(std::move(campaign));
            }
            // A short page is the last one.
            if (count < kPageSize)
                return std::nullopt;
            // A full page from 1 leads to 201. The sum is made in 64 bits, so it cannot overflow;
            // a full page from 10,001 gives 10,201, which is above kLastPageStart.
            return qint64(start) + kPageSize;
        });
}

void InitialLoad::linkChildren()
{
    // A separate pass over the finished list, because a child may be listed before its parent. A
    // parent ID of 0 means there is none, and a parent that is not in the collection leaves the
    // child unlinked. The Exists test keeps a child from being entered twice under one parent.
    for (const auto& campaign : m_state.mobjProjects) {
        if (campaign.ParentID() == 0)
            continue;
        trace(kLoad + QStringLiteral("Adding Child. Parent : ") + QString::number(campaign.ParentID()) +
              QStringLiteral(" Child: ") + QString::number(campaign.ProjectID()));
        clsProject* parent = m_state.mobjProjects.Find(campaign.ParentID());
        if (parent && !parent->Children().Exists(campaign.ProjectID()))
            parent->Children().Add(campaign.ProjectID());
    }
}

// Without a campaign of the console's sub-system there is nothing to
// supervise: the warning, then the program ends. False in that case.
bool InitialLoad::refuseWithoutOurCampaign()
{
    bool ours = true;
    step([&] {
        ours = m_state.ourCampaignSeen;
        if (ours)
            return;
        // The splash and the busy pointer go first, so that neither is still up while the message
        // waits for its answer.
        m_ui.closeSplash();
        m_ui.setBusyPointer(false);
        m_ui.messageBox(text(6297), m_state.caption(), MessageIcon::Warning);
    });
    // The signal is sent after the step, and so after the message box has returned.
    if (!ours)
        emit shutDownRequested();
    return ours;
}

void InitialLoad::hideCampaignIds()
{
    // Column 1 exists only when Cols() is above 1, so a grid with fewer columns is passed over.
    // The third grid hides its column 2 as well, under its own check.
    for (int g = 0; g < 3; ++g)
        if (m_state.grdProjects[g].Cols() > 1)
            m_state.grdProjects[g].setColHidden(1, true);
    if (m_state.grdProjects[2].Cols() > 2)
        m_state.grdProjects[2].setColHidden(2, true);
}

void InitialLoad::loadAuthorizedCampaigns()
{
    trace(kLoad + QStringLiteral("Retreiving Authorized Campaigns..."));
    status(text(6172));
    const QStringList reply = link().SendCommand(nstAgentServer, {67, m_state.supervisor()->AgentID(), 0});
    // The reply is read in pairs whose first field is the campaign ID. Only campaigns already in
    // the model can be marked, so this must run after loadCampaigns(); an ID not found there is
    // skipped.
    for (qsizetype i = 0; reply.size() - i > 1; i += 2) {
        trace(kLoad + QStringLiteral("Campaign Authorized: ") + reply[i]);
        if (clsProject* campaign = m_state.mobjProjects.Item(reply[i]))
            campaign->setAuthorized(true);
    }
}

// ---------------------------------------------------------------- lines and history

void InitialLoad::loadLines()
{
    const QStringList trunks = link().SendCommand(nstControl, {40, m_state.subSystemId});
    // Entries are four fields apart, but two remaining fields are enough to start one. A line
    // number that comes up again keeps its first entry.
    for (qsizetype i = 0; trunks.size() - i > 1; i += 4) {
        trace(kLoad + QStringLiteral("Trunk Line Added: ") + joined(trunks, i, 4));
        auto line = LoadRecords::trunkLine(trunks, i);
        if (!m_state.lines.Exists(line->Line()))
            m_state.lines.Add(std::move(line));
    }
    // The trunk lines above are loaded in both modes; the agent lines are not wanted in this one.
    if (m_state.halberdMode)
        return;

    trace(kLoad + QStringLiteral("Retreiving Agent Lines..."));
    const QStringList agents = LoadSteps::agentServerRequest(
        2002, [&] { return link().SendCommand(nstAgentServer, {155, m_state.subSystemId}); });
    // Here all three fields must be present: a reply of 7 fields gives the lines at 0 and 3, and
    // the single field at 6 is dropped. The trunk lines are already in the collection, so an agent
    // line with the number of one of them is not added.
    for (qsizetype i = 0; agents.size() - i > 2; i += 3) {
        trace(kLoad + QStringLiteral("Agent Line Added: ") + joined(agents, i, 3));
        auto line = LoadRecords::agentLine(agents, i);
        if (!m_state.lines.Exists(line->Line()))
            m_state.lines.Add(std::move(line));
    }
}

void InitialLoad::loadHistory()
{
    loadPages(
        1, kLastPageStart, PageLimits{QStringLiteral("history (49)"), LoadRecords::MaxHistoryPages},
        [&](qint32 start) {
            auto request = [&] { return link().SendCommand(nstControl, {49, 2, start, m_state.subSystemId}); };
            return start == 1 ? LoadSteps::callControlRequest(2003, request) : request();
        },
        [&](const QStringList& reply, qint32 start) -> std::optional<qint64> {
            // A first field that is empty or "-1" ends the list. A short page does not, unlike
            // with the campaigns: the rows are not counted, and the start index moves on by 200
            // whatever their number.
            if (!reply.isEmpty() && (reply.first().isEmpty() || reply.first() == QLatin1String("-1")))
                return std::nullopt;
            trace(kLoad + QStringLiteral("History Data. ") + reply.value(0));
            // Each field is a tab-separated row whose first column is a campaign ID.
            for (const QString& row : reply) {
                const QString campaign = row.section(u'\t', 0, 0);
                status(text(6176) + u' ' + campaign + QStringLiteral("..."));
                bool ok = false;
                // The whole row is passed on with its ID. A row whose first column is not a whole
                // number still shows on the status line but is not added to the history.
                const qint32 id = campaign.trimmed().toInt(&ok);
                if (ok)
                    m_host.AddHistoryRow(id, row);
            }
            return qint64(start) + kPageSize;
        });
}

// ---------------------------------------------------------------- agents, callbacks, CRC statistics

void InitialLoad::halberdLayout()
{
    m_state.setCaption(text(6187));
    // Column 6 needs at least seven columns, hence the check.
    if (m_state.grdProjects[0].Cols() > 6)
        m_state.grdProjects[0].setColHidden(6, true);
    // The options are copied, changed and set as a whole, so those not named here keep their
    // values. With the second campaign grid hidden, the first gets a height of 5500 instead of the
    // 2715 Run() sets in the other mode.
    ConsoleState::WindowOptions w = m_state.windowOptions();
    w.halberdLayout = true;
    w.addDoNotCallVisible = false;
    w.campaignGrid1Visible = false;
    w.statusPanel1Visible = false;
    w.statusPanel2Visible = false;
    w.campaignGrid0Height = 5500;
    m_state.setWindowOptions(w);
}

void InitialLoad::loadAgents()
{
    status(text(6178));
    trace(kLoad + QStringLiteral("Retreiving All Agents..."));
    // Command 185 is used in two forms: with agent 0 and "2" it returns the list of IDs, and in
    // the loop below, with one ID and "1", it returns that agent's record.
    const QStringList list = link().SendCommand(nstAgentServer, {185, 0, m_state.subSystemId, QStringLiteral("2")});
    if (Fields::at(list, 0) == QLatin1String("-1")) {
        // The list form carries every agent ID in one frame: beyond about
        // 12,000 agents the server cannot send it. The agents come in as
        // their records arrive (message 150).
        trace(kLoad + text(3720));
        m_state.AddSysMsg(text(3720));
        return;
    }
    trace(kLoad + QStringLiteral("Splitting AgentIDs. ") + list.first());
    // The IDs come in one comma-separated field. Empty parts are dropped, so "5,,7," asks for
    // agents 5 and 7 only.
    const QStringList ids = list.first().split(u',', Qt::SkipEmptyParts);
    for (int i = 0; i < ids.size(); ++i) {
        const QString id = ids[i].trimmed();
        status(text(6179) + u' ' + QString::number(i) + u' ' + text(6180));
        trace(QStringLiteral("Requesting AgentData. AgentID: ") + id);
        const QStringList agent = link().SendCommand(nstAgentServer, {185, id, m_state.subSystemId, QStringLiteral("1")});
        // An agent answered with "-1" is left out, and the loop goes on to the next ID.
        if (Fields::at(agent, 0) != QLatin1String("-1"))
            m_host.UpdateAgent3(agent.first());
    }
}

void InitialLoad::loadCallbacks()
{
    ConsoleState::WindowOptions w = m_state.windowOptions();
    w.statusPanel1Visible = false;
    w.statusPanel2Visible = true;
    m_state.setWindowOptions(w);
    trace(kLoad + QStringLiteral("Retreiving Broken Callbacks..."));
    status(text(6181));
    // One callback per index: "0" (or nothing) ends the list, "-1" names the
    // index the next callback follows.
    loadPages(
        1, kLastIndex, PageLimits{QStringLiteral("callbacks (187)"), LoadRecords::MaxCallbackRequests},
        [&](qint32 index) { return link().SendCommand(nstAgentServer, {187, index, 1, m_state.subSystemId}); },
        [&](const QStringList& f, qint32 index) -> std::optional<qint64> {
            if (f.isEmpty() || f.first() == QLatin1String("0"))
                return std::nullopt;
            const qint32 first = Fields::toLong(f.first());
            // Jumps over a gap: "-1" with "500" at index 3 goes on at 501. A "-1" without a second
            // field falls through to the plain step to the next index.
            if (first == -1 && f.size() >= 2)
                return qint64(Fields::toLong(f[1])) + 1;
            // Only a positive number is a callback. Other values that did not end the list add
            // nothing, and the next index is asked for.
            if (first > 0) {
                trace(kLoad + QStringLiteral("Adding Callback. ") + joined(f, 0, 5));
                auto cb = LoadRecords::callback(f);
                m_state.callbacks()->Add(std::move(cb));
                status(text(6182) + u' ' + QString::number(index) + u' ' + text(6183));
            }
            return qint64(index) + 1;
        });
    // The callback window's list.
    emit m_state.callbacksChanged();
}

void InitialLoad::loadAgentCrcs()
{
    status(text(6184));
    trace(kLoad + QStringLiteral("Retreiving all the CRC Stats from AgentServer..."));
    // Route 190 records go into the agent CRC grid one by one as they arrive, through the callable
    // passed last; loadCampaignCrcs() uses the same loop with its own command, limit and grid.
    loadCrcRecords(nstAgentServer, 190, text(6185),
                   PageLimits{QStringLiteral("agent CRC records (190)"), LoadRecords::MaxAgentCrcRequests}, [this](const QStringList& f) { m_host.UpdateAgentCRCGrid(f); });
}

void InitialLoad::loadCampaignCrcs()
{
    status(text(6188));
    trace(kLoad + QStringLiteral("Retreiving all the CRC Stats from CallControl..."));
    loadCrcRecords(nstControl, 183, text(6189),
                   PageLimits{QStringLiteral("campaign CRC records (183)"), LoadRecords::MaxCampaignCrcRequests}, [this](const QStringList& f) { m_host.UpdateCRCGrid(f); });
    // Once after the list, not for each record.
    m_host.RefreshCRCGrid();
}

// One CRC record per index (LoadRecords::nextCrcIndex), each told on the
// status line.
template <class Update>
void InitialLoad::loadCrcRecords(qint16 route, qint32 code, const QString& statusText, const PageLimits& limits,
                                 Update&& update)
{
    // nextCrcIndex() calls the inner lambda for real records only, so the "0" and "-1" replies
    // change neither the grid nor the status line. It also works out the next index: "-1" with
    // "40" leads to 41, and a record at 7 leads to 8.
    loadPages(
        1, kLastIndex, limits, [&](qint32 index) { return link().SendCommand(route, {code, index, m_state.subSystemId}); },
        [&](const QStringList& f, qint32 index) {
            return LoadRecords::nextCrcIndex(f, index, [&](const QStringList& record) {
                update(record);
                status(statusText + u' ' + QString::number(index) + u' ' + text(6186));
            });
        });
}

// ---------------------------------------------------------------- going live

void InitialLoad::prepareViews()
{
    step([&] {
        m_state.setButtons(false, false, false);
        m_host.InitializeWarnings();
        status(text(6190));
        Wait::milliseconds(m_timings.pauseOneSecondMs);
    });
    step([&] {
        m_host.StartStatusTimer();
        m_ui.setBusyPointer(false);
        emit m_state.mousePointerRestored();
        m_host.ShowProjects();
        m_host.ShowAgents();
        // Stored widths apply to grids that are laid out, so they are restored after the projects
        // and agents have been shown.
        m_host.RestoreColumnWidths();
        ConfigureForSecurity(m_state);
    });
}

void InitialLoad::goLive()
{
    step([&] {
        m_ui.closeSplash();
        // A first start, with no placement stored, opens maximized; after
        // that the window opens as the supervisor left it.
        using Settings::Key;
        // A stored IsMaximized value decides on its own. Without one, a stored width or height
        // opens the window normally, and with neither it opens maximized.
        const bool placed = Settings::stored<Key::Width>() || Settings::stored<Key::Height>();
        m_ui.showMainWindow(Settings::stored<Key::IsMaximized>().value_or(!placed));
    });
    step([&] {
        // Set after the window step, since from here on the dispatcher may apply arriving messages
        // to the views.
        m_state.loadComplete = true;
        m_host.StartWallboard();
        m_state.callEvents = true;
        for (GridModel& grid : m_state.grdActiveCalls)
            if (grid.Cols() > 0)
                grid.setColHidden(0, true);
    });
    // Sent once loadComplete and callEvents are on, so that whatever arrives in response is not
    // held back by those flags. The node ID is read from the link in use now, after the second
    // log-on.
    step([&] { link().SendMessage(nstControl, {52, link().NodeID(), m_state.subSystemId}); });
    step([&] {
        // The first column is hidden here as in the active call grids above, and only if the grid
        // has one.
        if (m_state.grdIVRs.Cols() > 0)
            m_state.grdIVRs.setColHidden(0, true);
    });
    step([&] { link().SendMessage(nstControl, {119, link().NodeID(), m_state.subSystemId}); });
    step([&] { m_host.RequestDialStats(); });
    step([&] { m_host.FitCampaignColumns(); });
}
