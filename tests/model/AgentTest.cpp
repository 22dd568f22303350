// Agents: status times, security level, the agent lists and their sort.
#include "base/Texts.h"
#include "model/AgentSort.h"
#include "model/clsAgent2s.h"
#include "model/clsAgents.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Omitted time parts mean midnight. The value is in local time, like the fixed local now it is
// compared with.
QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// A fixed clock: local 2026-03-10 10:00:00, the server 30 seconds ahead.
class FixedClock : public Clock
{
public:
    FixedClock()
    {
        setFixedLocalNow(at(2026, 3, 10, 10, 0, 0));
        // Server time is therefore 10:00:30. A status time taken from the local clock by mistake
        // would be off by exactly these 30 seconds.
        setServerOffsetSeconds(30);
    }
};

// Collects the IDs in the list's iteration order, so comparing the result checks the order as well
// as the content.
std::vector<qint32> ids(const clsAgents& agents)
{
    std::vector<qint32> out;
    for (const clsAgent& a : agents)
        out.push_back(a.AgentID());
    return out;
}

// Sort captions come from the string table (read at run time, once the
// table's resources are registered).
QString Name() { return text(6403); }
QString Calls() { return text(6410); }

}  // namespace

TEST(Agent, StatusChangeRestartsStatusStartOnTheServerClock)
{
    FixedClock clock;
    clsAgent agent(clock);
    // A new agent holds the zero date, not an invalid one, until its first status change.
    EXPECT_EQ(agent.StatusStart(), SerialDate::zero());
    agent.setStatus(2);
    EXPECT_EQ(agent.StatusStart(), at(2026, 3, 10, 10, 0, 30));
    clock.advanceSeconds(40);
    agent.setStatus(2);  // same status: the start stays
    EXPECT_EQ(agent.StatusStart(), at(2026, 3, 10, 10, 0, 30));
    EXPECT_EQ(agent.TimeInStatus(), 40);
    agent.setStatus(3);
    // The 40 seconds added above move server time from 10:00:30 to 10:01:10, and a real change of
    // status takes that as the new start.
    EXPECT_EQ(agent.StatusStart(), at(2026, 3, 10, 10, 1, 10));
    EXPECT_EQ(agent.TimeInStatus(), 0);
}

// One start time and the seconds expected for it when the server clock reads 10:00:30 on 10 March.
struct TisCase
{
    const char* name;
    QDateTime start;
    qint32 seconds;
};

class TimeInStatus : public ::testing::TestWithParam<TisCase> {};

// Elapsed seconds count only while fewer than 24 full clock hours are crossed between start and
// server now; otherwise the result is 0. From 11:00:00 the day before, 23 hours are crossed and
// 82830 seconds (23 hours and 30 seconds) come back. Starts in the future, the zero date and
// invalid dates also give 0 instead of a negative or huge number.
TEST_P(TimeInStatus, CountsSecondsUnderTwentyFourHourBoundaries)
{
    FixedClock clock;  // server now: 2026-03-10 10:00:30
    clsAgent agent(clock);
    agent.setStatusStart(GetParam().start);
    EXPECT_EQ(agent.TimeInStatus(), GetParam().seconds);
}

