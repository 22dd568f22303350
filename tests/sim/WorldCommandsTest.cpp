// The World's answers to the console's commands and the effect of its
// messages, without sockets: reply layouts, paging, the sub-system checks.
#include "support/SimTestSupport.h"

#include "protocol/MessageCodes.h"

using namespace simtest;
using sim::Session;
using sim::World;

namespace {

// A save of campaign `id` (message 57) with a set of edits over every tab:
// Non-Predictive with "Everything", pacing 120, a new timer.
QVariantList parametersSave(int id)
{
    QVariantList save = {57, 4, 1, 0, 2, QStringLiteral("2024-03-04T09:30:00"), 3, 6, 5, 0, QStringLiteral("0"), 1, 950,
                         -1, 15, 0, 0, -1, 5, 0, 0, 0, QString(), QString(), -1, QStringLiteral("12:00:00"),
                         QStringLiteral("12:00:00"), 0, QString(), 120, -1, 0, -1, 5, 2, 5, 0, 10, -1, -1, -1, 4, 0,
                         -1, 2, -1, 30, 0, -1, 1, QStringLiteral("0"), -1, 250, 1, 0, 1, 2, 0, 1, 2, -1,
                         QStringLiteral("250"), -1, QStringLiteral("6"),
                         QStringLiteral("-1,2,True,365264166666667E-10,365267083333333E-10,True,False"), -1};
    save[1] = id;
    return save;
}

class WorldTest : public ::testing::Test
{
protected:
    explicit WorldTest(const QString& extra = {}) : world(scenarioFrom(smallScenarioJson(extra)))
    {
        world.setOutbox(&out);
        console.node = 7;
        console.ssid = 1;
        other.node = 8;
        other.ssid = 1;
    }

    QStringList cmd(Session& s, int route, const QVariantList& list) { return wire(world.command(s, route, wire(list))); }
    QStringList cmd(int route, const QVariantList& list) { return cmd(console, route, list); }
    QList<QStringList> msg(Session& s, int route, const QVariantList& list)
    {
        QList<QVariantList> direct;
        world.message(s, route, wire(list), direct);
        QList<QStringList> out;
        for (const auto& m : direct)
            out.append(wire(m));
        return out;
    }
    QList<QStringList> msg(int route, const QVariantList& list) { return msg(console, route, list); }

    Capture out;
    World world;
    Session console;
    Session other;
};

TEST_F(WorldTest, PinCheckGivesTheSubSystemAndTenantOrAFailure)
{
    Session s;
    s.node = 3;
    EXPECT_EQ(cmd(s, 3, {227, 4, QStringLiteral("1111"), 3, 0, QString()}),
              (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("Test Tenant")}));
    EXPECT_EQ(s.ssid, 1);
    EXPECT_NE(cmd(s, 3, {227, 4, QStringLiteral("4739"), 3, false, QString()}).value(0), QStringLiteral("0"));
    EXPECT_EQ(s.ssid, 0);
    for (const QString& line : out.logs)
        EXPECT_FALSE(line.contains(QLatin1String("4739"))) << "the PIN is written to the log";
}

TEST_F(WorldTest, EveryDataCommandIsRefusedWithoutAValidatedPin)
{
    Session stranger;
    stranger.node = 4;
    EXPECT_EQ(cmd(stranger, 3, {38, 4, QStringLiteral("x"), 1, 1}), (QStringList{QStringLiteral("-1"), QStringLiteral("0")}));
    EXPECT_TRUE(cmd(stranger, 3, {40, 1}).isEmpty());
    EXPECT_EQ(cmd(stranger, 5, {185, 0, 1, QStringLiteral("2")}), QStringList{QStringLiteral("-1")});
    EXPECT_EQ(cmd(stranger, 3, {44, 1}), QStringList{QStringLiteral("2")});
    // A validated console cannot read or act on another sub-system either.
    EXPECT_TRUE(cmd(console, 3, {40, 2}).isEmpty());
    EXPECT_EQ(cmd(console, 3, {44, 9}), QStringList{QStringLiteral("2")});
    msg(console, 3, {43, 9, 1});
    EXPECT_EQ(world.campaign(9)->state, 0);
}

TEST_F(WorldTest, CampaignPageHoldsEightFieldsPerCampaignAndTheEnd)
{
    const QStringList page = cmd(3, {38, 4, QStringLiteral("sup"), 1, 1});
    // Six campaigns of sub-system 1, then -1 and one more field.
    ASSERT_EQ(page.size(), 6 * 8 + 2);
    EXPECT_EQ(page.mid(0, 8), (QStringList{"1", "Parent", "0", "4", "0", "True", "2", "1"}));
    EXPECT_EQ(page.mid(8, 8), (QStringList{"2", "Child Two", "0", "2", "1", "True", "3", "1"}));
    EXPECT_EQ(page.mid(16, 8), (QStringList{"3", "Child Three", "4", "2", "1", "True", "0", "1"}));
    EXPECT_EQ(page.value(48), QStringLiteral("-1"));
}

