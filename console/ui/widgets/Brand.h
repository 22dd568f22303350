#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

// The Morvik edition's artwork: the icon of the about window, which is also
// the main window's and the system selection's, and the splash picture.
namespace Brand {

QIcon icon();
// The icon as a picture of `size` pixels.
QPixmap emblem(int size);
// The splash background for a window of that size.
QPixmap splashPicture(const QSize& size);

}  // namespace Brand
