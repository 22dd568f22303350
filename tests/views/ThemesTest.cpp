#include "base/SettingsTable.h"
#include "views/Themes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace Themes;

namespace {

constexpr quint32 White = 0xFFFFFF;
constexpr quint32 Black = 0x000000;
constexpr quint32 Red = 0x0000FF;  // 0x00BBGGRR

}  // namespace

// Reference values of the WCAG 2.x formula.
TEST(Contrast, RatiosOfKnownPairs)
{
    struct Case
    {
        quint32 a, b;
        double ratio;
    };
    const Case cases[] = {
        {Black, White, 21.0},
        {White, Black, 21.0},       // order does not matter
        {White, White, 1.0},
        {Red, White, 3.998},        // pure red on white
        {0x777777, White, 4.478},   // the grey just short of 4.5
        {0x767676, White, 4.542},   // the grey just past it
        {0x008000, White, 5.14},    // green 0x008000 on white
    };
    for (const Case& c : cases)
        EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.01) << std::hex << c.a << " on " << c.b;
    EXPECT_DOUBLE_EQ(relativeLuminance(Black), 0.0);
    EXPECT_DOUBLE_EQ(relativeLuminance(White), 1.0);
}

TEST(Contrast, DarkAndLightBackgrounds)
{
    EXPECT_TRUE(isDark(Black));
    EXPECT_TRUE(isDark(darkColors().base));
    EXPECT_TRUE(isDark(darkColors().window));
    EXPECT_FALSE(isDark(White));
    EXPECT_FALSE(isDark(lightColors().alternateBase));
    EXPECT_FALSE(isDark(0xF0F0F0));
}

TEST(Contrast, ReadableOnMovesOnlyAsFarAsNeeded)
{
    const quint32 base = darkColors().base;
    // Enough already: unchanged.
    EXPECT_EQ(readableOn(0x00FFFF, base), 0x00FFFFu);
    // Dark red on a dark base: lightened to just past 4.5, still red.
    const quint32 red = readableOn(0x000080, base);
    EXPECT_GE(contrastRatio(red, base), NormalTextContrast);
    EXPECT_LT(contrastRatio(red, base), NormalTextContrast + 0.3);
    EXPECT_GT(red & 0xFF, (red >> 8) & 0xFF);
    EXPECT_EQ((red >> 8) & 0xFF, (red >> 16) & 0xFF);
    // On a light background a light colour is darkened.
    EXPECT_GE(contrastRatio(readableOn(0xE0E0E0, White), White), NormalTextContrast);
}

TEST(Contrast, StoredThemeNumbers)
{
    EXPECT_EQ(fromSetting(0), Theme::System);
    EXPECT_EQ(fromSetting(1), Theme::Light);
    EXPECT_EQ(fromSetting(2), Theme::Dark);
    EXPECT_EQ(fromSetting(7), Theme::System);
    EXPECT_EQ(fromSetting(-1), Theme::System);
}

// Every fixed text/background pair the grids draw, on the light and the dark
// theme, on the plain and the alternate rows.
namespace {

struct Pair
{
    const char* what;
    std::optional<quint32> fore;
    std::optional<quint32> ownBack;
    double minimum;
};

std::vector<Pair> gridPairs()
{
    using namespace Settings;
    std::vector<Pair> pairs = {
        {"default text", std::nullopt, std::nullopt, NormalTextContrast},
        {"no warning colour (black)", Black, std::nullopt, NormalTextContrast},
        {"default first warning colour", DefaultFirstWarningColor, std::nullopt, NormalTextContrast},
        // Pure red, the default second warning colour, is 4.0:1 on white
        // and 3.7:1 on the light alternate rows: fixed for the light grid,
        // so held to the large-text ratio there; on dark it is lightened.
        {"default second warning colour", DefaultSecondWarningColor, std::nullopt, LargeTextContrast},
        // Line state 3: the button-face background with the text colour kept.
        {"button face line cell", std::nullopt, 0xF0F0F0, NormalTextContrast},
    };
    static const char* const callTypes[] = {"IB call", "OB call", "PV call", "AG call", "CB call"};
    for (int i = 0; i < CallColorCount; ++i) {
        // The agent-generated call's red on white is fixed (3.998:1) and
        // the supervisor's to change in the colours dialog.
        pairs.push_back({callTypes[i], CallForeColors.defaults[size_t(i)], CallBackColors.defaults[size_t(i)],
                         i == 3 ? LargeTextContrast : NormalTextContrast});
    }
    static const char* const lineTypes[] = {"T1 line", "analog line", "agent line"};
    for (int i = 0; i < LineColorCount; ++i)
        pairs.push_back({lineTypes[i], LineForeColors.defaults[size_t(i)], LineBackColors.defaults[size_t(i)],
                         NormalTextContrast});
    return pairs;
}

}  // namespace

