#include "Session.h"

#include "frmLinkwell.h"
#include "SecurityLogin.h"
#include "base/ErrorInfo.h"
#include "base/ModelError.h"
#include "base/ServerAddress.h"
#include "base/ServerDate.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "base/Trace.h"
#include "base/Version.h"
#include "base/Wait.h"
#include "state/ConsoleState.h"

#include "LinkwellEnums.h"
#include "LinkwellError.h"

#include <QDateTime>
#include <QPointer>

#include <algorithm>
#include <limits>

namespace {

const QString kLoad = QStringLiteral("Info [frmControl][Form_Load] ");

// Failures the load passes over.
constexpr qint64 kIgnoredFailures[] = {6030, 10048};

constexpr int kCampaignPage = 200;
constexpr int kHistoryPage = 200;
constexpr int kLastPageStart = 10001;

// Field 1 read as a number is 0.
bool isZero(const QStringList& reply)
{
    if (reply.isEmpty())
        return false;
    bool ok = false;
    const qint64 v = reply.first().trimmed().toLongLong(&ok);
    return ok && v == 0;
}

QString joined(const QStringList& fields, qsizetype from, qsizetype count)
{
    return fields.mid(from, count).join(u',');
}

QString unescapePipe(const QString& text)
{
    QString t = text;
    return t.replace(QLatin1String("%7C"), QLatin1String("|"), Qt::CaseInsensitive);
}

}  // namespace

Session::Session(ConsoleState& state, frmLinkwell& linkwell, UserInterface& ui, SessionTimings timings,
                 QObject* parent)
    : QObject(parent), m_state(state), m_linkwell(linkwell), m_ui(ui), m_timings(timings)
{
}

Session::~Session() = default;

// ---------------------------------------------------------------- helpers

qzlLinkwell& Session::link() const
{
    qzlLinkwell* link = m_state.link();
    if (!link)
        throw ConsoleError(ConsoleError::ObjectNotSet, QStringLiteral("[frmControl]"),
                           QStringLiteral("Object variable or With block variable not set"));
    return *link;
}

void Session::setConnectionParameters(qzlLinkwell& link, qint16 timeOut) const
{
    const ServerAddress address = ServerAddress::parse(m_state.currentSystem);
    link.setServer(address.host);
    link.setPort(address.port);
    link.setNodeName(QStringLiteral("Supervisor"));
    link.setTimeOut(timeOut);
    link.setConnectTimeoutMs(m_timings.connectTimeoutMs);
}

bool Session::waitForNodeId(qzlLinkwell& link) const
{
    QPointer<qzlLinkwell> guard(&link);
    return Wait::until([&guard] { return !guard || guard->NodeID() != 0; }, m_timings.nodeIdTimeoutMs) && guard;
}

void Session::status(const QString& text)
{
    m_ui.setSplashStatus(text);
}

void Session::pause(int ms)
{
    Wait::milliseconds(ms);
}

void Session::discardControl()
{
    m_state.setLink(nullptr);
    m_linkwell.unload();
}

void Session::shutDown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_closed = true;
    if (m_services.StopTimers)
        m_services.StopTimers();
    discardControl();
    emit shutDownRequested();
}

void Session::hideColumnByKey(GridModel& grid, const QString& key)
{
    const int col = grid.colIndex(key);
    if (col >= 0)
        grid.setColHidden(col, true);
}

// One step of the load: failures 6030 and 10048 are passed over, any other
// ends the load unchanged.
template <class F>
void Session::step(F&& body)
{
    try {
        body();
    } catch (const Ended&) {
        throw;
    } catch (...) {
        const ErrorInfo e = errorInfo(std::current_exception());
        if (std::find(std::begin(kIgnoredFailures), std::end(kIgnoredFailures), e.number) !=
            std::end(kIgnoredFailures)) {
            trace(QStringLiteral("Error: [frmControl][Form_Load] ") + e.numberAndDescription());
            return;
        }
        m_ui.setBusyPointer(false);
        throw;
    }
}

