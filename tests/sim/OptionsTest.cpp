// The simulator's command line: the options that print something and exit.
#include "SimOptions.h"

#include <gtest/gtest.h>

namespace {

// Passes argument lists, program name first, to sim::parseOptions and checks that --version and
// --help parse successfully and set their own flag without the other. Each case gets a fresh
// Options object, so no flag carries over from the case before.
TEST(SimOptionsTest, VersionAndHelpAreRecognised)
{
    sim::Options version;
    QString error;
    ASSERT_TRUE(sim::parseOptions({QStringLiteral("broadcaster-sim"), QStringLiteral("--version")}, version, &error))
        << qPrintable(error);
    EXPECT_TRUE(version.version);
    EXPECT_FALSE(version.help);

    sim::Options help;
    ASSERT_TRUE(sim::parseOptions({QStringLiteral("broadcaster-sim"), QStringLiteral("--help")}, help, &error));
    EXPECT_TRUE(help.help);
    EXPECT_FALSE(help.version);
    EXPECT_TRUE(help.helpText.contains(QStringLiteral("--version")));

    sim::Options plain;
    ASSERT_TRUE(sim::parseOptions({QStringLiteral("broadcaster-sim"), QStringLiteral("--port"), QStringLiteral("0")}, plain, &error));
    EXPECT_FALSE(plain.version);
}

}  // namespace
