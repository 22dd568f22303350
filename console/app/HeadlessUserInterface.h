#pragma once

#include "SessionTimings.h"
#include "UserInterface.h"

// A user interface without windows: every question gets the answer that
// lets a console without a person go on or stop cleanly. Messages are
// written to the log. Tests derive from it and script what they need.
class HeadlessUserInterface : public UserInterface
{
public:
    bool runLanguageDialog() override;            // English
    bool askContinueInEnglish(const QString& prompt) override;  // yes
    QSize screenSizeTwips() const override { return m_screen; }
    void setScreenSizeTwips(const QSize& size) { m_screen = size; }

    void showSplash(const QString& versionText) override;
    void setSplashStatus(const QString& text) override;
    void setSplashProductName(const QString& text) override { m_productName = text; }
    void closeSplash() override { m_splashOpen = false; }
    bool splashOpen() const { return m_splashOpen; }
    const QString& splashStatus() const { return m_status; }
    const QString& splashProductName() const { return m_productName; }

    bool runSettingsDialog(SettingsDialogMode mode, ConsoleSettings& settings,
                           QString& currentSystem) override;  // not saved
    void runSystemSelection(SystemSelection& selection) override;  // the last system, else cancel
    void runSecurityLogin(SecurityLogin& login) override;          // closed: view only
    MessageResult messageBox(const QString& text, const QString& title, MessageIcon icon,
                             MessageButtons buttons) override;     // OK / Yes

    void mainWindowLoading(Console&) override {}
    void showMainWindow(bool maximized) override;
    bool mainWindowShown() const { return m_mainShown; }
    std::optional<WindowLayout> currentLayout() const override { return std::nullopt; }

    void beep() override {}
    void setBusyPointer(bool busy) override { m_busy = busy; }
    bool busyPointer() const { return m_busy; }
    void unloadWindows() override;
    // Ends the event loop when the program ends (a program without windows).
    void setQuitOnEnd(bool quit) { m_quitOnEnd = quit; }
    void endProgram() override;
    bool programEnded() const { return m_ended; }

private:
    QSize m_screen{28800, 16200};  // 1920 x 1080 pixels at 15 twips a pixel
    bool m_splashOpen = false;
    QString m_status;
    QString m_productName;
    bool m_mainShown = false;
    bool m_busy = false;
    bool m_ended = false;
    bool m_quitOnEnd = false;
};

// Runs the console without windows: start-up, the session, then the event
// loop until the program ends (the server's shutdown message, a closed
// session). Returns the exit code: 0 when the console ended after going
// live, 1 when start-up ended it.
int RunHeadlessConsole(const SessionTimings& timings = {});
