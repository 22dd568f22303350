#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// Where a window that remembers its place opens: the stored place and size
// (in pixels) fitted to the screens there are now. A stored placement may
// come from another monitor layout, or from a file someone edited: a
// width of 2147483647 or a top of -30000 must not give a window nobody can
// reach, nor one the display system cannot make.
namespace ScreenFit {

// The smallest window the fit gives.
inline constexpr QSize MinimumSize{160, 120};

// `wanted` fitted to `screens` (their available areas): on the screen it
// overlaps most (the first screen when it overlaps none), no larger than
// that screen and no smaller than MinimumSize, and wholly on it. With no
// screen known, only the size is bounded.
QRect fit(const QRect& wanted, const QList<QRect>& screens);

// The same for a placement given as numbers that may not fit a QRect
// (values read from the settings, converted to pixels in 64 bits).
QRect fit(qint64 left, qint64 top, qint64 width, qint64 height, const QList<QRect>& screens);

}  // namespace ScreenFit
