/*
 * Keeps the minute figures of campaigns in an SQLite file, one row per campaign and hour, and
 * reads them back into a TrendHistory. open() comes first: it checks the file or creates it, and
 * moves one it cannot use out of the way. load() then decodes recent rows into the history, while
 * save(), called directly or through saveIfDue(), encodes the closed minutes hour by hour. They
 * share a named Qt SQL connection, looked up again where it is needed, and m_savedThrough, the
 * last minute already written. Until open() succeeds, loading and saving do nothing.
 */
#include "TrendStore.h"

#include "base/SettingsTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <cmath>

namespace {

constexpr int MinutesPerRow = 60;
// One version byte, then 61 bytes per figure: its exponent and 60 minutes. Figure 2 therefore has
// its exponent at 1 + 2 * 61 = 123 and its minutes at 124 to 183. encodeHour and decodeHour must
// agree on this, and a row of any other length is refused.
constexpr int RowBytes = 1 + TrendHistory::FigureCount * (1 + MinutesPerRow);

// An hour of one campaign as its row's bytes: the format version, then per
// figure the exponent of its step (the figure's unit times 2^exponent) and
// 60 bytes, 255 where a minute has no value.
QByteArray encodeHour(const std::array<TrendHistory::Values, MinutesPerRow>& minutes)
{
    QByteArray data(RowBytes, char(TrendHistory::GapByte));
    data[0] = char(TrendStore::FormatVersion);
    for (int f = 0; f < TrendHistory::FigureCount; ++f) {
        const double unit = TrendHistory::unit(TrendHistory::Figure(f));
        double largest = 0;
        for (const auto& v : minutes) {
            if (!TrendHistory::isGap(v[size_t(f)]))
                largest = std::max(largest, v[size_t(f)]);
        }
        // The step doubles until the hour's largest value fits in a byte, so a quiet hour keeps
        // the finest step and a busy one loses precision. A largest value of 3 * MaxStep units
        // gets exponent 2: halved it is still 1.5 * MaxStep, quartered it fits.
        int exponent = 0;
        while (std::lround(largest / std::ldexp(unit, exponent)) > TrendHistory::MaxStep && exponent < 60)
            ++exponent;
        const int at = 1 + f * (1 + MinutesPerRow);
        data[at] = char(exponent);
        for (int m = 0; m < MinutesPerRow; ++m) {
            const double v = minutes[size_t(m)][size_t(f)];
            if (TrendHistory::isGap(v))
                continue;
            // Negative values are stored as 0. The cap at MaxStep matters when the exponent
            // stopped at 60 with the value still too large, which would otherwise wrap around in
            // the byte.
            data[at + 1 + m] = char(std::min<long>(std::lround(std::max(0.0, v) / std::ldexp(unit, exponent)),
                                                   TrendHistory::MaxStep));
        }
    }
    return data;
}

// The row's minutes back; false for a row that is not of this format.
bool decodeHour(const QByteArray& data, std::array<TrendHistory::Values, MinutesPerRow>& minutes)
{
    if (data.size() != RowBytes || quint8(data[0]) != TrendStore::FormatVersion)
        return false;
    for (int f = 0; f < TrendHistory::FigureCount; ++f) {
        const int at = 1 + f * (1 + MinutesPerRow);
        const int exponent = quint8(data[at]);
        // The encoder stops at 60, so a higher exponent cannot come from it. The array may be
        // partly filled by then; the caller must drop it on false.
        if (exponent > 60)
            return false;
        const double step = std::ldexp(TrendHistory::unit(TrendHistory::Figure(f)), exponent);
        for (int m = 0; m < MinutesPerRow; ++m) {
            const quint8 b = quint8(data[at + 1 + m]);
            // Values come back as multiples of the step, so they may differ from the saved ones by
            // up to half a step. Every cell is assigned, gaps included, which lets load() reuse
            // one array for all rows.
            minutes[size_t(m)][size_t(f)] = b == TrendHistory::GapByte ? TrendHistory::Gap : b * step;
        }
    }
    return true;
}

}  // namespace

TrendStore::TrendStore(QString path) : m_path(path.isEmpty() ? defaultPath() : std::move(path))
{
    // Qt SQL connection names are shared by the whole process, so each store takes its own number
    // and two stores never replace each other's connection.
    static std::atomic<int> serial{0};
    m_connection = QStringLiteral("trend-store-%1").arg(++serial);
}

TrendStore::~TrendStore()
{
    close();
}

QString TrendStore::defaultPath()
{
    return QDir(Settings::consoleFolder()).filePath(QStringLiteral("CampaignTrends.sqlite"));
}

