#pragma once

// A real main window around a console that goes live against broadcaster-sim:
// the start-up runs with a scripted user interface that builds frmControl
// when the main window loads and shows it when the session is live.
#include "SessionFixture.h"
#include "SimProcess.h"

#include "ui/frmControl.h"

#include <QTest>

#include <memory>

class LiveWindowUi : public ScriptedUi
{
public:
    void mainWindowLoading(Console& console) override
    {
        ScriptedUi::mainWindowLoading(console);
        m_console = &console;
        window = std::make_unique<frmControl>(console.state());
        QObject::connect(&console, &Console::fitCampaignColumnsRequested, window.get(),
                         &frmControl::FitLoadedGrids);
    }
    void showMainWindow(bool maximized) override
    {
        ScriptedUi::showMainWindow(maximized);
        if (!window)
            return;
        window->applyWindowLayout(m_console->session().startLayout());
        window->show();
    }
    std::optional<WindowLayout> currentLayout() const override
    {
        if (!window)
            return std::nullopt;
        return window->windowLayout();
    }
    void unloadWindows() override
    {
        ScriptedUi::unloadWindows();
        if (window)
            window->hide();
    }

    std::unique_ptr<frmControl> window;

private:
    Console* m_console = nullptr;
};

// Starts the simulator and the console in English with auto-connect; closes
// both at the end of the test.
class LiveWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearStoreForEnglishAutoConnect();
    }
    void TearDown() override
    {
        closeConsole();
        Texts::setLanguageBase(Texts::EnglishBase);
    }

    void startSim(const QStringList& options = {})
    {
        ASSERT_TRUE(sim.start(QStringList{QStringLiteral("--speed"), QStringLiteral("30")} + options))
            << sim.error().toStdString();
        Settings::set<Settings::Key::BCServer>(sim.address());
    }
    bool startConsole()
    {
        ui = std::make_unique<LiveWindowUi>();
        startup = std::make_unique<Startup>(*ui, SessionTimings::fast(5));
        if (!startup->entry() || !ui->window)
            return false;
        return QTest::qWaitForWindowExposed(ui->window.get());
    }
    void closeConsole()
    {
        if (startup && startup->console() && !startup->hasEnded())
            startup->console()->close();
        if (ui)
            ui->window.reset();
        startup.reset();
        ui.reset();
    }
    frmControl& window() { return *ui->window; }
    ConsoleState& state() { return startup->console()->state(); }

    SimProcess sim;
    std::unique_ptr<LiveWindowUi> ui;
    std::unique_ptr<Startup> startup;
};
