#pragma once

#include "linkwell_global.h"

#include <QByteArray>

// The binary number forms of the message stream. Strings are byte strings:
// one character is one byte, the character with code c is the byte c.
//
// - Two-byte form ("DByte"): low byte, then high byte; 0 to 65,280.
// - Four-byte form ("LByte"): four base-255 digits, least significant first,
//   value = d0 + 255*d1 + 65,025*d2 + 16,581,375*d3. A digit may itself be
//   255, so the form is not a strict numeral, but NumToLByte and LByteToNum
//   are exact inverses for 0 to 2,147,483,647.
//
// Failures are thrown as LinkwellError (InvalidArgument, Overflow). The class
// keeps no state.
class QZLINKWELL4_EXPORT clsFormulas
{
public:
    // Two characters, low byte first. A value below 0 or above 65,280 is
    // taken as 0 (never fails).
    QByteArray NumToDByte(qint32 lngNumber) const;

    // Code of the first character plus 256 times the code of the last one.
    // Throws InvalidArgument for an empty string.
    qint32 DByteToNum(const QByteArray& strDByte) const;

    // Four characters d0 d1 d2 d3. Throws Overflow for a negative number.
    QByteArray NumToLByte(qint32 lngNumber) const;

    // Reads the first four characters. Throws InvalidArgument when fewer than
    // four are given and Overflow when the value exceeds 2,147,483,647.
    qint32 LByteToNum(const QByteArray& strLByte) const;

    // The first intLength characters of strString, or strString padded with
    // characters of code 0 to intLength characters. Throws InvalidArgument
    // for a negative length.
    QByteArray BuildString(const QByteArray& strString, qint16 intLength) const;
};
