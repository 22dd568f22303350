#pragma once

// A message server on 127.0.0.1 with a free port, for driving the control
// over a real socket: it accepts one connection, cuts what the control sends
// into frames, and writes whatever bytes a test gives it.
#include "FrameBuilder.h"
#include "FrameDecoder.h"
#include "PipeText.h"
#include "qzlLinkwell.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <functional>
#include <memory>

class FakeServer : public QObject
{
public:
    FakeServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            m_peer = m_server.nextPendingConnection();
            QObject::connect(m_peer, &QTcpSocket::readyRead, this, [this] { readPeer(); });
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    QTcpSocket* peer() const { return m_peer; }
    bool waitForPeer() { return QTest::qWaitFor([this] { return m_peer != nullptr; }, 10000); }

    // Every frame the control sent, in order.
    QList<Linkwell::RawFrame> frames;
    // Called for each frame as it arrives.
    std::function<void(const Linkwell::RawFrame&)> onFrame;

    bool waitForFrames(qsizetype count)
    {
        return QTest::qWaitFor([&] { return frames.size() >= count; }, 10000);
    }

    void sendBytes(const QByteArray& bytes)
    {
        m_peer->write(bytes);
        m_peer->flush();
    }
    void sendMessage(const QVariantList& fields)
    {
        sendBytes(Linkwell::BuildServerFrame(Linkwell::FrameMessage, fields));
    }
    void sendReply(qint32 trackId, const QVariantList& fields)
    {
        QVariantList all{trackId};
        all += fields;
        sendBytes(Linkwell::BuildServerFrame(Linkwell::FrameReply, all));
    }

    // Answers every command with `reply` (after the command's track id).
    void replyToCommands(QVariantList reply)
    {
        onFrame = [this, reply](const Linkwell::RawFrame& f) {
            if (f.type == Linkwell::FrameCommand)
                sendReply(trackIdOf(f), reply);
        };
    }

    static qint32 trackIdOf(const Linkwell::RawFrame& command)
    {
        return Linkwell::PipeToArray(command.body).value(1).toInt();
    }

private:
    void readPeer()
    {
        m_decoder.append(m_peer->readAll());
        Linkwell::RawFrame f;
        while (m_decoder.takeFrame(f)) {
            frames.append(f);
            if (onFrame)
                onFrame(f);
        }
    }

    QTcpServer m_server;
    QTcpSocket* m_peer = nullptr;
    Linkwell::FrameDecoder m_decoder{Linkwell::FrameDecoder::Form::FromConsole};
};

// A control connected to `server`, with the server's end accepted.
inline std::unique_ptr<qzlLinkwell> connectedControl(FakeServer& server)
{
    auto control = std::make_unique<qzlLinkwell>();
    control->setServer(QStringLiteral("127.0.0.1"));
    control->setPort(server.port());
    if (control->ConnectToServer() != qzlLinkwell::ConnectOk || !server.waitForPeer())
        return nullptr;
    return control;
}
