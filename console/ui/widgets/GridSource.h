#pragma once

#include "views/AgentDetailsModel.h"
#include "views/AgentGridModel.h"
#include "views/GridModel.h"

#include <QAbstractItemModel>
#include <QMetaObject>
#include <QPointer>
#include <QHash>
#include <QSet>

#include <functional>

// What a GridView needs from the grid it shows beyond the item model: the
// grid numbering (fixed rows above the model's rows), the column attributes,
// the row attributes and the current row. One implementation per kind of
// grid model of the core; the view never writes cell data.
class GridSource
{
public:
    virtual ~GridSource() = default;

    virtual QAbstractItemModel* model() const = 0;
    virtual int fixedRows() const = 0;

    // Columns: width in twips (-1 when never set), hidden flag.
    virtual int colWidth(int col) const = 0;
    virtual bool colHidden(int col) const = 0;
    // The user resized a column: the width is kept in the grid as the
    // supervisor's own.
    virtual void setColWidth(int col, int twips) = 0;
    // Texts the column must be able to show beside its rows' (the widest
    // of its format), and whether its width is the supervisor's own, which
    // fitting the columns to their values leaves alone.
    virtual QStringList colSamples(int col) const { Q_UNUSED(col); return {}; }
    virtual bool colUserWidth(int col) const { Q_UNUSED(col); return false; }
    // A width fitted to the column's values.
    virtual void setFittedColWidth(int col, int twips) { setColWidth(col, twips); }

    // Rows, by grid row number.
    virtual bool rowHidden(int row) const = 0;
    virtual int outlineLevel(int row) const { Q_UNUSED(row); return 0; }
    virtual bool isOutlineNode(int row) const { Q_UNUSED(row); return false; }
    // Grids that keep no folding state of their own fold in the view.
    virtual bool isCollapsed(int row) const { return m_collapsed.contains(row); }
    virtual void setCollapsed(int row, bool collapsed)
    {
        if (collapsed)
            m_collapsed.insert(row);
        else
            m_collapsed.remove(row);
    }
    virtual bool keepsCollapsedState() const { return false; }

    // Current row (-1 for none).
    virtual int currentRow() const { return -1; }
    virtual void setCurrentRow(int row) { Q_UNUSED(row); }

    // Grids that select several rows keep the selection themselves (by
    // grid row numbers); the view shows it and reports the user's changes.
    virtual bool keepsSelection() const { return false; }
    virtual QList<int> selectedRows() const { return {}; }
    virtual void setSelectedRows(const QList<int>& rows) { Q_UNUSED(rows); }

    // Calls the functions when the grid says its column attributes, row
    // attributes, current row or selection changed. Returns the connections made.
    struct Notify
    {
        std::function<void()> columns;
        std::function<void()> rows;
        std::function<void(int)> current;
        std::function<void()> selection;
    };
    virtual QList<QMetaObject::Connection> connectNotify(QObject* context, const Notify& notify) = 0;

private:
    QSet<int> m_collapsed;
};

// The usual grids (GridModel): every attribute is the grid's own.
class GridModelSource : public GridSource
{
public:
    explicit GridModelSource(GridModel* grid) : m_grid(grid) {}

    GridModel* grid() const { return m_grid; }
    QAbstractItemModel* model() const override { return m_grid; }
    int fixedRows() const override { return m_grid->FixedRows(); }
    int colWidth(int col) const override { return m_grid->colWidth(col); }
    bool colHidden(int col) const override { return m_grid->colHidden(col); }
    void setColWidth(int col, int twips) override
    {
        m_grid->setColWidth(col, twips);
        m_grid->setColUserWidth(col, true);
    }
    QStringList colSamples(int col) const override { return m_grid->colSamples(col); }
    bool colUserWidth(int col) const override { return m_grid->colUserWidth(col); }
    void setFittedColWidth(int col, int twips) override { m_grid->setColWidth(col, twips); }
    bool rowHidden(int row) const override { return m_grid->rowHidden(row); }
    int outlineLevel(int row) const override { return m_grid->outlineLevel(row); }
    bool isOutlineNode(int row) const override { return m_grid->isOutlineNode(row); }
    bool isCollapsed(int row) const override { return m_grid->isCollapsed(row); }
    void setCollapsed(int row, bool collapsed) override { m_grid->setCollapsed(row, collapsed); }
    bool keepsCollapsedState() const override { return true; }
    int currentRow() const override { return m_grid->currentRow(); }
    void setCurrentRow(int row) override { m_grid->setCurrentRow(row); }

