// The receive path and the send path of the messaging control.
//
// Receive: a large stream of realistic server frames (messages of 5 to 40
// fields, a few replies) cut into 1,460-byte reads, decoded
// - by the library's decoder (frames out of the buffer, fields seen in place),
//   and the same giving every field as text (the string-list form), and
// - by the control's whole decoding pass raising IncomingMessageFields, and
//   the same raising IncomingMessage with a string list, and
// - by the simplest loop over the raw buffer that finds the same frames and
//   fields without building anything (the practical limit).
// The run ends with the ratios between them.
//
// Send: frames built per second, and messages sent through a connected
// socket per second.
#include "FrameBuilder.h"
#include "FrameDecoder.h"
#include "PipeText.h"
#include "qzlLinkwell.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstring>
#include <unistd.h>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr qsizetype ReadSize = 1460;
constexpr int FrameCount = 20000;

struct Stream {
    QByteArray bytes;
    qint64 frames = 0;
    qint64 fields = 0;
};

QByteArray fieldText(QRandomGenerator& rng, int column)
{
    static const char* const names[] = {"Sales", "Renewals East", "Collections 2", "Morning Shift", "Survey-B"};
    switch ((column + rng.bounded(4)) % 6) {
    case 0:
        return QByteArray::number(rng.bounded(100000));
    case 1:
        return QByteArray(names[rng.bounded(5)]);
    case 2:
        return QByteArray::number(rng.bounded(24)) + ":" + QByteArray::number(10 + rng.bounded(50)) + ":"
               + QByteArray::number(10 + rng.bounded(50));
    case 3:
        return QByteArray::number(rng.bounded(1000) / 7.0, 'f', 2);
    case 4:
        return QByteArray();
    default:
        return QByteArray::number(rng.bounded(-5, 5));
    }
}

// Mostly messages (campaign, agent, line and call events), every 40th frame
// a reply.
Stream makeStream(bool withReplies)
{
    QRandomGenerator rng(20240601);
    Stream s;
    for (int i = 0; i < FrameCount; ++i) {
        const bool reply = withReplies && i % 40 == 39;
        const int fieldCount = 5 + int(rng.bounded(36));
        QByteArray body;
        int code = 11 + int(rng.bounded(150));
        if (code == 22)  // the node number arrives once per connection, not in the flow
            code = 23;
        body += QByteArray::number(reply ? 1 + i % 63999 : code) + "|";
        for (int f = 1; f < fieldCount; ++f)
            body += fieldText(rng, f) + "|";
        s.bytes += Linkwell::BuildServerFrame(reply ? Linkwell::FrameReply : Linkwell::FrameMessage,
                                              QByteArrayView(body));
        s.frames += 1;
        s.fields += fieldCount;
    }
    return s;
}

const Stream& mixedStream()
{
    static const Stream s = makeStream(true);
    return s;
}

const Stream& messageStream()
{
    static const Stream s = makeStream(false);
    return s;
}

void setCounters(benchmark::State& state, const Stream& s)
{
    state.SetBytesProcessed(state.iterations() * s.bytes.size());
    state.SetItemsProcessed(state.iterations() * s.frames);
    state.counters["fields/s"] =
        benchmark::Counter(double(s.fields), benchmark::Counter::kIsIterationInvariantRate);
}

// The practical limit: frames and fields found in place in the contiguous
// stream, nothing built.
void BM_RawLoopLimit(benchmark::State& state)
{
    const Stream& s = mixedStream();
    std::vector<std::pair<const char*, qsizetype>> fields;
    fields.reserve(64);
    for (auto _ : state) {
        qint64 found = 0;
        const char* p = s.bytes.constData();
        const char* const end = p + s.bytes.size();
        while (end - p > 2) {
            const qsizetype length = qsizetype(uchar(p[0])) + 256 * qsizetype(uchar(p[1]));
            if (end - p < length + 2)
                break;
            const char* body = p + 3;
            const char* const frameEnd = p + 2 + length;
            fields.clear();
            while (const char* bar = static_cast<const char*>(std::memchr(body, '|', size_t(frameEnd - body)))) {
                fields.emplace_back(body, bar - body);
                body = bar + 1;
            }
            found += qint64(fields.size());
            benchmark::DoNotOptimize(fields.data());
            p = frameEnd;
        }
        benchmark::DoNotOptimize(found);
    }
    setCounters(state, s);
}

// The library's decoder: buffer, frames, fields seen in place, message 22
// and track ids read, exactly as the control's pass uses it.
void BM_FrameDecoder(benchmark::State& state)
{
    const Stream& s = mixedStream();
    for (auto _ : state) {
        Linkwell::FrameDecoder decoder;
        qint64 fields = 0;
        Linkwell::FrameView raw;
        Linkwell::IncomingFrameView frame;
        for (qsizetype at = 0; at < s.bytes.size(); at += ReadSize) {
            decoder.append(QByteArrayView(s.bytes).sliced(at, std::min(ReadSize, s.bytes.size() - at)));
            while (decoder.takeFrame(raw)) {
                Linkwell::interpretFrame(raw, frame);
                fields += frame.fields.size();
                benchmark::DoNotOptimize(frame.fields.data());
            }
        }
        benchmark::DoNotOptimize(fields);
    }
    setCounters(state, s);
}

