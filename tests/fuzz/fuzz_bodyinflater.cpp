// fuzz-sources: comm/bodyinflater.cpp
// fuzz-modules: Qt5Core zlib
// The inflater of compressed reply bodies against any bytes, fed in pieces
// of sizes the input chooses: every step it hands on is one step at most,
// a refused step stops it, and a broken stream stays refused.
#include "comm/bodyinflater.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first byte: how the body is cut into pieces and where the consumer stops.
    const size_t piece = 1 + (data[0] & 0x3f) * 97;
    const long long limit = 1024LL * (1 + (data[0] >> 6) * 300);
    data += 1;
    size -= 1;

    BodyInflater inflater;
    long long taken = 0;
    bool stopped = false;
    bool corrupt = false;
    const BodyInflater::Sink sink = [&](const char *, int step) {
        if (step <= 0 || step > BodyInflater::StepSize)
            abort();
        if (taken + step > limit)
            return false;
        taken += step;
        return true;
    };
    for (size_t offset = 0; offset < size && !stopped; offset += piece) {
        const size_t length = size - offset < piece ? size - offset : piece;
        const BodyInflater::Result result =
            inflater.inflate(reinterpret_cast<const char *>(data + offset), qint64(length), sink);
        if (corrupt && result != BodyInflater::Result::Corrupt)
            abort(); // a broken stream never recovers
        corrupt = corrupt || result == BodyInflater::Result::Corrupt;
        stopped = result == BodyInflater::Result::Stopped;
    }
    if (taken > limit)
        abort();
    return 0;
}
