/*
 * Maintains a campaign's child list and computes its totals, rates and revenue averages from the
 * stored counters. Nothing derived is cached, so a statistic reflects the counters at the moment
 * it is read. The integer totals are summed in 64 bits and throw when the result does not fit,
 * while the rates go through one helper that handles a zero denominator. ReInitAgentStats has to
 * run before agents are counted again, or the new figures would add to the old ones.
 */
#include "clsProject.h"

#include "base/NumberText.h"

#include <algorithm>

void clsChildren::Add(qint32 childID)
{
    if (Exists(childID))
        throw ModelError::duplicateKey(QStringLiteral("clsProject.Children.Add"), Model::keyText(childID));
    m_ids.push_back(childID);
}

bool clsChildren::Exists(qint32 childID) const
{
    return std::find(m_ids.begin(), m_ids.end(), childID) != m_ids.end();
}

void clsChildren::Remove(const QString& key)
{
    const auto id = Model::parseKeyText(key);
    if (!id || !RemoveID(*id))
        throw ModelError::missingKey(QStringLiteral("clsProject.Children.Remove"), key);
}

bool clsChildren::RemoveID(qint32 childID)
{
    // A linear search in link order; erasing one entry keeps the order of the rest. The result
    // lets Remove turn an absent ID into an exception while direct callers just get false.
    const auto it = std::find(m_ids.begin(), m_ids.end(), childID);
    if (it == m_ids.end())
        return false;
    m_ids.erase(it);
    return true;
}

namespace {

float ratio(double numerator, double denominator)
{
    // Written as a negated "greater than" so that a NaN denominator also gives 0; a plain "<= 0"
    // test would let it through.
    if (!(denominator > 0.0))
        return 0.0f;
    return float(numerator / denominator);
}

}  // namespace

void clsProject::setCalled(qint64 v)
{
    // Clamped before narrowing: -5 becomes 0, and even a value below the 32-bit range gives 0
    // instead of an overflow error.
    m_Called = Model::narrow<qint32>(std::max<qint64>(v, 0), ClassName, "Called");
}

void clsProject::setCalling(qint64 v)
{
    m_Calling = Model::narrow<qint32>(std::max<qint64>(v, 0), ClassName, "Calling");
}

qint32 clsProject::TotalCalls() const
{
    // Widening the first operand makes the addition 64-bit. 2,000,000,000 + 1,000,000,000 then
    // reaches the range check intact instead of overflowing in 32 bits.
    return Model::narrow<qint32>(qint64(m_Outbounds) + m_Inbounds, ClassName, "TotalCalls");
}

qint32 clsProject::TotalDialRecords() const
{
    const qint64 sum = qint64(m_NotCalled) + m_Called + m_CBToday + m_CBBeyond + m_Calling + m_NotCalledAlt
                       + m_CalledAlt + m_CBTodayAlt + m_CBBeyondAlt;
    return Model::narrow<qint32>(sum, ClassName, "TotalDialRecords");
}

// Like the other rates, including those named Pct, this is a fraction and not a percentage: 25
// connects from 100 outbound calls give 0.25.
float clsProject::ConnectionRate() const { return ratio(m_Connects, m_Outbounds); }

float clsProject::ContactRate() const { return ratio(m_Contacts, double(m_Outbounds) + double(m_Inbounds)); }

float clsProject::ConversionRate() const { return ratio(m_Successes, m_Contacts); }

float clsProject::DropPct() const { return ratio(m_Drops, m_Connects); }

float clsProject::AbandonedPct() const { return ratio(m_Abandons, m_Offered); }

float clsProject::DelayedPct() const { return ratio(m_Delayed, m_Offered); }

float clsProject::Penetration() const
{
    // The total in double: the same value as TotalDialRecords, without its overflow.
    const double total = double(m_NotCalled) + m_Called + m_CBToday + m_CBBeyond + m_Calling + m_NotCalledAlt
                         + m_CalledAlt + m_CBTodayAlt + m_CBBeyondAlt;
    // With 60 not called, 30 called, 10 alternates called and the other counts 0, this is 40 / 100
    // = 0.4.
    return ratio(double(m_Called) + double(m_CalledAlt), total);
}

float clsProject::CPH() const { return ratio(m_Contacts, m_ManHours); }

float clsProject::SPH() const { return ratio(m_Successes, m_ManHours); }

Currency clsProject::RPH() const
{
    if (!(double(m_ManHours) > 0.0))
        return {};
    return Currency::fromDouble(Model::parseDecimal(m_Revenue, "clsProject.RPH") / double(m_ManHours));
}

Currency clsProject::AvgRevenue() const
{
    if (m_Successes <= 0)
        return {};
    return Currency::fromDouble(Model::parseDecimal(m_Revenue, "clsProject.AvgRevenue") / double(m_Successes));
}

void clsProject::ReInitAgentStats()
{
    m_Agents = 0;
    m_Ready = 0;
    m_Talking = 0;
    m_Wrapping = 0;
    m_NotReady = 0;
    m_OnBreak = 0;
    m_AvgTalk = 0;
    m_AvgWait = 0;
    m_MaxWait = 0;
    // The groups themselves and their other figures stay; only the staffed count restarts.
    for (clsACDGroup& group : m_ACDGroups)
        group.setStaffedAgents(0);
}
