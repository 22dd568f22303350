#include "Clock.h"

#include <QFile>
#include <QFileInfo>

#include <ctime>

QDateTime Clock::localNow() const
{
    if (m_fixed)
        return *m_fixed;
    // Whole seconds: every time the console compares or shows is in seconds.
    QDateTime now = QDateTime::currentDateTime();
    return now.addMSecs(-now.time().msec());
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
