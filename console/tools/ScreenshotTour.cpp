/*
 * Saves PNG pictures of the console's views, menus, dialogs, reports and charts into one folder
 * when environment variables ask for it. startIfAsked() creates the tour as a child of the main
 * window, a single-shot timer gives the window time to fill, and run() then takes the pictures
 * group by group. A group drives the live window: it switches views, selects rows, triggers menu
 * actions, lets the event loop run so that the result is laid out and painted, and grabs it. The
 * groups share that one window, so changes to its theme, scroll positions, thresholds or flags are
 * put back before the next group starts. finished() comes last and closes the window.
 */
#include "ScreenshotTour.h"

#include "state/ConsoleState.h"
#include "ui/ChartWindows.h"
#include "ui/ReportCommands.h"
#include "ui/frmAddDNC.h"
#include "ui/frmAddDialRec.h"
#include "ui/frmAltDetails.h"
#include "ui/frmCallbacks.h"
#include "ui/frmDialUpdate.h"
#include "ui/frmControl.h"
#include "ui/frmGuide.h"
#include "ui/frmKeyboardShortcuts.h"
#include "ui/frmPrintPreview.h"
#include "ui/frmProjectInfo.h"
#include "ui/frmTimeZone.h"
#include "ui/frmTrend.h"
#include "ui/frmWarnings.h"
#include "ui/widgets/AppTheme.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/SearchBox.h"
#include "views/AgentFields.h"
#include "views/Navigation.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Indexed by view number less one, so the order must follow the view numbers of Navigation,
// counted from 1. With a fifteenth view and no fifteenth name here, fileName(15) would give
// "15-.png".
const char* const kViewNames[Navigation::ViewCount] = {
    "campaigns",        "lines",          "dial-table",           "active-calls",
    "history",          "active-agents",  "inactive-agents",      "crcs-by-campaign",
    "crcs-by-agent",    "ivr-routines",   "system-activity-log",  "system-error-log",
    "agent-instant-message-log", "supervisor-actions",
};

// The first row a grid shows, as a model index in its first shown column.
QModelIndex firstShownCell(const GridView* grid)
{
    const QAbstractItemModel* model = grid->model();
    // Without a model or a visible column there is no cell to point to; the invalid index is what
    // the callers test for.
    if (!model || grid->firstVisibleColumn() < 0)
        return {};
    // Hidden rows still count in the model, so row 0 need not be on screen: with rows 0 and 1
    // hidden the result is row 2.
    for (int r = 0; r < model->rowCount(); ++r) {
        if (!grid->isRowHidden(r))
            return model->index(r, grid->firstVisibleColumn());
    }
    return {};
}

// A right-button press on the first shown row, as the supervisor's mouse
// would give it; returns the pop-up menu it opened.
QMenu* rightClickFirstRow(GridView* grid)
{
    const QModelIndex cell = firstShownCell(grid);
    if (!cell.isValid())
        return nullptr;
    // visualRect() answers in viewport coordinates, so the press goes to the viewport and its
    // global position is mapped from there too, not from the grid.
    const QPoint at = grid->visualRect(cell).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, grid->viewport()->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    // sendEvent() delivers the press before it returns, so the menu has to be opened without a
    // loop of its own; otherwise the call would come back only after the menu had closed.
    QApplication::sendEvent(grid->viewport(), &press);
    QCoreApplication::processEvents();
    // Null when the press opened no pop-up, or one that is not a QMenu.
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The window with an open pop-up menu drawn where it stands.
QPixmap withMenu(QWidget* window, QMenu* menu)
{
    // grab() paints the window and its child widgets only. An open menu is a window of its own, so
    // it is painted on top, its screen position turned into window coordinates; what reaches
    // beyond the window's edge is cut off.
    QPixmap shot = window->grab();
    if (menu) {
        QPainter painter(&shot);
        painter.drawPixmap(window->mapFromGlobal(menu->pos()), menu->grab());
    }
    return shot;
}

}  // namespace

