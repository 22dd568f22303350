/*
 * Keeps the ranking records in a keyed list and sorts them by one of four averages. The public
 * sorts differ only in the getter they hand to sortBy. That works out an order of positions first
 * and moves the records in a single step at the end.
 */
#include "clsAgent2s.h"

#include <algorithm>
#include <numeric>

qint32 clsAgent2::AvgDeadTime() const
{
    if (m_NumCalls == 0)
        return 0;
    // The division truncates: 100 over 3 calls gives 33. It runs in 64 bits because the smallest
    // 32-bit value divided by -1 does not fit 32.
    return Model::narrow<qint32>(qint64(m_DeadTime) / m_NumCalls, ClassName, "AvgDeadTime");
}

clsAgent2& clsAgent2s::Add(std::unique_ptr<clsAgent2> agent)
{
    Model::requireObject(agent, "clsAgent2s.Add");
    const qint32 key = agent->AgentID();
    clsAgent2* added = m_items.append(key, agent);
    if (!added)
        throw ModelError::duplicateKey(QStringLiteral("clsAgent2s.Add"), Model::keyText(key));
    return *added;
}

clsAgent2* clsAgent2s::Item(const QString& key) const
{
    const auto id = Model::parseKeyText(key);
    return id ? m_items.find(*id) : nullptr;
}

void clsAgent2s::Remove(const QString& key)
{
    const auto id = Model::parseKeyText(key);
    if (!id || !m_items.take(*id))
        throw ModelError::missingKey(QStringLiteral("clsAgent2s.Remove"), key);
}

void clsAgent2s::SortByTalkTime() { sortBy(&clsAgent2::AvgTalkTime); }
void clsAgent2s::SortByWrapTime() { sortBy(&clsAgent2::AvgWrapTime); }
void clsAgent2s::SortByWaitTime() { sortBy(&clsAgent2::AvgWaitTime); }
void clsAgent2s::SortByDeadTime() { sortBy(&clsAgent2::AvgDeadTime); }

void clsAgent2s::sortBy(qint32 (clsAgent2::*key)() const)
{
    std::vector<qint32> keys;
    keys.reserve(size_t(m_items.size()));
    // Each key is read once up front, so the comparisons do not call the getter again.
    for (const clsAgent2& agent : m_items)
        keys.push_back((agent.*key)());
    std::vector<qsizetype> order(keys.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    // Sorts positions, not records: keys 30, 10, 20 give the order 1, 2, 0.
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return keys[size_t(a)] < keys[size_t(b)]; });
    m_items.reorder(order);
}
