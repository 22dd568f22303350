// The wallboard feed's input: what its clients do and what the server's
// figures hold. The first byte chooses.
//
// Even: a sequence of client events against the book of readers
// (WallboardReaders): connection requests from a few peers at advancing
// times, blocks with some bytes still waiting for a reader, readers that
// leave. Its bounds must hold after every event: at most MaxReaders readers
// and MaxReadersPerPeer from one peer, a bounded table of peers, a reader
// dropped is gone and one taken is there.
//
// Odd: the figures of a running campaign and one of its groups, taken from
// the input (counts, single-precision rates, durations, the revenue text),
// through the block in both number formats: every record keeps its 47
// fields and the block is never lost to a figure.
#include "alerts/Wallboard.h"
#include "alerts/WallboardReaders.h"
#include "base/Clock.h"
#include "model/clsACDGroups.h"
#include "model/clsProject.h"
#include "state/ConsoleState.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void check(bool ok, const char* what)
{
    if (!ok) {
        fprintf(stderr, "wallboard: %s\n", what);
        std::abort();
    }
}

struct Input
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool empty() const { return at >= size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    template <class T>
    T value()
    {
        T v{};
        unsigned char bytes[sizeof(T)] = {};
        for (size_t i = 0; i < sizeof(T); ++i)
            bytes[i] = byte();
        std::memcpy(&v, bytes, sizeof(T));
        return v;
    }
    QString text(int most)
    {
        const int n = std::min<int>(byte() % (most + 1), int(size - std::min(at, size)));
        QString t = QString::fromLatin1(reinterpret_cast<const char*>(data + at), n);
        at += size_t(n);
        // Records are lines: a name that holds a line break is the server's
        // to avoid (fields are not escaped), so none is given here.
        t.replace(u'\r', u' ').replace(u'\n', u' ');
        return t;
    }
};

// The peers' addresses, made once: the checks after each event ask for
// six of them, which cost most of the time when made afresh.
const QStringList& peerNames()
{
    static const QStringList names = [] {
        QStringList all;
        for (int i = 0; i < 200; ++i)
            all << QStringLiteral("10.0.0.%1").arg(i);
        return all;
    }();
    return names;
}

void readers(Input& in)
{
    const QStringList& peers = peerNames();
    WallboardReaders book;
    WallboardReaders::Id next = 1;
    std::int64_t now = 0;
    for (int events = 0; !in.empty() && events < 2000; ++events) {
        const uint8_t op = in.byte();
        const auto ids = book.ids();
        switch (op % 4) {
        case 0:
        case 1: {
            now += in.byte() * 7;
            const QString& peer = peers[in.byte() % (op & 4 ? 200 : 6)];
            const WallboardReaders::Id id = next++;
            const auto admission = book.request(id, peer, now);
            check(admission.accepted == book.contains(id), "a reader taken is not in the book");
            for (auto gone : admission.dropped)
                check(!book.contains(gone) && gone != id, "a dropped reader is still there");
            break;
        }
        case 2:
            if (!ids.empty()) {
                const auto id = ids[in.byte() % ids.size()];
                const std::int64_t unsent = in.byte() & 1 ? std::int64_t(in.value<std::uint32_t>()) : 0;
                if (!book.beforeBlock(id, unsent))
                    check(!book.contains(id), "a stalled reader is still there");
            }
            break;
        case 3:
            if (!ids.empty())
                book.remove(ids[in.byte() % ids.size()]);
            break;
        }
        check(book.count() <= WallboardReaders::MaxReaders, "more readers than places");
        check(book.peersRemembered() <= WallboardReaders::MaxPeersRemembered, "too many peers remembered");
        for (int p = 0; p < 6; ++p)
            check(book.countFrom(peers[p]) <= WallboardReaders::MaxReadersPerPeer,
                  "more readers from one peer than it may have");
    }
}

