#pragma once

#include <QtGlobal>

#include <optional>

// The looks the console can take (View > Theme) as data, and the contrast
// rules that keep the grids' colours readable on each. Colours are
// 0x00BBGGRR numbers, like every colour the console keeps; the widget layer
// turns the palettes into Qt palettes.
namespace Themes {

enum class Theme { System = 0, Light = 1, Dark = 2 };
inline constexpr int ThemeCount = 3;

// The stored theme number as a theme; anything unknown is the platform's.
Theme fromSetting(int stored);

// Contrast as WCAG 2.x measures it: relative luminance of an sRGB colour
// (0 black to 1 white) and the ratio (L1 + 0.05) / (L2 + 0.05) of the lighter
// to the darker, 1 to 21.
double relativeLuminance(quint32 bgr);
double contrastRatio(quint32 a, quint32 b);
// The ratios text needs: normal text, and large (18 pt, or 14 pt bold) text.
inline constexpr double NormalTextContrast = 4.5;
inline constexpr double LargeTextContrast = 3.0;

// A dark background: black text would contrast less with it than white.
bool isDark(quint32 bgr);

// `fore` moved towards white (on a dark `back`) or black (on a light one)
// just far enough to reach `minimum` against `back`; unchanged when it
// already does. The hue stays, so a red stays a red.
quint32 readableOn(quint32 fore, quint32 back, double minimum = NormalTextContrast);

// The colour a grid cell's text is drawn in.
//   fore      the cell's own text colour, if it has one
//   ownBack   the cell's own background colour, if it has one
//   themeBack the background the theme draws under a cell without its own
//   themeText the theme's text colour
// Colours drawn on their own background are drawn as they are: the call and
// line colours and whatever the supervisor picks for them. On a light theme
// background every colour is drawn as it is. On a dark one a colour that would
// be hard to read is lightened (the warning colours, dark red and red, were
// chosen for a white grid), and black - the "no warning" colour - becomes the
// theme's text colour. A cell with a background of its own but no text colour
// of its own takes the theme's text colour when that is readable on it, else
// black or white.
quint32 cellTextColor(std::optional<quint32> fore, std::optional<quint32> ownBack, quint32 themeBack,
                      quint32 themeText);

// The text colour on a cell filled with `fill` (a warning drawn as the
// cell's fill): black or white, whichever contrasts more. One of the two
// always reaches NormalTextContrast (4.5:1) against any colour.
quint32 fillTextColor(quint32 fill);

// The colours of a theme, by the role they play (Qt's palette roles).
struct Colors
{
    quint32 window, windowText, base, alternateBase, text, button, buttonText, brightText;
    quint32 light, midlight, mid, dark, shadow;
    quint32 highlight, highlightedText, link, linkVisited, toolTipBase, toolTipText, placeholderText;
    quint32 disabledText, disabledHighlight;
};

// Light: Qt's standard light palette of the Fusion style, as the widget tests
// check it. Dark: the console's own dark palette.
const Colors& lightColors();
const Colors& darkColors();

}  // namespace Themes
