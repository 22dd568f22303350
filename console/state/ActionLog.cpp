/*
 * Turns each supervisor command into a line of JSON for the log file and a row of the grid.
 * ActionLog::record stamps the entry, queues its line in m_unwritten, lets writeLines empty that
 * queue into m_file, and only then keeps the entry in m_records, updates the grid and emits
 * recorded. The queue, the open file and m_fileSize belong together: writeLines and rotateIfNeeded
 * both rely on m_fileSize matching the file while it is open. File lines use fixed keys, while the
 * grid and status texts come from the string table, so loadCaptions has to run again after a
 * change of language.
 */
#include "ActionLog.h"

#include "base/Settings.h"
#include "base/SettingsTable.h"
#include "base/Texts.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <algorithm>

namespace Actions {

namespace {

// Indexed by the value of Command, so the order must be that of the enum; a key out of place would
// put the wrong command in the file without any error.
constexpr const char* CommandKeys[CommandCount] = {
    "Start", "Pause", "Stop", "LoadCampaign", "UnloadCampaign", "LinkChild", "ResetStats", "FlashBuffer",
    "SaveParameters", "ResetDial", "TempDialRecord", "DoNotCall", "LogOn", "LogOff", "ForceAgentDown",
    "KillAgentConnection", "Terminate", "ResetIvr", "ResetAllIvrs", "RefreshIvrLists", "RefreshIvrs",
    "DialRefresh", "DialRefreshAll", "TimeZone", "CallbackFix", "CallbackChangeAgent", "CallbackMakePublic",
    "CallbackPostpone", "CallbackDelete", "CallbackRetry", "SaveSettings", "SaveWarnings",
};
// The number of a command's text is this plus its enum value: Start is 7350, Terminate (16) is
// 7366 and SaveWarnings (31) is 7381. A command inserted in the middle shifts all the texts after
// it.
constexpr int CommandTextFirst = 7350;

constexpr const char* KindKeys[] = {"", "campaign", "agent", "call", "callback", "ivr", "phone", "settings", "warnings"};
// The last kind, Warnings (8), gives 7347, just below LineText. A further kind would collide with
// 7348.
constexpr int KindTextFirst = 7339;  // TargetKind::Campaign is 7340
constexpr int LineText = 7348;

constexpr const char* OutcomeKeys[] = {"succeeded", "sent", "rejected", "refused", "failed", "no answer"};

// The seven columns take 7303 to 7309, and outcomeText starts at 7310, so an eighth caption does
// not fit in this run of numbers.
constexpr int CaptionFirst = 7303;

}  // namespace

QString key(Command command)
{
    return QLatin1String(CommandKeys[int(command)]);
}

QString name(Command command)
{
    return text(CommandTextFirst + int(command));
}

QString key(TargetKind kind)
{
    return QLatin1String(KindKeys[int(kind)]);
}

QString key(Outcome outcome)
{
    return QLatin1String(OutcomeKeys[int(outcome)]);
}

// Takes the first of the three environment variables that is not blank after trimming.
QString machineUser()
{
    for (const char* name : {"USER", "LOGNAME", "USERNAME"}) {
        const QString user = qEnvironmentVariable(name).trimmed();
        if (!user.isEmpty())
            return user;
    }
    return QStringLiteral("unknown");
}

QJsonObject Record::toJson() const
{
    QJsonObject o;
    // The offset written out, whatever zone the date-time carries.
    const QDateTime stamped = time.toOffsetFromUtc(time.offsetFromUtc());
    o.insert(QLatin1String("time"), stamped.toString(Qt::ISODateWithMs));
    // Read from time and not from stamped: a date-time with a fixed offset would give only that
    // offset, such as "UTC+01:00", in place of the zone's abbreviation.
    const QString abbreviation = zone.isEmpty() ? time.timeZoneAbbreviation() : zone;
    if (!abbreviation.isEmpty())
        o.insert(QLatin1String("zone"), abbreviation);
    o.insert(QLatin1String("supervisor"), supervisor);
    o.insert(QLatin1String("command"), key(command));
    if (target.kind != TargetKind::None) {
        QJsonObject t;
        t.insert(QLatin1String("kind"), key(target.kind));
        if (!target.id.isEmpty())
            t.insert(QLatin1String("id"), target.id);
        if (!target.name.isEmpty())
            t.insert(QLatin1String("name"), target.name);
        if (!target.line.isEmpty())
            t.insert(QLatin1String("line"), target.line);
        if (!target.campaign.isEmpty())
            t.insert(QLatin1String("campaign"), target.campaign);
        o.insert(QLatin1String("target"), t);
    }
    // Unlike the optional members, codes is written even when there are none, as an empty array.
    QJsonArray c;
    for (int code : codes)
        c.append(code);
    o.insert(QLatin1String("codes"), c);
    o.insert(QLatin1String("outcome"), key(outcome));
    if (!detail.isEmpty())
        o.insert(QLatin1String("detail"), detail);
    if (!changes.isEmpty()) {
        QJsonArray list;
        for (const Change& change : changes)
            list.append(QJsonObject{{QLatin1String("field"), change.field},
                                    {QLatin1String("before"), change.before},
                                    {QLatin1String("after"), change.after}});
        o.insert(QLatin1String("changes"), list);
    }
    return o;
}

QByteArray Record::toLine() const
{
    // JSON escapes line breaks inside strings, so a detail of several lines still takes one line
    // of the file.
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact) + '\n';
}

