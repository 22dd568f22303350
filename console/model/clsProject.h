#pragma once

#include "clsACDGroups.h"
#include "base/ModelTypes.h"

#include <QList>

#include <vector>

// The child campaigns of a parent: child IDs in link order, each under the
// key that is the decimal text of the ID.
class clsChildren
{
public:
    // Appends a child ID; an ID already present throws DuplicateKey.
    void Add(qint32 childID);
    // Whether the ID is present.
    bool Exists(qint32 childID) const;
    // Removes the entry under `key`; a missing key throws MissingKey.
    void Remove(const QString& key);
    // Removes the ID when present; returns whether it was.
    bool RemoveID(qint32 childID);
    qint32 Count() const { return qint32(m_ids.size()); }
    // The child ID at a 0-based position.
    qint32 At(qsizetype position) const { return m_ids.at(size_t(position)); }
    // A copy of the IDs in order.
    std::vector<qint32> IDs() const { return m_ids; }

    auto begin() const { return m_ids.cbegin(); }
    auto end() const { return m_ids.cend(); }

private:
    std::vector<qint32> m_ids;
};

// One dialing campaign as the server reports it: identity, traffic counters,
// queue and agent figures, dial-table counts and the derived statistics.
// A passive record: every derived statistic is computed on each read, and
// every ratio returns 0 instead of dividing by a denominator that is not > 0.
class clsProject
{
public:
    static constexpr const char* ClassName = "clsProject";

    clsProject() = default;
    clsProject(const clsProject&) = delete;
    clsProject& operator=(const clsProject&) = delete;

    // Identity and structure
    MODEL_I32(ProjectID)            // campaign ID given by the server; the collection key
    MODEL_TEXT(ProjectName)         // campaign name
    MODEL_I32(ProjectType)          // 0 Predictive, 1 Non-Predictive, 2 IVR, 3 Bridge, 4-7 the same with People/AnsMach, 8 Preview
    MODEL_BOOL(Active)              // the campaign is active on the server
    MODEL_BYTE(SubSystemID)         // sub-system (dialing server) of the campaign
    MODEL_BOOL(Authorized)          // the logged-in supervisor may act on the campaign
    MODEL_I32(State)                // 0 not loaded, 1 loaded, 2 child, 3 stopped, 4 running, 5 running (flashing), 6 paused
    MODEL_I32(ParentID)             // parent campaign's ID; 0 when not a child
    MODEL_I32(NextChildID)          // campaign that follows this one among its parent's children; 0 when none

    // Outbound and inbound traffic (campaign statistics)
    MODEL_I32(Outbounds)            // outbound calls placed
    MODEL_SINGLE(OPM)               // outbound calls per minute
    MODEL_I32(Connects)             // outbound calls that connected
    MODEL_I32(InIVR)                // calls in an IVR
    MODEL_I32(WithAgent)            // calls with an agent
    MODEL_I32(OnHold)               // calls on hold
    MODEL_I32(Bridged)              // bridged calls
    MODEL_I32(Drops)                // dropped calls
    MODEL_I32(Inbounds)             // inbound calls received
    MODEL_SINGLE(IPM)               // inbound calls per minute
    MODEL_I32(Contacts)             // calls whose result counts as a contact
    MODEL_I32(Successes)            // calls whose result counts as a success
    MODEL_SINGLE(ManHours)          // agent hours worked on the campaign
    MODEL_TEXT(Revenue)             // revenue as the server sends it (decimal number as text)
    MODEL_TEXT(Quota)               // quota goal, shown as is
    MODEL_TEXT(QuotaAchieved)       // quota achieved, shown as is
    MODEL_TEXT(QuotaGoalPct)        // quota percentage, shown as is
    MODEL_I32(ServiceLevel)         // service level figure sent with the statistics

