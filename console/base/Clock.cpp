#include "Clock.h"

#include <QFile>
#include <QFileInfo>

#include <ctime>

QDateTime Clock::localNow() const
{
    if (m_fixed)
        return *m_fixed;
    // Whole seconds: every time the console compares or shows is in seconds.
    // Zones move by whole minutes, so the instant's whole second is the local
    // time's; one conversion to local time instead of two.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    return QDateTime::fromMSecsSinceEpoch(now - (now % 1000 + 1000) % 1000, Qt::LocalTime);
}

QDateTime Clock::serverNow() const
{
    // Adding seconds to a local time consults the zone: not for nothing.
    return m_serverOffset == 0 ? localNow() : localNow().addSecs(m_serverOffset);
}

void Clock::advanceSeconds(qint64 seconds)
{
    m_fixed = localNow().addSecs(seconds);
}

Clock& Clock::shared()
{
    static Clock clock;
    return clock;
}

void Clock::pinLocalZone(const QString& zoneFile)
{
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo(zoneFile).isFile())
        return;
    qputenv("TZ", ':' + QFile::encodeName(zoneFile));
    tzset();
}
