#include "Startup.h"

#include "base/clsRegistry.h"

#include "Console.h"
#include "SystemSelection.h"
#include "alerts/Wallboard.h"
#include "alerts/WebWallboard.h"
#include "base/ErrorInfo.h"
#include "base/ModelTypes.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "base/Trace.h"
#include "base/Version.h"
#include "base/clsRegistry.h"
#include "events/Refresh.h"
#include "model/clsAgent.h"
#include "model/clsCallBacks.h"
#include "state/ConsoleState.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTimer>

namespace {

// Half of a length, rounded to the nearest twip (halves to even).
int half(int twips)
{
    // Dividing by 2.0 keeps the fraction for the rounding: 5 gives 2.5 and so 2, 7 gives 3.5 and
    // so 4.
    return int(Model::roundHalfEven(twips / 2.0));
}

}  // namespace

// ---------------------------------------------------------------- geometry

MainWindowGeometry MainWindowGeometry::compute(const QSize& screen, const ConsoleSettings& stored)
{
    MainWindowGeometry g;
    const int screenHeight = screen.height();
    const int screenWidth = screen.width();

    if (stored.top) {
        g.top = *stored.top;
        // A top beyond the screen's height is moved so that a window of the default height ends at
        // the bottom edge, or to 0 on a screen shorter than that.
        if (g.top > screenHeight)
            g.top = screenHeight < DefaultHeight ? 0 : screenHeight - DefaultHeight;
    } else {
        g.top = screenHeight < DefaultHeight ? 0 : half(screenHeight - DefaultHeight);
    }
    if (stored.left) {
        g.left = *stored.left;
        if (g.left > screenWidth)
            g.left = screenWidth - DefaultWidth;
    } else {
        g.left = half(screenWidth - DefaultWidth);
    }
    g.width = stored.width;
    g.height = stored.height;
    g.maximized = stored.maximized;

    g.proj1VertLeft = stored.proj1VertLeft;
    g.proj1HorzTop = stored.proj1HorzTop;
    g.proj2HorzTop = stored.proj2HorzTop;
    // Needs g.height from above: the second splitter goes midway between the first and the
    // window's height. With height 9000, first 5000 and second 5010, 5010 is under 5030, so it
    // becomes 9000 - 2000 = 7000.
    if (g.proj2HorzTop < g.proj1HorzTop + 30)
        g.proj2HorzTop = g.height - half(g.height - g.proj1HorzTop);
    g.acdHorzTop = stored.acdHorzTop;
    g.viewAcdGroups = stored.viewAcdGroups;
    g.agentHTop = stored.agentHTop;
    return g;
}

// ---------------------------------------------------------------- single copy

SingleInstance::SingleInstance(QString path) : m_path(std::move(path)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Qt returns an empty path when it cannot determine the runtime folder.
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/MorvikSupervisor.lock");
}

bool SingleInstance::tryAcquire()
{
    // Makes a repeated call harmless: a second QLockFile would replace the held one, whose
    // destructor gives the lock up.
    if (isHeld())
        return true;
    m_lock = std::make_unique<QLockFile>(m_path);
    // A lock whose process is gone is stale at once; a live one never is.
    m_lock->setStaleLockTime(0);
    // A wait of 0 returns at once, so start-up does not hang while another copy holds the lock.
    if (m_lock->tryLock(0))
        return true;
    m_lock.reset();
    return false;
}

void SingleInstance::release()
{
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
}

bool SingleInstance::isHeld() const
{
    return m_lock && m_lock->isLocked();
}

// ---------------------------------------------------------------- start-up

Startup::Startup(UserInterface& ui, SessionTimings timings, Clock* clock, QObject* parent)
    : QObject(parent), m_ui(ui), m_timings(timings), m_clock(clock)
{
    // The settings store tells the user when it cannot be read or written.
    // The settings store tells the user when it cannot be read or written,
    // in a message and, once the console is up, in the System Error Log.
    clsRegistry::setMessageHandler([this](const QString& title, const QString& text) {
        if (m_console)
            m_console->state().AddSysMsg(QStringLiteral("Error: [") + title + QStringLiteral("] ")
                                         + QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified());
        m_ui.messageBox(text, title, MessageIcon::Warning);
    });
}

Startup::~Startup()
{
    // The handler captures this object, so it is removed before anything here is destroyed.
    clsRegistry::setMessageHandler({});
    // Left to QObject's destructor, the child console would outlive m_callbacks and m_supervisor,
    // to which its state may point. The QPointer is null if the console is already gone.
    if (m_console)
        delete m_console.data();
}

bool Startup::entry()
{
    if (!Settings::stored<Settings::Key::Language>() && !m_ui.runLanguageDialog()) {
        shutDown();
        return false;
    }
    return run();
}

