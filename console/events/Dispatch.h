#pragma once

#include "DialHistoryCrc.h"
#include "LinesCalls.h"

#include <QList>
#include <QMetaObject>
#include <QStringList>

class ConsoleState;
class qzlLinkwell;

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
    // Whether field n (1-based) read as a byte is the console's sub-system;
    // a list with fewer fields counts as `absent`.
    bool fieldIsOurs(const QStringList& message, int n, int absent) const;
    // Whether the campaign named by field n belongs to the console's
    // sub-system. A campaign that is not in mobjProjects fails the message,
    // or counts as `missing` when that is given.
    bool campaignIsOurs(const QStringList& message, int n, int missing = -1) const;

    // Codes 24 and 26: command 185 for the agent's record, applied with UpdateAgent3.
    void fetchAgent(const QString& agentID);
    void campaignAdded(const QStringList& message);
    void campaignDeleted(const QStringList& message);
    void campaignChanged(const QStringList& message);
    void campaignState(const QStringList& message);
    void childLinked(const QStringList& message);
    void callbackAdded(const QStringList& message);
    void callbackRemoved(qint32 callbackID);
    void agentRemoved(const QString& agentID);
    void callEvent(const QStringList& message);
    void agentOnLine(const QStringList& message);
    void lineType(const QStringList& message);

    ConsoleState& m_state;
    LinesCalls m_linesCalls;
    DialHistoryCrc m_dialHistoryCrc;
    QList<QMetaObject::Connection> m_connections;
};