// A request whose failure means the server behind it is missing: the
// failure's number plus the offset, with the texts naming that server.
template <class F>
QStringList Session::guarded(qint64 offset, int sourceText, int descriptionText, F&& send)
{
    try {
        return send();
    } catch (...) {
        const ErrorInfo e = errorInfo(std::current_exception());
        throw ConsoleError(e.number + offset, text(sourceText), text(descriptionText));
    }
}

// ---------------------------------------------------------------- initial load

Session::LoadResult Session::InitialLoad()
{
    m_loading = true;
    m_live = false;
    struct Reset
    {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_loading};
    try {
        loadSteps();
    } catch (const Ended&) {
        return LoadResult::Ended;
    }
    if (m_closed)
        return LoadResult::Ended;
    m_live = true;
    emit wentLive();
    return LoadResult::Live;
}

void Session::loadSteps()
{
    // Connection and identity.
    step([&] {
        trace(QStringLiteral("Start [frmControl][Form_Load]"));
        m_state.hideZeroHistory = true;
        m_state.hideZeroCallRecords = true;
        m_state.hideZeroCRCs = true;
        m_state.halberdMode = m_state.settings.halberd;
        if (m_services.SetUpGrids)
            m_services.SetUpGrids();
    });
    step([&] {
        trace(kLoad + QStringLiteral("Setting OEM... (") + QString::number(ConsoleVersion::Edition) + u')');
        QString caption = text(6150);
        if (m_state.settings.connectMode == 0)
            caption += QStringLiteral(" (") + m_state.currentSystem + u')';
        m_state.setCaption(caption);
    });
    m_baseCaption = m_state.caption();

    while (!connectAndValidate()) {
    }

    // Campaigns, lines, history.
    step([&] {
        status(text(6171));
        trace(kLoad + QStringLiteral("Retreiving current campaign information..."));
    });
    step([&] { loadCampaigns(); });
    step([&] {
        for (const auto& campaign : m_state.mobjProjects) {
            if (campaign.ParentID() == 0)
                continue;
            trace(kLoad + QStringLiteral("Adding Child. Parent : ") + QString::number(campaign.ParentID()) +
                  QStringLiteral(" Child: ") + QString::number(campaign.ProjectID()));
            clsProject* parent = m_state.mobjProjects.Find(campaign.ParentID());
            if (parent && !parent->Children().Exists(campaign.ProjectID()))
                parent->Children().Add(campaign.ProjectID());
        }
    });
    step([&] {
        if (!m_state.ourCampaignSeen) {
            m_ui.closeSplash();
            m_ui.setBusyPointer(false);
            m_ui.messageBox(text(6297), m_state.caption(), MessageIcon::Warning);
            shutDown();
            throw Ended{};
        }
    });
    step([&] {
        for (int g = 0; g < 3; ++g)
            if (m_state.grdProjects[g].Cols() > 1)
                m_state.grdProjects[g].setColHidden(1, true);
        if (m_state.grdProjects[2].Cols() > 2)
            m_state.grdProjects[2].setColHidden(2, true);
    });
    if (m_state.settings.securityMode == 1) {
        step([&] {
            trace(kLoad + QStringLiteral("Retreiving Authorized Campaigns..."));
            status(text(6172));
            const QStringList reply =
                link().SendCommand(nstAgentServer, {67, m_state.supervisor()->AgentID(), 0});
            for (qsizetype i = 0; reply.size() - i > 1; i += 2) {
                trace(kLoad + QStringLiteral("Campaign Authorized: ") + reply[i]);
                if (clsProject* campaign = m_state.mobjProjects.Item(reply[i]))
                    campaign->setAuthorized(true);
            }
        });
    }
    step([&] {
        status(text(6173));
        trace(kLoad + QStringLiteral("Retreiving Line info..."));
    });
    step([&] { loadLines(); });
    step([&] {
        status(text(6174));
        if (m_services.ShowLines)
            m_services.ShowLines();
        if (m_services.ApplyCallColors)
            m_services.ApplyCallColors();
        hideColumnByKey(m_state.grdHistory, text(6600));
    });
    step([&] {
        status(text(6175));
        trace(kLoad + QStringLiteral("Retreiving History Data..."));
    });
    step([&] { loadHistory(); });
    step([&] {
        if (m_services.RefreshHistoryGrid)
            m_services.RefreshHistoryGrid();
        status(text(6177));
        hideColumnByKey(m_state.grdDialFiles, text(6501));
    });

    // Agents, callbacks, CRC statistics.
    if (m_state.halberdMode) {
        step([&] {
            m_state.setCaption(text(6187));
            if (m_state.grdProjects[0].Cols() > 6)
                m_state.grdProjects[0].setColHidden(6, true);
            ConsoleState::WindowOptions w = m_state.windowOptions();
            w.halberdLayout = true;
            w.addDoNotCallVisible = false;
            w.campaignGrid1Visible = false;
            w.statusPanel1Visible = false;
            w.statusPanel2Visible = false;
            w.campaignGrid0Height = 5500;
            m_state.setWindowOptions(w);
        });
    } else {
        step([&] { loadAgents(); });
        step([&] { loadCallbacks(); });
        step([&] { loadAgentCrcs(); });
        step([&] {
            if (m_services.StartRefreshTimer)
                m_services.StartRefreshTimer();
            ConsoleState::WindowOptions w = m_state.windowOptions();
            w.addDoNotCallVisible = true;
            w.campaignGrid1Visible = true;
            w.campaignGrid0Height = 2715;
            m_state.setWindowOptions(w);
        });
    }
    step([&] { loadCampaignCrcs(); });

    // Going live.
    goLive();
}

