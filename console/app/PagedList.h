#pragma once

#include "base/ErrorInfo.h"
#include "base/Texts.h"

#include <QStringList>

#include <algorithm>
#include <limits>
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
//
// The bounds keep a list that never ends from running the load for minutes:
// no more than `maxPages` pages (what a centre can hold), and no page whose
// reply is the one just taken (a server answering the same page again).
// Either throws RunawayList, naming the list, so that the failure is
// reported and the load tried again, never taken as a complete list.
struct PageLimits
{
    static constexpr qint64 RunawayList = 0x80040000LL + 2020;
    QString what;  // the list, as the error names it ("callbacks (187)")
    qint64 maxPages = std::numeric_limits<qint64>::max();
};

template <class Request, class Take>
void loadPages(qint32 first, qint32 last, const PageLimits& limits, Request&& request, Take&& take)
{
    QStringList previous;
    qint64 pages = 0;
    for (qint64 start = first; start <= last;) {
        if (++pages > limits.maxPages)
            throw ConsoleError(PageLimits::RunawayList, QStringLiteral("[frmControl][Form_Load]"),
                               text(3721).arg(limits.what).arg(limits.maxPages));
        QStringList reply = request(qint32(start));
        if (pages > 1 && !reply.isEmpty() && reply == previous)
            throw ConsoleError(PageLimits::RunawayList, QStringLiteral("[frmControl][Form_Load]"),
                               text(3722).arg(limits.what).arg(start));
        const std::optional<qint64> next = take(reply, qint32(start));
        if (!next)
            return;
        previous = std::move(reply);
        start = std::max<qint64>(*next, start + 1);
    }
}

template <class Request, class Take>
void loadPages(qint32 first, qint32 last, Request&& request, Take&& take)
{
    loadPages(first, last, PageLimits{}, std::forward<Request>(request), std::forward<Take>(take));
}
