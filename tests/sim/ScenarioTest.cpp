// Scenario files: what they may say, the errors for what they may not, the
// generator, and that the same seed gives the same run.
#include "support/SimTestSupport.h"

using namespace simtest;

namespace {

// One refused scenario. The error is a fragment that the message must contain, not its full text,
// and the name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
struct BadScenario {
    const char* name;
    const char* json;
    const char* error;
};

class ScenarioErrorTest : public ::testing::TestWithParam<BadScenario>
{
};

// A scenario can be refused at two stages, by parseScenario() or by finalizeScenario(). Both write
// to the same string, so the cases need not say which stage objects.
TEST_P(ScenarioErrorTest, IsRefusedWithAMessageNamingThePlace)
{
    QString error;
    auto s = sim::parseScenario(QByteArray(GetParam().json), &error);
    // Finalizing makes sense only for a scenario that parsed. One that got this far must be
    // refused here, or the case fails for being accepted.
    if (s) {
        EXPECT_FALSE(sim::finalizeScenario(*s, &error));
    }
    EXPECT_TRUE(error.contains(QLatin1String(GetParam().error))) << error.toStdString();
}

const char* const kSub = R"("subsystems": [{"id": 1, "pin": "1"}])";

// Messages name the place with an index from 0, as in campaigns[0].name. The last three cases are
// about room for IDs: "campaigns": 2 with one listed needs 1 more, but 2147483647 is the largest
// int. Of 3 agents one is listed, and above 2147483646 there is a single ID for the 2 still
// needed. Callbacks are refused already above 2147000000, so their limit lies below the largest
// int.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScenarioErrorTest,
    ::testing::Values(
        BadScenario{"NotJson", "{", "not valid JSON"},
        BadScenario{"UnknownKey", R"({"campaings": []})", "scenario.campaings: unknown setting"},
        BadScenario{"NoSubSystem", R"({"campaigns": []})", "at least one sub-system"},
        BadScenario{"PipeInName", R"({"subsystems": [{"id": 1, "pin": "1"}], "campaigns": [{"id": 1, "name": "a|b"}]})",
                    "campaigns[0].name: the character '|'"},
        BadScenario{"CommaInAgentName", R"({"subsystems": [{"id": 1, "pin": "1"}], "agents": [{"id": 1, "lastName": "Smith, J"}]})",
                    "agents[0].lastName"},
        BadScenario{"TypeOutOfRange", R"({"subsystems": [{"id": 1, "pin": "1"}], "campaigns": [{"id": 1, "type": 9}]})",
                    "campaigns[0].type: a whole number from 0 to 8"},
        BadScenario{"DuplicateCampaign", R"({"subsystems": [{"id": 1, "pin": "1"}], "campaigns": [{"id": 1}, {"id": 1}]})",
                    "the ID 1 is used twice"},
        BadScenario{"UnknownChild", R"({"subsystems": [{"id": 1, "pin": "1"}], "campaigns": [{"id": 1, "state": 1, "children": [5]}]})",
                    "unknown child campaign 5"},
        BadScenario{"ChildOfUnloaded", R"({"subsystems": [{"id": 1, "pin": "1"}], "campaigns": [{"id": 1, "children": [2]}, {"id": 2}]})",
                    "cannot have children"},
        BadScenario{"AgentOnChild", R"({"subsystems": [{"id": 1, "pin": "1"}], "campaigns": [{"id": 1, "state": 1, "children": [2]}, {"id": 2}],
                    "agents": [{"id": 7, "campaign": 2}]})", "agents log on to its parent"},
        BadScenario{"GroupIdOfACampaign", R"({"subsystems": [{"id": 1, "pin": "1"}], "campaigns": [{"id": 1, "acdGroups": [{"id": 1}]}]})",
                    "already used"},
        BadScenario{"ClearPassword", R"({"subsystems": [{"id": 1, "pin": "1"}], "users": [{"agentId": 1, "login": "a", "password": "x"}]})",
                    "users[0].password: unknown setting"},
        BadScenario{"CallbackOfUnknownCampaign", R"({"subsystems": [{"id": 1, "pin": "1"}], "callbacks": [{"id": 1, "campaign": 4, "phone": "1"}]})",
                    "unknown campaign 4"},
        BadScenario{"LinesTwice", R"({"subsystems": [{"id": 1, "pin": "1"}], "lines": [{"first": 1, "last": 4}, {"first": 4}]})",
                    "line 4 is listed twice"},
        // Generated IDs follow the highest listed one: near the top of the range they do not fit.
        BadScenario{"NoRoomForCampaigns", R"({"subsystems": [{"id": 1, "pin": "1"}], "campaigns": [{"id": 2147483647}],
                    "generate": {"campaigns": 2}})", "generate: no room for 1 more campaigns above the ID 2147483647"},
        BadScenario{"NoRoomForAgents", R"({"subsystems": [{"id": 1, "pin": "1"}], "agents": [{"id": 2147483646, "login": "a"}],
                    "generate": {"agents": 3}})", "generate: no room for 2 more agents above the ID 2147483646"},
        BadScenario{"NoRoomForCallbacks", R"({"subsystems": [{"id": 1, "pin": "1"}], "campaigns": [{"id": 1}],
                    "callbacks": [{"id": 2147000000, "campaign": 1, "phone": "1"}], "generate": {"callbacks": 2}})",
                    "generate: no room for 1 more callbacks above the ID 2147000000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Scenario, DefaultIsTheMidSizedCentreOfTheConsolesDefaultPin)
{
    QString error;
    // An empty path selects the built-in centre, so this test needs no file.
    auto s = sim::loadScenario(QString(), &error);
    ASSERT_TRUE(s.has_value()) << error.toStdString();
    // Finalizing also runs the generator, so the entries can be counted only after it.
    ASSERT_TRUE(sim::finalizeScenario(*s, &error)) << error.toStdString();
    EXPECT_EQ(s->subsystems.first().pin, QStringLiteral("4739"));
    // The counts below are those of the first sub-system alone; entries of others are left out.
    const int ss = s->subsystems.first().id;
    int campaigns = 0, agents = 0, lines = 0;
    QSet<int> types;
    for (const auto& c : s->campaigns)
        if (c.subsystem == ss) {
            ++campaigns;
            // The set keeps each type once, so its size is the number of different campaign types.
            types.insert(c.type);
        }
    for (const auto& a : s->agents)
        agents += a.subsystem == ss;
    for (const auto& l : s->lines)
        lines += l.subsystem == ss;
    EXPECT_EQ(campaigns, 12);
    EXPECT_EQ(agents, 80);
    EXPECT_EQ(lines, 96);
    EXPECT_GE(types.size(), 6);
    // The demo users of sim/README.md log in with the passwords given there.
    ASSERT_EQ(s->users.size(), 3);
    EXPECT_TRUE(sim::verifyPassword(QStringLiteral("morvik-demo"), s->users.at(0).passwordHash));
    EXPECT_TRUE(sim::verifyPassword(QStringLiteral("morvik-team"), s->users.at(1).passwordHash));
    EXPECT_TRUE(sim::verifyPassword(QStringLiteral("morvik-view"), s->users.at(2).passwordHash));
}

