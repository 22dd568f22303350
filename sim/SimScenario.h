#pragma once

// The scenario of a simulated call centre: what exists when the simulator
// starts (sub-systems, campaigns, agents, lines, IVR routines, callbacks,
// security users) and how busy it is. Scenarios are JSON files (see
// sim/README.md for the format); the default one is compiled in.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace sim {

// How a call result counts: it decides the history column, the dial table
// bucket and whether the campaign's contacts or successes grow.
enum class Outcome {
    Success,     // a person, and a sale
    Contact,     // a person, no sale
    NoContact,   // a person who was not the contact
    Callback,    // a person who asked to be called back
    NoAnswer,
    Busy,
    AnsMach,
    Operator,
    Fax,
    Invalid,
    NoTone,
    Drop,
    NoCpa,
    Skip,
};

struct SubSystemDef {
    int id = 0;            // 1 to 255
    QString pin;
    QString tenant;
    QList<QPair<int, QString>> dncTypes;  // do-not-call types: number, name
};

struct SecurityUser {
    int agentId = 0;
    QString login;
    QString passwordHash;  // hashPassword() form; the clear password is never kept
    int securityLevel = 3;
    bool allowDial = true;
    bool allowMsg = true;
    bool allowRec = false;
    int skill1 = 0;
    int skill2 = 0;
    QString firstName;
    QString lastName;
    QString vmBox;
    bool allCampaigns = true;        // authorised for every campaign of its sub-system
    QList<int> authorizedCampaigns;  // used when allCampaigns is false
};

struct CrcDef {
    int number = 0;
    QString code;
    QString description;
    Outcome outcome = Outcome::Contact;
};

struct AcdGroupDef {
    int id = 0;  // positive; negative IDs are made for child campaigns
    QString name;
    int serviceTime = 20;  // seconds
};

struct GoalDef {
    int contactRate = 30;
    int conversionRate = 10;
    int contactsPerHour = 12;
    int successPerHour = 2;
    double revenuePerHour = 150.0;
    int avgTalkTime = 180;
    int avgWrapTime = 30;
    double avgRevenue = 75.0;
};

struct CampaignDef {
    int id = 0;
    QString name;
    QString description;
    int type = 0;        // 0 to 8, as the console's ProjectType
    int subsystem = 0;
    bool active = true;
    int state = 0;       // 0 not loaded, 1 loaded, 3 stopped, 4 running, 6 paused (2 is derived)
    int parent = 0;      // derived from the parents' children lists
    QList<int> children; // child campaign IDs in display order
    int nextChildOverride = -1;  // forces NextChildID (fault injection); -1 = derived
    QList<AcdGroupDef> acdGroups;
    int records = 2000;  // dial records loaded
    double inboundPerMinute = 0.0;
    int pacing = 100;
    int startLines = 8;  // lines assigned when the campaign starts
    double revenuePerSale = 75.0;
    int quota = 0;
    QList<int> crcs;     // CRC numbers used by the campaign; empty = every CRC
    GoalDef goals;
};

struct AgentDef {
    int id = 0;
    int subsystem = 0;
    QString login;
    QString firstName;
    QString lastName;
    QString team;
    QString shift;
    int room = 1;
    QString extension;
    int campaign = 0;   // campaign the agent logs on to
    int secondary = 0;  // secondary campaign, 0 for none
    QList<int> acdGroups;
    bool loggedOn = true;
};

// Line types as the console numbers them.
enum LineKind { LineT1 = 0, LineAnalog = 1, LineAgent = 2, LineUnavailable = 3 };

struct LineDef {
    int number = 0;
    int type = LineT1;
    int subsystem = 0;
};

struct IvrDef {
    int id = 0;
    QString name;
    int subsystem = 0;
    QList<QPair<QString, QString>> digits;  // digits, key question
};

struct CallbackDef {
    int id = 0;
    int agent = 0;        // 0 = public
    int campaign = 0;
    int dueMinutes = 0;   // minutes from the start of the run (negative = overdue)
    QString phone;
    QString callData;
    QString notes;
    QString sourceTable;
    QString sourceField;
    QString sourceId;
    int dialId = 0;
    bool broken = true;   // handed to the supervisors for repair at start
};

// Seconds of simulated time between the periodic figure messages.
struct Rates {
    double campaignStats = 3;   // 11
    double dialStats = 15;      // 5
    double history = 30;        // 3
    double crc = 20;            // 183, 190
    double acd = 5;             // 234
    double ivr = 10;            // 117
    double agentRecords = 120;  // 150 for one agent in turn
    double brokenCallbacks = 600;  // mean seconds between two callbacks failing
    double instantMessages = 300;  // mean seconds between two agent messages
    double logOnOff = 900;         // mean seconds an agent waits before logging on or off
    double lineOutages = 1800;     // mean seconds between two trunk line outages
};

struct ServerDef {
    int logOnResult = 0;     // field 1 of the reply to command 1
    bool halberd = false;    // field 17 of the reply to command 172
    QString version = QStringLiteral("4.0.1");
    QString name = QStringLiteral("Morvik Broadcaster");
};

// Totals of the first sub-system that the generator fills up to (0 = leave as listed);
// callbacks count all sub-systems.
struct GenerateDef {
    int agents = 0;
    int campaigns = 0;
    int lines = 0;
    int callbacks = 0;
};

struct Scenario {
    QString name;
    quint64 seed = 1;
    QDateTime startTime;  // invalid = the wall clock when the run starts
    double speed = 1.0;
    ServerDef server;
    QList<SubSystemDef> subsystems;
    QList<SecurityUser> users;
    QList<CrcDef> crcs;
    QList<CampaignDef> campaigns;
    QList<AgentDef> agents;
    QList<LineDef> lines;
    QList<IvrDef> ivrs;
    QList<CallbackDef> callbacks;
    Rates rates;
    GenerateDef generate;
};

// Parses a scenario. The result is not yet generated nor checked: call
// finalizeScenario() (after applying command-line overrides to generate).
// On failure returns nothing and sets error to a message naming the place.
std::optional<Scenario> parseScenario(const QByteArray& json, QString* error);

// Reads a scenario file, or the compiled-in default when path is empty.
std::optional<Scenario> loadScenario(const QString& path, QString* error);

// Fills the counts of generate with generated campaigns, agents, lines and
// callbacks (deterministic for the scenario's seed), derives parents and
// child chains, and checks every reference. Returns false with an error.
bool finalizeScenario(Scenario& scenario, QString* error);

// Salted PBKDF2-SHA256 hash in the form "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
QString hashPassword(const QString& password, const QByteArray& salt = {}, int iterations = 20000);
// Checks a password against a hashPassword() text (constant-time comparison).
bool verifyPassword(const QString& password, const QString& hash);

QString outcomeName(Outcome outcome);

}  // namespace sim
