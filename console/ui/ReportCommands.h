#pragma once

#include "commands/CsvExport.h"
#include "commands/Reports.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class frmCallsChart;
class frmControl;
class frmDialRecordsChart;
class frmHistoryChart;
class frmPrintPreview;
class frmWarnings;
class GridView;
class QAction;
class QMenu;

// What the main window's reports, charts, warnings and exports do, wired to
// its menus and grids: the Print menu's ten reports in the print preview,
// Set Warnings, the chart windows of the agent, dial table and history
// grids (menu items and double-clicks), and Export to CSV from the Project
// menu (the current view) and from every grid's pop-up menu (that grid).
class ReportCommands : public QObject
{
    Q_OBJECT
public:
    explicit ReportCommands(frmControl* window);

    // --- Print ------------------------------------------------------------------------
    // GenerateReport: composes the report of that type from the views as they
    // are and shows it in the print preview (modeless, one for the window).
    void GenerateReport(Reports::ReportType type);
    // The current report type (mstrReportType), empty before the first report.
    const QString& reportType() const { return m_reportType; }
    frmPrintPreview* preview() const;

    // --- Warnings ------------------------------------------------------------------------
    frmWarnings* showWarnings();
    frmWarnings* warningsDialog() const;

    // --- Charts: a new window each time; nothing for a row without figures ------------
    frmCallsChart* showAgentChart();  // the active agents grid's current row
    frmHistoryChart* showHistoryChart(int row);
    frmDialRecordsChart* showDialChart(int row);

    // --- Export to CSV ------------------------------------------------------------------
    // How the file is chosen (a save dialog by default); tests replace it. An
    // empty answer cancels.
    using PathChooser = std::function<QString(const QString& suggested)>;
    void setPathChooser(PathChooser chooser) { m_choosePath = std::move(chooser); }
    // The current view, or one grid, as the supervisor sees it. False when
    // cancelled or not written (the supervisor is told why).
    bool exportView(int view);
    bool exportGrid(GridView* grid);
    // The Export item of a pop-up menu (the grid's own menu, or the menu of
    // grids that have none).
    QAction* exportItem(QMenu* menu) const { return m_exportItems.value(menu); }
    QMenu* exportMenu() const { return m_exportMenu; }
    // The grid the last pop-up menu was asked for (none for the campaign
    // list), whether the mouse, the Menu key or Shift+F10 asked: the window
    // sets it as it opens a grid's menu.
    GridView* popupGrid() const;
    void setPopupGrid(GridView* grid);

signals:
    void chartOpened(QWidget* window);

private:
    void connectMenus();
    void connectPopups();
    void addExportItem(QMenu* menu, QAction* before = nullptr);
    bool exportRecords(const QList<Csv::Record>& records, const QString& title);
    QList<GridView*> grids() const;

    frmControl* m_window;
    QString m_reportType;
    QPointer<frmPrintPreview> m_preview;
    QPointer<frmWarnings> m_warnings;
    PathChooser m_choosePath;
    QHash<QMenu*, QAction*> m_exportItems;
    QMenu* m_exportMenu = nullptr;
    QPointer<GridView> m_popupGrid;
};