class PagingTest : public WorldTest
{
protected:
    PagingTest() : WorldTest(QStringLiteral(R"(, "generate": {"campaigns": 450})")) {}
};

TEST_F(PagingTest, FourHundredFiftyCampaignsComeInPagesOf200)
{
    // 450 in sub-system 1 (six listed, 444 generated); the generator counts that sub-system only.
    QList<int> sizes;
    QSet<QString> ids;
    int start = 1;
    for (int guard = 0; guard < 10; ++guard) {
        QStringList page = cmd(3, {38, 4, QStringLiteral("sup"), start, 1});
        int n = 0;
        while (page.size() > 1 && page.first() != QLatin1String("-1")) {
            ids.insert(page.first());
            page = page.mid(8);
            ++n;
        }
        sizes.append(n);
        if (n < 200)
            break;
        start += 200;
    }
    EXPECT_EQ(sizes, (QList<int>{200, 200, 50}));
    EXPECT_EQ(ids.size(), 450);
    // A start past the end is answered with the end at once.
    EXPECT_EQ(cmd(3, {38, 4, QStringLiteral("sup"), 601, 1}).value(0), QStringLiteral("-1"));
}

TEST_F(WorldTest, LinesComeInGroupsOfFourAndThree)
{
    const QStringList trunks = cmd(3, {40, 1});
    ASSERT_EQ(trunks.size(), 8 * 4);
    // The running parent holds its four lines (state 2).
    EXPECT_EQ(trunks.mid(0, 4), (QStringList{"1", "1", "2", "0"}));
    EXPECT_EQ(trunks.mid(16, 4), (QStringList{"5", "0", "0", "0"}));
    const QStringList agentLines = cmd(5, {155, 1});
    ASSERT_EQ(agentLines.size(), 4 * 3);
    EXPECT_EQ(agentLines.mid(0, 3), (QStringList{"9", "101", "Ann Ames"}));
    EXPECT_EQ(agentLines.mid(3, 3), (QStringList{"10", "0", ""}));
}

TEST_F(WorldTest, AgentListAndOneAgentRecord)
{
    EXPECT_EQ(cmd(5, {185, 0, 1, QStringLiteral("2")}), QStringList{QStringLiteral("101,102")});
    const QStringList reply = cmd(5, {185, 101, 1, QStringLiteral("1")});
    ASSERT_EQ(reply.size(), 1);
    const QStringList sections = reply.first().split(QStringLiteral("$$$"));
    ASSERT_EQ(sections.size(), 3);
    const QStringList agent = sections.at(0).split(QLatin1Char(','));
    ASSERT_EQ(agent.size(), 16);
    EXPECT_EQ(agent.mid(0, 6), (QStringList{"101", "1", "ann", "Ann", "Ames", "1"}));
    EXPECT_EQ(agent.at(10), QStringLiteral("9"));   // line
    EXPECT_EQ(agent.at(15), QStringLiteral("501"));  // ACD groups
    const QStringList master = sections.at(1).split(QLatin1Char(','));
    ASSERT_EQ(master.size(), 53);
    EXPECT_EQ(master.mid(1, 4), (QStringList{"101", "1", "1", "Parent"}));
    // The campaign block: the parent record and one record per child, 54 fields each.
    const QStringList records = sections.at(2).split(QLatin1Char(';'));
    ASSERT_EQ(records.size(), 3);
    for (const QString& r : records)
        EXPECT_EQ(r.split(QLatin1Char(',')).size(), 54);
    EXPECT_EQ(records.at(2).split(QLatin1Char(',')).mid(2, 2), (QStringList{"1", "3"}));
    // A logged-off agent has an empty block and no master campaign.
    const QStringList off = cmd(5, {185, 102, 1, QStringLiteral("1")}).first().split(QStringLiteral("$$$"));
    EXPECT_EQ(off.at(2), QString());
    EXPECT_EQ(off.at(1).split(QLatin1Char(',')).at(3), QStringLiteral("0"));
    // Unknown agents and agents of other sub-systems are "-1".
    EXPECT_EQ(cmd(5, {185, 201, 1, QStringLiteral("1")}), QStringList{QStringLiteral("-1")});
}

TEST_F(WorldTest, BrokenCallbacksFollowTheIndexRules)
{
    // Callback 5 is the first broken one of sub-system 1: index 1 is told to skip to it.
    EXPECT_EQ(cmd(5, {187, 1, 1, 1}), (QStringList{"-1", "4"}));
    const QStringList cb = cmd(5, {187, 5, 1, 1});
    ASSERT_EQ(cb.size(), 12);
    EXPECT_EQ(cb.mid(0, 3), (QStringList{"5", "101", "1"}));
    EXPECT_EQ(cb.at(4), QStringLiteral("5551230000"));
    EXPECT_EQ(cb.at(6), QStringLiteral("a%7Cb"));   // the separator travels escaped
    EXPECT_EQ(cb.at(7), QStringLiteral("Ann Ames"));
    EXPECT_EQ(cb.at(8), QStringLiteral("T%7C1"));
    EXPECT_EQ(cb.at(11), QStringLiteral("42"));
    EXPECT_EQ(sim::parseServerDate(cb.at(3)), QDateTime(QDate(2024, 3, 4), QTime(8, 55)));
    // Callback 9 is not broken and 12 belongs to sub-system 2: the list ends.
    EXPECT_EQ(cmd(5, {187, 6, 1, 1}), QStringList{QStringLiteral("0")});
}

