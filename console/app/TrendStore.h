#pragma once

#include "state/TrendHistory.h"

#include <QDateTime>
#include <QString>

// The campaigns' trends of the day kept across a restart of the console (the
// KeepTrend setting): the minute buckets of the last 24 hours in an SQLite
// file of the console folder, through Qt SQL. One row per campaign and hour
// holds the hour's 60 minutes of every figure, a byte each as the history
// keeps them (TrendHistory), so a day of 2,000 campaigns is some 26 MB.
//
// The file is written at most once a minute (saveIfDue), with the minutes
// closed since the last write. A file that is damaged, or is not this
// console's (another application's database, another format), is set aside
// under a new name, never read or written, and a new file is begun; without
// the SQLite driver nothing is kept and nothing else changes.
class TrendStore
{
public:
    static constexpr int SaveSeconds = 60;
    static constexpr int FormatVersion = 1;
    static constexpr qint32 ApplicationId = 0x4D54524E;  // "MTRN"

    // The file: `path`, or the console folder's when empty.
    explicit TrendStore(QString path = {});
    ~TrendStore();
    TrendStore(const TrendStore&) = delete;
    TrendStore& operator=(const TrendStore&) = delete;

    static QString defaultPath();
    const QString& path() const { return m_path; }

    // Opens the file, creating it. A file that cannot be trusted is set aside
    // first (setAside() names where it went and why). False when no file can
    // be kept (no driver, a folder that cannot be written): the store stays
    // closed and every other call does nothing.
    bool open(const QDateTime& now);
    bool isOpen() const { return m_open; }
    const QString& error() const { return m_error; }
    // The file set aside at open, and why; empty when none was.
    const QString& setAside() const { return m_setAside; }
    const QString& setAsideReason() const { return m_setAsideReason; }

    // Reads the last 24 hours into `history` (before its first tick).
    // Returns the minutes read.
    int load(TrendHistory& history, const QDateTime& now);

    // Writes the minutes closed since the last write when SaveSeconds have
    // passed since it; save() writes them at once (the console closes).
    bool saveIfDue(const TrendHistory& history, const QDateTime& now);
    bool save(const TrendHistory& history, const QDateTime& now);
    const QDateTime& lastSave() const { return m_lastSave; }

    void close();

private:
    bool check(QString& reason);
    bool create();
    void setAsideFile(const QString& reason, const QDateTime& now);

    QString m_path;
    QString m_connection;
    bool m_open = false;
    QString m_error;
    QString m_setAside;
    QString m_setAsideReason;
    QDateTime m_lastSave;
    qint64 m_savedThrough = -1;  // the last minute written
    qint64 m_prunedBelow = -1;   // the hours before this one are gone
};
