// libFuzzer target over the inputs that come from devices: envelopes and peer
// key texts given to decrypt, and salts given to base64_decode.
// Built and run by scripts/fuzz-curvebox.sh.

#include "curvebox/curvebox.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

struct FuzzPeers {
    void *own = createCurvebox();
    void *peer = createCurvebox();
    std::string ownKey = getPublicKey(own, true);
    std::string peerKey = getPublicKey(peer, false);
    std::string sealed;
    FuzzPeers() { encrypt(peer, ownKey, "a password", sealed, false); }
};

FuzzPeers &peers()
{
    static FuzzPeers instance;
    return instance;
}

void checkBase64(const std::string &text)
{
    std::string in = text;
    std::string bytes;
    if (!base64_decode(peers().own, in, bytes)) {
        if (!bytes.empty())
            std::abort();
        return;
    }
    // A text that decodes re-encodes to the same length.
    std::string again;
    if (!base64_encode(peers().own, bytes, again) || again.size() != text.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string input(reinterpret_cast<const char *>(data) + 1, size - 1);
    FuzzPeers &p = peers();
    std::string out;
    switch (data[0] % 4) {
    case 0:
        checkBase64(input);
        break;
    case 1:
        // A hostile envelope from a known peer.
        decrypt(p.own, p.peerKey, input, out);
        break;
    case 2: {
        // A hostile peer key with a genuine envelope. Other spellings of the
        // peer's key may open it, but never to anything else.
        if (decrypt(p.own, input, p.sealed, out) && out != "a password")
            std::abort();
        break;
    }
    default: {
        // Both hostile: the first input byte splits key text from envelope.
        const std::size_t split = input.empty() ? 0 : std::uint8_t(input[0]) % input.size();
        decrypt(p.own, input.substr(0, split), input.substr(split), out);
        break;
    }
    }
    return 0;
}