// Steps 3 to 12. Returns false when the user saved the settings after a
// failure and the connection is to be tried again.
bool Session::connectAndValidate()
{
    m_state.setCaption(m_baseCaption);
    qzlLinkwell* loaded = nullptr;
    step([&] {
        trace(kLoad + QStringLiteral("About to load Linkwell."));
        loaded = m_linkwell.load();
        m_state.setLink(loaded);
        m_ui.setBusyPointer(true);
        m_ui.showSplash(ConsoleVersion::splashText());
        if (m_state.halberdMode)
            m_ui.setSplashProductName(text(6162));
    });

    qint16 rc = qzlLinkwell::ConnectInvalidState;
    step([&] {
        trace(kLoad + QStringLiteral("Connecting to Broadcaster...( ") + m_state.currentSystem + u')');
        status(text(6163));
        setConnectionParameters(link(), m_timings.loadTimeOut);
        rc = link().ConnectToServer();
    });
    step([&] {
        trace(kLoad + QStringLiteral("Connected to Broadcaster. Logging In..."));
        status(text(6164));
    });
    // A connection without a node number is no connection.
    if (rc == qzlLinkwell::ConnectOk && m_state.link() && !waitForNodeId(link())) {
        trace(kLoad + QStringLiteral("No node number assigned within ") +
              QString::number(m_timings.nodeIdTimeoutMs / 1000) + QStringLiteral(" seconds."));
        rc = NoNodeNumber;
    }

    // The pause, then the settings dialog; true when the user saved there.
    auto afterError = [&](int pauseMs) {
        pause(pauseMs);
        m_ui.closeSplash();
        discardControl();
        m_ui.setBusyPointer(false);
        return m_ui.runSettingsDialog(SettingsDialogMode::AfterError, m_state.settings, m_state.currentSystem);
    };

    if (rc != qzlLinkwell::ConnectOk) {
        trace(kLoad + QStringLiteral("Connection to Broadcaster Failed. RC:") + QString::number(rc));
        status(text(6167));
        if (afterError(m_timings.pauseOneSecondMs))
            return false;
        shutDown();
        throw Ended{};
    }

    step([&] {
        const QStringList reply = link().SendCommand(nstAgentLogon, {1, 0, 4, QStringLiteral("Supervisor")});
        if (isZero(reply)) {
            trace(kLoad + QStringLiteral("Logon to Broadcaster successful."));
            status(text(6165));
            const QStringList server = link().SendCommand(nstAgentLogon, {172});
            m_state.halberdMode = Fields::toBoolean(Fields::at(server, 16));
        } else {
            m_ui.beep();
            status(text(6166));
            pause(m_timings.pauseTwoSecondsMs);
        }
    });

    step([&] {
        if (m_services.ServerNow) {
            const QDateTime server = m_services.ServerNow();
            const qint64 offset = m_state.clock().localNow().secsTo(server);
            m_state.clock().setServerOffsetSeconds(
                qint32(std::clamp<qint64>(offset, std::numeric_limits<qint32>::min(),
                                          std::numeric_limits<qint32>::max())));
        }
    });

    if (m_state.settings.securityMode == 1) {
        step([&] {
            m_ui.setBusyPointer(false);
            status(text(6168));
            SecurityLogin login(m_state, m_ui);
            m_ui.runSecurityLogin(login);
            if (!login.isClosed())
                login.closeBox();
            m_ui.setBusyPointer(true);
        });
        if (m_state.settings.securityMode == 3) {
            m_ui.closeSplash();
            Close();
            throw Ended{};
        }
    }

    QStringList reply;
    step([&] {
        status(text(6169));
        trace(kLoad + QStringLiteral("Validating SubSystem PIN information... (") +
              Trace::mask(m_state.settings.ssPin) + u')');
        reply = guarded(2001, 6250, 6191, [&] {
            return link().SendCommand(nstControl,
                                      {227, 4, m_state.settings.ssPin, link().NodeID(), 0, QString()});
        });
    });
    if (reply.value(0) == QLatin1String("0")) {
        step([&] {
            trace(kLoad + QStringLiteral("SSID: ") + reply.value(1) + QStringLiteral(" Tenant: ") + reply.value(2));
            m_state.subSystemId = Fields::toByte(Fields::at(reply, 1));
            m_state.tenantName = reply.value(2);
            m_state.setCaption(m_state.caption() + QStringLiteral(" [") + m_state.tenantName + u']');
        });
        return true;
    }

    trace(kLoad + QStringLiteral("Invalid SubSystem PIN. Validation Failed. SSPIN: ") +
          Trace::mask(m_state.settings.ssPin));
    status(text(6170));
    if (afterError(m_timings.pauseTwoSecondsMs))
        return false;
    Close();
    throw Ended{};
}

