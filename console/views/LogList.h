#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QTime>

class Clock;

// One scrolling log list of the main window, as a list model the UI shows.
// Lines are only ever appended; a list that grows past its limit either
// drops its oldest line or empties itself. The "Auto Scroll" box of the view
// is the autoScroll property: while it is set, every addition asks the view
// (scrollRequested) to make a row the top of the view so the newest lines
// can be seen.
class LogListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum class Overflow {
        RemoveOldest,  // above the limit the oldest line is removed
        Clear,         // above the limit the whole list is cleared
    };

    // tailRows: the number of last lines brought to the top of the view; 0
    // means as many as fit the view (visibleRows()).
    LogListModel(int limit, Overflow overflow, int tailRows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Appends the lines in order, applying the limit after each one, then
    // asks for the auto-scroll.
    void appendLines(const QStringList& lines);
    void appendLine(const QString& line) { appendLines({line}); }
    void clear();

    const QStringList& lines() const { return m_lines; }
    int limit() const { return m_limit; }

    bool autoScroll() const { return m_autoScroll; }
    void setAutoScroll(bool on) { m_autoScroll = on; }

    // How many lines the view shows at once (its height / 315 twips); used
    // by a list whose auto-scroll fills the view.
    int visibleRows() const { return m_visibleRows; }
    void setVisibleRows(int rows) { m_visibleRows = rows > 0 ? rows : 1; }

signals:
    // The view should scroll so that this row is its top row.
    void scrollRequested(int topRow);

private:
    QStringList m_lines;
    int m_limit;
    Overflow m_overflow;
    int m_tailRows;
    int m_visibleRows = 20;
    bool m_autoScroll = false;
};

// The three log lists of the main window and the operations that write them:
// the System Error Log (lstErrors, AddSysMsg), the System Activity Log
// (lstKVRControl, AddActivityMsg) and the Agent Instant Message Log
// (lstMessages, AddAgentMsg).
class LogLists : public QObject
{
    Q_OBJECT

public:
    static constexpr int ErrorLimit = 3000;
    static constexpr int ActivityLimit = 30000;
    static constexpr int MessageLimit = 5000;
    static constexpr int MessagePieceLength = 75;

    explicit LogLists(QObject* parent = nullptr);

    LogListModel* lstErrors() { return &m_errors; }
    LogListModel* lstKVRControl() { return &m_activity; }
    LogListModel* lstMessages() { return &m_messages; }

    // "hh:mm:ss", three blanks, the text; every addition also asks for a beep.
    void AddSysMsg(const QString& text);
    // The same line shape; while hideDropPct is set a text containing
    // "Dropped" (in that letter case) is not added.
    void AddActivityMsg(const QString& text);
    // The time of day in the system's time format, a blank, then the text in
    // pieces of at most 75 characters, every piece but the last followed by
    // "-", one line per piece.
    void AddAgentMsg(const QString& text);

    // From the setting HideDropPct.
    bool hideDropPct() const { return m_hideDropPct; }
    void setHideDropPct(bool on) { m_hideDropPct = on; }

    // The clock that stamps the lines (default: the shared clock).
    void setClock(Clock* clock) { m_clock = clock; }

    // The lines of one instant message stamped with `time`.
    static QStringList agentMessageLines(const QString& time, const QString& text);
    // A time of day in the system's long time format, without a time zone.
    static QString systemTimeText(const QTime& time);

signals:
    // The UI sounds the beep.
    void beepRequested();

private:
    QTime now() const;

    LogListModel m_errors;
    LogListModel m_activity;
    LogListModel m_messages;
    bool m_hideDropPct = false;
    Clock* m_clock = nullptr;
};
