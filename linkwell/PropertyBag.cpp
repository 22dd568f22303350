/*
 * Keeps properties in a map in memory; a write replaces the earlier value and is stored even when
 * it equals the default.
 */
#include "PropertyBag.h"

PropertyBag::~PropertyBag() = default;

QVariant MemoryPropertyBag::readProperty(const QString& name, const QVariant& defaultValue) const
{
    return m_values.value(name, defaultValue);
}

void MemoryPropertyBag::writeProperty(const QString& name, const QVariant& value, const QVariant&)
{
    m_values.insert(name, value);
}

void MemoryPropertyBag::propertyChanged(const QString& name)
{
    m_changes.append(name);
}
