#pragma once

// Notice layouts of the wire: the notices and messages the server shows the
// supervisor (55, 97, 100), the server time (135), and the session replies
// the console reads during its load (172, 227).

#include "Field.h"
#include "MessageCodes.h"

namespace protocol {

// 55: the please-wait notice shown (Show true) or closed.
struct PleaseWait
{
    Field Code = FromServer::PleaseWait;
    Field Show{}, SSID{};

    static auto fields(auto& r) { return std::tie(r.Code, r.Show, r.SSID); }
};

// 97: a notice for the activity log, or for the error log when IsError.
struct NoticeText
{
    Field Code = FromServer::NoticeText;
    Field Text{};
    Field SSID{}, IsError{};  // optional

    static auto fields(auto& r) { return std::tie(r.Code, r.Text, r.SSID, r.IsError); }
};

// 100: an instant message between an agent and the supervisors.
struct InstantMessage
{
    Field Code = FromServer::InstantMessage;
    Field SenderID{}, Unused3{};  // not read by the console
    Field Sender{}, Text{}, Recipient{};
    Field SSID{};  // optional

    static auto fields(auto& r)
    {
        return std::tie(r.Code, r.SenderID, r.Unused3, r.Sender, r.Text, r.Recipient, r.SSID);
    }
};

// 135: the server's date and time.
struct ServerTime
{
    Field Code = FromServer::ServerTime;
    Field Now{};

    static auto fields(auto& r) { return std::tie(r.Code, r.Now); }
};

// The reply of command 172: what the server is; the console reads Halberd.
struct ServerOptionsReply
{
    Field Result{}, Name{}, Version{}, Started{}, SubSystems{}, AgentServerUp{}, CallControlUp{}, DialHistoryUp{},
        Is564Server{}, PageLength{}, HighestTrackID{}, LongestFrame{}, Reserved13{}, Reserved14{}, Reserved15{},
        Reserved16{}, Halberd{};

    static auto fields(auto& r)
    {
        return std::tie(r.Result, r.Name, r.Version, r.Started, r.SubSystems, r.AgentServerUp, r.CallControlUp,
                        r.DialHistoryUp, r.Is564Server, r.PageLength, r.HighestTrackID, r.LongestFrame, r.Reserved13,
                        r.Reserved14, r.Reserved15, r.Reserved16, r.Halberd);
    }
};

// The reply of command 227 (PIN check): Result "0" for a valid PIN.
struct PinReply
{
    Field Result{}, SSID{}, Tenant{};

    static auto fields(auto& r) { return std::tie(r.Result, r.SSID, r.Tenant); }
};

}  // namespace protocol
