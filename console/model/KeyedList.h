#pragma once

#include <QHash>
#include <QtGlobal>

#include <iterator>
#include <memory>
#include <vector>

// Storage of every keyed collection of the model: entries owned uniquely, kept
// in insertion order (or an order the collection sets), found in O(1) by the
// 32-bit ID whose decimal text is their key. Collections wrap it and add the
// behaviour on missing and duplicate keys that each one has.
template <class T>
class KeyedList
{
    struct Entry
    {
        qint32 key;
        std::unique_ptr<T> item;
    };
    using Entries = std::vector<Entry>;

public:
    // Iterates over the entries in order, yielding T& (or const T&).
    template <class Ref, class It>
    class Iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = std::remove_reference_t<Ref>*;
        using reference = Ref;

        Iterator() = default;
        explicit Iterator(It it) : m_it(it) {}
        Ref operator*() const { return *m_it->item; }
        pointer operator->() const { return m_it->item.get(); }
        Iterator& operator++() { ++m_it; return *this; }
        Iterator operator++(int) { Iterator old = *this; ++m_it; return old; }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.m_it == b.m_it; }
        // The key of the current entry.
        qint32 key() const { return m_it->key; }

    private:
        It m_it{};
    };
    using iterator = Iterator<T&, typename Entries::iterator>;
    using const_iterator = Iterator<const T&, typename Entries::const_iterator>;

    KeyedList() = default;
    KeyedList(KeyedList&&) noexcept = default;
    KeyedList& operator=(KeyedList&&) noexcept = default;

    qsizetype size() const { return qsizetype(m_entries.size()); }
    bool contains(qint32 key) const { return m_index.contains(key); }

    // The entry under `key`, or nullptr.
    T* find(qint32 key) const { return m_index.value(key, nullptr); }

    // The entry at a 0-based position in the current order, or nullptr.
    T* at(qsizetype position) const
    {
        return position >= 0 && position < size() ? m_entries[size_t(position)].item.get() : nullptr;
    }
    qint32 keyAt(qsizetype position) const { return m_entries[size_t(position)].key; }

    // Appends `item` under `key`; returns nullptr (and drops nothing: `item`
    // stays with the caller) when the key is taken.
    T* append(qint32 key, std::unique_ptr<T>& item)
    {
        if (!item || m_index.contains(key))
            return nullptr;
        T* raw = item.get();
        m_entries.push_back(Entry{key, std::move(item)});
        m_index.insert(key, raw);
        return raw;
    }

    // Removes and returns the entry under `key` (nullptr when missing).
    std::unique_ptr<T> take(qint32 key)
    {
        const auto found = m_index.constFind(key);
        if (found == m_index.constEnd())
            return nullptr;
        T* raw = *found;
        m_index.erase(found);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->item.get() == raw) {
                std::unique_ptr<T> out = std::move(it->item);
                m_entries.erase(it);
                return out;
            }
        }
        return nullptr;
    }

    void clear()
    {
        m_index.clear();
        m_entries.clear();
    }

    // Puts the entries in a new order: order[i] is the current position of the
    // entry that becomes position i; keys[i], when given, is its new key. The
    // caller guarantees a permutation and distinct keys.
    void reorder(const std::vector<qsizetype>& order, const std::vector<qint32>* keys = nullptr)
    {
        Entries next;
        next.reserve(m_entries.size());
        for (size_t i = 0; i < order.size(); ++i) {
            Entry& e = m_entries[size_t(order[i])];
            next.push_back(Entry{keys ? (*keys)[i] : e.key, std::move(e.item)});
        }
        m_entries = std::move(next);
        if (keys) {
            m_index.clear();
            m_index.reserve(qsizetype(m_entries.size()));
            for (const Entry& e : m_entries)
                m_index.insert(e.key, e.item.get());
        }
    }

    iterator begin() { return iterator(m_entries.begin()); }
    iterator end() { return iterator(m_entries.end()); }
    const_iterator begin() const { return const_iterator(m_entries.cbegin()); }
    const_iterator end() const { return const_iterator(m_entries.cend()); }

private:
    Entries m_entries;
    QHash<qint32, T*> m_index;
};
