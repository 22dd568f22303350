/*
 * Takes each message the messaging link delivers, queues it, and applies it to the shared console
 * state and its grids. IncomingMessage enqueues, ProcessCmdMsgs drains the queue one message at a
 * time, and ProcessMessage finds the handler for the code in field 0 through a sorted table. A
 * handler decodes the fields into a record, in many cases checks that the subsystem is this
 * console's own, then updates the model objects, the grids, or emits a signal on the state.
 * Failures are caught around each message and written to the system messages, so one bad message
 * does not stop those behind it.
 */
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
#include "protocol/AgentRecords.h"
#include "protocol/CallbackRecords.h"
#include "protocol/CampaignRecords.h"
#include "protocol/LineCallRecords.h"
#include "protocol/MessageCodes.h"
#include "protocol/NoticeRecords.h"
#include "protocol/StatisticsRecords.h"
#include "state/ConsoleState.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>

using namespace protocol;

namespace {

// Looks up a campaign that the caller cannot do without. An unknown ID throws, which ends the
// handler at that point; ProcessMessage then logs the error with the message's fields. Changes
// made before the throw stay, so mind where a handler calls this.
clsProject& existing(const ConsoleState& state, qint32 projectID)
{
    clsProject* campaign = state.mobjProjects.Find(projectID);
    if (!campaign)
        throw ModelError(ModelError::ObjectNotSet, QStringLiteral("clsProjects.Item"),
                         QStringLiteral("Object variable or With block variable not set (campaign %1)").arg(projectID));
    return *campaign;
}

// The first row from `start` whose cell in the column with key `key` holds
// `value`; -1 when none (or when the grid has no such column).
int rowByKey(const GridModel& grid, const QString& key, const QString& value, int start)
{
    const int col = grid.colIndex(key);
    return col < 0 ? -1 : grid.findRow(value, col, start);
}

// Removes at most one row, the first match at or after `start`. Callers pass 2 for the dial and
// history grids because hidden row 1 holds logical field numbers: for campaign 1, a search from
// row 1 of the dial table could match the "1" stored under text 6501 and remove the row the column
// order is kept in. No match gives -1, which fails the first test.
void removeRowByKey(GridModel& grid, const QString& key, const QString& value, int start)
{
    const int row = rowByKey(grid, key, value, start);
    if (row >= start && row >= grid.FixedRows())
        grid.removeRow(row);
}

// For grids addressed by a fixed column number instead of a caption key. The search begins at row
// 1, so row 0 is left alone, and a grid that does not yet have the column is skipped.
void removeFirstRow(GridModel& grid, int col, const QString& value)
{
    if (col >= grid.Cols())
        return;
    const int row = grid.findRow(value, col, 1);
    if (row >= 1)
        grid.removeRow(row);
}

// The handler of each inbound code, in ascending order of code.
using Handler = void (Dispatcher::*)(const QStringList&);
// Pairs a message code with the member function that handles it. The rows are built at compile
// time in ProcessMessage and must be ascending by code.
struct HandlerRow
{
    int code;
    Handler handler;
};

}  // namespace

// The connections use the state, not the dispatcher, as their context object, so Qt would keep
// them after the dispatcher is gone and the lambdas would call through a dangling `this`. They
// have to be cut here.
Dispatcher::~Dispatcher()
{
    for (const QMetaObject::Connection& connection : m_connections)
        QObject::disconnect(connection);
}

// Each call adds another connection, even for a link already attached, and a link connected twice
// would have every message handled twice. Attach a link once.
void Dispatcher::attach(qzlLinkwell* link)
{
    if (!link)
        return;
    m_connections << QObject::connect(link, &qzlLinkwell::IncomingMessage, &m_state,
                                      [this](const QStringList& message) { IncomingMessage(message); });
}

