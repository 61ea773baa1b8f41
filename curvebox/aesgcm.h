#pragma once

// AES-256-GCM and the sealed payload built on it:
//   offset 0: ciphertext (n bytes), offset n: IV (12), offset n + 12: tag (16).

#include <cstddef>
#include <string>

namespace curvebox {

constexpr std::size_t aesKeyLength = 32;
constexpr std::size_t gcmIvLength = 12;
constexpr std::size_t gcmTagLength = 16;
constexpr std::size_t sealOverhead = gcmIvLength + gcmTagLength;

// Plain GCM with additional data; any text length, including none.
bool aes256GcmEncrypt(const std::string &key, const std::string &iv, const std::string &aad,
                      const std::string &plainText, std::string &cipherText, std::string &tag);
// Succeeds only when the tag matches; plainText is written only then.
bool aes256GcmDecrypt(const std::string &key, const std::string &iv, const std::string &aad,
                      const std::string &cipherText, const std::string &tag,
                      std::string &plainText);

// Refuses an empty plain text, a key not of 32 bytes and an IV not of 12.
bool sealAes256Gcm(const std::string &key, const std::string &iv, const std::string &plainText,
                   std::string &sealed);
// Takes the IV from the sealed payload, which must be longer than 28 bytes.
bool openAes256Gcm(const std::string &key, const std::string &sealed, std::string &plainText);

} // namespace curvebox
