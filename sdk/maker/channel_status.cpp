#include "sdk/maker/channel_status.h"

#include "sdk/maker/wrapper_connection.h"
#include "sdk/maker/wrapper_log.h"
#include "sdk/wrapper_json.h"

#include <ktnet/ktnet_messages.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace channelstatus_detail {

// Channel status entries of message 611: 312 bytes, the channel information
// record from byte 8.
constexpr std::size_t kEntrySize = sizeof(ChannelStatusEntry);
constexpr uint32_t kWirelessChannelBit = 0x2000000u;

// A number of a report as a 32-bit word: the low 32 bits of the whole number;
// anything else reads 0.
uint32_t word(const Json::Value &value)
{
    if (value.isUInt64())
        return uint32_t(value.asUInt64() & 0xFFFFFFFFu);
    if (value.isInt64())
        return uint32_t(uint64_t(value.asInt64()) & 0xFFFFFFFFu);
    if (value.isDouble()) {
        const double number = value.asDouble();
        if (std::isfinite(number) && number > -9.2e18 && number < 9.2e18)
            return uint32_t(uint64_t(int64_t(number)) & 0xFFFFFFFFu);
    }
    return 0;
}

uint32_t wordMember(const Json::Value &object, const char *key)
{
    return word(wrapperjson::member(object, key));
}

int64_t signedMember(const Json::Value &object, const char *key)
{
    return wrapperjson::intMember(object, key);
}

const Json::Value &element(const Json::Value &array, Json::ArrayIndex index)
{
    static const Json::Value null;
    if (!array.isArray() || index >= array.size())
        return null;
    return array[index];
}

// Bit c of a channel set given as a 32-bit member and its "Ext" array.
bool channelBit(const Json::Value &report, const char *lowKey, const char *extKey, int channel)
{
    if (channel < 32)
        return (wordMember(report, lowKey) >> channel) & 1u;
    const int index = (channel - 32) / 32;
    const uint32_t bits = word(element(wrapperjson::member(report, extKey), Json::ArrayIndex(index)));
    return (bits >> ((channel - 32) % 32)) & 1u;
}

// A text of a report member: texts as they stand, numbers written out.
std::string textOf(const Json::Value &value)
{
    if (value.isString())
        return value.asString();
    if (value.isNumeric() || value.isBool())
        return value.asString();
    return std::string();
}

bool nonEmpty(const Json::Value &value)
{
    return !value.isNull() && !((value.isArray() || value.isObject()) && value.empty());
}

int32_t connectStatusCode(const std::string &status)
{
    if (status == "Online") return 1;
    if (status == "Sleep") return 3;
    if (status == "Offline") return 0;
    if (status == "NotConfigured") return -1;
    if (status == "Connect") return 4;
    return -1;
}

void setAbilityFlags(wrapper_connection &connection, int channel, const Json::Value &names)
{
    static const char *const abilityNames[] = {"Mainstream", "Substream", "Mobilestream", "TalkHalf",
                                               "TalkFull",   "Ptz",       "NewPtz",       "Fisheye"};
    if (!names.isArray() || channel < 0 || channel >= channel_status::kChannels)
        return;
    for (const Json::Value &name : names) {
        if (!name.isString())
            continue;
        for (std::size_t flag = 0; flag < 8; ++flag) {
            if (name.asString() == abilityNames[flag])
                connection.channelAbilities[std::size_t(channel)][flag] = 1;
        }
    }
}

void send(wrapper_connection &connection, const char *type, const Json::Value &report)
{
    if (connection.connected && connection.messageCallback)
        connection.messageCallback(type, wrapperjson::write(report).c_str(), connection.user);
}

void logChannelCodes(const wrapper_connection &connection, const std::string &codes)
{
    wrapperLogLine("[%s] ===channel_status:%s\n", connection.address.c_str(), codes.c_str());
}