// Entry point from the link's signal. Nothing may escape from here into Qt's signal delivery, so
// whatever is thrown ends up as two lines in the system messages.
void Dispatcher::IncomingMessage(const QStringList& message)
{
    // Counted before queueing, so a message that is held back or fails later still shows that the
    // link is alive.
    m_state.health.messageArrived();
    try {
        m_state.mcolCmdMessages.enqueue(clsCmdMsg{0, message});
        ProcessCmdMsgs();
    } catch (...) {
        const ErrorInfo error = errorInfo(std::current_exception());
        m_state.AddSysMsg(QStringLiteral("Error: [clsApplication][qzlLinkweller_IncomingMessage]"));
        m_state.AddSysMsg(QStringLiteral("Error: ") + error.numberAndDescription());
    }
}

// Drains the queue in arrival order. If a handler causes another message to arrive while it runs,
// the nested call finds mbolProcessing set and returns at once; the new message is already queued
// and the outer loop takes it after the current one.
void Dispatcher::ProcessCmdMsgs()
{
    // While the picture is being fetched again after a reconnection the
    // messages wait in the queue; the resynchronisation applies them after it.
    if (m_state.mbolProcessing || m_state.holdMessages)
        return;
    for (;;) {
        try {
            // Both conditions are tested again on each turn because a handler may queue messages
            // or cause holding to begin. This is the normal way out, and it clears the flag;
            // leaving without doing so would block all later processing.
            if (m_state.mcolCmdMessages.isEmpty() || m_state.holdMessages) {
                m_state.mbolProcessing = false;
                return;
            }
            m_state.mbolProcessing = true;
            // The item leaves the queue before it is applied, so a message that fails is not tried
            // again and cannot hold up the queue.
            const clsCmdMsg item = m_state.mcolCmdMessages.dequeue();
            ProcessMessage(item.CmdMessage);
        } catch (...) {
            const ErrorInfo error = errorInfo(std::current_exception());
            m_state.AddSysMsg(QStringLiteral("ERROR:[frmControl][ProcessCmdMsgs]"));
            m_state.AddSysMsg(QStringLiteral("ERROR:") + error.numberAndDescription());
        }
    }
}

// Compares the message's subsystem with the console's own. `absent` is the subsystem assumed when
// the field was not sent: with 0, a short message is ours only if this console is subsystem 0,
// while passing our own number accepts it. A negative value assumes nothing and leaves the field
// to toByte.
bool Dispatcher::isOurs(const Field& ssid, int absent) const
{
    if (absent >= 0 && !ssid.present())
        return absent == m_state.subSystemId;
    return Fields::toByte(ssid) == m_state.subSystemId;
}

// Decides by the campaign's subsystem for messages that carry no subsystem of their own. `missing`
// is the subsystem assumed for a campaign the console does not know; when it is negative, an
// unknown campaign throws instead.
bool Dispatcher::campaignIsOurs(const Field& campaignID, int missing) const
{
    const qint32 projectID = Fields::toLong(campaignID);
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
#define DISPATCH_ROW(name, code) HandlerRow{code, &Dispatcher::on##name},
    // The macro list supplies every code and its on... handler, so a code added to that list needs
    // a matching member function or the build fails.
    static constexpr HandlerRow table[] = {PROTOCOL_FROM_SERVER_CODES(DISPATCH_ROW)};
#undef DISPATCH_ROW
    // lower_bound needs ascending codes. Checking at compile time turns a misplaced row into a
    // build error instead of a message that is silently not found.
    static_assert(std::is_sorted(std::begin(table), std::end(table),
                                 [](const HandlerRow& a, const HandlerRow& b) { return a.code < b.code; }));

    // Tested first so that the trace text is not put together for each message while tracing is
    // off.
    if (Trace::instance().isOn())
        trace(QStringLiteral("Begin [frmControl][ProcessMessage](") + message.value(0) + QStringLiteral(") "));
    try {
        const qint32 code = Fields::toLong(Fields::at(message, 0));
        // lower_bound gives the first row whose code is not less than the one sought. With rows 3
        // and 5, code 4 lands on row 5, which is why the code is compared again before the call.
        const auto row = std::lower_bound(std::begin(table), std::end(table), code,
                                          [](const HandlerRow& r, qint32 c) { return r.code < c; });
        if (row != std::end(table) && row->code == code)
            (this->*row->handler)(message);
        // A code the console does not handle is ignored.
    } catch (...) {
        const ErrorInfo error = errorInfo(std::current_exception());
        m_state.AddSysMsg(QStringLiteral("ProcessMessage Error: ") + error.numberAndDescription());
        // Logs the whole message with a bar after each field, so that the failing input can be
        // read next to its error.
        QString fields = QStringLiteral("Message: ");
        for (const QString& f : message)
            fields += f + QLatin1Char('|');
        m_state.AddSysMsg(fields);
    }
}

