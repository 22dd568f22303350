#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>
#include <QStringList>

#include <optional>

class clsProjectTimer;
class clsProjectTimers;

// The automatic timers grid grdTimers of the campaign parameters dialog over
// the dialog's timers collection: one row per timer not flagged for deletion,
// sorted by day of week, start and stop time when filled, and one empty row
// last for a new timer. Editing the empty row creates a timer with the next
// temporary ID; editing a timer row sets its field; Delete removes a row (a
// timer the server knows is flagged for deletion instead, so that it is still
// sent). Every accepted edit raises edited().
class ProjectTimersGrid : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column : int { BlankCol = 0, IdCol, EnabledCol, DayCol, StartCol, StopCol, ColumnCount };

    explicit ProjectTimersGrid(QObject* parent = nullptr);

    // Shows the timers of a collection (not owned; it must outlive the fill)
    // for a campaign. New timers take the campaign ID.
    void fill(clsProjectTimers* timers, qint32 projectID);

    // The timer shown on a row, or nullptr for the empty last row.
    clsProjectTimer* timerAt(int row) const;
    bool isNewRow(int row) const { return row == int(m_rows.size()); }

    // The Delete key on a row: a timer with a temporary ID (0 or below)
    // leaves the collection, any other is flagged for deletion. Returns
    // false for the empty row.
    bool deleteRow(int row);

    // The day names of the drop-down, "Sunday" (value 1) to "Saturday" (7).
    static QStringList dayNames();
    // A start or stop time as the grid shows it: the medium time, "09:00 AM".
    static QString timeText(const QDateTime& time);
    // A typed time: the date text "1/1/2000", two blanks and the cell's text
    // must form a valid date-time, or the edit is refused. "25:00 PM" is
    // refused.
    static std::optional<QDateTime> timeFromText(const QString& text);
    // The input mask of the time cells: whole hours, "##:00 ??".
    static QString timeInputMask();

    // QAbstractTableModel. The day column's edit value is the day number
    // (1 to 7), the time columns' their text, the enabled column a check
    // state.
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // A timer was created, changed or deleted.
    void edited();

private:
    bool setField(clsProjectTimer& timer, int column, const QVariant& value, int role) const;

    clsProjectTimers* m_timers = nullptr;
    qint32 m_projectID = 0;
    QList<qint32> m_rows;  // timer IDs in display order (the empty row is not listed)
};
