#pragma once

// The login of one Hikvision device (hik_session) and the process-wide
// registry through which the network library's callbacks find their session.
// The library calls back with a session address (login result) or a login id
// (messages) only: a session that is not registered is never touched.

#include "sdk/wrapper_api.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

class hik_session;
struct HikAlarmer;

// The network library's message callback (alarms, channel changes) of every
// session; it finds the sessions of a message through the registry.
int32_t hik_message_callback(int32_t command, HikAlarmer *alarmer, char *buffer, uint32_t length, void *user);

namespace hik_login_registry {

// Guards the registry; held while a callback handles its session, including
// the device layer's callbacks it calls.
std::recursive_mutex &lock();
// Session address -> login id (-1 until the login result arrives).
std::map<hik_session *, int32_t> &entries();

} // namespace hik_login_registry

// The 80-byte device information of a login, read by offset.
struct HikSessionInfo
{
    std::array<uint8_t, 80> bytes{};

    uint8_t alarmInCount() const { return bytes[48]; }
    uint8_t alarmOutCount() const { return bytes[49]; }
    uint8_t kind() const { return bytes[51]; }
    uint8_t analogCount() const { return bytes[52]; }
    uint8_t firstAnalog() const { return bytes[53]; }
    uint8_t audioCount() const { return bytes[54]; }
    uint8_t ipCount() const { return bytes[55]; }
    uint8_t firstDigital() const { return bytes[66]; }

    // The device channel of the program's zero-based channel index (analog
    // channels first, then IP channels).
    int32_t deviceChannel(int32_t index) const;
    // The program's channel index of an alarm flag index.
    int32_t reportChannel(int32_t flagIndex) const;
};

// The status text of a failed login by the library's last error.
const char *hikLoginFailureText(uint32_t lastError);

class hik_session
{
public:
    hik_session();
    ~hik_session();

    hik_session(const hik_session &) = delete;
    hik_session &operator=(const hik_session &) = delete;

    // Logs out, then starts the asynchronous login of the request; 0, or -3
    // when the request does not parse. The outcome reaches the status callback.
    int32_t login(const LoginCallRecord *call);
    // Unregisters the session (no callback touches it afterwards), closes
    // the alarm channel and logs out of the library. 0.
    int32_t logout();

    int32_t loginId() const { return m_loginId.load(); }
    HikSessionInfo deviceInfo() const;
    int32_t deviceChannel(int32_t index) const;
    uint8_t deviceKind() const;

    // The device-information JSON; sets the kind byte to the kind it names.
    std::string deviceInfoJson();

    // "KTSDKChannelStatus" to the message callback; 0, or -1 without a
    // message callback or when the device does not answer. Query and report
    // run under the registry lock, in order with the alarm messages.
    int32_t report_channel_online();
    bool channel_has_substream(int32_t loginId, int32_t deviceChannel) const;

    // Called by the library callbacks with the registry lock held.
    void on_login_result(int32_t loginId, uint32_t result, const void *deviceInfo, int32_t infoSize);
    void on_message(int32_t command, const char *buffer, uint32_t length);

private:
    void unregisterAndClear();
    void endLibraryLogin();
    void sendStatus(const char *text);
    void sendAlarmReport(uint32_t alarmType, const uint8_t *flags, int32_t flagSize, int32_t count);
    void sendDiskReports(uint32_t alarmType, const uint8_t *flags, int32_t flagSize, int32_t count);

    std::atomic<int32_t> m_loginId{0};
    // The library's id of a login still pending, or of one that failed:
    // logging out ends that login too.
    int32_t m_pendingLoginId = -1;
    bool m_loginSettled = true;
    int32_t m_alarmHandle = -1;
    bool m_active = false;
    WrapperStatusCallback m_statusCallback = nullptr;
    WrapperMessageCallback m_messageCallback = nullptr;
    void *m_user = nullptr;
    HikSessionInfo m_deviceInfo;
};
