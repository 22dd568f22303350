/*
 * Draws one figure of a campaign's trend over a chosen period, and exports or prints it. The two
 * combo boxes are the window's whole selection: their item data give the figure and the hours,
 * which redraw() and exportCsv() read afresh on each call. A change of either box, or a new sample
 * from the console state, leads to redraw(), which builds a complete chart and swaps it for the
 * old one. Printing renders the view as it stands, so it shows what is on screen.
 */
#include "frmTrend.h"

#include "base/Texts.h"
#include "commands/CsvExport.h"
#include "commands/TrendChart.h"
#include "state/ConsoleState.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// The lowest byte is red and the third is blue, the reverse of the usual RGB order: 0xFF8000 gives
// red 0, green 128, blue 255.
QColor colorOf(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Button and label texts carry "&" to mark the shortcut letter. Titles and accessible names would
// show or read it literally, so it is taken out.
QString plain(int number)
{
    return QString(text(number)).remove(QLatin1Char('&'));
}

}  // namespace

frmTrend::frmTrend(ConsoleState& state, qint32 campaignID, QWidget* owner)
    : ChartWindow(Settings::WindowKey::TrendChart, TrendChart::caption(state, campaignID), owner), m_state(state),
      m_campaign(campaignID)
{
    setObjectName(QStringLiteral("frmTrend"));
    // exportCsv() asks for its path through this function; an empty result means the user
    // cancelled.
    m_choosePath = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(this, plain(2770), suggested, text(2771));
    };

    auto* figureLabel = new QLabel(text(2983), this);
    m_figure = new QComboBox(this);
    m_figure->setObjectName(QStringLiteral("cboFigure"));
    m_figure->setAccessibleName(plain(2983).remove(QLatin1Char(':')));
    figureLabel->setBuddy(m_figure);
    for (int f = 0; f < TrendHistory::FigureCount; ++f)
        m_figure->addItem(TrendChart::figureName(TrendHistory::Figure(f)), f);
    // The stored number may not match a figure, so it is clamped: -1 selects the first and
    // anything too large the last.
    m_figure->setCurrentIndex(std::clamp(state.settings.trendFigure, 0, TrendHistory::FigureCount - 1));

    auto* periodLabel = new QLabel(text(2984), this);
    m_period = new QComboBox(this);
    m_period->setObjectName(QStringLiteral("cboPeriod"));
    m_period->setAccessibleName(plain(2984).remove(QLatin1Char(':')));
    periodLabel->setBuddy(m_period);
    const int periodTexts[] = {2980, 2981, 2982};
    // The texts and TrendChart::Periods run in parallel, so their order must match; the item data
    // is what redraw() passes on as hours.
    for (int i = 0; i < 3; ++i)
        m_period->addItem(text(periodTexts[i]), TrendChart::Periods[i]);

    m_print = new QPushButton(text(6094), this);
    m_print->setObjectName(QStringLiteral("cmdPrint"));
    m_print->setAccessibleName(plain(6094));
    m_export = new QPushButton(text(2770), this);
    m_export->setObjectName(QStringLiteral("cmdExport"));
    m_export->setAccessibleName(plain(2770));
    m_close = new QPushButton(text(2205), this);
    m_close->setObjectName(QStringLiteral("cmdClose"));
    m_close->setAccessibleName(plain(2205));

    m_view = chartView(QStringLiteral("chtTrend"), new QChart);
    m_view->setAccessibleName(windowTitle());

    auto* controls = new QHBoxLayout;
    controls->addWidget(figureLabel);
    controls->addWidget(m_figure);
    controls->addSpacing(12);
    controls->addWidget(periodLabel);
    controls->addWidget(m_period);
    controls->addStretch(1);
    controls->addWidget(m_print);
    controls->addWidget(m_export);
    controls->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(m_view, 1);

    // Connected after the boxes are filled, so filling them does not draw. The first drawing is
    // the explicit call at the end, when all the controls it reads exist.
    connect(m_figure, &QComboBox::currentIndexChanged, this, &frmTrend::redraw);
    connect(m_period, &QComboBox::currentIndexChanged, this, &frmTrend::redraw);
    connect(m_print, &QPushButton::clicked, this, &frmTrend::print);
    connect(m_export, &QPushButton::clicked, this, &frmTrend::exportCsv);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(&state, &ConsoleState::trendSampled, this, &frmTrend::redraw);
    redraw();
}