// A negative delay counts as 0. The window is the QObject parent, so the tour is destroyed with it
// and needs no other owner.
ScreenshotTour::ScreenshotTour(frmControl* window, const QString& folder, int afterSeconds)
    : QObject(window), m_window(window), m_folder(folder), m_afterSeconds(qMax(0, afterSeconds)),
      m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &ScreenshotTour::run);
    // The window may not be shown yet. Then the wait starts at its Show event in eventFilter(); if
    // it is already visible no such event is due, and the timer starts right here.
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
    // toInt() fails for an unset variable as well as for text, and both give 60 seconds. "0" is a
    // valid number and starts the tour as soon as the event loop runs; "-5" is valid too and is
    // raised to 0 by the constructor.
    int after = qEnvironmentVariable("MORVIK_SCREENSHOTS_AFTER").toInt(&ok);
    if (!ok)
        after = 60;
    auto* tour = new ScreenshotTour(window, folder, after);
    // Another value, or none, leaves the set the tour was constructed with.
    const QString set = qEnvironmentVariable("MORVIK_SCREENSHOTS_SET");
    if (set == QLatin1String("views"))
        tour->setSet(Set::Views);
    else if (set == QLatin1String("status"))
        tour->setSet(Set::Status);
    // The timer fires only from the event loop, so this connection is in place before run() can
    // emit finished(), even with a delay of 0.
    connect(tour, &ScreenshotTour::finished, window, [window](int written) {
        std::fprintf(stderr, "screenshots: %d of %d views saved\n", written, int(Navigation::ViewCount));
        window->close();
    });
}

// Two digits keep the files in view order when sorted by name: view 5 gives "05-history.png". A
// number outside 1 to ViewCount gives an empty string.
QString ScreenshotTour::fileName(int view)
{
    if (view < 1 || view > Navigation::ViewCount)
        return {};
    return QStringLiteral("%1-%2.png").arg(view, 2, 10, QLatin1Char('0')).arg(QLatin1String(kViewNames[view - 1]));
}

// A Show that comes while the timer counts does not start the wait again. run() removes this
// filter before it does anything to the window, so showing the window again later cannot start a
// second tour. The event is passed on in either case.
bool ScreenshotTour::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Show && !m_timer->isActive())
        m_timer->start(m_afterSeconds * 1000);
    return QObject::eventFilter(watched, event);
}

// Returns the number of files really written. A folder that already exists is accepted, and a
// picture that cannot be saved is left out of the count without ending the round.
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
    // A currentView() of 0 or less means no view was shown before; the first one is shown then.
    m_window->showView(shownBefore > 0 ? shownBefore : 1);
    return written;
}

