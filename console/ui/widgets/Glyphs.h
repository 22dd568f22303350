#pragma once

#include <QIcon>

// The console's small pictures, drawn rather than loaded so that they stay
// sharp at every screen scale: the campaign buttons, the print button and
// the navigation bar's items (by the view they show).
namespace Glyphs {

enum class Button { Start, Pause, Stop, Print };
QIcon button(Button which);

// The picture of a view's navigation item (views 1 to 13).
QIcon view(int view);

// The program's own icon.
QIcon application();

}  // namespace Glyphs