QString Record::timeText() const
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + (zone.isEmpty() ? time.timeZoneAbbreviation() : zone);
}

QString Record::targetText() const
{
    return describe(target);
}

// Appends only the parts that are set, in the order ID, line, name, campaign. The kind's text
// comes first and is there even when all the others are empty.
QString describe(const Target& target)
{
    if (target.kind == TargetKind::None)
        return {};
    QString t = text(KindTextFirst + int(target.kind));
    if (!target.id.isEmpty())
        t += QLatin1Char(' ') + target.id;
    if (!target.line.isEmpty())
        t += QStringLiteral(", ") + text(LineText) + QLatin1Char(' ') + target.line;
    if (!target.name.isEmpty())
        t += QStringLiteral(" (") + target.name + QLatin1Char(')');
    if (!target.campaign.isEmpty())
        t += QStringLiteral(", ") + target.campaign;
    return t;
}

QString Record::codesText() const
{
    QStringList list;
    for (int code : codes)
        list << QString::number(code);
    return list.join(QStringLiteral(", "));
}

QString Record::outcomeText() const
{
    switch (outcome) {
    case Outcome::Succeeded: return text(7310);
    case Outcome::Sent: return text(7311);
    case Outcome::Rejected: return text(7312).arg(detail);
    // A refusal may come without the text of a rule; it then uses a text of its own, so that no
    // empty place is shown.
    case Outcome::Refused: return detail.isEmpty() ? text(7316) : text(7313).arg(detail);
    case Outcome::Failed: return text(7314).arg(detail);
    case Outcome::NoAnswer: return text(7315);
    }
    return {};
}

QString Record::detailText() const
{
    QStringList parts;
    for (const Change& change : changes)
        parts << change.field + QStringLiteral(": ") + change.before + QStringLiteral(" -> ") + change.after;
    QString shown = parts.join(QStringLiteral("; "));
    // The rule, the error or the result already reads in the outcome.
    if (outcome == Outcome::Succeeded || outcome == Outcome::Sent) {
        // The detail goes before the changes, for example "0; Pacing: 100 -> 120" for the detail
        // "0" and one change.
        if (!detail.isEmpty())
            shown = shown.isEmpty() ? detail : detail + QStringLiteral("; ") + shown;
    }
    return shown;
}

QString Record::statusText() const
{
    const QString what = targetText();
    return name(command) + (what.isEmpty() ? QString() : QStringLiteral(" - ") + what) + QStringLiteral(": ")
           + outcomeText();
}

}  // namespace Actions

using namespace Actions;

ActionLog::ActionLog(QObject* parent) : QObject(parent), m_grid(1, ColumnCount, 1)
{
    // The default clock; setClock replaces it. It is asked only for records that arrive without a
    // valid time.
    m_now = [] { return QDateTime::currentDateTime(); };
    loadCaptions();
    for (int c = 0; c < ColumnCount; ++c)
        m_grid.setColAlign(c, GridModel::Align::Left);
    m_grid.setColWidth(TimeCol, 2600);
    m_grid.setColWidth(SupervisorCol, 1300);
    m_grid.setColWidth(CommandCol, 2000);
    m_grid.setColWidth(TargetCol, 3600);
    m_grid.setColWidth(CodesCol, 1100);
    m_grid.setColWidth(OutcomeCol, 2600);
    m_grid.setColWidth(DetailCol, 4000);
}

ActionLog::~ActionLog() = default;

void ActionLog::loadCaptions()
{
    for (int c = 0; c < ColumnCount; ++c)
        m_grid.setText(0, c, text(CaptionFirst + c));
    // Command names and outcomes are texts of the language too.
    refill();
}

