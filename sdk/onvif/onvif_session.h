#pragma once

// The login session of one ONVIF camera: the ONVIF library's connection, the
// device information it reports, and the status, motion and channel reports
// turned into the device layer's JSON texts. The library's callbacks find a
// session through the process-wide session registry only, under onvif_lock.

#include "sdk/wrapper_api.h"

#include <zuziredi.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

// The process-wide lock of the ONVIF adapter: the session registry, every
// session's callbacks and device information, and the handling of each
// status and message of the library. Recursive, so that a callback that logs
// its device out on the same thread does not block.
std::recursive_mutex &onvif_lock();

// The type word (HighType above LowType) the rest of the system reads for an
// ONVIF camera of that many channels, in place of the library's own: the
// device information of a logged-in camera and the LAN search's results.
uint64_t onvif_type_word(int32_t channels);

class onvif_session
{
public:
    onvif_session();
    ~onvif_session();

    onvif_session(const onvif_session &) = delete;
    onvif_session &operator=(const onvif_session &) = delete;

    // 0 when the library took the connection, -1 when it gave no handle, -3
    // for a login text that does not parse (logged out by then).
    int32_t connect(const LoginCallRecord &call);
    // Ends the library's connection: once this returns no callback of it
    // reaches the device layer. The message callback stays set. 0 always.
    int32_t disconnect();

    uint64_t connectionHandle() const { return m_handle.load(); }
    // "ChannelNum" and bits 8 to 11 of "HighType" of the device information.
    int32_t channelCount() const;
    int32_t deviceKind() const;

    // Device information (onvif_params.cpp): the JSON of the record, read
    // under onvif_lock because the library's threads rewrite it.
    std::string device_info_json() const;
    // Parameter pages (onvif_params.cpp), on the caller's thread.
    int32_t capabilities_json(char *out, int32_t size) const;
    int32_t query_param(const char *json, char *out, int32_t size) const;
    int32_t set_param(const char *json) const;

    // Reports, run with onvif_lock held on the library's threads.
    void refresh_device_info();
    void report_status(int32_t code);
    void report_motion_alarm(uint16_t type, const uint8_t *bytes, uint32_t length);
    void report_channel_status(uint16_t type, const uint8_t *bytes, uint32_t length);

    // The status text of a library status code; null for a code without one.
    static const char *statusText(int32_t code);

    // Sessions in the registry (for tests).
    static std::size_t registeredSessions();

private:
    std::atomic<uint64_t> m_handle{0};
    // Guarded by onvif_lock.
    onvif_device_info m_deviceInfo;
    bool m_connected = false;
    WrapperStatusCallback m_statusCallback = nullptr;
    WrapperMessageCallback m_messageCallback = nullptr;
    void *m_user = nullptr;
};
