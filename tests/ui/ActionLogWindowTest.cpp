// The supervisor action log through the real main window against
// broadcaster-sim: each command's line in actions.jsonl and in the view
// "Supervisor Actions" with its outcome (success, a refusal by a right, the
// server's refusal, no answer), the newest line in the status bar, the
// questions before what cannot be undone with No as their default, and a
// terminated call that leaves no other call selected.
#include "support/SessionFixture.h"
#include "support/SimProcess.h"

#include "state/ActionLog.h"
#include "ui/QtUserInterface.h"
#include "ui/ViewPanels.h"
#include "ui/frmControl.h"
#include "ui/widgets/GridView.h"
#include "views/AgentFields.h"
#include "views/CampaignGrids.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

using namespace CampaignGrids;

// The scripted user with a real main window whose commands are attached.
// The questions before what cannot be undone are put in the window's own
// box, whose default button is noted, and answered from `answer`.
class ActionsUi : public ScriptedUi
{
public:
    struct Question
    {
        QString text, title;
        QMessageBox::StandardButton defaultButton;
        QMessageBox::StandardButton escapeButton;
    };
    std::vector<Question> questions;
    bool answer = true;

    void mainWindowLoading(Console& console) override
    {
        ScriptedUi::mainWindowLoading(console);
        window = std::make_unique<frmControl>(console.state());
        window->attachCommands(console.commandHost());
    }
    void showMainWindow(bool maximized) override
    {
        ScriptedUi::showMainWindow(maximized);
        if (window)
            window->show();
    }
    MessageResult messageBox(const QString& text, const QString& title, MessageIcon icon,
                             MessageButtons buttons) override
    {
        ScriptedUi::messageBox(text, title, icon, buttons);
        return buttons == MessageButtons::YesNo ? MessageResult::Yes : MessageResult::Ok;
    }
    bool askConfirmation(const QString& text, const QString& title) override
    {
        const std::unique_ptr<QMessageBox> box = QtUserInterface::confirmationBox(text, title, window.get());
        const auto escape = box->escapeButton() == box->button(QMessageBox::No) ? QMessageBox::No : QMessageBox::Yes;
        questions.push_back({text, title, box->standardButton(box->defaultButton()), escape});
        return answer;
    }
    void unloadWindows() override
    {
        ScriptedUi::unloadWindows();
        if (window)
            window->hide();
    }
    std::unique_ptr<frmControl> window;
};

class ActionLogWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearStoreForEnglishAutoConnect();
        ASSERT_TRUE(sim.start({QStringLiteral("--speed"), QStringLiteral("30"), QStringLiteral("--control")}))
            << sim.error().toStdString();
        Settings::set<Settings::Key::BCServer>(sim.address());
        ui = std::make_unique<ActionsUi>();
        startup = std::make_unique<Startup>(*ui, SessionTimings::fast(3));
        ASSERT_TRUE(startup->entry() && ui->window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ui->window.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return state().loadComplete && rowOf(8) > 0 && rowOf(1) > 0; }, 20000));
        QFile::remove(state().actions.filePath());
    }
    void TearDown() override
    {
        if (startup && startup->console() && !startup->hasEnded())
            startup->console()->close();
        if (ui)
            ui->window.reset();
        startup.reset();
        ui.reset();
    }
    frmControl& window() { return *ui->window; }
    ConsoleState& state() { return startup->console()->state(); }
    int rowOf(qint32 id) { return state().grdProjects[0].findRow(QString::number(id), IdCol, 1); }
    void selectCampaign(qint32 id) { window().projectsGrid(0)->selectGridRow(rowOf(id)); }

    // The lines of the file, oldest first.
    QList<QJsonObject> fileLines()
    {
        QFile f(state().actions.filePath());
        QList<QJsonObject> out;
        if (!f.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty())
                out << QJsonDocument::fromJson(line).object();
        return out;
    }
    // The view's newest row: command, target, codes, outcome.
    QStringList newestRow()
    {
        const GridModel& g = state().actions.grid();
        if (g.Rows() < 2)
            return {};
        return {g.text(1, ActionLog::CommandCol), g.text(1, ActionLog::TargetCol), g.text(1, ActionLog::CodesCol),
                g.text(1, ActionLog::OutcomeCol)};
    }
    size_t recorded() const { return startup->console()->state().actions.records().size(); }

    SimProcess sim;
    std::unique_ptr<ActionsUi> ui;
    std::unique_ptr<Startup> startup;
};

