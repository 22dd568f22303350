#pragma once

// One handler for every list a console sends, by the code table of
// protocol/MessageCodes.h: a command answers with its reply fields (without
// the track id), a message may answer the sender alone through `direct`.
// Each is defined in the unit of its domain; World dispatches to them.

#include "SimState.h"

#include "protocol/MessageCodes.h"

namespace sim {

using CommandHandler = QVariantList(WorldState& w, Session& s, const QStringList& f);
using MessageHandler = void(WorldState& w, Session& s, const QStringList& f, QList<QVariantList>& direct);

namespace handle {
#define SIM_DECLARE_HANDLER(name, code, route, kind) kind##Handler name;
PROTOCOL_TO_SERVER_CODES(SIM_DECLARE_HANDLER)
#undef SIM_DECLARE_HANDLER
}  // namespace handle

}  // namespace sim
