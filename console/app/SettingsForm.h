#pragma once

#include "base/ConsoleSettings.h"
#include "base/SettingsTable.h"
#include "state/ActionLog.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class UserInterface;
class clsAgent;

// The logic of the settings dialog frmSettings: what its controls show when
// it opens, which of them are enabled, whether the security options are
// covered, and the steps of "Save". The dialog (or a test) keeps values() in
// step with its controls, calls the click handlers, and shows enabling()
// after each of them; the messages for the user go through the
// UserInterface.
class SettingsForm
{
public:
    // How the dialog was opened.
    enum class Mode {
        Normal,           // the Settings menu: modeless, owned by the main window
        NewInstallation,  // start-up on a first installation (bolNewInstall)
        AfterError,       // the session after a failed connection or PIN (mbolFromError)
    };

    // The state of the dialog's controls: the console settings as they show
    // them (connectMode 0 "Prompt" or 1 "Auto-Connect:", securityMode 0
    // "None", 1 "Authenticate" or 2 "View Only", wallboardOutput 0 "Parent",
    // 1 "Parent, Child" or 2 "Parent, Child, ACD", ssPin the SubSystem PIN
    // box), and the language list.
    struct Values : ConsoleSettings
    {
        int languageItem = -1;  // cboLanguage: the item selected (-1: none)

        bool operator==(const Values&) const = default;
    };

    // Which controls take input, and whether the cover frame lies over the
    // security options.
    struct Enabling
    {
        bool bcServer = true;              // txtBCServer
        bool wavePath = false;             // txtWavePath and the "..." button
        bool halberdStyleCrcReset = true;  // chkHalberdStyleCRCReset
        bool logWinSock = false;           // chkLogWinSock
        bool filterAuthenticate = false;   // ChkAuthenticate
        bool securityCovered = false;      // fraHideSecurity with "Unlock"

        bool operator==(const Enabling&) const = default;
    };

    // What Save does to the rest of the console. An entry left empty does
    // nothing.
    struct Hooks
    {
        std::function<void()> RebuildNavigation;     // the main window's navigation bar, when it is open
        std::function<void()> RestartSession;        // the PIN, Halberd mode or system changed
        std::function<void()> ConfigureForSecurity;  // the main window's security settings
        // The settings that Save changed (names as stored, values in their
        // stored form; the PIN masked), for the supervisor action log.
        std::function<void(const QList<Actions::Change>& changes)> Saved;
    };

    // The dialog edits `settings` and `currentSystem` in place. The
    // logged-in supervisor's security level decides the cover (null:
    // nobody has logged in).
    SettingsForm(UserInterface& ui, Mode mode, ConsoleSettings& settings, QString& currentSystem,
                 const clsAgent* supervisor = nullptr);

    Mode mode() const { return m_mode; }
    Hooks& hooks() { return m_hooks; }

    // ---- Captions ----------------------------------------------------------------------------
    static QString caption();  // text 4902
    // The language list: item i is the language's English name, " - ", and
    // its name in the current language.
    static QStringList languageItems();
    // Captions of the wallboard group and of the 5.6.4 box, which the
    // string table does not hold.
    static QString wallboardGroupCaption();
    static QStringList wallboardOutputCaptions();
    static QString formatWbDataCaption();
    static QString is564ServerCaption();

    // ---- Opening --------------------------------------------------------------------------------
    // The controls from the console settings and the stored language, the
    // enabling rules and the cover rule. On a new installation the values
    // start-up has not read yet are taken from the store, so that saving
    // keeps them.
    void open();

    const Values& values() const { return m_values; }
    // The dialog writes the plain values (texts, boxes without a rule)
    // here; the values with a rule go through the handlers below.
    Values& values() { return m_values; }
    const Enabling& enabling() const { return m_enabling; }

    // ---- Click rules -----------------------------------------------------------------------------
    void setConnectMode(int option);       // txtBCServer enabled unless "Prompt"
    void setPlayWave(bool on);             // wave path and "..." enabled exactly when on
    void setHalberd(bool on);              // Halberd-style CRC reset enabled exactly when off
    void setLogToQZLogger(bool on);        // "Log WinSock" enabled exactly when on
    void setSecurityMode(int option);      // ChkAuthenticate enabled for 1, else cleared and disabled
    // The folder chosen in frmPaths becomes the wave path, followed by the
    // folder separator.
    void setWaveFolder(const QString& folder);

    // The cover rule: the security options are open when the console's
    // security mode is 0 or the logged-in supervisor has security level 3.
    static bool securityCovered(int securityMode, int supervisorSecurityLevel);
    void applyCoverRule();
    // "Unlock": runs the security log-in (logIn returns whether a supervisor
    // logged in), then applies the cover rule again. A log-in that is
    // cancelled or closed leaves the console's security mode as it was.
    void unlock(const std::function<bool()>& logIn);

    // ---- Save ---------------------------------------------------------------------------------------
    enum class SaveResult {
        Closed,    // stored; the dialog closes
        StayOpen,  // French was chosen: every other setting is stored, the list is back on English
    };
    SaveResult save();

    // After-error mode: the user saved, so the session tries again.
    bool tryAgain() const { return m_tryAgain; }
    // Save found that the session has to be restarted.
    bool sessionRestarted() const { return m_restarted; }

private:
    UserInterface& m_ui;
    Mode m_mode;
    ConsoleSettings& m_settings;
    QString& m_currentSystem;
    const clsAgent* m_supervisor;
    Hooks m_hooks;
    Values m_values;
    QString m_bcServerShown;  // txtBCServer as the dialog opened
    Enabling m_enabling;
    bool m_tryAgain = false;
    bool m_restarted = false;
};
