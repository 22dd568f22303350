#include "CallbackRepair.h"

#include "ActionScope.h"

#include "CommandSupport.h"
#include "base/ErrorInfo.h"
#include "base/Texts.h"
#include "protocol/MessageCodes.h"
#include "state/ConsoleState.h"
#include "views/ViewFormats.h"

#include "LinkwellError.h"

#include <algorithm>
#include <limits>

using namespace CommandSupport;

// --- Texts ----------------------------------------------------------------------------------------

QString CallbackRepair::PhoneText(const QString& phone)
{
    // Trimming comes first so that blanks do not count towards the ten: " 0123456789 " becomes
    // "(012)345-6789".
    const QString p = phone.trimmed();
    if (p.size() != 10)
        return p;
    return QLatin1Char('(') + p.left(3) + QLatin1Char(')') + p.mid(3, 3) + QLatin1Char('-') + p.right(4);
}

QString CallbackRepair::CallDataText(const QString& callData)
{
    // For "1abc", a tab and "x^b^c" the lines are "abc", "b" and "c"; the text between the tab and
    // the first caret is left out. Without a caret the whole call data is added as it stands.
    QStringList lines;
    const qsizetype tab = callData.indexOf(u'\t');
    if (tab >= 0) {
        QString first = callData.left(tab);
        if (first.startsWith(u'1'))
            first.remove(0, 1);
        lines << first;
    }
    const qsizetype caret = callData.indexOf(u'^');
    if (caret >= 0)
        lines << callData.mid(caret + 1).split(u'^');
    else
        lines << callData;
    return lines.join(u'\n');
}

QString CallbackRepair::PrivateStatusLine(const QString& agentName, const QDateTime& due)
{
    return text(5020) + agentName + text(5021) + ViewFormat::generalDate(due) + QLatin1Char('.');
}

QString CallbackRepair::PublicStatusLine(qint32 projectID, const QString& projectName, const QDateTime& due)
{
    return text(5024) + QLatin1Char(' ') + QString::number(projectID) + QStringLiteral(" (") + projectName
           + QLatin1Char(')') + text(5025) + ViewFormat::generalDate(due);
}

QString CallbackRepair::ActionCaption(Action action)
{
    switch (action) {
    case Action::ChangeAgent: return text(5026);
    case Action::MakePublic: return text(5027);
    case Action::Postpone: return text(5028);
    case Action::Delete: return text(5029);
    case Action::Retry: return text(5030);
    }
    return {};
}

// --- Life ----------------------------------------------------------------------------------------------

CallbackRepair::CallbackRepair(ConsoleState& state, QObject* parent) : QObject(parent), m_state(state)
{
    // The window's list follows the collection: a broken callback arriving
    // is listed, one the server removed leaves the list.
    connect(&state, &ConsoleState::callbacksChanged, this, &CallbackRepair::PopulateCallbacks);
    connect(&state, &ConsoleState::callbackRemoved, this, &CallbackRepair::CleanCallback);
}

CallbackRepair::~CallbackRepair() = default;

void CallbackRepair::Load()
{
    // Times sent to the server are local times plus this offset, taken now:
    // the server's time (command 135) less the local time. Without an answer
    // the session's offset from log-on stands in.
    const QDateTime local = m_state.clock().localNow();
    QDateTime server;
    try {
        if (m_state.serverNow)
            server = m_state.serverNow();
    } catch (...) {
        server = QDateTime();
    }
    if (server.isValid()) {
        const qint64 offset = local.secsTo(server);
        m_offset = qint32(std::clamp<qint64>(offset, std::numeric_limits<qint32>::min(),
                                             std::numeric_limits<qint32>::max()));
    } else {
        m_offset = m_state.clock().serverOffsetSeconds();
    }
    PopulateCampaigns();
    PopulateAgents();
    const QDateTime now = m_state.clock().localNow();
    m_postponeDate = now.date();
    m_postponeTime = now.time();
    m_earliestDate = now.date();
    m_action = Action::ChangeAgent;
    m_postponeBy = PostponeBy::Minutes;
    m_loaded = true;
    PopulateCallbacks();
    if (m_callbackList.count() > 0) {
        m_callbackList.setCurrentIndex(0);
        SelectCallback(0);
    }
    m_minutes = DefaultMinutes;
    emit changed();
}

