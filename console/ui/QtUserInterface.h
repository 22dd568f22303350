#pragma once

class QMessageBox;
class QWidget;

#include <memory>

#include "app/UserInterface.h"

#include <QObject>
#include <QPointer>

#include <functional>

class Console;
class frmAboutMorvik;
class frmControl;
class frmMessage;
class frmSettings;
class frmSplashMorvik;

// The console's questions answered with windows: the language dialog, the
// French prompt, the splash, the settings dialog, the system selection, the
// security log-in and message boxes; and the main window frmControl with its
// message window, Settings and About menus, built around each console the
// start-up loads.
class WavePlayer;
class QtUserInterface : public QObject, public UserInterface
{
    Q_OBJECT
public:
    explicit QtUserInterface(QObject* parent = nullptr);
    ~QtUserInterface() override;

    // What Save in the settings dialog calls when the session must start
    // again (the PIN, Halberd mode or the system changed). It runs once the
    // dialog has closed.
    void setRestartSession(std::function<void()> restart) { m_restart = std::move(restart); }

    // ---- UserInterface ----------------------------------------------------------------------
    bool runLanguageDialog() override;
    bool askContinueInEnglish(const QString& prompt) override;
    QSize screenSizeTwips() const override;

    void showSplash(const QString& versionText) override;
    void setSplashStatus(const QString& text) override;
    void setSplashProductName(const QString& text) override;
    void closeSplash() override;

    bool runSettingsDialog(SettingsDialogMode mode, ConsoleSettings& settings, QString& currentSystem) override;
    void runSystemSelection(SystemSelection& selection) override;
    void runSecurityLogin(SecurityLogin& login) override;
    MessageResult messageBox(const QString& text, const QString& title, MessageIcon icon,
                             MessageButtons buttons = MessageButtons::Ok) override;
    bool askConfirmation(const QString& text, const QString& title) override;
    // The box of that question: Yes and No, No the default and Escape button.
    static std::unique_ptr<QMessageBox> confirmationBox(const QString& text, const QString& title, QWidget* parent);

    void mainWindowLoading(Console& console) override;
    void showMainWindow(bool maximized) override;
    std::optional<WindowLayout> currentLayout() const override;

    void beep() override;
    void setBusyPointer(bool busy) override;
    void unloadWindows() override;
    void endProgram() override;

    // ---- The windows ----------------------------------------------------------------------------
    frmControl* mainWindow() const;
    frmSplashMorvik* splash() const;
    frmMessage* messageWindow() const;
    Console* console() const;
    // The Settings menu: the settings dialog, modeless, owned by the main
    // window (one at a time).
    frmSettings* showSettings();
    frmSettings* settingsDialog() const;
    // The About menu.
    frmAboutMorvik* showAbout();

    bool programEnded() const { return m_ended; }
    // Whether the end of the program also ends the application's event
    // loop (the program: yes; a test that goes on: no).
    void setQuitOnEnd(bool quit) { m_quitOnEnd = quit; }

signals:
    // A main window was built around a console (before its session starts).
    void mainWindowCreated(frmControl* window);

private:
    QWidget* dialogParent() const;
    void restartSession();

    std::function<void()> m_restart;
    QPointer<Console> m_console;
    QPointer<frmControl> m_main;
    QPointer<frmSplashMorvik> m_splash;
    QPointer<frmMessage> m_message;
    QPointer<frmSettings> m_settings;
    QPointer<frmAboutMorvik> m_about;
    WavePlayer* m_wavePlayer = nullptr;  // the sounds of every session
    bool m_busy = false;
    bool m_ended = false;
    bool m_quitOnEnd = true;
};