// {"online": code} per channel, its log line and the "KTSDKChannelStatusEx"
// report. A channel whose code was never learned gets an object without
// "online" (and a '?' in the log line): the receiver keeps what it knows of
// it rather than taking it for offline.
void reportOnlineCodes(wrapper_connection &connection)
{
    if (!connection.messageCallback)
        return;
    const channel_status &status = connection.channelStatus;
    const int channels = channelCountOf(connection);
    Json::Value online(Json::arrayValue);
    std::string codes = "{";
    for (int channel = 0; channel < channels; ++channel) {
        Json::Value entry(Json::objectValue);
        if (status.onlineKnown[std::size_t(channel)]) {
            const int32_t code = status.onlineCodes[std::size_t(channel)];
            entry["online"] = code;
            codes += std::to_string(code);
        } else {
            codes += '?';
        }
        online.append(entry);
    }
    codes += '}';
    logChannelCodes(connection, codes);
    if (!online.empty())
        send(connection, "KTSDKChannelStatusEx", online);
}

Json::Value alarmStateObject(const std::array<uint8_t, AlarmStateFieldCount> &state)
{
    static const struct { const char *key; ChannelAlarmField field; } members[] = {
        {"hdd", AlarmStateHdd},           {"record", AlarmStateRecord},        {"io", AlarmStateIo},
        {"motion", AlarmStateMotion},     {"lens cover", AlarmStateLensCover}, {"lcd", AlarmStateLcd},
        {"sod", AlarmStateSod},           {"pid", AlarmStatePid},              {"smart", AlarmStateSmart},
        {"pir", AlarmStatePir},           {"smart lcd", AlarmStateSmartLcd},   {"smart sod", AlarmStateSmartSod},
        {"smart pid", AlarmStateSmartPid}, {"smart pd", AlarmStateSmartPd},    {"smart fd", AlarmStateSmartFd},
        {"smart cc", AlarmStateSmartCc},
    };
    Json::Value object(Json::objectValue);
    for (const auto &member : members)
        object[member.key] = int(state[std::size_t(member.field)]);
    return object;
}

Json::Value alarmStateArray(const wrapper_connection &connection)
{
    Json::Value states(Json::arrayValue);
    const int channels = channelCountOf(connection);
    for (int channel = 0; channel < channels; ++channel)
        states.append(alarmStateObject(connection.channelStatus.alarmStates[std::size_t(channel)]));
    return states;
}

// Writes a state when it differs; a write sets the changed flag.
void change(channel_status &status, int channel, ChannelAlarmField field, uint8_t value)
{
    uint8_t &state = status.alarmStates[std::size_t(channel)][std::size_t(field)];
    if (state != value) {
        state = value;
        status.changed = 1;
    }
}

// Writes a state unconditionally and sets the changed flag.
void write(channel_status &status, int channel, ChannelAlarmField field, uint8_t value)
{
    status.alarmStates[std::size_t(channel)][std::size_t(field)] = value;
    status.changed = 1;
}

// The lowest channel below the count whose bit (c mod 32) is set in "Channel".
int reportChannel(const wrapper_connection &connection, const Json::Value &report)
{
    const uint32_t bits = wordMember(report, "Channel");
    const int channels = channelCountOf(connection);
    for (int channel = 0; channel < channels; ++channel) {
        if ((bits >> (channel % 32)) & 1u)
            return channel;
    }
    return 0;
}

void recordEvent(channel_status &status, int channel, const Json::Value &report)
{
    write(status, channel, AlarmStateRecord, 0);
    const int64_t type = signedMember(report, "Type");
    if (signedMember(report, "RecordStatus") == 1) {
        switch (type) {
        case 0: write(status, channel, AlarmStateRecord, 2); break;
        case 2: write(status, channel, AlarmStateMotion, 2); status.motionLatch = 1; break;
        case 3: write(status, channel, AlarmStateIo, 2); status.ioLatch = 1; break;
        case 13: write(status, channel, AlarmStateSmart, 2); break;
        case 15: write(status, channel, AlarmStatePir, 2); status.pirLatch = 1; break;
        default: break;
        }
        return;
    }
    switch (type) {
    case 5: write(status, channel, AlarmStateMotion, 0); status.motionLatch = 0; break;
    case 6: write(status, channel, AlarmStateIo, 0); status.ioLatch = 0; break;
    case 13: write(status, channel, AlarmStateSmart, 2); break;
    case 14: write(status, channel, AlarmStateSmart, 0); break;
    case 15: write(status, channel, AlarmStatePir, 2); status.pirLatch = 1; break;
    case 16: write(status, channel, AlarmStatePir, 0); status.pirLatch = 0; break;
    default: break;
    }
}

