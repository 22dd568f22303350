#include "Dispatch.h"

#include "AgentUpdates.h"
#include "CampaignUpdates.h"
#include "LinkwellEnums.h"
#include "qzlLinkwell.h"
#include "base/ErrorInfo.h"
#include "base/ModelError.h"
#include "base/ServerDate.h"
#include "base/Texts.h"
#include "base/Trace.h"
#include "protocol/MessageCodes.h"
#include "state/ConsoleState.h"

#include <limits>
#include <memory>

namespace {

// Field n (1-based) of an inbound message.
const QString& field(const QStringList& message, int n)
{
    return Fields::at(message, n - 1);
}

qint32 longField(const QStringList& message, int n)
{
    return Fields::toLong(field(message, n));
}

clsProject& existing(const ConsoleState& state, qint32 projectID)
{
    clsProject* campaign = state.mobjProjects.Find(projectID);
    if (!campaign)
        throw ModelError(ModelError::ObjectNotSet, QStringLiteral("clsProjects.Item"),
                         QStringLiteral("Object variable or With block variable not set (campaign %1)").arg(projectID));
    return *campaign;
}

// The server writes a "|" inside a text field as "%7C".
QString unescaped(const QString& text)
{
    QString copy = text;
    return copy.replace(QLatin1String("%7C"), QLatin1String("|"));
}

// The first row from `start` whose cell in the column with key `key` holds
// `value`; -1 when none (or when the grid has no such column).
int rowByKey(const GridModel& grid, const QString& key, const QString& value, int start)
{
    const int col = grid.colIndex(key);
    return col < 0 ? -1 : grid.findRow(value, col, start);
}

void removeRowByKey(GridModel& grid, const QString& key, const QString& value, int start)
{
    const int row = rowByKey(grid, key, value, start);
    if (row >= start && row >= grid.FixedRows())
        grid.removeRow(row);
}

void removeFirstRow(GridModel& grid, int col, const QString& value)
{
    if (col >= grid.Cols())
        return;
    const int row = grid.findRow(value, col, 1);
    if (row >= 1)
        grid.removeRow(row);
}

}  // namespace

Dispatcher::~Dispatcher()
{
    for (const QMetaObject::Connection& connection : m_connections)
        QObject::disconnect(connection);
}

void Dispatcher::attach(qzlLinkwell* link)
{
    if (!link)
        return;
    m_connections << QObject::connect(link, &qzlLinkwell::IncomingMessage, &m_state,
                                      [this](const QStringList& message) { IncomingMessage(message); });
}

void Dispatcher::IncomingMessage(const QStringList& message)
{
    try {
        m_state.mcolCmdMessages.enqueue(clsCmdMsg{0, message});
        ProcessCmdMsgs();
    } catch (...) {
        const ErrorInfo error = errorInfo(std::current_exception());
        m_state.AddSysMsg(QStringLiteral("Error: [clsApplication][qzlLinkweller_IncomingMessage]"));
        m_state.AddSysMsg(QStringLiteral("Error: ") + error.numberAndDescription());
    }
}

void Dispatcher::ProcessCmdMsgs()
{
    if (m_state.mbolProcessing)
        return;
    for (;;) {
        try {
            if (m_state.mcolCmdMessages.isEmpty()) {
                m_state.mbolProcessing = false;
                return;
            }
            m_state.mbolProcessing = true;
            const clsCmdMsg item = m_state.mcolCmdMessages.dequeue();
            ProcessMessage(item.CmdMessage);
        } catch (...) {
            const ErrorInfo error = errorInfo(std::current_exception());
            m_state.AddSysMsg(QStringLiteral("ERROR:[frmControl][ProcessCmdMsgs]"));
            m_state.AddSysMsg(QStringLiteral("ERROR:") + error.numberAndDescription());
        }
    }
}

bool Dispatcher::fieldIsOurs(const QStringList& message, int n, int absent) const
{
    if (absent >= 0 && message.size() < n)
        return absent == m_state.subSystemId;
    return Fields::toByte(field(message, n)) == m_state.subSystemId;
}

