/*
 * Pauses by running the Qt event loop in short slices until a deadline passes or a condition
 * holds. Event handlers run inside these calls, so state the caller relies on may change before
 * they return.
 */
#include "Wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <algorithm>

namespace Wait {
namespace {

// One round of waiting: sleeps until an event arrives (at most sliceMs) and
// runs it with whatever else is pending.
void pumpOnce(int sliceMs)
{
    // Without this timer WaitForMoreEvents could block indefinitely on an idle thread; its timeout
    // is the event that ends the wait.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(std::max(sliceMs, 0));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

constexpr int kSliceMs = 50;

}  // namespace

void milliseconds(int ms)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (ms <= 0)
        return;
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        pumpOnce(int(std::min<qint64>(deadline.remainingTime(), kSliceMs)));
}

bool until(const std::function<bool()>& done, int timeoutMs)
{
    if (done())
        return true;
    // A QDeadlineTimer built with -1 never expires, so negative timeouts are raised to 0, which
    // still gives one round of events and a second check.
    const QDeadlineTimer deadline(std::max(timeoutMs, 0));
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (done())
            return true;
        if (deadline.hasExpired())
            return false;
        pumpOnce(int(std::min<qint64>(deadline.remainingTime(), kSliceMs)));
        if (done())
            return true;
    }
}

}  // namespace Wait
