// Alarm and channel online reports of a Hikvision login: the library's
// process-wide message callback finds its sessions through the login registry
// and turns each message into the system's alarm JSON.

#include "sdk/hikvision/hik_login.h"

#include "sdk/hikvision/hik_library.h"
#include "sdk/sdklogging.h"
#include "sdk/wrapper_json.h"

#include <QDateTime>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Alarm record layouts of the two alarm messages (byte offsets in the record).
struct AlarmLayout
{
    int32_t recordSize;
    int32_t outputOffset;
    int32_t outputCount;
    int32_t outputWidth;
    int32_t channelOffset;
    int32_t channelCount;
    int32_t channelWidth;
    int32_t diskOffset;
    int32_t diskCount;
    int32_t diskWidth;
};

#define HIK_FLAGS(Record, field) \
    int32_t(offsetof(Record, field)), int32_t(sizeof(Record::field) / sizeof(Record::field[0])), \
        int32_t(sizeof(Record::field[0]))

constexpr AlarmLayout alarmLayoutV30{sizeof(HikAlarmMessage), HIK_FLAGS(HikAlarmMessage, outputFlags),
                                     HIK_FLAGS(HikAlarmMessage, channelFlags), HIK_FLAGS(HikAlarmMessage, diskFlags)};
constexpr AlarmLayout alarmLayoutV40{sizeof(HikAlarmMessageEx), HIK_FLAGS(HikAlarmMessageEx, outputFlags),
                                     HIK_FLAGS(HikAlarmMessageEx, channelFlags),
                                     HIK_FLAGS(HikAlarmMessageEx, diskFlags)};
#undef HIK_FLAGS


const char *alarmMessageType(uint32_t alarmType)
{
    switch (alarmType) {
    case 0: return "MsgIOAlarm";
    case 2: return "MsgVLossAlarm";
    case 3: return "MsgMotionAlarm";
    case 6: return "MsgVideoHideAlarm";
    default: return "";
    }
}

bool isDiskAlarm(uint32_t alarmType)
{
    return alarmType == 1 || alarmType == 4 || alarmType == 5;
}

std::string alarmTimeText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("MM-dd-yyyy HH:mm:ss")).toStdString();
}

// A flag of width 1 or 4 bytes (little-endian) is set when it equals 1.
bool flagSet(const uint8_t *flags, int32_t width, int32_t index)
{
    const uint8_t *flag = flags + std::ptrdiff_t(index) * width;
    uint32_t value = 0;
    for (int32_t i = width - 1; i >= 0; --i)
        value = (value << 8) | flag[i];
    return value == 1;
}

uint32_t readU32(const uint8_t *bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

} // namespace

int32_t hik_message_callback(int32_t command, HikAlarmer *alarmer, char *buffer, uint32_t length, void *)
{
    if (!alarmer || alarmer->loginIdValid == 0)
        return 1;
    const int32_t loginId = alarmer->loginId;

    const std::lock_guard<std::recursive_mutex> guard(hik_login_registry::lock());
    // A report may call back into the device layer, which may log a session
    // out: visit a copy of the matching sessions, each checked again.
    std::vector<hik_session *> matching;
    for (const auto &entry : hik_login_registry::entries()) {
        if (entry.second == loginId)
            matching.push_back(entry.first);
    }
    for (hik_session *session : matching) {
        auto found = hik_login_registry::entries().find(session);
        if (found != hik_login_registry::entries().end() && found->second == loginId)
            session->on_message(command, buffer, length);
    }
    return 1;
}

void hik_session::on_message(int32_t command, const char *buffer, uint32_t length)
{
    if (!m_active || !m_messageCallback)
        return;
    if (command == HIK_MESSAGE_CHANNEL_CHANGE) {
        report_channel_online();
        return;
    }
    const AlarmLayout *layout = nullptr;
    if (command == HIK_MESSAGE_ALARM)
        layout = &alarmLayoutV30;
    else if (command == HIK_MESSAGE_ALARM_EX)
        layout = &alarmLayoutV40;
    else
        return;

    std::vector<uint8_t> record(std::size_t(layout->recordSize), 0);
    if (buffer)
        std::memcpy(record.data(), buffer, std::min<std::size_t>(length, record.size()));
    const uint32_t alarmType = readU32(record.data());
    if (isDiskAlarm(alarmType)) {
        sendDiskReports(alarmType, record.data() + layout->diskOffset, layout->diskWidth, layout->diskCount);
    } else if (alarmType == 0) {
        sendAlarmReport(alarmType, record.data() + layout->outputOffset, layout->outputWidth, layout->outputCount);
    } else {
        sendAlarmReport(alarmType, record.data() + layout->channelOffset, layout->channelWidth,
                        layout->channelCount);
    }
}