bool Dispatcher::campaignIsOurs(const QStringList& message, int n, int missing) const
{
    const qint32 projectID = longField(message, n);
    const clsProject* campaign = m_state.mobjProjects.Find(projectID);
    if (!campaign) {
        if (missing >= 0)
            return missing == m_state.subSystemId;
        existing(m_state, projectID);  // fails the message
    }
    return campaign->SubSystemID() == m_state.subSystemId;
}

void Dispatcher::ProcessMessage(const QStringList& message)
{
    if (Trace::instance().isOn())
        trace(QStringLiteral("Begin [frmControl][ProcessMessage](") + message.value(0) + QStringLiteral(") "));
    try {
        CampaignUpdates campaigns(m_state);
        AgentUpdates agents(m_state);
        switch (longField(message, 1)) {
        case FromServer::HistoryStats:
            m_dialHistoryCrc.UpdateHistoryGrid(longField(message, 2), field(message, 3));
            break;
        case FromServer::DialStats:
            m_dialHistoryCrc.UpdateDialGrid(longField(message, 2), field(message, 3));
            break;
        case FromServer::CallEvent:
            if (m_state.callEvents)
                callEvent(message);
            break;
        case FromServer::CampaignStats:
            if (!m_state.loadComplete)
                break;
            campaigns.UpdateProjectStats(message);
            m_state.campaignStatsFlag = true;
            break;
        case FromServer::CampaignAdded:
            campaignAdded(message);
            break;
        case FromServer::CampaignDeleted:
            campaignDeleted(message);
            break;
        case FromServer::CampaignChanged:
            campaignChanged(message);
            break;
        case FromServer::TimeZoneAnswer: {
            const qint32 projectID = longField(message, 2);
            if (projectID != m_state.pendingTimeZoneCampaign || projectID == 0)
                break;
            emit m_state.mousePointerRestored();
            const QString caption = text(6273) + QLatin1Char(' ') + existing(m_state, projectID).ProjectName();
            QStringList zones;
            for (qsizetype i = 2; i < message.size(); ++i) {
                if (!message[i].isEmpty())
                    zones << message[i];
            }
            m_state.pendingTimeZoneCampaign = 0;
            emit m_state.timeZoneReady(caption, zones);
            break;
        }
        case FromServer::AgentChanged:
            if (fieldIsOurs(message, 4, m_state.subSystemId))
                fetchAgent(field(message, 2));
            break;
        case FromServer::AgentRemoved:
            agentRemoved(field(message, 2));
            break;
        case FromServer::AgentChanged2:
            if (fieldIsOurs(message, 5, m_state.subSystemId))
                fetchAgent(field(message, 2));
            break;
        case FromServer::AgentPendingReassignment:
            if (clsAgent* agent = m_state.mobjActiveAgents.Item(field(message, 2))) {
                clsProjectSession& master = agent->ParentSessions().MasterParentSession();
                master.setProjectName(master.ProjectName() + QLatin1Char(' ') + text(6274));
            }
            break;
        case FromServer::TelephonyStopped:
            emit m_state.noticeRequested(text(6234), true);
            break;
        case FromServer::TelephonyBack:
            emit m_state.noticeRequested(text(6235), true);
            break;
        case FromServer::CampaignState:
            campaignState(message);
            break;
        case FromServer::LineState:
            if (fieldIsOurs(message, 5, 0))
                m_linesCalls.ShowLineRow(Fields::toInteger(field(message, 2)), longField(message, 3),
                                         longField(message, 4));
            break;
        case FromServer::PleaseWait:
            if (!fieldIsOurs(message, 3, -1))
                break;
            if (Fields::toBoolean(field(message, 2)))
                emit m_state.noticeRequested(text(6276), false);
            else
                emit m_state.noticeClosed();
            break;
        case FromServer::ChildLinked:
            if (campaignIsOurs(message, 2))
                childLinked(message);
            break;
        case FromServer::CallbackRemoved:
            callbackRemoved(longField(message, 2));
            break;
        case FromServer::CallbackAdded:
            if (campaignIsOurs(message, 4, 0))
                callbackAdded(message);
            break;
        case FromServer::NoticeText: {
            if (!m_state.loadComplete)
                break;
            if (message.size() >= 3) {
                const quint8 ssid = Fields::toByte(message[2]);
                if (ssid != 0 && ssid != m_state.subSystemId)
                    break;
            }
            const bool isError = message.size() >= 4 && Fields::toBoolean(message[3]);
            if (isError)
                m_state.AddSysMsg(field(message, 2));
            else
                m_state.AddActivityMsg(field(message, 2));
            break;
        }
        case FromServer::InstantMessage:
            if (!m_state.loadComplete || message.size() < 6 || !fieldIsOurs(message, 7, 0))
                break;
            m_state.AddAgentMsg(QStringLiteral("From: ") + field(message, 4) + QStringLiteral(" To: ")
                                + field(message, 6) + QStringLiteral(": ") + field(message, 5));
            break;
        case FromServer::Shutdown:
        case FromServer::ShutdownForced:
            emit m_state.shutdownRequested();
            break;
        case FromServer::IvrCount:
            if (fieldIsOurs(message, 5, 0))
                m_dialHistoryCrc.UpdateIVRs(longField(message, 2), field(message, 3), field(message, 4));
            break;
        case FromServer::ServerTime: {
            const qint64 offset = m_state.clock().localNow().secsTo(ServerDate::parse(field(message, 2)));
            if (offset < std::numeric_limits<qint32>::min() || offset > std::numeric_limits<qint32>::max())
                throw ConsoleError(ConsoleError::Overflow, {}, QStringLiteral("Overflow (server clock offset)"));
            m_state.clock().setServerOffsetSeconds(qint32(offset));
            break;
        }
        case FromServer::AgentRecord:
            agents.UpdateAgent3(field(message, 2));
            break;
        case FromServer::AgentOnLine:
            if (fieldIsOurs(message, 7, 0))
                agentOnLine(message);
            break;
        case FromServer::CampaignCrcCounts:
            m_dialHistoryCrc.UpdateCRCGrid(message.mid(1));
            break;
        case FromServer::AgentCrcCounts:
            if (fieldIsOurs(message, 2, -1))
                m_dialHistoryCrc.UpdateAgentCRCGrid(message.mid(2));
            break;
        case FromServer::ChildPosition:
            if (campaignIsOurs(message, 2)) {
                const qint32 afterID = longField(message, 2);
                const qint32 childID = longField(message, 3);
                existing(m_state, afterID).setNextChildID(childID);
                campaigns.ArrangeNextChildID(afterID, childID);
            }
            break;
        case FromServer::LinkQueue: {
            const QString& kind = field(message, 2);
            if (kind == QLatin1String("7")) {
                if (!fieldIsOurs(message, 5, 0))
                    break;
                const qint32 projectID = longField(message, 3);
                existing(m_state, projectID).setInLinkQueue(Fields::toInteger(field(message, 4)));
                campaigns.ShowQueue(projectID);
            } else if (kind == QLatin1String("9")) {
                if (clsAgent* agent = m_state.mobjActiveAgents.Item(field(message, 3)))
                    agent->setStatusString(QStringLiteral("Linking"));
            }
            break;
        }
        case FromServer::AgentStatus:
            agents.UpdateAgentStatus(field(message, 2));
            break;
        case FromServer::IvrDigits:
            m_dialHistoryCrc.ShowIVRDigits(field(message, 3));
            break;
        case FromServer::LineType:
            if (fieldIsOurs(message, 3, -1))
                lineType(message);
            break;
        case FromServer::AcdGroupStats: {
            const QString& kind = field(message, 2);
            if (kind == QLatin1String("4"))
                campaigns.UpdateACDGroup(longField(message, 3), field(message, 4), false);
            else if (kind == QLatin1String("5"))
                campaigns.UpdateACDGroup(longField(message, 3), field(message, 4), true);
            break;
        }
        default:
            break;  // a code the console does not handle
        }
    } catch (...) {
        const ErrorInfo error = errorInfo(std::current_exception());
        m_state.AddSysMsg(QStringLiteral("ProcessMessage Error: ") + error.numberAndDescription());
        QString fields = QStringLiteral("Message: ");
        for (const QString& f : message)
            fields += f + QLatin1Char('|');
        m_state.AddSysMsg(fields);
    }
}

