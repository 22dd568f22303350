#pragma once

// A console without windows, loaded from a broadcaster-sim and live; it
// counts every message its current connection delivers (across
// reconnections).
#include "app/Console.h"
#include "app/HeadlessUserInterface.h"
#include "state/ConsoleState.h"

class LiveConsole
{
public:
    explicit LiveConsole(quint16 port, SessionTimings timings = loadTimings()) : m_console(m_ui, timings)
    {
        ConsoleState& s = m_console.state();
        s.currentSystem = QStringLiteral("127.0.0.1:%1").arg(port);
        s.settings.wallboardPort = 0;
        if (m_console.load() != Session::LoadResult::Live)
            qFatal("the load did not go live");
        QObject::connect(&m_console.linkwell(), &frmLinkwell::IncomingMessage, [this] { ++received; });
    }
    ~LiveConsole() { m_console.close(); }

    // The console's own waits with room for a large centre's load.
    static SessionTimings loadTimings()
    {
        SessionTimings t;
        t.pauseOneSecondMs = 0;
        t.pauseTwoSecondsMs = 0;
        t.loadTimeOut = t.logOnTimeOut = 120;
        return t;
    }

    Console& console() { return m_console; }
    ConsoleState& state() { return m_console.state(); }
    const HeadlessUserInterface& ui() const { return m_ui; }

    quint64 received = 0;

private:
    HeadlessUserInterface m_ui;
    Console m_console;
};
