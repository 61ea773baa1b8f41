#include "sdk/maker/device_info_json.h"

#include "sdk/record_text.h"
#include "sdk/sdklogging.h"
#include "sdk/wrapper_json.h"

#include <ktnet/ktnet_records.h>

#include <QDebug>
#include <QJsonObject>

#include <cctype>

namespace {

// Named bit fields of a flag byte: first bit and bit count.
struct DeviceFlagBits
{
    const char *key;
    int firstBit;
    int bitCount;
};

void addDeviceFlagBits(Json::Value &object, uint8_t byte, std::initializer_list<DeviceFlagBits> bits)
{
    for (const DeviceFlagBits &field : bits)
        object[field.key] = int((byte >> field.firstBit) & ((1 << field.bitCount) - 1));
}

Json::Value deviceInfoWords(const uint32_t (&words)[8])
{
    Json::Value array(Json::arrayValue);
    for (uint32_t word : words)
        array.append(Json::UInt(word));
    return array;
}

void addDescriptionSupplement(Json::Value &object, const QJsonObject &lastStatusReport)
{
    static const char *const flags[] = {
        "support_ai_cc", "support_heat_map", "support_face_config", "support_human_vehicle_search",
        "support_face_attribute", "support_ai_pidlcd", "support_face_attendance",
        "support_cc_scenario", "support_record_tag", "support_pir_record", "sound",
        "support_playback_new_rec_detail", "support_playback_new_rec_file_download",
        "support_ie_down_snap", "support_smart_record", "support_backward_play"};
    static const char *const texts[] = {"talkback", "mac_addr", "device_type"};

    const QJsonObject info = lastStatusReport.value(QStringLiteral("info")).toObject();
    if (info.isEmpty())
        return;
    // The description is the device's UTF-8 text (made valid when the
    // report was built), so Chinese or German names arrive whole.
    const QByteArray description =
        info.value(QStringLiteral("device_info")).toString().toUtf8();
    Json::Value document;
    if (!wrapperjson::parse(description.toStdString(), &document))
        document = Json::Value();
    const Json::Value &data = wrapperjson::member(document, "data");
    for (const char *key : flags)
        object[key] = wrapperjson::boolMember(data, key);
    for (const char *key : texts)
        object[key] = wrapperjson::stringMember(data, key);
}

// Length of the valid UTF-8 sequence at bytes[0], 0 when there is none.
std::size_t utf8SequenceLength(const unsigned char *bytes, std::size_t available)
{
    const unsigned char lead = bytes[0];
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;     // no overlong forms
        if (lead == 0xED)
            high = 0x9F;    // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;    // nothing above U+10FFFF
    }
    if (length == 0 || length > available)
        return 0;
    if (bytes[1] < low || bytes[1] > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (bytes[i] < 0x80 || bytes[i] > 0xBF)
            return 0;
    }
    return length;
}

} // namespace

std::string deviceTextUtf8(const std::string &bytes)
{
    std::string text;
    text.reserve(bytes.size());
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (data[i] < 0x80) {
            text += char(data[i++]);
            continue;
        }
        const std::size_t length = utf8SequenceLength(data + i, bytes.size() - i);
        if (length != 0) {
            text.append(bytes, i, length);
            i += length;
        } else {
            text += char(0xC0 | (data[i] >> 6));
            text += char(0x80 | (data[i] & 0x3F));
            ++i;
        }
    }
    return text;
}

