// The connect-and-log-on routine, Refresh Connection and the close, on a
// console that went live against the scripted Broadcaster.
#include "support/SessionFixture.h"

#include "LinkwellError.h"
#include "app/Reconnector.h"

#include <QRegularExpression>

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

// Each test starts from a console that is already live. The load has used two connections by then,
// so connection 2 is the live one and the first refresh in a test shows up as connection 3.
class ConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearStore();
        Texts::setLanguageBase(Texts::EnglishBase);
        centre.install(server);
        console = std::make_unique<Console>(ui, SessionTimings::fast(1));
        ConsoleState& s = state();
        s.currentSystem = server.address();
        s.settings.wallboardPort = 0;
        s.settings.loginName = QStringLiteral("tlee");
        QObject::connect(console.get(), &Console::ended, [this] { ++ended; });
        QObject::connect(&s, &ConsoleState::noticeRequested,
                         [this](const QString& text, bool) { notices.append(text); });
        ASSERT_EQ(console->load(), Session::LoadResult::Live);
        // Command 50 is the last one the load sends on its second connection. Waiting for it keeps
        // late frames of the load out of the frames and counts a test looks at.
        ASSERT_TRUE(server.waitFor(50, 2));
        // Drops the notices of the load, so that a test sees just those its own steps cause.
        notices.clear();
    }
    ConsoleState& state() { return console->state(); }
    Session& session() { return console->session(); }

    // Members are destroyed in reverse order, so the server, the centre and the ui declared here
    // outlive the console that works with them.
    FakeBroadcaster server;
    Centre centre;
    ScriptedUi ui;
    std::unique_ptr<Console> console;
    QStringList notices;
    int ended = 0;
};

TEST_F(ConnectionTest, EveryRefreshTakesANewControlAndDiscardsTheOld)
{
    // A QPointer turns null when its object is deleted, which lets the test follow the old control
    // without keeping it alive.
    QPointer<qzlLinkwell> before = state().link();
    const int created = console->linkwell().controlsCreated();
    ASSERT_TRUE(session().RefreshConnection());
    EXPECT_NE(state().link(), before.data());
    EXPECT_EQ(console->linkwell().controlsCreated(), created + 1);
    EXPECT_EQ(server.connections(), 3);
    // The log-on and the PIN, then the resynchronisation asks for the picture
    // again and ends with message 52.
    EXPECT_THAT(server.codes(3).mid(0, 3), ElementsAre(1, 227, 227));
    EXPECT_TRUE(server.codes(3).contains(38));
    EXPECT_TRUE(server.codes(3).contains(52));
    EXPECT_THAT(notices, ElementsAre(text(6163), text(6164), text(6165)));
    EXPECT_TRUE(state().health.isLive());
    // The discarded control is gone once the event loop has run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return before.isNull(); }, 10000));
    EXPECT_FALSE(state().refreshInProgress);
}

TEST_F(ConnectionTest, ACommandTimeOutIsRecoveredByRefreshConnection)
{
    // The server stops answering command 135, so the first SendCommand below runs into its
    // time-out and leaves the control waiting for that answer.
    server.silence(135);
    qzlLinkwell* stuck = state().link();
    EXPECT_THROW(stuck->SendCommand(8, {135}), LinkwellError);
    // The control refuses every further command.
    try {
        stuck->SendCommand(8, {135});
        FAIL();
    } catch (const LinkwellError& e) {
        EXPECT_EQ(e.number, LinkwellError::PreviousCommandNotReturned);
    }
    // Installing the centre again gives 135 its answer back. The refresh then succeeds on a new
    // control, which is why the last check asks state().link() and not the stuck pointer.
    centre.install(server);
    ASSERT_TRUE(session().RefreshConnection());
    EXPECT_EQ(state().link()->SendCommand(8, {135}).value(0), QStringLiteral("2024-03-04T09:00:00"));
}

TEST_F(ConnectionTest, AFailingRefreshIsLoggedAndTheMenuCanRunAgain)
{
    // With command 1 unanswered the new connection opens but its log-on times out.
    server.silence(1);
    EXPECT_FALSE(session().RefreshConnection());
    const QStringList& errors = state().logs.lstErrors()->lines();
    // The failure is written as three lines: the place, the number with its text, and the failed
    // attempt. They are read from the end of the log, and this check keeps the index size() - 3
    // from going below zero.
    ASSERT_GE(errors.size(), 3);
    EXPECT_TRUE(errors[errors.size() - 3].endsWith("Error: [frmControl][mnuRefreshConnection_Click]"));
    EXPECT_TRUE(errors[errors.size() - 2].contains(QString::number(LinkwellError::DataTimedOut) + "::Data Timed Out."));
    EXPECT_TRUE(errors.last().contains(text(3717).arg(1).arg(QString())));
    EXPECT_EQ(notices.last(), text(6167));
    EXPECT_FALSE(state().refreshInProgress);
    EXPECT_FALSE(state().health.isLive());
    // The failed run must have cleared refreshInProgress, or this second call would be turned away
    // like the one in RefreshConnectionDoesNotRunTwiceAtOnce.
    centre.install(server);
    EXPECT_TRUE(session().RefreshConnection());
}

