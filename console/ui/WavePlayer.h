#pragma once

#include "events/SoundPlayer.h"

#include <QHash>
#include <QObject>
#include <QStringList>

class QSoundEffect;

// Plays the wave files the console chooses (named in call texts of the Lines
// and Active Calls views) with Qt Multimedia: asynchronously, without a
// default sound when a file cannot be played, and not at all when the
// machine has no audio output.
class WavePlayer : public QObject, public SoundPlayer
{
    Q_OBJECT

public:
    // Sound effects kept loaded, so that a ring heard often starts at once.
    static constexpr int CachedSounds = 16;

    explicit WavePlayer(QObject* parent = nullptr);
    ~WavePlayer() override;

    void play(const QString& path) override;

    // Whether an audio output exists (checked at every play).
    static bool hasAudioOutput();

private:
    QSoundEffect* effectFor(const QString& path);

    QHash<QString, QSoundEffect*> m_effects;
    QStringList m_order;  // least recently used first
};
