/*
 * Subscribes to a control's signals on construction and turns each one into a text line, so that a
 * test can check the order of different signals against a single list. Payloads go into separate
 * lists in the same handlers, which keeps them in step with their lines.
 */
#pragma once

// Records every signal of a control as one line, in the order raised:
// "Begin", "End", "Message 29,1001", "Command ...", "Data <n bytes>",
// "Disconnected", "DecodeError <number>".
#include "qzlLinkwell.h"

#include <QStringList>

struct EventLog {
    QStringList lines;
    QList<QStringList> messages;
    QList<QStringList> commands;
    QList<QByteArray> reads;
    QList<qint64> errorNumbers;
    QStringList errorSources;

    // The handlers capture this log's address and are tied to the control's lifetime only. The log
    // must therefore stay in place, uncopied, for as long as the control can still raise signals.
    explicit EventLog(qzlLinkwell& c)
    {
        QObject::connect(&c, &qzlLinkwell::BeginTrans, [this] { lines << QStringLiteral("Begin"); });
        QObject::connect(&c, &qzlLinkwell::EndTrans, [this] { lines << QStringLiteral("End"); });
        QObject::connect(&c, &qzlLinkwell::IncomingMessage, [this](const QStringList& m) {
            messages << m;
            lines << QStringLiteral("Message ") + m.join(QLatin1Char(','));
        });
        QObject::connect(&c, &qzlLinkwell::IncomingCommand, [this](const QStringList& m) {
            commands << m;
            lines << QStringLiteral("Command ") + m.join(QLatin1Char(','));
        });
        QObject::connect(&c, &qzlLinkwell::DataArrival, [this](const QByteArray& d) {
            reads << d;
            lines << QStringLiteral("Data %1").arg(d.size());
        });
        QObject::connect(&c, &qzlLinkwell::Disconnected, [this] { lines << QStringLiteral("Disconnected"); });
        QObject::connect(&c, &qzlLinkwell::DecodeError,
                         [this](qint64 number, const QString& source, const QString&) {
                             errorNumbers << number;
                             errorSources << source;
                             lines << QStringLiteral("DecodeError %1").arg(number);
                         });
    }

    // The lines without the raw-data ones.
    QStringList events() const
    {
        // How many reads there are, and how large, depends on how TCP splits the stream, so exact
        // comparisons need a list without them.
        QStringList out;
        for (const QString& l : lines)
            if (!l.startsWith(QLatin1String("Data ")))
                out << l;
        return out;
    }
};
