#include "ScreenshotTour.h"

#include "commands/Reports.h"
#include "state/ConsoleState.h"
#include "ui/ChartWindows.h"
#include "ui/frmControl.h"
#include "ui/frmPrintPreview.h"
#include "ui/frmWarnings.h"
#include "ui/ReportCommands.h"
#include "ui/widgets/GridView.h"
#include "views/Navigation.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <iterator>

namespace {

const char* const kViewNames[Navigation::ViewCount] = {
    "campaigns",        "lines",          "dial-table",           "active-calls",
    "history",          "active-agents",  "inactive-agents",      "crcs-by-campaign",
    "crcs-by-agent",    "ivr-routines",   "system-activity-log",  "system-error-log",
    "agent-instant-message-log",
};

const char* const kWindowNames[] = {"warnings", "agent-calls-and-times", "history-chart", "dial-records-chart"};
constexpr int FirstWindowPicture = Navigation::ViewCount + 1;

// The first data row a grid shows, or -1.
int firstShownRow(const GridModel& grid)
{
    for (int row = grid.FixedRows(); row < grid.Rows(); ++row)
        if (!grid.rowHidden(row))
            return row;
    return -1;
}

// A window shown at a size for the picture, saved, and closed.
bool picture(QWidget* window, const QString& path)
{
    if (!window)
        return false;
    window->resize(960, 640);
    window->show();
    QCoreApplication::processEvents();
    const bool saved = window->grab().save(path, "PNG");
    window->close();
    return saved;
}

}  // namespace

ScreenshotTour::ScreenshotTour(frmControl* window, const QString& folder, int afterSeconds)
    : QObject(window), m_window(window), m_folder(folder), m_afterSeconds(qMax(0, afterSeconds)),
      m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &ScreenshotTour::run);
    window->installEventFilter(this);
    if (window->isVisible())
        m_timer->start(m_afterSeconds * 1000);
}

void ScreenshotTour::startIfAsked(frmControl* window)
{
    const QString folder = qEnvironmentVariable("MORVIK_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    bool ok = false;
    int after = qEnvironmentVariable("MORVIK_SCREENSHOTS_AFTER").toInt(&ok);
    if (!ok)
        after = 60;
    auto* tour = new ScreenshotTour(window, folder, after);
    connect(tour, &ScreenshotTour::finished, window, [window, tour](int written) {
        std::fprintf(stderr, "screenshots: %d of %d views saved, %d windows and reports\n", written,
                     int(Navigation::ViewCount), tour->windowPictures());
        window->close();
    });
}

QString ScreenshotTour::fileName(int view)
{
    if (view < 1 || view > Navigation::ViewCount)
        return {};
    return QStringLiteral("%1-%2.png").arg(view, 2, 10, QLatin1Char('0')).arg(QLatin1String(kViewNames[view - 1]));
}

bool ScreenshotTour::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Show && !m_timer->isActive())
        m_timer->start(m_afterSeconds * 1000);
    return QObject::eventFilter(watched, event);
}

int ScreenshotTour::takePictures()
{
    if (!m_window || !QDir().mkpath(m_folder))
        return 0;
    const int shownBefore = m_window->currentView();
    const QDir dir(m_folder);
    int written = 0;
    for (int view = 1; view <= Navigation::ViewCount; ++view) {
        m_window->showView(view);
        // Let the view lay itself out and paint its current figures.
        QCoreApplication::processEvents();
        if (m_window->grab().save(dir.filePath(fileName(view)), "PNG"))
            ++written;
    }
    m_window->showView(shownBefore > 0 ? shownBefore : 1);
    m_windowPictures = takeWindowPictures();
    return written;
}

QString ScreenshotTour::windowFileName(int picture)
{
    const int i = picture - FirstWindowPicture;
    if (i < 0 || i >= int(std::size(kWindowNames)))
        return {};
    return QStringLiteral("%1-%2.png").arg(picture).arg(QLatin1String(kWindowNames[i]));
}

QString ScreenshotTour::reportFileName(int report)
{
    const QList<Reports::ReportType> types = Reports::allTypes();
    if (report < 1 || report > types.size())
        return {};
    return QStringLiteral("report-%1-%2.pdf")
        .arg(report, 2, 10, QLatin1Char('0'))
        .arg(Reports::typeName(types[report - 1]).toLower());
}

int ScreenshotTour::takeWindowPictures()
{
    ReportCommands* reports = m_window ? m_window->reports() : nullptr;
    if (!reports || !QDir().mkpath(m_folder))
        return 0;
    const QDir dir(m_folder);
    ConsoleState& state = m_window->state();
    int written = 0;

    // The Warnings window as it opens; closed without a change.
    written += picture(reports->showWarnings(), dir.filePath(windowFileName(FirstWindowPicture))) ? 1 : 0;

    // The chart windows of the first row of their grids.
    const int agent = state.grdActiveAgents.Rows() > AgentGridModel::FirstAgentRow ? AgentGridModel::FirstAgentRow : -1;
    if (agent > 0) {
        m_window->activeAgentsGrid()->selectGridRow(agent);
        written += picture(reports->showAgentChart(), dir.filePath(windowFileName(FirstWindowPicture + 1))) ? 1 : 0;
    }
    if (const int row = firstShownRow(state.grdHistory); row > 0)
        written += picture(reports->showHistoryChart(row), dir.filePath(windowFileName(FirstWindowPicture + 2))) ? 1 : 0;
    if (const int row = firstShownRow(state.grdDialFiles); row > 0)
        written += picture(reports->showDialChart(row), dir.filePath(windowFileName(FirstWindowPicture + 3))) ? 1 : 0;

    // Every report, as the preview would print it.
    const QList<Reports::ReportType> types = Reports::allTypes();
    for (int i = 0; i < types.size(); ++i) {
        reports->GenerateReport(types[i]);
        QCoreApplication::processEvents();
        if (reports->preview() && reports->preview()->saveAsPdf(dir.filePath(reportFileName(i + 1))))
            ++written;
    }
    if (reports->preview())
        reports->preview()->close();
    return written;
}

void ScreenshotTour::run()
{
    if (!m_window)
        return;
    m_window->removeEventFilter(this);
    emit finished(takePictures());
}
