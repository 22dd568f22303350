/*
 * Carries the supervisor commands to the server and reads back what came of them. Both send
 * functions go through link(), which throws unless the console is live and has a control, and they
 * report the traffic to ActionScope on the way. Failures travel as exceptions, which the callers'
 * catch blocks hand to logFailure.
 */
#include "CommandSupport.h"

#include "ActionScope.h"

#include "base/ErrorInfo.h"
#include "base/Texts.h"
#include "state/ConsoleState.h"

#include "LinkwellError.h"
#include "qzlLinkwell.h"

#include <QLocale>

namespace CommandSupport {

namespace {

qzlLinkwell& link(ConsoleState& state)
{
    // While the console reconnects nothing it sends would reach the server
    // (or its answer would meet a picture that is not whole): refused at
    // once, with the reason in the message window.
    if (!state.health.isLive()) {
        // The notice goes out before the throw, so the user sees the reason even if the caller
        // only logs the exception.
        emit state.noticeRequested(text(3714), true);
        throw ConsoleError(NotLive, QStringLiteral("frmControl"), text(3714));
    }
    qzlLinkwell* control = state.link();
    if (!control)
        throw ConsoleError(ConsoleError::ObjectNotSet, QStringLiteral("frmControl"),
                           QStringLiteral("Object variable or With block variable not set"));
    return *control;
}

}  // namespace

QStringList sendCommand(ConsoleState& state, NodeSubTypeEnum route, const QVariantList& command)
{
    qzlLinkwell& control = link(state);
    // Noted after link(), so a refused command is not recorded as sent, and before the call, so
    // one that fails on the way is.
    ActionScope::noteSent(command);
    const QStringList reply = control.SendCommand(route, command);
    ActionScope::noteReply(reply);
    return reply;
}

void sendMessage(ConsoleState& state, NodeSubTypeEnum route, const QVariantList& message)
{
    qzlLinkwell& control = link(state);
    ActionScope::noteSent(message);
    control.SendMessage(route, message);
}

int result(const QStringList& reply)
{
    bool ok = false;
    // value(0) yields an empty text for an empty reply, which fails the conversion and so ends as
    // -1.
    const int value = reply.value(0).trimmed().toInt(&ok);
    return ok ? value : -1;
}

void logFailure(ConsoleState& state, const QString& place)
{
    logFailure(state, QStringLiteral("frmControl"), place);
}

void logFailure(ConsoleState& state, const QString& form, const QString& place)
{
    const ErrorInfo info = errorInfo(std::current_exception());
    state.AddSysMsg(QStringLiteral("Error: [") + form + QStringLiteral("][") + place + QLatin1Char(']'));
    state.AddSysMsg(info.numberAndDescription());
}

bool previousCommandPending()
{
    return errorInfo(std::current_exception()).number == LinkwellError::PreviousCommandNotReturned;
}

bool isNumeric(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    // The C locale keeps the test independent of the user's settings: " 12.5 " is a number
    // everywhere.
    QLocale::c().toDouble(t, &ok);
    return ok;
}

}  // namespace CommandSupport

namespace CommandSupport {

qint32 nodeId(const ConsoleState& state)
{
    // Unlike link(), this does not ask whether the console is live, so the number can be read
    // during a reconnect as long as a control exists.
    qzlLinkwell* control = state.link();
    if (!control)
        throw ConsoleError(ConsoleError::ObjectNotSet, QStringLiteral("frmControl"),
                           QStringLiteral("Object variable or With block variable not set"));
    return control->NodeID();
}

}  // namespace CommandSupport
