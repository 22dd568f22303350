// Lines, calls, callbacks, ACD groups and campaign timers.
#include "base/Texts.h"
#include "model/clsACDGroups.h"
#include "model/clsCallBacks.h"
#include "model/clsCalls.h"
#include "model/clsLines.h"
#include "model/clsProjectTimers.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The time parts default to midnight, so a call with just a date gives the start of that day.
QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// The ID is set before the item is handed out because the collections key an item by its ID when
// it is added. The setter is passed as a member pointer, which lets one helper serve lines, calls,
// callbacks, groups and timers. The caller owns the result and moves it into Add.
template <class T, class Setter>
std::unique_ptr<T> make(qint32 id, Setter setId)
{
    auto item = std::make_unique<T>();
    (item.get()->*setId)(id);
    return item;
}

// Returns the number of the ModelError that f throws, or 0 when f returns normally. Another
// exception type is not caught here and fails the calling test.
qint64 errorNumber(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ModelError& e) {
        return e.number;
    }
    return 0;
}

}  // namespace

TEST(Line, StateOutsideZeroToFourKeepsThePreviousState)
{
    clsLine line;
    line.setState(4);
    EXPECT_EQ(line.State(), 4);
    // The values lie just above the range, just below it and far outside it. State 4 was set
    // first, so a setter that clamped to 0 or reset the state would be noticed.
    for (qint64 bad : {5, -1, 100}) {
        line.setState(bad);
        EXPECT_EQ(line.State(), 4) << bad;
    }
    line.setState(0);
    EXPECT_EQ(line.State(), 0);
}

TEST(Lines, MaxLineNumOnlyGrowsAndMissingKeysFail)
{
    clsLines lines;
    EXPECT_EQ(lines.MaxLineNum(), 0);
    lines.Add(make<clsLine>(12, &clsLine::setLine));
    lines.Add(make<clsLine>(3, &clsLine::setLine));
    EXPECT_EQ(lines.MaxLineNum(), 12);
    EXPECT_EQ(errorNumber([&] { lines.Add(make<clsLine>(3, &clsLine::setLine)); }), ModelError::DuplicateKey);
    EXPECT_EQ(errorNumber([&] { lines.Item(QStringLiteral("4")); }), ModelError::MissingKey);
    EXPECT_EQ(errorNumber([&] { lines.Remove(QStringLiteral("4")); }), ModelError::MissingKey);
    EXPECT_TRUE(lines.Exists(3));
    EXPECT_FALSE(lines.Exists(4));
    EXPECT_EQ(lines.Item(QStringLiteral("12")).Line(), 12);
    lines.Remove(QStringLiteral("12"));
    EXPECT_EQ(lines.MaxLineNum(), 12);
    EXPECT_EQ(lines.Count(), 1);
    EXPECT_THROW(clsLine().setLine(40000), ModelError);  // line numbers are 16-bit
}

TEST(Calls, DuplicatesAndMissingRemovesAreIgnoredButItemFails)
{
    clsCalls calls;
    auto first = make<clsCall>(7, &clsCall::setCallID);
    first->setCallType(1);
    ASSERT_NE(calls.Add(std::move(first)), nullptr);
    auto second = make<clsCall>(7, &clsCall::setCallID);
    second->setCallType(4);
    // Unlike clsLines, a duplicate call raises no error: Add returns null and the call stored
    // first stays, as its type 1 instead of 4 shows below.
    EXPECT_EQ(calls.Add(std::move(second)), nullptr);
    EXPECT_EQ(calls.Count(), 1);
    EXPECT_EQ(calls.Item(QStringLiteral("7")).CallType(), 1);
    // This call stands outside errorNumber, so an exception for the missing key would fail the
    // test. Item on the same key does throw.
    calls.Remove(QStringLiteral("8"));
    EXPECT_EQ(errorNumber([&] { calls.Item(QStringLiteral("8")); }), ModelError::MissingKey);
    EXPECT_TRUE(calls.Exists(7));
    calls.Remove(QStringLiteral("7"));
    EXPECT_FALSE(calls.Exists(7));
}

