#pragma once

#include <QString>
#include <QStringList>

// The console settings held in memory for the run: start-up copies the stored
// values here (loadConsoleSettings), every other part reads them from here,
// and the settings dialog changes them. Some take effect only at the next
// start (the language); the stored copy is the settings store's.
struct ConsoleSettings
{
    // Connection
    QString bcServer = QStringLiteral("localhost");  // Broadcaster location setting
    QString ssPin = QStringLiteral("4739");          // SubSystem PIN (a secret: never logged)
    int connectMode = 1;                             // 0 prompt, 1 auto-connect
    QString loginName;

    // Sounds
    bool playWave = false;
    QString wavePath;  // the sound folder; empty = the console's own folder

    // Modes and options
    bool halberd = false;
    bool halberdStyleCrcReset = false;
    int securityMode = 0;  // 0 none, 1 authenticate, 2 view only (3: log-in cancelled)
    bool filterAuthenticateCampaign = false;
    bool denyResetDial = false;
    bool denyChangeParameters = false;
    bool hideCrcsByCampaign = false;
    bool hideDropPct = false;
    bool hideHideAgentsMenu = false;
    bool logToQZLogger = false;
    bool logWinSock = false;
    bool skipCampaignWarnings = false;
    bool is564Server = false;

    // Wallboard
    int wallboardOutput = 0;  // 0 parents, 1 parents and children, 2 also ACD groups
    bool formatWbData = false;
    int wallboardPort = 4141;

    // Agent view filter (kept as stored: "0;12;15;", "0;Spring Sales;", ";101;204;", "101;204;")
    QString hideAgentStats = QStringLiteral("0;");
    QString hideAgentProjects = QStringLiteral("0;");
    QString hideAgentRooms = QStringLiteral(";");
    QString agentRooms;

    // Column orders of the movable grids (logical column numbers, or CRC captions)
    QStringList dialFilesColFormat;
    QStringList historyColFormat;
    QStringList activeAgentColFormat;
    QStringList inactiveAgentColFormat;
    QStringList crcCampColFormat;
    QStringList crcAgentColFormat;
};
