#include "keyedlogin.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace devsim {

std::string randomBytes(std::size_t count)
{
    std::string out(count, '\0');
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char *>(&out[0]), int(count)) != 1)
        return {};
    return out;
}

std::string toHex(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

namespace {

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string fromHex(const std::string &hex, bool *ok)
{
    if (ok)
        *ok = false;
    if (hex.size() % 2 != 0)
        return {};
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = hexDigitValue(hex[i]);
        const int lo = hexDigitValue(hex[i + 1]);
        if (hi < 0 || lo < 0)
            return {};
        out.push_back(char((hi << 4) | lo));
    }
    if (ok)
        *ok = true;
    return out;
}

std::string loginResponse(const std::string &password, const std::string &challenge)
{
    unsigned char key[EVP_MAX_MD_SIZE];
    unsigned int keyLength = 0;
    if (EVP_Digest(password.data(), password.size(), key, &keyLength, EVP_sha256(), nullptr) != 1)
        return {};
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    const unsigned char *result =
        HMAC(EVP_sha256(), key, int(keyLength), reinterpret_cast<const unsigned char *>(challenge.data()),
             challenge.size(), mac, &macLength);
    OPENSSL_cleanse(key, sizeof key);
    if (!result)
        return {};
    return toHex(std::string(reinterpret_cast<const char *>(mac), macLength));
}

bool loginResponseMatches(const std::string &password, const std::string &challenge,
                          const std::string &offeredHex)
{
    bool ok = false;
    const std::string expected = fromHex(loginResponse(password, challenge), &ok);
    const std::string offered = fromHex(offeredHex);
    if (!ok || expected.empty() || offered.size() != expected.size())
        return false;
    return CRYPTO_memcmp(expected.data(), offered.data(), expected.size()) == 0;
}

} // namespace devsim
