#pragma once

#include "WallboardSnapshot.h"

#include <QByteArray>
#include <QString>

// The web wallboard's page: one self-contained HTML document (its style and
// script inline, nothing from a file or another host) for a big screen, with
// the campaigns of the snapshot already in it and a script that follows the
// event stream (/events), shows "not live" when the console is not live or
// the stream is lost, and reconnects by itself. Texts in the console's
// language; every text of the figures is escaped.
namespace WallboardPage {

enum class Theme { Auto, Light, Dark };  // Auto follows the screen's preference

QByteArray html(const WallboardSnapshot& snapshot, Theme theme);
// The Content-Security-Policy of every answer: nothing but the page's own
// style and script (by their hashes) and its own origin for the stream.
const QByteArray& contentSecurityPolicy();
// The time of the figures as the page shows it.
QString timeText(const WallboardSnapshot& snapshot);

}  // namespace WallboardPage