void CallbackRepair::PopulateCallbacks()
{
    clsCallBacks* callbacks = m_state.callbacks();
    // The Notified flag marks a callback as already listed. It keeps repeated calls, one for each
    // change of the collection, from adding the same callback twice.
    for (clsCallBack& cb : *callbacks) {
        if (cb.Notified())
            continue;
        cb.setNotified(true);
        m_callbackList.addItem(PhoneText(cb.PhoneNum()), cb.CallBackID());
    }
    // Only an empty selection is filled, so a callback that arrives later does not move the
    // supervisor away from the one shown.
    if (m_callbackList.count() > 0 && m_callbackList.currentIndex() < 0) {
        m_callbackList.setCurrentIndex(0);
        SelectCallback(0);
    }
    ConsoleState::WindowOptions w = m_state.windowOptions();
    // The two panels are opposites: with callbacks present the first shows and the second is
    // hidden. The options are written back only when one of them differs from that.
    const bool any = callbacks->Count() > 0;
    if (!w.halberdLayout && (w.statusPanel1Visible != any || w.statusPanel2Visible == any)) {
        w.statusPanel1Visible = any;
        w.statusPanel2Visible = !any;
        m_state.setWindowOptions(w);
    }
    emit changed();
}

void CallbackRepair::PopulateAgents()
{
    m_agentList.clear();
    const AgentGridModel& grid = m_state.grdActiveAgents;
    const int nameCol = grid.colIndex(text(6403));
    const int idCol = grid.colIndex(text(6401));
    // The columns are found by caption. If either is missing, the agent list stays empty rather
    // than being filled from a wrong column.
    if (nameCol < 0 || idCol < 0)
        return;
    for (int row = AgentGridModel::FirstAgentRow; row < grid.Rows(); ++row)
        m_agentList.addItem(grid.text(row, nameCol), grid.text(row, idCol).trimmed().toLongLong());
}

void CallbackRepair::PopulateCampaigns()
{
    // The choice is remembered by campaign ID, since the refill may put the same campaign at
    // another index.
    const qint64 selected = m_campaignList.currentIndex() >= 0
                                ? m_campaignList.itemData(m_campaignList.currentIndex())
                                : -1;
    m_campaignList.clear();
    for (const clsProject& p : m_state.mobjProjects)
        if (p.SubSystemID() == m_state.subSystemId)
            m_campaignList.addItem(p.ProjectName(), p.ProjectID());
    // A refill keeps the campaign chosen.
    if (selected >= 0)
        m_campaignList.setCurrentIndex(m_campaignList.findData(selected));
}

void CallbackRepair::CleanCallback(qint32 callBackID)
{
    // A claimed callback must outlive its removal notice, because the repair still needs its data.
    // Nothing is dropped here, neither the collection entry nor the list item.
    if (m_current && m_current->CallBackID() == callBackID && takenOver())
        return;
    m_state.callbacks()->Remove(QString::number(callBackID));
    if (m_current && m_current->CallBackID() == callBackID)
        m_current.reset();
    const int index = m_callbackList.findData(callBackID);
    if (index >= 0) {
        // Has to be read before the item is removed, as the list's current index may no longer
        // tell afterwards.
        const bool wasSelected = m_callbackList.currentIndex() == index;
        m_callbackList.removeItem(index);
        if (wasSelected && m_callbackList.count() > 0) {
            // The item that moved up into the gap is selected, or the new last one: removing index
            // 2 of three items leaves two, and min(2, 1) selects index 1.
            const int next = std::min(index, m_callbackList.count() - 1);
            m_callbackList.setCurrentIndex(next);
            SelectCallback(next);
        }
    }
    // With nothing left to repair, the shown texts are cleared, the panels switch back and the
    // window is asked to hide.
    if (m_callbackList.count() == 0) {
        m_callData.clear();
        m_notes.clear();
        ConsoleState::WindowOptions w = m_state.windowOptions();
        if (!w.halberdLayout) {
            w.statusPanel1Visible = false;
            w.statusPanel2Visible = true;
            m_state.setWindowOptions(w);
        }
        emit hideRequested();
    }
    emit changed();
}