INSTANTIATE_TEST_SUITE_P(
    Agent, TimeInStatus,
    ::testing::Values(TisCase{"NinetySeconds", at(2026, 3, 10, 9, 59, 0), 90},
                      TisCase{"TwentyFiveHours", at(2026, 3, 9, 9, 0, 30), 0},
                      TisCase{"InTheFuture", at(2026, 3, 10, 10, 5, 0), 0},
                      TisCase{"TwentyThreeBoundaries", at(2026, 3, 9, 11, 0, 0), 82830},
                      // 10:59:59 the day before: 23 hours 30 seconds elapsed but 24 boundaries
                      TisCase{"TwentyFourBoundariesUnderADay", at(2026, 3, 9, 10, 59, 59), 0},
                      TisCase{"ZeroDate", SerialDate::zero(), 0},
                      TisCase{"Invalid", QDateTime(), 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Agent, SecurityLevelOutsideZeroToThreeIsAnErrorAndKeepsTheOldLevel)
{
    clsAgent agent;
    agent.setSecurityLevel(3);
    EXPECT_EQ(agent.SecurityLevel(), 3);
    try {
        agent.setSecurityLevel(4);
        // Reached only if the setter did not throw; FAIL() then ends the test at once.
        FAIL();
    } catch (const ModelError& e) {
        // Too high and too low have error numbers of their own, and the description is compared as
        // a whole, so a change of wording breaks this test.
        EXPECT_EQ(e.number, 0x800403E9LL);
        EXPECT_EQ(e.description, "[clsAgent:SecurtiyLevel] Security Level above allowable limit.");
    }
    try {
        agent.setSecurityLevel(-1);
        FAIL();
    } catch (const ModelError& e) {
        EXPECT_EQ(e.number, 0x800403E8LL);
        EXPECT_EQ(e.description, "[clsAgent:SecurityLevel] Security Level below allowable limit.");
    }
    // Both rejected calls must leave the 3 set at the start, so the range check has to come before
    // the level is stored.
    EXPECT_EQ(agent.SecurityLevel(), 3);
    agent.setSecurityLevel(0);
    EXPECT_EQ(agent.SecurityLevel(), 0);
}

// Gives each test an empty list and a fixed clock that the list and its agents share.
class AgentList : public ::testing::Test
{
protected:
    // Fills the agent before handing it over, because the list files it under the ID it has when
    // added. Ownership passes to the list, and the returned reference lets a test go on changing
    // the agent. The calls go to the master session, which the Calls caption sorts by. An ID
    // already in the list makes Add throw ModelError.
    clsAgent& add(qint32 id, const QString& last = {}, const QString& first = {}, qint32 calls = 0)
    {
        auto a = std::make_unique<clsAgent>(clock);
        a->setAgentID(id);
        a->setLastName(last);
        a->setFirstName(first);
        a->ParentSessions().MasterParentSession().setNumCalls(calls);
        return agents.Add(std::move(a));
    }

    // Must stay declared before the list, which is constructed from it; members are destroyed in
    // reverse order, so the clock also outlives the list.
    FixedClock clock;
    clsAgents agents{clock};
};

TEST_F(AgentList, MissingKeysAreNoneAndRemoveIgnoresThem)
{
    add(5);
    add(8);
    EXPECT_EQ(agents.Item(QStringLiteral("99")), nullptr);
    agents.Remove(QStringLiteral("99"));
    // A key that is not a number is ignored in the same way as an unknown one.
    agents.Remove(QStringLiteral("x"));
    EXPECT_EQ(agents.Count(), 2);
    EXPECT_EQ(agents.Item(QStringLiteral("8"))->AgentID(), 8);
    EXPECT_THROW(add(8), ModelError);
    agents.Remove(QStringLiteral("5"));
    EXPECT_EQ(ids(agents), std::vector<qint32>{8});
    // Take hands ownership to the caller and drops the entry, so a second Take of the same ID
    // gives null.
    auto taken = agents.Take(8);
    ASSERT_TRUE(taken);
    EXPECT_EQ(agents.Count(), 0);
    EXPECT_EQ(agents.Take(8), nullptr);
}

TEST_F(AgentList, FormatStringDefaultsToEveryFieldInOrder)
{
    // The default is the 65 field numbers 0 to 64 as text; setting a format replaces the whole
    // list.
    ASSERT_EQ(agents.FormatString().size(), 65);
    EXPECT_EQ(agents.FormatString().front(), "0");
    EXPECT_EQ(agents.FormatString().back(), "64");
    agents.setFormatString({QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("1")});
    EXPECT_EQ(agents.FormatString().size(), 3);
}

TEST_F(AgentList, CaptionsOfTheSortTableAreInTheStringTable)
{
    // Each caption must lead back to its own table row, so two rows with the same caption text
    // would fail here, as would a lookup that misses.
    for (auto c = AgentSort::columnsBegin(); c != AgentSort::columnsEnd(); ++c)
        EXPECT_EQ(AgentSort::columnForCaption(text(c->captionNumber)), c) << c->captionNumber;
    EXPECT_EQ(Name(), "Name");
}

TEST_F(AgentList, SortsByNameAscendingAndKeepsEqualNamesInOrder)
{
    add(1, QStringLiteral("Baker"), QStringLiteral("Amy"));
    add(2, QStringLiteral("Adams"), QStringLiteral("Zoe"));
    add(3, QStringLiteral("Baker"), QStringLiteral("Amy"));
    add(4, QStringLiteral("baker"), QStringLiteral("Al"));  // lower case sorts after upper case
    agents.setSortField(Name());
    // The keys are "Adams, Zoe", "Baker, Amy" twice and "baker, Al". Agents 1 and 3 tie and stay
    // in the order they were added.
    EXPECT_EQ(ids(agents), (std::vector<qint32>{2, 1, 3, 4}));
    agents.setSortOrder(1);
    // Descending is not the ascending list reversed: that would give 4, 3, 1, 2, while equal names
    // must keep their order here too.
    EXPECT_EQ(ids(agents), (std::vector<qint32>{4, 1, 3, 2}));
}

// The name key is kept on the agent between sorts: a renamed agent (last or
// first name) moves at the next sort.
TEST_F(AgentList, ARenamedAgentMovesAtTheNextSort)
{
    add(1, QStringLiteral("Adams"), QStringLiteral("Amy"));
    add(2, QStringLiteral("Baker"), QStringLiteral("Ben"));
    agents.setSortField(Name());
    EXPECT_EQ(ids(agents), (std::vector<qint32>{1, 2}));
    agents.Find(1)->setLastName(QStringLiteral("Clark"));
    agents.ResortCollection();
    EXPECT_EQ(ids(agents), (std::vector<qint32>{2, 1}));
    agents.Find(1)->setLastName(QStringLiteral("Baker"));
    agents.Find(1)->setFirstName(QStringLiteral("Al"));
    agents.ResortCollection();
    // "Baker, Al" comes before "Baker, Ben", so the first name decides once the last names are
    // equal.
    EXPECT_EQ(ids(agents), (std::vector<qint32>{1, 2}));
    EXPECT_EQ(agents.Find(1)->SortName(), "Baker, Al");
}

TEST_F(AgentList, SortOrderResortsOnlyOnAChange)
{
    add(1, {}, {}, 5);
    add(2, {}, {}, 9);
    add(3, {}, {}, 7);
    agents.setSortField(Calls());
    // Choosing a new field sorts the existing entries at once: 5, 7 and 9 calls give 1, 3, 2.
    EXPECT_EQ(ids(agents), (std::vector<qint32>{1, 3, 2}));
    agents.setSortOrder(1);
    EXPECT_EQ(ids(agents), (std::vector<qint32>{2, 3, 1}));

    // Change a key: assigning the same order again does not re-sort...
    agents.Find(1)->ParentSessions().MasterParentSession().setNumCalls(100);
    agents.setSortOrder(1);
    EXPECT_EQ(ids(agents), (std::vector<qint32>{2, 3, 1}));
    // Assigning the field already in use does not sort either, although agent 1 now has the most
    // calls.
    agents.setSortField(Calls());
    EXPECT_EQ(ids(agents), (std::vector<qint32>{2, 3, 1}));
    // ... an explicit resort does.
    agents.ResortCollection();
    EXPECT_EQ(ids(agents), (std::vector<qint32>{1, 2, 3}));
}

TEST_F(AgentList, AddDoesNotResortAndUnknownOrKeylessCaptionsKeepTheOrder)
{
    agents.setSortField(Calls());
    add(1, {}, {}, 9);
    add(2, {}, {}, 1);
    // With 9 and 1 calls, sorting on Add would have put agent 2 first.
    EXPECT_EQ(ids(agents), (std::vector<qint32>{1, 2}));
    for (const QString& caption : {text(6402) /* Login */, text(6401), QStringLiteral("calls"), QString()}) {
        // The new caption must replace Calls even though it has no sort key. If Calls stayed in
        // force, the resort would give 2, 1. The lower-case "calls" shows that captions are
        // matched by exact case.
        agents.setSortField(caption);
        agents.ResortCollection();
        EXPECT_EQ(ids(agents), (std::vector<qint32>{1, 2})) << caption.toStdString();
    }
}

TEST_F(AgentList, SessionKeysComeFromTheMasterSessionOnBothSides)
{
    clsAgent& a = add(1);
    clsAgent& b = add(2);
    a.ParentSessions().MasterParentSession().setContactsPH(3.5f);
    b.ParentSessions().MasterParentSession().setContactsPH(2.0f);
    // Campaign sessions with the opposite order must not matter.
    a.ParentSessions().Item(QStringLiteral("4")).ParentSession().setContactsPH(0.0f);
    b.ParentSessions().Item(QStringLiteral("4")).ParentSession().setContactsPH(9.0f);
    agents.setSortField(text(6423));
    // The master values 3.5 and 2.0 put agent 2 first; the campaign values 0 and 9 would put agent
    // 1 first.
    EXPECT_EQ(ids(agents), (std::vector<qint32>{2, 1}));
}

TEST_F(AgentList, TimeInStatusSortsByTheServerClock)
{
    add(1).setStatusStart(at(2026, 3, 10, 9, 59, 0));   // 90 s
    add(2).setStatusStart(at(2026, 3, 10, 10, 0, 0));   // 30 s
    add(3).setStatusStart(at(2026, 3, 8, 10, 0, 0));    // over a day: 0
    agents.setSortOrder(1);
    agents.setSortField(text(6405));
    // Agent 3 has the earliest start but comes last in descending order, because the key is the
    // time in status, which reads 0 after a day, and not the start itself.
    EXPECT_EQ(ids(agents), (std::vector<qint32>{1, 2, 3}));
}

TEST_F(AgentList, ASortRekeysEntriesByTheirCurrentAgentID)
{
    add(1, QStringLiteral("B"));
    add(2, QStringLiteral("A"));
    // This changes only the agent. The list still knows it under 1 until the next sort renews the
    // keys.
    agents.Find(1)->setAgentID(10);
    agents.setSortField(Name());
    EXPECT_EQ(ids(agents), (std::vector<qint32>{2, 10}));
    EXPECT_EQ(agents.Item(QStringLiteral("1")), nullptr);
    ASSERT_NE(agents.Item(QStringLiteral("10")), nullptr);

    agents.Find(2)->setAgentID(10);  // two agents now share an ID: no change
    // The duplicate must be found before anything is changed: afterwards key 10 still leads to
    // agent "B" and both entries are still there.
    EXPECT_THROW(agents.ResortCollection(), ModelError);
    EXPECT_EQ(agents.Find(10)->LastName(), "B");
    EXPECT_EQ(agents.Count(), 2);
}

// Random agents whose keys collide often, so stability is exercised.
void fillRandom(clsAgents& agents, const Clock& clock, unsigned seed, int count)
{
    // The same seed gives the same agents, which lets two lists be filled alike. The draws depend
    // on the order of the statements below, so moving or adding one changes all the data after it.
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    // Names differing only in case, a non-ASCII name, an empty one and one containing the comma
    // that joins last and first name test the edges of text comparison.
    const QString names[] = {QStringLiteral("Adams"), QStringLiteral("adams"), QStringLiteral("Baker"),
                             QStringLiteral("Ñúñez"), QString(), QStringLiteral("Baker, Al")};
    for (int i = 0; i < count; ++i) {
        auto a = std::make_unique<clsAgent>(clock);
        a->setAgentID(1000 + i);
        a->setLastName(names[pick(6)]);
        a->setFirstName(names[pick(6)]);
        a->setStatusString(names[pick(3)]);
        // Ranges from 100 seconds in the future to 199899 seconds (over two days) in the past, so
        // many agents tie at a time in status of 0.
        a->setStatusStart(clock.serverNow().addSecs(-pick(200000) + 100));
        a->setTeam(names[pick(4)]);
        a->setLine(pick(5));
        a->setRoomNum(pick(3) - 1);
        clsProjectSession& s = a->ParentSessions().MasterParentSession();
        s.setProjectName(names[pick(6)]);
        s.setSessionStart(clock.serverNow().addSecs(pick(4) * 3600));
        s.setNumCalls(pick(4));
        s.setNumContacts(pick(3));
        s.setManSeconds(pick(5) * 60);
        // About one agent in seven gets NaN, which the sort must still place consistently.
        s.setContactsPH(pick(7) == 0 ? std::nanf("") : float(pick(4)) / 2.0f);
        // Negative zero must tie with plain zero, or the two sorts would order these agents
        // differently.
        s.setTalkTime(pick(9) == 0 ? -0.0f : float(pick(3)));
        s.setAvgTalk(float(pick(5)) * 0.1f);
        s.setRevenue(Currency::fromRaw(pick(3) - 1));
        s.Goal().setContactsPerHour(pick(3));
        s.Goal().setRevenuePerHour(Currency::fromRaw(pick(4) * 5000));
        agents.Add(std::move(a));
    }
}

// The same agents of a list made by fillRandom (by ID) changed in the same
// way: names, status, counts and figures.
void changeSome(clsAgents& agents, const Clock& clock, unsigned seed, int count)
{
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const QString names[] = {QStringLiteral("Adams"), QStringLiteral("Zed"), QStringLiteral("Baker"), QString()};
    for (int i = 0; i < count; ++i) {
        // Picks by ID, not by position, so both lists change the same agents. The list must hold
        // IDs 1000 to 1149, since the result of Find is used unchecked. An agent may be picked
        // twice, so count is an upper limit.
        clsAgent* a = agents.Find(1000 + pick(150));
        a->setLastName(names[pick(4)]);
        a->setFirstName(names[pick(4)]);
        a->setStatusString(names[pick(4)]);
        a->setStatusStart(clock.serverNow().addSecs(-pick(200000) + 100));
        a->setTeam(names[pick(4)]);
        a->setLine(pick(5));
        a->setRoomNum(pick(3) - 1);
        clsProjectSession& s = a->ParentSessions().MasterParentSession();
        s.setProjectName(names[pick(4)]);
        s.setNumCalls(pick(6));
        s.setContactsPH(pick(5) == 0 ? std::nanf("") : float(pick(6)) / 2.0f);
        s.setAvgTalk(float(pick(7)) * 0.1f);
        s.setRevenue(Currency::fromRaw(pick(5) - 1));
    }
}

class SortEquivalence : public ::testing::TestWithParam<int> {};

// Checks the fast sort against the plain insertion sort for each column of the sort table. Ties
// keep their previous order, so each result depends on the order before it; both lists must
// therefore go through the same fills, changes and sorts.
TEST_P(SortEquivalence, FastSortOrdersExactlyLikeTheInsertionSort)
{
    FixedClock clock;
    const bool descending = GetParam() != 0;
    for (auto c = AgentSort::columnsBegin(); c != AgentSort::columnsEnd(); ++c) {
        clsAgents fast(clock), reference(clock);
        // The field is chosen while the lists are empty, so both start from the same order.
        for (clsAgents* list : {&fast, &reference}) {
            list->setSortField(text(c->captionNumber));
            list->setSortOrder(GetParam());
            fillRandom(*list, clock, 7u + unsigned(c->captionNumber), 150);
        }
        fast.ResortCollection();
        reference.ResortCollectionByInsertion();
        ASSERT_EQ(ids(fast), ids(reference)) << "caption " << c->captionNumber << (descending ? " desc" : " asc");
        // And once more from the sorted order, as every refresh tick does.
        fast.ResortCollection();
        reference.ResortCollectionByInsertion();
        ASSERT_EQ(ids(fast), ids(reference)) << "caption " << c->captionNumber << " again";
        // A tick's worth of changes (a few agents), and many.
        for (int changed : {1, 3, 10, 60}) {
            // The changes build up from round to round, as the lists are not refilled between
            // them.
            for (clsAgents* list : {&fast, &reference})
                changeSome(*list, clock, unsigned(changed + c->captionNumber), changed);
            fast.ResortCollection();
            reference.ResortCollectionByInsertion();
            ASSERT_EQ(ids(fast), ids(reference)) << "caption " << c->captionNumber << ", " << changed << " changed";
        }
    }
}

// Zero sorts ascending; 1 and -3 check that any other value, negative ones included, means
// descending.
INSTANTIATE_TEST_SUITE_P(Agents, SortEquivalence, ::testing::Values(0, 1, -3));

// With a plain comparison NaN would seem equal to every number, while those numbers differ among
// themselves, and a sort needs a consistent order. Placing it below all numbers, and never below
// itself, gives one.
TEST(AgentSortOrder, NaNSortsBelowEveryNumber)
{
    const double nan = std::nan("");
    EXPECT_TRUE(AgentSort::less(nan, -1e300));
    EXPECT_FALSE(AgentSort::less(-1e300, nan));
    EXPECT_FALSE(AgentSort::less(nan, nan));
    EXPECT_FALSE(AgentSort::less(0.0, -0.0));
}

TEST(Agent2s, SortsStablyAscendingAndKeepsKeys)
{
    clsAgent2s list;
    const std::tuple<qint32, qint32, qint32, qint32> rows[] = {
        // AgentID, AvgTalkTime, DeadTime, NumCalls
        {1, 30, 100, 3}, {2, 10, 7, 0}, {3, 30, 10, 4}, {4, 20, -9, 2}};
    for (const auto& [id, talk, dead, calls] : rows) {
        auto a = std::make_unique<clsAgent2>();
        a->setAgentID(id);
        a->setAvgTalkTime(talk);
        a->setDeadTime(dead);
        a->setNumCalls(calls);
        list.Add(std::move(a));
    }
    auto order = [&] {
        std::vector<qint32> out;
        for (const clsAgent2& a : list)
            out.push_back(a.AgentID());
        return out;
    };
    list.SortByTalkTime();
    // Agents 1 and 3 both have 30 and stay in the order they were added.
    EXPECT_EQ(order(), (std::vector<qint32>{2, 4, 1, 3}));
    // AvgDeadTime: 33, 0 (no calls), 2, -4 (the fraction dropped toward zero)
    EXPECT_EQ(list.Item(QStringLiteral("4"))->AvgDeadTime(), -4);
    list.SortByDeadTime();
    // The averages sort as -4, 0, 2, 33. Agent 2 has no calls and counts as 0 instead of dividing
    // by zero.
    EXPECT_EQ(order(), (std::vector<qint32>{4, 2, 3, 1}));
    EXPECT_EQ(list.Item(QStringLiteral("1"))->AgentID(), 1);
    EXPECT_EQ(list.Item(QStringLiteral("99")), nullptr);
    // Unlike clsAgents, this list treats removing an unknown key as an error.
    EXPECT_THROW(list.Remove(QStringLiteral("99")), ModelError);

    clsAgent2 extreme;
    extreme.setDeadTime(std::numeric_limits<qint32>::min());
    extreme.setNumCalls(-1);
    // The lowest 32-bit value divided by -1 is 2147483648, one more than the type can hold, so the
    // method must throw instead of doing the division.
    EXPECT_THROW(extreme.AvgDeadTime(), ModelError);
}
