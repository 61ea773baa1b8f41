/*
 * Encrypts and decrypts with AES-256-GCM through OpenSSL's EVP calls, and packs ciphertext, IV and
 * tag into one string. sealAes256Gcm runs aes256GcmEncrypt without additional data and appends the
 * IV and tag; openAes256Gcm cuts such a string apart and passes the pieces to aes256GcmDecrypt.
 * Results are built in local strings and swapped into the caller's arguments as the last step, so
 * a failed call leaves those as they were. Nothing is kept between calls.
 */
#include "aesgcm.h"

#include "evpptr.h"

#include <openssl/crypto.h>

namespace curvebox {

bool aes256GcmEncrypt(const std::string &key, const std::string &iv, const std::string &aad,
                      const std::string &plainText, std::string &cipherText, std::string &tag)
{
    if (key.size() != aesKeyLength || iv.size() != gcmIvLength)
        return false;
    CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
    // The cipher is set first, without key or IV, because the IV length can only be set on a
    // chosen cipher and has to be known before the IV is read.
    if (!ctx
        || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) <= 0
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, int(gcmIvLength), nullptr) <= 0
        || EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytesOf(key), bytesOf(iv)) <= 0)
        return false;
    int length = 0;
    // A null output pointer makes OpenSSL take the input as additional data: covered by the tag,
    // but not encrypted. It has to go in before any text.
    if (!aad.empty()
        && EVP_EncryptUpdate(ctx.get(), nullptr, &length, bytesOf(aad), int(aad.size())) <= 0)
        return false;

    std::string cipher(plainText.size(), '\0');
    if (!plainText.empty()
        && (EVP_EncryptUpdate(ctx.get(), bytesOf(cipher), &length, bytesOf(plainText),
                              int(plainText.size())) <= 0
            || std::size_t(length) != plainText.size()))
        return false;
    // GCM is a stream mode: everything came out of the update.
    unsigned char rest[16];
    if (EVP_EncryptFinal_ex(ctx.get(), rest, &length) <= 0 || length != 0)
        return false;
    // The tag can be fetched only after EVP_EncryptFinal_ex has succeeded.
    std::string gcmTag(gcmTagLength, '\0');
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, int(gcmTagLength),
                            bytesOf(gcmTag)) <= 0)
        return false;
    cipherText.swap(cipher);
    tag.swap(gcmTag);
    return true;
}

bool aes256GcmDecrypt(const std::string &key, const std::string &iv, const std::string &aad,
                      const std::string &cipherText, const std::string &tag,
                      std::string &plainText)
{
    if (key.size() != aesKeyLength || iv.size() != gcmIvLength || tag.size() != gcmTagLength)
        return false;
    CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
    if (!ctx
        || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) <= 0
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, int(gcmIvLength), nullptr) <= 0
        || EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bytesOf(key), bytesOf(iv)) <= 0)
        return false;
    int length = 0;
    if (!aad.empty()
        && EVP_DecryptUpdate(ctx.get(), nullptr, &length, bytesOf(aad), int(aad.size())) <= 0)
        return false;

    std::string plain(cipherText.size(), '\0');
    if (!cipherText.empty()
        && (EVP_DecryptUpdate(ctx.get(), bytesOf(plain), &length, bytesOf(cipherText),
                              int(cipherText.size())) <= 0
            || std::size_t(length) != cipherText.size())) {
        OPENSSL_cleanse(bytesOf(plain), plain.size());
        return false;
    }
    // OpenSSL only reads the expected tag through a non-const pointer.
    std::string expectedTag = tag;
    unsigned char rest[16];
    // The expected tag must be in place before EVP_DecryptFinal_ex, which does the comparison and
    // fails on a mismatch.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, int(gcmTagLength),
                            bytesOf(expectedTag)) <= 0
        || EVP_DecryptFinal_ex(ctx.get(), rest, &length) <= 0 || length != 0) {
        // Unauthenticated plain text never leaves this function.
        if (!plain.empty())
            OPENSSL_cleanse(bytesOf(plain), plain.size());
        return false;
    }
    plainText.swap(plain);
    return true;
}

bool sealAes256Gcm(const std::string &key, const std::string &iv, const std::string &plainText,
                   std::string &sealed)
{
    // An empty text is refused because openAes256Gcm takes a payload of exactly 28 bytes as
    // invalid.
    if (plainText.empty() || key.size() != aesKeyLength || iv.size() != gcmIvLength)
        return false;
    std::string cipherText;
    std::string tag;
    if (!aes256GcmEncrypt(key, iv, std::string(), plainText, cipherText, tag))
        return false;
    std::string bytes;
    // A 5-byte text gives 33 bytes: ciphertext at 0 to 4, IV at 5 to 16, tag at 17 to 32.
    bytes.reserve(cipherText.size() + sealOverhead);
    bytes += cipherText;
    bytes += iv;
    bytes += tag;
    sealed.swap(bytes);
    return true;
}

bool openAes256Gcm(const std::string &key, const std::string &sealed, std::string &plainText)
{
    // Checked before the subtraction below, which is unsigned and would wrap for a shorter
    // payload; n is therefore at least 1.
    if (sealed.size() <= sealOverhead || key.size() != aesKeyLength)
        return false;
    const std::size_t n = sealed.size() - sealOverhead;
    return aes256GcmDecrypt(key, sealed.substr(n, gcmIvLength), std::string(),
                            sealed.substr(0, n), sealed.substr(n + gcmIvLength, gcmTagLength),
                            plainText);
}

} // namespace curvebox
