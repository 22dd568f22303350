// Start-up: addresses, geometry, the settings copy, the single copy, the
// language, the first installation and the system selection's cancel.
#include "support/SessionFixture.h"

#include "LinkwellError.h"
#include "app/Startup.h"
#include "base/ServerAddress.h"
#include "base/Version.h"

#include <gmock/gmock.h>

#include <QProcess>

namespace {

// ---------------------------------------------------------------- addresses

struct AddressCase
{
    const char* text;
    const char* host;
    // Is -1 when the text names a port that cannot be used; the host is filled in even then.
    qint32 port;
};

class ServerAddressTest : public ::testing::TestWithParam<AddressCase>
{
};

TEST_P(ServerAddressTest, Parses)
{
    const AddressCase c = GetParam();
    const ServerAddress a = ServerAddress::parse(QString::fromUtf8(c.text));
    EXPECT_EQ(a.host, QString::fromUtf8(c.host));
    EXPECT_EQ(a.port, c.port);
}

// Blanks around the text are dropped, and without a port 4040 is taken. Ports 0, 70000 (above
// 65535) and x all give -1. An address with several colons and no brackets, such as ::1, is a host
// as a whole; to add a port to it the brackets are needed, and they are not part of the host.
INSTANTIATE_TEST_SUITE_P(Forms, ServerAddressTest,
                         ::testing::Values(AddressCase{"localhost", "localhost", 4040},
                                           AddressCase{" bc01 ", "bc01", 4040},
                                           AddressCase{"bc01:5050", "bc01", 5050},
                                           AddressCase{"10.1.2.3:1", "10.1.2.3", 1},
                                           AddressCase{"bc01:0", "bc01", -1},
                                           AddressCase{"bc01:70000", "bc01", -1},
                                           AddressCase{"bc01:x", "bc01", -1},
                                           AddressCase{"::1", "::1", 4040},
                                           AddressCase{"[::1]:4141", "::1", 4141},
                                           AddressCase{"[::1]", "::1", 4040}));

// ---------------------------------------------------------------- geometry

struct GeometryCase
{
    const char* name;
    QSize screen;
    // Only the position, the height and the second splitter matter here; the stored() helper below
    // fills them in.
    ConsoleSettings stored;
    int top, left, proj2HorzTop;
};

class GeometryTest : public ::testing::TestWithParam<GeometryCase>
{
};

TEST_P(GeometryTest, Computes)
{
    const GeometryCase& c = GetParam();
    const MainWindowGeometry g = MainWindowGeometry::compute(c.screen, c.stored);
    EXPECT_EQ(g.top, c.top);
    EXPECT_EQ(g.left, c.left);
    EXPECT_EQ(g.proj2HorzTop, c.proj2HorzTop);
}

// An empty top or left stands for a position that was never saved, which makes compute() centre
// the window. The splitter and the height are no optionals in the settings, so leaving them out
// keeps their defaults.
ConsoleSettings stored(std::optional<int> top, std::optional<int> left, std::optional<int> proj2 = {},
                       std::optional<int> height = {})
{
    ConsoleSettings d;
    d.top = top;
    d.left = left;
    if (proj2)
        d.proj2HorzTop = *proj2;
    if (height)
        d.height = *height;
    return d;
}

// The default window is 9645 wide and 8055 high. A top beyond the screen becomes 12000 - 8055 =
// 3945, and 0 where the screen is too low. Centring rounds halves to even: (16200 - 8055) / 2 =
// 4072.5 gives 4072, (28800 - 9645) / 2 = 9577.5 gives 9578. A negative left is kept, a negative
// top is not. A splitter at 2600 is replaced by 5357, one at 2688 stays.
INSTANTIATE_TEST_SUITE_P(
    Placements, GeometryTest,
    ::testing::Values(
        GeometryCase{"TopBelowTheScreen", {16000, 12000}, stored(20000, 100), 3945, 100, 5316},
        GeometryCase{"TopBelowALowScreen", {16000, 8000}, stored(9000, 100), 0, 100, 5316},
        GeometryCase{"LeftRightOfTheScreen", {16000, 12000}, stored(10, 17000), 10, 16000 - 9645, 5316},
        GeometryCase{"CentredHalvesToEven", {28800, 16200}, stored({}, {}), 4072, 9578, 5316},
        GeometryCase{"NarrowScreenGivesNegativeLeft", {9000, 7000}, stored({}, {}), 0, -322, 5316},
        GeometryCase{"SecondSplitterTooHigh", {16000, 12000}, stored(0, 0, 2600), 0, 0, 5357},
        GeometryCase{"SecondSplitterJustLowEnough", {16000, 12000}, stored(0, 0, 2688), 0, 0, 2688},
        GeometryCase{"SecondSplitterUsesTheStoredHeight", {16000, 12000}, stored(0, 0, 100, 6000), 0, 0, 4329}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- settings

class StartupTest : public ::testing::Test
{
protected:
    // Every test begins with an empty store, which to the start-up looks like a first
    // installation; a test stores just the answers it wants to skip.
    void SetUp() override
    {
        clearStore();
        Texts::setLanguageBase(Texts::EnglishBase);
    }
    // Several tests make the start-up switch to Spanish, and the language would otherwise carry
    // over into the other tests of this process.
    void TearDown() override { Texts::setLanguageBase(Texts::EnglishBase); }

    // A store that starts without questions: English, auto-connect, a server.
    void storeReady(const QString& server)
    {
        // Each value skips one question: the language skips its dialog, and the connect mode both
        // marks the settings as saved and, being 1, avoids the system selection.
        Settings::set<Settings::Key::Language>(0);
        Settings::set<Settings::Key::ConnectMode>(1);
        Settings::set<Settings::Key::BCServer>(server);
    }

    // Unless a test scripts something else, the system selection is cancelled, so in prompt mode
    // entry() returns false without a server.
    ScriptedUi ui;
};

TEST_F(StartupTest, LoadConsoleSettingsCopiesTheStoreWithDefaults)
{
    // The store is empty here, so these are the defaults.
    ConsoleSettings d = Settings::load();
    EXPECT_EQ(d.bcServer, QStringLiteral("localhost"));
    EXPECT_EQ(d.ssPin, QStringLiteral("4739"));
    EXPECT_EQ(d.connectMode, 1);
    EXPECT_EQ(d.wallboardPort, 4141);
    EXPECT_EQ(d.wavePath, Settings::consoleFolder());
    EXPECT_EQ(d.historyColFormat.size(), 16);

    Settings::set<Settings::Key::SecurityMode>(1);
    Settings::set<Settings::Key::Halberd>(true);
    Settings::set<Settings::Key::HideDropPct>(true);
    Settings::set<Settings::Key::LoginName>(QStringLiteral("tlee"));
    Settings::set<Settings::Key::WallboardOutput>(2);
    // Column orders have their own setter and take a list; it must come back in the same order.
    Settings::setColumnOrder(Settings::ColumnOrder::CRCCampaigns, {"SALE", "NA"});
    // The settings are a copy, so the changes to the store are only seen by loading again.
    ConsoleSettings s = Settings::load();
    EXPECT_EQ(s.securityMode, 1);
    EXPECT_TRUE(s.halberd);
    EXPECT_TRUE(s.hideDropPct);
    EXPECT_EQ(s.loginName, QStringLiteral("tlee"));
    EXPECT_EQ(s.wallboardOutput, 2);
    EXPECT_EQ(s.crcCampColFormat, QStringList({"SALE", "NA"}));
}

TEST_F(StartupTest, ASecondCopyIsRefusedOnlyWhileTheFirstHoldsTheLock)
{
    const QString path = testenv::root() + QStringLiteral("/runtime/copy.lock");
    // Two objects on one path stand for two running copies; the lock has to refuse the second even
    // within one process.
    SingleInstance first(path), second(path);
    ASSERT_TRUE(first.tryAcquire());
    EXPECT_FALSE(second.tryAcquire());
    first.release();
    EXPECT_TRUE(second.tryAcquire());
}

TEST_F(StartupTest, ALockLeftByAProcessThatIsGoneIsTakenOver)
{
    const QString path = testenv::root() + QStringLiteral("/runtime/stale.lock");
    // A lock as a copy leaves it when it crashes: the file stays, naming a
    // process that no longer runs.
    QByteArray content;
    {
        // The lock file disappears when the QLockFile is destroyed, so its content is read inside
        // this block while the lock is held, and written back further down.
        QLockFile lock(path);
        ASSERT_TRUE(lock.tryLock(0));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        content = f.readAll();
    }
    // A real child process that has ended supplies a process number that belonged to something and
    // is no longer running; an invented number might belong to a live process.
    QProcess gone;
    gone.start(QStringLiteral("/bin/sleep"), {QStringLiteral("0")});
    ASSERT_TRUE(gone.waitForStarted(10000));
    // Read while the process is known to have started; QProcess gives 0 once it has finished.
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished(10000));
    // The first line of a lock file is the process number. Only that line is exchanged and the
    // rest is kept from the real file, so the lock still looks like one left on this machine: 1234
    // and its line break become, say, 987 and the same line break.
    content = QByteArray::number(pid) + content.mid(content.indexOf('\n'));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    // Closed before the lock is tried, so that the content is on disk and not still in the buffer.
    f.close();

    SingleInstance copy(path);
    EXPECT_TRUE(copy.tryAcquire());
}

TEST_F(StartupTest, WithoutALanguageTheLanguageDialogComesFirst)
{
    // With a connect mode stored, the settings dialog of a first installation stays away, and the
    // run ends at the system selection.
    Settings::set<Settings::Key::ConnectMode>(0);
    ui.languageChoice = 1;  // Spanish
    Startup startup(ui, SessionTimings::fast(1));
    EXPECT_FALSE(startup.entry());  // the system selection is cancelled
    EXPECT_EQ(ui.languageDialogs, 1);
    EXPECT_EQ(Texts::languageBase(), Texts::SpanishBase);
    // The choice is also stored, so the next start does not ask again.
    EXPECT_EQ(Settings::get<Settings::Key::Language>(), 1);
}

TEST_F(StartupTest, AStoredLanguageSkipsTheDialog)
{
    Settings::set<Settings::Key::Language>(1);
    Settings::set<Settings::Key::ConnectMode>(0);
    Startup startup(ui, SessionTimings::fast(1));
    // The result is not checked, since the cancelled system selection ends this run as well; what
    // counts is that Spanish came from the store without a dialog.
    startup.entry();
    EXPECT_EQ(ui.languageDialogs, 0);
    EXPECT_EQ(Texts::languageBase(), Texts::SpanishBase);
}

TEST_F(StartupTest, ClosingTheLanguageDialogEndsTheProgram)
{
    // No choice at all stands for closing the dialog. No connect mode is needed, because the
    // start-up stops before it reads one.
    ui.languageChoice.reset();
    Startup startup(ui, SessionTimings::fast(1));
    EXPECT_FALSE(startup.entry());
    EXPECT_TRUE(ui.programEnded());
    EXPECT_FALSE(ui.splashOpen());
}

TEST_F(StartupTest, FrenchAsksOnceAndCancelEndsBeforeTheSplash)
{
    Settings::set<Settings::Key::Language>(2);
    // Refuses the offer to go on in English, which must end the program before the splash opens or
    // shows a status.
    ui.continueInEnglish = false;
    Startup startup(ui, SessionTimings::fast(1));
    EXPECT_FALSE(startup.entry());
    EXPECT_EQ(ui.frenchPrompts, 1);
    EXPECT_FALSE(ui.splashOpen());
    EXPECT_EQ(ui.splashStatus(), QString());
    EXPECT_TRUE(ui.programEnded());
}

TEST_F(StartupTest, AFirstInstallationRunsTheSettingsDialogBeforeAnyConnection)
{
    Settings::set<Settings::Key::Language>(0);
    FakeBroadcaster server;
    // Plays the part of the settings dialog. It is called because no connect mode is stored, and
    // it has to do what saving would: put mode 0 into the settings it was handed and into the
    // store. The connection count is checked inside, at the moment the dialog is open.
    ui.settingsDialog = [&](SettingsDialogMode mode, ConsoleSettings& settings, QString&) {
        EXPECT_EQ(mode, SettingsDialogMode::NewInstallation);
        EXPECT_EQ(server.connections(), 0);
        settings.connectMode = 0;
        Settings::set<Settings::Key::ConnectMode>(0);
        return true;
    };
    Startup startup(ui, SessionTimings::fast(1));
    EXPECT_FALSE(startup.entry());  // then the system selection is cancelled
    EXPECT_EQ(ui.settingsDialogs, 1);
    EXPECT_EQ(ui.systemSelections, 1);
}

TEST_F(StartupTest, CancellingTheSystemSelectionEndsBeforeAnyWindowOfTheSession)
{
    Settings::set<Settings::Key::Language>(0);
    Settings::set<Settings::Key::ConnectMode>(0);
    bool consoleMade = false;
    Startup startup(ui, SessionTimings::fast(1));
    // Connected before entry(), because the signal would be sent during that call. The flag is
    // declared before the start-up object and so outlives it.
    QObject::connect(&startup, &Startup::consoleCreated, [&] { consoleMade = true; });
    EXPECT_FALSE(startup.entry());
    EXPECT_EQ(ui.systemSelections, 1);
    EXPECT_FALSE(consoleMade);
    EXPECT_TRUE(ui.programEnded());
    EXPECT_EQ(startup.callbacks(), nullptr);
}

TEST_F(StartupTest, ASecondCopyInAutoConnectModeShowsTheDuplicateMessage)
{
    storeReady(QStringLiteral("127.0.0.1:1"));
    // Without a path the lock is the one the start-up itself uses, so holding it here is enough to
    // play the other copy.
    SingleInstance other;
    ASSERT_TRUE(other.tryAcquire());
    Startup startup(ui, SessionTimings::fast(1));
    EXPECT_FALSE(startup.entry());
    // Asserted before the box is indexed. One box alone also shows that no attempt to connect
    // followed, as nothing is expected to answer at the address above.
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, text(5201));
    EXPECT_EQ(ui.boxes[0].title, text(5202));
    EXPECT_EQ(ui.boxes[0].icon, MessageIcon::Warning);
    EXPECT_EQ(ui.settingsDialogs, 0);
}

TEST_F(StartupTest, PromptModeRunsBesideAnotherCopy)
{
    Settings::set<Settings::Key::Language>(0);
    Settings::set<Settings::Key::ConnectMode>(0);
    SingleInstance other;
    ASSERT_TRUE(other.tryAcquire());
    Startup startup(ui, SessionTimings::fast(1));
    // The lock stays held by the other copy throughout. Reaching the system selection without a
    // message shows that in prompt mode a held lock is no obstacle.
    startup.entry();
    EXPECT_EQ(ui.systemSelections, 1);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(StartupTest, StartsAndGoesLiveThenShutsDownOnClose)
{
    FakeBroadcaster server;
    Centre().install(server);
    storeReady(server.address());
    // Too high for the default window height; as in the geometry cases it is corrected to 5357,
    // and closing must write that corrected value.
    Settings::set<Settings::Key::Proj2HorzTop>(2600);
    Settings::set<Settings::Key::LogToQZLogger>(true);
    // Created before the start-up runs, and the trace switched on in the store before that, or the
    // line about the start would be missed.
    TraceCapture trace;
    Startup startup(ui, SessionTimings::fast(2));
    ASSERT_TRUE(startup.entry());
    EXPECT_EQ(startup.edition(), 3);
    EXPECT_THAT(ui.statuses, ::testing::Contains(text(5200)));
    EXPECT_TRUE(trace.contains("Supervisor Application Started"));
    ASSERT_NE(startup.console(), nullptr);
    ConsoleState& state = startup.console()->state();
    EXPECT_EQ(state.currentSystem, server.address());
    EXPECT_EQ(state.callbacks(), startup.callbacks());
    EXPECT_TRUE(startup.singleInstance().isHeld());

    // Closing the window writes the layout and ends the program; nothing is sent.
    ASSERT_TRUE(server.waitFor(50, 2));
    // Counted only after the expected frames have arrived; a count taken earlier could grow from
    // the load itself and be mistaken for something sent on closing.
    const size_t frames = server.frames.size();
    startup.console()->close();
    EXPECT_TRUE(ui.programEnded());
    EXPECT_TRUE(startup.hasEnded());
    EXPECT_FALSE(startup.singleInstance().isHeld());
    EXPECT_EQ(Settings::get<Settings::Key::Proj2HorzTop>(), 5357);
    // Gives the event loop time to deliver a late frame; comparing straight after close() would
    // pass even if one were on its way.
    QTest::qWait(50);
    EXPECT_EQ(server.frames.size(), frames);
}

TEST_F(StartupTest, TheMainWindowIsLoadedAgainAfterASettingsChange)
{
    FakeBroadcaster server;
    Centre().install(server);
    storeReady(server.address());
    Startup startup(ui, SessionTimings::fast(2));
    ASSERT_TRUE(startup.entry());
    // A QPointer turns null when the console is deleted, which a plain pointer would not show. The
    // callbacks pointer next to it is only compared and never followed, as its object may be gone
    // after the reload.
    QPointer<Console> first = startup.console();
    clsCallBacks* callbacks = startup.callbacks();
    // Changed in the running console only, not in the store, so finding it in the new console
    // proves that the settings are handed over and not loaded again.
    first->state().settings.loginName = QStringLiteral("changed");
    ASSERT_TRUE(startup.reloadMainWindow());
    ASSERT_NE(startup.console(), first.data());
    EXPECT_EQ(startup.console()->state().settings.loginName, QStringLiteral("changed"));
    EXPECT_NE(startup.callbacks(), callbacks);
    EXPECT_EQ(startup.console()->state().callbacks(), startup.callbacks());
    EXPECT_FALSE(ui.programEnded());
    // The old console may outlive the reload for a while, so the test lets the event loop run
    // until it has been deleted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 10000));
    // Two more connections: the new load and its fresh connection.
    EXPECT_EQ(server.connections(), 4);
    startup.console()->close();
    EXPECT_TRUE(ui.programEnded());
}

TEST_F(StartupTest, AFailureOfTheLoadIsShownAndEndsTheProgram)
{
    FakeBroadcaster server;
    Centre().install(server);
    // The server keeps quiet about this one request, so the load runs into its time limit instead
    // of failing at the connection.
    server.silence(227);
    storeReady(server.address());
    Settings::set<Settings::Key::LogToQZLogger>(true);
    TraceCapture trace;
    Startup startup(ui, SessionTimings::fast(1));
    EXPECT_FALSE(startup.entry());
    ASSERT_FALSE(ui.boxes.empty());
    // The last box is the one that ends the program; earlier ones, if there are some, are not
    // judged.
    const auto& box = ui.boxes.back();
    EXPECT_EQ(box.icon, MessageIcon::Critical);
    EXPECT_EQ(box.title, text(6250));
    // The number shown is the error code plus 2001, on a line of its own above the text. The trace
    // has the same number and text, joined by two colons.
    EXPECT_EQ(box.text, QString::number(LinkwellError::DataTimedOut + 2001) + "\n" + text(6191));
    EXPECT_TRUE(trace.contains(QString::number(LinkwellError::DataTimedOut + 2001) + "::" + text(6191)));
    EXPECT_TRUE(ui.programEnded());
}

TEST(Version, Texts)
{
    // Set by hand, because this test has no fixture to do it and the word Version depends on the
    // language.
    Texts::setLanguageBase(Texts::EnglishBase);
    EXPECT_EQ(ConsoleVersion::splashText(), QStringLiteral("Version 5.7.0 Build 5023"));
    EXPECT_EQ(ConsoleVersion::logOnText(), QStringLiteral("5.7.0 B5023"));
}

}  // namespace
