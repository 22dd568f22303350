// Agent campaign sessions: the session tree and its auto-creating lookups.
#include "model/clsProjectSessions.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

#include <functional>

TEST(ProjectSession, NewSessionIsEmptyWithAnEmptyGoal)
{
    clsProjectSession s;
    EXPECT_EQ(s.ProjectID(), 0);
    EXPECT_EQ(s.NumCalls(), 0);
    EXPECT_EQ(s.TalkTime(), 0.0f);
    EXPECT_EQ(s.Revenue(), Currency());
    EXPECT_EQ(s.SessionStart(), SerialDate::zero());
    EXPECT_EQ(s.SessionEnd(), SerialDate::zero());
    EXPECT_FALSE(s.IsDirty());
    EXPECT_EQ(s.Goal().ContactRate(), 0);
    EXPECT_EQ(s.Goal().AvgRevenue(), Currency());

    clsGoal goal;
    goal.setConversionRate(5);
    s.setGoal(goal);
    EXPECT_EQ(s.Goal().ConversionRate(), 5);
    // Goal() hands out the session's own goal, so a value written through it is seen by the next
    // read without another setGoal.
    s.Goal().setAvgTalkTime(90);
    EXPECT_EQ(s.Goal().AvgTalkTime(), 90);
    EXPECT_THROW(s.setNumCalls(40000), ModelError);  // a 16-bit counter
}

TEST(ProjectSessions, ItemCreatesAMissingSessionOnceAndCountsOnlyCampaignSessions)
{
    clsProjectSessions group;
    clsProjectSession& first = group.Item(QStringLiteral("12"));
    EXPECT_EQ(first.ProjectID(), 12);
    EXPECT_EQ(group.Count(), 1);
    // The addresses are compared, not just the IDs: the second lookup must return the session
    // created by the first, and the count stays at 1.
    EXPECT_EQ(&group.Item(QStringLiteral("12")), &first);
    EXPECT_EQ(group.Count(), 1);
    // Sessions are walked in the order they were created, 12 before 3, and not sorted by ID.
    group.Item(QStringLiteral("3"));
    std::vector<qint32> order;
    for (const clsProjectSession& s : group)
        order.push_back(s.ProjectID());
    EXPECT_EQ(order, (std::vector<qint32>{12, 3}));
    // The group's parent session is held beside the campaign sessions. It appears neither in Count
    // nor in the loop above, and creating sessions leaves its ID at 0.
    EXPECT_EQ(group.ParentSession().ProjectID(), 0);  // not part of the count
}

TEST(ProjectSessions, AddRemoveAndKeyErrors)
{
    clsProjectSessions group;
    auto s = std::make_unique<clsProjectSession>();
    s->setProjectID(4);
    group.Add(std::move(s));
    auto again = std::make_unique<clsProjectSession>();
    again->setProjectID(4);
    try {
        group.Add(std::move(again));
        // FAIL ends the test at once, so reaching the checks further down means that Add threw.
        FAIL();
    } catch (const ModelError& e) {
        EXPECT_EQ(e.number, ModelError::DuplicateKey);
    }
    try {
        group.Remove(QStringLiteral("5"));
        FAIL();
    } catch (const ModelError& e) {
        EXPECT_EQ(e.number, ModelError::MissingKey);
    }
    // One Remove empties the group, which shows that the refused duplicate was not stored beside
    // the first session.
    group.Remove(QStringLiteral("4"));
    EXPECT_EQ(group.Count(), 0);
}

TEST(ProjectSessions, ALeadingZeroKeyFindsTheSameSession)
{
    // "007" is looked up as 7: a second lookup finds the session instead of
    // failing to add it twice.
    clsProjectSessions group;
    clsProjectSession& s = group.Item(QStringLiteral("007"));
    EXPECT_EQ(s.ProjectID(), 7);
    EXPECT_EQ(&group.Item(QStringLiteral("007")), &s);
    EXPECT_EQ(&group.Item(QStringLiteral("7")), &s);
    EXPECT_EQ(group.Count(), 1);

    // Groups follow the same rule: the key is converted to a number first, so "003" creates group
    // 3 and "3" finds it again.
    clsParentSessions sessions;
    clsProjectSessions& g = sessions.Item(QStringLiteral("003"));
    EXPECT_EQ(&sessions.Item(QStringLiteral("3")), &g);
}

