#pragma once

// broadcaster-sim as a program of its own with its control channel: started
// on a free port with --control, told what to do line by line on its stdin,
// each command waited for until the simulator answers it.
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <functional>

// Runs the event loop until done() holds or the time is up; false then.
inline bool runEventsUntil(const std::function<bool()>& done, qint64 timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

class ControlledSim
{
public:
    ~ControlledSim()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(10000);
    }

    // Starts the simulator with these options; false with the reason in
    // error() when it did not report its port.
    bool start(const QString& program, const QStringList& options)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--control")} +
                                     options);
        const QString first = readLine(30000);
        const auto m = QRegularExpression(QStringLiteral("^listening on (\\d+)$")).match(first);
        if (!m.hasMatch()) {
            m_error = QStringLiteral("broadcaster-sim did not start: '%1' %2").arg(first, m_process.errorString());
            return false;
        }
        m_port = quint16(m.captured(1).toUInt());
        return true;
    }

    // Sends one control command and returns the simulator's answer (empty
    // when none came within the time).
    QString send(const QString& command, int timeoutMs = 30000)
    {
        m_process.write(command.toUtf8() + '\n');
        return readLine(timeoutMs);
    }
    // As send(), true when the answer starts with "ok".
    bool command(const QString& command)
    {
        const QString answer = send(command);
        if (!answer.startsWith(QLatin1String("ok")))
            m_error = QStringLiteral("'%1' was answered '%2'").arg(command, answer);
        return answer.startsWith(QLatin1String("ok"));
    }

    bool running() const { return m_process.state() == QProcess::Running; }
    qint64 pid() const { return m_process.processId(); }
    quint16 port() const { return m_port; }
    const QString& error() const { return m_error; }

private:
    // The next line of stdout; the event loop runs while it waits, so the
    // console in the same process goes on.
    QString readLine(int timeoutMs)
    {
        runEventsUntil([this] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; },
                       timeoutMs);
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};
