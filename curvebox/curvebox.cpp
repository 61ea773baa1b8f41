// The nine exported functions: thin wrappers that check the handle and keep
// every failure, allocation failures included, inside the result.

#include "curvebox/curvebox.h"

#include "base64.h"
#include "keyagreementcontext.h"

#include <new>

// The cast is unchecked: context must be a pointer from createCurvebox that has not been destroyed
// yet.
static curvebox::KeyAgreementContext *curveboxContext(void *context)
{
    return static_cast<curvebox::KeyAgreementContext *>(context);
}

// The new context holds no keys, so encrypt and decrypt fail until getPublicKey has succeeded, and
// ED25519_sign fails until a signing key is loaded.
void *createCurvebox()
{
    return new (std::nothrow) curvebox::KeyAgreementContext;
}

std::string getPublicKey(void *context, bool base64)
{
    if (!context)
        return std::string();
    try {
        return curveboxContext(context)->getPublicKey(base64);
    } catch (...) {
        return std::string();
    }
}

bool encrypt(void *context, std::string peerKeyText, std::string plainText, std::string &out,
             bool base64)
{
    if (!context)
        return false;
    try {
        return curveboxContext(context)->encrypt(peerKeyText, plainText, out, base64);
    } catch (...) {
        return false;
    }
}

bool decrypt(void *context, std::string peerKeyText, std::string envelope, std::string &out)
{
    if (!context)
        return false;
    try {
        // out is replaced only after the envelope's tag has matched; on failure it keeps its old
        // value.
        return curveboxContext(context)->decrypt(peerKeyText, envelope, out);
    } catch (...) {
        return false;
    }
}

bool destroyCurvebox(void *context)
{
    if (!context)
        return false;
    // The destructor wipes the derived values and frees both keys. The handle is dead afterwards
    // and must not be passed in again.
    delete curveboxContext(context);
    return true;
}

bool base64_encode(void *context, std::string &in, std::string &out)
{
    if (!context)
        return false;
    try {
        // The text is complete before out is assigned, so in and out may be the same string.
        out = curvebox::encodeBase64(in);
        return true;
    } catch (...) {
        return false;
    }
}

bool base64_decode(void *context, std::string &in, std::string &out)
{
    if (!context)
        return false;
    try {
        // decodeBase64 clears its output before it reads, so a local target lets in and out be the
        // same string. Text that does not decode leaves out empty.
        std::string bytes;
        const bool decoded = curvebox::decodeBase64(in, bytes);
        out.swap(bytes);
        return decoded;
    } catch (...) {
        return false;
    }
}

bool ED25519_gen_from_private_key(void *context, std::string &rawPrivateKey)
{
    if (!context || rawPrivateKey.empty())
        return false;
    try {
        // Lengths other than 32 are refused further down; a refused key leaves the one loaded
        // before in use.
        return curveboxContext(context)->loadSigningKey(rawPrivateKey);
    } catch (...) {
        return false;
    }
}

bool ED25519_sign(void *context, const std::string &message, std::string &signature)
{
    if (!context)
        return false;
    try {
        return curveboxContext(context)->sign(message, signature);
    } catch (...) {
        return false;
    }
}
