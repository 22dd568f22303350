// The settings dialog's rules without a window: what it shows on opening,
// the enabling rules, the cover over the security options, and the steps of
// Save (the store, the language, the reload of the session); the version
// texts of the splash and about windows; the --server seed.
#include "support/StoreFixture.h"

#include "app/HeadlessUserInterface.h"
#include "app/SettingsForm.h"
#include "app/StartupWindows.h"
#include "base/ConsoleSettings.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "model/clsAgent.h"

#include <gmock/gmock.h>

#include <memory>

namespace {

// One messageBox call as the form made it. The buttons are not kept.
struct ShownMessage
{
    QString text, title;
    MessageIcon icon;
};

// Stands in for the user: each message box is recorded and answered with Ok at once, so a test can
// run Save to its end and then look at what was shown.
class RecordingUi : public HeadlessUserInterface
{
public:
    MessageResult messageBox(const QString& text, const QString& title, MessageIcon icon,
                             MessageButtons) override
    {
        shown.append({text, title, icon});
        return MessageResult::Ok;
    }
    QList<ShownMessage> shown;
};

// Holds everything a SettingsForm works on. The form writes through to settings and currentSystem,
// so tests read the outcome of Save from these members, from the raw store and from the hook
// counters. The form is declared after the objects it uses and is therefore destroyed before them.
class SettingsFormTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // The language base is global state, so it is set for each test. The expected texts below
        // are the English ones.
        Texts::setLanguageBase(Texts::EnglishBase);
        settings.bcServer = QStringLiteral("alpha:4040");
        settings.ssPin = QStringLiteral("4739");
        // Auto connect, with the current system equal to the configured server. An unchanged Save
        // then finds no difference, and a restart counted by a test comes from what that test
        // changed.
        settings.connectMode = 1;
        currentSystem = settings.bcServer;
    }

    // Replaces the previous form, so a reference from an earlier call must not be used after the
    // next one. Settings, current system, messages and counters carry over, which lets a test
    // save, open again and save once more. Values a test wants shown on opening must be set before
    // this call.
    SettingsForm& open(SettingsForm::Mode mode = SettingsForm::Mode::Normal)
    {
        form = std::make_unique<SettingsForm>(ui, mode, settings, currentSystem, &supervisor);
        // The hooks only count. No session, main window or navigation bar is needed to see which
        // steps Save took.
        form->hooks().RestartSession = [this] { ++restarts; };
        form->hooks().ConfigureForSecurity = [this] { ++securityConfigured; };
        form->hooks().RebuildNavigation = [this] { ++navigationRebuilt; };
        form->open();
        return *form;
    }

    RecordingUi ui;
    ConsoleSettings settings;
    QString currentSystem;
    clsAgent supervisor;
    std::unique_ptr<SettingsForm> form;
    int restarts = 0;
    int securityConfigured = 0;
    int navigationRebuilt = 0;
};

TEST_F(SettingsFormTest, OpeningShowsTheSettingsAndTheirEnabling)
{
    settings.connectMode = 0;
    settings.playWave = false;
    settings.halberd = true;
    settings.logToQZLogger = false;
    settings.securityMode = 2;
    settings.filterAuthenticateCampaign = true;
    settings.wallboardOutput = 7;  // out of range: the last option
    // The language is read from the store and not from ConsoleSettings, so it is set there before
    // the form opens.
    Settings::set<Settings::Key::Language>(1);
    SettingsForm& f = open();

    EXPECT_EQ(f.values().connectMode, 0);
    EXPECT_EQ(f.values().bcServer, "alpha:4040");
    EXPECT_EQ(f.values().ssPin, "4739");
    EXPECT_EQ(f.values().languageItem, 1);
    EXPECT_EQ(f.values().wallboardOutput, 2);
    EXPECT_EQ(f.values().securityMode, 2);
    const SettingsForm::Enabling& e = f.enabling();
    // The four controls are off because of the values set above: prompt mode, no sounds, Halberd
    // on and no trace.
    EXPECT_FALSE(e.bcServer);
    EXPECT_FALSE(e.wavePath);
    EXPECT_FALSE(e.halberdStyleCrcReset);
    EXPECT_FALSE(e.logWinSock);
    // Set: enabled whatever the mode, so that it can be cleared.
    EXPECT_TRUE(e.filterAuthenticate);
}

