/*
 * Guards writes to an agent's status and security level and works out the time spent in the
 * status. The start time is held twice, as a date-time and as wall-clock milliseconds, and both
 * must be set together because the elapsed time reads only the second.
 */
#include "clsAgent.h"

#include "base/SerialDate.h"

#include <limits>

void clsAgent::setStatus(qint64 status)
{
    const qint32 code = Model::narrow<qint32>(status, ClassName, "Status");
    if (code == m_Status)
        return;
    m_Status = code;
    m_StatusStart = m_clock->serverNow();
    m_statusStartWall = SerialDate::wallMSecs(m_StatusStart);
    markWritten();
}

void clsAgent::initStatus(qint64 status)
{
    const qint32 code = Model::narrow<qint32>(status, ClassName, "Status");
    if (code == m_Status)
        return;
    m_Status = code;
    markWritten();
}

void clsAgent::setStatusStart(const QDateTime& when)
{
    m_StatusStart = when;
    m_statusStartWall = SerialDate::wallMSecs(when);
    Model::written(this);
}

void clsAgent::setSecurityLevel(qint64 level)
{
    // The range is tested on the 64-bit value, before the cast could wrap a large level into 0 to
    // 3.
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
    return TimeInStatusAtWall(SerialDate::wallMSecs(serverNow));
}

qint32 clsAgent::TimeInStatusAtWall(qint64 serverWallMSecs) const
{
    // wallMSecs gives an invalid date-time the lowest value.
    constexpr qint64 invalid = std::numeric_limits<qint64>::min();
    if (m_statusStartWall == invalid || serverWallMSecs == invalid)
        return 0;
    // Calendar hour boundaries crossed (SerialDate::hourBoundaries).
    constexpr qint64 hour = 3600 * 1000;
    // Plain division truncates toward zero, which would put -1 ms and +1 ms in the same hour; this
    // rounds down instead.
    const auto floorDiv = [](qint64 a, qint64 b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); };
    // Boundaries count, not elapsed hours: from 10:59 to 09:59 the next day crosses 23 and gives
    // 82800 seconds, but at 10:00 the 24th is crossed and the result is 0.
    if (floorDiv(serverWallMSecs, hour) - floorDiv(m_statusStartWall, hour) >= 24)
        return 0;
    const qint64 seconds = (serverWallMSecs - m_statusStartWall) / 1000;
    return seconds > 0 ? qint32(seconds) : 0;
}
