#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Payload of MsgRemoteTest (messages.h), shared by devsim and the network
// library. Little-endian:
//   0  2  test type
//   2  2  0
//   4  4  the request id of the test this one stops (0: it stops none)
//   8  4  the test's time-out in milliseconds (0: the library's reply time-out)
//   12 .. the test's parameter record, at most kMaxRemoteTestRecord bytes
// The reply (MsgRemoteTestReply) is the device's reply record as it stands.
namespace devsim {

constexpr std::size_t kRemoteTestHeaderSize = 12;
constexpr std::uint32_t kMaxRemoteTestRecord = 1024u * 1024u;

struct RemoteTestMessage
{
    std::uint16_t testType = 0;
    std::uint32_t stopsRequest = 0;
    std::uint32_t timeoutMs = 0;
    std::string record;
};

// Empty when the record is longer than kMaxRemoteTestRecord.
std::string encodeRemoteTest(const RemoteTestMessage &message);
// False when the payload is shorter than the header or its record too long.
bool decodeRemoteTest(const std::string &payload, RemoteTestMessage &message);

} // namespace devsim
