#pragma once

#include "base/SettingsTable.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

// One warning item: two thresholds with their colours for one measured value.
// Colours are 0x00BBGGRR numbers; a FirstWarning of 0 switches the item off.
class clsWarning
{
public:
    const QString& WarningName() const { return m_name; }
    void setWarningName(const QString& name) { m_name = name; }
    qint32 FirstWarning() const { return m_first; }
    void setFirstWarning(qint32 v) { m_first = v; }
    quint32 FirstColor() const { return m_firstColor; }
    void setFirstColor(quint32 v) { m_firstColor = v; }
    qint32 SecondWarning() const { return m_second; }
    void setSecondWarning(qint32 v) { m_second = v; }
    quint32 SecondColor() const { return m_secondColor; }
    void setSecondColor(quint32 v) { m_secondColor = v; }

private:
    QString m_name;
    qint32 m_first = Settings::DefaultWarningLevel;
    quint32 m_firstColor = Settings::DefaultFirstWarningColor;
    qint32 m_second = Settings::DefaultWarningLevel;
    quint32 m_secondColor = Settings::DefaultSecondWarningColor;
};

// The warning items of the main window (mcolWarnings), keyed by WarningName
// in the order they were added. Names are looked up without regard to case,
// as the agent status texts that pick an item may differ in case.
class clsWarnings
{
public:
    // Adds the item under its name; a name already present (any case) keeps
    // the first item and returns nullptr.
    clsWarning* Add(std::unique_ptr<clsWarning> item);
    // The item of that name, or nullptr.
    clsWarning* Item(const QString& name) const;
    int Count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    void Clear();

    // The items in order.
    clsWarning* At(int position) const
    {
        return position >= 0 && position < Count() ? m_items[size_t(position)].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<clsWarning>> m_items;
    QHash<QString, clsWarning*> m_index;  // lower-case name -> item
};
