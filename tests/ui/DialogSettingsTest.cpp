// The start-up windows as widgets: the settings dialog's enabling rules,
// cover and Save as the controls drive them; masked secrets; the captions of
// every window in Spanish; the language dialog's OK.
#include "support/NamedControls.h"
#include "support/SessionFixture.h"

#include "app/SecurityLogin.h"
#include "app/SystemSelection.h"
#include "model/clsAgent.h"
#include "state/ConsoleState.h"
#include "ui/frmAboutMorvik.h"
#include "ui/frmLanguageSettings.h"
#include "ui/frmLogin.h"
#include "ui/frmMessage.h"
#include "ui/frmPaths.h"
#include "ui/frmPickSystem.h"
#include "ui/frmSettings.h"
#include "ui/frmSplashMorvik.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QPointer>
#include <QTimer>

#include <memory>

#include <cstdlib>

namespace {

// Drives the start-up windows as live widgets against a scripted user interface, so a click runs
// the same path as in use. A test first sets up state and supervisor, then calls open(), acts
// through click(), and reads the outcome from the widgets, from state.settings and from the stored
// Settings. DialogCaptions reuses this fixture for a table of windows, each built by a factory.
// The settings store and the text language are shared by the whole process, so both are reset
// before and after each test.
class DialogSettings : public ::testing::Test
{
protected:
    // Gives the tests a known start: connect mode 1 leaves the server field enabled, and 4739 is
    // the PIN that SecretsAreMasked looks for in the placeholder. Tests change these values before
    // open(), because the dialog is built from them there.
    void SetUp() override
    {
        clearStore();
        Texts::setLanguageBase(Texts::EnglishBase);
        state.settings.bcServer = QStringLiteral("alpha:4040");
        state.settings.ssPin = QStringLiteral("4739");
        state.settings.connectMode = 1;
        state.currentSystem = state.settings.bcServer;
        state.setSupervisor(&supervisor);
    }
    void TearDown() override
    {
        // The dialog goes first: it was given the address of state, and its restart hook captures
        // the fixture.
        dialog.reset();
        // supervisor is declared after state and so is destroyed before it; detaching here keeps
        // state from holding a dangling pointer in between.
        state.setSupervisor(nullptr);
        Texts::setLanguageBase(Texts::EnglishBase);
        clearStore();
    }

    // Builds the dialog from the current state and waits until it is on screen, since click()
    // insists on visible buttons. The reference lasts until the next open() or TearDown. The wait
    // is checked with EXPECT because ASSERT cannot be used in a function that returns a value.
    frmSettings& open(SettingsForm::Mode mode = SettingsForm::Mode::Normal)
    {
        dialog = std::make_unique<frmSettings>(ui, mode, state.settings, state.currentSystem, &state);
        // A counter takes the place of a session restart, so tests can tell a save that reloads
        // the session (1) from one that does not (0).
        dialog->form().hooks().RestartSession = [this] { ++restarts; };
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return *dialog;
    }

