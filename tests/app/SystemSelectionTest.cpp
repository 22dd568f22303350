// The system selection: the stored list, the check with a short-lived
// control, and what is remembered.
#include "support/SessionFixture.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

// Each test gets a fresh fixture object, so the server's record of sent commands and the message
// boxes in `ui` start empty. SetUp empties the settings store and fixes the language before a test
// saves its own list. A test that needs stored systems must therefore save them in its own body,
// before it calls open().
class SystemSelectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearStore();
        Texts::setLanguageBase(Texts::EnglishBase);
        Centre().install(server);
    }

    // The selection shares the fixture's `ui`, so boxes shown during a check can be read from
    // `ui.boxes`.
    SystemSelection selection(SessionTimings t = SessionTimings::fast(1)) { return SystemSelection(ui, t); }

    FakeBroadcaster server;
    ScriptedUi ui;
};

TEST_F(SystemSelectionTest, WithoutTheKeyTheDialogOpensEmpty)
{
    SystemSelection s = selection();
    s.open();
    EXPECT_TRUE(s.systems().isEmpty());
    EXPECT_EQ(s.selectedIndex(), -1);
    EXPECT_EQ(s.pin(), QString());
    EXPECT_EQ(SystemSelection::caption(), QStringLiteral("Select a Morvik System"));
}

TEST_F(SystemSelectionTest, OpensSortedWithTheLastSystemSelected)
{
    // The saved order is deliberately unsorted and the last system is in upper case. Sorting puts
    // bc02 at index 1, and "BC02" finds it there only because the match ignores case.
    Settings::saveMru(QStringLiteral("4739"), QStringLiteral("BC02"), {"bc03", "bc01", "bc02"});
    SystemSelection s = selection();
    s.open();
    EXPECT_THAT(s.systems(), ElementsAre("bc01", "bc02", "bc03"));
    EXPECT_EQ(s.selectedIndex(), 1);
    EXPECT_EQ(s.pin(), QStringLiteral("4739"));
}

TEST_F(SystemSelectionTest, AnAcceptedNewAddressIsAddedAfterTheList)
{
    Settings::saveMru(QStringLiteral("1"), QStringLiteral("bc01"), {"bc01"});
    SystemSelection s = selection();
    s.open();
    // ok() returns once the check has ended, so the store and the server's record can be examined
    // straight away.
    EXPECT_EQ(s.ok(server.address(), QStringLiteral("4739")), SystemSelection::Check::Accepted);
    EXPECT_TRUE(s.isClosed());
    EXPECT_EQ(s.currentSystem(), server.address());
    EXPECT_EQ(s.subSystemPin(), QStringLiteral("4739"));
    // The store is read again here, which shows that the accepted system was written and not just
    // kept in the dialog. The optional must hold a value before it is dereferenced below.
    const auto mru = Settings::readMru();
    ASSERT_TRUE(mru);
    EXPECT_THAT(mru->systems, ElementsAre("bc01", server.address()));
    EXPECT_EQ(mru->lastSystem, server.address());
    EXPECT_EQ(mru->pin, QStringLiteral("4739"));
    // The check's commands, on a connection of its own that is closed after.
    EXPECT_EQ(server.sent(1).front().fields, QStringList({"1", "0", "4", "Supervisor"}));
    EXPECT_EQ(server.sent(1).front().route, 8);
    // The command number is repeated as the first field. The PIN given to ok() travels as the
    // third, not the stored "1".
    EXPECT_EQ(server.sent(227).front().fields, QStringList({"227", "4", "4739", "101", "False", ""}));
    EXPECT_EQ(server.sent(227).front().route, 3);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(SystemSelectionTest, AnExistingAddressInOtherCaseIsNotAddedAgain)
{
    // The stored entry is the upper-case form. After acceptance it is still the single entry and
    // keeps its stored spelling.
    const QString upper = server.address().toUpper();
    Settings::saveMru(QStringLiteral("1"), upper, {upper});
    SystemSelection s = selection();
    s.open();
    ASSERT_EQ(s.ok(server.address(), QStringLiteral("4739")), SystemSelection::Check::Accepted);
    EXPECT_THAT(Settings::readMru()->systems, ElementsAre(upper));
}

TEST_F(SystemSelectionTest, AWrongPinKeepsTheDialogAndTheListUnchanged)
{
    Settings::saveMru(QStringLiteral("1"), QStringLiteral("bc01"), {"bc01"});
    SystemSelection s = selection();
    s.open();
    // A refused PIN is an answer from the server, so it gives InvalidPin and an information box,
    // not the NotDone warning. OK stays enabled for another try.
    EXPECT_EQ(s.ok(server.address(), QStringLiteral("0000")), SystemSelection::Check::InvalidPin);
    EXPECT_FALSE(s.isClosed());
    EXPECT_TRUE(s.okEnabled());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, text(3405));
    EXPECT_EQ(ui.boxes[0].title, text(3406));
    EXPECT_EQ(ui.boxes[0].icon, MessageIcon::Information);
    // Address and PIN are saved only after acceptance, so neither the server's address nor "0000"
    // may appear here.
    EXPECT_THAT(Settings::readMru()->systems, ElementsAre("bc01"));
    EXPECT_EQ(Settings::readMru()->pin, QStringLiteral("1"));
}

