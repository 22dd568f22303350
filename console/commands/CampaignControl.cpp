/*
 * Carries out the supervisor's campaign actions by turning a grid or list selection, or a drop,
 * into messages for the server. Start, Pause and Stop share a pattern: leave if the same action is
 * already running, open an ActionScope that takes the outcome, check the rights, then send
 * commands whose results decide the buttons. Drop sends its messages without reading a result and
 * leaves a timer to end the busy pointer. Parameters and ResetDial send nothing themselves; they
 * pass a checked campaign ID to the caller's function. Campaign pointers and references must not
 * be used after a wait, because messages applied meanwhile can change the collection.
 */
#include "CampaignControl.h"

#include "ActionScope.h"

#include "CommandHost.h"
#include "CommandSupport.h"
#include "base/ErrorInfo.h"
#include "base/Texts.h"
#include "protocol/MessageCodes.h"
#include "state/ConsoleState.h"
#include "views/CampaignGrids.h"

#include "qzlLinkwell.h"

#include <QTimer>

using namespace CommandSupport;
using CampaignGrids::IdCol;
using CampaignGrids::KeyCol;

namespace {

// Sets a busy flag for the life of an action; cleared on every exit.
class BusyFlag
{
public:
    // Create this only after testing that the flag is clear. Built before the test, it would make
    // the action refuse itself, and a refused second call would clear the flag of the call still
    // running.
    explicit BusyFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BusyFlag() { m_flag = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

private:
    bool& m_flag;
};

// The normal pointer again when an action ends, however it ends.
class PointerRestore
{
public:
    // Building this does not turn the busy pointer on; the action does that when it is about to
    // wait. The destructor turns it off on early returns and exceptions too.
    explicit PointerRestore(CommandHost& host) : m_host(host) {}
    ~PointerRestore() { m_host.setBusyPointer(false); }
    PointerRestore(const PointerRestore&) = delete;
    PointerRestore& operator=(const PointerRestore&) = delete;

private:
    CommandHost& m_host;
};

// Reads a cell, giving an empty text when no row is selected (a negative row) or the row or column
// lies past the grid. Callers therefore test the text rather than the row.
QString cell(const GridModel& grid, int row, int col)
{
    if (row < 0 || row >= grid.Rows() || col >= grid.Cols())
        return {};
    return grid.text(row, col);
}

// Must be called inside a try block of the action, so that the missing campaign ends in its catch
// block, as a failed command does.
[[noreturn]] void noCampaign()
{
    throw ConsoleError(ConsoleError::ObjectNotSet, QStringLiteral("frmControl"),
                       QStringLiteral("Object variable or With block variable not set"));
}

}  // namespace

QString CampaignControl::selectedIdText() const
{
    const GridModel& g0 = m_state.grdProjects[0];
    return cell(g0, g0.currentRow(), IdCol);
}

// Finds the campaign through the key column, whereas Start uses the text of the ID column. It
// throws when no campaign matches, so the result needs no null test. The reference points into the
// collection: copy the ID out of it before sending a command or asking a question.
clsProject& CampaignControl::selectedByKey() const
{
    const GridModel& g0 = m_state.grdProjects[0];
    const qint32 id = Fields::toLong(cell(g0, g0.currentRow(), KeyCol));
    clsProject* campaign = m_state.mobjProjects.Find(id);
    if (!campaign)
        noCampaign();
    return *campaign;
}

bool CampaignControl::authorized(const clsProject& campaign) const
{
    return !m_state.authenticating() || campaign.Authorized();
}

// An unknown ID passes outside Authenticate mode, since the collection is not consulted then. In
// Authenticate mode it is refused.
bool CampaignControl::authorizedID(qint32 id) const
{
    if (!m_state.authenticating())
        return true;
    const clsProject* campaign = m_state.mobjProjects.Find(id);
    return campaign && campaign->Authorized();
}

void CampaignControl::Start()
{
    if (m_state.campaignBusy.start)
        return;
    ActionScope action(m_state, Actions::Command::Start, campaignTarget(m_state, selectedIdText()));
    // The scope is opened before this test so that the refusal is reported through it with the
    // campaign as target.
    if (m_state.viewOnly())
        return action.refused(ActionRules::viewOnly());
    BusyFlag busy(m_state.campaignBusy.start);
    PointerRestore pointer(m_host);
    try {
        const QString id = selectedIdText();
        if (id.isEmpty())
            return;
        const clsProject* campaign = m_state.mobjProjects.Item(id);
        if (!campaign)
            noCampaign();
        if (!authorized(*campaign))
            return action.refused(ActionRules::notAuthorized());
        const qint32 state = campaign->State();
        campaign = nullptr;  // the waits below may apply messages that change the collection
        // Any state other than 1, 3 or 6 falls through both branches: nothing is sent and the
        // buttons stay as they are.
        if (state == 1 || state == 3) {
            m_host.setBusyPointer(true);
            // Three steps, each sent only if the one before returned 0. The buttons change after
            // the first, so a failure of the second leaves Pause and Stop enabled.
            const int started = result(sendCommand(m_state, nstControl, {qint16(ToServer::StartCampaign), id}));
            if (started == 0) {
                m_state.setButtons(false, true, true);
                if (result(sendCommand(m_state, nstControl, {qint16(ToServer::StartCampaignSecond), id})) == 0)
                    sendMessage(m_state, nstControl, {qint16(ToServer::StartCampaignThird), id});
            } else if (started == 1) {
                // Result 1 enables Stop only; Start and Pause keep their present state and the
                // later steps are not sent.
                m_state.setButtons(m_state.startEnabled(), m_state.pauseEnabled(), true);
            }
        } else if (state == 6) {
            m_host.setBusyPointer(true);
            if (result(sendCommand(m_state, nstControl, {qint16(ToServer::ResumeCampaign), id})) == 0)
                m_state.setButtons(false, true, m_state.stopEnabled());
        }
    } catch (...) {
        action.failed();
        // The action counts as failed either way; only the log entry is left out when the cause is
        // a previous command still pending.
        if (!previousCommandPending())
            logFailure(m_state, QStringLiteral("cmdStart_Click"));
    }
}

void CampaignControl::Pause()
{
    if (m_state.campaignBusy.pause)
        return;
    ActionScope action(m_state, Actions::Command::Pause, campaignTarget(m_state, selectedIdText()));
    if (m_state.viewOnly())
        return action.refused(ActionRules::viewOnly());
    BusyFlag busy(m_state.campaignBusy.pause);
    PointerRestore pointer(m_host);
    m_host.setBusyPointer(true);
    try {
        const clsProject& campaign = selectedByKey();
        // The scope was opened with the ID column's text; from here it names the campaign actually
        // found through the key column.
        action.setTarget(campaignTarget(m_state, campaign.ProjectID()));
        if (!authorized(campaign))
            return action.refused(ActionRules::notAuthorized());
        if (campaign.State() == 6)
            return;
        // Copied before the command, because the reference may no longer be valid once the wait
        // has applied other messages.
        const qint32 id = campaign.ProjectID();
        if (result(sendCommand(m_state, nstControl, {qint16(ToServer::PauseCampaign), id})) == 0)
            m_state.setButtons(true, false, true);
    } catch (...) {
        action.failed();
        if (!previousCommandPending())
            logFailure(m_state, QStringLiteral("cmdPause_Click"));
    }
}

void CampaignControl::Stop()
{
    if (m_state.campaignBusy.stop)
        return;
    ActionScope action(m_state, Actions::Command::Stop, campaignTarget(m_state, selectedIdText()));
    if (m_state.viewOnly())
        return action.refused(ActionRules::viewOnly());
    BusyFlag busy(m_state.campaignBusy.stop);
    PointerRestore pointer(m_host);
    m_host.setBusyPointer(true);
    try {
        const clsProject& campaign = selectedByKey();
        action.setTarget(campaignTarget(m_state, campaign.ProjectID()));
        if (!authorized(campaign))
            return action.refused(ActionRules::notAuthorized());
        // The ID is what survives the question below; the campaign is looked up again by it
        // afterwards.
        const qint32 id = campaign.ProjectID();
        if (AgentsStillInCampaign(id)) {
            const QString question = text(6247) + QLatin1Char('\n') + text(6248);
            if (!m_host.askYesNo(question, text(6249)))
                return action.cancel();
        }
        // The campaign may have changed (or gone) while the question was open:
        // its state is read now.
        const clsProject* current = m_state.mobjProjects.Find(id);
        if (!current)
            return;
        const bool paused = current->State() == 6;
        if (!paused) {
            // A running campaign has to be paused first. If that returns anything but 0, the stop
            // command is not sent and the buttons stay unchanged.
            if (result(sendCommand(m_state, nstControl, {qint16(ToServer::PauseCampaign), id})) != 0)
                return;
            m_state.setButtons(true, false, true);
        }
        // Only Stop is turned off here; Start and Pause keep the values they have after the wait.
        if (result(sendCommand(m_state, nstControl, {qint16(ToServer::StopCampaign), id})) == 0)
            m_state.setButtons(m_state.startEnabled(), m_state.pauseEnabled(), false);
    } catch (...) {
        action.failed();
        if (!previousCommandPending())
            logFailure(m_state, QStringLiteral("cmdStop_Click"));
    }
}

bool CampaignControl::AgentsStillInCampaign(qint32 projectID) const
{
    for (const clsAgent& agent : m_state.mobjActiveAgents) {
        const bool inCampaign = agent.SecondaryID() == projectID
                                || agent.ParentSessions().MasterParentSession().ProjectID() == projectID;
        // Statuses 8, 9, 10 and 11 do not count as being in the campaign, while 7 and 12 do. One
        // matching agent is enough to end the search.
        if (inCampaign && (agent.Status() < 8 || agent.Status() > 11))
            return true;
    }
    return false;
}

CampaignDrop::Decision CampaignControl::Drop(CampaignDrop::Place source, CampaignDrop::Place target, int row)
{
    using Kind = CampaignDrop::Decision::Kind;
    const CampaignDrop::Decision decision = CampaignDrop::decide(m_state, source, target, row);
    // Chooses the command under which the drop is reported. A refusal carries no kind of its own,
    // so the target decides: on the list it is an unload, on a grid a child link. An ignored drop
    // on a grid counts as a load.
    const Actions::Command command = decision.kind == Kind::Load        ? Actions::Command::LoadCampaign
                                     : decision.kind == Kind::LinkChild ? Actions::Command::LinkChild
                                     : target == CampaignDrop::Place::List ? Actions::Command::UnloadCampaign
                                     : decision.kind == Kind::Refuse      ? Actions::Command::LinkChild
                                                                          : Actions::Command::LoadCampaign;
    ActionScope action(m_state, command, campaignTarget(m_state, decision.campaign));
    if (decision.kind == Kind::LinkChild) {
        const Actions::Target parent = campaignTarget(m_state, decision.parent);
        action.setDetail(text(7338).arg(parent.id, parent.name));
    }
    if (decision.kind == Kind::Refuse) {
        action.refused(decision.refusal);
        emit m_state.noticeRequested(decision.refusal, true);
        return decision;
    }
    const QList<QVariantList> messages = decision.messages();
    if (messages.isEmpty())
        return decision;
    // The pointer stays busy until the server's answer has been applied.
    m_host.setBusyPointer(true);
    try {
        for (const QVariantList& message : messages)
            sendMessage(m_state, nstControl, message);
        awaitDropAnswer();
    } catch (...) {
        action.failed();
        m_host.setBusyPointer(false);
        logFailure(m_state, target == CampaignDrop::Place::List ? QStringLiteral("lstCampaigns_DragDrop")
                                                                : QStringLiteral("grdProjects_DragDrop"));
    }
    return decision;
}

void CampaignControl::awaitDropAnswer()
{
    const qzlLinkwell* link = m_state.link();
    const int seconds = link ? link->TimeOut() : qzlLinkwell::DefaultTimeOut;
    // The console state owns the timer, so the timer cannot outlive it.
    auto* watch = new QTimer(&m_state);
    watch->setSingleShot(true);
    // Whatever restores the pointer first (the answer applied) ends the watch.
    QObject::connect(&m_state, &ConsoleState::mousePointerRestored, watch, &QObject::deleteLater);
    CommandHost* host = &m_host;
    ConsoleState* state = &m_state;
    // Captures the host and state pointers instead of this object, so the timer does not depend on
    // it. The host must still exist when the timer fires.
    QObject::connect(watch, &QTimer::timeout, watch, [watch, host, state, seconds] {
        host->setBusyPointer(false);
        state->AddSysMsg(text(6236).arg(seconds));
        watch->deleteLater();
    });
    // The time-out is in seconds and the timer takes milliseconds: 30 becomes 30000.
    watch->start(seconds * 1000);
}

bool CampaignControl::Parameters(ParametersFrom from, const std::function<void(qint32)>& open)
{
    if (m_state.viewOnly() || m_state.settings.denyChangeParameters)
        return false;
    if (from == ParametersFrom::List) {
        const ListModel& list = m_state.lstCampaigns;
        const int item = list.currentIndex();
        if (item < 0 || item >= list.count())
            return false;
        const qint32 id = qint32(list.itemData(item));
        if (!authorizedID(id))
            return false;
        open(id);
        return true;
    }
    if (m_state.campaignBusy.parameters)
        return false;
    // Held while the dialog function runs, so a second request from the grid made during that call
    // returns false. Requests from the list are not held back by it.
    BusyFlag busy(m_state.campaignBusy.parameters);
    bool numeric = false;
    // The flag is needed because a failed conversion also yields 0. " 12 " gives 12; an empty
    // text, "12a" or a number too large for an int is rejected.
    const qint32 id = selectedIdText().trimmed().toInt(&numeric);
    if (!numeric)
        return false;
    if (!authorizedID(id))
        return false;
    open(id);
    return true;
}

bool CampaignControl::ResetDial(ParametersFrom from, const std::function<void(qint32, bool)>& open)
{
    if (m_state.viewOnly() || m_state.settings.denyResetDial)
        return false;
    qint32 id = 0;
    if (from == ParametersFrom::List) {
        const ListModel& list = m_state.lstCampaigns;
        const int item = list.currentIndex();
        if (item < 0 || item >= list.count())
            return false;
        id = qint32(list.itemData(item));
    } else {
        bool numeric = false;
        id = selectedIdText().trimmed().toInt(&numeric);
        if (!numeric)
            return false;
    }
    if (!authorizedID(id))
        return false;
    // The second argument is true for the list and false for the grid.
    open(id, from == ParametersFrom::List);
    return true;
}

void CampaignControl::ResetStats()
{
    const QString id = selectedIdText();
    ActionScope action(m_state, Actions::Command::ResetStats, campaignTarget(m_state, id));
    if (m_state.viewOnly())
        return action.refused(ActionRules::viewOnly());
    if (!isNumeric(id)) {
        m_state.AddSysMsg(QStringLiteral("Cannot reset project. Non-numeric value. Value: ") + id);
        return action.refused(ActionRules::notNumeric(id));
    }
    // The confirmation names the campaign as the scope holds it, so question and report agree.
    const Actions::Target& target = action.target();
    if (!confirmAction(m_state, &m_host, text(7327).arg(target.id, target.name)))
        return action.cancel();
    try {
        sendMessage(m_state, nstControl, {qint16(ToServer::ResetCampaignStats), id});
    } catch (...) {
        action.failed();
        logFailure(m_state, QStringLiteral("mnuResetStats_Click"));
    }
}

void CampaignControl::FlashBuffer()
{
    const QString id = selectedIdText();
    ActionScope action(m_state, Actions::Command::FlashBuffer, campaignTarget(m_state, id));
    if (m_state.viewOnly())
        return action.refused(ActionRules::viewOnly());
    if (!isNumeric(id))
        return action.cancel();
    try {
        // The campaign is looked up only in Authenticate mode; otherwise a numeric ID is sent
        // without checking that the campaign is known.
        if (m_state.authenticating()) {
            const clsProject* campaign = m_state.mobjProjects.Item(id.trimmed());
            if (!campaign || !campaign->Authorized())
                return action.refused(ActionRules::notAuthorized());
        }
        sendMessage(m_state, nstControl, {qint16(ToServer::FlashBuffer), id});
    } catch (...) {
        action.failed();
        logFailure(m_state, QStringLiteral("mnugrdFlashBuffer_Click"));
    }
}
