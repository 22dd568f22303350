// The reconnection's back-off: from about 2 s between attempts, doubling, to
// the 30 s it keeps for as long as the console runs.
#include "app/Reconnector.h"

#include <gtest/gtest.h>

TEST(Reconnector, TheBackOffDoublesUpToItsMaximum)
{
    const SessionTimings t;
    const struct {
        int failures;
        qint64 ms;
    } cases[] = {{0, 0}, {1, 2000}, {2, 4000}, {3, 8000}, {4, 16000}, {5, 30000}, {6, 30000}, {1000, 30000}};
    for (const auto& c : cases)
        EXPECT_EQ(Reconnector::backoffMs(c.failures, t), c.ms) << c.failures;
}
