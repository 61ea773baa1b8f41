#pragma once

#include <QByteArray>
#include <QtGlobal>

// A hand-written fixture of a device record: a zero-filled block whose fields
// are put at the byte offsets of the record tables, little-endian, one byte at
// a time, independent of any record declaration of the client.
class ByteBlock
{
public:
    explicit ByteBlock(int size) : bytes(size, '\0') {}

    ByteBlock &u8(int offset, quint8 value)
    {
        bytes[offset] = static_cast<char>(value);
        return *this;
    }
    ByteBlock &u16(int offset, quint16 value)
    {
        return u8(offset, value & 0xFF).u8(offset + 1, value >> 8);
    }
    ByteBlock &u32(int offset, quint32 value)
    {
        return u16(offset, value & 0xFFFF).u16(offset + 2, value >> 16);
    }
    ByteBlock &i32(int offset, qint32 value) { return u32(offset, static_cast<quint32>(value)); }
    // The 8-byte date-time: 16-bit year, then month, day, hour, minute, second.
    ByteBlock &time(int offset, int year, int month, int day, int hour, int minute, int second)
    {
        return u16(offset, static_cast<quint16>(year))
            .u8(offset + 2, static_cast<quint8>(month))
            .u8(offset + 3, static_cast<quint8>(day))
            .u8(offset + 4, static_cast<quint8>(hour))
            .u8(offset + 5, static_cast<quint8>(minute))
            .u8(offset + 6, static_cast<quint8>(second));
    }
    // Raw text bytes; no terminator is added.
    ByteBlock &text(int offset, const QByteArray &value)
    {
        bytes.replace(offset, value.size(), value);
        return *this;
    }

    operator QByteArray() const { return bytes; }

    QByteArray bytes;
};
