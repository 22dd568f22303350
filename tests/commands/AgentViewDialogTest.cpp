// The agent view dialog's lists, room editing and Apply.
#include "support/WireRecords.h"

#include "base/Settings.h"
#include "base/Texts.h"
#include "commands/AgentViewDialog.h"
#include "events/AgentUpdates.h"
#include "events/AgentViews.h"
#include "state/ConsoleState.h"
#include "views/AgentFields.h"
#include "views/AgentGridModel.h"

#include <gtest/gtest.h>

namespace {

using List = AgentViewDialog::List;

// Checks how the agent view dialog turns settings and grid content into three tick lists, and how
// Apply turns the ticks back into settings and hidden rows and columns. The fixture holds two
// agents, built as wire records by this helper and fed through AgentUpdates: agent 7 in room 305
// on "spring Sales" and agent 8 in room 101 on "Autumn". A dialog works on its own lists after
// Load(), and the console state is compared after Apply(). The lists are addressed by position, so
// the expected indexes depend on their sort order.
QString agentRecord(qint32 id, const QString& last, int room, qint32 campaign, const QString& campaignName)
{
    protocol::AgentSection agent = wire::agentSection(id, QStringLiteral("Al"), last, 2, QStringLiteral("Ready"));
    agent.Login = QStringLiteral("a%1").arg(id);
    agent.Team = "T";
    agent.RoomNum = room;
    agent.Line = 30;
    agent.Extension = "200";
    agent.StatusStart = agent.ACDString = protocol::Field();  // 14 fields
    protocol::SessionStats session = wire::sessionStats(id, campaign, campaign, campaignName);
    session.ProjectSessionID = id;
    session.SessionEnd = session.SessionStart;
    return protocol::AgentRecord(agent, session).encode();
}

class AgentViewDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The language is static state, so it is set for each test instead of being taken over
        // from whichever test ran before.
        Texts::setLanguageBase(Texts::EnglishBase);
        // Campaign 12 belongs to sub-system 2 and therefore does not appear in the project list.
        state.subSystemId = 1;
        addCampaign(10, "spring Sales", 1);
        addCampaign(11, "Autumn", 1);
        addCampaign(12, "Elsewhere", 2);
        AgentUpdates updates(state);
        updates.UpdateAgent3(agentRecord(7, "Ames", 305, 10, "spring Sales"));
        updates.UpdateAgent3(agentRecord(8, "Baker", 101, 11, "Autumn"));
        // Has to follow both records, because Load() takes the rooms in use from the agents in the
        // grid.
        AgentViews(state).InitAgentGrids();
    }

    void addCampaign(qint32 id, const char* name, int ssid)
    {
        auto c = std::make_unique<clsProject>();
        c->setProjectID(id);
        c->setProjectName(QString::fromLatin1(name));
        c->setState(4);
        c->setSubSystemID(ssid);
        c->setActive(true);
        // The list takes over ownership; c is empty afterwards.
        state.mobjProjects.Add(std::move(c));
    }

    static QStringList texts(const QList<AgentViewDialog::Entry>& entries, bool checkedOnly = false)
    {
        QStringList out;
        for (const auto& e : entries)
            if (!checkedOnly || e.checked)
                out << e.text;
        return out;
    }

    ConsoleState state;
};

}  // namespace

TEST_F(AgentViewDialogTest, LoadBuildsTheListsFromTheSettingsAndTheGrid)
{
    // The stored name is in capitals and still ticks "spring Sales": the comparison ignores case,
    // and the list shows the campaign's own spelling.
    state.settings.hideAgentProjects = QStringLiteral("0;SPRING SALES;");
    state.settings.hideAgentStats = QStringLiteral("0;12;15;");
    // The rooms are merged from this setting and the grid: 204 and 101 from here, 305 and 101 from
    // the agents. The duplicate appears once and the blank entry is dropped, which leaves 101,
    // 204, 305.
    state.settings.agentRooms = QStringLiteral("204; ;101;");
    // A hidden room ticks an entry but does not create one: 305 is ticked because an agent is in
    // it, while 999 is in neither source and stays out.
    state.settings.hideAgentRooms = QStringLiteral(";305;999;");
    AgentViewDialog dialog(state);
    dialog.Load();

    EXPECT_EQ(texts(dialog.entries(List::Projects)), (QStringList{"Autumn", "spring Sales"}));
    EXPECT_EQ(texts(dialog.entries(List::Projects), true), (QStringList{"spring Sales"}));

    const auto& stats = dialog.entries(List::Stats);
    // 6 to 64 are 59 numbers, less one. From the gap on, index and field number drift apart, so
    // index 2 is field 9; the data member holds the real number.
    ASSERT_EQ(stats.size(), 58);  // fields 6 to 64 without 8
    EXPECT_EQ(stats[0].data, 6);
    EXPECT_EQ(stats[1].data, 7);
    EXPECT_EQ(stats[2].data, 9);
    EXPECT_EQ(stats[2].text, AgentFields::caption(9));
    EXPECT_EQ(texts(stats, true), (QStringList{AgentFields::caption(12), AgentFields::caption(15)}));

    EXPECT_EQ(texts(dialog.entries(List::Rooms)), (QStringList{"101", "204", "305"}));
    EXPECT_EQ(texts(dialog.entries(List::Rooms), true), (QStringList{"305"}));
}