int ScreenshotTour::takeCommandPictures()
{
    if (!m_window || !QDir().mkpath(m_folder))
        return 0;
    const int shownBefore = m_window->currentView();
    const QDir dir(m_folder);
    int written = 0;
    const auto menuPicture = [&](int view, GridView* grid, const char* name) {
        m_window->showView(view);
        QCoreApplication::processEvents();
        // Without a shown row, or a menu on it, the picture is left out and the tour goes on.
        QMenu* menu = rightClickFirstRow(grid);
        if (!menu)
            return;
        if (withMenu(m_window, menu).save(dir.filePath(QLatin1String(name)), "PNG"))
            ++written;
        // The menu must be gone before the next press: rightClickFirstRow() takes whatever pop-up
        // is active as the one it opened.
        menu->close();
        QCoreApplication::processEvents();
    };
    menuPicture(Navigation::CampaignsView, m_window->projectsGrid(0), "14-campaign-menu.png");
    menuPicture(Navigation::ActiveAgentsView, m_window->activeAgentsGrid(), "15-agent-menu.png");

    // The Time Zone window of the dial table's first campaign, once the
    // server has answered.
    m_window->showView(Navigation::DialTableView);
    QCoreApplication::processEvents();
    GridView* dial = m_window->dialGrid();
    const QModelIndex first = firstShownCell(dial);
    QAction* timeZone = m_window->menus().timeZone;
    if (first.isValid() && timeZone && timeZone->isEnabled()) {
        // The action is given no row, so the row has to be selected before it is triggered.
        dial->selectGridRow(dial->gridRow(first));
        timeZone->trigger();
        // The server's answer arrives through the event loop, so the wait has to keep that loop
        // running instead of sleeping. One round handles events for at most 50 ms, the whole wait
        // ends after 10 seconds.
        const QDeadlineTimer deadline(10000);
        while (!(m_window->timeZoneWindow() && m_window->timeZoneWindow()->isVisible()) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (frmTimeZone* window = m_window->timeZoneWindow()) {
            QCoreApplication::processEvents();
            // After a wait that ran out the window may exist without being shown; it is then
            // closed without a picture.
            if (window->isVisible() && window->grab().save(dir.filePath(QStringLiteral("16-time-zone.png")), "PNG"))
                ++written;
            window->close();
        }
    }
    written += takeParameterPictures();
    m_window->showView(shownBefore > 0 ? shownBefore : 1);
    return written;
}

// Called by takeCommandPictures(), which has made the folder before and puts the former view back
// afterwards. The early returns therefore leave the campaigns view showing.
int ScreenshotTour::takeParameterPictures()
{
    // The parameters dialog of grid 0's first campaign, one picture a tab
    // (17-parameters-1-... to -9-...), its alternate dialing details, and the
    // dialog of a Halberd system.
    m_window->showView(Navigation::CampaignsView);
    QCoreApplication::processEvents();
    GridView* grid = m_window->projectsGrid(0);
    const QModelIndex first = firstShownCell(grid);
    QAction* parameters = m_window->menus().grdParameters;
    if (!first.isValid() || !parameters || !parameters->isEnabled())
        return 0;
    grid->selectGridRow(grid->gridRow(first));
    parameters->trigger();
    // trigger() has run the action's handlers when it returns, so the dialog is looked up at once,
    // with no wait: one that is not visible by now gets no pictures.
    frmProjectInfo* dialog = m_window->projectInfoWindow();
    if (!dialog || !dialog->isVisible())
        return 0;
    const QDir dir(m_folder);
    // Indexed by the dialog's tab index, so the order must follow its tabs.
    static const char* const kTabNames[frmProjectInfo::TabCount] = {
        "general", "type", "pacing", "timers", "records", "recalls", "line-init", "line-adjust", "bridging"};
    int written = 0;
    for (int tab = 0; tab < frmProjectInfo::TabCount; ++tab) {
        // The number in the file name comes from the tab index, not from a running count, so a
        // hidden tab leaves a gap: with index 2 hidden, "17-parameters-2-type.png" is followed by
        // "17-parameters-4-timers.png".
        if (!dialog->tabs()->isTabVisible(tab))
            continue;
        dialog->tabs()->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        const QString name = QStringLiteral("17-parameters-%1-%2.png").arg(tab + 1).arg(QLatin1String(kTabNames[tab]));
        if (dialog->grab().save(dir.filePath(name), "PNG"))
            ++written;
    }
    dialog->tabs()->setCurrentIndex(frmProjectInfo::RecordsTab);
    dialog->showAltDetails();
    QCoreApplication::processEvents();
    if (frmAltDetails* details = dialog->altDetails()) {
        if (details->grab().save(dir.filePath(QStringLiteral("18-alt-details.png")), "PNG"))
            ++written;
    }
    dialog->cmdClose()->click();
    QCoreApplication::processEvents();

    // The same dialog as a Halberd system shows it: two tabs hidden, the
    // others four to a row.
    bool& halberd = m_window->state().halberdMode;
    // The reference leads into the console's live state, so everything that reads the flag while
    // events are processed sees the change. The old value is written back below, and no return may
    // come in between.
    const bool halberdBefore = halberd;
    // Set before the action is triggered, as the dialog has to be opened with the flag already on.
    halberd = true;
    parameters->trigger();
    dialog = m_window->projectInfoWindow();
    if (dialog && dialog->isVisible()) {
        dialog->tabs()->setCurrentIndex(frmProjectInfo::RecallsTab);
        QCoreApplication::processEvents();
        if (dialog->grab().save(dir.filePath(QStringLiteral("17-parameters-halberd.png")), "PNG"))
            ++written;
        dialog->cmdClose()->click();
        QCoreApplication::processEvents();
    }
    halberd = halberdBefore;
    return written;
}

// --- The Project menu's windows: warnings, reports, charts ----------------------------------------

namespace {

// Page 1 of a PDF as a PNG at 60 dpi, through poppler's pdftoppm.
bool firstPageToPng(const QString& pdf, const QString& png)
{
    // Empty when the tool is not on the PATH; the caller then prints a hint and goes on with the
    // next report.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty())
        return false;
    QString base = png;
    base.chop(4);  // pdftoppm adds ".png"
    QProcess p;
    // With -singlefile the tool adds no page number, so the file it writes is exactly the base
    // plus ".png". For "41-report-01-project-stats.png" it is given "41-report-01-project-stats"
    // and the name comes out the same again.
    p.start(tool, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                   QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
                   base});
    // Blocks for up to 30 seconds. A tool that does not start or takes longer gives false, and the
    // QProcess destructor kills one still running. The exit code means nothing after a crash, so
    // the exit status is tested before it.
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
           && QFile::exists(png);
}

// A window shown, laid out and painted, saved, then closed.
bool saveWindow(QWidget* window, const QString& path)
{
    // Null is accepted because callers hand over the result of a show call directly.
    if (!window)
        return false;
    QCoreApplication::processEvents();
    const bool saved = window->isVisible() && window->grab().save(path, "PNG");
    // Closed whether or not the picture was saved, so that no window stays open into the next
    // step.
    window->close();
    QCoreApplication::processEvents();
    return saved;
}

// The grid row of a grid's first shown row, or -1.
int firstShownGridRow(GridView* grid)
{
    const QModelIndex cell = firstShownCell(grid);
    return cell.isValid() ? grid->gridRow(cell) : -1;
}

}  // namespace