    // Refuses a disabled or hidden button, on which a simulated click would just have no effect.
    // The assertion returns from this helper only; the calling test runs on. The click lands 4
    // pixels from the left edge at half height, for example (4, 10) on a button 20 high, because a
    // check box or radio button stretched by its layout may not react at its centre.
    static void click(QAbstractButton* button)
    {
        ASSERT_TRUE(button->isEnabled() && button->isVisible()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    }

    ScriptedUi ui;
    ConsoleState state;
    clsAgent supervisor;
    std::unique_ptr<frmSettings> dialog;
    int restarts = 0;
};

TEST_F(DialogSettings, ClicksFollowTheEnablingRules)
{
    frmSettings& d = open();
    // As opened: auto-connect, no sounds, no Halberd, no trace, no security.
    EXPECT_TRUE(d.txtBCServer()->isEnabled());
    EXPECT_FALSE(d.txtWavePath()->isEnabled());
    EXPECT_FALSE(d.cmdElipse()->isEnabled());
    EXPECT_TRUE(d.chkHalberdStyleCRCReset()->isEnabled());
    EXPECT_FALSE(d.chkLogWinSock()->isEnabled());
    EXPECT_FALSE(d.ChkAuthenticate()->isEnabled());

    click(d.optConnectMode(0));
    EXPECT_FALSE(d.txtBCServer()->isEnabled());
    click(d.optConnectMode(1));
    EXPECT_TRUE(d.txtBCServer()->isEnabled());

    click(d.chkPlayWave());
    EXPECT_TRUE(d.txtWavePath()->isEnabled());
    EXPECT_TRUE(d.cmdElipse()->isEnabled());

    // This rule runs the other way from the sounds: ticking the box disables its dependent
    // control.
    click(d.chkHalberd());
    EXPECT_FALSE(d.chkHalberdStyleCRCReset()->isEnabled());

    click(d.chkLogToQZLogger());
    EXPECT_TRUE(d.chkLogWinSock()->isEnabled());

    click(d.optSecurity(1));
    // ASSERT, because the next click needs the box enabled.
    ASSERT_TRUE(d.ChkAuthenticate()->isEnabled());
    click(d.ChkAuthenticate());
    // Confirms the tick, so that the unticked state found after choosing option 2 is a real change
    // and not the starting value.
    EXPECT_TRUE(d.ChkAuthenticate()->isChecked());
    click(d.optSecurity(2));
    EXPECT_FALSE(d.ChkAuthenticate()->isEnabled());
    EXPECT_FALSE(d.ChkAuthenticate()->isChecked());
}

TEST_F(DialogSettings, CoverStaysUntilALevelThreeSupervisorUnlocks)
{
    // Security mode 1 with a supervisor at level 2, one short of the required 3, makes the dialog
    // open covered.
    state.settings.securityMode = 1;
    supervisor.setSecurityLevel(2);
    frmSettings& d = open();
    ASSERT_TRUE(d.fraHideSecurity()->isVisible());
    EXPECT_FALSE(d.optSecurity(0)->isEnabled());
    EXPECT_FALSE(d.chkHideDropPct()->isEnabled());
    // The PIN is one of the security options: covered and out of reach too.
    EXPECT_FALSE(d.txtSubSystemPIN()->isEnabled());
    QLineEdit* pin = d.txtSubSystemPIN();
    // geometry() is given in the coordinates of the cover's parent, so the centre of the PIN field
    // is mapped to that same parent before the two are compared.
    EXPECT_TRUE(d.fraHideSecurity()->geometry().contains(
        pin->mapTo(d.fraHideSecurity()->parentWidget(), pin->rect().center())));

    int logIns = 0;
    // Replaces the log-in step. Both calls report success, but the first leaves the supervisor at
    // level 2 and the second raises it to 3, which shows that the level decides and not the log-in
    // alone.
    d.setLogIn([&] {
        ++logIns;
        supervisor.setSecurityLevel(logIns == 1 ? 2 : 3);
        return true;
    });
    click(d.cmdUnlock());
    EXPECT_TRUE(d.fraHideSecurity()->isVisible());
    click(d.cmdUnlock());
    EXPECT_EQ(logIns, 2);
    EXPECT_FALSE(d.fraHideSecurity()->isVisible());
    EXPECT_TRUE(d.optSecurity(0)->isEnabled());
    EXPECT_TRUE(d.chkHideDropPct()->isEnabled());
    EXPECT_TRUE(d.txtSubSystemPIN()->isEnabled());
}

// Level 0 is below the level that unlocks the cover, yet with the security mode left at its
// default no cover appears: the mode counts as well as the level.
TEST_F(DialogSettings, NoCoverWithoutSecurity)
{
    supervisor.setSecurityLevel(0);
    frmSettings& d = open();
    EXPECT_FALSE(d.fraHideSecurity()->isVisible());
    EXPECT_TRUE(d.optSecurity(2)->isEnabled());
}

// Going from 4739 to 1234 must restart the session exactly once, and the new PIN must reach both
// the live settings and the store.
TEST_F(DialogSettings, SavingANewPinClosesAndReloadsTheSession)
{
    frmSettings& d = open();
    d.txtSubSystemPIN()->selectAll();
    QTest::keyClicks(d.txtSubSystemPIN(), QStringLiteral("1234"));
    click(d.cmdSave());
    EXPECT_TRUE(d.saved());
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(state.settings.ssPin, "1234");
    EXPECT_EQ(Settings::get<Settings::Key::SSPIN>(), "1234");
}

TEST_F(DialogSettings, AnEmptyPinFieldKeepsThePin)
{
    // The store and the live settings are filled separately with the same PIN, so the checks after
    // Save show that the empty field overwrote neither.
    Settings::set<Settings::Key::SSPIN>(QStringLiteral("864213"));
    state.settings.ssPin = QStringLiteral("864213");
    frmSettings& d = open();
    EXPECT_EQ(d.txtSubSystemPIN()->text(), "");
    click(d.cmdSave());
    EXPECT_TRUE(d.saved());
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(state.settings.ssPin, "864213");
    EXPECT_EQ(Settings::get<Settings::Key::SSPIN>(), "864213");
}

TEST_F(DialogSettings, SavingSoundsOnlyKeepsTheSession)
{
    frmSettings& d = open();
    click(d.chkPlayWave());
    // The path already ends in a slash and is expected back unchanged.
    d.txtWavePath()->setText(QStringLiteral("/srv/sounds/"));
    click(d.cmdSave());
    EXPECT_TRUE(d.saved());
    EXPECT_EQ(restarts, 0);
    EXPECT_TRUE(Settings::get<Settings::Key::PlayWave>());
    EXPECT_EQ(Settings::get<Settings::Key::WavePath>(), "/srv/sounds/");
}

TEST_F(DialogSettings, TheWebWallboardsPortAddressAndTokenAreSaved)
{
    state.settings.webToken = QStringLiteral("wall-token");
    frmSettings& d = open();
    EXPECT_EQ(d.txtWebPort()->value(), 0);
    EXPECT_EQ(d.txtWebAddress()->text(), "127.0.0.1");
    EXPECT_EQ(d.txtWebToken()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(d.txtWebToken()->text(), "wall-token");
    EXPECT_EQ(d.txtWebToken()->accessibleName(), text(8399));
    d.txtWebPort()->setValue(8080);
    // The blanks around the asterisk are deliberate: the stored address must be the bare "*", so
    // Save has to trim the field.
    d.txtWebAddress()->setText(QStringLiteral(" * "));
    d.txtWebToken()->setText(QStringLiteral("new-token"));
    // Optional: when the variable is set, a picture of the filled-in dialog is written to the path
    // it holds. This has to come before Save, which closes the window.
    if (std::getenv("MORVIK_SETTINGS_PICTURE"))
        d.grab().save(QString::fromLocal8Bit(std::getenv("MORVIK_SETTINGS_PICTURE")));
    click(d.cmdSave());
    EXPECT_TRUE(d.saved());
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(state.settings.webPort, 8080);
    EXPECT_EQ(Settings::get<Settings::Key::WebPort>(), 8080);
    EXPECT_EQ(Settings::get<Settings::Key::WebAddress>(), "*");
    EXPECT_EQ(Settings::get<Settings::Key::WebToken>(), "new-token");
}

// Index 2 is refused with one critical message: the list returns to index 0, the dialog stays open
// and saved() remains false. The sound setting ticked in the same pass is stored all the same, so
// a refused language does not undo the rest.
TEST_F(DialogSettings, FrenchLeavesTheDialogOpenOnEnglish)
{
    frmSettings& d = open();
    d.cboLanguage()->setCurrentIndex(2);
    click(d.chkPlayWave());
    click(d.cmdSave());
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.saved());
    EXPECT_EQ(d.cboLanguage()->currentIndex(), 0);
    EXPECT_TRUE(Settings::get<Settings::Key::PlayWave>());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].icon, MessageIcon::Critical);
}

