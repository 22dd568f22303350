#pragma once

#include "ConsoleSettings.h"
#include "SettingsTable.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <span>

struct RegistryError;

// Typed access to every value of the settings store (clsRegistry). The keys
// and defaults come from SettingsTable.h; other code calls these functions.
//
// Readers map an absent or empty value, and a value that does not convert,
// to the default. Writers store numbers as decimal text and booleans as
// "True"/"False", and return whether the write succeeded (a failure has been
// reported to the user by the store). A value of the table that is written
// raises SettingsNotifier::changed.
namespace Settings {

namespace detail {
// The stored text of a value; empty when absent. BCServer: a non-empty
// MORVIK_BCSERVER in the environment takes the place of the stored one.
QString storedText(Key key);
std::optional<bool> toBool(const QString& text);
// A whole decimal number, or a decimal fraction rounded half to even.
std::optional<int> toInt(const QString& text);
inline QString toText(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }
inline QString toText(int number) { return QString::number(number); }
inline QString toText(const QString& text) { return text; }
inline QString toText(const std::optional<int>& number) { return number ? QString::number(*number) : QString(); }
// Writes the texts with one replacement of the file per group.
bool write(const QList<QPair<Key, QString>>& texts);
}  // namespace detail

// ---- The plain values of the table ---------------------------------------------------------

// The value, or the default when nothing usable is stored.
template <Key K>
ValueOf<K> get()
{
    using T = ValueOf<K>;
    const QString text = detail::storedText(K);
    if constexpr (TypeOf<T> == Type::Bool) {
        if (const auto v = detail::toBool(text))
            return *v;
    } else if constexpr (TypeOf<T> == Type::Text) {
        if (!text.isEmpty())
            return text;
    } else {
        if (const auto v = detail::toInt(text); v && entry(K).range.contains(*v))
            return *v;
    }
    return defaultValue<K>();
}

// What the store holds when it is of the setting's type, even outside the
// setting's range; empty when nothing usable is stored (a first start has
// no Language and no ConnectMode).
template <Key K>
    requires(TypeOf<ValueOf<K>> != Type::OptionalInt)
std::optional<ValueOf<K>> stored()
{
    using T = ValueOf<K>;
    const QString text = detail::storedText(K);
    if constexpr (TypeOf<T> == Type::Bool)
        return detail::toBool(text);
    else if constexpr (TypeOf<T> == Type::Int)
        return detail::toInt(text);
    else
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

template <Key K>
bool set(const ValueOf<K>& value)
{
    return detail::write({{K, detail::toText(value)}});
}

// Several values written together.
class Changes
{
public:
    template <Key K>
    Changes& set(const ValueOf<K>& value)
    {
        m_texts.append({K, detail::toText(value)});
        return *this;
    }
    bool write() const { return detail::write(m_texts); }

private:
    QList<QPair<Key, QString>> m_texts;
};

// The same by a key known only at run time: a QVariant of the setting's
// type (an absent OptionalInt is a null QVariant).
QVariant value(Key key);
QVariant defaultOf(Key key);
// Converts to the setting's type first; false when it does not convert.
bool setValue(Key key, const QVariant& value);

// Every value of the table and the column orders, as start-up reads them.
ConsoleSettings load();
// Writes those values of the copy (one replacement of the file per group).
bool store(const ConsoleSettings& settings, std::span<const Key> keys);

// Grid colours (0x00BBGGRR). An index outside the table gives 0 and cannot
// be written.
quint32 color(const ColorTable& table, int index);
bool setColor(const ColorTable& table, int index, quint32 color);
quint32 defaultColor(const ColorTable& table, int index);

// Column widths in twips, by the column's number in its grid's key.
std::optional<int> columnWidth(WidthGrid grid, int column);
QMap<int, int> columnWidths(WidthGrid grid);
bool setColumnWidth(WidthGrid grid, int column, int twips);
bool setColumnWidths(WidthGrid grid, const QMap<int, int>& widths);

// Column orders, as lists of the entries joined by ",". The numeric orders
// fall back to the default when absent or when the stored list is not an
// arrangement of exactly the numbers 0..count-1; the CRC orders are empty
// when absent.
int columnOrderCount(ColumnOrder order);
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
WindowPlacement windowPlacement(WindowKey window);
bool setWindowPlacement(WindowKey window, int top, int left, int width, int height);

// The number of the chosen chart type of the calls chart: 0, 1 or 14. A 2,
// the list position earlier versions stored for the pie, reads as 14; any
// other value as the default.
int callsChartType();
bool setCallsChartType(int typeNumber);

// Print preview: zoom percentage and the printer last chosen (written only).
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

// ---- Warnings ---------------------------------------------------------------

struct WarningValues
{
    int firstWarning = DefaultWarningLevel;
    quint32 firstColor = DefaultFirstWarningColor;
    int secondWarning = DefaultWarningLevel;
    quint32 secondColor = DefaultSecondWarningColor;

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
