#pragma once

#include <dhnetsdk/dhnetsdk.h>

#include <cstdint>
#include <memory>
#include <string>

class HikLink;

// What the library's parts share: the calling thread's last error, the
// registered callbacks, the logins the media sessions open their links for,
// and the handles of media sessions.
namespace dhnet {

void setLastError(std::uint32_t error);
// Sets the error and answers false, for the calls' failure paths.
bool fail(std::uint32_t error);
bool initialised();

// Where and as whom a login reached its device.
struct Target
{
    std::string address;
    std::uint16_t port = 0;
    std::string user;
    std::string password;
};
// False when the handle names no login.
bool loginTarget(DhNetHandle login, Target &target);
// The login's link while it is connected; null otherwise.
std::shared_ptr<HikLink> loginLink(DhNetHandle login);
// A new handle, never 0 and never used before in this process.
DhNetHandle newHandle();
// The connection timing of dhnet_set_connect_time.
int connectWaitMs();

// "YYYY-MM-DD HH:MM:SS" of a time record; empty when it names no time.
std::string timeText(const DhNetTime &time);
// A time record of device time in microseconds (the clock fields as UTC).
DhNetTime timeOfMicroseconds(std::int64_t microseconds);
// Microseconds of a time record read as UTC; -1 when it names no time.
std::int64_t microsecondsOfTime(const DhNetTime &time);

// The registered callbacks, called on the caller's thread without a lock of
// the library held.
void reportDisconnect(DhNetHandle login, const Target &target);
void reportReconnect(DhNetHandle login, const Target &target);
void reportMessage(std::int32_t command, DhNetHandle login, const std::string &bytes, const Target &target);

// Ends every media session and every LAN search (at cleanup).
void stopAllMedia();
void stopAllSearches();

} // namespace dhnet
