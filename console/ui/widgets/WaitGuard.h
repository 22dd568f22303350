#pragma once

#include <QPointer>

class QObject;

// Keeps a window in existence while one of its handlers waits with events
// flowing (a command awaiting its reply, a message being sent, a pause). The
// user may close the window meanwhile (Escape, the close box, Cancel): it
// hides at once as usual, but its deletion (WA_DeleteOnClose, deleteLater) is
// put off until the last handler holding a guard on it has returned, so the
// handler never goes on inside a deleted window.
//
//     void frmSomething::ok()
//     {
//         const WaitGuard guard(this);
//         m_form.OK();          // waits
//         m_ok->setEnabled(true);
//     }
class WaitGuard
{
public:
    explicit WaitGuard(QObject* window);
    ~WaitGuard();
    WaitGuard(const WaitGuard&) = delete;
    WaitGuard& operator=(const WaitGuard&) = delete;

    // Whether a handler holds a guard on `window` now.
    static bool held(const QObject* window);
    // Whether the window was closed during the wait (a close it accepted, or
    // its deletion is pending): the handler should leave the window as it is.
    bool closed() const;

private:
    QPointer<QObject> m_window;
    int m_closesAtStart = 0;
};
