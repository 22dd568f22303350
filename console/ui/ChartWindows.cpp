/*
 * Draws call, history and dial record figures as pie and bar charts and shows them in windows of
 * their own. ChartDrawing::makeChart turns one set of figures into a chart, ChartWindow::chartView
 * wraps it in a view, and each window lays its views out. The agent calls window rebuilds its
 * charts when another chart type is picked; the other two draw once, in their constructors.
 * ChartWindow restores the stored placement when it opens and stores it again on close, unless the
 * window is minimized then.
 */
#include "ChartWindows.h"

#include "ui/widgets/WindowKeys.h"
#include "ui/widgets/WindowPlace.h"

#include "base/Texts.h"
#include "ui/widgets/Twips.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QFontMetricsF>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLinearGradient>
#include <QPieSeries>
#include <QPieSlice>
#include <QTabWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace ChartDrawing {

// Takes a position in Charts::chartTypes(), not a type number: the number is read from the entry
// found there. A position outside the list falls back to the default type, and a type number other
// than 0 or 1 is drawn as a pie.
Kind kindOf(int position)
{
    const QList<Charts::ChartType> types = Charts::chartTypes();
    if (position < 0 || position >= types.size())
        position = Charts::DefaultChartType;
    switch (types[position].typeNumber) {
    case 0: return Kind::Bar3D;
    case 1: return Kind::Bar2D;
    default: return Kind::Pie;
    }
}

QColor categoryColor(int index)
{
    static const QRgb colors[] = {0x1F77B4, 0xFF7F0E, 0x2CA02C, 0xD62728, 0x9467BD,
                                  0x8C564B, 0xE377C2, 0x7F7F7F, 0xBCBD22, 0x17BECF};
    const int n = int(std::size(colors));
    // The second remainder keeps a negative index inside the table, since % keeps the sign in C++:
    // -1 gives (-1 + 10) % 10 = 9, and 12 gives 2. From the eleventh category on, the colours
    // repeat.
    return QColor(colors[((index % n) + n) % n]);
}

