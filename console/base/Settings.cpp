#include "Settings.h"

#include "SettingsNotifier.h"
#include "clsRegistry.h"

#include <QLoggingCategory>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcTypedSettings, "console.settings")

namespace Settings {
namespace {

// Auto-creation is chosen before setKey, so the choice is in place when the key is named. readMru
// passes false and then looks at lastError to learn whether the key was there.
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

// A stored number: whole decimal text, or a decimal fraction rounded half to
// even. Anything else is not a number.
std::optional<qint64> toInteger(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    // Whole numbers are tried first because a double would lose digits in large ones. Text such as
    // "2.5" or "1e3" fails here and goes on to the double.
    const qint64 whole = t.toLongLong(&ok);
    if (ok)
        return whole;
    const double d = t.toDouble(&ok);
    // Below 9.0e15 a double still holds every whole number exactly, and the cast to qint64 cannot
    // overflow. Whole text too long for 64 bits ends here as well and is refused.
    if (!ok || !std::isfinite(d) || std::fabs(d) > 9.0e15)
        return std::nullopt;
    // nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2 and 3.5
    // gives 4.
    return qint64(std::nearbyint(d));
}

std::optional<int> toInt(const QString& text, int min = std::numeric_limits<int>::min(),
                         int max = std::numeric_limits<int>::max())
{
    const auto v = toInteger(text);
    // The range is tested on the 64-bit value before narrowing, so "3000000000" is refused and
    // does not wrap to a negative int.
    if (!v || *v < min || *v > max)
        return std::nullopt;
    return int(*v);
}

// A stored number outside min to max counts as absent and gives def; it is not moved to the nearer
// limit.
int readInt(const QString& key, const QString& name, int def, int min = std::numeric_limits<int>::min(),
            int max = std::numeric_limits<int>::max())
{
    return toInt(readText(key, name), min, max).value_or(def);
}

bool writeInt(const QString& key, const QString& name, qint64 value)
{
    return writeText(key, name, QString::number(value));
}

// ---- colours ----
std::optional<quint32> toColor(const QString& text)
{
    const auto v = toInteger(text);
    // A negative number must be refused before the cast, which would turn -1 into 4294967295.
    if (!v || *v < 0 || *v > MaxColor)
        return std::nullopt;
    return quint32(*v);
}

QString colorName(const ColorTable& table, int index)
{
    return QLatin1String(table.prefix) + QString::number(index);
}

QString widthKey(WidthGrid grid)
{
    // The enum's value is the index into the array, so the two must keep the same order; the same
    // holds for ColumnOrders and WindowKeys below.
    return QLatin1String(WidthGridKeys[int(grid)]);
}

QString colName(int column)
{
    return QStringLiteral("Col") + QString::number(column);
}

QString orderName(ColumnOrder order)
{
    return QLatin1String(ColumnOrders[int(order)].name);
}

QString windowKey(WindowKey window)
{
    return QLatin1String(WindowKeys[int(window)]);
}

QString warningKey(const QString& name)
{
    return QLatin1String(WarningsGroup) + u'/' + name;
}

template <Key K>
QVariant toVariant(const ValueOf<K>& value)
{
    // An optional is unwrapped so that an absent number becomes a null QVariant, the form setValue
    // recognises as absent.
    if constexpr (TypeOf<ValueOf<K>> == Type::OptionalInt)
        return value ? QVariant(*value) : QVariant();
    else
        return QVariant::fromValue(value);
}

}  // namespace

QString consoleFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

// ---- the plain values ----

namespace detail {

QString storedText(Key key)
{
    // Only reading is redirected: write still stores a new BCServer text, but this function goes
    // on returning the one from the environment while that is set.
    if (key == Key::BCServer) {
        // A run pointed at a particular server (./run and the screenshots
        // start their own simulator) names it in the environment; the stored
        // address is left as it is.
        const QString forced = qEnvironmentVariable("MORVIK_BCSERVER").trimmed();
        // A variable that is set but blank counts as not set.
        if (!forced.isEmpty())
            return forced;
    }
    const Entry& e = entry(key);
    return readText(QLatin1String(e.group), QLatin1String(e.name));
}

std::optional<bool> toBool(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Numbers are read as booleans too: "-1" is true, while "0.4" rounds to 0 and is false.
    if (const auto v = toInteger(t))
        return *v != 0;
    return std::nullopt;
}

std::optional<int> toInt(const QString& text)
{
    // The qualified name is needed: a plain toInt would find this function again and call itself
    // without end.
    return Settings::toInt(text);
}

bool write(const QList<QPair<Key, QString>>& texts)
{
    // One replacement of the file per group, in the order the groups come.
    QList<const char*> groups;
    // Groups are compared by address, not by text. Equal names at two addresses would still be
    // stored, but in two replacements.
    for (const auto& [key, text] : texts) {
        if (!groups.contains(entry(key).group))
            groups.append(entry(key).group);
    }
    bool ok = true;
    for (const char* group : groups) {
        QList<QPair<QString, QString>> values;
        QList<Key> keys;
        for (const auto& [key, text] : texts) {
            if (entry(key).group == group) {
                values.append({QLatin1String(entry(key).name), text});
                keys.append(key);
            }
        }
        // A group that fails raises no signals, and the groups after it are still tried. A false
        // result can therefore mean that part of the values has been stored.
        if (!writeValues(QLatin1String(group), values)) {
            ok = false;
            continue;
        }
        // The signals wait until the whole group is written, so a listener that reads any of its
        // values gets the new ones. Groups later in the list are not yet written at this point.
        // The signal is raised even when the text equals the one stored before.
        for (Key key : keys)
            emit notifier().changed(key);
    }
    return ok;
}

}  // namespace detail

QVariant value(Key key)
{
    // The table macro expands to one case per setting, which turns the run-time key into the
    // template argument that get needs. A new row in the table is thus covered without a change
    // here.
    switch (key) {
#define SETTINGS_VALUE(group, Name, ...) \
    case Key::Name: return toVariant<Key::Name>(get<Key::Name>());
        CONSOLE_SETTINGS_TABLE(SETTINGS_VALUE)
#undef SETTINGS_VALUE
    }
    return {};
}

QVariant defaultOf(Key key)
{
    switch (key) {
#define SETTINGS_DEFAULT(group, Name, ...) \
    case Key::Name: return toVariant<Key::Name>(defaultValue<Key::Name>());
        CONSOLE_SETTINGS_TABLE(SETTINGS_DEFAULT)
#undef SETTINGS_DEFAULT
    }
    return {};
}

bool setValue(Key key, const QVariant& value)
{
    QString text;
    switch (entry(key).type) {
    case Type::Bool:
        // The type must be exactly bool, because QVariant would also convert numbers and texts to
        // one.
        if (value.typeId() != QMetaType::Bool)
            return false;
        text = detail::toText(value.toBool());
        break;
    case Type::OptionalInt:
        // The empty text is what get later fails to read as a number, and so it returns the
        // default.
        if (value.isNull())
            break;  // absent: the empty form
        [[fallthrough]];
    case Type::Int: {
        bool ok = false;
        // Only the conversion is tested, not the setting's range: a number outside it is stored,
        // and get then answers with the default while stored returns the number.
        const int n = value.toInt(&ok);
        if (!ok)
            return false;
        text = detail::toText(n);
        break;
    }
    case Type::Text:
        if (!value.canConvert<QString>())
            return false;
        text = value.toString();
        break;
    }
    return detail::write({{key, text}});
}

namespace {

// Whether a stored text is one the setting reads as itself: of its type and
// within its range. An absent value is valid (it reads as the default).
bool validStoredText(const Entry& e, const QString& text)
{
    if (text.isEmpty())
        return true;
    switch (e.type) {
    case Type::Bool:
        return detail::toBool(text).has_value();
    case Type::Int:
    case Type::OptionalInt: {
        const auto v = toInteger(text);
        return v && e.range.contains(*v);
    }
    case Type::Text:
        return true;
    }
    return true;
}

// Values of the table that are of the wrong type or outside their range read
// as their default; the file gets the default's text in their place (nothing,
// for a value without a fixed default), so that it holds valid values again.
void repairStoredValues()
{
    QList<QPair<Key, QString>> repairs;
    for (const Entry& e : Table) {
        const QString text = readText(QLatin1String(e.group), QLatin1String(e.name));
        if (validStoredText(e, text))
            continue;
        const QString replacement = defaultOf(e.key).isNull() ? QString() : [&] {
            const QVariant d = defaultOf(e.key);
            return d.typeId() == QMetaType::Bool ? detail::toText(d.toBool()) : d.toString();
        }();
        qCWarning(lcTypedSettings).noquote()
            << QStringLiteral("%1\\%2 held a value that is not valid; it reads as its default")
                   .arg(QLatin1String(e.group), QLatin1String(e.name));
        repairs.append({e.key, replacement});
    }
    if (!repairs.isEmpty())
        detail::write(repairs);
}

}  // namespace

ConsoleSettings load()
{
    // One look at the file for the whole load (the repairs write, and the
    // reads after them look again).
    const clsRegistry::Snapshot snapshot;
    repairStoredValues();
    ConsoleSettings s;
#define SETTINGS_LOAD(group, Name, type, member, ...) s.member = get<Key::Name>();
    CONSOLE_SETTINGS_TABLE(SETTINGS_LOAD)
#undef SETTINGS_LOAD
    s.activeAgentColFormat = columnOrder(ColumnOrder::ActiveAgents);
    s.inactiveAgentColFormat = columnOrder(ColumnOrder::InactiveAgents);
    s.dialFilesColFormat = columnOrder(ColumnOrder::DialFiles);
    s.historyColFormat = columnOrder(ColumnOrder::History);
    s.crcCampColFormat = columnOrder(ColumnOrder::CRCCampaigns);
    s.crcAgentColFormat = columnOrder(ColumnOrder::CRCAgents);
    return s;
}

bool store(const ConsoleSettings& settings, std::span<const Key> keys)
{
    QList<QPair<Key, QString>> texts;
    // The texts follow the order of the members, not that of keys, and a key given twice is not
    // written twice. With no match the list is empty, and write returns true without touching the
    // store.
    settings.forEachValue([&](Key key, const auto& member) {
        if (std::find(keys.begin(), keys.end(), key) != keys.end())
            texts.append({key, detail::toText(member)});
    });
    return detail::write(texts);
}

// ---- colours ----

quint32 defaultColor(const ColorTable& table, int index)
{
    return index >= 0 && index < table.count ? table.defaults[size_t(index)] : 0;
}

quint32 color(const ColorTable& table, int index)
{
    if (index < 0 || index >= table.count)
        return 0;
    // An absent text, one that is no number and one above MaxColor all lead to the table's default
    // for this index.
    return toColor(readText(QStringLiteral("Display"), colorName(table, index))).value_or(defaultColor(table, index));
}

bool setColor(const ColorTable& table, int index, quint32 color)
{
    // Refusing the index here keeps names that color would never read out of the store.
    if (index < 0 || index >= table.count || color > MaxColor)
        return false;
    return writeInt(QStringLiteral("Display"), colorName(table, index), color);
}

// ---- grid widths ----

std::optional<int> columnWidth(WidthGrid grid, int column)
{
    // The lower limit is 0, so a stored width of 0 is returned as a width, while a negative one
    // counts as not stored.
    return toInt(readText(widthKey(grid), colName(column)), 0);
}

QMap<int, int> columnWidths(WidthGrid grid)
{
    QMap<int, int> widths;
    const clsRegistry reg = openKey(widthKey(grid));
    const QStringList names = reg.valueNames();
    // The stored names are walked because the number of columns is not known here. "Col12" gives
    // column 12; "Column" leaves "umn", which is no number, and is passed over. Should "Col1" and
    // "Col01" both exist, the later one read wins.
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
        // One negative column or width refuses the whole map before anything is written.
        if (it.key() < 0 || it.value() < 0)
            return false;
        values.append({colName(it.key()), QString::number(it.value())});
    }
    // An empty map counts as success and leaves the store alone.
    return values.isEmpty() || writeValues(widthKey(grid), values);
}

