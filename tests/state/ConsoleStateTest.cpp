/*
 * Checks when ConsoleState raises buttonsChanged, and that a new one already has its helpers.
 */
#include "state/ConsoleState.h"

#include <gtest/gtest.h>

TEST(ConsoleState, ButtonsSignalOnlyOnChange)
{
    ConsoleState state;
    int changes = 0;
    QObject::connect(&state, &ConsoleState::buttonsChanged, [&] { ++changes; });
    state.setButtons(true, false, false);
    state.setButtons(true, false, false);
    state.setButtons(false, true, true);
    // The second call repeats the first, so three calls signal twice.
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(state.pauseEnabled());
    EXPECT_NE(state.callbacks(), nullptr);
    EXPECT_NE(state.supervisor(), nullptr);
}
