#pragma once

#include <hcnetsdk/hcnetsdk.h>

#include <cstdint>
#include <memory>
#include <string>

class HikLink;
class HikMediaSession;

// What the library's parts share: the calling thread's last error and the
// logins the media sessions open their own links for.
namespace hikstate {

void setLastError(std::uint32_t error);
// Sets the error and answers false, for the calls' failure paths.
bool fail(std::uint32_t error);

// Where and as whom a login reached its device; false when the id names no
// login that succeeded.
struct LoginTarget
{
    std::string address;
    std::uint16_t port = 0;
    std::string user;
    std::string password;
    HikDeviceInfo device{};
};
bool loginTarget(std::int32_t loginId, LoginTarget &target);
std::shared_ptr<HikLink> loginLink(std::int32_t loginId);

// The device's channel number as the simulator counts channels (from 1,
// analog channels first); 0 when the device has no such channel.
int simulatorChannelOf(const HikDeviceInfo &device, int deviceChannel);

// "YYYY-MM-DD HH:MM:SS" of a time record; empty when it names no time.
std::string timeText(const HikTime &time);
// Device time in microseconds (the clock fields read as UTC) into a record.
HikTime timeOfMicroseconds(std::int64_t microseconds);

// Media handles: live play, playback and download sessions by handle;
// kinds is a mask of 1 << HikMediaSession::Kind.
std::int32_t addMedia(const std::shared_ptr<HikMediaSession> &session);
std::shared_ptr<HikMediaSession> media(std::int32_t handle, int kinds);
// Removes the handle from the table; the caller stops the session.
std::shared_ptr<HikMediaSession> takeMedia(std::int32_t handle, int kinds);

// Hands an exception of a handle to the adapter's callback, outside the
// library's lock; nothing without a callback.
void reportException(std::uint32_t type, std::int32_t loginId, std::int32_t handle);

// Sound off for every live stream.
void closeLiveSound();
// Sends a PTZ command (stop and speed, then the command's own bytes).
bool sendPtz(std::int32_t loginId, std::int32_t channel, std::uint32_t command, std::uint32_t stop,
             std::uint32_t speed, const std::string &extra);
// Ends every record search (at cleanup).
void endAllFinds();

} // namespace hikstate