TEST_F(WorldTest, OnlyOneSupervisorWinsACallback)
{
    EXPECT_EQ(cmd(console, 5, {141, 5}), QStringList{QStringLiteral("True")});
    EXPECT_EQ(cmd(other, 5, {141, 5}), QStringList{QStringLiteral("False")});
    EXPECT_EQ(cmd(console, 5, {141, 5}), QStringList{QStringLiteral("True")});
    // The loser's removal is not honoured while the winner fixes the callback.
    msg(other, 5, {80, 5});
    EXPECT_NE(world.callback(5), nullptr);
    // The winner tells the others (route 0: everyone but itself) and removes it (route 5: everyone).
    msg(console, 0, {80, 5});
    ASSERT_EQ(out.sent.size(), 1);
    EXPECT_EQ(out.sent.last().exclude, console.node);
    EXPECT_EQ(out.sent.last().fields, (QStringList{"80", "5"}));
    msg(console, 5, {80, 5});
    EXPECT_EQ(world.callback(5), nullptr);
    EXPECT_EQ(out.sent.last().exclude, 0);
    // A claim is released when its console goes away.
    EXPECT_EQ(cmd(other, 5, {141, 5}), QStringList{QStringLiteral("False")});
}

TEST_F(WorldTest, ARefusedTakeOverIsLogged)
{
    EXPECT_EQ(cmd(console, 5, {141, 5}), QStringList{QStringLiteral("True")});
    EXPECT_EQ(cmd(other, 5, {141, 5}), QStringList{QStringLiteral("False")});
    EXPECT_EQ(cmd(other, 5, {141, 77}), QStringList{QStringLiteral("False")});
    QStringList refusals;
    for (const QString& line : out.logs)
        if (line.startsWith(QLatin1String("take callback (141): ")) && !line.contains(QLatin1String("taken over")))
            refusals.append(line);
    EXPECT_EQ(refusals, (QStringList{"take callback (141): callback 5 is already being fixed by node 7",
                                     "take callback (141): no broken callback 77"}));
}

// A repaired callback is placed when it falls due: by its agent, or (made
// public) by any ready agent of its campaign.
TEST_F(WorldTest, RepairedCallbacksAreCalledByTheirAgentOrAnyone)
{
    for (const char* agent : {"101", "0"}) {
        // Due now (9:00 on 4 March 2024, serial 45355.375).
        msg(5, {81, 0, QStringLiteral("%1|1|45355375E-3|5550002222|1X\tA^B|n|T|F|S|0").arg(QLatin1String(agent))});
        int placed = 0;
        for (int i = 0; i < 900 && !placed; ++i) {
            world.step();
            for (const auto& [id, call] : world.calls())
                if (call.type == 4 && call.phone == QLatin1String("5550002222"))
                    placed = call.agent;
        }
        EXPECT_EQ(placed, 101) << "agent " << agent;
        for (int id = 1; id < 100; ++id)
            EXPECT_FALSE(world.callback(id) && world.callback(id)->phone == QLatin1String("5550002222"))
                << "a placed callback is gone";
        for (int i = 0; i < 900 && world.agent(101)->call != 0; ++i)
            world.step();
    }
}

TEST_F(WorldTest, ClaimOfADisconnectedConsoleIsReleased)
{
    EXPECT_EQ(cmd(console, 5, {141, 5}), QStringList{QStringLiteral("True")});
    world.sessionClosed(console);
    EXPECT_EQ(cmd(other, 5, {141, 5}), QStringList{QStringLiteral("True")});
}

TEST_F(WorldTest, RepairedCallbackIsStoredFromItsTextForm)
{
    // 81, 0, then the ten fields of the callback text: the serial date form included.
    msg(5, {81, 0, QStringLiteral("101|4|453560417E-4|5550001111|x%7Cy|note|T|F|S|77")});
    const sim::World::Callback* cb = nullptr;
    for (int id = 1; id < 100 && !cb; ++id)
        if (world.callback(id) && world.callback(id)->phone == QLatin1String("5550001111"))
            cb = world.callback(id);
    ASSERT_NE(cb, nullptr);
    EXPECT_EQ(cb->callData, QStringLiteral("x|y"));
    EXPECT_EQ(cb->campaign, 4);
    EXPECT_EQ(cb->dialId, 77);
    EXPECT_EQ(cb->due.date(), QDate(2024, 3, 5));
    EXPECT_FALSE(cb->broken);
}

