#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <functional>
#include <optional>

class Clock;

// The trace file: an optional record of what the console does, for diagnosis.
// When the trace is on, every line is appended to
// <console folder>/QZTrace_SV_<yymmdd>_<server>.txt, the file being opened and
// closed for each line. The date is that of the first line of the run and the
// name does not change afterwards, not even at midnight. A line is the time
// "hh:nn:ss", a point and the hundredths of the second, two blanks and the
// text.
//
// A write that fails (a full disk, a folder that went away) leaves no cut
// line behind: what it wrote is taken back. The first failure of the run is
// told once through the failure handler (the System Error Log), and the
// trace stops: lines are counted, not written, and every RetrySeconds a line
// tries the file again. When it can be written again, a line says how many
// lines were lost and since when, and the trace goes on. The setting itself
// is not changed.
//
// Lines must never carry a password or the SubSystem PIN: write mask(secret)
// in their place.
class Trace
{
public:
    // How long a trace stopped by a failure waits before it tries again.
    static constexpr int RetrySeconds = 10;
    // Receives the one message of a run that says the trace stopped.
    using FailureHandler = std::function<void(const QString& text)>;

    // The process-wide trace used by trace().
    static Trace& instance();

    // Switches, from the settings LogToQZLogger and LogWinSock.
    void setEnabled(bool on) { m_enabled = on; }
    void setSocketTrace(bool on) { m_socketTrace = on; }
    // The server setting that names the file; when none is given, BCServer is
    // read from the settings store at the first line.
    void setServer(const QString& server) { m_server = server; }
    // Reads LogToQZLogger, LogWinSock and BCServer from the settings store.
    void loadSettings();

    // Where the file goes (default: the console's own folder) and the clock
    // that stamps the lines (default: the shared clock).
    void setFolder(const QString& folder) { m_folder = folder; }
    void setClock(Clock* clock) { m_clock = clock; }

    void setFailureHandler(FailureHandler handler) { m_onFailure = std::move(handler); }

    // Whether lines are written: the trace is on and not stopped by a failure.
    bool isOn() const { return m_enabled && !m_stopped; }
    bool socketTraceOn() const { return m_enabled && m_socketTrace; }
    // Stopped by a failure, waiting for the file to take lines again.
    bool isStopped() const { return m_enabled && m_stopped; }
    // Lines not written since the trace stopped.
    int lostLines() const { return m_lost; }

    // Appends one line when the trace is on; does nothing otherwise.
    void write(const QString& text)
    {
        if (m_enabled)
            writeLine(text.toUtf8());
    }
    // Trace of one socket read: "Info [frmControl][qzlLinkwell1_DataArrival] ",
    // the length as at least five digits, "," and the bytes as received.
    void writeSocketRead(const QByteArray& data);

    // The file of this run; empty until the first line.
    QString path() const { return m_path; }
    int failureCount() const { return m_failures; }

    // Starts a new run: forgets the file name and the failures.
    void reset();

    // The file name for a first line written on `date` with that server
    // setting. Characters that could leave the folder or break the name
    // (separators, ":", "*", "?", quotes, "<", ">", "|", blanks and control
    // characters) become "_", and the server part is cut to 100 characters.
    static QString fileName(const QDate& date, const QString& server);
    // One line as written to the file, without its line break.
    static QByteArray formatLine(const QTime& time, const QByteArray& text);
    // What a line shows in place of a secret.
    static QString mask(const QString& secret);

private:
    void writeLine(const QByteArray& text);
    bool append(const QByteArray& lines, QString* reason);

    bool m_enabled = false;
    bool m_socketTrace = false;
    std::optional<QString> m_server;
    QString m_folder;
    Clock* m_clock = nullptr;
    QString m_path;
    int m_failures = 0;
    bool m_stopped = false;
    bool m_told = false;
    int m_lost = 0;
    QDateTime m_lostSince;
    QDateTime m_lastTry;
    FailureHandler m_onFailure;
};

// Writes a line to the process-wide trace when it is on.
inline void trace(const QString& text)
{
    Trace::instance().write(text);
}
