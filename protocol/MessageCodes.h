#pragma once

// Index of every message code the console sends or handles. The code is
// field 0 of an outgoing list and field 1 of an incoming one. The same number
// can mean different things in each direction, so the two directions are kept
// apart: ToServer for lists the console sends, FromServer for lists the
// dispatcher receives.
//
// Each direction is one list (an X-macro). The enums below are made from it,
// and so are the dispatch table of the console (one handler per FromServer
// code) and the handler table of the simulator (one handler per ToServer row).
// Routes are the linkwell NodeSubTypeEnum values.

#include "LinkwellEnums.h"

// X(Name, code, route, kind): one row per code and route. A code that goes
// to two routes with two meanings has a row (and a name) for each.
#define PROTOCOL_TO_SERVER_CODES(X)                                                                                 \
    X(LogOn, 1, nstAgentLogon, Command)                /* node log-on as a supervisor */                            \
    X(AddDoNotCall, 8, nstAgentServer, Message)                                                                     \
    X(DialResetFirstStep, 15, nstControl, Message)                                                                  \
    X(TimeZoneRequest, 19, nstControl, Message)                                                                     \
    X(AgentLogOnCampaign, 28, nstAgentServer, Message)                                                              \
    X(AgentLogOff, 29, nstAgentLogon, Message)                                                                      \
    X(CampaignPage, 38, nstControl, Command)           /* one page of campaigns */                                  \
    X(TrunkLines, 40, nstControl, Command)                                                                          \
    X(LoadCampaign, 43, nstControl, Message)           /* put a campaign into the views or take it out */          \
    X(StartCampaign, 44, nstControl, Command)          /* first step of a start */                                  \
    X(PauseCampaign, 45, nstControl, Command)          /* pause; first step of a stop */                            \
    X(StopCampaign, 46, nstControl, Command)                                                                        \
    X(ResumeCampaign, 47, nstControl, Command)                                                                      \
    X(StartCampaignSecond, 48, nstControl, Command)    /* second step of a start */                                 \
    X(HistoryPage, 49, nstControl, Command)            /* one page of history statistics */                        \
    X(DialStatsRequest, 50, nstControl, Message)                                                                    \
    X(LoadComplete, 52, nstControl, Message)           /* end of the initial load */                                \
    X(LineAction, 54, nstControl, Message)             /* assign a line, clear it or force a reset */               \
    X(AgentLineAction, 54, nstAgentServer, Message)    /* block, unblock or clear an agent line */                  \
    X(ReadParameters, 56, nstControl, Command)                                                                      \
    X(SaveParameters, 57, nstControl, Message)                                                                      \
    X(LinkChild, 58, nstControl, Message)                                                                           \
    X(StartCampaignThird, 59, nstControl, Message)     /* third step of a start */                                  \
    X(SecurityLogIn, 61, nstAgentServer, Command)                                                                   \
    X(AuthorizedCampaigns, 67, nstAgentServer, Command)                                                             \
    X(RelayCallbackRemoved, 80, nstSupervisors, Message) /* tell the other supervisors to drop a callback */        \
    X(RemoveCallback, 80, nstAgentServer, Message)                                                                  \
    X(StoreCallback, 81, nstAgentServer, Message)                                                                   \
    X(CampaignCrcList, 85, nstAgentServer, Command)                                                                 \
    X(DoNotCallTypes, 86, nstAgentServer, Command)                                                                  \
    X(DialResetByCategory, 90, nstControl, Message)    /* also, with ten zeros, a dial statistics request */        \
    X(DialResetLastStep, 90, nstMiscApp, Message)                                                                   \
    X(DialResetByCrc, 92, nstControl, Message)                                                                      \
    X(KillAgentConnection, 94, nstControl, Message)                                                                 \
    X(IvrRequest, 119, nstControl, Message)                                                                         \
    X(ResetCampaignStats, 120, nstControl, Message)                                                                 \
    X(ResetIvr, 121, nstControl, Message)                                                                           \
    X(ServerTime, 135, nstAgentLogon, Command)                                                                      \
    X(TakeCallback, 141, nstAgentServer, Command)                                                                   \
    X(ForceAgentDown, 145, nstAgentServer, Message)                                                                 \
    X(AgentLines, 155, nstAgentServer, Command)                                                                     \
    X(ServerOptions, 172, nstAgentLogon, Command)                                                                   \
    X(TemporaryRecord, 175, nstControl, Message)                                                                    \
    X(FlashBuffer, 182, nstControl, Message)                                                                        \
    X(CampaignCrcRecord, 183, nstControl, Command)                                                                  \
    X(Agents, 185, nstAgentServer, Command)            /* all agents, or one agent's record */                      \
    X(BrokenCallback, 187, nstAgentServer, Command)                                                                 \
    X(AgentCrcRecord, 190, nstAgentServer, Command)                                                                 \
    X(TerminateCall, 205, nstAgents, Message)                                                                       \
    X(PlaceChild, 215, nstControl, Message)                                                                         \
    X(ValidatePin, 227, nstControl, Command)                                                                        \
    X(AnnounceSubSystem, 227, nstAgentServer, Message)