TEST_F(WorldTest, StartTakesThreeStepsAndEveryStateIsBroadcast)
{
    EXPECT_EQ(cmd(3, {48, 4}), QStringList{QStringLiteral("2")});  // no second step without the first
    EXPECT_EQ(cmd(3, {44, 4}), QStringList{QStringLiteral("0")});
    EXPECT_EQ(cmd(3, {48, 4}), QStringList{QStringLiteral("0")});
    msg(3, {59, 4});
    EXPECT_EQ(world.campaign(4)->state, 4);
    EXPECT_EQ(cmd(3, {44, 4}), QStringList{QStringLiteral("1")});  // already running
    EXPECT_EQ(cmd(3, {45, 4}), QStringList{QStringLiteral("0")});
    EXPECT_EQ(cmd(3, {45, 4}), QStringList{QStringLiteral("1")});  // already paused
    EXPECT_EQ(cmd(3, {47, 4}), QStringList{QStringLiteral("0")});
    EXPECT_EQ(cmd(3, {45, 4}), QStringList{QStringLiteral("0")});
    EXPECT_EQ(cmd(3, {46, 4}), QStringList{QStringLiteral("0")});
    QStringList states;
    for (const auto& m : out.withCode(FromServer::CampaignState))
        if (m.value(1) == QLatin1String("4"))
            states.append(m.value(2));
    EXPECT_EQ(states, (QStringList{"5", "4", "6", "4", "6", "3"}));
    // Stopping freed the lines the start took.
    for (int n = 1; n <= 8; ++n)
        EXPECT_NE(world.line(n)->campaign, 4);
    EXPECT_EQ(cmd(3, {46, 4}), QStringList{QStringLiteral("1")});
}

TEST_F(WorldTest, StopEndsTheCallsAndFreesTheLines)
{
    for (int i = 0; i < 600 && world.activeCalls() == 0; ++i)
        world.step();
    ASSERT_GT(world.activeCalls(), 0);
    EXPECT_EQ(cmd(3, {45, 1}), QStringList{QStringLiteral("0")});
    EXPECT_EQ(cmd(3, {46, 1}), QStringList{QStringLiteral("0")});
    EXPECT_EQ(world.activeCalls(), 0);
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(world.line(n)->campaign, 0);
    // Every call that was added was also ended.
    QSet<QString> open;
    for (const auto& m : out.withCode(FromServer::CallEvent)) {
        if (m.value(1) == QLatin1String("0"))
            open.insert(m.value(2));
        if (m.value(1) == QLatin1String("2"))
            open.remove(m.value(2));
    }
    EXPECT_TRUE(open.isEmpty());
}

TEST_F(WorldTest, LoadLinkPlaceAndUnloadChildren)
{
    msg(3, {43, 5, 1});
    EXPECT_EQ(world.campaign(5)->state, 1);
    // Campaign 6 becomes a child of 4, placed at the head (after the parent).
    msg(3, {58, 4, 6});
    msg(3, {215, 4, 6});
    EXPECT_EQ(world.campaign(6)->parent, 4);
    EXPECT_EQ(world.campaign(4)->nextChild, 6);
    ASSERT_EQ(out.withCode(FromServer::ChildLinked).size(), 1);
    EXPECT_EQ(out.withCode(FromServer::ChildLinked).first(), (QStringList{"58", "4", "6"}));
    // Child 2 of campaign 1 moves after child 3; the chain stays whole.
    msg(3, {215, 3, 2});
    EXPECT_EQ(world.campaign(1)->nextChild, 3);
    EXPECT_EQ(world.campaign(3)->nextChild, 2);
    EXPECT_EQ(world.campaign(2)->nextChild, 0);
    // A running campaign cannot be unloaded; a loaded one takes its children with it.
    msg(3, {43, 1, 0});
    EXPECT_EQ(world.campaign(1)->state, 4);
    out.sent.clear();
    msg(3, {43, 4, 0});
    EXPECT_EQ(world.campaign(4)->state, 0);
    EXPECT_EQ(world.campaign(6)->state, 0);
    EXPECT_EQ(world.campaign(6)->parent, 0);
    const auto states = out.withCode(FromServer::CampaignState);
    ASSERT_EQ(states.size(), 2);
    EXPECT_EQ(states.at(0), (QStringList{"43", "6", "0"}));  // the child first
    EXPECT_EQ(states.at(1), (QStringList{"43", "4", "0"}));
}

TEST_F(WorldTest, ChildLinkThatWouldBreakTheTreeIsRefused)
{
    msg(3, {58, 2, 5});  // a child cannot be a parent
    msg(3, {58, 5, 5});  // nor a campaign its own child
    msg(3, {58, 1, 4});  // a loaded campaign is not in the list
    EXPECT_TRUE(out.withCode(FromServer::ChildLinked).isEmpty());
    EXPECT_EQ(world.campaign(5)->parent, 0);
}

