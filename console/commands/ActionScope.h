#pragma once

#include "state/ActionLog.h"

#include <QString>
#include <QStringList>

class CommandHost;
class ConsoleState;

// One supervisor command on its way to the action log. A command opens a
// scope when it starts; every message and command it sends through
// CommandSupport is noted in the scope (its code, and a command's reply),
// and when the scope closes, on whatever path the command ends, one record
// goes to the state's action reporter:
//   - an outcome the command set (refused, failed, no answer, succeeded);
//   - else the result of the last reply: 0 succeeded, another number rejected;
//   - else "sent" when messages went out;
//   - else nothing is recorded: the command had nothing to do, or the
//     supervisor answered No.
// Scopes nest: a scope opened while another is open takes the sends until
// it closes.
class ActionScope
{
public:
    ActionScope(ConsoleState& state, Actions::Command command, Actions::Target target = {});
    ~ActionScope();
    ActionScope(const ActionScope&) = delete;
    ActionScope& operator=(const ActionScope&) = delete;

    void setTarget(const Actions::Target& target) { m_record.target = target; }
    Actions::Target& target() { return m_record.target; }
    void setDetail(const QString& detail) { m_record.detail = detail; }
    void addChange(const QString& field, const QString& before, const QString& after);
    void setChanges(const QList<Actions::Change>& changes) { m_record.changes = changes; }

    // A rule of the console stopped the command (the rule's text).
    void refused(const QString& rule);
    // Inside a catch block: the caught failure; a reply that never came
    // reads "no answer", a command refused while the console is not live
    // "refused" with the reason.
    void failed();
    void succeeded();
    void rejected(int result);
    void rejected(const QString& answer);
    // Nothing to record, whatever was noted.
    void cancel() { m_cancelled = true; }

    // What CommandSupport tells the innermost open scope.
    static void noteSent(const QVariantList& fields);
    static void noteReply(const QStringList& reply);
    // Inside a catch block that goes on: the innermost scope failed.
    static void noteFailure();

private:
    ConsoleState& m_state;
    ActionScope* m_outer;
    Actions::Record m_record;
    bool m_outcomeSet = false;
    bool m_replied = false;
    int m_lastResult = 0;
    bool m_cancelled = false;
};

// The refusals of the rules, as the log names them.
namespace ActionRules {
QString viewOnly();          // the View Only security mode
QString notAuthorized();     // Authenticate: the campaign is not authorized
QString denyParameters();    // Deny Change Parameters
QString denyResetDial();     // Deny Resetting of Dial Records
QString invalidCall(const QString& callID);  // not a call ID
QString notNumeric(const QString& value);    // a campaign ID that is not a number
}  // namespace ActionRules

// The question before a command that cannot be undone, with No as the
// default answer; asked only while the ConfirmActions setting is on.
// Returns whether the command goes on.
bool confirmAction(ConsoleState& state, CommandHost* host, const QString& question);

// The target of the campaign with this ID (its name when the console knows it).
Actions::Target campaignTarget(const ConsoleState& state, qint32 projectID);
Actions::Target campaignTarget(const ConsoleState& state, const QString& projectID);

// A saved settings dialog: one record with the settings that changed.
void recordSettingsSaved(ConsoleState& state, const QList<Actions::Change>& changes);
