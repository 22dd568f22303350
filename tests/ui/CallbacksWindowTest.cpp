// The callback repair window over a console that went live against
// broadcaster-sim: the flashing "Call Back" panel opens it, every broken
// callback is taken over and given to another agent, and the panel goes
// away when none is left.
#include "support/LiveWindow.h"
#include "support/NamedControls.h"

#include "commands/CallbackRepair.h"
#include "ui/frmCallbacks.h"
#include "ui/frmControl.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using CallbacksWindow = LiveWindowTest;

TEST_F(CallbacksWindow, EveryBrokenCallbackGivenToAnotherAgentStopsThePanelFlashing)
{
    // Real time, no new breakages: only the centre's broken callbacks.
    startSim({QStringLiteral("--speed"), QStringLiteral("1"), QStringLiteral("--broken-callbacks"), QStringLiteral("0")});
    ASSERT_TRUE(startConsole());
    QLabel* panel = window().callBackPanel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().callbacks()->Count() > 0 && panel->isVisible(); }, 20000));
    // The panel flashes: its text changes sides on the status ticks.
    const Qt::Alignment before = panel->alignment();
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->alignment() != before; }, 5000));

    QTest::mouseClick(panel, Qt::LeftButton);
    frmCallbacks* dialog = window().callbacksWindow();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(dialog->windowTitle(), "Fix Call Backs");
    expectNamedControls(dialog);
    QListView* list = dialog->lstCallbacks();
    ASSERT_GT(list->model()->rowCount(), 0);
    EXPECT_TRUE(dialog->cmdFix()->isVisible());
    EXPECT_FALSE(dialog->fraActions()->isVisible());

    for (int round = 0; list->model()->rowCount() > 0 && round < 20; ++round) {
        const int count = list->model()->rowCount();
        list->setCurrentIndex(list->model()->index(0, 0));
        const clsCallBack* shown = dialog->repair().current();
        ASSERT_NE(shown, nullptr);
        const qint32 owner = shown->AgentID();

        QTest::mouseClick(dialog->cmdFix(), Qt::LeftButton);
        ASSERT_TRUE(dialog->fraActions()->isVisible()) << dialog->lblStatus()->text().toStdString();
        EXPECT_FALSE(dialog->cmdClose()->isEnabled());
        EXPECT_FALSE(list->isEnabled());

        // "Change agent:" is chosen; pick an agent other than the owner.
        QTest::mouseClick(dialog->option(CallbackRepair::Action::ChangeAgent), Qt::LeftButton);
        const ListModel& agents = dialog->repair().agentList();
        int other = -1;
        for (int i = 0; i < agents.count() && other < 0; ++i)
            if (agents.itemData(i) != owner)
                other = i;
        ASSERT_GE(other, 0);
        dialog->lstAgents()->setCurrentIndex(dialog->lstAgents()->model()->index(other, 0));
        ASSERT_TRUE(dialog->cmdAction()->isEnabled());
        EXPECT_EQ(dialog->cmdAction()->text(), "&Chg Agent");
        QTest::mouseClick(dialog->cmdAction(), Qt::LeftButton);
        EXPECT_TRUE(dialog->cmdClose()->isEnabled());

        // The server removes the old callback on every console.
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() < count; }, 10000));
    }
    EXPECT_EQ(state().callbacks()->Count(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 2000)) << "the last one hides the window";
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(window().noCallbackPanel()->isVisible());
}
