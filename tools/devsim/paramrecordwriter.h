#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstring>

// Little-endian fields written into a zeroed parameter record; the record
// starts with its size, as every record of the parameter pages does.
class ParamRecordWriter
{
public:
    explicit ParamRecordWriter(int size)
        : m_bytes(size, '\0')
    {
        u32(0, quint32(size));
    }

    void u8(int at, int value) { m_bytes[at] = char(value & 0xff); }
    void u16(int at, int value)
    {
        u8(at, value);
        u8(at + 1, value >> 8);
    }
    void u32(int at, quint32 value)
    {
        for (int i = 0; i < 4; ++i)
            u8(at + i, int(value >> (8 * i)));
    }
    // A 32-bit float as its bit pattern.
    void f32(int at, float value)
    {
        static_assert(sizeof(float) == sizeof(quint32), "32-bit floats");
        quint32 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        u32(at, bits);
    }
    // The channel word: the bit of the channel the record applies to.
    void channelBit(int at, int channel) { u32(at, quint32(1) << (channel % 32)); }
    void fill(int at, int length, int value)
    {
        for (int i = 0; i < length; ++i)
            u8(at + i, value);
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};
