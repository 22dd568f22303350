// Every item model of the views under Qt's QAbstractItemModelTester: one
// table of edit scripts, each applied to each model, with every complaint of
// the tester failing the test.
#include "base/Texts.h"
#include "model/clsAgents.h"
#include "views/AgentDetailsModel.h"
#include "views/AgentFields.h"
#include "views/AgentGridModel.h"
#include "views/GridModel.h"
#include "views/ListModel.h"
#include "views/LogList.h"

#include <QAbstractItemModelTester>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// What a script does, in words every model understands; a model does what
// the step means for it, and nothing for a step it has no such thing for.
enum class Step {
    InsertRows,     // add a row (an agent, a session, a list item, a log line)
    RemoveRows,     // remove the last row and a row in the middle, where there are rows
    InsertColumn,
    RemoveColumn,
    RemoveAllColumns,
    MoveColumn,     // the first column to the end, as the user drags it
    SetText,        // change cells, captions, colours, bold
    Hide,           // hide rows and columns
    Show,           // show them again
    Reset,          // empty the model or lay it out anew
    Bind,           // bind to another data source, or rebind to the changed one
    Unbind,         // no data source
    Sort,           // put the rows in another order
    AppendPastLimit,  // add rows until the model has gone past its limit
    Suspend,        // redraw suspended
    Resume,
};

// The model and the steps it knows.
class Subject
{
public:
    // Subjects are deleted through a pointer to this base, so the destructor has to be virtual.
    virtual ~Subject() = default;
    // Has to return the same object for the whole script, because the tester is attached once and
    // keeps watching that model.
    virtual QAbstractItemModel& model() = 0;
    // Has to cope with whatever state earlier steps left, such as no rows, no columns or no data
    // source, since the same scripts run on every model.
    virtual void apply(Step step) = 0;
};

// Redraw suspended and resumed, for the models that batch their changes.
template <typename Grid>
void redraw(Grid& grid, Step step)
{
    // Any step other than Suspend resumes, so callers pass only these two. The "Batched" script
    // suspends twice and resumes twice with an edit in between, so it also covers nested calls.
    if (step == Step::Suspend)
        grid.suspendRedraw();
    else
        grid.resumeRedraw();
}

// ---------------------------------------------------------------- grids

class GridSubject : public Subject
{
public:
    // The grid gets at least one row, because row 0 takes the captions even when no row is fixed.
    // It starts with no columns; the format string makes four, and each item below fills them with
    // four texts split by tabs. With two fixed rows, row 1 is hidden.
    explicit GridSubject(int fixedRows) : m_grid(std::max(1, fixedRows), 0, fixedRows)
    {
        m_grid.setFormatString(QStringLiteral("<Campaign|<ID|>Outbound|^Status"));
        for (int r = 1; r < fixedRows; ++r)
            m_grid.setRowHidden(r, true);
        m_grid.addItem(QStringLiteral("Sales\t12\t5\tRunning"));
        m_grid.addItem(QStringLiteral("Service\t15\t7\tPaused"));
    }

    QAbstractItemModel& model() override { return m_grid; }

