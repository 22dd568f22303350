// The program's start with its real windows against broadcaster-sim: a
// first start through the language and settings dialogs to the live main
// window, then the Settings menu making the console view only and, with a
// new system, reloading the session around a new main window.
#include "support/SessionFixture.h"
#include "support/SimProcess.h"

#include "app/StartupWindows.h"
#include "ui/frmAgentDetails.h"
#include "ui/frmControl.h"
#include "ui/frmLanguageSettings.h"
#include "ui/frmLogin.h"
#include "ui/frmPickSystem.h"
#include "ui/frmSettings.h"
#include "ui/frmSplashMorvik.h"
#include "ui/QtUserInterface.h"
#include "ui/ViewPanels.h"
#include "ui/widgets/Twips.h"
#include "views/AgentDetailsModel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Runs the real Startup and its windows against a simulator process. A test seeds the store and
// the queues of logins and PINs, then calls startConsole(); the timer answers the modal dialogs
// from those queues. Later the test drives the main window itself.
class DialogStartup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearStore();
        Texts::setLanguageBase(Texts::EnglishBase);
        // Modal dialogs are answered from a timer while they run.
        QObject::connect(&driver, &QTimer::timeout, [this] { answerModal(); });
        driver.start(20);
    }
    void TearDown() override
    {
        // Stopped first, so that no dialog is answered while the windows below are being taken
        // down.
        driver.stop();
        // A failed start may leave no console, and a test may already have closed it, so both are
        // checked.
        if (startup && startup->console() && !startup->hasEnded())
            startup->console()->close();
        // Startup was built on *ui and has to go before it.
        startup.reset();
        ui.reset();
        // Objects released with deleteLater() would otherwise wait for a later event loop and
        // could live on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Texts::setLanguageBase(Texts::EnglishBase);
        clearStore();
    }

    // Runs on each tick and queues one answer for the modal dialog on top. A dialog that is still
    // open after its answer is answered again on a later tick, which is how a refused PIN gets a
    // second try.
    void answerModal()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // An OK waits on the server with events flowing: a dialog is not
        // answered again while its answer runs. The answer runs from the
        // event loop, not inside this timer, so that the timer keeps
        // answering the dialogs that open within it.
        if (!modal || busy.contains(modal))
            return;
        // Marked before the answer is queued, since further ticks may come before it runs.
        busy.insert(modal);
        // The dialog is the context object: if it is destroyed before the call is due, Qt drops
        // the call and answer() never sees a dead pointer.
        QTimer::singleShot(0, modal, [this, modal] {
            answer(modal);
            busy.remove(modal);
        });
    }

    // Chooses the answer by the type of window. Language and settings dialogs are accepted as they
    // stand, so what ends up stored is what they offered.
    void answer(QWidget* modal)
    {
        if (auto* language = qobject_cast<frmLanguageSettings*>(modal)) {
            ++languageDialogs;
            language->cmdOK()->click();
        } else if (auto* settings = qobject_cast<frmSettings*>(modal)) {
            ++settingsDialogs;
            // Read before Save, which may close the dialog.
            offeredServer = settings->txtBCServer()->text();
            settings->cmdSave()->click();
        } else if (auto* login = qobject_cast<frmLogin*>(modal)) {
            // With no login left the dialog is cancelled, so an unexpected login ends instead of
            // blocking the test for ever.
            if (logins.isEmpty()) {
                login->cmdCancel()->click();
            } else {
                // One pair is used up for each login dialog. A test that finds the list empty
                // afterwards knows that its login was asked for.
                const auto [name, password] = logins.takeFirst();
                login->txtLogin()->setText(name);
                login->txtPassword()->setText(password);
                login->cmdOK()->click();
            }
        } else if (auto* pick = qobject_cast<frmPickSystem*>(modal)) {
            auto* list = pick->findChild<QComboBox*>(QStringLiteral("cboMRUList"));
            auto* pin = pick->findChild<QLineEdit*>(QStringLiteral("txtSSPIN"));
            list->setEditText(sim.address());
            // PINs are used in order; once they run out the field is left empty.
            pin->setText(pins.isEmpty() ? QString() : pins.takeFirst());
            pick->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // The text is kept before the box closes, so that tests can check which messages came
            // up or that there were none.
            boxes << box->text();
            box->done(QMessageBox::Ok);
        }
    }

    // Blocks until entry() has finished; dialogs opened on the way are answered by the timer.
    // Returns the result of entry(), and the store must be seeded before the call.
    bool startConsole()
    {
        ui = std::make_unique<QtUserInterface>();
        // The test's process goes on after the console ends.
        ui->setQuitOnEnd(false);
        startup = std::make_unique<Startup>(*ui, SessionTimings::fast(5));
        // Saving settings that need a new session ends up here. It is set before entry(), since
        // the settings dialog may already appear during the start.
        ui->setRestartSession([this] { startup->reloadMainWindow(); });
        return startup->entry();
    }

    // Returns null if there is no main window or menu entry, or if the dialog is not exposed in
    // time, so callers must check. This dialog is not modal: trigger() returns with it open, and
    // the timer leaves it to the test.
    frmSettings* openSettingsFromTheMenu()
    {
        frmControl* main = ui->mainWindow();
        if (!main || !main->menus().settings)
            return nullptr;
        main->menus().settings->trigger();
        frmSettings* d = ui->settingsDialog();
        if (d && !QTest::qWaitForWindowExposed(d))
            return nullptr;
        return d;
    }

    static void click(QAbstractButton* b)
    {
        // The same point near the left edge as in the settings tests, but without a check that the
        // button is enabled or visible.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
    }

    // Declared first and so destroyed last: the server process is still there while the other
    // members go.
    SimProcess sim;
    QTimer driver;
    std::unique_ptr<QtUserInterface> ui;
    std::unique_ptr<Startup> startup;
    int languageDialogs = 0;
    int settingsDialogs = 0;
    QString offeredServer;
    // Name and password for the login dialogs to come, taken from the front. An empty list means
    // cancel.
    QList<QPair<QString, QString>> logins;
    QStringList pins;
    // Dialogs whose answer is queued or running.
    QSet<QWidget*> busy;
    QStringList boxes;  // message boxes shown, answered OK
};

