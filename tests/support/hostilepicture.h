#pragma once

#include <QByteArray>
#include <QFile>
#include <QtEndian>
#include <QtGlobal>

// Pictures no sound device or operator sends: a PNG whose header declares a
// size far beyond what the client shows, with pixel data that really fills
// it. The data is zeros coded by hand as a deflate stream of repeated
// matches, so a 30,000 × 30,000 picture takes well under a MiB to build and
// to send, while a decoder that believes the header takes the whole size.
// And the process's memory, to show that it was not taken.
namespace HostilePicture {

inline quint32 pngCrc(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

inline QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray body = QByteArray(type, 4) + data;
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(data.size()), chunk.data());
    chunk += body;
    QByteArray crc(4, '\0');
    qToBigEndian(pngCrc(body), crc.data());
    return chunk + crc;
}

// A zlib stream of count zero bytes: one fixed-code deflate block of a
// literal zero and matches of 258 at distance 1, literals for the rest.
inline QByteArray zeroZlib(qint64 count)
{
    QByteArray out("\x78\x01", 2);
    quint32 bits = 0;
    int used = 0;
    auto put = [&](quint32 value, int length) { // LSB first
        for (int i = 0; i < length; ++i) {
            bits |= ((value >> i) & 1u) << used;
            if (++used == 8) {
                out.append(char(bits));
                bits = 0;
                used = 0;
            }
        }
    };
    auto putCode = [&](quint32 code, int length) { // Huffman codes go MSB first
        for (int i = length - 1; i >= 0; --i)
            put((code >> i) & 1u, 1);
    };
    put(1, 1); // last block
    put(1, 2); // fixed codes
    qint64 left = count;
    if (left > 0) {
        putCode(0x30, 8); // literal 0
        --left;
    }
    for (; left >= 258; left -= 258) {
        putCode(0xc5, 8); // length 258
        putCode(0, 5);    // distance 1
    }
    for (; left > 0; --left)
        putCode(0x30, 8);
    putCode(0, 7); // end of block
    if (used > 0)
        out.append(char(bits));
    // Adler-32 of zeros: a stays 1, b adds 1 for each byte.
    const quint32 adler = (quint32(count % 65521) << 16) | 1u;
    QByteArray tail(4, '\0');
    qToBigEndian(adler, tail.data());
    return out + tail;
}

// A one-bit grey PNG of width × height, every row present: 30,000 × 30,000
// is about 700 KiB here, 112 MiB as a one-bit image and 3.4 GiB once a view
// converts it to colour.
inline QByteArray hugePng(quint32 width = 30000, quint32 height = 30000)
{
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = 1;  // bit depth
    header[9] = 0;  // grey
    const qint64 rowBytes = 1 + (qint64(width) + 7) / 8;
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header)
        + pngChunk("IDAT", zeroZlib(rowBytes * height)) + pngChunk("IEND", QByteArray());
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Resident memory of this process at its peak since the last reset, in KiB.
inline qint64 peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLongLong();
    }
    return -1;
}

// Makes the peak start again from the memory resident now.
inline bool resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace HostilePicture
