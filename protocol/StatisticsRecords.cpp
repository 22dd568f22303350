/*
 * Converts the CRC count records to flat string lists and back. The encoders write the fixed
 * fields first and then names and counts in turn; the decoders read pairs from the index right
 * after the fixed fields, 2 for a campaign and 3 for an agent, so both sides must change together.
 */
#include "StatisticsRecords.h"

namespace protocol {

namespace {

void writeCounts(QStringList& out, const QList<CrcCount>& counts)
{
    for (const CrcCount& c : counts)
        out << c.Name.value() << c.Count.value();
}

QList<CrcCount> readCounts(const QStringList& fields, qsizetype first)
{
    QList<CrcCount> counts;
    // A trailing name without a count is dropped: with first 2 and 7 fields, pairs start at 2 and
    // 4, and field 6 is ignored.
    for (qsizetype i = first; i + 1 < fields.size(); i += 2)
        counts.append(decode<CrcCount>(fields, i));
    return counts;
}

}  // namespace

QStringList encode(const CampaignCrcRecord& record)
{
    QStringList out{record.CampaignID.value(), record.CampaignName.value()};
    writeCounts(out, record.Counts);
    return out;
}

QStringList encode(const AgentCrcRecord& record)
{
    QStringList out{record.AgentID.value(), record.AgentName.value(), record.CampaignName.value()};
    writeCounts(out, record.Counts);
    return out;
}

CampaignCrcRecord decodeCampaignCrc(const QStringList& fields)
{
    return {Field::at(fields, 0), Field::at(fields, 1), readCounts(fields, 2)};
}

AgentCrcRecord decodeAgentCrc(const QStringList& fields)
{
    return {Field::at(fields, 0), Field::at(fields, 1), Field::at(fields, 2), readCounts(fields, 3)};
}

QStringList campaignCrcCounts(const CampaignCrcRecord& record)
{
    return QStringList{QString::number(FromServer::CampaignCrcCounts)} + encode(record);
}

QStringList campaignCrcOf(const QStringList& message)
{
    return message.mid(1);
}

QStringList agentCrcCounts(const Field& ssid, const AgentCrcRecord& record)
{
    return encode(AgentCrcCountsHeader{.SSID = ssid}) + encode(record);
}

// Skips both fields of AgentCrcCountsHeader, so the rest fits decodeAgentCrc.
QStringList agentCrcOf(const QStringList& message)
{
    return message.mid(2);
}

}  // namespace protocol
