#include "Settings.h"

#include "clsRegistry.h"

#include <QStandardPaths>

#include <cmath>
#include <limits>

namespace Settings {
namespace {

// Key paths below the store's tree.
const QString kGlobalVars = QStringLiteral("GlobalVars");
const QString kDisplay = QStringLiteral("Display");
const QString kColPositionFormat = QStringLiteral("ColPositionFormat");
const QString kMru = QStringLiteral("MRU");
const QString kWarnings = QStringLiteral("Warnings/");
const QString kAddTempRec = QStringLiteral("AddTempRec");

clsRegistry openKey(const QString& key, bool autoCreate = true)
{
    clsRegistry reg;
    reg.setAutoCreate(autoCreate);
    reg.setRoot(clsRegistry::CurrentUser);
    reg.setKey(key);
    return reg;
}

QString readText(const QString& key, const QString& name)
{
    return openKey(key).GetValue(name);
}

bool writeValues(const QString& key, const QList<QPair<QString, QString>>& values)
{
    return openKey(key).SetValues(values);
}

bool writeText(const QString& key, const QString& name, const QString& value)
{
    return writeValues(key, {{name, value}});
}

QString boolText(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

// A stored number: whole decimal text, or a decimal fraction rounded half to
// even. Anything else is not a number.
std::optional<qint64> toInteger(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 whole = t.toLongLong(&ok);
    if (ok)
        return whole;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::fabs(d) > 9.0e15)
        return std::nullopt;
    return qint64(std::nearbyint(d));
}

std::optional<int> toInt(const QString& text, int min = std::numeric_limits<int>::min(),
                         int max = std::numeric_limits<int>::max())
{
    const auto v = toInteger(text);
    if (!v || *v < min || *v > max)
        return std::nullopt;
    return int(*v);
}

std::optional<bool> toBool(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    if (const auto v = toInteger(t))
        return *v != 0;
    return std::nullopt;
}

int readInt(const QString& key, const QString& name, int def, int min = std::numeric_limits<int>::min(),
            int max = std::numeric_limits<int>::max())
{
    return toInt(readText(key, name), min, max).value_or(def);
}

bool readBool(const QString& key, const QString& name, bool def)
{
    return toBool(readText(key, name)).value_or(def);
}

QString readTextOr(const QString& key, const QString& name, const QString& def)
{
    const QString v = readText(key, name);
    return v.isEmpty() ? def : v;
}

bool writeInt(const QString& key, const QString& name, qint64 value)
{
    return writeText(key, name, QString::number(value));
}

bool writeBool(const QString& key, const QString& name, bool on)
{
    return writeText(key, name, boolText(on));
}

// ---- GlobalVars helpers ----
bool gBool(const char* name, bool def = false)
{
    return readBool(kGlobalVars, QLatin1String(name), def);
}
bool gSetBool(const char* name, bool on)
{
    return writeBool(kGlobalVars, QLatin1String(name), on);
}
QString gText(const char* name)
{
    return readText(kGlobalVars, QLatin1String(name));
}
bool gSetText(const char* name, const QString& value)
{
    return writeText(kGlobalVars, QLatin1String(name), value);
}

// ---- colours ----
constexpr quint32 kMaxColor = 0xFFFFFFu;
constexpr quint32 kCallFore[CallColorCount] = {0x400000, 0, 0x8000, 255, 33023};
constexpr quint32 kCallBack[CallColorCount] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0};
constexpr quint32 kLineFore[LineColorCount] = {0, 0x400000, 0xFFFFFF};
constexpr quint32 kLineBack[LineColorCount] = {0xFFFFFF, 0xFFFFFF, 0x8000};

std::optional<quint32> toColor(const QString& text)
{
    const auto v = toInteger(text);
    if (!v || *v < 0 || *v > kMaxColor)
        return std::nullopt;
    return quint32(*v);
}

quint32 readColor(const QString& key, const QString& name, quint32 def)
{
    return toColor(readText(key, name)).value_or(def);
}

quint32 tableColor(const char* prefix, const quint32* defaults, int count, int type)
{
    if (type < 0 || type >= count)
        return 0;
    return readColor(kDisplay, QLatin1String(prefix) + QString::number(type), defaults[type]);
}

bool setTableColor(const char* prefix, int count, int type, quint32 color)
{
    if (type < 0 || type >= count || color > kMaxColor)
        return false;
    return writeInt(kDisplay, QLatin1String(prefix) + QString::number(type), color);
}

// ---- grid widths ----
QString widthKey(WidthGrid grid)
{
    switch (grid) {
    case WidthGrid::Projects0: return QStringLiteral("Display/ProjectsGrid/0");
    case WidthGrid::Projects1: return QStringLiteral("Display/ProjectsGrid/1");
    case WidthGrid::Projects2: return QStringLiteral("Display/ProjectsGrid/2");
    case WidthGrid::Projects3: return QStringLiteral("Display/ProjectsGrid/3");
    case WidthGrid::Calls0: return QStringLiteral("Display/CallsGrid/0");
    case WidthGrid::Calls1: return QStringLiteral("Display/CallsGrid/1");
    case WidthGrid::IVRs0: return QStringLiteral("Display/IVRsGrid/0");
    case WidthGrid::DialFile: return QStringLiteral("Display/DialFileGrid");
    case WidthGrid::History: return QStringLiteral("Display/HistoryGrid");
    case WidthGrid::Agents: return QStringLiteral("Display/AgentsGrid");
    case WidthGrid::InactiveAgents: return QStringLiteral("Display/InactiveAgentsGrid");
    case WidthGrid::CRC0: return QStringLiteral("Display/CRCGrid/0");
    case WidthGrid::CRC1: return QStringLiteral("Display/CRCGrid/1");
    }
    return {};
}

QString colName(int column)
{
    return QStringLiteral("Col") + QString::number(column);
}

// ---- column orders ----
QString orderName(ColumnOrder order)
{
    switch (order) {
    case ColumnOrder::ActiveAgents: return QStringLiteral("ActiveAgentColFormat");
    case ColumnOrder::InactiveAgents: return QStringLiteral("InActiveAgentColFormat");
    case ColumnOrder::DialFiles: return QStringLiteral("DialFilesColFormat");
    case ColumnOrder::History: return QStringLiteral("HistoryColFormat");
    case ColumnOrder::CRCCampaigns: return QStringLiteral("CRCCampColFormat");
    case ColumnOrder::CRCAgents: return QStringLiteral("CRCAgentColFormat");
    }
    return {};
}

// ---- windows ----
QString windowKey(WindowKey window)
{
    switch (window) {
    case WindowKey::AgentDetails: return QStringLiteral("Display/AgentDetails");
    case WindowKey::HistoryChart: return QStringLiteral("Display/HistoryChart");
    case WindowKey::DialFileChart: return QStringLiteral("Display/DialFileChart");
    case WindowKey::CallsChart: return QStringLiteral("Display/CallsChart");
    case WindowKey::PrintPreview: return QStringLiteral("PrintPreview/Display");
    case WindowKey::ProjectInfo: return QStringLiteral("Display/ProjectInfo");
    }
    return {};
}

}  // namespace