TEST_F(DialogSettings, FolderDialogFillsTheSoundFolder)
{
    frmSettings& d = open();
    // The browse button is enabled only once sounds are on.
    click(d.chkPlayWave());
    click(d.cmdElipse());
    frmPaths* paths = d.pathsDialog();
    ASSERT_NE(paths, nullptr);
    const QString folder = testenv::root();
    paths->setFolder(folder);
    EXPECT_EQ(paths->txtPath()->text(), QDir::toNativeSeparators(folder));
    click(paths->cmdOK());
    // The folder dialog shows native separators, but the settings field gets forward slashes and a
    // closing slash: C:\snd would come back as C:/snd/.
    EXPECT_EQ(d.txtWavePath()->text(), QDir::fromNativeSeparators(folder) + u'/');
    EXPECT_FALSE(paths->isVisible());
}

TEST_F(DialogSettings, SecretsAreMasked)
{
    frmSettings& d = open();
    EXPECT_EQ(d.txtSubSystemPIN()->echoMode(), QLineEdit::Password);
    // Not even its length shows: the field is empty, and left empty it keeps the PIN.
    EXPECT_EQ(d.txtSubSystemPIN()->text(), "");
    EXPECT_EQ(d.txtSubSystemPIN()->placeholderText(), text(6961));
    EXPECT_FALSE(d.txtSubSystemPIN()->placeholderText().contains("4739"));

    SystemSelection selection(ui);
    // The selection is opened before the window is built on it, as in the PickSystem caption case.
    selection.open();
    frmPickSystem pick(selection);
    EXPECT_EQ(pick.findChild<QLineEdit*>(QStringLiteral("txtSSPIN"))->echoMode(), QLineEdit::Password);

    SecurityLogin login(state, ui);
    frmLogin logIn(login);
    EXPECT_EQ(logIn.txtPassword()->echoMode(), QLineEdit::Password);
}

