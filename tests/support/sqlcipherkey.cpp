/*
 * Derives the raw key of an encrypted database file once per salt and passphrase and answers later
 * calls from a cache shared by the whole process. openingKey reads the salt from the file at each
 * call, so a file made anew with another salt gets another key. forget drops the same entry, and
 * the next openingKey derives it again.
 */
#include "support/sqlcipherkey.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <openssl/evp.h>

namespace {

constexpr int saltBytes = 16;
constexpr int keyBytes = 32;
constexpr int rounds = 64000;

QMutex cacheMutex;
QHash<QByteArray, QString> cache;

// The file's first 16 bytes, empty when there are fewer or the file is plain SQLite.
QByteArray saltOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray salt = file.read(saltBytes);
    if (salt.size() != saltBytes || salt.startsWith("SQLite format 3"))
        return QByteArray();
    return salt;
}

// Stored salts are 16 bytes long, so the join needs no separator.
QByteArray cacheKey(const QByteArray &salt, const QString &passphrase)
{
    return salt + passphrase.toUtf8();
}

} // namespace

namespace SqlCipherKey {

QString openingKey(const QString &path, const QString &passphrase)
{
    const QByteArray salt = saltOf(path);
    if (salt.isEmpty() || passphrase.isEmpty())
        return passphrase;
    const QByteArray key = cacheKey(salt, passphrase);
    // The lock stays held through the derivation, so a second thread that asks for the same key
    // waits and then finds it cached.
    QMutexLocker lock(&cacheMutex);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return found.value();
    const QByteArray pass = passphrase.toUtf8();
    QByteArray derived(keyBytes, '\0');
    if (PKCS5_PBKDF2_HMAC_SHA1(pass.constData(), pass.size(), reinterpret_cast<const unsigned char *>(salt.constData()),
                               salt.size(), rounds, derived.size(), reinterpret_cast<unsigned char *>(derived.data()))
        != 1)
        return passphrase;
    const QString raw = QStringLiteral("x'%1'").arg(QString::fromLatin1(derived.toHex().toUpper()));
    cache.insert(key, raw);
    return raw;
}

void forget(const QString &path, const QString &passphrase)
{
    const QByteArray salt = saltOf(path);
    QMutexLocker lock(&cacheMutex);
    cache.remove(cacheKey(salt, passphrase));
}

} // namespace SqlCipherKey