void Session::loadCampaigns()
{
    for (int start = 1; start <= kLastPageStart; start += kCampaignPage) {
        auto request = [&] {
            return link().SendCommand(nstControl,
                                      {38, 4, m_state.settings.loginName, start, m_state.subSystemId});
        };
        const QStringList reply = start == 1 ? guarded(2001, 6250, 6191, request) : request();
        int count = 0;
        bool complete = false;
        qsizetype i = 0;
        while (reply.size() - i > 1) {
            if (Fields::toLong(reply[i]) == -1) {
                complete = true;
                break;
            }
            trace(kLoad + QStringLiteral("Campaign Added: ") + reply[i] + u',' + reply.value(i + 1));
            auto campaign = std::make_unique<clsProject>();
            campaign->setProjectID(Fields::toLong(Fields::at(reply, i)));
            campaign->setProjectName(Fields::at(reply, i + 1));
            campaign->setProjectType(Fields::toLong(Fields::at(reply, i + 2)));
            campaign->setState(Fields::toLong(Fields::at(reply, i + 3)));
            campaign->setParentID(Fields::toLong(Fields::at(reply, i + 4)));
            campaign->setActive(Fields::toBoolean(Fields::at(reply, i + 5)));
            campaign->setNextChildID(Fields::toLong(Fields::at(reply, i + 6)));
            campaign->setSubSystemID(Fields::toByte(Fields::at(reply, i + 7)));
            if (campaign->SubSystemID() == m_state.subSystemId)
                m_state.ourCampaignSeen = true;
            // A campaign listed twice keeps its first entry.
            if (!m_state.mobjProjects.Exists(campaign->ProjectID()))
                m_state.mobjProjects.Add(std::move(campaign));
            i += 8;
            ++count;
        }
        if (complete || count < kCampaignPage)
            return;
    }
}

