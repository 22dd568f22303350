#pragma once

#include <QtGlobal>

// The waits of the start-up and the server session. The defaults are the
// console's; tests shorten them.
struct SessionTimings
{
    // TimeOut of the messaging control, in seconds: the initial load, the
    // connect-and-log-on routine and the system check.
    qint16 loadTimeOut = 15;
    qint16 logOnTimeOut = 20;
    qint16 checkTimeOut = 10;
    // How long ConnectToServer waits for the connection.
    int connectTimeoutMs = 15000;
    // How long a connection may stay without a node number (message 22)
    // before it counts as failed.
    int nodeIdTimeoutMs = 15000;
    // The pauses of "wait seconds" (1 and 2 seconds).
    int pauseOneSecondMs = 1000;
    int pauseTwoSecondsMs = 2000;

    // The reconnection of a running console (Reconnector): the time from the
    // start of one attempt to the next after the first failure, doubling up
    // to the maximum, with a fifth either way of jitter.
    int backoffFirstMs = 2000;
    int backoffMaxMs = 30000;
    // How long a live connection may bring no message at all. The simulator
    // and the servers send campaign statistics every 3 s per running campaign
    // and ACD figures every 5 s; the statistics watchdog waits 60 s. 30 s is
    // ten silent intervals, so only a server that stopped talking reaches it;
    // without a running campaign the silence is only asked about (command 135).
    int silenceMs = 30000;
    // While an unreachable server is waited for, how often a bare TCP
    // connection asks whether it takes connections again: it is back within
    // this of being reachable, whatever the back-off has grown to.
    int reachableProbeMs = 2000;
    int silenceCheckMs = 1000;

    // Every wait cut to a few milliseconds and every time-out to `seconds`.
    static SessionTimings fast(qint16 seconds = 5)
    {
        SessionTimings t;
        t.loadTimeOut = t.logOnTimeOut = t.checkTimeOut = seconds;
        t.connectTimeoutMs = t.nodeIdTimeoutMs = seconds * 1000;
        t.pauseOneSecondMs = 5;
        t.pauseTwoSecondsMs = 10;
        t.backoffFirstMs = 200;
        t.backoffMaxMs = 2000;
        t.reachableProbeMs = 200;
        return t;
    }
};