void frmTrend::redraw()
{
    const auto figure = TrendHistory::Figure(m_figure->currentData().toInt());
    const int hours = m_period->currentData().toInt();
    const TrendChart::Series s = TrendChart::series(m_state, m_campaign, figure, hours);

    auto* chart = new QChart;
    chart->setTitle(s.campaign + QStringLiteral(" - ") + s.figure);
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto* x = new QDateTimeAxis(chart);
    // The period, or the time since the first sample when the trend is younger.
    QDateTime from = s.to;
    // `from` starts at the end of the period and moves back to the first real sample. For a period
    // 08:00 to 12:00 with a first sample at 11:30, the axis begins at 11:29. With gaps alone it
    // begins at 11:59, so the range is not empty. A first sample at 08:00:30 would give 07:59:30,
    // and the period's start, 08:00, wins.
    for (const auto& p : s.points) {
        if (!TrendHistory::isGap(p.value)) {
            from = p.at;
            break;
        }
    }
    from = std::max(from.addSecs(-60), s.from);
    x->setRange(from, s.to);
    // Ticks less than a minute apart would read the same minute twice: they
    // carry their seconds.
    const qint64 tickStep = from.secsTo(s.to) / std::max(1, x->tickCount() - 1);
    // With five ticks there are four steps: three minutes give 45 seconds a step and show seconds,
    // ten minutes give 150 and do not.
    x->setFormat(tickStep < 60 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
    x->setTitleText(text(2998));
    auto* y = new QValueAxis(chart);
    y->setTitleText(s.figure);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);

    double hi = 0;
    // One series per stretch without gaps: a gap is left open, never drawn as zero.
    QLineSeries* stretch = nullptr;
    bool named = false;
    // The order is required by Qt Charts: a series can be attached only to axes of the chart it
    // already belongs to.
    auto attach = [&](QLineSeries* series) {
        chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
    };
    for (const auto& p : s.points) {
        if (TrendHistory::isGap(p.value)) {
            // Clearing the pointer makes the next real sample open a new series. The values 5, 7,
            // gap, 6 become two lines, 5-7 and 6, with nothing joining them.
            stretch = nullptr;
            continue;
        }
        if (!stretch) {
            stretch = new QLineSeries(chart);
            stretch->setPen(QPen(QColor(0x1f, 0x77, 0xb4), 2));
            if (!named) {
                stretch->setName(s.figure);
                named = true;
            }
            attach(stretch);
        }
        // A date-time axis takes its x values as milliseconds since the epoch.
        stretch->append(double(p.at.toMSecsSinceEpoch()), p.value);
        hi = std::max(hi, p.value);
    }
    for (const auto& level : s.levels) {
        auto* line = new QLineSeries(chart);
        line->setName(level.name + QStringLiteral(" (") + QString::number(level.value) + QLatin1Char(')'));
        QPen pen(colorOf(level.color), 1.5, Qt::DashLine);
        line->setPen(pen);
        line->append(double(from.toMSecsSinceEpoch()), level.value);
        line->append(double(s.to.toMSecsSinceEpoch()), level.value);
        attach(line);
        // The levels count towards the top of the scale, so a limit far above the samples still
        // lies inside the chart.
        hi = std::max(hi, level.value);
    }
    // The legend names each figure once: the other stretches share the first's entry.
    const auto markers = chart->legend()->markers();
    for (auto* marker : markers) {
        if (marker->label().isEmpty())
            marker->setVisible(false);
    }
    // A tenth is left free above the highest value, so 50 gives 55 before the rounding to nice
    // numbers. When nothing is above 0 the scale runs to 1, as a range from 0 to 0 could not be
    // drawn.
    y->setRange(0, hi > 0 ? hi * 1.1 : 1);
    y->applyNiceNumbers();
    QChart* old = m_view->chart();
    m_view->setChart(chart);
    // setChart() leaves the previous chart to the caller, so it is deleted here, after the view
    // has let go of it. Its axes and series go with it.
    delete old;
}

bool frmTrend::exportCsv()
{
    const int hours = m_period->currentData().toInt();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = m_choosePath(QDir(folder).filePath(Csv::suggestedFileName(windowTitle())));
    if (path.isEmpty())
        return false;
    // The chosen hours limit the records but the figure is not passed, so the file does not depend
    // on the figure on screen.
    const std::optional<QString> error = Csv::write(path, TrendChart::records(m_state, m_campaign, hours));
    if (!error)
        return true;
    QApplication::beep();
    // On the heap because show() returns at once: the box outlives this call and deletes itself
    // when closed. The result is false for a failed write as for a cancelled one.
    auto* box = new QMessageBox(QMessageBox::Warning, plain(2770),
                                text(2772) + QLatin1Char('\n') + QDir::toNativeSeparators(path) + QLatin1Char('\n') + *error,
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("exportFailed"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
    return false;
}

void frmTrend::print()
{
    QPrinter printer(QPrinter::HighResolution);
    // Set before the print dialog opens, so that it starts out in landscape.
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(windowTitle());
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Declared after the printer, so it is destroyed first, which ends the print job while the
    // printer still exists.
    QPainter painter(&printer);
    // The chart across the page, its proportions kept.
    m_view->render(&painter);
}
