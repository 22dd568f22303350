/*
 * Turns colour pairs into contrast figures and picks text colours from them, beside two fixed
 * palettes. Each colour goes through channel() into relativeLuminance(), and contrastRatio()
 * compares two such luminances; the functions that judge a background or choose a text colour rest
 * on that ratio. Nothing here keeps state between calls except the palettes, which are constant
 * once built.
 */
#include "Themes.h"

#include <algorithm>
#include <cmath>

namespace Themes {

namespace {

// Only the low byte counts, so callers shift the wanted channel down and need not mask the rest.
double channel(quint32 value)
{
    const double c = double(value & 0xFF) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Channels are blended and rounded separately: 0x80 towards 0xFF at t = 0.5 is 191.5, stored as
// 0xC0. t must stay within 0 to 1, or a channel could spill into its neighbour's bits.
quint32 mix(quint32 from, quint32 to, double t)
{
    quint32 result = 0;
    for (int shift : {0, 8, 16}) {
        const double a = double((from >> shift) & 0xFF);
        const double b = double((to >> shift) & 0xFF);
        result |= quint32(std::lround(a + (b - a) * t)) << shift;
    }
    return result;
}

constexpr quint32 Black = 0x000000;
constexpr quint32 White = 0xFFFFFF;

constexpr quint32 rgb(quint32 hex)
{
    // Written as 0xRRGGBB below, kept as 0x00BBGGRR.
    return ((hex >> 16) & 0xFF) | (hex & 0xFF00) | ((hex & 0xFF) << 16);
}

}  // namespace

Theme fromSetting(int stored)
{
    return stored == int(Theme::Light) || stored == int(Theme::Dark) ? Theme(stored) : Theme::System;
}

double relativeLuminance(quint32 bgr)
{
    // Red sits in the low byte, so 0x0000FF is pure red with luminance 0.2126; swapping the shifts
    // would weigh red as blue.
    return 0.2126 * channel(bgr) + 0.7152 * channel(bgr >> 8) + 0.0722 * channel(bgr >> 16);
}

double contrastRatio(quint32 a, quint32 b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool isDark(quint32 bgr)
{
    // The two ratios meet at a luminance of about 0.18, not 0.5, so mid grey 0x808080 (about 0.22)
    // counts as light.
    return contrastRatio(bgr, White) > contrastRatio(bgr, Black);
}

quint32 readableOn(quint32 fore, quint32 back, double minimum)
{
    fore &= White;
    if (contrastRatio(fore, back) >= minimum)
        return fore;
    const quint32 target = isDark(back) ? White : Black;
    // The luminance moves one way as the colour moves towards the target, so
    // the least move that is enough is found by halving.
    double low = 0.0;
    double high = 1.0;
    // A colour darker than a dark background first loses contrast on its way to white, but it
    // started below the minimum, so there is still a single crossing to find.
    for (int i = 0; i < 24; ++i) {
        const double t = (low + high) / 2;
        (contrastRatio(mix(fore, target, t), back) >= minimum ? high : low) = t;
    }
    // high is the end that last met the minimum, or still 1.0, which gives the target itself; low
    // is known to fall short.
    const quint32 moved = mix(fore, target, high);
    return contrastRatio(moved, back) >= minimum ? moved : target;
}

quint32 cellTextColor(std::optional<quint32> fore, std::optional<quint32> ownBack, quint32 themeBack,
                      quint32 themeText)
{
    if (ownBack) {
        if (fore)
            return *fore & White;
        if (contrastRatio(themeText, *ownBack) >= NormalTextContrast)
            return themeText;
        return contrastRatio(Black, *ownBack) >= contrastRatio(White, *ownBack) ? Black : White;
    }
    if (!fore)
        return themeText;
    if (!isDark(themeBack))
        return *fore & White;
    // Must come before readableOn(), which would turn black into a grey that just reaches the
    // minimum instead of the theme's text colour.
    if ((*fore & White) == Black)
        return themeText;
    return readableOn(*fore, themeBack);
}

quint32 fillTextColor(quint32 fill)
{
    // A tie goes to black. On pure red black wins, about 5.25 to 4.0.
    return contrastRatio(Black, fill) >= contrastRatio(White, fill) ? Black : White;
}

const Colors& lightColors()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The initializers must follow the order of the fields in Colors.
    static const Colors colors{
        .window = rgb(0xefefef), .windowText = rgb(0x000000), .base = rgb(0xffffff),
        .alternateBase = rgb(0xf7f7f7), .text = rgb(0x000000), .button = rgb(0xefefef),
        .buttonText = rgb(0x000000), .brightText = rgb(0xffffff), .light = rgb(0xffffff),
        .midlight = rgb(0xcacaca), .mid = rgb(0xb8b8b8), .dark = rgb(0x9f9f9f), .shadow = rgb(0x767676),
        .highlight = rgb(0x308cc6), .highlightedText = rgb(0xffffff), .link = rgb(0x0000ff),
        .linkVisited = rgb(0xff00ff), .toolTipBase = rgb(0xffffdc), .toolTipText = rgb(0x000000),
        .placeholderText = rgb(0x000000), .disabledText = rgb(0xbebebe), .disabledHighlight = rgb(0x919191),
    };
    return colors;
}

const Colors& darkColors()
{
    static const Colors colors{
        .window = rgb(0x2d2d2d), .windowText = rgb(0xe6e6e6), .base = rgb(0x1e1e1e),
        .alternateBase = rgb(0x272727), .text = rgb(0xe6e6e6), .button = rgb(0x383838),
        .buttonText = rgb(0xe6e6e6), .brightText = rgb(0xff7b72), .light = rgb(0x505050),
        .midlight = rgb(0x444444), .mid = rgb(0x5a5a5a), .dark = rgb(0x1a1a1a), .shadow = rgb(0x0a0a0a),
        .highlight = rgb(0x2f6fb0), .highlightedText = rgb(0xffffff), .link = rgb(0x6cb4ff),
        .linkVisited = rgb(0xc89bff), .toolTipBase = rgb(0x3a3a3a), .toolTipText = rgb(0xe6e6e6),
        .placeholderText = rgb(0x9a9a9a), .disabledText = rgb(0x808080), .disabledHighlight = rgb(0x4a4a4a),
    };
    return colors;
}

}  // namespace Themes
