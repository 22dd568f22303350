#pragma once

#include <QDateTime>
#include <optional>

// The one source of "now" for the console. Production code asks a Clock;
// tests fix or advance it. It also keeps the server clock offset: the whole
// seconds from the local clock to the server's clock.
class Clock
{
public:
    Clock() = default;

    // Local time now, or the fixed time a test set.
    QDateTime localNow() const;

    // Local time plus the server clock offset, in whole seconds.
    QDateTime serverNow() const;

    qint32 serverOffsetSeconds() const { return m_serverOffset; }
    void setServerOffsetSeconds(qint32 seconds) { m_serverOffset = seconds; }

    // Tests: freeze the local clock at a time, move it, or let it run again.
    void setFixedLocalNow(const QDateTime& when) { m_fixed = when; }
    void advanceSeconds(qint64 seconds);
    void release() { m_fixed.reset(); }
    bool isFixed() const { return m_fixed.has_value(); }

    // The clock used where no other is given: the real local time, offset 0
    // unless the session set one.
    static Clock& shared();

    // Reads the machine's time zone once for the whole process. Without TZ
    // the C library looks at the zone file again on every local-time
    // conversion; naming the file in TZ makes it read the file once and keep
    // its rules, so local times (daylight saving included) stay the same.
    // A TZ already set is left as it is. Call before the first thread starts.
    static void pinLocalZone(const QString& zoneFile = QStringLiteral("/etc/localtime"));

    // A number that changes whenever the local zone may have changed (TZ
    // set, changed or unset, which is what the C library follows): a local
    // time made in one zone generation is the same local time in all of it.
    static quint64 zoneGeneration();

private:
    std::optional<QDateTime> m_fixed;
    qint32 m_serverOffset = 0;
};
