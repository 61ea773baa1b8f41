/*
 * Seals and opens messages for a peer with a key derived from the own X25519 pair and the peer's
 * key text. getPublicKey has to succeed first, as it creates the pair. encrypt and decrypt then
 * both start with deriveMessageKey, which leaves its results in m_messageKey and m_messageIv;
 * encrypt overwrites the IV with a random one, and decrypt reads the IV from the envelope. The
 * Ed25519 signing key is separate and shares nothing with this path.
 */
#include "keyagreementcontext.h"

#include "aesgcm.h"
#include "ed25519.h"
#include "keyexchange.h"
#include "keytext.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace curvebox {

static void wipeString(std::string &s)
{
    // The bytes are overwritten first, since clear() only resets the length and would leave them
    // in the buffer.
    if (!s.empty())
        OPENSSL_cleanse(bytesOf(s), s.size());
    s.clear();
}

KeyAgreementContext::~KeyAgreementContext()
{
    wipeString(m_ownPublicKeyText);
    wipeString(m_messageKey);
    wipeString(m_messageIv);
}

std::string KeyAgreementContext::getPublicKey(bool base64)
{
    PkeyPtr keyPair = generateX25519Key();
    std::string publicKey;
    std::string text;
    if (!keyPair || !x25519RawPublicKey(keyPair.get(), publicKey)
        || !formatKeyText(keyTextKind, publicKey, base64, text))
        return std::string();
    // Stored only when every step has worked, so a failure keeps the former pair. Once replaced,
    // envelopes sealed for the former public key can no longer be opened.
    m_keyPair = std::move(keyPair);
    m_ownPublicKeyText = text;
    return text;
}

bool KeyAgreementContext::deriveMessageKey(const std::string &peerKeyText)
{
    unsigned char kind = 0;
    std::string peerPublicKey;
    std::string secret;
    // kind has a meaning only after parseKeyText succeeds, so it is tested after that call.
    if (!m_keyPair || !parseKeyText(peerKeyText, kind, peerPublicKey) || kind != keyTextKind
        || !x25519SharedSecret(m_keyPair.get(), peerPublicKey, secret))
        return false;
    // The string sizes tell hkdfExpand how much to produce: 32 bytes for the key, 12 for the IV.
    std::string key(aesKeyLength, '\0');
    std::string iv(gcmIvLength, '\0');
    const bool derived = hkdfExpand(secret, "key", key) && hkdfExpand(secret, "iv", iv);
    wipeString(secret);
    if (!derived)
        return false;
    m_messageKey.swap(key);
    m_messageIv.swap(iv);
    // After the swap this holds the previous message key, which is wiped here.
    wipeString(key);
    return true;
}

bool KeyAgreementContext::encrypt(const std::string &peerKeyText, const std::string &plainText,
                                  std::string &out, bool base64)
{
    if (!deriveMessageKey(peerKeyText))
        return false;
    // The derived IV is the same for every message between this pair of keys,
    // in both directions; reusing a GCM nonce under one key gives away the
    // XOR of the texts and the authentication key. Each message therefore
    // gets a fresh random IV, which travels in the envelope anyway.
    if (RAND_bytes(bytesOf(m_messageIv), int(m_messageIv.size())) != 1)
        return false;
    std::string sealed;
    std::string envelope;
    if (!sealAes256Gcm(m_messageKey, m_messageIv, plainText, sealed)
        || !formatKeyText(keyTextKind, sealed, base64, envelope))
        return false;
    out.swap(envelope);
    return true;
}

bool KeyAgreementContext::decrypt(const std::string &peerKeyText, const std::string &envelope,
                                  std::string &out)
{
    // Gives the same key the sender used, because X25519 yields one secret from either side's
    // private key and the other's public key.
    if (!deriveMessageKey(peerKeyText))
        return false;
    unsigned char kind = 0;
    std::string sealed;
    std::string plainText;
    if (!parseKeyText(envelope, kind, sealed) || kind != keyTextKind
        || !openAes256Gcm(m_messageKey, sealed, plainText))
        return false;
    out.swap(plainText);
    return true;
}

bool KeyAgreementContext::loadSigningKey(const std::string &rawPrivateKey)
{
    PkeyPtr key = ed25519KeyFromPrivate(rawPrivateKey);
    if (!key)
        return false;
    // Replaced only by a valid key; the move frees the former one.
    m_signingKey = std::move(key);
    return true;
}

bool KeyAgreementContext::sign(const std::string &message, std::string &signature) const
{
    return m_signingKey && ed25519Sign(m_signingKey.get(), message, signature);
}

} // namespace curvebox