TEST(Calls, CountCallsCountsEachKnownType)
{
    clsCalls calls;
    // The ten calls get IDs 1 to 10. Type 0 counts as IB, 1 as OB, 2 as PV, 3 as AG and 4 as CB;
    // the types 9 and -1 go into none of the five counters.
    const qint32 types[] = {0, 1, 1, 2, 3, 3, 3, 4, 9, -1};
    qint32 id = 1;
    for (qint32 type : types) {
        auto c = make<clsCall>(id++, &clsCall::setCallID);
        c->setCallType(type);
        calls.Add(std::move(c));
    }
    calls.CountCalls();
    EXPECT_EQ(calls.NumIB(), 1);
    EXPECT_EQ(calls.NumOB(), 2);
    EXPECT_EQ(calls.NumPV(), 1);
    EXPECT_EQ(calls.NumAG(), 3);
    EXPECT_EQ(calls.NumCB(), 1);
    // Call 5 is the fifth entry and has type 3, so AG drops from 3 to 2. CountCalls has to start
    // again from zero, since adding to the earlier totals would give 5.
    calls.Remove(QStringLiteral("5"));
    calls.CountCalls();
    EXPECT_EQ(calls.NumAG(), 2);
}

TEST(Calls, CallTypeTexts)
{
    // The match is case-sensitive: "cb" is not recognised and gives 0. The value 0 therefore
    // stands both for "IB" and for a text that matches nothing.
    const std::pair<const char*, qint32> cases[] = {{"IB", 0}, {"OB", 1}, {"PV", 2}, {"AG", 3},
                                                    {"CB", 4}, {"cb", 0}, {"", 0},   {"XX", 0}};
    for (const auto& [txt, type] : cases)
        EXPECT_EQ(clsCall::CallTypeFromText(QString::fromLatin1(txt)), type) << txt;
}

TEST(CallBack, UnknownAgentNameIsStoredOnRead)
{
    clsCallBack cb;
    // The name was never set, so the getter supplies "Unknown". The second read must give the same
    // text, and a name set later must replace it.
    EXPECT_EQ(cb.AgentName(), "Unknown");
    EXPECT_EQ(cb.AgentName(), "Unknown");
    cb.setAgentName(QStringLiteral("Zoe Adams"));
    EXPECT_EQ(cb.AgentName(), "Zoe Adams");
}

TEST(CallBack, StringWrapperJoinsTenFieldsAndEscapesBarsInTextFields)
{
    clsCallBack cb;
    cb.setCallBackID(555);
    cb.setAgentID(12);
    cb.setProjectID(-3);
    // As a serial date this is day 36526 plus 9/24 = 0.375, so 36526.375. The text below writes it
    // as a whole number with an exponent, 365263750E-4, which has no decimal separator.
    cb.setCBDateTime(at(2000, 1, 1, 9));
    cb.setPhoneNum(QStringLiteral("5551234567"));
    cb.setCallData(QStringLiteral("x|y"));
    cb.setNotes(QStringLiteral("a|b"));
    cb.setSourceTable(QStringLiteral("T|"));
    cb.setSourceField(QStringLiteral("|F"));
    cb.setSourceID(QStringLiteral("1||2"));
    cb.setDialID(77);
    const QString text = cb.StringWrapper();
    EXPECT_EQ(text, "12|-3|365263750E-4|5551234567|x%7Cy|a%7Cb|T%7C|%7CF|1%7C%7C2|77");
    // A bar inside a text field becomes %7C, so splitting at the bars gives exactly the ten
    // fields. The callback's own ID, 555, is not among them.
    EXPECT_EQ(text.split(u'|').size(), 10);
    EXPECT_EQ(text.split(u'|').at(5), "a%7Cb");

    // An untouched callback still yields ten fields: zeros for the two IDs, the date and the dial
    // ID, with six empty texts between them.
    EXPECT_EQ(clsCallBack().StringWrapper(), "0|0|0E+0|||||||0");
}