QString consoleFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

// ---- GlobalVars ----

std::optional<int> storedLanguage()
{
    return toInt(gText("Language"));
}
int language()
{
    return storedLanguage().value_or(0);
}
bool setLanguage(int language)
{
    return writeInt(kGlobalVars, QStringLiteral("Language"), language);
}

QString bcServer()
{
    // A run pointed at a particular server (./run and the screenshots start
    // their own simulator) names it in the environment; the stored address
    // is left as it is.
    const QString forced = qEnvironmentVariable("MORVIK_BCSERVER").trimmed();
    if (!forced.isEmpty())
        return forced;
    return readTextOr(kGlobalVars, QStringLiteral("BCServer"), QStringLiteral("localhost"));
}
bool setBcServer(const QString& server)
{
    return gSetText("BCServer", server);
}

QString ssPin()
{
    return readTextOr(kGlobalVars, QStringLiteral("SSPIN"), QStringLiteral("4739"));
}
bool setSsPin(const QString& pin)
{
    return gSetText("SSPIN", pin);
}

std::optional<int> storedConnectMode()
{
    return toInt(gText("ConnectMode"));
}
int connectMode()
{
    return storedConnectMode().value_or(1) == 0 ? 0 : 1;
}
bool setConnectMode(int mode)
{
    return writeInt(kGlobalVars, QStringLiteral("ConnectMode"), mode);
}

