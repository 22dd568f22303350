// The process's time zone read once: local times, daylight saving edges
// included, are the ones the zone's rules give, and a TZ already set stands.
#include "base/ErrorInfo.h"
#include "base/Clock.h"
#include "base/ServerDate.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <ctime>

namespace {

// Restores the process's TZ after a test changed it.
class LocalZone : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_had = qEnvironmentVariableIsSet("TZ");
        m_before = qgetenv("TZ");
        qunsetenv("TZ");
    }
    void TearDown() override
    {
        if (m_had)
            qputenv("TZ", m_before);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had = false;
    QByteArray m_before;
};

const QString NewYork = QStringLiteral("/usr/share/zoneinfo/America/New_York");

}  // namespace

TEST_F(LocalZone, DaylightSavingEdgesKeepTheirLocalTimes)
{
    ASSERT_TRUE(QFileInfo(NewYork).isFile()) << "tzdata is missing";
    Clock::pinLocalZone(NewYork);
    EXPECT_EQ(qgetenv("TZ"), ':' + NewYork.toLocal8Bit());
    struct Case
    {
        const char* server;  // as the server writes it, with its zone
        const char* local;
    };
    const Case cases[] = {
        {"2024-03-10T06:59:59Z", "2024-03-10 01:59:59"},  // the last second of standard time
        {"2024-03-10T07:00:00Z", "2024-03-10 03:00:00"},  // 2 AM does not exist
        {"2024-11-03T05:59:59Z", "2024-11-03 01:59:59"},  // the first 1:59:59, daylight time
        {"2024-11-03T06:00:00Z", "2024-11-03 01:00:00"},  // 1 AM again, standard time
        {"2024-07-01T12:00:00Z", "2024-07-01 08:00:00"},
        {"2024-01-15T12:00:00Z", "2024-01-15 07:00:00"},
    };
    for (const Case& c : cases) {
        const QDateTime local = ServerDate::parse(QString::fromLatin1(c.server));
        EXPECT_EQ(local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QLatin1String(c.local)) << c.server;
        EXPECT_EQ(local.toUTC(), QDateTime::fromString(QString::fromLatin1(c.server), Qt::ISODate)) << c.server;
    }
}

TEST_F(LocalZone, ATimeZoneAlreadySetOrAMissingFileIsLeftAlone)
{
    qputenv("TZ", "UTC");
    Clock::pinLocalZone(NewYork);
    EXPECT_EQ(qgetenv("TZ"), "UTC");

    qunsetenv("TZ");
    Clock::pinLocalZone(QStringLiteral("/no/such/zone"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("TZ"));
}

// The server's everyday form, with no zone, is local time; it reads exactly as
// the general ISO reader reads it, at the daylight saving edges too, and what
// that reader refuses stays refused.
TEST_F(LocalZone, PlainServerTimesReadAsTheIsoReaderReadsThem)
{
    ASSERT_TRUE(QFileInfo(NewYork).isFile()) << "tzdata is missing";
    Clock::pinLocalZone(NewYork);
    const char* readable[] = {
        "2024-03-10T01:59:59", "2024-03-10T03:00:00",
        "2024-11-03T01:30:00",  // 1:30 AM comes twice
        "2024-11-03 02:00:00", "2024-02-29T23:59:59", "2024-03-04T24:00:00", " 2024-03-04T09:05:00",
        "2024-03-04t09:05:00",
    };
    for (const char* text : readable) {
        QString iso = QString::fromLatin1(text).trimmed().toUpper();
        iso[10] = u'T';
        const QDateTime expected = QDateTime::fromString(iso, Qt::ISODate).toLocalTime();
        ASSERT_TRUE(expected.isValid()) << text;
        const QDateTime read = ServerDate::parse(QString::fromLatin1(text));
        EXPECT_EQ(read, expected) << text;
        EXPECT_EQ(read.toString(Qt::ISODate), expected.toString(Qt::ISODate)) << text;
        EXPECT_EQ(read.offsetFromUtc(), expected.offsetFromUtc()) << text;
    }
    // 2:30 AM does not exist on 10 March 2024 in New York.
    for (const char* text : {"2024-03-10T02:30:00", "2023-02-29T10:00:00", "2024-13-01T10:00:00", "2024-03-04T10:60:00", "2024-03-04T1a:00:00",
                             "2024-03-04X10:00:00"})
        EXPECT_THROW(ServerDate::parse(QString::fromLatin1(text)), ConsoleError) << text;
}

// A text read again is the same local time, whatever was read between, and
// the same text read after the zone changed is that zone's reading.
TEST_F(LocalZone, PlainServerTimesReadAgainFollowTheZone)
{
    ASSERT_TRUE(QFileInfo(NewYork).isFile()) << "tzdata is missing";
    qputenv("TZ", "UTC");
    tzset();
    const QString gap = QStringLiteral("2024-03-10T02:30:00");  // no such time in New York
    const QDateTime inUtc = ServerDate::parse(gap);
    ASSERT_TRUE(inUtc.isValid());
    EXPECT_EQ(inUtc.offsetFromUtc(), 0);
    Clock::pinLocalZone(NewYork);  // TZ is set: left alone
    qunsetenv("TZ");
    Clock::pinLocalZone(NewYork);
    EXPECT_THROW(ServerDate::parse(gap), ConsoleError);
    const QString summer = QStringLiteral("2024-07-01T12:00:00");
    EXPECT_EQ(ServerDate::parse(summer).offsetFromUtc(), -4 * 3600);

    // Many texts, then each again.
    QStringList texts;
    for (int minute = 0; minute < 300; ++minute)
        texts << QDateTime(QDate(2024, 7, 1), QTime(0, 0)).addSecs(minute * 61).toString(Qt::ISODate);
    QList<QDateTime> first;
    for (const QString& t : texts)
        first << ServerDate::parse(t);
    for (qsizetype i = texts.size() - 1; i >= 0; --i) {
        const QDateTime again = ServerDate::parse(texts[i]);
        EXPECT_EQ(again, first[i]) << texts[i].toStdString();
        EXPECT_EQ(again.toString(Qt::ISODate), texts[i]);
    }
}

// Now, and the server's now, follow a change of zone at once, within the
// same second.
TEST_F(LocalZone, NowFollowsTheZoneAtOnce)
{
    ASSERT_TRUE(QFileInfo(NewYork).isFile()) << "tzdata is missing";
    qputenv("TZ", "UTC");
    tzset();
    Clock clock;
    clock.setServerOffsetSeconds(90);
    EXPECT_EQ(clock.localNow().offsetFromUtc(), 0);
    EXPECT_EQ(clock.serverNow().offsetFromUtc(), 0);
    qunsetenv("TZ");
    Clock::pinLocalZone(NewYork);
    const QDateTime local = clock.localNow();
    const QDateTime server = clock.serverNow();
    EXPECT_LE(local.offsetFromUtc(), -4 * 3600);
    EXPECT_EQ(server.offsetFromUtc(), local.offsetFromUtc());
    EXPECT_GE(local.secsTo(server), 90);
    EXPECT_LE(local.secsTo(server), 91);
}

// The clock's now: a local time in whole seconds, the one the system gives
// with its milliseconds dropped.
TEST_F(LocalZone, NowIsTheLocalTimeInWholeSeconds)
{
    ASSERT_TRUE(QFileInfo(NewYork).isFile()) << "tzdata is missing";
    Clock::pinLocalZone(NewYork);
    const Clock clock;
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = clock.localNow();
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_EQ(now.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(now.time().msec(), 0);
    EXPECT_GE(now, before.addMSecs(-before.time().msec()));
    EXPECT_LE(now, after);
}