TEST_F(ConnectionTest, AFailingWatchdogReconnectWritesTheTicksErrorLinesInFull)
{
    server.silence(1);
    session().reconnector().request(Reconnector::Reason::Watchdog);
    const QStringList& errors = state().logs.lstErrors()->lines();
    // Looks for the action line anew at each poll, as the reconnection runs while the event loop
    // turns. The search starts at index 2 because the two lines before the match are read below;
    // -1 means not found yet.
    const auto actionLine = [&] {
        for (qsizetype i = 2; i < errors.size(); ++i)
            if (errors[i].contains("Error: Action: RefreshBCConnection"))
                return i;
        return qsizetype(-1);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return actionLine() >= 0; }, 30000));
    const qsizetype at = actionLine();
    // Ends the attempts before the lines are compared, so that no further failure is added to the
    // log meanwhile.
    session().reconnector().stop();
    EXPECT_TRUE(errors[at - 2].endsWith("Error: [tmrAgentUpdate][Timer]"));
    EXPECT_TRUE(errors[at - 1].contains("::Data Timed Out.")) << errors[at - 1].toStdString();
    // The agent is the one the refresh tick handled last (none may have been yet).
    const QRegularExpression line(
        QStringLiteral("Error: Action: RefreshBCConnection Server time \\S.* Now:\\S.* Agent: .*$"));
    EXPECT_TRUE(line.match(errors[at]).hasMatch()) << errors[at].toStdString();
}

TEST_F(ConnectionTest, RefreshConnectionDoesNotRunTwiceAtOnce)
{
    // Setting the flag by hand stands in for a refresh under way. The call has to return false
    // before it connects, so the count stays at the two connections of the load.
    state().refreshInProgress = true;
    EXPECT_FALSE(session().RefreshConnection());
    EXPECT_EQ(server.connections(), 2);
}

TEST_F(ConnectionTest, ALogOnWithoutANodeNumberFailsWithAClearMessage)
{
    // The server accepts the connection but hands out no node number. The wait for one is cut to
    // 200 ms to keep the test short.
    server.assignNodes = false;
    SessionTimings t = session().timings();
    t.nodeIdTimeoutMs = 200;
    session().setTimings(t);
    try {
        // Called on the connection itself because the exception is wanted here; RefreshConnection
        // turns a failure into a false result and log lines.
        session().connection().RefreshBCConnection();
        FAIL();
    } catch (const ConsoleError& e) {
        EXPECT_EQ(e.number, BroadcasterConnection::NoNodeNumberError);
        EXPECT_TRUE(e.description.contains("assigned no node number")) << e.description.toStdString();
    }
}

// A running console whose server is gone stays: no settings dialog, no
// close, the failure in the System Error Log and the next attempt due.
TEST_F(ConnectionTest, AFailedReconnectionNeitherOpensTheSettingsNorEndsTheProgram)
{
    state().currentSystem = QStringLiteral("127.0.0.1:1");
    EXPECT_FALSE(session().RefreshConnection());
    EXPECT_EQ(ui.settingsDialogs, 0);
    EXPECT_FALSE(session().isClosed());
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(state().health.isLive());
    EXPECT_TRUE(session().reconnector().isWaiting());
    EXPECT_TRUE(state().logs.lstErrors()->lines().last().contains(text(3719).arg("127.0.0.1:1")));
    EXPECT_TRUE(state().health.barText(state().clock().localNow()).contains(text(3719).arg("127.0.0.1:1")));
    // The next attempts find the server again and the console is live.
    state().currentSystem = server.address();
    EXPECT_TRUE(QTest::qWaitFor([&] { return state().health.isLive(); }, 20000));
    EXPECT_EQ(ui.settingsDialogs, 0);
}

// A log-on the server refuses on reconnection is a failed attempt: the
// notice and the beep, no PIN sent, and the console not live.
TEST_F(ConnectionTest, ARefusedLogOnOnReconnectionIsAFailedAttempt)
{
    // A result of 5 for command 1 is a refusal. No 227 may follow on connection 3, the one this
    // refresh opened.
    server.answer(1, {5});
    EXPECT_FALSE(session().RefreshConnection());
    EXPECT_EQ(notices.last(), text(6166));
    EXPECT_GE(ui.beeps, 1);
    EXPECT_TRUE(server.sent(227, 3).empty());
    EXPECT_FALSE(state().health.isLive());
    session().reconnector().stop();
}