void TrendStore::close()
{
    if (QSqlDatabase::contains(m_connection)) {
        {
            // The handle must be gone before removeDatabase, which expects no copy of the
            // connection in use; hence the inner block. The contains() test makes a repeated close
            // harmless.
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_open = false;
}

bool TrendStore::open(const QDateTime& now)
{
    close();
    m_setAside.clear();
    m_setAsideReason.clear();
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        m_error = QStringLiteral("the SQLite driver of Qt SQL is not installed");
        return false;
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // The first pass tries the file as it stands. If that fails and the file could be moved aside,
    // the second pass starts with a new one; a second failure is final.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The file is for its user alone; SQLite gives its journal the same mode.
        const auto privateMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (!QFileInfo::exists(m_path)) {
            // Created here, before SQLite opens it, so that it has the narrow mode from the start.
            // NewOnly leaves a file alone that appeared in the meantime.
            QFile created(m_path);
            if (created.open(QIODevice::WriteOnly | QIODevice::NewOnly, privateMode))
                created.close();
        } else if (QFileInfo(m_path).permissions() & ~(privateMode | QFileDevice::ReadUser | QFileDevice::WriteUser)) {
            QFile::setPermissions(m_path, privateMode);
        }
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
            db.setDatabaseName(m_path);
            if (!db.open()) {
                m_error = db.lastError().text();
            } else {
                QString reason;
                if (check(reason)) {
                    // A write a minute needs no flush to the disk at every
                    // commit: a crash loses at most the last minutes.
                    QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode = WAL"));
                    QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
                    m_open = true;
                    m_lastSave = now;
                    // Minutes before the opening count as saved, so the first save() does not
                    // rewrite rows that hold only older minutes.
                    m_savedThrough = TrendHistory::minuteOf(now) - 1;
                    return true;
                }
                m_error = reason;
            }
        }
        close();
        if (attempt == 0 && QFileInfo::exists(m_path)) {
            setAsideFile(m_error, now);
            if (QFileInfo::exists(m_path))
                return false;  // it could not be moved: nothing is written over it
        } else {
            return false;
        }
    }
    return false;
}

// Whether the open file is this console's trend file (an empty one becomes one).
bool TrendStore::check(QString& reason)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next()) {
        reason = q.lastError().text();
        return false;
    }
    if (q.value(0).toString() != QLatin1String("ok")) {
        reason = q.value(0).toString();
        return false;
    }
    if (!q.exec(QStringLiteral("PRAGMA application_id")) || !q.next()) {
        reason = q.lastError().text();
        return false;
    }
    const qint32 id = q.value(0).toInt();
    // Zero is SQLite's default application id, so it also fits another program's database. Only a
    // file without any schema entry is taken over.
    if (id == 0) {
        // A new file: nothing in it yet.
        if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next()) {
            reason = q.lastError().text();
            return false;
        }
        if (q.value(0).toInt() != 0) {
            reason = QStringLiteral("not a trend file of the console");
            return false;
        }
        if (!create()) {
            reason = db.lastError().text();
            return false;
        }
        return true;
    }
    if (id != ApplicationId) {
        reason = QStringLiteral("not a trend file of the console");
        return false;
    }
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next() || q.value(0).toInt() != FormatVersion) {
        reason = QStringLiteral("another format of trend file");
        return false;
    }
    // Fails when the table or one of its columns is missing, even though the ids match; an empty
    // table passes.
    if (!q.exec(QStringLiteral("SELECT campaign, hour, data FROM hours LIMIT 1"))) {
        reason = q.lastError().text();
        return false;
    }
    return true;
}

bool TrendStore::create()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    // The id is set after the table and index, so a creation cut short before it leaves id 0 with
    // a schema, which check() refuses. The primary key is what the upsert in save() conflicts on;
    // the second index serves the selections by hour alone.
    return q.exec(QStringLiteral("CREATE TABLE hours (campaign INTEGER NOT NULL, hour INTEGER NOT NULL, "
                                 "data BLOB NOT NULL, PRIMARY KEY (campaign, hour))"))
        && q.exec(QStringLiteral("CREATE INDEX hours_by_hour ON hours (hour)"))
        && q.exec(QStringLiteral("PRAGMA application_id = %1").arg(ApplicationId))
        && q.exec(QStringLiteral("PRAGMA user_version = %1").arg(FormatVersion));
}

void TrendStore::setAsideFile(const QString& reason, const QDateTime& now)
{
    const QString target = m_path + QStringLiteral(".set-aside-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = target;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = target + QStringLiteral("-%1").arg(n);
    if (!QFile::rename(m_path, name))
        return;
    // Its journal goes with it.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        // A journal left at the old path could be taken by SQLite for that of the new file created
        // there.
        const QString side = m_path + QLatin1String(suffix);
        if (QFileInfo::exists(side))
            QFile::rename(side, name + QLatin1String(suffix));
    }
    m_setAside = name;
    m_setAsideReason = reason;
}

