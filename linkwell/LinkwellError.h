#pragma once

#include "linkwell_global.h"

#include <QByteArray>
#include <QString>

#include <exception>

// A failure of the messaging library: a number, the place it was raised
// ("[qzlLinkwell3][SendCommand]") and a description. Every operation of the
// library that can fail throws this type; the control's decoding pass, which
// runs inside a socket notification, reports it through its DecodeError signal
// instead.
struct QZLINKWELL4_EXPORT LinkwellError : std::exception {
    // The control's own failures (0x80040000 + 2001, + 2002).
    static constexpr qint64 DataTimedOut = 0x800407D1;                // "Data Timed Out."
    static constexpr qint64 PreviousCommandNotReturned = 0x800407D2;  // "Previous Command Has Not Returned."
    // A frame whose length field would exceed 65,280 (the range of the
    // two-byte form): refused instead of being sent with a wrong length.
    static constexpr qint64 FrameTooLong = 0x800407D3;
    // The connection ended while a send waited for the socket to take the frame.
    static constexpr qint64 ConnectionLost = 0x800407D4;
    // A host event handler failed with something other than a LinkwellError.
    static constexpr qint64 HandlerFailed = 0x80004005;

    // General failures, numbered as the host's runtime numbers them.
    static constexpr qint64 InvalidArgument = 5;   // missing characters, unknown key, bad length
    static constexpr qint64 Overflow = 6;          // a value outside the 32-bit range of a form
    static constexpr qint64 SubscriptOutOfRange = 9;  // a field that is not there
    static constexpr qint64 TypeMismatch = 13;     // a field that should be a number and is not

    // Socket failures, numbered as the socket layer numbers them.
    static constexpr qint64 SocketBadState = 40006;   // sending on a socket that is not connected
    static constexpr qint64 SocketInvalidOp = 40020;  // operation not allowed in the socket's state

    LinkwellError(qint64 number, QString source, QString description);
    ~LinkwellError() override;

    LinkwellError(const LinkwellError&) = default;
    LinkwellError& operator=(const LinkwellError&) = default;

    // The same failure raised again from another place: number and
    // description unchanged, source replaced.
    LinkwellError withSource(const QString& newSource) const;

    // "<source> <number>::<description>", for logs and test output.
    const char* what() const noexcept override;

    qint64 number = 0;
    QString source;
    QString description;

private:
    QByteArray m_what;
};
