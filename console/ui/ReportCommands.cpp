/*
 * Connects the main window's menus, grids and pop-up menus to the reports, charts, warnings dialog
 * and CSV exports, and carries those actions out. The constructor sets the default file chooser
 * and makes the connections, so the menus and grids have to stand by then; line grids are picked
 * up later through lineGridsChanged. Reports and charts are worked out from ConsoleState at the
 * moment of the click and handed to a window. Both kinds of export turn their view or grid into
 * records and end in exportRecords. A pop-up export depends on m_popupGrid, which has to be set
 * before the menu opens.
 */
#include "ReportCommands.h"

#include "ChartWindows.h"
#include "frmControl.h"
#include "frmPrintPreview.h"
#include "frmWarnings.h"
#include "base/Texts.h"
#include "commands/ChartSeries.h"
#include "commands/GridSnapshot.h"
#include "state/ConsoleState.h"
#include "ui/widgets/GridView.h"
#include "views/Navigation.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QStandardPaths>

namespace {

// Falls back to the home folder where the platform names no documents folder; an empty folder
// would make the suggested file relative to the program's working directory.
QString documentsFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder.isEmpty() ? QDir::homePath() : folder;
}

}  // namespace

ReportCommands::ReportCommands(frmControl* window) : QObject(window), m_window(window)
{
    setObjectName(QStringLiteral("reportCommands"));
    // The menu text carries an "&" for its shortcut letter, which a window title would show as it
    // is, so it is taken out. The lambda reads m_window when called, and setPathChooser can put
    // another chooser in its place.
    m_choosePath = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(m_window, text(2770).remove(QLatin1Char('&')), suggested, text(2771));
    };
    connectMenus();
    connectPopups();
}

QList<GridView*> ReportCommands::grids() const
{
    frmControl* w = m_window;
    QList<GridView*> all;
    for (int i = 0; i < 4; ++i)
        all << w->projectsGrid(i);
    all << w->callsGrid(0) << w->callsGrid(1) << w->dialGrid() << w->historyGrid() << w->crcGrid(0) << w->crcGrid(1)
        << w->ivrGrid() << w->digitsGrid() << w->activeAgentsGrid() << w->inactiveAgentsGrid();
    for (GridView* g : w->lineGrids())
        all << g;
    // Callers use the grids without a check, as connectPopups does when it reads a property from
    // each, so grids the window does not have are dropped here.
    all.removeAll(nullptr);
    return all;
}

void ReportCommands::connectMenus()
{
    frmControl* w = m_window;
    const frmControl::Menus& m = w->menus();
    // A null item is skipped, so a menu may lack some of these actions. The others are registered
    // with the window and enabled before they are connected.
    auto hook = [w](QAction* item, auto slot) {
        if (!item)
            return;
        w->addCommand(item);
        item->setEnabled(true);
        QObject::connect(item, &QAction::triggered, w, slot);
    };

    const std::pair<QAction*, Reports::ReportType> reports[] = {
        {m.printProjectStats, Reports::ReportType::ProjectStats},
        {m.printDialFile, Reports::ReportType::DialFile},
        {m.printCalls, Reports::ReportType::Calls},
        {m.printHistory, Reports::ReportType::History},
        {m.printActiveAgents, Reports::ReportType::ActiveAgent},
        {m.printSystemMsgs, Reports::ReportType::SystemMsgs},
        {m.printAgentMsgs, Reports::ReportType::AgentMsgs},
        {m.printIvrRoutines, Reports::ReportType::IVRRoutines},
        {m.printCrcByCampaign, Reports::ReportType::CRCByCampaign},
        {m.printCrcByAgent, Reports::ReportType::CRCByAgent},
        {m.printSupervisorActions, Reports::ReportType::SupervisorActions},
    };
    // A structured binding cannot be captured by its own name in C++17, so the capture makes a
    // copy. The copy also outlives the local array, which is gone when the menu item is clicked.
    for (const auto& [item, type] : reports)
        hook(item, [this, type = type] { GenerateReport(type); });

    hook(m.setWarnings, [this] { showWarnings(); });
    hook(m.agentVsCalls, [this] { showAgentChart(); });
    // The row is read when the item is triggered, not here, so the chart follows the row that is
    // current at that time.
    hook(m.dialGraph, [this] { showDialChart(m_window->state().grdDialFiles.currentRow()); });
    hook(m.historyGraph, [this] { showHistoryChart(m_window->state().grdHistory.currentRow()); });
    hook(m.exportCsv, [this] { exportView(m_window->currentView()); });

    // A double-click on a data row opens its graph.
    connect(w->dialGrid(), &GridView::cellDoubleClicked, this, [this](int row, int) {
        // Rows are counted with the fixed heading rows first: with one fixed row, a double-click
        // on row 0 does nothing and row 1 is the first to open a chart.
        if (row >= m_window->state().grdDialFiles.FixedRows())
            showDialChart(row);
    });
    connect(w->historyGrid(), &GridView::cellDoubleClicked, this, [this](int row, int) {
        if (row >= m_window->state().grdHistory.FixedRows())
            showHistoryChart(row);
    });
}

