// The agent grid catching up with its list tick by tick: only the rows that
// changed are told, one dataChanged per run of such rows, and the clock
// columns; a re-sort moves the current row with its agent; a list of another
// length is bound again. Colours set to what they are tell nothing.
#include "base/Clock.h"
#include "base/Texts.h"
#include "model/clsAgents.h"
#include "views/AgentFields.h"
#include "views/AgentGridModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

class AgentGridRefresh : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Texts::setLanguageBase(Texts::EnglishBase);
        for (int i = 0; i < 8; ++i) {
            auto a = std::make_unique<clsAgent>(clock);
            a->setAgentID(100 + i);
            a->setLastName(QStringLiteral("Name%1").arg(i));
            a->setStatusString(QStringLiteral("Ready"));
            agents.Add(std::move(a));
        }
        agents.setSortField(AgentFields::caption(AgentFields::Name));
        grid.bind(&agents);
    }

    // The agent rows (model rows) of each dataChanged over whole rows, in order.
    static std::vector<std::pair<int, int>> rowRanges(const QSignalSpy& spy, int cols)
    {
        std::vector<std::pair<int, int>> ranges;
        for (const auto& args : spy) {
            const auto from = args[0].value<QModelIndex>(), to = args[1].value<QModelIndex>();
            if (from.column() == 0 && to.column() == cols - 1)
                ranges.emplace_back(from.row(), to.row());
        }
        return ranges;
    }
    // The columns of each dataChanged that spans every row.
    static std::vector<int> clockColumns(const QSignalSpy& spy, int rows)
    {
        std::vector<int> cols;
        for (const auto& args : spy) {
            const auto from = args[0].value<QModelIndex>(), to = args[1].value<QModelIndex>();
            if (from.row() == 0 && to.row() == rows - 1 && from.column() == to.column())
                cols.push_back(from.column());
        }
        return cols;
    }

    Clock clock;
    clsAgents agents{clock};
    AgentGridModel grid;
};

