#include "trace_movie.h"

#include <QtEndian>

namespace kadrel::test {

namespace {

QByteArray le16(int value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian<quint16>(quint16(value), bytes.data());
    return bytes;
}

QByteArray le32(int value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(quint32(value), bytes.data());
    return bytes;
}

QByteArray tag(int code, const QByteArray &body)
{
    return le16((code << 6) | int(body.size())) + body; // short form: bodies under 63 bytes
}

} // namespace

QByteArray traceMovie(const QByteArray &text)
{
    // Frame rectangle 0..4000 twips both ways, 15 bits per field.
    const QByteArray frame = QByteArray::fromHex("780001f4000007d000");
    const QByteArray pushed = QByteArray(1, '\0') + text + '\0'; // ActionPush of a string
    const QByteArray actions = QByteArray(1, char(0x96)) + le16(int(pushed.size())) + pushed + char(0x26) // ActionTrace
                               + char(0x00);                                                              // ActionEnd
    const QByteArray body = frame + le16(12 << 8) + le16(1)               // 12 fps, 1 frame
                            + tag(9, QByteArray::fromHex("208020"))       // SetBackgroundColor
                            + tag(12, actions) + tag(1, {}) + tag(0, {}); // DoAction, ShowFrame, End
    return "FWS" + QByteArray(1, char(6)) + le32(8 + int(body.size())) + body;
}

} // namespace kadrel::test
