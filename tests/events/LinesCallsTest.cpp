/*
 * Exercises LinesCalls against a live console state: where a line lands among the line grids, how
 * its type and state become text and colour, how calls enter and leave the two active-call grids,
 * which wave files may play, and how an edited line cell becomes server frames. Tests put lines
 * and campaigns into the state first, call ShowLines so that the rows exist, and then read the
 * cells back. InitCallGrids has to run before a call is added. Value tables cover rules that
 * depend on one input; fixture tests cover sequences in which a step relies on what an earlier one
 * left in the grids.
 */
#include "support/LiveFixture.h"

#include "base/Texts.h"
#include "events/LinesCalls.h"
#include "events/SoundPlayer.h"
#include "views/GridModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Records the paths instead of making a sound, so that a test can check both how many files were
// played and in which order.
struct FakePlayer : SoundPlayer
{
    void play(const QString& path) override { played << path; }
    QStringList played;
};

// Starts with call grids set up but no line grid; a test that reads line cells calls ShowLines
// itself.
class LinesCallsTest : public ::testing::Test
{
protected:
    LinesCallsTest()
    {
        // Whatever a test later finds in grdLines was therefore built by LinesCalls and not by the
        // fixture.
        live.state.grdLines.clear();
        calls.InitCallGrids();
    }

    GridModel& lineGridOf(int line) { return *live.state.grdLines[size_t(LinesCalls::gridIndexOf(line))]; }
    QString lineCell(int line) { return lineGridOf(line).text(LinesCalls::rowOf(line), 1); }

    LiveConsole live;
    // Must stay below live: members are built in order of declaration, and this one takes
    // live.state.
    LinesCalls calls{live.state};
};

}  // namespace

// ---- Where lines are shown ----------------------------------------------------------------

struct LinePlace
{
    // Lines count from 1 and grids from 0. Rows count from 1 as well, because row 0 of a grid
    // holds the headings.
    int line, grid, row;
};
class LinePlacement : public ::testing::TestWithParam<LinePlace>
{
};
TEST_P(LinePlacement, TwentyFourLinesPerGrid)
{
    EXPECT_EQ(LinesCalls::gridIndexOf(GetParam().line), GetParam().grid);
    EXPECT_EQ(LinesCalls::rowOf(GetParam().line), GetParam().row);
}
INSTANTIATE_TEST_SUITE_P(Lines, LinePlacement,
                         ::testing::Values(LinePlace{1, 0, 1}, LinePlace{24, 0, 24}, LinePlace{25, 1, 1},
                                           LinePlace{48, 1, 24}, LinePlace{49, 2, 1}),
                         [](const auto& info) { return "Line" + std::to_string(info.param.line); });

TEST_F(LinesCallsTest, ShowLinesCreatesEnoughGridsAndDrawsEveryLine)
{
    for (auto [maxLine, grids] : {std::pair{0, 1}, std::pair{48, 2}, std::pair{49, 3}}) {
        LiveConsole fresh;
        LinesCalls lc(fresh.state);
        if (maxLine > 0) {
            fresh.addLine(qint16(maxLine), 0);
            fresh.addLine(1, 1);
        }
        lc.ShowLines();
        EXPECT_EQ(int(fresh.state.grdLines.size()), grids) << "MaxLineNum " << maxLine;
        EXPECT_EQ(lc.viewPortWidth(), 2220 * grids);
        const GridModel& first = *fresh.state.grdLines[0];
        // The heading plus 24 line rows; a grid has its full height even if few of its lines
        // exist.
        EXPECT_EQ(first.Rows(), 25);
        EXPECT_EQ(first.text(0, 0), text(6029));
        EXPECT_EQ(first.text(0, 1), text(6030));
        if (maxLine > 0) {
            EXPECT_EQ(first.text(1, 0), "1");
            // The highest line is in the last grid: 48 in row 24 of the second, 49 in row 1 of the
            // third.
            EXPECT_EQ(fresh.state.grdLines.back()->text(LinesCalls::rowOf(maxLine), 0), QString::number(maxLine));
        }
    }
}

