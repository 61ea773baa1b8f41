#pragma once

// Plain Ed25519 (RFC 8032) over raw 32-byte private keys.

#include "evpptr.h"

#include <cstddef>
#include <string>

namespace curvebox {

constexpr std::size_t ed25519KeyLength = 32;
constexpr std::size_t ed25519SignatureLength = 64;

PkeyPtr ed25519KeyFromPrivate(const std::string &rawPrivateKey);
bool ed25519Sign(EVP_PKEY *key, const std::string &message, std::string &signature);

} // namespace curvebox