namespace {

// A slice smaller than this share of the pie carries no label of its own:
// the labels of thin slices would lie on top of each other. The legend still
// names every category with its figure.
constexpr qreal LabelledShare = 0.06;

QChart* pieChart(const Charts::Chart& c)
{
    auto* chart = new QChart;
    auto* series = new QPieSeries;
    series->setName(c.rowLabel);
    qint64 whole = 0;
    // Figures below zero are left out of the whole, just as their slices get size 0 below, so that
    // the shares add up. A category without a figure counts as 0.
    for (int i = 0; i < c.categories.size(); ++i)
        whole += std::max<qint64>(0, c.values.value(i));
    // The slice carries its figure, which fits beside it; the legend names
    // the category and its figure.
    for (int i = 0; i < c.categories.size(); ++i) {
        // Every category gets a slice, even one of size 0, so that slice, legend marker and
        // category share one index; the legend loop below relies on it.
        const qint64 value = c.values.value(i);
        // A pie shows shares: a figure below zero has none.
        QPieSlice* slice = series->append(QString::number(value), qreal(std::max<qint64>(0, value)));
        slice->setColor(categoryColor(i));
        // With figures 90, 7 and 3 the whole is 100 and the limit 6: 90 and 7 are labelled, 3 is
        // named in the legend only. The test for value > 0 keeps labels off when the whole is 0,
        // where the limit would be 0 too.
        slice->setLabelVisible(value > 0 && qreal(value) >= LabelledShare * qreal(whole));
    }
    // Added after the categories' slices, so its marker comes last and the legend loop can tell it
    // by its index. Being the only slice with a size, it fills the disc.
    QPieSlice* empty = nullptr;
    if (whole == 0) {
        // Nothing to share out: a grey disc says so, and the legend keeps
        // every category with its 0.
        empty = series->append(text(2851), 1);
        empty->setColor(QColor(0xD8, 0xD8, 0xD8));
        empty->setBorderColor(QColor(0xB0, 0xB0, 0xB0));
        empty->setLabelVisible(true);
        empty->setLabelPosition(QPieSlice::LabelInsideHorizontal);
        empty->setLabelColor(QColor(0x50, 0x50, 0x50));
    }
    // Room around the pie for the figures beside its slices: a larger pie
    // left a four-digit figure at its side cut short ("24...").
    series->setPieSize(0.5);
    chart->addSeries(series);
    // The legend makes its markers when the series joins the chart, so they can be relabelled only
    // after addSeries.
    const QList<QLegendMarker*> markers = chart->legend()->markers(series);
    for (int i = 0; i < markers.size(); ++i) {
        if (i < c.categories.size())
            markers[i]->setLabel(QStringLiteral("%1: %2").arg(c.categories[i]).arg(c.values.value(i)));
        else
            markers[i]->setVisible(false);  // the empty disc
    }
    return chart;
}

// Each category becomes a bar set of its own with a single value, which gives it its own colour
// and legend entry; the axis below has one group only, named by the row label.
QChart* barChart(const Charts::Chart& c, bool depth)
{
    auto* chart = new QChart;
    auto* series = new QBarSeries;
    series->setName(c.rowLabel);
    // Starting both at 0 keeps the zero line on the axis, whether the figures are all positive or
    // all negative.
    qint64 low = 0, high = 0;
    for (int i = 0; i < c.categories.size(); ++i) {
        const qint64 value = c.values.value(i);
        auto* set = new QBarSet(c.categories[i]);
        *set << qreal(value);
        series->append(set);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    series->setLabelsVisible(true);
    series->setLabelsFormat(QStringLiteral("@value"));
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    chart->addSeries(series);
    // The theme writes the figures in white, meant for inside a bar: above
    // it, on the chart's white, they take the axes' dark grey.
    const QList<QBarSet*> sets = series->barSets();
    for (int i = 0; i < sets.size(); ++i) {
        sets[i]->setColor(categoryColor(i));
        sets[i]->setLabelColor(QColor(0x40, 0x40, 0x40));
    }

    auto* categories = new QBarCategoryAxis;
    categories->append(c.rowLabel);
    // An axis has to belong to the chart before the series can be attached to it, so addAxis comes
    // first for both axes; the chart then owns them.
    chart->addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);
    auto* values = new QValueAxis;
    // Room above the highest bar for its figure.
    values->setRange(qreal(low), qreal(std::max<qint64>(high + std::max<qint64>(1, high / 8), 1)));
    values->applyNiceNumbers();
    // Whole numbers only: a small range gets one tick per unit.
    const int span = int(values->max() - values->min());
    // Ticks closer than one unit would repeat the same whole number as a label. An axis from 0 to
    // 1 has span 1, so more than 2 ticks are cut to 2, labelled 0 and 1.
    if (span + 1 < values->tickCount())
        values->setTickCount(std::max(2, span + 1));
    values->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);

    if (depth) {
        // The 3D bar type: each bar shaded from a lit face to a dark side.
        for (QBarSet* set : series->barSets()) {
            // Needs the category colour set in the loop above, as the shades are derived from it.
            // The gradient runs from 0 to 1 across each bar's own box, so it fits a bar of
            // whatever width.
            const QColor base = set->color();
            QLinearGradient shade(0, 0, 1, 0);
            shade.setCoordinateMode(QGradient::ObjectBoundingMode);
            shade.setColorAt(0.0, base.lighter(135));
            shade.setColorAt(0.55, base);
            shade.setColorAt(1.0, base.darker(170));
            set->setBrush(shade);
            set->setBorderColor(base.darker(200));
        }
    }
    return chart;
}

}  // namespace