int ScreenshotTour::takeReportPictures()
{
    ReportCommands* reports = m_window ? m_window->reports() : nullptr;
    if (!reports || !QDir().mkpath(m_folder))
        return 0;
    const int shownBefore = m_window->currentView();
    const QDir dir(m_folder);
    int written = 0;

    if (saveWindow(reports->showWarnings(), dir.filePath(QStringLiteral("40-warnings.png"))))
        ++written;

    // Each report as Save as PDF writes it, page 1 as a picture.
    static const char* const kReportNames[Reports::ReportTypeCount] = {
        "project-stats", "dial-file",  "calls",        "history",         "active-agents",
        "system-msgs",   "agent-msgs", "ivr-routines", "crc-by-campaign", "crc-by-agent",
        "supervisor-actions"};
    // The PDFs are only a step on the way to the PNGs; the directory is deleted with its contents
    // when the method returns. If it could not be created the loop does not run, and the charts
    // below are still taken.
    QTemporaryDir pdfs;
    // Files are named by the position in this list, so its order must match kReportNames: i = 3
    // writes "4.pdf" and then "41-report-04-history.png".
    const QList<Reports::ReportType> types = Reports::allTypes();
    for (int i = 0; i < types.size() && pdfs.isValid(); ++i) {
        reports->GenerateReport(types[i]);
        frmPrintPreview* preview = reports->preview();
        if (!preview)
            break;
        QCoreApplication::processEvents();
        // The preview window itself is pictured once, with the first report in it; the later ones
        // are saved as pages only.
        if (i == 0 && preview->grab().save(dir.filePath(QStringLiteral("41-print-preview.png")), "PNG"))
            ++written;
        const QString pdf = pdfs.filePath(QStringLiteral("%1.pdf").arg(i + 1));
        const QString png = dir.filePath(
            QStringLiteral("41-report-%1-%2.png").arg(i + 1, 2, 10, QLatin1Char('0')).arg(QLatin1String(kReportNames[i])));
        if (preview->saveAsPdf(pdf) && firstPageToPng(pdf, png))
            ++written;
        else
            std::fprintf(stderr, "screenshots: no picture of the %s report (is pdftoppm installed?)\n", kReportNames[i]);
    }
    if (frmPrintPreview* preview = reports->preview())
        preview->close();

    // The chart windows of the first shown row of their grids.
    const auto chartOf = [&](int view, GridView* grid, auto open, const char* name) {
        m_window->showView(view);
        QCoreApplication::processEvents();
        const int row = firstShownGridRow(grid);
        if (row < 0)
            return;
        // open() receives the row, but showAgentChart() takes none, so the selection has to be
        // made before the chart is opened.
        grid->selectGridRow(row);
        if (saveWindow(open(row), dir.filePath(QLatin1String(name))))
            ++written;
    };
    // The calls chart one picture a tab (42-chart-calls-<n>.png).
    chartOf(Navigation::ActiveAgentsView, m_window->activeAgentsGrid(),
            [&](int) -> QWidget* {
                frmCallsChart* chart = reports->showAgentChart();
                if (!chart)
                    return nullptr;
                // The tabs from the second on are saved here. Then the first tab is brought back,
                // so that saveWindow() in chartOf writes it as "-1" and closes the chart. With
                // three tabs the files are written in the order -2, -3, -1.
                for (int tab = 1; tab < chart->tabs()->count(); ++tab) {
                    chart->tabs()->setCurrentIndex(tab);
                    QCoreApplication::processEvents();
                    if (chart->grab().save(dir.filePath(QStringLiteral("42-chart-calls-%1.png").arg(tab + 1)), "PNG"))
                        ++written;
                }
                chart->tabs()->setCurrentIndex(0);
                return chart;
            },
            "42-chart-calls-1.png");
    chartOf(Navigation::HistoryView, m_window->historyGrid(),
            [reports](int row) -> QWidget* { return reports->showHistoryChart(row); }, "42-chart-history.png");
    chartOf(Navigation::DialTableView, m_window->dialGrid(),
            [reports](int row) -> QWidget* { return reports->showDialChart(row); }, "42-chart-dial-records.png");
    m_window->showView(shownBefore > 0 ? shownBefore : 1);
    return written;
}

