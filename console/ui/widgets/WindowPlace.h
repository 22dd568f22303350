#pragma once

#include "base/ScreenFit.h"

#include <QGuiApplication>
#include <QList>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <cmath>

// A window placed where it was remembered (twips, as the settings keep it),
// fitted to the screens there are now (ScreenFit).
namespace WindowPlace {

inline QList<QRect> screenAreas()
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}

inline qint64 toPixels(qint64 twips, int dpi)
{
    return qint64(std::llround(double(twips) * (dpi > 0 ? dpi : 96) / 1440.0));
}

inline void apply(QWidget* window, qint64 left, qint64 top, qint64 width, qint64 height)
{
    const int dpi = window->logicalDpiX();
    const QRect r = ScreenFit::fit(toPixels(left, dpi), toPixels(top, dpi), toPixels(width, dpi), toPixels(height, dpi),
                                   screenAreas());
    window->resize(r.size());
    window->move(r.topLeft());
}

}  // namespace WindowPlace
