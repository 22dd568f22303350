#pragma once

#include "AgentQuickFilter.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVarLengthArray>

#include <optional>
#include <span>
#include <vector>

class clsAgent;
class clsAgents;

// An agent list grid (grdActiveAgents, grdInactiveAgents) bound to an agent
// list as its data source. The grid holds no agent data: it asks the list for
// the record count when it is bound, and for every cell text when the cell is
// read, so binding is a cheap model reset however many agents there are.
//
// Grid rows: row 0 holds the captions (the data source's field names), row 1
// (always hidden) holds each column's field number as text, and the agents
// start at row 2 in the list's order. Columns: one per field of the data
// source (65), in the order of the list's FormatString; a column is found by
// its caption, never by its position.
//
// Beside the data source the grid keeps what the views set on it: per-agent
// hidden rows (the agent view filter) and per-cell fore colours (the agent
// warnings), both keyed by the agent ID and the field so that they stay with
// their agent when the list is re-sorted and the grid bound again; and
// per-field column attributes (hidden, width), which follow a column when it
// is moved.
//
// The Qt model exposes the agent rows (grid rows from 2) and the captions as
// the horizontal header. Colours go out as 0x00BBGGRR numbers under the same
// custom roles as GridModel.
class AgentGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int FixedRows = 2;  // captions and field numbers
    static constexpr int FirstAgentRow = 2;

    explicit AgentGridModel(QObject* parent = nullptr);

    // --- Binding ---------------------------------------------------------------
    // Binds the grid to a list (or to none): re-reads the list's column order
    // (FormatString; the identity order when it is empty) and its record
    // count, and resets the model.
    void bind(const clsAgents* source);
    // Binds again to the current source.
    void rebind() { bind(m_source); }
    // The bound list took one agent at its end: told as one inserted row, not
    // a reset. Anything else about the list that changed binds again.
    void agentAppended();
    // Catches up with the list after it changed in place (values written,
    // agents re-sorted), as the refresh tick does every 3 s, without a reset:
    // tells only the rows whose agent or values changed (one dataChanged per
    // run of such rows) and the time-in-status columns, which follow the
    // clock, of every row. The current row and the selection stay with their
    // agents. A list of another length or column order is bound again.
    void refreshRows();
    const clsAgents* dataSource() const { return m_source; }

    // --- Shape ---------------------------------------------------------------------
    // 2 + the number of records read at the last binding.
    int Rows() const { return FixedRows + m_records; }
    // The data source's field count (65) while bound, 0 otherwise.
    int Cols() const { return int(m_fields.size()); }

    // --- Cells -----------------------------------------------------------------------
    // Row 0: the caption of the column; row 1: the column's field number;
    // agent rows: the cell text of the column's field (empty when the record
    // or the value cannot be produced). Throws std::out_of_range for a row or
    // column outside the grid.
    QString text(int row, int col) const;
    // The field a column shows (-1 when its FormatString entry is no field).
    int fieldAt(int col) const;
    // The column showing a field, or -1.
    int colOfField(int field) const;
    // The first column whose caption equals `caption`, or -1.
    int colIndex(const QString& caption) const;
    // The agent of a grid row, or nullptr (fixed rows, rows past the list).
    const clsAgent* agentAt(int row) const;
    // The tool tip of an agent's name cell: the name, its login and its ID.
    static QString nameToolTip(const clsAgent& agent);

    // --- Row attributes ----------------------------------------------------------------
    // Row 1 is always hidden and row 0 never; agent rows by their agent.
    bool rowHidden(int row) const;
    void setRowHidden(int row, bool hidden);
    bool agentHidden(qint32 agentID) const { return m_hiddenAgents.contains(agentID); }
    void setAgentHidden(qint32 agentID, bool hidden);

    // --- Quick filter ------------------------------------------------------------------
    // What the supervisor typed above the grid. It narrows what the grid
    // shows on top of the hidden rows above: rowHidden() and agentHidden()
    // keep telling the view filter's answer, as the CRC-by-agent view, the
    // reports and the export read it.
    const AgentQuickFilter& quickFilter() const { return m_quick; }
    void setQuickFilter(const QString& text);
    // An agent row the quick filter leaves out.
    bool rowFilteredOut(int row) const;
    // An agent row the grid shows: not hidden and not filtered out.
    bool rowShown(int row) const;
    // The agent rows the grid shows, and every agent row.
    int shownAgentCount() const;
    int agentCount() const { return m_records; }

    // --- Cell colours ---------------------------------------------------------------------
    // Per agent and field, as GridModel's per cell: they stay with the agent.
    std::optional<quint32> foreColor(int row, int col) const;
    void setForeColor(int row, int col, std::optional<quint32> rgb);
    // The fill of a cell (a warning drawn as the cell's fill).
    std::optional<quint32> backColor(int row, int col) const;
    void setBackColor(int row, int col, std::optional<quint32> rgb);
    // Both colours of several cells of one agent row at once, the row's agent
    // found once (the warnings colour five cells of every row at each tick):
    // the same as setForeColor and setBackColor cell by cell.
    struct CellColor
    {
        int col = -1;
        std::optional<quint32> fore;
        std::optional<quint32> back;
    };
    void setRowColors(int row, std::span<const CellColor> cells);
    // Clears the text colours and the fills.
    void clearForeColors();

    // --- Column attributes ------------------------------------------------------------------
    bool colHidden(int col) const;
    void setColHidden(int col, bool hidden);
    // Width in twips; -1 when never set.
    int colWidth(int col) const;
    void setColWidth(int col, int twips);
    bool fieldHidden(int field) const { return m_hiddenFields.contains(field); }
    void setFieldHidden(int field, bool hidden);
    int fieldWidth(int field) const { return m_widths.value(field, -1); }
    void setFieldWidth(int field, int twips);
    // The widest text of the column's field format (AgentFields::samples).
    QStringList colSamples(int col) const;
    // The width is the supervisor's own (see GridModel::colUserWidth).
    bool colUserWidth(int col) const;
    bool fieldUserWidth(int field) const { return m_userWidths.contains(field); }
    void setFieldUserWidth(int field, bool user);
    // Moves a column as the user drags it. The list's FormatString is not
    // changed: the caller rebuilds it from columnOrder() and binds again.
    void moveColumn(int from, int to);
    // Row 1 of every column, in column order (the column order to store).
    QStringList columnOrder() const;

    // --- Selection --------------------------------------------------------------------------------
    // The current row and the selected rows belong to their agents: when the
    // list is re-sorted and the grid bound again they move with them, and an
    // agent that has left the list is neither current nor selected any more.
    int currentRow() const { return m_currentRow; }
    // Makes a row current (-1 for none); the selection is left as it is.
    void setCurrentRow(int row);
    // The selected agent rows (the grid selects several rows at once), in the
    // order they were selected. Rows that are no agent rows are ignored.
    QList<int> selectedRows() const;
    void setSelectedRows(const QList<int>& rows);
    // The same selection by agent ID.
    const QList<qint32>& selectedAgents() const { return m_selectedAgents; }
    // The grid row that shows an agent, or -1 (a command that asked a
    // question first finds its agent again by ID).
    int agentRow(qint32 agentID) const { return rowOfAgent(agentID); }
    void setSelectedAgents(const QList<qint32>& agentIDs);

    // --- Redraw ---------------------------------------------------------------------------------
    // While suspended (nestable) cell and attribute changes send nothing; the
    // resume sends one batched notification. Binding always resets at once.
    void suspendRedraw() { ++m_suspend; }
    void resumeRedraw();
    bool redrawSuspended() const { return m_suspend > 0; }

    // --- QAbstractTableModel -----------------------------------------------------------------------
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    int gridRow(const QModelIndex& index) const { return index.row() + FixedRows; }
    QModelIndex indexOf(int row, int col) const { return index(row - FixedRows, col); }

