#pragma once

// Writing the fields of a library record by the byte offsets of its table,
// little-endian; a field that would run past the record is not written.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace hikrecord {

inline void put(void *record, std::size_t size, std::size_t at, int width, uint64_t value)
{
    if (at > size || std::size_t(width) > size - at)
        return;
    auto *bytes = static_cast<uint8_t *>(record) + at;
    for (int i = 0; i < width; ++i)
        bytes[i] = uint8_t(value >> (8 * i));
}

template <typename Record>
void put32(Record *record, std::size_t at, uint64_t value)
{
    put(record, sizeof(Record), at, 4, value);
}

template <typename Record>
void put16(Record *record, std::size_t at, uint64_t value)
{
    put(record, sizeof(Record), at, 2, value);
}

template <typename Record>
void put8(Record *record, std::size_t at, uint64_t value)
{
    put(record, sizeof(Record), at, 1, value);
}

template <typename Record>
void putPointer(Record *record, std::size_t at, const void *pointer)
{
    if (at <= sizeof(Record) && sizeof(pointer) <= sizeof(Record) - at)
        std::memcpy(reinterpret_cast<uint8_t *>(record) + at, &pointer, sizeof(pointer));
}

// Six 32-bit fields: year, month, day, hour, minute, second.
template <typename Record>
void putTime(Record *record, std::size_t at, const int (&fields)[6])
{
    for (int i = 0; i < 6; ++i)
        put32(record, at + std::size_t(4 * i), uint32_t(fields[i]));
}

} // namespace hikrecord
