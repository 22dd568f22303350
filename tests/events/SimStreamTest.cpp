// End to end: the console core loads the simulator's default centre over a
// real connection, goes live, and applies everything the simulated call
// centre and its flood broadcast - without a single failed message.
#include "support/CentreLoad.h"

#include "base/Clock.h"
#include "base/Texts.h"
#include "events/Dispatch.h"

#include "qzlLinkwell.h"
#include "SimScenario.h"
#include "SimServer.h"
#include "SimWorld.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QTest>

namespace {

TEST(SimStream, TheSimulatedCentreAppliesWithoutFailedMessages)
{
    Texts::setLanguageBase(Texts::EnglishBase);
    QString error;
    std::optional<sim::Scenario> scenario = sim::loadScenario(QString(), &error);
    ASSERT_TRUE(scenario) << error.toStdString();
    scenario->startTime = QDateTime(QDate(2024, 3, 4), QTime(9, 0));
    ASSERT_TRUE(sim::finalizeScenario(*scenario, &error)) << error.toStdString();
    sim::World world(*scenario);
    sim::ServerOptions options;
    options.port = 0;
    options.speed = 120;        // two simulated minutes per second
    options.flood = 2000;       // and the flood's mix on top
    options.floodDuration = 10;
    options.logger = [](const QString&) {};
    sim::Server server(world, options);
    ASSERT_TRUE(server.start(&error)) << error.toStdString();

    Clock clock;
    ConsoleState state(clock);
    Dispatcher dispatcher(state);
    qzlLinkwell link;
    link.setServer(QStringLiteral("127.0.0.1"));
    link.setPort(server.port());
    ASSERT_EQ(link.ConnectToServer(), qzlLinkwell::ConnectOk);
    ASSERT_TRUE(QTest::qWaitFor([&] { return link.NodeID() != 0; }, 10000));
    state.setLink(&link);
    dispatcher.attach(&link);
    QSet<QString> codes;
    int received = 0;
    QObject::connect(&link, &qzlLinkwell::IncomingMessage, &state, [&](const QStringList& m) {
        codes.insert(m.value(0));
        ++received;
    });

    const centre_load::Totals totals = centre_load::load(
        state, [&](qint16 route, const QVariantList& list) { return link.SendCommand(route, list); });
    ASSERT_GT(totals.campaigns, 0);
    ASSERT_GT(totals.agents, 0);
    link.SendMessage(nstControl, {int(ToServer::LoadComplete), link.NodeID(), state.subSystemId});

    const QStringList expected{"3", "5", "7", "11", "54", "150", "183", "225", "234"};
    const bool sawEveryKind = QTest::qWaitFor(
        [&] {
            // The statistics flag too: statistics broadcast before the load
            // completed are not applied, and under load the flood can reach
            // its count before the next broadcast.
            return received >= 3000 && state.campaignStatsFlag
                   && std::all_of(expected.begin(), expected.end(), [&](const QString& c) { return codes.contains(c); });
        },
        60000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.mbolProcessing && state.mcolCmdMessages.isEmpty(); }, 10000));
    EXPECT_TRUE(sawEveryKind) << received << " messages, codes " << QStringList(codes.values()).join(',').toStdString();

    QStringList failures;
    for (const QString& line : state.logs.lstErrors()->lines()) {
        if (line.contains(QLatin1String("ProcessMessage Error")) || line.contains(QLatin1String("Message: "))
            || line.contains(QLatin1String("Error: ")) || line.contains(QLatin1String("ERROR:")))
            failures << line;
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_TRUE(state.campaignStatsFlag);
    EXPECT_GT(state.mobjActiveAgents.Count(), 0);
    EXPECT_GT(state.grdProjects[0].Rows(), 2);
}

}  // namespace