// The model refuses some figures (a count past its field's width); those
// stay as they were, as the updaters leave them.
template <class F>
void settle(F&& set)
{
    try {
        set();
    } catch (const std::exception&) {
    }
}

void figures(Input& in)
{
    static Clock clock;
    static std::unique_ptr<ConsoleState> state = [] {
        clock.setFixedLocalNow(QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0)));
        return std::make_unique<ConsoleState>(clock);
    }();
    while (state->mobjProjects.Count() > 0)
        state->mobjProjects.Remove(QString::number(state->mobjProjects.At(0)->ProjectID()));
    auto p = std::make_unique<clsProject>();
    settle([&] { p->setProjectID(in.value<qint32>()); });
    settle([&] { p->setProjectName(in.text(12)); });
    settle([&] { p->setState(4 + in.byte() % 3); });
    settle([&] { p->setOutbounds(in.value<qint32>()); });
    settle([&] { p->setOPM(in.value<float>()); });
    settle([&] { p->setConnects(in.value<qint32>()); });
    settle([&] { p->setDrops(in.value<qint32>()); });
    settle([&] { p->setManHours(in.value<float>()); });
    settle([&] { p->setSuccesses(in.value<qint32>()); });
    settle([&] { p->setContacts(in.value<qint32>()); });
    settle([&] { p->setIPM(in.value<float>()); });
    settle([&] { p->setInQueue(in.value<qint32>()); });
    settle([&] { p->setInLinkQueue(in.value<qint32>()); });
    settle([&] { p->setAvgQueue(in.value<qint32>()); });
    settle([&] { p->setMaxQueue(in.value<qint32>()); });
    settle([&] { p->setRevenue(in.text(24)); });
    settle([&] { p->setAvgTalk(in.value<qint32>()); });
    settle([&] { p->setASA(in.value<qint32>()); });
    settle([&] { p->setDelayed(in.value<qint32>()); });
    settle([&] { p->setOffered(in.value<qint32>()); });
    settle([&] { p->setAnswered(in.value<qint32>()); });
    auto g = std::make_unique<clsACDGroup>();
    settle([&] { g->setACDGroupID(-std::abs(in.value<qint16>()) - 1); });
    settle([&] { g->setName(in.text(8)); });
    settle([&] { g->setOffered(in.value<qint32>()); });
    settle([&] { g->setAllQueueTime(in.value<qint32>()); });
    settle([&] { g->setMaxTimeInQueue(in.value<qint32>()); });
    settle([&] { g->setTransferred(in.value<qint32>()); });
    settle([&] { g->setOverServiceTime(in.value<qint32>()); });
    p->ACDGroups().Add(std::move(g));
    state->mobjProjects.Add(std::move(p));

    Wallboard board(*state);
    for (bool formatted : {false, true}) {
        state->settings.formatWbData = formatted;
        state->settings.wallboardOutput = 2;
        const QString block = board.BuildBlock();
        const QStringList lines = block.split(QStringLiteral("\r\n"));
        // The group record is left out when its ID is the campaign's own.
        const qsizetype expected = state->mobjProjects.At(0)->ACDGroups().Count() == 1
                && state->mobjProjects.At(0)->ACDGroups().begin()->ACDGroupID() != state->mobjProjects.At(0)->ProjectID()
            ? 4
            : 3;
        check(lines.size() == expected && lines.last().isEmpty(), "a block without its header, record and group record");
        check(lines[0] + QStringLiteral("\r\n") == Wallboard::Header(), "a block without its header");
        for (int i = 1; i < expected - 1; ++i) {
            // A name may carry commas of its own (fields are not escaped): count from the end.
            check(lines[i].count(u',') >= 46, "a record with fewer than 47 fields");
        }
    }
    state->logs.lstErrors()->clear();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Input in{data + 1, size - 1};
    if (data[0] % 2 == 0)
        readers(in);
    else
        figures(in);
    return 0;
}