// Every window's caption and a button of it, by text number, in Spanish.
struct CaptionCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // Called by the test after the language is switched, so the window is built with Spanish
    // texts.
    std::function<std::unique_ptr<QWidget>(UserInterface&, ConsoleState&)> make;
    int title;        // 0: the window has no caption of its own
    // The object name by which findChild() looks up the button.
    const char* button;
    int buttonText;
};

// WithParamInterface adds the parameter without a second Test base; TestWithParam would bring one
// in beside the fixture's own.
class DialogCaptions : public DialogSettings, public ::testing::WithParamInterface<CaptionCase>
{
};

TEST_P(DialogCaptions, SpanishTextsFromTheTable)
{
    Texts::setLanguageBase(Texts::SpanishBase);
    const CaptionCase& c = GetParam();
    std::unique_ptr<QWidget> w = c.make(ui, state);
    if (c.title) {
        EXPECT_EQ(w->windowTitle(), text(c.title));
        // Guards against a Spanish entry that merely repeats the English one, which the comparison
        // above would accept.
        EXPECT_NE(w->windowTitle(), Texts::entry(Texts::EnglishBase + c.title));
    }
    auto* b = w->findChild<QPushButton*>(QString::fromLatin1(c.button));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(), text(c.buttonText));
    // Every control the keyboard reaches is named for a screen reader.
    w->show();
    const QStringList unnamed = unnamedInAccessibilityTree(w.get());
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u'\n').toStdString();
    // Escape closes it, wherever the focus is (a window that goes when
    // closed is gone).
    w->activateWindow();
    // focusWidget() reports focus in the active window, so this window is made active first. If
    // focus is still missing or in another window, the key goes to the window itself.
    QApplication::setActiveWindow(w.get());
    QWidget* focus = QApplication::focusWidget();
    // Turns null if the window is destroyed, which the unique_ptr could not notice.
    const QPointer<QWidget> alive(w.get());
    QTest::keyClick(focus && focus->window() == w.get() ? focus : w.get(), Qt::Key_Escape);
    // A deleteLater() request waits for the event loop, which is not running here, so pending
    // deletions are carried out by hand before the pointer is tested.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A window that deleted itself must be released from the unique_ptr, or it would be deleted a
    // second time. One that survives must at least be hidden.
    if (!alive)
        (void)w.release();
    else
        EXPECT_FALSE(w->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, DialogCaptions,
    ::testing::Values(
        CaptionCase{"Settings",
                    [](UserInterface& ui, ConsoleState& s) -> std::unique_ptr<QWidget> {
                        return std::make_unique<frmSettings>(ui, SettingsForm::Mode::Normal, s.settings,
                                                             s.currentSystem, &s);
                    },
                    4902, "cmdUnlock", 4921},
        CaptionCase{"SettingsSave",
                    [](UserInterface& ui, ConsoleState& s) -> std::unique_ptr<QWidget> {
                        // The same window again, listed only to check its Save button; title 0
                        // skips the caption checks.
                        return std::make_unique<frmSettings>(ui, SettingsForm::Mode::Normal, s.settings,
                                                             s.currentSystem, &s);
                    },
                    0, "cmdSave", 4923},
        CaptionCase{"Paths",
                    [](UserInterface& ui, ConsoleState&) -> std::unique_ptr<QWidget> {
                        return std::make_unique<frmPaths>(ui, frmPaths::Purpose::Wave);
                    },
                    2300, "cmdCancel", 2301},
        CaptionCase{"Message",
                    [](UserInterface&, ConsoleState&) -> std::unique_ptr<QWidget> {
                        return std::make_unique<frmMessage>(nullptr);
                    },
                    2100, "cmdOK", 2101},
        CaptionCase{"About",
                    [](UserInterface&, ConsoleState&) -> std::unique_ptr<QWidget> {
                        return std::make_unique<frmAboutMorvik>();
                    },
                    4300, "cmdClose", 4301},
        CaptionCase{"Login",
                    [](UserInterface& ui, ConsoleState& s) -> std::unique_ptr<QWidget> {
                        // The window is built on this object, but the factory hands back only the
                        // widget; static storage keeps the object alive after the lambda returns.
                        static std::unique_ptr<SecurityLogin> login;
                        login = std::make_unique<SecurityLogin>(s, ui);
                        return std::make_unique<frmLogin>(*login);
                    },
                    3300, "cmdCancel", 3304},
        CaptionCase{"PickSystem",
                    [](UserInterface& ui, ConsoleState&) -> std::unique_ptr<QWidget> {
                        static std::unique_ptr<SystemSelection> selection;
                        selection = std::make_unique<SystemSelection>(ui);
                        selection->open();
                        return std::make_unique<frmPickSystem>(*selection);
                    },
                    3413, "cmdOK", 3404}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogSettings, SpanishSettingsLabelsAndLanguageList)
{
    Texts::setLanguageBase(Texts::SpanishBase);
    frmSettings& d = open();
    EXPECT_EQ(d.group(QStringLiteral("fraSecurity"))->title(), text(4925));
    EXPECT_EQ(d.chkPlayWave()->text(), text(4906));
    EXPECT_EQ(d.optSecurity(2)->text(), text(4920));
    // entry() takes a fixed table number, so the first half stays the same in any language, while
    // text() adds the current language base and gives the Spanish half.
    EXPECT_EQ(d.cboLanguage()->itemText(0), Texts::entry(11101) + " - " + text(1101));
}

TEST_F(DialogSettings, SplashAndAboutShowTheVersion)
{
    frmSplashMorvik splash;
    // The spacing differs on purpose between the two checks: single blanks on the splash window,
    // double blanks after "Version" and "Build" in the about window.
    EXPECT_EQ(splash.lblVersion()->text(), "Version 5.7.0 Build 5023");
    EXPECT_EQ(splash.lblWarning()->text(), "Warning");
    splash.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    QTest::keyClick(&splash, Qt::Key_Space);
    EXPECT_FALSE(splash.isVisible());

    frmAboutMorvik about;
    EXPECT_EQ(about.lblVersion()->text(), "Version  5.7.0 Build  5023");
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    click(about.cmdClose());
    EXPECT_FALSE(about.isVisible());
}

// The language dialog is modal: it is driven from a timer while exec() runs.
TEST_F(DialogSettings, LanguageDialogRefusesFrenchThenStoresSpanish)
{
    int step = 0;
    QTimer driver;
    // run() blocks in its own event loop, where the timer still fires. Step 0 tries French and
    // expects a refusal, step 1 picks Spanish and lets the dialog close; step 2 does nothing more.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        // Null while no modal window is up or when it is of another type; that tick is skipped and
        // the next one tries again.
        auto* d = qobject_cast<frmLanguageSettings*>(QApplication::activeModalWidget());
        if (!d)
            return;
        const QList<QRadioButton*> options = d->findChildren<QRadioButton*>();
        ASSERT_EQ(options.size(), 3);
        if (step == 0) {
            // English names whatever the current language; English selected.
            EXPECT_EQ(options[0]->text(), "English");
            EXPECT_EQ(options[2]->text(), "French");
            EXPECT_TRUE(options[0]->isChecked());
            options[2]->setChecked(true);
            d->cmdOK()->click();
            EXPECT_TRUE(d->isVisible());
            step = 1;
        } else if (step == 1) {
            options[1]->setChecked(true);
            d->cmdOK()->click();
            // Still reached after the accepting click, because the dialog's loop ends only once
            // this handler has returned; run() therefore comes back with step at 2.
            step = 2;
        }
    });
    driver.start(20);
    EXPECT_TRUE(frmLanguageSettings::run(ui));
    EXPECT_EQ(step, 2);
    // 1 is the position of the Spanish option among the three.
    EXPECT_EQ(Settings::stored<Settings::Key::Language>(), 1);
    // A single box in total: French raised it, and accepting Spanish added none.
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Multi-lingual functionality is under construction for the selected language");
}

}  // namespace
