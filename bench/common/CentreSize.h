#pragma once

// The size of the centre a benchmark builds: BENCH_AGENTS and BENCH_CAMPAIGNS
// from the environment over the program's own defaults, so that one program
// measures the scale table's every size:
//
//   BENCH_AGENTS=20000 BENCH_CAMPAIGNS=1000 build/bin/bench_refresh_tick
//
// Each program prints the size it measured (describe()).
#include <QLocale>
#include <QString>

#include <cstdlib>
#include <string>

namespace CentreSize {

inline int fromEnvironment(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        return fallback;
    char* end = nullptr;
    const long n = std::strtol(value, &end, 10);
    return end && *end == '\0' && n > 0 && n <= 1000000 ? int(n) : fallback;
}

inline int agents(int fallback) { return fromEnvironment("BENCH_AGENTS", fallback); }
inline int campaigns(int fallback) { return fromEnvironment("BENCH_CAMPAIGNS", fallback); }

// "4,000 campaigns, 5,000 agents"
inline std::string describe(int campaignCount, int agentCount)
{
    const QLocale c(QLocale::English);
    return (c.toString(campaignCount) + QStringLiteral(" campaigns, ") + c.toString(agentCount)
            + QStringLiteral(" agents"))
        .toStdString();
}

}  // namespace CentreSize
