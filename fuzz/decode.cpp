// Arbitrary byte streams from a server, cut into reads at arbitrary points,
// through the receive buffer and the control's decoding pass.
//
// Input: byte 0 holds options, bytes 1-4 seed the read boundaries, the rest
// is the stream. Besides "never crash", it checks that
// - every byte is accounted for: the frames taken plus what stays buffered
//   are exactly the stream;
// - cutting the stream into reads changes nothing: the same frames, the same
//   failures, in the same order, as one read of the whole stream;
// - the control raises every message and command the stream holds, reports
//   every frame it cannot act on, and leaves exactly the incomplete tail in
//   its buffer.
#include "FrameBuilder.h"
#include "FrameDecoder.h"
#include "LinkwellError.h"
#include "qzlLinkwell.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

struct Outcome {
    QList<Linkwell::RawFrame> frames;
    QList<qint64> failures;  // 0 where the frame was read, else the error
    qsizetype taken = 0;     // bytes of whole frames (L + 2 each)
    QByteArray rest;
};

bool sameFrame(const Linkwell::RawFrame& a, const Linkwell::RawFrame& b)
{
    return a.route == b.route && a.type == b.type && a.body == b.body;
}

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

Outcome decode(Linkwell::FrameDecoder::Form form, const QByteArray& stream, const std::vector<qsizetype>& cuts)
{
    Linkwell::FrameDecoder decoder(form);
    Outcome out;
    qsizetype from = 0;
    auto takeAll = [&] {
        for (;;) {
            Linkwell::RawFrame f;
            const qsizetype before = decoder.bufferedSize();
            try {
                if (!decoder.takeFrame(f))
                    return;
                qint64 failure = 0;
                if (form == Linkwell::FrameDecoder::Form::FromServer) {
                    try {
                        Linkwell::interpretFrame(f);
                    } catch (const LinkwellError& e) {
                        failure = e.number;
                    }
                }
                out.frames.append(f);
                out.failures.append(failure);
            } catch (const LinkwellError& e) {
                out.frames.append(Linkwell::RawFrame{});
                out.failures.append(e.number);
            }
            const qsizetype used = before - decoder.bufferedSize();
            check(used >= 2);  // a frame is at least its length field
            out.taken += used;
        }
    };
    for (qsizetype cut : cuts) {
        decoder.append(QByteArrayView(stream).sliced(from, cut - from));
        from = cut;
        takeAll();
    }
    decoder.append(QByteArrayView(stream).sliced(from));
    takeAll();
    out.rest = decoder.bufferedData();
    check(out.taken + out.rest.size() == stream.size());
    check(stream.endsWith(out.rest));
    return out;
}

void compare(const Outcome& a, const Outcome& b)
{
    check(a.frames.size() == b.frames.size());
    for (qsizetype i = 0; i < a.frames.size(); ++i) {
        check(sameFrame(a.frames[i], b.frames[i]));
        check(a.failures[i] == b.failures[i]);
    }
    check(a.rest == b.rest);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    const uint8_t options = data[0];
    uint32_t seed = uint32_t(data[1]) | uint32_t(data[2]) << 8 | uint32_t(data[3]) << 16 | uint32_t(data[4]) << 24;
    const QByteArray stream(reinterpret_cast<const char*>(data + 5), qsizetype(size - 5));

    // Read boundaries from the seed: from one byte per read to a few reads.
    std::vector<qsizetype> cuts;
    const qsizetype step = 1 + qsizetype(options >> 4) * (options & 0x08 ? 64 : 1);
    for (qsizetype at = 0; at < stream.size();) {
        seed = seed * 1664525u + 1013904223u;
        at += 1 + qsizetype(seed % uint32_t(step));
        if (at < stream.size())
            cuts.push_back(at);
    }

    using Form = Linkwell::FrameDecoder::Form;
    const Outcome whole = decode(Form::FromServer, stream, {});
    compare(whole, decode(Form::FromServer, stream, cuts));
    compare(decode(Form::FromConsole, stream, {}), decode(Form::FromConsole, stream, cuts));

    // The control: no command waits, so every reply is a frame it cannot act on.
    qsizetype messages = 0, commands = 0, failures = 0;
    for (qsizetype i = 0; i < whole.frames.size(); ++i) {
        if (whole.failures[i] != 0 || whole.frames[i].type == Linkwell::FrameReply)
            ++failures;
        else if (whole.frames[i].type == Linkwell::FrameMessage)
            ++messages;
        else if (whole.frames[i].type == Linkwell::FrameCommand)
            ++commands;
    }

    auto control = std::make_unique<qzlLinkwell>();
    control->setNotifyTrans(options & 0x01);
    qsizetype seenMessages = 0, seenCommands = 0, seenFailures = 0, begins = 0, ends = 0;
    QObject::connect(control.get(), &qzlLinkwell::IncomingMessage, [&](const QStringList& m) {
        ++seenMessages;
        check(!m.isEmpty());
    });
    QObject::connect(control.get(), &qzlLinkwell::IncomingCommand, [&](const QStringList&) { ++seenCommands; });
    QObject::connect(control.get(), &qzlLinkwell::DecodeError,
                     [&](qint64, const QString&, const QString&) { ++seenFailures; });
    QObject::connect(control.get(), &qzlLinkwell::BeginTrans, [&] { ++begins; });
    QObject::connect(control.get(), &qzlLinkwell::EndTrans, [&] { ++ends; });

    qsizetype from = 0;
    for (qsizetype cut : cuts) {
        control->ProcessReceivedData(stream.mid(from, cut - from));
        from = cut;
    }
    control->ProcessReceivedData(stream.mid(from));
    // The passes queued behind failures.
    for (qsizetype round = 0; round <= whole.frames.size(); ++round) {
        Linkwell::FrameDecoder pending;
        pending.append(control->receiveBuffer());
        if (!pending.hasWholeFrame())
            break;
        QCoreApplication::processEvents();
    }

    check(seenMessages == messages);
    check(seenCommands == commands);
    check(seenFailures == failures);
    check(control->receiveBuffer() == whole.rest);
    check(begins == ends);
    check((options & 0x01) || begins == 0);
    return 0;
}