// The same, every field given as text (the string-list form).
void BM_FrameDecoderStrings(benchmark::State& state)
{
    const Stream& s = mixedStream();
    for (auto _ : state) {
        Linkwell::FrameDecoder decoder;
        qint64 fields = 0;
        Linkwell::FrameView raw;
        for (qsizetype at = 0; at < s.bytes.size(); at += ReadSize) {
            decoder.append(QByteArrayView(s.bytes).sliced(at, std::min(ReadSize, s.bytes.size() - at)));
            while (decoder.takeFrame(raw))
                fields += Linkwell::interpretFrame(raw).fields.size();
        }
        benchmark::DoNotOptimize(fields);
    }
    setCounters(state, s);
}

std::vector<QByteArray> reads(const Stream& s)
{
    std::vector<QByteArray> out;
    for (qsizetype at = 0; at < s.bytes.size(); at += ReadSize)
        out.push_back(s.bytes.mid(at, ReadSize));
    return out;
}

// The control's data arrival and decoding pass, raising IncomingMessageFields
// to a handler that reads the message code (messages only: no command waits
// here).
void BM_ControlPass(benchmark::State& state)
{
    const Stream& s = messageStream();
    const std::vector<QByteArray> chunks = reads(s);
    for (auto _ : state) {
        qzlLinkwell control;
        control.setNotifyTrans(true);
        qint64 codes = 0;
        QObject::connect(&control, &qzlLinkwell::IncomingMessageFields,
                         [&codes](const Linkwell::PipeFieldViews& m) { codes += m.front().size(); });
        for (const QByteArray& r : chunks)
            control.ProcessReceivedData(r);
        benchmark::DoNotOptimize(codes);
    }
    setCounters(state, s);
}

// The same raising IncomingMessage with the fields as a string list.
void BM_ControlPassStrings(benchmark::State& state)
{
    const Stream& s = messageStream();
    const std::vector<QByteArray> chunks = reads(s);
    for (auto _ : state) {
        qzlLinkwell control;
        control.setNotifyTrans(true);
        qint64 codes = 0;
        QObject::connect(&control, &qzlLinkwell::IncomingMessage,
                         [&codes](const QStringList& m) { codes += m.front().size(); });
        for (const QByteArray& r : chunks)
            control.ProcessReceivedData(r);
        benchmark::DoNotOptimize(codes);
    }
    setCounters(state, s);
}

// ------------------------------------------------------------------ sending

QVariantList sampleCommand(int i)
{
    return {145, i, QStringLiteral("Renewals East"), 3, true, QString(), 17.5, i * 7, QStringLiteral("%7C"), false};
}

void BM_BuildCommandFrames(benchmark::State& state)
{
    const QVariantList list = sampleCommand(42);
    qint32 track = 0;
    for (auto _ : state) {
        track = Linkwell::nextTrackId(track);
        benchmark::DoNotOptimize(Linkwell::BuildCommandFrame(3, 15, track, list));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_BuildMessageFrames(benchmark::State& state)
{
    const QVariantList list = sampleCommand(42);
    for (auto _ : state)
        benchmark::DoNotOptimize(Linkwell::BuildListFrame(3, Linkwell::FrameMessage, list));
    state.SetItemsProcessed(state.iterations());
}

// SendMessage through a connected socket, each call waiting until the socket
// has taken its frame; the server side reads and discards.
void BM_SendMessageOverLoopback(benchmark::State& state)
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    QTcpSocket* peer = nullptr;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        peer = server.nextPendingConnection();
        QObject::connect(peer, &QTcpSocket::readyRead, [&] { peer->readAll(); });
    });
    qzlLinkwell control;
    control.setServer(QStringLiteral("127.0.0.1"));
    control.setPort(server.serverPort());
    if (control.ConnectToServer() != qzlLinkwell::ConnectOk) {
        state.SkipWithError("could not connect");
        return;
    }
    const QVariantList list = sampleCommand(7);
    for (auto _ : state)
        control.SendMessage(nstControl, list);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_RawLoopLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameDecoder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameDecoderStrings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControlPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControlPassStrings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildCommandFrames);
BENCHMARK(BM_BuildMessageFrames);
BENCHMARK(BM_SendMessageOverLoopback)->Unit(benchmark::kMicrosecond);

// Keeps the CPU time per iteration of each benchmark to print the ratios (CPU
// time, because other processes share the machine).
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                m_seconds[r.run_name.function_name] =
                    r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }

    using ConsoleReporter::ConsoleReporter;

    void printRatios() const
    {
        const auto limit = m_seconds.find("BM_RawLoopLimit");
        if (limit == m_seconds.end())
            return;
        const Stream& s = mixedStream();
        std::printf("\nStream: %lld frames, %lld fields, %lld bytes, reads of %lld bytes\n",
                    static_cast<long long>(s.frames), static_cast<long long>(s.fields),
                    static_cast<long long>(s.bytes.size()), static_cast<long long>(ReadSize));
        for (const char* name : {"BM_FrameDecoder", "BM_FrameDecoderStrings", "BM_ControlPass", "BM_ControlPassStrings"}) {
            const auto it = m_seconds.find(name);
            if (it == m_seconds.end())
                continue;
            std::printf("%-22s %8.1f MB/s  %9.0f frames/s  = %.3f of the raw-loop limit (limit is %.1fx faster)\n",
                        name, double(s.bytes.size()) / it->second / 1e6, double(s.frames) / it->second,
                        limit->second / it->second, it->second / limit->second);
        }
        std::printf("%-22s %8.1f MB/s  %9.0f frames/s\n", "BM_RawLoopLimit",
                    double(s.bytes.size()) / limit->second / 1e6, double(s.frames) / limit->second);
    }

private:
    std::map<std::string, double> m_seconds;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                 : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
