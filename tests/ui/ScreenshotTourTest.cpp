// The pictures of the thirteen views: one PNG each, named by view, the size
// of the window; the view shown before comes back.
#include "base/Texts.h"
#include "state/ConsoleState.h"
#include "tools/ScreenshotTour.h"
#include "ui/frmControl.h"
#include "ui/widgets/AppTheme.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QStandardPaths>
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
    EXPECT_EQ(finished.at(0).at(0).toInt(), 14);
    EXPECT_EQ(window.currentView(), 5);

    EXPECT_EQ(ScreenshotTour::fileName(1), "01-campaigns.png");
    EXPECT_EQ(ScreenshotTour::fileName(13), "13-agent-instant-message-log.png");
    EXPECT_EQ(ScreenshotTour::fileName(14), "14-supervisor-actions.png");
    EXPECT_EQ(ScreenshotTour::fileName(15), QString());
    for (int view = 1; view <= 14; ++view) {
        const QImage picture(QDir(folder).filePath(ScreenshotTour::fileName(view)));
        EXPECT_EQ(picture.size(), window.size() * window.devicePixelRatio()) << view;
    }
}

// The Project menu's windows: the warnings, a page of each report (through
// the PDF the preview saves) and the preview; no chart without a row.
TEST(ScreenshotTour, PicturesTheWarningsAndEachReport)
{
    Texts::setLanguageBase(Texts::EnglishBase);
    ConsoleState state;
    frmControl window(state);
    window.resize(900, 600);
    window.show();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScreenshotTour tour(&window, dir.path(), 3600);
    window.showView(4);

    const bool pdftoppm = !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
    EXPECT_EQ(tour.takeReportPictures(), pdftoppm ? 13 : 2);
    EXPECT_EQ(window.currentView(), 4);
    const QDir pictures(dir.path());
    EXPECT_FALSE(QImage(pictures.filePath(QStringLiteral("40-warnings.png"))).isNull());
    EXPECT_FALSE(QImage(pictures.filePath(QStringLiteral("41-print-preview.png"))).isNull());
    if (pdftoppm) {
        // A page at 60 dpi: the agent CRCs print in portrait, the agents in landscape.
        const QImage crcs(pictures.filePath(QStringLiteral("41-report-10-crc-by-agent.png")));
        EXPECT_TRUE(crcs.width() > 400 && crcs.width() < crcs.height()) << crcs.width();
        const QImage agents(pictures.filePath(QStringLiteral("41-report-05-active-agents.png")));
        EXPECT_GT(agents.width(), agents.height());
        EXPECT_EQ(pictures.entryList({QStringLiteral("41-report-*.png")}).size(), 11);
    }
    EXPECT_TRUE(pictures.entryList({QStringLiteral("42-*.png")}).isEmpty());
}

// The light and the dark theme: four views, the status bar and the Warnings
// window each; the run's theme comes back.
TEST(ScreenshotTour, PicturesTheLightAndTheDarkTheme)
{
    Texts::setLanguageBase(Texts::EnglishBase);
    ConsoleState state;
    frmControl window(state);
    window.resize(900, 600);
    window.show();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScreenshotTour tour(&window, dir.path(), 3600);
    window.showView(5);
    const QPalette before = QApplication::palette();

    EXPECT_EQ(tour.takeThemePictures(), 12);
    EXPECT_EQ(window.currentView(), 5);
    EXPECT_EQ(AppTheme::current(), Themes::Theme::System);
    QApplication::processEvents();
    EXPECT_EQ(window.palette().color(QPalette::Window), before.color(QPalette::Window));
    const QDir pictures(dir.path());
    EXPECT_EQ(pictures.entryList({QStringLiteral("50-light-*.png")}).size(), 6);
    EXPECT_EQ(pictures.entryList({QStringLiteral("51-dark-*.png")}).size(), 6);
    // The dark window is dark where nothing is drawn on it: the bottom
    // right corner of the status bar.
    const QImage light(pictures.filePath(QStringLiteral("50-light-status-bar.png")));
    const QImage dark(pictures.filePath(QStringLiteral("51-dark-status-bar.png")));
    ASSERT_FALSE(dark.isNull());
    EXPECT_LT(qGray(dark.pixel(dark.width() / 2, dark.height() - 2)), 80);
    EXPECT_GT(qGray(light.pixel(light.width() / 2, light.height() - 2)), 180);
}
