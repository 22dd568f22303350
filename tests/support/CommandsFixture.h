#pragma once

// The supervisor commands against the scripted Broadcaster: a console state
// (EventsFixture) whose messaging control is connected to a FakeBroadcaster,
// a host that answers the commands' questions from a script, and the frames
// the console sent, written as "cmd 3: 44|12" (kind, route, fields).
#include "EventsFixture.h"
#include "FakeBroadcaster.h"

#include "commands/CommandHost.h"
#include "qzlLinkwell.h"

#include <QTest>

#include <functional>
#include <memory>

namespace commands_test {

using namespace events_test;

class ScriptedHost : public CommandHost
{
public:
    struct Question
    {
        QString text, title;
    };
    std::vector<Question> questions;
    bool answer = true;
    bool busy = false;
    int busyCount = 0;  // how often the hourglass was asked for

    // Runs while a question is open, before it is answered.
    std::function<void()> whileAsking;

    bool askYesNo(const QString& text, const QString& title) override
    {
        questions.push_back({text, title});
        if (whileAsking)
            whileAsking();
        return answer;
    }
    void setBusyPointer(bool on) override
    {
        busy = on;
        busyCount += on;
    }
};

class CommandsTest : public EventsTest
{
protected:
    static constexpr int Marker = 9999;

    void SetUp() override
    {
        EventsTest::SetUp();
        connectLink();
    }

    // A new control connected to the server, the state's and the
    // dispatcher's (also after a test left the last one waiting for a lost
    // reply).
    void connectLink()
    {
        link = std::make_unique<qzlLinkwell>();
        link->setServer(QStringLiteral("127.0.0.1"));
        link->setPort(server.port());
        link->setTimeOut(1);
        ASSERT_EQ(link->ConnectToServer(), qzlLinkwell::ConnectOk);
        ASSERT_TRUE(QTest::qWaitFor([&] { return link->NodeID() != 0; }, 10000));
        state->setLink(link.get());
        dispatcher->attach(link.get());
    }

    // The frames sent since the last call, once all of them have reached the
    // server (a marker message is sent last and waited for).
    QStringList sent()
    {
        link->SendMessage(nstMiscApp, {qint16(Marker)});
        EXPECT_TRUE(server.waitFor(Marker));
        QStringList out;
        for (const FakeBroadcaster::Frame& f : server.frames) {
            if (f.code() == Marker)
                continue;
            const char* kind = f.type == 1 ? "cmd" : f.type == 2 ? "msg" : "ret";
            out << QStringLiteral("%1 %2: %3").arg(QLatin1String(kind)).arg(f.route).arg(f.fields.join(u'|'));
        }
        server.frames.clear();
        return out;
    }

    FakeBroadcaster server;
    std::unique_ptr<qzlLinkwell> link;
    ScriptedHost host;
};

}  // namespace commands_test
