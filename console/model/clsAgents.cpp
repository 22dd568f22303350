#include "clsAgents.h"

#include "AgentSort.h"

#include <QSet>

#include <algorithm>
#include <numeric>
#include <type_traits>

namespace {

// Splits the positions into those of keys in order (`kept`) and the others
// (`out`): both keys of each neighbouring pair out of order, then whatever
// stands before a kept key it should follow. False when too many are out.
// Asks for a text key's characters a few keys ahead of a pass.
template <class K>
void prefetchKey(const K& key)
{
    if constexpr (std::is_same_v<K, QString> || std::is_same_v<K, QStringView>)
        __builtin_prefetch(key.data());
}

template <class K, class Before>
bool fewOutOfPlace(const std::vector<K>& keys, Before before, std::vector<qsizetype>& out,
                   std::vector<qsizetype>& kept)
{
    const qsizetype n = qsizetype(keys.size());
    const qsizetype most = n / 4 + 8;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (i + 8 < n)
            prefetchKey(keys[size_t(i + 8)]);
        if (!before(keys[size_t(i + 1)], keys[size_t(i)]))
            continue;
        if (out.empty() || out.back() != i)
            out.push_back(i);
        out.push_back(i + 1);
        if (qsizetype(out.size()) > most)
            return false;
    }
    if (out.empty())
        return true;
    kept.reserve(size_t(n));
    const size_t marked = out.size();
    size_t o = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (o < marked && out[o] == i) {
            ++o;
            continue;
        }
        // Neighbours in the list are in order; across a gap they may not be.
        while (!kept.empty() && kept.back() + 1 != i && before(keys[size_t(i)], keys[size_t(kept.back())])) {
            out.push_back(kept.back());
            kept.pop_back();
        }
        kept.push_back(i);
    }
    return qsizetype(out.size()) <= most;
}

// Positions 0..n-1 stably sorted by precomputed keys.
template <class K>
std::vector<qsizetype> sortedOrder(const std::vector<K>& keys, bool descending)
{
    auto before = [descending](const K& a, const K& b) {
        return descending ? AgentSort::less(b, a) : AgentSort::less(a, b);
    };
    std::vector<qsizetype> order(keys.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    auto byKey = [&](qsizetype a, qsizetype b) { return before(keys[size_t(a)], keys[size_t(b)]); };
    // Most ticks find few keys changed, and in order the list stays as it is
    // (the sort is stable). A few out of order are sorted alone and merged
    // into the others, which are in order already; ties go by position, so
    // that the order is the one the stable sort makes.
    std::vector<qsizetype> out, kept;
    if (fewOutOfPlace(keys, before, out, kept)) {
        if (out.empty())
            return order;
        auto first = [&](qsizetype a, qsizetype b) { return byKey(a, b) || (!byKey(b, a) && a < b); };
        std::sort(out.begin(), out.end(), first);
        // Each of the few finds its place among the rest by halving.
        auto into = order.begin();
        auto from = kept.begin();
        for (qsizetype o : out) {
            const auto at = std::lower_bound(from, kept.end(), o, first);
            into = std::copy(from, at, into);
            *into++ = o;
            from = at;
        }
        std::copy(from, kept.end(), into);
        return order;
    }
    std::stable_sort(order.begin(), order.end(), byKey);
    return order;
}

}  // namespace

clsAgents::clsAgents(const Clock& clock) : m_clock(&clock)
{
    m_FormatString.reserve(65);
    for (int field = 0; field <= 64; ++field)
        m_FormatString.append(QString::number(field));
}

clsAgent& clsAgents::Add(std::unique_ptr<clsAgent> agent)
{
    Model::requireObject(agent, "clsAgents.Add");
    const qint32 key = agent->AgentID();
    clsAgent* added = m_items.append(key, agent);
    if (!added)
        throw ModelError::duplicateKey(QStringLiteral("clsAgents.Add"), Model::keyText(key));
    return *added;
}

clsAgent* clsAgents::Item(const QString& key) const
{
    const auto id = Model::parseKeyText(key);
    return id ? m_items.find(*id) : nullptr;
}

void clsAgents::Remove(const QString& key)
{
    // Text that does not parse names no entry and is passed over. A removed agent is destroyed
    // here, as the result of take is dropped.
    if (const auto id = Model::parseKeyText(key))
        m_items.take(*id);
}

void clsAgents::setSortField(const QString& caption)
{
    if (caption == m_SortField)
        return;
    m_SortField = caption;
    ResortCollection();
}

void clsAgents::setSortOrder(qint64 order)
{
    const qint32 value = Model::narrow<qint32>(order, ClassName, "SortOrder");
    if (value == m_SortOrder)
        return;
    m_SortOrder = value;
    ResortCollection();
}