void Session::loadLines()
{
    const QStringList trunks = link().SendCommand(nstControl, {40, m_state.subSystemId});
    for (qsizetype i = 0; trunks.size() - i > 1; i += 4) {
        trace(kLoad + QStringLiteral("Trunk Line Added: ") + joined(trunks, i, 4));
        auto line = std::make_unique<clsLine>();
        line->setLine(Fields::toInteger(Fields::at(trunks, i)));
        line->setProjectID(Fields::toLong(Fields::at(trunks, i + 1)));
        line->setState(Fields::toLong(Fields::at(trunks, i + 2)));
        line->setLineType(Fields::toLong(Fields::at(trunks, i + 3)));
        if (!m_state.lines.Exists(line->Line()))
            m_state.lines.Add(std::move(line));
    }
    if (m_state.halberdMode)
        return;

    trace(kLoad + QStringLiteral("Retreiving Agent Lines..."));
    const QStringList agents =
        guarded(2002, 6251, 6192, [&] { return link().SendCommand(nstAgentServer, {155, m_state.subSystemId}); });
    for (qsizetype i = 0; agents.size() - i > 2; i += 3) {
        trace(kLoad + QStringLiteral("Agent Line Added: ") + joined(agents, i, 3));
        auto line = std::make_unique<clsLine>();
        line->setLineType(2);
        line->setLine(Fields::toInteger(agents[i]));
        const qint32 agentID = Fields::toLong(agents[i + 1]);
        line->setAgentID(agentID);
        if (agentID < 0) {
            line->setState(4);
            line->setAgentName(QStringLiteral("Blocked"));
        } else if (agentID == 0) {
            line->setState(0);
            line->setAgentName(QStringLiteral(" "));
        } else {
            line->setState(2);
            line->setAgentName(agents[i + 2]);
        }
        if (!m_state.lines.Exists(line->Line()))
            m_state.lines.Add(std::move(line));
    }
}

void Session::loadHistory()
{
    for (int start = 1; start <= kLastPageStart; start += kHistoryPage) {
        auto request = [&] {
            return link().SendCommand(nstControl, {49, 2, start, m_state.subSystemId});
        };
        const QStringList reply = start == 1 ? guarded(2003, 6250, 6191, request) : request();
        if (!reply.isEmpty() && (reply.first().isEmpty() || reply.first() == QLatin1String("-1")))
            return;
        trace(kLoad + QStringLiteral("History Data. ") + reply.value(0));
        for (const QString& row : reply) {
            const QString campaign = row.section(u'\t', 0, 0);
            status(text(6176) + u' ' + campaign + QStringLiteral("..."));
            bool ok = false;
            const qint32 id = campaign.trimmed().toInt(&ok);
            const bool shown = m_services.CanDisplayCampaign ? ok && m_services.CanDisplayCampaign(id) : ok;
            if (!shown)
                continue;
            const QString arranged = m_services.ArrangeHistoryFields ? m_services.ArrangeHistoryFields(row) : row;
            if (m_services.AddHistoryRow)
                m_services.AddHistoryRow(arranged);
            else
                m_state.grdHistory.addItem(arranged);
        }
    }
}

