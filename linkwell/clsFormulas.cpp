/*
 * Converts numbers to and from the byte strings of the message stream and brings strings to a
 * fixed length. The two-byte form counts in base 256 and the four-byte form in base 255, so bytes
 * written by one cannot be read by the other. Writers differ on bad input too: NumToDByte falls
 * back to 0, while NumToLByte throws. Readers go through quint8, because a plain char above 127
 * may be negative.
 */
#include "clsFormulas.h"

#include "LinkwellError.h"

#include <limits>

namespace {

constexpr qint32 DByteMax = 65280;  // 255 * 256
constexpr qint64 Base1 = 255;
constexpr qint64 Base2 = 65025;     // 255^2
constexpr qint64 Base3 = 16581375;  // 255^3

QString source(const char* procedure)
{
    return QStringLiteral("[clsFormulas][%1]").arg(QLatin1String(procedure));
}

}  // namespace

QByteArray clsFormulas::NumToDByte(qint32 lngNumber) const
{
    if (lngNumber < 0 || lngNumber > DByteMax)
        lngNumber = 0;
    QByteArray out(2, Qt::Uninitialized);
    // 1000 becomes the bytes 232 and 3 (3 * 256 + 232); the largest value, 65,280, becomes 0 and
    // 255.
    out[0] = char(lngNumber % 256);
    out[1] = char(lngNumber / 256);
    return out;
}

qint32 clsFormulas::DByteToNum(const QByteArray& strDByte) const
{
    if (strDByte.isEmpty())
        throw LinkwellError(LinkwellError::InvalidArgument, source("DByteToNum"),
                            QStringLiteral("A two-byte number needs at least one character; the string is empty."));
    // First and last byte count, whatever lies between. A single byte serves as both, so one byte
    // of code 1 reads as 257.
    return qint32(quint8(strDByte.front())) + 256 * qint32(quint8(strDByte.back()));
}

QByteArray clsFormulas::NumToLByte(qint32 lngNumber) const
{
    if (lngNumber < 0)
        throw LinkwellError(LinkwellError::Overflow, source("NumToLByte"),
                            QStringLiteral("Overflow: %1 is negative; the four-byte form holds 0 to 2147483647.")
                                .arg(lngNumber));
    const qint64 n = lngNumber;
    qint64 d0 = 0, d1 = 0, d2 = 0, d3 = 0;
    // The comparisons are strict, so an exact power of 255 stays in the lower digit as 255: 65,025
    // is written 0, 255, 0, 0 and 16,581,375 is written 0, 0, 255, 0. Using >= would still decode
    // to the same number but change the bytes sent. In the last branch 255 is likewise a single
    // digit, while 256 becomes 1, 1.
    if (n > Base3) {
        d3 = n / Base3;
        qint64 r = n % Base3;
        d2 = r / Base2;
        r %= Base2;
        d1 = r / Base1;
        d0 = r % Base1;
    } else if (n > Base2) {
        d2 = n / Base2;
        const qint64 r = n % Base2;
        d1 = r / Base1;
        d0 = r % Base1;
    } else if (n >= 256) {
        d1 = n / Base1;
        d0 = n % Base1;
    } else {
        d0 = n;
    }
    QByteArray out(4, Qt::Uninitialized);
    out[0] = char(d0);
    out[1] = char(d1);
    out[2] = char(d2);
    out[3] = char(d3);
    return out;
}

qint32 clsFormulas::LByteToNum(const QByteArray& strLByte) const
{
    if (strLByte.size() < 4)
        throw LinkwellError(LinkwellError::InvalidArgument, source("LByteToNum"),
                            QStringLiteral("A four-byte number needs four characters; the string has %1.")
                                .arg(strLByte.size()));
    // Summed in 64 bits, because four bytes of 255 make 4,244,897,280, which a qint32 cannot hold;
    // the range is checked before narrowing.
    const qint64 value = qint64(quint8(strLByte[0])) + Base1 * quint8(strLByte[1])
                         + Base2 * quint8(strLByte[2]) + Base3 * quint8(strLByte[3]);
    if (value > std::numeric_limits<qint32>::max())
        throw LinkwellError(LinkwellError::Overflow, source("LByteToNum"),
                            QStringLiteral("Overflow: the four-byte number is %1; at most 2147483647 is allowed.")
                                .arg(value));
    return qint32(value);
}

QByteArray clsFormulas::BuildString(const QByteArray& strString, qint16 intLength) const
{
    if (intLength < 0)
        throw LinkwellError(LinkwellError::InvalidArgument, source("BuildString"),
                            QStringLiteral("The length %1 is negative.").arg(intLength));
    if (strString.size() > intLength)
        return strString.left(intLength);
    QByteArray out = strString;
    // Adds nothing when the length already matches. "ab" brought to 4 becomes "ab" and two zero
    // bytes.
    out.append(intLength - strString.size(), '\0');
    return out;
}
