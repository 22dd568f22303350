#pragma once

#include "state/ActionLog.h"

#include "views/ListModel.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>

class ConsoleState;
class clsCallBack;

// The callback repair window frmCallbacks ("Fix Call Backs") without its
// window: the lists of broken callbacks, agents and campaigns, the callback
// shown, its take-over ("Fix", command 141 to the AgentServer) and the five
// repairs. Every repair ends by removing the old callback (80 on route 5); a
// new one goes out as 81 with the callback text. Only one supervisor wins a
// take-over; the winner tells the others (80 on route 0) to drop it.
//
// The window shows the lists (ListModel), mirrors the options and the boxes
// the supervisor changes into this object, and re-reads everything on
// changed(); hideRequested() asks it to hide.
class CallbackRepair : public QObject
{
    Q_OBJECT
public:
    enum class Action { ChangeAgent, MakePublic, Postpone, Delete, Retry };
    enum class PostponeBy { Minutes, DateTime };

    static constexpr int MaxMinutes = 120;
    static constexpr int MinutesStep = 5;
    static constexpr int DefaultMinutes = 15;
    // Seconds between now and the time a repaired callback is due.
    static constexpr int RepairDelaySeconds = 90;

    explicit CallbackRepair(ConsoleState& state, QObject* parent = nullptr);
    ~CallbackRepair() override;

    // --- Texts -----------------------------------------------------------------------------------
    // The phone number as the list shows it: blanks trimmed; ten characters
    // as (ddd)ddd-dddd, any other length unchanged.
    static QString PhoneText(const QString& phone);
    // The call data as the box shows it: the part before the first tab
    // (without a leading "1") as the first line, then the text after the
    // first "^" with every further "^" starting a line.
    static QString CallDataText(const QString& callData);
    // The status lines of a private and a public callback.
    static QString PrivateStatusLine(const QString& agentName, const QDateTime& due);
    static QString PublicStatusLine(qint32 projectID, const QString& projectName, const QDateTime& due);
    // The action button's caption for an action ("&Chg Agent", ...).
    static QString ActionCaption(Action action);
    // The minutes a scroll position gives (position 0 is 120 minutes).
    static int MinutesFromScroll(int position) { return MaxMinutes - position; }

    // --- Lists -------------------------------------------------------------------------------------
    ListModel& callbackList() { return m_callbackList; }
    ListModel& agentList() { return m_agentList; }
    ListModel& campaignList() { return m_campaignList; }
    const ListModel& callbackList() const { return m_callbackList; }
    const ListModel& agentList() const { return m_agentList; }
    const ListModel& campaignList() const { return m_campaignList; }

    // --- Entry points ---------------------------------------------------------------------------
    // The window loads: campaigns, agents, pickers at now, "Fix" shown, the
    // action frame hidden, "Change agent:" and "Reschedule call in" chosen,
    // the callbacks listed and the first selected, 15 minutes, and the
    // server clock offset taken.
    void Load();
    bool loaded() const { return m_loaded; }
    // Lists the callbacks not listed yet and switches the status panels.
    void PopulateCallbacks();
    // The agents of the active agent grid, by its "Name" and "Agent ID" columns.
    void PopulateAgents();
    // The campaigns of the console's sub-system, in collection order.
    void PopulateCampaigns();
    // The server says the callback is gone.
    void CleanCallback(qint32 callBackID);

    // --- Gestures -------------------------------------------------------------------------------------
    // A callback item selected in the list (-1: none).
    void SelectCallback(int index);
    // "Fix": takes the selected callback over. Returns whether it was won.
    bool Fix();
    // The action button.
    void Act();
    // "Refresh": the campaign and agent lists again.
    void Refresh();
    // The Close button or the close box: refused (false) while the shown
    // callback is taken over; otherwise the status line is cleared.
    bool Close();

    void setAction(Action action);
    Action action() const { return m_action; }
    void setPostponeBy(PostponeBy by);
    PostponeBy postponeBy() const { return m_postponeBy; }
    // Minutes from 0 to 120 in steps of 5; other values go to the nearest step.
    void setMinutes(int minutes);
    int minutes() const { return m_minutes; }
    void setPostponeDate(const QDate& date) { m_postponeDate = date; }
    void setPostponeTime(const QTime& time) { m_postponeTime = time; }
    QDate postponeDate() const { return m_postponeDate; }
    QTime postponeTime() const { return m_postponeTime; }
    QDate earliestDate() const { return m_earliestDate; }
    void setNotes(const QString& notes) { m_notes = notes; }

    // --- What the window shows -------------------------------------------------------------------------
    const QString& callDataText() const { return m_callData; }
    const QString& notes() const { return m_notes; }
    const QString& statusLine() const { return m_status; }
    const QString& frameCaption() const { return m_frameCaption; }
    bool fixVisible() const { return !takenOver(); }
    bool actionFrameVisible() const { return takenOver(); }
    bool closeEnabled() const { return m_closeEnabled; }
    bool callbackListEnabled() const { return m_listEnabled; }
    QString actionCaption() const { return ActionCaption(m_action); }
    bool actionEnabled() const;
    bool refreshEnabled() const { return m_action == Action::ChangeAgent || m_action == Action::MakePublic; }
    bool agentListEnabled() const { return m_action == Action::ChangeAgent; }
    bool campaignListEnabled() const { return m_action == Action::MakePublic; }
    bool postponeOptionsEnabled() const { return m_action == Action::Postpone; }
    bool minutesEnabled() const { return postponeOptionsEnabled() && m_postponeBy == PostponeBy::Minutes; }
    bool dateTimeEnabled() const { return postponeOptionsEnabled() && m_postponeBy == PostponeBy::DateTime; }

    // The callback shown (mobjCurCallback), or nullptr.
    const clsCallBack* current() const { return m_current.get(); }
    // The shown callback is taken over by this supervisor.
    bool takenOver() const;
    qint32 clockOffset() const { return m_offset; }

signals:
    void changed();
    void hideRequested();

private:
    // The current callback (or the selected item) as the action log names it.
    Actions::Target callbackTarget() const;
    qint32 selectedCallbackID() const;
    void forgetCurrent();
    void setClaimed(bool claimed);
    void setStatus(const QString& status);
    QDateTime serverTime(qint64 seconds) const;
    bool carryOut();
    void send81(const clsCallBack& callback);
    void send80(qint32 callBackID);
    void logFailure(const char* place);

    ConsoleState& m_state;
    ListModel m_callbackList;
    ListModel m_agentList;
    ListModel m_campaignList;
    std::unique_ptr<clsCallBack> m_current;
    Action m_action = Action::ChangeAgent;
    PostponeBy m_postponeBy = PostponeBy::Minutes;
    int m_minutes = DefaultMinutes;
    QDate m_postponeDate;
    QTime m_postponeTime;
    QDate m_earliestDate;
    QString m_callData;
    QString m_notes;
    QString m_status;
    QString m_frameCaption;
    qint32 m_offset = 0;
    bool m_closeEnabled = true;
    bool m_listEnabled = true;
    bool m_loaded = false;
};
