#pragma once

// Key agreement (X25519 + HKDF-SHA256), AES-256-GCM sealing, base64 and
// Ed25519 signing, as exported by libcurvebox.so.
//
// These are C++ functions on purpose: the program imports them by their
// type-carrying names and both sides share one standard library, so strings
// allocated on one side may be grown or freed on the other. Nothing here
// throws; every failure is the result (false or an empty string).
//
// Usage: createCurvebox(); getPublicKey() once and send its text to the peer;
// encrypt()/decrypt() with the peer's key text as often as needed;
// destroyCurvebox() last.

#include <string>

#if defined(__GNUC__)
#define CURVEBOX_EXPORT __attribute__((visibility("default")))
#else
#define CURVEBOX_EXPORT
#endif

// A new context, or null when memory runs out.
CURVEBOX_EXPORT void *createCurvebox();

// Generates a new key pair (replacing the last one) and returns its public key
// text: "0" + base64 of the 32 key bytes when base64 is set, else 0xB0 + the
// raw bytes. Empty on failure.
CURVEBOX_EXPORT std::string getPublicKey(void *context, bool base64);

// Seals plainText for the owner of peerKeyText into out. out is left untouched
// on failure.
CURVEBOX_EXPORT bool encrypt(void *context, std::string peerKeyText, std::string plainText,
                             std::string &out, bool base64);

// Opens an envelope sealed between this context's key pair and peerKeyText.
CURVEBOX_EXPORT bool decrypt(void *context, std::string peerKeyText, std::string envelope,
                             std::string &out);

// Frees the context; false for null.
CURVEBOX_EXPORT bool destroyCurvebox(void *context);

// Standard base64 (RFC 4648) with padding and no line breaks. The context is
// only checked for null.
CURVEBOX_EXPORT bool base64_encode(void *context, std::string &in, std::string &out);
CURVEBOX_EXPORT bool base64_decode(void *context, std::string &in, std::string &out);

// Loads a 32-byte raw Ed25519 private key, then signs with it (64 raw bytes).
CURVEBOX_EXPORT bool ED25519_gen_from_private_key(void *context, std::string &rawPrivateKey);
CURVEBOX_EXPORT bool ED25519_sign(void *context, const std::string &message,
                                  std::string &signature);