void ScreenshotTour::run()
{
    if (!m_window)
        return;
    m_window->removeEventFilter(this);
    // This set visits no view; finished() then carries 1 or 0 for its single picture.
    if (m_set == Set::Status) {
        m_window->updateHealthPanel();
        QCoreApplication::processEvents();
        const bool saved =
            QDir().mkpath(m_folder)
            && m_window->statusBar()->grab().save(QDir(m_folder).filePath(QStringLiteral("30-status-bar.png")), "PNG");
        emit finished(saved ? 1 : 0);
        return;
    }
    // Goes first because it creates the folder, which takeDialPictures() does not do itself.
    const int views = takePictures();
    // The counts of these groups are dropped: finished() reports the views alone, as
    // startIfAsked() prints the number against ViewCount.
    if (m_set == Set::All) {
        takeCommandPictures();
        takeCallbackPictures();
        takeDialPictures();
        takeMenuWindowPictures();
        takeStatusAndHelpPictures();
        takeGridExtrasPictures();
        takeTrendPictures();
        takeReportPictures();
        takeThemePictures();
    }
    emit finished(views);
}

// Fix() makes a real claim, not just a change on the screen, and is called only while its button
// shows. The callbacks window is left open; takeMenuWindowPictures(), which runs later, sets aside
// the windows that are already visible and so does not take it for one of its own.
int ScreenshotTour::takeCallbackPictures()
{
    QLabel* panel = m_window ? m_window->callBackPanel() : nullptr;
    if (!panel || !panel->isVisible() || !QDir().mkpath(m_folder))
        return 0;
    const QDir dir(m_folder);
    int written = 0;
    m_window->showCallbacks();
    frmCallbacks* window = m_window->callbacksWindow();
    QCoreApplication::processEvents();
    if (!window || !window->isVisible())
        return 0;
    if (window->grab().save(dir.filePath(QStringLiteral("19-callbacks.png")), "PNG"))
        ++written;
    // Taken over, the action frame shows; the server releases the claim
    // when the console goes.
    if (window->cmdFix()->isVisible() && window->repair().Fix()) {
        QCoreApplication::processEvents();
        if (window->grab().save(dir.filePath(QStringLiteral("20-callbacks-fix.png")), "PNG"))
            ++written;
    }
    return written;
}

int ScreenshotTour::takeStatusAndHelpPictures()
{
    if (!m_window || !QDir().mkpath(m_folder))
        return 0;
    const QDir dir(m_folder);
    int written = 0;
    m_window->updateHealthPanel();
    QCoreApplication::processEvents();
    if (m_window->statusBar()->grab().save(dir.filePath(QStringLiteral("30-status-bar.png")), "PNG"))
        ++written;
    m_window->menus().keyboardShortcuts->trigger();
    QCoreApplication::processEvents();
    // Looked up by type among the main window's children, at any depth, so the dialog is found
    // only if the main window is its ancestor. The action must also return with the dialog open: a
    // modal loop inside trigger() would hold the tour up here.
    if (auto* dialog = m_window->findChild<frmKeyboardShortcuts*>()) {
        if (dialog->grab().save(dir.filePath(QStringLiteral("31-keyboard-shortcuts.png")), "PNG"))
            ++written;
        dialog->close();
    }
    m_window->menus().guide->trigger();
    QCoreApplication::processEvents();
    if (auto* guide = m_window->findChild<frmGuide*>()) {
        if (guide->grab().save(dir.filePath(QStringLiteral("38-guide.png")), "PNG"))
            ++written;
        guide->close();
    }
    return written;
}

