#pragma once

#include <QString>

// The key text that opens an encrypted database file without its key
// derivation: SQLCipher stretches a passphrase with the file's salt (64,000
// rounds of PBKDF2-HMAC-SHA1) on every open, and a test that reads the
// client's "base.db" after each step would spend most of its time there. The
// derived key is kept per salt and passphrase and handed over in SQLCipher's
// raw form (x'<hex>'), which uses it as it is and takes the salt from the file.
namespace SqlCipherKey {

// The raw key text for the file, or the passphrase itself when the file is
// missing or holds no salt (a plain or empty file).
QString openingKey(const QString &path, const QString &passphrase);
// Forgets what was derived for the file's salt (a raw key that did not open it).
void forget(const QString &path, const QString &passphrase);

} // namespace SqlCipherKey