void Session::loadAgents()
{
    status(text(6178));
    trace(kLoad + QStringLiteral("Retreiving All Agents..."));
    const QStringList list = link().SendCommand(nstAgentServer, {185, 0, m_state.subSystemId, QStringLiteral("2")});
    if (Fields::at(list, 0) == QLatin1String("-1"))
        return;
    trace(kLoad + QStringLiteral("Splitting AgentIDs. ") + list.first());
    const QStringList ids = list.first().split(u',', Qt::SkipEmptyParts);
    for (int i = 0; i < ids.size(); ++i) {
        const QString id = ids[i].trimmed();
        status(text(6179) + u' ' + QString::number(i) + u' ' + text(6180));
        trace(QStringLiteral("Requesting AgentData. AgentID: ") + id);
        const QStringList agent = link().SendCommand(nstAgentServer, {185, id, m_state.subSystemId, QStringLiteral("1")});
        if (Fields::at(agent, 0) != QLatin1String("-1") && m_services.UpdateAgent3)
            m_services.UpdateAgent3(agent.first());
    }
}

void Session::loadCallbacks()
{
    ConsoleState::WindowOptions w = m_state.windowOptions();
    w.statusPanel1Visible = false;
    w.statusPanel2Visible = true;
    m_state.setWindowOptions(w);
    trace(kLoad + QStringLiteral("Retreiving Broken Callbacks..."));
    status(text(6181));
    qint64 index = 1;
    while (index <= std::numeric_limits<qint32>::max()) {
        const QStringList f = link().SendCommand(nstAgentServer, {187, qint32(index), 1, m_state.subSystemId});
        if (f.isEmpty() || f.first() == QLatin1String("0"))
            break;
        const qint32 first = Fields::toLong(f.first());
        if (first > 0) {
            trace(kLoad + QStringLiteral("Adding Callback. ") + joined(f, 0, 5));
            auto cb = std::make_unique<clsCallBack>();
            cb->setCallBackID(first);
            cb->setAgentID(Fields::toLong(Fields::at(f, 1)));
            cb->setProjectID(Fields::toLong(Fields::at(f, 2)));
            cb->setCBDateTime(ServerDate::parse(Fields::at(f, 3)));
            cb->setPhoneNum(Fields::at(f, 4));
            cb->setCallData(unescapePipe(Fields::at(f, 5)));
            cb->setNotes(unescapePipe(Fields::at(f, 6)));
            cb->setAgentName(Fields::at(f, 7));
            if (f.size() >= 11) {
                cb->setSourceTable(unescapePipe(f[8]));
                cb->setSourceField(unescapePipe(f[9]));
                cb->setSourceID(unescapePipe(f[10]));
            }
            if (f.size() >= 12)
                cb->setDialID(Fields::toLong(f[11]));
            cb->setSuperClaimed(false);
            m_state.callbacks()->Add(std::move(cb));
            status(text(6182) + u' ' + QString::number(index) + u' ' + text(6183));
        } else if (first == -1 && f.size() >= 2) {
            // The server names the last ID before the next callback; never
            // go back, so the list always ends.
            index = std::max<qint64>(index, Fields::toLong(f[1]));
        }
        ++index;
    }
    if (m_services.PopulateCallbacks)
        m_services.PopulateCallbacks();
    emit m_state.callbacksChanged();
}

void Session::loadAgentCrcs()
{
    status(text(6184));
    trace(kLoad + QStringLiteral("Retreiving all the CRC Stats from AgentServer..."));
    loadCrcRecords(nstAgentServer, 190, text(6185), m_services.UpdateAgentCRCGrid);
}

void Session::loadCampaignCrcs()
{
    status(text(6188));
    trace(kLoad + QStringLiteral("Retreiving all the CRC Stats from CallControl..."));
    loadCrcRecords(nstControl, 183, text(6189), m_services.UpdateCRCGrid);
    if (m_services.RefreshCRCGrid)
        m_services.RefreshCRCGrid();
}