// Closing the file is what makes the change take effect: writeLines works out the path again only
// when the file is closed. Lines still waiting in m_unwritten go to the new folder.
void ActionLog::setFolder(const QString& folder)
{
    if (folder == m_folder)
        return;
    m_file.close();
    m_folder = folder;
}

QString ActionLog::filePath() const
{
    return QDir(m_folder.isEmpty() ? Settings::consoleFolder() : m_folder).filePath(QLatin1String(FileName));
}

void ActionLog::setRotation(qint64 maxBytes, int keptFiles)
{
    // With a limit of 1 byte each record gets a file of its own. With one kept file, a full file
    // is deleted instead of renamed.
    m_maxBytes = std::max<qint64>(1, maxBytes);
    m_keptFiles = std::max(1, keptFiles);
}

QString ActionLog::supervisor() const
{
    return m_supervisor.isEmpty() ? machineUser() : m_supervisor;
}

void ActionLog::record(Record record)
{
    // The sequence, not the time, decides the order of records, so a system clock set back does
    // not disturb the view.
    record.sequence = ++m_sequence;
    if (!record.time.isValid())
        record.time = m_now();
    // The zone is looked up once (each look-up reads the system's zone).
    if (record.zone.isEmpty())
        record.zone = record.time.timeZoneAbbreviation();
    if (record.supervisor.isEmpty())
        record.supervisor = supervisor();

    // The line is made before the record is moved into m_records below. At the limit the oldest
    // waiting lines are given up and never reach the file.
    m_unwritten.push_back(record.toLine());
    while (int(m_unwritten.size()) > UnwrittenLimit)
        m_unwritten.pop_front();
    // The result is not needed here: a failure is announced by writeFailed, and the lines stay
    // queued for the next record.
    writeLines();

    m_records.push_back(std::move(record));
    int dropped = 0;
    while (int(m_records.size()) > MemoryLimit) {
        m_records.pop_front();
        ++dropped;
    }
    const Record& added = m_records.back();
    // In this order the new record belongs in the first row, so one row is inserted and no sorting
    // is needed. With 5000 records held, the 5001st drops one from memory and one row from the
    // bottom.
    if (m_sortCol == TimeCol && !m_ascending) {
        // Newest first: the new row goes on top, the oldest leave the bottom.
        for (; dropped > 0 && m_grid.Rows() > m_grid.FixedRows(); --dropped)
            m_grid.removeRow(m_grid.Rows() - 1);
        const int row = m_grid.insertRow(m_grid.FixedRows());
        fillRow(row, added);
    } else {
        // In another order the place of the new row depends on its texts, and the rows of dropped
        // records may be anywhere, so the grid is rebuilt.
        refill();
    }
    emit recorded(added);
}

