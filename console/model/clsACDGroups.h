#pragma once

#include "KeyedList.h"
#include "base/ModelTypes.h"

#include <memory>

// One ACD group of a campaign with its queue statistics (times in seconds).
class clsACDGroup
{
public:
    static constexpr const char* ClassName = "clsACDGroup";

    MODEL_I32(ACDGroupID)             // group ID; the collection key
    MODEL_TEXT(Name)                  // display name (ten leading blanks unless the ID is negative)
    MODEL_I32(Offered)                // calls offered to the group
    MODEL_I16(InQueue)                // calls waiting now
    MODEL_I32(Transferred)            // calls transferred to an agent
    MODEL_I32(TimedOut)               // calls that timed out
    MODEL_I32(OptedOut)               // callers who left by choice
    MODEL_I32(Abandoned)              // callers who hung up while waiting
    MODEL_I32(Diverted)               // calls diverted elsewhere
    MODEL_I32(OverServiceTime)        // calls that waited longer than ServiceTime
    MODEL_I16(ServiceTime)            // the service-level target time
    MODEL_I32(AllQueueTime)           // total time in queue of all offered calls
    MODEL_I32(TransferredQueueTime)   // total time in queue of the transferred calls
    MODEL_I32(ExcessQueueTime)        // total time in queue beyond the service time
    MODEL_I16(MaxTimeInQueue)         // longest time in queue
    MODEL_I32(StaffedAgents)          // agents staffing the group, recounted by the refresh tick
    MODEL_TEXT(ServiceLevelString)    // met percentage "/" service time, e.g. "85/20"

public:
    // Offered - Diverted - OverServiceTime (Overflow outside 32 bits).
    qint32 MetServiceLevel() const;
    // OverServiceTime / Offered; 0 when Offered is not greater than 0.
    float DelayedRate() const;
    // 1 - DelayedRate (so 1 when Offered is 0).
    float MetServiceLevelRate() const;
    // Abandoned / Offered; 0 when Offered is not greater than 0.
    float AbandonedRate() const;
    // TransferredQueueTime / Transferred rounded half to even; 0 when Transferred is 0.
    // Overflow when the quotient does not fit 16 bits (likewise AET, AvgTimeInQueue).
    qint16 ASA() const;
    // ExcessQueueTime / Offered rounded; 0 when Offered is 0.
    qint16 AET() const;
    // AllQueueTime / Offered rounded; 0 when Offered is 0.
    qint16 AvgTimeInQueue() const;

    // Adds 1 to StaffedAgents.
    void IncStaffedAgents();

    // The text the campaign updates store in ServiceLevelString:
    // MetServiceLevelRate x 100 as a whole number (halves away from zero, as the
    // "0" number format rounds), "/", ServiceTime. A rate of 0.853 with
    // ServiceTime 20 gives "85/20".
    QString ComposeServiceLevelString() const;
};

// The ACD groups of one campaign, keyed by the decimal text of ACDGroupID.
// Missing keys: Item returns none; Remove fails (MissingKey).
class clsACDGroups
{
public:
    // Adds under the key of ACDGroupID; a duplicate throws DuplicateKey.
    clsACDGroup& Add(std::unique_ptr<clsACDGroup> group);
    // The group under `key`, or nullptr.
    clsACDGroup* Item(const QString& key) const { return Item(QStringView(key)); }
    clsACDGroup* Item(QStringView key) const;
    // The group with this ID, or nullptr.
    clsACDGroup* Find(qint32 id) const { return m_items.find(id); }
    // The group at a 0-based position in collection order, or nullptr.
    clsACDGroup* At(qsizetype position) const { return m_items.at(position); }
    // Removes the entry; a missing key throws MissingKey.
    void Remove(const QString& key);
    qint32 Count() const { return qint32(m_items.size()); }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    KeyedList<clsACDGroup> m_items;
};
