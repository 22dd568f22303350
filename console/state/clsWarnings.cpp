/*
 * Owns the warning items in a vector and finds them through a hash of raw pointers into it, so the
 * two must change together.
 */
#include "clsWarnings.h"

clsWarning* clsWarnings::Add(std::unique_ptr<clsWarning> item)
{
    if (!item)
        return nullptr;
    const QString key = item->WarningName().toLower();
    if (m_index.contains(key))
        return nullptr;
    // Taken before the move below empties item.
    clsWarning* raw = item.get();
    m_items.push_back(std::move(item));
    m_index.insert(key, raw);
    return raw;
}

clsWarning* clsWarnings::Item(const QString& name) const
{
    return m_index.value(name.toLower(), nullptr);
}

void clsWarnings::Clear()
{
    m_index.clear();
    m_items.clear();
}

