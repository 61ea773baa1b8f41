#include "sdk/maker/device_messages.h"

#include "sdk/maker/channel_status.h"
#include "sdk/maker/device_info_json.h"
#include "sdk/maker/wrapper_connection.h"
#include "sdk/record_text.h"
#include "sdk/wrapper_json.h"

#include <ktnet/ktnet.h>
#include <ktnet/ktnet_messages.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace devicemessages_detail {

// Copy rule: a zero-filled record of the full size takes min(length, size)
// bytes of the message.
template<typename Record>
Record copyRecord(const uint8_t *data, uint32_t length)
{
    Record record;
    std::memset(&record, 0, sizeof record);
    if (data)
        std::memcpy(&record, data, std::min<std::size_t>(length, sizeof record));
    return record;
}

// A text field without a width of its own: up to its NUL, within the record.
template<typename Record>
std::string textToRecordEnd(const Record &record, const char *field)
{
    const char *begin = reinterpret_cast<const char *>(&record);
    return boundedRecordText(field, sizeof record - std::size_t(field - begin));
}

std::string timeText(const TimeRecord &time)
{
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d-%02d-%02d-%02d", int(time.Year), int(time.Month),
                  int(time.Day), int(time.Hour), int(time.Minute), int(time.Second));
    return text;
}

// Channel c of a set: bit c of the low word, or bit (c - 32) mod 32 of the
// extension word (c - 32) div 32.
bool setBit(uint32_t low, const uint32_t (&ext)[8], int channel)
{
    if (channel < 32)
        return (low >> channel) & 1u;
    return (ext[(channel - 32) / 32] >> ((channel - 32) % 32)) & 1u;
}

// A state bit as the per-channel arrays write it: a signed number for the
// channels of the low word, unsigned above.
Json::Value stateBit(const AlarmRecord &record, int channel)
{
    const bool bit = setBit(uint32_t(record.Status), record.StatusExt, channel);
    if (channel < 32)
        return Json::Value(Json::Int(bit ? 1 : 0));
    return Json::Value(Json::UInt(bit ? 1 : 0));
}

template<std::size_t N>
Json::Value wordArray(const uint32_t (&words)[N])
{
    Json::Value array(Json::arrayValue);
    for (uint32_t word : words)
        array.append(Json::UInt(word));
    return array;
}

Json::Value byteArray(const uint8_t *bytes, std::size_t count, std::size_t zeros = 0)
{
    Json::Value array(Json::arrayValue);
    for (std::size_t i = 0; i < count; ++i)
        array.append(int(bytes[i]));
    for (std::size_t i = 0; i < zeros; ++i)
        array.append(0);
    return array;
}

bool getAlarmChns(const DeviceInfoRecord &info)
{
    return (info.FlagsF7 >> 2) & 1;
}

Json::Value alarmLongForm(const AlarmRecord &record, bool boxFlags)
{
    Json::Value o(Json::objectValue);
    o["Channel"] = Json::UInt(record.Channel);
    o["Status"] = Json::Int(record.Status);
    o["AlarmTime"] = timeText(record.AlarmTime);
    o["ProtocolType"] = Json::UInt(record.ProtocolType);
    o["Abilities"] = Json::UInt(record.Abilities);
    o["AbilitiesEx"] = Json::UInt(record.AbilitiesEx);
    o["AlarmType"] = Json::UInt(record.AlarmType);
    o["IPCDevTypeFlag"] = Json::UInt(record.IPCDevTypeFlag);
    o["MsgValidFlagIPCWeb"] = int(record.MsgValidFlagIPCWeb);
    if (boxFlags) {
        o["bBoxEnable"] = int(record.BoxFlags & 1);
        o["bBoxDisplay"] = int((record.BoxFlags >> 1) & 1);
    }
    return o;
}

