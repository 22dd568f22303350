#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class frmControl;
class QTimer;

// Pictures of the main window for the documentation and for checking how the
// console looks: once the window has been shown for a while, every one of its
// thirteen views is shown in turn and the window is saved as a PNG; then the
// Warnings window and the chart windows of the first agent, history and dial
// table rows are pictured, and each report is saved as a PDF (the script
// turns their pages into pictures). Then the window is closed, which ends the
// console like Quit.
//
// The console takes it from its environment, so that a script can ask for it
// without a person at the screen:
//   MORVIK_SCREENSHOTS=DIR          the folder the pictures go to (created)
//   MORVIK_SCREENSHOTS_AFTER=SECS   how long to wait after the window shows (default 60)
class ScreenshotTour : public QObject
{
    Q_OBJECT
public:
    ScreenshotTour(frmControl* window, const QString& folder, int afterSeconds);

    // Starts a tour on this window when the environment asks for one.
    static void startIfAsked(frmControl* window);

    // The file name of a view's picture: its number and its English name,
    // "01-campaigns.png" to "13-agent-instant-message-log.png".
    static QString fileName(int view);

    // Saves the thirteen pictures now, then the windows' pictures and the
    // reports; returns how many view pictures were written.
    int takePictures();
    // The Warnings window, the chart windows (those whose grid has a row) and
    // the ten reports as PDF files; returns how many files were written.
    int takeWindowPictures();
    int windowPictures() const { return m_windowPictures; }
    // "14-warnings.png", "15-agent-calls-and-times.png", "16-history-chart.png",
    // "17-dial-records-chart.png"; "report-01-projectstats.pdf" to
    // "report-10-crcbyagent.pdf".
    static QString windowFileName(int picture);
    static QString reportFileName(int report);

signals:
    void finished(int written);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void run();

    QPointer<frmControl> m_window;
    QString m_folder;
    int m_afterSeconds;
    int m_windowPictures = 0;
    QTimer* m_timer;
};
