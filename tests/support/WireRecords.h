#pragma once

// Builders of the server's records for the tests, over the wire layouts of
// protocol/: what a test writes lands at the place the server puts it.
#include "protocol/AgentRecords.h"

#include <QString>

#include <functional>
#include <tuple>

namespace wire {

// A campaign statistics record of an agent's session in a campaign: every
// figure "0", the session from 08:00 to 17:00 on 4 March 2024, no AvgRevenue
// goal (field 53).
inline protocol::SessionStats sessionStats(qint32 agentID, qint32 parentID, qint32 projectID, const QString& name)
{
    protocol::SessionStats s;
    std::apply([](auto&... f) { ((f = "0"), ...); }, protocol::SessionStats::fields(s));
    s.GoalAvgRevenue = protocol::Field();
    s.ProjectSessionID = projectID * 1000 + agentID;
    s.AgentID = agentID;
    s.ParentID = parentID;
    s.ProjectID = projectID;
    s.ProjectName = name;
    s.SessionStart = "2024-03-04T08:00:00";
    s.SessionEnd = "2024-03-04T17:00:00";
    return s;
}

// The same, changed by `change`, as the text of a record.
inline QString sessionText(qint32 agentID, qint32 parentID, qint32 projectID, const QString& name,
                           const std::function<void(protocol::SessionStats&)>& change = {})
{
    protocol::SessionStats s = sessionStats(agentID, parentID, projectID, name);
    if (change)
        change(s);
    return protocol::encode(s);
}

// An agent section with the fields the tests do not care about filled in.
inline protocol::AgentSection agentSection(qint32 id, const QString& first, const QString& last, int status,
                                           const QString& statusString)
{
    return protocol::AgentSection{.AgentID = id,
                                  .SSID = 1,
                                  .Login = first.toLower(),
                                  .FirstName = first,
                                  .LastName = last,
                                  .Status = status,
                                  .StatusString = statusString,
                                  .Team = "A",
                                  .Shift = "Day",
                                  .RoomNum = 101,
                                  .Line = 25,
                                  .SecondaryID = 0,
                                  .SecondaryName = QString(),
                                  .Extension = "201",
                                  .StatusStart = "2024-03-04T08:59:00",
                                  .ACDString = "501"};
}

}  // namespace wire