void intelligentAlarms(wrapper_connection &connection, int reportChannelIndex, const Json::Value &report)
{
    channel_status &status = connection.channelStatus;
    const uint32_t alarmType = wordMember(report, "AlarmType");
    if (status.deviceClass == 3 || status.deviceClass == 6) {
        const uint32_t bits = wordMember(report, "Status");
        const int channels = channelCountOf(connection);
        for (int channel = 0; channel < channels; ++channel) {
            if (!channelBit(report, "Channel", "Channel_EX", channel))
                continue;
            write(status, channel, AlarmStateSmart, uint8_t((bits >> (channel % 32)) & 1u));
            setSmartSubtypes(connection, channel, alarmType);
        }
        return;
    }
    if (signedMember(report, "MsgValidFlagIPCWeb") != 1)
        write(status, reportChannelIndex, AlarmStateSmart, signedMember(report, "Status") == 1 ? 1 : 0);
    setSmartSubtypes(connection, reportChannelIndex, alarmType);
}

// The record state of a channel in the all-status JSON.
int recordState(const Json::Value &report, int channel)
{
    if (channel < 32)
        return int(word(element(wrapperjson::member(report, "RecordAllStatus"), Json::ArrayIndex(channel))));
    const Json::Value &group =
        element(wrapperjson::member(report, "RecordAllStatusExt"), Json::ArrayIndex((channel - 32) / 32));
    return int(word(element(group, Json::ArrayIndex((channel - 32) % 32))));
}

