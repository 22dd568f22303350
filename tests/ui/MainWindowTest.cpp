// The main window over a console state: navigation, splitters, captions,
// security and the status bar.
#include "base/Texts.h"
#include "commands/CommandHost.h"
#include "events/Dispatch.h"
#include "model/clsCallBacks.h"
#include "state/ConsoleState.h"
#include "ui/frmControl.h"
#include "ui/frmKeyboardShortcuts.h"
#include "ui/NavigationBar.h"
#include "ui/ViewPanels.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/Twips.h"
#include "views/Navigation.h"
#include "support/NamedControls.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a main window over a ConsoleState that the test fills by hand, then checks the widgets
// the window exposes. A test sets its settings, language or grid formats first and calls open(),
// because captions, items and hidden columns are compared right after the window is built. Later
// changes reach the window by a state call or signal, by a server message through Dispatcher, or
// by asking it to look again with ConfigureForSecurity() or updateHealthPanel(). Input goes in as
// mouse and key events, as from a user. The language base is shared by the tests, so it is set
// before and after each one.
class MainWindow : public ::testing::Test
{
protected:
    void SetUp() override { Texts::setLanguageBase(Texts::EnglishBase); }
    void TearDown() override
    {
        // The window goes before the language changes and while the state it was built on still
        // exists.
        window.reset();
        Texts::setLanguageBase(Texts::EnglishBase);
    }

    // Sizes are in twips, 1440 to the inch, so at 96 dpi 15 twips make a pixel: the default 15000
    // by 10500 gives 1000 by 700 pixels. The reference returned is good until the next open() or
    // TearDown, which destroy the window.
    frmControl& open(int widthTwips = 15000, int heightTwips = 10500)
    {
        window = std::make_unique<frmControl>(state);
        window->resize(Twips::toPixels(widthTwips, 96), Twips::toPixels(heightTwips, 96));
        window->show();
        // An EXPECT, since an ASSERT returns without a value and cannot stand in a function that
        // returns a reference. The wait matters to tests that check isVisible() or send mouse
        // events.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *window;
    }

    // Clicks an item of the navigation bar as the supervisor would.
    void clickItem(int group, int item)
    {
        // Group and item count from 1, as in the navigation; Qt's indexes count from 0, hence the
        // two subtractions. The group is opened first so that its list is on screen when the click
        // arrives.
        NavigationBar* bar = window->navigationBar();
        bar->setCurrentIndex(group - 1);
        QListWidget* list = bar->groupList(group);
        QListWidgetItem* it = list->item(item - 1);
        // Ends only this helper, not the calling test: a missing item is reported here and the
        // caller's own checks still run.
        ASSERT_NE(it, nullptr);
        // visualItemRect() answers in the viewport's coordinates, so the click must go to the
        // viewport and not to the list itself.
        const QRect r = list->visualItemRect(it);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }

    // Declared before the window so that it is destroyed after it, even if TearDown did not reset
    // the window.
    ConsoleState state;
    std::unique_ptr<frmControl> window;
};

}  // namespace

TEST_F(MainWindow, NavigationShowsTheMappedViewsAndRemembersEachGroupsItem)
{
    // One view of group 2 is left out, so item positions and view numbers drift apart: item 6 is
    // view 9, not 8, and item 7 is view 10.
    state.settings.hideCrcsByCampaign = true;
    frmControl& w = open();
    EXPECT_EQ(w.currentView(), 1);
    EXPECT_EQ(w.navigationBar()->itemCount(2), 7);
    EXPECT_EQ(w.navigationBar()->itemText(2, 6), text(6009));

    clickItem(2, 6);
    EXPECT_EQ(w.currentView(), 9);  // CRCs By Agent
    clickItem(2, 7);
    EXPECT_EQ(w.currentView(), 10);  // IVR Routines
    clickItem(3, 2);
    EXPECT_EQ(w.currentView(), 12);
    // Opening group 2 again shows its last item.
    w.navigationBar()->setCurrentIndex(1);
    // The bar's index counts from 0, so index 1 is group 2. No item was clicked this time; view 10
    // comes back because item 7 was the group's last pick.
    EXPECT_EQ(w.currentView(), 10);
    w.navigationBar()->setCurrentIndex(2);
    EXPECT_EQ(w.currentView(), 12);

    // A view asked for by the core is shown with its item marked.
    emit state.viewRequested(Navigation::ErrorLogView);
    EXPECT_EQ(w.currentView(), 12);
    EXPECT_EQ(w.navigationBar()->currentIndex(), 2);
}

