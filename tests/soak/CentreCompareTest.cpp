// The console's model beside the simulated centre's dump: each kind of
// difference is reported, agreement reports nothing, and the simulator's own
// dump reads back.
#include "CentreCompare.h"

#include "SimWorld.h"
#include "model/clsAgents.h"
#include "model/clsLines.h"
#include "model/clsProjects.h"
#include "state/ConsoleState.h"
#include "support/SimTestSupport.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <functional>
#include <memory>

namespace {

using Kind = CentreDifference::Kind;

// A console of sub-system 1 with one campaign, one agent and one line, and
// the dump of a centre that agrees with it; agents and lines of sub-system 2
// that the console does not serve.
class CentreCompareTest : public ::testing::Test
{
protected:
    // The fixture's own pair serves the tests that need a single comparison. The table of
    // differences builds a new pair for each case through the same function, which is static so
    // that it works on any pair handed to it.
    void SetUp() override { agree(state, centre); }

    // Fills both sides from the same numbers, written out twice by hand, so a value changed on one
    // side must be changed on the other. It adds to the collections rather than replacing them, so
    // both arguments must be freshly constructed.
    static void agree(ConsoleState& state, CentreDump& centre)
    {
        state.subSystemId = 1;
        auto c = std::make_unique<clsProject>();
        c->setProjectID(7);
        c->setActive(true);
        c->setConnects(12);
        // 3.5 and 1.25 are exact in binary, so they equal the centre's "3.50" and "1.25" as
        // numbers although the number of decimals differs. A value such as 3.4 has no exact float
        // and would not do here.
        c->setOPM(3.5f);
        c->setManHours(1.25f);
        // Revenue is held as text and compared as text, so it has to match to the last character:
        // "150" against "150.00" counts as a difference.
        c->setRevenue(QStringLiteral("150.00"));
        c->setCalling(4);
        state.mobjProjects.Add(std::move(c));
        auto a = std::make_unique<clsAgent>();
        a->setAgentID(101);
        a->setStatus(2);
        a->setLine(9);
        // The agent's campaign is not set on the agent itself but on its master parent session,
        // and that is where the comparison reads it from.
        a->ParentSessions().MasterParentSession().setProjectID(7);
        state.mobjActiveAgents.Add(std::move(a));
        auto off = std::make_unique<clsAgent>();
        off->setAgentID(102);
        // Agent 102 is logged off: it sits in the inactive collection with no status set, and
        // agrees with a centre row whose status is 0.
        state.mobjInactiveAgents.Add(std::move(off));
        auto l = std::make_unique<clsLine>();
        l->setLine(3);
        l->setState(2);
        l->setProjectID(7);
        state.lines.Add(std::move(l));

        centre.campaigns = {{7, 1, 4, true,
                             {{QStringLiteral("Connects"), QStringLiteral("12")},
                              {QStringLiteral("OPM"), QStringLiteral("3.50")},
                              {QStringLiteral("ManHours"), QStringLiteral("1.25")},
                              {QStringLiteral("Revenue"), QStringLiteral("150.00")},
                              {QStringLiteral("Calling"), QStringLiteral("4")}}},
                            {8, 1, 0, false, {}},  // not loaded: no figures to compare
                            {9, 2, 4, true, {{QStringLiteral("Connects"), QStringLiteral("99")}}}};
        // An agent row reads id, sub-system, status, campaign, line, so {101, 1, 2, 7, 9} repeats
        // the values set on agent 101 above. A line row reads id, sub-system, state, campaign.
        centre.agents = {{101, 1, 2, 7, 9}, {102, 1, 0, 0, 0}, {201, 2, 3, 9, 13}};
        centre.lines = {{3, 1, 2, 7}, {13, 2, 3, 9}};

        // Call 1001 on line 3 in the first Active Calls grid; one broken callback.
        for (GridModel& grid : state.grdActiveCalls) {
            // Six columns take the six tab-separated cells of a call. The one row is there before
            // any call is added, so the grids without a call hold nothing to compare.
            grid.setCols(6);
            grid.setRows(1);
        }
        state.grdActiveCalls[0].addItem(QStringLiteral("1001\tOB\t3\t9:00:00\t5550100\tDialing"));
        auto cb = std::make_unique<clsCallBack>();
        cb->setCallBackID(5);
        cb->setProjectID(7);
        state.callbacks()->Add(std::move(cb));
        // The centre gives a call's id as text, while a difference carries it as a number, 1001.
        // The third value is the line, matched with the third cell of the grid row.
        centre.calls = {{QStringLiteral("1001"), 1, 3, 7, 0, false}, {QStringLiteral("1002"), 2, 13, 9, 0, false}};
        centre.callbacks = {{5, 1, 0, 7}, {6, 2, 0, 9}};
    }

