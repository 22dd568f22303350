#pragma once

#include "KeyedList.h"
#include "base/ModelTypes.h"

#include <memory>

// One telephone line of the dialing system.
class clsLine
{
public:
    static constexpr const char* ClassName = "clsLine";

    MODEL_I16(Line)         // line number; the collection key
    MODEL_I32(LineType)     // 0 T1, 1 analog, 2 agent line, 3 a line without a type
    MODEL_I32(ProjectID)    // campaign using the line; 0 for none
    MODEL_I32(AgentID)      // agent on an agent line
    MODEL_TEXT(AgentName)   // name of that agent

public:
    // 0 idle; 1 down (agent line) / pending; 2 staffed / assigned; 3 blocking /
    // in use; 4 blocked. A value outside 0 to 4 is ignored: the old state stays.
    qint32 State() const { return m_State; }
    void setState(qint64 state);

private:
    qint32 m_State = 0;
};

// The lines, keyed by the decimal text of Line. Add with a duplicate, Item and
// Remove with a missing key throw ModelError; test Exists first.
class clsLines
{
public:
    // Adds under the key of Line and raises MaxLineNum to it when greater;
    // a duplicate throws DuplicateKey.
    clsLine& Add(std::unique_ptr<clsLine> line);
    // The line under the key text; a missing key throws MissingKey.
    clsLine& Item(const QString& key) const;
    // The line with this number, or nullptr.
    clsLine* Find(qint32 line) const { return m_items.find(line); }
    // The line at a 0-based position, or nullptr.
    clsLine* At(qsizetype position) const { return m_items.at(position); }
    // Whether the line is present; never fails.
    bool Exists(qint32 line) const { return m_items.contains(line); }
    // Removes the entry; a missing key throws MissingKey.
    void Remove(const QString& key);
    qint32 Count() const { return qint32(m_items.size()); }
    // The highest line number ever added (0 at start, never lowered).
    qint32 MaxLineNum() const { return m_MaxLineNum; }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    KeyedList<clsLine> m_items;
    qint32 m_MaxLineNum = 0;
};