// --- Selection ---------------------------------------------------------------------------------------------

bool CallbackRepair::takenOver() const
{
    return m_current && m_current->SuperClaimed();
}

qint32 CallbackRepair::selectedCallbackID() const
{
    const int index = m_callbackList.currentIndex();
    // 0 stands for no selection; Fix and Act both test for it before doing anything with the ID.
    return index >= 0 ? qint32(m_callbackList.itemData(index)) : 0;
}

void CallbackRepair::SelectCallback(int index)
{
    // Changing the shown callback during a take-over would lose the copy being repaired, so the
    // request is ignored until the claim ends.
    if (takenOver())
        return;
    if (index < 0 || index >= m_callbackList.count())
        return;
    if (m_callbackList.currentIndex() != index)
        m_callbackList.setCurrentIndex(index);
    const qint32 id = qint32(m_callbackList.itemData(index));
    const clsCallBack* cb = m_state.callbacks()->Find(id);
    // The item can outlast its callback in the collection. Such an item is dropped from the list,
    // and no callback is shown.
    if (!cb) {
        m_callbackList.removeItem(index);
        m_current.reset();
        m_callData.clear();
        m_notes.clear();
        emit changed();
        return;
    }
    // A copy, so that the shown callback stays valid when its entry leaves the collection. Changes
    // to the copy do not reach the entry, which is why setClaimed writes to both.
    m_current = std::make_unique<clsCallBack>(*cb);
    m_callData = CallDataText(cb->CallData());
    m_notes = cb->Notes();

    // Cleared first so that a public callback does not keep the agent chosen for the one shown
    // before.
    m_agentList.setCurrentIndex(-1);
    m_campaignList.setCurrentIndex(-1);
    m_campaignList.setCurrentIndex(m_campaignList.findData(cb->ProjectID()));
    // The stored time is the server's; the line shows it in local time, as
    // the date and time pickers are.
    const QDateTime due = cb->CBDateTime().addSecs(-m_offset);
    // Agent ID 0 marks a public callback; any other value makes it private to that agent.
    if (cb->AgentID() != 0) {
        m_frameCaption = text(5019);
        m_agentList.setCurrentIndex(m_agentList.findData(cb->AgentID()));
        m_status = PrivateStatusLine(cb->AgentName(), due);
    } else {
        m_frameCaption = text(5022);
        const clsProject* project = m_state.mobjProjects.Find(cb->ProjectID());
        m_status = PublicStatusLine(cb->ProjectID(), project ? project->ProjectName() : text(5023), due);
    }
    emit changed();
}

// --- Fix ----------------------------------------------------------------------------------------------------

void CallbackRepair::setClaimed(bool claimed)
{
    if (!m_current)
        return;
    m_current->setSuperClaimed(claimed);
    // The collection's entry carries the claim too, so that the server's
    // removal of a callback being fixed here leaves it in place.
    if (clsCallBack* stored = m_state.callbacks()->Find(m_current->CallBackID()))
        stored->setSuperClaimed(claimed);
}