TEST(ParentSessions, NewObjectHasAnEmptyMasterSession)
{
    clsParentSessions sessions;
    EXPECT_EQ(sessions.Count(), 0);
    // The master session exists from the start, with zeros for its IDs and times, so it can be
    // read before a group has been added. It is not counted as a group.
    EXPECT_EQ(sessions.MasterParentSession().ParentID(), 0);
    EXPECT_EQ(sessions.MasterParentSession().SessionType(), 0);
    EXPECT_EQ(sessions.MasterParentSession().ManSeconds(), 0);
}

TEST(ParentSessions, ItemCreatesAGroupForItsParentCampaign)
{
    clsParentSessions sessions;
    clsProjectSessions& group = sessions.Item(QStringLiteral("3"));
    // A group takes its key from the ParentID of its parent session, and Item fills that in from
    // the key it was asked for.
    EXPECT_EQ(group.ParentSession().ParentID(), 3);
    EXPECT_EQ(sessions.Count(), 1);
    EXPECT_EQ(&sessions.Item(QStringLiteral("3")), &group);

    auto duplicate = std::make_unique<clsProjectSessions>();
    // The ID has to be set before Add, which reads the group's key from the parent session. Here
    // it clashes with the group that Item created.
    duplicate->ParentSession().setParentID(3);
    EXPECT_THROW(sessions.Add(std::move(duplicate)), ModelError);
    EXPECT_THROW(sessions.Remove(QStringLiteral("4")), ModelError);
    sessions.Remove(QStringLiteral("3"));
    EXPECT_EQ(sessions.Count(), 0);
}

TEST(ParentSessions, ClearReplacesTheMasterSessionAndEmptiesTheGroups)
{
    clsParentSessions sessions;
    // Kept just to compare addresses. Clear puts a new master session in place, so a pointer or
    // reference taken earlier must not be used afterwards but fetched again.
    const clsProjectSession* before = &sessions.MasterParentSession();
    sessions.MasterParentSession().setProjectName(QStringLiteral("Old"));
    sessions.Item(QStringLiteral("3")).Item(QStringLiteral("12"));
    sessions.Clear();
    EXPECT_EQ(sessions.Count(), 0);
    EXPECT_NE(&sessions.MasterParentSession(), before);
    EXPECT_TRUE(sessions.MasterParentSession().ProjectName().isEmpty());
}

class NonNumericKey : public ::testing::TestWithParam<const char*> {};

// Item creates what it does not find, so a bad key has to be refused before that step. The zero
// counts at the end show that no half-made session or group stays behind.
TEST_P(NonNumericKey, IsAConversionErrorAndAddsNothing)
{
    const QString key = QString::fromLatin1(GetParam());
    clsProjectSessions group;
    clsParentSessions sessions;
    // Each lambda has its own type, so both are wrapped in std::function to fit into one list.
    for (auto lookup : {std::function<void()>([&] { group.Item(key); }),
                        std::function<void()>([&] { sessions.Item(key); })}) {
        try {
            lookup();
            ADD_FAILURE() << "accepted " << GetParam();
        } catch (const ModelError& e) {
            EXPECT_EQ(e.number, ModelError::TypeMismatch);
        }
    }
    EXPECT_EQ(group.Count(), 0);
    EXPECT_EQ(sessions.Count(), 0);
}

// The whole key must be an integer. "1.5" and "12 b" begin with digits but are refused rather than
// cut to 1 or 12, and an empty key does not count as 0.
INSTANTIATE_TEST_SUITE_P(Sessions, NonNumericKey, ::testing::Values("x", "", "1.5", "12 b"));

TEST(ParentSessions, TreeIsListedMasterThenEachGroupWithItsSessions)
{
    clsParentSessions sessions;
    sessions.MasterParentSession().setSessionType(2);
    sessions.Item(QStringLiteral("20")).Item(QStringLiteral("21"));
    clsProjectSessions& second = sessions.Item(QStringLiteral("30"));
    second.Item(QStringLiteral("32"));
    second.Item(QStringLiteral("31"));
    // The list starts with the master's ParentID, 0. Each group then adds its parent ID followed
    // by its sessions, both in creation order, which is why 32 comes before 31.
    std::vector<qint32> rows{sessions.MasterParentSession().ParentID()};
    for (const clsProjectSessions& group : sessions) {
        rows.push_back(group.ParentSession().ParentID());
        for (const clsProjectSession& s : group)
            rows.push_back(s.ProjectID());
    }
    EXPECT_EQ(rows, (std::vector<qint32>{0, 20, 21, 30, 32, 31}));
}
