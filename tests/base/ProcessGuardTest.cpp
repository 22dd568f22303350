// The console keeps secrets in memory: it can forbid dumps of itself.
#include "base/ProcessGuard.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

// In a child process, so that the test program itself stays as it was.
TEST(ProcessGuard, ForbidsCoreDumpsOfTheProcess)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool ok = ProcessGuard::forbidCoreDumps();
        _exit(ok && !ProcessGuard::coreDumpsAllowed() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
