// The three log lists: line formats, limits, the "Dropped" rule, the
// splitting of instant messages, beeps and auto-scroll requests.
#include "views/LogList.h"

#include "base/Clock.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

class LogListsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An afternoon time, so that the two formats differ: 13:45:07 in the error and activity
        // logs, 1:45:07 PM in the instant messages.
        clock.setFixedLocalNow(QDateTime(QDate(2009, 10, 21), QTime(13, 45, 7)));
        logs.setClock(&clock);
    }

    // Declared before the logs, which keep a pointer to it, so it is destroyed after them.
    Clock clock;
    LogLists logs;
};

TEST_F(LogListsTest, ErrorLogLinesBeep)
{
    QSignalSpy beeps(&logs, &LogLists::beepRequested);
    logs.AddSysMsg("Error: [frmControl][cmdStart_Click]");
    logs.AddSysMsg("-2147221503::Data Timed Out.");
    EXPECT_EQ(logs.lstErrors()->lines(),
              (QStringList{"13:45:07   Error: [frmControl][cmdStart_Click]", "13:45:07   -2147221503::Data Timed Out."}));
    EXPECT_EQ(beeps.count(), 2);
    // The view reads its texts through data(), so this checks that it gives the same line as
    // lines().
    EXPECT_EQ(logs.lstErrors()->data(logs.lstErrors()->index(1)).toString(), "13:45:07   -2147221503::Data Timed Out.");
}

TEST_F(LogListsTest, ActivityLogHidesDroppedOnlyInThatLetterCase)
{
    logs.AddActivityMsg("Campaign 12 Dropped 3 calls");
    // Works on lines added from now on; the "Dropped" line already in the log stays.
    logs.setHideDropPct(true);
    logs.AddActivityMsg("Campaign 12 Dropped 4 calls");
    logs.AddActivityMsg("Campaign 12 dropped 5 calls");
    // Contains "dropped" in small letters only, so it is kept.
    logs.AddActivityMsg("Redropped");
    EXPECT_EQ(logs.lstKVRControl()->lines(),
              (QStringList{"13:45:07   Campaign 12 Dropped 3 calls", "13:45:07   Campaign 12 dropped 5 calls",
                           "13:45:07   Redropped"}));
}

struct LimitCase
{
    const char* name;
    int list;  // 0 errors, 1 activity, 2 instant messages
    int added;
    int expectedCount;
    // The text of each added line is its number, counted from 1, so this tells which lines were
    // dropped.
    int expectedFirst;  // number of the first remaining line, -1 when empty
};

class LogLimits : public LogListsTest, public ::testing::WithParamInterface<LimitCase>
{
};

TEST_P(LogLimits, ApplyAfterEachLine)
{
    const auto& c = GetParam();
    LogListModel* model = c.list == 0 ? logs.lstErrors() : c.list == 1 ? logs.lstKVRControl() : logs.lstMessages();
    for (int i = 1; i <= c.added; ++i) {
        const QString msg = QString::number(i);
        if (c.list == 0)
            logs.AddSysMsg(msg);
        else if (c.list == 1)
            logs.AddActivityMsg(msg);
        else
            logs.AddAgentMsg(msg);
    }
    ASSERT_EQ(model->rowCount(), c.expectedCount);
    if (c.expectedFirst > 0) {
        EXPECT_TRUE(model->lines().first().endsWith(" " + QString::number(c.expectedFirst)));
    }
}