bool oneOf(int value, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

void allStatusPass(wrapper_connection &connection, const Json::Value &report)
{
    channel_status &status = connection.channelStatus;
    const bool diskHealthy = word(element(wrapperjson::member(report, "HddStatus"), 0)) == 1;
    write(status, 0, AlarmStateHdd, diskHealthy ? 0 : 2);

    const uint32_t intelligentStatus = wordMember(report, "IntelligentStatus");
    const int channels = channelCountOf(connection);
    for (int c = 0; c < channels; ++c) {
        std::array<uint8_t, AlarmStateFieldCount> &state = status.alarmStates[std::size_t(c)];
        const int r = recordState(report, c);
        for (ChannelAlarmField seen : {AlarmStateMotionSeen, AlarmStateIoSeen, AlarmStateRecordSeen, AlarmStateSmartSeen, AlarmStatePirSeen})
            state[std::size_t(seen)] = 0;
        auto see = [&](ChannelAlarmField seen, ChannelAlarmField field, uint8_t value) {
            state[std::size_t(seen)] = 1;
            change(status, c, field, value);
        };
        if (oneOf(r, {3, 5, 8, 10, 12, 13, 15, 17}))
            see(AlarmStateMotionSeen, AlarmStateMotion, 2);
        if (oneOf(r, {4, 5, 9, 10, 11, 13, 16, 17}))
            see(AlarmStateIoSeen, AlarmStateIo, 2);
        if (r == 1)
            see(AlarmStateRecordSeen, AlarmStateRecord, 2);
        if (channelBit(report, "MotionStatus", "MotionStatusExt", c))
            see(AlarmStateMotionSeen, AlarmStateMotion, 1);
        if (channelBit(report, "PirStatus", "PIRStatusExt", c))
            see(AlarmStatePirSeen, AlarmStatePir, 1);
        if (channelBit(report, "IOStatus", "IOStatusExt", c))
            see(AlarmStateIoSeen, AlarmStateIo, 1);
        if (channelBit(report, "IntelligentChnStatus", "IntelligentChnStatusExt", c))
            see(AlarmStateSmartSeen, AlarmStateSmart, 1);
        if (r == 6 || (r >= 11 && r <= 18)) {
            see(AlarmStateSmartSeen, AlarmStateSmart, 2);
            setSmartSubtypes(connection, c, intelligentStatus);
        } else if (intelligentStatus != 0) {
            see(AlarmStateSmartSeen, AlarmStateSmart, 1);
            setSmartSubtypes(connection, c, intelligentStatus);
        }
        if ((r >= 7 && r <= 10) || (r >= 14 && r <= 17))
            see(AlarmStatePirSeen, AlarmStatePir, 2);
        const struct { ChannelAlarmField seen; ChannelAlarmField field; } pairs[] = {
            {AlarmStateMotionSeen, AlarmStateMotion}, {AlarmStateIoSeen, AlarmStateIo}, {AlarmStateRecordSeen, AlarmStateRecord},
            {AlarmStateSmartSeen, AlarmStateSmart},   {AlarmStatePirSeen, AlarmStatePir}};
        for (const auto &pair : pairs) {
            if (!state[std::size_t(pair.seen)])
                change(status, c, pair.field, 0);
        }
    }
}

constexpr uint32_t kAllStatusPassBit = 1u << 18;

void deviceSummary(wrapper_connection &connection, const Json::Value &data)
{
    // A member the description lacks leaves the device information's value:
    // the record read at login stays the better answer than a zero.
    channel_status &status = connection.channelStatus;
    DeviceInfoRecord &info = connection.deviceInfo;
    if (wrapperjson::hasIntMember(data, "channel_num")) {
        const int64_t channels = wrapperjson::intMember(data, "channel_num");
        status.channelCount = int(std::clamp<int64_t>(channels, 0, channel_status::kChannels));
        info.ChannelNum = uint8_t(std::min(status.channelCount, 255));
    }
    if (wrapperjson::hasIntMember(data, "analog_channel_num"))
        info.AnalogChNum = uint8_t(std::clamp<int64_t>(wrapperjson::intMember(data, "analog_channel_num"), 0, 255));
    if (wrapperjson::hasIntMember(data, "preview_num"))
        info.PreviewNum = uint8_t(std::clamp<int64_t>(wrapperjson::intMember(data, "preview_num"), 0, 255));
    connection.deviceAbilities[2] = wrapperjson::boolMember(data, "support_playback_new_rec_detail") ? 1 : 0;
    connection.deviceAbilities[3] = wrapperjson::boolMember(data, "support_playback_new_rec_file_download") ? 1 : 0;
    connection.deviceAbilities[4] = wrapperjson::boolMember(data, "support_ai_pic_report") ? 1 : 0;

    // "dev_type" as a number, or as decimal text (exact above 2^53).
    const Json::Value &devType = wrapperjson::member(data, "dev_type");
    if (devType.isUInt64()) {
        info.DevType = devType.asUInt64();
    } else if (devType.isString()) {
        const std::string digits = devType.asString();
        if (!digits.empty() && digits.size() <= 20 && digits.find_first_not_of("0123456789") == std::string::npos) {
            errno = 0;
            const unsigned long long value = std::strtoull(digits.c_str(), nullptr, 10);
            if (errno == 0)
                info.DevType = value;
        }
    }

    const std::string talk = wrapperjson::stringMember(data, "talkback");
    if (talk == "TalkHalf")
        connection.deviceAbilities[0] = 1;
    if (talk == "TalkFull")
        connection.deviceAbilities[1] = 1;
}

void channelParameters(wrapper_connection &connection, const Json::Value &data)
{
    const Json::Value &items = wrapperjson::member(wrapperjson::member(data, "channel_param"), "items");
    if (!items.isArray() || items.empty())
        return;
    const Json::ArrayIndex count = std::min<Json::ArrayIndex>(items.size(), channel_status::kChannels);
    for (Json::ArrayIndex i = 0; i < count; ++i) {
        const Json::Value &item = items[i];
        channel_status::Identity &identity = connection.channelStatus.identities[i];
        identity.online = connectStatusCode(wrapperjson::stringMember(item, "connect_status"));
        connection.channelStatus.learnOnlineCode(int(i), identity.online);
        const std::string text = wrapperjson::stringMember(item, "channel");
        std::memset(identity.text, 0, sizeof identity.text);
        std::memcpy(identity.text, text.data(), std::min(text.size(), sizeof identity.text - 1));
        setAbilityFlags(connection, int(i), wrapperjson::member(item, "ability"));
    }
    reportOnlineCodes(connection);
}

int identityOf(const wrapper_connection &connection, const std::string &text)
{
    const int channels = channelCountOf(connection);
    for (int channel = 0; channel < channels; ++channel) {
        const channel_status::Identity &identity = connection.channelStatus.identities[std::size_t(channel)];
        if (text == std::string(identity.text, strnlen(identity.text, sizeof identity.text)))
            return channel;
    }
    return -1;
}

void alarmList(wrapper_connection &connection, const Json::Value &root)
{
    channel_status &status = connection.channelStatus;
    const bool hasError = root.isObject() && root.isMember("error_code");
    const bool hasReason = root.isObject() && root.isMember("reason");
    const Json::Value &list = wrapperjson::member(root, "alarm_list");
    const bool listEmpty = !list.isArray() || list.empty();
    if (listEmpty && (!hasError || !hasReason))
        return;

    bool channelReportDue = false;
    bool alarmReportDue = false;
    if (!listEmpty) {
        for (const Json::Value &entry : list) {
            if (!nonEmpty(entry))
                continue;
            bool diskTextKnown = false;
            const Json::Value &systemAlarms = wrapperjson::member(entry, "system_alarm");
            if (systemAlarms.isArray()) {
                for (const Json::Value &system : systemAlarms) {
                    if (!nonEmpty(system))
                        continue;
                    uint8_t disk = 2;
                    const Json::Value &type = wrapperjson::member(wrapperjson::member(system, "hdd"), "hdd_alarm_type");
                    if (type.isString()) {
                        disk = type.asString() == "OK" ? 0 : 2;
                        diskTextKnown = true;
                    }
                    status.alarmStates[0][AlarmStateHdd] = disk;
                }
            }

            const Json::Value &channelAlarms = wrapperjson::member(entry, "channel_alarm");
            if (!channelAlarms.isArray())
                continue;
            const Json::ArrayIndex count = std::min<Json::ArrayIndex>(channelAlarms.size(), channel_status::kChannels);
            for (Json::ArrayIndex i = 0; i < count; ++i) {
                const Json::Value &alarm = channelAlarms[i];
                if (!nonEmpty(alarm))
                    continue;
                const int k = identityOf(connection, wrapperjson::stringMember(alarm, "channel"));
                if (k < 0)
                    continue;
                std::array<uint8_t, AlarmStateFieldCount> &state = status.alarmStates[std::size_t(k)];
                channel_status::Identity &identity = status.identities[std::size_t(k)];

                const Json::Value &connect = wrapperjson::member(alarm, "camera_connect_status");
                if (connect.isObject() && connect.isMember("connect_status")) {
                    identity.online = connectStatusCode(wrapperjson::stringMember(connect, "connect_status"));
                    status.learnOnlineCode(k, identity.online);
                    channelReportDue = true;
                }
                setAbilityFlags(connection, k, wrapperjson::member(connect, "ability"));

                const Json::Value &flags = wrapperjson::member(alarm, "record_flag");
                if (flags.isObject()) {
                    alarmReportDue = true;
                    auto flagState = [&flags](const char *key) -> uint8_t {
                        if (!flags.isMember(key))
                            return 0;
                        return wrapperjson::stringMember(flags, key) == "R" ? 2 : 1;
                    };
                    state[AlarmStateMotion] = flagState("m");
                    state[AlarmStateIo] = flagState("i");
                    state[AlarmStatePir] = flagState("p");
                    state[AlarmStateSmart] = flagState("s");
                    state[AlarmStateLensCover] = flagState("c");
                    if (!diskTextKnown)
                        state[AlarmStateHdd] = flagState("h");
                    state[AlarmStateRecord] = flags.isMember("r") ? 2 : 0;
                }

                const Json::Value &alarmStates = wrapperjson::member(alarm, "alarm_state");
                if (!alarmStates.isNull()) {
                    alarmReportDue = true;
                    for (ChannelAlarmField field : {AlarmStateSmartLcd, AlarmStateSmartSod, AlarmStateSmartPid, AlarmStateSmartPd,
                                                    AlarmStateSmartFd, AlarmStateSmartCc})
                        state[std::size_t(field)] = 0;
                    if (alarmStates.isArray()) {
                        for (const Json::Value &alarmState : alarmStates) {
                            const std::string subtype = wrapperjson::stringMember(alarmState, "int_subtype");
                            if (subtype == "lcd") state[AlarmStateSmartLcd] = 1;
                            else if (subtype == "sod") state[AlarmStateSmartSod] = 1;
                            else if (subtype == "pid") state[AlarmStateSmartPid] = 1;
                            else if (subtype == "pd") state[AlarmStateSmartPd] = 1;
                            else if (subtype == "fd") state[AlarmStateSmartFd] = 1;
                            else if (subtype == "cc") state[AlarmStateSmartCc] = 1;
                        }
                    }
                }

                const Json::Value &videoLoss = wrapperjson::member(alarm, "videoloss");
                if (!videoLoss.isNull()) {
                    channelReportDue = true;
                    if (identity.online != 3 && identity.online != 4)
                        identity.online = wrapperjson::boolMember(alarm, "videoloss") ? 0 : 1;
                    status.learnOnlineCode(k, identity.online);
                }
            }
        }
    }

    if (channelReportDue)
        reportOnlineCodes(connection);
    if ((hasError && hasReason) || alarmReportDue) {
        const Json::Value states = alarmStateArray(connection);
        if (!states.empty() && connection.connected) {
            send(connection, "RODARIvadoDodaru", states);
            Json::Value report(Json::objectValue);
            report["alarm_list"] = states;
            if (hasError && hasReason) {
                report["error_code"] = textOf(wrapperjson::member(root, "error_code"));
                report["reason"] = textOf(wrapperjson::member(root, "reason"));
                report["type"] = textOf(wrapperjson::member(root, "type"));
            }
            send(connection, "RODARIvadoDodaruEx", report);
        }
    }
}

} // namespace channelstatus_detail

