// The security log-in (command 61), the security modes it leaves, the
// authorized campaigns of mode 1 and ConfigureForSecurity.
#include "support/SessionFixture.h"

#include "LinkwellError.h"

#include <gmock/gmock.h>

namespace {

// A user with login, password, the values the server returns after the result code, and the
// authorized campaigns as pairs of ID and name. In the values, 900 is the agent ID, followed by
// login, level, the dial right and session 4242. The campaigns are 1 and 3, which the load test
// checks.
CentreUser supervisor(int level)
{
    return {QStringLiteral("jmorgan"), QStringLiteral("morvik-demo"),
            {900, QStringLiteral("jmorgan"), level, QStringLiteral("True"), 4242, QStringLiteral("False"),
             QStringLiteral("True"), 7, 8, QStringLiteral("Jo"), QStringLiteral("Morgan"), QStringLiteral("55")},
            {1, QStringLiteral("Renewals"), 3, QStringLiteral("Care")}};
}

// A console connected to the fake server, as the load leaves it before the log-in.
class SecurityLoginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearStore();
        Texts::setLanguageBase(Texts::EnglishBase);
        // The users have to be in place before the answers are installed.
        centre.users.push_back(supervisor(3));
        centre.install(server);
        console = std::make_unique<Console>(ui, SessionTimings::fast(1));
        state().setCaption(QStringLiteral("Morvik Supervisor"));
        // Connects by hand what the load would otherwise connect, so that the log-in can be tested
        // without the rest of the load.
        qzlLinkwell* link = console->linkwell().load();
        link->setServer(QStringLiteral("127.0.0.1"));
        link->setPort(server.port());
        link->setTimeOut(1);
        // A fatal failure in SetUp keeps the test body from running, so no test works with a link
        // that is not connected.
        ASSERT_EQ(link->ConnectToServer(), qzlLinkwell::ConnectOk);
        state().setLink(link);
    }
    ConsoleState& state() { return console->state(); }

    FakeBroadcaster server;
    Centre centre;
    ScriptedUi ui;
    // Declared last and therefore destroyed first, while the server and the user interface are
    // still there.
    std::unique_ptr<Console> console;
};

TEST_F(SecurityLoginTest, AGoodPasswordFillsTheSupervisorAndSetsTheMode)
{
    state().settings.loginName = QStringLiteral("jmorgan");
    SecurityLogin login(state(), ui);
    // The dialog offers the login name from the settings as its starting value.
    EXPECT_EQ(login.initialLogin(), QStringLiteral("jmorgan"));
    TraceCapture trace;
    const auto r = login.ok(QStringLiteral("jmorgan"), QStringLiteral("morvik-demo"));
    EXPECT_TRUE(r.loggedIn);
    EXPECT_TRUE(login.isClosed());
    const clsAgent& a = *state().supervisor();
    EXPECT_EQ(a.AgentID(), 900);
    EXPECT_EQ(a.SecurityLevel(), 3);
    EXPECT_TRUE(a.AllowDial());
    EXPECT_EQ(a.SessionID(), 4242);
    EXPECT_FALSE(a.AllowMsg());
    EXPECT_TRUE(a.AllowRec());
    EXPECT_EQ(a.SkillValue2(), 8);
    EXPECT_EQ(a.VMBox(), QStringLiteral("55"));
    // Level 3 leads to mode 1. The next test shows level 1 leading to mode 2, the view-only one.
    EXPECT_EQ(state().settings.securityMode, 1);
    EXPECT_EQ(state().caption(), QStringLiteral("Morvik Supervisor - Morgan, Jo"));
    // The name is also written to the stored settings, not only to this console's state.
    EXPECT_EQ(Settings::get<Settings::Key::LoginName>(), QStringLiteral("jmorgan"));
    EXPECT_EQ(server.sent(61).front().route, 5);
    EXPECT_EQ(server.sent(61).front().fields,
              QStringList({"61", "jmorgan", "morvik-demo", "-1"}));
    // The password never reaches the trace.
    EXPECT_TRUE(trace.contains("Start [frmLogin][cmdOK_Click] jmorgan,****"));
    EXPECT_TRUE(trace.contains("Info [frmLogin][cmdOK_Click] RC=0"));
    EXPECT_TRUE(trace.contains("Start [frmLogin][SaveLoginName] (jmorgan)"));
    EXPECT_FALSE(trace.anyContains("morvik-demo"));
}