TEST(CallBacks, DuplicatesAndMissingRemovesAreIgnored)
{
    clsCallBacks callbacks;
    ASSERT_NE(callbacks.Add(make<clsCallBack>(4, &clsCallBack::setCallBackID)), nullptr);
    // The second callback with ID 4 is refused with a null result instead of an error, and
    // removing the absent key 9 does nothing. Just Item reports a missing key.
    EXPECT_EQ(callbacks.Add(make<clsCallBack>(4, &clsCallBack::setCallBackID)), nullptr);
    callbacks.Remove(QStringLiteral("9"));
    EXPECT_EQ(callbacks.Count(), 1);
    EXPECT_EQ(errorNumber([&] { callbacks.Item(QStringLiteral("9")); }), ModelError::MissingKey);
    EXPECT_EQ(callbacks.Item(QStringLiteral("4")).CallBackID(), 4);
    callbacks.Remove(QStringLiteral("4"));
    EXPECT_EQ(callbacks.Count(), 0);
}

// One row of the table: the eight inputs first, then the eight expected figures. The rows below
// are filled by position, so a member moved here must move in every row too.
struct AcdCase
{
    const char* name;
    qint32 offered, diverted, overService, abandoned, transferred, transferredTime, excessTime, allTime;
    qint32 met;
    float delayed, metRate, abandonedRate;
    qint16 asa, aet, avgQueue;
};

class ACDFigures : public ::testing::TestWithParam<AcdCase> {};

// Met is offered minus diverted minus over-service, and the rates divide by offered. ASA divides
// the transferred queue time by transferred; AET and the average queue time divide by offered. The
// guards differ: the rates fall back to 0, 1 and 0 unless offered is positive, while the averages
// are replaced by 0 just for a zero divisor.
TEST_P(ACDFigures, FollowTheirOwnGuards)
{
    const AcdCase& c = GetParam();
    clsACDGroup g;
    g.setOffered(c.offered);
    g.setDiverted(c.diverted);
    g.setOverServiceTime(c.overService);
    g.setAbandoned(c.abandoned);
    g.setTransferred(c.transferred);
    g.setTransferredQueueTime(c.transferredTime);
    g.setExcessQueueTime(c.excessTime);
    g.setAllQueueTime(c.allTime);
    EXPECT_EQ(g.MetServiceLevel(), c.met);
    EXPECT_FLOAT_EQ(g.DelayedRate(), c.delayed);
    EXPECT_FLOAT_EQ(g.MetServiceLevelRate(), c.metRate);
    EXPECT_FLOAT_EQ(g.AbandonedRate(), c.abandonedRate);
    EXPECT_EQ(g.ASA(), c.asa);
    EXPECT_EQ(g.AET(), c.aet);
    EXPECT_EQ(g.AvgTimeInQueue(), c.avgQueue);
}