TEST_F(DialogStartup, FirstStartAsksLanguageAndSettingsThenGoesLive)
{
    ASSERT_TRUE(sim.start({QStringLiteral("--speed"), QStringLiteral("30")})) << sim.error().toStdString();
    // Only the address is seeded. Language and connect mode stay unset, which makes this a first
    // start, and the settings dialog can offer the simulator's address.
    ASSERT_TRUE(seedServerAddress(sim.address()));

    ASSERT_TRUE(startConsole()) << boxes.join(u'\n').toStdString();
    EXPECT_EQ(languageDialogs, 1);
    EXPECT_EQ(settingsDialogs, 1);
    EXPECT_EQ(offeredServer, sim.address());
    // The dialogs were accepted unchanged, so these are their preselected values: language 0 and
    // connect mode 1.
    EXPECT_EQ(Settings::stored<Settings::Key::Language>(), 0);
    EXPECT_EQ(Settings::stored<Settings::Key::ConnectMode>(), 1);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();

    frmControl* main = ui->mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(main));
    ASSERT_NE(startup->console(), nullptr);
    EXPECT_TRUE(startup->console()->session().isLive());
    // The splash window may be gone already or only hidden; both are fine.
    EXPECT_FALSE(ui->splash() && ui->splash()->isVisible());
}