Json::Value alarmShortForm(const AlarmShortRecord &record)
{
    Json::Value o(Json::objectValue);
    o["Channel"] = Json::UInt(record.Channel);
    o["Status"] = Json::Int(record.Status);
    o["AlarmTime"] = timeText(record.AlarmTime);
    o["ProtocolType"] = Json::UInt(record.ProtocolType);
    o["Abilities"] = Json::UInt(record.Abilities);
    o["AbilitiesEx"] = Json::UInt(record.AbilitiesEx);
    o["AlarmType"] = Json::UInt(record.AlarmType);
    o["IPCDevTypeFlag"] = int(record.IPCDevTypeFlag);
    o["MsgValidFlagIPCWeb"] = int(record.MsgValidFlagIPCWeb);
    return o;
}

const char *alarmGroupText(uint16_t code)
{
    switch (code) {
    case 187: return "MsgPirAlarm";
    case 191: return "MsgMotionAlarm";
    case 192: return "MsgIOAlarm";
    case 215: return "MsgIntelIpcPeaAlarm";
    case 216: return "MsgIpcOSCAlarm";
    case 218: return "MsgIntelIpcPeaAreaAlarm";
    case 251: return "MsgAlarmIntManage";
    case 272: return "MsgSoundAlarmReport";
    case 285: return "MsgPWDChange";
    default: return nullptr;
    }
}

void alarmGroup(const wrapper_connection &connection, uint16_t code, const uint8_t *data, uint32_t length,
                std::string *type, Json::Value *root)
{
    const int deviceClass = deviceClassOf(connection.deviceInfo);
    *type = alarmGroupText(code);
    if (deviceClass == 4 || (deviceClass == 6 && code == 272)) {
        if (getAlarmChns(connection.deviceInfo))
            *root = alarmLongForm(copyRecord<AlarmRecord>(data, length), true);
        else
            *root = alarmShortForm(copyRecord<AlarmShortRecord>(data, length));
    } else if (deviceClass == 3 || (deviceClass == 6 && code == 251)) {
        *type = "MsgAlarmIntManage";
        *root = alarmLongForm(copyRecord<AlarmRecord>(data, length), false);
    }
}

Json::Value deviceStatus(const wrapper_connection &connection, const uint8_t *data, uint32_t length)
{
    if (getAlarmChns(connection.deviceInfo)) {
        const AlarmRecord record = copyRecord<AlarmRecord>(data, length);
        Json::Value o(Json::objectValue);
        o["Channel"] = Json::UInt(record.Channel);
        o["Status"] = Json::Int(record.Status);
        o["AlarmTime"] = timeText(record.AlarmTime);
        o["RecState"] = int(record.RecState);
        o["CurRecType"] = int(record.CurRecType);
        o["Schedule"] = int(record.Schedule);
        o["RecEnable"] = int(record.RecEnable);
        o["ProtocolType"] = Json::UInt(record.ProtocolType);
        o["Abilities"] = Json::UInt(record.Abilities);
        o["IPCDevTypeFlag"] = Json::UInt(record.IPCDevTypeFlag);
        o["InputNum"] = int(record.InputNum);
        o["OutputNum"] = int(record.OutputNum);
        o["chnMode"] = int(record.chnMode);
        o["bChnMode"] = int(record.chnMode);
        o["AbilitiesEx"] = Json::UInt(record.AbilitiesEx);
        o["u8WirelessIpcType"] = int(record.u8WirelessIpcType);
        return o;
    }
    if (deviceClassOf(connection.deviceInfo) != 3)
        return Json::Value();
    const AlarmShortRecord record = copyRecord<AlarmShortRecord>(data, length);
    Json::Value inner(Json::objectValue);
    inner["Channel"] = Json::UInt(record.Channel);
    inner["Status"] = Json::Int(record.Status);
    inner["AlarmTime"] = timeText(record.AlarmTime);
    inner["ProtocolType"] = Json::UInt(record.ProtocolType);
    inner["Abilities"] = Json::UInt(record.Abilities);
    inner["AbilitiesEx"] = Json::UInt(record.AbilitiesEx);
    inner["IPCDevTypeFlag"] = int(record.IPCDevTypeFlag);
    Json::Value o(Json::objectValue);
    o["Data"] = inner;
    return o;
}