TEST_F(MainWindow, HalberdModeLeavesOutTheAgentViews)
{
    state.halberdMode = true;
    state.settings.hideCrcsByCampaign = true;
    frmControl& w = open();
    // Views 3, 4, 5 and 10 remain: the mode drops the agent views and the setting drops view 8. An
    // ASSERT, because the click below needs a fourth item.
    ASSERT_EQ(w.navigationBar()->itemCount(2), 4);
    EXPECT_EQ(w.navigationBar()->itemCount(3), 3) << "System Activity, System Errors, Supervisor Actions";
    clickItem(2, 4);
    EXPECT_EQ(w.currentView(), 10);
}

TEST_F(MainWindow, EveryViewHasItsTitleAndTheMenusTheirTexts)
{
    frmControl& w = open();
    // The expected title is looked up through the same text table, so this checks that each panel
    // got the right text number, not the wording.
    for (int view = 1; view <= Navigation::ViewCount; ++view)
        EXPECT_EQ(w.viewPanel(view)->titleBar()->title(), text(Navigation::titleNumber(view))) << view;
    EXPECT_EQ(w.windowTitle(), text(6150));
    EXPECT_EQ(w.menus().project->title(), "&Project");
    EXPECT_EQ(w.menus().brand->title(), "&Morvik");  // text 6154, its first letter the Alt key
    EXPECT_EQ(w.menus().restoreGridColumns->text(), "Restore &Grid Columns");
    EXPECT_EQ(w.menus().printAgentMsgs->text(), "Agent Msgs");
    EXPECT_EQ(w.menus().printIvrRoutines->text(), "IVR Routines");
    EXPECT_EQ(w.logPanel(Navigation::ErrorLogView)->autoScroll()->text(), "Auto Scroll");
    EXPECT_TRUE(w.logPanel(Navigation::ActivityLogView)->autoScroll()->isChecked());
    EXPECT_FALSE(w.menus().logOn->isVisible());
    EXPECT_EQ(w.callsPanel()->keyCaption(3)->text(), "= Agent Generated");
    // Screen readers find every control by a name; a grid by its view's.
    expectNamedControls(&w);
    // View 6 holds another grid besides this one, so the view's title alone would not tell the two
    // apart.
    EXPECT_EQ(w.activeAgentsGrid()->accessibleName(), "Active Agents 2");
    EXPECT_EQ(w.dialGrid()->accessibleName(), text(Navigation::titleNumber(Navigation::DialTableView)));
}

TEST_F(MainWindow, SpanishCaptionsComeFromTheSpanishTable)
{
    // Must come before open(), so that the window's captions are read from the Spanish table as it
    // is built.
    Texts::setLanguageBase(Texts::SpanishBase);
    frmControl& w = open();
    EXPECT_EQ(w.navigationBar()->itemText(w.navigation().currentGroup(), 1), "Campañas");
    EXPECT_EQ(w.navigationBar()->itemText(1, 1), "Campañas");
    EXPECT_EQ(w.menus().project->title(), "&Proyecto");
    EXPECT_EQ(w.menus().quit->text(), "&Salir");
    EXPECT_EQ(w.viewPanel(1)->titleBar()->title(), "Campañas");
    EXPECT_EQ(w.noCallbackPanel()->text(), "Sin devoluciones");
    // The bar is wider in the other languages: 2150 twips plus the caption
    // length, or what its captions need in the window's font.
    const int rule = Twips::toPixels(2150 + int(text(6155).size()), w.logicalDpiX());
    // The caption length is added in twips, not pixels: a caption of 30 letters adds 30 twips,
    // just 2 pixels at 96 dpi. A wide font can therefore need more than the rule gives, and the
    // larger value wins.
    EXPECT_EQ(w.navigationBar()->width(), qMax(rule, w.navigationBar()->neededWidth()));
    // At 96 dpi 1690 twips are about 113 pixels, while 2150 alone give about 143.
    EXPECT_GT(w.navigationBar()->width(), Twips::toPixels(1690, w.logicalDpiX()));
}