    ConsoleState state;
    CentreDump centre;
};

TEST_F(CentreCompareTest, AgreementReportsNothing)
{
    EXPECT_TRUE(compareWithCentre(state, centre).isEmpty());
}

TEST_F(CentreCompareTest, EachKindOfDifferenceIsReported)
{
    const struct {
        const char* name;
        std::function<void(ConsoleState&, CentreDump&)> change;
        Kind kind;
        qint32 id;
        const char* what;
    } cases[] = {
        {"a whole figure", [](ConsoleState&, CentreDump& d) { d.campaigns[0].figures[QStringLiteral("Connects")] = QStringLiteral("13"); },
         Kind::Campaign, 7, "Connects: console 12, centre 13"},
        {"a figure with decimals", [](ConsoleState& s, CentreDump&) { s.mobjProjects.Find(7)->setOPM(3.4f); },
         Kind::Campaign, 7, "OPM: console 3.400000095, centre 3.50"},
        {"a text figure", [](ConsoleState& s, CentreDump&) { s.mobjProjects.Find(7)->setRevenue(QStringLiteral("150")); },
         Kind::Campaign, 7, "Revenue: console 150, centre 150.00"},
        {"a campaign the console lacks", [](ConsoleState& s, CentreDump&) { s.mobjProjects.Remove(QStringLiteral("7")); },
         Kind::Campaign, 7, "not in the console"},
        {"an agent's status", [](ConsoleState& s, CentreDump&) { s.mobjActiveAgents.Find(101)->setStatus(3); },
         Kind::Agent, 101, "status: console 3, centre 2"},
        {"an agent's campaign",
         [](ConsoleState& s, CentreDump&) { s.mobjActiveAgents.Find(101)->ParentSessions().MasterParentSession().setProjectID(0); },
         Kind::Agent, 101, "campaign: console 0, centre 7"},
        {"an agent's line", [](ConsoleState&, CentreDump& d) { d.agents[0].line = 10; },
         Kind::Agent, 101, "line: console 9, centre 10"},
        {"a logged-off agent now on", [](ConsoleState&, CentreDump& d) { d.agents[1].status = 1; },
         Kind::Agent, 102, "status: console 0, centre 1"},
        {"an agent the console lacks", [](ConsoleState&, CentreDump& d) { d.agents.append({103, 1, 2, 7, 0}); },
         Kind::Agent, 103, "not in the console"},
        {"a line's state", [](ConsoleState& s, CentreDump&) { s.lines.Find(3)->setState(0); },
         Kind::Line, 3, "state: console 0, centre 2"},
        {"a line's campaign", [](ConsoleState&, CentreDump& d) { d.lines[0].campaign = 0; },
         Kind::Line, 3, "campaign: console 7, centre 0"},
        {"a line the console lacks", [](ConsoleState&, CentreDump& d) { d.lines.append({4, 1, 0, 0}); },
         Kind::Line, 4, "not in the console"},
        {"a call the console lacks", [](ConsoleState&, CentreDump& d) { d.calls.append({QStringLiteral("1003"), 1, 4, 7, 0, false}); },
         Kind::Call, 1003, "not in the console"},
        {"a call that ended in the centre", [](ConsoleState&, CentreDump& d) { d.calls.removeFirst(); },
         Kind::Call, 1001, "not in the centre"},
        {"a call on another line", [](ConsoleState&, CentreDump& d) { d.calls[0].line = 4; },
         Kind::Call, 1001, "line: console 3, centre 4"},
        {"a call shown twice",
         [](ConsoleState& s, CentreDump&) { s.grdActiveCalls[1].addItem(QStringLiteral("1001\tOB\t3\t9:00:00\t5550100\tDialing")); },
         Kind::Call, 1001, "shown 2 times"},
        {"a callback the console lacks", [](ConsoleState&, CentreDump& d) { d.callbacks.append({8, 1, 0, 7}); },
         Kind::Callback, 8, "not in the console"},
        {"a callback the centre no longer has", [](ConsoleState&, CentreDump& d) { d.callbacks.removeFirst(); },
         Kind::Callback, 5, "not in the centre"},
    };
    for (const auto& c : cases) {
        // Each case starts from an agreeing pair of its own.
        ConsoleState s;
        CentreDump d;
        agree(s, d);
        c.change(s, d);
        const QList<CentreDifference> diffs = compareWithCentre(s, d);
        // The count must be asserted before first() is called, which needs a list that is not
        // empty. A wrong count leaves the whole test, so the cases after it do not run.
        ASSERT_EQ(diffs.size(), 1) << c.name;
        EXPECT_EQ(diffs.first().kind, c.kind) << c.name;
        EXPECT_EQ(diffs.first().id, c.id) << c.name;
        EXPECT_EQ(diffs.first().what.toStdString(), c.what) << c.name;
    }
}

// The console shows no agent of a campaign it does not display.
TEST_F(CentreCompareTest, AgentsOfCampaignsTheConsoleDoesNotDisplayAreLeftOut)
{
    auto inactive = std::make_unique<clsProject>();
    inactive->setProjectID(8);
    // Campaign 8 is known to the console but has not been made active, which is what keeps it off
    // the display.
    state.mobjProjects.Add(std::move(inactive));
    centre.agents.append({103, 1, 2, 8, 0});
    EXPECT_TRUE(compareWithCentre(state, centre).isEmpty());

    // The same agent 103 is reported as soon as its campaign is active, which shows that the
    // silence before came from the campaign and not from the agent's row. Campaign 8 itself adds
    // no difference, since the centre reports no figures for it.
    state.mobjProjects.Find(8)->setActive(true);
    const QList<CentreDifference> diffs = compareWithCentre(state, centre);
    ASSERT_EQ(diffs.size(), 1);
    EXPECT_EQ(diffs.first().id, 103);
}

TEST_F(CentreCompareTest, TheSimulatorsDumpReadsBack)
{
    sim::World world(simtest::scenarioFrom(simtest::smallScenarioJson()));
    QString error;
    // The dump goes through JSON text and back, so the names the simulator writes and those the
    // reader expects are held together here.
    const auto dump = CentreDump::fromJson(QJsonDocument(world.dump()).toJson(), &error);
    ASSERT_TRUE(dump.has_value()) << error.toStdString();
    // These counts, and the 18 figures below, belong to the small scenario and change with it.
    EXPECT_EQ(dump->campaigns.size(), 7);
    EXPECT_EQ(dump->agents.size(), 3);
    EXPECT_EQ(dump->lines.size(), 14);
    const CentreDump::Campaign& running = dump->campaigns.first();
    EXPECT_EQ(running.id, 1);
    EXPECT_TRUE(running.reportsFigures);
    EXPECT_EQ(running.figures.size(), 18);

    // In turn: no JSON at all, an array instead of an object, an object without lines, and
    // campaigns that is not an array. Each must be refused as a whole, not read in part.
    for (const char* bad : {"", "[]", "{\"campaigns\": [], \"agents\": []}", "{\"campaigns\": 1, \"agents\": [], \"lines\": []}"}) {
        // Emptied each time, so that a message left by the previous input cannot pass for this
        // one's.
        error.clear();
        EXPECT_FALSE(CentreDump::fromJson(bad, &error).has_value()) << bad;
        EXPECT_FALSE(error.isEmpty()) << bad;
    }
}

}  // namespace