TEST_F(DialogStartup, SettingsMenuAppliesViewOnlyAndANewSystemReloadsTheSession)
{
    ASSERT_TRUE(sim.start({QStringLiteral("--speed"), QStringLiteral("30")})) << sim.error().toStdString();
    // With language and connect mode stored, the start skips the first-start dialogs and connects
    // straight to the simulator.
    Settings::set<Settings::Key::Language>(0);
    Settings::set<Settings::Key::ConnectMode>(1);
    Settings::set<Settings::Key::BCServer>(sim.address());
    ASSERT_TRUE(startConsole());
    EXPECT_EQ(settingsDialogs, 0);  // settings stored: no first-start dialogs
    frmControl* main = ui->mainWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    ConsoleState& state = startup->console()->state();
    // The states that the save is to change are asserted first; otherwise the later checks could
    // pass without Save having done anything.
    ASSERT_TRUE(main->campaignsPanel()->startButton()->isVisibleTo(main));
    // The security allows Force Agent Down, and the window has its command.
    ASSERT_TRUE(state.windowOptions().forceAgentDownEnabled);
    ASSERT_TRUE(main->hasCommand(main->menus().forceAgentDown));
    ASSERT_TRUE(main->menus().forceAgentDown->isEnabled());
    ASSERT_FALSE(state.logs.hideDropPct());

    // View only, with the drop figures and the Hide Agents menu hidden.
    frmSettings* d = openSettingsFromTheMenu();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->isModal());
    ASSERT_FALSE(d->securityCovered());
    // Three changes in one save: mode 2 is view only, and the two boxes hide the drop figures and
    // the Hide Agents menu. None of them touches the connection, so the window must stay the same
    // object.
    click(d->optSecurity(2));
    click(d->chkHideDropPct());
    click(d->chkHideHideAgentsMenu());
    click(d->cmdSave());
    EXPECT_EQ(ui->mainWindow(), main);  // no reload for these
    // isVisibleTo() asks about the button relative to the main window, so the result does not
    // depend on whether that window is itself on screen.
    EXPECT_FALSE(main->campaignsPanel()->startButton()->isVisibleTo(main));
    EXPECT_FALSE(main->campaignsPanel()->stopButton()->isVisibleTo(main));
    EXPECT_FALSE(main->campaignsPanel()->pauseButton()->isVisibleTo(main));
    EXPECT_FALSE(state.windowOptions().forceAgentDownEnabled);
    EXPECT_FALSE(main->menus().forceAgentDown->isEnabled());
    EXPECT_FALSE(main->menus().hideAgents->isVisible());
    EXPECT_TRUE(state.grdProjects[0].colHidden(11));
    EXPECT_TRUE(state.grdProjects[0].colHidden(12));
    EXPECT_EQ(Settings::get<Settings::Key::SecurityMode>(), 2);
    // The System Activity Log leaves out the drop lines from now on.
    const int activity = state.logs.lstKVRControl()->rowCount();
    state.AddActivityMsg(QStringLiteral("Spring Renewals Dropped 3 calls"));
    state.AddActivityMsg(QStringLiteral("Spring Renewals dropped nothing"));
    // Two messages go in and only one row may be added. They differ in the case of the word, so
    // the filter has to tell "Dropped" from "dropped".
    EXPECT_EQ(state.logs.lstKVRControl()->rowCount(), activity + 1);

    // Another name for the same server: a new session and a new main window.
    Console* before = startup->console();
    // The reload replaces the window, and this pointer turns null if the old one is deleted. From
    // here on main and state belong to the old session, so the checks below fetch the new ones
    // from ui and startup.
    QPointer<frmControl> oldMain = main;
    d = openSettingsFromTheMenu();
    ASSERT_NE(d, nullptr);
    // The same simulator under a different string. The change of name alone must bring a new
    // session.
    const QString other = QStringLiteral("localhost:%1").arg(sim.port());
    d->txtBCServer()->setText(other);
    click(d->cmdSave());
    // The reload goes on after the click, with events flowing. The wait ends when there is a
    // different console, its session is live and its window is visible, or fails after 30 seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return startup->console() && startup->console() != before &&
                   startup->console()->session().isLive() && ui->mainWindow() &&
                   ui->mainWindow()->isVisible();
        },
        30000));
    EXPECT_TRUE(oldMain.isNull() || !oldMain->isVisible());
    EXPECT_EQ(startup->console()->state().currentSystem, other);
    EXPECT_EQ(Settings::get<Settings::Key::BCServer>(), other);
    // The new window starts view only and without drop lines too.
    EXPECT_FALSE(ui->mainWindow()->campaignsPanel()->startButton()->isVisibleTo(ui->mainWindow()));
    EXPECT_FALSE(ui->mainWindow()->menus().forceAgentDown->isEnabled());
    EXPECT_TRUE(startup->console()->state().logs.hideDropPct());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