TEST(Scenario, GeneratorScalesUpAndKeepsReferencesSound)
{
    QString error;
    auto s = sim::loadScenario(QString(), &error);
    ASSERT_TRUE(s.has_value());
    // The sizes must be set between loading and finalizing, since finalizing generates the
    // entries. They are totals, not additions: the listed entries count towards them, which is why
    // exactly 2000 campaigns are expected below.
    s->generate.campaigns = 2000;
    s->generate.agents = 5000;
    s->generate.lines = 500;
    ASSERT_TRUE(sim::finalizeScenario(*s, &error)) << error.toStdString();
    // Counts the entries of sub-system 1 in a list of any element type that has a subsystem
    // member.
    const auto inFirst = [&](const auto& list) {
        return std::count_if(list.begin(), list.end(), [](const auto& x) { return x.subsystem == 1; });
    };
    EXPECT_EQ(inFirst(s->campaigns), 2000);
    EXPECT_EQ(inFirst(s->agents), 5000);
    EXPECT_EQ(inFirst(s->lines), 500);
    sim::World world(*s);
    // Compared with the whole list, other sub-systems included: the world must hold as many
    // campaigns as the scenario names.
    EXPECT_EQ(world.campaignIds().size(), s->campaigns.size());
}

// Campaign IDs run past the built-in centre's ACD group IDs (5001 on): the
// generator passes over them.
TEST(Scenario, GeneratorMakesTenThousandCampaignsBesideTheGroupIDs)
{
    QString error;
    auto s = sim::loadScenario(QString(), &error);
    ASSERT_TRUE(s.has_value());
    s->generate.campaigns = 10000;
    // With 10000 campaigns the IDs are bound to reach the group IDs. One that landed on a group's
    // ID would be refused here, as a group ID equal to a campaign's is.
    ASSERT_TRUE(sim::finalizeScenario(*s, &error)) << error.toStdString();
    EXPECT_EQ(std::count_if(s->campaigns.begin(), s->campaigns.end(), [](const auto& c) { return c.subsystem == 1; }),
              10000);
}

