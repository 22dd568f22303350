/*
 * Supplies the program's icon and draws the splash artwork from code. Sizes are fractions of the
 * requested picture, so it scales, apart from line widths. Later layers cover earlier ones:
 * gradient, glow, rings, emblem, accent line.
 */
#include "Brand.h"

#include "Glyphs.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace {

const QColor kDeep(0x0B, 0x2A, 0x4A);
const QColor kMid(0x1F, 0x5F, 0x96);
const QColor kLight(0x5B, 0xA8, 0xE0);
const QColor kAccent(0xF2, 0xA9, 0x00);

}  // namespace

namespace Brand {

QIcon icon()
{
    return Glyphs::application();
}

QPixmap emblem(int size)
{
    return icon().pixmap(size, size);
}

QPixmap splashPicture(const QSize& size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF r(QPointF(0, 0), QSizeF(size));
    QLinearGradient back(r.topLeft(), r.bottomRight());
    back.setColorAt(0, kDeep);
    back.setColorAt(0.6, kMid);
    back.setColorAt(1, kLight);
    p.fillRect(r, back);

    // Rings spreading out, as of calls going out from a centre.
    const QPointF centre(r.right() - r.width() * 0.16, r.top() + r.height() * 0.32);
    // A faint white glow that fades to nothing at 0.9 of the height, 270 pixels for a 300 pixel
    // picture.
    QRadialGradient glow(centre, r.height() * 0.9);
    glow.setColorAt(0, QColor(255, 255, 255, 40));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(r, glow);
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 4; ++i) {
        // Each ring is larger and fainter: at height 300 the radii are 48, 96, 144 and 192, with
        // alpha 24, 18, 12 and 6.
        p.setPen(QPen(QColor(255, 255, 255, 30 - i * 6), 2));
        const qreal radius = r.height() * 0.16 * i;
        p.drawEllipse(centre, radius, radius);
    }

    const int e = int(size.height() * 0.36);
    // The emblem is requested at twice its drawn size, 216 for 108, and scaled down smoothly.
    p.drawPixmap(QRect(int(size.width() * 0.07), int(size.height() * 0.2), e, e), emblem(e * 2));

    // An accent line along the bottom.
    p.fillRect(QRectF(0, r.bottom() - 5, r.width(), 5), kAccent);
    return pm;
}

}  // namespace Brand
