#pragma once

// broadcaster-sim started as a program on a free port for one test, stopped
// when the test ends; and a relay that can spoil the connections it carries
// (a server that stops answering, answers late, or closes mid-frame).
#include "FrameBuilder.h"
#include "TestEnv.h"

#include <QHash>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>
#include <utility>
#include <vector>

class SimProcess
{
public:
    ~SimProcess() { stop(); }

    // Starts the simulator with these options; false (with the reason in
    // error()) when it did not report its port.
    bool start(const QStringList& options)
    {
        const QString program = testenv::simulatorPath();
        if (program.isEmpty()) {
            m_error = QStringLiteral("broadcaster-sim is not built");
            return false;
        }
        m_process.setProgram(program);
        m_process.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--quiet")} +
                               options);
        m_process.start();
        if (!m_process.waitForStarted(10000)) {
            m_error = m_process.errorString();
            return false;
        }
        QByteArray out;
        const bool ok = QTest::qWaitFor(
            [&] {
                out += m_process.readAllStandardOutput();
                return out.contains('\n') || m_process.state() == QProcess::NotRunning;
            },
            15000);
        const auto m = QRegularExpression(QStringLiteral("listening on (\\d+)")).match(QString::fromLatin1(out));
        if (!ok || !m.hasMatch()) {
            m_error = QStringLiteral("no port: ") + QString::fromLatin1(out + m_process.readAllStandardError());
            return false;
        }
        m_port = quint16(m.captured(1).toUInt());
        m_out = out.mid(out.indexOf('\n') + 1);
        return true;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(10000);
    }

    quint16 port() const { return m_port; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    const QString& error() const { return m_error; }

    // One command of the control channel (the simulator started with
    // --control): its answer line ("ok ..." or "error: ..."), empty when
    // none came.
    QString control(const QString& line)
    {
        m_process.write(line.toUtf8() + '\n');
        m_process.waitForBytesWritten(5000);
        QString answer;
        (void)QTest::qWaitFor(
            [&] {
                m_out += m_process.readAllStandardOutput();
                const qsizetype end = m_out.indexOf('\n');
                if (end < 0)
                    return false;
                answer = QString::fromUtf8(m_out.left(end)).trimmed();
                m_out.remove(0, end + 1);
                return true;
            },
            15000);
        return answer;
    }

private:
    QByteArray m_out;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};

// A TCP relay between consoles and a server that can spoil the connections
// open at a given moment; connections opened later are carried normally.
//   stallExisting()       everything the server sends from then on is dropped
//   holdExisting()        what the server sends is kept back ...
//   releaseExisting()     ... and delivered, late, from then on
//   cutExistingMidFrame() at once, the consoles get a frame without its last
//                         byte, and both sides are closed
//   injectIntoExisting()  bytes of our own go to the consoles
class FaultRelay : public QObject
{
public:
    explicit FaultRelay(quint16 target) : m_target(target)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        m_port = m_server.serverPort();
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
    }

    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    int connections() const { return int(m_pairs.size()); }

    // A server that is down: new connections are refused (the relay stops
    // listening) until it is called again with false, on the same port.
    void refuseNew(bool refuse)
    {
        if (refuse)
            m_server.close();
        else if (!m_server.isListening())
            m_server.listen(QHostAddress::LocalHost, m_port);
    }

    void stallExisting() { setExisting(Mode::Stall); }
    void holdExisting() { setExisting(Mode::Hold); }
    void cutExistingMidFrame()
    {
        // The cut does not wait for the server to send something: a quiet
        // server would leave the connection open. What the consoles had is
        // whole frames (the relay passes on what it reads, and the server
        // writes whole frames); the last one they get breaks off before its
        // last byte.
        const QByteArray partial = Linkwell::BuildServerFrame(Linkwell::FrameMessage, QByteArrayView("11|0|")).chopped(1);
        for (auto& p : m_pairs) {
            p->mode = Mode::Stall;
            if (p->console && p->console->state() == QAbstractSocket::ConnectedState) {
                p->console->write(partial);
                p->console->flush();
                p->console->disconnectFromHost();
            }
            if (p->server)
                p->server->abort();
        }
    }
    void releaseExisting()
    {
        for (auto& p : m_pairs) {
            if (p->mode != Mode::Hold)
                continue;
            p->mode = Mode::Carry;
            if (p->console)
                p->console->write(std::exchange(p->held, {}));
        }
    }
    void injectIntoExisting(const QByteArray& bytes)
    {
        for (auto& p : m_pairs) {
            if (p->console && p->console->state() == QAbstractSocket::ConnectedState)
                p->console->write(bytes);
        }
    }

private:
    enum class Mode { Carry, Stall, Hold };
    struct Pair
    {
        QPointer<QTcpSocket> console;
        std::unique_ptr<QTcpSocket> server;
        Mode mode = Mode::Carry;
        QByteArray held;
    };

    void setExisting(Mode mode)
    {
        for (auto& p : m_pairs)
            p->mode = mode;
    }

    static void fromServer(Pair* p)
    {
        const QByteArray data = p->server->readAll();
        if (!p->console)
            return;
        switch (p->mode) {
        case Mode::Carry: p->console->write(data); break;
        case Mode::Stall: break;
        case Mode::Hold: p->held += data; break;
        }
    }

    void accept()
    {
        while (QTcpSocket* console = m_server.nextPendingConnection()) {
            auto pair = std::make_unique<Pair>();
            Pair* p = pair.get();
            p->console = console;
            p->server = std::make_unique<QTcpSocket>();
            QObject::connect(console, &QTcpSocket::readyRead, this, [p] {
                if (p->server)
                    p->server->write(p->console->readAll());
            });
            QObject::connect(p->server.get(), &QTcpSocket::readyRead, this, [p] { fromServer(p); });
            QObject::connect(console, &QTcpSocket::disconnected, this, [p] { p->server->disconnectFromHost(); });
            QObject::connect(p->server.get(), &QTcpSocket::disconnected, this, [p] {
                if (p->console)
                    p->console->disconnectFromHost();
            });
            p->server->connectToHost(QHostAddress::LocalHost, m_target);
            m_pairs.push_back(std::move(pair));
        }
    }

    QTcpServer m_server;
    quint16 m_target;
    quint16 m_port = 0;
    std::vector<std::unique_ptr<Pair>> m_pairs;
};