int columnOrderCount(ColumnOrder order)
{
    return ColumnOrders[int(order)].count;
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
    const QString stored = readText(QLatin1String(ColumnOrderGroup), orderName(order));
    const int count = columnOrderCount(order);
    // A count of 0 marks an order whose entries are free text, returned unchecked. The empty case
    // is handled apart because splitting an empty text gives one empty entry, not none.
    if (count == 0)
        return stored.isEmpty() ? QStringList() : stored.split(u',');
    // A numeric order must name every column exactly once.
    const QStringList parts = stored.split(u',');
    // An absent order also ends in the default: it splits into one empty part, which has the wrong
    // count or, for a single column, fails as a number below.
    if (parts.size() != count)
        return defaultColumnOrder(order);
    QList<bool> seen(count, false);
    QStringList list;
    list.reserve(count);
    for (const QString& part : parts) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        // With exactly count parts, each in range and none repeated, every column must be present.
        // For three columns "2,0,1" passes, while "2,0,0" fails at the second 0.
        if (!ok || n < 0 || n >= count || seen[n])
            return defaultColumnOrder(order);
        seen[n] = true;
        // The number is written anew, so " 02" comes back as "2".
        list.append(QString::number(n));
    }
    return list;
}

bool setColumnOrder(ColumnOrder order, const QStringList& entries)
{
    // The entries are not checked here; a numeric order is checked when columnOrder reads it. An
    // entry must not contain a comma, or it would come back as two.
    return writeText(QLatin1String(ColumnOrderGroup), orderName(order), entries.join(u','));
}