bool playWave() { return gBool("PlayWave"); }
bool setPlayWave(bool on) { return gSetBool("PlayWave", on); }
QString wavePath() { return readTextOr(kGlobalVars, QStringLiteral("WavePath"), consoleFolder()); }
bool setWavePath(const QString& folder) { return gSetText("WavePath", folder); }

bool halberd() { return gBool("Halberd"); }
bool setHalberd(bool on) { return gSetBool("Halberd", on); }
bool halberdStyleCrcReset() { return gBool("HalberdStyleCRCReset"); }
bool setHalberdStyleCrcReset(bool on) { return gSetBool("HalberdStyleCRCReset", on); }

int securityMode() { return readInt(kGlobalVars, QStringLiteral("SecurityMode"), 0, 0, 2); }
bool setSecurityMode(int mode) { return writeInt(kGlobalVars, QStringLiteral("SecurityMode"), mode); }
bool filterAuthenticateCampaign() { return gBool("FilterAuthenticateCampaign"); }
bool setFilterAuthenticateCampaign(bool on) { return gSetBool("FilterAuthenticateCampaign", on); }

QString loginName() { return gText("LoginName"); }
bool setLoginName(const QString& login) { return gSetText("LoginName", login); }

bool denyResetDial() { return gBool("DenyResetDial"); }
bool setDenyResetDial(bool on) { return gSetBool("DenyResetDial", on); }
bool denyChangeParameters() { return gBool("DenyChangeParameters"); }
bool setDenyChangeParameters(bool on) { return gSetBool("DenyChangeParameters", on); }
bool hideCrcsByCampaign() { return gBool("HideCRCsByCampaign"); }
bool setHideCrcsByCampaign(bool on) { return gSetBool("HideCRCsByCampaign", on); }
bool hideDropPct() { return gBool("HideDropPct"); }
bool setHideDropPct(bool on) { return gSetBool("HideDropPct", on); }
bool hideHideAgentsMenu() { return gBool("HideHideAgentsMenu"); }
bool setHideHideAgentsMenu(bool on) { return gSetBool("HideHideAgentsMenu", on); }

bool logToQZLogger() { return gBool("LogToQZLogger"); }
bool setLogToQZLogger(bool on) { return gSetBool("LogToQZLogger", on); }
bool logWinSock() { return gBool("LogWinSock"); }
bool setLogWinSock(bool on) { return gSetBool("LogWinSock", on); }

bool skipCampaignWarnings() { return gBool("SkipCampaignWarnings"); }
bool setSkipCampaignWarnings(bool on) { return gSetBool("SkipCampaignWarnings", on); }

int wallboardOutput() { return readInt(kGlobalVars, QStringLiteral("WallboardOutput"), 0, 0, 2); }
bool setWallboardOutput(int output) { return writeInt(kGlobalVars, QStringLiteral("WallboardOutput"), output); }
bool formatWbData() { return gBool("FormatWBData"); }
bool setFormatWbData(bool on) { return gSetBool("FormatWBData", on); }
int wallboardPort() { return readInt(kGlobalVars, QStringLiteral("WallboardPort"), 4141, 1, 65535); }
bool setWallboardPort(int port) { return writeInt(kGlobalVars, QStringLiteral("WallboardPort"), port); }