// Asks for the CRC records one index at a time from 1: "0" (or nothing) ends
// the list, "-1" with a next index skips a gap, anything else is a record.
void Session::loadCrcRecords(qint16 route, qint32 code, const QString& statusText,
                             const std::function<void(const QStringList&)>& update)
{
    qint64 index = 1;
    while (index <= std::numeric_limits<qint32>::max()) {
        const QStringList f = link().SendCommand(route, {code, qint32(index), m_state.subSystemId});
        if (f.isEmpty() || f.first() == QLatin1String("0"))
            break;
        if (f.first() != QLatin1String("-1")) {
            if (update)
                update(f);
            status(statusText + u' ' + QString::number(index) + u' ' + text(6186));
        } else if (f.size() >= 2) {
            index = std::max<qint64>(index, Fields::toLong(f[1]));
        }
        ++index;
    }
}

void Session::goLive()
{
    step([&] {
        m_state.setButtons(false, false, false);
        if (m_services.InitializeWarnings)
            m_services.InitializeWarnings();
        status(text(6190));
        pause(m_timings.pauseOneSecondMs);
    });
    step([&] {
        if (m_services.StartStatusTimer)
            m_services.StartStatusTimer();
        m_ui.setBusyPointer(false);
        emit m_state.mousePointerRestored();
        if (m_services.ShowProjects)
            m_services.ShowProjects();
        if (m_services.ShowAgents)
            m_services.ShowAgents();
        if (m_services.RestoreColumnWidths)
            m_services.RestoreColumnWidths();
        ConfigureForSecurity(m_state);
    });
    bool loggedOn = true;
    step([&] { loggedOn = RefreshBCConnection(); });
    if (!loggedOn || m_closed)
        throw Ended{};
    step([&] {
        m_ui.closeSplash();
        m_ui.showMainWindow(Settings::isMaximized());
    });
    step([&] {
        m_state.loadComplete = true;
        if (m_services.StartWallboard)
            m_services.StartWallboard();
        m_state.callEvents = true;
        for (GridModel& grid : m_state.grdActiveCalls)
            if (grid.Cols() > 0)
                grid.setColHidden(0, true);
    });
    step([&] { link().SendMessage(nstControl, {52, link().NodeID(), m_state.subSystemId}); });
    step([&] {
        if (m_state.grdIVRs.Cols() > 0)
            m_state.grdIVRs.setColHidden(0, true);
    });
    step([&] { link().SendMessage(nstControl, {119, link().NodeID(), m_state.subSystemId}); });
    step([&] {
        if (m_services.RequestDialStats)
            m_services.RequestDialStats();
    });
    step([&] {
        if (m_services.FitCampaignColumns)
            m_services.FitCampaignColumns();
    });
}

// ---------------------------------------------------------------- log-on and refresh

bool Session::LogOnToBroadcaster()
{
    emit m_state.noticeRequested(text(6163), false);
    qzlLinkwell& control = link();
    setConnectionParameters(control, m_timings.logOnTimeOut);
    const qint16 rc = control.ConnectToServer();
    emit m_state.noticeRequested(text(6164), false);
    if (rc != qzlLinkwell::ConnectOk) {
        trace(QStringLiteral("Info [frmControl][LogOnToBroadcaster] Connection to Broadcaster Failed. RC:") +
              QString::number(rc));
        emit m_state.noticeRequested(text(6167), true);
        pause(m_timings.pauseOneSecondMs);
        discardControl();
        m_ui.setBusyPointer(false);
        emit m_state.mousePointerRestored();
        m_ui.runSettingsDialog(SettingsDialogMode::AfterError, m_state.settings, m_state.currentSystem);
        Close();
        return false;
    }
    if (!waitForNodeId(control))
        throw ConsoleError(NoNodeNumberError, QStringLiteral("[frmControl][LogOnToBroadcaster]"),
                           QStringLiteral("The Broadcaster at %1 accepted the connection but assigned no node "
                                          "number within %2 seconds.")
                               .arg(m_state.currentSystem)
                               .arg(m_timings.nodeIdTimeoutMs / 1000));

    const QStringList logon = control.SendCommand(
        nstAgentLogon, {1, 1, 0, QStringLiteral("Supervisor"), control.LocalHostName(), ConsoleVersion::logOnText(),
                        m_state.settings.loginName});
    if (!isZero(logon)) {
        m_ui.beep();
        emit m_state.noticeRequested(text(6166), true);
        pause(m_timings.pauseTwoSecondsMs);
        return true;
    }
    emit m_state.noticeRequested(text(6165), false);
    emit m_state.noticeClosed();

    const QStringList pin = control.SendCommand(
        nstControl, {227, 4, m_state.settings.ssPin, control.NodeID(), -1, m_state.settings.loginName});
    if (Fields::toLong(Fields::at(pin, 0)) != 0) {
        // The connection is up but the server no longer takes the PIN.
        m_state.AddSysMsg(text(6170));
        return true;
    }
    control.SendMessage(nstAgentServer, {227, 4, m_state.subSystemId, control.NodeID(), m_state.settings.loginName});
    return true;
}

