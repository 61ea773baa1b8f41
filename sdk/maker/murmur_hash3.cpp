#include "sdk/maker/murmur_hash3.h"

namespace murmurhash3 {

uint32_t rotateLeft(uint32_t value, int bits)
{
    return (value << bits) | (value >> (32 - bits));
}

uint32_t finalMix(uint32_t hash)
{
    hash ^= hash >> 16;
    hash *= 0x85ebca6bU;
    hash ^= hash >> 13;
    hash *= 0xc2b2ae35U;
    hash ^= hash >> 16;
    return hash;
}

} // namespace murmurhash3

uint32_t murmurHash3X86_32(const void *key, std::size_t length, uint32_t seed)
{
    const auto *data = static_cast<const uint8_t *>(key);
    const std::size_t blocks = length / 4;
    constexpr uint32_t c1 = 0xcc9e2d51U;
    constexpr uint32_t c2 = 0x1b873593U;
    uint32_t hash = seed;

    for (std::size_t i = 0; i < blocks; ++i) {
        // Blocks are read as little-endian words whatever the host.
        const uint8_t *block = data + i * 4;
        uint32_t k = uint32_t(block[0]) | uint32_t(block[1]) << 8 | uint32_t(block[2]) << 16
                     | uint32_t(block[3]) << 24;
        k *= c1;
        k = murmurhash3::rotateLeft(k, 15);
        k *= c2;
        hash ^= k;
        hash = murmurhash3::rotateLeft(hash, 13);
        hash = hash * 5 + 0xe6546b64U;
    }

    const uint8_t *tail = data + blocks * 4;
    uint32_t k = 0;
    switch (length & 3) {
    case 3:
        k ^= uint32_t(tail[2]) << 16;
        [[fallthrough]];
    case 2:
        k ^= uint32_t(tail[1]) << 8;
        [[fallthrough]];
    case 1:
        k ^= tail[0];
        k *= c1;
        k = murmurhash3::rotateLeft(k, 15);
        k *= c2;
        hash ^= k;
        break;
    default:
        break;
    }

    hash ^= uint32_t(length);
    return murmurhash3::finalMix(hash);
}