int ScreenshotTour::takeMenuWindowPictures()
{
    if (!m_window || !QDir().mkpath(m_folder))
        return 0;
    const QDir dir(m_folder);
    const int shownBefore = m_window->currentView();
    const frmControl::Menus& m = m_window->menus();
    int written = 0;
    // The window the item opens, modal or not, grabbed once it shows and
    // closed: a modal one is grabbed from a timer while its loop runs.
    const auto picture = [&](QAction* item, const char* name) {
        if (!item || !item->isEnabled())
            return;
        // The windows visible before the item is triggered, the main window among them. Whatever
        // top-level window shows up beside these is taken as the one the item opened.
        QSet<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                before.insert(w);
        bool taken = false;
        // Declared after `before` and `taken`, so it is destroyed first and its handler cannot run
        // with references to variables that are gone.
        QTimer look;
        look.setInterval(100);
        connect(&look, &QTimer::timeout, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                // `taken` keeps it to one picture an item, also when a second window appears in
                // the same round or at a later timeout.
                if (taken || !w->isVisible() || before.contains(w) || qobject_cast<QMenu*>(w))
                    continue;
                taken = true;
                if (w->grab().save(dir.filePath(QLatin1String(name)), "PNG"))
                    ++written;
                w->close();
            }
        });
        // Must run before the trigger: for a modal dialog trigger() returns only once the handler,
        // called from the dialog's own loop, has closed it.
        look.start();
        item->trigger();
        // For a window that is not modal trigger() returns at once, and this loop gives the
        // handler up to 5 seconds to find it. After a modal one `taken` is already true and the
        // loop ends immediately.
        const QDeadlineTimer deadline(5000);
        while (!taken && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::processEvents();
    };
    picture(m.settings, "21-settings.png");
    picture(m.setColors, "22-colours.png");
    picture(m.hideAgents, "23-agent-view.png");
    m_window->showView(Navigation::ActiveAgentsView);
    QCoreApplication::processEvents();
    GridView* agents = m_window->activeAgentsGrid();
    const QModelIndex first = firstShownCell(agents);
    // The session details belong to a selected agent, so without a shown row this picture is left
    // out.
    if (first.isValid()) {
        agents->selectGridRow(agents->gridRow(first));
        picture(m.showSessionDetails, "24-agent-details.png");
    }
    picture(m.about, "28-about.png");
    m_window->showView(shownBefore > 0 ? shownBefore : 1);
    return written;
}

// Expects the folder to exist; in run() takePictures() has made it by then.
int ScreenshotTour::takeDialPictures()
{
    // The dial table maintenance dialogs: reset dial for grid 0's first
    // campaign (one picture a tab), the temporary dial record and the
    // do-not-call dialogs; each is closed without sending anything.
    if (!m_window)
        return 0;
    const int shownBefore = m_window->currentView();
    const QDir dir(m_folder);
    int written = 0;
    // Accepts null and hidden dialogs and counts only what was written, so the callers need not
    // test the result.
    const auto save = [&](QWidget* dialog, const char* name) {
        QCoreApplication::processEvents();
        if (dialog && dialog->isVisible() && dialog->grab().save(dir.filePath(QLatin1String(name)), "PNG"))
            ++written;
    };
    m_window->showView(Navigation::CampaignsView);
    QCoreApplication::processEvents();
    GridView* grid = m_window->projectsGrid(0);
    const QModelIndex first = firstShownCell(grid);
    QAction* resetDial = m_window->menus().grdResetDial;
    if (first.isValid() && resetDial && resetDial->isEnabled()) {
        grid->selectGridRow(grid->gridRow(first));
        resetDial->trigger();
        if (frmDialUpdate* dialog = m_window->dialUpdateWindow()) {
            save(dialog, "25-dial-update-1-connection.png");
            dialog->tabs()->setCurrentIndex(1);
            save(dialog, "25-dial-update-2-crcs.png");
            dialog->close();
        }
    }
    if (QAction* add = m_window->menus().addTempDialRecord; add && add->isEnabled()) {
        add->trigger();
        if (frmAddDialRec* dialog = m_window->addDialRecWindow()) {
            save(dialog, "26-add-temp-dial-record.png");
            dialog->close();
        }
    }
    // Unlike the other items this one is also tested for being visible, as an action can be hidden
    // and still enabled.
    if (QAction* add = m_window->menus().addDoNotCall; add && add->isEnabled() && add->isVisible()) {
        add->trigger();
        if (frmAddDNC* dialog = m_window->addDncWindow()) {
            save(dialog, "27-add-do-not-call.png");
            dialog->close();
        }
    }
    m_window->showView(shownBefore > 0 ? shownBefore : 1);
    QCoreApplication::processEvents();
    return written;
}

