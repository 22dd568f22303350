/*
 * Decodes agent texts from the server and writes them into the agents, sessions and goals of the
 * console state. UpdateAgent3 takes a full record: it filters by campaign and sub-system, finds or
 * creates the agent in the list its status selects, refills the sessions through fillSession, and
 * for a created agent adjusts both lists and their grids. UpdateAgentStatus changes an agent in
 * place, and only one in the active list. The decoded views point into the incoming text, so that
 * text has to stay alive while they are read.
 */
#include "AgentUpdates.h"

#include "CampaignUpdates.h"
#include "base/ErrorInfo.h"
#include "base/ServerDate.h"
#include "base/Trace.h"
#include "model/clsAgents.h"
#include "protocol/AgentRecords.h"
#include "state/ConsoleState.h"

#include <memory>

namespace {

Currency currencyField(const QString& text)
{
    return Currency::fromText(text, "clsProjectSession");
}

Currency currencyField(const protocol::FieldView& field)
{
    if (!field.present())
        Fields::text(field);  // fails as a missing field does
    return Currency::fromText(field.view(), "clsProjectSession");
}

// Tries the conversion itself and takes an exception as "no", so it accepts exactly what
// Currency::fromText accepts with this source name. The converted value is discarded.
bool isNumber(const QString& text)
{
    try {
        Currency::fromText(text, "clsGoal.AvgRevenue");
        return true;
    } catch (...) {
        return false;
    }
}

// A section of an agent record; one the text lacked fails as reading past
// the end of the section list does.
[[noreturn]] void missingSection(const protocol::AgentRecordView& record, int section)
{
    throw ConsoleError(ConsoleError::SubscriptOutOfRange, {},
                       QStringLiteral("Subscript out of range (%1)").arg(record.missingSectionText(section)));
}

// Returns a reference, so the record has to outlive its use. The presence test turns an absent
// section into an error the caller's catch can report.
const protocol::SessionStatsView& masterOf(const protocol::AgentRecordView& record)
{
    if (!record.hasMaster())
        missingSection(record, 1);
    return record.master();
}

const auto& blockOf(const protocol::AgentRecordView& record)
{
    if (!record.hasBlock())
        missingSection(record, 2);
    return record.block();
}

// The dates of one agent record: its sessions share their start and end,
// each text is read once.
class RecordDates
{
public:
    QDateTime parse(const protocol::FieldView& field)
    {
        const QString text = Fields::text(field);
        // A linear search over at most four texts. For the texts A, B, A, C the server date is
        // parsed three times, and the second A comes from the cache.
        for (int i = 0; i < m_count; ++i)
            if (m_texts[i] == text)
                return m_dates[i];
        const QDateTime date = ServerDate::parse(text);
        // Once the slots are full, a further text is parsed at each use and not kept; nothing
        // already held is evicted, so earlier dates still match. If the parse throws, no slot is
        // taken.
        if (m_count < Kept) {
            m_texts[m_count] = text;
            m_dates[m_count++] = date;
        }
        return date;
    }

private:
    static constexpr int Kept = 4;
    QString m_texts[Kept];
    QDateTime m_dates[Kept];
    int m_count = 0;
};

// Converts and writes field by field, so an exception leaves the session with a mix of new and old
// values. The caller passes in the date cache so that all sessions of one record can share it.
void fillSession(clsProjectSession& s, const protocol::SessionStatsView& r, bool withAvgRevenueGoal,
                 RecordDates& dates)
{
    using Fields::toInteger;
    using Fields::toLong;
    using Fields::toSingle;
    const auto currency = [](const protocol::FieldView& f) { return currencyField(f); };

    s.setProjectSessionID(toLong(r.ProjectSessionID));
    s.setAgentID(toLong(r.AgentID));
    s.setParentID(toLong(r.ParentID));
    s.setProjectID(toLong(r.ProjectID));
    s.setProjectName(Fields::text(r.ProjectName));
    s.setSessionStart(dates.parse(r.SessionStart));
    s.setSessionEnd(dates.parse(r.SessionEnd));
    s.setNumCalls(toInteger(r.NumCalls));
    s.setNumContacts(toInteger(r.NumContacts));
    s.setNumSuccess(toInteger(r.NumSuccess));
    s.setNumIB(toInteger(r.NumIB));
    s.setNumOB(toInteger(r.NumOB));
    s.setNumPV(toInteger(r.NumPV));
    s.setNumAG(toInteger(r.NumAG));
    s.setNumCB(toInteger(r.NumCB));
    s.setManSeconds(toLong(r.ManSeconds));
    s.setTalkTime(toSingle(r.TalkTime));
    s.setWrapTime(toSingle(r.WrapTime));
    s.setWaitTime(toSingle(r.WaitTime));
    s.setDeadTime(toSingle(r.DeadTime));
    s.setHoldTime(toSingle(r.HoldTime));
    s.setPreviewTime(toSingle(r.PreviewTime));
    s.setComposeTime(toSingle(r.ComposeTime));
    s.setCombinedBreakTime(toSingle(r.CombinedBreakTime));
    s.setBreakTime(toSingle(r.BreakTime));
    s.setMealTime(toSingle(r.MealTime));
    s.setMeetingTime(toSingle(r.MeetingTime));
    s.setOtherTime(toSingle(r.OtherTime));
    s.setNumEIN(toInteger(r.NumEIN));
    s.setNumEOUT(toInteger(r.NumEOUT));
    s.setNumFaxIN(toInteger(r.NumFaxIN));
    s.setNumFaxOUT(toInteger(r.NumFaxOUT));
    s.setRevenue(currency(r.Revenue));
    s.setManHours(toSingle(r.ManHours));
    s.setContactRate(toSingle(r.ContactRate));
    s.setConvRate(toSingle(r.ConvRate));
    s.setCallsPH(toSingle(r.CallsPH));
    s.setContactsPH(toSingle(r.ContactsPH));
    s.setSuccessesPH(toSingle(r.SuccessesPH));
    s.setRevenuePH(currency(r.RevenuePH));
    s.setAvgRevenue(currency(r.AvgRevenue));
    s.setAvgTalk(toSingle(r.AvgTalk));
    s.setAvgWait(toSingle(r.AvgWait));
    s.setAvgWrap(toSingle(r.AvgWrap));
    s.setAvgDead(toSingle(r.AvgDead));
    s.setAvgPreview(toSingle(r.AvgPreview));
    clsGoal& g = s.Goal();
    g.setContactRate(toInteger(r.GoalContactRate));
    g.setConversionRate(toInteger(r.GoalConversionRate));
    g.setContactsPerHour(toInteger(r.GoalContactsPerHour));
    g.setSuccessPerHour(toInteger(r.GoalSuccessPerHour));
    g.setRevenuePerHour(currency(r.GoalRevenuePerHour));
    g.setAvgTalkTime(toInteger(r.GoalAvgTalkTime));
    g.setAvgWrapTime(toInteger(r.GoalAvgWrapTime));
    // A goal revenue that is absent or not a number leaves the goal's earlier value in place
    // instead of failing the record, unlike the currency fields above.
    if (withAvgRevenueGoal && r.GoalAvgRevenue.present() && isNumber(r.GoalAvgRevenue.text()))
        g.setAvgRevenue(currency(r.GoalAvgRevenue));
    // Reached only when every conversion above has succeeded.
    s.setIsDirty(true);
}

}  // namespace

