#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

// Who the wallboard feed serves, without sockets: which connection requests
// are taken, which readers are fed, and which are dropped as stalled. The
// feed itself (Wallboard) owns the sockets and asks this book at every
// connection request and every block.
//
// A reader cannot be told from a client that connects and never reads until
// the client's buffers are full, which takes minutes of small blocks; so
// one such client must not hold the feed. The rules:
// - every reader that is taken is fed, up to MaxReaders at once and
//   MaxReadersPerPeer from one address (a newer connection from a full
//   address replaces its oldest one: a board that reconnects is not locked
//   out by its own dead connection);
// - a peer's requests are rate-limited: a burst of AcceptBurst, then one
//   every AcceptEverySeconds; requests above that are closed at once;
// - a reader whose unsent data pass MaxUnsentBytes, or that has had data
//   waiting to leave at StallStrikes blocks in a row (the system's send
//   buffer full, so it has not read what it was sent), is dropped;
// - with every place taken, a new request takes the place of a stalling
//   reader (one with a strike), else of the oldest reader of a peer that
//   holds several places, else it is turned away. Clients on more
//   addresses than there are places can still crowd the board out; they
//   cost the console no more than these bounds.
class WallboardReaders
{
public:
    static constexpr int MaxReaders = 8;
    static constexpr int MaxReadersPerPeer = 2;
    static constexpr double AcceptBurst = 10;
    static constexpr double AcceptEverySeconds = 0.5;
    static constexpr int StallStrikes = 2;
    static constexpr std::int64_t MaxUnsentBytes = 256 * 1024;
    // The peers remembered for the rate limit; the least recent is forgotten first.
    static constexpr int MaxPeersRemembered = 256;

    using Id = std::uint64_t;

    struct Admission
    {
        bool accepted = false;
        // Readers to close (already removed from the book).
        std::vector<Id> dropped;
    };

    // A connection request from `peer` at `nowMs` (a monotonic clock).
    // When accepted, the reader is in the book under `id`.
    Admission request(Id id, const QString& peer, std::int64_t nowMs);

    // Before a block goes to reader `id`: `unsent` bytes are still waiting
    // to leave the console for it. False: the reader has stalled and is
    // removed; close it and send it nothing.
    bool beforeBlock(Id id, std::int64_t unsent);

    // The reader left or was closed.
    void remove(Id id);

    int count() const { return int(m_readers.size()); }
    bool contains(Id id) const;
    std::vector<Id> ids() const;
    int countFrom(const QString& peer) const;
    int peersRemembered() const { return int(m_buckets.size()); }

    // Tests on one address may lift the rate limit.
    void setAcceptRate(double burst, double everySeconds)
    {
        m_burst = burst;
        m_every = everySeconds;
    }

private:
    struct Reader
    {
        Id id;
        QString peer;
        int strikes = 0;
    };
    struct Bucket
    {
        double tokens = 0;
        std::int64_t lastMs = 0;
    };

    bool takeToken(const QString& peer, std::int64_t nowMs);

    std::vector<Reader> m_readers;  // oldest first
    QHash<QString, Bucket> m_buckets;
    double m_burst = AcceptBurst;
    double m_every = AcceptEverySeconds;
};