bool ActionLog::writeLines()
{
    if (m_unwritten.empty())
        return true;
    QString error;
    qint64 pending = 0;
    for (const QByteArray& line : m_unwritten)
        pending += line.size();
    // Makes room for the whole queue at once: with a limit of 100, a file of 60 and 50 bytes
    // waiting, 110 is too much and the file is rotated first. A rotation leaves the new file open,
    // so the branch that opens it is then skipped.
    if (!rotateIfNeeded(std::min(pending, m_maxBytes))) {
        error = m_file.errorString();
    } else if (!m_file.isOpen()) {
        const QString path = filePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        m_file.setFileName(path);
        // Created for the owner alone; only ever appended to.
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append,
                         QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            error = m_file.errorString();
        // Appending continues a file from an earlier run, so counting starts at its present size.
        m_fileSize = m_file.isOpen() ? m_file.size() : 0;
    }
    while (error.isEmpty() && !m_unwritten.empty()) {
        const QByteArray& line = m_unwritten.front();
        // A long queue can fill the file again, so each line is checked too. An empty file takes a
        // line of any length; otherwise a line longer than the limit could never be written.
        if (m_fileSize > 0 && m_fileSize + line.size() > m_maxBytes) {
            if (!rotateIfNeeded(line.size())) {
                error = m_file.errorString();
                break;
            }
            if (!m_file.isOpen() && !m_file.open(QIODevice::WriteOnly | QIODevice::Append,
                                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
                error = m_file.errorString();
                break;
            }
            m_fileSize = m_file.size();
        }
        // The flush brings a full disk to light at this line and not at a later one. A line leaves
        // the queue only after both calls succeed.
        if (m_file.write(line) != line.size() || !m_file.flush()) {
            error = m_file.errorString();
            // A part of the line may be on disk; the next write starts a fresh line.
            m_file.close();
            break;
        }
        m_fileSize += line.size();
        m_unwritten.pop_front();
    }
    if (error.isEmpty()) {
        m_failing = false;
        return true;
    }
    // The flag is set before the signal, so a slot that records another action while the file
    // still fails does not cause a second report. The next success clears it.
    if (!m_failing) {
        m_failing = true;
        emit writeFailed(text(7330).arg(QDir::toNativeSeparators(filePath()), error));
    }
    return false;
}

bool ActionLog::rotateIfNeeded(qint64 incoming)
{
    // The size of a closed file is read from disk; a missing file counts as 0 and is not rotated.
    const qint64 size = m_file.isOpen() ? m_fileSize : QFileInfo(filePath()).size();
    if (size == 0 || size + incoming <= m_maxBytes)
        return true;
    const QString path = filePath();
    if (!QFileInfo(path).isFile())
        return true;  // a device or a pipe is not rotated
    // Closed before the rename: an open handle would go on writing to the renamed file, and
    // Windows may refuse to rename a file in use.
    m_file.close();
    const auto rotated = [&](int n) {
        QString name = path;
        name.chop(int(qstrlen(".jsonl")));
        return name + QLatin1Char('.') + QString::number(n) + QStringLiteral(".jsonl");
    };
    // With five files kept, .4 is removed, then 3 becomes 4, 2 becomes 3 and 1 becomes 2, and the
    // current file becomes .1. The highest number goes first because QFile::rename does not
    // overwrite an existing file.
    QFile::remove(rotated(m_keptFiles - 1));
    for (int n = m_keptFiles - 2; n >= 1; --n)
        if (QFile::exists(rotated(n)))
            QFile::rename(rotated(n), rotated(n + 1));
    if (m_keptFiles > 1 ? !QFile::rename(path, rotated(1)) : !QFile::remove(path)) {
        m_file.setFileName(path);
        return false;
    }
    m_file.setFileName(path);
    const bool opened =
        m_file.open(QIODevice::WriteOnly | QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_fileSize = opened ? m_file.size() : 0;
    return opened;
}

void ActionLog::fillRow(int row, const Record& record)
{
    m_grid.setText(row, TimeCol, record.timeText());
    m_grid.setText(row, SupervisorCol, record.supervisor);
    m_grid.setText(row, CommandCol, name(record.command));
    m_grid.setText(row, TargetCol, record.targetText());
    m_grid.setText(row, CodesCol, record.codesText());
    m_grid.setText(row, OutcomeCol, record.outcomeText());
    m_grid.setText(row, DetailCol, record.detailText());
}

// Compares the texts as shown, so codes sort as text and "100" comes before "44". Equal texts, and
// the time column as a whole, fall back to the sequence.
bool ActionLog::lessThan(const Record& a, const Record& b) const
{
    if (m_sortCol != TimeCol) {
        QString ta, tb;
        switch (m_sortCol) {
        case SupervisorCol: ta = a.supervisor, tb = b.supervisor; break;
        case CommandCol: ta = name(a.command), tb = name(b.command); break;
        case TargetCol: ta = a.targetText(), tb = b.targetText(); break;
        case CodesCol: ta = a.codesText(), tb = b.codesText(); break;
        case OutcomeCol: ta = a.outcomeText(), tb = b.outcomeText(); break;
        default: ta = a.detailText(), tb = b.detailText(); break;
        }
        const int c = QString::localeAwareCompare(ta, tb);
        if (c != 0)
            return c < 0;
    }
    return a.sequence < b.sequence;
}

// Sorts pointers and leaves m_records in order of recording, which the removal of the oldest and
// newest() depend on. Descending swaps the arguments instead of negating the result: a negated
// comparison would be true for equal records, which std::stable_sort does not allow.
void ActionLog::refill()
{
    std::vector<const Record*> order;
    order.reserve(m_records.size());
    for (const Record& r : m_records)
        order.push_back(&r);
    std::stable_sort(order.begin(), order.end(), [this](const Record* a, const Record* b) {
        return m_ascending ? lessThan(*a, *b) : lessThan(*b, *a);
    });
    RedrawGuard guard(m_grid);
    m_grid.setRows(m_grid.FixedRows() + int(order.size()));
    for (size_t i = 0; i < order.size(); ++i)
        fillRow(m_grid.FixedRows() + int(i), *order[i]);
}

// A column out of range is ignored. The view starts on the time column in descending order, so the
// first click on that caption turns it ascending.
void ActionLog::sortBy(int col)
{
    if (col < 0 || col >= ColumnCount)
        return;
    if (col == m_sortCol)
        m_ascending = !m_ascending;
    else {
        m_sortCol = col;
        m_ascending = false;
    }
    refill();
}
