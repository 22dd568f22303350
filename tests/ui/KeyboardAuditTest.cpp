// Every window the menus open can be used without a mouse: Tab reaches each
// control that takes focus (radio buttons through their checked sibling, as
// arrows move within a group), no control keeps Tab to itself, and Escape
// closes a dialog. The windows are opened the way a supervisor opens them,
// from the menus of a console live against broadcaster-sim.
#include "support/SessionFixture.h"
#include "support/NamedControls.h"
#include "support/SimProcess.h"

#include "app/Startup.h"
#include "ui/QtUserInterface.h"
#include "ui/frmAboutMorvik.h"
#include "app/StartupWindows.h"
#include "ui/frmControl.h"
#include "views/AgentGridModel.h"
#include "ui/widgets/GridView.h"
#include "ui/ViewPanels.h"
#include "ui/frmCallbacks.h"
#include "ui/frmProjectInfo.h"
#include "ui/ReportCommands.h"
#include "views/CampaignGrids.h"
#include "commands/CampaignDrop.h"
#include "model/clsProjects.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QSet>
#include <QTimer>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>

#include <functional>

namespace {

// Names a widget in a fault line by class, then object name, then accessible name if the object
// name is empty. With neither set, only the class and a trailing space remain.
QString describe(const QWidget* w)
{
    QString name = w->objectName();
    if (name.isEmpty())
        name = w->accessibleName();
    return QString::fromLatin1(w->metaObject()->className()) + u' ' + name;
}

// True for the inner parts of a combo box, spin box or item view, such as the line edit of an
// editable combo box, which belong to the outer control. The walk starts at the parent, so the
// combo box itself is not left out, and it ends below `window`.
bool insideAnother(const QWidget* w, const QWidget* window)
{
    for (const QObject* o = w->parent(); o && o != window; o = o->parent()) {
        if (qobject_cast<const QComboBox*>(o) || qobject_cast<const QAbstractSpinBox*>(o)
            || qobject_cast<const QAbstractItemView*>(o))
            return true;
    }
    return false;
}

// What a keyboard user cannot do in `window`, one line per fault.
QStringList keyboardFaults(QWidget* window)
{
    QStringList faults;
    const QString title = describe(window);
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QApplication::processEvents();

    QList<QWidget*> expected;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window) && w->window() == window
            && !insideAnother(w, window))
            expected.append(w);
    }
    if (expected.isEmpty())
        return faults;

    QWidget* start = QApplication::focusWidget();
    if (!start || start->window() != window) {
        expected.first()->setFocus(Qt::TabFocusReason);
        start = expected.first();
    }
    QSet<QWidget*> reached{start};
    QWidget* previous = start;
    int stuck = 0;
    for (int i = 0; i < 2 * expected.size() + 4; ++i) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window, Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (!now || now->window() != window) {
            faults << title + QStringLiteral(": Tab leaves the window");
            break;
        }
        stuck = now == previous ? stuck + 1 : 0;
        if (stuck == 2 && expected.size() > 1) {
            faults << title + QStringLiteral(": Tab stays in ") + describe(now);
            break;
        }
        previous = now;
        reached.insert(now);
    }
    for (QWidget* w : expected) {
        if (reached.contains(w) || (w->focusProxy() && reached.contains(w->focusProxy())))
            continue;
        if (auto* radio = qobject_cast<QRadioButton*>(w); radio && radio->autoExclusive()) {
            const auto siblings = radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
            if (std::any_of(siblings.begin(), siblings.end(), [&](QRadioButton* r) { return reached.contains(r); }))
                continue;
        }
        faults << title + QStringLiteral(": Tab never reaches ") + describe(w);
    }

    {
        // A window that closes may delete itself.
        const QPointer<QWidget> alive(window);
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window, Qt::Key_Escape);
        QApplication::processEvents();
        if (alive && alive->isVisible())
            faults << title + QStringLiteral(": Escape does not close it");
    }
    return faults;
}