TEST_F(WorldTest, ParametersSavedAreReturnedByTheNextRead)
{
    const QStringList before = cmd(3, {56, 4});
    ASSERT_EQ(before.size(), 82);  // the result and positions 1 to 81
    EXPECT_EQ(before.at(14), QStringLiteral("Loaded"));  // position 14, the name
    // The 66 elements of 57, as the parameters dialog sends them.
    QVariantList save = parametersSave(4);
    ASSERT_EQ(save.size(), 66);
    msg(3, save);
    const QStringList after = cmd(3, {56, 4});
    ASSERT_EQ(after.size(), 82);
    const auto pos = [&](int p) { return after.at(p); };
    EXPECT_EQ(pos(7), QStringLiteral("120"));    // pacing
    EXPECT_EQ(pos(13), QStringLiteral("2"));     // answer code
    EXPECT_EQ(pos(19), QStringLiteral("3"));
    EXPECT_EQ(pos(20), QStringLiteral("6"));
    EXPECT_EQ(pos(21), QStringLiteral("5"));     // type
    EXPECT_EQ(pos(25), QStringLiteral("800"));   // 950 fetches kept at 800
    EXPECT_EQ(pos(26), QStringLiteral("True"));
    EXPECT_EQ(pos(27), QStringLiteral("15"));
    EXPECT_EQ(pos(30), QStringLiteral("True"));  // recall dropped
    EXPECT_EQ(pos(45), QStringLiteral("5"));     // replacement campaign
    EXPECT_EQ(pos(46), QStringLiteral("2"));
    EXPECT_EQ(pos(47), QStringLiteral("5"));
    EXPECT_EQ(pos(48), QStringLiteral("False"));
    EXPECT_EQ(pos(49), QStringLiteral("10"));
    EXPECT_EQ(pos(59), QStringLiteral("2"));     // answering machine detection
    EXPECT_EQ(pos(62), QStringLiteral("30"));
    EXPECT_EQ(pos(65), QStringLiteral("1"));     // queued children
    EXPECT_EQ(pos(68), QStringLiteral("250"));
    EXPECT_EQ(world.campaign(4)->quota, 250);  // the statistics measure against the new quota
    EXPECT_EQ(pos(71), QStringLiteral("1"));  // recall units, dropped first
    EXPECT_EQ(pos(72), QStringLiteral("2"));
    EXPECT_EQ(pos(75), QStringLiteral("2"));
    EXPECT_EQ(pos(77), QStringLiteral("250"));  // record percentage: three digits allowed
    EXPECT_EQ(pos(79), QStringLiteral("6"));
    EXPECT_EQ(pos(81), QStringLiteral("True"));
    // The new timer got a server ID and comes back in the five-field form.
    const QStringList timer = pos(80).split(QLatin1Char(','));
    ASSERT_EQ(timer.size(), 5);
    EXPECT_GT(timer.at(0).toInt(), 0);
    EXPECT_EQ(timer.at(1), QStringLiteral("2"));
    EXPECT_EQ(sim::parseServerDate(timer.at(3)).time(), QTime(10, 0));
    EXPECT_EQ(sim::parseServerDate(timer.at(4)).time(), QTime(17, 0));
    // The type change is told to every console.
    ASSERT_EQ(out.withCode(FromServer::CampaignChanged).size(), 1);
    EXPECT_EQ(out.withCode(FromServer::CampaignChanged).first(), (QStringList{"18", "4", "Loaded", "5", "True", "1"}));

    // A save with a field that is not a number changes nothing.
    save[29] = QStringLiteral("fast");
    msg(3, save);
    EXPECT_EQ(cmd(3, {56, 4}).at(7), QStringLiteral("120"));
}

TEST_F(WorldTest, SavedPacingAndLineRatioChangeHowManyLinesTheDialerUses)
{
    // Copies of the centre: campaign 1 (predictive, four lines, one agent)
    // saved with a pacing and a line ratio (agents part, lines part).
    const auto peakCalls = [](int pacing, int agentsPart, int linesPart) {
        Capture outbox;
        World w(scenarioFrom(smallScenarioJson()));
        w.setOutbox(&outbox);
        Session console;
        console.node = 7;
        console.ssid = 1;
        QVariantList save = parametersSave(1);
        save[2] = 0;       // predictive
        save[4] = 0;
        save[8] = 0;
        save[29] = pacing;
        save[30] = -1;     // lines adjust automatically
        save[34] = agentsPart;
        save[35] = linesPart;
        QList<QVariantList> direct;
        w.message(console, 3, wire(save), direct);
        const QStringList read = wire(w.command(console, 3, wire(QVariantList{56, 1})));
        EXPECT_EQ(read.at(7), QString::number(pacing));
        EXPECT_EQ(read.mid(46, 2), (QStringList{QString::number(agentsPart), QString::number(linesPart)}));
        int peak = 0;
        for (int i = 0; i < 300; ++i) {
            w.step();
            peak = std::max(peak, w.activeCalls());
        }
        return peak;
    };
    EXPECT_GT(peakCalls(200, 2, 5), peakCalls(1, 2, 5));
    EXPECT_GT(peakCalls(100, 1, 4), peakCalls(100, 2, 1));
}

