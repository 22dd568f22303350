#pragma once

#include "clsAgent.h"
#include "KeyedList.h"

#include <QStringList>

#include <memory>

// A list of agents (the main window's mobjActiveAgents and mobjInactiveAgents)
// keyed by the decimal text of AgentID and kept in display order: sorted by
// the column named SortField, ascending or descending, stable. Item and
// Remove ignore a missing key; Add with a duplicate ID throws DuplicateKey.
class clsAgents
{
public:
    static constexpr const char* ClassName = "clsAgents";

    // `clock` gives the server time the sort reads TimeInStatus with.
    explicit clsAgents(const Clock& clock = Clock::shared());

    // Appends under the key of AgentID, without re-sorting.
    clsAgent& Add(std::unique_ptr<clsAgent> agent);
    // The agent under the key text, or nullptr.
    clsAgent* Item(const QString& key) const;
    // The agent with this ID, or nullptr.
    clsAgent* Find(qint32 agentID) const { return m_items.find(agentID); }
    // The agent at a 0-based position in display order, or nullptr.
    clsAgent* At(qsizetype position) const { return m_items.at(position); }
    // Removes the entry; a missing key is ignored.
    void Remove(const QString& key);
    // Removes the agent with this ID and hands it over (to move it to the other
    // list); nullptr when missing.
    std::unique_ptr<clsAgent> Take(qint32 agentID) { return m_items.take(agentID); }
    qint32 Count() const { return qint32(m_items.size()); }

    // Caption of the sort column (texts 6403 to 6462 in the current language);
    // empty at start. A different text is stored and re-sorts the list.
    const QString& SortField() const { return m_SortField; }
    void setSortField(const QString& caption);

    // 0 ascending, any other value descending; 0 at start. A different value
    // is stored and re-sorts the list.
    qint32 SortOrder() const { return m_SortOrder; }
    void setSortOrder(qint64 order);

    // For each grid column (from 0), the number of the field it shows, as
    // text; "0" to "64" at start. Assigning stores a copy without re-sorting.
    const QStringList& FormatString() const { return m_FormatString; }
    void setFormatString(const QStringList& fields) { m_FormatString = fields; }

    // Puts the agents in sort order: a stable sort by the key of SortField
    // (its caption matched against the current language's captions), reading
    // every key once, TimeInStatus at one reading of the clock. Equal keys keep
    // their relative order; an unknown caption leaves the order unchanged.
    // Every entry is keyed again by its current AgentID (DuplicateKey, and no
    // change, when two agents now share an ID). O(n log n).
    void ResortCollection();

    // The same order built the long way: the insertion sort that walks the
    // sorted part from the front for every agent, reading both keys (and the
    // clock) at every comparison. O(n^2); the reference for tests and benchmarks.
    void ResortCollectionByInsertion();

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    // Applies a new order (positions in the current order) and new keys.
    void applyOrder(const std::vector<qsizetype>& order);

    const Clock* m_clock;
    KeyedList<clsAgent> m_items;
    QString m_SortField;
    qint32 m_SortOrder = 0;
    QStringList m_FormatString;
};
