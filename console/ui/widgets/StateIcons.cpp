/*
 * Draws round lamp pixmaps and keeps them in a hash. picture() turns the text key into a Key, with
 * the shared m_flashOn choosing the phase of "Flash", and calls lamp() only on a cache miss. The
 * timer flips m_flashOn before it emits flashed(), so a listener that repaints gets the new phase.
 * Connecting to flashed() starts the timer, so nothing ticks until someone listens.
 */
#include "StateIcons.h"

#include <QMetaMethod>
#include <QPainter>
#include <QRadialGradient>

namespace {

enum Key : quint8 { None, Red, Yellow, Green, FlashOn, FlashOff };

Key keyOf(const QString& key, bool flashOn)
{
    if (key == QLatin1String("Red"))
        return Red;
    if (key == QLatin1String("Yellow"))
        return Yellow;
    if (key == QLatin1String("Green"))
        return Green;
    if (key == QLatin1String("Flash"))
        return flashOn ? FlashOn : FlashOff;
    return None;
}

}  // namespace

StateIcons& StateIcons::instance()
{
    static StateIcons icons;
    return icons;
}

StateIcons::StateIcons()
{
    m_blink.setInterval(500);
    connect(&m_blink, &QTimer::timeout, this, [this] {
        // The timer stops at the first tick nobody listens to. (Asking from
        // disconnectNotify instead would take the connection lock that a
        // receiver's destructor may be holding.)
        if (!isSignalConnected(QMetaMethod::fromSignal(&StateIcons::flashed))) {
            m_blink.stop();
            return;
        }
        m_flashOn = !m_flashOn;
        emit flashed();
    });
}

void StateIcons::connectNotify(const QMetaMethod& signal)
{
    if (signal == QMetaMethod::fromSignal(&StateIcons::flashed) && !m_blink.isActive())
        m_blink.start();
}

bool StateIcons::knownKey(const QString& key)
{
    // The phase passed here does not matter, since FlashOn and FlashOff both differ from None.
    return keyOf(key, true) != None;
}

QPixmap StateIcons::lamp(const QColor& color, int size, qreal dpr, bool bright)
{
    // The pixmap is sized in device pixels: size 16 at ratio 2 gives 32 by 32. Setting the ratio
    // on it lets the drawing below stay in logical units.
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of one unit leaves room for the outline, half of whose width falls outside the
    // ellipse.
    const QRectF r(1.0, 1.0, size - 2.0, size - 2.0);
    QRadialGradient g(r.center() - QPointF(r.width() * 0.18, r.height() * 0.2), r.width() * 0.75);
    g.setColorAt(0.0, bright ? QColor(255, 255, 255) : color.lighter(175));
    g.setColorAt(0.55, bright ? color.lighter(150) : color);
    g.setColorAt(1.0, color.darker(bright ? 110 : 150));
    p.setPen(QPen(color.darker(200), 1.0));
    p.setBrush(g);
    p.drawEllipse(r);
    return pm;
}

const QPixmap& StateIcons::picture(const QString& key, int size, qreal dpr)
{
    const Key k = keyOf(key, m_flashOn);
    if (k == None)
        return m_null;
    // The kind starts at bit 48, the size takes bits 32 to 47 and the ratio in hundredths the low
    // 32. Red at size 16 and ratio 1.25 packs 1, 16 and 125.
    const quint64 id = (quint64(k) << 48) | (quint64(size & 0xFFFF) << 32) | quint32(qRound(dpr * 100));
    auto it = m_cache.constFind(id);
    if (it != m_cache.constEnd())
        return *it;
    QPixmap pm;
    switch (k) {
    case Red: pm = lamp(QColor(0xd0, 0x21, 0x1c), size, dpr); break;
    case Yellow: pm = lamp(QColor(0xf0, 0xb4, 0x00), size, dpr); break;
    case Green: pm = lamp(QColor(0x1f, 0xa2, 0x3a), size, dpr); break;
    case FlashOn: pm = lamp(QColor(0x2e, 0xd1, 0x4f), size, dpr, true); break;
    case FlashOff: pm = lamp(QColor(0x17, 0x6b, 0x2a), size, dpr); break;
    case None: break;
    }
    // The reference points into m_cache, and a later call that inserts can invalidate it, so
    // callers use or copy it first.
    return *m_cache.insert(id, pm);
}