TEST_F(WorldTest, AutomaticTimersStartAndPauseTheCampaign)
{
    // Campaign 4 (loaded, not running) gets a timer for Monday 10 to 11 AM;
    // the centre's clock starts on Monday 4 March 2024 at 9.
    QVariantList save = parametersSave(4);
    save[64] = QStringLiteral("-1,2,True,365264166666667E-10,365264583333333E-10,True,False");
    msg(3, save);
    const auto stateAt = [&](int hour, int minute) {
        while (world.now() < QDateTime(QDate(2024, 3, 4), QTime(hour, minute)))
            world.step();
        return world.campaign(4)->state;
    };
    EXPECT_EQ(stateAt(9, 59), 1);
    EXPECT_EQ(stateAt(10, 1), 4);
    // Paused by the supervisor and resumed, it still pauses when the timer ends.
    EXPECT_EQ(cmd(3, {45, 4}).value(0), QStringLiteral("0"));
    EXPECT_EQ(world.campaign(4)->state, 6);
    EXPECT_EQ(cmd(3, {47, 4}).value(0), QStringLiteral("0"));
    EXPECT_EQ(stateAt(10, 59), 4);
    EXPECT_EQ(stateAt(11, 1), 6);

    // A disabled timer does nothing.
    save[64] = QStringLiteral("1,2,False,365264583333333E-10,365264999999999E-10,True,False");
    msg(3, save);
    EXPECT_EQ(stateAt(11, 59), 6);
}

TEST_F(WorldTest, LineActionsAnswerWithLineMessages)
{
    msg(3, {54, 6, 1});  // a free trunk line to the running campaign
    EXPECT_EQ(out.sent.last().fields, (QStringList{"54", "6", "1", "2", "1"}));
    msg(3, {54, 6, 0});
    EXPECT_EQ(out.sent.last().fields, (QStringList{"54", "6", "0", "0", "1"}));
    msg(3, {54, 7, 4});  // campaign 4 is not running
    EXPECT_EQ(world.line(7)->campaign, 0);
    // Agent lines: block, unblock (the idle agent 102 is logged off, nobody takes it), clear.
    msg(5, {54, 10, QStringLiteral("block")});
    EXPECT_EQ(out.sent.last().fields, (QStringList{"54", "10", "0", "4", "1"}));
    EXPECT_EQ(cmd(5, {155, 1}).mid(3, 3), (QStringList{"10", "-1", ""}));
    msg(5, {54, 10, QStringLiteral("unblock")});
    EXPECT_EQ(out.sent.last().fields, (QStringList{"54", "10", "0", "0", "1"}));
    out.sent.clear();
    msg(5, {54, 9, QStringLiteral("clear")});
    ASSERT_GE(out.sent.size(), 3);
    EXPECT_EQ(out.sent.at(0).fields, (QStringList{"227", "9", "1", "9"}));
    EXPECT_EQ(out.withCode(FromServer::AgentOnLine).size(), 1);
}

TEST_F(WorldTest, AgentLogOnAndLogOffSendTheRecords)
{
    msg(5, {28, 102, 1, 0});
    const auto records = out.withCode(FromServer::AgentRecord);
    ASSERT_EQ(records.size(), 1);
    EXPECT_TRUE(records.first().at(1).startsWith(QLatin1String("102,1,bob,Bob,Bell,1,Not Ready,")));
    const auto lines = out.withCode(FromServer::AgentOnLine);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first(), (QStringList{"157", "10", "102", "Bob Bell", "", "", "1"}));
    out.sent.clear();
    msg(8, {29, QStringLiteral("BOB")});
    const auto off = out.withCode(FromServer::AgentRecord);
    ASSERT_EQ(off.size(), 1);
    EXPECT_TRUE(off.first().at(1).startsWith(QLatin1String("102,1,bob,Bob,Bell,0,Logged Off,")));
    EXPECT_EQ(out.withCode(FromServer::LineState).first(), (QStringList{"54", "10", "0", "0", "1"}));
    // Agents of another sub-system are out of reach.
    msg(8, {29, QStringLiteral("zed")});
    EXPECT_NE(world.agent(201)->campaign, 0);
}

TEST_F(WorldTest, TerminateEndsTheCallNamedAfterTerm)
{
    for (int i = 0; i < 600 && world.calls().empty(); ++i)
        world.step();
    ASSERT_FALSE(world.calls().empty());
    const int call = world.calls().begin()->first;
    out.sent.clear();
    // As the console sends it: the call in the text field after TERM.
    msg(1, {205, 2, QStringLiteral("TERM"), QString::number(call), true, false, QString(), false, QString()});
    EXPECT_EQ(world.calls().count(call), 0u);
    EXPECT_FALSE(out.withCode(FromServer::CallEvent).isEmpty()) << "the console is told the call ended";
    // A call ID that names no call changes nothing.
    const size_t calls = world.calls().size();
    msg(1, {205, 2, QStringLiteral("TERM"), QStringLiteral("999999"), true, false, QString(), false, QString()});
    EXPECT_EQ(world.calls().size(), calls);
}

