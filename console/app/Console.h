#pragma once

#include "frmLinkwell.h"
#include "Session.h"
#include "SessionTimings.h"

#include <QObject>

#include <memory>

class Clock;
class ConsoleState;
class DialHistoryCrc;
class Dispatcher;
class Refresh;
class UserInterface;
class Wallboard;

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
    Refresh& refresh() { return *m_refresh; }
    Wallboard& wallboard() { return *m_wallboard; }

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
    std::unique_ptr<DialHistoryCrc> m_dialHistoryCrc;
    std::unique_ptr<Wallboard> m_wallboard;
    std::unique_ptr<Refresh> m_refresh;
    frmLinkwell m_linkwell;
    std::unique_ptr<Session> m_session;
};
