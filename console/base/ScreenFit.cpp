#include "ScreenFit.h"

#include <algorithm>

namespace ScreenFit {

namespace {

// A bound for any window when no screen is known: what display systems make.
constexpr int kLargest = 16384;

}  // namespace

QRect fit(qint64 left, qint64 top, qint64 width, qint64 height, const QList<QRect>& screens)
{
    const auto clampTo = [](qint64 v, qint64 lo, qint64 hi) { return std::clamp(v, lo, std::max(lo, hi)); };
    if (screens.isEmpty()) {
        const int w = int(clampTo(width, MinimumSize.width(), kLargest));
        const int h = int(clampTo(height, MinimumSize.height(), kLargest));
        return QRect(int(clampTo(left, -kLargest, kLargest)), int(clampTo(top, -kLargest, kLargest)), w, h);
    }
    // The screen the window overlaps most, worked out in 64 bits.
    const QRect* target = &screens.first();
    qint64 best = 0;
    for (const QRect& s : screens) {
        const qint64 x0 = std::max<qint64>(left, s.left()), x1 = std::min<qint64>(left + width, qint64(s.left()) + s.width());
        const qint64 y0 = std::max<qint64>(top, s.top()), y1 = std::min<qint64>(top + height, qint64(s.top()) + s.height());
        const qint64 overlap = x1 > x0 && y1 > y0 ? (x1 - x0) * (y1 - y0) : 0;
        if (overlap > best) {
            best = overlap;
            target = &s;
        }
    }
    const QRect& s = *target;
    const qint64 w = clampTo(width, std::min(MinimumSize.width(), s.width()), s.width());
    const qint64 h = clampTo(height, std::min(MinimumSize.height(), s.height()), s.height());
    const qint64 x = clampTo(left, s.left(), qint64(s.left()) + s.width() - w);
    const qint64 y = clampTo(top, s.top(), qint64(s.top()) + s.height() - h);
    return QRect(int(x), int(y), int(w), int(h));
}

QRect fit(const QRect& wanted, const QList<QRect>& screens)
{
    return fit(wanted.left(), wanted.top(), wanted.width(), wanted.height(), screens);
}

}  // namespace ScreenFit
