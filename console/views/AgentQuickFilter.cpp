#include "AgentQuickFilter.h"

#include "model/clsAgent.h"

AgentQuickFilter::AgentQuickFilter(const QString& text)
    : m_text(text), m_needle(text.trimmed()), m_matcher(m_needle, Qt::CaseInsensitive)
{
}

bool AgentQuickFilter::matches(const clsAgent& agent) const
{
    if (m_needle.isEmpty())
        return true;
    if (has(agent.LastName()) || has(agent.FirstName()) || has(agent.Login()) || has(agent.Team())
        || has(agent.StatusString()) || has(agent.ParentSessions().MasterParentSession().ProjectName()))
        return true;
    // A text that runs across the two parts of the name as the grid shows it.
    return m_needle.contains(QLatin1Char(',')) || m_needle.contains(QLatin1Char(' '))
               ? has(agent.LastName() + QStringLiteral(", ") + agent.FirstName())
               : false;
}