// The error and message logs lose one line for each one over the limit. The activity log loses
// everything, including the line that went over: 30001 lines leave none, and the next one stands
// alone.
INSTANTIATE_TEST_SUITE_P(Lists, LogLimits,
                         ::testing::Values(LimitCase{"ErrorsAtLimit", 0, 3000, 3000, 1},
                                           LimitCase{"ErrorsOverLimitDropOldest", 0, 3001, 3000, 2},
                                           LimitCase{"ActivityAtLimit", 1, 30000, 30000, 1},
                                           LimitCase{"ActivityOverLimitEmpties", 1, 30001, 0, -1},
                                           LimitCase{"ActivityStartsAgain", 1, 30002, 1, 30002},
                                           LimitCase{"MessagesOverLimitDropOldest", 2, 5001, 5000, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// 160 characters make pieces of 75, 75 and 10. All but the last end in a hyphen, and each has the
// time in front. The running alphabet would show a piece that was lost, repeated or out of place.
TEST_F(LogListsTest, InstantMessagesAreCutIntoPiecesOf75)
{
    QString text;
    for (int i = 0; i < 160; ++i)
        text += QChar(u'a' + i % 26);
    logs.AddAgentMsg(text);

    const QString time = "1:45:07 PM ";  // the system's time format, en_US
    EXPECT_EQ(logs.lstMessages()->lines(),
              (QStringList{time + text.mid(0, 75) + "-", time + text.mid(75, 75) + "-", time + text.mid(150)}));
}

TEST(AgentMessageLines, PieceBoundaries)
{
    EXPECT_EQ(LogLists::agentMessageLines("t", QString(75, u'x')), QStringList{"t " + QString(75, u'x')});
    EXPECT_EQ(LogLists::agentMessageLines("t", QString(76, u'x')),
              (QStringList{"t " + QString(75, u'x') + "-", "t x"}));
    // An empty message still makes a line, with the time and nothing after it.
    EXPECT_EQ(LogLists::agentMessageLines("t", ""), QStringList{"t "});
    // A character outside the basic plane is never cut in two.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // The emoji takes two UTF-16 units, at positions 74 and 75, so a cut after 75 units would fall
    // between them. The first piece ends one earlier, at 74, and the emoji opens the next.
    const auto lines = LogLists::agentMessageLines("t", QString(74, u'x') + emoji + "y");
    EXPECT_EQ(lines, (QStringList{"t " + QString(74, u'x') + "-", "t " + emoji + "y"}));
}

TEST_F(LogListsTest, AutoScrollBringsTheLastLinesToTheTop)
{
    QSignalSpy errorScroll(logs.lstErrors(), &LogListModel::scrollRequested);
    // Five lines are already more than the four of the tail, so only the unticked box keeps the
    // requests away.
    for (int i = 0; i < 5; ++i)
        logs.AddSysMsg("e");
    EXPECT_EQ(errorScroll.count(), 0);  // the box starts unticked
    logs.lstErrors()->setAutoScroll(true);
    logs.AddSysMsg("e");
    ASSERT_EQ(errorScroll.count(), 1);
    EXPECT_EQ(errorScroll.last().at(0).toInt(), 2);  // 6 lines: the last 4 start at row 2

    // The activity log's box starts ticked; it fills the view.
    QSignalSpy activityScroll(logs.lstKVRControl(), &LogListModel::scrollRequested);
    // The height has to be set first, since this log scrolls by the rows in view. Three lines fit
    // without a request; the fourth gives 4 - 3 = 1 as the top row.
    logs.lstKVRControl()->setVisibleRows(3);
    for (int i = 0; i < 3; ++i)
        logs.AddActivityMsg("a");
    EXPECT_EQ(activityScroll.count(), 0);
    logs.AddActivityMsg("a");
    ASSERT_EQ(activityScroll.count(), 1);
    EXPECT_EQ(activityScroll.last().at(0).toInt(), 1);

    QSignalSpy messageScroll(logs.lstMessages(), &LogListModel::scrollRequested);
    logs.lstMessages()->setAutoScroll(true);
    // 750 characters cut at 75 fill the tail of ten rows exactly, which asks for no scrolling. The
    // eleventh line does, with 11 - 10 = 1 as the top row.
    logs.AddAgentMsg(QString(75 * 10, u'm'));  // exactly 10 lines
    EXPECT_EQ(messageScroll.count(), 0);
    logs.AddAgentMsg("one more");
    ASSERT_EQ(messageScroll.count(), 1);
    EXPECT_EQ(messageScroll.last().at(0).toInt(), 1);
}

}  // namespace