TEST_F(AgentGridRefresh, TellsTheRowsWhoseAgentOrSessionWasWrittenAndTheClockColumns)
{
    QSignalSpy changed(&grid, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&grid, &QAbstractItemModel::modelReset);
    agents.At(1)->setStatusString(QStringLiteral("Talking"));
    agents.At(2)->ParentSessions().MasterParentSession().setAvgTalk(12.0f);
    agents.At(5)->ParentSessions().MasterParentSession().Goal().setAvgTalkTime(30);
    grid.refreshRows();
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(rowRanges(changed, grid.Cols()), (std::vector<std::pair<int, int>>{{1, 2}, {5, 5}}));
    EXPECT_EQ(clockColumns(changed, grid.rowCount()),
              (std::vector<int>{grid.colOfField(AgentFields::TimeInStatus), grid.colOfField(AgentFields::HiddenTIS)}));

    // Nothing written since: only the clock columns.
    changed.clear();
    grid.refreshRows();
    EXPECT_TRUE(rowRanges(changed, grid.Cols()).empty());
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(AgentGridRefresh, AResortTellsTheMovedRowsAndTheCurrentRowFollowsItsAgent)
{
    grid.setCurrentRow(AgentGridModel::FirstAgentRow + 6);  // Name6
    QSignalSpy changed(&grid, &QAbstractItemModel::dataChanged);
    QSignalSpy rows(&grid, &AgentGridModel::rowAttributesChanged);
    QSignalSpy current(&grid, &AgentGridModel::currentRowChanged);
    agents.At(1)->setLastName(QStringLiteral("Name5x"));  // Name1 moves behind Name5
    agents.ResortCollection();
    grid.refreshRows();
    // Rows 1 to 5 hold other agents now; rows 0, 6 and 7 kept theirs.
    EXPECT_EQ(rowRanges(changed, grid.Cols()), (std::vector<std::pair<int, int>>{{1, 5}}));
    EXPECT_EQ(rows.count(), 1);
    EXPECT_EQ(current.count(), 0);
    EXPECT_EQ(grid.agentAt(grid.currentRow())->AgentID(), 106);

    agents.At(6)->setLastName(QStringLiteral("A"));
    agents.ResortCollection();
    grid.refreshRows();
    ASSERT_EQ(current.count(), 1);
    EXPECT_EQ(current.at(0).at(0).toInt(), AgentGridModel::FirstAgentRow);
}

TEST_F(AgentGridRefresh, AListOfAnotherLengthIsBoundAgain)
{
    QSignalSpy reset(&grid, &QAbstractItemModel::modelReset);
    auto a = std::make_unique<clsAgent>(clock);
    a->setAgentID(200);
    agents.Add(std::move(a));
    grid.refreshRows();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(grid.rowCount(), 9);
}

TEST_F(AgentGridRefresh, AnAppendedAgentIsOneInsertedRowAndKeepsItsFilter)
{
    QSignalSpy reset(&grid, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&grid, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&grid, &QAbstractItemModel::dataChanged);
    grid.setAgentHidden(201, true);
    for (qint32 id : {200, 201}) {
        auto a = std::make_unique<clsAgent>(clock);
        a->setAgentID(id);
        a->setLastName(QStringLiteral("Late%1").arg(id));
        agents.Add(std::move(a));
        grid.agentAppended();
    }
    EXPECT_EQ(reset.count(), 0);
    ASSERT_EQ(inserted.count(), 2);
    EXPECT_EQ(inserted[1][1].toInt(), 9);
    EXPECT_EQ(grid.rowCount(), 10);
    EXPECT_EQ(grid.data(grid.index(9, grid.colOfField(AgentFields::Name))).toString(), "Late201, ");
    EXPECT_FALSE(grid.rowHidden(AgentGridModel::FirstAgentRow + 8));
    EXPECT_TRUE(grid.rowHidden(AgentGridModel::FirstAgentRow + 9));

    // The new rows are caught up with like the others: only a written one is told.
    changed.clear();
    agents.At(9)->setStatusString(QStringLiteral("Talking"));
    grid.refreshRows();
    EXPECT_EQ(rowRanges(changed, grid.Cols()), (std::vector<std::pair<int, int>>{{9, 9}}));

    // A list that changed otherwise (an agent taken out too) is bound again.
    agents.Remove(QStringLiteral("100"));
    auto a = std::make_unique<clsAgent>(clock);
    a->setAgentID(202);
    agents.Add(std::move(a));
    grid.agentAppended();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(grid.rowCount(), 10);

    // So is a list whose columns changed: the append shows the new ones.
    agents.setFormatString({QStringLiteral("3"), QStringLiteral("0")});
    auto b = std::make_unique<clsAgent>(clock);
    b->setAgentID(203);
    agents.Add(std::move(b));
    grid.agentAppended();
    EXPECT_EQ(reset.count(), 2);
    EXPECT_EQ(grid.fieldAt(0), AgentFields::Name);
    EXPECT_EQ(grid.fieldAt(1), 0);
    agents.setFormatString({});
    grid.refreshRows();
    EXPECT_EQ(reset.count(), 3);
    EXPECT_EQ(grid.fieldAt(0), 0);
    EXPECT_EQ(grid.fieldAt(1), AgentFields::AgentID);
}

TEST_F(AgentGridRefresh, ColoursAreToldOnePerRunOfRowsAndOnlyWhenTheyChange)
{
    const int col = grid.colOfField(AgentFields::TimeInStatus);
    QSignalSpy changed(&grid, &QAbstractItemModel::dataChanged);
    {
        AgentRedrawGuard guard(grid);
        for (int row : {3, 5, 6})
            grid.setForeColor(AgentGridModel::FirstAgentRow + row, col, 0x0000FFu);
        EXPECT_EQ(changed.count(), 0);
    }
    EXPECT_EQ(rowRanges(changed, grid.Cols()), (std::vector<std::pair<int, int>>{{3, 3}, {5, 6}}));

    changed.clear();
    grid.setForeColor(AgentGridModel::FirstAgentRow + 3, col, 0x0000FFu);
    grid.setForeColor(AgentGridModel::FirstAgentRow + 4, col, std::nullopt);
    EXPECT_EQ(changed.count(), 0);
    grid.setForeColor(AgentGridModel::FirstAgentRow + 3, col, std::nullopt);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(grid.foreColor(AgentGridModel::FirstAgentRow + 3, col));
}

// A row's colours set at once end as they would cell by cell, and the row is
// told once, only when something changed.
TEST_F(AgentGridRefresh, RowColoursAtOnceMatchCellByCell)
{
    const int tis = grid.colOfField(AgentFields::TimeInStatus);
    const int name = grid.colOfField(AgentFields::Name);
    const int row = AgentGridModel::FirstAgentRow + 2, other = AgentGridModel::FirstAgentRow + 4;
    using Cells = std::vector<AgentGridModel::CellColor>;
    const Cells steps[] = {
        {{tis, 0x0000FFu, std::nullopt}, {name, 0u, 0x00FF00u}},
        {{tis, 0x0000FFu, std::nullopt}, {name, 0u, 0x00FF00u}},  // the same again
        {{tis, std::nullopt, std::nullopt}, {name, 0xFFFFFFu, std::nullopt}},
        {{tis, std::nullopt, 0x123456u}, {name, std::nullopt, std::nullopt}},
    };
    for (const Cells& cells : steps) {
        for (const auto& c : cells) {
            grid.setForeColor(other, c.col, c.fore);
            grid.setBackColor(other, c.col, c.back);
        }
        const bool differs = std::any_of(cells.begin(), cells.end(), [&](const auto& c) {
            return grid.foreColor(row, c.col) != c.fore || grid.backColor(row, c.col) != c.back;
        });
        QSignalSpy changed(&grid, &QAbstractItemModel::dataChanged);
        grid.setRowColors(row, cells);
        EXPECT_EQ(changed.count(), differs ? 1 : 0);
        for (const auto& c : cells) {
            EXPECT_EQ(grid.foreColor(row, c.col), grid.foreColor(other, c.col));
            EXPECT_EQ(grid.backColor(row, c.col), grid.backColor(other, c.col));
        }
    }
    EXPECT_THROW(grid.setRowColors(row, Cells{{grid.Cols(), 0u, std::nullopt}}), std::out_of_range);
}

TEST(ModelRevisions, EveryWriteOfAnAgentItsSessionOrItsGoalsChangesTheirStamp)
{
    clsAgent agent;
    clsProjectSession& session = agent.ParentSessions().MasterParentSession();
    const quint64 a0 = agent.Revision(), s0 = session.Revision(), g0 = session.Goal().Revision();
    agent.setTeam(QStringLiteral("Blue"));
    agent.setStatus(3);
    EXPECT_GT(agent.Revision(), a0);
    EXPECT_EQ(session.Revision(), s0);
    session.setNumCalls(4);
    EXPECT_GT(session.Revision(), s0);
    // A goal copied in from elsewhere is a write of its own, never the
    // other's stamp.
    clsGoal other;
    other.setAvgTalkTime(20);
    session.setGoal(other);
    EXPECT_GT(session.Goal().Revision(), other.Revision());
    EXPECT_GT(session.Goal().Revision(), g0);
}

}  // namespace