channel_status::channel_status()
{
    clearOnlineTables();
    clearAlarmTable();
}

void channel_status::learnOnlineCode(int channel, int32_t code)
{
    if (channel < 0 || channel >= kChannels)
        return;
    onlineCodes[std::size_t(channel)] = code;
    onlineKnown[std::size_t(channel)] = 1;
}

void channel_status::clearOnlineTables()
{
    onlineFlags.fill(0);
    onlineCodes.fill(0);
    onlineKnown.fill(0);
    lossStates.fill(0);
    for (Identity &identity : identities) {
        std::memset(identity.text, 0, sizeof identity.text);
        identity.online = 0;
    }
    channelCount = -1;
}

void channel_status::clearAlarmTable()
{
    for (auto &state : alarmStates)
        state.fill(0);
    changed = 0;
    deviceClass = 0;
    motionLatch = ioLatch = pirLatch = 0;
}

int channelCountOf(const wrapper_connection &connection)
{
    const int count = connection.channelStatus.channelCount;
    return count >= 0 ? std::min(count, int(channel_status::kChannels)) : int(connection.deviceInfo.ChannelNum);
}

void updateAlarmTable(wrapper_connection &connection, uint16_t code, const Json::Value &report)
{
    namespace d = channelstatus_detail;
    channel_status &status = connection.channelStatus;
    status.deviceClass = uint8_t(deviceClassOf(connection.deviceInfo));
    status.changed = 0;
    const int deviceClass = status.deviceClass;
    const int channel = d::reportChannel(connection, report);
    const uint8_t on = d::signedMember(report, "Status") == 1 ? 1 : 0;

    switch (code) {
    case 187:
        if (deviceClass == 4 && !status.pirLatch)
            d::write(status, channel, AlarmStatePir, on);
        break;
    case 191:
        if (deviceClass == 4 && !status.motionLatch)
            d::write(status, channel, AlarmStateMotion, on);
        break;
    case 192:
        if (deviceClass == 4 && !status.ioLatch)
            d::write(status, channel, AlarmStateIo, on);
        break;
    case 207: d::write(status, channel, AlarmStateLensCover, on); break;
    case 215: d::write(status, channel, AlarmStateLcd, on); break;
    case 216: d::write(status, channel, AlarmStateSod, on); break;
    case 218: d::write(status, channel, AlarmStatePid, on); break;
    case 212:
        if (deviceClass == 4)
            d::recordEvent(status, channel, report);
        break;
    case 213: {
        const int64_t disk = d::signedMember(report, "HddStatus");
        const bool healthy = deviceClass == 4 ? disk == 2 : disk == 1;
        d::write(status, channel, AlarmStateHdd, healthy ? 0 : 2);
        d::write(status, 0, AlarmStateHdd, healthy ? 0 : 2);
        break;
    }
    case 251:
        if (deviceClass == 3 || deviceClass == 6 || deviceClass == 4)
            d::intelligentAlarms(connection, channel, report);
        break;
    case 610:
        if (connection.deviceInfo.PageControl & d::kAllStatusPassBit)
            d::allStatusPass(connection, report);
        break;
    default:
        break;
    }
    if (!status.changed)
        return;

    const int channels = channelCountOf(connection);
    for (int c = 1; c < channels; ++c)
        status.alarmStates[std::size_t(c)][AlarmStateHdd] = status.alarmStates[0][AlarmStateHdd];
    const Json::Value states = d::alarmStateArray(connection);
    if (!states.empty())
        d::send(connection, "RODARIvadoDodaru", states);
}