bool CallbackRepair::Fix()
{
    const qint32 id = selectedCallbackID();
    if (id == 0)
        return false;
    if (!m_current || m_current->CallBackID() != id)
        SelectCallback(m_callbackList.currentIndex());
    if (!m_current)
        return false;
    ActionScope action(m_state, Actions::Command::CallbackFix, callbackTarget());
    setClaimed(true);
    bool won = false;
    try {
        const QStringList reply = sendCommand(m_state, nstAgentServer, {qint16(ToServer::TakeCallback), id});
        won = Fields::toBoolean(Fields::at(reply, 0));
        if (won)
            action.succeeded();
        else
            action.rejected(Fields::at(reply, 0));
    } catch (...) {
        action.failed();
        // No answer (time-out, another command pending, a reply that is no
        // boolean): the callback is not taken over and stays listed; the
        // supervisor may press Fix again.
        if (!previousCommandPending())
            logFailure("cmdFix_Click");
        setClaimed(false);
        emit changed();
        return false;
    }
    if (!won) {
        setClaimed(false);
        emit m_state.messageBoxRequested(text(5015), text(5000), ConsoleState::MessageBoxPlain);
        send80(id);
        m_current.reset();
        emit changed();
        return false;
    }
    try {
        sendMessage(m_state, nstSupervisors, {qint16(ToServer::RelayCallbackRemoved), id});
    } catch (...) {
        logFailure("cmdFix_Click");
    }
    m_closeEnabled = false;
    m_listEnabled = false;
    emit changed();
    return true;
}

// --- Actions --------------------------------------------------------------------------------------------------

bool CallbackRepair::actionEnabled() const
{
    // Matches the checks in carryOut: the two actions that need a list choice are refused there
    // without one.
    switch (m_action) {
    case Action::ChangeAgent: return m_agentList.currentIndex() >= 0;
    case Action::MakePublic: return m_campaignList.currentIndex() >= 0;
    default: return true;
    }
}

void CallbackRepair::setAction(Action action)
{
    m_action = action;
    emit changed();
}

void CallbackRepair::setPostponeBy(PostponeBy by)
{
    m_postponeBy = by;
    emit changed();
}

void CallbackRepair::setMinutes(int minutes)
{
    // Adding half a step before the whole-number division rounds to the nearest step: 7 gives 9 /
    // 5 * 5 = 5, and 8 gives 10 / 5 * 5 = 10. The clamp comes first, so negative values end at 0.
    const int stepped = (std::clamp(minutes, 0, MaxMinutes) + MinutesStep / 2) / MinutesStep * MinutesStep;
    m_minutes = std::min(stepped, MaxMinutes);
}

void CallbackRepair::setStatus(const QString& status)
{
    m_status = status;
}

QDateTime CallbackRepair::serverTime(qint64 seconds) const
{
    // The opposite of the subtraction in SelectCallback: with an offset of 30 and a delay of 90
    // the result is 120 seconds ahead of the local clock.
    return m_state.clock().localNow().addSecs(m_offset + seconds);
}

Actions::Target CallbackRepair::callbackTarget() const
{
    Actions::Target t;
    t.kind = Actions::TargetKind::Callback;
    const qint32 id = m_current ? m_current->CallBackID() : selectedCallbackID();
    t.id = QString::number(id);
    if (m_current) {
        t.name = PhoneText(m_current->PhoneNum());
        if (m_current->ProjectID() != 0)
            t.campaign = Actions::describe(campaignTarget(m_state, m_current->ProjectID()));
    }
    return t;
}

void CallbackRepair::send80(qint32 callBackID)
{
    try {
        sendMessage(m_state, nstAgentServer, {qint16(ToServer::RemoveCallback), callBackID});
    } catch (...) {
        ActionScope::noteFailure();
        logFailure("cmdAction_Click");
    }
}

void CallbackRepair::send81(const clsCallBack& callback)
{
    try {
        sendMessage(m_state, nstAgentServer, {qint16(ToServer::StoreCallback), 0, callback.StringWrapper()});
    } catch (...) {
        ActionScope::noteFailure();
        logFailure("cmdAction_Click");
    }
}

void CallbackRepair::logFailure(const char* place)
{
    // Reads the exception being handled, so this may only be called from inside a catch block.
    const ErrorInfo info = errorInfo(std::current_exception());
    m_state.AddSysMsg(QStringLiteral("Error: [frmCallbacks][") + QLatin1String(place) + QLatin1Char(']'));
    m_state.AddSysMsg(info.numberAndDescription());
}

void CallbackRepair::forgetCurrent()
{
    // Acting on a callback ends the claim: the server's removal may take it.
    setClaimed(false);
    // Comes after the claim is cleared, because setClaimed finds the collection's entry through
    // this copy and does nothing without it.
    m_current.reset();
}

