#pragma once

// The console without windows started against broadcaster-sim (a program on
// a free port) with the English texts and auto-connect, as the end-to-end
// tests run it.
#include "support/SessionFixture.h"
#include "support/SimProcess.h"

#include "app/Startup.h"

#include <gtest/gtest.h>

#include <memory>

class EndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearStoreForEnglishAutoConnect();
    }

    // Starts the simulator and a console set to connect to it.
    void startSim(const QStringList& options = {})
    {
        ASSERT_TRUE(sim.start(options)) << sim.error().toStdString();
        Settings::set<Settings::Key::BCServer>(sim.address());
    }

    // Runs start-up; true when the console went live.
    bool startConsole(SessionTimings timings = SessionTimings::fast(5))
    {
        startup = std::make_unique<Startup>(ui, timings);
        QObject::connect(startup.get(), &Startup::consoleCreated, [this](Console* c) {
            QObject::connect(c, &Console::ended, [this] { ++ended; });
        });
        return startup->entry();
    }
    ConsoleState& state() { return startup->console()->state(); }
    Session& session() { return startup->console()->session(); }

    void TearDown() override
    {
        if (startup && startup->console() && !startup->hasEnded())
            startup->console()->close();
    }

    SimProcess sim;
    ScriptedUi ui;
    std::unique_ptr<Startup> startup;
    int ended = 0;
};