signals:
    void currentRowChanged(int row);
    void selectionChanged();
    // Column attributes (width, hidden, order) changed.
    void columnsChanged();
    // Hidden rows changed (also when the quick filter changed).
    void rowAttributesChanged();
    void quickFilterChanged();

private:
    // Cell colours: one slot per agent that has any, holding the fields it
    // colours in a short array (the warnings colour five fields an agent);
    // m_rowSlots keeps each row's slot, checked against the row's agent, so
    // that colouring a row's cells hashes nothing once the slot is known.
    struct CellColors
    {
        int field = -1;
        bool hasFore = false;
        bool hasBack = false;
        quint32 fore = 0;
        quint32 back = 0;
    };
    struct ColorSlot
    {
        qint32 agent = 0;
        QVarLengthArray<CellColors, 6> cells;
    };
    struct RowSlot
    {
        qint32 agent = 0;
        int slot = -1;          // -1: the agent has no slot
        quint32 generation = 0; // m_slotGeneration when looked up
    };
    // The slot of a row's agent (-1: none, unless `create`).
    int slotOf(int row, const clsAgent& agent, bool create) const;
    const CellColors* colorsOf(int row, int col) const;
    // Sets one colour of a cell; whether it changed.
    bool setColor(int row, int col, std::optional<quint32> rgb, bool back);
    void checkCell(int row, int col) const;
    void cellsChanged(int row1, int col1, int row2, int col2);
    // The columns of the list's FormatString (the identity order when empty).
    static std::vector<int> fieldsOf(const clsAgents& source);
    // fieldsOf() the bound list, worked out again only when its FormatString
    // changes (an append or a refresh asks at every agent).
    const std::vector<int>& sourceFields() const;
    // After a binding or a refresh: the current row and the selection follow
    // their agents.
    void followAgents(int oldCurrent, qsizetype oldSelected);
    // Sends the row and clock-column changes noted so far.
    void sendChangedRows();
    void attributesChanged(bool columns);
    // The grid row of an agent, or -1.
    int rowOfAgent(qint32 agentID) const;

    const clsAgents* m_source = nullptr;
    int m_records = 0;
    std::vector<int> m_fields;  // field per column
    mutable QStringList m_sourceFormat;
    mutable std::vector<int> m_sourceFields;
    mutable bool m_sourceFieldsKnown = false;
    QSet<qint32> m_hiddenAgents;
    AgentQuickFilter m_quick;
    // Whether each record passes the quick filter, worked out once per filter
    // and binding or refresh: an agent whose status changes is matched again
    // at the next refreshRows(), which the refresh tick makes every 3 s.
    const std::vector<char>& quickMatches() const;
    mutable std::vector<char> m_quickMatches;
    mutable bool m_quickMatchesValid = false;
    mutable std::vector<ColorSlot> m_slots;
    mutable QHash<qint32, int> m_slotOfAgent;
    mutable std::vector<RowSlot> m_rowSlots;  // per agent row
    mutable quint32 m_slotGeneration = 1;     // new with every slot made or cleared
    QSet<int> m_hiddenFields;
    QHash<int, int> m_widths;  // by field
    QSet<int> m_userWidths;    // fields whose width is the supervisor's
    int m_currentRow = -1;
    std::optional<qint32> m_currentAgent;  // the agent of the current row
    QList<qint32> m_selectedAgents;

    // What each row showed when it was last told: its agent and the write
    // stamps of the agent, its master session and that session's goals.
    struct RowStamp
    {
        const clsAgent* agent = nullptr;
        const void* session = nullptr;
        quint64 agentRevision = 0;
        quint64 sessionRevision = 0;
        quint64 goalRevision = 0;
        bool operator==(const RowStamp&) const = default;
    };
    static RowStamp stampOf(const clsAgent* agent);
    std::vector<RowStamp> m_stamps;  // per agent row

    int m_suspend = 0;
    std::vector<char> m_changedRows;  // per agent row: to be told
    bool m_anyChangedRow = false;
    bool m_clockChanged = false;      // the time-in-status columns of every row
    bool m_dirtyRows = false;
    bool m_dirtyColumns = false;
};

// Suspends an agent grid's redraw for the life of a scope.
class AgentRedrawGuard
{
public:
    explicit AgentRedrawGuard(AgentGridModel& grid) : m_grid(grid) { m_grid.suspendRedraw(); }
    ~AgentRedrawGuard() { m_grid.resumeRedraw(); }
    AgentRedrawGuard(const AgentRedrawGuard&) = delete;
    AgentRedrawGuard& operator=(const AgentRedrawGuard&) = delete;

private:
    AgentGridModel& m_grid;
};
