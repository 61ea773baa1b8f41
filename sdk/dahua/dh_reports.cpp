#include "sdk/dahua/dh_reports.h"

#include "sdk/dahua/dh_session.h"
#include "sdk/sdklogging.h"
#include "sdk/wrapper_json.h"

#include <algorithm>
#include <cstring>

namespace {

const char *const alarmKeys[dh_session::AlarmFlags] = {"hdd", "record", "io", "motion", "lens cover", "lcd",
                                                       "sod", "pid", "smart", "pir", "video loss"};

// A record field, 0 when the record is too short to hold it.
int32_t recordInt32(const uint8_t *buffer, uint32_t length, uint32_t offset)
{
    int32_t value = 0;
    if (buffer && uint64_t(offset) + sizeof value <= length)
        std::memcpy(&value, buffer + offset, sizeof value);
    return value;
}

// Channels whose state the online report asks for at most: the device's
// channel count comes from the device.
enum : int32_t { ChannelStateLimit = 1024 };

} // namespace

int32_t dh_session::alarmChannels() const
{
    return std::max(0, std::min<int32_t>(channelCount(), AlarmChannels));
}

void dh_session::sendAlarm(const char *type, const std::string &json)
{
    if (m_active && m_alarmCallback)
        m_alarmCallback(type, json.c_str(), m_user);
}

void dh_session::on_alarm(int32_t command, const uint8_t *buffer, uint32_t length)
{
    if (!m_active || !m_alarmCallback)
        return;
    const int32_t channels = alarmChannels();
    const auto setFromBytes = [&](int flag) {
        const uint32_t count = std::min<uint32_t>(buffer ? length : 0, uint32_t(channels));
        for (uint32_t i = 0; i < count; ++i)
            m_alarmTable[i][flag] = buffer[i] == 1 ? 1 : 0;
    };
    const auto setForChannel = [&](int32_t channel, int flag, bool on) {
        if (channel >= 0 && channel < channels)
            m_alarmTable[channel][flag] = on ? 1 : 0;
    };
    switch (command) {
    case 8449:
        qCDebug(lcSdk) << "Dahua alarm input message";
        setFromBytes(FlagIo);
        break;
    case 8450:
        qCDebug(lcSdk) << "Dahua motion message";
        setFromBytes(FlagMotion);
        break;
    case 8451:
        qCDebug(lcSdk) << "Dahua video loss message";
        setFromBytes(FlagVideoLoss);
        break;
    case 8452:
    case 8454:
    case 8455:
        qCDebug(lcSdk) << "Dahua message not reported:" << command;
        return;
    case 8498: {
        const int32_t channel = recordInt32(buffer, length, 4);
        const int32_t state = recordInt32(buffer, length, 8);
        qCDebug(lcSdk) << "Dahua front end disconnect:" << channel << ":" << state;
        setForChannel(channel, FlagVideoLoss, state != 1);
        break;
    }
    case 8591: {
        const int32_t channel = recordInt32(buffer, length, 4);
        qCDebug(lcSdk) << "Dahua motion event:" << channel << ":" << recordInt32(buffer, length, 56);
        setForChannel(channel, FlagMotion, recordInt32(buffer, length, 52) != 2);
        break;
    }
    case 12866: {
        const int32_t state = recordInt32(buffer, length, 0);
        const int32_t channel = recordInt32(buffer, length, 4);
        qCDebug(lcSdk) << "Dahua video loss event:" << channel << ":" << state;
        setForChannel(channel, FlagVideoLoss, state != 2);
        break;
    }
    default:
        return;
    }
    reportAlarmTable();
}

void dh_session::reportAlarmTable()
{
    Json::Value channels(Json::arrayValue);
    for (int32_t channel = 0; channel < alarmChannels(); ++channel) {
        Json::Value entry(Json::objectValue);
        for (int flag = 0; flag < AlarmFlags; ++flag)
            entry[alarmKeys[flag]] = int(m_alarmTable[channel][flag]);
        channels.append(entry);
    }
    if (!channels.empty())
        sendAlarm("RODARIvadoDodaru", wrapperjson::write(channels));
}

void dh_session::report_channel_online()
{
    const int64_t handle = loginHandle();
    const int32_t count = std::min<int32_t>(channelCount(), ChannelStateLimit);
    std::vector<int32_t> states;
    const bool queried = count > 0 && dhlib::queryChannelStates(handle, count, &states);
    const std::lock_guard<std::recursive_mutex> guard(dh_login_registry::lock());
    Json::Value channels(Json::arrayValue);
    if (queried) {
        for (int32_t state : states) {
            Json::Value entry(Json::objectValue);
            entry["online"] = state == 2;
            channels.append(entry);
        }
    } else {
        for (int32_t channel = 0; channel < count; ++channel) {
            Json::Value entry(Json::objectValue);
            entry["online"] = true;
            channels.append(entry);
        }
    }
    if (!channels.empty())
        sendAlarm("KTSDKChannelStatus", wrapperjson::write(channels));
}

int32_t dh_alarm_message_callback(int32_t command, int64_t loginHandle, const uint8_t *buffer, uint32_t length)
{
    qCDebug(lcSdk) << "Dahua device message, handle" << loginHandle << "command" << command;
    const std::lock_guard<std::recursive_mutex> guard(dh_login_registry::lock());
    if (dh_session *session = dh_login_registry::find(loginHandle))
        session->on_alarm(command, buffer, length);
    return 1;
}

void dh_disconnect_callback(int64_t loginHandle)
{
    qCDebug(lcSdk) << "Dahua device disconnected, handle" << loginHandle;
    const std::lock_guard<std::recursive_mutex> guard(dh_login_registry::lock());
    if (dh_session *session = dh_login_registry::find(loginHandle))
        session->report_status(3);
}

void dh_reconnect_callback(int64_t loginHandle)
{
    qCDebug(lcSdk) << "Dahua device reconnected, handle" << loginHandle;
    const std::lock_guard<std::recursive_mutex> guard(dh_login_registry::lock());
    if (dh_session *session = dh_login_registry::find(loginHandle))
        session->report_status(0);
}
