#pragma once

// Curve25519 Diffie-Hellman (RFC 7748) and HKDF-Expand over SHA-256
// (RFC 5869), the two steps from a peer's public key to a message key.

#include "evpptr.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace curvebox {

constexpr std::size_t x25519KeyLength = 32;
constexpr std::size_t sha256Length = 32;

// Put in front of every label in the key expansion. Peers must use the same
// seven bytes, so this never changes.
constexpr std::string_view hkdfInfoPrefix = "CBOXv1 ";

PkeyPtr generateX25519Key();
PkeyPtr x25519KeyFromPrivate(const std::string &rawPrivateKey);
bool x25519RawPublicKey(EVP_PKEY *key, std::string &publicKey);

// Refuses a peer key that is not 32 bytes and, through OpenSSL, one that
// yields the all-zero secret (small-order points such as 32 zero bytes).
bool x25519SharedSecret(EVP_PKEY *ownKey, const std::string &peerPublicKey,
                        std::string &secret);

// HKDF-Expand with the first 32 bytes of secret as pseudorandom key. out must
// already have the wanted length; refuses length 0 and a secret shorter than
// 32 bytes.
bool hkdfExpandWithInfo(const std::string &secret, const std::string &info, std::string &out);

// The same with the library's info prefix followed by label as info.
bool hkdfExpand(const std::string &secret, const std::string &label, std::string &out);

} // namespace curvebox
