#pragma once

#include <ktnet/ktnet_records.h>

#include <cstdint>
#include <string>

namespace Json {
class Value;
}

// LAN searches: each runs on a thread of its own with a socket of its own,
// reports every device that answers once, and ends with exactly one null
// record when its time is up (or the library is released).
namespace ktlansearch {

struct Request
{
    KTNetSearchDevCallback callback = nullptr;
    void *user = nullptr;
    std::uint8_t oem = 0;
    bool range = false;
    std::string startIp;    // range only
    std::string stopIp;
};

// Starts the search; false when there is nothing to report to.
bool start(const Request &request);
// Ends every running search at once (each still reports its end) and waits
// until they are gone.
void stopAll();

// A device's answer as the library hands it over; false when the answer is
// not a device (no address).
bool fillDeviceRecord(const Json::Value &answer, LanSearchDeviceRecord &record);

} // namespace ktlansearch
