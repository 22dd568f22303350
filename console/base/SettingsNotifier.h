#pragma once

#include "SettingsTable.h"

#include <QObject>

// Tells whoever listens that a value of the settings table was written, so
// that the parts of the console that depend on it can follow. One for the
// process: Settings::notifier().
class SettingsNotifier : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    // Raised after the value was written to the store, whether or not it
    // differs from what was stored before.
    void changed(Settings::Key key);
};

namespace Settings {
SettingsNotifier& notifier();
}  // namespace Settings
