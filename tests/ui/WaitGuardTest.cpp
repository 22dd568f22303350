// A window closed while one of its handlers waits with events flowing stays
// until the handler has returned, then goes; without a guard it goes at once.
#include "base/Wait.h"
#include "ui/widgets/WaitGuard.h"

#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(WaitGuard, AWindowClosedDuringAWaitGoesOnceTheHandlerReturns)
{
    // Deleted on close, and deleted when finished (the parameters dialog's way).
    for (bool deleteOnClose : {true, false}) {
        SCOPED_TRACE(deleteOnClose ? "WA_DeleteOnClose" : "finished -> deleteLater");
        QPointer<QDialog> dialog = new QDialog;
        if (deleteOnClose)
            dialog->setAttribute(Qt::WA_DeleteOnClose);
        else
            QObject::connect(dialog.data(), &QDialog::finished, dialog.data(), &QObject::deleteLater);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        bool aliveAfterWait = false;
        bool closedSeen = false;
        QTimer::singleShot(0, dialog.data(), [&] {
            const WaitGuard guard(dialog);
            EXPECT_TRUE(WaitGuard::held(dialog));
            QTimer::singleShot(20, dialog.data(), [dialog] { QTest::keyClick(dialog, Qt::Key_Escape); });
            Wait::milliseconds(300);
            aliveAfterWait = !dialog.isNull();
            closedSeen = guard.closed();
            if (dialog) {
                EXPECT_FALSE(dialog->isVisible()) << "hidden at once";
            }
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 10000));
        EXPECT_TRUE(aliveAfterWait);
        EXPECT_TRUE(closedSeen);
    }
}

TEST(WaitGuard, NestedHandlersHoldTheWindowToTheLastAndAnOpenWindowStays)
{
    auto* dialog = new QDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QDialog> alive(dialog);
    bool innerSawClose = false;
    bool aliveAfterInner = false;
    QTimer::singleShot(0, dialog, [&] {
        const WaitGuard outer(dialog);
        QTimer::singleShot(0, dialog, [&] {
            const WaitGuard inner(dialog);
            dialog->close();
            Wait::milliseconds(50);
            innerSawClose = inner.closed();
        });
        Wait::milliseconds(200);
        aliveAfterInner = !alive.isNull();
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 10000));
    EXPECT_TRUE(innerSawClose);
    EXPECT_TRUE(aliveAfterInner) << "the outer handler still ran";

    // A guard on a window nobody closes leaves it as it is.
    QDialog open;
    {
        const WaitGuard guard(&open);
        Wait::milliseconds(20);
        EXPECT_FALSE(guard.closed());
    }
    EXPECT_FALSE(WaitGuard::held(&open));
    EXPECT_FALSE(WaitGuard::held(nullptr));
}

}  // namespace