TEST_F(SecurityLoginTest, ALowLevelMakesTheConsoleViewOnly)
{
    server.on(61, [](const FakeBroadcaster::Frame&) -> FakeBroadcaster::Reply {
        // The first 0 is the result code, the fourth value the level, here 1. The row stops after
        // seven values, and the log-in accepts it without the names and skill values.
        return QVariantList{0, 901, QStringLiteral("viewer"), 1, QStringLiteral("False"), 1, QStringLiteral("False")};
    });
    SecurityLogin login(state(), ui);
    EXPECT_TRUE(login.ok(QStringLiteral("viewer"), QStringLiteral("x")).loggedIn);
    EXPECT_EQ(state().settings.securityMode, 2);
}

// One refused attempt and what the dialog does about it: the message, the field that gets the
// focus, and whether the password is cleared.
struct RefusalCase
{
    const char* name;
    const char* login;
    const char* password;
    int textShown;  // 0: none
    // 0 leaves the title unchecked.
    int titleShown;
    bool clearPassword;
    SecurityLogin::Focus focus;
    // False where the input is refused before anything goes to the server, as with a blank login
    // or password.
    bool sent;
};

class SecurityRefusalTest : public SecurityLoginTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(SecurityRefusalTest, TheDialogStaysWithTheMessage)
{
    const RefusalCase& c = GetParam();
    // Set beforehand so that the check below can tell a refusal that leaves the mode alone from
    // one that resets it.
    state().settings.securityMode = 1;
    SecurityLogin login(state(), ui);
    const auto r = login.ok(QString::fromUtf8(c.login), QString::fromUtf8(c.password));
    EXPECT_FALSE(r.loggedIn);
    EXPECT_FALSE(login.isClosed());
    // The OK button must be usable again after the refusal, or the supervisor could not make
    // another attempt.
    EXPECT_TRUE(login.okEnabled());
    EXPECT_EQ(r.clearPassword, c.clearPassword);
    EXPECT_EQ(r.focus, c.focus);
    EXPECT_EQ(!server.sent(61).empty(), c.sent);
    EXPECT_EQ(state().settings.securityMode, 1);
    if (c.textShown) {
        // Exactly one box. The assertion is fatal because the lines after it read the first
        // element.
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, text(c.textShown));
        if (c.titleShown) {
            EXPECT_EQ(ui.boxes[0].title, text(c.titleShown));
        }
        EXPECT_EQ(ui.boxes[0].icon, MessageIcon::Warning);
    } else {
        EXPECT_TRUE(ui.boxes.empty());
    }
}

