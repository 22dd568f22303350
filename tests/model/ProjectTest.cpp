// Campaigns: fields, derived statistics, the campaign collection, parent/child links.
#include "model/clsProjects.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QSignalSpy>

#include <functional>

namespace {

// Builds a campaign the caller still owns, so it can be passed straight to Add. An empty name is
// replaced by one made from the ID, such as "Campaign 12".
std::unique_ptr<clsProject> campaign(qint32 id, const QString& name = {}, qint32 state = 0, qint32 type = 0)
{
    auto p = std::make_unique<clsProject>();
    p->setProjectID(id);
    p->setProjectName(name.isEmpty() ? QStringLiteral("Campaign %1").arg(id) : name);
    p->setState(state);
    p->setProjectType(type);
    return p;
}

// Lists the IDs in the collection's own order, so a comparison also shows a changed order.
QList<qint32> ids(const clsProjects& projects)
{
    QList<qint32> out;
    for (const clsProject& p : projects)
        out.append(p.ProjectID());
    return out;
}

}  // namespace

TEST(Project, NewCampaignIsEmpty)
{
    clsProject p;
    EXPECT_EQ(p.ProjectID(), 0);
    EXPECT_TRUE(p.ProjectName().isEmpty());
    EXPECT_FALSE(p.Active());
    EXPECT_EQ(p.OPM(), 0.0f);
    // An unset date is the serial zero date, not an invalid QDateTime.
    EXPECT_EQ(p.LastImported(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(p.Children().Count(), 0);
    EXPECT_EQ(p.ACDGroups().Count(), 0);
    EXPECT_EQ(p.RPH(), Currency());
}

// Only these two setters turn a negative value into 0: NotCalled keeps its -4.
TEST(Project, CalledAndCallingStoreNegativeValuesAsZero)
{
    clsProject p;
    p.setCalling(-4);
    EXPECT_EQ(p.Calling(), 0);
    p.setCalled(-1);
    EXPECT_EQ(p.Called(), 0);
    p.setCalled(12);
    EXPECT_EQ(p.Called(), 12);
    p.setNotCalled(-4);
    EXPECT_EQ(p.NotCalled(), -4);
    // Raising negatives to 0 does not replace the range check. A value too large for 32 bits is
    // still an error.
    EXPECT_THROW(p.setCalled(qint64(1) << 40), ModelError);
}

// The two functions let one test body serve each statistic. The reader returns double, so
// whole-number totals and float rates fit the same table.
struct StatCase
{
    const char* name;
    std::function<void(clsProject&)> setup;
    std::function<double(const clsProject&)> read;
    double expected;
};

class DerivedStatistic : public ::testing::TestWithParam<StatCase> {};

TEST_P(DerivedStatistic, FollowsItsFormulaAndZeroRule)
{
    clsProject p;
    GetParam().setup(p);
    // Both sides are narrowed to float first, because a float 1/3 and a double 1/3 are different
    // numbers. The comparison then allows the usual few units in the last place.
    EXPECT_FLOAT_EQ(float(GetParam().read(p)), float(GetParam().expected)) << GetParam().name;
}

// Rates are plain fractions, also those named Pct: 1 abandon in 3 offered is 0.333, not 33.3. If
// the divisor is zero or negative the result is 0, as with outbounds 3 and inbounds -3. The
// no-overflow case needs a sum wider than 32 bits: 2147483647 / 4294967294 = 0.5. Penetration is
// called records over all dial records, both with their Alt counterparts, so 1 called and 3 not
// called give 0.25.
INSTANTIATE_TEST_SUITE_P(
    Project, DerivedStatistic,
    ::testing::Values(
        StatCase{"ConnectionRate", [](clsProject& p) { p.setOutbounds(4); p.setConnects(1); },
                 [](const clsProject& p) { return p.ConnectionRate(); }, 0.25},
        StatCase{"ConnectionRateNoOutbounds", [](clsProject& p) { p.setConnects(5); },
                 [](const clsProject& p) { return p.ConnectionRate(); }, 0.0},
        StatCase{"ContactRate", [](clsProject& p) { p.setOutbounds(3); p.setInbounds(1); p.setContacts(2); },
                 [](const clsProject& p) { return p.ContactRate(); }, 0.5},
        StatCase{"ContactRateSumNotPositive", [](clsProject& p) { p.setOutbounds(3); p.setInbounds(-3); p.setContacts(2); },
                 [](const clsProject& p) { return p.ContactRate(); }, 0.0},
        StatCase{"ContactRateNoOverflow", [](clsProject& p) { p.setOutbounds(2147483647); p.setInbounds(2147483647); p.setContacts(2147483647); },
                 [](const clsProject& p) { return p.ContactRate(); }, 0.5},
        StatCase{"ConversionRate", [](clsProject& p) { p.setContacts(8); p.setSuccesses(2); },
                 [](const clsProject& p) { return p.ConversionRate(); }, 0.25},
        StatCase{"ConversionRateNegativeContacts", [](clsProject& p) { p.setContacts(-8); p.setSuccesses(2); },
                 [](const clsProject& p) { return p.ConversionRate(); }, 0.0},
        StatCase{"DropPct", [](clsProject& p) { p.setConnects(10); p.setDrops(1); },
                 [](const clsProject& p) { return p.DropPct(); }, 0.1},
        StatCase{"AbandonedPct", [](clsProject& p) { p.setOffered(3); p.setAbandons(1); },
                 [](const clsProject& p) { return p.AbandonedPct(); }, 1.0 / 3.0},
        StatCase{"DelayedPct", [](clsProject& p) { p.setOffered(0); p.setDelayed(1); },
                 [](const clsProject& p) { return p.DelayedPct(); }, 0.0},
        StatCase{"TotalCalls", [](clsProject& p) { p.setOutbounds(7); p.setInbounds(5); },
                 [](const clsProject& p) { return p.TotalCalls(); }, 12},
        StatCase{"TotalDialRecordsLeavesOutEligible",
                 [](clsProject& p) {
                     // The nine counts are 1 to 9, which add up to 45. Each has its own value, so
                     // a single field left out shows in the difference.
                     p.setNotCalled(1); p.setCalled(2); p.setCBToday(3); p.setCBBeyond(4); p.setCalling(5);
                     p.setNotCalledAlt(6); p.setCalledAlt(7); p.setCBTodayAlt(8); p.setCBBeyondAlt(9);
                     // Large enough to stand out: if either of these were included, the total
                     // would pass 1000.
                     p.setEligible(1000); p.setEligibleAlt(1000);
                 },
                 [](const clsProject& p) { return p.TotalDialRecords(); }, 45},
        StatCase{"Penetration", [](clsProject& p) { p.setCalled(10); p.setCalledAlt(5); },
                 [](const clsProject& p) { return p.Penetration(); }, 1.0},
        StatCase{"PenetrationPartly", [](clsProject& p) { p.setCalled(1); p.setNotCalled(3); },
                 [](const clsProject& p) { return p.Penetration(); }, 0.25},
        StatCase{"PenetrationEmpty", [](clsProject&) {},
                 [](const clsProject& p) { return p.Penetration(); }, 0.0},
        StatCase{"CPH", [](clsProject& p) { p.setContacts(9); p.setManHours(1.5f); },
                 [](const clsProject& p) { return p.CPH(); }, 6.0},
        StatCase{"SPH", [](clsProject& p) { p.setSuccesses(9); p.setManHours(-1.0f); },
                 [](const clsProject& p) { return p.SPH(); }, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

// The totals are returned as 32-bit numbers, so a sum beyond that is reported instead of wrapping
// round to a negative count.
TEST(Project, TotalsThatPass32BitsAreOverflowErrors)
{
    clsProject p;
    p.setOutbounds(2147483647);
    p.setInbounds(1);
    EXPECT_THROW(p.TotalCalls(), ModelError);
    // 2147483647 twice is too much for TotalDialRecords. Penetration divides the same large sum by
    // itself, and so it must work in a wider type and give 1 without an error.
    p.setCalled(2147483647);
    p.setCalledAlt(2147483647);
    EXPECT_THROW(p.TotalDialRecords(), ModelError);
    EXPECT_FLOAT_EQ(p.Penetration(), 1.0f);  // the ratio itself never overflows
}

// RPH is the revenue divided by man-hours and AvgRevenue the revenue divided by successes. Both
// are worked out first and rounded to four decimals at the end.
TEST(Project, RevenueFiguresConvertToCurrencyHalvesToEven)
{
    clsProject p;
    p.setRevenue(QStringLiteral("1000"));
    p.setManHours(3.0f);
    EXPECT_EQ(p.RPH(), Currency::fromRaw(3333333));  // 333.3333
    p.setSuccesses(8);
    EXPECT_EQ(p.AvgRevenue(), Currency::fromRaw(1250000));  // 125
    p.setRevenue(QStringLiteral("0.0005"));
    p.setSuccesses(2);
    // 0.0005 / 2 is 2.5 ten-thousandths, a half that goes to the even 2.
    EXPECT_EQ(p.AvgRevenue(), Currency::fromRaw(2));  // 0.00025 -> 0.0002
}

// Revenue is stored as text and only read when a figure needs it, so the setter accepts letters.
// While the divisor is 0 the result is 0 and the text is not looked at. Reading it first would
// turn an idle campaign into an error.
TEST(Project, ZeroRuleIsTestedBeforeRevenueIsRead)
{
    clsProject p;
    p.setRevenue(QStringLiteral("letters"));
    p.setContacts(5);
    p.setSuccesses(0);
    EXPECT_EQ(p.CPH(), 0.0f);
    EXPECT_EQ(p.SPH(), 0.0f);
    EXPECT_EQ(p.RPH(), Currency());
    EXPECT_EQ(p.AvgRevenue(), Currency());

    // With hours present RPH has to read the text and fails. AvgRevenue has its own divisor and
    // fails only after a success is set below.
    p.setManHours(2.0f);
    try {
        p.RPH();
        FAIL() << "RPH read a revenue of letters";
    } catch (const ModelError& e) {
        EXPECT_EQ(e.number, ModelError::TypeMismatch);
    }
    p.setSuccesses(1);
    EXPECT_THROW(p.AvgRevenue(), ModelError);
}

TEST(Project, RevenueFollowsTheLocaleDecimalSeparator)
{
    const QLocale old;
    // Changes the default for the whole process, so it is put back before the results are
    // compared.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    clsProject p;
    p.setManHours(2.0f);
    p.setRevenue(QStringLiteral("10,5"));
    // The text is converted at this call, not in the setter, so the figure has to be taken while
    // the Spanish locale is active. 10.5 / 2 = 5.25, raw 52500.
    const Currency spanish = p.RPH();
    p.setRevenue(QStringLiteral("10.5"));  // the server's own form is read too
    const Currency point = p.RPH();
    QLocale::setDefault(old);
    EXPECT_EQ(spanish, Currency::fromRaw(52500));
    EXPECT_EQ(point, Currency::fromRaw(52500));
}

// Each count and time gets a value other than zero first, so a field the reset missed would show
// up in the sums below.
TEST(Project, ReInitAgentStatsClearsAgentCountsAndStaffing)
{
    clsProject p;
    p.setAgents(5);
    p.setReady(1);
    p.setTalking(1);
    p.setWrapping(1);
    p.setNotReady(1);
    p.setOnBreak(1);
    p.setAvgTalk(30);
    p.setAvgWait(40);
    p.setMaxWait(50);
    p.setInQueue(3);
    // Two groups, so that a reset which stopped after the first one would be noticed.
    for (qint32 id : {1, 2}) {
        auto g = std::make_unique<clsACDGroup>();
        g->setACDGroupID(id);
        g->setStaffedAgents(4);
        p.ACDGroups().Add(std::move(g));
    }
    p.ReInitAgentStats();
    EXPECT_EQ(p.Agents() + p.Ready() + p.Talking() + p.Wrapping() + p.NotReady() + p.OnBreak(), 0);
    EXPECT_EQ(p.AvgTalk() + p.AvgWait() + p.MaxWait(), 0);
    for (const clsACDGroup& g : p.ACDGroups())
        EXPECT_EQ(g.StaffedAgents(), 0);
    EXPECT_EQ(p.InQueue(), 3);  // not an agent count
}

// The order is that of insertion: 12, 3, -7 is sorted neither by number nor by text. Lookup goes
// by the exact decimal text of the ID, so "012" finds nothing.
TEST(Projects, KeyedByDecimalTextInInsertionOrder)
{
    clsProjects projects;
    projects.Add(campaign(12));
    projects.Add(campaign(3));
    projects.Add(campaign(-7));
    EXPECT_EQ(ids(projects), (QList<qint32>{12, 3, -7}));
    EXPECT_EQ(projects.Count(), 3);
    ASSERT_NE(projects.Item(QStringLiteral("12")), nullptr);
    EXPECT_EQ(projects.Item(QStringLiteral("-7"))->ProjectID(), -7);
    EXPECT_EQ(projects.Item(QStringLiteral("012")), nullptr);
    EXPECT_EQ(projects.Item(QStringLiteral("99")), nullptr);
    EXPECT_EQ(projects.Item(QStringLiteral("x")), nullptr);
    // At takes a position starting from 0, not an ID. One past the last entry gives null.
    EXPECT_EQ(projects.At(1)->ProjectID(), 3);
    EXPECT_EQ(projects.At(3), nullptr);
    EXPECT_TRUE(projects.Exists(3));
    EXPECT_FALSE(projects.Exists(4));

    // A second campaign with the same ID is refused with DuplicateKey. The first one stays, as the
    // count below shows.
    try {
        projects.Add(campaign(3));
        FAIL() << "a second campaign 3 was added";
    } catch (const ModelError& e) {
        EXPECT_EQ(e.number, ModelError::DuplicateKey);
    }
    EXPECT_EQ(projects.Count(), 3);

    projects.Remove(QStringLiteral("3"));
    EXPECT_EQ(ids(projects), (QList<qint32>{12, -7}));
    // Removing a missing campaign is an error here, unlike clsAgents, whose Remove ignores it.
    try {
        projects.Remove(QStringLiteral("3"));
        FAIL() << "removing a missing campaign did not fail";
    } catch (const ModelError& e) {
        EXPECT_EQ(e.number, ModelError::MissingKey);
    }
    // A null pointer is refused, so code that walks the collection need not expect an empty entry.
    EXPECT_THROW(projects.Add(nullptr), ModelError);
}

// Starts each test with four campaigns in state 1 and no links between them, so a parent, a child
// or state 2 seen later comes from the test itself.
class ProjectLinks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (qint32 id : {7, 9, 11, 13})
            projects.Add(campaign(id, {}, 1));
    }
    // For IDs known to be in the list only: the result of Find is dereferenced without a check.
    clsProject& get(qint32 id) { return *projects.Find(id); }

    clsProjects projects;
};

// AddChild takes the parent first and then the child. It enters the child in the parent's list,
// stores the parent's ID on the child and sets the child's state to 2. Repeating it changes
// nothing and raises nothing.
TEST_F(ProjectLinks, AddChildLinksOnceAndRaisesChildAddedOnce)
{
    QSignalSpy added(&projects, &clsProjects::ChildAdded);
    projects.AddChild(7, 9);
    projects.AddChild(7, 9);
    ASSERT_EQ(added.count(), 1);
    // The signal carries the child first and the parent second, the reverse of the call's
    // arguments.
    EXPECT_EQ(added.at(0).at(0).toInt(), 9);
    EXPECT_EQ(added.at(0).at(1).toInt(), 7);
    EXPECT_EQ(get(7).Children().IDs(), std::vector<qint32>{9});
    EXPECT_EQ(get(9).ParentID(), 7);
    EXPECT_EQ(get(9).State(), 2);
}

// Both campaigns have to be found before anything is written. Otherwise a missing child could
// leave its ID in the list of campaign 7, or an event could announce a link that does not exist.
TEST_F(ProjectLinks, AddChildWithAMissingCampaignFailsAndChangesNothing)
{
    QSignalSpy added(&projects, &clsProjects::ChildAdded);
    EXPECT_THROW(projects.AddChild(99, 9), ModelError);
    try {
        projects.AddChild(7, 99);
        FAIL() << "linked a missing child";
    } catch (const ModelError& e) {
        EXPECT_EQ(e.number, ModelError::MissingKey);
    }
    EXPECT_EQ(get(7).Children().Count(), 0);
    EXPECT_EQ(get(9).ParentID(), 0);
    EXPECT_EQ(added.count(), 0);
}

TEST_F(ProjectLinks, StateZeroOnAParentUnlinksItsChildrenInOrder)
{
    projects.AddChild(7, 9);
    projects.AddChild(7, 11);
    // Attached after the links are made, so it records only what ChangeState raises.
    QSignalSpy changed(&projects, &clsProjects::StateChanged);
    // ChangeState takes the new state first and the campaign second, while the signal carries the
    // campaign first. One call gives three events: the parent 7, then 9 and 11 in the order they
    // were linked.
    projects.ChangeState(0, 7);
    ASSERT_EQ(changed.count(), 3);
    const std::pair<int, int> expected[] = {{7, 0}, {9, 0}, {11, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(changed.at(i).at(0).toInt(), expected[i].first);
        EXPECT_EQ(changed.at(i).at(1).toInt(), expected[i].second);
    }
    // The link has to go on both sides: the parent's list is emptied, and each child loses its
    // parent ID and goes to state 0.
    EXPECT_EQ(get(7).Children().Count(), 0);
    for (qint32 child : {9, 11}) {
        EXPECT_EQ(get(child).State(), 0);
        EXPECT_EQ(get(child).ParentID(), 0);
    }
}

// The child has to vanish from the parent's list too. If it stayed there, linking it again would
// count as a repeat, and neither the event nor state 2 would follow.
TEST_F(ProjectLinks, StateZeroOnAChildLeavesItsParentSoItCanBeLinkedAgain)
{
    projects.AddChild(7, 9);
    projects.ChangeState(0, 9);
    EXPECT_EQ(get(9).ParentID(), 0);
    EXPECT_FALSE(get(7).Children().Exists(9));

    QSignalSpy added(&projects, &clsProjects::ChildAdded);
    projects.AddChild(7, 9);
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(get(9).State(), 2);
    EXPECT_EQ(get(9).ParentID(), 7);
}

// Campaign 9 no longer exists when its former parent goes to state 0. The unlinking has to pass
// over it without failing, still reach 11 behind it, and leave no trace of 9 in the parent's list.
TEST_F(ProjectLinks, StateZeroDropsTheLinkOfADeletedChild)
{
    projects.AddChild(7, 9);
    projects.AddChild(7, 11);
    projects.Remove(QStringLiteral("9"));
    QSignalSpy changed(&projects, &clsProjects::StateChanged);
    projects.ChangeState(0, 7);
    EXPECT_EQ(changed.count(), 2);  // 7 and 11
    EXPECT_EQ(get(7).Children().Count(), 0);
    EXPECT_EQ(get(11).State(), 0);
}

// Pairs a new state with whether StateChanged is expected for it.
class StateEvents : public ::testing::TestWithParam<std::pair<qint32, bool>> {};

TEST_P(StateEvents, RaisedUnlessTheStateIsTwoOrFive)
{
    clsProjects projects;
    projects.Add(campaign(7, {}, 1));
    QSignalSpy changed(&projects, &clsProjects::StateChanged);
    const auto [state, raised] = GetParam();
    projects.ChangeState(state, 7);
    // The state is stored in each case. For 2 and 5 only the event is left out, so a listener does
    // not hear of these two through StateChanged.
    EXPECT_EQ(projects.Find(7)->State(), state);
    EXPECT_EQ(changed.count(), raised ? 1 : 0);
}

// The campaign starts in state 1, so the pair for 1 also shows that setting the state it already
// has still raises the event.
INSTANTIATE_TEST_SUITE_P(Projects, StateEvents,
                         ::testing::Values(std::pair{0, true}, std::pair{1, true}, std::pair{2, false},
                                           std::pair{3, true}, std::pair{4, true}, std::pair{5, false},
                                           std::pair{6, true}));

// The error comes before any signal, so listeners are not told about a campaign that is not there.
TEST(Projects, ChangeStateOfAMissingCampaignFails)
{
    clsProjects projects;
    QSignalSpy changed(&projects, &clsProjects::StateChanged);
    EXPECT_THROW(projects.ChangeState(4, 1), ModelError);
    EXPECT_EQ(changed.count(), 0);
}

// Kind 0 lists all campaigns. Kind 1 takes the ones in states 4 and 6 and leaves out state 3. Kind
// 2 takes the two of project type 3 and leaves out the one of type 0. A campaign can appear under
// both, as Paused does.
TEST(Projects, ComboProjectsSelectsByKindInCollectionOrder)
{
    clsProjects projects;
    projects.Add(campaign(1, QStringLiteral("Stopped"), 3, 3));
    projects.Add(campaign(2, QStringLiteral("Running"), 4, 0));
    projects.Add(campaign(3, QStringLiteral("Paused"), 6, 3));
    using Pairs = QList<QPair<qint32, QString>>;
    EXPECT_EQ(projects.ComboProjects(0).size(), 3);
    EXPECT_EQ(projects.ComboProjects(1), (Pairs{{2, QStringLiteral("Running")}, {3, QStringLiteral("Paused")}}));
    EXPECT_EQ(projects.ComboProjects(2), (Pairs{{1, QStringLiteral("Stopped")}, {3, QStringLiteral("Paused")}}));
    // A kind outside 0 to 2 gives an empty list, not an error.
    EXPECT_TRUE(projects.ComboProjects(3).isEmpty());
    EXPECT_TRUE(projects.ComboProjects(-1).isEmpty());
}
