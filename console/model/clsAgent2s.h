#pragma once

#include "KeyedList.h"
#include "base/ModelTypes.h"

#include <memory>

// A small per-agent record of the ranking list.
class clsAgent2
{
public:
    static constexpr const char* ClassName = "clsAgent2";

    MODEL_TEXT(Name)        // agent name
    MODEL_I32(AgentID)      // agent ID; the collection key
    MODEL_I32(NumCalls)     // calls handled
    MODEL_I32(TalkTime)     // total talk time
    MODEL_I32(WrapTime)     // total wrap time
    MODEL_I32(WaitTime)     // total wait time
    MODEL_I32(DeadTime)     // total not-ready time
    MODEL_I32(BreakTime)    // total break time
    MODEL_I32(AvgTalkTime)  // average talk time
    MODEL_I32(AvgWrapTime)  // average wrap time
    MODEL_I32(AvgWaitTime)  // average wait time

public:
    // DeadTime / NumCalls with the fraction dropped; 0 when NumCalls is 0.
    qint32 AvgDeadTime() const;
};

// The ranking list: clsAgent2 records keyed by the decimal text of AgentID.
// Item returns none for a missing key; Add with a duplicate and Remove with a
// missing key throw ModelError.
class clsAgent2s
{
public:
    // Appends under the key of AgentID; a duplicate throws DuplicateKey.
    clsAgent2& Add(std::unique_ptr<clsAgent2> agent);
    // The record under the key text, or nullptr.
    clsAgent2* Item(const QString& key) const;
    // The record at a 0-based position, or nullptr.
    clsAgent2* At(qsizetype position) const { return m_items.at(position); }
    // Removes the entry; a missing key throws MissingKey.
    void Remove(const QString& key);
    qint32 Count() const { return qint32(m_items.size()); }

    // Stable ascending sorts; every entry keeps its key.
    void SortByTalkTime();   // by AvgTalkTime
    void SortByWrapTime();   // by AvgWrapTime
    void SortByWaitTime();   // by AvgWaitTime
    void SortByDeadTime();   // by AvgDeadTime

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    void sortBy(qint32 (clsAgent2::*key)() const);

    KeyedList<clsAgent2> m_items;
};
