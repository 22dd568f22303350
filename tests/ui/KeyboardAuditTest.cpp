// Every window the menus open can be used without a mouse: Tab reaches each
// control that takes focus (radio buttons through their checked sibling, as
// arrows move within a group), no control keeps Tab to itself, and Escape
// closes a dialog. The windows are opened the way a supervisor opens them,
// from the menus of a console live against broadcaster-sim.
#include "support/SessionFixture.h"
#include "support/SimProcess.h"

#include "app/Startup.h"
#include "ui/QtUserInterface.h"
#include "ui/frmAboutMorvik.h"
#include "app/StartupWindows.h"
#include "ui/frmControl.h"
#include "views/AgentGridModel.h"
#include "ui/widgets/GridView.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QSet>
#include <QTimer>

#include <functional>

namespace {

QString describe(const QWidget* w)
{
    QString name = w->objectName();
    if (name.isEmpty())
        name = w->accessibleName();
    return QString::fromLatin1(w->metaObject()->className()) + u' ' + name;
}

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

    if (qobject_cast<QDialog*>(window)) {
        // A dialog that closes may delete itself.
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
        if (!sim.start({QStringLiteral("--speed"), QStringLiteral("30")}))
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
                faults << keyboardFaults(w.data());
                if (w && w->isVisible())
                    w->close();
            }
        };
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, sweep);
        timer.start(50);
        action->trigger();
        QTest::qWait(300);
        sweep();
        if (audited.isEmpty())
            faults << action->text() + QStringLiteral(": opened no window");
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

    struct Step
    {
        const char* name;
        QAction* action;
        std::function<void()> prepare;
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
    };
    QStringList faults;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(step.action) << step.name;
        if (step.prepare)
            step.prepare();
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

}  // namespace