TEST_F(DialogStartup, PromptModeKeepsThePickerOpenOnAWrongPin)
{
    ASSERT_TRUE(sim.start({QStringLiteral("--speed"), QStringLiteral("30")})) << sim.error().toStdString();
    Settings::set<Settings::Key::Language>(0);
    // Mode 0 asks for the system at the start, so the picker appears instead of a direct
    // connection.
    Settings::set<Settings::Key::ConnectMode>(0);
    // The first PIN is wrong: one message box comes up, the picker stays open and the next answer
    // uses 4739. An empty list at the end shows that both tries were made.
    pins = {QStringLiteral("0000"), QStringLiteral("4739")};
    ASSERT_TRUE(startConsole()) << boxes.join(u'\n').toStdString();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], "Please enter a valid PIN code to select the SubSystem.");
    EXPECT_TRUE(pins.isEmpty());
    EXPECT_EQ(startup->console()->state().currentSystem, sim.address());
    EXPECT_TRUE(startup->console()->session().isLive());
    // The chosen address must also have been added to the stored list of recent systems.
    const std::optional<Settings::MruList> mru = Settings::readMru();
    ASSERT_TRUE(mru.has_value());
    EXPECT_TRUE(mru->systems.contains(sim.address()));
}

TEST_F(DialogStartup, CoveredSecurityOptionsOpenOnlyForALevelThreeUnlock)
{
    ASSERT_TRUE(sim.start({QStringLiteral("--speed"), QStringLiteral("30")})) << sim.error().toStdString();
    Settings::set<Settings::Key::Language>(0);
    Settings::set<Settings::Key::ConnectMode>(1);
    Settings::set<Settings::Key::BCServer>(sim.address());
    // Mode 1 asks for a login during the start, so the first entry of logins is used there and
    // gives a level 2 supervisor.
    Settings::set<Settings::Key::SecurityMode>(1);
    logins = {{QStringLiteral("tlee"), QStringLiteral("morvik-team")}};
    ASSERT_TRUE(startConsole()) << boxes.join(u'\n').toStdString();
    ASSERT_TRUE(logins.isEmpty());
    ASSERT_EQ(startup->console()->state().supervisor()->SecurityLevel(), 2);

    frmSettings* d = openSettingsFromTheMenu();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->securityCovered());
    EXPECT_TRUE(d->fraHideSecurity()->isVisible());
    EXPECT_FALSE(d->optSecurity(0)->isEnabled());

    // The same level again: still covered.
    logins = {{QStringLiteral("tlee"), QStringLiteral("morvik-team")}};
    click(d->cmdUnlock());
    EXPECT_TRUE(logins.isEmpty());
    EXPECT_TRUE(d->securityCovered());

    // This login lifts the cover where the level 2 one did not, and makes the options usable
    // without reopening the dialog.
    logins = {{QStringLiteral("jmorgan"), QStringLiteral("morvik-demo")}};
    click(d->cmdUnlock());
    EXPECT_TRUE(logins.isEmpty());
    EXPECT_FALSE(d->securityCovered());
    EXPECT_FALSE(d->fraHideSecurity()->isVisible());
    EXPECT_TRUE(d->optSecurity(0)->isEnabled());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

