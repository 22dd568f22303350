#pragma once

#include <QStringList>

#include <algorithm>
#include <optional>

// Reads a list the server hands out page by page, the one loop of every
// paged request of the initial load (campaigns, history, callbacks, CRC
// records).
//
// request(start) sends the command for the page at that start index and
// returns its reply; take(reply, start) applies the reply and returns where
// the next page starts, or nothing when the list is complete. The loop asks
// no page beyond `last`. A next start at or before the page just asked is
// taken as the index after it, so a server that names an index behind the
// list cannot keep the loop going. A failing request or take ends the loop
// with its failure.
template <class Request, class Take>
void loadPages(qint32 first, qint32 last, Request&& request, Take&& take)
{
    for (qint64 start = first; start <= last;) {
        const QStringList reply = request(qint32(start));
        const std::optional<qint64> next = take(reply, qint32(start));
        if (!next)
            return;
        start = std::max<qint64>(*next, start + 1);
    }
}
