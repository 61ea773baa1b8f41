#pragma once

// Hand-written records of the record searches and downloads, typed from the
// records' offset tables (little-endian): time records, the 28- and 48-byte
// file records and the 12-byte day records; and a receiver of the texts the
// wrapper hands to a caller's callback.

#include "wrapperfixtures.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>

namespace recordfixtures {

inline void putLe(QByteArray *bytes, int offset, uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        (*bytes)[offset + i] = char(uint8_t(value >> (8 * i)));
}

inline uint64_t getLe(const QByteArray &bytes, int offset, int width)
{
    uint64_t value = 0;
    for (int i = 0; i < width; ++i)
        value |= uint64_t(uint8_t(bytes.at(offset + i))) << (8 * i);
    return value;
}

// year (16 bits), month, day, hour, minute, second, one zero byte
inline QByteArray timeBytes(int year, int month, int day, int hour, int minute, int second)
{
    QByteArray time(8, '\0');
    putLe(&time, 0, uint64_t(year), 2);
    time[2] = char(month);
    time[3] = char(day);
    time[4] = char(hour);
    time[5] = char(minute);
    time[6] = char(second);
    return time;
}

struct FileFields
{
    QByteArray begin;
    QByteArray end;
    uint32_t type = 1;
    uint32_t size = 0;
    int32_t recordId = 0;
    int32_t diskEventId = 0;
};

// A device file record of `bytes` bytes (28 older, 48 newer, or longer),
// led by `sizeField`: start at 4, end at 12, type at 20, size at 24, and
// from 48 bytes on record id at 28, disk event id at 32, 0x5A filler at 36..47.
inline QByteArray fileRecord(const FileFields &fields, int bytes, uint32_t sizeField)
{
    QByteArray record(bytes, '\0');
    putLe(&record, 0, sizeField, 4);
    record.replace(4, 8, fields.begin);
    record.replace(12, 8, fields.end);
    putLe(&record, 20, fields.type, 4);
    putLe(&record, 24, fields.size, 4);
    if (bytes >= 48) {
        putLe(&record, 28, uint32_t(fields.recordId), 4);
        putLe(&record, 32, uint32_t(fields.diskEventId), 4);
        for (int i = 36; i < 48; ++i)
            record[i] = char(0x5A);
    }
    return record;
}

inline QByteArray olderFile(const FileFields &fields)
{
    return fileRecord(fields, 28, 28);
}

inline QByteArray newerFile(const FileFields &fields)
{
    return fileRecord(fields, 48, 48);
}

// A month search's day record: its size, then a time record naming the day.
inline QByteArray dayRecord(int year, int month, int day, int bytes = 12)
{
    QByteArray record(12, '\0');
    putLe(&record, 0, uint32_t(bytes), 4);
    record.replace(4, 8, timeBytes(year, month, day, 0, 0, 0));
    return record.left(bytes).leftJustified(bytes, '\0');
}

using wrapperfixtures::pointerBytes;

// The receiver of the texts the wrapper hands to a caller's callback.
using wrapperfixtures::Received;
using wrapperfixtures::receive;

} // namespace recordfixtures
