#pragma once

#include "GridSource.h"
#include "state/TrendHistory.h"

#include <QIdentityProxyModel>
#include <QStyledItemDelegate>

#include <functional>

// The campaign grids' trend column: one column after the grid's own, drawn
// by the view (a sparkline of a figure of the row's campaign over the last
// hour). It is not a column of the grid: the stored layouts, the reports and
// the export never see it.

// The grid's columns and the trend column after them.
class TrendColumnModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    static constexpr int CampaignRole = Qt::UserRole + 60;  // qint32: the row's campaign, 0 for none

    // `campaignOf(gridRow)`: the campaign a row draws, 0 for none.
    TrendColumnModel(GridModel* grid, const TrendHistory* history, std::function<qint32(int)> campaignOf,
                     QObject* parent = nullptr);

    int trendColumn() const { return sourceModel() ? sourceModel()->columnCount() : 0; }
    TrendHistory::Figure figure() const { return m_figure; }
    void setFigure(TrendHistory::Figure figure);
    const TrendHistory* history() const { return m_history; }
    // The trends moved on (a tick): the column is drawn again.
    void trendsChanged();

    int columnCount(const QModelIndex& parent = {}) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& idx) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    GridModel* m_grid;
    const TrendHistory* m_history;
    std::function<qint32(int)> m_campaignOf;
    TrendHistory::Figure m_figure = TrendHistory::DropPct;
};

// A GridModelSource that shows the trend column after the grid's columns.
class TrendGridSource : public GridModelSource
{
public:
    static constexpr int TrendTwips = 1100;
    TrendGridSource(GridModel* grid, TrendColumnModel* model) : GridModelSource(grid), m_model(model) {}

    QAbstractItemModel* model() const override { return m_model; }
    int colWidth(int col) const override { return trend(col) ? m_width : GridModelSource::colWidth(col); }
    bool colHidden(int col) const override { return trend(col) ? false : GridModelSource::colHidden(col); }
    void setColWidth(int col, int twips) override
    {
        if (trend(col))
            m_width = twips;
        else
            GridModelSource::setColWidth(col, twips);
    }
    QStringList colSamples(int col) const override { return trend(col) ? QStringList{} : GridModelSource::colSamples(col); }
    bool colUserWidth(int col) const override { return trend(col) || GridModelSource::colUserWidth(col); }
    void setFittedColWidth(int col, int twips) override
    {
        if (!trend(col))
            GridModelSource::setFittedColWidth(col, twips);
    }

private:
    bool trend(int col) const { return col == m_model->trendColumn(); }
    TrendColumnModel* m_model;
    int m_width = TrendTwips;
};

// Draws the sparkline: every tick of the figure over the last hour (since
// the first sample when the trend is younger), broken where the trend has
// gaps, scaled to the hour's range, with a dot at the latest value.
class TrendDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TrendDelegate(TrendColumnModel* model, QObject* parent = nullptr)
        : QStyledItemDelegate(parent), m_model(model)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TrendColumnModel* m_model;
};
