#pragma once

// The state behind a curvebox handle: the own X25519 key pair, an Ed25519
// signing key, and the working values of the last exchange. One thread at a
// time; contexts share nothing.

#include "evpptr.h"

#include <string>

namespace curvebox {

class KeyAgreementContext
{
public:
    KeyAgreementContext() = default;
    ~KeyAgreementContext();
    KeyAgreementContext(const KeyAgreementContext &) = delete;
    KeyAgreementContext &operator=(const KeyAgreementContext &) = delete;

    // A new key pair each call; only the newest one serves encrypt/decrypt.
    std::string getPublicKey(bool base64);

    bool encrypt(const std::string &peerKeyText, const std::string &plainText, std::string &out,
                 bool base64);
    bool decrypt(const std::string &peerKeyText, const std::string &envelope, std::string &out);

    bool loadSigningKey(const std::string &rawPrivateKey);
    bool sign(const std::string &message, std::string &signature) const;

private:
    bool deriveMessageKey(const std::string &peerKeyText);

    PkeyPtr m_keyPair;
    PkeyPtr m_signingKey;
    std::string m_ownPublicKeyText;
    std::string m_messageKey;
    std::string m_messageIv;
};

} // namespace curvebox