    void apply(Step step) override
    {
        GridModel& g = m_grid;
        // With no fixed rows this is 0, so the caption row is then treated as an ordinary row and
        // can be moved, hidden or removed.
        const int first = g.FixedRows();
        // Both flags describe the grid before the step. A step that removes rows has to ask for
        // the row count again before it goes on.
        const bool hasRows = g.Rows() > first;
        const bool hasCols = g.Cols() > 0;
        switch (step) {
        case Step::InsertRows:
            g.addItem(QStringLiteral("New\t%1\t0\t").arg(++m_added));
            // Above the last row, as new campaigns are added.
            g.insertRow(std::max(first, g.Rows() - 1));
            break;
        case Step::RemoveRows:
            if (hasRows)
                g.removeRow(g.Rows() - 1);
            // Asked anew after the first removal. With one fixed row and two items, row 2 goes
            // first; two rows are left, which is not more than first + 1 = 2, so the second
            // removal is skipped.
            if (g.Rows() > first + 1)
                g.removeRow(first + 1);
            break;
        case Step::InsertColumn:
            g.addColumn(QStringLiteral("Extra"), QStringLiteral("extra"));
            break;
        case Step::RemoveColumn:
            if (hasCols)
                g.removeColumn(g.Cols() - 1);
            break;
        case Step::RemoveAllColumns:
            g.setCols(0);
            break;
        case Step::MoveColumn:
            if (hasCols)
                g.moveColumn(0, g.Cols() - 1);
            break;
        case Step::SetText:
            if (!hasCols)
                break;
            // Changes the caption. Without fixed rows this is the same cell that gets the "Edited"
            // text below, so it changes twice in one step.
            g.setText(0, 0, QStringLiteral("Caption %1").arg(++m_added));
            g.setColAlign(0, GridModel::Align::Right);
            if (hasRows) {
                g.setText(first, 0, QStringLiteral("Edited %1").arg(m_added));
                g.setForeColor(first, 0, 0x0000FFu);
                g.setRowBold(g.Rows() - 1, true);
                g.setPicture(first, g.Cols() - 1, QStringLiteral("Green"));
                // Covers all the rows below the fixed ones and all columns in one call, where the
                // calls above touch one cell or row at a time.
                g.setRangeColors(first, 0, g.Rows() - 1, g.Cols() - 1, 0x8000u, std::nullopt);
                g.setOutlineLevel(first, 1);
            }
            break;
        case Step::Hide:
        case Step::Show:
            // Fixed rows keep their state. Column 0 goes with the rows, so a Hide step can leave
            // nothing but fixed rows and the later columns.
            for (int r = first; r < g.Rows(); ++r)
                g.setRowHidden(r, step == Step::Hide);
            if (hasCols)
                g.setColHidden(0, step == Step::Hide);
            break;
        case Step::Reset:
            // Goes from whatever was there to two columns and a single empty row under the fixed
            // ones, so both dimensions change within one step.
            g.clearRows();
            g.setFormatString(QStringLiteral("A|B"));
            g.setRows(first + 1);
            break;
        case Step::Sort:
            // The last row goes to the front and the others move down by one. It takes at least
            // two rows for the order to change.
            if (g.Rows() > first + 1)
                g.moveRow(g.Rows() - 1, first);
            break;
        case Step::AppendPastLimit:
            for (int i = 0; i < 60; ++i)
                g.addItem(QString::number(i));
            break;
        case Step::Suspend:
        case Step::Resume:
            redraw(g, step);
            break;
        // The grid holds its own texts and has no data source, so these steps mean nothing here.
        case Step::Bind:
        case Step::Unbind:
            break;
        }
    }

private:
    GridModel m_grid;
    int m_added = 0;
};

// ---------------------------------------------------------------- lists

class ListSubject : public Subject
{
public:
    // The names differ in the case of their first letter, so a sorted list has to place "autumn"
    // among capitalised ones. Each item gets the count before it was added as its number: 0, 1 and
    // 2.
    explicit ListSubject(bool sorted) : m_list(sorted)
    {
        for (const char* name : {"Spring", "autumn", "Winter"})
            m_list.addItem(QString::fromLatin1(name), m_list.count());
        // Gives the list a current item, so that rows come and go around it.
        m_list.setCurrentIndex(1);
    }

    QAbstractItemModel& model() override { return m_list; }

    void apply(Step step) override
    {
        ListModel& l = m_list;
        switch (step) {
        case Step::InsertRows:
            l.addItem(QStringLiteral("Campaign %1").arg(++m_added), m_added);
            l.addItem(QStringLiteral("a %1").arg(m_added), m_added);  // first when sorted
            break;
        case Step::RemoveRows:
            // The last item goes, then the second one if two or more are left. Three items become
            // one; a single item leaves an empty list, and an empty list stays as it is.
            if (l.count() > 0)
                l.removeItem(l.count() - 1);
            if (l.count() > 1)
                l.removeItem(1);
            break;
        case Step::SetText:
            // The new text may belong elsewhere in the order, so for a sorted list this is also a
            // test of a rename that leaves its row out of place.
            if (l.count() > 0)
                l.setItemText(0, QStringLiteral("Renamed %1").arg(++m_added));
            break;
        case Step::Reset:
            l.clear();
            break;
        case Step::Sort:
            // A sorted list puts what it is given in order itself.
            l.addItem(QStringLiteral("0 first"));
            break;
        case Step::AppendPastLimit:
            // Only 17 different texts for 60 items, so a sorted list has to place equal ones too.
            for (int i = 0; i < 60; ++i)
                l.addItem(QString::number(i % 17));
            break;
        default:
            break;
        }
    }

private:
    ListModel m_list;
    int m_added = 0;
};

