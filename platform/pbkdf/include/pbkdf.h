#pragma once

// Key derivation for the device password reset: PBKDF2 with HMAC-SHA256,
// always 32 bytes out. The reset sends the derived bytes of each security
// answer, under the device's salt and iteration count, as the answer's hash.

#include <cstdint>

#if defined(_WIN32)
#  define PBKDF_API
#else
#  define PBKDF_API __attribute__((visibility("default")))
#endif

extern "C" {

enum {
    PBKDF_OK = 0,
    PBKDF_ERR_ARGUMENT = -1,   // null buffer, bad length or iteration count
    PBKDF_ERR_DERIVE = -2      // OpenSSL refused or failed the derivation
};

enum {
    PBKDF_KEY_LENGTH = 32,
    PBKDF_MAX_ITERATIONS = 1000000
};

// Derives PBKDF_KEY_LENGTH bytes from password (passwordLength bytes, may be
// 0) and salt (saltLength bytes, at least 1) with iterations rounds, 1 to
// PBKDF_MAX_ITERATIONS, into out (outLength must be PBKDF_KEY_LENGTH).
// Returns PBKDF_OK or an error; on an error out is zeroed when it is given, so
// no earlier contents pass for a result.
PBKDF_API int32_t PBKDF2_HMAC_SHA256(const uint8_t *password, int32_t passwordLength,
                                     const uint8_t *salt, int32_t saltLength,
                                     int32_t iterations,
                                     uint8_t *out, int32_t outLength);

} // extern "C"
