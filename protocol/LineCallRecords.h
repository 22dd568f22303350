#pragma once

// Line and call layouts of the wire: the line messages (54, 157, 227), the
// call events of message 7 with their call text, and the line records of the
// replies of commands 40 (trunk lines) and 155 (agent lines).

#include "Field.h"
#include "MessageCodes.h"

namespace protocol {

// 54: the state of a line.
struct LineState
{
    Field Code = FromServer::LineState;
    Field Line{}, CampaignID{}, State{};
    Field SSID{};  // optional

    static auto fields(auto& r) { return std::tie(r.Code, r.Line, r.CampaignID, r.State, r.SSID); }
};

// 157: an agent assigned to a line.
struct AgentOnLine
{
    Field Code = FromServer::AgentOnLine;
    Field Line{}, AgentID{}, AgentName{};
    Field Unused5{}, Unused6{};
    Field SSID{};  // optional

    static auto fields(auto& r)
    {
        return std::tie(r.Code, r.Line, r.AgentID, r.AgentName, r.Unused5, r.Unused6, r.SSID);
    }
};

// 227: the type of a line. Kind "7" sets LineType, "9" makes an agent line,
// "8" and "10" make the line unavailable.
struct LineTypeMessage
{
    Field Code = FromServer::LineType;
    Field Kind{}, SSID{}, Line{};
    Field LineType{};  // kind "7" only

    static auto fields(auto& r) { return std::tie(r.Code, r.Kind, r.SSID, r.Line, r.LineType); }
};

// The call text of a call added: tab-separated parts numbered from 0.
template <class Field>
struct BasicCallText
{
    static constexpr char16_t separator = u'\t';
    Field CampaignID{};  // not read by the console
    Field CallType{};    // "IB", "OB", "PV", "AG" or "CB"
    Field CallStart{}, PhoneNumber{}, Status{};

    static auto fields(auto& r) { return std::tie(r.CampaignID, r.CallType, r.CallStart, r.PhoneNumber, r.Status); }
};

using CallText = BasicCallText<Field>;
// Seen in place, for a reader done with it before its text changes or goes.
using CallTextView = BasicCallText<FieldView>;

// 7: a call event. Field 2 is the action: 0 a call added, 1 its status
// changed, 2 the call ended.
struct CallEvent
{
    Field Code = FromServer::CallEvent;
    Field Action{}, CallID{};

    static auto fields(auto& r) { return std::tie(r.Code, r.Action, r.CallID); }
};

struct CallAdded
{
    Field Code = FromServer::CallEvent;
    Field Action = 0;
    Field CallID{};
    Field Text{};  // CallText
    Field Line{};
    Field SSID{};  // optional

    static auto fields(auto& r) { return std::tie(r.Code, r.Action, r.CallID, r.Text, r.Line, r.SSID); }
};

struct CallStatus
{
    Field Code = FromServer::CallEvent;
    Field Action = 1;
    Field CallID{}, Status{};

    static auto fields(auto& r) { return std::tie(r.Code, r.Action, r.CallID, r.Status); }
};

struct CallEnded
{
    Field Code = FromServer::CallEvent;
    Field Action = 2;
    Field CallID{}, Line{};

    static auto fields(auto& r) { return std::tie(r.Code, r.Action, r.CallID, r.Line); }
};

// One trunk line of a reply of command 40; the reply holds them one after the other.
struct TrunkLineRecord
{
    static constexpr qsizetype size = 4;
    Field Line{}, ProjectID{}, State{}, LineType{};

    static auto fields(auto& r) { return std::tie(r.Line, r.ProjectID, r.State, r.LineType); }
};

// One agent line of a reply of command 155. AgentID is -1 (or below) for a
// blocked line and 0 for a free one.
struct AgentLineRecord
{
    static constexpr qsizetype size = 3;
    Field Line{}, AgentID{}, AgentName{};

    static auto fields(auto& r) { return std::tie(r.Line, r.AgentID, r.AgentName); }
};

}  // namespace protocol
