#pragma once

#include <QString>

class ConsoleState;
class SessionHost;
class qzlLinkwell;

// The resynchronisation after a reconnection: the live picture fetched again
// with the commands of the initial load (campaigns and their states, lines,
// history, agents and sessions, callbacks, CRC counts; then message 52,
// whose answer tells the figures and the calls in progress, the IVRs and the
// dial table) and reconciled with what is shown: what the server no longer
// has is removed, what changed is changed, what is new is added.
//
// Every change goes through the updater that applies the server's own
// message for it (a campaign state as 43, a line as 54, an agent gone as 25,
// a call ended as 7), so the grids change in place: selection, scroll
// position, sort, column layout, folds and the quick filter stay, and with
// every grid's redraw suspended each grid takes one batched change.
//
// The server's messages stay queued meanwhile (ConsoleState::holdMessages);
// the caller applies them after it, in order. A failing command or a list
// that runs away throws: the reconnection then tries again.
class Resync
{
public:
    struct Summary
    {
        int callsEnded = 0;
        int callsStarted = 0;
        int agentsLoggedOff = 0;
        int agentsLoggedOn = 0;
        int agentsChanged = 0;
        int linesChanged = 0;
        int campaignsChanged = 0;
        int callbacksChanged = 0;
        bool agentListTooLong = false;  // command 185's list was answered -1

        // "9 calls ended, 3 agents logged off, 2 lines changed"; "nothing changed".
        QString text() const;
    };

    Resync(ConsoleState& state, SessionHost& host) : m_state(state), m_host(host) {}

    Summary run();

private:
    qzlLinkwell& link() const;
    void campaigns(Summary& s);
    void lines(Summary& s);
    void history();
    void agents(Summary& s);
    void callbacks(Summary& s);
    void crcs();
    void calls(Summary& s);

    ConsoleState& m_state;
    SessionHost& m_host;
};