// Blank fields are refused locally and keep the password. Refusals by the server clear it and put
// the focus on the field at fault: the password for a wrong password, the login for an unknown
// name.
INSTANTIATE_TEST_SUITE_P(
    Answers, SecurityRefusalTest,
    ::testing::Values(
        RefusalCase{"BlankLogin", "", "pw", 3305, 0, false, SecurityLogin::Focus::Login, false},
        RefusalCase{"BlankPassword", "jmorgan", "", 3306, 0, false, SecurityLogin::Focus::Password, false},
        RefusalCase{"WrongPassword", "jmorgan", "nope", 3307, 3308, true, SecurityLogin::Focus::Password, true},
        RefusalCase{"UnknownLogin", "nobody", "pw", 3309, 3308, true, SecurityLogin::Focus::Login, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SecurityLoginTest, AnotherRefusalCodeChangesNothing)
{
    // A code other than those for a wrong password or an unknown login. It comes back as text in
    // the result, and no message is shown.
    server.answer(61, {7});
    SecurityLogin login(state(), ui);
    const auto r = login.ok(QStringLiteral("jmorgan"), QStringLiteral("pw"));
    EXPECT_FALSE(r.loggedIn);
    EXPECT_EQ(r.rc, QStringLiteral("7"));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(login.okEnabled());
}

TEST_F(SecurityLoginTest, ACommandThatFailsIsShownWithTheAction)
{
    // The request times out. The failure must not leave ok() as an exception but appear in a box
    // that names the action under way.
    server.silence(61);
    SecurityLogin login(state(), ui);
    login.ok(QStringLiteral("jmorgan"), QStringLiteral("pw"));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.startsWith("[frmLogin][cmdOK]\n" + QString::number(LinkwellError::DataTimedOut) +
                                             "::Data Timed Out.\nAction: Verifying Agent, Getting Parameters"))
        << ui.boxes[0].text.toStdString();
    EXPECT_TRUE(login.okEnabled());
    EXPECT_FALSE(login.isClosed());
}

TEST_F(SecurityLoginTest, AValueThatDoesNotFitIsShownAndTheRestIsTaken)
{
    server.on(61, [](const FakeBroadcaster::Frame&) -> FakeBroadcaster::Reply {
        // Level 9 is outside what the agent object takes, while the session number 3 further on is
        // valid. One bad value is reported and the later ones are still stored.
        return QVariantList{0, 902, QStringLiteral("odd"), 9, QStringLiteral("True"), 3, QStringLiteral("True")};
    });
    SecurityLogin login(state(), ui);
    EXPECT_TRUE(login.ok(QStringLiteral("odd"), QStringLiteral("pw")).loggedIn);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.contains("Action: Setting Agent Properties. AgentID=902 Login=odd SecLvl=9"));
    EXPECT_EQ(state().supervisor()->SessionID(), 3);
    EXPECT_EQ(state().settings.securityMode, 2);  // the level stayed 0
}

TEST_F(SecurityLoginTest, CancelAndCloseBoxSetTheirModes)
{
    // Cancelling gives mode 3, and closing the box gives mode 2. In the load the first ends the
    // program and the second continues view-only.
    SecurityLogin cancelled(state(), ui);
    cancelled.cancel();
    EXPECT_EQ(state().settings.securityMode, 3);
    SecurityLogin closed(state(), ui);
    closed.closeBox();
    EXPECT_EQ(state().settings.securityMode, 2);
    EXPECT_TRUE(server.sent(61).empty());
}

TEST(ConfigureForSecurity, FollowsTheModeAndTheSettings)
{
    ConsoleState state;
    // Columns 11 and 12 must exist before they can be hidden, so the grid gets 14.
    state.grdProjects[0].setCols(14);
    // Mode 2 takes away the campaign buttons and the forced agent-down, while the two hide
    // settings act on the drop columns and the menu.
    state.settings.securityMode = 2;
    state.settings.hideDropPct = true;
    state.settings.hideHideAgentsMenu = true;
    ConfigureForSecurity(state);
    EXPECT_FALSE(state.windowOptions().campaignButtonsVisible);
    EXPECT_FALSE(state.windowOptions().forceAgentDownEnabled);
    EXPECT_FALSE(state.windowOptions().hideAgentsMenuVisible);
    EXPECT_TRUE(state.grdProjects[0].colHidden(11));
    EXPECT_TRUE(state.grdProjects[0].colHidden(12));

    // The same state is configured a second time with everything reversed, so the function has to
    // turn things back on and not just hide them.
    state.settings.securityMode = 1;
    state.settings.hideDropPct = false;
    state.settings.hideHideAgentsMenu = false;
    ConfigureForSecurity(state);
    EXPECT_TRUE(state.windowOptions().campaignButtonsVisible);
    EXPECT_TRUE(state.windowOptions().forceAgentDownEnabled);
    EXPECT_TRUE(state.windowOptions().hideAgentsMenuVisible);
    EXPECT_FALSE(state.grdProjects[0].colHidden(11));
}