// --- campaigns ---------------------------------------------------------------------------------------

void Dispatcher::campaignAdded(const QStringList& message)
{
    auto created = std::make_unique<clsProject>();
    created->setProjectName(field(message, 3));
    created->setProjectID(longField(message, 2));
    created->setProjectType(longField(message, 4));
    created->setState(0);
    created->setActive(Fields::toBoolean(field(message, 5)));
    created->setSubSystemID(Fields::toByte(field(message, 6)));
    const clsProject& campaign = m_state.mobjProjects.Add(std::move(created));
    const bool ours = campaign.SubSystemID() == m_state.subSystemId;
    const QString name = campaign.ProjectName();
    const QString key = QString::number(campaign.ProjectID());

    if (ours && campaign.Active()) {
        m_state.lstCampaigns.addItem(name, campaign.ProjectID());
        GridModel& dial = m_state.grdDialFiles;
        if (dial.colIndex(text(6501)) >= 0) {
            const int row = dial.insertRow(dial.Rows());
            dial.setText(row, dial.colIndex(text(6501)), key);
            const auto put = [&](int caption, const QString& value) {
                const int col = dial.colIndex(text(caption));
                if (col >= 0)
                    dial.setText(row, col, value);
            };
            put(6500, name);
            for (int caption : {6502, 6503, 6504, 6505, 6506})
                put(caption, QStringLiteral("0"));
            dial.setRowHidden(row, m_state.hideZeroCallRecords);
        }
    }
    if (ours)
        m_state.AddSysMsg(name + QStringLiteral(" Added to Campaigns."));
}

