#pragma once

#include <QString>

// Plays wave files for the console. The core decides what to play (a file
// inside the sound folder); the widget layer plays it asynchronously and
// without falling back to a default sound. No player means silence.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    // Starts playing the wave file at `path` and returns at once. Failures
    // (no audio device, a file that does not decode) stay silent.
    virtual void play(const QString& path) = 0;
};
