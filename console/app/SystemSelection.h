#pragma once

#include "SessionTimings.h"

#include <QString>
#include <QStringList>

class UserInterface;

// The logic of the system-selection dialog frmPickSystem, shown at start-up
// in prompt mode: the list of known systems (settings key MRU), the PIN, and
// the check that proves both against the Broadcaster with a short-lived
// messaging control before they are accepted.
//
// The dialog (or a test) calls open(), shows systems(), selectedIndex() and
// pin(), then calls ok() or cancel() until isClosed(). The messages for the
// user go through the UserInterface.
class SystemSelection
{
public:
    explicit SystemSelection(UserInterface& ui, SessionTimings timings = {});

    // Captions (texts 3413, 3414, 3402, 3403, 3404).
    static QString caption();
    static QString instructions();
    static QString pinLabel();
    static QString cancelCaption();
    static QString okCaption();

    // Fills the list (sorted, ignoring case), the selection and the PIN from
    // the store. A store without the key leaves all three empty.
    void open();
    const QStringList& systems() const { return m_systems; }
    // The entry to select (-1: none).
    int selectedIndex() const { return m_selected; }
    const QString& pin() const { return m_pin; }

    enum class Check {
        Accepted,    // the dialog closed with this system and PIN
        InvalidPin,  // the server refused the PIN; the dialog stays
        NotDone,     // no connection, no node number, log-on refused or no answer; the dialog stays
    };
    // OK with the list's text and the PIN box's text.
    Check ok(const QString& system, const QString& pin);
    // Cancel: the dialog closes without a system.
    void cancel();

    bool isClosed() const { return m_closed; }
    bool okEnabled() const { return m_okEnabled; }
    bool accepted() const { return m_accepted; }
    // The results: the current system and the SubSystem PIN (empty when
    // the dialog was cancelled).
    const QString& currentSystem() const { return m_currentSystem; }
    const QString& subSystemPin() const { return m_subSystemPin; }

private:
    enum class Outcome { NotDone, PinInvalid, PinValid };
    Outcome runCheck(const QString& system, const QString& pin);

    UserInterface& m_ui;
    SessionTimings m_timings;
    QStringList m_systems;
    int m_selected = -1;
    QString m_pin;
    bool m_closed = false;
    bool m_okEnabled = true;
    bool m_accepted = false;
    QString m_currentSystem;
    QString m_subSystemPin;
};
