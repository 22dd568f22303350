#pragma once

#include "linkwell_global.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// The host's store for a control's stored properties (its design-time
// settings, kept with the window that holds the control). The host supplies
// it; the control reads it when its window loads, writes it when the window
// is saved, and reports every change of a stored property by its key.
class QZLINKWELL4_EXPORT PropertyBag
{
public:
    virtual ~PropertyBag();

    // The stored value under `name`, or `defaultValue` when there is none.
    virtual QVariant readProperty(const QString& name, const QVariant& defaultValue) const = 0;
    // Stores `value` under `name`. A store may leave out values equal to
    // their default.
    virtual void writeProperty(const QString& name, const QVariant& value, const QVariant& defaultValue) = 0;
    // A stored property changed: the host should save its window again.
    virtual void propertyChanged(const QString& name) = 0;
};

// A property store held in memory: what a host without a designer uses, and
// what tests use.
class QZLINKWELL4_EXPORT MemoryPropertyBag : public PropertyBag
{
public:
    MemoryPropertyBag() = default;
    explicit MemoryPropertyBag(QVariantMap values) : m_values(std::move(values)) {}

    QVariant readProperty(const QString& name, const QVariant& defaultValue) const override;
    void writeProperty(const QString& name, const QVariant& value, const QVariant& defaultValue) override;
    void propertyChanged(const QString& name) override;

    const QVariantMap& values() const { return m_values; }
    // Keys reported through propertyChanged, in order.
    const QStringList& changes() const { return m_changes; }
    void clearChanges() { m_changes.clear(); }

private:
    QVariantMap m_values;
    QStringList m_changes;
};