    QList<QMetaObject::Connection> connectNotify(QObject* context, const Notify& n) override
    {
        return {QObject::connect(m_grid, &GridModel::columnsChanged, context, n.columns),
                QObject::connect(m_grid, &GridModel::rowAttributesChanged, context, n.rows),
                QObject::connect(m_grid, &GridModel::currentRowChanged, context, n.current)};
    }

private:
    GridModel* m_grid;
};

// The agent list grids (AgentGridModel), bound to an agent list: a caption
// row and a hidden row of field numbers above the agents.
class AgentGridSource : public GridSource
{
public:
    explicit AgentGridSource(AgentGridModel* grid) : m_grid(grid) {}

    AgentGridModel* grid() const { return m_grid; }
    QAbstractItemModel* model() const override { return m_grid; }
    int fixedRows() const override { return AgentGridModel::FixedRows; }
    int colWidth(int col) const override { return m_grid->colWidth(col); }
    bool colHidden(int col) const override { return m_grid->colHidden(col); }
    void setColWidth(int col, int twips) override
    {
        m_grid->setColWidth(col, twips);
        if (const int field = m_grid->fieldAt(col); field >= 0)
            m_grid->setFieldUserWidth(field, true);
    }
    QStringList colSamples(int col) const override { return m_grid->colSamples(col); }
    bool colUserWidth(int col) const override { return m_grid->colUserWidth(col); }
    void setFittedColWidth(int col, int twips) override { m_grid->setColWidth(col, twips); }
    // The view shows what both the agent view filter and the quick filter let through.
    bool rowHidden(int row) const override { return !m_grid->rowShown(row); }
    int currentRow() const override { return m_grid->currentRow(); }
    void setCurrentRow(int row) override { m_grid->setCurrentRow(row); }
    bool keepsSelection() const override { return true; }
    QList<int> selectedRows() const override { return m_grid->selectedRows(); }
    void setSelectedRows(const QList<int>& rows) override { m_grid->setSelectedRows(rows); }

    QList<QMetaObject::Connection> connectNotify(QObject* context, const Notify& n) override
    {
        return {QObject::connect(m_grid, &AgentGridModel::columnsChanged, context, n.columns),
                QObject::connect(m_grid, &AgentGridModel::rowAttributesChanged, context, n.rows),
                QObject::connect(m_grid, &AgentGridModel::currentRowChanged, context, n.current),
                QObject::connect(m_grid, &AgentGridModel::selectionChanged, context, n.selection)};
    }

private:
    AgentGridModel* m_grid;
};

// The grid of an agent details window: the agent's session tree. Widths the
// supervisor changes there live in the window only.
class AgentDetailsSource : public GridSource
{
public:
    explicit AgentDetailsSource(AgentDetailsModel* grid) : m_grid(grid) {}

    QAbstractItemModel* model() const override { return m_grid; }
    int fixedRows() const override { return AgentDetailsModel::FixedRows; }
    int colWidth(int col) const override { return m_widths.value(col, m_grid->colWidth(col)); }
    bool colHidden(int col) const override { return m_grid->colHidden(col); }
    void setColWidth(int col, int twips) override { m_widths.insert(col, twips); }
    bool rowHidden(int row) const override { Q_UNUSED(row); return false; }
    int outlineLevel(int row) const override { return row < m_grid->Rows() ? m_grid->outlineLevel(row) : 0; }
    bool isOutlineNode(int row) const override { return row < m_grid->Rows() && m_grid->isOutlineNode(row); }

    QList<QMetaObject::Connection> connectNotify(QObject* context, const Notify& n) override
    {
        return {QObject::connect(m_grid, &AgentDetailsModel::columnsChanged, context, n.columns)};
    }

private:
    AgentDetailsModel* m_grid;
    QHash<int, int> m_widths;
};