// ---- windows ----

WindowPlacement windowPlacement(WindowKey window)
{
    const clsRegistry reg = openKey(windowKey(window));
    WindowPlacement p;
    p.top = toInt(reg.GetValue(QStringLiteral("Top")));
    p.left = toInt(reg.GetValue(QStringLiteral("Left")));
    // A width or height below 1 counts as not stored, which makes isComplete false. Top and left
    // may be negative, as on a screen to the left of the main one.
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
    const int stored = readInt(windowKey(WindowKey::CallsChart), QLatin1String(CallsChartTypeName), DefaultCallsChartType);
    switch (stored) {
    case 0:
    case 1:
    case 14: return stored;
    case 2: return 14;  // the pie's list position
    default: return DefaultCallsChartType;
    }
}
bool setCallsChartType(int typeNumber)
{
    return writeInt(windowKey(WindowKey::CallsChart), QLatin1String(CallsChartTypeName), typeNumber);
}

int printPreviewZoom()
{
    return readInt(windowKey(WindowKey::PrintPreview), QLatin1String(PrintPreviewZoomName), DefaultPrintPreviewZoom, 1, 1000);
}
bool setPrintPreviewZoom(int percent)
{
    return writeInt(windowKey(WindowKey::PrintPreview), QLatin1String(PrintPreviewZoomName), percent);
}
bool setPrintPreviewPrinter(const QString& printer)
{
    return writeText(windowKey(WindowKey::PrintPreview), QLatin1String(PrintPreviewPrinterName), printer);
}