void Dispatcher::campaignDeleted(const QStringList& message)
{
    const qint32 projectID = longField(message, 2);
    const QString key = QString::number(projectID);
    clsProject& campaign = existing(m_state, projectID);
    if (campaign.SubSystemID() == m_state.subSystemId)
        m_state.AddSysMsg(campaign.ProjectName() + QStringLiteral(" Deleted from Campaigns by AdminApp."));

    // Keep parents and children consistent: a deleted child leaves its
    // parent, and the children of a deleted parent have none.
    if (campaign.ParentID() != 0) {
        if (clsProject* parent = m_state.mobjProjects.Find(campaign.ParentID()))
            parent->Children().RemoveID(projectID);
    }
    for (qint32 childID : campaign.Children().IDs()) {
        if (clsProject* child = m_state.mobjProjects.Find(childID))
            child->setParentID(0);
    }
    m_state.mobjProjects.Remove(key);

    const int item = m_state.lstCampaigns.findData(projectID);
    if (item >= 0)
        m_state.lstCampaigns.removeItem(item);
    // The campaign's rows of every campaign grid go with it (grids 2 and 3
    // would otherwise keep naming a campaign that no longer exists).
    removeFirstRow(m_state.grdProjects[0], 1, key);
    removeFirstRow(m_state.grdProjects[1], 1, key);
    removeFirstRow(m_state.grdProjects[2], 1, key);
    GridModel& acd = m_state.grdProjects[3];
    if (acd.Cols() > 2) {
        for (int row = acd.Rows() - 1; row >= 1; --row) {
            if (acd.text(row, 2) == key)
                acd.removeRow(row);
        }
    }
    removeRowByKey(m_state.grdDialFiles, text(6501), key, 2);
    removeRowByKey(m_state.grdHistory, text(6600), key, 2);
}