// Many callbacks over many agents (the loader once scanned every agent for
// each callback): each callback's agent works on its campaign, most
// callbacks have one, and the same seed gives the same callbacks.
TEST(Scenario, GeneratorGivesCallbacksAgentsOfTheirCampaign)
{
    // Builds the scenario from nothing on each call, so the two results compared at the end share
    // no state and agree only if generation depends on the seed alone.
    const auto generated = [] {
        QString error;
        auto s = sim::loadScenario(QString(), &error);
        EXPECT_TRUE(s.has_value());
        s->generate.agents = 10000;
        s->generate.callbacks = 40000;
        EXPECT_TRUE(sim::finalizeScenario(*s, &error)) << error.toStdString();
        return *s;
    };
    const sim::Scenario s = generated();
    // One pass over the agents makes each lookup below quick; scanning 10000 agents for each of
    // 40000 callbacks would take up to 400 million steps.
    QHash<int, int> campaignOf;
    for (const auto& a : s.agents)
        campaignOf.insert(a.id, a.campaign);
    int withAgent = 0;
    for (const auto& c : s.callbacks) {
        // Agent 0 means that the callback belongs to nobody in particular, so there is no campaign
        // to compare.
        if (c.agent == 0)
            continue;
        ++withAgent;
        // value() gives 0 for an agent that is not in the list, so a callback that names a missing
        // agent does not match its campaign either.
        ASSERT_EQ(campaignOf.value(c.agent), c.campaign) << c.id;
    }
    EXPECT_EQ(s.callbacks.size(), 40000);
    // Without this the loop above could pass by skipping every callback.
    EXPECT_GT(withAgent, 40000 / 2);
    const sim::Scenario again = generated();
    // Equal sizes are required first, so that the index below is valid in both lists.
    ASSERT_EQ(again.callbacks.size(), s.callbacks.size());
    // Compared position by position, so a different order fails as well as a different agent or
    // phone.
    for (qsizetype i = 0; i < s.callbacks.size(); ++i)
        ASSERT_TRUE(again.callbacks[i].id == s.callbacks[i].id && again.callbacks[i].agent == s.callbacks[i].agent
                    && again.callbacks[i].phone == s.callbacks[i].phone)
            << i;
}