void CallbackRepair::Act()
{
    // Both locks open whether or not the action is carried out. After a refused action the claim
    // remains, so Close and SelectCallback still refuse through takenOver.
    m_closeEnabled = true;
    if (selectedCallbackID() != 0)
        carryOut();
    m_listEnabled = true;
    emit changed();
}

bool CallbackRepair::carryOut()
{
    const qint32 selected = selectedCallbackID();
    using Actions::Command;
    const Command command = m_action == Action::ChangeAgent  ? Command::CallbackChangeAgent
                            : m_action == Action::MakePublic ? Command::CallbackMakePublic
                            : m_action == Action::Postpone   ? Command::CallbackPostpone
                            : m_action == Action::Delete     ? Command::CallbackDelete
                                                             : Command::CallbackRetry;
    ActionScope action(m_state, m_current ? command : Command::CallbackDelete, callbackTarget());
    if (!m_current) {
        // Nothing shown (already acted on): only the removal of the selected item.
        send80(selected);
        return true;
    }
    const qint32 id = m_current->CallBackID();
    // The copy a repair sends: the callback without its ID and name.
    const auto copy = [this] {
        clsCallBack cb;
        cb.setAgentID(m_current->AgentID());
        cb.setProjectID(m_current->ProjectID());
        cb.setPhoneNum(m_current->PhoneNum());
        cb.setCallData(m_current->CallData());
        cb.setNotes(m_current->Notes());
        cb.setSourceTable(m_current->SourceTable());
        cb.setSourceField(m_current->SourceField());
        cb.setSourceID(m_current->SourceID());
        cb.setDialID(m_current->DialID());
        return cb;
    };
    switch (m_action) {
    case Action::ChangeAgent: {
        const int agent = m_agentList.currentIndex();
        if (agent < 0) {
            setStatus(text(5031));
            action.refused(text(5031));
            return false;
        }
        action.setDetail(m_agentList.itemText(agent));
        clsCallBack cb = copy();
        cb.setAgentID(qint32(m_agentList.itemData(agent)));
        cb.setNotes(m_notes);
        cb.setCBDateTime(serverTime(RepairDelaySeconds));
        send81(cb);
        send80(id);
        break;
    }
    case Action::MakePublic: {
        const int campaign = m_campaignList.currentIndex();
        if (campaign < 0) {
            setStatus(text(5032));
            action.refused(text(5032));
            return false;
        }
        action.setDetail(m_campaignList.itemText(campaign));
        clsCallBack cb = copy();
        cb.setAgentID(0);
        cb.setProjectID(qint32(m_campaignList.itemData(campaign)));
        cb.setCBDateTime(serverTime(RepairDelaySeconds));
        send81(cb);
        send80(id);
        break;
    }
    case Action::Postpone: {
        QDateTime due;
        if (m_postponeBy == PostponeBy::DateTime) {
            const QDateTime chosen(m_postponeDate, m_postponeTime);
            if (chosen < m_state.clock().localNow()) {
                setStatus(text(5035));
                action.refused(text(5035));
                return false;
            }
            due = chosen.addSecs(m_offset);
        } else {
            due = serverTime(qint64(m_minutes) * 60);
        }
        clsCallBack cb = copy();
        cb.setCBDateTime(due);
        action.setDetail(due.toString(Qt::ISODate));
        send80(id);
        send81(cb);
        break;
    }
    case Action::Delete:
        send80(id);
        break;
    case Action::Retry: {
        m_current->setCBDateTime(serverTime(RepairDelaySeconds));
        send81(*m_current);
        send80(id);
        break;
    }
    }
    forgetCurrent();
    return true;
}

void CallbackRepair::Refresh()
{
    PopulateCampaigns();
    PopulateAgents();
    emit changed();
}

bool CallbackRepair::Close()
{
    // The claim decides here, not the enabled state of the button, so the close box is refused as
    // well. The shown callback is kept when closing succeeds; only the status line is emptied.
    if (takenOver())
        return false;
    m_status.clear();
    emit changed();
    return true;
}
