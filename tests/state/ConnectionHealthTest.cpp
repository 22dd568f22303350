// The connection health figures: the level, the message rate and age, the
// reconnections, as the window's once-a-second sample sees them.
#include "base/Texts.h"
#include "state/ConnectionHealth.h"

#include <gtest/gtest.h>

namespace {

using Level = ConnectionHealth::Level;

const QDateTime T0(QDate(2024, 3, 4), QTime(9, 0));

QDateTime at(int seconds)
{
    return T0.addSecs(seconds);
}

}  // namespace

TEST(ConnectionHealth, LevelsFollowStatisticsAndReconnects)
{
    Texts::setLanguageBase(Texts::EnglishBase);
    ConnectionHealth h;
    EXPECT_EQ(h.level(), Level::Reconnecting);  // never connected
    EXPECT_EQ(h.secondsSinceLastMessage(), -1);
    EXPECT_EQ(h.panelText(), "Not connected");

    h.connected(QStringLiteral("bc1:5000"), at(0));
    EXPECT_EQ(h.level(), Level::Live);
    // Quiet ten seconds after the log-on while no statistics arrive.
    h.sample(at(9));
    EXPECT_EQ(h.level(), Level::Live);
    h.sample(at(10));
    EXPECT_EQ(h.level(), Level::Quiet);
    // Other messages do not make it live; statistics do.
    h.messageArrived();
    h.sample(at(11));
    EXPECT_EQ(h.level(), Level::Quiet);
    EXPECT_EQ(h.secondsSinceLastMessage(), 0);
    h.statisticsArrived();
    h.sample(at(12));
    EXPECT_EQ(h.level(), Level::Live);
    h.sample(at(21));
    EXPECT_EQ(h.level(), Level::Live);
    h.sample(at(22));
    EXPECT_EQ(h.level(), Level::Quiet);
    EXPECT_EQ(h.secondsSinceLastMessage(), 11);

    // The watchdog reconnects: red until the log-on succeeds again.
    h.reconnecting();
    EXPECT_EQ(h.level(), Level::Reconnecting);
    h.connected(QStringLiteral("bc1:5000"), at(30));
    EXPECT_EQ(h.level(), Level::Live);
    EXPECT_EQ(h.reconnections(), 1);
    h.disconnected();
    EXPECT_EQ(h.level(), Level::Reconnecting);
}

TEST(ConnectionHealth, RateIsTakenOverTheLastTenSeconds)
{
    ConnectionHealth h;
    h.connected(QStringLiteral("bc1"), at(0));
    EXPECT_EQ(h.messagesPerSecond(), 0);
    // 50 messages a second for 20 seconds, then silence.
    for (int s = 1; s <= 20; ++s) {
        for (int i = 0; i < 50; ++i)
            h.messageArrived();
        h.sample(at(s));
    }
    EXPECT_DOUBLE_EQ(h.messagesPerSecond(), 50.0);
    for (int s = 21; s <= 25; ++s)
        h.sample(at(s));
    EXPECT_DOUBLE_EQ(h.messagesPerSecond(), 25.0);  // 250 over the last ten seconds
    for (int s = 26; s <= 40; ++s)
        h.sample(at(s));
    EXPECT_DOUBLE_EQ(h.messagesPerSecond(), 0.0);
    EXPECT_EQ(h.secondsSinceLastMessage(), 20);
}

TEST(ConnectionHealth, PanelAndTooltipTexts)
{
    Texts::setLanguageBase(Texts::EnglishBase);
    ConnectionHealth h;
    h.connected(QStringLiteral("bc1:5000"), at(0));
    h.reconnecting();
    h.connected(QStringLiteral("bc2:5000"), at(100));
    for (int i = 0; i < 30; ++i)
        h.messageArrived();
    h.statisticsArrived();
    h.sample(at(101));
    h.sample(at(3825));
    EXPECT_EQ(h.panelText(), QString::fromUtf8("No statistics \u00b7 0 msg/s \u00b7 last 3724 s ago \u00b7 1 reconnections"));
    EXPECT_EQ(h.toolTip(), "Server: bc2:5000\nConnected for 1:02:05\nReconnections since start: 1");
}

// The bar above the views while the picture is not live, phase by phase.
TEST(ConnectionHealth, TheNotLiveBarSaysSinceWhenAndWhatTheReconnectionDoes)
{
    Texts::setLanguageBase(Texts::EnglishBase);
    ConnectionHealth h;
    const QDateTime t0(QDate(2024, 3, 4), QTime(14, 3, 12));
    h.connected(QStringLiteral("host:4040"), t0);
    EXPECT_TRUE(h.isLive());
    EXPECT_TRUE(h.barText(t0).isEmpty());

    h.notLive(t0);
    EXPECT_FALSE(h.isLive());
    EXPECT_EQ(h.level(), ConnectionHealth::Level::Reconnecting);
    h.attempting(1);
    EXPECT_EQ(h.barText(t0.addSecs(1)), QStringLiteral("Not live since 14:03:12 - reconnecting, attempt 1..."));
    h.setLastFailure(QStringLiteral("the connection to host:4040 failed"));
    h.waitingUntil(t0.addSecs(9));
    EXPECT_EQ(h.barText(t0.addSecs(5)),
              QStringLiteral("Not live since 14:03:12 - reconnecting, attempt 2, next in 4 s - the connection to host:4040 failed"));
    // A later trouble while not live keeps the first time.
    h.notLive(t0.addSecs(6));
    h.attempting(2);
    h.resynchronising();
    EXPECT_EQ(h.barText(t0.addSecs(7)), QStringLiteral("Not live since 14:03:12 - resynchronising..."));
    EXPECT_EQ(h.backLive(t0.addSecs(12)), 12);
    EXPECT_TRUE(h.isLive());
    EXPECT_TRUE(h.barText(t0.addSecs(12)).isEmpty());
    EXPECT_TRUE(h.lastFailure().isEmpty());
}

