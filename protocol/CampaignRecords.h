#pragma once

// Campaign layouts of the wire: the campaign messages the server broadcasts,
// the ACD group text of message 234, and the campaign record of the pages of
// command 38. Members are named as the console's properties where the field
// carries one; message fields are numbered from 1 (Code is field 1).

#include "Field.h"
#include "MessageCodes.h"

namespace protocol {

// 11: the figures of one campaign. Fields 3 to 23 are also read from the
// two-field list (name, ID) that only redraws a campaign; 24 and 25 are
// optional.
struct CampaignStats
{
    Field Code = FromServer::CampaignStats;
    Field CampaignID{};
    Field Connects{}, OPM{}, InIVR{}, WithAgent{}, Drops{}, Inbounds{}, IPM{}, InQueue{}, AvgQueue{}, MaxQueue{},
        Abandons{}, ManHours{};
    Field Contacts{}, Successes{}, Quota{}, QuotaAchieved{}, QuotaGoalPct{}, Revenue{};
    Field Outbounds{};  // also the ServiceLevel of a 564 server
    Field Unused22{};   // not read by the console
    Field Bridged{};
    Field OnHold{}, Calling{};  // optional

    static auto fields(auto& r)
    {
        return std::tie(r.Code, r.CampaignID, r.Connects, r.OPM, r.InIVR, r.WithAgent, r.Drops, r.Inbounds, r.IPM,
                        r.InQueue, r.AvgQueue, r.MaxQueue, r.Abandons, r.ManHours, r.Contacts, r.Successes, r.Quota,
                        r.QuotaAchieved, r.QuotaGoalPct, r.Revenue, r.Outbounds, r.Unused22, r.Bridged, r.OnHold,
                        r.Calling);
    }
};

// 16 (campaign added) and 18 (campaign changed).
struct CampaignDefinition
{
    Field Code = FromServer::CampaignAdded;
    Field CampaignID{}, ProjectName{}, ProjectType{}, Active{}, SubSystemID{};

    static auto fields(auto& r)
    {
        return std::tie(r.Code, r.CampaignID, r.ProjectName, r.ProjectType, r.Active, r.SubSystemID);
    }
};

// 17: a campaign deleted.
struct CampaignDeleted
{
    Field Code = FromServer::CampaignDeleted;
    Field CampaignID{};

    static auto fields(auto& r) { return std::tie(r.Code, r.CampaignID); }
};

// 43: a campaign's new state.
struct CampaignState
{
    Field Code = FromServer::CampaignState;
    Field CampaignID{}, State{};

    static auto fields(auto& r) { return std::tie(r.Code, r.CampaignID, r.State); }
};

// 58: a child campaign linked to its parent.
struct ChildLinked
{
    Field Code = FromServer::ChildLinked;
    Field ParentID{}, ChildID{};

    static auto fields(auto& r) { return std::tie(r.Code, r.ParentID, r.ChildID); }
};

// 215: a child campaign shown after another campaign.
struct ChildPosition
{
    Field Code = FromServer::ChildPosition;
    Field AfterID{}, ChildID{};

    static auto fields(auto& r) { return std::tie(r.Code, r.AfterID, r.ChildID); }
};

// 223: link queue (kind "7") and linking (kind "9"). Kind is field 2 of both.
struct LinkQueue
{
    Field Code = FromServer::LinkQueue;
    Field Kind = QStringLiteral("7");
    Field CampaignID{}, InLinkQueue{};
    Field SSID{};  // optional

    static auto fields(auto& r) { return std::tie(r.Code, r.Kind, r.CampaignID, r.InLinkQueue, r.SSID); }
};

struct AgentLinking
{
    Field Code = FromServer::LinkQueue;
    Field Kind = QStringLiteral("9");
    Field AgentID{};

    static auto fields(auto& r) { return std::tie(r.Code, r.Kind, r.AgentID); }
};

// The ACD group text of message 234: tab-separated, numbered from 0.
struct AcdGroupText
{
    static constexpr char16_t separator = u'\t';
    Field ACDGroupID{}, Name{}, Offered{}, Transferred{}, TimedOut{}, OptedOut{}, Abandoned{}, Diverted{},
        OverServiceTime{}, InQueue{}, AllQueueTime{}, MaxTimeInQueue{}, ServiceTime{}, TransferredQueueTime{},
        ExcessQueueTime{};

    static auto fields(auto& r)
    {
        return std::tie(r.ACDGroupID, r.Name, r.Offered, r.Transferred, r.TimedOut, r.OptedOut, r.Abandoned,
                        r.Diverted, r.OverServiceTime, r.InQueue, r.AllQueueTime, r.MaxTimeInQueue, r.ServiceTime,
                        r.TransferredQueueTime, r.ExcessQueueTime);
    }
};

// 234: one ACD group row (kind "4") or a campaign's total (kind "5").
struct AcdGroupStats
{
    static QString groupKind() { return QStringLiteral("4"); }
    static QString totalKind() { return QStringLiteral("5"); }

    Field Code = FromServer::AcdGroupStats;
    Field Kind{}, CampaignID{};
    Field Text{};  // AcdGroupText

    static auto fields(auto& r) { return std::tie(r.Code, r.Kind, r.CampaignID, r.Text); }
};

// 19: the time-zone breakdown of a campaign, one line a field from field 3 on.
struct TimeZoneAnswer
{
    Field Code = FromServer::TimeZoneAnswer;
    Field CampaignID{};
    QStringList Zones{};
};
QStringList encode(const TimeZoneAnswer& answer);
TimeZoneAnswer decodeTimeZoneAnswer(const QStringList& message);

// One campaign of a reply of command 38; a page holds them one after the
// other, and a record whose CampaignID is -1 ends the list.
struct CampaignPageRecord
{
    static constexpr qsizetype size = 8;
    static constexpr int pageLength = 200;  // campaigns on a full page

    Field CampaignID{}, ProjectName{}, ProjectType{}, State{}, ParentID{}, Active{}, NextChildID{}, SubSystemID{};

    static auto fields(auto& r)
    {
        return std::tie(r.CampaignID, r.ProjectName, r.ProjectType, r.State, r.ParentID, r.Active, r.NextChildID,
                        r.SubSystemID);
    }
};

}  // namespace protocol
