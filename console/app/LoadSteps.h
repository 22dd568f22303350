#pragma once

#include "UserInterface.h"
#include "base/ErrorInfo.h"
#include "base/Texts.h"
#include "base/Trace.h"

#include <QStringList>

#include <algorithm>
#include <exception>
#include <iterator>
#include <utility>

// How the steps of the initial load fail. Each step runs on its own: the
// failures 6030 and 10048 are written to the trace and the load goes on with
// the next step; any other failure restores the normal pointer and ends the
// load unchanged (start-up shows it and ends the program).
namespace LoadSteps {

inline constexpr qint64 IgnoredFailures[] = {6030, 10048};

template <class F>
void run(UserInterface& ui, F&& body)
{
    try {
        body();
    } catch (...) {
        const ErrorInfo e = errorInfo(std::current_exception());
        if (std::find(std::begin(IgnoredFailures), std::end(IgnoredFailures), e.number) !=
            std::end(IgnoredFailures)) {
            trace(QStringLiteral("Error: [frmControl][Form_Load] ") + e.numberAndDescription());
            return;
        }
        ui.setBusyPointer(false);
        throw;
    }
}

// A request whose failure means the server behind it is missing: the
// failure's number plus `offset`, with the texts naming that server.
template <class F>
QStringList serverRequest(qint64 offset, int sourceText, int descriptionText, F&& send)
{
    try {
        return send();
    } catch (...) {
        const ErrorInfo e = errorInfo(std::current_exception());
        throw ConsoleError(e.number + offset, text(sourceText), text(descriptionText));
    }
}

// The requests that stand for CallControl (texts 6250 and 6191) and for
// AgentServer (texts 6251 and 6192).
template <class F>
QStringList callControlRequest(qint64 offset, F&& send)
{
    return serverRequest(offset, 6250, 6191, std::forward<F>(send));
}
template <class F>
QStringList agentServerRequest(qint64 offset, F&& send)
{
    return serverRequest(offset, 6251, 6192, std::forward<F>(send));
}

}  // namespace LoadSteps