TEST_F(ActionLogWindow, EachCommandIsRecordedWithItsOutcome)
{
    const QString supervisor = Actions::machineUser();  // no security log-in
    QPushButton* start = window().campaignsPanel()->startButton();
    QPushButton* pause = window().campaignsPanel()->pauseButton();

    // Pause of a campaign that is not running: the server refuses it.
    selectCampaign(8);
    pause->setEnabled(true);
    QTest::mouseClick(pause, Qt::LeftButton);
    ASSERT_EQ(recorded(), 1u);
    EXPECT_EQ(newestRow(), (QStringList{"Pause", "Campaign 8 (Holiday Promo)", "45", "refused by the server (result 1)"}));

    // Start: the three steps succeed.
    selectCampaign(8);
    ASSERT_TRUE(start->isEnabled());
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_EQ(recorded(), 2u);
    EXPECT_EQ(newestRow(), (QStringList{"Start", "Campaign 8 (Holiday Promo)", "44, 48, 59", "succeeded"}));
    EXPECT_EQ(window().lastActionPanel()->text(), "Start - Campaign 8 (Holiday Promo): succeeded");
    EXPECT_FALSE(window().lastActionPanel()->accessibleName().isEmpty());

    // Refused by a right: a console that may only watch.
    state().settings.securityMode = 2;
    selectCampaign(8);
    ASSERT_TRUE(pause->isEnabled());
    pause->click();
    state().settings.securityMode = 0;
    ASSERT_EQ(recorded(), 3u);
    EXPECT_EQ(newestRow(), (QStringList{"Pause", "Campaign 8 (Holiday Promo)", "", "refused: View Only security mode"}));

    // No answer: the server stops replying.
    ASSERT_TRUE(sim.control(QStringLiteral("replies off")).startsWith(QLatin1String("ok")));
    selectCampaign(1);
    ASSERT_TRUE(pause->isEnabled());
    QTest::mouseClick(pause, Qt::LeftButton);
    ASSERT_EQ(recorded(), 4u);
    EXPECT_EQ(newestRow(), (QStringList{"Pause", "Campaign 1 (Spring Renewals)", "45", "no answer"}));

    // The file holds the same four lines, oldest first.
    const QList<QJsonObject> lines = fileLines();
    ASSERT_EQ(lines.size(), 4);
    QStringList outcomes;
    for (const QJsonObject& line : lines) {
        outcomes << line.value("command").toString() + QLatin1Char(' ') + line.value("outcome").toString();
        EXPECT_EQ(line.value("supervisor").toString(), supervisor);
        EXPECT_TRUE(QDateTime::fromString(line.value("time").toString(), Qt::ISODateWithMs).isValid());
    }
    EXPECT_EQ(outcomes, (QStringList{"Pause rejected", "Start succeeded", "Pause refused", "Pause no answer"}));
    EXPECT_EQ(lines[1].value("codes").toArray(), (QJsonArray{44, 48, 59}));
    EXPECT_EQ(lines[1].value("target").toObject().value("name").toString(), "Holiday Promo");
    EXPECT_EQ(lines[2].value("detail").toString(), "View Only security mode");

    // The view is the fourteenth, with its title and the grid's export.
    window().showView(Navigation::SupervisorActionsView);
    EXPECT_EQ(window().viewPanel(Navigation::SupervisorActionsView)->titleBar()->title(), "Supervisor Actions");
    EXPECT_EQ(window().actionsGrid()->model()->rowCount(), 4);
    EXPECT_EQ(window().menus().printSupervisorActions->text(), "Supervisor &Actions");
}

