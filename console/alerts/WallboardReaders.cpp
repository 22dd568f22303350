/*
 * Keeps the readers in order of arrival and a token bucket per peer address. request() first
 * charges the peer's bucket, then makes room if needed and adds the reader; beforeBlock() is asked
 * ahead of each block and counts strikes. Dropped readers leave the book here, but closing their
 * connections is the caller's part.
 */
#include "WallboardReaders.h"

#include <algorithm>

bool WallboardReaders::takeToken(const QString& peer, std::int64_t nowMs)
{
    auto it = m_buckets.find(peer);
    if (it == m_buckets.end()) {
        if (m_buckets.size() >= MaxPeersRemembered) {
            // Forget the peer heard from least recently; a forgotten peer
            // starts again with a full burst, which the cap on readers bounds.
            auto oldest = m_buckets.begin();
            for (auto b = m_buckets.begin(); b != m_buckets.end(); ++b) {
                if (b->lastMs < oldest->lastMs)
                    oldest = b;
            }
            m_buckets.erase(oldest);
        }
        it = m_buckets.insert(peer, Bucket{m_burst, nowMs});
    }
    Bucket& b = *it;
    // At the default rate 250 ms earn 250 / 500 = half a token, capped at the burst. An interval
    // of 0 or less refills the bucket at each request.
    if (nowMs > b.lastMs && m_every > 0)
        b.tokens = std::min(m_burst, b.tokens + double(nowMs - b.lastMs) / (m_every * 1000.0));
    else if (m_every <= 0)
        b.tokens = m_burst;
    // The time never moves back, so no period is credited twice.
    b.lastMs = std::max(b.lastMs, nowMs);
    if (b.tokens < 1)
        return false;
    b.tokens -= 1;
    return true;
}

WallboardReaders::Admission WallboardReaders::request(Id id, const QString& peer, std::int64_t nowMs)
{
    Admission result;
    // A known id is refused before a token is spent.
    if (contains(id) || !takeToken(peer, nowMs))
        return result;
    auto drop = [&](std::vector<Reader>::iterator it) {
        result.dropped.push_back(it->id);
        m_readers.erase(it);
    };
    if (countFrom(peer) >= MaxReadersPerPeer) {
        // The vector runs oldest first, so the first match is the peer's oldest reader.
        drop(std::find_if(m_readers.begin(), m_readers.end(), [&](const Reader& r) { return r.peer == peer; }));
    } else if (count() >= MaxReaders) {
        // The reader that stalls most (oldest first among equals) gives way;
        // with none stalling, the oldest of a peer that holds several places.
        auto worst = std::max_element(m_readers.begin(), m_readers.end(),
                                      [](const Reader& a, const Reader& b) { return a.strikes < b.strikes; });
        // max_element returns the first of equals, which is the oldest. Eight readers from eight
        // addresses without strikes leave nobody to replace.
        if (worst->strikes == 0) {
            worst = std::max_element(m_readers.begin(), m_readers.end(), [&](const Reader& a, const Reader& b) {
                return countFrom(a.peer) < countFrom(b.peer);
            });
            if (countFrom(worst->peer) < 2)
                return result;
        }
        drop(worst);
    }
    m_readers.push_back(Reader{id, peer, 0});
    result.accepted = true;
    return result;
}

bool WallboardReaders::beforeBlock(Id id, std::int64_t unsent)
{
    auto it = std::find_if(m_readers.begin(), m_readers.end(), [&](const Reader& r) { return r.id == id; });
    if (it == m_readers.end())
        return false;
    // One block with nothing waiting clears the count, so strikes at separate moments do not add
    // up.
    it->strikes = unsent > 0 ? it->strikes + 1 : 0;
    if (unsent > MaxUnsentBytes || it->strikes >= StallStrikes) {
        m_readers.erase(it);
        return false;
    }
    return true;
}

void WallboardReaders::remove(Id id)
{
    std::erase_if(m_readers, [&](const Reader& r) { return r.id == id; });
}

bool WallboardReaders::contains(Id id) const
{
    return std::any_of(m_readers.begin(), m_readers.end(), [&](const Reader& r) { return r.id == id; });
}

std::vector<WallboardReaders::Id> WallboardReaders::ids() const
{
    std::vector<Id> all;
    for (const Reader& r : m_readers)
        all.push_back(r.id);
    return all;
}

int WallboardReaders::countFrom(const QString& peer) const
{
    return int(std::count_if(m_readers.begin(), m_readers.end(), [&](const Reader& r) { return r.peer == peer; }));
}
