#pragma once

// A scripted message server on 127.0.0.1 with a free port: it accepts any
// number of consoles, numbers each with message 22 (unless told not to),
// records every frame they send and answers commands with the handler set
// for their code. A code without a handler is answered "0"; a handler that
// returns nothing leaves the command unanswered (for time-outs).
#include "FrameBuilder.h"
#include "FrameDecoder.h"
#include "PipeText.h"
#include "protocol/MessageCodes.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class FakeBroadcaster : public QObject
{
public:
    struct Frame
    {
        int connection = 0;  // 1 for the first console connection, 2 for the second...
        qint16 route = 0;
        quint8 type = 0;     // 1 command, 2 message, 3 returned command
        QStringList fields;  // from the code on (node and track id removed for commands)
        int code() const { return fields.value(0).toInt(); }
    };
    using Reply = std::optional<QVariantList>;
    using Handler = std::function<Reply(const Frame&)>;

    FakeBroadcaster()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
    }

    quint16 port() const { return m_server.serverPort(); }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }

    // Whether new connections get a node number.
    bool assignNodes = true;
    std::map<int, Handler> handlers;
    std::vector<Frame> frames;

    void on(int code, Handler handler) { handlers[code] = std::move(handler); }
    void answer(int code, QVariantList reply)
    {
        handlers[code] = [reply](const Frame&) -> Reply { return reply; };
    }
    void silence(int code)
    {
        handlers[code] = [](const Frame&) -> Reply { return std::nullopt; };
    }

    int connections() const { return int(m_peers.size()); }
    // Closes a console's connection from the server's side.
    void drop(int connection)
    {
        if (connection >= 1 && connection <= int(m_peers.size()) && m_peers[connection - 1].socket)
            m_peers[connection - 1].socket->disconnectFromHost();
    }
    void sendMessage(int connection, const QVariantList& fields)
    {
        write(connection, Linkwell::BuildServerFrame(Linkwell::FrameMessage, fields));
    }

    // The frames of one code (0: all), optionally of one connection only.
    std::vector<Frame> sent(int code = 0, int connection = 0) const
    {
        std::vector<Frame> out;
        for (const Frame& f : frames)
            if ((code == 0 || f.code() == code) && (connection == 0 || f.connection == connection))
                out.push_back(f);
        return out;
    }
    // Waits until a frame of that code (and connection) has arrived.
    bool waitFor(int code, int connection = 0)
    {
        return QTest::qWaitFor([&] { return !sent(code, connection).empty(); }, 10000);
    }
    // The codes in sending order, for one connection.
    QList<int> codes(int connection) const
    {
        QList<int> out;
        for (const Frame& f : frames)
            if (f.connection == connection)
                out.append(f.code());
        return out;
    }

private:
    struct Peer
    {
        QPointer<QTcpSocket> socket;
        Linkwell::FrameDecoder decoder{Linkwell::FrameDecoder::Form::FromConsole};
    };

    void accept()
    {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            m_peers.push_back(Peer{socket, Linkwell::FrameDecoder{Linkwell::FrameDecoder::Form::FromConsole}});
            const int connection = int(m_peers.size());
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, connection] { read(connection); });
            if (assignNodes)
                write(connection, Linkwell::BuildServerFrame(Linkwell::FrameMessage,
                                                             QVariantList{int(FromServer::NodeNumber), 100 + connection}));
        }
    }

    void write(int connection, const QByteArray& bytes)
    {
        QTcpSocket* socket = m_peers[connection - 1].socket;
        if (!socket)
            return;
        socket->write(bytes);
        socket->flush();
    }

    void read(int connection)
    {
        Peer& peer = m_peers[connection - 1];
        if (!peer.socket)
            return;
        peer.decoder.append(peer.socket->readAll());
        Linkwell::RawFrame raw;
        while (peer.decoder.takeFrame(raw)) {
            Frame f;
            f.connection = connection;
            f.route = raw.route;
            f.type = raw.type;
            QStringList fields = Linkwell::PipeToArray(raw.body);
            qint32 track = 0;
            if (raw.type == Linkwell::FrameCommand) {
                track = fields.value(1).toInt();
                fields = fields.mid(2);
            }
            f.fields = fields;
            frames.push_back(f);
            if (raw.type != Linkwell::FrameCommand)
                continue;
            Reply reply = QVariantList{QStringLiteral("0")};
            if (auto h = handlers.find(f.code()); h != handlers.end())
                reply = h->second(f);
            if (!reply)
                continue;
            QVariantList all{track};
            all += *reply;
            write(connection, Linkwell::BuildServerFrame(Linkwell::FrameReply, all));
        }
    }

    QTcpServer m_server;
    std::vector<Peer> m_peers;
};