class KeyboardAudit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearStoreForEnglishAutoConnect();
    }
    void TearDown() override
    {
        if (startup && startup->console() && !startup->hasEnded())
            startup->console()->close();
        startup.reset();
        ui.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clearStore();
    }
    // The program's own windows, as a supervisor runs them.
    bool startConsole()
    {
        if (!sim.start({QStringLiteral("--speed"), QStringLiteral("30"), QStringLiteral("--control")}))
            return false;
        Settings::set<Settings::Key::BCServer>(sim.address());
        ui = std::make_unique<QtUserInterface>();
        ui->setQuitOnEnd(false);
        startup = std::make_unique<Startup>(*ui, SessionTimings::fast(5));
        return startup->entry() && ui->mainWindow();
    }

    SimProcess sim;
    std::unique_ptr<QtUserInterface> ui;
    std::unique_ptr<Startup> startup;

    // Triggers the action and audits every window that shows because of it,
    // closing each; message boxes are closed with Escape as they come.
    QStringList auditAction(QAction* action)
    {
        return auditOpening(action->text(), [action] { action->trigger(); });
    }
    QStringList auditOpening(const QString& name, const std::function<void()>& open)
    {
        QStringList faults;
        QSet<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                before.insert(w);
        QSet<QWidget*> audited;
        auto sweep = [&] {
            // Auditing runs events: a window may be deleted meanwhile.
            QList<QPointer<QWidget>> windows;
            for (QWidget* w : QApplication::topLevelWidgets())
                windows.append(w);
            for (const QPointer<QWidget>& w : windows) {
                if (!w || !w->isVisible() || before.contains(w.data()) || audited.contains(w.data())
                    || qobject_cast<QMenu*>(w.data()))
                    continue;
                audited.insert(w.data());
                // Owned by the window it came from: it stays above it, goes
                // with it and is not a window of its own on the task bar.
                if (!w->parentWidget())
                    faults << describe(w.data()) + QStringLiteral(": no owner");
                for (const QString& unnamed : unnamedInAccessibilityTree(w.data()))
                    faults << describe(w.data()) + QStringLiteral(": no accessible name for ") + unnamed;
                faults << keyboardFaults(w.data());
                if (w && w->isVisible())
                    w->close();
            }
        };
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, sweep);
        timer.start(50);
        open();
        QTest::qWait(300);
        sweep();
        if (audited.isEmpty())
            faults << name + QStringLiteral(": opened no window");
        return faults;
    }
};

