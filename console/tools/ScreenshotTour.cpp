#include "ScreenshotTour.h"

#include "ui/frmControl.h"
#include "views/Navigation.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

namespace {

const char* const kViewNames[Navigation::ViewCount] = {
    "campaigns",        "lines",          "dial-table",           "active-calls",
    "history",          "active-agents",  "inactive-agents",      "crcs-by-campaign",
    "crcs-by-agent",    "ivr-routines",   "system-activity-log",  "system-error-log",
    "agent-instant-message-log",
};

}  // namespace

ScreenshotTour::ScreenshotTour(frmControl* window, const QString& folder, int afterSeconds)
    : QObject(window), m_window(window), m_folder(folder), m_afterSeconds(qMax(0, afterSeconds)),
      m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &ScreenshotTour::run);
    window->installEventFilter(this);
    if (window->isVisible())
        m_timer->start(m_afterSeconds * 1000);
}

void ScreenshotTour::startIfAsked(frmControl* window)
{
    const QString folder = qEnvironmentVariable("MORVIK_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    bool ok = false;
    int after = qEnvironmentVariable("MORVIK_SCREENSHOTS_AFTER").toInt(&ok);
    if (!ok)
        after = 60;
    auto* tour = new ScreenshotTour(window, folder, after);
    connect(tour, &ScreenshotTour::finished, window, [window](int written) {
        std::fprintf(stderr, "screenshots: %d of %d views saved\n", written, int(Navigation::ViewCount));
        window->close();
    });
}

QString ScreenshotTour::fileName(int view)
{
    if (view < 1 || view > Navigation::ViewCount)
        return {};
    return QStringLiteral("%1-%2.png").arg(view, 2, 10, QLatin1Char('0')).arg(QLatin1String(kViewNames[view - 1]));
}

bool ScreenshotTour::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Show && !m_timer->isActive())
        m_timer->start(m_afterSeconds * 1000);
    return QObject::eventFilter(watched, event);
}

int ScreenshotTour::takePictures()
{
    if (!m_window || !QDir().mkpath(m_folder))
        return 0;
    const int shownBefore = m_window->currentView();
    const QDir dir(m_folder);
    int written = 0;
    for (int view = 1; view <= Navigation::ViewCount; ++view) {
        m_window->showView(view);
        // Let the view lay itself out and paint its current figures.
        QCoreApplication::processEvents();
        if (m_window->grab().save(dir.filePath(fileName(view)), "PNG"))
            ++written;
    }
    m_window->showView(shownBefore > 0 ? shownBefore : 1);
    return written;
}

void ScreenshotTour::run()
{
    if (!m_window)
        return;
    m_window->removeEventFilter(this);
    emit finished(takePictures());
}
