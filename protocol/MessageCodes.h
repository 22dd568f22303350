#pragma once

// Index of every message code the console sends or handles. The code is
// field 0 of an outgoing list and field 1 of an incoming one. The same number
// can mean different things in each direction, so the two directions are kept
// apart: ToServer for lists the console sends, FromServer for lists the
// dispatcher receives. Routes are the linkwell NodeSubTypeEnum values.
//
// Header-only so the simulator speaks the same numbers.

namespace ToServer {
enum Code : int {
    LogOn = 1,                    // command, route 8: node log-on as a supervisor
    AddDoNotCall = 8,             // message, route 5
    DialResetFirstStep = 15,      // message, route 3
    TimeZoneRequest = 19,         // message, route 3
    AgentLogOnCampaign = 28,      // message, route 5
    AgentLogOff = 29,             // message, route 8
    CampaignPage = 38,            // command, route 3: one page of campaigns
    TrunkLines = 40,              // command, route 3
    LoadCampaign = 43,            // message, route 3: put a campaign into the views or take it out
    StartCampaign = 44,           // command, route 3: first step of a start
    PauseCampaign = 45,           // command, route 3: pause; first step of a stop
    StopCampaign = 46,            // command, route 3
    ResumeCampaign = 47,          // command, route 3
    StartCampaignSecond = 48,     // command, route 3: second step of a start
    HistoryPage = 49,             // command, route 3: one page of history statistics
    DialStatsRequest = 50,        // message, route 3
    LoadComplete = 52,            // message, route 3: end of the initial load
    LineAction = 54,              // message, route 3 (assign/clear/force) or 5 (block/unblock/clear)
    ReadParameters = 56,          // command, route 3
    SaveParameters = 57,          // message, route 3
    LinkChild = 58,               // message, route 3
    StartCampaignThird = 59,      // message, route 3: third step of a start
    SecurityLogIn = 61,           // command, route 5
    AuthorizedCampaigns = 67,     // command, route 5
    RemoveCallback = 80,          // message, route 0 (tell other supervisors) or 5 (remove)
    StoreCallback = 81,           // message, route 5
    CampaignCrcList = 85,         // command, route 5
    DoNotCallTypes = 86,          // command, route 5
    DialResetByCategory = 90,     // message, route 3; route 7 for the last step of a dial reset
    DialResetByCrc = 92,          // message, route 3
    KillAgentConnection = 94,     // message, route 3
    IvrRequest = 119,             // message, route 3
    ResetCampaignStats = 120,     // message, route 3
    ResetIvr = 121,               // message, route 3
    ServerTime = 135,             // command, route 8
    TakeCallback = 141,           // command, route 5
    ForceAgentDown = 145,         // message, route 5
    AgentLines = 155,             // command, route 5
    ServerOptions = 172,          // command, route 8
    TemporaryRecord = 175,        // message, route 3
    FlashBuffer = 182,            // message, route 3
    CampaignCrcRecord = 183,      // command, route 3
    Agents = 185,                 // command, route 5: all agents, or one agent's record
    BrokenCallback = 187,         // command, route 5
    AgentCrcRecord = 190,         // command, route 5
    TerminateCall = 205,          // message, route 1
    PlaceChild = 215,             // message, route 3
    ValidatePin = 227,            // command, route 3
    AnnounceSubSystem = 227,      // message, route 5
};
}  // namespace ToServer

namespace FromServer {
enum Code : int {
    HistoryStats = 3,
    DialStats = 5,
    CallEvent = 7,
    CampaignStats = 11,
    CampaignAdded = 16,
    CampaignDeleted = 17,
    CampaignChanged = 18,
    TimeZoneAnswer = 19,
    NodeNumber = 22,
    AgentChanged = 24,
    AgentRemoved = 25,
    AgentChanged2 = 26,
    AgentPendingReassignment = 28,
    TelephonyStopped = 31,
    TelephonyBack = 32,
    CampaignState = 43,
    LineState = 54,
    PleaseWait = 55,
    ChildLinked = 58,
    CallbackRemoved = 80,
    CallbackAdded = 81,
    NoticeText = 97,
    InstantMessage = 100,
    Shutdown = 110,
    IvrCount = 117,
    ServerTime = 135,
    ShutdownForced = 145,
    AgentRecord = 150,
    AgentOnLine = 157,
    CampaignCrcCounts = 183,
    AgentCrcCounts = 190,
    ChildPosition = 215,
    LinkQueue = 223,
    AgentStatus = 225,
    IvrDigits = 226,
    LineType = 227,
    AcdGroupStats = 234,
};
}  // namespace FromServer
