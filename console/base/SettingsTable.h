#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <limits>
#include <optional>
#include <span>
#include <type_traits>

// Where every setting of the console is kept, what type it has and what it
// reads as when nothing usable is stored. This file is the one place that
// states a setting's key and its default: the typed access (Settings.h),
// the in-memory copy (ConsoleSettings), the start-up and the settings dialog
// all go through it.
namespace Settings {

// The console's own folder: a writable per-user folder that holds the trace
// file and is the default sound folder.
QString consoleFolder();

// The plain values, one row each:
//
//   SETTING(group, Name, type, member, default [, lowest, highest])
//
// group/Name   where the value is stored (GlobalVars/BCServer); Name also
//              names the setting in code (Settings::Key::BCServer)
// type         bool, int, QString, or std::optional<int> for a value without a
//              fixed default (absent stays absent; start-up computes it)
// member       the ConsoleSettings member that holds the value for the run
// default      what an absent or empty value, or one that does not convert,
//              reads as
// lowest, highest
//              numbers outside this range read as the default
//
// Stored forms: numbers in decimal, booleans "True"/"False", text as it is.
#define CONSOLE_SETTINGS_TABLE(SETTING)                                                                  \
    /* GlobalVars: the console settings, changed by the settings dialog unless noted */                 \
    SETTING(GlobalVars, Language, int, language, 0, 0, 2) /* 0 English, 1 Spanish, 2 French */           \
    SETTING(GlobalVars, BCServer, QString, bcServer, QStringLiteral("localhost"))                        \
    SETTING(GlobalVars, SSPIN, QString, ssPin, QStringLiteral("4739")) /* a secret: never logged */      \
    SETTING(GlobalVars, ConnectMode, int, connectMode, 1, 0, 1) /* 0 prompt, 1 auto-connect */           \
    SETTING(GlobalVars, PlayWave, bool, playWave, false)                                                 \
    SETTING(GlobalVars, WavePath, QString, wavePath, consoleFolder())                                    \
    SETTING(GlobalVars, Halberd, bool, halberd, false)                                                   \
    SETTING(GlobalVars, HalberdStyleCRCReset, bool, halberdStyleCrcReset, false)                         \
    SETTING(GlobalVars, SecurityMode, int, securityMode, 0, 0, 2) /* none, authenticate, view only */    \
    SETTING(GlobalVars, FilterAuthenticateCampaign, bool, filterAuthenticateCampaign, false)             \
    SETTING(GlobalVars, LoginName, QString, loginName, QString()) /* written by the security log-in */   \
    SETTING(GlobalVars, DenyResetDial, bool, denyResetDial, false)                                       \
    SETTING(GlobalVars, DenyChangeParameters, bool, denyChangeParameters, false)                         \
    SETTING(GlobalVars, HideCRCsByCampaign, bool, hideCrcsByCampaign, false)                             \
    SETTING(GlobalVars, HideDropPct, bool, hideDropPct, false)                                           \
    SETTING(GlobalVars, HideHideAgentsMenu, bool, hideHideAgentsMenu, false)                             \
    SETTING(GlobalVars, LogToQZLogger, bool, logToQZLogger, false)                                       \
    SETTING(GlobalVars, LogWinSock, bool, logWinSock, false)                                             \
    SETTING(GlobalVars, SkipCampaignWarnings, bool, skipCampaignWarnings, false)                         \
    /* A question before the commands that cannot be undone (Terminate, Force Agent Down, ...) */        \
    SETTING(GlobalVars, ConfirmActions, bool, confirmActions, true)                                      \
    SETTING(GlobalVars, WallboardOutput, int, wallboardOutput, 0, 0, 2) /* parents, +children, +ACD */   \
    SETTING(GlobalVars, FormatWBData, bool, formatWbData, false)                                         \
    SETTING(GlobalVars, WallboardPort, int, wallboardPort, 4141, 1, 65535) /* not in the dialog */       \
    /* not in the dialog: the address the wallboard feed listens on; empty listens on every interface */ \
    SETTING(GlobalVars, WallboardAddress, QString, wallboardAddress, QString())                          \
    SETTING(GlobalVars, Is564Server, bool, is564Server, false)                                           \
    /* The web wallboard: its port (0 = off), the address it listens on ("*" every interface; */      \
    /* empty reads as this computer only) and the token every request must carry (empty: none) */  \
    SETTING(GlobalVars, WebPort, int, webPort, 0, 0, 65535)                                              \
    SETTING(GlobalVars, WebAddress, QString, webAddress, QStringLiteral("127.0.0.1"))                    \
    SETTING(GlobalVars, WebToken, QString, webToken, QString()) /* a secret: never logged or served */   \
    /* not in the dialog: a core dump of the console for debugging (it holds the PIN in memory) */      \
    SETTING(GlobalVars, AllowCoreDumps, bool, allowCoreDumps, false)                                     \
    /* A sound when a figure first reaches its second warning level; the Warnings window */             \
    SETTING(GlobalVars, SecondWarningSound, bool, secondWarningSound, false)                             \
    /* How a warning shows in its cell: 0 the text colour, 1 the cell filled (the Warnings window) */   \
    SETTING(GlobalVars, WarningStyle, int, warningStyle, 0, 0, 1)                                        \
    /* A desktop notice when a figure newly reaches its second level while the window is not active */ \
    SETTING(GlobalVars, WarningNotices, bool, warningNotices, true)                                      \
    /* The campaigns' trend of the day kept in the console folder across a restart */                   \
    SETTING(GlobalVars, KeepTrend, bool, keepTrend, true)                                                \
    /* The figure the campaign grids' trend column draws (TrendHistory::Figure) */                      \
    SETTING(Display, TrendFigure, int, trendFigure, 1, 0, 9)                                             \
    /* The agent view filter, written by the agent view dialog and kept as stored. Nothing stored */    \
    /* reads as the filter that hides nothing, in the form the dialog writes it. */                      \
    SETTING(GlobalVars, HideAgentStats, QString, hideAgentStats, QStringLiteral("0;")) /* 0;12;15; */    \
    SETTING(GlobalVars, HideAgentProjects, QString, hideAgentProjects, QStringLiteral("0;"))             \
    SETTING(GlobalVars, HideAgentRooms, QString, hideAgentRooms, QStringLiteral(";")) /* ;101;204; */    \
    SETTING(GlobalVars, AgentRooms, QString, agentRooms, QString()) /* 101;204;305; */                   \
    /* Display: the main window, in twips, written when it closes */                                    \
    SETTING(Display, Top, std::optional<int>, top, std::nullopt)                                         \
    SETTING(Display, Left, std::optional<int>, left, std::nullopt)                                       \
    SETTING(Display, Width, int, width, 9645, 1, std::numeric_limits<int>::max())                        \
    SETTING(Display, Height, int, height, 8055, 1, std::numeric_limits<int>::max())                      \
    SETTING(Display, IsMaximized, bool, maximized, false)                                                \
    SETTING(Display, Theme, int, theme, 0, 0, 2) /* 0 the platform's, 1 light, 2 dark; View > Theme */  \
    SETTING(Display, Proj1VertLeft, int, proj1VertLeft, 2411) /* campaign vertical splitter */           \
    SETTING(Display, Proj1HorzTop, int, proj1HorzTop, 2658) /* first campaign horizontal splitter */     \
    SETTING(Display, Proj2HorzTop, int, proj2HorzTop, 5316) /* second campaign horizontal splitter */    \
    SETTING(Display, AgentHTop, int, agentHTop, 1342) /* agent splitter */                               \
    SETTING(Display, ACDHorzTop, int, acdHorzTop, 5316) /* read only */                                  \
    SETTING(Display, ViewACDGroups, bool, viewAcdGroups, true) /* read only */                           \
    SETTING(Display, ShowTotalsRow, bool, showTotalsRow, false) /* the grids' totals row (View menu) */

// A setting of the table, by its value name.
enum class Key {
#define SETTINGS_KEY(group, Name, ...) Name,
    CONSOLE_SETTINGS_TABLE(SETTINGS_KEY)
#undef SETTINGS_KEY
};

enum class Type { Bool, Int, Text, OptionalInt };

template <typename T>
inline constexpr Type TypeOf = std::is_same_v<T, bool> ? Type::Bool
    : std::is_same_v<T, int>                           ? Type::Int
    : std::is_same_v<T, QString>                       ? Type::Text
                                                       : Type::OptionalInt;

// The numbers a setting accepts.
struct Range
{
    qint64 lowest = std::numeric_limits<int>::min();
    qint64 highest = std::numeric_limits<int>::max();

