/*
 * Builds Ed25519 keys from raw private bytes and signs with them in one call over the whole
 * message.
 */
#include "ed25519.h"

namespace curvebox {

// The caller owns the returned key; it is null for a wrong length or when OpenSSL refuses the
// bytes.
PkeyPtr ed25519KeyFromPrivate(const std::string &rawPrivateKey)
{
    if (rawPrivateKey.size() != ed25519KeyLength)
        return nullptr;
    return PkeyPtr(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                                bytesOf(rawPrivateKey), rawPrivateKey.size()));
}

bool ed25519Sign(EVP_PKEY *key, const std::string &message, std::string &signature)
{
    if (!key)
        return false;
    MdCtxPtr ctx(EVP_MD_CTX_new());
    // Ed25519 hashes internally: no digest is named.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key) <= 0)
        return false;
    std::size_t length = 0;
    // With a null buffer this only reports the signature length; the second call does the signing.
    if (EVP_DigestSign(ctx.get(), nullptr, &length, bytesOf(message), message.size()) <= 0
        || length != ed25519SignatureLength)
        return false;
    std::string bytes(length, '\0');
    if (EVP_DigestSign(ctx.get(), bytesOf(bytes), &length, bytesOf(message), message.size()) <= 0
        || length != ed25519SignatureLength)
        return false;
    // signature changes only once all 64 bytes are there.
    signature.swap(bytes);
    return true;
}

} // namespace curvebox