void clsAgents::ResortCollection()
{
    const qsizetype n = m_items.size();
    const AgentSort::Column* column = AgentSort::columnForCaption(m_SortField);
    const bool descending = m_SortOrder != 0;
    std::vector<qsizetype> order;
    if (!column) {
        order.resize(size_t(n));
        std::iota(order.begin(), order.end(), qsizetype(0));
    } else if (column->type == AgentSort::KeyType::Text && column->kept) {
        // The agents' own texts, seen in place: nothing written to them while
        // the keys are compared.
        std::vector<QStringView> keys;
        keys.reserve(size_t(n));
        for (qsizetype i = 0; i < n; ++i) {
            if (i + 8 < n)
                m_items.at(i + 8)->prefetch();
            if (i + 2 < n)
                m_items.at(i + 2)->prefetchTexts();
            keys.push_back(column->kept(*m_items.at(i)));
        }
        order = sortedOrder(keys, descending);
    } else if (column->type == AgentSort::KeyType::Text) {
        std::vector<QString> keys;
        keys.reserve(size_t(n));
        for (qsizetype i = 0; i < n; ++i) {
            // The agents asked for a few ahead (a pass over thousands).
            if (i + 8 < n)
                m_items.at(i + 8)->prefetch();
            keys.push_back(column->text(*m_items.at(i)));
        }
        order = sortedOrder(keys, descending);
    } else if (column->type == AgentSort::KeyType::Integer) {
        const QDateTime now = column->readsClock ? m_clock->serverNow() : QDateTime();
        std::vector<qint64> keys;
        keys.reserve(size_t(n));
        for (const clsAgent& agent : m_items)
            keys.push_back(column->integer(agent, now));
        order = sortedOrder(keys, descending);
    } else {
        std::vector<double> keys;
        keys.reserve(size_t(n));
        for (const clsAgent& agent : m_items)
            keys.push_back(column->real(agent));
        order = sortedOrder(keys, descending);
    }
    applyOrder(order);
}

void clsAgents::ResortCollectionByInsertion()
{
    const qsizetype n = m_items.size();
    const AgentSort::Column* column = AgentSort::columnForCaption(m_SortField);
    const bool descending = m_SortOrder != 0;

    // Whether agent a goes before agent b, reading both keys now.
    auto goesBefore = [&](const clsAgent& a, const clsAgent& b) {
        // The column is not checked for null here; the loop below calls this only when one was
        // found.
        switch (column->type) {
        case AgentSort::KeyType::Text: {
            const QString ka = column->text(a), kb = column->text(b);
            return descending ? AgentSort::less(kb, ka) : AgentSort::less(ka, kb);
        }
        case AgentSort::KeyType::Integer: {
            const qint64 ka = column->integer(a, column->readsClock ? m_clock->serverNow() : QDateTime());
            const qint64 kb = column->integer(b, column->readsClock ? m_clock->serverNow() : QDateTime());
            return descending ? AgentSort::less(kb, ka) : AgentSort::less(ka, kb);
        }
        case AgentSort::KeyType::Real: {
            const double ka = column->real(a), kb = column->real(b);
            return descending ? AgentSort::less(kb, ka) : AgentSort::less(ka, kb);
        }
        }
        return false;
    };

    std::vector<qsizetype> result;
    result.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i) {
        // The default place is the end, so without a column the agents keep their order.
        size_t position = result.size();
        if (column) {
            const clsAgent& a = *m_items.at(i);
            for (size_t j = 0; j < result.size(); ++j) {
                // The comparison is strict, so an agent with an equal key goes behind those
                // already placed. Keys 20, 10, 20 build up the positions 0, then 1 0, then 1 0 2.
                if (goesBefore(a, *m_items.at(result[j]))) {
                    position = j;
                    break;
                }
            }
        }
        result.insert(result.begin() + std::ptrdiff_t(position), i);
    }
    applyOrder(result);
}

void clsAgents::applyOrder(const std::vector<qsizetype>& order)
{
    // Entries are keyed by their AgentID as it is now.
    bool rekey = false;
    // Stops at the first agent whose ID no longer matches its key; when none differs, the existing
    // keys can stay.
    for (qsizetype i = 0; i < m_items.size() && !rekey; ++i)
        rekey = m_items.at(i)->AgentID() != m_items.keyAt(i);
    if (!rekey) {
        m_items.reorder(order);
        return;
    }
    std::vector<qint32> keys;
    keys.reserve(order.size());
    // The new IDs are checked only against each other, so two agents that swapped IDs 5 and 7
    // pass. The list is untouched until the loop ends, so a duplicate leaves order and keys as
    // they were.
    QSet<qint32> seen;
    seen.reserve(qsizetype(order.size()));
    for (qsizetype position : order) {
        const qint32 id = m_items.at(position)->AgentID();
        if (seen.contains(id))
            throw ModelError::duplicateKey(QStringLiteral("clsAgents.ResortCollection"), Model::keyText(id));
        seen.insert(id);
        keys.push_back(id);
    }
    // The key at index i belongs to the agent at order[i], so both vectors follow the new order.
    m_items.reorder(order, &keys);
}
