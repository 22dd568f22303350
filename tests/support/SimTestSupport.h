/*
 * Lets a test watch the simulator from inside and from across a socket. Scenario text becomes a
 * sim::Scenario through scenarioFrom(); Capture is an outbox that keeps broadcasts and log lines
 * for inspection, while RawClient connects to a port. RawClient gathers received frames in one
 * growing list, which reply() and the message helpers search from the start. Its logOn() comes
 * before other commands, because it learns the node number they carry.
 */
#pragma once

// Helpers of the simulator tests: small scenarios, a capturing outbox and a
// raw TCP client that speaks the console's side of the frame format.

#include "SimScenario.h"
#include "SimServer.h"
#include "SimWorld.h"

#include "clsFormulas.h"
#include "PipeText.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace simtest {

// A small centre: sub-system 1 (PIN 1111) with campaigns 1 (running, children
// 2 and 3), 4 (loaded), 5 and 6 (not loaded); sub-system 2 (PIN 2222) with
// campaign 9. Quiet rates so that tests see only what they cause.
inline QByteArray smallScenarioJson(const QString& extra = {})
{
    // extra replaces %1, after the rates object and inside the outermost one, so a non-empty value
    // has to bring its own leading comma, as in , "key": 1.
    QString json = QStringLiteral(R"({
  "name": "test", "seed": 7, "startTime": "2024-03-04T09:00:00",
  "subsystems": [ {"id": 1, "pin": "1111", "tenant": "Test Tenant",
                   "dncTypes": [{"id": 1, "name": "Customer"}]},
                  {"id": 2, "pin": "2222", "tenant": "Other"} ],
  "campaigns": [
    {"id": 1, "name": "Parent", "type": 0, "state": 4, "children": [2, 3], "startLines": 4,
     "acdGroups": [{"id": 501, "name": "Queue A"}]},
    {"id": 2, "name": "Child Two", "type": 0},
    {"id": 3, "name": "Child Three", "type": 4},
    {"id": 4, "name": "Loaded", "type": 1, "state": 1},
    {"id": 5, "name": "Idle Five", "type": 0},
    {"id": 6, "name": "Idle Six", "type": 5},
    {"id": 9, "name": "Elsewhere", "type": 0, "subsystem": 2}
  ],
  "agents": [
    {"id": 101, "login": "ann", "firstName": "Ann", "lastName": "Ames", "campaign": 1, "acdGroups": [501]},
    {"id": 102, "login": "bob", "firstName": "Bob", "lastName": "Bell", "campaign": 1, "loggedOn": false},
    {"id": 201, "login": "zed", "subsystem": 2, "campaign": 9}
  ],
  "lines": [ {"first": 1, "last": 8, "type": "t1"}, {"first": 9, "last": 12, "type": "agent"},
             {"first": 13, "last": 14, "type": "t1", "subsystem": 2} ],
  "ivrs": [ {"id": 1, "name": "Menu", "digits": [["1", "Sales"], ["2", "Help"]]} ],
  "callbacks": [
    {"id": 5, "agent": 101, "campaign": 1, "dueMinutes": -5, "phone": "5551230000",
     "callData": "1X\tA^B", "notes": "a|b", "sourceTable": "T|1", "sourceField": "F", "sourceId": "7", "dialId": 42},
    {"id": 9, "agent": 0, "campaign": 4, "dueMinutes": 10, "phone": "5551239999", "broken": false},
    {"id": 12, "agent": 201, "campaign": 9, "dueMinutes": 10, "phone": "5551238888"}
  ],
  "rates": {"campaignStats": 1000000, "dialStats": 1000000, "history": 1000000, "crc": 1000000, "acd": 1000000,
            "ivr": 1000000, "agentRecords": 1000000, "brokenCallbacks": 0, "instantMessages": 0, "logOnOff": 0,
            "lineOutages": 0}%1
})");
    return json.arg(extra).toUtf8();
}

// A parse failure gives an empty scenario, while one that fails in finalizing is still returned.
// EXPECT marks the test failed without stopping it, so the caller goes on either way.
inline sim::Scenario scenarioFrom(const QByteArray& json)
{
    QString error;
    auto s = sim::parseScenario(json, &error);
    EXPECT_TRUE(s.has_value()) << error.toStdString();
    if (!s)
        return {};
    EXPECT_TRUE(sim::finalizeScenario(*s, &error)) << error.toStdString();
    return *s;
}

// The text fields a console would read: the list as it travels.
inline QStringList wire(const QVariantList& fields)
{
    return Linkwell::PipeToArray(Linkwell::ArrayToPipe(fields));
}

// Keeps ssid and the excluded node as given and doesn't filter by them, so a test can check the
// addressing itself.
struct Capture : sim::Outbox {
    struct Sent {
        int ssid;
        QStringList fields;
        int exclude;
    };
    QList<Sent> sent;
    QStringList logs;
    void broadcast(int ssid, const QVariantList& fields, int excludeNode) override
    {
        sent.append({ssid, wire(fields), excludeNode});
    }
    void log(const QString& line) override { logs.append(line); }
    QList<QStringList> withCode(int code) const
    {
        QList<QStringList> out;
        for (const auto& s : sent)
            if (s.fields.value(0) == QString::number(code))
                out.append(s.fields);
        return out;
    }
};