// --- Print -------------------------------------------------------------------------------------

frmPrintPreview* ReportCommands::preview() const
{
    return m_preview;
}

void ReportCommands::GenerateReport(Reports::ReportType type)
{
    m_reportType = Reports::typeName(type);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // An open preview is used again for the next report. The dialog deletes itself when closed,
    // which clears the QPointer, and a later report then builds a new one.
    if (!m_preview) {
        m_preview = new frmPrintPreview(m_window);
        m_preview->setAttribute(Qt::WA_DeleteOnClose);
    }
    ConsoleState& state = m_window->state();
    const Reports::Report report = Reports::compose(state, type, state.clock().localNow());
    // Printing composes the current report type again from the views as they are then.
    QPointer<frmControl> window = m_window;
    // The type is captured by value, so this callback keeps composing this report even after
    // GenerateReport has run for another type. The clock is read again as well, so the printed
    // report carries the time of printing.
    m_preview->showReport(report, [window, type] {
        ConsoleState& s = window->state();
        return Reports::compose(s, type, s.clock().localNow());
    });
    // Override cursors are kept on a stack, so each one set needs one restore; without it the wait
    // cursor would stay over the whole application.
    QApplication::restoreOverrideCursor();
    m_preview->show();
    m_preview->raise();
}

// --- Warnings ------------------------------------------------------------------------------------

frmWarnings* ReportCommands::warningsDialog() const
{
    return m_warnings;
}

frmWarnings* ReportCommands::showWarnings()
{
    // Deletion on close is deferred to the event loop, so the pointer can still be set for a
    // dialog just closed. Testing for visibility as well keeps such a dialog from being raised,
    // and a new one is made instead.
    if (m_warnings && m_warnings->isVisible()) {
        m_warnings->raise();
        m_warnings->activateWindow();
        return m_warnings;
    }
    m_warnings = new frmWarnings(m_window->state(), m_window);
    m_warnings->setAttribute(Qt::WA_DeleteOnClose);
    m_warnings->show();
    return m_warnings;
}

// --- Charts ----------------------------------------------------------------------------------------

frmCallsChart* ReportCommands::showAgentChart()
{
    const AgentGridModel& grid = m_window->state().grdActiveAgents;
    // The figures come first and the window second: a row without figures returns null, opens
    // nothing and emits no signal. The other two charts follow the same order.
    const auto figures = Charts::agentCallsAndTimes(grid, grid.currentRow());
    if (!figures)
        return nullptr;
    auto* chart = new frmCallsChart(*figures, m_window);
    chart->show();
    emit chartOpened(chart);
    return chart;
}

frmHistoryChart* ReportCommands::showHistoryChart(int row)
{
    const auto figures = Charts::historyCharts(m_window->state().grdHistory, row);
    if (!figures)
        return nullptr;
    auto* chart = new frmHistoryChart(*figures, m_window);
    chart->show();
    emit chartOpened(chart);
    return chart;
}

frmDialRecordsChart* ReportCommands::showDialChart(int row)
{
    const auto figures = Charts::dialRecordCharts(m_window->state().grdDialFiles, row);
    if (!figures)
        return nullptr;
    auto* chart = new frmDialRecordsChart(*figures, m_window);
    chart->show();
    emit chartOpened(chart);
    return chart;
}

// --- Export ------------------------------------------------------------------------------------------

void ReportCommands::addExportItem(QMenu* menu, QAction* before)
{
    if (!menu)
        return;
    auto* item = new QAction(text(2770), menu);
    item->setObjectName(menu->objectName() + QStringLiteral("Export"));
    // The grid is looked up at the click. Should it have been deleted while the menu was open, the
    // QPointer is null and exportGrid returns false.
    connect(item, &QAction::triggered, this, [this] { exportGrid(m_popupGrid); });
    // With a given action, the item goes in front of it and gets no separator of its own;
    // otherwise it is appended behind a new one.
    if (before) {
        menu->insertAction(before, item);
    } else {
        menu->addSeparator();
        menu->addAction(item);
    }
    m_exportItems.insert(menu, item);
    // The campaign menu also serves the campaign list, which is no grid.
    connect(menu, &QMenu::aboutToShow, item, [this, item] { item->setVisible(m_popupGrid != nullptr); });
}

