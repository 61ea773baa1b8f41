#include <pbkdf.h>

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/kdf.h>
#include <openssl/params.h>

#include <cstring>

namespace {

// The device's iteration count and salt size are its own: the provider's
// SP 800-132 lower bounds (1000 rounds, 16-byte salt) must not refuse them,
// so the derivation runs in plain PKCS #5 mode, as PKCS5_PBKDF2_HMAC does.
int32_t derivePbkdf2Sha256(const uint8_t *password, size_t passwordLength,
                           const uint8_t *salt, size_t saltLength,
                           unsigned int iterations, uint8_t *out, size_t outLength)
{
    EVP_KDF *kdf = EVP_KDF_fetch(nullptr, OSSL_KDF_NAME_PBKDF2, nullptr);
    if (!kdf)
        return PBKDF_ERR_DERIVE;
    EVP_KDF_CTX *ctx = EVP_KDF_CTX_new(kdf);
    EVP_KDF_free(kdf);
    if (!ctx)
        return PBKDF_ERR_DERIVE;

    static const uint8_t noPassword = 0;
    char digest[] = "SHA256";
    int pkcs5Mode = 1;
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD,
            const_cast<uint8_t *>(passwordLength ? password : &noPassword), passwordLength),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<uint8_t *>(salt), saltLength),
        OSSL_PARAM_construct_uint(OSSL_KDF_PARAM_ITER, &iterations),
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_int(OSSL_KDF_PARAM_PKCS5, &pkcs5Mode),
        OSSL_PARAM_construct_end()
    };
    const int derived = EVP_KDF_derive(ctx, out, outLength, params);
    EVP_KDF_CTX_free(ctx);
    return derived == 1 ? PBKDF_OK : PBKDF_ERR_DERIVE;
}

} // namespace

extern "C" {

int32_t PBKDF2_HMAC_SHA256(const uint8_t *password, int32_t passwordLength,
                           const uint8_t *salt, int32_t saltLength,
                           int32_t iterations,
                           uint8_t *out, int32_t outLength)
{
    if (!out || outLength != PBKDF_KEY_LENGTH)
        return PBKDF_ERR_ARGUMENT;
    int32_t result = PBKDF_ERR_ARGUMENT;
    if (password && passwordLength >= 0 && salt && saltLength > 0
            && iterations > 0 && iterations <= PBKDF_MAX_ITERATIONS) {
        result = derivePbkdf2Sha256(password, size_t(passwordLength), salt, size_t(saltLength),
                                    unsigned(iterations), out, size_t(outLength));
    }
    if (result != PBKDF_OK)
        OPENSSL_cleanse(out, size_t(outLength));
    return result;
}

} // extern "C"
