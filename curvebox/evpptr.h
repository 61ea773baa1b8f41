/*
 * Binds OpenSSL object types to their free functions through unique_ptr deleters, and lends the
 * contents of a std::string as the unsigned char pointers OpenSSL expects.
 */
#pragma once

// Owning pointers for the OpenSSL objects the library creates, so that every
// path frees them.

#include <memory>
#include <string>

#include <openssl/evp.h>

namespace curvebox {

struct EvpPkeyDeleter {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct EvpPkeyCtxDeleter {
    void operator()(EVP_PKEY_CTX *ctx) const { EVP_PKEY_CTX_free(ctx); }
};
struct EvpCipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
struct EvpMdCtxDeleter {
    void operator()(EVP_MD_CTX *ctx) const { EVP_MD_CTX_free(ctx); }
};

using PkeyPtr = std::unique_ptr<EVP_PKEY, EvpPkeyDeleter>;
using PkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, EvpPkeyCtxDeleter>;
using CipherCtxPtr = std::unique_ptr<EVP_CIPHER_CTX, EvpCipherCtxDeleter>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, EvpMdCtxDeleter>;

// The pointer is borrowed: it holds only until the string is changed in size or destroyed.
inline const unsigned char *bytesOf(const std::string &s)
{
    return reinterpret_cast<const unsigned char *>(s.data());
}

// Writes must stay within size(), so callers size the string before OpenSSL fills it.
inline unsigned char *bytesOf(std::string &s)
{
    return reinterpret_cast<unsigned char *>(&s[0]);
}

} // namespace curvebox
