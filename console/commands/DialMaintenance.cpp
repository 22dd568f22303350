/*
 * Holds the logic behind three dialogs that change dialing data: resetting a campaign's dial,
 * adding a temporary dial record and adding a do-not-call number. Each form loads its choices
 * first, and its OK then opens an ActionScope, refuses in view-only mode and sends its messages
 * through CommandSupport. Send failures are caught in the forms, marked on the action and logged,
 * so the caller sees only true or false. The dial reset differs in that it asks for confirmation
 * and sends several messages in a fixed order with waits between them.
 */
#include "DialMaintenance.h"

#include "CommandHost.h"
#include "ActionScope.h"
#include "CommandSupport.h"
#include "base/ErrorInfo.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "base/Wait.h"
#include "protocol/MessageCodes.h"
#include "state/ConsoleState.h"

#include <algorithm>

using namespace CommandSupport;

namespace DialMaintenance {

namespace {

constexpr int OneSecond = 1000;

// Flags travel as -1 for true and 0 for false, not as 1 and 0.
qint16 flagValue(bool on)
{
    return on ? qint16(-1) : qint16(0);
}

// Clears a flag on every way out of a scope.
class Running
{
public:
    // Sets the flag on entry; the destructor clears it even when an exception or an early return
    // leaves the scope. The flag must outlive this object, which holds only a reference.
    explicit Running(bool& flag) : m_flag(flag) { m_flag = true; }
    ~Running() { m_flag = false; }

private:
    bool& m_flag;
};

}  // namespace

// The pipe separates fields in a message, so one typed by the user would shift the fields after
// it: "a|b" becomes "a%7Cb".
QString escapePipes(QString text)
{
    return text.replace(QLatin1Char('|'), QLatin1String("%7C"));
}

// ---- Reset dial ---------------------------------------------------------------------------------

DialUpdateForm::DialUpdateForm(ConsoleState& state, CommandHost& host)
    : m_state(state), m_host(host), m_wait([](int ms) { Wait::milliseconds(ms); })
{
}

bool DialUpdateForm::typedCrcs() const
{
    return m_state.halberdMode || m_state.settings.halberd || m_state.settings.halberdStyleCrcReset;
}

void DialUpdateForm::setProjectID(qint32 projectID)
{
    m_projectID = projectID;
    // The project is stored before this return, so OK has its target even when no list is fetched.
    if (projectID == 0 || m_state.halberdMode || m_state.settings.halberd)
        return;
    // Emptied before the request, so a failed one leaves no codes of the campaign shown before.
    m_crcs.clear();
    m_codes.clear();
    try {
        const QStringList reply = sendCommand(m_state, nstAgentServer, {qint16(ToServer::CampaignCrcList), projectID});
        // Groups of five: number, code, description and two fields not used here.
        for (qsizetype i = 0; i + 5 <= reply.size(); i += 5) {
            CrcItem item;
            item.number = Fields::toInteger(reply.at(i));
            item.code = reply.at(i + 1);
            item.caption = item.code + QStringLiteral(" - ") + reply.at(i + 2);
            m_crcs.append(item);
            m_codes.insert(item.number, item.code);
        }
    } catch (...) {
        logFailure(m_state, QStringLiteral("frmDialUpdate"), QStringLiteral("ProjectID"));
    }
}

void DialUpdateForm::setCrcChecked(int index, bool checked)
{
    if (index >= 0 && index < m_crcs.size())
        m_crcs[index].checked = checked;
}

// Only switches flags on. A disabled answering machine category keeps the value it had.
void DialUpdateForm::CheckAll(bool answerMachinesEnabled)
{
    for (Category c : CheckAllCategories)
        if (c != AnswerMachines || answerMachinesEnabled)
            setFlag(c, true);
}

// Typed text is returned as it stands, while a picked list ends with a pipe, such as "A1|B2|"; OK
// removes that last one wherever it uses the text.
QString DialUpdateForm::chosenCrcText() const
{
    if (typedCrcs())
        return typedCrcText;
    QString codes;
    for (const CrcItem& item : m_crcs)
        if (item.checked)
            codes += item.code + QLatin1Char('|');
    return codes;
}

bool DialUpdateForm::OK(const std::function<void()>& hide)
{
    // The waits below keep events flowing: a second OK meanwhile is ignored.
    if (m_running)
        return false;
    ActionScope action(m_state, Actions::Command::ResetDial, campaignTarget(m_state, m_projectID));
    {
        // The names stand in the order of the category indexes, so a new category needs its name
        // at the same place. Busy and OverrideMaxAttempts with the codes A1 and B2 give the detail
        // "Busy, OverrideMaxAttempts, CRCs A1|B2".
        static constexpr const char* Names[CategoryCount] = {
            "NoAnswer", "Busy", "Dropped", "AnswerMachines", "People", "OperatorIntercepts",
            "FaxModems", "Invalids", "OverrideMaxAttempts", "Skipped", "NoCpa"};
        QStringList chosen;
        for (int c = 0; c < CategoryCount; ++c)
            if (m_flags[size_t(c)])
                chosen << QLatin1String(Names[c]);
        QString codes = chosenCrcText();
        if (codes.endsWith(QLatin1Char('|')))
            codes.chop(1);
        if (!codes.isEmpty())
            chosen << QStringLiteral("CRCs ") + codes;
        action.setDetail(chosen.join(QStringLiteral(", ")));
    }
    // The comma closes the action first and then returns false; the same form is used for the
    // cancelled question below.
    if (m_state.viewOnly())
        return action.refused(ActionRules::viewOnly()), false;
    if (!confirmAction(m_state, &m_host, text(7326).arg(action.target().id, action.target().name)))
        return action.cancel(), false;
    // Set only after the question is answered, and from here on every return clears it.
    Running running(m_running);
    m_host.setBusyPointer(true);
    bool done = false;
    try {
        // Copied once, because events run during the waits and setProjectID could change the
        // member; this way all messages name the same campaign.
        const qint32 id = m_projectID;
        if (bolReInitQueued) {
            sendMessage(m_state, nstControl, {qint16(ToServer::DialResetFirstStep), id});
            // Cleared only after the send: if that throws, the first step stays queued for the
            // next OK.
            bolReInitQueued = false;
        }
        QVariantList reset{qint16(ToServer::DialResetByCategory), id};
        for (bool on : m_flags)
            reset << flagValue(on);
        sendMessage(m_state, nstControl, reset);

        // The reset by codes is a message of its own, sent a second after the one by category and
        // left out when no code is chosen.
        QString codes = chosenCrcText();
        if (!codes.isEmpty()) {
            m_wait(OneSecond);
            if (codes.endsWith(QLatin1Char('|')))
                codes.chop(1);
            // The codes travel joined by "|": each reaches the server as a field.
            sendMessage(m_state, nstControl,
                        {qint16(ToServer::DialResetByCrc), id, flagValue(flag(OverrideMaxAttempts)), codes});
        }

        // Reached only when the sends above went through; after a failure there the window stays
        // open.
        if (hide)
            hide();
        m_wait(OneSecond);
        QVariantList refresh{qint16(ToServer::DialResetByCategory), id};
        for (int i = 0; i < 10; ++i)
            refresh << qint16(0);
        sendMessage(m_state, nstControl, refresh);
        sendMessage(m_state, nstMiscApp, {qint16(ToServer::DialResetLastStep), id});
        done = true;
    } catch (...) {
        action.failed();
        logFailure(m_state, QStringLiteral("frmDialUpdate"), QStringLiteral("cmdOK_Click"));
    }
    // Stands after the catch block, so the normal pointer returns after a failure too.
    m_host.setBusyPointer(false);
    return done;
}

// ---- Temporary dial record ----------------------------------------------------------------------

namespace {

// Of the console's sub-system and running, or a child whose parent runs.
bool takesRecords(const ConsoleState& state, const clsProject& campaign)
{
    if (campaign.SubSystemID() != state.subSystemId)
        return false;
    // State 4 is the running one. A campaign in state 2 passes only through its parent: with a
    // parent in state 4 it takes records, and with no parent, or one that is not found, it does
    // not.
    if (campaign.State() == 4)
        return true;
    if (campaign.State() != 2 || campaign.ParentID() == 0)
        return false;
    const clsProject* parent = state.mobjProjects.Find(campaign.ParentID());
    return parent && parent->State() == 4;
}

}  // namespace

bool AddDialRecForm::qualifies(const ConsoleState& state, const clsProject& campaign)
{
    // Authorization counts only in the Authenticate mode; otherwise this gives the same answer as
    // takesRecords.
    if (state.authenticating() && !campaign.Authorized())
        return false;
    return takesRecords(state, campaign);
}

bool AddDialRecForm::CanOpen(ConsoleState& state)
{
    if (state.viewOnly())
        return false;
    bool running = false;
    for (const clsProject& campaign : state.mobjProjects) {
        if (qualifies(state, campaign))
            return true;
        // Remembers a running campaign that failed only for lack of authorization, which selects
        // the notice below.
        running = running || takesRecords(state, campaign);
    }
    // In the Authenticate mode campaigns may run and none be authorized: the
    // notice says so rather than that none runs.
    emit state.noticeRequested(text(running ? 6210 : 6212), true);
    return false;
}

void AddDialRecForm::Load()
{
    const Settings::TempDialRecord stored = Settings::tempDialRecord();
    sourceId = stored.sourceId;
    phoneNumber = stored.phoneNum;
    callData = stored.callData;
    campaigns.clear();
    for (const clsProject& campaign : m_state.mobjProjects)
        if (qualifies(m_state, campaign))
            campaigns.append({campaign.ProjectID(), campaign.ProjectName()});
    // Sorted before the selection is made, because selected is an index into the sorted list. The
    // stable sort keeps equal names in the order of the project list.
    std::stable_sort(campaigns.begin(), campaigns.end(),
                     [](const auto& a, const auto& b) { return a.second.localeAwareCompare(b.second) < 0; });
    // The first campaign is the fallback when the stored one no longer qualifies; -1 means there
    // is none to choose.
    selected = campaigns.isEmpty() ? -1 : 0;
    for (int i = 0; i < campaigns.size(); ++i)
        if (QString::number(campaigns.at(i).first) == stored.projectId.trimmed())
            selected = i;
}

bool AddDialRecForm::OK(qint32 projectID, const QString& source, const QString& phone, const QString& data)
{
    ActionScope action(m_state, Actions::Command::TempDialRecord, campaignTarget(m_state, projectID));
    action.setDetail(phone);
    if (m_state.viewOnly()) {
        action.refused(ActionRules::viewOnly());
        return false;
    }
    try {
        // Stored before the send, so the entries are offered again by Load even when the send
        // fails.
        Settings::setTempDialRecord({QString::number(projectID), source, phone, data});
        // Every text field keeps the message's shape: its "|" travels as "%7C".
        sendMessage(m_state, nstControl,
                    {qint16(ToServer::TemporaryRecord), projectID, escapePipes(source), escapePipes(phone),
                     QLatin1Char('^') + escapePipes(data.left(CallDataMaxLength))});
        return true;
    } catch (...) {
        action.failed();
        logFailure(m_state, QStringLiteral("frmAddDialRec"), QStringLiteral("cmdOK_Click"));
        return false;
    }
}

// ---- Do not call --------------------------------------------------------------------------------

bool AddDncForm::CanOpen(const ConsoleState& state)
{
    return !state.viewOnly();
}

void AddDncForm::Load()
{
    types.clear();
    try {
        const QStringList reply =
            sendCommand(m_state, nstAgentServer, {qint16(ToServer::DoNotCallTypes), quint8(m_state.subSystemId)});
        for (qsizetype i = 0; i + 2 <= reply.size(); i += 2) {
            bool numeric = false;
            const qint32 number = reply.at(i).trimmed().toInt(&numeric);
            if (!numeric)
                continue;
            // A repeated number keeps its first name: the reply 1, Home, x, Other, 1, Work leaves
            // only 1 with Home, as x is no number.
            if (std::any_of(types.cbegin(), types.cend(), [&](const auto& t) { return t.first == number; }))
                continue;
            types.append({number, reply.at(i + 1)});
        }
    } catch (...) {
        // The list was emptied first, so after a failed request okEnabled stays false and nothing
        // can be sent without a type.
        logFailure(m_state, QStringLiteral("frmAddDNC"), QStringLiteral("Form_Load"));
    }
}

bool AddDncForm::okEnabled(const QString& phoneNumber) const
{
    // At least seven characters are needed, whatever they are; digits are not checked.
    return phoneNumber.size() > 6 && !types.isEmpty();
}

bool AddDncForm::OK(const QString& phoneNumber, qint32 type, const QString& reason)
{
    // Tested again here, before the ActionScope exists, so an incomplete entry opens no action.
    if (!okEnabled(phoneNumber))
        return false;
    ActionScope action(m_state, Actions::Command::DoNotCall, {Actions::TargetKind::Phone, phoneNumber, {}, {}, {}});
    for (const auto& [number, name] : types)
        if (number == type)
            action.setDetail(name);
    if (m_state.viewOnly()) {
        action.refused(ActionRules::viewOnly());
        return false;
    }
    try {
        sendMessage(m_state, nstAgentServer,
                    {qint16(ToServer::AddDoNotCall), escapePipes(phoneNumber), qint16(0), type, escapePipes(reason)});
        return true;
    } catch (...) {
        action.failed();
        logFailure(m_state, QStringLiteral("frmAddDNC"), QStringLiteral("cmdOK_Click"));
        return false;
    }
}

}  // namespace DialMaintenance
