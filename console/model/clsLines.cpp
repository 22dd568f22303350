/*
 * Stores lines by number and tracks the highest number added, reporting duplicate and missing keys
 * by exceptions.
 */
#include "clsLines.h"

void clsLine::setState(qint64 state)
{
    // Tested in 64 bits before the cast, so 4294967297 is ignored instead of wrapping to 1.
    if (state >= 0 && state <= 4)
        m_State = qint32(state);
}

clsLine& clsLines::Add(std::unique_ptr<clsLine> line)
{
    Model::requireObject(line, "clsLines.Add");
    const qint32 key = line->Line();
    clsLine* added = m_items.append(key, line);
    if (!added)
        throw ModelError::duplicateKey(QStringLiteral("clsLines.Add"), Model::keyText(key));
    // Reached only after a successful append, so a rejected duplicate cannot raise the maximum.
    // After adding 3 and 7 and removing 7, it stays 7.
    if (key > m_MaxLineNum)
        m_MaxLineNum = key;
    return *added;
}

clsLine& clsLines::Item(const QString& key) const
{
    const auto id = Model::parseKeyText(key);
    clsLine* line = id ? m_items.find(*id) : nullptr;
    if (!line)
        throw ModelError::missingKey(QStringLiteral("clsLines.Item"), key);
    return *line;
}

void clsLines::Remove(const QString& key)
{
    const auto id = Model::parseKeyText(key);
    if (!id || !m_items.take(*id))
        throw ModelError::missingKey(QStringLiteral("clsLines.Remove"), key);
}
