#pragma once

#include "LinkwellEnums.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class ConsoleState;

// What the supervisor commands share: sending through the console's current
// messaging control, the two-line failure report, and the numeric test of
// the grid texts they act on.
namespace CommandSupport {

// The failure of a command refused because the console is not live (it
// reconnects): nothing is sent.
inline constexpr qint64 NotLive = 0x80040000LL + 2030;

// Sends a command and returns its reply fields (index 0 is reply field 1).
// Throws the control's LinkwellError, ConsoleError ObjectNotSet while the
// console has no connection, or NotLive (with the notice shown) while it
// reconnects.
QStringList sendCommand(ConsoleState& state, NodeSubTypeEnum route, const QVariantList& command);
// Sends a message, without waiting. Throws as sendCommand does.
void sendMessage(ConsoleState& state, NodeSubTypeEnum route, const QVariantList& message);

// The result of a command's reply: field 1 as a whole number, -1 when it is
// missing or not a number (a result no branch acts on).
int result(const QStringList& reply);

// Inside a catch block: writes "Error: [frmControl][<place>]" and
// "<number>::<description>" to the System Error Log.
void logFailure(ConsoleState& state, const QString& place);
// The same for a procedure of another window: "Error: [<form>][<place>]".
void logFailure(ConsoleState& state, const QString& form, const QString& place);

// Whether the caught failure is the control's "Previous Command Has Not
// Returned.", which ends an action without a word. Call inside a catch block.
bool previousCommandPending();

// Whether a grid text reads as a number (blanks around it allowed).
bool isNumeric(const QString& text);

}  // namespace CommandSupport

namespace CommandSupport {
// The node number the server gave the console's messaging control. Throws
// ConsoleError ObjectNotSet while the console has no connection.
qint32 nodeId(const ConsoleState& state);
}  // namespace CommandSupport