// Every way the check is not done ends with the connection warning.
struct NotDoneCase
{
    // Used as the suffix of the test's name, so it must be unique and consist of letters and
    // digits.
    const char* name;
    std::function<void(FakeBroadcaster&)> setUp;
    // When false, the test tries port 1 on the local machine instead of the fake server's address.
    bool reachable;
};

class SystemCheckNotDoneTest : public SystemSelectionTest, public ::testing::WithParamInterface<NotDoneCase>
{
};

TEST_P(SystemCheckNotDoneTest, WarnsAndStaysOpen)
{
    // The server's behaviour must be changed before ok() connects.
    GetParam().setUp(server);
    SessionTimings t = SessionTimings::fast(1);
    // Cases without an answer end through a time limit, so these limits bound how long the test
    // runs.
    t.nodeIdTimeoutMs = 300;
    t.connectTimeoutMs = 2000;
    SystemSelection s = selection(t);
    const QString system = GetParam().reachable ? server.address() : QStringLiteral("127.0.0.1:1");
    EXPECT_EQ(s.ok(system, QStringLiteral("4739")), SystemSelection::Check::NotDone);
    EXPECT_FALSE(s.isClosed());
    EXPECT_TRUE(s.okEnabled());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("Unable to connect to ") + system);
    EXPECT_EQ(ui.boxes[0].title, text(3408));
    EXPECT_EQ(ui.boxes[0].icon, MessageIcon::Warning);
    // Nothing was stored beforehand, so an empty result shows that a check not done saves nothing.
    EXPECT_FALSE(Settings::readMru().has_value());
}

// The cases follow the check's steps: connecting, getting a node number, logging on with command
// 1, sending the PIN with command 227. Wherever it stops, the outcome must be the same.
INSTANTIATE_TEST_SUITE_P(
    Causes, SystemCheckNotDoneTest,
    ::testing::Values(NotDoneCase{"NoServer", [](FakeBroadcaster&) {}, false},
                      NotDoneCase{"NoNodeNumber", [](FakeBroadcaster& b) { b.assignNodes = false; }, true},
                      NotDoneCase{"LogOnRefused", [](FakeBroadcaster& b) { b.answer(1, {5}); }, true},
                      NotDoneCase{"LogOnNeverAnswered", [](FakeBroadcaster& b) { b.silence(1); }, true},
                      NotDoneCase{"PinNeverAnswered", [](FakeBroadcaster& b) { b.silence(227); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SystemSelectionTest, CancelLeavesNoSystem)
{
    SystemSelection s = selection();
    s.open();
    s.cancel();
    EXPECT_TRUE(s.isClosed());
    EXPECT_FALSE(s.accepted());
    EXPECT_EQ(s.currentSystem(), QString());
    // Opening and cancelling never contact the server; only ok() does.
    EXPECT_EQ(server.connections(), 0);
}

TEST_F(SystemSelectionTest, StartUpConnectsToTheSelectedSystemWithItsPin)
{
    Settings::set<Settings::Key::Language>(0);
    Settings::set<Settings::Key::ConnectMode>(0);
    // "4739" is also the default PIN, so a different one is stored. The 4739 expected below can
    // then come only from the dialog.
    Settings::set<Settings::Key::SSPIN>(QStringLiteral("9999"));
    const QString address = server.address();
    // This plays the user and must be set before Startup is created. The refused first try shows
    // that the same dialog can still accept a second one.
    ui.systemSelection = [&](SystemSelection& s) {
        EXPECT_EQ(s.ok(address, QStringLiteral("0000")), SystemSelection::Check::InvalidPin);
        EXPECT_EQ(s.ok(address, QStringLiteral("4739")), SystemSelection::Check::Accepted);
    };
    Startup startup(ui, SessionTimings::fast(2));
    ASSERT_TRUE(startup.entry());
    const ConsoleState& state = startup.console()->state();
    EXPECT_EQ(state.currentSystem, address);
    EXPECT_EQ(state.settings.ssPin, QStringLiteral("4739"));
    EXPECT_EQ(state.caption(), "Morvik Supervisor (" + address + ") [Demo]");
    startup.console()->close();
}

}  // namespace
