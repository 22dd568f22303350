#pragma once

#include "base/ModelTypes.h"

// The goals the campaign sets for one agent session (whole numbers as sent).
class clsGoal
{
public:
    static constexpr const char* ClassName = "clsGoal";

    MODEL_I16(ContactRate)          // contact rate goal
    MODEL_I16(ConversionRate)       // conversion rate goal
    MODEL_I16(ContactsPerHour)      // contacts per hour goal
    MODEL_I16(SuccessPerHour)       // successes per hour goal
    MODEL_CURRENCY(RevenuePerHour)  // revenue per hour goal
    MODEL_CURRENCY(AvgRevenue)      // average revenue goal; 0 when the record does not carry it
    MODEL_I16(AvgTalkTime)          // average talk time goal, seconds
    MODEL_I16(AvgWrapTime)          // average wrap time goal, seconds

public:
    // Changes whenever a goal is written (Model::written).
    quint64 Revision() const { return m_revision; }
    void markWritten() { m_revision = Model::nextRevision(); }

private:
    quint64 m_revision = 0;
};

// One campaign session of an agent as the server reports it: the agent's
// overall (master) session, a parent campaign's session, or a campaign
// session within a parent. Times in seconds unless stated.
class clsProjectSession
{
public:
    static constexpr const char* ClassName = "clsProjectSession";

    MODEL_I32(ProjectSessionID)     // the server's session ID
    MODEL_I32(AgentID)              // the agent
    MODEL_I32(ParentID)             // parent campaign; on the master session the campaign the agent counts in (0 none)
    MODEL_I32(ProjectID)            // campaign of the session; the key within its group
    MODEL_TEXT(ProjectName)         // campaign name
    MODEL_DATE(SessionStart)        // when the session began
    MODEL_DATE(SessionEnd)          // when the session ended
    MODEL_I32(SessionType)          // 2 master session, 1 parent campaign session, 0 campaign session
    MODEL_I16(NumCalls)             // calls handled
    MODEL_I16(NumContacts)          // calls counted as contacts
    MODEL_I16(NumSuccess)           // calls counted as successes
    MODEL_I16(NumIB)                // inbound calls
    MODEL_I16(NumOB)                // outbound calls
    MODEL_I16(NumPV)                // preview calls
    MODEL_I16(NumAG)                // agent-generated calls
    MODEL_I16(NumCB)                // callback calls
    MODEL_I16(NumEIN)               // shown as E-In
    MODEL_I16(NumEOUT)              // shown as E-Out
    MODEL_I16(NumFaxIN)             // faxes in
    MODEL_I16(NumFaxOUT)            // faxes out
    MODEL_I32(ManSeconds)           // logged-on time, seconds
    MODEL_SINGLE(ManHours)          // logged-on time, hours
    MODEL_SINGLE(TalkTime)          // time talking
    MODEL_SINGLE(WrapTime)          // time wrapping up
    MODEL_SINGLE(WaitTime)          // time ready and waiting
    MODEL_SINGLE(DeadTime)          // time not ready ("Not Ready Time")
    MODEL_SINGLE(HoldTime)          // time with a call on hold
    MODEL_SINGLE(PreviewTime)       // time previewing records
    MODEL_SINGLE(ComposeTime)       // time composing
    MODEL_SINGLE(CombinedBreakTime) // total of the break times
    MODEL_SINGLE(BreakTime)         // time on break
    MODEL_SINGLE(MealTime)          // time at meal
    MODEL_SINGLE(MeetingTime)       // time in meetings
    MODEL_SINGLE(OtherTime)         // time in other breaks
    MODEL_SINGLE(AvgTalk)           // average talk time
    MODEL_SINGLE(AvgWrap)           // average wrap time
    MODEL_SINGLE(AvgWait)           // average wait time
    MODEL_SINGLE(AvgDead)           // average not-ready time
    MODEL_SINGLE(AvgPreview)        // average preview time
    MODEL_SINGLE(CallsPH)           // calls per hour
    MODEL_SINGLE(ContactsPH)        // contacts per hour
    MODEL_SINGLE(SuccessesPH)       // successes per hour
    MODEL_SINGLE(ContactRate)       // contact rate as a fraction (0.25 = 25 %)
    MODEL_SINGLE(ConvRate)          // conversion rate as a fraction
    MODEL_CURRENCY(Revenue)         // revenue
    MODEL_CURRENCY(AvgRevenue)      // average revenue
    MODEL_CURRENCY(RevenuePH)       // revenue per hour
    MODEL_BOOL(IsDirty)             // set each time the record is written from the server

public:
    // The goals of this session (a new, empty clsGoal with the session).
    clsGoal& Goal() { return m_Goal; }
    const clsGoal& Goal() const { return m_Goal; }
    // Replaces the goals.
    void setGoal(const clsGoal& goal)
    {
        m_Goal = goal;
        m_Goal.markWritten();
    }

    // Asks the memory for the campaign name's characters (clsAgent::prefetchTexts).
    void prefetchTexts() const { __builtin_prefetch(m_ProjectName.constData()); }

    // Changes whenever a property of the session is written (Model::written);
    // the goals keep their own.
    quint64 Revision() const { return m_revision; }
    void markWritten() { m_revision = Model::nextRevision(); }

private:
    clsGoal m_Goal;
    quint64 m_revision = 0;
};
