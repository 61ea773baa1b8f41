#pragma once

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Little-endian fields of a device record as JSON values. A field that runs
// past the record's end reads the missing bytes as zeros, and a text stops at
// the end, so a short record is never read beyond.
class RecordReader
{
public:
    RecordReader(const uint8_t *bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}

    uint64_t unsignedAt(std::size_t at, int width) const
    {
        uint64_t value = 0;
        for (int i = 0; i < width; ++i) {
            if (at + std::size_t(i) < m_size)
                value |= uint64_t(m_bytes[at + std::size_t(i)]) << (8 * i);
        }
        return value;
    }
    Json::Value byte(std::size_t at) const { return Json::Value(Json::UInt(unsignedAt(at, 1))); }
    Json::Value signedByte(std::size_t at) const { return Json::Value(Json::Int(int8_t(unsignedAt(at, 1)))); }
    Json::Value int32(std::size_t at) const { return Json::Value(Json::Int(int32_t(uint32_t(unsignedAt(at, 4))))); }
    Json::Value uint32(std::size_t at) const { return Json::Value(Json::UInt(uint32_t(unsignedAt(at, 4)))); }
    Json::Value uint64(std::size_t at) const { return Json::Value(Json::UInt64(unsignedAt(at, 8))); }
    // A NUL-terminated text; it never runs past the record.
    Json::Value text(std::size_t at) const { return Json::Value(rawText(at, m_size)); }
    // The bytes of a text field of the given width, up to its NUL (a full
    // field has none).
    std::string rawText(std::size_t at, std::size_t width) const
    {
        if (at >= m_size)
            return std::string();
        const std::size_t room = width < m_size - at ? width : m_size - at;
        const auto *start = reinterpret_cast<const char *>(m_bytes + at);
        const void *end = std::memchr(start, 0, room);
        return std::string(start, end ? std::size_t(static_cast<const char *>(end) - start) : room);
    }

private:
    const uint8_t *m_bytes;
    std::size_t m_size;
};
