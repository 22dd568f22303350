/*
 * Builds the shared notifier on first use, as a function-local static.
 */
#include "SettingsNotifier.h"

namespace Settings {

SettingsNotifier& notifier()
{
    static SettingsNotifier instance;
    return instance;
}

}  // namespace Settings
