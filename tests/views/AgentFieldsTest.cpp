// The agent grids' duration cells: a time kept as a single is shown as whole
// seconds, halves to even; a value that is no second count (infinite, not a
// number, beyond 32 bits) is a conversion error and gives the empty cell.
#include "base/Clock.h"
#include "base/Texts.h"
#include "model/clsAgent.h"
#include "model/clsProjectSession.h"
#include "views/AgentFields.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct DurationCase
{
    const char* name;
    float seconds;
    const char* shown;
};

class AgentDurationCells : public ::testing::TestWithParam<DurationCase>
{
};

TEST_P(AgentDurationCells, ShowWholeSecondsOrNothing)
{
    Texts::setLanguageBase(Texts::EnglishBase);
    Clock clock;
    clsAgent agent(clock);
    clsProjectSession session;
    session.setTalkTime(GetParam().seconds);
    EXPECT_EQ(AgentFields::safeCellText(AgentFields::FirstTime, agent, session, AgentFields::RowKind::Campaign,
                                        AgentFields::View::List),
              QLatin1String(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(
    Values, AgentDurationCells,
    ::testing::Values(DurationCase{"Zero", 0.0f, "00:00:00"}, DurationCase{"HalfToEvenUp", 3661.5f, "01:01:02"},
                      DurationCase{"HalfToEvenDown", 2.5f, "00:00:02"},
                      DurationCase{"Infinite", std::numeric_limits<float>::infinity(), ""},
                      DurationCase{"MinusInfinite", -std::numeric_limits<float>::infinity(), ""},
                      DurationCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), ""},
                      DurationCase{"Huge", 1e30f, ""}, DurationCase{"HugeNegative", -1e30f, ""},
                      DurationCase{"BeyondThirtyTwoBits", 3e9f, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
