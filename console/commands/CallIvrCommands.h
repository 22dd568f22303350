#pragma once

class CommandHost;
class ConsoleState;

// The call menu and the IVR commands: terminating the call selected in the
// active-call grid that opened the call menu, resetting one IVR routine or
// all of them, and asking for the IVR lists again. All are messages to the
// servers, sent without waiting; the call's end and the IVR counts come
// back as server messages.
class CallIvrCommands
{
public:
    // Terminate asks first through the host (when one is given and the
    // ConfirmActions setting is on); every command is recorded in the
    // action log.
    explicit CallIvrCommands(ConsoleState& state, CommandHost* host = nullptr) : m_state(state), m_host(host) {}

    // Terminate: the call ID of the selected row of grdActiveCalls(callMenuGrid)
    // goes out in message 205 on route 1 (TERM); a call ID that is not a
    // number is logged and nothing is sent. Returns whether it was sent.
    bool Terminate();

    // Reset IVR: message 121 with the selected routine (column 0 of the IVR
    // grid) and the console's sub-system.
    void ResetIvr();
    // Reset All IVRs: message 121 with 0 for every routine.
    void ResetAllIvrs();
    // Refresh IVR Lists (IVR menu): the IVR grid emptied down to its caption
    // row, then message 119 with the node number.
    void RefreshIvrLists();
    // Refresh IVRs (main menu): the same, with the sub-system after the node.
    void RefreshIvrs();

private:
    void refresh(bool withSubSystem, const char* place);

    ConsoleState& m_state;
    CommandHost* m_host;
};
