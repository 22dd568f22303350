#pragma once

// Agent layouts of the wire: the agent record text (message 150 and the reply
// of command 185) with its three "$$$" sections, the campaign statistics
// record inside it, the agent status text (225) and the agent messages.

#include "Field.h"
#include "MessageCodes.h"

#include <concepts>
#include <optional>

namespace protocol {

// The agent record's layouts hold Field members (BasicX<Field>, the plain
// names below) or, for a reader that only looks at the text in place,
// FieldView members (XView).

// Section 0 of an agent record: comma-separated, numbered from 0. A section
// of 14 fields has no StatusStart and ACDString.
template <class Field>
struct BasicAgentSection
{
    static constexpr char16_t separator = u',';
    Field AgentID{}, SSID{}, Login{}, FirstName{}, LastName{}, Status{}, StatusString{}, Team{}, Shift{}, RoomNum{},
        Line{}, SecondaryID{}, SecondaryName{}, Extension{};
    Field StatusStart{}, ACDString{};  // only in a section of 16 or more fields

    // Whether the section carries StatusStart and ACDString.
    bool hasStatusStart() const { return ACDString.present(); }

    static auto fields(auto& r)
    {
        return std::tie(r.AgentID, r.SSID, r.Login, r.FirstName, r.LastName, r.Status, r.StatusString, r.Team,
                        r.Shift, r.RoomNum, r.Line, r.SecondaryID, r.SecondaryName, r.Extension, r.StatusStart,
                        r.ACDString);
    }
};

using AgentSection = BasicAgentSection<Field>;
using AgentSectionView = BasicAgentSection<FieldView>;

// A campaign statistics record: one campaign session of an agent with its
// goals, comma-separated, fields 0 to 53 (53 only in the campaign block).
template <class Field>
struct BasicSessionStats
{
    static constexpr char16_t separator = u',';
    Field ProjectSessionID{}, AgentID{}, ParentID{}, ProjectID{}, ProjectName{}, SessionStart{}, SessionEnd{};
    Field NumCalls{}, NumContacts{}, NumSuccess{}, NumIB{}, NumOB{}, NumPV{}, NumAG{}, NumCB{};
    Field ManSeconds{};
    Field TalkTime{}, WrapTime{}, WaitTime{}, DeadTime{}, HoldTime{}, PreviewTime{}, ComposeTime{}, CombinedBreakTime{},
        BreakTime{}, MealTime{}, MeetingTime{}, OtherTime{};
    Field NumEIN{}, NumEOUT{}, NumFaxIN{}, NumFaxOUT{};
    Field Revenue{};
    Field ManHours{}, ContactRate{}, ConvRate{}, CallsPH{}, ContactsPH{}, SuccessesPH{};
    Field RevenuePH{}, AvgRevenue{};
    Field AvgTalk{}, AvgWait{}, AvgWrap{}, AvgDead{}, AvgPreview{};
    // The goals (clsGoal) of the campaign.
    Field GoalContactRate{}, GoalConversionRate{}, GoalContactsPerHour{}, GoalSuccessPerHour{}, GoalRevenuePerHour{},
        GoalAvgTalkTime{}, GoalAvgWrapTime{};
    Field GoalAvgRevenue{};  // optional

    static auto fields(auto& r)
    {
        return std::tie(r.ProjectSessionID, r.AgentID, r.ParentID, r.ProjectID, r.ProjectName, r.SessionStart,
                        r.SessionEnd, r.NumCalls, r.NumContacts, r.NumSuccess, r.NumIB, r.NumOB, r.NumPV, r.NumAG,
                        r.NumCB, r.ManSeconds, r.TalkTime, r.WrapTime, r.WaitTime, r.DeadTime, r.HoldTime,
                        r.PreviewTime, r.ComposeTime, r.CombinedBreakTime, r.BreakTime, r.MealTime, r.MeetingTime,
                        r.OtherTime, r.NumEIN, r.NumEOUT, r.NumFaxIN, r.NumFaxOUT, r.Revenue, r.ManHours,
                        r.ContactRate, r.ConvRate, r.CallsPH, r.ContactsPH, r.SuccessesPH, r.RevenuePH, r.AvgRevenue,
                        r.AvgTalk, r.AvgWait, r.AvgWrap, r.AvgDead, r.AvgPreview, r.GoalContactRate,
                        r.GoalConversionRate, r.GoalContactsPerHour, r.GoalSuccessPerHour, r.GoalRevenuePerHour,
                        r.GoalAvgTalkTime, r.GoalAvgWrapTime, r.GoalAvgRevenue);
    }
};

using SessionStats = BasicSessionStats<Field>;
using SessionStatsView = BasicSessionStats<FieldView>;

// One line of the campaign block: a parent campaign and its children.
template <class Field>
struct BasicCampaignBlockLine
{
    BasicSessionStats<Field> parent{};
    QList<BasicSessionStats<Field>> children{};

