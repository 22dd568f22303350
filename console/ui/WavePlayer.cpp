#include "WavePlayer.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

WavePlayer::WavePlayer(QObject* parent) : QObject(parent) {}

WavePlayer::~WavePlayer() = default;

bool WavePlayer::hasAudioOutput()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

QSoundEffect* WavePlayer::effectFor(const QString& path)
{
    if (QSoundEffect* effect = m_effects.value(path)) {
        m_order.removeOne(path);
        m_order.append(path);
        return effect;
    }
    if (m_order.size() >= CachedSounds) {
        const QString oldest = m_order.takeFirst();
        if (QSoundEffect* old = m_effects.take(oldest)) {
            old->stop();
            old->deleteLater();
        }
    }
    auto* effect = new QSoundEffect(this);
    // A sound of the console's own resources (":/sounds/...") or a file.
    effect->setSource(path.startsWith(QLatin1String(":/")) ? QUrl(QLatin1String("qrc") + path)
                                                           : QUrl::fromLocalFile(path));
    m_effects.insert(path, effect);
    m_order.append(path);
    return effect;
}

void WavePlayer::play(const QString& path)
{
    if (path.isEmpty() || !hasAudioOutput())
        return;
    QSoundEffect* effect = effectFor(path);
    // A sound still playing starts again; a file that does not decode stays
    // silent (QSoundEffect reports it as an error status and plays nothing).
    if (effect->status() == QSoundEffect::Error)
        return;
    effect->stop();
    effect->play();
}