// ---------------------------------------------------------------- log lists

// The log lists as the main window keeps them (LogLists), with small
// limits: the tester checks the whole model at every row that comes or goes.
class LogSubject : public Subject
{
public:
    // The limit is 12 lines. With auto-scroll on and three visible rows, adding lines also passes
    // through the scrolling code, not just the insertion.
    LogSubject(LogListModel::Overflow overflow, int tailRows, bool pieces)
        : m_model(12, overflow, tailRows), m_pieces(pieces)
    {
        m_model.setAutoScroll(true);
        m_model.setVisibleRows(3);
        add(QStringLiteral("first"));
    }

    QAbstractItemModel& model() override { return m_model; }

    void apply(Step step) override
    {
        switch (step) {
        case Step::InsertRows:
        case Step::SetText:
            // The length matters only for the instant message model, where one step then adds two
            // rows; in the others it adds one.
            add(QStringLiteral("a line of %1, long enough to be cut in two pieces when it is an instant message "
                               "for an agent")
                    .arg(++m_added));
            break;
        case Step::AppendPastLimit:
            // Runs until two lines more than the limit have been counted. From one line and a
            // limit of 12, i goes from 1 to 13: thirteen lines are added, fourteen in all. A model
            // that empties itself does so at the thirteenth and begins again with the fourteenth.
            // The row count is read only once, so lines dropped on the way don't make the loop
            // longer.
            for (int i = m_model.rowCount(); i <= m_model.limit() + 1; ++i)
                add(QString::number(i));
            break;
        case Step::Reset:
            m_model.clear();
            break;
        default:
            break;
        }
    }

private:
    // Goes through appendLines() for both kinds, so a model may get one row or several in a single
    // call.
    void add(const QString& text)
    {
        // An instant message comes as several lines at once.
        m_model.appendLines(m_pieces ? LogLists::agentMessageLines(QStringLiteral("10:15:00"), text)
                                     : QStringList{QStringLiteral("10:15:00   ") + text});
    }

    LogListModel m_model;
    bool m_pieces;
    int m_added = 0;
};

// ---------------------------------------------------------------- agents

std::unique_ptr<clsAgent> makeAgent(qint32 id, const QString& last)
{
    auto a = std::make_unique<clsAgent>();
    a->setAgentID(id);
    a->setLastName(last);
    a->setFirstName(QStringLiteral("Pat"));
    a->ParentSessions().MasterParentSession().setNumCalls(qint16(id % 7));
    // Gives each agent a session below the master one, under parent 4. The project number is 40 +
    // id % 3, so agents 3, 1 and 2 get 40, 41 and 42.
    clsProjectSession& s = a->ParentSessions().Item(QStringLiteral("4")).Item(QString::number(40 + id % 3));
    s.setProjectName(QStringLiteral("Spring Sales"));
    return a;
}

class AgentGridSubject : public Subject
{
public:
    AgentGridSubject()
    {
        // Added out of order, so that the row order and the id order differ from the start.
        for (qint32 id : {3, 1, 2})
            m_agents.Add(makeAgent(id, QStringLiteral("Agent %1").arg(id)));
        // A second list with one agent, so that switching between the lists changes the number of
        // rows as well as their contents.
        m_other.Add(makeAgent(90, QStringLiteral("Other")));
        m_grid.bind(&m_agents);
    }

    QAbstractItemModel& model() override { return m_grid; }

