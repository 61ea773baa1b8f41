#pragma once

// MurmurHash3, x86 32-bit variant: the hash the record file store gives each
// found file as its index.

#include <cstddef>
#include <cstdint>

uint32_t murmurHash3X86_32(const void *key, std::size_t length, uint32_t seed);
