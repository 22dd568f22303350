/*
 * Sets up the main window's shared state and guards the values that views watch. Each setter with
 * a comparison stores the new value first and then signals, and an unchanged value raises no
 * signal, so callers may set the same thing on every tick. The callbacks and supervisor pointers
 * lead either to objects handed in from outside or to the state's own spare ones. Colour tables
 * are filled from the settings, and unreadable figures are reported once for each key.
 */
#include "ConsoleState.h"

#include "base/Settings.h"
#include "views/CampaignGrids.h"

// The two raw pointers are set in the body because they are declared before their owners: in the
// initialiser list they would read owners not yet built.
ConsoleState::ConsoleState(Clock& clock, QObject* parent)
    : QObject(parent),
      mobjActiveAgents(clock),
      mobjInactiveAgents(clock),
      m_clock(clock),
      m_ownCallbacks(std::make_unique<clsCallBacks>()),
      m_ownSupervisor(std::make_unique<clsAgent>(clock))
{
    // Until start-up hands over the process-wide objects, the state keeps its own.
    m_callbacks = m_ownCallbacks.get();
    m_supervisor = m_ownSupervisor.get();
    logs.setClock(&m_clock);
    // The clock is asked at each call of the function, not once here.
    actions.setClock([this] { return m_clock.localNow(); });
    // An action that cannot be written to the log is thus still seen as a system message.
    connect(&actions, &ActionLog::writeFailed, this, [this](const QString& text) { AddSysMsg(text); });
    CampaignGrids::setup(grdProjects);
    grdActiveAgents.bind(&mobjActiveAgents);
    grdInactiveAgents.bind(&mobjInactiveAgents);
}

ConsoleState::~ConsoleState() = default;

// Null returns to the state's own object, which is kept for that purpose, so callbacks() is never
// null. An object handed in stays the caller's and must outlive its use here.
void ConsoleState::setCallbacks(clsCallBacks* callbacks)
{
    m_callbacks = callbacks ? callbacks : m_ownCallbacks.get();
}

void ConsoleState::setSupervisor(clsAgent* supervisor)
{
    m_supervisor = supervisor ? supervisor : m_ownSupervisor.get();
}

void ConsoleState::setButtons(bool start, bool pause, bool stop)
{
    // One signal covers the three buttons, sent after all are stored, so a receiver never reads a
    // half-changed set.
    if (start == m_start && pause == m_pause && stop == m_stop)
        return;
    m_start = start;
    m_pause = pause;
    m_stop = stop;
    emit buttonsChanged();
}

GridColorTables GridColorTables::defaults()
{
    GridColorTables t;
    for (int i = 0; i < int(t.callFore.size()); ++i) {
        t.callFore[size_t(i)] = Settings::defaultColor(Settings::CallForeColors, i);
        t.callBack[size_t(i)] = Settings::defaultColor(Settings::CallBackColors, i);
    }
    for (int i = 0; i < int(t.lineFore.size()); ++i) {
        t.lineFore[size_t(i)] = Settings::defaultColor(Settings::LineForeColors, i);
        t.lineBack[size_t(i)] = Settings::defaultColor(Settings::LineBackColors, i);
    }
    return t;
}

// Reads the same tables and indexes as defaults(), but with the stored colours; a new state begins
// with defaults() until these are assigned.
GridColorTables GridColorTables::stored()
{
    GridColorTables t;
    for (int i = 0; i < int(t.callFore.size()); ++i) {
        t.callFore[size_t(i)] = Settings::color(Settings::CallForeColors, i);
        t.callBack[size_t(i)] = Settings::color(Settings::CallBackColors, i);
    }
    for (int i = 0; i < int(t.lineFore.size()); ++i) {
        t.lineFore[size_t(i)] = Settings::color(Settings::LineForeColors, i);
        t.lineBack[size_t(i)] = Settings::color(Settings::LineBackColors, i);
    }
    return t;
}

void ConsoleState::toggleCallBackPanelAlignment()
{
    callBackPanelAlign = callBackPanelAlign == PanelAlign::Left ? PanelAlign::Right : PanelAlign::Left;
    emit callBackPanelAlignChanged();
}

void ConsoleState::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    emit captionChanged(m_caption);
}

void ConsoleState::setWindowOptions(const WindowOptions& options)
{
    if (options == m_window)
        return;
    m_window = options;
    emit windowOptionsChanged();
}

void ConsoleState::setWarningBanner(const WarningBanner& banner)
{
    if (banner == m_banner)
        return;
    m_banner = banner;
    emit warningBannerChanged();
}

void ConsoleState::reportFigureOnce(const QString& key, const QString& text)
{
    if (m_reportedFigures.size() > MaxReportedFigures || m_reportedFigures.contains(key))
        return;
    m_reportedFigures.insert(key);
    // The key that makes the set 1001 strong gets the closing line instead of its own text; after
    // it the first test turns every call away, which also bounds the set.
    if (m_reportedFigures.size() > MaxReportedFigures) {
        AddSysMsg(QStringLiteral("Error: more figures from the server cannot be shown; they are not reported one by one."));
        return;
    }
    AddSysMsg(text);
}