TEST_F(DialogStartup, RefreshConnectionLogsOnAgainOnANewControlOnceAtATime)
{
    ASSERT_TRUE(sim.start({QStringLiteral("--speed"), QStringLiteral("30")})) << sim.error().toStdString();
    Settings::set<Settings::Key::Language>(0);
    Settings::set<Settings::Key::ConnectMode>(1);
    Settings::set<Settings::Key::BCServer>(sim.address());
    ASSERT_TRUE(startConsole());
    frmControl* main = ui->mainWindow();
    ASSERT_NE(main, nullptr);
    QAction* refresh = main->menus().refreshConnection;
    ASSERT_TRUE(refresh->isEnabled());
    Console* console = startup->console();
    const int controls = console->linkwell().controlsCreated();
    // A guarded pointer, since the old control may be deleted during the refresh. The comparison
    // below then sees null and not a dangling address.
    const QPointer<qzlLinkwell> old = console->state().link();

    // A second click while the first waits for the server does nothing.
    int secondClicks = 0;
    // Queued now, it fires in the event loop that the first refresh runs while it waits, so the
    // second trigger arrives in the middle of the first.
    QTimer::singleShot(0, main, [&] {
        ++secondClicks;
        refresh->trigger();
    });
    refresh->trigger();
    // Proves that the second click came before the first returned. The count then rises by exactly
    // one, so that click created no control of its own.
    ASSERT_EQ(secondClicks, 1);
    EXPECT_EQ(console->linkwell().controlsCreated(), controls + 1);
    EXPECT_FALSE(console->state().refreshInProgress);
    qzlLinkwell* now = console->state().link();
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, old.data());
    EXPECT_TRUE(now->Connected());
    EXPECT_NE(now->NodeID(), 0);
    EXPECT_TRUE(console->session().isLive());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

TEST_F(DialogStartup, AgentDetailsWindowsStillOpenAtTheCloseKeepTheirPlace)
{
    ASSERT_TRUE(sim.start({QStringLiteral("--speed"), QStringLiteral("30")})) << sim.error().toStdString();
    Settings::set<Settings::Key::Language>(0);
    Settings::set<Settings::Key::ConnectMode>(1);
    Settings::set<Settings::Key::BCServer>(sim.address());
    ASSERT_TRUE(startConsole());
    frmControl* main = ui->mainWindow();
    ASSERT_NE(main, nullptr);
    ConsoleState& state = startup->console()->state();
    ASSERT_GT(state.mobjActiveAgents.Count(), 0);
    main->openAgentDetails(std::make_unique<AgentDetailsModel>(&state.mobjActiveAgents, &state.mobjInactiveAgents,
                                                               state.mobjActiveAgents.At(0)->AgentID()));
    auto* details = main->findChild<frmAgentDetails*>();
    ASSERT_NE(details, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(details));
    // Moved only once exposed, so that the first showing does not replace the position and size
    // that the test sets.
    details->move(60, 70);
    details->resize(640, 280);
    // Read before the close, because the main window may not outlive it.
    const int dpi = main->logicalDpiX();

    // The details window is left open on purpose: its placement has to be saved by the close of
    // the whole console.
    startup->console()->close();
    ASSERT_TRUE(startup->hasEnded());
    const Settings::WindowPlacement placed = Settings::windowPlacement(Settings::WindowKey::AgentDetails);
    ASSERT_TRUE(placed.isComplete());
    // Placements are stored in twips, 1440 to the inch. At 96 dpi a pixel is 15 twips, so a width
    // of 640 is stored as 9600, a height of 280 as 4200 and a left of 60 as 900.
    EXPECT_EQ(*placed.width, Twips::fromPixels(640, dpi));
    EXPECT_EQ(*placed.height, Twips::fromPixels(280, dpi));
    EXPECT_EQ(*placed.left, Twips::fromPixels(60, dpi));
}

}  // namespace