std::string deviceInfoText(const DeviceInfoRecord &info, const QJsonObject &lastStatusReport)
{
    Json::Value o(Json::objectValue);
    o["dev_type"] = Json::UInt64(info.DevType);
    o["HighType"] = Json::UInt(info.DevType >> 32);
    o["LowType"] = Json::UInt(info.DevType & 0xFFFFFFFFu);
    o["DevVer"] = recordText(info.DevVer);
    o["DeviceName"] = recordText(info.DeviceName);
    o["MacAddr"] = recordText(info.MacAddr);
    o["DeviceID"] = Json::UInt(info.DeviceID);
    o["UserSetRight"] = Json::UInt(info.UserSetRight);
    o["PreviewChannel"] = Json::UInt(info.PreviewChannel);
    o["PlayBackChannel"] = Json::UInt(info.PlayBackChannel);
    o["BackupChannel"] = Json::UInt(info.BackupChannel);
    o["PtzControlChannel"] = Json::UInt(info.PtzControlChannel);
    o["UserPreview"] = int(info.UserPreview);
    o["UserPlayBack"] = int(info.UserPlayBack);
    o["UserBackup"] = int(info.UserBackup);
    o["UserPtzControl"] = int(info.UserPtzControl);
    o["UserKey"] = Json::UInt(info.UserKey);
    o["TotalFPS"] = int(info.TotalFPS);
    o["ChannelNum"] = int(info.ChannelNum);
    o["VideoFormat"] = int(info.VideoFormat);
    o["AlarmInNum"] = int(info.AlarmInNum);
    o["AlarmOutNum"] = int(info.AlarmOutNum);
    o["AIAnalyzeCap"] = int(info.AIAnalyzeCap);
    o["AIAnalyzeChannels"] = int(info.AIAnalyzeChannels);
    o["SerialNum"] = int(info.SerialNum);
    o["ISAdmin"] = int(info.ISAdmin);
    o["AudioNum"] = int(info.AudioNum);
    o["ResolutioFrameFix"] = int(info.ResolutioFrameFix);
    o["PreviewOff"] = int(info.PreviewOff);
    o["VideoCoverNum"] = int(info.VideoCoverNum);
    o["SupportSpot"] = int(info.SupportSpot);
    o["SubStreamMin"] = int(info.SubStreamMin);
    o["SubStreamMax"] = int(info.SubStreamMax);
    o["PlatformSupport"] = int(info.PlatformSupport);
    o["ChnInfoSize"] = int(info.ChnInfoSize);
    o["SubStreamRestrict"] = int(info.SubStreamRestrict);
    o["DualtalkShowTag"] = int(info.DualtalkShowTag);
    o["RouterShowTag"] = int(info.RouterShowTag);
    o["LANShowTag"] = int(info.LANShowTag);
    o["PlatFormShowTag"] = Json::UInt(info.PlatFormShowTag);
    o["ProductName"] = recordText(info.ProductName);
    o["PlatFormSwitch"] = Json::UInt(info.PlatFormSwitch);
    o["VideoActivateSwitch"] = int(info.VideoActivateSwitch);
    o["MotionMode"] = int(info.MotionMode);
    o["ResolutionMode"] = int(info.ResolutionMode);
    o["HidePhonePage"] = int(info.HidePhonePage);
    o["UpgradeType"] = int(info.UpgradeType);
    o["ElecLockFlag"] = int(info.ElecLockFlag);
    o["TotalFPS_960"] = int(info.TotalFPS_960);

    addDeviceFlagBits(o, info.FlagsE4[0], {{"WifiStatus", 0, 1}, {"RtspPageEnable", 1, 1},
                                     {"FtpPageFlag", 2, 1}, {"c32PasswordFlag", 3, 1},
                                     {"Brand003DevStatusFlag", 4, 1}, {"FileSystemFlag", 5, 1},
                                     {"Brand008P2pUidFlag", 6, 1}, {"EmailFlagSwitch", 7, 1}});
    addDeviceFlagBits(o, info.FlagsE4[1], {{"EmailScheduleFlag", 0, 1}, {"PtzHiddenFlag", 1, 1},
                                     {"c3GFlagSwitch", 2, 1}, {"c3GFlag", 3, 1},
                                     {"RecordTypeFlag", 4, 1}, {"SystemIDCtrl", 5, 1},
                                     {"FtpPcSendFlag", 6, 1}, {"CloudStorageFlag", 7, 1}});
    addDeviceFlagBits(o, info.FlagsE4[2], {{"AutoMaintenance", 0, 1}, {"CloudSGSerSwitch", 1, 4},
                                     {"ShieldColorSetFlag", 5, 1}, {"IntelligentAnalysis", 6, 1},
                                     {"RemoteUpgradeMode", 7, 1}});
    addDeviceFlagBits(o, info.FlagsE4[3], {{"CloudeSGType", 0, 4}, {"CloudeStorageMode", 4, 1},
                                     {"VBRFlag", 5, 1}, {"RemoteFtpUpgradeSupport", 6, 1},
                                     {"MainStreamMutex", 7, 1}});
    addDeviceFlagBits(o, info.FlagsE4[4], {{"NewAapterQTParamFlag", 0, 1}, {"PtzSupported", 1, 1},
                                     {"PasswordSwitch", 2, 2}, {"NvrFlag", 4, 2},
                                     {"MaintainUserEnabled", 6, 1}});
    o["MaxPOENum"] = int(info.MaxPOENum);
    if (info.UiType == 52) {
        o["UiType"] = 50;
        o["UI52Type"] = true;
    } else {
        o["UiType"] = int(info.UiType);
    }
    o["ChipNum"] = int(info.ChipNum);
    o["ProtocolType"] = Json::UInt(info.ProtocolType);
    addDeviceFlagBits(o, info.FlagsF0, {{"showVersionFlag", 5, 1}, {"pppoeFlag", 7, 1}});
    addDeviceFlagBits(o, info.FlagsF4, {{"hybirdDVRFlag", 0, 4}, {"customProtolFlag", 5, 1}});
    o["AnalogChNum"] = int(info.AnalogChNum);
    addDeviceFlagBits(o, info.FlagsF7, {{"ZeroChFlag", 1, 1}, {"GetAlarmChns", 2, 1},
                                  {"CoaxialFlag", 3, 1}, {"eSATAEnabled", 4, 4}});

    const std::string p2pId = recordText(info.P2pId);
    const bool p2pIdUsable = !p2pId.empty() && std::isalnum(static_cast<unsigned char>(p2pId[0]))
                             && static_cast<unsigned char>(p2pId[0]) < 0x80;
    o["p2pId"] = p2pIdUsable ? p2pId : std::string();
    o["PushType"] = int(info.PushType);
    o["RemoteSearchLogFlag"] = int(info.RemoteSearchLogFlag);
    addDeviceFlagBits(o, info.Flags11F, {{"HkDomeFlag", 1, 1}, {"NewEmailTest", 4, 1},
                                   {"UserNameFlag", 5, 1}});
    o["PreviewChannel_EX"] = deviceInfoWords(info.PreviewChannel_EX);
    o["PlayBackChannel_EX"] = deviceInfoWords(info.PlayBackChannel_EX);
    o["BackupChannel_EX"] = deviceInfoWords(info.BackupChannel_EX);
    o["PtzControlChannel_Ex"] = deviceInfoWords(info.PtzControlChannel_Ex);
    o["PageControl"] = Json::UInt(info.PageControl);

    Json::Value fishEye(Json::objectValue);
    fishEye["isFishEye"] = int(info.isFishEye);
    fishEye["isSupportHard_dec"] = int(info.isSupportHard_dec);
    fishEye["curShowMode"] = int(info.curShowMode);
    fishEye["curStreamNum"] = int(info.curStreamNum);
    fishEye["fishEyeflag"] = int(info.fishEyeflag);
    o["FishEye"] = fishEye;

    o["PreviewNum"] = int(info.PreviewNum);
    o["DefualtStream"] = int(info.DefualtStream);
    o["PageControl2"] = Json::UInt(info.PageControl2);

    Json::Value autoFocus(Json::objectValue);
    autoFocus["PTZVersion"] = int(info.PTZVersion);
    autoFocus["mixZoomPosition"] = Json::UInt(info.mixZoomPosition);
    autoFocus["maxZoomPosition"] = Json::UInt(info.maxZoomPosition);
    autoFocus["mixFocusPosition"] = Json::UInt(info.mixFocusPosition);
    autoFocus["maxFocusPosition"] = Json::UInt(info.maxFocusPosition);
    o["autoFocus"] = autoFocus;

    addDeviceFlagBits(o, info.Flags1CC, {{"WizardFlag", 0, 1}});
    o["PirAreaMode"] = int(info.PirAreaMode);
    o["TalkMode"] = int(info.TalkMode);
    o["ControlBit"] = Json::UInt(info.ControlBit);
    o["ControlBit2"] = Json::UInt(info.ControlBit2);
    o["ClientAutoLogoutTime"] = Json::UInt(info.ClientAutoLogoutTime);
    o["MaxCloudVideoUploadNum"] = int(info.MaxCloudVideoUploadNum);
    o["UserId"] = int(info.UserId);
    o["PreviewCovert"] = deviceInfoWords(info.PreviewCovert);
    o["PushInfoType"] = Json::UInt(info.PushInfoType);
    o["ControlBitArray"] = deviceInfoWords(info.ControlBitArray);
    o["SupportEncAbility"] = Json::UInt(info.SupportEncAbility);
    o["DeviceType"] = recordText(info.DeviceType);
    o["SerialNumber"] = recordText(info.SerialNumber);
    o["MaxCloudPictureUploadNum"] = int(info.MaxCloudPictureUploadNum);
    o["MaxFtpVideoUploadNum"] = int(info.MaxFtpVideoUploadNum);
    o["MaxFtpPictureUploadNum"] = int(info.MaxFtpPictureUploadNum);
    o["SupportedModifIpcNetmode"] = Json::UInt(info.SupportedModifIpcNetmode);
    o["DeviceName2"] = recordText(info.DeviceName2);

    addDescriptionSupplement(o, lastStatusReport);

    const std::string text = wrapperjson::write(o);
    qCDebug(lcSdk) << "device info:" << text.size() << "bytes, status info present:"
                   << !lastStatusReport.value(QStringLiteral("info")).toObject().isEmpty();
    return text;
}