TEST_F(MainWindow, DraggingTheCampaignSplittersHidesWhatTheRulesSay)
{
    frmControl& w = open();
    CampaignsPanel* p = w.campaignsPanel();
    ASSERT_TRUE(p->isVisible());
    EXPECT_TRUE(w.campaignList()->isVisible());
    EXPECT_TRUE(w.projectsGrid(0)->isVisible());

    // Travel is in pixels from the bar's centre. The move event is built by hand so that it
    // carries the left button as held down and a global position, which still has a meaning when
    // the bar itself shifts under the pointer.
    auto drag = [](SplitterBar* bar, QPoint travel) {
        const QPoint start = bar->rect().center();
        QTest::mousePress(bar, Qt::LeftButton, {}, start);
        QMouseEvent move(QEvent::MouseMove, QPointF(start + travel), bar->mapToGlobal(QPointF(start + travel)),
                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, start + travel);
    };
    // 2000 pixels is more than the window's width, so the bar runs to its limit whatever its
    // starting place. The drags below build on each other: each starts from the layout the last
    // one left.
    drag(p->bar(ViewLayout::CampaignsSplitters::Vertical), QPoint(-2000, 0));
    EXPECT_FALSE(w.campaignList()->isVisible());
    EXPECT_EQ(p->splitters().verticalLeft(), 0);

    drag(p->bar(ViewLayout::CampaignsSplitters::First), QPoint(0, -2000));
    EXPECT_FALSE(w.projectsGrid(0)->isVisible());
    EXPECT_TRUE(w.projectsGrid(1)->isVisible());

    drag(p->bar(ViewLayout::CampaignsSplitters::Second), QPoint(0, 4000));
    EXPECT_FALSE(w.projectsGrid(3)->isVisible());

    // Grid 1 was still visible after the first horizontal bar went to the top. Pulling the
    // vertical bar far right gives the campaign list its room back and takes it from the grid.
    drag(p->bar(ViewLayout::CampaignsSplitters::Vertical), QPoint(4000, 0));
    EXPECT_TRUE(w.campaignList()->isVisible());
    EXPECT_FALSE(w.projectsGrid(1)->isVisible());
}

TEST_F(MainWindow, ViewOnlyHidesTheCampaignButtonsAndHideDropHidesTheDropColumns)
{
    // Captions are split at the bars and columns count from 0: a to k are 0 to 10, Drops is 11 and
    // %Drop is 12. Column 10 is checked below to show that hiding stops at its neighbour.
    state.grdProjects[0].setFormatString("a|b|c|d|e|f|g|h|i|j|k|Drops|%Drop|n|o|p");
    state.settings.securityMode = 2;
    state.settings.hideDropPct = true;
    state.settings.hideHideAgentsMenu = true;
    frmControl& w = open();
    EXPECT_FALSE(w.campaignsPanel()->startButton()->isVisible());
    EXPECT_FALSE(w.campaignsPanel()->stopButton()->isVisible());
    EXPECT_TRUE(w.projectsGrid(0)->isColumnHidden(11));
    EXPECT_TRUE(w.projectsGrid(0)->isColumnHidden(12));
    EXPECT_FALSE(w.projectsGrid(0)->isColumnHidden(10));
    EXPECT_FALSE(w.menus().hideAgents->isVisible());

    state.settings.securityMode = 0;
    state.settings.hideDropPct = false;
    // The window is told to apply the changed settings; the same call must both show the buttons
    // and bring back columns hidden earlier.
    w.ConfigureForSecurity();
    EXPECT_TRUE(w.campaignsPanel()->startButton()->isVisible());
    EXPECT_FALSE(w.projectsGrid(0)->isColumnHidden(12));
}

TEST_F(MainWindow, ViewOnlyLeavesNoCommandItemEnabledThatWouldDoNothing)
{
    // Answers yes without opening a dialog, so a command that asks a question could not hold up
    // the test.
    struct Host : CommandHost
    {
        bool askYesNo(const QString&, const QString&) override { return true; }
        void setBusyPointer(bool) override {}
    } host;
    state.settings.securityMode = 2;
    frmControl& w = open();
    // Attached so that the items have commands behind them. The disabled ones are then held back
    // by the mode, as the return to mode 0 below confirms for two of them.
    w.attachCommands(host);
    const frmControl::Menus& m = w.menus();
    for (QAction* item : {m.terminate, m.killAgentConnection, m.forceAgentDown, m.resetIvr, m.resetAllIvrs,
                          m.refreshIvrLists, m.resetStats, m.flashBuffer, m.grdParameters, m.lstParameters,
                          m.grdResetDial, m.lstResetDial, m.dialResetDial, m.addTempDialRecord, m.addDoNotCall})
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
    // View-only is not a lock on the whole menu: these items stay usable.
    for (QAction* item : {m.dialRefresh, m.dialRefreshAll, m.timeZone, m.refreshIvrs})
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();

    state.settings.securityMode = 0;
    w.ConfigureForSecurity();
    EXPECT_TRUE(m.terminate->isEnabled());
    EXPECT_TRUE(m.resetIvr->isEnabled());
}