    constexpr bool contains(qint64 v) const { return v >= lowest && v <= highest; }
};

// One row of the table as data.
struct Entry
{
    Key key;
    const char* group;
    const char* name;
    Type type;
    Range range;
};

inline constexpr Entry Table[] = {
#define SETTINGS_ENTRY(group, Name, type, member, def, ...) \
    {Key::Name, #group, #Name, TypeOf<type>, Range{__VA_ARGS__}},
    CONSOLE_SETTINGS_TABLE(SETTINGS_ENTRY)
#undef SETTINGS_ENTRY
};

constexpr const Entry& entry(Key key)
{
    return Table[int(key)];
}

// A row as types, for access checked by the compiler.
template <Key K>
struct Row;
#define SETTINGS_ROW(group, Name, type, member, def, ...)  \
    template <>                                            \
    struct Row<Key::Name>                                  \
    {                                                      \
        using Type = type;                                 \
        static constexpr auto fallback = []() -> Type { return def; }; \
    };
CONSOLE_SETTINGS_TABLE(SETTINGS_ROW)
#undef SETTINGS_ROW

template <Key K>
using ValueOf = typename Row<K>::Type;

// The default of a setting; a constant expression for numbers and booleans.
template <Key K>
constexpr ValueOf<K> defaultValue()
{
    return Row<K>::fallback();
}

// ---- The values that are not plain: their keys and defaults -------------------------------

// Grid colours (0x00BBGGRR) under Display: the value names are the prefix and
// the index (CallF0..CallF4, CallB0..CallB4 for the call types, LineF0..LineF2,
// LineB0..LineB2 for the line states).
inline constexpr quint32 MaxColor = 0xFFFFFFu;
struct ColorTable
{
    const char* prefix;
    std::array<quint32, 5> defaults;
    int count;
};
inline constexpr ColorTable CallForeColors{"CallF", {0x400000, 0, 0x8000, 255, 33023}, 5};
// Inbound calls stand on a light blue, outbound ones on white: the two kinds
// are told apart at a glance (the colours dialog still sets both).
inline constexpr ColorTable CallBackColors{"CallB", {0xFFEEDD, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0}, 5};
inline constexpr ColorTable LineForeColors{"LineF", {0, 0x400000, 0xFFFFFF}, 3};
inline constexpr ColorTable LineBackColors{"LineB", {0xFFFFFF, 0xFFFFFF, 0x8000}, 3};
inline constexpr int CallColorCount = CallForeColors.count;
inline constexpr int LineColorCount = LineForeColors.count;

// Remembered column widths (twips), one key per grid holding Col<n> values.
// Position-keyed grids use the column's position, logical-keyed ones the
// column's own number; the CRC grids keep only the width of column 2, under
// the number 1. An absent width leaves the column as laid out.
enum class WidthGrid {
    Projects0, Projects1, Projects2, Projects3,
    Calls0, Calls1,
    IVRs0,
    DialFile, History, Agents, InactiveAgents,
    CRC0, CRC1,
    SupervisorActions,
};
inline constexpr const char* WidthGridKeys[] = {
    "Display/ProjectsGrid/0", "Display/ProjectsGrid/1", "Display/ProjectsGrid/2", "Display/ProjectsGrid/3",
    "Display/CallsGrid/0",    "Display/CallsGrid/1",
    "Display/IVRsGrid/0",
    "Display/DialFileGrid",   "Display/HistoryGrid",    "Display/AgentsGrid",     "Display/InactiveAgentsGrid",
    "Display/CRCGrid/0",      "Display/CRCGrid/1",
    "Display/SupervisorActionsGrid",
};

// Column orders, under ColPositionFormat: the numeric orders default to the
// column numbers 0..count-1; the CRC orders (column captions) have no
// default and are applied only when present (count 0).
enum class ColumnOrder {
    ActiveAgents, InactiveAgents, DialFiles, History, CRCCampaigns, CRCAgents,
};
inline constexpr const char* ColumnOrderGroup = "ColPositionFormat";
struct ColumnOrderValue
{
    const char* name;
    int count;
};
inline constexpr ColumnOrderValue ColumnOrders[] = {
    {"ActiveAgentColFormat", 65}, {"InActiveAgentColFormat", 65}, {"DialFilesColFormat", 14},
    {"HistoryColFormat", 16},     {"CRCCampColFormat", 0},        {"CRCAgentColFormat", 0},
};

// Secondary windows: Top, Left, Width, Height (twips) under their key, each
// absent until the window is first closed.
enum class WindowKey { AgentDetails, HistoryChart, DialFileChart, CallsChart, PrintPreview, ProjectInfo, TrendChart };
inline constexpr const char* WindowKeys[] = {
    "Display/AgentDetails", "Display/HistoryChart", "Display/DialFileChart", "Display/CallsChart",
    "PrintPreview/Display", "Display/ProjectInfo", "Display/TrendChart",
};
// Under the calls chart's key: the chart type's number (0 "3D Bar", 1 "2D Bar",
// 14 "2D Pie", the default).
inline constexpr const char* CallsChartTypeName = "ChartType";
inline constexpr int DefaultCallsChartType = 14;
// Under the print preview's key: its zoom and the printer last chosen.
inline constexpr const char* PrintPreviewZoomName = "Zoom";
inline constexpr int DefaultPrintPreviewZoom = 50;
inline constexpr const char* PrintPreviewPrinterName = "Printer";

// The system-selection list, MRU: SSPIN, 0 (the system last chosen) and the
// known systems 1, 2, ... up to the first absent value or this many.
inline constexpr const char* MruGroup = "MRU";
inline constexpr int MruMaxEntries = 99;

// A warning item: Warnings/<name> with FirstWarning, FirstColor,
// SecondWarning, SecondColor; thresholds off, dark red and red.
inline constexpr const char* WarningsGroup = "Warnings";
inline constexpr int DefaultWarningLevel = 0;
inline constexpr quint32 DefaultFirstWarningColor = 128;
inline constexpr quint32 DefaultSecondWarningColor = 255;

// The last temporary dial record: AddTempRec with ProjectID, SourceID,
// PhoneNum, CallData; empty when absent.
inline constexpr const char* TempDialRecordGroup = "AddTempRec";

}  // namespace Settings
