#pragma once

#include <QList>
#include <QString>

class Navigation;

// The main window's keyboard shortcuts, in the order Help > Keyboard
// Shortcuts lists them: Ctrl+1 to Ctrl+9 and Ctrl+0 for the views in the
// navigation bar's order, Ctrl+L, Ctrl+E and Ctrl+M for the three log views
// (whatever their place in the bar), Start, Pause and Stop of the campaign
// selected in the Campaigns view, F5 for Refresh Connection, Ctrl+F for the
// agents' quick filter, Ctrl+T for the totals row, F10 for the menu bar,
// Shift+F10 for the pop-up menu of a grid's current row, Ctrl+Q for Quit,
// F1 for the supervisor's guide. The keys are in QKeySequence's portable
// form; the window sets them and shows them in the platform's own words.
namespace KeyboardShortcuts {

struct Shortcut
{
    QString keys;    // "Ctrl+1", "F5"
    QString action;  // what it does, in the current language
    int view = 0;    // the view it shows, 0 for the others
};

QList<Shortcut> list(const Navigation& navigation);

// The portable key text of a view digit and of the other shortcuts.
QString viewKeys(int digit);
inline constexpr const char* RefreshConnectionKeys = "F5";
inline constexpr const char* QuickFilterKeys = "Ctrl+F";
inline constexpr const char* TotalsRowKeys = "Ctrl+T";
inline constexpr const char* QuitKeys = "Ctrl+Q";
inline constexpr const char* StartKeys = "Ctrl+Shift+S";
inline constexpr const char* PauseKeys = "Ctrl+Shift+P";
inline constexpr const char* StopKeys = "Ctrl+Shift+X";
inline constexpr const char* MenuBarKeys = "F10";
inline constexpr const char* PopUpMenuKeys = "Shift+F10";

// The log views' own keys: Ctrl+L System Activity Log, Ctrl+E System Error
// Log, Ctrl+M Agent Instant Message Log.
struct LogViewKey
{
    const char* keys;
    int view;
};
extern const LogViewKey LogViewKeys[3];

}  // namespace KeyboardShortcuts