// ---- Line rows ---------------------------------------------------------------------------------

struct LineCase
{
    const char* name;
    qint32 lineType;
    // The state the line holds before the call. It matters because some new states are not taken
    // over.
    qint32 oldState;
    qint32 campaign;
    qint32 newState;
    QString shown;     // column 1 afterwards
    qint32 storedState;
};
class LineRowTest : public ::testing::TestWithParam<LineCase>
{
};
TEST_P(LineRowTest, StateTextAndStoredState)
{
    const LineCase& c = GetParam();
    LiveConsole live;
    LinesCalls lc(live.state);
    live.addCampaign(12, QStringLiteral("Spring Sales"));
    clsLine& line = live.addLine(30, c.lineType, QStringLiteral("Ann"));
    line.setState(c.oldState);
    lc.ShowLines();
    // A marker that tells a cell written with empty text from a cell that was not written: idle
    // lines expect "", the unknown state expects "before".
    live.state.grdLines[1]->setText(6, 1, QStringLiteral("before"));

    lc.ShowLineRow(30, c.campaign, c.newState);
    EXPECT_EQ(live.state.grdLines[1]->text(6, 1), c.shown);
    EXPECT_EQ(live.state.grdLines[1]->text(6, 0), "30");
    EXPECT_EQ(line.State(), c.storedState);
    // The campaign is stored in every case, even for a state that is not known and for ID 77,
    // which no campaign has.
    EXPECT_EQ(line.ProjectID(), c.campaign);
}
// Type 2 takes the agent texts, types 0 and 1 the trunk texts, so state 2 reads "Ann" on one and
// the campaign name on the other. Two cases do not store the new state: an agent line in state 1
// that is told 0 blanks its text but stays 1, and state 7 changes neither text nor state. A
// campaign ID without a campaign is shown as the number with [Missing].
INSTANTIATE_TEST_SUITE_P(
    States, LineRowTest,
    ::testing::Values(
        LineCase{"AgentIdle", 2, 0, 0, 0, "", 0},
        LineCase{"AgentDown", 2, 0, 0, 1, "Ann[Down]", 1},
        LineCase{"AgentDownStaysDownWhenIdle", 2, 1, 0, 0, "", 1},
        LineCase{"AgentStaffed", 2, 0, 0, 2, "Ann", 2},
        LineCase{"AgentBlocking", 2, 0, 0, 3, "Blocking Ann", 3},
        LineCase{"AgentBlocked", 2, 0, 0, 4, "[XX BLOCKED XX]", 4},
        LineCase{"TrunkIdle", 0, 2, 12, 0, "", 0},
        LineCase{"TrunkPending", 0, 0, 12, 1, "[Pending]", 1},
        LineCase{"TrunkAssigned", 0, 0, 12, 2, "Spring Sales", 2},
        LineCase{"TrunkMissingCampaign", 1, 0, 77, 2, "77 [Missing]", 2},
        LineCase{"TrunkInUse", 1, 0, 12, 3, "[In Use]", 3},
        LineCase{"TrunkBlocked", 0, 0, 12, 4, "[XX BLOCKED XX]", 4},
        LineCase{"UnknownStateLeavesText", 0, 2, 12, 7, "before", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinesCallsTest, LineColoursFollowTheLineType)
{
    // Both lists are indexed by the line type, with entries for types 0 to 2.
    live.state.gridColors.lineBack = {0x111111, 0x222222, 0x333333};
    live.state.gridColors.lineFore = {0xAAAAAA, 0xBBBBBB, 0xCCCCCC};
    for (qint16 n = 1; n <= 4; ++n)
        live.addLine(n, n - 1);
    calls.ShowLines();
    GridModel& g = *live.state.grdLines[0];
    EXPECT_EQ(g.backColor(1, 1), 0x111111u);
    EXPECT_EQ(g.foreColor(2, 1), 0xBBBBBBu);
    EXPECT_EQ(g.backColor(3, 1), 0x333333u);
    EXPECT_EQ(g.backColor(4, 1), LinesCalls::ButtonFaceColor);  // a line without a type
    EXPECT_EQ(g.backColor(20, 1), LinesCalls::ButtonFaceColor);  // rows without a line

    live.state.gridColors.lineBack[0] = 0x444444;
    // Repaints rows that are already drawn from the current lists; no second ShowLines is needed
    // after a colour change.
    calls.SetLinesGridColors();
    EXPECT_EQ(g.backColor(1, 1), 0x444444u);
}

TEST_F(LinesCallsTest, UnknownLineFailsAndLineZeroIsIgnored)
{
    calls.ShowLines();
    EXPECT_THROW(calls.ShowLineRow(9, 0, 2), std::exception);
    EXPECT_NO_THROW(calls.ShowLineRow(0, 0, 2));
    // A line added after the first drawing gets its grid when it is shown.
    live.addLine(60, 0);
    calls.ShowLineRow(60, 0, 1);
    EXPECT_EQ(lineCell(60), "[Pending]");
}

// ---- Active calls -----------------------------------------------------------------------------

TEST_F(LinesCallsTest, CallsGoToTheGridOfTheirParityWithTheirTypeColours)
{
    // The position in these lists follows the call type: OB takes the second entry, CB the fifth,
    // and a type that is not known the first.
    live.state.gridColors.callBack = {0x10, 0x20, 0x30, 0x40, 0x50};
    live.state.gridColors.callFore = {0x1, 0x2, 0x3, 0x4, 0x5};
    // The first tab-separated part is dropped and the call ID takes its place; the line number
    // goes in after the type. "x, OB, 10:00:05, ..." thus becomes "1001, OB, 0, 10:00:05, ...".
    calls.AddToCallGrid(1001, QStringLiteral("x\tOB\t10:00:05\t5551234\tDialing"), 0);
    calls.AddToCallGrid(1002, QStringLiteral("x\tCB\t10:00:06\t5559876\tRinging"), 0);
    calls.AddToCallGrid(1003, QStringLiteral("x\tZZ\t10:00:07\t5550000\tUp"), 0);

    // The parity of the call ID picks the grid: 1001 and 1003 go to the first, 1002 to the second.
    GridModel& odd = live.state.grdActiveCalls[0];
    GridModel& even = live.state.grdActiveCalls[1];
    // Row counts include the heading, so two odd calls make three rows.
    ASSERT_EQ(odd.Rows(), 3);
    ASSERT_EQ(even.Rows(), 2);
    // The call's columns; the elapsed time after them follows the clock.
    EXPECT_EQ(odd.rowText(1).section(u'\t', 0, 5), "1001\tOB\t0\t10:00:05\t5551234\tDialing");
    EXPECT_EQ(even.rowText(1).section(u'\t', 0, 5), "1002\tCB\t0\t10:00:06\t5559876\tRinging");
    EXPECT_EQ(odd.backColor(1, 5), 0x20u);
    EXPECT_EQ(odd.foreColor(1, 0), 0x2u);
    EXPECT_EQ(even.backColor(1, 3), 0x50u);
    EXPECT_EQ(odd.backColor(2, 0), 0x10u);  // an unknown type takes the inbound colours
    // The type column is hidden but still filled.
    EXPECT_TRUE(odd.colHidden(1));

    calls.UpdateCallStatus(1001, QStringLiteral("Connected"));
    EXPECT_EQ(odd.text(1, 5), "Connected");
    calls.UpdateCallStatus(4242, QStringLiteral("Nobody"));  // no row, no change
    EXPECT_EQ(even.text(1, 5), "Ringing");

    calls.RemoveFromCallGrid(1001, 0);
    // The rows below a removed call move up, so a row number must not be kept across a removal;
    // 1003 is now in row 1.
    EXPECT_EQ(odd.Rows(), 2);
    EXPECT_EQ(odd.text(1, 0), "1003");
    calls.RemoveFromCallGrid(5555, 0);
    EXPECT_EQ(odd.Rows(), 2);
}

TEST(CallElapsed, FromTheServersTimeOfDayOrDateToNow)
{
    // Now is passed in rather than read from a clock, which keeps the results fixed.
    const QDateTime now(QDate(2026, 10, 6), QTime(10, 0, 0));
    struct Case
    {
        const char* start;
        // No value means that the text holds no time, which is different from a call that started
        // just now and gives 0.
        std::optional<qint64> seconds;
    } cases[] = {
        {"9:59:30", 30},
        {"10:00:00", 0},
        {"23:59:50", 10 * 3600 + 10},    // a time well after now began the day before
        {"10:02:57", 0},                 // a start minutes ahead of the server clock is no call of nearly a day
        {"9:58:00 AM", 120},
        {"2026-10-06T09:00:00", 3600},  // a date and time
        {"10/6/2026 9:30:00 AM", 1800},
        {"2026-10-06T11:00:00", 0},     // a start ahead of the server clock is no negative time
        {"", std::nullopt},
        {"Dialing", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinesCalls::CallElapsedSeconds(QLatin1String(c.start), now), c.seconds) << c.start;
}

TEST_F(LinesCallsTest, TheElapsedTimeTicksAfterTheCallColumnsOutsideTheStoredLayout)
{
    GridModel& odd = live.state.grdActiveCalls[0];
    EXPECT_EQ(odd.Cols(), 7);
    // The elapsed column exists in the grid but is not part of the layout, so stored widths for
    // six columns still fit.
    EXPECT_EQ(odd.layoutCols(), 6);  // widths stored and restored for columns 0 to 5 only
    EXPECT_TRUE(odd.isExtraCol(LinesCalls::ElapsedCol));
    EXPECT_EQ(odd.text(0, LinesCalls::ElapsedCol), text(3446));
    calls.AddToCallGrid(1001, QStringLiteral("x\tOB\t10:00:05\t5551234\tDialing"), 0);
    calls.AddToCallGrid(1003, QStringLiteral("x\tIB\tnot a time\t5551234\tDialing"), 0);
    // 11:02:10 less 10:00:05 is 01:02:05. The second call has no readable start, so its cell stays
    // empty instead of showing zero.
    calls.UpdateCallElapsed(QDateTime(QDate(2026, 10, 6), QTime(11, 2, 10)));
    EXPECT_EQ(odd.text(1, LinesCalls::ElapsedCol), "01:02:05");
    EXPECT_EQ(odd.text(2, LinesCalls::ElapsedCol), "");
}

TEST_F(LinesCallsTest, ACallMarksItsLineAndGivesItBackWhenItEnds)
{
    live.addCampaign(12, QStringLiteral("Spring Sales"));
    live.addLine(5, 0);
    live.addLine(6, 0);
    calls.ShowLines();
    // Puts "Spring Sales" into column 1. Without some text there the line counts as idle and the
    // call below would not mark it.
    calls.ShowLineRow(5, 12, 2);

    // The mark replaces the campaign name in the cell, so the name cannot be read back from there
    // when the call ends.
    calls.AddToCallGrid(1001, QStringLiteral("x\tOB\t10:00\t555\tDialing"), 5);
    EXPECT_EQ(lineCell(5), "CallID: 1001");
    // An idle line (empty column 1) is not marked; line 0 marks nothing.
    calls.AddToCallGrid(1003, QStringLiteral("x\tOB\t10:00\t556\tDialing"), 6);
    EXPECT_EQ(lineCell(6), "");

    // Ending a different call leaves the mark; ending this one restores the name.
    calls.RemoveFromCallGrid(1003, 5);
    EXPECT_EQ(lineCell(5), "CallID: 1001");
    lineGridOf(5).setText(5, 1, QStringLiteral("callid: 1001"));  // compared without case
    // The mark has to name the ending call before the text is restored, which keeps a late end of
    // an older call from wiping the mark of a newer one.
    calls.RemoveFromCallGrid(1001, 5);
    EXPECT_EQ(lineCell(5), "Spring Sales");
}

TEST_F(LinesCallsTest, ACallTextWithTooFewPartsFails)
{
    // Three parts where five are expected. The failure comes before a row is added, so only the
    // heading is left in the grid.
    EXPECT_THROW(calls.AddToCallGrid(7, QStringLiteral("x\tOB\t10:00"), 0), std::exception);
    EXPECT_EQ(live.state.grdActiveCalls[0].Rows(), 1);
}

// ---- Sounds --------------------------------------------------------------------------------------

class WaveFiles : public ::testing::Test
{
protected:
    // Lays out a wave file in the sound folder, one in a subfolder, one outside, a file of another
    // kind, and a link from inside to the outside file.
    WaveFiles()
    {
        QDir(folder.path()).mkpath(QStringLiteral("sounds/sub"));
        sounds = folder.path() + QStringLiteral("/sounds");
        for (const QString& name : {QStringLiteral("sounds/ring.wav"), QStringLiteral("sounds/sub/Bell.WAV"),
                                    QStringLiteral("outside.wav"), QStringLiteral("sounds/notes.txt")}) {
            QFile f(folder.path() + QLatin1Char('/') + name);
            f.open(QIODevice::WriteOnly);
            f.write("RIFF");
        }
        // The link's own path lies inside the folder and only its target does not, so comparing
        // path texts would not be enough to refuse it.
        QFile::link(folder.path() + QStringLiteral("/outside.wav"), sounds + QStringLiteral("/escape.wav"));
    }
    // Removes the folder and its files when the test ends.
    QTemporaryDir folder;
    QString sounds;
};

TEST_F(WaveFiles, OnlyWaveFilesInsideTheSoundFolderArePlayed)
{
    struct Case
    {
        QString text;
        QString expected;  // relative to the sound folder; empty: nothing
    };
    // A path may be relative or absolute, use backslashes or contain "..", as long as it ends
    // inside the folder. Both tags are needed and must be in lower case; the ending is accepted in
    // either case.
    const Case cases[] = {
        {"Ringing <pw>ring.wav</pw> now", "ring.wav"},
        {"<pw>sub\\Bell.WAV</pw>", "sub/Bell.WAV"},
        {"<pw>sub/../ring.wav</pw>", "ring.wav"},
        {"<pw>" + sounds + "/ring.wav</pw>", "ring.wav"},
        {"<pw>../outside.wav</pw>", ""},
        {"<pw>" + folder.path() + "/outside.wav</pw>", ""},
        {"<pw>escape.wav</pw>", ""},  // a link that leaves the folder
        {"<pw>notes.txt</pw>", ""},
        {"<pw>missing.wav</pw>", ""},
        {"<pw></pw>", ""},
        {"ring.wav</pw>", ""},
        {"<pw>ring.wav", ""},
        {"<PW>ring.wav</PW>", ""},
        {"<pw>C:\\snd\\ring.wav</pw>", ""},
    };
    // Results are canonical paths, and the temporary folder may itself be reached through a link,
    // so the expected path is resolved the same way.
    const QString canonical = QFileInfo(sounds).canonicalFilePath();
    for (const Case& c : cases) {
        const auto file = LinesCalls::resolveWaveFile(c.text, sounds);
        if (c.expected.isEmpty())
            EXPECT_FALSE(file.has_value()) << c.text.toStdString() << " -> " << file.value_or("").toStdString();
        else
            EXPECT_EQ(file.value_or(QString()), canonical + QLatin1Char('/') + c.expected) << c.text.toStdString();
    }
}

TEST_F(WaveFiles, CallEventsPlayOnlyWhilePlayWaveIsOn)
{
    LiveConsole live;
    LinesCalls lc(live.state);
    // This test builds its own LinesCalls, so the call grids that the other fixture prepares must
    // be set up here.
    lc.InitCallGrids();
    FakePlayer player;
    live.state.soundPlayer = &player;
    live.state.settings.wavePath = sounds;

    // The setting is off at first: the call gets its row but nothing is played.
    lc.AddToCallGrid(11, QStringLiteral("x\tIB\t10:00\t555\t<pw>ring.wav</pw>"), 0);
    EXPECT_TRUE(player.played.isEmpty());

    live.state.settings.playWave = true;
    lc.AddToCallGrid(13, QStringLiteral("x\tIB\t10:00\t555\t<pw>ring.wav</pw>"), 0);
    lc.UpdateCallStatus(13, QStringLiteral("<pw>sub/Bell.WAV</pw>"));
    lc.UpdateCallStatus(13, QStringLiteral("<pw>../outside.wav</pw>"));
    // Three events came in with the setting on, but the last one names a file outside the folder.
    // An assertion, because the entries are indexed next.
    ASSERT_EQ(player.played.size(), 2);
    EXPECT_TRUE(player.played[0].endsWith(QStringLiteral("/sounds/ring.wav")));
    EXPECT_TRUE(player.played[1].endsWith(QStringLiteral("/sounds/sub/Bell.WAV")));

    // No player (no audio device): silence, no failure.
    live.state.soundPlayer = nullptr;
    EXPECT_NO_THROW(lc.UpdateCallStatus(13, QStringLiteral("<pw>ring.wav</pw>")));
}

// ---- Line actions --------------------------------------------------------------------------------

TEST_F(LinesCallsTest, RunningCampaignListTakesRunningCampaignsOfOurSubSystem)
{
    EXPECT_EQ(calls.RunningCampaignList(), "");
    // The third argument is the campaign state, the fourth the sub-system. States 4 and 6 are
    // listed and 3 is not; campaign 14 is left out because of its sub-system.
    live.addCampaign(12, QStringLiteral("Spring Sales"), 4);
    live.addCampaign(13, QStringLiteral("Stopped"), 3);
    live.addCampaign(14, QStringLiteral("Other System"), 4, 2);
    live.addCampaign(15, QStringLiteral("Paused"), 6);
    EXPECT_EQ(calls.RunningCampaignList(), "#12;Spring Sales|#15;Paused");
}

struct EditCase
{
    const char* name;
    qint32 lineType;
    qint32 state;
    // Whether campaign 12 exists in state 4, and so whether there is a campaign to offer.
    bool running;
    QString list;  // empty: the edit is refused
};
class LineEditList : public ::testing::TestWithParam<EditCase>
{
};
TEST_P(LineEditList, DropDownListByLineKindAndState)
{
    const EditCase& c = GetParam();
    LiveConsole live;
    LinesCalls lc(live.state);
    if (c.running)
        live.addCampaign(12, QStringLiteral("Sales"), 4);
    live.addLine(3, c.lineType, QStringLiteral("Ann"));
    lc.ShowLines();
    lc.ShowLineRow(3, 0, c.state);
    const auto list = lc.BeforeLineEdit(0, 3);
    EXPECT_EQ(list.value_or(QString()), c.list);
    // Tells a refused edit from an allowed one with an empty list; value_or alone would make them
    // look alike.
    EXPECT_EQ(list.has_value(), !c.list.isEmpty());
}
// Agent lines are offered only blocking, clearing and unblocking, even while a campaign runs.
// Trunk lines get the campaigns when idle or assigned; an idle one with nothing running has no
// choice left, so the edit is refused.
INSTANTIATE_TEST_SUITE_P(
    Lists, LineEditList,
    ::testing::Values(EditCase{"AgentIdle", 2, 0, true, "#0;[XX BLOCKED XX]"},
                      EditCase{"AgentDown", 2, 1, true, "#0;[XX BLOCKED XX]"},
                      EditCase{"AgentStaffed", 2, 2, true, "#0;[XX BLOCKED XX]|#0;[Clear]"},
                      EditCase{"AgentBlocking", 2, 3, true, "#0;[Unblock]"},
                      EditCase{"AgentBlocked", 2, 4, true, "#0;[Unblock]"},
                      EditCase{"TrunkIdle", 0, 0, true, "#12;Sales"},
                      EditCase{"TrunkIdleNothingRunning", 0, 0, false, ""},
                      EditCase{"TrunkPending", 1, 1, false, "#0;[Clear]|#-2;[Force Reset]"},
                      EditCase{"TrunkAssigned", 0, 2, true, "#0;[Clear]|#12;Sales"},
                      EditCase{"TrunkInUse", 0, 3, false, "#0;[Clear]"},
                      EditCase{"TrunkBlocked", 0, 4, true, "#0;[Clear]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinesCallsTest, EditsAreRefusedOnEmptyRowsAndInViewOnlyMode)
{
    live.addCampaign(12, QStringLiteral("Sales"), 4);
    live.addLine(3, 0);
    calls.ShowLines();
    calls.ShowLineRow(3, 12, 2);
    EXPECT_FALSE(calls.BeforeLineEdit(0, 4).has_value());  // no line in that row
    EXPECT_FALSE(calls.BeforeLineEdit(5, 1).has_value());  // no such grid
    ASSERT_TRUE(calls.BeforeLineEdit(0, 3).has_value());
    // BeforeLineEdit keeps the cell's text from before the edit in the grid's tag.
    EXPECT_EQ(live.state.grdLines[0]->tag(), "Sales");
    // The same cell was editable just above, so the mode alone causes the refusal.
    live.state.settings.securityMode = 2;
    EXPECT_FALSE(calls.BeforeLineEdit(0, 3).has_value());
    // Negative values are not all alike: -2 is the value of [Force Reset] and must pass.
    EXPECT_FALSE(LinesCalls::ValidateLineEdit(-1));
    EXPECT_TRUE(LinesCalls::ValidateLineEdit(-2));
}

TEST(LineChoices, ParsesValueAndTextOfEveryEntry)
{
    // Only the first semicolon of an entry separates value and text, so a campaign name may
    // contain more of them.
    const auto choices = LinesCalls::parseChoices(QStringLiteral("#0;[Clear]|#-2;[Force Reset]|#12;Spring; Sales"));
    ASSERT_EQ(choices.size(), 3);
    EXPECT_EQ(choices[1].value, -2);
    EXPECT_EQ(choices[1].text, "[Force Reset]");
    EXPECT_EQ(choices[2].value, 12);
    EXPECT_EQ(choices[2].text, "Spring; Sales");
}

TEST_F(LinesCallsTest, FinishedEditsSendTheLineActions)
{
    RecordingServer server;
    auto link = server.connect();
    ASSERT_TRUE(link);
    live.state.setLink(link.get());
    live.addCampaign(12, QStringLiteral("Sales"), 4);
    live.addLine(3, 2, QStringLiteral("Ann"));
    live.addLine(4, 0);
    calls.ShowLines();

    calls.AfterLineEdit(0, 3, 0, text(6195));  // block
    calls.AfterLineEdit(0, 3, 0, text(6197));  // clear
    calls.AfterLineEdit(0, 3, 0, QStringLiteral("[Unblock]"));
    calls.AfterLineEdit(0, 4, 12, QStringLiteral("Sales"));
    calls.AfterLineEdit(0, 4, -2, QStringLiteral("[Force Reset]"));
    // Five edits give six frames, since unblocking sends its own frame on route 5 and then a reset
    // with -2 on route 3. The frames arrive through a connection, so wait before indexing them.
    ASSERT_TRUE(server.waitForFrames(6));
    const std::pair<int, QByteArray> expected[] = {
        {5, "54|3|block|"}, {5, "54|3|clear|"}, {5, "54|3|unblock|"},
        {3, "54|3|-2|"},    {3, "54|4|12|"},    {3, "54|4|-2|"},
    };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(server.frames[i].route, expected[i].first) << i;
        EXPECT_EQ(server.frames[i].type, 2) << i;
        EXPECT_EQ(server.frames[i].body, expected[i].second) << i;
    }
    EXPECT_EQ(live.state.grdLines[0]->text(4, 1), "[Force Reset]");
}

TEST_F(LinesCallsTest, AnEditWithoutConnectionIsLogged)
{
    live.addLine(4, 0);
    calls.ShowLines();
    // No link was set, so sending fails. The failure does not reach the caller but is logged as
    // two entries, the place and then the error.
    calls.AfterLineEdit(0, 4, 0, QStringLiteral("[Clear]"));
    const QStringList errors = errorTexts(live.state);
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0], "Error: [frmControl][grdLines_AfterEdit]");
    EXPECT_TRUE(errors[1].startsWith("Error: 91::"));
}