void hik_session::sendAlarmReport(uint32_t alarmType, const uint8_t *flags, int32_t flagSize, int32_t count)
{
    const char *messageType = alarmMessageType(alarmType);
    Json::Value report(Json::arrayValue);
    for (int32_t i = 0; i < count; ++i) {
        if (!flagSet(flags, flagSize, i))
            continue;
        qCDebug(lcSdk) << "alarm ch:" << i << "ang ch:" << m_deviceInfo.analogCount()
                       << "dig start:" << m_deviceInfo.firstDigital();
        const int32_t channel = m_deviceInfo.reportChannel(i);
        const std::string time = alarmTimeText();
        Json::Value object(Json::objectValue);
        object["Channel"] = channel;
        object["Status"] = 1;
        object["AlarmTime"] = time;
        report.append(object);
        qCDebug(lcSdk) << "hik:" << messageType << "ch:" << channel << "time:" << time.c_str();
    }
    if (!report.empty() && m_active && m_messageCallback)
        m_messageCallback(messageType, wrapperjson::write(report).c_str(), m_user);
}

// Each disk flagged is one "MsgHddStatusReport" object: the form the device
// layer reads.
void hik_session::sendDiskReports(uint32_t alarmType, const uint8_t *flags, int32_t flagSize, int32_t count)
{
    const int status = alarmType == 1 ? 4 : alarmType == 4 ? 2 : 3;
    for (int32_t i = 0; i < count; ++i) {
        if (!flagSet(flags, flagSize, i))
            continue;
        Json::Value report(Json::objectValue);
        report["HddStatus"] = status;
        report["HddSN"] = i;
        report["AlarmTime"] = alarmTimeText();
        if (m_active && m_messageCallback)
            m_messageCallback("MsgHddStatusReport", wrapperjson::write(report).c_str(), m_user);
    }
}

int32_t hik_session::report_channel_online()
{
    // The query and its report are one step under the registry lock, as the
    // message callback's reports are. A state the device answered before one
    // of its alarm messages then reaches the callback before that message,
    // never after it: a channel state read on the caller's thread just before
    // a video loss cannot arrive behind the loss and read as the video back.
    const std::lock_guard<std::recursive_mutex> guard(hik_login_registry::lock());
    const WrapperMessageCallback callback = m_messageCallback;
    const HikSessionInfo info = m_deviceInfo;
    if (!callback)
        return -1;

    std::unique_ptr<HikInputStatus> output(new HikInputStatus());
    output->size = sizeof(HikInputStatus);
    HikInputStatusQuery input;
    std::memset(&input, 0, sizeof(input));
    input.size = sizeof(input);
    uint32_t status = 0;
    if (!NET_DVR_GetDeviceConfig(m_loginId.load(), HIK_CONFIG_CHANNEL_INPUT_STATUS, 1, &input, sizeof(input), &status,
                                 output.get(), sizeof(HikInputStatus))
        || status != 0)
        return -1;

    const int32_t total = std::min<int32_t>(int32_t(info.analogCount()) + info.ipCount(), HIK_INPUT_STATUS_CHANNELS);
    const uint32_t limit = uint32_t(info.firstDigital()) + info.ipCount();
    Json::Value report(Json::arrayValue);
    for (int32_t k = 0; k < total; ++k) {
        const HikChannelInputState &entry = output->channels[k];
        Json::Value object(Json::objectValue);
        object["online"] = entry.signalLost == 0 && entry.channelNumber < limit;
        report.append(object);
    }
    if (report.empty())
        return 0;
    if (m_active && m_messageCallback)
        m_messageCallback("KTSDKChannelStatus", wrapperjson::write(report).c_str(), m_user);
    return 0;
}