bool is564Server() { return gBool("Is564Server"); }
bool setIs564Server(bool on) { return gSetBool("Is564Server", on); }

QString hideAgentStats() { return gText("HideAgentStats"); }
bool setHideAgentStats(const QString& text) { return gSetText("HideAgentStats", text); }
QString hideAgentProjects() { return gText("HideAgentProjects"); }
bool setHideAgentProjects(const QString& text) { return gSetText("HideAgentProjects", text); }
QString hideAgentRooms() { return gText("HideAgentRooms"); }
bool setHideAgentRooms(const QString& text) { return gSetText("HideAgentRooms", text); }
QString agentRooms() { return gText("AgentRooms"); }
bool setAgentRooms(const QString& text) { return gSetText("AgentRooms", text); }

// ---- Display ----

std::optional<int> mainWindowTop() { return toInt(readText(kDisplay, QStringLiteral("Top"))); }
std::optional<int> mainWindowLeft() { return toInt(readText(kDisplay, QStringLiteral("Left"))); }
std::optional<int> mainWindowWidth() { return toInt(readText(kDisplay, QStringLiteral("Width")), 1); }
std::optional<int> mainWindowHeight() { return toInt(readText(kDisplay, QStringLiteral("Height")), 1); }
bool isMaximized() { return readBool(kDisplay, QStringLiteral("IsMaximized"), false); }

bool setMainWindowPlacement(int top, int left, int width, int height, bool maximized)
{
    return writeValues(kDisplay, {
        {QStringLiteral("Top"), QString::number(top)},
        {QStringLiteral("Left"), QString::number(left)},
        {QStringLiteral("Width"), QString::number(width)},
        {QStringLiteral("Height"), QString::number(height)},
        {QStringLiteral("IsMaximized"), boolText(maximized)},
    });
}

int proj1VertLeft() { return readInt(kDisplay, QStringLiteral("Proj1VertLeft"), 2411); }
bool setProj1VertLeft(int twips) { return writeInt(kDisplay, QStringLiteral("Proj1VertLeft"), twips); }
int proj1HorzTop() { return readInt(kDisplay, QStringLiteral("Proj1HorzTop"), 2658); }
bool setProj1HorzTop(int twips) { return writeInt(kDisplay, QStringLiteral("Proj1HorzTop"), twips); }
int proj2HorzTop() { return readInt(kDisplay, QStringLiteral("Proj2HorzTop"), 5316); }
bool setProj2HorzTop(int twips) { return writeInt(kDisplay, QStringLiteral("Proj2HorzTop"), twips); }
int agentHTop() { return readInt(kDisplay, QStringLiteral("AgentHTop"), 1342); }
bool setAgentHTop(int twips) { return writeInt(kDisplay, QStringLiteral("AgentHTop"), twips); }
int acdHorzTop() { return readInt(kDisplay, QStringLiteral("ACDHorzTop"), 5316); }
bool viewAcdGroups() { return readBool(kDisplay, QStringLiteral("ViewACDGroups"), true); }

quint32 defaultCallForeColor(int type) { return type >= 0 && type < CallColorCount ? kCallFore[type] : 0; }
quint32 defaultCallBackColor(int type) { return type >= 0 && type < CallColorCount ? kCallBack[type] : 0; }
quint32 defaultLineForeColor(int type) { return type >= 0 && type < LineColorCount ? kLineFore[type] : 0; }
quint32 defaultLineBackColor(int type) { return type >= 0 && type < LineColorCount ? kLineBack[type] : 0; }
quint32 callForeColor(int type) { return tableColor("CallF", kCallFore, CallColorCount, type); }
quint32 callBackColor(int type) { return tableColor("CallB", kCallBack, CallColorCount, type); }
quint32 lineForeColor(int type) { return tableColor("LineF", kLineFore, LineColorCount, type); }
quint32 lineBackColor(int type) { return tableColor("LineB", kLineBack, LineColorCount, type); }
bool setCallForeColor(int type, quint32 color) { return setTableColor("CallF", CallColorCount, type, color); }
bool setCallBackColor(int type, quint32 color) { return setTableColor("CallB", CallColorCount, type, color); }
bool setLineForeColor(int type, quint32 color) { return setTableColor("LineF", LineColorCount, type, color); }
bool setLineBackColor(int type, quint32 color) { return setTableColor("LineB", LineColorCount, type, color); }

