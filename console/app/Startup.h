#pragma once

#include "SessionTimings.h"
#include "UserInterface.h"
#include "base/ConsoleSettings.h"

#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class Clock;
class Console;
class clsAgent;
class clsCallBacks;

// The main window's geometry and splitters as the window applies them when
// it loads (twips), with the ACD splitter and the ACD groups' visibility.
struct MainWindowGeometry : WindowLayout
{
    static constexpr int DefaultWidth = Settings::defaultValue<Settings::Key::Width>();
    static constexpr int DefaultHeight = Settings::defaultValue<Settings::Key::Height>();

    int acdHorzTop = Settings::defaultValue<Settings::Key::ACDHorzTop>();
    bool viewAcdGroups = Settings::defaultValue<Settings::Key::ViewACDGroups>();

    // Placement on a screen of that size from the stored Display values: a
    // stored position off the screen is brought back, an absent one centres
    // the window; the second campaign splitter is moved below the first when
    // it is not at least 30 twips under it. Divisions round to the nearest
    // twip, halves to even.
    static MainWindowGeometry compute(const QSize& screenTwips, const ConsoleSettings& stored);

    WindowLayout layout() const { return *this; }
};

// One running copy per user in auto-connect mode: a lock file in the
// runtime folder. A lock left by a copy that crashed is taken over.
class SingleInstance
{
public:
    explicit SingleInstance(QString path = defaultPath());
    ~SingleInstance();

    // True when this copy holds the lock (or already held it).
    bool tryAcquire();
    void release();
    bool isHeld() const;
    const QString& path() const { return m_path; }

    static QString defaultPath();

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

// The program's entry and start-up: the language, the splash, the console
// settings, the window geometry, the single copy, the first installation and
// the system selection, then the main window's load (the server session).
// Also the shut-down every part uses to end the program.
class Startup : public QObject
{
    Q_OBJECT

public:
    explicit Startup(UserInterface& ui, SessionTimings timings = {}, Clock* clock = nullptr,
                     QObject* parent = nullptr);
    ~Startup() override;

    // Entry: the language dialog when no language is stored, then start-up.
    // True when the console is live; false when the program has ended.
    bool entry();
    // Start-up proper (steps 1 to 16).
    bool run();
    // Ends the program: every window unloaded, the process-wide objects
    // released, the program told to end. Safe to call more than once.
    void shutDown();
    // The settings dialog changed the PIN, the Halberd mode or the system:
    // the main window is unloaded with its connection and loaded again with
    // the console's current settings and a new callbacks collection. A
    // failure of the new load is shown and ends the program, as at start-up.
    // True when the new session is live.
    bool reloadMainWindow();

    int edition() const { return m_edition; }
    bool hasEnded() const { return m_ended; }
    const ConsoleSettings& settings() const { return m_settings; }
    const QString& currentSystem() const { return m_currentSystem; }
    const MainWindowGeometry& geometry() const { return m_geometry; }
    // The main window's console while it is loaded.
    Console* console() const { return m_console.data(); }
    SingleInstance& singleInstance() { return m_single; }
    // The process-wide callbacks collection and supervisor record (null
    // after the shut-down).
    clsCallBacks* callbacks() const { return m_callbacks.get(); }
    clsAgent* supervisor() const { return m_supervisor.get(); }

signals:
    // The main window's console was created (before its load runs).
    void consoleCreated(Console* console);

private:
    bool loadMainWindow();
    void fail(const std::exception_ptr& error);

    UserInterface& m_ui;
    SessionTimings m_timings;
    Clock* m_clock;
    int m_edition = 0;
    ConsoleSettings m_settings;
    QString m_currentSystem;
    MainWindowGeometry m_geometry;
    SingleInstance m_single;
    std::unique_ptr<clsCallBacks> m_callbacks;
    std::unique_ptr<clsAgent> m_supervisor;
    QPointer<Console> m_console;  // a child of this object
    bool m_ended = false;
};