TEST_F(WorldTest, ForceDownKillConnectionAndResetStats)
{
    ASSERT_NE(world.agent(101)->campaign, 0);
    msg(5, {145, QStringLiteral("ann")});
    EXPECT_EQ(world.agent(101)->campaign, 0) << "forced down";
    const auto down = out.withCode(FromServer::AgentRecord);
    ASSERT_FALSE(down.isEmpty());
    EXPECT_TRUE(down.last().at(1).startsWith(QLatin1String("101,1,ann,Ann,Ames,0,")));

    out.sent.clear();
    msg(3, {94, QStringLiteral("0"), QStringLiteral("ann")});
    EXPECT_FALSE(out.withCode(FromServer::NoticeText).isEmpty());

    for (int i = 0; i < 300; ++i)
        world.step();
    out.sent.clear();
    msg(3, {120, QStringLiteral("1")});
    const auto stats = out.withCode(FromServer::CampaignStats);
    ASSERT_EQ(stats.size(), 1);
    EXPECT_EQ(stats.first().value(1), QStringLiteral("1"));
    EXPECT_EQ(stats.first().value(2), QStringLiteral("0")) << "connects zeroed";
    EXPECT_EQ(stats.first().value(6), QStringLiteral("0")) << "drops zeroed";
}

TEST_F(WorldTest, DialRequestsAndResetsAnswerWithDialStatistics)
{
    const auto all = msg(3, {50, true});
    ASSERT_EQ(all.size(), 6);
    const QStringList dial = all.first().at(2).split(QLatin1Char('\t'));
    ASSERT_EQ(dial.size(), 14);
    EXPECT_EQ(dial.at(0), QStringLiteral("1"));
    EXPECT_EQ(dial.at(2), QStringLiteral("2000"));  // not called
    const auto one = msg(3, {90, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one.first().mid(0, 2), (QStringList{"5", "4"}));
    // A reset of no answers moves those records back.
    for (int i = 0; i < 120; ++i)
        world.step();
    int noAnswers = 0;
    for (int i = 0; i < 600 && noAnswers == 0; ++i) {
        world.step();
        noAnswers = world.campaign(1)->calledBy[size_t(sim::Outcome::NoAnswer)];
    }
    ASSERT_GT(noAnswers, 0);
    const int notCalled = world.campaign(1)->notCalled;
    msg(3, {90, 1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(world.campaign(1)->notCalled, notCalled + noAnswers);
    EXPECT_EQ(world.campaign(1)->calledBy[size_t(sim::Outcome::NoAnswer)], 0);
}

TEST_F(WorldTest, TemporaryRecordsAreDialledFirstAndDoNotCallNumbersNever)
{
    const QStringList crcs = cmd(5, {85, 1});
    ASSERT_FALSE(crcs.isEmpty());
    EXPECT_EQ(crcs.size() % 5, 0) << "groups of number, code, description and two more";
    EXPECT_EQ(cmd(5, {86, 1}), (QStringList{"1", "Customer"}));

    msg(5, {8, "6175550123", 0, 1, "asked"});
    msg(5, {8, "6175550124", 0, 9, "unknown type"});
    EXPECT_TRUE(out.logs.contains("do-not-call (8): unknown type 9"));
    msg(3, {175, 1, "lead", "6175550123", "^on the list"});
    msg(3, {175, 1, "lead", "6175550999", "^callable"});
    msg(3, {175, 1, "lead", "call me", "^refused"});
    EXPECT_TRUE(std::any_of(out.logs.begin(), out.logs.end(),
                            [](const QString& l) { return l.contains("'call me' is not a phone number"); }));
    EXPECT_EQ(world.campaign(1)->tempPhones, (QStringList{"6175550123", "6175550999"}));

    bool dialled = false;
    for (int i = 0; i < 600 && !world.campaign(1)->tempPhones.isEmpty(); ++i) {
        world.step();
        for (const auto& [id, call] : world.calls()) {
            EXPECT_NE(call.phone, "6175550123");
            dialled = dialled || call.phone == "6175550999";
        }
    }
    EXPECT_TRUE(dialled);
    EXPECT_TRUE(std::any_of(out.logs.begin(), out.logs.end(),
                            [](const QString& l) { return l.contains("skipped: the number is on the do-not-call list"); }));
}

TEST_F(WorldTest, IvrAndTimeZoneRequestsAreAnsweredToTheSender)
{
    const auto ivr = msg(3, {119, 7, 1});
    ASSERT_EQ(ivr.size(), 2);
    EXPECT_EQ(ivr.at(0).mid(0, 3), (QStringList{"117", "1", "Menu"}));
    EXPECT_EQ(ivr.at(0).value(4), QStringLiteral("1"));
    EXPECT_EQ(ivr.at(1).value(0), QStringLiteral("226"));
    EXPECT_EQ(ivr.at(1).value(2), QStringLiteral("1\t1\tSales\r\n2\t2\tHelp"));
    msg(3, {121, 0, 1});
    EXPECT_EQ(out.withCode(FromServer::IvrCount).first(), (QStringList{"117", "1", "Menu", "0", "1"}));
    const auto tz = msg(3, {19, 5});
    ASSERT_EQ(tz.size(), 1);
    EXPECT_EQ(tz.first().mid(0, 2), (QStringList{"19", "5"}));
    EXPECT_EQ(tz.first().size(), 8);
    EXPECT_TRUE(tz.first().at(2).startsWith(QLatin1String("EST\tEastern\t")));
}

TEST_F(WorldTest, SecurityLogInChecksTheHashedPassword)
{
    // Users are added through the scenario: only a hash is ever kept.
    sim::Scenario s = scenarioFrom(smallScenarioJson(QStringLiteral(R"(, "users": [{"agentId": 900, "login": "jm",
        "passwordHash": "%1", "securityLevel": 3, "firstName": "Jo", "lastName": "Mo", "campaigns": [1]}])")
                                                         .arg(sim::hashPassword(QStringLiteral("s3cret"), "salt", 10))));
    World w(s);
    Capture c;
    w.setOutbox(&c);
    Session sup;
    sup.node = 1;
    sup.ssid = 1;
    EXPECT_EQ(wire(w.command(sup, 5, wire({61, QStringLiteral("nobody"), QStringLiteral("x"), -1}))), QStringList{"2"});
    EXPECT_EQ(wire(w.command(sup, 5, wire({61, QStringLiteral("jm"), QStringLiteral("wrong"), -1}))), QStringList{"1"});
    // Before the log-in the supervisor's campaigns are refused.
    EXPECT_TRUE(w.command(sup, 5, wire({67, 900, 0})).isEmpty());
    const QStringList ok = wire(w.command(sup, 5, wire({61, QStringLiteral("JM"), QStringLiteral("s3cret"), -1})));
    ASSERT_EQ(ok.size(), 13);
    EXPECT_EQ(ok.mid(0, 4), (QStringList{"0", "900", "jm", "3"}));
    EXPECT_EQ(ok.mid(10, 2), (QStringList{"Jo", "Mo"}));
    EXPECT_EQ(wire(w.command(sup, 5, wire({67, 900, 0}))), (QStringList{"1", "Parent"}));
    for (const QString& line : c.logs)
        EXPECT_FALSE(line.contains(QLatin1String("s3cret")));
}

TEST_F(WorldTest, MalformedFieldsAreRefusedWithALogLine)
{
    const struct {
        int route;
        QVariantList list;
    } cases[] = {
        {3, {44, QStringLiteral("abc")}},
        {3, {56, 99999}},
        {3, {38, 4, QStringLiteral("x"), QStringLiteral("one"), 1}},
        {5, {187, QString(), 1, 1}},
        {3, {12345}},
    };
    for (const auto& c : cases) {
        out.logs.clear();
        cmd(c.route, c.list);
        EXPECT_FALSE(out.logs.isEmpty()) << Linkwell::ArrayToPipe(c.list).toStdString();
    }
    // Messages with bad fields change nothing.
    msg(3, {43, QStringLiteral("5x"), 1});
    msg(3, {54, QStringLiteral("line"), 1});
    msg(5, {81, 0, QStringLiteral("101|4|not a date|555|x|y|T|F|S|7")});
    msg(3, {57, 4});
    EXPECT_EQ(world.campaign(5)->state, 0);
}

}  // namespace