TEST(Scenario, PasswordHashesVerifyOnlyTheirPassword)
{
    // The salt is given so that the result is repeatable, and the low count of 1000 rounds keeps
    // the test quick. The count is written into the hash, as the prefix checked next shows.
    const QString hash = sim::hashPassword(QStringLiteral("pa55"), QByteArray("0123456789abcdef"), 1000);
    EXPECT_TRUE(hash.startsWith(QLatin1String("pbkdf2-sha256$1000$")));
    EXPECT_FALSE(hash.contains(QLatin1String("pa55")));
    EXPECT_TRUE(sim::verifyPassword(QStringLiteral("pa55"), hash));
    EXPECT_FALSE(sim::verifyPassword(QStringLiteral("pa56"), hash));
    // The stored text equals the password but is not in the hash format, so it must not be
    // accepted as a match.
    EXPECT_FALSE(sim::verifyPassword(QStringLiteral("pa55"), QStringLiteral("pa55")));
    EXPECT_NE(sim::hashPassword(QStringLiteral("pa55")), sim::hashPassword(QStringLiteral("pa55")));  // salted
}

// Plays the small centre for the given number of steps and returns the fields of every message
// sent, in order. The extra JSON starts with a comma because it is added behind settings that are
// already there.
QList<QStringList> run(quint64 seed, int seconds)
{
    sim::Scenario s = scenarioFrom(smallScenarioJson(
        QStringLiteral(R"(, "generate": {"agents": 30, "campaigns": 12})")));
    // Seed and rates have to be in place before the world is built from the scenario.
    s.seed = seed;
    s.rates = sim::Rates{};  // every figure message at its usual rate
    sim::World world(s);
    Capture out;
    world.setOutbox(&out);
    for (int i = 0; i < seconds; ++i)
        world.step();
    QList<QStringList> messages;
    for (const auto& m : out.sent)
        messages.append(m.fields);
    return messages;
}

TEST(Scenario, SameSeedGivesTheSameRun)
{
    const auto a = run(11, 600);
    const auto b = run(11, 600);
    const auto c = run(12, 600);
    // Two empty runs would be equal too, so the run must first be shown to contain something.
    EXPECT_GT(a.size(), 500);
    EXPECT_TRUE(a == b);
    // If the seed were ignored, the comparison above would still hold; a second seed giving
    // another run rules that out.
    EXPECT_TRUE(a != c);
    // Every kind of figure flows.
    QSet<QString> codes;
    for (const auto& m : a)
        codes.insert(m.value(0));
    // Each of these codes must occur at least once in the 600 steps.
    for (int code : {3, 5, 7, 11, 54, 150, 183, 190, 225, 234})
        EXPECT_TRUE(codes.contains(QString::number(code))) << code;
}

TEST(Scenario, ParsesServerDatesInBothForms)
{
    EXPECT_EQ(sim::parseServerDate(QStringLiteral("2024-03-04T09:30:00")), QDateTime(QDate(2024, 3, 4), QTime(9, 30)));
    // A number counts days from 30 December 1899, with the time of day as the fraction.
    // 365263750E-4 is 36526.375: day 36526 is 1 January 2000, and 0.375 of 24 hours is 9:00.
    // Likewise 1.5 is one day and 12 hours after the start.
    EXPECT_EQ(sim::parseServerDate(QStringLiteral("365263750E-4")), QDateTime(QDate(2000, 1, 1), QTime(9, 0)));
    EXPECT_EQ(sim::parseServerDate(QStringLiteral("1.5")), QDateTime(QDate(1899, 12, 31), QTime(12, 0)));
    EXPECT_FALSE(sim::parseServerDate(QStringLiteral("soon")).isValid());
    // This is a valid number but far beyond any date, so it must give an invalid date rather than
    // overflow.
    EXPECT_FALSE(sim::parseServerDate(QStringLiteral("1e300")).isValid());
}

}  // namespace