    void apply(Step step) override
    {
        AgentGridModel& g = m_grid;
        // Taken from the grid's rows, not from the list. The two may differ within a step, because
        // the list changes before the grid is told.
        const bool hasAgents = g.Rows() > AgentGridModel::FirstAgentRow;
        switch (step) {
        case Step::InsertRows:
            // Always goes to m_agents, even while the grid shows m_other or nothing. In
            // "BindAndRebind" the new agent therefore appears only when the next Bind switches
            // back.
            m_agents.Add(makeAgent(100 + ++m_added, QStringLiteral("New %1").arg(m_added)));
            g.rebind();
            break;
        case Step::RemoveRows:
            // The list changes first; the grid follows at its next binding.
            if (m_agents.Count() > 0)
                m_agents.Remove(QString::number(m_agents.At(m_agents.Count() - 1)->AgentID()));
            // Colours the last row while the grid still has a row for the agent just removed, if
            // it is bound to this list. A change reported for such a row must still fit the
            // model's row count.
            if (hasAgents)
                g.setForeColor(g.Rows() - 1, 0, 0xFFu);
            g.rebind();
            break;
        case Step::SetText:
            if (!hasAgents || g.Cols() == 0)
                break;
            // The column order may leave the name out, in which case there is no column to colour.
            if (const int name = g.colOfField(AgentFields::Name); name >= 0)
                g.setForeColor(AgentGridModel::FirstAgentRow, name, 0xFFu);
            g.setForeColor(g.Rows() - 1, 0, std::nullopt);
            // Every second count also clears all colours. In "Texts" the insertion brings the
            // counter to 1, so the three edits make it 2, 3 and 4, and the first and third clear.
            if (++m_added % 2 == 0)
                g.clearForeColors();
            break;
        case Step::Hide:
        case Step::Show:
            // Hides only the first agent's row, so others stay visible around it. The field is
            // hidden by its number, which works without agents and wherever its column stands.
            if (hasAgents)
                g.setRowHidden(AgentGridModel::FirstAgentRow, step == Step::Hide);
            g.setFieldHidden(12, step == Step::Hide);
            break;
        case Step::MoveColumn:
            if (g.Cols() > 1)
                g.moveColumn(0, g.Cols() - 1);
            break;
        case Step::RemoveColumn:
        case Step::RemoveAllColumns: {
            // The column order names fewer fields: the rest show nothing.
            QStringList format = g.columnOrder();
            // Drops the last entry for RemoveColumn and all of them for RemoveAllColumns. An empty
            // order is not passed on: the single entry "x" stands in for it, so the agent list
            // still gets an order of one entry.
            format = format.mid(0, step == Step::RemoveColumn ? int(format.size()) - 1 : 0);
            m_agents.setFormatString(format.isEmpty() ? QStringList{QStringLiteral("x")} : format);
            g.rebind();
            break;
        }
        case Step::Sort:
            m_agents.setSortField(AgentFields::caption(AgentFields::Name));
            // Turns the order round at each step, so two Sort steps in a script put the rows in
            // both directions.
            m_agents.setSortOrder(m_agents.SortOrder() == 0 ? 1 : 0);
            g.rebind();
            break;
        case Step::Bind:
            // Switches between the two lists. After an unbinding the source is null, which is not
            // m_agents, so the grid goes back to m_agents.
            g.bind(g.dataSource() == &m_agents ? &m_other : &m_agents);
            break;
        case Step::Unbind:
        case Step::Reset:
            // Later steps may still change the lists and call rebind(), so this also leads to
            // rebinding with no source, as in the "Reset" script.
            g.bind(nullptr);
            break;
        case Step::AppendPastLimit:
            // The counter goes up with each agent and is never set back, so a second round of this
            // step makes new ids instead of repeating the first.
            for (int i = 0; i < 60; ++i, ++m_added)
                m_agents.Add(makeAgent(1000 + m_added, QStringLiteral("Bulk %1").arg(i)));
            g.rebind();
            break;
        case Step::Suspend:
        case Step::Resume:
            redraw(g, step);
            break;
        case Step::InsertColumn:
            break;
        }
    }

private:
    // The lists stand before the grid because members are destroyed in reverse order: the grid,
    // which points at one of them, has to go first.
    clsAgents m_agents;
    clsAgents m_other;
    AgentGridModel m_grid;
    int m_added = 0;
};

class AgentDetailsSubject : public Subject
{
public:
    AgentDetailsSubject()
    {
        m_active.Add(makeAgent(7, QStringLiteral("Lee")));
        // Built here and not in the initialiser list, so that agent 7 is already in the active
        // list when the model is made.
        m_details = std::make_unique<AgentDetailsModel>(&m_active, &m_inactive, 7);
    }

    QAbstractItemModel& model() override { return *m_details; }