// --- statistics --------------------------------------------------------------------------------------

void Dispatcher::onHistoryStats(const QStringList& message)
{
    const auto m = decode<HistoryStats>(message);
    m_dialHistoryCrc.UpdateHistoryGrid(Fields::toLong(m.CampaignID), Fields::text(m.Text));
}

void Dispatcher::onDialStats(const QStringList& message)
{
    const auto m = decode<DialStats>(message);
    m_dialHistoryCrc.UpdateDialGrid(Fields::toLong(m.CampaignID), Fields::text(m.Text));
}

void Dispatcher::onCampaignStats(const QStringList& message)
{
    // Statistics that arrive before loading is complete are dropped, not kept for later. The flag
    // and the health mark below are therefore set only after figures have really been applied.
    if (!m_state.loadComplete)
        return;
    CampaignUpdates(m_state).UpdateProjectStats(message);
    m_state.campaignStatsFlag = true;
    m_state.health.statisticsArrived();
}

void Dispatcher::onCampaignCrcCounts(const QStringList& message)
{
    m_dialHistoryCrc.UpdateCRCGrid(campaignCrcOf(message));
}

void Dispatcher::onAgentCrcCounts(const QStringList& message)
{
    // The subsystem is read through a separate header record, and only a message that is ours has
    // its variable list of CRC pairs taken apart by agentCrcOf.
    if (isOurs(decode<AgentCrcCountsHeader>(message).SSID, -1))
        m_dialHistoryCrc.UpdateAgentCRCGrid(agentCrcOf(message));
}

void Dispatcher::onIvrCount(const QStringList& message)
{
    const auto m = decode<IvrCount>(message);
    if (isOurs(m.SSID, 0))
        m_dialHistoryCrc.UpdateIVRs(Fields::toLong(m.IvrID), Fields::text(m.Name), Fields::text(m.Count));
}

void Dispatcher::onIvrDigits(const QStringList& message)
{
    m_dialHistoryCrc.ShowIVRDigits(Fields::text(decode<IvrDigits>(message).Lines));
}

// --- campaigns ---------------------------------------------------------------------------------------

void Dispatcher::onCampaignAdded(const QStringList& message)
{
    const auto m = decode<CampaignDefinition>(message);
    // A campaign told again as added is one the console has: its definition
    // is taken over and it keeps its place (and its rows) in the views.
    if (clsProject* known = m_state.mobjProjects.Find(Fields::toLong(m.CampaignID))) {
        // The ID and the run state are left untouched here: the campaign may be running, and
        // resetting its state to 0 as for a new one would lose that.
        known->setProjectName(Fields::text(m.ProjectName));
        known->setProjectType(Fields::toLong(m.ProjectType));
        known->setActive(Fields::toBoolean(m.Active));
        known->setSubSystemID(Fields::toByte(m.SubSystemID));
        return;
    }
    auto created = std::make_unique<clsProject>();
    created->setProjectName(Fields::text(m.ProjectName));
    created->setProjectID(Fields::toLong(m.CampaignID));
    created->setProjectType(Fields::toLong(m.ProjectType));
    created->setState(0);
    created->setActive(Fields::toBoolean(m.Active));
    created->setSubSystemID(Fields::toByte(m.SubSystemID));
    // `created` is empty after the move, so everything below works through the reference that Add
    // returns.
    const clsProject& campaign = m_state.mobjProjects.Add(std::move(created));
    const bool ours = campaign.SubSystemID() == m_state.subSystemId;
    const QString name = campaign.ProjectName();
    const QString key = QString::number(campaign.ProjectID());

    if (ours && campaign.Active()) {
        m_state.lstCampaigns.addItem(name, campaign.ProjectID());
        GridModel& dial = m_state.grdDialFiles;
        // The row is made only if the grid has its campaign ID column. Without the ID in it, the
        // row could not be found again by key when the campaign is changed or deleted.
        if (dial.colIndex(text(6501)) >= 0) {
            const int row = dial.insertRow(dial.Rows());
            dial.setText(row, dial.colIndex(text(6501)), key);
            const auto put = [&](int caption, const QString& value) {
                const int col = dial.colIndex(text(caption));
                if (col >= 0)
                    dial.setText(row, col, value);
            };
            put(6500, name);
            // A new campaign starts with five counts of zero, so it is a zero row by definition
            // and follows the hide-zero option straight away.
            for (int caption : {6502, 6503, 6504, 6505, 6506})
                put(caption, QStringLiteral("0"));
            dial.setRowHidden(row, m_state.hideZeroCallRecords);
        }
    }
    if (ours)
        m_state.AddSysMsg(name + QStringLiteral(" Added to Campaigns."));
}