TEST_F(KeyboardAudit, EveryWindowTheMenusOpenWorksWithoutAMouse)
{
    ASSERT_TRUE(startConsole()) << sim.error().toStdString();
    ConsoleState& s = startup->console()->state();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return s.grdProjects[0].Rows() > 1 && s.grdDialFiles.Rows() > 2 && s.grdActiveAgents.Rows() > 1
                && s.grdHistory.Rows() > s.grdHistory.FixedRows(); }, 20000));
    frmControl& w = *ui->mainWindow();
    const frmControl::Menus& m = w.menus();
    QStringList faults;
    // The main window, view by view.
    for (int view = 1; view <= Navigation::ViewCount; ++view) {
        w.showView(view);
        QApplication::processEvents();
        for (const QString& unnamed : unnamedInAccessibilityTree(&w))
            faults << QStringLiteral("view %1: no accessible name for ").arg(view) + unnamed;
    }

    struct Step
    {
        const char* name;
        QAction* action;
        std::function<void()> prepare;
        std::function<void()> open;  // for a window no menu item opens
    };
    const auto campaignSelected = [&] {
        w.showView(Navigation::CampaignsView);
        w.projectsGrid(0)->selectGridRow(1);
    };
    const auto dialSelected = [&] {
        w.showView(Navigation::DialTableView);
        w.dialGrid()->selectGridRow(2);
    };
    const auto agentSelected = [&] {
        w.showView(Navigation::ActiveAgentsView);
        w.activeAgentsGrid()->selectGridRow(AgentGridModel::FirstAgentRow);
    };
    const std::vector<Step> steps{
        {"settings", m.settings, {}},
        {"colours", m.setColors, {}},
        {"warnings", m.setWarnings, {}},
        {"print preview", m.printProjectStats, {}},
        {"temporary dial record", m.addTempDialRecord, {}},
        {"do not call", m.addDoNotCall, {}},
        {"agent view", m.hideAgents, {}},
        {"keyboard shortcuts", m.keyboardShortcuts, {}},
        {"about", m.about, {}},
        {"parameters", m.grdParameters, campaignSelected},
        {"reset dial", m.grdResetDial, campaignSelected},
        {"time zone", m.timeZone, dialSelected},
        {"dial graph", m.dialGraph, dialSelected},
        {"history graph", m.historyGraph,
         [&] {
             w.showView(Navigation::HistoryView);
             w.historyGrid()->selectGridRow(s.grdHistory.FixedRows());
         }},
        {"session details", m.showSessionDetails, agentSelected},
        {"agent calls chart", m.agentVsCalls, agentSelected},
        {"guide", m.guide, {}},
        {"list parameters", m.lstParameters,
         [&] {
             w.showView(Navigation::CampaignsView);
             w.campaignList()->setCurrentIndex(w.campaignList()->model()->index(0, 0));
         }},
        {"trend", nullptr, campaignSelected, [&] { w.openTrend(s.grdProjects[0].text(1, CampaignGrids::IdCol).toInt()); }},
        {"callbacks", nullptr, {}, [&] { w.showCallbacks(); }},
        {"alternate details", nullptr,
         [&] {
             campaignSelected();
             m.grdParameters->trigger();
         },
         [&] {
             if (frmProjectInfo* parameters = w.projectInfoWindow())
                 parameters->showAltDetails();
         }},
    };
    QSet<QWidget*> shownFirst;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            shownFirst.insert(window);
    // What a step's preparation opened goes after the step.
    const auto closeTheRest = [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && !shownFirst.contains(window) && !qobject_cast<QMenu*>(window))
                window->close();
        QApplication::processEvents();
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.prepare)
            step.prepare();
        if (step.open) {
            faults << auditOpening(QString::fromLatin1(step.name), step.open);
            closeTheRest();
            continue;
        }
        ASSERT_TRUE(step.action) << step.name;
        if (!step.action->isEnabled()) {
            faults << QString::fromLatin1(step.name) + QStringLiteral(": menu item disabled");
            continue;
        }
        faults << auditAction(step.action);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(KeyboardAudit, HelpAboutShowsTheAboutWindowOnceOverTheMainWindow)
{
    ASSERT_TRUE(startConsole());
    frmControl* main = ui->mainWindow();
    const auto abouts = [] {
        QList<frmAboutMorvik*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* a = qobject_cast<frmAboutMorvik*>(w); a && a->isVisible())
                found << a;
        return found;
    };
    main->menus().about->trigger();
    ASSERT_EQ(abouts().size(), 1);
    QPointer<frmAboutMorvik> about = abouts().front();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
    EXPECT_EQ(about->parentWidget(), main);
    EXPECT_EQ(about->lblTitle()->text(), AboutTexts::title());
    EXPECT_EQ(about->lblVersion()->text(), AboutTexts::version());
    main->menus().about->trigger();
    EXPECT_EQ(abouts(), QList<frmAboutMorvik*>{about.data()}) << "the same window again, not a second";
    QTest::mouseClick(about->cmdClose(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return about.isNull(); }, 10000)) << "closed and gone";
}

// ---- Every command and every view by keys alone -----------------------------------------------

