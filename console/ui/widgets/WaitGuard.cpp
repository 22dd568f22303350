/*
 * Holds back a window's deferred deletion with an event filter that lives as a child of the window
 * and is shared by the guards on it. The first guard creates the filter, each guard adds one to
 * its count, and the guard that brings the count to zero asks for the deletion again if one was
 * swallowed. A direct delete is not held back; the QPointer then tells the guard that the window
 * is gone.
 */
#include "WaitGuard.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

// One per guarded window, a child of it: counts the handlers that hold a
// guard and keeps the window's deferred deletion back while any does.
class DeletionHold : public QObject
{
public:
    explicit DeletionHold(QObject* window) : QObject(window), m_window(window)
    {
        setObjectName(QLatin1String(Name));
        window->installEventFilter(this);
    }

    static DeletionHold* of(const QObject* window)
    {
        // Direct children only, as a child window may carry a hold of its own. The class has no
        // Q_OBJECT, so the name alone tells it from the window's other children.
        return window->findChild<DeletionHold*>(QLatin1String(Name), Qt::FindDirectChildrenOnly);
    }

    int holders = 0;
    bool deletionPending = false;
    int closeEvents = 0;

    void release()
    {
        if (--holders > 0 || !deletionPending)
            return;
        deletionPending = false;
        m_window->deleteLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Close)
            ++closeEvents;
        if (watched == m_window && event->type() == QEvent::DeferredDelete && holders > 0) {
            deletionPending = true;
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr const char* Name = "waitGuardHold";
    QObject* m_window;
};

}  // namespace

WaitGuard::WaitGuard(QObject* window) : m_window(window)
{
    if (!window)
        return;
    DeletionHold* hold = DeletionHold::of(window);
    if (!hold)
        hold = new DeletionHold(window);
    ++hold->holders;
    m_closesAtStart = hold->closeEvents;
}

WaitGuard::~WaitGuard()
{
    if (!m_window)
        return;
    if (DeletionHold* hold = DeletionHold::of(m_window))
        hold->release();
}

bool WaitGuard::held(const QObject* window)
{
    const DeletionHold* hold = window ? DeletionHold::of(window) : nullptr;
    return hold && hold->holders > 0;
}

bool WaitGuard::closed() const
{
    // The window is gone; a guard made on null answers true as well.
    if (!m_window)
        return true;
    const DeletionHold* hold = DeletionHold::of(m_window);
    if (!hold)
        return false;
    if (hold->deletionPending)
        return true;
    // A close the window accepted leaves it hidden; one it refused does not.
    const auto* widget = qobject_cast<const QWidget*>(m_window.data());
    return hold->closeEvents > m_closesAtStart && widget && !widget->isVisible();
}