// The console's side of the wire, written without the control library.
class RawClient
{
public:
    explicit RawClient(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        m_connected = m_socket.waitForConnected(10000);
    }
    bool connected() const { return m_connected; }
    QTcpSocket& socket() { return m_socket; }

    // A received frame without its length prefix. type is its first byte, or -1 if the frame was
    // empty; raw still includes that byte.
    struct Frame {
        int type;
        QStringList fields;
        QByteArray raw;
    };

    // Frames received so far (the buffer is decoded as the console does).
    QList<Frame>& frames()
    {
        pump();
        return m_frames;
    }

    void sendRaw(const QByteArray& bytes)
    {
        m_socket.write(bytes);
        m_socket.flush();
    }

    // The length counts what follows it: two bytes of route, one of type and the body. A 5-byte
    // body makes 8 bytes of content and 10 bytes sent.
    void send(int route, int type, const QByteArray& body)
    {
        const clsFormulas f;
        QByteArray content = f.NumToDByte(route);
        content.append(char(type));
        content.append(body);
        sendRaw(f.NumToDByte(int(content.size())) + content);
    }

    void message(int route, const QVariantList& list) { send(route, 2, Linkwell::ArrayToPipe(list)); }

    // The track number rises before use, so the first command has 1; pass the returned number to
    // reply(). The node is 0 until waitNode() has run.
    int command(int route, const QVariantList& list)
    {
        ++m_track;
        send(route, 1, QByteArray::number(m_node) + '|' + QByteArray::number(m_track) + '|' + Linkwell::ArrayToPipe(list));
        return m_track;
    }

    // Waits for the reply to track id; empty optional on time-out.
    std::optional<QStringList> reply(int track, int ms = 10000)
    {
        // Each poll searches from the start, so a reply is found even if it came earlier or among
        // other frames. mid(1) takes off the track number.
        std::optional<QStringList> out;
        (void)QTest::qWaitFor([&] {
            for (const auto& fr : frames())
                if (fr.type == 3 && fr.fields.value(0) == QString::number(track)) {
                    out = fr.fields.mid(1);
                    return true;
                }
            return false;
        }, ms);
        return out;
    }

    // On a time-out the test is marked failed and the result is empty, so a caller's check of
    // value(0) against "0" fails too.
    QStringList call(int route, const QVariantList& list)
    {
        const auto r = reply(command(route, list));
        EXPECT_TRUE(r.has_value()) << "no reply to " << Linkwell::ArrayToPipe(list).toStdString();
        return r.value_or(QStringList{});
    }

    // Waits for message 22 and remembers the node number.
    int waitNode()
    {
        (void)QTest::qWaitFor([&] { return !frames().isEmpty(); }, 10000);
        // Message 22 has to be the very first frame; another frame in its place, or silence, gives
        // 0.
        if (m_frames.isEmpty() || m_frames.first().fields.value(0) != QLatin1String("22"))
            return 0;
        m_node = m_frames.first().fields.value(1).toInt();
        return m_node;
    }

    // Logs on and validates the PIN, as a console's load begins.
    bool logOn(const QString& pin)
    {
        // The node number has to be known first: both commands below carry it, the PIN request
        // also as a field. The PIN isn't sent after a refused log-on.
        if (waitNode() == 0)
            return false;
        if (call(8, {1, 0, 4, QStringLiteral("Supervisor")}).value(0) != QLatin1String("0"))
            return false;
        return call(3, {227, 4, pin, m_node, 0, QString()}).value(0) == QLatin1String("0");
    }

    bool waitMessage(int code, int ms = 10000)
    {
        // A message received earlier satisfies this at once; to wait for a further one, compare
        // with an earlier countMessages().
        return QTest::qWaitFor([&] { return countMessages(code) > 0; }, ms);
    }

    int countMessages(int code)
    {
        int n = 0;
        for (const auto& fr : frames())
            if (fr.type == 2 && fr.fields.value(0) == QString::number(code))
                ++n;
        return n;
    }

    int node() const { return m_node; }

private:
    // TCP may deliver part of a frame or several together. Complete frames are taken out and the
    // rest waits in m_buffer: a length of 5 needs 7 bytes, so with 6 the loop stops until more
    // arrives.
    void pump()
    {
        m_buffer.append(m_socket.readAll());
        const clsFormulas f;
        while (m_buffer.size() > 2) {
            const int length = f.DByteToNum(m_buffer.left(2));
            if (m_buffer.size() < length + 2)
                break;
            const QByteArray frame = m_buffer.mid(2, length);
            m_buffer.remove(0, length + 2);
            // An empty frame has no type byte, so at(0) below would be out of range.
            if (frame.isEmpty()) {
                m_frames.append({-1, {}, frame});
                continue;
            }
            // Without uchar a type byte of 255 could read as -1, the mark of an empty frame.
            m_frames.append({int(uchar(frame.at(0))), Linkwell::PipeToArray(frame.mid(1)), frame});
        }
    }

    QTcpSocket m_socket;
    bool m_connected = false;
    QByteArray m_buffer;
    QList<Frame> m_frames;
    int m_node = 0;
    int m_track = 0;
};

}  // namespace simtest
