// The warnings dialog's rules without its window: the grid it opens with,
// colour and threshold edits, Apply, OK and Cancel.
#include "support/Printers.h"
#include "support/StoreFixture.h"

#include "alerts/Warnings.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "commands/WarningsDialog.h"
#include "state/ConsoleState.h"

#include <gtest/gtest.h>

namespace {

// Drives the warnings dialog without a window, against a real ConsoleState and the settings store.
// Values pass through three places: the dialog's own rows, the items in state.mcolWarnings and the
// stored settings. Load fills the rows, edits change the rows alone, Apply copies them into the
// items, and Ok also stores them. Cancel brings the stored values back, but only once something
// has been applied. SetUp prepares all three places in that order of dependence, so each test
// starts with known values for In_Queue.
class WarningsDialogTest : public StoreTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because the lines below already write to the store. The
        // stored In_Queue values must then be there before InitializeWarnings builds the items,
        // and the items before Load reads them; in another order In_Queue would not open with 5
        // and 10.
        StoreTest::SetUp();
        Texts::setLanguageBase(Texts::EnglishBase);
        Settings::setWarning(QStringLiteral("In_Queue"), {5, 0x0000FF, 10, 0x00FF00});
        Warnings::InitializeWarnings(state.mcolWarnings, false);
        dialog.Load();
    }

    // Walks the rows in grid order and gives -1 for a name the grid lacks. The tests use the
    // result as an index straight away, so they pass only names the grid holds.
    int rowOf(const QString& name) const
    {
        for (int i = 0; i < dialog.rows().size(); ++i)
            if (dialog.rows()[i].name == name)
                return i;
        return -1;
    }
    // Looks the item up afresh on each call, so it still works after the collection has been
    // rebuilt. The result is dereferenced unchecked: the name must be in the collection at that
    // moment.
    const clsWarning& item(const QString& name) const { return *state.mcolWarnings.Item(name); }

    // Declared before dialog, which is constructed with a reference to it: members are built in
    // this order and destroyed in reverse.
    ConsoleState state;
    WarningsDialog dialog{state};
};

}  // namespace

TEST_F(WarningsDialogTest, OpensWithTheItemsInCollectionOrderAndApplyDisabled)
{
    EXPECT_EQ(WarningsDialog::captions(),
              (QStringList{"Property", "1st Warning", "1st Color", "2nd Warning", "2nd Color"}));
    ASSERT_EQ(dialog.rows().size(), Warnings::AllItemCount);
    EXPECT_EQ(dialog.rows().front().name, "OB_PerMinute_Over");
    EXPECT_EQ(dialog.rows().back().name, "Agent_Status_Linking");
    const int queue = rowOf(QStringLiteral("In_Queue"));
    EXPECT_EQ(dialog.rows()[queue], (WarningsDialog::Row{"In_Queue", 5, 0x0000FF, 10, 0x00FF00}));
    EXPECT_EQ(dialog.cellText(queue, WarningsDialog::FirstWarningColumn), "5");
    EXPECT_EQ(dialog.cellText(queue, WarningsDialog::FirstColorColumn), "");
    // SetUp stored nothing for row 0, so this is the colour an item has without settings of its
    // own.
    EXPECT_EQ(dialog.color(0, WarningsDialog::SecondColorColumn), 255u);
    EXPECT_FALSE(dialog.applyEnabled());
    // Masked, because the first column's alignment may carry other flags such as a vertical one;
    // the other column is compared exactly.
    EXPECT_EQ(WarningsDialog::alignment(0) & Qt::AlignLeft, int(Qt::AlignLeft));
    EXPECT_EQ(WarningsDialog::alignment(3), int(Qt::AlignCenter));

    // Halberd mode: the nine campaign items only.
    state.halberdMode = true;
    // The flag alone changes neither collection nor grid: the items have to be rebuilt and the
    // rows loaded again.
    Warnings::InitializeWarnings(state.mcolWarnings, true);
    dialog.Load();
    EXPECT_EQ(dialog.rows().size(), Warnings::CampaignItemCount);
}

