#pragma once

// A console state with a fixed clock and helpers that put campaigns, lines
// and agents into it, and a message server on 127.0.0.1 that records the
// frames a connected control sends.
#include "FrameBuilder.h"
#include "FrameDecoder.h"
#include "PipeText.h"
#include "qzlLinkwell.h"
#include "state/ConsoleState.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

struct LiveConsole
{
    static QDateTime startTime() { return QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0)); }

    LiveConsole()
    {
        clock.setFixedLocalNow(startTime());
        state.subSystemId = 1;
    }

    clsProject& addCampaign(qint32 id, const QString& name, qint32 st = 4, quint8 ssid = 1)
    {
        auto p = std::make_unique<clsProject>();
        p->setProjectID(id);
        p->setProjectName(name);
        p->setState(st);
        p->setSubSystemID(ssid);
        p->setActive(true);
        return state.mobjProjects.Add(std::move(p));
    }

    clsLine& addLine(qint16 number, qint32 lineType, const QString& agentName = {})
    {
        auto l = std::make_unique<clsLine>();
        l->setLine(number);
        l->setLineType(lineType);
        l->setAgentName(agentName);
        return state.lines.Add(std::move(l));
    }

    // An agent of campaign `campaign` (its master session's ParentID) in
    // `status` for `secondsInStatus` seconds.
    clsAgent& addAgent(qint32 id, const QString& first, qint32 status, qint32 campaign, qint32 secondsInStatus = 0)
    {
        auto a = std::make_unique<clsAgent>(clock);
        a->setAgentID(id);
        a->setFirstName(first);
        a->setLastName(QStringLiteral("Doe"));
        a->setStatus(status);
        a->setStatusStart(clock.serverNow().addSecs(-secondsInStatus));
        a->ParentSessions().MasterParentSession().setParentID(campaign);
        return state.mobjActiveAgents.Add(std::move(a));
    }

    Clock clock;
    ConsoleState state{clock};
};

// A message server that accepts one control and keeps every frame it sends.
class RecordingServer : public QObject
{
public:
    RecordingServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            m_peer = m_server.nextPendingConnection();
            QObject::connect(m_peer, &QTcpSocket::readyRead, this, [this] { readPeer(); });
        });
    }

    // A control connected to this server, or nullptr.
    std::unique_ptr<qzlLinkwell> connect()
    {
        auto control = std::make_unique<qzlLinkwell>();
        control->setServer(QStringLiteral("127.0.0.1"));
        control->setPort(m_server.serverPort());
        if (control->ConnectToServer() != qzlLinkwell::ConnectOk
            || !QTest::qWaitFor([this] { return m_peer != nullptr; }, 10000))
            return nullptr;
        return control;
    }

    bool waitForFrames(qsizetype count)
    {
        return QTest::qWaitFor([&] { return frames.size() >= count; }, 10000);
    }

    // Answers every command with `reply` after its track id.
    void replyToCommands(const QVariantList& reply)
    {
        m_reply = reply;
        m_answer = true;
    }

    QList<Linkwell::RawFrame> frames;

private:
    void readPeer()
    {
        m_decoder.append(m_peer->readAll());
        Linkwell::RawFrame f;
        while (m_decoder.takeFrame(f)) {
            frames.append(f);
            if (m_answer && f.type == Linkwell::FrameCommand) {
                QVariantList all{Linkwell::PipeToArray(f.body).value(1).toInt()};
                all += m_reply;
                m_peer->write(Linkwell::BuildServerFrame(Linkwell::FrameReply, all));
            }
        }
    }

    QTcpServer m_server;
    QTcpSocket* m_peer = nullptr;
    Linkwell::FrameDecoder m_decoder{Linkwell::FrameDecoder::Form::FromConsole};
    QVariantList m_reply;
    bool m_answer = false;
};

// The System Error Log's texts without their time stamps.
inline QStringList errorTexts(ConsoleState& state)
{
    QStringList texts;
    for (const QString& line : state.logs.lstErrors()->lines())
        texts << line.mid(line.indexOf(QStringLiteral("   ")) + 3);
    return texts;
}