std::optional<int> columnWidth(WidthGrid grid, int column)
{
    return toInt(readText(widthKey(grid), colName(column)), 0);
}

QMap<int, int> columnWidths(WidthGrid grid)
{
    QMap<int, int> widths;
    const clsRegistry reg = openKey(widthKey(grid));
    const QStringList names = reg.valueNames();
    for (const QString& name : names) {
        if (!name.startsWith(QLatin1String("Col"), Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const int column = name.mid(3).toInt(&ok);
        if (!ok || column < 0)
            continue;
        if (const auto width = toInt(reg.GetValue(name), 0))
            widths.insert(column, *width);
    }
    return widths;
}

bool setColumnWidth(WidthGrid grid, int column, int twips)
{
    return setColumnWidths(grid, {{column, twips}});
}

bool setColumnWidths(WidthGrid grid, const QMap<int, int>& widths)
{
    QList<QPair<QString, QString>> values;
    for (auto it = widths.cbegin(); it != widths.cend(); ++it) {
        if (it.key() < 0 || it.value() < 0)
            return false;
        values.append({colName(it.key()), QString::number(it.value())});
    }
    return values.isEmpty() || writeValues(widthKey(grid), values);
}

int columnOrderCount(ColumnOrder order)
{
    switch (order) {
    case ColumnOrder::ActiveAgents:
    case ColumnOrder::InactiveAgents: return 65;
    case ColumnOrder::DialFiles: return 14;
    case ColumnOrder::History: return 16;
    case ColumnOrder::CRCCampaigns:
    case ColumnOrder::CRCAgents: return 0;
    }
    return 0;
}

QStringList defaultColumnOrder(ColumnOrder order)
{
    QStringList list;
    const int count = columnOrderCount(order);
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append(QString::number(i));
    return list;
}

QStringList columnOrder(ColumnOrder order)
{
    const QString stored = readText(kColPositionFormat, orderName(order));
    const int count = columnOrderCount(order);
    if (count == 0)
        return stored.isEmpty() ? QStringList() : stored.split(u',');
    // A numeric order must name every column exactly once.
    const QStringList parts = stored.split(u',');
    if (parts.size() != count)
        return defaultColumnOrder(order);
    QList<bool> seen(count, false);
    QStringList list;
    list.reserve(count);
    for (const QString& part : parts) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (!ok || n < 0 || n >= count || seen[n])
            return defaultColumnOrder(order);
        seen[n] = true;
        list.append(QString::number(n));
    }
    return list;
}

bool setColumnOrder(ColumnOrder order, const QStringList& entries)
{
    return writeText(kColPositionFormat, orderName(order), entries.join(u','));
}

// ---- windows ----

WindowPlacement windowPlacement(WindowKey window)
{
    const clsRegistry reg = openKey(windowKey(window));
    WindowPlacement p;
    p.top = toInt(reg.GetValue(QStringLiteral("Top")));
    p.left = toInt(reg.GetValue(QStringLiteral("Left")));
    p.width = toInt(reg.GetValue(QStringLiteral("Width")), 1);
    p.height = toInt(reg.GetValue(QStringLiteral("Height")), 1);
    return p;
}

bool setWindowPlacement(WindowKey window, int top, int left, int width, int height)
{
    return writeValues(windowKey(window), {
        {QStringLiteral("Top"), QString::number(top)},
        {QStringLiteral("Left"), QString::number(left)},
        {QStringLiteral("Width"), QString::number(width)},
        {QStringLiteral("Height"), QString::number(height)},
    });
}

int callsChartType()
{
    return readInt(windowKey(WindowKey::CallsChart), QStringLiteral("ChartType"), 2, 0, 2);
}
bool setCallsChartType(int item)
{
    return writeInt(windowKey(WindowKey::CallsChart), QStringLiteral("ChartType"), item);
}

int printPreviewZoom()
{
    return readInt(windowKey(WindowKey::PrintPreview), QStringLiteral("Zoom"), 50, 1, 1000);
}
bool setPrintPreviewZoom(int percent)
{
    return writeInt(windowKey(WindowKey::PrintPreview), QStringLiteral("Zoom"), percent);
}
bool setPrintPreviewPrinter(const QString& printer)
{
    return writeText(windowKey(WindowKey::PrintPreview), QStringLiteral("Printer"), printer);
}

// ---- MRU ----

std::optional<MruList> readMru(RegistryError* error)
{
    const clsRegistry reg = openKey(kMru, false);
    if (reg.lastError().isError()) {
        if (error)
            *error = reg.lastError();
        return std::nullopt;
    }
    MruList list;
    list.pin = reg.GetValue(QStringLiteral("SSPIN"));
    list.lastSystem = reg.GetValue(QStringLiteral("0"));
    for (int i = 1; i <= MruMaxEntries; ++i) {
        const QString system = reg.GetValue(QString::number(i));
        if (system.isEmpty())
            break;
        list.systems.append(system);
    }
    return list;
}

bool saveMru(const QString& pin, const QString& chosen, const QStringList& systems)
{
    QList<QPair<QString, QString>> values = {
        {QStringLiteral("SSPIN"), pin},
        {QStringLiteral("0"), chosen},
    };
    bool listed = false;
    for (int i = 0; i < systems.size(); ++i) {
        values.append({QString::number(i + 1), systems[i]});
        listed = listed || systems[i].compare(chosen, Qt::CaseInsensitive) == 0;
    }
    if (!listed && !chosen.isEmpty())
        values.append({QString::number(systems.size() + 1), chosen});
    return writeValues(kMru, values);
}

// ---- Warnings ----

WarningValues warning(const QString& name)
{
    const clsRegistry reg = openKey(kWarnings + name);
    WarningValues v;
    v.firstWarning = toInt(reg.GetValue(QStringLiteral("FirstWarning"))).value_or(v.firstWarning);
    v.firstColor = toColor(reg.GetValue(QStringLiteral("FirstColor"))).value_or(v.firstColor);
    v.secondWarning = toInt(reg.GetValue(QStringLiteral("SecondWarning"))).value_or(v.secondWarning);
    v.secondColor = toColor(reg.GetValue(QStringLiteral("SecondColor"))).value_or(v.secondColor);
    return v;
}

bool setWarning(const QString& name, const WarningValues& values)
{
    if (values.firstColor > kMaxColor || values.secondColor > kMaxColor)
        return false;
    return writeValues(kWarnings + name, {
        {QStringLiteral("FirstWarning"), QString::number(values.firstWarning)},
        {QStringLiteral("FirstColor"), QString::number(values.firstColor)},
        {QStringLiteral("SecondWarning"), QString::number(values.secondWarning)},
        {QStringLiteral("SecondColor"), QString::number(values.secondColor)},
    });
}

// ---- AddTempRec ----

TempDialRecord tempDialRecord()
{
    const clsRegistry reg = openKey(kAddTempRec);
    return {reg.GetValue(QStringLiteral("ProjectID")), reg.GetValue(QStringLiteral("SourceID")),
            reg.GetValue(QStringLiteral("PhoneNum")), reg.GetValue(QStringLiteral("CallData"))};
}

bool setTempDialRecord(const TempDialRecord& record)
{
    return writeValues(kAddTempRec, {
        {QStringLiteral("ProjectID"), record.projectId},
        {QStringLiteral("SourceID"), record.sourceId},
        {QStringLiteral("PhoneNum"), record.phoneNum},
        {QStringLiteral("CallData"), record.callData},
    });
}

}  // namespace Settings