// X(Name, code): every code the dispatcher receives.
#define PROTOCOL_FROM_SERVER_CODES(X)                                                                               \
    X(HistoryStats, 3)                                                                                              \
    X(DialStats, 5)                                                                                                 \
    X(CallEvent, 7)                                                                                                 \
    X(CampaignStats, 11)                                                                                            \
    X(CampaignAdded, 16)                                                                                            \
    X(CampaignDeleted, 17)                                                                                          \
    X(CampaignChanged, 18)                                                                                          \
    X(TimeZoneAnswer, 19)                                                                                           \
    X(NodeNumber, 22)            /* consumed by the messaging control */                                            \
    X(AgentChanged, 24)                                                                                             \
    X(AgentRemoved, 25)                                                                                             \
    X(AgentChanged2, 26)                                                                                            \
    X(AgentPendingReassignment, 28)                                                                                 \
    X(TelephonyStopped, 31)                                                                                         \
    X(TelephonyBack, 32)                                                                                            \
    X(CampaignState, 43)                                                                                            \
    X(LineState, 54)                                                                                                \
    X(PleaseWait, 55)                                                                                               \
    X(ChildLinked, 58)                                                                                              \
    X(CallbackRemoved, 80)                                                                                          \
    X(CallbackAdded, 81)                                                                                            \
    X(NoticeText, 97)                                                                                               \
    X(InstantMessage, 100)                                                                                          \
    X(Shutdown, 110)                                                                                                \
    X(IvrCount, 117)                                                                                                \
    X(ServerTime, 135)                                                                                              \
    X(ShutdownForced, 145)                                                                                          \
    X(AgentRecord, 150)                                                                                             \
    X(AgentOnLine, 157)                                                                                             \
    X(CampaignCrcCounts, 183)                                                                                       \
    X(AgentCrcCounts, 190)                                                                                          \
    X(ChildPosition, 215)                                                                                           \
    X(LinkQueue, 223)                                                                                               \
    X(AgentStatus, 225)                                                                                             \
    X(IvrDigits, 226)                                                                                               \
    X(LineType, 227)                                                                                                \
    X(AcdGroupStats, 234)

// A list the console sends: a message goes without waiting, a command waits
// for its tracked reply.
enum class SendKind { Message, Command };

namespace ToServer {
#define PROTOCOL_TO_SERVER_ENUM(name, code, route, kind) name = code,
enum Code : int { PROTOCOL_TO_SERVER_CODES(PROTOCOL_TO_SERVER_ENUM) };
#undef PROTOCOL_TO_SERVER_ENUM

// One row of the list: the code, the route it is sent on and its kind.
struct Row
{
    Code code;
    NodeSubTypeEnum route;
    SendKind kind;
};

#define PROTOCOL_TO_SERVER_ROW(name, code, route, kind) Row{name, route, SendKind::kind},
inline constexpr Row kRows[] = {PROTOCOL_TO_SERVER_CODES(PROTOCOL_TO_SERVER_ROW)};
#undef PROTOCOL_TO_SERVER_ROW
}  // namespace ToServer

namespace FromServer {
#define PROTOCOL_FROM_SERVER_ENUM(name, code) name = code,
enum Code : int { PROTOCOL_FROM_SERVER_CODES(PROTOCOL_FROM_SERVER_ENUM) };
#undef PROTOCOL_FROM_SERVER_ENUM
}  // namespace FromServer
