#pragma once

#include "base/Settings.h"
#include "commands/ChartSeries.h"

#include <QList>
#include <QSize>
#include <QWidget>

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QTabWidget;

// The three chart windows. Each opening is a window of its own with the
// figures of one grid row at that moment; it does not follow the grid
// afterwards. Place and size are remembered per kind of window (written when
// it closes, unless minimized).

// Draws one chart (a single row of figures, one bar or slice per category).
namespace ChartDrawing {
enum class Kind { Bar3D, Bar2D, Pie };
Kind kindOf(int chartTypePosition);
QChart* makeChart(const Charts::Chart& chart, Kind kind);
// The colour of category `index` in every kind of chart: ten colours apart
// from each other and visible on the chart's white, then round again. A pie
// and a bar chart of the same figures (the history window shows both) colour
// a category alike.
QColor categoryColor(int index);
}  // namespace ChartDrawing

// A chart window's common part: the remembered placement.
class ChartWindow : public QWidget
{
    Q_OBJECT
public:
    // The size a window opens at before one is remembered (twips, 960 x 640
    // pixels at 96 dpi): room for a pie of ten categories beside its legend,
    // and for two charts side by side with long category names.
    static constexpr QSize DefaultTwips{14400, 9600};

    ChartWindow(Settings::WindowKey key, const QString& caption, QWidget* owner);

protected:
    void closeEvent(QCloseEvent* event) override;
    QChartView* chartView(const QString& objectName, QChart* chart);

private:
    Settings::WindowKey m_key;
};

// "Agent Calls and Times": four tabs, each with the agent's chart on the
// left and the campaign's on the right, and the chart type list that applies
// to all eight charts (remembered as its list position).
class frmCallsChart : public ChartWindow
{
    Q_OBJECT
public:
    frmCallsChart(const Charts::AgentCallsAndTimes& figures, QWidget* owner);

    QTabWidget* tabs() const { return m_tabs; }
    QComboBox* typeList() const { return m_types; }
    int chartType() const;
    void setChartType(int position);
    // The agent (side 0) or campaign (side 1) chart of a tab.
    QChartView* view(int tab, int side) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void draw();

    Charts::AgentCallsAndTimes m_figures;
    QTabWidget* m_tabs;
    QComboBox* m_types;
    QList<QChartView*> m_views;  // agent, campaign per tab
};

// "History": the bar chart of the ten categories on the left, the pie of
// the same and the inbound/outbound pie on the right.
class frmHistoryChart : public ChartWindow
{
    Q_OBJECT
public:
    frmHistoryChart(const Charts::HistoryCharts& figures, QWidget* owner);
    QList<QChartView*> views() const { return m_views; }

private:
    QList<QChartView*> m_views;
};

// "Dial Records": the bar chart of the five categories on the left, their
// pie on the right.
class frmDialRecordsChart : public ChartWindow
{
    Q_OBJECT
public:
    frmDialRecordsChart(const Charts::DialRecordCharts& figures, QWidget* owner);
    QList<QChartView*> views() const { return m_views; }

private:
    QList<QChartView*> m_views;
};
