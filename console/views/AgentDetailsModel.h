#pragma once

#include "AgentFields.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QMap>
#include <QSet>

class clsAgent;
class clsAgents;
class clsProjectSession;

// The grid of the agent details window (grdAgentDetails) bound to one agent
// as its data source: one row per campaign session of the agent, in a tree.
// Record 0 is the agent row (its master session); then, for each group of the
// agent's parent sessions in order, the group's parent row followed by its
// campaign rows. Columns are the fields 0 to 63 of the catalogue, in order.
//
// The window keeps only the agent's ID and finds the agent in its lists at
// every read, so it never holds on to an agent object that an update has
// replaced or removed: a window whose agent is gone shows empty cells.
//
// Grid rows: row 0 holds the captions; records start at row 1.
class AgentDetailsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int FixedRows = 1;

    // The agent is looked up by ID in `list`, then in `otherList` (either may
    // be null).
    AgentDetailsModel(const clsAgents* list, const clsAgents* otherList, qint32 agentID, QObject* parent = nullptr);

    qint32 agentID() const { return m_agentID; }
    // The agent as it is now, or nullptr when it is in neither list.
    const clsAgent* agent() const;

    // Re-reads the record count and every cell (the window's 3-second timer
    // and the binding call this): one model reset.
    void refresh();

    // --- Grid vocabulary ----------------------------------------------------------
    int Rows() const { return FixedRows + m_records; }
    int Cols() const { return AgentFields::DetailsFieldCount; }
    // Row 0: the field names (a single blank for field 0); record rows: the
    // cell text of the field for that row (empty on any failure). Throws
    // std::out_of_range outside the grid.
    QString text(int row, int col) const;
    // Kind of a record row; throws std::out_of_range for a row without a record.
    AgentFields::RowKind rowKind(int row) const;
    // Row formats: agent rows bold at outline level 0, parent rows bold at
    // level 1, campaign rows plain at level 2; agent and parent rows are the
    // tree's nodes.
    bool rowBold(int row) const;
    int outlineLevel(int row) const;
    bool isOutlineNode(int row) const;

    // Column set-up: fields 0, 1, 2, 4, 5, 6, 7, 61 and 63 hidden, and each
    // field 8 to 62 whose ";" + number + ";" occurs in `hideAgentStats`; the
    // default widths, then the stored widths of the agent grid (by field).
    void setupColumns(const QString& hideAgentStats, const QMap<int, int>& storedWidths);
    bool colHidden(int col) const { return m_hidden.contains(col); }
    int colWidth(int col) const { return m_widths.value(col, -1); }

    // The window caption: text 5100, a blank, LastName, ", ", FirstName.
    QString caption() const;

    // --- QAbstractTableModel ------------------------------------------------------------
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void columnsChanged();

private:
    struct Record {
        const clsProjectSession* session = nullptr;
        AgentFields::RowKind kind = AgentFields::RowKind::Agent;
    };
    // The record at a 0-based number in the agent's session tree.
    bool record(const clsAgent& agent, int number, Record& out) const;
    static int recordCount(const clsAgent& agent);

    const clsAgents* m_list;
    const clsAgents* m_other;
    qint32 m_agentID;
    int m_records = 0;
    QSet<int> m_hidden;
    QHash<int, int> m_widths;
};