TEST_F(ConnectionTest, AConnectionTheServerDropsStopsTheStatistics)
{
    // The flag is set by hand, so its change back to false can be put down to the dropped
    // connection.
    state().campaignStatsFlag = true;
    server.drop(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state().campaignStatsFlag; }, 10000));
}

// The System Error Log's texts without their time stamps.
QStringList errorTexts(ConsoleState& state)
{
    QStringList texts;
    // The text begins after the first run of three spaces: in "09:00:00   Error" that run is at 8,
    // so mid starts at 11. Each line needs this separator, since indexOf gives -1 without it and
    // mid would start at 2.
    for (const QString& line : state.logs.lstErrors()->lines())
        texts << line.mid(line.indexOf(QStringLiteral("   ")) + 3);
    return texts;
}

TEST_F(ConnectionTest, AFrameTheControlCannotDecodeIsLoggedAndTraced)
{
    TraceCapture trace;
    server.sendMessage(2, {QStringLiteral("abc"), QStringLiteral("x")});  // no message code
    const QString place = QStringLiteral("Error: [qzlLinkwell3][wskWinSock_DataArrival]");
    ASSERT_TRUE(QTest::qWaitFor([&] { return errorTexts(state()).contains(place); }, 10000));
    const QStringList errors = errorTexts(state());
    // The log holds the place and the failure as two lines in a row, while the trace holds both in
    // one, joined by a space.
    const QString failure = errors.value(errors.indexOf(place) + 1);
    EXPECT_TRUE(failure.contains(QStringLiteral("::"))) << failure.toStdString();
    EXPECT_TRUE(trace.contains(place + u' ' + failure)) << trace.lines().join(u'\n').toStdString();

    // The frames after it are read as before.
    server.sendMessage(2, {97, QStringLiteral("after the bad frame")});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return state().logs.lstKVRControl()->lines().join(u'|').contains(QStringLiteral("after the bad frame")); },
        10000));
}

TEST_F(ConnectionTest, LogWinSockTracesEverySocketRead)
{
    TraceCapture trace;
    Trace::instance().setSocketTrace(true);
    const QVariantList message{97, QStringLiteral("hi")};
    server.sendMessage(2, message);
    // The result is kept and checked only after the socket trace is off again. An ASSERT that left
    // the test here would leave the shared Trace instance switched on for the tests after it.
    const bool shown = QTest::qWaitFor(
        [&] { return state().logs.lstKVRControl()->lines().join(u'|').contains(QStringLiteral("hi")); }, 10000);
    Trace::instance().setSocketTrace(false);
    ASSERT_TRUE(shown);
    // Builds the same frame again to know its exact bytes. The trace gives the length padded to
    // five digits before the text, so a frame of 42 bytes would begin "00042,".
    const QByteArray frame = Linkwell::BuildServerFrame(Linkwell::FrameMessage, message);
    const QString expected = QStringLiteral("Info [frmControl][qzlLinkwell1_DataArrival] ")
                             + QString::number(frame.size()).rightJustified(5, u'0') + u',' + QString::fromLatin1(frame);
    EXPECT_TRUE(trace.contains(expected)) << trace.lines().join(u'\n').toStdString();
}

TEST_F(ConnectionTest, CloseSavesTheLayoutAndSendsNothing)
{
    WindowLayout layout;
    layout.top = 11;
    layout.left = 22;
    layout.width = 9000;
    layout.height = 7000;
    layout.maximized = true;
    layout.proj2HorzTop = 4444;
    session().setStartLayout(layout);
    // Counts the frames before the close. The 50 ms wait further down gives a frame sent by the
    // close time to arrive, without which the comparison would prove little.
    const size_t frames = server.frames.size();
    console->close();
    EXPECT_TRUE(session().isClosed());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(state().link(), nullptr);
    EXPECT_EQ(Settings::get<Settings::Key::Top>(), 11);
    EXPECT_EQ(Settings::get<Settings::Key::Width>(), 9000);
    EXPECT_TRUE(Settings::get<Settings::Key::IsMaximized>());
    EXPECT_EQ(Settings::get<Settings::Key::Proj2HorzTop>(), 4444);
    QTest::qWait(50);
    EXPECT_EQ(server.frames.size(), frames);
    // A second close does nothing more.
    console->close();
    EXPECT_EQ(ended, 1);
}

TEST_F(ConnectionTest, TheServersShutdownRequestClosesTheConsole)
{
    // Raises the signal directly instead of sending a server message, so this covers the way from
    // the signal to the close and not the decoding of the request.
    emit state().shutdownRequested();
    EXPECT_TRUE(session().isClosed());
    EXPECT_EQ(ended, 1);
}

}  // namespace