// ---- MRU ----

std::optional<MruList> readMru(RegistryError* error)
{
    const clsRegistry reg = openKey(QLatin1String(MruGroup), false);
    // The error is looked at before any value is read, so a missing key is told apart from an
    // existing key with an empty list. *error is left untouched on success.
    if (reg.lastError().isError()) {
        if (error)
            *error = reg.lastError();
        return std::nullopt;
    }
    MruList list;
    list.pin = reg.GetValue(QStringLiteral("SSPIN"));
    list.lastSystem = reg.GetValue(QStringLiteral("0"));
    // The value "0" is the last selected system, so the list starts at "1". It ends at the first
    // empty number: with "1" and "3" stored but no "2", only the first system is returned.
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
    // With two systems listed and a third one chosen, the third is stored both as "0" and as "3".
    // An empty choice is not appended, since an empty entry would only end the list for readMru.
    if (!listed && !chosen.isEmpty())
        values.append({QString::number(systems.size() + 1), chosen});
    return writeValues(QLatin1String(MruGroup), values);
}

// ---- Warnings ----

WarningValues warning(const QString& name)
{
    const clsRegistry reg = openKey(warningKey(name));
    WarningValues v;
    // v starts out with the defaults, so each unusable text keeps its own default without
    // affecting the other three.
    v.firstWarning = toInt(reg.GetValue(QStringLiteral("FirstWarning"))).value_or(v.firstWarning);
    v.firstColor = toColor(reg.GetValue(QStringLiteral("FirstColor"))).value_or(v.firstColor);
    v.secondWarning = toInt(reg.GetValue(QStringLiteral("SecondWarning"))).value_or(v.secondWarning);
    v.secondColor = toColor(reg.GetValue(QStringLiteral("SecondColor"))).value_or(v.secondColor);
    return v;
}

bool setWarning(const QString& name, const WarningValues& values)
{
    // Both colours are checked before the write, so a bad one leaves all four stored values as
    // they were.
    if (values.firstColor > MaxColor || values.secondColor > MaxColor)
        return false;
    return writeValues(warningKey(name), {
        {QStringLiteral("FirstWarning"), QString::number(values.firstWarning)},
        {QStringLiteral("FirstColor"), QString::number(values.firstColor)},
        {QStringLiteral("SecondWarning"), QString::number(values.secondWarning)},
        {QStringLiteral("SecondColor"), QString::number(values.secondColor)},
    });
}

// ---- AddTempRec ----

TempDialRecord tempDialRecord()
{
    const clsRegistry reg = openKey(QLatin1String(TempDialRecordGroup));
    // The texts fill the members by position. All four are QString, so a change of order in
    // TempDialRecord would swap values here without an error from the compiler.
    return {reg.GetValue(QStringLiteral("ProjectID")), reg.GetValue(QStringLiteral("SourceID")),
            reg.GetValue(QStringLiteral("PhoneNum")), reg.GetValue(QStringLiteral("CallData"))};
}

bool setTempDialRecord(const TempDialRecord& record)
{
    return writeValues(QLatin1String(TempDialRecordGroup), {
        {QStringLiteral("ProjectID"), record.projectId},
        {QStringLiteral("SourceID"), record.sourceId},
        {QStringLiteral("PhoneNum"), record.phoneNum},
        {QStringLiteral("CallData"), record.callData},
    });
}

}  // namespace Settings