    void apply(Step step) override
    {
        // The agent may be in either list, or in none after Unbind or Reset, so each step that
        // uses the pointer tests it first. Steps that move or remove the agent work by id instead
        // and leave this pointer alone.
        clsAgent* agent = m_active.Find(7);
        if (!agent)
            agent = m_inactive.Find(7);
        switch (step) {
        case Step::InsertRows:
            // Called for its effect: asking for sessions under a new key adds them. The keys start
            // at 6 and keep rising, so they don't meet the 4 that makeAgent() uses.
            if (agent)
                agent->ParentSessions().Item(QString::number(5 + ++m_added)).Item(QStringLiteral("60"));
            m_details->refresh();
            break;
        case Step::RemoveRows:
            // Removes the first parent session by its own id. With none left the model is only
            // refreshed, which must be harmless.
            if (agent && agent->ParentSessions().Count() > 0)
                agent->ParentSessions().Remove(QString::number(agent->ParentSessions().At(0)->ParentSession().ParentID()));
            m_details->refresh();
            break;
        case Step::SetText:
            if (agent)
                agent->setLastName(QStringLiteral("Renamed %1").arg(++m_added));
            m_details->refresh();
            break;
        case Step::Hide:
        case Step::Show:
            // Both steps go through the same call with a different field list, so the columns are
            // laid out anew while the rows stay.
            m_details->setupColumns(step == Step::Hide ? QStringLiteral("0;12;15;") : QStringLiteral("0;"), {{3, 900}});
            break;
        case Step::Bind:
            // The agent moves to the other list, as a log-off moves it.
            if (auto moved = m_active.Take(7))
                m_inactive.Add(std::move(moved));
            else if (auto back = m_inactive.Take(7))
                m_active.Add(std::move(back));
            m_details->refresh();
            break;
        case Step::Unbind:
        case Step::Reset:
            // The agent is gone: the window shows no rows.
            m_active.Remove(QStringLiteral("7"));
            // The agent is in one list at most, so at least one of the two calls finds nothing.
            // After this the subject has no agent for the rest of the script.
            m_inactive.Remove(QStringLiteral("7"));
            m_details->refresh();
            break;
        default:
            break;
        }
    }

private:
    clsAgents m_active;
    clsAgents m_inactive;
    std::unique_ptr<AgentDetailsModel> m_details;
    int m_added = 0;
};

// ---------------------------------------------------------------- the table

struct Script
{
    const char* name;
    std::vector<Step> steps;
};

// A step that a model has no use for does nothing there, so each script fits all models.
// "RowsInAndOut" removes until nothing is left: a grid with one fixed row goes from 2 items to 4,
// 6, 4, 2, 1 and 0, and the last insertion starts from empty. "Batched" changes rows and columns
// while redraw is suspended, "BatchedCellsOnly" leaves their number alone, and "NoColumns" goes on
// working after the columns are gone.
const std::vector<Script> kScripts = {
    {"RowsInAndOut", {Step::InsertRows, Step::InsertRows, Step::RemoveRows, Step::RemoveRows, Step::RemoveRows,
                      Step::RemoveRows, Step::InsertRows}},
    {"Columns", {Step::InsertColumn, Step::MoveColumn, Step::SetText, Step::RemoveColumn, Step::RemoveColumn,
                 Step::InsertColumn}},
    {"Texts", {Step::InsertRows, Step::SetText, Step::SetText, Step::SetText}},
    {"HideAndShow", {Step::InsertRows, Step::Hide, Step::SetText, Step::Show, Step::Hide}},
    {"Reset", {Step::InsertRows, Step::Reset, Step::SetText, Step::InsertRows, Step::Reset, Step::Reset}},
    {"BindAndRebind", {Step::Bind, Step::InsertRows, Step::Bind, Step::Sort, Step::Unbind, Step::SetText,
                       Step::Bind, Step::RemoveRows}},
    {"Sort", {Step::InsertRows, Step::InsertRows, Step::Sort, Step::SetText, Step::Sort}},
    {"PastTheLimits", {Step::AppendPastLimit, Step::InsertRows, Step::AppendPastLimit}},
    {"Batched", {Step::Suspend, Step::InsertRows, Step::SetText, Step::Hide, Step::RemoveRows, Step::MoveColumn,
                 Step::Suspend, Step::SetText, Step::Resume, Step::SetText, Step::Resume}},
    {"BatchedCellsOnly", {Step::InsertRows, Step::Suspend, Step::SetText, Step::Hide, Step::Show, Step::Resume}},
    {"NoColumns", {Step::RemoveAllColumns, Step::InsertRows, Step::SetText, Step::Hide, Step::Show, Step::Suspend,
                   Step::SetText, Step::Hide, Step::Resume, Step::MoveColumn, Step::RemoveRows}},
};

