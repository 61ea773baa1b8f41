#pragma once

#include <string>

// The login proof of the simulator protocol: the password never crosses the
// wire. The device sends a random challenge; the client answers with
// HMAC-SHA256(key = SHA-256(password), challenge), as lower-case hex.
namespace devsim {

constexpr std::size_t kChallengeBytes = 32;

// Random bytes from OpenSSL's generator; empty when it fails.
std::string randomBytes(std::size_t count);
std::string toHex(const std::string &bytes);
// Empty when the text is not hex of even length.
std::string fromHex(const std::string &hex, bool *ok = nullptr);

// The hex proof for a password and a raw challenge.
std::string loginResponse(const std::string &password, const std::string &challenge);
// Constant-time comparison of an offered proof with the expected one.
bool loginResponseMatches(const std::string &password, const std::string &challenge,
                          const std::string &offeredHex);

} // namespace devsim
