#pragma once

#include <QtGlobal>

// Route of an outgoing frame: the kind of node the frame is for. The values
// travel on the wire as the two-byte route field of every outgoing frame.
enum NodeSubTypeEnum : qint16 {
    nstSupervisors = 0,
    nstAgents = 1,
    nstDialHist = 2,
    nstControl = 3,      // the CallControl server
    nstCallHandler = 4,
    nstAgentServer = 5,  // the AgentServer
    nstAdminApp = 6,
    nstMiscApp = 7,
    nstAgentLogon = 8,
};

// Kind of a node in a node directory (clsNodes / clsNode).
enum NodeTypeEnum : qint32 {
    nteControl = 0,
    nteSupervisor = 1,
    nteAgent = 2,
};