// The keyboard of one supervisor: each key goes where a real key goes (the
// open pop-up menu, the modal message box, the widget with the focus).
class Keys
{
public:
    explicit Keys(QWidget* window) : m_window(window) {}

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::activePopupWidget();
        if (!target)
            target = QApplication::activeModalWidget();
        if (!target)
            target = QApplication::focusWidget();
        if (!target)
            target = m_window;
        QTest::keyClick(target, key, modifiers);
        QApplication::processEvents();
    }
    // Tab until `target` has the focus; false when Tab never reaches it.
    bool tabTo(const QWidget* target, int presses = 400)
    {
        for (int i = 0; i < presses; ++i) {
            QWidget* focus = QApplication::focusWidget();
            if (focus && (focus == target || focus->focusProxy() == target))
                return true;
            press(Qt::Key_Tab);
        }
        return false;
    }
    // Down through the open menu until `item` is active, then Enter.
    bool choose(QMenu* menu, QAction* item)
    {
        if (!QTest::qWaitFor([&] { return QApplication::activePopupWidget() == menu; }, 3000)) {
            // Another menu opened instead: Escape closes it.
            for (int i = 0; i < 3 && QApplication::activePopupWidget(); ++i)
                press(Qt::Key_Escape);
            return false;
        }
        for (int i = 0; i < 40 && menu->activeAction() != item; ++i)
            press(Qt::Key_Down);
        if (menu->activeAction() != item) {
            press(Qt::Key_Escape);
            return false;
        }
        press(Qt::Key_Return);
        return true;
    }
    // Shift+F10 on the focused grid or list, then the item.
    bool popUp(QMenu* menu, QAction* item)
    {
        press(Qt::Key_F10, Qt::ShiftModifier);
        return choose(menu, item);
    }

private:
    QWidget* m_window;
};

// Closes with Escape the window that shows, the way it came, and tells
// whether one did.
bool escapeNewWindow(Keys& keys, const QSet<QWidget*>& before)
{
    QWidget* shown = nullptr;
    QTest::qWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.contains(w) && !qobject_cast<QMenu*>(w))
                shown = w;
        return shown != nullptr;
    }, 5000);
    if (!shown)
        return false;
    QPointer<QWidget> alive(shown);
    shown->activateWindow();
    QApplication::setActiveWindow(shown);
    QApplication::processEvents();
    keys.press(Qt::Key_Escape);
    return QTest::qWaitFor([&] { return !alive || !alive->isVisible(); }, 3000);
}

QSet<QWidget*> visibleWindows()
{
    QSet<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            out.insert(w);
    return out;
}

