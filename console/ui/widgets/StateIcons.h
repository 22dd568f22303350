#pragma once

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QTimer>

// The state pictures of the campaign grids (image list ilstStatus): "Red",
// "Yellow", "Green" lamps and "Flash", a green lamp that blinks. The pictures
// are drawn once per size and device pixel ratio and then reused, so grids
// never allocate while painting. One blink clock serves every grid.
class StateIcons : public QObject
{
    Q_OBJECT
public:
    static StateIcons& instance();

    // The picture for a key at a size in device-independent pixels; a null
    // pixmap for an unknown key. "Flash" follows the blink clock.
    const QPixmap& picture(const QString& key, int size, qreal dpr);
    bool flashOn() const { return m_flashOn; }
    static bool knownKey(const QString& key);

    // A lamp of any colour, for legends and the navigation bar.
    static QPixmap lamp(const QColor& color, int size, qreal dpr, bool bright = false);

signals:
    // The blink clock turned: grids showing "Flash" repaint.
    void flashed();

protected:
    void connectNotify(const QMetaMethod& signal) override;

private:
    StateIcons();

    QHash<quint64, QPixmap> m_cache;
    QTimer m_blink;
    bool m_flashOn = true;
    QPixmap m_null;
};
