#pragma once

// Statistics layouts of the wire: the dial-table text (message 5), the
// history text (message 3 and the pages of command 49), the CRC counts of a
// campaign and of an agent (183, 190 and the replies of the commands of the
// same numbers) and the IVR messages (117, 226).

#include "Field.h"
#include "MessageCodes.h"

namespace protocol {

// The dial-table text: tab-separated, numbered from 0. The Alt counters only
// come with a text of more than 13 fields.
template <class Field>
struct BasicDialText
{
    static constexpr char16_t separator = u'\t';
    Field CampaignID{}, CampaignName{};  // not read by the console
    Field NotCalled{}, Calling{}, Called{}, CBToday{}, CBBeyond{}, LastImported{}, Eligible{};
    Field NotCalledAlt{}, CalledAlt{}, CBTodayAlt{}, CBBeyondAlt{}, EligibleAlt{};

    bool hasAlt() const { return EligibleAlt.present(); }

    static auto fields(auto& r)
    {
        return std::tie(r.CampaignID, r.CampaignName, r.NotCalled, r.Calling, r.Called, r.CBToday, r.CBBeyond,
                        r.LastImported, r.Eligible, r.NotCalledAlt, r.CalledAlt, r.CBTodayAlt, r.CBBeyondAlt,
                        r.EligibleAlt);
    }
    static void decoded(BasicDialText& r, qsizetype count)
    {
        if (count <= 13)
            r.NotCalledAlt = r.CalledAlt = r.CBTodayAlt = r.CBBeyondAlt = r.EligibleAlt = Field();
    }
};

using DialText = BasicDialText<Field>;
// Seen in place, for a reader done with it before its text changes or goes.
using DialTextView = BasicDialText<FieldView>;

// The history text: 16 tab-separated fields; field k belongs to the history
// column whose caption is text 6600 + k.
struct HistoryText
{
    static constexpr char16_t separator = u'\t';
    static constexpr int fieldCount = 16;
    Field CampaignID{}, Campaign{}, Total{}, InBound{}, Person{}, NoAnswer{}, Busy{}, Operator{}, Drop{},
        AnsweringMachine{}, NoTone{}, Fax{}, Invalid{}, Skip{}, NoCPA{}, Teleblock{};

    static auto fields(auto& r)
    {
        return std::tie(r.CampaignID, r.Campaign, r.Total, r.InBound, r.Person, r.NoAnswer, r.Busy, r.Operator,
                        r.Drop, r.AnsweringMachine, r.NoTone, r.Fax, r.Invalid, r.Skip, r.NoCPA, r.Teleblock);
    }
};

// 3 (history statistics) and 5 (dial-table statistics) of a campaign.
struct HistoryStats
{
    Field Code = FromServer::HistoryStats;
    Field CampaignID{};
    Field Text{};  // HistoryText

    static auto fields(auto& r) { return std::tie(r.Code, r.CampaignID, r.Text); }
};

struct DialStats
{
    Field Code = FromServer::DialStats;
    Field CampaignID{};
    Field Text{};  // DialText

    static auto fields(auto& r) { return std::tie(r.Code, r.CampaignID, r.Text); }
};

// One CRC and its count.
struct CrcCount
{
    Field Name{}, Count{};

    static auto fields(auto& r) { return std::tie(r.Name, r.Count); }
};

// The CRC counts of a campaign: its ID and name, then pairs of CRC name and
// count (a field left over without its count is not a pair).
struct CampaignCrcRecord
{
    Field CampaignID{}, CampaignName{};
    QList<CrcCount> Counts{};

    friend bool operator==(const CampaignCrcRecord&, const CampaignCrcRecord&) = default;
};

// The CRC counts of an agent in one campaign.
struct AgentCrcRecord
{
    Field AgentID{}, AgentName{}, CampaignName{};
    QList<CrcCount> Counts{};

    friend bool operator==(const AgentCrcRecord&, const AgentCrcRecord&) = default;
};

// The record as a field list (the reply of command 183 or 190), and back.
QStringList encode(const CampaignCrcRecord& record);
QStringList encode(const AgentCrcRecord& record);
CampaignCrcRecord decodeCampaignCrc(const QStringList& fields);
AgentCrcRecord decodeAgentCrc(const QStringList& fields);

// 183: the code, then a campaign's record.
QStringList campaignCrcCounts(const CampaignCrcRecord& record);
QStringList campaignCrcOf(const QStringList& message);
// 190: the code, the agent's sub-system, then the agent's record.
QStringList agentCrcCounts(const Field& ssid, const AgentCrcRecord& record);
struct AgentCrcCountsHeader
{
    Field Code = FromServer::AgentCrcCounts;
    Field SSID{};

    static auto fields(auto& r) { return std::tie(r.Code, r.SSID); }
};
QStringList agentCrcOf(const QStringList& message);

// 117: the count of an IVR routine.
struct IvrCount
{
    Field Code = FromServer::IvrCount;
    Field IvrID{}, Name{}, Count{};
    Field SSID{};  // optional

    static auto fields(auto& r) { return std::tie(r.Code, r.IvrID, r.Name, r.Count, r.SSID); }
};

// 226: the digit lines of an IVR routine, separated by CR LF, each line
// tab-separated into the columns of the digit grid.
struct IvrDigits
{
    Field Code = FromServer::IvrDigits;
    Field IvrID{};  // not read by the console
    Field Lines{};

    static auto fields(auto& r) { return std::tie(r.Code, r.IvrID, r.Lines); }
};

}  // namespace protocol
