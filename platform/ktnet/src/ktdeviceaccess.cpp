/*
 * Wipes the password with OPENSSL_cleanse, which the compiler cannot optimise away.
 */
#include "ktdeviceaccess.h"

#include <openssl/crypto.h>

KtDeviceAccess::~KtDeviceAccess()
{
    if (!password.empty())
        OPENSSL_cleanse(&password[0], password.size());
}