TEST_F(WarningsDialogTest, ThresholdsTakeWholeNumbersOnly)
{
    struct Case
    {
        const char* entry;
        bool taken;
        qint32 value;
    };
    // The limits are those of qint32: 2147483647 is the largest value taken and one more is
    // refused. Blanks around a number are ignored, while fractions and exponents are refused, not
    // rounded.
    const Case cases[] = {
        {"15", true, 15},     {" 20 ", true, 20},  {"-3", true, -3},     {"0", true, 0},
        {"2147483647", true, 2147483647},          {"2147483648", false, 0},
        {"", false, 0},       {"abc", false, 0},   {"12.5", false, 0},   {"1e3", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const std::optional<qint32> parsed = WarningsDialog::parseThreshold(QString::fromLatin1(c.entry));
        EXPECT_EQ(parsed.has_value(), c.taken);
        // A refused entry becomes 0 here, which "0" gives as well; the check on has_value is what
        // tells the two apart.
        EXPECT_EQ(parsed.value_or(0), c.value);
    }

    // A refused entry leaves the cell and Apply as they were.
    EXPECT_FALSE(dialog.setThreshold(0, WarningsDialog::FirstWarningColumn, QStringLiteral("many")));
    EXPECT_EQ(dialog.rows()[0].firstWarning, 0);
    EXPECT_FALSE(dialog.applyEnabled());
    // The same value again is taken but changes nothing.
    EXPECT_TRUE(dialog.setThreshold(0, WarningsDialog::FirstWarningColumn, QStringLiteral("0")));
    EXPECT_FALSE(dialog.applyEnabled());
    EXPECT_TRUE(dialog.setThreshold(0, WarningsDialog::SecondWarningColumn, QStringLiteral("40")));
    EXPECT_EQ(dialog.rows()[0].secondWarning, 40);
    EXPECT_TRUE(dialog.applyEnabled());
    // Only the threshold columns take numbers.
    EXPECT_FALSE(dialog.setThreshold(0, WarningsDialog::NameColumn, QStringLiteral("1")));
    EXPECT_FALSE(dialog.setThreshold(0, WarningsDialog::FirstColorColumn, QStringLiteral("1")));
}

TEST_F(WarningsDialogTest, AColourEnablesApplyOnlyWhenItDiffers)
{
    // 128 is the colour the cell already has, so the result is false. setThreshold differs: it
    // returns true for an unchanged value, since there the result says whether the entry was
    // valid.
    EXPECT_FALSE(dialog.setColor(0, WarningsDialog::FirstColorColumn, 128));
    EXPECT_FALSE(dialog.applyEnabled());
    // A threshold column takes no colour, even one that would be new.
    EXPECT_FALSE(dialog.setColor(0, WarningsDialog::FirstWarningColumn, 0x123456));
    EXPECT_TRUE(dialog.setColor(0, WarningsDialog::FirstColorColumn, 0x123456));
    EXPECT_EQ(dialog.color(0, WarningsDialog::FirstColorColumn), 0x123456u);
    EXPECT_TRUE(dialog.applyEnabled());
    // Nothing reaches the items before Apply.
    EXPECT_EQ(item(QStringLiteral("OB_PerMinute_Over")).FirstColor(), 128u);
}

TEST_F(WarningsDialogTest, ApplyCopiesTheGridIntoTheItemsAndOkStoresThem)
{
    const int drop = rowOf(QStringLiteral("Percent_Drop"));
    dialog.setThreshold(drop, WarningsDialog::FirstWarningColumn, QStringLiteral("3"));
    dialog.setThreshold(drop, WarningsDialog::SecondWarningColumn, QStringLiteral("6"));
    dialog.setColor(drop, WarningsDialog::SecondColorColumn, 0xFF00FF);
    // Apply returns the error, if there was one, so false means success.
    EXPECT_FALSE(dialog.Apply());
    EXPECT_FALSE(dialog.applyEnabled());
    EXPECT_TRUE(dialog.applied());
    EXPECT_EQ(item(QStringLiteral("Percent_Drop")).FirstWarning(), 3);
    EXPECT_EQ(item(QStringLiteral("Percent_Drop")).SecondColor(), 0xFF00FFu);
    // Applied but not stored.
    EXPECT_EQ(Settings::warning(QStringLiteral("Percent_Drop")).firstWarning, 0);

    dialog.setThreshold(drop, WarningsDialog::FirstWarningColumn, QStringLiteral("4"));
    // Ok applies the pending 4 itself before storing. The 6 and 0xFF00FF come from the earlier
    // edits, still in the grid, and 128 is the first colour nobody touched.
    EXPECT_FALSE(dialog.Ok());
    EXPECT_EQ(Settings::warning(QStringLiteral("Percent_Drop")), (Settings::WarningValues{4, 128, 6, 0xFF00FF}));
    EXPECT_EQ(Settings::warning(QStringLiteral("In_Queue")), (Settings::WarningValues{5, 0x0000FF, 10, 0x00FF00}));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(WarningsDialogTest, CancelAfterApplyRestoresTheStoredThresholds)
{
    const int queue = rowOf(QStringLiteral("In_Queue"));
    dialog.setThreshold(queue, WarningsDialog::FirstWarningColumn, QStringLiteral("50"));
    dialog.Apply();
    EXPECT_EQ(item(QStringLiteral("In_Queue")).FirstWarning(), 50);
    // Apply had put 50 into the item but not into the store, so Cancel finds the 5 that SetUp
    // stored.
    dialog.Cancel();
    EXPECT_EQ(item(QStringLiteral("In_Queue")).FirstWarning(), 5);
}

TEST_F(WarningsDialogTest, CancelWithoutApplyLeavesTheItemsInMemoryAlone)
{
    // Values applied by an earlier dialog and never stored stay.
    state.mcolWarnings.Item(QStringLiteral("Abandoned"))->setFirstWarning(7);
    const int queue = rowOf(QStringLiteral("In_Queue"));
    dialog.setThreshold(queue, WarningsDialog::FirstWarningColumn, QStringLiteral("50"));
    // With nothing applied, Cancel must not reload the items from the store: that would lose the
    // 7, which exists only in memory.
    dialog.Cancel();
    EXPECT_EQ(item(QStringLiteral("In_Queue")).FirstWarning(), 5);
    EXPECT_EQ(item(QStringLiteral("Abandoned")).FirstWarning(), 7);
}

TEST_F(WarningsDialogTest, ApplyStopsAtAnItemThatIsNoLongerThere)
{
    // The items were built again for Halberd mode while the dialog was open.
    const int talk = rowOf(QStringLiteral("Agent_Avg_Talk"));
    const int linking = rowOf(QStringLiteral("Agent_Status_Linking"));
    dialog.setThreshold(0, WarningsDialog::FirstWarningColumn, QStringLiteral("9"));
    // This row lies after the missing Agent_Avg_Talk. The error names that one, so Apply stops at
    // the first row without an item, edited or not.
    dialog.setThreshold(linking, WarningsDialog::FirstWarningColumn, QStringLiteral("9"));
    // Replaces the items behind the dialog's back; its rows are copies and keep the full list.
    Warnings::InitializeWarnings(state.mcolWarnings, true);

    const std::optional<ErrorInfo> failure = dialog.Apply();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->number, 5);
    EXPECT_TRUE(failure->description.contains(dialog.rows()[talk].name)) << failure->description.toStdString();
    EXPECT_EQ(WarningsDialog::failureTitle(), "SaveWarnings");
    // The rows before it were applied.
    EXPECT_EQ(item(QStringLiteral("OB_PerMinute_Over")).FirstWarning(), 9);
    // The failed Apply has not added the missing items back.
    EXPECT_EQ(state.mcolWarnings.Count(), Warnings::CampaignItemCount);
}

// The style and the desktop notices follow Apply, OK and Cancel as the
// thresholds do.
TEST_F(WarningsDialogTest, CellFillAndNoticesAreAppliedStoredAndCancelled)
{
    EXPECT_FALSE(dialog.cellFill());  // the text colour by default
    EXPECT_TRUE(dialog.desktopNotices());
    dialog.setCellFill(true);
    EXPECT_TRUE(dialog.applyEnabled());
    dialog.setDesktopNotices(false);
    dialog.Apply();
    EXPECT_EQ(state.settings.warningStyle, 1);
    EXPECT_FALSE(state.settings.warningNotices);
    dialog.Cancel();  // nothing stored yet: the stored values come back
    EXPECT_EQ(state.settings.warningStyle, 0);
    EXPECT_TRUE(state.settings.warningNotices);

    dialog.Load();
    dialog.setCellFill(true);
    // No Apply comes before this, so Ok alone must carry the style into the store.
    dialog.Ok();
    EXPECT_EQ(Settings::get<Settings::Key::WarningStyle>(), 1);
    dialog.Load();
    EXPECT_TRUE(dialog.cellFill());
}
