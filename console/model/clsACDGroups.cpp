/*
 * Derives service-level rates, averages and the level text from a group's counters on each call,
 * and keeps the groups by ID. DelayedRate feeds MetServiceLevelRate, which feeds the composed
 * text, so a change to the first shows in all three.
 */
#include "clsACDGroups.h"

#include <cmath>

qint32 clsACDGroup::MetServiceLevel() const
{
    return Model::narrow<qint32>(qint64(m_Offered) - m_Diverted - m_OverServiceTime, ClassName, "MetServiceLevel");
}

float clsACDGroup::DelayedRate() const
{
    if (m_Offered <= 0)
        return 0.0f;
    return float(double(m_OverServiceTime) / double(m_Offered));
}

float clsACDGroup::MetServiceLevelRate() const
{
    // Diverted calls are not subtracted here as they are in MetServiceLevel: with 100 offered, 5
    // diverted and 10 over time the rate is 0.9, while that count is 85.
    return float(1.0 - double(DelayedRate()));
}

float clsACDGroup::AbandonedRate() const
{
    if (m_Offered <= 0)
        return 0.0f;
    return float(double(m_Abandoned) / double(m_Offered));
}

qint16 clsACDGroup::ASA() const
{
    if (m_Transferred == 0)
        return 0;
    return Model::roundToInt16(double(m_TransferredQueueTime) / double(m_Transferred), ClassName, "ASA");
}

qint16 clsACDGroup::AET() const
{
    if (m_Offered == 0)
        return 0;
    return Model::roundToInt16(double(m_ExcessQueueTime) / double(m_Offered), ClassName, "AET");
}

qint16 clsACDGroup::AvgTimeInQueue() const
{
    if (m_Offered == 0)
        return 0;
    return Model::roundToInt16(double(m_AllQueueTime) / double(m_Offered), ClassName, "AvgTimeInQueue");
}

void clsACDGroup::IncStaffedAgents()
{
    setStaffedAgents(qint64(m_StaffedAgents) + 1);
}

QString clsACDGroup::ComposeServiceLevelString() const
{
    const double percent = double(MetServiceLevelRate()) * 100.0;
    return QString::number(qint64(std::round(percent))) + u'/' + QString::number(m_ServiceTime);
}

clsACDGroup& clsACDGroups::Add(std::unique_ptr<clsACDGroup> group)
{
    Model::requireObject(group, "clsACDGroups.Add");
    // The key is read first because append moves the group out of the pointer when it succeeds.
    const qint32 key = group->ACDGroupID();
    clsACDGroup* added = m_items.append(key, group);
    if (!added)
        throw ModelError::duplicateKey(QStringLiteral("clsACDGroups.Add"), Model::keyText(key));
    return *added;
}

clsACDGroup* clsACDGroups::Item(QStringView key) const
{
    const auto id = Model::parseKeyText(key);
    return id ? m_items.find(*id) : nullptr;
}

void clsACDGroups::Remove(const QString& key)
{
    // The owner returned by take is dropped at once, which destroys the group and leaves earlier
    // pointers to it dangling.
    const auto id = Model::parseKeyText(key);
    if (!id || !m_items.take(*id))
        throw ModelError::missingKey(QStringLiteral("clsACDGroups.Remove"), key);
}