TEST_F(KeyboardAudit, EveryCommandAndEveryViewWorksByKeysAlone)
{
    ASSERT_TRUE(startConsole()) << sim.error().toStdString();
    ConsoleState& s = startup->console()->state();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return s.grdProjects[0].Rows() > 2 && s.grdDialFiles.Rows() > 2 && s.grdActiveAgents.Rows() > 2
                && s.grdInactiveAgents.Rows() > 2 && s.grdIVRs.Rows() > 1
                && s.grdHistory.Rows() > s.grdHistory.FixedRows() && s.lstCampaigns.rowCount() > 0
                && s.grdActiveCalls[0].Rows() > 1; }, 30000));
    frmControl& w = *ui->mainWindow();
    const frmControl::Menus& m = w.menus();
    // A first start (no placement stored) opens the window maximized.
    EXPECT_TRUE(w.isMaximized());
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    Keys keys(&w);
    // What is open when a step waits too long, for the failure's report.
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* popup = QApplication::activePopupWidget();
        QWidget* focus = QApplication::focusWidget();
        qWarning("open: modal %s popup %s focus %s", modal ? qPrintable(modal->objectName() + u' ' + modal->windowTitle()) : "-",
                 popup ? qPrintable(popup->objectName()) : "-", focus ? qPrintable(focus->objectName()) : "-");
    });
    report.start(10000);
    // Export asks for a file: this folder's, without a dialog.
    QTemporaryDir exports;
    QString exported;
    int exportCount = 0;
    w.reports()->setPathChooser([&](const QString&) {
        exported = exports.filePath(QStringLiteral("export%1.csv").arg(++exportCount));
        return exported;
    });
    // The message boxes (the Stop question, notices): Enter, or Y for Yes,
    // as the supervisor would press them.
    enum class Answer { Enter, Yes } answer = Answer::Enter;
    int questions = 0;
    bool defaultIsNo = false;
    QPointer<QMessageBox> answered;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (box->button(QMessageBox::No)) {
            ++questions;
            defaultIsNo = box->defaultButton() == box->button(QMessageBox::No);
        }
        // One key a box: the letter of a button clicks it after a moment.
        if (box == answered)
            return;
        answered = box;
        box->activateWindow();
        QApplication::setActiveWindow(box);
        if (answer == Answer::Yes && box->button(QMessageBox::Yes))
            QTest::keyClick(box, Qt::Key_Y);
        else
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
    });
    answering.start(100);
    // The window manager gives the window back its activation, and its
    // widget its focus, when a message box closes.
    const auto backToMain = [&] {
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        QApplication::processEvents();
    };
    const auto withFocus = [&](QWidget* target) {
        SCOPED_TRACE(target->objectName().toStdString());
        // A notice of the message window may have taken the activation:
        // the supervisor goes back to the main window (Alt+Tab).
        backToMain();
        EXPECT_TRUE(keys.tabTo(target)) << "Tab never reaches " << target->objectName().toStdString();
    };

    // Every view: Ctrl+digit in the bar's order, Ctrl+L, Ctrl+E, Ctrl+M for the logs.
    for (int digit : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}) {
        keys.press(Qt::Key(Qt::Key_0 + digit), Qt::ControlModifier);
        EXPECT_EQ(w.currentView(), w.navigation().viewForDigit(digit)) << digit;
    }
    const std::pair<Qt::Key, int> logKeys[] = {{Qt::Key_L, Navigation::ActivityLogView},
                                               {Qt::Key_E, Navigation::ErrorLogView},
                                               {Qt::Key_M, Navigation::AgentMessageLogView}};
    for (const auto& [key, view] : logKeys) {
        keys.press(key, Qt::ControlModifier);
        EXPECT_EQ(w.currentView(), view);
    }

    // The menu bar: F10 opens its first menu, Alt+M the product menu.
    keys.press(Qt::Key_F10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == m.project; }, 3000));
    keys.press(Qt::Key_Escape);
    keys.press(Qt::Key_Escape);
    QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 2000);
    keys.press(Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == m.brand; }, 3000));
    // Hide Zero History from the product menu, by its arrows and Enter.
    const bool hideZero = s.hideZeroHistory;
    EXPECT_TRUE(keys.choose(m.brand, m.hideZeroHistory));
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.hideZeroHistory != hideZero; }, 3000));
    // The dialogs of the product menu: open by keys, closed by Escape.
    for (QAction* item : {m.addTempDialRecord, m.addDoNotCall}) {
        SCOPED_TRACE(item->objectName().toStdString());
        const QSet<QWidget*> before = visibleWindows();
        keys.press(Qt::Key_M, Qt::AltModifier);
        EXPECT_TRUE(keys.choose(m.brand, item));
        EXPECT_TRUE(escapeNewWindow(keys, before));
        w.activateWindow();
        QApplication::setActiveWindow(&w);
    }
    // Print preview, from a submenu, closed by Escape.
    {
        const QSet<QWidget*> before = visibleWindows();
        keys.press(Qt::Key_P, Qt::AltModifier);
        EXPECT_TRUE(keys.choose(m.project, m.print->menuAction()));  // Enter opens the submenu
        EXPECT_TRUE(keys.choose(m.print, m.printProjectStats));
        EXPECT_TRUE(escapeNewWindow(keys, before));
        w.activateWindow();
        QApplication::setActiveWindow(&w);
    }

    // Campaigns: Start, Pause and Stop of a running campaign by their keys
    // and by the grid's pop-up menu.
    keys.press(Qt::Key_1, Qt::ControlModifier);
    GridView* outbound = w.projectsGrid(0);
    withFocus(outbound);
    const auto stateOfCurrent = [&] {
        const GridModel& g = s.grdProjects[0];
        const int row = g.currentRow();
        if (row < g.FixedRows() || row >= g.Rows())
            return -1;
        bool ok = false;
        const int id = g.text(row, CampaignGrids::KeyCol).toInt(&ok);
        const clsProject* c = ok && id > 0 ? s.mobjProjects.Find(id) : nullptr;
        return c ? c->State() : -1;
    };
    for (int i = 0; i < 40 && stateOfCurrent() != 4; ++i)
        keys.press(Qt::Key_Down);
    ASSERT_EQ(stateOfCurrent(), 4) << "no running campaign reached by the arrows";
    const int campaignRow = s.grdProjects[0].currentRow();
    const int runningId = s.grdProjects[0].text(campaignRow, CampaignGrids::IdCol).trimmed().toInt();
    const auto stateIs = [&](int state) {
        return QTest::qWaitFor([&] { return s.grdProjects[0].currentRow() == campaignRow && stateOfCurrent() == state; },
                               15000);
    };
    keys.press(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(stateIs(6)) << "Ctrl+Shift+P did not pause";
    keys.press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(stateIs(4)) << "Ctrl+Shift+S did not start";
    // Stop from the pop-up: the question's default button is No, so Enter
    // keeps the campaign running; Y (the Yes button's letter) answers Yes.
    EXPECT_TRUE(keys.popUp(m.campaigns, m.stop));
    QTest::qWait(1000);
    backToMain();
    if (questions > 0) {
        EXPECT_TRUE(defaultIsNo);
        EXPECT_EQ(stateOfCurrent(), 4) << "Enter on the question stopped the campaign";
        answer = Answer::Yes;
        keys.press(Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(stateIs(3)) << "Ctrl+Shift+X and Yes did not stop";
        answer = Answer::Enter;
        backToMain();
    } else {
        EXPECT_TRUE(stateIs(3)) << "Stop from the pop-up did not stop";
    }
    // Start again with the Start button: Tab to it, Space.
    QAbstractButton* start = w.campaignsPanel()->startButton();
    EXPECT_TRUE(QTest::qWaitFor([&] { return start->isEnabled(); }, 5000));
    withFocus(start);
    keys.press(Qt::Key_Space);
    EXPECT_TRUE(stateIs(4)) << "the Start button did not start";

    // The rest of the campaign pop-up.
    withFocus(outbound);
    for (QAction* item : {m.grdParameters, m.grdResetDial}) {
        SCOPED_TRACE(item->objectName().toStdString());
        const QSet<QWidget*> before = visibleWindows();
        EXPECT_TRUE(keys.popUp(m.campaigns, item));
        EXPECT_TRUE(escapeNewWindow(keys, before));
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        withFocus(outbound);
    }
    for (QAction* item : {m.resetStats, m.flashBuffer}) {
        withFocus(outbound);
        QSignalSpy triggered(item, &QAction::triggered);
        EXPECT_TRUE(keys.popUp(m.campaigns, item)) << item->objectName().toStdString();
        EXPECT_EQ(triggered.count(), 1) << item->objectName().toStdString();
    }

    // Loading a campaign from the list and taking it out again, as a drag would.
    QListView* list = w.campaignList();
    withFocus(list);
    keys.press(Qt::Key_Home);
    ASSERT_GE(s.lstCampaigns.currentIndex(), 0);
    const QString loaded = s.lstCampaigns.itemText(s.lstCampaigns.currentIndex());
    const int listed = s.lstCampaigns.rowCount();
    EXPECT_TRUE(keys.popUp(m.campaigns, m.lstLoad));
    const auto rowOf = [&](const QString& name) { return s.grdProjects[0].findRow(name, CampaignGrids::NameCol); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.lstCampaigns.rowCount() == listed - 1 && rowOf(loaded) > 0; }, 15000))
        << loaded.toStdString() << " was not loaded";
    withFocus(outbound);
    keys.press(Qt::Key_Home);
    for (int i = 0; i < 60 && s.grdProjects[0].currentRow() != rowOf(loaded); ++i)
        keys.press(Qt::Key_Down);
    EXPECT_TRUE(keys.popUp(m.campaigns, m.grdUnload));
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.lstCampaigns.rowCount() == listed && rowOf(loaded) < 0; }, 15000))
        << loaded.toStdString() << " was not taken out";

    // Loading a campaign as a child of the running one: its row in grid 0 by
    // the arrows, a campaign of a type that may go under it in the list by
    // the arrows, Load as Child by Shift+F10. The server links it.
    {
        const GridModel& g0 = s.grdProjects[0];
        const auto idAt = [&](int row) { return g0.text(row, CampaignGrids::IdCol).trimmed().toInt(); };
        withFocus(outbound);
        keys.press(Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 60 && idAt(g0.currentRow()) != runningId; ++i)
            keys.press(Qt::Key_Down);
        ASSERT_EQ(idAt(g0.currentRow()), runningId);
        const clsProject* parent = s.mobjProjects.Find(runningId);
        ASSERT_TRUE(parent);
        withFocus(list);
        keys.press(Qt::Key_Home);
        const auto listedId = [&] { return qint32(s.lstCampaigns.itemData(s.lstCampaigns.currentIndex())); };
        const auto mayGoUnder = [&] {
            const clsProject* c = s.mobjProjects.Find(listedId());
            return c && !CampaignDrop::childRefusal(c->ProjectType(), parent->ProjectType());
        };
        for (int i = 0; i < listed && !mayGoUnder(); ++i)
            keys.press(Qt::Key_Down);
        ASSERT_TRUE(mayGoUnder()) << "no campaign in the list may go under " << runningId;
        const qint32 childId = listedId();
        // The list's menu writes no grid: it has no Export.
        keys.press(Qt::Key_F10, Qt::ShiftModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == m.campaigns; }, 3000));
        EXPECT_FALSE(w.reports()->exportItem(m.campaigns)->isVisible());
        EXPECT_TRUE(m.lstLoadChild->isEnabled());
        keys.press(Qt::Key_Escape);
        EXPECT_TRUE(keys.popUp(m.campaigns, m.lstLoadChild));
        QTemporaryDir dumps;
        const QString dumpPath = dumps.filePath(QStringLiteral("centre.json"));
        const auto parentOnServer = [&] {
            if (!sim.control(QStringLiteral("dump ") + dumpPath).startsWith(QLatin1String("ok")))
                return -1;
            QFile file(dumpPath);
            if (!file.open(QIODevice::ReadOnly))
                return -1;
            for (const QJsonValue& c : QJsonDocument::fromJson(file.readAll())[QStringLiteral("campaigns")].toArray())
                if (c[QStringLiteral("id")].toInt() == childId)
                    return c[QStringLiteral("parent")].toInt();
            return -1;
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return parentOnServer() == runningId; }, 15000))
            << childId << " is not a child of " << runningId << " on the server";
        // The console shows it as a child row under its parent.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const int row = g0.findRow(QString::number(childId), CampaignGrids::IdCol);
            return row > g0.findRow(QString::number(runningId), CampaignGrids::IdCol)
                && g0.text(row, CampaignGrids::KeyCol) == QLatin1String("0");
        }, 15000));
    }

    // The other grids' pop-ups: the row by the arrows, the menu by Shift+F10.
    struct GridMenu
    {
        int view;
        GridView* grid;
        QMenu* menu;
        std::vector<QAction*> commands;  // triggered and done
        std::vector<QAction*> windows;   // each opens a window that Escape closes
    };
    const std::vector<GridMenu> grids{
        {Navigation::ActiveAgentsView, w.activeAgentsGrid(), m.agentCommands, {m.logOff}, {m.showSessionDetails}},
        {Navigation::InactiveAgentsView, w.inactiveAgentsGrid(), m.agentCommands2, {m.killAgentConnection},
         {m.showInactiveSessionDetails}},
        {Navigation::ActiveCallsView, w.callsGrid(0), m.callMenu, {m.terminate}, {}},
        {Navigation::IvrRoutinesView, w.ivrGrid(), m.ivrMenu, {m.resetIvr, m.resetAllIvrs, m.refreshIvrLists}, {}},
        {Navigation::DialTableView, w.dialGrid(), m.dialFile, {m.dialRefresh, m.dialRefreshAll},
         {m.timeZone, m.dialResetDial, m.dialGraph}},
        {Navigation::HistoryView, w.historyGrid(), m.history, {}, {m.historyGraph}},
    };
    for (const GridMenu& g : grids) {
        SCOPED_TRACE(g.grid->objectName().toStdString());
        const auto toRow = [&] {
            w.activateWindow();
            QApplication::setActiveWindow(&w);
            // A refresh empties a grid until the server's rows come again.
            QTest::qWaitFor([&] {
                const QAbstractItemModel* model = g.grid->model();
                for (int col = 0; model->rowCount() > 0 && col < model->columnCount(); ++col)
                    if (!model->index(0, col).data().toString().isEmpty())
                        return true;
                return false;
            }, 10000);
            w.showView(g.view);
            withFocus(g.grid);
            keys.press(Qt::Key_Home);
            keys.press(Qt::Key_Down);
            keys.press(Qt::Key_Up);
        };
        for (QAction* item : g.commands) {
            toRow();
            QSignalSpy triggered(item, &QAction::triggered);
            EXPECT_TRUE(keys.popUp(g.menu, item)) << item->objectName().toStdString();
            EXPECT_EQ(triggered.count(), 1) << item->objectName().toStdString();
            // A notice or a question may follow: Escape answers it.
            QTest::qWait(200);
            for (int i = 0; i < 5 && QApplication::activeModalWidget(); ++i)
                keys.press(Qt::Key_Escape);
        }
        for (QAction* item : g.windows) {
            toRow();
            const QSet<QWidget*> before = visibleWindows();
            EXPECT_TRUE(keys.popUp(g.menu, item)) << item->objectName().toStdString();
            EXPECT_TRUE(escapeNewWindow(keys, before)) << item->objectName().toStdString();
        }
        // The menu opened by keys carries Export too, and it writes this grid.
        toRow();
        exported.clear();
        EXPECT_TRUE(keys.popUp(g.menu, w.reports()->exportItem(g.menu)));
        EXPECT_EQ(w.reports()->popupGrid(), g.grid);
        EXPECT_TRUE(QFileInfo(exported).size() > 0) << "nothing exported";
    }
    // A grid without a menu of its own: the Export menu alone.
    {
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        w.showView(Navigation::CrcsByCampaignView);
        GridView* crc = w.crcGrid(0);
        withFocus(crc);
        exported.clear();
        EXPECT_TRUE(keys.popUp(w.reports()->exportMenu(), w.reports()->exportItem(w.reports()->exportMenu())));
        EXPECT_EQ(w.reports()->popupGrid(), crc);
        EXPECT_TRUE(QFileInfo(exported).size() > 0) << "the CRC grid was not exported";
    }
    // Logging an agent on to a campaign: the campaign items of the agent menu.
    {
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        w.showView(Navigation::ActiveAgentsView);
        withFocus(w.activeAgentsGrid());
        keys.press(Qt::Key_Home);
        QSignalSpy chosen(m.agentCommands, &QMenu::triggered);
        keys.press(Qt::Key_F10, Qt::ShiftModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == m.agentCommands; }, 3000));
        if (!m.campaignItems.isEmpty()) {
            EXPECT_TRUE(keys.choose(m.agentCommands, m.campaignItems.first()));
            EXPECT_EQ(chosen.count(), 1);
        } else {
            keys.press(Qt::Key_Escape);
        }
    }

    // Lines: Enter on a line opens its drop-down of actions.
    keys.press(Qt::Key_2, Qt::ControlModifier);
    ASSERT_FALSE(w.lineGrids().empty());
    withFocus(w.lineGrids().front());
    keys.press(Qt::Key_Home);
    keys.press(Qt::Key_Return);
    if (w.lineDropDown()) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == w.lineDropDown(); }, 3000));
        keys.press(Qt::Key_Escape);
    }

    // Callback repair: Tab to the status bar's "Call Back", Enter opens the
    // window, Escape closes it.
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    if (w.callBackPanel()->isVisible()) {
        withFocus(w.callBackPanel());
        const QSet<QWidget*> before = visibleWindows();
        keys.press(Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.callbacksWindow() && w.callbacksWindow()->isVisible(); }, 5000));
        EXPECT_TRUE(escapeNewWindow(keys, before));
    }
}

}  // namespace