// The chart comes back without an owner: the caller hands it to a QChartView, which takes it over.
// The title set here is the chart's own; some windows replace it afterwards.
QChart* makeChart(const Charts::Chart& c, Kind kind)
{
    QChart* chart = kind == Kind::Pie ? pieChart(c) : barChart(c, kind == Kind::Bar3D);
    chart->setTitle(c.title);
    chart->setAnimationOptions(QChart::NoAnimation);
    // The categories are listed beside the chart, one a line, where their
    // names and figures fit; many of them in a smaller font, so that the
    // list fits the chart's height.
    chart->legend()->setAlignment(Qt::AlignRight);
    // The font is settled before the legend is measured below; measured with the larger font, the
    // width would come out too big. A 10 point font becomes 8.5.
    if (c.categories.size() > 5) {
        QFont small = chart->legend()->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        chart->legend()->setFont(small);
    }
    // The legend is as wide as its longest entry, as far as the chart leaves
    // room for the plot; a longer entry is shortened, its whole text a tooltip.
    const QFontMetricsF metrics(chart->legend()->font());
    qreal widest = 0;
    for (const QLegendMarker* marker : chart->legend()->markers())
        widest = std::max(widest, metrics.horizontalAdvance(marker->label()));
    // Beyond the text there is room for the colour marker and the margins: a longest entry of 150
    // and a font height of 15 give 150 + 30 + 12 = 192.
    const qreal wanted = widest + 2 * metrics.height() + 12;
    QLegend* legend = chart->legend();
    legend->setShowToolTips(true);
    // At most 55 percent of the chart goes to the legend: where 192 is wanted, a chart 300 wide
    // allows 165. A chart that has no width yet gets the full wish.
    const auto fit = [chart, legend, wanted] {
        const qreal room = chart->size().width() * 0.55;
        legend->setMinimumWidth(room > 0 ? std::min(wanted, room) : wanted);
    };
    fit();
    // The share depends on the chart's width, so it is worked out again on every change of
    // geometry. With the legend as context, the connection ends when the legend goes.
    QObject::connect(chart, &QGraphicsWidget::geometryChanged, legend, fit);
    QFont title = chart->titleFont();
    title.setBold(true);
    chart->setTitleFont(title);
    return chart;
}

}  // namespace ChartDrawing

// --- ChartWindow -------------------------------------------------------------------------

ChartWindow::ChartWindow(Settings::WindowKey key, const QString& caption, QWidget* owner)
    : QWidget(owner, Qt::Window), m_key(key)
{
    // The window deletes itself when closed, so it must be created with new, and a plain pointer
    // to it is not valid after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    WindowKeys::closeWithKeys(this);
    if (owner)
        setWindowIcon(owner->windowIcon());
    const int dpi = logicalDpiX();
    // The default size stands unless a complete placement with a positive width and height is
    // stored; isComplete is asked before the values are read.
    resize(Twips::toPixels(DefaultTwips.width(), dpi), Twips::toPixels(DefaultTwips.height(), dpi));
    const Settings::WindowPlacement placed = Settings::windowPlacement(key);
    if (placed.isComplete() && *placed.width > 0 && *placed.height > 0) {
        WindowPlace::apply(this, *placed.left, *placed.top, *placed.width, *placed.height);
    }
}

void ChartWindow::closeEvent(QCloseEvent* event)
{
    // A minimized window leaves the stored placement as it was, so that the next one opens at the
    // last normal place. Sizes are kept in twips, 1440 to the inch: at 96 dpi, 100 pixels are
    // 1500.
    if (!isMinimized()) {
        const int dpi = logicalDpiX();
        Settings::setWindowPlacement(m_key, Twips::fromPixels(y(), dpi), Twips::fromPixels(x(), dpi),
                                     Twips::fromPixels(width(), dpi), Twips::fromPixels(height(), dpi));
    }
    QWidget::closeEvent(event);
}