void reportRemoteChannelOnline(wrapper_connection &connection, uint16_t code, const uint8_t *data,
                               uint32_t length)
{
    namespace d = channelstatus_detail;
    channel_status &status = connection.channelStatus;
    const int channels = channelCountOf(connection);
    if (code == 611) {
        const std::vector<uint8_t> &entries = connection.channelStatusEntries;
        if (entries.empty())
            return;
        for (int c = 0; c < channels; ++c) {
            const std::size_t offset = std::size_t(c) * d::kEntrySize;
            if (offset + d::kEntrySize > entries.size())
                break;
            ChannelStatusEntry entry;
            std::memcpy(&entry, entries.data() + offset, sizeof entry);
            status.onlineFlags[std::size_t(c)] = entry.Info.CurChnState == 2 && entry.Info.VLossState != 1 ? 1 : 0;
        }
    } else if (code == 189) {
        AlarmRecord record;
        std::memset(&record, 0, sizeof record);
        if (data)
            std::memcpy(&record, data, std::min<std::size_t>(length, sizeof record));
        bool listed = false;
        for (int c = 0; c < channels; ++c) {
            const bool inSet = c < 32 ? (record.Channel >> c) & 1u
                                      : (record.ChannelExt[(c - 32) / 32] >> ((c - 32) % 32)) & 1u;
            if (!inSet)
                continue;
            listed = true;
            const bool stateBit = c < 32 ? (uint32_t(record.Status) >> c) & 1u
                                         : (record.StatusExt[(c - 32) / 32] >> ((c - 32) % 32)) & 1u;
            status.onlineFlags[std::size_t(c)] = stateBit ? 0 : 1;
        }
        if (!listed)
            return;
    } else {
        return;
    }

    Json::Value online(Json::arrayValue);
    for (int c = 0; c < channels; ++c) {
        Json::Value entry(Json::objectValue);
        entry["online"] = status.onlineFlags[std::size_t(c)] != 0;
        online.append(entry);
    }
    if (!online.empty())
        d::send(connection, "KTSDKChannelStatus", online);
}

