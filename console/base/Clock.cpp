#include "Clock.h"

#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <ctime>

namespace {

// The last second asked for on this thread, as a local time and as the
// server's (with the offset it was made for): a message asks for now many
// times a second, and each conversion to local time consults the zone.
struct RecentNow
{
    quint64 zone = 0;
    qint64 msecs = -1;
    QDateTime local;
    qint64 serverMSecs = -1;
    qint32 offset = 0;
    QDateTime server;
};

RecentNow& recentNow()
{
    thread_local RecentNow recent;
    const quint64 zone = Clock::zoneGeneration();
    if (recent.zone != zone)
        recent = RecentNow{zone};
    return recent;
}

// The local time of a whole second, converted once a second.
const QDateTime& localAt(RecentNow& recent, qint64 msecs)
{
    if (recent.msecs != msecs) {
        recent.local = QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime);
        recent.msecs = msecs;
    }
    return recent.local;
}

qint64 wholeSecondNow()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    return now - (now % 1000 + 1000) % 1000;
}

}  // namespace

quint64 Clock::zoneGeneration()
{
    thread_local quint64 generation = 0;
    thread_local QByteArray zone;
    thread_local bool set = false;
    const char* tz = std::getenv("TZ");
    if (generation == 0 || set != (tz != nullptr) || (tz && zone != QByteArrayView(tz))) {
        ++generation;
        set = tz != nullptr;
        zone = tz ? QByteArray(tz) : QByteArray();
    }
    return generation;
}

QDateTime Clock::localNow() const
{
    if (m_fixed)
        return *m_fixed;
    // Whole seconds: every time the console compares or shows is in seconds.
    // Zones move by whole minutes, so the instant's whole second is the local
    // time's; one conversion to local time instead of two, and none again
    // within the same second.
    return localAt(recentNow(), wholeSecondNow());
}

QDateTime Clock::serverNow() const
{
    // Adding seconds to a local time consults the zone: not for nothing.
    if (m_serverOffset == 0)
        return localNow();
    if (m_fixed)
        return m_fixed->addSecs(m_serverOffset);
    const qint64 msecs = wholeSecondNow();
    RecentNow& recent = recentNow();
    if (recent.serverMSecs != msecs || recent.offset != m_serverOffset) {
        recent.server = localAt(recent, msecs).addSecs(m_serverOffset);
        recent.serverMSecs = msecs;
        recent.offset = m_serverOffset;
    }
    return recent.server;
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