QChartView* ChartWindow::chartView(const QString& objectName, QChart* chart)
{
    auto* view = new QChartView(chart, this);
    view->setObjectName(objectName);
    view->setRenderHint(QPainter::Antialiasing);
    // Copied from the title once: whoever changes the chart's title later has to set the
    // accessible name again, as the history and dial record windows do.
    view->setAccessibleName(chart->title());
    view->setMinimumSize(200, 160);
    return view;
}

namespace {

QLabel* titleLabel(const QString& title, QWidget* parent)
{
    auto* label = new QLabel(title, parent);
    label->setObjectName(QStringLiteral("lblTitle"));
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    label->setFont(f);
    return label;
}

}  // namespace

// --- Agent calls and times ------------------------------------------------------------------

frmCallsChart::frmCallsChart(const Charts::AgentCallsAndTimes& figures, QWidget* owner)
    : ChartWindow(Settings::WindowKey::CallsChart, figures.caption, owner), m_figures(figures),
      m_tabs(new QTabWidget(this)), m_types(new QComboBox(this))
{
    setObjectName(QStringLiteral("frmCallsChart"));
    m_tabs->setObjectName(QStringLiteral("tabCharts"));
    m_types->setObjectName(QStringLiteral("cboChartType"));
    QString typeCaption = text(2850);
    // The colon belongs to the visible label only; the accessible name goes without it.
    m_types->setAccessibleName(typeCaption.endsWith(QLatin1Char(':')) ? typeCaption.chopped(1) : typeCaption);
    // The item's index is the position that kindOf takes, its data the type number that the
    // settings keep.
    for (const Charts::ChartType& type : Charts::chartTypes())
        m_types->addItem(type.name, type.typeNumber);
    auto* typeLabel = new QLabel(typeCaption, this);
    typeLabel->setBuddy(m_types);

    // The settings keep the type's number; the list shows its name.
    const int stored = m_types->findData(Settings::callsChartType());
    // Set before the signal is connected at the end: draw() expects the views to exist already. A
    // stored number that the list does not have gives -1 and so the default type.
    m_types->setCurrentIndex(stored >= 0 ? stored : Charts::DefaultChartType);
    const ChartDrawing::Kind kind = ChartDrawing::kindOf(chartType());
    for (int i = 0; i < m_figures.tabs.size(); ++i) {
        const Charts::AgentTab& tab = m_figures.tabs[i];
        auto* page = new QWidget(m_tabs);
        auto* row = new QHBoxLayout(page);
        QChartView* agent = chartView(QStringLiteral("chtAgent%1").arg(i), ChartDrawing::makeChart(tab.agent, kind));
        QChartView* campaign =
            chartView(QStringLiteral("chtCampaign%1").arg(i), ChartDrawing::makeChart(tab.campaign, kind));
        agent->setParent(page);
        campaign->setParent(page);
        row->addWidget(agent);
        row->addWidget(campaign);
        // Agent first, then campaign, for each tab: view() works out its index from this order.
        m_views << agent << campaign;
        m_tabs->addTab(page, tab.caption);
    }

    auto* top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(typeLabel);
    top->addWidget(m_types);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_tabs, 1);

    connect(m_types, &QComboBox::currentIndexChanged, this, [this] { draw(); });
}

int frmCallsChart::chartType() const
{
    return m_types->currentIndex();
}

void frmCallsChart::setChartType(int position)
{
    // A position outside the list is ignored. A new one redraws through the combo box's signal;
    // the current one changes nothing.
    if (position >= 0 && position < m_types->count())
        m_types->setCurrentIndex(position);
}

QChartView* frmCallsChart::view(int tab, int side) const
{
    // Side 0 is the agent's chart, 1 the campaign's: tab 2, side 1 is 2 * 2 + 1 = 5. An index
    // outside the list gives a null pointer.
    const int i = tab * 2 + side;
    return i >= 0 && i < m_views.size() ? m_views[i] : nullptr;
}