namespace {

// An hour of the default centre with a console meddling: every call sits on a
// line that knows it, every agent in a call is in that call, no counter goes
// negative, and every call the consoles were told of is ended exactly once.
TEST(Simulation, KeepsItsBooksStraightForAnHour)
{
    QString error;
    auto s = sim::loadScenario(QString(), &error);
    // The && keeps finalizeScenario() from being reached with an empty scenario.
    ASSERT_TRUE(s && sim::finalizeScenario(*s, &error)) << error.toStdString();
    sim::World world(*s);
    Capture out;
    world.setOutbox(&out);
    // A session filled in by hand stands for a console of sub-system 1, so commands go straight
    // into the world without a server or a socket.
    sim::Session sup;
    sup.node = 1;
    sup.ssid = 1;
    QList<QVariantList> direct;
    for (int second = 1; second <= 3600; ++second) {
        world.step();
        if (second == 600) {  // stop the running parent, start the loaded campaign
            world.command(sup, 3, wire({45, 1}));
            world.command(sup, 3, wire({46, 1}));
            world.command(sup, 3, wire({44, 8}));
            world.command(sup, 3, wire({48, 8}));
            world.message(sup, 3, wire({59, 8}), direct);
        }
        if (second == 1200)  // block an agent line in use and force a trunk line
            for (const auto& [n, l] : world.lines())
                if (l.type == sim::LineAgent && l.agent > 0) {
                    world.message(sup, 5, wire({54, n, QStringLiteral("block")}), direct);
                    // One line is enough, and leaving the loop at once means that the map is not
                    // walked further after the message may have changed its lines.
                    break;
                }
        // The books are checked every 300 seconds, 12 times in the hour. Seconds 600 and 1200 are
        // among them, so the state is also examined right after each intervention.
        if (second % 300 != 0)
            continue;
        for (const auto& [id, call] : world.calls()) {
            const auto* line = world.line(call.line);
            ASSERT_NE(line, nullptr);
            // The link must hold both ways: the call names its line, and that line must name the
            // same call.
            EXPECT_EQ(line->call, id) << "call " << id << " at " << second;
            if (call.agent != 0)
                EXPECT_EQ(world.agent(call.agent)->call, id) << "call " << id << " at " << second;
        }
        // The reverse of the loop above: an agent must not keep the ID of a call that is gone.
        // Campaign and status also go together, so both are 0 or neither is.
        for (const auto& a : world.agents()) {
            if (a.call != 0)
                EXPECT_EQ(world.calls().count(a.call), 1u) << "agent " << a.id << " at " << second;
            EXPECT_EQ(a.campaign == 0, a.status == 0) << "agent " << a.id << " at " << second;
        }
        for (int id : world.campaignIds()) {
            const auto* c = world.campaign(id);
            for (int v : {c->notCalled, c->calling, c->called, c->inQueue, c->linkQueue, c->withAgent, c->onHold, c->inIvr})
                EXPECT_GE(v, 0) << "campaign " << id << " at " << second;
        }
    }
    // Both maps count messages per call ID over the whole run; ++ on a new key starts from 0.
    QMap<QString, int> added, ended;
    for (const auto& m : out.withCode(7)) {
        if (m.value(1) == QLatin1String("0"))
            ++added[m.value(2)];
        if (m.value(1) == QLatin1String("2"))
            ++ended[m.value(2)];
    }
    EXPECT_GT(added.size(), 500);
    // Goes through the ended calls only, since calls still open after the hour rightly have no end
    // yet.
    for (auto it = ended.begin(); it != ended.end(); ++it) {
        EXPECT_EQ(it.value(), 1) << "call " << it.key().toStdString() << " ended twice";
        EXPECT_EQ(added.value(it.key()), 1) << "call " << it.key().toStdString() << " ended without being added";
    }
    // With every ended call added once, the difference is what is still open: 700 added and 695
    // ended, for example, must leave 5 active calls.
    EXPECT_EQ(added.size() - ended.size(), world.activeCalls());
}

}  // namespace
