#include "storage/accountpassword.h"

#include "storage/passwordcipher.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

const int kPbkdf2SaltBytes = 16;
const int kPbkdf2HashBytes = 32;
const int kPbkdf2MaxIterations = 10000000;

QByteArray derivePbkdf2(const QString &plain, const QByteArray &salt, int iterations)
{
    const QByteArray password = plain.toUtf8();
    QByteArray out(kPbkdf2HashBytes, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(password.constData(), password.size(),
                                     reinterpret_cast<const unsigned char *>(salt.constData()),
                                     salt.size(), iterations, EVP_sha256(), out.size(),
                                     reinterpret_cast<unsigned char *>(out.data()));
    return ok == 1 ? out : QByteArray();
}

} // namespace

QString AccountPassword::hash(const QString &plain, int iterations)
{
    if (plain.isEmpty() || iterations <= 0)
        return QString();
    QByteArray salt(kPbkdf2SaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), salt.size()) != 1)
        return QString();
    const QByteArray derived = derivePbkdf2(plain, salt, iterations);
    if (derived.isEmpty())
        return QString();
    return QStringLiteral("pbkdf2$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(derived.toBase64()));
}

bool AccountPassword::isHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("pbkdf2$")) && stored.count(QLatin1Char('$')) == 3;
}

bool AccountPassword::verify(const QString &plain, const QString &stored)
{
    if (plain.isEmpty() || stored.isEmpty())
        return false;
    if (!isHash(stored)) {
        const QString scrambled = encryptPasswordText(plain);
        return !scrambled.isNull() && scrambled == stored;
    }
    const QStringList parts = stored.split(QLatin1Char('$'));
    bool numberOk = false;
    const int iterations = parts.at(1).toInt(&numberOk);
    if (!numberOk || iterations <= 0 || iterations > kPbkdf2MaxIterations)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.at(3).toLatin1());
    if (salt.isEmpty() || expected.size() != kPbkdf2HashBytes)
        return false;
    const QByteArray derived = derivePbkdf2(plain, salt, iterations);
    return derived.size() == expected.size()
        && CRYPTO_memcmp(derived.constData(), expected.constData(), derived.size()) == 0;
}
