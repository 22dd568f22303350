#pragma once

#include "DialHistoryCrc.h"
#include "LinesCalls.h"
#include "protocol/MessageCodes.h"

#include <QList>
#include <QMetaObject>
#include <QStringList>

class ConsoleState;
class qzlLinkwell;
namespace protocol {
class Field;
}

// Intake and dispatch of the server's messages. Every message the messaging
// control raises is queued (mcolCmdMessages) and applied one at a time, oldest
// first, by ProcessMessage. A handler may wait for a command's reply (fetching
// an agent's record with command 185); messages that arrive during that wait
// are only queued, because ProcessCmdMsgs returns at once while mbolProcessing
// is set, and the outer loop applies them afterwards in arrival order. So
// messages are never applied interleaved or out of order.
class Dispatcher
{
public:
    explicit Dispatcher(ConsoleState& state) : m_state(state), m_linesCalls(state), m_dialHistoryCrc(state) {}

    // The updaters of the lines and calls and of the dial, history, CRC and
    // IVR views that the dispatcher hands messages to (one of each, so that
    // their running marks hold across messages).
    LinesCalls& linesCalls() { return m_linesCalls; }
    DialHistoryCrc& dialHistoryCrc() { return m_dialHistoryCrc; }

    ~Dispatcher();
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    // Connects a control's IncomingMessage to the intake. The control is
    // replaced at every reconnection: attach each new one. The connections
    // end with the dispatcher.
    void attach(qzlLinkwell* link);

    // Handler of IncomingMessage: queues the field list (index 0 holds the
    // message code, field 1) and drains the queue.
    void IncomingMessage(const QStringList& message);

    // Applies the queued messages, oldest first; returns at once when an
    // outer call is already draining.
    void ProcessCmdMsgs();

    // Applies one message by the table of inbound codes. A failing step ends
    // the message and writes "ProcessMessage Error: " + number + "::" +
    // description and "Message: " + every field followed by "|" to the System
    // Error Log; what was changed before stays changed.
    void ProcessMessage(const QStringList& message);

private:
    // Whether the field, read as a byte, is the console's sub-system; an
    // absent field counts as `absent` (when that is given).
    bool isOurs(const protocol::Field& ssid, int absent) const;
    // Whether the campaign named by the field belongs to the console's
    // sub-system. A campaign that is not in mobjProjects fails the message,
    // or counts as `missing` when that is given.
    bool campaignIsOurs(const protocol::Field& campaignID, int missing = -1) const;

    // One handler per inbound code (protocol/MessageCodes.h).
#define DISPATCH_DECLARE_HANDLER(name, code) void on##name(const QStringList& message);
    PROTOCOL_FROM_SERVER_CODES(DISPATCH_DECLARE_HANDLER)
#undef DISPATCH_DECLARE_HANDLER

    // Codes 24 and 26: command 185 for the agent's record, applied with UpdateAgent3.
    void fetchAgent(const QString& agentID);

    ConsoleState& m_state;
    LinesCalls m_linesCalls;
    DialHistoryCrc m_dialHistoryCrc;
    QList<QMetaObject::Connection> m_connections;
};