struct Model
{
    const char* name;
    // A function and not an object, so that each test starts with a fresh model and no script sees
    // what another one left.
    std::function<std::unique_ptr<Subject>()> make;
};

// The grid differs by its fixed rows, the list by sorting, and the log by what happens at its
// limit, by its tail rows and by whether texts are cut. Each of the ten is run with each of the
// eleven scripts, 110 tests in all.
const std::vector<Model> kModels = {
    {"CampaignGrid", [] { return std::make_unique<GridSubject>(1); }},
    {"DialGridWithFieldRow", [] { return std::make_unique<GridSubject>(2); }},
    {"GridWithoutFixedRows", [] { return std::make_unique<GridSubject>(0); }},
    {"List", [] { return std::make_unique<ListSubject>(false); }},
    {"SortedList", [] { return std::make_unique<ListSubject>(true); }},
    {"SystemErrorLog", [] { return std::make_unique<LogSubject>(LogListModel::Overflow::RemoveOldest, 4, false); }},
    {"SystemActivityLog", [] { return std::make_unique<LogSubject>(LogListModel::Overflow::Clear, 0, false); }},
    {"AgentMessageLog", [] { return std::make_unique<LogSubject>(LogListModel::Overflow::RemoveOldest, 10, true); }},
    {"AgentGrid", [] { return std::make_unique<AgentGridSubject>(); }},
    {"AgentDetails", [] { return std::make_unique<AgentDetailsSubject>(); }},
};

// The tester's complaints, which it reports as warnings of its own category.
class TesterComplaints
{
public:
    // Takes over the process-wide message handler for as long as the object lives. There may be
    // only one at a time, since a second would replace s_current and clear it when it goes.
    TesterComplaints()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&TesterComplaints::handle);
    }
    ~TesterComplaints()
    {
        // The old handler comes back first, so that handle() is no longer installed when s_current
        // becomes null.
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    const QStringList& list() const { return m_list; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        // Keeps the messages of the tester's category and passes others on to the handler that was
        // there before, so ordinary warnings still show. The category may be null, so it is tested
        // before the comparison.
        if (s_current && context.category && QLatin1String(context.category) == QLatin1String("qt.modeltest"))
            s_current->m_list.append(message);
        else if (s_current && s_current->m_previous)
            s_current->m_previous(type, context, message);
    }

    // Qt takes a plain function as its handler, with no room for an object, so the static handler
    // finds the collecting object here.
    static inline TesterComplaints* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    QStringList m_list;
};

class ItemModels : public ::testing::TestWithParam<std::tuple<Model, Script>>
{
};

TEST_P(ItemModels, KeepEveryRuleOfTheItemModelContract)
{
    const auto& [modelCase, script] = GetParam();
    // Made before the tester, so it is destroyed after it and the tester never watches a model
    // that is gone.
    std::unique_ptr<Subject> subject = modelCase.make();
    TesterComplaints complaints;
    {
        // Warning mode turns a broken rule into a log message, which the handler above collects.
        // The fatal mode would end the whole test program at the first one. The inner block ends
        // the tester while the collector is still in place.
        QAbstractItemModelTester tester(&subject->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
        for (size_t i = 0; i < script.steps.size(); ++i) {
            subject->apply(script.steps[i]);
            // The list is first looked at after step 0, so a complaint raised while the tester was
            // being attached is reported there too.
            EXPECT_TRUE(complaints.list().isEmpty())
                << "after step " << i << ": " << complaints.list().join(u'\n').toStdString();
            // The list is not emptied between steps, so going on would report the same complaints
            // again after each later step.
            if (!complaints.list().isEmpty())
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ItemModels,
                         ::testing::Combine(::testing::ValuesIn(kModels), ::testing::ValuesIn(kScripts)),
                         [](const auto& info) {
                             // Gives names such as SortedList_Reset. A test name may hold only
                             // letters, digits and underscores, and so must the names in both
                             // tables.
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
