/*
 * Checks which agents a typed text lets through, first with AgentQuickFilter alone and then inside
 * AgentGridModel. The table of cases tries one text after another on the same agent, covering the
 * fields that are searched and two that are not. The grid test then lays the quick filter over the
 * per-agent hiding of the view filter: a row is shown only when both let it through, yet each
 * answer can still be read separately.
 */
#include "base/Texts.h"
#include "model/clsAgents.h"
#include "views/AgentFields.h"
#include "views/AgentGridModel.h"
#include "views/AgentQuickFilter.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<clsAgent> makeAgent(qint32 id, const QString& first, const QString& last, const QString& login,
                                    const QString& team, const QString& status, const QString& campaign)
{
    auto a = std::make_unique<clsAgent>();
    a->setAgentID(id);
    a->setFirstName(first);
    a->setLastName(last);
    a->setLogin(login);
    a->setTeam(team);
    a->setStatusString(status);
    a->setRoomNum(101);
    // The campaign name belongs to the agent's master parent session, not to the agent, so the
    // filter has to look there to match it.
    a->ParentSessions().MasterParentSession().setProjectName(campaign);
    return a;
}

// One typed text and the expected answer. The name becomes part of the test's name, so it must be
// unique and hold only letters, digits or underscores.
struct MatchCase
{
    const char* name;
    const char* typed;
    bool matches;
};

class QuickFilterMatch : public ::testing::TestWithParam<MatchCase>
{
};

}  // namespace

// Ann Lee, login alee, Blue Team, Ready, in Spring Sales; room 101, agent 201.
TEST_P(QuickFilterMatch, MatchesWhatTheGridShowsIgnoringCase)
{
    const auto agent = makeAgent(201, QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("alee"),
                                 QStringLiteral("Blue Team"), QStringLiteral("Ready"), QStringLiteral("Spring Sales"));
    EXPECT_EQ(AgentQuickFilter(QString::fromUtf8(GetParam().typed)).matches(*agent), GetParam().matches);
}

// Names are matched in the form shown, "Lee, Ann": "ee, a" runs across the comma and is found,
// while "Ann Lee" is not. Blanks around the text are dropped first, so "  sales " finds "Spring
// Sales" and a text of blanks alone matches like an empty one.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuickFilterMatch,
    ::testing::Values(MatchCase{"Empty", "", true}, MatchCase{"Blanks", "   ", true},
                      MatchCase{"LastName", "lee", true}, MatchCase{"FirstNameUpperCase", "ANN", true},
                      MatchCase{"ShownName", "Lee, Ann", true}, MatchCase{"AcrossTheComma", "ee, a", true},
                      MatchCase{"NameInAnotherOrder", "Ann Lee", false}, MatchCase{"Login", "ALEE", true},
                      MatchCase{"Team", "blue t", true}, MatchCase{"Status", "rEaDy", true},
                      MatchCase{"Campaign", "spring", true}, MatchCase{"TrimmedBlanks", "  sales ", true},
                      MatchCase{"OtherStatus", "Talking", false}, MatchCase{"RoomIsNotMatched", "101", false},
                      MatchCase{"AgentIdIsNotMatched", "201", false}, MatchCase{"Nothing", "zz", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AgentGridQuickFilter, NarrowsTheShownRowsOnTopOfTheViewFilter)
{
    Texts::setLanguageBase(Texts::EnglishBase);
    clsAgents agents;
    agents.Add(makeAgent(1, "Ann", "Lee", "alee", "Blue", "Ready", "Sales"));
    agents.Add(makeAgent(2, "Bob", "Lee", "blee", "Red", "Talking", "Sales"));
    agents.Add(makeAgent(3, "Cy", "Ray", "cray", "Blue", "Ready", "Service"));
    AgentGridModel grid;
    grid.bind(&agents);
    // This call takes an agent ID, while the row calls below take grid rows: agents 1, 2 and 3 sit
    // in rows 2, 3 and 4.
    grid.setAgentHidden(2, true);  // the agent view filter hides Bob
    EXPECT_EQ(grid.shownAgentCount(), 2);

    QSignalSpy rows(&grid, &AgentGridModel::rowAttributesChanged);
    QSignalSpy filter(&grid, &AgentGridModel::quickFilterChanged);
    grid.setQuickFilter(QStringLiteral("lee"));
    EXPECT_EQ(rows.count(), 1);
    EXPECT_EQ(filter.count(), 1);
    // Ann passes both; Bob passes the quick filter only; Cy the view filter only.
    EXPECT_TRUE(grid.rowShown(2));
    EXPECT_FALSE(grid.rowShown(3));
    EXPECT_FALSE(grid.rowShown(4));
    EXPECT_EQ(grid.shownAgentCount(), 1);
    // Counts the bound agents whether shown or not, so no filter lowers it.
    EXPECT_EQ(grid.agentCount(), 3);
    // What the console reads as hidden is the view filter's answer alone.
    EXPECT_FALSE(grid.rowHidden(4));
    EXPECT_TRUE(grid.rowFilteredOut(4));
    EXPECT_TRUE(grid.agentHidden(2));

    // The same text, blanks aside, changes nothing.
    grid.setQuickFilter(QStringLiteral(" lee "));
    EXPECT_EQ(filter.count(), 1);
    // The filter follows its agents through a re-sort and a new binding.
    agents.setFormatString({});
    grid.rebind();
    EXPECT_EQ(grid.shownAgentCount(), 1);
    // An empty text lets everyone through, which leaves the view filter alone: Ann and Cy are
    // shown and Bob stays hidden.
    grid.setQuickFilter(QString());
    EXPECT_EQ(grid.shownAgentCount(), 2);
    EXPECT_TRUE(grid.rowShown(4));
}
