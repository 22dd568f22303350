#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class frmControl;
class QTimer;

// Pictures of the main window for the documentation and for checking how the
// console looks: once the window has been shown for a while, every one of its
// fourteen views is shown in turn and the window is saved as a PNG, then the
// window is closed, which ends the console like Quit.
//
// The console takes it from its environment, so that a script can ask for it
// without a person at the screen:
//   MORVIK_SCREENSHOTS=DIR          the folder the pictures go to (created)
//   MORVIK_SCREENSHOTS_AFTER=SECS   how long to wait after the window shows (default 60)
//   MORVIK_SCREENSHOTS_SET=NAME     only a part of the tour: "views" (the
//                                   fourteen views) or "status" (the status
//                                   bar, 30-status-bar.png); every picture
//                                   when absent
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

    // Saves the fourteen pictures now; returns how many were written.
    int takePictures();
    // Pictures of what the supervisor's commands show: the campaign pop-up
    // menu (14-campaign-menu.png), the agent pop-up menu (15-agent-menu.png)
    // and the Time Zone window of the dial table's first campaign
    // (16-time-zone.png), the tabs of the campaign parameters dialog
    // (17-parameters-<n>-<tab>.png) and its alternate dialing details
    // (18-alt-details.png). A picture whose view has no row to act on is
    // left out. Returns how many were written.
    int takeCommandPictures();
    // The callback repair window as the "Call Back" panel opens it
    // (19-callbacks.png) and, with its first callback taken over, its
    // action frame (20-callbacks-fix.png). Nothing without a broken callback.
    int takeCallbackPictures();
    // The status bar with the connection health panel (30-status-bar.png)
    // and Help > Keyboard Shortcuts (31-keyboard-shortcuts.png).
    int takeStatusAndHelpPictures();
    // The agents' quick filter in use (35-quick-filter.png), and with the
    // totals row on, the Active Agents view (36-agents-frozen-totals.png) and
    // the Campaigns view (37-campaigns-frozen-totals.png) scrolled right, their
    // name columns frozen. The filter, the scrolling and the totals row are
    // put back as they were. Returns how many were written.
    int takeGridExtrasPictures();
    // The trends and the warnings that stand out: the campaign grids' trend
    // column (45-campaigns-trend-column.png), the warnings as cell fills with
    // the second-level banner, lowered thresholds for a tick
    // (46-warnings-cell-fill.png, -agents.png) and as text colours
    // (46-warnings-text-colour.png), and the trend window of the first
    // campaign (47-trend-1h.png, 47-trend-24h-drop.png).
    int takeTrendPictures();
    // The windows of the menus not pictured elsewhere, each as it opens and
    // closed again unchanged: Settings (21-settings.png), Set Colors
    // (22-colours.png), Hide Agents (23-agent-view.png), the first agent's
    // session details (24-agent-details.png) and Help > About (28-about.png).
    int takeMenuWindowPictures();
    // The dial table maintenance dialogs: reset dial (25-dial-update-<n>-<tab>.png),
    // temporary dial record (26-add-temp-dial-record.png) and do-not-call
    // (27-add-do-not-call.png). Returns how many were written.
    int takeDialPictures();
    // Pictures of the Project menu's windows: the Warnings window
    // (40-warnings.png); page 1 of each of the ten reports as its Save as PDF
    // writes it (41-report-<n>-<type>.png, needs pdftoppm) and the print
    // preview of the first (41-print-preview.png); the chart windows of the
    // first agent, history and dial table rows (42-chart-calls-<tab>.png,
    // 42-chart-history.png, 42-chart-dial-records.png). Returns how many were
    // written.
    int takeReportPictures();
    // The main window, the Warnings window and the status bar in the light
    // and the dark theme (50-light-<n>-<view>.png, 50-light-warnings.png,
    // 50-light-status-bar.png, and 51-dark-...), the theme of the run coming
    // back afterwards; the stored theme is not changed. Returns how many
    // were written.
    int takeThemePictures();

    // The parts of the tour MORVIK_SCREENSHOTS_SET names.
    enum class Set { All, Views, Status };
    void setSet(Set set) { m_set = set; }

signals:
    void finished(int written);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void run();
    int takeParameterPictures();

    QPointer<frmControl> m_window;
    QString m_folder;
    int m_afterSeconds;
    QTimer* m_timer;
    Set m_set = Set::All;
};
