// The program's command line, read before any window exists: what runs, what
// ends at once with which status, and what is said.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

CommandLine parse(QStringList args)
{
    // Argument 0 ends in a name other than MorvikSupervisor, while the usage, version and error
    // texts expected below carry the plain name. They pass only if that name does not come from
    // the path the program was started with.
    args.prepend(QStringLiteral("/opt/somewhere/MorvikSupervisor-renamed"));
    return CommandLine::parse(args);
}

struct Case
{
    const char* name;
    QStringList args;
    CommandLine::Outcome outcome;
    int exitCode;
    const char* says;  // a piece of standard output (Exit with 0) or standard error (usage error)
};

class CommandLineCases : public ::testing::TestWithParam<Case>
{};

TEST_P(CommandLineCases, EndsOrRunsAsTheOptionsSay)
{
    const Case& c = GetParam();
    const CommandLine line = parse(c.args);
    EXPECT_EQ(line.outcome, c.outcome);
    EXPECT_EQ(line.exitCode, c.exitCode);
    // Rows that run have exit code 0 as well, so their text is looked up in out; a usage error has
    // to explain itself in err.
    const QString said = c.exitCode == 0 ? line.out : line.err;
    EXPECT_TRUE(said.contains(QLatin1String(c.says))) << said.toStdString();
    // Whatever the mistake was, a usage error names the program first and leaves standard output
    // empty.
    if (c.exitCode == CommandLine::UsageError) {
        EXPECT_TRUE(line.err.startsWith(QLatin1String("MorvikSupervisor: "))) << line.err.toStdString();
        EXPECT_TRUE(line.out.isEmpty());
    }
}

// The function at the end turns Case::name into the test's name. GoogleTest accepts only letters,
// digits and underscores there, and each name once, so a new row must not use a dash, a space or a
// name already taken.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineCases,
    ::testing::Values(
        Case{"Nothing", {}, CommandLine::Outcome::Run, 0, ""},
        Case{"Help", {"--help"}, CommandLine::Outcome::Exit, 0, "Usage: MorvikSupervisor [options]"},
        Case{"ShortHelp", {"-h"}, CommandLine::Outcome::Exit, 0, "--server <host:port>"},
        Case{"Version", {"--version"}, CommandLine::Outcome::Exit, 0, "MorvikSupervisor 5.7.0 (build 5023)"},
        Case{"HelpWinsOverABadServer", {"--server", "a b", "--help"}, CommandLine::Outcome::Exit, 0, "Usage:"},
        Case{"UnknownOption", {"--frobnicate"}, CommandLine::Outcome::Exit, 2, "Unknown option 'frobnicate'"},
        Case{"ServerWithoutValue", {"--server"}, CommandLine::Outcome::Exit, 2, "Missing value after '--server'"},
        Case{"BadServer", {"--server", "host:99999"}, CommandLine::Outcome::Exit, 2, "is not a server address"},
        Case{"StrayArgument", {"campaigns.ini"}, CommandLine::Outcome::Exit, 2, "unexpected argument \"campaigns.ini\""},
        // Qt's own options are QApplication's to take, with or without a value.
        Case{"QtOptions", {"-platform", "offscreen", "--style=Fusion", "-reverse"}, CommandLine::Outcome::Run, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, ServerIsTrimmedAndKept)
{
    const CommandLine line = parse({QStringLiteral("--server"), QStringLiteral("  10.0.0.5:4000 ")});
    ASSERT_EQ(line.outcome, CommandLine::Outcome::Run);
    // The test has to stop here when no server was kept: the next line dereferences the optional,
    // which is undefined when it is empty.
    ASSERT_TRUE(line.server.has_value());
    EXPECT_EQ(*line.server, QStringLiteral("10.0.0.5:4000"));
    // Without the option the optional stays empty, so a caller can tell "not given" from an
    // address.
    EXPECT_FALSE(parse({}).server.has_value());
}

}  // namespace
