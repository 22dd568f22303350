#pragma once

#include "views/GridModel.h"

#include <QDateTime>
#include <QFile>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

// What a supervisor sent through the window, as the action log keeps it.
// One record is made per command, when its outcome is known.
namespace Actions {

// The commands the log knows. The key of each (Actions::key) is what the
// file keeps; the view shows the text of the string table (Actions::name).
enum class Command {
    Start, Pause, Stop, LoadCampaign, UnloadCampaign, LinkChild, ResetStats, FlashBuffer,
    SaveParameters, ResetDial, TempDialRecord, DoNotCall, LogOn, LogOff, ForceAgentDown,
    KillAgentConnection, Terminate, ResetIvr, ResetAllIvrs, RefreshIvrLists, RefreshIvrs,
    DialRefresh, DialRefreshAll, TimeZone, CallbackFix, CallbackChangeAgent, CallbackMakePublic,
    CallbackPostpone, CallbackDelete, CallbackRetry, SaveSettings, SaveWarnings,
};
inline constexpr int CommandCount = int(Command::SaveWarnings) + 1;
QString key(Command command);   // "Terminate", "ForceAgentDown", ...
QString name(Command command);  // the string table's text

// What a command acted on.
enum class TargetKind { None, Campaign, Agent, Call, Callback, Ivr, Phone, Settings, Warnings };
QString key(TargetKind kind);   // "campaign", "agent", ...

struct Target
{
    TargetKind kind = TargetKind::None;
    QString id;     // the campaign, agent, call or callback ID; the routine; the number
    QString name;   // the campaign or agent name, the login
    QString line;   // a call's line; empty otherwise
    QString campaign;  // the campaign a call, agent or callback belongs to, when known
    bool operator==(const Target&) const = default;
};
// "Call 1502, line 22 (Customer Care)", "Campaign 8 (Holiday Promo)"
QString describe(const Target& target);

// How a command ended.
enum class Outcome {
    Succeeded,  // the reply's result was 0 (or the server took the action)
    Sent,       // a message, which has no reply
    Rejected,   // the reply's result was another number (detail: that number)
    Refused,    // a rule of the console stopped it (detail: the rule's text)
    Failed,     // an error (detail: the error)
    NoAnswer,   // the server did not answer in time
};
QString key(Outcome outcome);  // "succeeded", "sent", "rejected", ...

// A field of a saved form that changed. Secrets are never kept: their
// change is recorded with both values masked.
struct Change
{
    QString field;
    QString before;
    QString after;
    bool operator==(const Change&) const = default;
};

struct Record
{
    qint64 sequence = 0;  // order of recording in this run, from 1
    QDateTime time;       // local time, with its offset from UTC
    QString zone;         // the zone's abbreviation then ("CET"); found from time when empty
    QString supervisor;   // the logged-in supervisor's login, or the machine user
    Command command = Command::Start;
    Target target;
    QList<int> codes;     // the message codes sent, in order
    Outcome outcome = Outcome::Sent;
    QString detail;
    QList<Change> changes;

    // One line of the file: {"time", "zone", "supervisor", "command",
    // "target": {"kind", "id", "name", "line", "campaign"}, "codes",
    // "outcome", "detail", "changes": [{"field", "before", "after"}]};
    // empty members are left out.
    QJsonObject toJson() const;
    QByteArray toLine() const;  // compact JSON and "\n"

    // Texts of the view and the status bar (current language).
    QString timeText() const;       // yyyy-MM-dd hh:mm:ss and the zone
    QString targetText() const;     // "Call 1502, line 22 (Customer Care)"
    QString codesText() const;      // "44, 48, 59"
    QString outcomeText() const;    // "succeeded", "refused by the server (result 1)", ...
    QString detailText() const;     // the changes "Pacing: 100 -> 120; ..."
    QString statusText() const;     // "Terminate - Call 1502, line 22 (Customer Care): sent"
};

// What the commands report to.
class Reporter
{
public:
    virtual ~Reporter() = default;
    virtual void record(Record record) = 0;
};

// The supervisor to record: the login when one is known, else the user the
// console runs as.
QString machineUser();

}  // namespace Actions

