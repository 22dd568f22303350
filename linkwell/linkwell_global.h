#pragma once

#include <QtCore/qglobal.h>

// Symbol visibility of the QZLinkwell4 library. The library itself is built
// with QZLINKWELL4_BUILD (exports); programs that compile the sources in
// directly (the fuzz targets) define QZLINKWELL4_STATIC; everyone else
// imports.
#if defined(QZLINKWELL4_STATIC)
#  define QZLINKWELL4_EXPORT
#elif defined(QZLINKWELL4_BUILD)
#  define QZLINKWELL4_EXPORT Q_DECL_EXPORT
#else
#  define QZLINKWELL4_EXPORT Q_DECL_IMPORT
#endif