// ---------------------------------------------------------------- in the load

class SecurityLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearStore();
        Texts::setLanguageBase(Texts::EnglishBase);
        centre.users.push_back(supervisor(3));
        centre.install(server);
        console = std::make_unique<Console>(ui, SessionTimings::fast(2));
        ConsoleState& s = console->state();
        s.currentSystem = server.address();
        s.settings.wallboardPort = 0;
        // Mode 1 at the start makes the load ask for the log-in. Unlike the fixture above, nothing
        // is connected here, since the load does that itself.
        s.settings.securityMode = 1;
        QObject::connect(console.get(), &Console::ended, [this] { ++ended; });
    }

    FakeBroadcaster server;
    Centre centre;
    ScriptedUi ui;
    std::unique_ptr<Console> console;
    int ended = 0;
};

TEST_F(SecurityLoadTest, AGoodPasswordLoadsTheAuthorizedCampaigns)
{
    // Both attempts use the same dialog: a wrong password must leave it open so that the right one
    // can follow.
    ui.securityLogin = [](SecurityLogin& login) {
        EXPECT_FALSE(login.ok(QStringLiteral("jmorgan"), QStringLiteral("wrong")).loggedIn);
        EXPECT_TRUE(login.ok(QStringLiteral("jmorgan"), QStringLiteral("morvik-demo")).loggedIn);
    };
    ASSERT_EQ(console->load(), Session::LoadResult::Live);
    const ConsoleState& s = console->state();
    EXPECT_THAT(ui.statuses, ::testing::Contains(text(6168)));
    EXPECT_TRUE(ui.sawText(text(3307)));
    EXPECT_EQ(s.caption(), QStringLiteral("Morvik Supervisor - Morgan, Jo [Demo]"));
    EXPECT_EQ(s.settings.securityMode, 1);
    // Asks for the campaigns of agent 900, the ID that the log-in returned.
    EXPECT_EQ(server.sent(67).front().fields, QStringList({"67", "900", "0"}));
    EXPECT_TRUE(s.mobjProjects.Find(1)->Authorized());
    EXPECT_TRUE(s.mobjProjects.Find(3)->Authorized());
    // Campaign 2 is not in the supervisor's list. It is loaded like the others but stays
    // unauthorized.
    EXPECT_FALSE(s.mobjProjects.Find(2)->Authorized());
    // The log-on of the fresh connection carries the login name.
    EXPECT_EQ(server.sent(1, 2).front().fields.value(6), QStringLiteral("jmorgan"));
}

TEST_F(SecurityLoadTest, CancellingTheLogInClosesBeforeAnyCampaignIsAsked)
{
    ui.securityLogin = [](SecurityLogin& login) { login.cancel(); };
    EXPECT_EQ(console->load(), Session::LoadResult::Ended);
    EXPECT_EQ(ended, 1);
    // The load ends even before the PIN is checked, not just before the campaigns.
    EXPECT_TRUE(server.sent(227).empty());
    EXPECT_TRUE(server.sent(38).empty());
}

TEST_F(SecurityLoadTest, ClosingTheLogInContinuesViewOnly)
{
    // No log-in is scripted, so the dialog is left without an answer, which counts as closing it.
    ASSERT_EQ(console->load(), Session::LoadResult::Live);
    EXPECT_EQ(ui.securityLogins, 1);
    EXPECT_EQ(console->state().settings.securityMode, 2);
    // The authorized campaigns belong to mode 1. In view-only mode they are not asked for.
    EXPECT_TRUE(server.sent(67).empty());
    EXPECT_FALSE(console->state().windowOptions().campaignButtonsVisible);
}

}  // namespace