void reportChannelOnline(wrapper_connection &connection, uint16_t code, const Json::Value &report)
{
    namespace d = channelstatus_detail;
    channel_status &status = connection.channelStatus;
    const int deviceClass = deviceClassOf(connection.deviceInfo);
    const int channels = channelCountOf(connection);

    if (code == 611) {
        if ((deviceClass != 3 && deviceClass != 6) || !report.isArray() || report.empty())
            return;
        const Json::ArrayIndex count = std::min<Json::ArrayIndex>(report.size(), channel_status::kChannels);
        for (Json::ArrayIndex i = 0; i < count; ++i) {
            status.lossStates[i] = int32_t(wrapperjson::intMember(report[i], "VLossState"));
            status.learnOnlineCode(
                int(i), channelOnlineValue(connection, int(i), int32_t(wrapperjson::intMember(report[i], "CurChnState"))));
        }
    } else if (code == 190) {
        const bool longForm = report.isObject() && report.isMember("Channel");
        const Json::Value &source = longForm ? report : wrapperjson::member(report, "Data");
        const int64_t channel = wrapperjson::intMember(source, "Channel", -1);
        const int64_t state = wrapperjson::intMember(source, "Status", -1);
        if (channel == -1 || state == -1)
            return;
        // A channel the tables do not hold is not the device's.
        if (channel < 0 || channel >= channel_status::kChannels || channel >= channels)
            return;
        // The message names one channel: the others keep the codes the last
        // report gave them. Classes 0 and 4 keep the stored code, learned or not.
        if ((deviceClass & 11) != 0)
            status.learnOnlineCode(int(channel), channelOnlineValue(connection, int(channel), int32_t(state)));
    } else if (code == 189) {
        if (!report.isArray())
            return;
        bool set = false;
        for (const Json::Value &element : report) {
            const int64_t channel = wrapperjson::intMember(element, "ch", -1);
            if (channel < 0 || channel >= channel_status::kChannels || channel >= channels)
                continue;
            const int64_t state = wrapperjson::intMember(element, "state");
            status.lossStates[std::size_t(channel)] = int32_t(state);
            if (deviceClass == 6 && channel < connection.deviceInfo.AnalogChNum) {
                status.learnOnlineCode(int(channel), state != 0 ? 1 : 0);
                set = true;
            }
        }
        if (!set)
            return;
    } else {
        return;
    }
    d::reportOnlineCodes(connection);
}

