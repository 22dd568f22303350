#pragma once

#include "clsProjectSessions.h"
#include "base/Clock.h"
#include "base/ModelTypes.h"

// One agent: identity, current status and since when, team, line, secondary
// campaign, ACD groups and the agent's campaign sessions. The same record
// holds the logged-in supervisor's own user data (SecurityLevel to
// SkillValue2, filled only by the security log-in).
class clsAgent
{
public:
    static constexpr const char* ClassName = "clsAgent";

    // `clock` gives the server time for StatusStart and TimeInStatus; it must
    // outlive the agent.
    explicit clsAgent(const Clock& clock = Clock::shared()) : m_clock(&clock) {}
    clsAgent(const clsAgent&) = delete;
    clsAgent& operator=(const clsAgent&) = delete;

    MODEL_I32(AgentID)          // agent ID; the collection key
    MODEL_BYTE(SSID)            // sub-system of the agent
    MODEL_TEXT(Login)           // log-in name
    MODEL_TEXT(FirstName)       // first name
    MODEL_TEXT(LastName)        // last name
    MODEL_TEXT(StatusString)    // status text as sent by the server ("Ready", "Talking", ...)
    MODEL_TEXT(Team)            // team name
    MODEL_TEXT(Shift)           // shift name
    MODEL_I32(RoomNum)          // room number
    MODEL_I16(Line)             // telephone line of the agent
    MODEL_I32(SecondaryID)      // secondary campaign's ID; 0 for none
    MODEL_TEXT(SecondaryName)   // secondary campaign's name
    MODEL_TEXT(Extension)       // telephone extension
    MODEL_TEXT(ACDString)       // ACD group IDs the agent staffs, joined by ";"; empty for none
    MODEL_I32(SessionID)        // log-in session of the user
    MODEL_TEXT(VMBox)           // voice mail box
    MODEL_BOOL(AllowDial)       // the user may dial
    MODEL_BOOL(AllowMsg)        // the user may send messages
    MODEL_BOOL(AllowRec)        // the user may record
    MODEL_I32(SkillValue1)      // user skill value 1
    MODEL_I32(SkillValue2)      // user skill value 2

public:
    // Status code: 0 logged off, 1 not ready, 2 ready, 3 talking, 7 wrapping
    // up, 8 to 11 on a break. Assigning a different code also sets
    // StatusStart to the server's current time; the same code changes nothing.
    qint32 Status() const { return m_Status; }
    void setStatus(qint64 status);
    // Assigns the code alone, StatusStart untouched: for an agent being built
    // from a record, whose StatusStart is set after it.
    void initStatus(qint64 status);

    // User security level 0 to 3. Below 0 throws 0x800403E8, above 3 throws
    // 0x800403E9; the old level stays in both cases.
    qint32 SecurityLevel() const { return m_SecurityLevel; }
    void setSecurityLevel(qint64 level);

    // Seconds in the current status by the server clock: 0 when 24 or more
    // calendar hour boundaries lie between StatusStart and now, and 0 when
    // StatusStart is in the future. Never negative, never fails.
    qint32 TimeInStatus() const { return TimeInStatusAt(m_clock->serverNow()); }
    // The same for a given server time (one reading shared by a whole sort).
    qint32 TimeInStatusAt(const QDateTime& serverNow) const;
    // The same for a server time given as its SerialDate::wallMSecs: the
    // refresh tick converts the server time once for every agent.
    qint32 TimeInStatusAtWall(qint64 serverWallMSecs) const;

    // Server time at which the current status began.
    QDateTime StatusStart() const { return m_StatusStart; }
    void setStatusStart(const QDateTime& when);

    // The agent's campaign sessions (created with the agent).
    clsParentSessions& ParentSessions() { return m_ParentSessions; }
    const clsParentSessions& ParentSessions() const { return m_ParentSessions; }

    // The clock the agent reads.
    const Clock& clock() const { return *m_clock; }

    // Asks the memory for the agent's object, then (once that is there) for
    // its master session: a pass over thousands of agents, objects of their
    // own apart on the heap, waits on each in turn unless they are asked for
    // a few agents ahead. Hints only: nothing is read or changed.
    void prefetch() const
    {
        for (size_t at = 0; at < sizeof(*this); at += 64)
            __builtin_prefetch(reinterpret_cast<const char*>(this) + at);
    }
    void prefetchSession() const
    {
        const clsProjectSession& session = ParentSessions().MasterParentSession();
        for (size_t at = 0; at < sizeof(session); at += 64)
            __builtin_prefetch(reinterpret_cast<const char*>(&session) + at);
    }
    // Then (once both are there) the characters of the texts the refresh
    // tick reads: the name key, the status, the ACD groups and the campaign.
    void prefetchTexts() const
    {
        __builtin_prefetch(m_sortName.constData());
        __builtin_prefetch(m_StatusString.constData());
        __builtin_prefetch(m_ACDString.constData());
        ParentSessions().MasterParentSession().prefetchTexts();
    }

    // Changes whenever a property of the agent is written (Model::written);
    // its sessions keep their own.
    quint64 Revision() const { return m_revision; }
    void markWritten() { m_revision = Model::nextRevision(); }

    // "LastName, FirstName", the agent lists' name key: made again only after
    // a write, not on every sort.
    const QString& SortName() const
    {
        if (m_sortNameRevision != m_revision) {
            m_sortName = LastName() + QStringLiteral(", ") + FirstName();
            m_sortNameRevision = m_revision;
        }
        return m_sortName;
    }

private:
    const Clock* m_clock;
    quint64 m_revision = 0;
    mutable QString m_sortName;
    mutable quint64 m_sortNameRevision = ~quint64(0);  // never a revision: none made yet
    qint32 m_Status = 0;
    qint32 m_SecurityLevel = 0;
    QDateTime m_StatusStart = SerialDate::zero();
    // SerialDate::wallMSecs of m_StatusStart, worked out when it is set.
    qint64 m_statusStartWall = 0;
    clsParentSessions m_ParentSessions;
};