Json::Value previewUsers(const PreviewUsersRecord &record)
{
    Json::Value users(Json::arrayValue);
    for (const PreviewUserEntry &entry : record.Users) {
        Json::Value user(Json::objectValue);
        user["PreviewChannel"] = wordArray(entry.PreviewChannel);
        user["UserPreview"] = int(entry.UserPreview);
        users.append(user);
    }
    Json::Value o(Json::objectValue);
    o["PreviewCovert"] = wordArray(record.PreviewCovert);
    o["alluser"] = users;
    return o;
}

// Message 611: the run of per-channel entries, kept in the connection, and
// one channel information object per channel. Never reads past the message;
// entries without data stay zero.
Json::Value channelStatusEntries(wrapper_connection &connection, const uint8_t *data, uint32_t length)
{
    constexpr std::size_t entrySize = sizeof(ChannelStatusEntry);
    const int channels = channelCountOf(connection);
    std::vector<uint8_t> &entries = connection.channelStatusEntries;
    entries.assign(std::size_t(channels) * entrySize, 0);

    int32_t size = 0;
    if (data && length >= sizeof size)
        std::memcpy(&size, data, sizeof size);
    if (data && size > 0) {
        for (int k = 0; k < channels; ++k) {
            const uint64_t offset = uint64_t(k) * uint64_t(size);
            if (offset >= length)
                break;
            const std::size_t count = std::size_t(std::min<uint64_t>({uint64_t(size), entrySize, length - offset}));
            std::memcpy(entries.data() + std::size_t(k) * entrySize, data + offset, count);
        }
    }

    Json::Value root(Json::arrayValue);
    for (int k = 0; k < channels; ++k) {
        ChannelStatusEntry entry;
        std::memcpy(&entry, entries.data() + std::size_t(k) * entrySize, sizeof entry);
        root.append(channelInfoObject(entry.Info));
    }
    return root;
}

void sendAllStatusRequest(wrapper_connection &connection)
{
    SimpleCommandRecord record;
    std::memset(&record, 0, sizeof record);
    record.FirstWord = KTNET_SIMPLE_MESSAGE_QUERY;
    record.Command = KTNET_MSG_ALL_STATUS;
    KTNetSimpleCmd(connection.loginHandle, &record);
}

bool nonEmptyReport(const Json::Value &root)
{
    if (root.isNull())
        return false;
    return !((root.isArray() || root.isObject()) && root.empty());
}

} // namespace devicemessages_detail

Json::Value allStatusToJson(const AllStatusRecord &r)
{
    namespace d = devicemessages_detail;
    Json::Value o(Json::objectValue);
    o["AlarmTime"] = d::timeText(r.AlarmTime);
    o["RecordEnable"] = Json::UInt(r.RecordEnable);
    o["RecordStatus"] = Json::UInt(r.RecordStatus);
    o["MotionEnable"] = Json::UInt(r.MotionEnable);
    o["MotionStatus"] = Json::UInt(r.MotionStatus);
    o["MotionStatusExt"] = d::wordArray(r.MotionStatusExt);
    o["IOEnable"] = Json::UInt(r.IOEnable);
    o["IOStatus"] = Json::UInt(r.IOStatus);
    o["IOStatusExt"] = d::wordArray(r.IOStatusExt);
    o["VLossStatus"] = Json::UInt(r.VLossStatus);
    o["HddStatus"] = d::byteArray(r.HddStatus, sizeof r.HddStatus);
    o["RecordAllStatus"] = d::byteArray(r.RecordAllStatus, sizeof r.RecordAllStatus);
    Json::Value recordExt(Json::arrayValue);
    for (const auto &group : r.RecordAllStatusExt)
        recordExt.append(d::byteArray(group, sizeof group));
    o["RecordAllStatusExt"] = recordExt;
    o["PirEnable"] = Json::UInt(r.PirEnable);
    o["PirStatus"] = Json::UInt(r.PirStatus);
    o["PIRStatusExt"] = d::wordArray(r.PIRStatusExt);
    o["SmokeStatusExt"] = d::wordArray(r.SmokeStatusExt);
    o["FtpNewVersFlag"] = int(r.FtpNewVersFlag);
    o["AudioStatus"] = Json::UInt(r.AudioStatus);
    o["AudioStatusExt"] = d::wordArray(r.AudioStatusExt);
    o["IntelligentStatus"] = Json::UInt(r.IntelligentStatus);
    o["CameraCoverSwitch"] = Json::UInt(r.CameraCoverSwitch);
    o["CameraCoverState"] = Json::UInt(r.CameraCoverState);
    o["PageIntelligentChn"] = d::byteArray(r.PageIntelligentChn, sizeof r.PageIntelligentChn, 128);
    o["PageIntelligentChnExt"] = d::byteArray(r.PageIntelligentChnExt, sizeof r.PageIntelligentChnExt, 128);
    o["InputNum"] = d::byteArray(r.InputNum, sizeof r.InputNum);
    o["OutputNum"] = d::byteArray(r.OutputNum, sizeof r.OutputNum);
    o["PowerStateChange"] = d::byteArray(r.PowerStateChange, sizeof r.PowerStateChange);
    o["PowerChargeState"] = d::byteArray(r.PowerChargeState, sizeof r.PowerChargeState);
    o["IntelligentChnStatus"] = Json::UInt(r.IntelligentChnStatus);
    o["IntelligentChnStatusExt"] = d::wordArray(r.IntelligentChnStatusExt);
    o["zeroChSwitch"] = int(r.zeroChSwitch);
    o["PlaybackState"] = int(r.PlaybackState);
    o["AlarmSwitch"] = Json::UInt(r.AlarmSwitch);
    return o;
}

