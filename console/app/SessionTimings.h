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

    // Every wait cut to a few milliseconds and every time-out to `seconds`.
    static SessionTimings fast(qint16 seconds = 5)
    {
        SessionTimings t;
        t.loadTimeOut = t.logOnTimeOut = t.checkTimeOut = seconds;
        t.connectTimeoutMs = t.nodeIdTimeoutMs = seconds * 1000;
        t.pauseOneSecondMs = 5;
        t.pauseTwoSecondsMs = 10;
        return t;
    }
};
