#pragma once

#include "SettingsTable.h"

#include <QString>
#include <QStringList>

#include <optional>

// The console settings held in memory for the run: start-up copies the stored
// values here (Settings::load), every other part reads them from here,
// and the settings dialog changes them. Some take effect only at the next
// start (the language); the stored copy is the settings store's.
//
// One member per row of the settings table (SettingsTable.h), with the
// table's default: bcServer, ssPin (a secret: never logged), connectMode,
// securityMode (in memory also 3: the log-in was cancelled), the agent view
// filter texts, the main window's Display values, and so on.
struct ConsoleSettings
{
#define CONSOLE_SETTINGS_MEMBER(group, Name, type, member, ...) \
    type member = Settings::defaultValue<Settings::Key::Name>();
    CONSOLE_SETTINGS_TABLE(CONSOLE_SETTINGS_MEMBER)
#undef CONSOLE_SETTINGS_MEMBER

    // Column orders of the movable grids (logical column numbers, or CRC captions)
    QStringList dialFilesColFormat;
    QStringList historyColFormat;
    QStringList activeAgentColFormat;
    QStringList inactiveAgentColFormat;
    QStringList crcCampColFormat;
    QStringList crcAgentColFormat;

    // Calls f(key, member) for every value of the table, in the table's order.
    template <typename F>
    void forEachValue(F&& f)
    {
#define CONSOLE_SETTINGS_VISIT(group, Name, type, member, ...) f(Settings::Key::Name, member);
        CONSOLE_SETTINGS_TABLE(CONSOLE_SETTINGS_VISIT)
    }
    template <typename F>
    void forEachValue(F&& f) const
    {
        CONSOLE_SETTINGS_TABLE(CONSOLE_SETTINGS_VISIT)
#undef CONSOLE_SETTINGS_VISIT
    }

    // Takes one value from another copy.
    void copyValue(Settings::Key key, const ConsoleSettings& from)
    {
        switch (key) {
#define CONSOLE_SETTINGS_COPY(group, Name, type, member, ...) \
    case Settings::Key::Name: member = from.member; break;
            CONSOLE_SETTINGS_TABLE(CONSOLE_SETTINGS_COPY)
#undef CONSOLE_SETTINGS_COPY
        }
    }

    bool operator==(const ConsoleSettings&) const = default;
};
