#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class clsAgent;
class clsProjectSession;

// The field catalogue of the agent views: fields 0 to 64, each with a caption
// (string-table text 6400 + field number) and the exact text of its cell for
// an agent and one of its campaign sessions. The agent lists show one row per
// agent with the agent's master session; the agent details show the agent's
// session tree (agent row, parent campaign rows, campaign rows).
namespace AgentFields {

inline constexpr int CaptionBase = 6400;
inline constexpr int ListFieldCount = 65;     // fields 0 to 64
inline constexpr int DetailsFieldCount = 64;  // fields 0 to 63

// Fields other code names (the rest are numbered in the catalogue).
enum Field : int {
    Spacer = 0,
    AgentID = 1,
    Login = 2,
    Name = 3,
    SessionID = 4,
    TimeInStatus = 5,
    Status = 6,
    ProjectID = 7,
    Campaign = 8,
    SessionStart = 9,
    FirstCount = 10,        // Calls; the counts run to 21 (Fax-Out)
    LastCount = 21,
    FirstTime = 33,         // Talk Time; the times run to 51 (Other Time)
    LastTime = 51,
    FirstCurrency = 52,     // Revenue; the amounts run to 56
    LastSessionField = 56,  // the last field a campaign row fills
    Line = 57,
    Team = 58,
    Shift = 59,
    Room = 60,
    SecondaryID = 61,
    SecondaryCampaign = 62,
    SessionType = 63,
    HiddenTIS = 64,
};

// Where a row comes from: the agent itself (its master session), a parent
// campaign's session, or a campaign session within a parent.
enum class RowKind { Agent, Parent, Campaign };
// Which view asks: an agent list or an agent's details.
enum class View { List, Details };

// The caption of a field: text 6400 + field (field 0 is three blanks).
QString caption(int field);

// The text of a field's cell for the agent and session of a row. Fields a
// row kind does not fill are empty. Throws on a value that does not format.
QString cellText(int field, const clsAgent& agent, const clsProjectSession& session, RowKind kind, View view);

// The widest texts the field's format gives in an agent list (a time of day,
// a duration, a percentage, an amount, the status texts the console knows):
// values its column must be able to show. Empty for the fields whose values
// decide alone (names, counts).
QStringList samples(int field);

// The number an agent list cell shows, in the unit of its text (a percentage
// as its figure, 12.5 for "12.5%"; a time in seconds; an amount in currency
// units), unrounded; nothing for a field that shows no number. The totals
// row adds these up without formatting every cell.
std::optional<double> cellValue(int field, const clsAgent& agent, const clsProjectSession& session);

// The same, never failing: a cell that cannot be produced is empty.
QString safeCellText(int field, const clsAgent& agent, const clsProjectSession& session, RowKind kind,
                     View view) noexcept;

}  // namespace AgentFields
