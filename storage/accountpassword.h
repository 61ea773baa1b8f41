#pragma once

#include <QString>

// Client account passwords are kept only as salted PBKDF2-HMAC-SHA256 hashes,
// "pbkdf2$<iterations>$<salt base64>$<hash base64>", so that the stored form
// cannot be turned back into the password.
namespace AccountPassword {

constexpr int DefaultIterations = 60000;

// A new hash with a fresh random salt; a null text for an empty password.
QString hash(const QString &plain, int iterations = DefaultIterations);
// Whether the plain password gives the stored hash. A stored text in the older
// scrambled form is compared through encryptPasswordText, so that accounts
// restored from an older database still log in (and are re-hashed then).
bool verify(const QString &plain, const QString &stored);
// Whether the stored text is a hash of this form.
bool isHash(const QString &stored);

} // namespace AccountPassword