// The order matters: the name, parent and children are read from the campaign object before it is
// removed, and the list and grids are cleared afterwards using only the ID. An unknown campaign
// throws before anything is changed.
void Dispatcher::onCampaignDeleted(const QStringList& message)
{
    const qint32 projectID = Fields::toLong(decode<CampaignDeleted>(message).CampaignID);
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
    // Treat `campaign` as gone from here on; the collection owned it. The lines below use only
    // projectID and key.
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
        // This grid can hold several rows for one campaign, so all are checked. Going from the
        // bottom up keeps the indexes still to be visited valid, since removing row 5 shifts only
        // the rows after it.
        for (int row = acd.Rows() - 1; row >= 1; --row) {
            if (acd.text(row, 2) == key)
                acd.removeRow(row);
        }
    }
    removeRowByKey(m_state.grdDialFiles, text(6501), key, 2);
    removeRowByKey(m_state.grdHistory, text(6600), key, 2);
}

void Dispatcher::onCampaignChanged(const QStringList& message)
{
    CampaignUpdates(m_state).UpdateProject(message);

    const auto m = decode<CampaignDefinition>(message);
    const qint32 projectID = Fields::toLong(m.CampaignID);
    const QString key = QString::number(projectID);
    clsProject& campaign = existing(m_state, projectID);
    // Both old values must be read before the setters below overwrite them; they tell a campaign
    // that has just become available from one that already was.
    const bool wasActive = campaign.Active();
    const quint8 oldSubSystem = campaign.SubSystemID();
    campaign.setProjectName(Fields::text(m.ProjectName));
    campaign.setProjectID(projectID);
    campaign.setProjectType(Fields::toLong(m.ProjectType));
    campaign.setActive(Fields::toBoolean(m.Active));
    campaign.setSubSystemID(Fields::toByte(m.SubSystemID));
    const bool ours = campaign.SubSystemID() == m_state.subSystemId;

    // A campaign that is inactive or belongs to another subsystem leaves the list and the grids.
    // Otherwise it joins the list if it has just been activated or has come over from another
    // subsystem, but only in state 0 and if not listed already. For example, inactive to active in
    // state 0 adds it, while a mere change of name does not touch the list.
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

void Dispatcher::onTimeZoneAnswer(const QStringList& message)
{
    const TimeZoneAnswer m = decodeTimeZoneAnswer(message);
    const qint32 projectID = Fields::toLong(m.CampaignID);
    // Only the answer to the request still open is used. Zero means that no request is open, so it
    // is refused even though it would equal the cleared pending value.
    if (projectID != m_state.pendingTimeZoneCampaign || projectID == 0)
        return;
    // Emitted ahead of the campaign lookup, which can throw, so the pointer comes back even if the
    // campaign has since been deleted.
    emit m_state.mousePointerRestored();
    const QString caption = text(6273) + QLatin1Char(' ') + existing(m_state, projectID).ProjectName();
    QStringList zones;
    for (const QString& zone : m.Zones) {
        if (!zone.isEmpty())
            zones << zone;
    }
    // Cleared before the signal, so a new request started by a receiver of timeZoneReady is not
    // wiped out afterwards.
    m_state.pendingTimeZoneCampaign = 0;
    emit m_state.timeZoneReady(caption, zones);
}

void Dispatcher::onCampaignState(const QStringList& message)
{
    const auto m = decode<CampaignState>(message);
    const qint32 projectID = Fields::toLong(m.CampaignID);
    const qint32 state = Fields::toLong(m.State);
    clsProject& campaign = existing(m_state, projectID);
    campaign.setState(state);
    CampaignUpdates(m_state).SetProjectState(projectID, state);
    // A child that falls back to state 0 is no longer linked. Both sides are undone, the parent's
    // child list and the child's parent ID, to keep them in agreement.
    if (state == 0 && campaign.ParentID() != 0) {
        existing(m_state, campaign.ParentID()).Children().Remove(QString::number(projectID));
        campaign.setParentID(0);
        emit m_state.mousePointerRestored();
    }
}

void Dispatcher::onChildLinked(const QStringList& message)
{
    const auto m = decode<ChildLinked>(message);
    // The parent's subsystem decides. No substitute is given, so an unknown parent fails the
    // message instead of being skipped.
    if (!campaignIsOurs(m.ParentID))
        return;
    const qint32 parentID = Fields::toLong(m.ParentID);
    const qint32 childID = Fields::toLong(m.ChildID);
    CampaignUpdates(m_state).LinkChildProject(parentID, childID);
    clsProject& child = existing(m_state, childID);
    // The link is recorded on both objects: the child names its parent, and the parent lists the
    // child. onCampaignState and onCampaignDeleted rely on this pair when they take the link
    // apart.
    child.setParentID(parentID);
    child.setState(2);
    existing(m_state, parentID).Children().Add(childID);
    emit m_state.mousePointerRestored();
}

void Dispatcher::onChildPosition(const QStringList& message)
{
    const auto m = decode<ChildPosition>(message);
    if (!campaignIsOurs(m.AfterID))
        return;
    const qint32 afterID = Fields::toLong(m.AfterID);
    const qint32 childID = Fields::toLong(m.ChildID);
    // The order of children is kept as a chain: the campaign named by AfterID records which child
    // follows it, and the grid is then arranged to match.
    existing(m_state, afterID).setNextChildID(childID);
    CampaignUpdates(m_state).ArrangeNextChildID(afterID, childID);
}

void Dispatcher::onLinkQueue(const QStringList& message)
{
    const auto m = decode<LinkQueue>(message);
    const QString& kind = Fields::text(m.Kind);
    // One code carries two layouts, told apart by the kind field. Kind 7 is about a campaign's
    // place in the link queue and is checked against our subsystem; kind 9 is decoded again as an
    // agent record, and an agent not in the active list is ignored.
    if (kind == QLatin1String("7")) {
        if (!isOurs(m.SSID, 0))
            return;
        const qint32 projectID = Fields::toLong(m.CampaignID);
        existing(m_state, projectID).setInLinkQueue(Fields::toInteger(m.InLinkQueue));
        CampaignUpdates(m_state).ShowQueue(projectID);
    } else if (kind == QLatin1String("9")) {
        if (clsAgent* agent = m_state.mobjActiveAgents.Item(Fields::text(decode<AgentLinking>(message).AgentID)))
            agent->setStatusString(QStringLiteral("Linking"));
    }
}

void Dispatcher::onAcdGroupStats(const QStringList& message)
{
    const auto m = decode<AcdGroupStats>(message);
    const QString& kind = Fields::text(m.Kind);
    // The two kinds differ only in the last argument, which marks the text as a total. Another
    // kind is ignored.
    if (kind == AcdGroupStats::groupKind())
        CampaignUpdates(m_state).UpdateACDGroup(Fields::toLong(m.CampaignID), Fields::text(m.Text), false);
    else if (kind == AcdGroupStats::totalKind())
        CampaignUpdates(m_state).UpdateACDGroup(Fields::toLong(m.CampaignID), Fields::text(m.Text), true);
}

// --- lines and calls ----------------------------------------------------------------------------

void Dispatcher::onCallEvent(const QStringList& message)
{
    if (!m_state.callEvents)
        return;
    // The action is read first because it decides which record fits the rest of the message; each
    // case then decodes the same message again in its own layout.
    switch (Fields::toLong(decode<CallEvent>(message).Action)) {
    case 0: {
        // Only this action checks the subsystem; the status and end of a call are matched by call
        // ID alone.
        const auto m = decode<CallAdded>(message);
        if (!isOurs(m.SSID, 65))
            return;
        const qint32 callID = Fields::toLong(m.CallID);
        const QString& text = Fields::text(m.Text);
        m_linesCalls.AddToCallGrid(callID, text, Fields::toInteger(m.Line));
        auto call = std::make_unique<clsCall>();
        call->setCallID(callID);
        const QString type = decode<CallText>(text).CallType.value();
        static const QStringList types{QStringLiteral("IB"), QStringLiteral("OB"), QStringLiteral("PV"),
                                       QStringLiteral("AG"), QStringLiteral("CB")};
        // The stored type is the position in the list, so "IB" gives 0 and "PV" gives 2. The order
        // of the list is therefore part of the data's meaning. A text not in the list leaves the
        // type as the new call object has it.
        if (types.contains(type))
            call->setCallType(types.indexOf(type));
        m_state.calls.Remove(QString::number(callID));  // a call ID seen again is the call as told now
        m_state.calls.Add(std::move(call));
        break;
    }
    case 1: {
        const auto m = decode<CallStatus>(message);
        m_linesCalls.UpdateCallStatus(Fields::toLong(m.CallID), Fields::text(m.Status));
        break;
    }
    case 2: {
        const auto m = decode<CallEnded>(message);
        const qint32 callID = Fields::toLong(m.CallID);
        m_linesCalls.RemoveFromCallGrid(callID, Fields::toInteger(m.Line));
        m_state.calls.Remove(QString::number(callID));
        break;
    }
    default:
        break;
    }
}

void Dispatcher::onLineState(const QStringList& message)
{
    const auto m = decode<LineState>(message);
    if (isOurs(m.SSID, 0))
        m_linesCalls.ShowLineRow(Fields::toInteger(m.Line), Fields::toLong(m.CampaignID), Fields::toLong(m.State));
}

void Dispatcher::onAgentOnLine(const QStringList& message)
{
    const auto m = decode<AgentOnLine>(message);
    if (!isOurs(m.SSID, 0))
        return;
    const qint32 number = Fields::toLong(m.Line);
    clsLine* line = m_state.lines.Find(number);
    // An agent reported on an unknown line creates no line, unlike onLineType; it is only noted in
    // the system messages.
    if (!line) {
        m_state.AddSysMsg(QStringLiteral("Agent assigned to invalid line. Agent: ") + Fields::text(m.AgentName)
                          + QStringLiteral(" Line: ") + Fields::text(m.Line));
        return;
    }
    line->setAgentID(Fields::toLong(m.AgentID));
    line->setAgentName(Fields::text(m.AgentName));
    m_linesCalls.ShowLineRow(line->Line(), 0, 2);
}

void Dispatcher::onLineType(const QStringList& message)
{
    const auto m = decode<LineTypeMessage>(message);
    if (!isOurs(m.SSID, -1))
        return;
    const QString& kind = Fields::text(m.Kind);
    const qint16 number = Fields::toInteger(m.Line);
    clsLine* line = m_state.lines.Find(number);
    // Kinds 7 and 9 set a line's type and create the line if it is new: 7 takes the type from the
    // message, 9 always uses 2. Kinds 8 and 10 set type 3, but only on a line already known, so
    // they never create one.
    if (kind == QLatin1String("7") || kind == QLatin1String("9")) {
        const qint32 type = kind == QLatin1String("7") ? Fields::toLong(m.LineType) : 2;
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

void Dispatcher::onCallbackAdded(const QStringList& message)
{
    // A callback whose campaign is unknown is judged as if it belonged to subsystem 0, so it is
    // dropped without an error on a console with any other number.
    const CallbackRecord r = decodeCallbackAdded(message);
    if (!campaignIsOurs(r.ProjectID, 0))
        return;
    auto callback = std::make_unique<clsCallBack>();
    callback->setCallBackID(Fields::toLong(r.CallBackID));
    callback->setAgentID(Fields::toLong(r.AgentID));
    callback->setProjectID(Fields::toLong(r.ProjectID));
    callback->setCBDateTime(ServerDate::parse(Fields::text(r.CBDateTime)));
    callback->setPhoneNum(Fields::text(r.PhoneNum));
    callback->setCallData(Fields::text(r.CallData));
    callback->setNotes(Fields::text(r.Notes));
    callback->setAgentName(Fields::text(r.AgentName));
    // The three source fields are taken together or not at all, and the dial ID is tested
    // separately, so a shorter message leaves the callback's defaults in place.
    if (r.hasSource()) {
        callback->setSourceTable(Fields::text(r.SourceTable));
        callback->setSourceField(Fields::text(r.SourceField));
        callback->setSourceID(Fields::text(r.SourceID));
    }
    if (r.DialID.present())
        callback->setDialID(Fields::toLong(r.DialID));
    // A callback ID seen again is the callback as told now; a claim this
    // supervisor holds on it stays.
    if (const clsCallBack* seen = m_state.callbacks()->Find(callback->CallBackID())) {
        // The claim has to be copied before the Remove on the next line, which takes the old
        // callback, and with it `seen`, out of the list.
        callback->setSuperClaimed(seen->SuperClaimed());
        m_state.callbacks()->Remove(QString::number(callback->CallBackID()));
    } else {
        callback->setSuperClaimed(false);
    }
    m_state.callbacks()->Add(std::move(callback));
    emit m_state.callbacksChanged();
}

void Dispatcher::onCallbackRemoved(const QStringList& message)
{
    const qint32 callbackID = Fields::toLong(decode<CallbackRemoved>(message).CallBackID);
    // A callback this supervisor has taken over (claimed for repair) stays
    // until it is acted on.
    const clsCallBack* callback = m_state.callbacks()->Find(callbackID);
    // Nothing is emitted in this case, so the views keep showing the claimed callback as well.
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
    // Asks the server for the agent's current record and uses the reply directly, since the change
    // notice itself supplies only the ID.
    const QStringList reply = link->SendCommand(
        nstAgentServer, {qint16(ToServer::Agents), agentID, quint8(m_state.subSystemId), QStringLiteral("1")});
    // A first field of "-1" means there is no record to apply, and the agent lists stay as they
    // are.
    if (Fields::at(reply, 0) != QLatin1String("-1"))
        AgentUpdates(m_state).UpdateAgent3(reply[0]);
}

void Dispatcher::onAgentChanged(const QStringList& message)
{
    const auto m = decode<AgentChanged>(message);
    // A notice without a subsystem counts as ours, because our own number is passed as the
    // substitute.
    if (isOurs(m.SSID, m_state.subSystemId))
        fetchAgent(Fields::text(m.AgentID));
}

void Dispatcher::onAgentChanged2(const QStringList& message)
{
    const auto m = decode<AgentChanged2>(message);
    if (isOurs(m.SSID, m_state.subSystemId))
        fetchAgent(Fields::text(m.AgentID));
}

void Dispatcher::onAgentRemoved(const QStringList& message)
{
    const QString agentID = Fields::text(decode<AgentNotice>(message).AgentID);
    // A grid whose list lost the agent is bound again, so that it shows the
    // list as it is.
    for (auto [list, grid] : {std::pair{&m_state.mobjActiveAgents, &m_state.grdActiveAgents},
                              std::pair{&m_state.mobjInactiveAgents, &m_state.grdInactiveAgents}}) {
        // Comparing the count before and after shows whether the agent was in this list, so a grid
        // whose list did not change is not bound again.
        const int count = list->Count();
        list->Remove(agentID);
        if (list->Count() != count)
            grid->bind(list);
    }
}

void Dispatcher::onAgentPendingReassignment(const QStringList& message)
{
    // Only agents in the active list are marked. The note is added to the project name of the
    // master session, so it shows wherever that name is displayed.
    if (clsAgent* agent = m_state.mobjActiveAgents.Item(Fields::text(decode<AgentNotice>(message).AgentID))) {
        clsProjectSession& master = agent->ParentSessions().MasterParentSession();
        master.setProjectName(master.ProjectName() + QLatin1Char(' ') + text(6274));
    }
}

void Dispatcher::onAgentRecord(const QStringList& message)
{
    AgentUpdates(m_state).UpdateAgent3(Fields::text(decode<AgentRecordMessage>(message).Text));
}

void Dispatcher::onAgentStatus(const QStringList& message)
{
    AgentUpdates(m_state).UpdateAgentStatus(Fields::text(decode<AgentStatus>(message).Text));
}

// --- notices and the server ---------------------------------------------------------------------

void Dispatcher::onNodeNumber(const QStringList&)
{
    // The messaging control numbers its connection itself.
}

void Dispatcher::onTelephonyStopped(const QStringList&)
{
    emit m_state.noticeRequested(text(6234), true);
}

void Dispatcher::onTelephonyBack(const QStringList&)
{
    emit m_state.noticeRequested(text(6235), true);
}

void Dispatcher::onPleaseWait(const QStringList& message)
{
    const auto m = decode<PleaseWait>(message);
    if (!isOurs(m.SSID, -1))
        return;
    if (Fields::toBoolean(m.Show))
        emit m_state.noticeRequested(text(6276), false);
    else
        emit m_state.noticeClosed();
}

void Dispatcher::onNoticeText(const QStringList& message)
{
    if (!m_state.loadComplete)
        return;
    const auto m = decode<NoticeText>(message);
    // A missing subsystem or the value 0 addresses every console; any other number must be our
    // own.
    if (m.SSID.present()) {
        const quint8 ssid = Fields::toByte(m.SSID);
        if (ssid != 0 && ssid != m_state.subSystemId)
            return;
    }
    // Without the error field the text counts as ordinary activity; only an explicit true sends it
    // to the system messages.
    const bool isError = m.IsError.present() && Fields::toBoolean(m.IsError);
    if (isError)
        m_state.AddSysMsg(Fields::text(m.Text));
    else
        m_state.AddActivityMsg(Fields::text(m.Text));
}

void Dispatcher::onInstantMessage(const QStringList& message)
{
    const auto m = decode<InstantMessage>(message);
    // Messages that arrive before loading is complete or that name no recipient are dropped
    // silently.
    if (!m_state.loadComplete || !m.Recipient.present() || !isOurs(m.SSID, 0))
        return;
    m_state.AddAgentMsg(QStringLiteral("From: ") + Fields::text(m.Sender) + QStringLiteral(" To: ")
                        + Fields::text(m.Recipient) + QStringLiteral(": ") + Fields::text(m.Text));
}

void Dispatcher::onShutdown(const QStringList&)
{
    emit m_state.shutdownRequested();
}

void Dispatcher::onShutdownForced(const QStringList&)
{
    emit m_state.shutdownRequested();
}

void Dispatcher::onServerTime(const QStringList& message)
{
    const QDateTime serverNow = ServerDate::parse(Fields::text(decode<ServerTime>(message).Now));
    // The offset is server time minus local time in whole seconds: server 10:00:30 against local
    // 10:00:00 gives 30, and a server that is behind gives a negative number.
    const qint64 offset = m_state.clock().localNow().secsTo(serverNow);
    // secsTo returns 64 bits but the clock takes 32, about 68 years either way. An offset outside
    // that range throws here instead of being cut to a wrong value, and the previous offset stays
    // in force.
    if (offset < std::numeric_limits<qint32>::min() || offset > std::numeric_limits<qint32>::max())
        throw ConsoleError(ConsoleError::Overflow, {}, QStringLiteral("Overflow (server clock offset)"));
    m_state.clock().setServerOffsetSeconds(qint32(offset));
}
