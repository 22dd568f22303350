/*
 * Appends one extra column to a grid's model without the grid knowing of it, and paints that
 * column as a small line chart. The model answers for the extra column itself and hands the grid's
 * own columns to the identity proxy; code that maps an index to the grid must set the extra column
 * aside first, because the grid has no such column. When a cell is painted, the delegate asks the
 * model for the row's campaign through CampaignRole, then reads the ticks from the history it
 * reaches through the model. After new ticks trendsChanged must be called, since nothing here
 * watches the history.
 */
#include "TrendColumn.h"

#include "base/Texts.h"
#include "commands/TrendChart.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

TrendColumnModel::TrendColumnModel(GridModel* grid, const TrendHistory* history, std::function<qint32(int)> campaignOf,
                                   QObject* parent)
    : QIdentityProxyModel(parent), m_grid(grid), m_history(history), m_campaignOf(std::move(campaignOf))
{
    setSourceModel(grid);
}

void TrendColumnModel::setFigure(TrendHistory::Figure figure)
{
    if (figure == m_figure)
        return;
    m_figure = figure;
    trendsChanged();
    // The header's tooltip names the figure, so the header is announced as changed along with the
    // cells.
    emit headerDataChanged(Qt::Horizontal, trendColumn(), trendColumn());
}

void TrendColumnModel::trendsChanged()
{
    const int rows = rowCount();
    if (rows > 0)
        emit dataChanged(index(0, trendColumn()), index(rows - 1, trendColumn()));
}

int TrendColumnModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount() + 1;
}

QModelIndex TrendColumnModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    // The grid cannot supply an index past its last column, so this one is made here, with no
    // internal pointer.
    if (column == trendColumn())
        return createIndex(row, column);
    return QIdentityProxyModel::index(row, column, parent);
}

QModelIndex TrendColumnModel::parent(const QModelIndex&) const
{
    return {};
}

QModelIndex TrendColumnModel::sibling(int row, int column, const QModelIndex&) const
{
    // The base would go through the grid's sibling, which can neither start from a trend cell nor
    // reach one.
    return index(row, column);
}

QModelIndex TrendColumnModel::mapToSource(const QModelIndex& proxyIndex) const
{
    // Without this the base would build a grid index one past the last column.
    if (proxyIndex.isValid() && proxyIndex.column() == trendColumn())
        return {};
    return QIdentityProxyModel::mapToSource(proxyIndex);
}

QVariant TrendColumnModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() != trendColumn())
        return QIdentityProxyModel::data(index, role);
    // The row's own attributes come from its first cell.
    const QModelIndex first = sourceModel()->index(index.row(), 0);
    const int gridRow = sourceModel()->data(first, GridModel::GridRowRole).toInt();
    switch (role) {
    case CampaignRole:
        return m_campaignOf ? m_campaignOf(gridRow) : 0;
    // These stay empty so that the first cell's text, colours, picture and boldness do not spill
    // into the trend cell through the default branch; roles not listed here do come from that
    // cell.
    case Qt::DisplayRole:
    case Qt::EditRole:
    case GridModel::ForeColorRole:
    case GridModel::BackColorRole:
    case GridModel::PictureRole:
    case GridModel::BoldRole:
        return {};
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole: {
        const qint32 id = m_campaignOf ? m_campaignOf(gridRow) : 0;
        // No campaign or no history gives no tip at all; a campaign without a latest value gives
        // the figure's name and a dash.
        if (!id || !m_history)
            return {};
        const auto latest = m_history->latest(id, m_figure);
        return TrendChart::figureName(m_figure) + QStringLiteral(": ")
             + (latest ? QString::number(*latest, 'f', 1) : QStringLiteral("-"));
    }
    default:
        return sourceModel()->data(first, role);
    }
}

QVariant TrendColumnModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == trendColumn()) {
        if (role == Qt::DisplayRole)
            return text(2977);
        if (role == Qt::ToolTipRole)
            return TrendChart::figureName(m_figure);
        return {};
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags TrendColumnModel::flags(const QModelIndex& index) const
{
    if (index.isValid() && index.column() == trendColumn())
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return QIdentityProxyModel::flags(index);
}

void TrendDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The cell's background and selection as any cell's.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    QStyledItemDelegate::paint(painter, opt, QModelIndex());
    const qint32 id = index.data(TrendColumnModel::CampaignRole).toInt();
    const TrendHistory* history = m_model->history();
    if (!id || !history || !history->lastTick().isValid())
        return;
    const QDateTime to = history->lastTick();
    const auto points = history->ticks(id, m_model->figure(), to.addSecs(-3600), to);
    double lo = 0, hi = 0;
    bool any = false;
    qint64 first = 0;
    for (const auto& p : points) {
        if (TrendHistory::isGap(p.value))
            continue;
        if (!any)
            first = p.at.toMSecsSinceEpoch();
        // The first real sample seeds both ends; otherwise the initial 0 would stretch a range
        // such as 40 to 60.
        lo = any ? std::min(lo, p.value) : p.value;
        hi = any ? std::max(hi, p.value) : p.value;
        any = true;
    }
    if (!any)
        return;
    const QRectF r = QRectF(option.rect).adjusted(3, 3, -5, -3);
    const double span = hi - lo;
    // The hour, or the time since the first sample when the trend is younger.
    const double t0 = double(first);
    // At least 1 ms, so that a lone sample at the last tick does not divide by zero; it lands on
    // the left edge.
    const double width = std::max(1.0, double(to.toMSecsSinceEpoch()) - t0);
    auto xOf = [&](const QDateTime& at) { return r.left() + r.width() * (double(at.toMSecsSinceEpoch()) - t0) / width; };
    // The range fills the height: with lo 2 and hi 6, a value of 3 sits a quarter of the way up. A
    // flat trend has no span and runs through the middle.
    auto yOf = [&](double v) { return span <= 0 ? r.center().y() : r.bottom() - r.height() * (v - lo) / span; };
    QPainterPath path;
    bool drawing = false;
    QPointF last;
    for (const auto& p : points) {
        if (TrendHistory::isGap(p.value)) {
            drawing = false;  // a gap stays a gap
            continue;
        }
        last = QPointF(xOf(p.at), yOf(p.value));
        if (drawing)
            path.lineTo(last);
        else
            path.moveTo(last);
        drawing = true;
    }
    const bool selected = opt.state & QStyle::State_Selected;
    const QColor ink = opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(ink, 1.2));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
    painter->setBrush(ink);
    painter->drawEllipse(last, 1.8, 1.8);
    painter->restore();
}