bool Session::RefreshBCConnection()
{
    if (qzlLinkwell* old = m_state.link())
        old->DisconnectFromServer();
    discardControl();
    pause(m_timings.pauseOneSecondMs);
    if (m_closed)
        return false;
    m_state.setLink(m_linkwell.load());
    return LogOnToBroadcaster();
}

bool Session::RefreshConnection()
{
    if (m_state.refreshInProgress || m_closed)
        return false;
    m_state.refreshInProgress = true;
    struct Clear
    {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{m_state.refreshInProgress};
    try {
        return RefreshBCConnection();
    } catch (...) {
        const ErrorInfo e = errorInfo(std::current_exception());
        m_state.AddSysMsg(QStringLiteral("Error: [frmControl][mnuRefreshConnection_Click]"));
        m_state.AddSysMsg(QStringLiteral("Error: ") + e.numberAndDescription());
        emit m_state.noticeRequested(text(6167), true);
        return false;
    }
}

void Session::WatchdogReconnect()
{
    if (m_state.refreshInProgress || m_closed)
        return;
    m_state.refreshInProgress = true;
    struct Clear
    {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{m_state.refreshInProgress};
    try {
        RefreshBCConnection();
    } catch (...) {
        const ErrorInfo e = errorInfo(std::current_exception());
        m_state.AddSysMsg(QStringLiteral("Error: [tmrAgentUpdate][Timer]"));
        m_state.AddSysMsg(QStringLiteral("Error: ") + e.numberAndDescription());
        m_state.AddSysMsg(QStringLiteral("Error: Action: RefreshBCConnection"));
    }
}

// ---------------------------------------------------------------- close

void Session::Close()
{
    if (m_closed)
        return;
    m_closed = true;
    trace(QStringLiteral("Start [frmControl][Form_Unload]"));

    // The layout, as the window reports it or as it was at start.
    const WindowLayout layout = m_ui.currentLayout().value_or(m_startLayout);
    try {
        Settings::setMainWindowPlacement(layout.top, layout.left, layout.width, layout.height, layout.maximized);
        Settings::setProj1VertLeft(layout.proj1VertLeft);
        Settings::setProj1HorzTop(layout.proj1HorzTop);
        Settings::setProj2HorzTop(layout.proj2HorzTop);
        Settings::setAgentHTop(layout.agentHTop);
        if (m_services.SaveGridLayouts)
            m_services.SaveGridLayouts();
    } catch (...) {
        const ErrorInfo e = errorInfo(std::current_exception());
        trace(QStringLiteral("Error: [frmControl][Form_Unload] ") + e.numberAndDescription());
    }

    if (m_services.StopTimers)
        m_services.StopTimers();
    if (qzlLinkwell* control = m_state.link(); control && control->Connected())
        control->DisconnectFromServer();
    if (m_services.StopWallboard)
        m_services.StopWallboard();
    m_state.loadComplete = false;
    m_state.callEvents = false;
    m_live = false;
    shutDown();
}
