/*
 * Converts the time-zone answer to and from a field list whose tail, from index 2 on, is the
 * zones.
 */
#include "CampaignRecords.h"

namespace protocol {

QStringList encode(const TimeZoneAnswer& answer)
{
    return QStringList{answer.Code.value(), answer.CampaignID.value()} + answer.Zones;
}

TimeZoneAnswer decodeTimeZoneAnswer(const QStringList& message)
{
    return {Field::at(message, 0), Field::at(message, 1), message.mid(2)};
}

}  // namespace protocol