Json::Value customReportToJson(const CustomReportRecord &record)
{
    Json::Value o(Json::objectValue);
    o["structsize"] = Json::Int(record.structsize);
    o["type"] = Json::Int(record.type);
    o["alarmSwitch"] = Json::Int(record.alarmSwitch);
    o["s8Reserve"] = devicemessages_detail::textToRecordEnd(record, record.s8Reserve);
    return o;
}

void handleDeviceMessage(wrapper_connection &connection, uint16_t code, const uint8_t *data, uint32_t length)
{
    if (code == KTNET_MSG_DEVICE_SUMMARY || code == KTNET_MSG_CHANNEL_PARAMS || code == KTNET_MSG_JSON_REPLY) {
        handleJsonMessage(connection, code, reinterpret_cast<const char *>(data), length);
    } else if (code == KTNET_MSG_SWITCH_ALARM_STATUS) {
        // The library's bytes are not terminated: exactly length of them.
        const std::string text = data ? std::string(reinterpret_cast<const char *>(data), length) : std::string();
        connection.messageCallback("KTSDKSwitchAlarmStatusEx", text.c_str(), connection.user);
    } else {
        translateDeviceMessage(connection, code, data, length);
    }
}

void translateDeviceMessage(wrapper_connection &connection, uint16_t code, const uint8_t *data, uint32_t length)
{
    namespace d = devicemessages_detail;
    const int deviceClass = deviceClassOf(connection.deviceInfo);
    const int channels = channelCountOf(connection);
    std::string type;
    Json::Value root;

    switch (code) {
    case 113: {
        const auto r = d::copyRecord<LoginForbidIpRecord>(data, length);
        type = "KTNetMsgLoginForbidIP";
        root = Json::Value(Json::objectValue);
        root["times"] = Json::Int(r.Times);
        root["Year"] = int(r.LockStart.Year);
        root["Month"] = int(r.LockStart.Month);
        root["Day"] = int(r.LockStart.Day);
        root["Hour"] = int(r.LockStart.Hour);
        root["Minute"] = int(r.LockStart.Minute);
        root["Second"] = int(r.LockStart.Second);
        root["mac"] = recordText(r.Mac);
        root["serialNumber"] = d::textToRecordEnd(r, r.SerialNumber);
        break;
    }
    case 184:
    case 274: {
        const auto r = d::copyRecord<AlarmRecord>(data, length);
        type = code == 184 ? "MsgChargePower" : "MsgAudioReport";
        root = Json::Value(Json::arrayValue);
        for (int c = 0; c < channels; ++c) {
            Json::Value entry(Json::objectValue);
            entry["Channel"] = c;
            entry["Status"] = d::stateBit(r, c);
            root.append(entry);
        }
        break;
    }
    case 185: {
        const auto r = d::copyRecord<AlarmRecord>(data, length);
        type = "MsgPowerChange";
        root = Json::Value(Json::arrayValue);
        for (int c = 0; c < channels; ++c) {
            Json::Value entry(Json::objectValue);
            entry["Channel"] = c;
            entry["PowerStat"] = int(r.PowerStat[c]);
            root.append(entry);
        }
        break;
    }
    case 187: case 191: case 192: case 215: case 216: case 218: case 251: case 272: case 285:
        d::alarmGroup(connection, code, data, length, &type, &root);
        break;
    case 189: {
        type = "MsgVLossAlarm";
        if (deviceClass == 6) {
            const auto r = d::copyRecord<AlarmRecord>(data, length);
            root = Json::Value(Json::arrayValue);
            for (int c = 0; c < channels; ++c) {
                if (!d::setBit(r.Channel, r.ChannelExt, c))
                    continue;
                Json::Value entry(Json::objectValue);
                entry["ch"] = c;
                entry["state"] = d::stateBit(r, c);
                root.append(entry);
            }
        }
        break;
    }
    case 190:
        type = "MsgDevStatReport";
        root = d::deviceStatus(connection, data, length);
        break;
    case 203: {
        const auto r = d::copyRecord<UpgradeProgressRecord>(data, length);
        type = "MsgFtpUpgradeAlarm";
        root["pos"] = int(r.Progress);
        root["status"] = int(r.Status);
        break;
    }
    case 205: type = "MsgIntelPeaAlarm"; break;
    case 206: type = "MsgOscRuleAlarm"; break;
    case 207: {
        const auto r = d::copyRecord<VideoHideRecord>(data, length);
        type = "MsgVideoHideAlarm";
        root["Channel"] = Json::UInt(r.Channel);
        root["Status"] = Json::UInt(r.Status);
        root["AlarmTime"] = d::timeText(r.AlarmTime);
        root["RecState"] = int(r.RecState);
        break;
    }
    case 212: {
        const auto r = d::copyRecord<RecordStatusRecord>(data, length);
        type = "MsgRecordStatusReport";
        root["Type"] = Json::UInt(r.Type);
        root["AlarmTime"] = d::timeText(r.AlarmTime);
        root["ChannelNum"] = Json::UInt(r.ChannelNum);
        root["RecordStatus"] = int(r.RecordStatus);
        root["AllChanRecState"] = Json::UInt(r.AllChanRecState);
        break;
    }
    case 213: {
        const auto r = d::copyRecord<HddStatusRecord>(data, length);
        type = "MsgHddStatusReport";
        root["HddStatus"] = int(r.HddStatus);
        root["HddSN"] = recordText(r.HddSN);
        root["AlarmTime"] = d::timeText(r.AlarmTime);
        break;
    }
    case 252: {
        const auto r = d::copyRecord<FishEyeStateRecord>(data, length);
        type = "MsgAlarmFishEyeIpcStat";
        root["curStreamNum"] = int(r.curStreamNum);
        break;
    }
    case 253: {
        const auto r = d::copyRecord<PtzStateRecord>(data, length);
        type = "MsgAlarmPTZIpcStat";
        root["ChannelMask"] = Json::UInt(r.ChannelMask);
        root["curZoomValue"] = Json::UInt(r.curZoomValue);
        root["zoomStep"] = Json::UInt(r.zoomStep);
        root["curFocusValue"] = Json::UInt(r.curFocusValue);
        root["focusStep"] = Json::UInt(r.focusStep);
        root["autoFocusState"] = int(r.autoFocusState);
        break;
    }
    case 255: {
        const auto r = d::copyRecord<NameChangeRecord>(data, length);
        type = "MsgChNameChange";
        root["chn"] = Json::UInt(r.chn);
        root["Name"] = recordText(r.Name);
        break;
    }
    case 256: {
        const auto r = d::copyRecord<NameChangeRecord>(data, length);
        type = "MsgDevNameChange";
        root["Name"] = recordText(r.Name);
        break;
    }
    case 257: {
        const auto r = d::copyRecord<ParamChangeRecord>(data, length);
        type = "MsgDevParamChangeReport";
        root["chn"] = Json::UInt(r.chn);
        root["pageType"] = Json::UInt(r.pageType);
        break;
    }
    case 258: {
        const auto r = d::copyRecord<PreviewChangeRecord>(data, length);
        type = "MsgDevPreviewChangeReport";
        root["chn"] = Json::UInt(r.chn);
        root["FloodLightMode"] = int(r.FloodLightMode);
        root["FloodLightValue"] = int(r.FloodLightValue);
        root["AudioAlarmSwitch"] = int(r.AudioAlarmSwitch);
        root["FlashLight"] = int(r.FlashLight);
        root["LineOutVolume"] = int(r.LineOutVolume);
        root["FlashFrequency"] = int(r.FlashFrequency);
        root["isDualtalkWorking"] = int(r.isDualtalkWorking);
        break;
    }
    case 259: {
        const auto r = d::copyRecord<AlarmRecord>(data, length);
        type = "MsgDevChModeReport";
        Json::Value modes(Json::arrayValue);
        for (int c = 0; c < channels; ++c) {
            if (!d::setBit(r.Channel, r.ChannelExt, c))
                continue;
            Json::Value entry(Json::objectValue);
            entry["Channel"] = c;
            entry["bChnMode"] = int(r.chnMode);
            modes.append(entry);
        }
        root["arrChMode"] = modes;
        break;
    }
    case 279:
        type = "MsgSamPCAlarmReport";
        root = d::previewUsers(d::copyRecord<PreviewUsersRecord>(data, length));
        break;
    case 286: {
        const auto r = d::copyRecord<CustomReportRecord>(data, length);
        std::memcpy(connection.customReportRecord.data(), &r, sizeof r);
        type = "MsgCustomReportInfo";
        root = customReportToJson(r);
        break;
    }
    case 287:
        type = "MsgAlarmJsonInfo";
        break;
    case 610: {
        const auto r = d::copyRecord<AllStatusRecord>(data, length);
        std::memcpy(connection.allStatusRecord.data(), &r, sizeof r);
        type = "MsgDevAllStatusReq";
        root = allStatusToJson(r);
        if (deviceClass == 6) {
            root["OldVer"] = recordText(r.OldVer);
            root["NewVer"] = recordText(r.NewVer);
            root["DevType"] = d::textToRecordEnd(r, r.DevType);
            root["VersFlag"] = int(r.FtpNewVersFlag);
        }
        break;
    }
    case 611:
        type = "MsgRemoteCHStatusReq";
        root = d::channelStatusEntries(connection, data, length);
        break;
    case 615: {
        const auto r = d::copyRecord<UpgradeInfoRecord>(data, length);
        type = "MsgGetRemoteParam";
        root["OldVersion"] = recordText(r.OldVersion);
        root["NewVersion"] = recordText(r.NewVersion);
        root["model"] = recordText(r.model);
        root["message"] = recordText(r.message);
        root["OldVersionEX"] = recordText(r.OldVersionEX);
        root["NewVersionEX"] = recordText(r.NewVersionEX);
        break;
    }
    default:
        break;
    }

    if (!type.empty() && connection.connected && connection.messageCallback) {
        if (code == 287) {
            if (data && length != 0) {
                const std::string text(reinterpret_cast<const char *>(data), length);
                connection.messageCallback(type.c_str(), text.c_str(), connection.user);
            }
        } else if (d::nonEmptyReport(root)) {
            connection.messageCallback(type.c_str(), wrapperjson::write(root).c_str(), connection.user);
            updateAlarmTable(connection, code, root);
            reportRemoteChannelOnline(connection, code, data, length);
            reportChannelOnline(connection, code, root);
        }
    }
    if (code == 189)
        d::sendAllStatusRequest(connection);
}