// At most 12 pictures: for each of the two looks four views, the status bar and the warnings
// window.
int ScreenshotTour::takeThemePictures()
{
    ReportCommands* reports = m_window ? m_window->reports() : nullptr;
    if (!reports || !QDir().mkpath(m_folder))
        return 0;
    const Themes::Theme before = AppTheme::current();
    const int shownBefore = m_window->currentView();
    const QDir dir(m_folder);
    int written = 0;
    static const int kViews[] = {Navigation::CampaignsView, Navigation::LinesView, Navigation::ActiveCallsView,
                                 Navigation::ActiveAgentsView};
    const struct
    {
        Themes::Theme theme;
        const char* prefix;
    } looks[] = {{Themes::Theme::Light, "50-light"}, {Themes::Theme::Dark, "51-dark"}};
    for (const auto& look : looks) {
        AppTheme::apply(look.theme);
        QCoreApplication::processEvents();
        for (int view : kViews) {
            m_window->showView(view);
            QCoreApplication::processEvents();
            // The look's prefix goes before the usual name of the view, so view 1 in the dark look
            // becomes "51-dark-01-campaigns.png" and stands apart from the picture takePictures()
            // wrote.
            const QString name = QStringLiteral("%1-%2").arg(QLatin1String(look.prefix), fileName(view));
            if (m_window->grab().save(dir.filePath(name), "PNG"))
                ++written;
        }
        m_window->updateHealthPanel();
        QCoreApplication::processEvents();
        if (m_window->statusBar()->grab().save(
                dir.filePath(QStringLiteral("%1-status-bar.png").arg(QLatin1String(look.prefix))), "PNG"))
            ++written;
        if (saveWindow(reports->showWarnings(),
                       dir.filePath(QStringLiteral("%1-warnings.png").arg(QLatin1String(look.prefix)))))
            ++written;
    }
    // The theme found at the start, which need not be one of the two looks, is applied again.
    AppTheme::apply(before);
    m_window->showView(shownBefore > 0 ? shownBefore : 1);
    QCoreApplication::processEvents();
    return written;
}

int ScreenshotTour::takeGridExtrasPictures()
{
    if (!m_window || !QDir().mkpath(m_folder))
        return 0;
    const int shownBefore = m_window->currentView();
    const QDir dir(m_folder);
    int written = 0;
    const auto save = [&](const char* name) {
        // Twice: the new title is set by a queued call, and laid out after it.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (m_window->grab().save(dir.filePath(QLatin1String(name)), "PNG"))
            ++written;
    };

    // The quick filter, typed with the status of the first agent shown.
    m_window->showView(Navigation::ActiveAgentsView);
    QCoreApplication::processEvents();
    GridView* agents = m_window->activeAgentsGrid();
    SearchBox* box = m_window->activeAgentsFilter();
    const int statusCol = m_window->state().grdActiveAgents.colOfField(AgentFields::Status);
    const QModelIndex first = firstShownCell(agents);
    if (box && first.isValid() && statusCol >= 0) {
        // The shown cell lends its model row, and the status is read from its own column in that
        // row. A status of "Talking" is typed as "talk".
        const QString status = agents->model()->index(first.row(), statusCol).data().toString();
        box->setFocus();
        box->setText(status.left(4).toLower());
        save("35-quick-filter.png");
        // Cleared right after the picture, or the filter would still hide agents in the pictures
        // that follow.
        box->clear();
    }

    // Scrolled right with the totals row on.
    QAction* totals = m_window->menus().totalsRow;
    // The action may be missing; it is then neither switched on here nor put back below.
    const bool totalsBefore = totals && totals->isChecked();
    if (totals)
        totals->setChecked(true);
    const auto scrolledRight = [&](int view, const std::vector<GridView*>& grids, const char* name) {
        m_window->showView(view);
        QCoreApplication::processEvents();
        std::vector<int> before;
        for (GridView* grid : grids) {
            // The position is noted before the bar is moved. maximum() depends on the laid-out
            // columns, which is why events are processed after the view is shown.
            before.push_back(grid->horizontalScrollBar()->value());
            grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
        }
        save(name);
        // before[i] belongs to grids[i], as both were filled in the same order.
        for (size_t i = 0; i < grids.size(); ++i)
            grids[i]->horizontalScrollBar()->setValue(before[i]);
    };
    scrolledRight(Navigation::ActiveAgentsView, {agents}, "36-agents-frozen-totals.png");
    scrolledRight(Navigation::CampaignsView, {m_window->projectsGrid(0), m_window->projectsGrid(1)},
                  "37-campaigns-frozen-totals.png");
    if (totals)
        totals->setChecked(totalsBefore);
    m_window->showView(shownBefore > 0 ? shownBefore : 1);
    QCoreApplication::processEvents();
    return written;
}

