#pragma once

#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

struct RegistryError;

// Typed access to every value of the settings store (clsRegistry). This is
// the one place that spells the key paths, value names and defaults; other
// code calls these functions.
//
// Readers map an absent or empty value, and a value that does not convert,
// to the default. Writers store numbers as decimal text and booleans as
// "True"/"False", and return whether the write succeeded (a failure has been
// reported to the user by the store).
namespace Settings {

// The console's own folder: a writable per-user folder that holds the trace
// file and is the default sound folder.
QString consoleFolder();

// ---- GlobalVars: the console settings -------------------------------------

// Language: 0 English, 1 Spanish, 2 French. storedLanguage() is empty when no
// language has been chosen yet (the language dialog is then shown).
std::optional<int> storedLanguage();
int language();
bool setLanguage(int language);

// Broadcaster location used in auto-connect mode ("host" or "host:port"). A
// non-empty MORVIK_BCSERVER in the environment takes the place of the stored one.
QString bcServer();
bool setBcServer(const QString& server);

// SubSystem PIN sent to the server for validation. A secret: never log it.
QString ssPin();
bool setSsPin(const QString& pin);

// 0 prompt for the system at start-up, 1 auto-connect to bcServer().
// storedConnectMode() is empty on a first installation.
std::optional<int> storedConnectMode();
int connectMode();
bool setConnectMode(int mode);

bool playWave();
bool setPlayWave(bool on);
QString wavePath();
bool setWavePath(const QString& folder);

bool halberd();
bool setHalberd(bool on);
bool halberdStyleCrcReset();
bool setHalberdStyleCrcReset(bool on);

// 0 none, 1 authenticate, 2 view only.
int securityMode();
bool setSecurityMode(int mode);
bool filterAuthenticateCampaign();
bool setFilterAuthenticateCampaign(bool on);

QString loginName();
bool setLoginName(const QString& login);

bool denyResetDial();
bool setDenyResetDial(bool on);
bool denyChangeParameters();
bool setDenyChangeParameters(bool on);
bool hideCrcsByCampaign();
bool setHideCrcsByCampaign(bool on);
bool hideDropPct();
bool setHideDropPct(bool on);
bool hideHideAgentsMenu();
bool setHideHideAgentsMenu(bool on);

bool logToQZLogger();
bool setLogToQZLogger(bool on);
bool logWinSock();
bool setLogWinSock(bool on);

bool skipCampaignWarnings();
bool setSkipCampaignWarnings(bool on);

// 0 parent campaigns, 1 parents and children, 2 also ACD groups.
int wallboardOutput();
bool setWallboardOutput(int output);
bool formatWbData();
bool setFormatWbData(bool on);
// Port of the wallboard listener (default 4141).
int wallboardPort();
bool setWallboardPort(int port);

bool is564Server();
bool setIs564Server(bool on);

// Agent view filter texts, kept as they are stored.
QString hideAgentStats();
bool setHideAgentStats(const QString& text);
QString hideAgentProjects();
bool setHideAgentProjects(const QString& text);
QString hideAgentRooms();
bool setHideAgentRooms(const QString& text);
QString agentRooms();
bool setAgentRooms(const QString& text);

// ---- Display: the main window ----------------------------------------------

// Window position and size in twips; empty when not stored (start-up then
// computes them).
std::optional<int> mainWindowTop();
std::optional<int> mainWindowLeft();
std::optional<int> mainWindowWidth();
std::optional<int> mainWindowHeight();
bool isMaximized();
// Writes position, size and the maximized flag together.
bool setMainWindowPlacement(int top, int left, int width, int height, bool maximized);

int proj1VertLeft();
bool setProj1VertLeft(int twips);
int proj1HorzTop();
bool setProj1HorzTop(int twips);
int proj2HorzTop();
bool setProj2HorzTop(int twips);
int agentHTop();
bool setAgentHTop(int twips);
// Read only: the console never writes these.
int acdHorzTop();
bool viewAcdGroups();

// Grid colours (0x00BBGGRR). Call types 0 to 4, line types 0 to 2; an index
// outside the table gives 0 and cannot be written.
inline constexpr int CallColorCount = 5;
inline constexpr int LineColorCount = 3;
quint32 callForeColor(int type);
quint32 callBackColor(int type);
quint32 lineForeColor(int type);
quint32 lineBackColor(int type);
bool setCallForeColor(int type, quint32 color);
bool setCallBackColor(int type, quint32 color);
bool setLineForeColor(int type, quint32 color);
bool setLineBackColor(int type, quint32 color);
quint32 defaultCallForeColor(int type);
quint32 defaultCallBackColor(int type);
quint32 defaultLineForeColor(int type);
quint32 defaultLineBackColor(int type);

// Remembered column widths (twips). Position-keyed grids use the column's
// position, logical-keyed ones the column's own number; the CRC grids keep
// only the width of column 2, under the number 1.
enum class WidthGrid {
    Projects0, Projects1, Projects2, Projects3,
    Calls0, Calls1,
    IVRs0,
    DialFile, History, Agents, InactiveAgents,
    CRC0, CRC1,
};
std::optional<int> columnWidth(WidthGrid grid, int column);
QMap<int, int> columnWidths(WidthGrid grid);
bool setColumnWidth(WidthGrid grid, int column, int twips);
bool setColumnWidths(WidthGrid grid, const QMap<int, int>& widths);

// Column orders (key ColPositionFormat), as lists of the entries joined by
// ",". The four numeric orders fall back to 0..n-1 when absent or when the
// stored list is not an arrangement of exactly those numbers; the CRC orders
// (column captions) are empty when absent.
enum class ColumnOrder {
    ActiveAgents, InactiveAgents, DialFiles, History, CRCCampaigns, CRCAgents,
};
int columnOrderCount(ColumnOrder order);  // 65, 65, 14, 16; 0 for the CRC orders
QStringList defaultColumnOrder(ColumnOrder order);
QStringList columnOrder(ColumnOrder order);
bool setColumnOrder(ColumnOrder order, const QStringList& entries);

// ---- Secondary windows ------------------------------------------------------

// Top, left, width and height in twips, each empty when not stored.
struct WindowPlacement
{
    std::optional<int> top, left, width, height;
    bool isComplete() const { return top && left && width && height; }
};
enum class WindowKey { AgentDetails, HistoryChart, DialFileChart, CallsChart, PrintPreview, ProjectInfo };
WindowPlacement windowPlacement(WindowKey window);
bool setWindowPlacement(WindowKey window, int top, int left, int width, int height);

// Item number of the chosen chart type of the calls chart (default 2, the
// third type of the list).
int callsChartType();
bool setCallsChartType(int item);

// Print preview: zoom percentage (default 50) and the printer last chosen
// (written only).
int printPreviewZoom();
bool setPrintPreviewZoom(int percent);
bool setPrintPreviewPrinter(const QString& printer);

// ---- MRU: the system-selection list ----------------------------------------

struct MruList
{
    QString pin;          // the SubSystem PIN last entered (a secret)
    QString lastSystem;   // the system last selected
    QStringList systems;  // the known systems, in stored order
};
// Reads the list without creating its key. Empty, with *error set
// ("Unable to open Key"), when the key does not exist.
std::optional<MruList> readMru(RegistryError* error = nullptr);
// Stores the PIN, the chosen system and the list; a chosen system that is not
// in the list (ignoring case) is added after its last entry.
bool saveMru(const QString& pin, const QString& chosen, const QStringList& systems);
inline constexpr int MruMaxEntries = 99;

// ---- Warnings ---------------------------------------------------------------

struct WarningValues
{
    int firstWarning = 0;
    quint32 firstColor = 128;   // dark red
    int secondWarning = 0;
    quint32 secondColor = 255;  // red

    bool operator==(const WarningValues&) const = default;
};
// The stored thresholds of one warning item (key Warnings\<name>); each value
// that is absent, empty or not a number keeps its default.
WarningValues warning(const QString& name);
bool setWarning(const QString& name, const WarningValues& values);

// ---- AddTempRec: the last temporary dial record -----------------------------

struct TempDialRecord
{
    QString projectId, sourceId, phoneNum, callData;
};
TempDialRecord tempDialRecord();
bool setTempDialRecord(const TempDialRecord& record);

}  // namespace Settings
