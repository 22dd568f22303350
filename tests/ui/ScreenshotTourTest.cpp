// The pictures of the thirteen views: one PNG each, named by view, the size
// of the window; the view shown before comes back.
#include "base/Texts.h"
#include "state/ConsoleState.h"
#include "tools/ScreenshotTour.h"
#include "ui/frmControl.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

TEST(ScreenshotTour, SavesOnePictureOfEachViewAfterTheWait)
{
    Texts::setLanguageBase(Texts::EnglishBase);
    ConsoleState state;
    frmControl window(state);
    window.resize(900, 600);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("pictures"));  // made by the tour

    auto* tour = new ScreenshotTour(&window, folder, 0);
    QSignalSpy finished(tour, &ScreenshotTour::finished);
    window.show();
    window.showView(5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() > 0; }, 10000));
    EXPECT_EQ(finished.at(0).at(0).toInt(), 13);
    EXPECT_EQ(window.currentView(), 5);

    EXPECT_EQ(ScreenshotTour::fileName(1), "01-campaigns.png");
    EXPECT_EQ(ScreenshotTour::fileName(13), "13-agent-instant-message-log.png");
    EXPECT_EQ(ScreenshotTour::fileName(14), QString());
    for (int view = 1; view <= 13; ++view) {
        const QImage picture(QDir(folder).filePath(ScreenshotTour::fileName(view)));
        EXPECT_EQ(picture.size(), window.size() * window.devicePixelRatio()) << view;
    }
}