// Each click rule: the control clicked, the value, and what it enables.
struct ClickCase
{
    const char* name;
    std::function<void(SettingsForm&)> click;
    // Picks the one flag the rule is about, so a case says nothing about the other controls.
    std::function<bool(const SettingsForm::Enabling&)> enabled;
    bool expected;
};

// SettingsFormTest is a plain fixture, so the parameter comes in through WithParamInterface. Each
// case gets its own store set-up and form.
class SettingsClickRules : public SettingsFormTest, public ::testing::WithParamInterface<ClickCase>
{
};

TEST_P(SettingsClickRules, EnableExactlyAsTheRuleSays)
{
    SettingsForm& f = open();
    GetParam().click(f);
    EXPECT_EQ(GetParam().enabled(f.enabling()), GetParam().expected);
}

// Most cases that undo a click make the opposite click first, so the flag has to change back and
// cannot pass on its opening value. PromptDisablesServer needs one click, because the fixture
// opens in mode 1.
INSTANTIATE_TEST_SUITE_P(
    Rules, SettingsClickRules,
    ::testing::Values(
        ClickCase{"PromptDisablesServer", [](SettingsForm& f) { f.setConnectMode(0); },
                  [](const SettingsForm::Enabling& e) { return e.bcServer; }, false},
        ClickCase{"AutoConnectEnablesServer", [](SettingsForm& f) { f.setConnectMode(0); f.setConnectMode(1); },
                  [](const SettingsForm::Enabling& e) { return e.bcServer; }, true},
        ClickCase{"PlaySoundsEnablesPath", [](SettingsForm& f) { f.setPlayWave(true); },
                  [](const SettingsForm::Enabling& e) { return e.wavePath; }, true},
        ClickCase{"NoSoundsDisablesPath", [](SettingsForm& f) { f.setPlayWave(true); f.setPlayWave(false); },
                  [](const SettingsForm::Enabling& e) { return e.wavePath; }, false},
        ClickCase{"HalberdDisablesCrcReset", [](SettingsForm& f) { f.setHalberd(true); },
                  [](const SettingsForm::Enabling& e) { return e.halberdStyleCrcReset; }, false},
        ClickCase{"NoHalberdEnablesCrcReset", [](SettingsForm& f) { f.setHalberd(true); f.setHalberd(false); },
                  [](const SettingsForm::Enabling& e) { return e.halberdStyleCrcReset; }, true},
        ClickCase{"TraceEnablesWinSock", [](SettingsForm& f) { f.setLogToQZLogger(true); },
                  [](const SettingsForm::Enabling& e) { return e.logWinSock; }, true},
        ClickCase{"NoTraceDisablesWinSock", [](SettingsForm& f) { f.setLogToQZLogger(true); f.setLogToQZLogger(false); },
                  [](const SettingsForm::Enabling& e) { return e.logWinSock; }, false},
        ClickCase{"AuthenticateEnablesFilter", [](SettingsForm& f) { f.setSecurityMode(1); },
                  [](const SettingsForm::Enabling& e) { return e.filterAuthenticate; }, true},
        ClickCase{"ViewOnlyDisablesFilter", [](SettingsForm& f) { f.setSecurityMode(1); f.setSecurityMode(2); },
                  [](const SettingsForm::Enabling& e) { return e.filterAuthenticate; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFormTest, LeavingAuthenticateClearsTheFilter)
{
    SettingsForm& f = open();
    f.setSecurityMode(1);
    // values() gives direct access to the form's values and runs no enabling rule. The filter is
    // therefore set after mode 1 is chosen, and the change to mode 0 must be what clears it.
    f.values().filterAuthenticateCampaign = true;
    f.setSecurityMode(0);
    EXPECT_FALSE(f.values().filterAuthenticateCampaign);
    f.save();
    // rawValue shows the text as stored. Booleans are written as True and False.
    EXPECT_EQ(rawValue("GlobalVars/FilterAuthenticateCampaign").toString(), "False");
}

struct CoverCase
{
    int securityMode;
    int level;  // -1: nobody logged in
    bool covered;
};

class SettingsCoverRule : public SettingsFormTest, public ::testing::WithParamInterface<CoverCase>
{
};

// securityCovered is a static function of the mode and the level, so no form is opened. Mode 0 is
// open whoever is logged in, even nobody; modes 1 and 2 are covered for the lower levels and open
// for level 3.
TEST_P(SettingsCoverRule, SecurityOptionsOpenOnlyWithoutSecurityOrForLevelThree)
{
    EXPECT_EQ(SettingsForm::securityCovered(GetParam().securityMode, GetParam().level), GetParam().covered);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsCoverRule,
                         ::testing::Values(CoverCase{0, -1, false}, CoverCase{0, 1, false}, CoverCase{1, -1, true},
                                           CoverCase{1, 2, true}, CoverCase{1, 3, false}, CoverCase{2, 0, true},
                                           CoverCase{2, 3, false}));

// unlock is handed the log-in as a callable that returns whether it succeeded. Success alone is
// not enough: the supervisor's level after the log-in decides whether the cover goes.
TEST_F(SettingsFormTest, UnlockUncoversOnlyForALevelThreeSupervisor)
{
    settings.securityMode = 1;
    supervisor.setSecurityLevel(2);
    SettingsForm& f = open();
    // The steps below mean something only if the form starts covered, so the test stops here
    // otherwise.
    ASSERT_TRUE(f.enabling().securityCovered);

    // A cancelled log-in changes nothing.
    f.unlock([] { return false; });
    EXPECT_TRUE(f.enabling().securityCovered);
    EXPECT_EQ(settings.securityMode, 1);

    // Another level-2 supervisor: still covered.
    f.unlock([] { return true; });
    EXPECT_TRUE(f.enabling().securityCovered);

    // The level changes inside the log-in, as when another supervisor signs in. The form must look
    // at the level after the callable returns, not at the one it saw on opening.
    f.unlock([this] {
        supervisor.setSecurityLevel(3);
        return true;
    });
    EXPECT_FALSE(f.enabling().securityCovered);
}

TEST_F(SettingsFormTest, PromptKeepsTheCurrentSystemAutoConnectTakesTheTypedOne)
{
    // Differs from the configured alpha:4040, as after a system was picked at the prompt. This
    // shows which of the addresses Save leaves as the current system.
    currentSystem = QStringLiteral("picked:4040");
    SettingsForm& f = open();
    f.setConnectMode(0);
    f.values().bcServer = QStringLiteral("typed:5050");
    f.save();
    EXPECT_EQ(rawValue("GlobalVars/ConnectMode").toString(), "0");
    EXPECT_EQ(rawValue("GlobalVars/BCServer").toString(), "typed:5050");
    EXPECT_EQ(currentSystem, "picked:4040");
    EXPECT_EQ(restarts, 0);

    // The form opens on what the first Save left: mode 0 and typed:5050. Only the switch to mode 1
    // makes the typed address the current system, and since that replaces picked:4040 the session
    // restarts once.
    SettingsForm& g = open();
    g.setConnectMode(1);
    g.values().bcServer = QStringLiteral("typed:5050");
    g.save();
    EXPECT_EQ(rawValue("GlobalVars/ConnectMode").toString(), "1");
    EXPECT_EQ(currentSystem, "typed:5050");
    EXPECT_EQ(restarts, 1);
}

// Controls with a rule behind them go through their setters, the others are written straight into
// the values. The order matters: Halberd is off before the CRC reset is set, and mode 1 is chosen
// before the filter, so no later rule clears a value the test expects to find.
TEST_F(SettingsFormTest, SaveStoresEveryControlInTheStoreAndTheConsole)
{
    SettingsForm& f = open();
    SettingsForm::Values& v = f.values();
    f.setPlayWave(true);
    // Given without a final slash. Both the store and the running settings must end up with
    // /srv/sounds/.
    f.setWaveFolder(QStringLiteral("/srv/sounds"));
    f.setHalberd(false);
    v.halberdStyleCrcReset = true;
    f.setSecurityMode(1);
    v.filterAuthenticateCampaign = true;
    v.denyResetDial = v.denyChangeParameters = v.hideCrcsByCampaign = true;
    v.hideDropPct = v.hideHideAgentsMenu = true;
    f.setLogToQZLogger(false);
    v.skipCampaignWarnings = true;
    v.wallboardOutput = 1;
    v.formatWbData = true;
    v.is564Server = true;
    EXPECT_EQ(f.save(), SettingsForm::SaveResult::Closed);

    EXPECT_EQ(settings.wavePath, "/srv/sounds/");
    EXPECT_EQ(settings.securityMode, 1);
    EXPECT_TRUE(settings.hideDropPct);
    // The texts as stored: True or False for switches, decimal digits for numbers. SSPIN is in the
    // list although the test leaves it alone.
    const QList<QPair<const char*, const char*>> stored{
        {"PlayWave", "True"},           {"WavePath", "/srv/sounds/"},
        {"Halberd", "False"},           {"HalberdStyleCRCReset", "True"},
        {"SecurityMode", "1"},          {"FilterAuthenticateCampaign", "True"},
        {"DenyResetDial", "True"},      {"DenyChangeParameters", "True"},
        {"HideCRCsByCampaign", "True"}, {"HideDropPct", "True"},
        {"HideHideAgentsMenu", "True"}, {"SSPIN", "4739"},
        {"LogToQZLogger", "False"},     {"SkipCampaignWarnings", "True"},
        {"WallboardOutput", "1"},       {"FormatWBData", "True"},
        {"Is564Server", "True"},
    };
    for (const auto& [key, value] : stored)
        EXPECT_EQ(rawValue(QStringLiteral("GlobalVars/") + key).toString(), value) << key;
    // Only sounds and options changed: no new session, but the main window
    // takes the security settings and a rebuilt navigation bar.
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(securityConfigured, 1);
    EXPECT_EQ(navigationRebuilt, 1);
}

// A change made in the open form, and whether saving it must reload the session.
struct RestartCase
{
    const char* name;
    std::function<void(SettingsForm&)> change;
    bool restarts;
};

class SettingsRestart : public SettingsFormTest, public ::testing::WithParamInterface<RestartCase>
{
};

// Two views of the same decision: the hook must run exactly once or not at all, and
// sessionRestarted() must agree with it.
TEST_P(SettingsRestart, OnlyPinHalberdOrSystemReloadTheSession)
{
    SettingsForm& f = open();
    GetParam().change(f);
    f.save();
    EXPECT_EQ(restarts, GetParam().restarts ? 1 : 0);
    EXPECT_EQ(f.sessionRestarted(), GetParam().restarts);
}

// Each case starts from alpha:4040, pin 4739, Halberd off and auto connect. ALPHA:4040 counts as
// the same system, because addresses are compared without regard to letter case.
INSTANTIATE_TEST_SUITE_P(
    Changes, SettingsRestart,
    ::testing::Values(
        RestartCase{"Nothing", [](SettingsForm&) {}, false},
        RestartCase{"Sounds", [](SettingsForm& f) { f.setPlayWave(true); }, false},
        RestartCase{"Pin", [](SettingsForm& f) { f.values().ssPin = QStringLiteral("1111"); }, true},
        RestartCase{"Halberd", [](SettingsForm& f) { f.setHalberd(true); }, true},
        RestartCase{"System", [](SettingsForm& f) { f.values().bcServer = QStringLiteral("beta:4040"); }, true},
        RestartCase{"SystemLetterCase", [](SettingsForm& f) { f.values().bcServer = QStringLiteral("ALPHA:4040"); },
                    false},
        // In prompt mode the typed address is not the current system.
        RestartCase{"ServerInPromptMode",
                    [](SettingsForm& f) {
                        f.setConnectMode(0);
                        f.values().bcServer = QStringLiteral("beta:4040");
                    },
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFormTest, FrenchStoresTheRestAndStaysOpenOnEnglish)
{
    Settings::set<Settings::Key::Language>(0);
    SettingsForm& f = open();
    f.values().languageItem = Texts::LanguageFrench;
    // A new pin would reload the session by itself. With restarts still 0 at the end, Save must
    // have stopped at the language step before it got that far.
    f.values().ssPin = QStringLiteral("1111");
    f.setPlayWave(true);
    EXPECT_EQ(f.save(), SettingsForm::SaveResult::StayOpen);

    EXPECT_EQ(rawValue("GlobalVars/PlayWave").toString(), "True");
    EXPECT_EQ(rawValue("GlobalVars/SSPIN").toString(), "1111");
    // The pin and the sounds are stored by now, but the refused language is not. The list goes
    // back to English, so saving again does not ask for French once more.
    EXPECT_EQ(Settings::get<Settings::Key::Language>(), 0);
    EXPECT_EQ(f.values().languageItem, Texts::LanguageEnglish);
    // Stops the test if there is no message, since the next lines read the first entry.
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_EQ(ui.shown[0].text, "Multi-lingual functionality is under construction for the selected language");
    EXPECT_EQ(ui.shown[0].icon, MessageIcon::Critical);
    // The steps after the language are not done.
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(securityConfigured, 0);
}

TEST_F(SettingsFormTest, ANewLanguageIsStoredForTheNextStart)
{
    Settings::set<Settings::Key::Language>(0);
    SettingsForm& f = open();
    f.values().languageItem = Texts::LanguageSpanish;
    f.save();
    EXPECT_EQ(Settings::get<Settings::Key::Language>(), 1);
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_EQ(ui.shown[0].text,
              "The Language settings will takes place only when the Supervisor application restarts again.");
    EXPECT_EQ(ui.shown[0].title, "Veltrix Settings");
    // The running console keeps its language.
    EXPECT_EQ(Texts::languageBase(), Texts::EnglishBase);

    // Only messages from the second Save should count. The reopened form reads Spanish from the
    // store, so its unchanged language is no longer a difference.
    ui.shown.clear();
    open().save();  // unchanged: no message
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST_F(SettingsFormTest, AnAddressGivenForOneRunIsStoredOnlyWhenTheUserTypesAnother)
{
    Settings::set<Settings::Key::BCServer>(QStringLiteral("office:4040"));
    qputenv("MORVIK_BCSERVER", "127.0.0.1:5123");
    settings.bcServer = Settings::get<Settings::Key::BCServer>();
    // Removed as soon as the address is read, so that it reaches no other test. From here the
    // one-run address lives only in settings and currentSystem.
    qunsetenv("MORVIK_BCSERVER");
    currentSystem = settings.bcServer;
    SettingsForm& f = open();
    EXPECT_EQ(f.values().bcServer, "127.0.0.1:5123");
    f.setPlayWave(true);
    f.save();
    // The address was left as shown, so Save must not write it over office:4040, although it
    // stores the sounds from the same form.
    EXPECT_EQ(rawValue("GlobalVars/BCServer").toString(), "office:4040");
    EXPECT_EQ(rawValue("GlobalVars/PlayWave").toString(), "True");
    EXPECT_EQ(settings.bcServer, "127.0.0.1:5123") << "this run keeps its server";
    EXPECT_EQ(restarts, 0);

    SettingsForm& g = open();
    g.values().bcServer = QStringLiteral("branch:4040");
    g.save();
    // Typing another address turns it into an ordinary setting: it is stored, and because it
    // differs from the current system the session restarts.
    EXPECT_EQ(rawValue("GlobalVars/BCServer").toString(), "branch:4040");
    EXPECT_EQ(restarts, 1);
}

TEST_F(SettingsFormTest, AfterErrorTriesAgainEvenWithTheSameAddress)
{
    SettingsForm& f = open(SettingsForm::Mode::AfterError);
    f.save();
    // An unchanged address causes no restart in Normal mode. After an error the user may simply
    // want another attempt, so the answer is yes without any change.
    EXPECT_TRUE(f.tryAgain());
    EXPECT_EQ(restarts, 0);  // the session connects again itself
    EXPECT_EQ(securityConfigured, 1);
}

TEST_F(SettingsFormTest, NewInstallationStoresWithoutTouchingTheSession)
{
    Settings::set<Settings::Key::PlayWave>(true);  // stored before, not yet read by the start-up
    ConsoleSettings fresh;
    fresh.bcServer = QStringLiteral("seeded:4040");
    fresh.ssPin = QStringLiteral("4739");
    // These settings know nothing of the stored PlayWave. Finding it true in the form shows that
    // this mode takes it from the store, while the address and pin still come from the settings
    // passed in.
    settings = fresh;
    currentSystem = fresh.bcServer;
    SettingsForm& f = open(SettingsForm::Mode::NewInstallation);
    EXPECT_TRUE(f.values().playWave);
    EXPECT_EQ(f.values().bcServer, "seeded:4040");
    // In Normal mode this pin change would reload the session. Here it must only reach the store
    // and the settings object, because neither the restart hook nor the security hook may run.
    f.values().ssPin = QStringLiteral("2222");
    f.save();
    // A stored ConnectMode is also what tells seedServerAddress that the settings have been saved
    // once.
    EXPECT_EQ(Settings::stored<Settings::Key::ConnectMode>(), 1);
    EXPECT_EQ(rawValue("GlobalVars/PlayWave").toString(), "True");
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(securityConfigured, 0);
    EXPECT_EQ(settings.ssPin, "2222");
}

TEST_F(SettingsFormTest, LanguageListNamesEachLanguageInEnglishAndInTheCurrentOne)
{
    // Each item is the English name, a dash and the name in the current language, so both halves
    // are equal while English is current.
    EXPECT_EQ(SettingsForm::languageItems(),
              (QStringList{"English - English", "Spanish - Spanish", "French - French"}));
    Texts::setLanguageBase(Texts::SpanishBase);
    const QStringList spanish = SettingsForm::languageItems();
    // Put back before the checks: a failing ASSERT leaves the test at once and would otherwise
    // leave the global base on Spanish.
    Texts::setLanguageBase(Texts::EnglishBase);
    ASSERT_EQ(spanish.size(), 3);
    EXPECT_TRUE(spanish[1].startsWith("Spanish - "));
    EXPECT_NE(spanish[1], "Spanish - Spanish");
}

TEST_F(SettingsFormTest, SplashAndAboutVersionTexts)
{
    // The splash text has single spaces, the about text two after Version and two after Build. The
    // difference is expected, so the two strings cannot be shared.
    EXPECT_EQ(SplashTexts::version(), "Version 5.7.0 Build 5023");
    EXPECT_EQ(AboutTexts::version(), "Version  5.7.0 Build  5023");
    EXPECT_EQ(SplashTexts::warning(), "Warning");
    // The year is passed in, so the check on the last line does not depend on the clock.
    const QStringList lines = AboutTexts::description(2026).split(u'\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], text(4305));
    EXPECT_TRUE(lines[3].endsWith("2026"));
}

TEST_F(SettingsFormTest, ServerOptionSeedsOnlyAConsoleThatNeverSavedItsSettings)
{
    // A port without a host is refused, and nothing is written.
    EXPECT_FALSE(seedServerAddress(QStringLiteral(":4040")));
    EXPECT_FALSE(rawValue("GlobalVars/BCServer").isValid());

    // Surrounding spaces are removed before the address is stored.
    EXPECT_TRUE(seedServerAddress(QStringLiteral(" 127.0.0.1:5151 ")));
    EXPECT_EQ(Settings::get<Settings::Key::BCServer>(), "127.0.0.1:5151");
    EXPECT_FALSE(Settings::stored<Settings::Key::ConnectMode>());  // the first start still asks

    Settings::set<Settings::Key::ConnectMode>(1);
    // True says that the address is well formed, not that it was stored. With ConnectMode in the
    // store the earlier address stays.
    EXPECT_TRUE(seedServerAddress(QStringLiteral("other:4040")));
    EXPECT_EQ(Settings::get<Settings::Key::BCServer>(), "127.0.0.1:5151");
}

TEST(LanguageDialogLayout, OptionsStackBelowEachOtherAndTheWindowGrows)
{
    // The tops lie 455 apart, which is the 255 passed in plus a gap of 200: 360, 815, 1270. The
    // frame height follows from the last top, 1270 + 120 + 300 = 1690, and the OK button and the
    // window height are worked out from that, so one more option moves them all down.
    const LanguageDialogLayout l = LanguageDialogLayout::compute(3, 360, 255, 120, 375);
    EXPECT_EQ(l.optionTops, (QList<int>{360, 815, 1270}));
    EXPECT_EQ(l.frameHeight, 1270 + 120 + 300);
    EXPECT_EQ(l.okTop, 120 + 1690 + 100);
    EXPECT_EQ(l.windowHeight, 1690 + 375 + 900);
}

}  // namespace

namespace {

// What Save tells the action log: the settings that changed, secrets masked.
TEST_F(SettingsFormTest, SaveReportsTheChangedSettingsWithTheSecretsMasked)
{
    SettingsForm& f = open();
    QList<Actions::Change> reported;
    // Set after open(), which builds a new form with only the fixture's hooks, and before save(),
    // which makes the report.
    f.hooks().Saved = [&](const QList<Actions::Change>& changes) { reported = changes; };
    f.values().ssPin = QStringLiteral("9999");
    f.values().confirmActions = false;
    f.save();
    // Each entry is the name, the old value and the new one. Both sides of the pin are masked, so
    // the log shows that it changed but not from what or to what. The whole list is compared, so
    // an unchanged setting must not appear in it.
    EXPECT_EQ(reported, (QList<Actions::Change>{{"SSPIN", "****", "****"}, {"ConfirmActions", "True", "False"}}));
}

}  // namespace