void Dispatcher::campaignChanged(const QStringList& message)
{
    CampaignUpdates(m_state).UpdateProject(message);

    const qint32 projectID = longField(message, 2);
    const QString key = QString::number(projectID);
    clsProject& campaign = existing(m_state, projectID);
    const bool wasActive = campaign.Active();
    const quint8 oldSubSystem = campaign.SubSystemID();
    campaign.setProjectName(field(message, 3));
    campaign.setProjectID(projectID);
    campaign.setProjectType(longField(message, 4));
    campaign.setActive(Fields::toBoolean(field(message, 5)));
    campaign.setSubSystemID(Fields::toByte(field(message, 6)));
    const bool ours = campaign.SubSystemID() == m_state.subSystemId;

    if (!ours || !campaign.Active()) {
        const int item = m_state.lstCampaigns.findData(projectID);
        if (item >= 0)
            m_state.lstCampaigns.removeItem(item);
        removeRowByKey(m_state.grdDialFiles, text(6501), key, 2);
        removeRowByKey(m_state.grdHistory, text(6600), key, 2);
        removeFirstRow(m_state.grdCRCs[0], 1, key);
    } else if (((!wasActive && campaign.Active()) || oldSubSystem != m_state.subSystemId) && campaign.State() == 0
               && m_state.lstCampaigns.findData(projectID) < 0) {
        m_state.lstCampaigns.addItem(campaign.ProjectName(), projectID);
    }
    if (ours)
        m_state.AddSysMsg(campaign.ProjectName() + QStringLiteral(" Modified by Admin App."));
}

void Dispatcher::campaignState(const QStringList& message)
{
    const qint32 projectID = longField(message, 2);
    const qint32 state = longField(message, 3);
    clsProject& campaign = existing(m_state, projectID);
    campaign.setState(state);
    CampaignUpdates(m_state).SetProjectState(projectID, state);
    if (state == 0 && campaign.ParentID() != 0) {
        existing(m_state, campaign.ParentID()).Children().Remove(QString::number(projectID));
        campaign.setParentID(0);
        emit m_state.mousePointerRestored();
    }
}

void Dispatcher::childLinked(const QStringList& message)
{
    const qint32 parentID = longField(message, 2);
    const qint32 childID = longField(message, 3);
    CampaignUpdates(m_state).LinkChildProject(parentID, childID);
    clsProject& child = existing(m_state, childID);
    child.setParentID(parentID);
    child.setState(2);
    existing(m_state, parentID).Children().Add(childID);
    emit m_state.mousePointerRestored();
}

// --- lines and calls ----------------------------------------------------------------------------

void Dispatcher::callEvent(const QStringList& message)
{
    const qint32 action = longField(message, 2);
    switch (action) {
    case 0: {
        if (!fieldIsOurs(message, 6, 65))
            return;
        const qint32 callID = longField(message, 3);
        const QString& text = field(message, 4);
        m_linesCalls.AddToCallGrid(callID, text, Fields::toInteger(field(message, 5)));
        auto call = std::make_unique<clsCall>();
        call->setCallID(callID);
        const QString type = text.section(QLatin1Char('\t'), 1, 1);
        static const QStringList types{QStringLiteral("IB"), QStringLiteral("OB"), QStringLiteral("PV"),
                                       QStringLiteral("AG"), QStringLiteral("CB")};
        if (types.contains(type))
            call->setCallType(types.indexOf(type));
        m_state.calls.Add(std::move(call));
        break;
    }
    case 1:
        m_linesCalls.UpdateCallStatus(longField(message, 3), field(message, 4));
        break;
    case 2: {
        const qint32 callID = longField(message, 3);
        m_linesCalls.RemoveFromCallGrid(callID, Fields::toInteger(field(message, 4)));
        m_state.calls.Remove(QString::number(callID));
        break;
    }
    default:
        break;
    }
}