TEST_F(ActionLogWindow, TerminateAsksFirstWithNoAsTheDefaultAndLeavesNoOtherCallSelected)
{
    // Two calls or more, so that a neighbour could take the selection.
    const auto callRow = [&](int& grid) {
        for (grid = 0; grid < 2; ++grid) {
            const GridModel& g = state().grdActiveCalls[size_t(grid)];
            if (g.Rows() > 2)
                for (int row = 1; row < g.Rows(); ++row)
                    if (!g.text(row, 0).isEmpty() && !g.text(row, 2).trimmed().isEmpty()
                        && state().calls.Find(g.text(row, 0).toInt()))  // a call in progress
                        return row;
        }
        return -1;
    };
    int index = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return callRow(index) > 0; }, 30000));
    window().showView(Navigation::ActiveCallsView);
    const int row = callRow(index);
    GridModel& calls = state().grdActiveCalls[size_t(index)];
    const QString call = calls.text(row, 0);
    const QString line = calls.text(row, 2).trimmed();
    window().callsGrid(index)->selectGridRow(row);
    state().callMenuGrid = index;

    // No: nothing is sent and nothing recorded.
    ui->answer = false;
    window().menus().terminate->trigger();
    ASSERT_EQ(ui->questions.size(), 1u);
    EXPECT_TRUE(ui->questions[0].text.startsWith(QStringLiteral("Terminate call %1 on line %2 (").arg(call, line)))
        << ui->questions[0].text.toStdString();
    EXPECT_EQ(ui->questions[0].title, "Confirm Action");
    EXPECT_EQ(ui->questions[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(ui->questions[0].escapeButton, QMessageBox::No);
    EXPECT_EQ(recorded(), 0u);

    // Yes: the call ends, and no other call becomes the selected one.
    ui->answer = true;
    window().menus().terminate->trigger();
    ASSERT_EQ(recorded(), 1u);
    EXPECT_EQ(newestRow().mid(0, 1), QStringList{"Terminate"});
    EXPECT_TRUE(newestRow()[1].startsWith(QStringLiteral("Call %1, line %2").arg(call, line))) << newestRow()[1].toStdString();
    EXPECT_EQ(newestRow().mid(2), (QStringList{"205", "sent"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().calls.Find(call.toInt()) == nullptr; }, 20000));
    QApplication::processEvents();
    // No other call is current: none at all once its row has gone.
    const int current = calls.currentRow();
    EXPECT_TRUE(current == -1 || calls.text(current, 0) == call) << calls.text(current, 0).toStdString();
    if (calls.findRow(call, 0, 1) < 0) {
        EXPECT_EQ(current, -1);
        EXPECT_FALSE(window().callsGrid(index)->currentIndex().isValid());
    }

    // With the questions turned off in the settings nothing is asked.
    state().settings.confirmActions = false;
    state().callMenuGrid = index;
    window().menus().terminate->trigger();
    EXPECT_EQ(ui->questions.size(), 2u);
}

TEST_F(ActionLogWindow, ForceAgentDownAndResetStatsNameTheirTargetInTheQuestion)
{
    AgentGridModel& grid = state().grdActiveAgents;
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.Rows() > AgentGridModel::FirstAgentRow; }, 30000));
    window().showView(Navigation::ActiveAgentsView);
    const int row = AgentGridModel::FirstAgentRow;
    const QString login = grid.text(row, grid.colIndex(AgentFields::caption(AgentFields::Login)));
    const QString id = grid.text(row, grid.colIndex(AgentFields::caption(AgentFields::AgentID)));
    window().activeAgentsGrid()->selectGridRow(row);

    ui->answer = false;
    window().menus().forceAgentDown->trigger();
    ASSERT_EQ(ui->questions.size(), 1u);
    EXPECT_EQ(ui->questions[0].text, QStringLiteral("Force agent %1 (ID %2) down?").arg(login.trimmed(), id.trimmed()));
    EXPECT_EQ(ui->questions[0].defaultButton, QMessageBox::No);

    selectCampaign(8);
    ui->answer = true;
    window().menus().resetStats->trigger();
    ASSERT_EQ(ui->questions.size(), 2u);
    EXPECT_EQ(ui->questions[1].text, "Reset the statistics of campaign 8 (Holiday Promo)?");
    ASSERT_EQ(recorded(), 1u);
    EXPECT_EQ(newestRow(), (QStringList{"Reset Stats", "Campaign 8 (Holiday Promo)", "120", "sent"}));
}

}  // namespace
