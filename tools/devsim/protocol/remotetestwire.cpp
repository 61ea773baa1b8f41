/*
 * Turns a remote test message into its payload and back: a 12-byte header written field by field,
 * lowest byte first, then the parameter record up to the end. Both directions share the record
 * limit, so the decoder accepts every non-empty payload the encoder returns.
 */
#include "remotetestwire.h"

namespace devsim {

namespace {

void remoteTestPutLe(std::string &out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xff));
}

// The caller makes sure that at + bytes lies inside the string. The unsigned char cast keeps a
// byte such as 0xFF from spreading its sign over the higher bytes.
std::uint32_t remoteTestGetLe(const std::string &in, std::size_t at, int bytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= std::uint32_t(static_cast<unsigned char>(in[at + std::size_t(i)])) << (8 * i);
    return value;
}

} // namespace

std::string encodeRemoteTest(const RemoteTestMessage &message)
{
    if (message.record.size() > kMaxRemoteTestRecord)
        return std::string();
    std::string out;
    out.reserve(kRemoteTestHeaderSize + message.record.size());
    remoteTestPutLe(out, message.testType, 2);
    // Fills offsets 2 and 3, so that the next field lands at offset 4, where the decoder reads it.
    remoteTestPutLe(out, 0, 2);
    remoteTestPutLe(out, message.stopsRequest, 4);
    remoteTestPutLe(out, message.timeoutMs, 4);
    out += message.record;
    return out;
}

bool decodeRemoteTest(const std::string &payload, RemoteTestMessage &message)
{
    // The first test also guards the subtraction, which would wrap for a payload under 12 bytes.
    if (payload.size() < kRemoteTestHeaderSize || payload.size() - kRemoteTestHeaderSize > kMaxRemoteTestRecord)
        return false;
    message.testType = std::uint16_t(remoteTestGetLe(payload, 0, 2));
    message.stopsRequest = remoteTestGetLe(payload, 4, 4);
    message.timeoutMs = remoteTestGetLe(payload, 8, 4);
    message.record = payload.substr(kRemoteTestHeaderSize);
    return true;
}

} // namespace devsim