void Dispatcher::agentOnLine(const QStringList& message)
{
    const qint32 number = longField(message, 2);
    clsLine* line = m_state.lines.Find(number);
    if (!line) {
        m_state.AddSysMsg(QStringLiteral("Agent assigned to invalid line. Agent: ") + field(message, 4)
                          + QStringLiteral(" Line: ") + field(message, 2));
        return;
    }
    line->setAgentID(longField(message, 3));
    line->setAgentName(field(message, 4));
    m_linesCalls.ShowLineRow(line->Line(), 0, 2);
}

void Dispatcher::lineType(const QStringList& message)
{
    const QString& kind = field(message, 2);
    const qint16 number = Fields::toInteger(field(message, 4));
    clsLine* line = m_state.lines.Find(number);
    if (kind == QLatin1String("7") || kind == QLatin1String("9")) {
        const qint32 type = kind == QLatin1String("7") ? longField(message, 5) : 2;
        if (!line) {
            auto created = std::make_unique<clsLine>();
            created->setLine(number);
            created->setLineType(type);
            m_state.lines.Add(std::move(created));
        } else {
            line->setLineType(type);
        }
        m_linesCalls.ShowLineRow(number, 0, 0);
    } else if (kind == QLatin1String("8") || kind == QLatin1String("10")) {
        if (line) {
            line->setLineType(3);
            m_linesCalls.ShowLineRow(number, 0, 0);
        }
    }
}

// --- callbacks ---------------------------------------------------------------------------------------

void Dispatcher::callbackAdded(const QStringList& message)
{
    auto callback = std::make_unique<clsCallBack>();
    callback->setCallBackID(longField(message, 2));
    callback->setAgentID(longField(message, 3));
    callback->setProjectID(longField(message, 4));
    callback->setCBDateTime(ServerDate::parse(field(message, 5)));
    callback->setPhoneNum(field(message, 6));
    callback->setCallData(unescaped(field(message, 7)));
    callback->setNotes(unescaped(field(message, 8)));
    callback->setAgentName(field(message, 9));
    if (message.size() >= 12) {
        callback->setSourceTable(unescaped(field(message, 10)));
        callback->setSourceField(unescaped(field(message, 11)));
        callback->setSourceID(unescaped(field(message, 12)));
    }
    if (message.size() >= 13)
        callback->setDialID(longField(message, 13));
    callback->setSuperClaimed(false);
    m_state.callbacks()->Add(std::move(callback));
    emit m_state.callbacksChanged();
}

void Dispatcher::callbackRemoved(qint32 callbackID)
{
    // A callback this supervisor has taken over (claimed for repair) stays
    // until it is acted on.
    const clsCallBack* callback = m_state.callbacks()->Find(callbackID);
    if (callback && callback->SuperClaimed())
        return;
    m_state.callbacks()->Remove(QString::number(callbackID));
    emit m_state.callbackRemoved(callbackID);
    // The status bar shows "No Callback" once the last one is gone.
    emit m_state.callbacksChanged();
}

// --- agents ------------------------------------------------------------------------------------------

void Dispatcher::fetchAgent(const QString& agentID)
{
    qzlLinkwell* link = m_state.link();
    if (!link)
        throw ConsoleError(ConsoleError::ObjectNotSet, QStringLiteral("[frmControl][ProcessMessage]"),
                           QStringLiteral("Object variable or With block variable not set (no connection)"));
    const QStringList reply = link->SendCommand(
        nstAgentServer, {qint16(ToServer::Agents), agentID, quint8(m_state.subSystemId), QStringLiteral("1")});
    if (Fields::at(reply, 0) != QLatin1String("-1"))
        AgentUpdates(m_state).UpdateAgent3(reply[0]);
}

void Dispatcher::agentRemoved(const QString& agentID)
{
    // A grid whose list lost the agent is bound again, so that it shows the
    // list as it is.
    for (auto [list, grid] : {std::pair{&m_state.mobjActiveAgents, &m_state.grdActiveAgents},
                              std::pair{&m_state.mobjInactiveAgents, &m_state.grdInactiveAgents}}) {
        const int count = list->Count();
        list->Remove(agentID);
        if (list->Count() != count)
            grid->bind(list);
    }
}
