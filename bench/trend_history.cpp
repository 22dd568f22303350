// The campaigns' trends of the day at their bound: 2,000 campaigns sampled at
// every 3-second tick for 24 hours (28,800 ticks), the history's own count of
// its bytes and the heap it holds; then the stored day: one minute's write of
// every campaign (what the console does once a minute), the whole day's
// write, the file's size and the day read back at a restart.
#include "app/TrendStore.h"
#include "common/ResidentMemory.h"
#include "state/TrendHistory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    constexpr int kCampaigns = 2000;
    constexpr int kTicks = 24 * 1200;
    const QDateTime start(QDate(2026, 12, 14), QTime(0, 0));

    const double heapBefore = heapInUseMegabytes();
    auto history = std::make_unique<TrendHistory>();
    QElapsedTimer timer;
    timer.start();
    TrendHistory::Values v;
    for (int t = 0; t < kTicks; ++t) {
        history->beginTick(start.addSecs(3 * qint64(t)));
        for (int c = 0; c < kCampaigns; ++c) {
            // Figures that wander through the day, a campaign apart from the next.
            const double phase = double(t) / 1200.0 + c * 0.37;
            v[TrendHistory::ContactRate] = 30 + 20 * std::sin(phase);
            v[TrendHistory::DropPct] = 3 + 2.5 * std::sin(phase * 1.7);
            v[TrendHistory::InQueue] = double((t + c) % 40);
            v[TrendHistory::Ready] = double((t / 7 + c) % 25);
            v[TrendHistory::Talking] = double((t / 5 + c) % 60);
            v[TrendHistory::Wrapping] = double((t / 3 + c) % 12);
            v[TrendHistory::NotReady] = double((t / 11 + c) % 8);
            v[TrendHistory::CallsPerMinute] = 20 + 15 * std::cos(phase);
            v[TrendHistory::SuccessesPerHour] = 4 + 3 * std::cos(phase * 0.5);
            history->sample(100 + c, v);
        }
    }
    const double sampleSeconds = timer.elapsed() / 1000.0;
    const double heapAfter = heapInUseMegabytes();
    const QDateTime end = start.addSecs(3 * qint64(kTicks));

    std::printf("Trends of %d campaigns over 24 hours (%d ticks):\n", kCampaigns, kTicks);
    std::printf("  the history's bytes           %8.1f MB (%.0f bytes a campaign)\n",
                double(history->memoryBytes()) / (1024.0 * 1024.0), double(history->memoryBytes()) / kCampaigns);
    std::printf("  heap in use for it            %8.1f MB\n", heapAfter - heapBefore);
    std::printf("  sampling, all ticks           %8.2f s (%.1f us a tick of %d campaigns)\n", sampleSeconds,
                sampleSeconds * 1e6 / kTicks, kCampaigns);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trend.sqlite"));
    {
        TrendStore store(path);
        if (!store.open(start)) {
            std::printf("  no store: %s\n", qPrintable(store.error()));
            return 1;
        }
        timer.restart();
        store.save(*history, end.addSecs(-60));
        const double day = timer.elapsed() / 1000.0;
        // One more minute of ticks, then the console's once-a-minute write.
        for (int t = 0; t < 20; ++t) {
            history->beginTick(end.addSecs(3 * t));
            for (int c = 0; c < kCampaigns; ++c)
                history->sample(100 + c, v);
        }
        timer.restart();
        store.save(*history, end.addSecs(61));
        const double minute = timer.elapsed() / 1000.0;
        // And the next minute, within the same hour.
        for (int t = 0; t < 20; ++t) {
            history->beginTick(end.addSecs(60 + 3 * t));
            for (int c = 0; c < kCampaigns; ++c)
                history->sample(100 + c, v);
        }
        timer.restart();
        store.save(*history, end.addSecs(121));
        const double next = timer.elapsed() / 1000.0;
        std::printf("  writing the whole day         %8.2f s\n", day);
        std::printf("  one minute's write            %8.1f ms (the first of an hour, which drops the oldest: %.1f ms)\n",
                    next * 1e3, minute * 1e3);
    }
    std::printf("  the file                      %8.1f MB\n", double(QFileInfo(path).size()) / (1024.0 * 1024.0));
    TrendStore store(path);
    store.open(end.addSecs(120));
    TrendHistory restored;
    timer.restart();
    const int minutes = store.load(restored, end.addSecs(120));
    std::printf("  reading it back at a restart  %8.2f s (%d minutes of %d campaigns)\n", timer.elapsed() / 1000.0,
                minutes, restored.campaignCount());
    return 0;
}