int TrendStore::load(TrendHistory& history, const QDateTime& now)
{
    if (!m_open)
        return 0;
    const qint64 current = TrendHistory::minuteOf(now);
    const qint64 firstHour = (current - TrendHistory::MinuteSlots) / MinutesPerRow;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT campaign, hour, data FROM hours WHERE hour >= ? ORDER BY campaign, hour"));
    q.addBindValue(firstHour);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return 0;
    }
    int read = 0;
    std::array<TrendHistory::Values, MinutesPerRow> minutes;
    while (q.next()) {
        const qint32 campaign = q.value(0).toInt();
        const qint64 hour = q.value(1).toLongLong();
        if (!decodeHour(q.value(2).toByteArray(), minutes))
            continue;  // a row of another format is not trusted
        for (int m = 0; m < MinutesPerRow; ++m) {
            const auto& v = minutes[size_t(m)];
            if (std::all_of(v.begin(), v.end(), [](double x) { return TrendHistory::isGap(x); }))
                continue;
            // Undoes the split made in save(): hour 20, minute 35 is minute 20 * 60 + 35 = 1235.
            // The count returned is per campaign and minute.
            history.restoreMinute(campaign, hour * MinutesPerRow + m, v, current);
            ++read;
        }
    }
    return read;
}

bool TrendStore::saveIfDue(const TrendHistory& history, const QDateTime& now)
{
    if (!m_open || (m_lastSave.isValid() && m_lastSave.secsTo(now) < SaveSeconds))
        return false;
    return save(history, now);
}

bool TrendStore::save(const TrendHistory& history, const QDateTime& now)
{
    if (!m_open)
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // With m_savedThrough at 1234, from is 1235 and fromHour 20, so reading starts at minute 1200.
    // The upsert replaces the whole row, so minutes 1200 to 1234 must be in the history again or
    // they turn into gaps.
    const qint64 from = m_savedThrough + 1;
    const qint64 fromHour = from / MinutesPerRow;
    qint64 through = m_savedThrough;
    db.transaction();
    QSqlQuery q(db);
    // A row of the hour is changed in place, once inserted.
    q.prepare(QStringLiteral("INSERT INTO hours (campaign, hour, data) VALUES (?, ?, ?) "
                             "ON CONFLICT (campaign, hour) DO UPDATE SET data = excluded.data"));
    bool ok = true;
    for (const qint32 campaign : history.campaigns()) {
        // Whole hours: a row is written with every minute it has so far.
        const auto closed = history.closedMinutes(campaign, fromHour * MinutesPerRow);
        qsizetype i = 0;
        while (i < closed.size()) {
            const qint64 hour = closed[i].first / MinutesPerRow;
            std::array<TrendHistory::Values, MinutesPerRow> minutes;
            for (auto& v : minutes)
                v.fill(TrendHistory::Gap);
            bool fresh = false;
            // Gathers one hour's run of minutes. This relies on closedMinutes keeping an hour's
            // minutes together: a second run for the same hour would overwrite the first. Hours
            // without a minute from the new range are skipped below.
            for (; i < closed.size() && closed[i].first / MinutesPerRow == hour; ++i) {
                minutes[size_t(closed[i].first % MinutesPerRow)] = closed[i].second;
                fresh = fresh || closed[i].first >= from;
                through = std::max(through, closed[i].first);
            }
            if (!fresh)
                continue;
            q.addBindValue(campaign);
            q.addBindValue(hour);
            q.addBindValue(encodeHour(minutes));
            if (!q.exec()) {
                ok = false;
                m_error = q.lastError().text();
            }
        }
    }
    // Hours older than a day go, once an hour.
    const qint64 oldest = (TrendHistory::minuteOf(now) - TrendHistory::MinuteSlots) / MinutesPerRow - 1;
    if (oldest != m_prunedBelow) {
        QSqlQuery prune(db);
        prune.prepare(QStringLiteral("DELETE FROM hours WHERE hour < ?"));
        prune.addBindValue(oldest);
        ok = prune.exec() && ok;
        m_prunedBelow = oldest;
    }
    ok = db.commit() && ok;
    m_lastSave = now;
    // After a failure the mark stays, so the next save covers the same minutes again; the upsert
    // makes repeating rows harmless. m_lastSave moves either way, so saveIfDue() waits its full
    // interval before that retry.
    if (ok)
        m_savedThrough = through;
    return ok;
}