// Uses a date cache of its own for this one call, so equal start and end texts are still parsed
// once.
void AgentUpdates::FillSession(clsProjectSession& s, const protocol::SessionStatsView& r, bool withAvgRevenueGoal)
{
    RecordDates dates;
    fillSession(s, r, withAvgRevenueGoal, dates);
}

// An agent already in the target list is changed in place, so a failure midway leaves it partly
// updated. A new one is held by `created` until everything is read, so a failure drops it before
// any list or grid sees it.
void AgentUpdates::UpdateAgent3(const QString& text)
{
    if (Trace::instance().isOn())
        trace(QStringLiteral("Begin [frmControl][UpdateAgent3](") + text + QLatin1Char(')'));
    try {
        // Seen in place: `text` outlives the record.
        const protocol::AgentRecordView record = protocol::AgentRecordView::decode(text);
        // Asked for before any agent is looked up, so a record without this section changes
        // nothing. A master campaign of 0 skips the display check.
        const protocol::SessionStatsView& master = masterOf(record);
        const qint32 masterCampaign = Fields::toLong(master.ProjectID);
        if (masterCampaign != 0 && !CampaignUpdates(m_state).CanDisplayCampaign(masterCampaign))
            return;

        const protocol::AgentSectionView& a = record.agent;
        if (Fields::toByte(a.SSID) != m_state.subSystemId)
            return;

        const bool loggedOn = Fields::toLong(a.Status) != 0;
        clsAgents& list = loggedOn ? m_state.mobjActiveAgents : m_state.mobjInactiveAgents;
        clsAgents& other = loggedOn ? m_state.mobjInactiveAgents : m_state.mobjActiveAgents;
        // Only the list matching the new status is searched. An agent going from status 3 to 0 is
        // therefore not found among the inactive ones; a new object is built for it, and the old
        // one is removed from the active list at the end.
        clsAgent* agent = list.Item(Fields::text(a.AgentID));
        std::unique_ptr<clsAgent> created;
        if (!agent) {
            created = std::make_unique<clsAgent>(m_state.clock());
            agent = created.get();
        }

        RecordDates dates;
        agent->setAgentID(Fields::toLong(a.AgentID));
        agent->setSSID(Fields::toByte(a.SSID));
        agent->setLogin(Fields::text(a.Login));
        agent->setFirstName(Fields::text(a.FirstName));
        agent->setLastName(Fields::text(a.LastName));
        // A new agent's StatusStart is set below whatever the code: no clock
        // reading for it.
        if (created)
            agent->initStatus(Fields::toLong(a.Status));
        else
            agent->setStatus(Fields::toLong(a.Status));
        agent->setStatusString(Fields::text(a.StatusString));
        agent->setTeam(Fields::text(a.Team));
        agent->setShift(Fields::text(a.Shift));
        agent->setRoomNum(Fields::toLong(a.RoomNum));
        agent->setLine(Fields::toInteger(a.Line));
        agent->setSecondaryID(Fields::toLong(a.SecondaryID));
        agent->setSecondaryName(Fields::text(a.SecondaryName));
        agent->setExtension(Fields::text(a.Extension));
        // Without a start time the local time stands in for it, and ACDString is not written, so
        // an existing agent keeps its earlier one.
        if (!a.hasStatusStart()) {
            agent->setStatusStart(m_state.clock().localNow());
        } else {
            agent->setStatusStart(dates.parse(a.StatusStart));
            agent->setACDString(Fields::text(a.ACDString));
        }

        clsParentSessions& sessions = agent->ParentSessions();
        // Emptied before the refill so that campaigns the record no longer names do not stay with
        // an existing agent.
        sessions.Clear();
        clsProjectSession& masterSession = sessions.MasterParentSession();
        // The master record is read without its average revenue goal; the parent and child records
        // below are read with it.
        fillSession(masterSession, master, false, dates);
        // Session types set here: 2 for the master session, 1 for a campaign's parent session, 0
        // for a child.
        masterSession.setSessionType(2);

        // A missing campaign block throws here, after the agent's own fields and its master
        // session have been written.
        for (const auto& line : blockOf(record)) {
            const QString parentID = Fields::text(line.parent.ProjectID);
            if (parentID == QLatin1String("0")) {
                // A parent with project "0" gets no session of its own, yet it is still converted
                // in full, so a bad field in it fails the record like any other.
                clsProjectSession unkept;
                fillSession(unkept, line.parent, true, dates);
            } else {
                clsProjectSession& parent = sessions.Item(parentID).ParentSession();
                parent.setSessionType(1);
                fillSession(parent, line.parent, true, dates);
            }
            // Inside this loop `record` is the child's statistics and hides the agent record of
            // the same name. The child is placed by its own ParentID, not by the parent of its
            // line, so children of a "0" parent are handled too.
            for (const protocol::SessionStatsView& record : line.children) {
                clsProjectSession& child =
                    sessions.Item(Fields::text(record.ParentID)).Item(Fields::text(record.ProjectID));
                child.setSessionType(0);
                fillSession(child, record, true, dates);
            }
        }

        if (created) {
            // Taken before the removal, so the other grid is bound again only if the agent really
            // was in that list.
            const int otherCount = other.Count();
            // Ownership passes to the list, but the object stays where it is, so `agent` can still
            // be used below.
            list.Add(std::move(created));
            other.Remove(QString::number(agent->AgentID()));
            AgentGridModel& listGrid = loggedOn ? m_state.grdActiveAgents : m_state.grdInactiveAgents;
            AgentGridModel& otherGrid = loggedOn ? m_state.grdInactiveAgents : m_state.grdActiveAgents;
            if (other.Count() != otherCount)
                otherGrid.bind(&other);
            // A grid already showing this list just takes the added agent; one showing something
            // else has to be bound to the list in full.
            if (listGrid.dataSource() == &list)
                listGrid.agentAppended();
            else
                listGrid.bind(&list);
        }
    } catch (...) {
        const ErrorInfo error = errorInfo(std::current_exception());
        m_state.AddSysMsg(QStringLiteral("Error: UpdateAgent3 - ") + error.numberAndDescription());
        trace(QStringLiteral("Error [frmControl][UpdateAgent3]") + error.numberAndDescription());
        trace(QStringLiteral("Error [frmControl][UpdateAgent3]") + text);
    }
}

// An agent that is not in the active list is passed over without a message. A status of 0 is
// written in place here and does not move the agent; changing lists is the work of UpdateAgent3.
void AgentUpdates::UpdateAgentStatus(const QString& text)
{
    try {
        // Seen in place: the status text outlives its reading.
        const auto f = protocol::decode<protocol::AgentStatusTextView>(text);
        if (Fields::toLong(f.SSID) != m_state.subSystemId)
            return;
        clsAgent* agent = m_state.mobjActiveAgents.Item(Fields::text(f.AgentID));
        if (!agent)
            return;
        agent->setStatus(Fields::toLong(f.Status));
        agent->setStatusString(Fields::text(f.StatusString));
        // Written after setStatus so that the server's start time is the one that stays. A text
        // without it leaves the start time as it stands after setStatus.
        if (f.StatusStart.present())
            agent->setStatusStart(ServerDate::parse(f.StatusStart.text()));
    } catch (...) {
        const ErrorInfo error = errorInfo(std::current_exception());
        m_state.AddSysMsg(QStringLiteral("Error: UpdateAgentStatus"));
        m_state.AddSysMsg(error.numberAndDescription());
    }
}
