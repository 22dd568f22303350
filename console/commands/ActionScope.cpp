/*
 * Records the outcome of a console command through the state's action reporter. A scope opened on
 * the stack becomes the current one, and the static note functions add sent codes, replies and
 * failures to whichever scope is innermost, so the sending code needs no reference to it. The
 * destructor settles the outcome and hands the record over. An outcome set explicitly takes
 * precedence over one derived from the replies. The remaining functions supply rule texts, the
 * confirmation question and campaign targets.
 */
#include "ActionScope.h"

#include "CommandHost.h"
#include "CommandSupport.h"
#include "base/ErrorInfo.h"
#include "base/Texts.h"
#include "state/ConsoleState.h"

#include "LinkwellError.h"

namespace {

// The innermost open scope; every command runs on the user-interface thread.
ActionScope* g_current = nullptr;

}  // namespace

using namespace Actions;

// Scopes nest like a stack: the previous one is remembered here and made current again by the
// destructor, so they must end in reverse order of opening.
ActionScope::ActionScope(ConsoleState& state, Command command, Target target) : m_state(state), m_outer(g_current)
{
    m_record.command = command;
    m_record.target = std::move(target);
    g_current = this;
}

ActionScope::~ActionScope()
{
    // Done before the early returns, so that a cancelled or empty scope also leaves the outer one
    // current.
    g_current = m_outer;
    if (m_cancelled)
        return;
    if (!m_outcomeSet) {
        // Only the last reply counts: 0 gives Succeeded, while 5 gives Rejected with the detail
        // "5".
        if (m_replied) {
            m_record.outcome = m_lastResult == 0 ? Outcome::Succeeded : Outcome::Rejected;
            if (m_lastResult != 0)
                m_record.detail = QString::number(m_lastResult);
        } else if (!m_record.codes.isEmpty()) {
            m_record.outcome = Outcome::Sent;
        } else {
            return;  // nothing was done
        }
    }
    const clsAgent* supervisor = m_state.supervisor();
    m_record.supervisor = supervisor && !supervisor->Login().isEmpty() ? supervisor->Login() : machineUser();
    // An exception leaving a destructor would terminate the program.
    try {
        m_state.actionReporter().record(std::move(m_record));
    } catch (...) {
        // The log never ends a command.
    }
}

void ActionScope::addChange(const QString& field, const QString& before, const QString& after)
{
    m_record.changes.append({field, before, after});
}

void ActionScope::refused(const QString& rule)
{
    m_record.outcome = Outcome::Refused;
    m_record.detail = rule;
    m_outcomeSet = true;
}

// Call it from within a catch block, since it reads the exception being handled.
void ActionScope::failed()
{
    const ErrorInfo info = errorInfo(std::current_exception());
    if (info.number == LinkwellError::DataTimedOut) {
        m_record.outcome = Outcome::NoAnswer;
        m_record.detail.clear();
    } else if (info.number == CommandSupport::NotLive) {
        // Refused at once while the console is not live: a rule, not a failure.
        m_record.outcome = Outcome::Refused;
        m_record.detail = info.description;
    } else {
        m_record.outcome = Outcome::Failed;
        m_record.detail = info.numberAndDescription();
    }
    m_outcomeSet = true;
}

void ActionScope::succeeded()
{
    m_record.outcome = Outcome::Succeeded;
    m_outcomeSet = true;
}

void ActionScope::rejected(int result)
{
    m_record.outcome = Outcome::Rejected;
    m_record.detail = QString::number(result);
    m_outcomeSet = true;
}

void ActionScope::rejected(const QString& answer)
{
    m_record.outcome = Outcome::Rejected;
    m_record.detail = answer;
    m_outcomeSet = true;
}

void ActionScope::noteFailure()
{
    if (g_current)
        g_current->failed();
}

void ActionScope::noteSent(const QVariantList& fields)
{
    if (g_current && !fields.isEmpty())
        g_current->m_record.codes.append(fields.front().toInt());
}

void ActionScope::noteReply(const QStringList& reply)
{
    if (!g_current)
        return;
    bool ok = false;
    const int value = reply.value(0).trimmed().toInt(&ok);
    g_current->m_replied = true;
    // An empty or non-numeric reply becomes -1 and so counts as a rejection.
    g_current->m_lastResult = ok ? value : -1;
}

namespace ActionRules {

QString viewOnly()
{
    return text(7332);
}

QString notAuthorized()
{
    return text(7333);
}

QString denyParameters()
{
    return text(7334);
}

QString denyResetDial()
{
    return text(7335);
}

QString invalidCall(const QString& callID)
{
    return text(7336).arg(callID);
}

QString notNumeric(const QString& value)
{
    return text(7337).arg(value);
}

}  // namespace ActionRules

bool confirmAction(ConsoleState& state, CommandHost* host, const QString& question)
{
    // Without a host, or with confirmations switched off, the action goes ahead unasked.
    if (!host || !state.settings.confirmActions)
        return true;
    return host->confirm(question, text(7321));
}

Target campaignTarget(const ConsoleState& state, qint32 projectID)
{
    Target t{TargetKind::Campaign, QString::number(projectID), {}, {}, {}};
    if (const clsProject* campaign = state.mobjProjects.Find(projectID))
        t.name = campaign->ProjectName();
    return t;
}

Target campaignTarget(const ConsoleState& state, const QString& projectID)
{
    bool ok = false;
    const qint32 id = projectID.trimmed().toInt(&ok);
    if (ok)
        return campaignTarget(state, id);
    // An ID that is not a number is kept as typed, trimmed and without a name.
    return Target{TargetKind::Campaign, projectID.trimmed(), {}, {}, {}};
}

void recordSettingsSaved(ConsoleState& state, const QList<Change>& changes)
{
    ActionScope action(state, Command::SaveSettings, {TargetKind::Settings, {}, {}, {}, {}});
    action.setChanges(changes);
    // No code is sent here, so without an explicit outcome the destructor would record nothing.
    action.succeeded();
}
