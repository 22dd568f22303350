/*
 * Guards the agent's status and security level, checking each value before anything is stored and
 * marking the agent written after a store, and works out the time spent in the current status.
 */
#include "clsAgent.h"

void clsAgent::setStatus(qint64 status)
{
    const qint32 code = Model::narrow<qint32>(status, ClassName, "Status");
    // A repeated code must not restart the time in status.
    if (code == m_Status)
        return;
    m_Status = code;
    m_StatusStart = m_clock->serverNow();
    markWritten();
}

void clsAgent::setSecurityLevel(qint64 level)
{
    if (level < 0)
        throw ModelError(ModelError::SecurityLevelBelow, QStringLiteral("clsAgent"),
                         QStringLiteral("[clsAgent:SecurityLevel] Security Level below allowable limit."));
    if (level > 3)
        throw ModelError(ModelError::SecurityLevelAbove, QStringLiteral("clsAgent"),
                         QStringLiteral("[clsAgent:SecurtiyLevel] Security Level above allowable limit."));
    m_SecurityLevel = qint32(level);
    markWritten();
}

qint32 clsAgent::TimeInStatusAt(const QDateTime& serverNow) const
{
    if (!m_StatusStart.isValid() || !serverNow.isValid())
        return 0;
    // Boundaries are counted, not elapsed time: 10:59 to 10:00 the next day crosses 24 and gives
    // 0, while 10:00 to 9:59 the next day crosses 23 and gives 86340.
    if (SerialDate::hourBoundaries(m_StatusStart, serverNow) >= 24)
        return 0;
    const qint64 seconds = (SerialDate::wallMSecs(serverNow) - SerialDate::wallMSecs(m_StatusStart)) / 1000;
    return seconds > 0 ? qint32(seconds) : 0;
}
