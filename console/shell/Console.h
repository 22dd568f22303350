#pragma once

#include "Session.h"
#include "SessionTimings.h"
#include "frmLinkwell.h"

#include <QObject>

#include <memory>

class Clock;
class ConsoleState;
class Dispatcher;
class UserInterface;

// The main window frmControl without its widgets: the console state, the
// hidden window with the messaging control, the dispatcher and updaters, the
// refresh timers, the wallboard and the session that loads them. The widget
// window wraps one; a console without windows (the end-to-end tests, a
// headless run) uses it as it is.
class Console : public QObject
{
    Q_OBJECT

public:
    explicit Console(UserInterface& ui, SessionTimings timings = {}, Clock* clock = nullptr,
                     QObject* parent = nullptr);
    ~Console() override;

    ConsoleState& state() { return *m_state; }
    frmLinkwell& linkwell() { return m_linkwell; }
    Session& session() { return *m_session; }
    Dispatcher& dispatcher() { return *m_dispatcher; }

    // The main window's load: the initial load of the session.
    Session::LoadResult load();
    // The main window closes (Quit, close box, the server's shutdown messages).
    void close();

signals:
    // The program must end.
    void ended();

private:
    void wire();
    void wireServices();

    UserInterface& m_ui;
    std::unique_ptr<ConsoleState> m_state;
    std::unique_ptr<Dispatcher> m_dispatcher;
    frmLinkwell m_linkwell;
    std::unique_ptr<Session> m_session;
};