    friend bool operator==(const BasicCampaignBlockLine&, const BasicCampaignBlockLine&) = default;
};

using CampaignBlockLine = BasicCampaignBlockLine<Field>;

// The agent record text: the agent, the statistics of its master parent
// campaign and the campaign block, separated by "$$$". The block is lines
// separated by CR LF, each a ";"-separated list of records.
//
// A decoded record keeps what the text held: a section the text lacks is
// absent, and reading it (master(), block()) fails the way reading past the
// end of the section list does. An AgentRecordView sees its fields in the
// decoded text, which must outlive it.
template <class Field>
class BasicAgentRecord
{
public:
    using Section = BasicAgentSection<Field>;
    using Stats = BasicSessionStats<Field>;
    using Line = BasicCampaignBlockLine<Field>;

    Section agent;

    BasicAgentRecord() = default;
    BasicAgentRecord(Section agent, Stats master, QList<Line> block = {});

    static BasicAgentRecord decode(const QString& text);
    QString encode() const
        requires std::same_as<Field, protocol::Field>;

    bool hasMaster() const { return m_master.has_value(); }
    bool hasBlock() const { return m_block.has_value(); }
    // Section 1. Throws std::out_of_range when the text had no section 1.
    const Stats& master() const;
    // Section 2, without its empty lines. Throws std::out_of_range when the
    // text had no section 2.
    const QList<Line>& block() const;
    // The failure text of reading a section the text lacked.
    QString missingSectionText(int section) const;

    friend bool operator==(const BasicAgentRecord&, const BasicAgentRecord&) = default;

private:
    std::optional<Stats> m_master;
    std::optional<QList<Line>> m_block;
    qsizetype m_sections = 3;
};

using AgentRecord = BasicAgentRecord<Field>;
using AgentRecordView = BasicAgentRecord<FieldView>;
extern template class BasicAgentRecord<Field>;
// The view is instantiated member by member in AgentRecords.cpp, so its inline
// members are left to each user: an extern declaration of the whole class
// would promise copies of them that an unoptimised build never finds.

// The agent status text of message 225: comma-separated, numbered from 0.
template <class Field>
struct BasicAgentStatusText
{
    static constexpr char16_t separator = u',';
    Field AgentID{}, Status{}, StatusString{}, SSID{};
    Field ProjectID{}, Line{};  // not read by the console
    Field StatusStart{};        // optional

    static auto fields(auto& r)
    {
        return std::tie(r.AgentID, r.Status, r.StatusString, r.SSID, r.ProjectID, r.Line, r.StatusStart);
    }
};

using AgentStatusText = BasicAgentStatusText<Field>;
using AgentStatusTextView = BasicAgentStatusText<FieldView>;

// 150: an agent record.
struct AgentRecordMessage
{
    Field Code = FromServer::AgentRecord;
    Field Text{};  // AgentRecord

    static auto fields(auto& r) { return std::tie(r.Code, r.Text); }
};

// 225: an agent status.
struct AgentStatus
{
    Field Code = FromServer::AgentStatus;
    Field Text{};  // AgentStatusText

    static auto fields(auto& r) { return std::tie(r.Code, r.Text); }
};

// 24: an agent's record changed; the console fetches it with command 185.
struct AgentChanged
{
    Field Code = FromServer::AgentChanged;
    Field AgentID{};
    Field Unused3{};
    Field SSID{};  // optional

    static auto fields(auto& r) { return std::tie(r.Code, r.AgentID, r.Unused3, r.SSID); }
};

// 26: as 24, with the sub-system one field later.
struct AgentChanged2
{
    Field Code = FromServer::AgentChanged2;
    Field AgentID{};
    Field Unused3{}, Unused4{};
    Field SSID{};  // optional

    static auto fields(auto& r) { return std::tie(r.Code, r.AgentID, r.Unused3, r.Unused4, r.SSID); }
};

// 25 (agent removed) and 28 (agent pending reassignment).
struct AgentNotice
{
    Field Code = FromServer::AgentRemoved;
    Field AgentID{};

    static auto fields(auto& r) { return std::tie(r.Code, r.AgentID); }
};

}  // namespace protocol