TEST_F(MainWindow, CampaignButtonsFollowTheRulesOnlyWithACommandBehindThem)
{
    frmControl& w = open();
    QPushButton* start = w.campaignsPanel()->startButton();
    QPushButton* stop = w.campaignsPanel()->stopButton();
    // The rules now allow Start, yet the button stays disabled: it needs both a rule that allows
    // it and a command behind it.
    state.setButtons(true, false, true);
    EXPECT_FALSE(start->isEnabled());
    EXPECT_FALSE(stop->isEnabled());

    // Adding the command is enough to enable the button, with no new setButtons() call, so the
    // rules set earlier were kept. Stop still has no command.
    w.addCommand(start);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_FALSE(stop->isEnabled());
    state.setButtons(false, false, true);
    EXPECT_FALSE(start->isEnabled());
}

TEST_F(MainWindow, StatusBarShowsCallBackOnlyWhileBrokenCallbacksExist)
{
    frmControl& w = open();
    EXPECT_FALSE(w.callBackPanel()->isVisible());
    EXPECT_TRUE(w.noCallbackPanel()->isVisible());
    EXPECT_EQ(w.callBackPanel()->text(), "Call Back");

    auto callback = std::make_unique<clsCallBack>();
    // The ID is what the server's message names further down when it removes this callback.
    callback->setCallBackID(5);
    // The collection takes ownership; the signal after it is what the panels are expected to
    // follow.
    state.callbacks()->Add(std::move(callback));
    emit state.callbacksChanged();
    EXPECT_TRUE(w.callBackPanel()->isVisible());
    EXPECT_FALSE(w.noCallbackPanel()->isVisible());

    // Every status tick the text changes sides.
    EXPECT_TRUE(w.callBackPanel()->alignment() & Qt::AlignLeft);
    // Alignment is tested with & because it is a set of flags that may also hold a vertical part.
    // Two toggles bring the text back to the left.
    state.toggleCallBackPanelAlignment();
    EXPECT_TRUE(w.callBackPanel()->alignment() & Qt::AlignRight);
    state.toggleCallBackPanelAlignment();
    EXPECT_TRUE(w.callBackPanel()->alignment() & Qt::AlignLeft);

    // The server removes the last one.
    Dispatcher(state).ProcessMessage({QStringLiteral("80"), QStringLiteral("5")});
    // The message named ID 5, the only callback, so the count falls from 1 to 0. No signal is
    // emitted by hand here: handling the message must itself update the panels.
    EXPECT_EQ(state.callbacks()->Count(), 0);
    EXPECT_FALSE(w.callBackPanel()->isVisible());
    EXPECT_TRUE(w.noCallbackPanel()->isVisible());
}

TEST_F(MainWindow, HealthPanelTurnsAmberWithoutStatisticsAndRedWhileReconnecting)
{
    Clock& clock = state.clock();
    // A fixed clock makes the ages exact, so the test moves through seconds without waiting for
    // them.
    clock.setFixedLocalNow(QDateTime(QDate(2024, 3, 4), QTime(9, 0)));
    frmControl& w = open();
    QLabel* panel = w.healthPanel();
    ASSERT_TRUE(panel);
    // Reads the palette anew at each call, since the colour changes between the checks.
    const auto background = [&] { return panel->palette().color(QPalette::Window); };
    const QColor plain = w.statusBar()->palette().color(QPalette::Window);
    EXPECT_EQ(panel->text(), "Not connected");
    EXPECT_EQ(background(), QColor(0xc6, 0x28, 0x28));

    state.health.connected(QStringLiteral("bc1:5000"), clock.localNow());
    state.health.statisticsArrived();
    clock.advanceSeconds(1);
    // One second after the statistics, at 9:00:01, the panel counts as live and takes the status
    // bar's own colour instead of a warning one.
    w.updateHealthPanel();
    EXPECT_TRUE(panel->text().startsWith("Live")) << panel->text().toStdString();
    EXPECT_EQ(background(), plain);
    EXPECT_TRUE(panel->toolTip().startsWith("Server: bc1:5000\n"));
    EXPECT_EQ(panel->accessibleName(), panel->text());

    clock.advanceSeconds(10);
    // Now 11 seconds have passed since the statistics at 9:00:00, so the limit lies somewhere
    // between 1 and 11 seconds.
    w.updateHealthPanel();
    EXPECT_TRUE(panel->text().startsWith("No statistics"));
    EXPECT_EQ(background(), QColor(0xff, 0xc1, 0x07));

    state.health.reconnecting();
    // The statistics are still 11 seconds old, yet the panel turns red: reconnecting takes
    // precedence over missing statistics.
    w.updateHealthPanel();
    EXPECT_TRUE(panel->text().startsWith("Reconnecting"));
    EXPECT_EQ(background(), QColor(0xc6, 0x28, 0x28));
    clock.release();
}