class GridPairs : public testing::TestWithParam<Theme>
{
};

TEST_P(GridPairs, EveryFixedPairIsReadable)
{
    const Colors& c = GetParam() == Theme::Dark ? darkColors() : lightColors();
    for (const Pair& p : gridPairs()) {
        for (const quint32 row : {c.base, c.alternateBase}) {
            const quint32 drawn = cellTextColor(p.fore, p.ownBack, row, c.text);
            const quint32 under = p.ownBack.value_or(row);
            EXPECT_GE(contrastRatio(drawn, under), p.minimum) << p.what << " on row " << std::hex << row;
            // On their own background the console's fixed colours are drawn as they
            // are; on the light theme every colour is.
            if (p.fore && (p.ownBack || GetParam() == Theme::Light)) {
                EXPECT_EQ(drawn, *p.fore) << p.what;
            }
        }
    }
    // The selection: the theme's highlighted text on its highlight (Qt's
    // own light selection, white on #308cc6, is 3.7:1).
    EXPECT_GE(contrastRatio(c.highlightedText, c.highlight),
              GetParam() == Theme::Dark ? NormalTextContrast : LargeTextContrast);
    EXPECT_GE(contrastRatio(c.windowText, c.window), NormalTextContrast);
    EXPECT_GE(contrastRatio(c.buttonText, c.button), NormalTextContrast);
}

INSTANTIATE_TEST_SUITE_P(Themes, GridPairs, testing::Values(Theme::Light, Theme::Dark),
                         [](const auto& info) { return info.param == Theme::Dark ? "Dark" : "Light"; });

// Whatever text colour the supervisor picks for a warning, the dark grid
// draws it readably and keeps a light colour as it is.
TEST(Contrast, EveryPickedWarningColourIsReadableOnDark)
{
    const Colors& c = darkColors();
    for (quint32 r = 0; r <= 255; r += 15) {
        for (quint32 g = 0; g <= 255; g += 15) {
            for (quint32 b = 0; b <= 255; b += 15) {
                const quint32 picked = r | (g << 8) | (b << 16);
                for (const quint32 row : {c.base, c.alternateBase}) {
                    const quint32 drawn = cellTextColor(picked, std::nullopt, row, c.text);
                    ASSERT_GE(contrastRatio(drawn, row), NormalTextContrast) << std::hex << picked;
                    if (contrastRatio(picked, row) >= NormalTextContrast) {
                        ASSERT_EQ(drawn, picked);
                    }
                }
            }
        }
    }
}

// A warning drawn as the cell's fill: whatever colour the supervisor picks,
// its text is black or white and reads at 4.5:1 at least, on the light and
// the dark theme alike (the fill is the cell's own background).
TEST(Contrast, EveryWarningFillKeepsItsTextReadable)
{
    EXPECT_EQ(fillTextColor(0x000080), White);  // the first level's dark red
    EXPECT_EQ(fillTextColor(Red), Black);        // the second level's red (white is 4.0:1)
    for (const Colors* c : {&lightColors(), &darkColors()}) {
        for (quint32 r = 0; r <= 255; r += 15) {
            for (quint32 g = 0; g <= 255; g += 15) {
                for (quint32 b = 0; b <= 255; b += 15) {
                    const quint32 fill = r | (g << 8) | (b << 16);
                    const quint32 drawn = cellTextColor(fillTextColor(fill), fill, c->base, c->text);
                    ASSERT_TRUE(drawn == Black || drawn == White) << std::hex << fill;
                    ASSERT_GE(contrastRatio(drawn, fill), NormalTextContrast) << std::hex << fill;
                }
            }
        }
    }
}
