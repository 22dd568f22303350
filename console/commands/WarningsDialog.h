#pragma once

#include "base/ErrorInfo.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class ConsoleState;

// The warnings dialog frmWarnings ("Warnings") without its window: a grid of
// the warning items in collection order - name, first threshold, first
// colour, second threshold, second colour - that the supervisor edits;
// Apply copies the grid into the warning items the refresh tick colours by,
// OK applies and stores them, Cancel after an Apply brings the stored values
// back. The grid is a copy: nothing reaches the items before Apply.
class WarningsDialog
{
public:
    enum Column { NameColumn = 0, FirstWarningColumn, FirstColorColumn, SecondWarningColumn, SecondColorColumn };
    static constexpr int ColumnCount = 5;

    struct Row
    {
        QString name;
        qint32 firstWarning = 0;
        quint32 firstColor = 0;  // 0x00BBGGRR
        qint32 secondWarning = 0;
        quint32 secondColor = 0;
        bool operator==(const Row&) const = default;
    };

    explicit WarningsDialog(ConsoleState& state) : m_state(state) {}

    // "Property", "1st Warning", "1st Color", "2nd Warning", "2nd Color".
    static QStringList captions();
    // Qt::Alignment flags of a column: the names left, the rest centred.
    static int alignment(int column);
    static bool isColorColumn(int column) { return column == FirstColorColumn || column == SecondColorColumn; }
    static bool isThresholdColumn(int column)
    {
        return column == FirstWarningColumn || column == SecondWarningColumn;
    }

    // Opening: one row per warning item in collection order; Apply disabled.
    void Load();
    const QList<Row>& rows() const { return m_rows; }
    // The text a cell shows (colour cells show none).
    QString cellText(int row, int column) const;
    // The colour of a colour cell (0 outside one).
    quint32 color(int row, int column) const;

    // A colour picked for a colour cell: when it differs from the cell's,
    // the cell takes it and Apply is enabled. Returns whether it changed.
    bool setColor(int row, int column, quint32 color);
    // An entry typed into a threshold cell: a whole number that fits 32 bits
    // is taken (Apply is enabled when the value changed); anything else is
    // refused and the cell keeps its value. Returns whether it was taken.
    bool setThreshold(int row, int column, const QString& entry);
    static std::optional<qint32> parseThreshold(const QString& entry);

    // The sound of the second warning level (the SecondWarningSound
    // setting): a change enables Apply; Apply puts it into effect, OK
    // stores it, Cancel after an Apply brings the stored value back.
    bool secondLevelSound() const { return m_sound; }
    void setSecondLevelSound(bool on);

    // How warnings show (the WarningStyle setting: the text colour, or the
    // cell filled) and the desktop notices of the second level
    // (WarningNotices): as the sound, Apply puts them into effect, OK stores
    // them, Cancel after an Apply brings the stored values back.
    bool cellFill() const { return m_style == 1; }
    void setCellFill(bool fill);
    bool desktopNotices() const { return m_notices; }
    void setDesktopNotices(bool on);

    bool applyEnabled() const { return m_applyEnabled; }
    bool applied() const { return m_applied; }

    // Apply: row by row, the item named in the row takes the row's four
    // values. An item that is no longer there (the collection was built
    // again in another mode) stops it: the rows after it are not applied and
    // the failure is returned for the "SaveWarnings" box. Apply is disabled
    // and the dialog remembers that values were applied.
    std::optional<ErrorInfo> Apply();
    // OK: Apply, then every item's four values stored under its settings
    // key. Returns Apply's failure, if any (what was applied is stored).
    std::optional<ErrorInfo> Ok();
    // Cancel: after an Apply the items are built again from the stored
    // values; without one nothing changes.
    void Cancel();

    // The title of the failure box.
    static QString failureTitle() { return QStringLiteral("SaveWarnings"); }

private:
    bool validCell(int row, int column) const;

    ConsoleState& m_state;
    QList<Row> m_rows;
    bool m_sound = false;
    int m_style = 0;
    bool m_notices = true;
    bool m_applyEnabled = false;
    bool m_applied = false;
};