void ReportCommands::connectPopups()
{
    const frmControl::Menus& m = m_window->menus();
    for (QMenu* menu : {m.campaigns, m.agentCommands2, m.callMenu, m.ivrMenu, m.dialFile, m.history})
        addExportItem(menu);
    // The agent menu's campaign items stand after its last separator.
    addExportItem(m.agentCommands, m.campaignSeparator);

    m_exportMenu = new QMenu(m_window);
    m_exportMenu->setObjectName(QStringLiteral("mnuGridExport"));
    auto* item = m_exportMenu->addAction(text(2770));
    item->setObjectName(QStringLiteral("mnuGridExportItem"));
    m_exportItems.insert(m_exportMenu, item);
    connect(item, &QAction::triggered, this, [this] { exportGrid(m_popupGrid); });

    auto watch = [this](GridView* grid) {
        // Each lineGridsChanged walks through all the line grids again. The mark keeps a grid from
        // being connected twice, which would run the handler twice for one right-click.
        if (grid->property("exportWatched").toBool())
            return;
        grid->setProperty("exportWatched", true);
        // Runs after the window's own handler: a grid whose menu did not open
        // (a grid without one, or the menu's rules said no) gets the export alone.
        connect(grid, &GridView::contextMenuRequested, this, [this, grid](int, int, const QPoint& pos) {
            // A pop-up already on the screen is the window's own menu for this grid, which has its
            // own Export item.
            if (QApplication::activePopupWidget())
                return;
            m_popupGrid = grid;
            m_exportMenu->popup(pos);
        });
    };
    for (GridView* grid : grids())
        watch(grid);
    // Line grids are added as the lines arrive.
    connect(&m_window->state(), &ConsoleState::lineGridsChanged, this, [this, watch] {
        for (GridView* grid : m_window->lineGrids())
            watch(grid);
    });
}

GridView* ReportCommands::popupGrid() const
{
    return m_popupGrid;
}

void ReportCommands::setPopupGrid(GridView* grid)
{
    m_popupGrid = grid;
}

bool ReportCommands::exportView(int view)
{
    // Views count from 1, so 0 and numbers past the last view are turned away before a title or
    // records are asked for.
    if (view < 1 || view > Navigation::ViewCount)
        return false;
    return exportRecords(Csv::viewRecords(m_window->state(), view), text(Navigation::titleNumber(view)));
}

bool ReportCommands::exportGrid(GridView* grid)
{
    if (!grid || !grid->source())
        return false;
    GridSnapshot snapshot;
    // The two kinds of source hold different grid models, but both are reduced to the same
    // snapshot, so the code from here on is shared. A source of another kind exports nothing.
    if (auto* s = dynamic_cast<GridModelSource*>(grid->source()))
        snapshot = GridSnapshot::of(*s->grid());
    else if (auto* a = dynamic_cast<AgentGridSource*>(grid->source()))
        snapshot = GridSnapshot::of(*a->grid());
    else
        return false;
    const int view = m_window->currentView();
    const QString title = view > 0 ? text(Navigation::titleNumber(view)) : grid->objectName();
    // The records are built before the file chooser opens, so rows that change while the dialog is
    // up do not alter what is written.
    return exportRecords(Csv::records(snapshot), title);
}

bool ReportCommands::exportRecords(const QList<Csv::Record>& records, const QString& title)
{
    const QString path = m_choosePath(QDir(documentsFolder()).filePath(Csv::suggestedFileName(title)));
    // Cancelling returns false without a message; a failed write also returns false, but beeps and
    // shows a box first.
    if (path.isEmpty())
        return false;
    const std::optional<QString> error = Csv::write(path, records);
    if (!error)
        return true;
    QApplication::beep();
    auto* box = new QMessageBox(QMessageBox::Warning, text(2770).remove(QLatin1Char('&')),
                                text(2772) + QLatin1Char('\n') + QDir::toNativeSeparators(path) + QLatin1Char('\n') + *error,
                                QMessageBox::Ok, m_window);
    box->setObjectName(QStringLiteral("exportFailed"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Shown without waiting for an answer, so the caller gets its false at once; the box deletes
    // itself when it is closed.
    box->show();
    return false;
}