Json::Value channelInfoObject(const ChannelInfoRecord &channel)
{
    Json::Value o(Json::objectValue);
    o["DevTypeH"] = Json::UInt(channel.DevType >> 32);
    o["DevTypeL"] = Json::UInt(channel.DevType & 0xFFFFFFFFu);
    o["CurChnName"] = recordText(channel.CurChnName);
    o["CurChnState"] = int(channel.CurChnState);
    o["RecState"] = int(channel.RecState);
    o["CurRecType"] = int(channel.CurRecType);
    o["MDState"] = int(channel.MDState);
    o["IOState"] = int(channel.IOState);
    o["VLossState"] = int(channel.VLossState);
    o["HddState"] = int(channel.HddState);
    o["MDSchedule"] = int(channel.MDSchedule);
    o["AlarmSchedule"] = int(channel.AlarmSchedule);
    o["ChannelNum"] = int(channel.ChannelNum);
    o["IPCDevTypeFlag"] = int(channel.IPCDevTypeFlag);
    o["ProtocolType"] = Json::UInt(channel.ProtocolType);
    o["Abilities"] = Json::UInt(channel.Abilities);
    o["chnName_EX"] = recordText(channel.chnName_EX);
    o["chnMode"] = int(channel.chnMode);
    o["u8WirelessIpcType"] = int(channel.u8WirelessIpcType);
    o["AbilitiesEx"] = Json::UInt(channel.AbilitiesEx);
    o["AbilitiesArr"] = deviceInfoWords(channel.AbilitiesArr);
    return o;
}
