/*
 * Provides the steps from an own key pair and a peer's public key to key material.
 * x25519SharedSecret yields 32 bytes, which hkdfExpand stretches into outputs told apart by their
 * label. The X25519 functions check OpenSSL's reported length before they allocate and again after
 * the buffer is filled.
 */
#include "keyexchange.h"

#include <openssl/kdf.h>

namespace curvebox {

PkeyPtr generateX25519Key()
{
    PkeyCtxPtr ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_X25519, nullptr));
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) <= 0)
        return nullptr;
    // Must start as null so that EVP_PKEY_keygen allocates the key itself; the PkeyPtr returned
    // below takes ownership.
    EVP_PKEY *key = nullptr;
    if (EVP_PKEY_keygen(ctx.get(), &key) <= 0)
        return nullptr;
    return PkeyPtr(key);
}

PkeyPtr x25519KeyFromPrivate(const std::string &rawPrivateKey)
{
    if (rawPrivateKey.size() != x25519KeyLength)
        return nullptr;
    return PkeyPtr(EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, bytesOf(rawPrivateKey),
                                                rawPrivateKey.size()));
}

bool x25519RawPublicKey(EVP_PKEY *key, std::string &publicKey)
{
    if (!key)
        return false;
    std::size_t length = 0;
    // The null buffer asks for the length alone; the second call copies the key.
    if (EVP_PKEY_get_raw_public_key(key, nullptr, &length) <= 0 || length != x25519KeyLength)
        return false;
    std::string bytes(length, '\0');
    if (EVP_PKEY_get_raw_public_key(key, bytesOf(bytes), &length) <= 0
        || length != x25519KeyLength)
        return false;
    publicKey.swap(bytes);
    return true;
}

bool x25519SharedSecret(EVP_PKEY *ownKey, const std::string &peerPublicKey, std::string &secret)
{
    if (!ownKey || peerPublicKey.size() != x25519KeyLength)
        return false;
    PkeyPtr peer(EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, bytesOf(peerPublicKey),
                                             peerPublicKey.size()));
    if (!peer)
        return false;
    PkeyCtxPtr ctx(EVP_PKEY_CTX_new(ownKey, nullptr));
    if (!ctx || EVP_PKEY_derive_init(ctx.get()) <= 0
        || EVP_PKEY_derive_set_peer(ctx.get(), peer.get()) <= 0)
        return false;
    std::size_t length = 0;
    // The size query comes after the peer is set, since OpenSSL refuses to derive without one.
    if (EVP_PKEY_derive(ctx.get(), nullptr, &length) <= 0 || length != x25519KeyLength)
        return false;
    std::string bytes(length, '\0');
    if (EVP_PKEY_derive(ctx.get(), bytesOf(bytes), &length) <= 0 || length != x25519KeyLength)
        return false;
    secret.swap(bytes);
    return true;
}

bool hkdfExpandWithInfo(const std::string &secret, const std::string &info, std::string &out)
{
    // out serves as input too: its size is the number of bytes wanted.
    if (out.empty() || secret.size() < sha256Length)
        return false;
    PkeyCtxPtr ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr));
    // Expand-only mode skips HKDF's extract step and takes no salt: the secret itself is the
    // pseudorandom key. These settings are valid only after EVP_PKEY_derive_init.
    if (!ctx || EVP_PKEY_derive_init(ctx.get()) <= 0
        || EVP_PKEY_CTX_set_hkdf_mode(ctx.get(), EVP_PKEY_HKDEF_MODE_EXPAND_ONLY) <= 0
        || EVP_PKEY_CTX_set_hkdf_md(ctx.get(), EVP_sha256()) <= 0
        || EVP_PKEY_CTX_set1_hkdf_key(ctx.get(), bytesOf(secret), int(sha256Length)) <= 0)
        return false;
    if (!info.empty()
        && EVP_PKEY_CTX_add1_hkdf_info(ctx.get(), bytesOf(info), int(info.size())) <= 0)
        return false;
    // OpenSSL writes straight into out, so its contents count only when the result is true.
    std::size_t length = out.size();
    return EVP_PKEY_derive(ctx.get(), bytesOf(out), &length) > 0 && length == out.size();
}

bool hkdfExpand(const std::string &secret, const std::string &label, std::string &out)
{
    // The label "key" becomes the info "CBOXv1 key". Different labels give unrelated bytes from
    // one secret, so key and IV can share it.
    std::string info(hkdfInfoPrefix);
    info += label;
    return hkdfExpandWithInfo(secret, info, out);
}

} // namespace curvebox
