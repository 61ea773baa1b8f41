#pragma once

// Hand-built face snapshot reports (report kind 0), written field by field
// from the report's table: little-endian, header size H at 0, item count at 4,
// version at 8, background flag at 10; each item a header of its own size S
// (channel 4, picture lengths 8 and 12, snapshot id 16, start time 36..42, end
// time 44..50, object kind 54, score 56, subkind 57, feature length 64,
// picture 3 length 68) followed by its blocks; the background block (size B
// at 0, picture length at 8) after the last item. Fields a test wants wrong
// are set wrong on purpose.

#include <QByteArray>
#include <QtEndian>

#include <cstdint>

namespace facereportbuilder {

inline void putU16(QByteArray &bytes, int offset, quint16 value)
{
    qToLittleEndian<quint16>(value, bytes.data() + offset);
}

inline void putU32(QByteArray &bytes, int offset, quint32 value)
{
    qToLittleEndian<quint32>(value, bytes.data() + offset);
}

inline QByteArray reportHeader(quint32 headerSize, quint32 count, quint16 version, bool background,
                               int bytes = 16)
{
    QByteArray header(bytes, '\0');
    putU32(header, 0, headerSize);
    putU32(header, 4, count);
    putU16(header, 8, version);
    header[10] = char(background ? 1 : 0);
    return header;
}

struct Item
{
    quint32 headerSize = 112;
    qint32 channel = 1;
    quint32 snapId = 7;
    quint8 kind = 0;
    quint8 subkind = 0;
    quint8 score = 88;
    // 2024-02-29 10:20:30 to 10:20:35
    quint16 startYear = 24;
    quint8 start[5] = {2, 29, 10, 20, 30};
    quint16 endYear = 24;
    quint8 end[5] = {2, 29, 10, 20, 35};
    QByteArray picture1;
    QByteArray picture2;
    QByteArray feature;
    QByteArray picture3;
    // Lengths written in place of the blocks' own (-2: the block's length).
    qint32 picture1Length = -2;
    qint32 picture2Length = -2;
    qint32 featureLength = -2;
    qint32 picture3Length = -2;
};

// The item's header (cut to its headerSize when that is below 112) and blocks.
inline QByteArray itemBytes(const Item &item)
{
    QByteArray header(112, '\0');
    putU32(header, 0, item.headerSize);
    putU32(header, 4, quint32(item.channel));
    putU32(header, 8, quint32(item.picture1Length != -2 ? item.picture1Length : item.picture1.size()));
    putU32(header, 12, quint32(item.picture2Length != -2 ? item.picture2Length : item.picture2.size()));
    putU32(header, 16, item.snapId);
    putU16(header, 36, item.startYear);
    for (int i = 0; i < 5; ++i)
        header[38 + i] = char(item.start[i]);
    putU16(header, 44, item.endYear);
    for (int i = 0; i < 5; ++i)
        header[46 + i] = char(item.end[i]);
    header[54] = char(item.kind);
    header[56] = char(item.score);
    header[57] = char(item.subkind);
    putU32(header, 64, quint32(item.featureLength != -2 ? item.featureLength : item.feature.size()));
    putU32(header, 68, quint32(item.picture3Length != -2 ? item.picture3Length : item.picture3.size()));
    // A size too small to hold the header's own fields still leaves them there.
    if (item.headerSize >= 4 && item.headerSize < 112)
        header.truncate(int(item.headerSize));
    else if (item.headerSize > 112)
        header.append(QByteArray(int(item.headerSize) - 112, '\0'));
    return header + item.picture1 + item.picture2 + item.feature + item.picture3;
}

inline QByteArray backgroundBlock(const QByteArray &picture, quint32 blockSize = 16)
{
    // A size too small for the block's own fields still leaves them there.
    QByteArray block(int(blockSize < 16 ? 16 : blockSize), '\0');
    putU32(block, 0, blockSize);
    putU32(block, 8, quint32(picture.size()));
    return block + picture;
}

} // namespace facereportbuilder
