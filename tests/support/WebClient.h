#pragma once

// A plain HTTP/1.1 client over a QTcpSocket for the web wallboard's tests:
// it sends the bytes it is given (so a test can send what no browser would)
// and reads one answer while the event loop runs, so that a server in the
// same thread answers.
#include <QByteArray>
#include <QDir>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

struct WebReply
{
    int status = 0;  // 0: no answer
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool closed = false;  // the server closed the connection

    QByteArray header(const QByteArray& name) const
    {
        for (const auto& [k, v] : headers)
            if (k.compare(name, Qt::CaseInsensitive) == 0)
                return v;
        return {};
    }
};

// Splits a whole answer held in `data`; false while it is not whole yet.
inline bool parseWebReply(const QByteArray& data, bool closed, WebReply& out, bool headOnly = false)
{
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    const QList<QByteArray> lines = data.left(end).split('\n');
    WebReply r;
    r.closed = closed;
    const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
    r.status = statusLine.value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            r.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    r.body = data.mid(end + 4);
    const QByteArray length = r.header("Content-Length");
    if (headOnly) {
        r.body.clear();
    } else if (!length.isEmpty()) {
        if (r.body.size() < length.toLongLong())
            return false;
        r.body.truncate(length.toLongLong());
    } else if (!closed) {
        return false;
    }
    out = r;
    return true;
}

// Sends `raw` to 127.0.0.1:`port` (from `from` when given) and waits for the answer.
inline WebReply webRequest(quint16 port, const QByteArray& raw, int timeoutMs = 15000,
                           const QHostAddress& from = QHostAddress(), bool headOnly = false)
{
    QTcpSocket socket;
    if (!from.isNull())
        socket.bind(from);
    socket.connectToHost(QHostAddress::LocalHost, port);
    QTest::qWaitFor(
        [&] {
            const auto st = socket.state();
            return st == QAbstractSocket::ConnectedState || st == QAbstractSocket::UnconnectedState;
        },
        timeoutMs);
    if (socket.state() != QAbstractSocket::ConnectedState)
        return {};
    socket.write(raw);
    QByteArray data;
    WebReply reply;
    bool done = false;
    QTest::qWaitFor(
        [&] {
            data += socket.readAll();
            const bool closed = socket.state() != QAbstractSocket::ConnectedState;
            done = parseWebReply(data, closed, reply, headOnly);
            return done || closed;
        },
        timeoutMs);
    if (!done)
        parseWebReply(data + socket.readAll(), true, reply, headOnly);
    return reply;
}

inline QByteArray webGet(const QByteArray& path, const QByteArray& extraHeaders = {})
{
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n";
}

// A program the project's scripts install (scripts/ensure-deps test): its path, or empty.
inline QString installedTool(const QString& name)
{
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/bin")});
    return path;
}

// Runs a program to its end while the event loop goes on (the server under test
// lives in this thread). Returns its exit code, -1 when it did not end in time.
inline int runTool(const QString& program, const QStringList& arguments, QByteArray* out = nullptr,
                   QByteArray* err = nullptr, const QByteArray& input = {}, int timeoutMs = 120000)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted(30000))
        return -1;
    if (!input.isNull()) {
        p.write(input);
        p.closeWriteChannel();
    }
    QByteArray o, e;
    const bool ended = QTest::qWaitFor(
        [&] {
            o += p.readAllStandardOutput();
            e += p.readAllStandardError();
            return p.state() == QProcess::NotRunning;
        },
        timeoutMs);
    if (!ended) {
        p.kill();
        p.waitForFinished(5000);
    }
    o += p.readAllStandardOutput();
    e += p.readAllStandardError();
    if (out)
        *out = o;
    if (err)
        *err = e;
    return ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Headless Chromium's flags for a test: no network of its own, a fresh
// profile; --no-sandbox only when running as root, which Chromium requires.
inline QStringList chromiumFlags(const QString& profileDir)
{
    QStringList flags{QStringLiteral("--headless"), QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
                      QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
                      QStringLiteral("--disable-sync"), QStringLiteral("--disable-quic"),
                      QStringLiteral("--user-data-dir=") + profileDir};
#ifdef Q_OS_UNIX
    if (::geteuid() == 0)
        flags << QStringLiteral("--no-sandbox");
#endif
    return flags;
}