    // Queue statistics (from the campaign-total ACD group; seconds)
    MODEL_I16(InQueue)              // calls waiting in the ACD queue
    MODEL_I16(InLinkQueue)          // calls waiting in the link queue
    MODEL_I32(Offered)              // calls offered to the queue
    MODEL_I32(Staffed)              // agents staffing the queue
    MODEL_I32(AvgQueue)             // average time in queue
    MODEL_I32(MaxQueue)             // longest time in queue
    MODEL_I32(Delayed)              // calls answered later than the service time
    MODEL_I32(Answered)             // calls transferred to an agent
    MODEL_I32(TimedOut)             // calls that timed out in the queue
    MODEL_I32(OptedOut)             // callers who left the queue by choice
    MODEL_I32(Abandons)             // callers who hung up in the queue
    MODEL_I32(Diverted)             // calls diverted elsewhere
    MODEL_I32(ASA)                  // average speed of answer
    MODEL_I32(AET)                  // average excess queue time
    MODEL_TEXT(ServiceLevelString)  // met percentage "/" service time, e.g. "85/20"

    // Agent counts (rebuilt by every refresh tick)
    MODEL_I16(Agents)               // agents counted
    MODEL_I16(Ready)                // of them ready (status 2)
    MODEL_I16(Talking)              // talking (status 3)
    MODEL_I16(Wrapping)             // wrapping up (status 7)
    MODEL_I16(NotReady)             // not ready (status 1)
    MODEL_I16(OnBreak)              // on a break (statuses 8 to 11)
    MODEL_I32(AvgTalk)              // mean master-session AvgTalk of the counted agents, seconds
    MODEL_I32(AvgWait)              // mean master-session AvgWait of the counted agents, seconds
    MODEL_I32(MaxWait)              // longest TimeInStatus among the ready agents, seconds

    // Dial table counts (Alt: the records' alternate numbers)
    MODEL_I32(Eligible)             // records eligible for dialing
    MODEL_I32(EligibleAlt)
    MODEL_I32(NotCalled)            // records not yet called
    MODEL_I32(NotCalledAlt)
    MODEL_I32(CalledAlt)            // alternate numbers already called
    MODEL_I32(CBToday)              // records with a callback due today
    MODEL_I32(CBTodayAlt)
    MODEL_I32(CBBeyond)             // records with a callback due after today
    MODEL_I32(CBBeyondAlt)
    MODEL_DATE(LastImported)        // when records were last imported

public:
    // Records already called; a negative value is stored as 0.
    qint32 Called() const { return m_Called; }
    void setCalled(qint64 v);
    // Records being called now; a negative value is stored as 0.
    qint32 Calling() const { return m_Calling; }
    void setCalling(qint64 v);

    // The child campaigns' IDs (never replaced).
    clsChildren& Children() { return m_Children; }
    const clsChildren& Children() const { return m_Children; }
    // The campaign's ACD groups (never replaced).
    clsACDGroups& ACDGroups() { return m_ACDGroups; }
    const clsACDGroups& ACDGroups() const { return m_ACDGroups; }

    // Derived statistics. The two totals throw Overflow when the sum does not
    // fit 32 bits; the ratios are computed in double and returned as single.
    qint32 TotalCalls() const;         // Outbounds + Inbounds
    qint32 TotalDialRecords() const;   // NotCalled + Called + CBToday + CBBeyond + Calling + the four Alt counts (not Eligible)
    float ConnectionRate() const;      // Connects / Outbounds
    float ContactRate() const;         // Contacts / (Outbounds + Inbounds)
    float ConversionRate() const;      // Successes / Contacts
    float DropPct() const;             // Drops / Connects
    float AbandonedPct() const;        // Abandons / Offered
    float DelayedPct() const;          // Delayed / Offered
    float Penetration() const;         // (Called + CalledAlt) / TotalDialRecords
    float CPH() const;                 // Contacts / ManHours
    float SPH() const;                 // Successes / ManHours
    // Revenue / ManHours as currency; 0 when ManHours is not > 0 (tested before
    // Revenue is read). A Revenue that is not a number throws TypeMismatch.
    Currency RPH() const;
    // Revenue / Successes as currency; 0 when Successes is not > 0; as RPH otherwise.
    Currency AvgRevenue() const;

    // Clears the agent counts (Agents to MaxWait) and every ACD group's
    // StaffedAgents before the refresh tick counts the agents again.
    void ReInitAgentStats();

private:
    qint32 m_Called = 0;
    qint32 m_Calling = 0;
    clsChildren m_Children;
    clsACDGroups m_ACDGroups;
};