void handleJsonMessage(wrapper_connection &connection, uint16_t code, const char *text, uint32_t length)
{
    namespace d = channelstatus_detail;
    if (!text || length == 0)
        return;
    Json::Value root;
    if (!wrapperjson::parse(std::string(text, length), &root))
        return;
    const Json::Value &data = wrapperjson::member(root, "data");
    switch (code) {
    case 65500: d::deviceSummary(connection, data); break;
    case 65501: d::channelParameters(connection, data); break;
    case 65502: d::alarmList(connection, root); break;
    default: break;
    }
}

void setAlarmState(wrapper_connection &connection, int channel, uint16_t code, bool on, bool recording)
{
    ChannelAlarmField field;
    switch (code) {
    case 187: field = AlarmStatePir; break;
    case 191: field = AlarmStateMotion; break;
    case 192: field = AlarmStateIo; break;
    case 207: field = AlarmStateLensCover; break;
    case 212: field = AlarmStateRecord; break;
    case 213: field = AlarmStateHdd; break;
    case 215: field = AlarmStateLcd; break;
    case 216: field = AlarmStateSod; break;
    case 218: field = AlarmStatePid; break;
    case 251: field = AlarmStateSmart; break;
    default: return;
    }
    if (channel < 0 || channel >= channel_status::kChannels)
        return;
    channelstatus_detail::write(connection.channelStatus, channel, field, on ? (recording ? 2 : 1) : 0);
}

void setSmartSubtypes(wrapper_connection &connection, int channel, uint32_t alarmTypeBits)
{
    if (channel < 0 || channel >= channel_status::kChannels)
        return;
    std::array<uint8_t, AlarmStateFieldCount> &state = connection.channelStatus.alarmStates[std::size_t(channel)];
    static const struct { uint32_t bit; ChannelAlarmField field; } subtypes[] = {
        {0x8, AlarmStateSmartLcd}, {0x20, AlarmStateSmartSod}, {0x40, AlarmStateSmartPid},
        {0x80, AlarmStateSmartPd}, {0x100, AlarmStateSmartFd}, {0x200, AlarmStateSmartCc}};
    for (const auto &subtype : subtypes)
        state[std::size_t(subtype.field)] = 0;
    const uint8_t smart = state[AlarmStateSmart];
    if (smart == 0)
        return;
    for (const auto &subtype : subtypes) {
        if (alarmTypeBits & subtype.bit)
            state[std::size_t(subtype.field)] = smart;
    }
}

int32_t channelOnlineValue(const wrapper_connection &connection, int channel, int32_t state)
{
    if (channel < 0 || channel >= channel_status::kChannels)
        return 0;
    const channel_status &status = connection.channelStatus;
    if ((deviceClassOf(connection.deviceInfo) & 11) == 0)
        return status.onlineCodes[std::size_t(channel)];
    if (state != 2 && state != 3 && state != 6)
        return 0;
    if (channel < connection.deviceInfo.AnalogChNum && status.lossStates[std::size_t(channel)] != 0)
        return 0;
    const std::vector<uint8_t> &entries = connection.channelStatusEntries;
    const std::size_t offset = std::size_t(channel) * channelstatus_detail::kEntrySize;
    if (!entries.empty() && channel < channelCountOf(connection)
        && offset + channelstatus_detail::kEntrySize <= entries.size()) {
        ChannelStatusEntry entry;
        std::memcpy(&entry, entries.data() + offset, sizeof entry);
        if (entry.Info.Abilities & channelstatus_detail::kWirelessChannelBit)
            return state == 2 ? 0 : 3;
    }
    return 1;
}