TEST_F(MainWindow, CtrlDigitsShowTheViewsInBarOrderAndHelpListsTheShortcuts)
{
    frmControl& w = open();
    // Qt matches window shortcuts only in the active window, so without this the key clicks could
    // go unanswered.
    w.activateWindow();
    QTest::keyClick(&w, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(w.currentView(), Navigation::DialTableView);
    QTest::keyClick(&w, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(w.currentView(), Navigation::IvrRoutinesView);  // the tenth item of the bar
    EXPECT_EQ(w.menus().refreshConnection->shortcut(), QKeySequence(Qt::Key_F5));

    w.menus().keyboardShortcuts->trigger();
    // The dialog is still open when trigger() returns, so it does not run a loop of its own, and
    // it can be found as a child of the window.
    auto* dialog = w.findChild<frmKeyboardShortcuts*>();
    ASSERT_TRUE(dialog);
    QTableWidget* table = dialog->table();
    // Ten views, the three log views, Start, Pause, Stop, Refresh Connection,
    // Quick Filter, Totals Row, the menu bar, the pop-up menu, Quit, Guide.
    ASSERT_EQ(table->rowCount(), 23);
    // Rows count from 0 in the order listed above: views 0 to 9, logs 10 to 12, Start at 13,
    // Refresh Connection at 16, the pop-up menu at 20. Key texts are compared in native form
    // because they differ by platform.
    EXPECT_EQ(table->item(0, 0)->text(), QKeySequence(Qt::CTRL | Qt::Key_1).toString(QKeySequence::NativeText));
    EXPECT_EQ(table->item(0, 1)->text(), "Campaigns");
    EXPECT_EQ(table->item(11, 0)->text(), QKeySequence(Qt::CTRL | Qt::Key_E).toString(QKeySequence::NativeText));
    EXPECT_EQ(table->item(11, 1)->text(), "System Error Log");
    EXPECT_EQ(table->item(13, 1)->text(), "Start Campaign");
    EXPECT_EQ(table->item(16, 0)->text(), "F5");
    EXPECT_EQ(table->item(16, 1)->text(), "Refresh Connection");
    EXPECT_EQ(table->item(17, 0)->text(), QKeySequence(Qt::CTRL | Qt::Key_F).toString(QKeySequence::NativeText));
    EXPECT_EQ(table->item(17, 1)->text(), "Quick Filter");
    EXPECT_EQ(table->item(20, 0)->text(), QKeySequence(Qt::SHIFT | Qt::Key_F10).toString(QKeySequence::NativeText));
    dialog->close();
}

TEST_F(MainWindow, LogListsScrollWhenTheirBoxIsTicked)
{
    frmControl& w = open();
    // The log must be the view on show, so that its list has a real size and its scroll bar a
    // range.
    w.showView(Navigation::ErrorLogView);
    LogPanel* errors = w.logPanel(Navigation::ErrorLogView);
    errors->autoScroll()->setChecked(true);
    for (int i = 0; i < 200; ++i)
        state.AddSysMsg(QStringLiteral("line %1").arg(i));
    // The list is asked to bring its last four lines to the top; a list
    // cannot scroll past its end, so the last line is in view.
    QScrollBar* bar = errors->list()->verticalScrollBar();
    // Guards the next check: if all 200 lines fitted, value and maximum would both be 0 and would
    // match without any scrolling.
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    // Without the tick the view stays where it is.
    errors->autoScroll()->setChecked(false);
    // The top is as far from the new line as the list goes, so any scrolling would move the value
    // off 0.
    bar->setValue(0);
    state.AddSysMsg(QStringLiteral("one more"));
    EXPECT_EQ(bar->value(), 0);
}
