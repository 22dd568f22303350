#pragma once

#include "views/Themes.h"

#include <QColor>
#include <QPalette>

// The look of the whole program (View > Theme): the platform's own style and
// palette, or the Fusion style with Qt's standard light palette or the
// console's dark one. Applying a theme changes every open window at once.
namespace AppTheme {

// Applies a theme to the application. The platform's style and palette are
// remembered before the first change, so that System brings them back.
void apply(Themes::Theme theme);
// The theme applied last (System before any).
Themes::Theme current();

// The Qt palette of a theme's colours (active, inactive and disabled groups).
QPalette palette(const Themes::Colors& colors);
// The palette a theme gives: Qt's standard light palette, the dark one, or
// the platform's.
QPalette paletteOf(Themes::Theme theme);

// Colours between Qt and the console's 0x00BBGGRR form.
inline QColor toColor(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}
inline quint32 toBgr(const QColor& c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

// A text colour of the console's own drawn on `background` of the current
// palette: as it is on a light background, lightened until readable on a
// dark one.
QColor readableOn(const QColor& text, const QColor& background);

}  // namespace AppTheme
