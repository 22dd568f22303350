#pragma once

#include "ChartWindows.h"

#include <QPointer>

#include <functional>

class ConsoleState;
class QChartView;
class QComboBox;
class QPushButton;

// "Trend - <campaign>": one campaign's figure over the last 1, 8 or 24
// hours (TrendChart), its warning levels as dashed lines; printed and
// exported as CSV. It follows the ticks while it is open.
class frmTrend : public ChartWindow
{
    Q_OBJECT
public:
    frmTrend(ConsoleState& state, qint32 campaignID, QWidget* owner);

    qint32 campaignID() const { return m_campaign; }
    QComboBox* figureList() const { return m_figure; }
    QComboBox* periodList() const { return m_period; }
    QChartView* view() const { return m_view; }
    // Where the CSV goes (tests answer for the file dialog).
    void setPathChooser(std::function<QString(const QString&)> choose) { m_choosePath = std::move(choose); }

    void redraw();
    bool exportCsv();
    void print();

private:
    ConsoleState& m_state;
    qint32 m_campaign;
    QComboBox* m_figure;
    QComboBox* m_period;
    QPushButton* m_print;
    QPushButton* m_export;
    QPushButton* m_close;
    QChartView* m_view;
    std::function<QString(const QString&)> m_choosePath;
};