TEST_F(AgentViewDialogTest, RoomEditing)
{
    AgentViewDialog dialog(state);
    dialog.Load();
    // AddRoom returns the index of the new entry, or -1 if the text is empty or already listed.
    // 150 sorts between 101 and 305 and so gets index 1.
    EXPECT_EQ(dialog.AddRoom(QString()), -1);
    EXPECT_EQ(dialog.AddRoom(QStringLiteral("101")), -1);
    EXPECT_EQ(dialog.AddRoom(QStringLiteral("150")), 1);
    EXPECT_EQ(texts(dialog.entries(List::Rooms)), (QStringList{"101", "150", "305"}));
    // An index of -1, as for no selection, is ignored; index 0 then removes 101.
    dialog.RemoveRoom(-1);
    dialog.RemoveRoom(0);
    EXPECT_EQ(texts(dialog.entries(List::Rooms)), (QStringList{"150", "305"}));
    EXPECT_TRUE(AgentViewDialog::AcceptsRoomCharacter(QLatin1Char('7')));
    EXPECT_TRUE(AgentViewDialog::AcceptsRoomCharacter(QLatin1Char('.')));
    EXPECT_FALSE(AgentViewDialog::AcceptsRoomCharacter(QLatin1Char('a')));
    // The semicolon separates the rooms in the stored text, so typing one would split an entry in
    // two.
    EXPECT_FALSE(AgentViewDialog::AcceptsRoomCharacter(QLatin1Char(';')));
}

TEST_F(AgentViewDialogTest, ApplyStoresTheFourValuesAndRefilters)
{
    AgentViewDialog dialog(state);
    dialog.Load();
    dialog.setChecked(List::Projects, 0, true);  // Autumn
    dialog.setChecked(List::Stats, 2, true);     // field 9
    dialog.setChecked(List::Rooms, 1, true);     // 305
    dialog.Apply();
    // The stored forms differ: projects and fields start with "0;", hidden rooms with ";", and the
    // room list has no prefix.
    EXPECT_EQ(state.settings.hideAgentProjects, "0;Autumn;");
    EXPECT_EQ(state.settings.hideAgentStats, "0;9;");
    EXPECT_EQ(state.settings.hideAgentRooms, ";305;");
    // Holds all the rooms listed, ticked or not, whereas hideAgentRooms holds the ticked ones.
    EXPECT_EQ(state.settings.agentRooms, "101;305;");
    // Apply writes to the stored settings as well as to the state's copy, and both must agree.
    EXPECT_EQ(Settings::get<Settings::Key::HideAgentProjects>(), "0;Autumn;");
    EXPECT_EQ(Settings::get<Settings::Key::AgentRooms>(), "101;305;");
    // One reason is enough to hide an agent: 7 goes because of its room although its campaign is
    // not ticked, 8 because of its campaign although room 101 is not ticked.
    EXPECT_TRUE(state.grdActiveAgents.agentHidden(7));  // room 305
    EXPECT_TRUE(state.grdActiveAgents.agentHidden(8));  // Autumn
    EXPECT_TRUE(state.grdActiveAgents.fieldHidden(9));

    // Nothing ticked: the empty forms, every row and optional column shown.
    AgentViewDialog again(state);
    // Loads what the first dialog stored, so the three ticks are present again and the loop really
    // has something to clear.
    again.Load();
    for (List list : {List::Projects, List::Stats, List::Rooms})
        for (int i = 0; i < again.entries(list).size(); ++i)
            again.setChecked(list, i, false);
    again.Apply();
    EXPECT_EQ(state.settings.hideAgentStats, "0;");
    EXPECT_EQ(state.settings.hideAgentProjects, "0;");
    EXPECT_EQ(state.settings.hideAgentRooms, ";");
    EXPECT_FALSE(state.grdActiveAgents.agentHidden(7));
    EXPECT_FALSE(state.grdActiveAgents.agentHidden(8));
    EXPECT_FALSE(state.grdActiveAgents.fieldHidden(9));
}