// The supervisor action log: every command a supervisor sent, kept in
// memory for the view "Supervisor Actions" (a grid, newest first unless the
// supervisor sorts it) and appended to actions.jsonl in the console's data
// folder, one JSON object a line. The file is created with mode 0600 and
// opened for appending only; when it would grow past maxBytes it becomes
// actions.1.jsonl (the older ones move up, keptFiles files in all). A write
// that fails is reported once in the System Error Log (writeFailed); the
// records stay in memory and the lines not written are written, in order,
// at the next write that succeeds.
class ActionLog : public QObject, public Actions::Reporter
{
    Q_OBJECT
public:
    static constexpr qint64 DefaultMaxBytes = 10 * 1024 * 1024;
    static constexpr int DefaultKeptFiles = 5;
    // Records in memory and in the view (older ones are in the file): the
    // view's newest-first row goes in on top, which moves every row below.
    static constexpr int MemoryLimit = 5000;
    // Lines kept for the file while it cannot be written.
    static constexpr int UnwrittenLimit = 50000;
    static constexpr const char* FileName = "actions.jsonl";

    // The view's columns.
    enum Column { TimeCol, SupervisorCol, CommandCol, TargetCol, CodesCol, OutcomeCol, DetailCol, ColumnCount };

    explicit ActionLog(QObject* parent = nullptr);
    ~ActionLog() override;

    // The folder of the file; empty (the default) is the console's data folder.
    void setFolder(const QString& folder);
    QString filePath() const;
    void setRotation(qint64 maxBytes, int keptFiles);

    // The supervisor named in the records from now on.
    void setSupervisor(const QString& supervisor) { m_supervisor = supervisor; }
    QString supervisor() const;

    // Stamps the record (sequence, time, supervisor when it has none), keeps
    // it, shows it and writes it.
    void record(Actions::Record record) override;
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    const std::deque<Actions::Record>& records() const { return m_records; }
    // The newest record; null when there is none.
    const Actions::Record* newest() const { return m_records.empty() ? nullptr : &m_records.back(); }

    // The view: captions in row 0, one row per record.
    GridModel& grid() { return m_grid; }
    const GridModel& grid() const { return m_grid; }
    // The captions again (a change of language).
    void loadCaptions();
    // A click on a caption: sorted by that column, descending first, each
    // further click on the same column the other way. Rows with equal texts
    // follow their order of recording the same way (newest first when
    // descending).
    void sortBy(int col);
    int sortColumn() const { return m_sortCol; }
    bool sortAscending() const { return m_ascending; }

    // Lines that could not be written yet; whether a failure is being reported.
    int unwrittenLines() const { return int(m_unwritten.size()); }
    bool failing() const { return m_failing; }

signals:
    void recorded(const Actions::Record& record);
    // The first failure of a run of failures: the text for the System Error Log.
    void writeFailed(const QString& text);

private:
    bool writeLines();
    bool rotateIfNeeded(qint64 incoming);
    void fillRow(int row, const Actions::Record& record);
    void refill();
    bool lessThan(const Actions::Record& a, const Actions::Record& b) const;

    QString m_folder;
    QString m_supervisor;
    std::function<QDateTime()> m_now;
    qint64 m_maxBytes = DefaultMaxBytes;
    int m_keptFiles = DefaultKeptFiles;
    qint64 m_sequence = 0;
    std::deque<Actions::Record> m_records;
    std::deque<QByteArray> m_unwritten;
    QFile m_file;
    qint64 m_fileSize = 0;  // of the open file
    bool m_failing = false;
    GridModel m_grid;
    int m_sortCol = TimeCol;
    bool m_ascending = false;
};
