#pragma once

#include <QByteArray>
#include <QString>

#include <openssl/evp.h>

// The hash of a recovery answer as a device computes it, worked out here on
// its own: PBKDF2-HMAC-SHA256 over the answer's UTF-8 bytes, 32 bytes, base64.
// Empty when the hash cannot be made. Tests that use it link OpenSSL::Crypto.
inline QString deviceAnswerHash(const QString &answer, const QByteArray &salt, int iterations)
{
    const QByteArray bytes = answer.toUtf8();
    unsigned char out[32] = {};
    if (PKCS5_PBKDF2_HMAC(bytes.constData(), bytes.size(), reinterpret_cast<const unsigned char *>(salt.constData()),
                          salt.size(), iterations, EVP_sha256(), int(sizeof out), out) != 1)
        return QString();
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(out), int(sizeof out)).toBase64());
}