void frmCallsChart::draw()
{
    const ChartDrawing::Kind kind = ChartDrawing::kindOf(chartType());
    for (int i = 0; i < m_figures.tabs.size(); ++i) {
        const Charts::AgentTab& tab = m_figures.tabs[i];
        for (int side : {0, 1}) {
            QChartView* v = view(i, side);
            // setChart hands the previous chart back to the caller, so it is deleted here, once
            // the view no longer shows it; otherwise each change of type would leak two charts per
            // tab.
            QChart* old = v->chart();
            v->setChart(ChartDrawing::makeChart(side == 0 ? tab.agent : tab.campaign, kind));
            delete old;
        }
    }
}

void frmCallsChart::closeEvent(QCloseEvent* event)
{
    // Stores the type number, not the position, matching the findData in the constructor. The base
    // class then stores the placement.
    if (!isMinimized())
        Settings::setCallsChartType(m_types->currentData().toInt());
    ChartWindow::closeEvent(event);
}

// --- History ----------------------------------------------------------------------------------

frmHistoryChart::frmHistoryChart(const Charts::HistoryCharts& figures, QWidget* owner)
    : ChartWindow(Settings::WindowKey::HistoryChart, figures.caption, owner)
{
    setObjectName(QStringLiteral("frmHistoryChart"));
    // The order counts: the titles and the layout below pick the views by index, with the in and
    // out pie at 2.
    m_views << chartView(QStringLiteral("chtHistoryBar"),
                         ChartDrawing::makeChart(figures.history, ChartDrawing::Kind::Bar2D))
            << chartView(QStringLiteral("chtHistoryPie"), ChartDrawing::makeChart(figures.history, ChartDrawing::Kind::Pie))
            << chartView(QStringLiteral("chtInOutPie"), ChartDrawing::makeChart(figures.inOut, ChartDrawing::Kind::Pie));
    // The charts show the series names; the window shows the campaign.
    for (QChartView* v : m_views) {
        v->chart()->setTitle(v == m_views[2] ? figures.inOut.rowLabel : figures.history.rowLabel);
        v->setAccessibleName(v->chart()->title());
    }
    auto* layout = new QGridLayout(this);
    layout->addWidget(titleLabel(figures.title, this), 0, 0, 1, 2);
    // The bar chart spans both rows on the left, the two pies stand one above the other on the
    // right. The title's row has no stretch, so spare height goes to the charts.
    layout->addWidget(m_views[0], 1, 0, 2, 1);
    layout->addWidget(m_views[1], 1, 1);
    layout->addWidget(m_views[2], 2, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1);
    layout->setRowStretch(2, 1);
}

// --- Dial records -------------------------------------------------------------------------------

frmDialRecordsChart::frmDialRecordsChart(const Charts::DialRecordCharts& figures, QWidget* owner)
    : ChartWindow(Settings::WindowKey::DialFileChart, figures.caption, owner)
{
    setObjectName(QStringLiteral("frmDialRecordsChart"));
    // The same figures twice, as bars and as shares; categoryColor goes by index, so a category
    // has the same colour in both.
    m_views << chartView(QStringLiteral("chtRecordsBar"),
                         ChartDrawing::makeChart(figures.records, ChartDrawing::Kind::Bar2D))
            << chartView(QStringLiteral("chtRecordsPie"), ChartDrawing::makeChart(figures.records, ChartDrawing::Kind::Pie));
    for (QChartView* v : m_views) {
        v->chart()->setTitle(figures.records.rowLabel);
        v->setAccessibleName(v->chart()->title());
    }
    auto* layout = new QGridLayout(this);
    layout->addWidget(titleLabel(figures.title, this), 0, 0, 1, 2);
    layout->addWidget(m_views[0], 1, 0);
    layout->addWidget(m_views[1], 1, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    // Only the chart row stretches, which keeps the title at its own height when the window grows.
    layout->setRowStretch(1, 1);
}