namespace {

// Every code the consoles send, on every route, with fields of every shape:
// nothing may crash, and the centre keeps running afterwards.
TEST(WorldRobustness, ArbitraryFieldsNeverBreakTheWorld)
{
    World world(scenarioFrom(smallScenarioJson()));
    Capture out;
    world.setOutbox(&out);
    Session s;
    s.node = 1;
    s.ssid = 1;
    QRandomGenerator rng(99);
    const QStringList shapes = {QString(), QStringLiteral("0"), QStringLiteral("-1"), QStringLiteral("1"),
                                QStringLiteral("4"), QStringLiteral("9"), QStringLiteral("101"),
                                QStringLiteral("2147483647"), QStringLiteral("-2147483648"),
                                QStringLiteral("99999999999"), QStringLiteral("abc"), QStringLiteral("True"),
                                QStringLiteral("1.5e308"), QStringLiteral("ann"), QStringLiteral("block"),
                                QStringLiteral("365263750E-4"), QStringLiteral("1,2,True,x,y,z,w")};
    const int codes[] = {1, 8, 15, 19, 28, 29, 38, 40, 43, 44, 45, 46, 47, 48, 49, 50, 52, 54, 56, 57, 58, 59, 61, 67,
                         80, 81, 85, 86, 90, 92, 94, 119, 120, 121, 135, 141, 145, 155, 172, 175, 182, 183, 185, 187,
                         190, 205, 215, 227};
    for (int round = 0; round < 40; ++round) {
        for (int code : codes) {
            for (int route = 0; route <= 8; ++route) {
                QStringList f = {QString::number(code)};
                const int n = int(rng.bounded(70));
                for (int i = 0; i < n; ++i)
                    f.append(shapes.at(rng.bounded(int(shapes.size()))));
                world.command(s, route, f);
                QList<QVariantList> direct;
                world.message(s, route, f, direct);
            }
        }
        world.step();
    }
    for (int i = 0; i < 300; ++i)
        world.step();
    EXPECT_FALSE(out.sent.isEmpty());
}

}  // namespace
