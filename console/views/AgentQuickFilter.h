#pragma once

#include <QString>
#include <QStringMatcher>

class clsAgent;

// The quick filter of the agent grids: the text the supervisor types above a
// grid, matched as typed against what the grid shows of an agent. An agent
// passes when the text, trimmed, occurs in its name (as the Name column shows
// it, "Last, First"), its login, its team, its status or the campaign of its
// master session, ignoring case. An empty text lets every agent pass.
//
// It narrows what a grid shows only: the agent view filter and what the
// console reads as a hidden agent (the CRC-by-agent view, the reports and
// the export) stay as they are.
class AgentQuickFilter
{
public:
    AgentQuickFilter() = default;
    explicit AgentQuickFilter(const QString& text);

    // The text as typed, and the text that is matched (trimmed).
    const QString& text() const { return m_text; }
    const QString& needle() const { return m_needle; }
    bool isEmpty() const { return m_needle.isEmpty(); }

    bool matches(const clsAgent& agent) const;

    bool operator==(const AgentQuickFilter& other) const { return m_needle == other.m_needle; }

private:
    bool has(const QString& value) const { return m_matcher.indexIn(value) >= 0; }

    QString m_text;
    QString m_needle;
    QStringMatcher m_matcher;  // the needle, ignoring case
};