bool Startup::run()
{
    try {
        // 1. The language.
        const std::optional<int> base = Texts::baseForLanguage(
            Settings::get<Settings::Key::Language>(), [this](const QString& prompt) { return m_ui.askContinueInEnglish(prompt); });
        if (!base) {
            shutDown();
            return false;
        }
        Texts::setLanguageBase(*base);

        // 2, 3. The edition and its splash.
        m_edition = ConsoleVersion::Edition;
        m_ui.showSplash(ConsoleVersion::splashText());
        m_ui.setSplashStatus(text(5200));

        // 4. Geometry and splitters, from every stored value.
        m_settings = Settings::load();
        m_geometry = MainWindowGeometry::compute(m_ui.screenSizeTwips(), m_settings);

        // 5 to 7. Where to connect.
        m_currentSystem = m_settings.bcServer;
        // Asks the store itself, because the mode held in m_settings does not show whether the key
        // was there.
        const bool firstInstallation = !Settings::stored<Settings::Key::ConnectMode>();

        // 8. One copy in auto-connect mode.
        if (m_settings.connectMode == 1 && !m_single.tryAcquire()) {
            m_ui.closeSplash();
            m_ui.messageBox(text(5201), text(5202), MessageIcon::Warning);
            shutDown();
            return false;
        }

        // 9. First installation.
        if (firstInstallation)
            m_ui.runSettingsDialog(SettingsDialogMode::NewInstallation, m_settings, m_currentSystem);

        // 10, 11. Every other setting and the column orders as stored now;
        // the connection values stay as read or as the settings dialog left
        // them.
        {
            ConsoleSettings all = Settings::load();
            for (Settings::Key key : {Settings::Key::BCServer, Settings::Key::SSPIN, Settings::Key::ConnectMode})
                all.copyValue(key, m_settings);
            m_settings = std::move(all);
        }
        Trace& tr = Trace::instance();
        tr.setEnabled(m_settings.logToQZLogger);
        tr.setSocketTrace(m_settings.logWinSock);
        tr.setServer(m_settings.bcServer);

        // 12. The process-wide objects.
        m_callbacks = std::make_unique<clsCallBacks>();
        m_supervisor = std::make_unique<clsAgent>(m_clock ? *m_clock : Clock::shared());

        // 13, 14. Prompt mode: which system.
        if (m_settings.connectMode == 0) {
            SystemSelection selection(m_ui, m_timings);
            selection.open();
            m_ui.runSystemSelection(selection);
            // A dialog that returns without an answer counts as a cancel.
            if (!selection.isClosed())
                selection.cancel();
            // Copied even after a cancel, whose empty system makes the test below end the program.
            m_currentSystem = selection.currentSystem();
            if (selection.accepted())
                m_settings.ssPin = selection.subSystemPin();
        }
        if (m_currentSystem.isEmpty() || m_settings.ssPin.isEmpty()) {
            shutDown();
            return false;
        }

        // 15. The main window and its session.
        if (!loadMainWindow())
            return false;

        // 16.
        trace(QStringLiteral("Supervisor Application Started"));
        return true;
    } catch (...) {
        fail(std::current_exception());
        return false;
    }
}

bool Startup::loadMainWindow()
{
    auto* console = new Console(m_ui, m_timings, m_clock, this);
    // Set before load(), so that a shutDown() during the load finds the console and detaches it.
    m_console = console;
    ConsoleState& state = console->state();
    state.settings = m_settings;
    state.currentSystem = m_currentSystem;
    state.gridColors = GridColorTables::stored();
    state.setCallbacks(m_callbacks.get());
    state.setSupervisor(m_supervisor.get());
    console->session().setStartLayout(m_geometry.layout());
    connect(console, &Console::ended, this, &Startup::shutDown);
    emit consoleCreated(console);
    m_ui.mainWindowLoading(*console);
    // If ended is raised during the load, shutDown() has already run, and m_ended turns even a
    // Live result into false.
    return console->load() == Session::LoadResult::Live && !m_ended;
}

bool Startup::reloadMainWindow()
{
    if (!m_console || m_ended)
        return false;
    Console* old = m_console.data();
    // The restart shares the one reconnection path: never while an attempt
    // runs (its waits would return into a console taken down), and none
    // starts once the restart has begun.
    Reconnector& reconnector = old->session().reconnector();
    if (reconnector.isBusy()) {
        QTimer::singleShot(100, this, [this] { reloadMainWindow(); });
        return true;
    }
    reconnector.stop();
    disconnect(old, nullptr, this, nullptr);
    ConsoleState& state = old->state();
    m_settings = state.settings;
    m_currentSystem = state.currentSystem;
    if (qzlLinkwell* link = state.link())
        link->DisconnectFromServer();
    old->refresh().stopTimers();
    old->wallboard().Close();
    old->webWallboard().Close();
    state.setLink(nullptr);
    old->linkwell().unload();
    state.setCallbacks(nullptr);
    state.setSupervisor(nullptr);
    m_console.clear();
    old->deleteLater();
    m_callbacks = std::make_unique<clsCallBacks>();
    QCoreApplication::processEvents();
    try {
        return loadMainWindow();
    } catch (...) {
        fail(std::current_exception());
        return false;
    }
}

void Startup::fail(const std::exception_ptr& error)
{
    const ErrorInfo e = errorInfo(error);
    trace(e.numberAndDescription());
    m_ui.closeSplash();
    m_ui.setBusyPointer(false);
    m_ui.messageBox(QString::number(e.number) + u'\n' + e.description, e.source, MessageIcon::Critical);
    shutDown();
}

void Startup::shutDown()
{
    if (m_ended)
        return;
    m_ended = true;
    m_ui.unloadWindows();
    // Settings that could not be written are tried once more; a failure
    // now was told already and does not hold the close up.
    if (!clsRegistry::flushPending())
        trace(QStringLiteral("Error: [frmControl][Form_Unload] the settings kept in memory could not be written to ")
              + clsRegistry::storePath());
    if (m_console) {
        ConsoleState& state = m_console->state();
        state.setLink(nullptr);
        m_console->linkwell().unload();
        state.setCallbacks(nullptr);
        state.setSupervisor(nullptr);
        // The console may be on the stack (a close it started): it goes
        // once control is back in the event loop.
        m_console->deleteLater();
    }
    m_callbacks.reset();
    m_supervisor.reset();
    m_single.release();
    m_ui.endProgram();
}