int ScreenshotTour::takeTrendPictures()
{
    if (!m_window || !QDir().mkpath(m_folder))
        return 0;
    ConsoleState& state = m_window->state();
    const int shownBefore = m_window->currentView();
    const QDir dir(m_folder);
    int written = 0;
    // The next refresh tick, which colours the cells and samples the trends.
    const auto nextTick = [&state] {
        // The handler writes to this local variable and is not tied to a receiver, so it must be
        // disconnected before the lambda returns; a later tick would otherwise write to a variable
        // that no longer exists.
        bool ticked = false;
        const auto c = QObject::connect(&state, &ConsoleState::trendSampled, [&ticked] { ticked = true; });
        QElapsedTimer waited;
        waited.start();
        // Eight seconds span two of the 3-second ticks. If none comes the tour goes on with the
        // figures already on screen.
        while (!ticked && waited.elapsed() < 8000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QObject::disconnect(c);
        QCoreApplication::processEvents();
    };
    const auto save = [&](QWidget* w, const char* name) {
        QCoreApplication::processEvents();
        if (w && w->grab().save(dir.filePath(QLatin1String(name)), "PNG"))
            ++written;
    };

    // The campaign grids scrolled right to their trend column.
    m_window->showView(Navigation::CampaignsView);
    QCoreApplication::processEvents();
    std::vector<int> before;
    for (int i : {0, 1}) {
        QScrollBar* bar = m_window->projectsGrid(i)->horizontalScrollBar();
        before.push_back(bar->value());
        bar->setValue(bar->maximum());
    }
    save(m_window, "45-campaigns-trend-column.png");
    for (int i : {0, 1})
        m_window->projectsGrid(i)->horizontalScrollBar()->setValue(before[size_t(i)]);

    // Warnings as cell fills with the banner: low thresholds for a moment,
    // the supervisor's own back afterwards (nothing is stored).
    struct Kept
    {
        clsWarning* item;
        qint32 first, second;
    };
    // The pointers stand as long as mcolWarnings keeps its items, since it owns them singly and
    // does not move them when it grows.
    std::vector<Kept> kept;
    // Each entry holds the first and the second threshold: In_Queue is lowered to 1 and 3.
    const std::pair<const char*, std::pair<int, int>> lowered[] = {
        {"Percent_Drop", {2, 4}}, {"In_Queue", {1, 3}}, {"OB_PerMinute_Over", {5, 20}}, {"Agent_Avg_Wait", {5, 30}}};
    // A name without an item is skipped. As a first threshold of 0 switches an item off, one the
    // supervisor had switched off comes on here, and gets its 0 back below.
    for (const auto& [name, levels] : lowered) {
        if (clsWarning* item = state.mcolWarnings.Item(QLatin1String(name))) {
            kept.push_back({item, item->FirstWarning(), item->SecondWarning()});
            item->setFirstWarning(levels.first);
            item->setSecondWarning(levels.second);
        }
    }
    const int styleBefore = state.settings.warningStyle;
    // Only the next tick colours the cells by the new style and thresholds, so each change of
    // style is followed by nextTick() before the grab.
    state.settings.warningStyle = 1;
    nextTick();
    save(m_window, "46-warnings-cell-fill.png");
    m_window->showView(Navigation::ActiveAgentsView);
    save(m_window, "46-warnings-cell-fill-agents.png");
    state.settings.warningStyle = 0;
    nextTick();
    m_window->showView(Navigation::CampaignsView);
    save(m_window, "46-warnings-text-colour.png");
    // Runs after the last picture that needs the low thresholds. A return added above this loop
    // would leave them in force.
    for (const Kept& k : kept) {
        k.item->setFirstWarning(k.first);
        k.item->setSecondWarning(k.second);
    }
    state.settings.warningStyle = styleBefore;

    // The trend window of the first campaign, over each period.
    const int row = firstShownGridRow(m_window->projectsGrid(0));
    // toInt() gives 0 for text that is not a number, and 0 stands for no campaign, so the trend
    // window is left out.
    const qint32 campaign = row > 0 ? state.grdProjects[0].text(row, 2).toInt() : 0;
    if (campaign) {
        frmTrend* trend = m_window->openTrend(campaign);
        // The value of the Figure enum serves as the list index, so the list must keep the enum's
        // order: DropPct is 1, InQueue is 2.
        trend->figureList()->setCurrentIndex(TrendHistory::InQueue);
        save(trend, "47-trend-1h.png");
        trend->figureList()->setCurrentIndex(TrendHistory::DropPct);
        trend->periodList()->setCurrentIndex(2);
        save(trend, "47-trend-24h-drop.png");
        trend->close();
    }
    // The restored thresholds reach the cells only with a tick. run() goes on to the report and
    // theme pictures, which would otherwise still show the colours of the lowered ones.
    nextTick();
    m_window->showView(shownBefore > 0 ? shownBefore : 1);
    QCoreApplication::processEvents();
    return written;
}