INSTANTIATE_TEST_SUITE_P(
    Model, ACDFigures,
    ::testing::Values(
        //      name              off  div over ab  tr  trT exT allT   met  delayed metRate  abRate asa aet avg
        AcdCase{"NothingOffered",   0, 2,  3,   1,  0,  0,  7,  9,     -5,  0.0f,   1.0f,    0.0f,  0,  0,  0},
        AcdCase{"Typical",          10, 1, 2,   1,  2,  45, 25, 105,   7,   0.2f,   0.8f,    0.1f,  22, 2,  10},
        AcdCase{"HalfRoundsUp",     4,  0, 0,   0,  2,  47, 10, 2,     4,   0.0f,   1.0f,    0.0f,  24, 2,  0},
        AcdCase{"NegativeOffered",  -1, 0, 2,   1,  0,  0,  5,  3,     -3,  0.0f,   1.0f,    0.0f,  0,  -5, -3},
        AcdCase{"NegativeTransfer", 0,  0, 0,   0,  -2, 9,  0,  0,     0,   0.0f,   1.0f,    0.0f,  -4, 0,  0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ACDGroup, RoundedFiguresOutside16BitsAreOverflowErrors)
{
    clsACDGroup g;
    g.setTransferred(1);
    // 40000/1 is above the 16-bit limit of 32767, and -40000/1 below is under -32768. The divisors
    // must be set to 1, because a zero divisor would give 0 and no error. The last check sits on
    // the limit itself and passes.
    g.setTransferredQueueTime(40000);
    EXPECT_EQ(errorNumber([&] { g.ASA(); }), ModelError::Overflow);
    g.setOffered(1);
    g.setAllQueueTime(-40000);
    EXPECT_EQ(errorNumber([&] { g.AvgTimeInQueue(); }), ModelError::Overflow);
    g.setExcessQueueTime(32767);
    EXPECT_EQ(g.AET(), 32767);
}

TEST(ACDGroup, ServiceLevelStringAndStaffing)
{
    clsACDGroup g;
    g.setOffered(1000);
    g.setOverServiceTime(147);  // met rate 0.853
    g.setServiceTime(20);
    EXPECT_EQ(g.ComposeServiceLevelString(), "85/20");
    g.setOverServiceTime(145);  // 85.5 -> 86
    EXPECT_EQ(g.ComposeServiceLevelString(), "86/20");
    // With nothing offered the met rate falls back to 1, so the text says 100 although the
    // over-service count is still 145.
    g.setOffered(0);
    EXPECT_EQ(g.ComposeServiceLevelString(), "100/20");
    g.IncStaffedAgents();
    g.IncStaffedAgents();
    EXPECT_EQ(g.StaffedAgents(), 2);
}

TEST(ACDGroups, ItemIsNoneForAMissingKeyButRemoveFails)
{
    clsACDGroups groups;
    groups.Add(make<clsACDGroup>(-1, &clsACDGroup::setACDGroupID));
    groups.Add(make<clsACDGroup>(3, &clsACDGroup::setACDGroupID));
    EXPECT_EQ(groups.Item(QStringLiteral("-1"))->ACDGroupID(), -1);
    // A missing key gives a null pointer here, so callers have to test the result of Item. Add
    // with a duplicate and Remove with a missing key still throw.
    EXPECT_EQ(groups.Item(QStringLiteral("4")), nullptr);
    EXPECT_EQ(errorNumber([&] { groups.Add(make<clsACDGroup>(3, &clsACDGroup::setACDGroupID)); }),
              ModelError::DuplicateKey);
    EXPECT_EQ(errorNumber([&] { groups.Remove(QStringLiteral("4")); }), ModelError::MissingKey);
    groups.Remove(QStringLiteral("3"));
    EXPECT_EQ(groups.Count(), 1);
}

TEST(ProjectTimer, ChangedValuesMarkTheTimerDirty)
{
    struct Change
    {
        const char* name;
        std::function<void(clsProjectTimer&)> same, different;
    };
    // Day 1899-12-30 is day zero of serial dates, so this value amounts to a bare time of day,
    // 8:00.
    const QDateTime start = at(1899, 12, 30, 8);
    const Change changes[] = {
        {"DayOfWeek", [](clsProjectTimer& t) { t.setDayOfWeek(2); }, [](clsProjectTimer& t) { t.setDayOfWeek(3); }},
        {"Enabled", [](clsProjectTimer& t) { t.setEnabled(true); }, [](clsProjectTimer& t) { t.setEnabled(false); }},
        {"ProjectID", [](clsProjectTimer& t) { t.setProjectID(7); }, [](clsProjectTimer& t) { t.setProjectID(8); }},
        {"StartTime", [&](clsProjectTimer& t) { t.setStartTime(start); },
         [&](clsProjectTimer& t) { t.setStartTime(start.addSecs(60)); }},
        {"StopTime", [&](clsProjectTimer& t) { t.setStopTime(start); },
         [&](clsProjectTimer& t) { t.setStopTime(start.addSecs(1)); }},
    };
    // A fresh timer per entry keeps one change from hiding another. Writing the value already held
    // must leave the timer clean, and writing a new one must mark it.
    for (const Change& c : changes) {
        clsProjectTimer t;
        t.setDayOfWeek(2);
        t.setEnabled(true);
        t.setProjectID(7);
        t.setStartTime(start);
        t.setStopTime(start);
        // The setters above have already marked the timer as changed, so the flag is cleared last;
        // otherwise the check after same() could not hold.
        t.setIsDirty(false);  // as loaded from the server
        c.same(t);
        EXPECT_FALSE(t.IsDirty()) << c.name;
        c.different(t);
        EXPECT_TRUE(t.IsDirty()) << c.name;
    }
    // The timer ID and the delete flag are not counted as changes: setting both leaves a new timer
    // clean.
    clsProjectTimer t;
    t.setTimerID(9);
    t.setFlaggedForDelete(true);
    EXPECT_FALSE(t.IsDirty());
}

TEST(ProjectTimer, DayOfWeekNameComesFromTheStringTable)
{
    clsProjectTimer t;
    for (qint32 day = 1; day <= 7; ++day) {
        t.setDayOfWeek(day);
        EXPECT_EQ(t.DayOfWeekName(), text(3900 + day));
    }
    t.setDayOfWeek(2);
    EXPECT_EQ(t.DayOfWeekName(), "Monday");
    // Day 8 and day 0 both lead to entry 3908. For day 8 plain addition of 3900 would land there
    // as well, so day 0 is the case that proves the range check.
    t.setDayOfWeek(8);
    EXPECT_EQ(t.DayOfWeekName(), "Unknown");
    t.setDayOfWeek(0);
    EXPECT_EQ(t.DayOfWeekName(), text(3908));
}

TEST(ProjectTimers, TemporaryIDsCountDownPerCollection)
{
    clsProjectTimers a, b;
    EXPECT_EQ(a.NextTempTimerID(), -1);
    EXPECT_EQ(a.NextTempTimerID(), -2);
    EXPECT_EQ(b.NextTempTimerID(), -1);
    // Two IDs are used up already, so the loop takes -3 down to -32768, the lowest 16-bit value.
    // The next request would be -32769 and fails. The count in b is separate and started at -1.
    for (int i = 3; i <= 32768; ++i)
        a.NextTempTimerID();
    EXPECT_EQ(errorNumber([&] { a.NextTempTimerID(); }), ModelError::Overflow);
}

TEST(ProjectTimers, TimersStringHasOneLinePerTimerWithoutATrailingBreak)
{
    clsProjectTimers timers;
    EXPECT_EQ(timers.TimersString(), "");

    auto t = std::make_unique<clsProjectTimer>();
    t->setTimerID(5);
    t->setDayOfWeek(2);
    t->setEnabled(true);
    t->setStartTime(at(1899, 12, 30, 9));   // 0.375
    t->setStopTime(at(1899, 12, 30, 18));   // 0.75
    // Cleared after the setters, which mark the timer as changed. The two flags that end the line
    // are therefore both False.
    t->setIsDirty(false);
    timers.Add(std::move(t));
    EXPECT_EQ(timers.TimersString(), "5,2,True,37500E-5,7500E-4,False,False");

    auto temp = std::make_unique<clsProjectTimer>();
    // This timer keeps the changed mark left by setDayOfWeek and is flagged for deletion, so its
    // line ends in True,True. Its start and stop were never set and appear as 0E+0. The line break
    // stands between the two timers and not after the last.
    temp->setTimerID(timers.NextTempTimerID());
    temp->setDayOfWeek(7);
    temp->setFlaggedForDelete(true);
    timers.Add(std::move(temp));
    EXPECT_EQ(timers.TimersString(),
              "5,2,True,37500E-5,7500E-4,False,False\r\n-1,7,False,0E+0,0E+0,True,True");

    EXPECT_EQ(errorNumber([&] { timers.Add(make<clsProjectTimer>(5, &clsProjectTimer::setTimerID)); }),
              ModelError::DuplicateKey);
    EXPECT_EQ(errorNumber([&] { timers.Item(QStringLiteral("6")); }), ModelError::MissingKey);
    EXPECT_EQ(errorNumber([&] { timers.Remove(QStringLiteral("6")); }), ModelError::MissingKey);
    timers.Remove(QStringLiteral("-1"));
    EXPECT_EQ(timers.Count(), 1);
}
