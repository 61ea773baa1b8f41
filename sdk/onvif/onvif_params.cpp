#include "sdk/onvif/onvif_params.h"

#include "sdk/onvif/onvif_session.h"
#include "sdk/wrapper_json.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// ---- reading records by offset ----------------------------------------------

template <typename T>
T fieldAt(const uint8_t *record, std::size_t offset)
{
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

// A text field: up to its first zero byte, never past its width.
std::string textAt(const uint8_t *record, std::size_t offset, std::size_t width)
{
    const char *begin = reinterpret_cast<const char *>(record + offset);
    const void *zero = std::memchr(begin, 0, width);
    return std::string(begin, zero ? static_cast<const char *>(zero) - begin : width);
}

// ---- the device information ---------------------------------------------------

enum class Kind : uint8_t { U8, U16, U32, Text, Bits, U32Array };

struct DeviceField
{
    const char *object;   // the member object holding the key, or null
    const char *key;
    Kind kind;
    uint16_t offset;
    uint8_t first;        // Text: its width; Bits: the lowest bit
    uint8_t count;        // Bits: number of bits
};

constexpr DeviceField u8(const char *key, uint16_t offset) { return {nullptr, key, Kind::U8, offset, 0, 0}; }
constexpr DeviceField u16(const char *key, uint16_t offset) { return {nullptr, key, Kind::U16, offset, 0, 0}; }
constexpr DeviceField u32(const char *key, uint16_t offset) { return {nullptr, key, Kind::U32, offset, 0, 0}; }
constexpr DeviceField text(const char *key, uint16_t offset, uint8_t width) { return {nullptr, key, Kind::Text, offset, width, 0}; }
constexpr DeviceField bits(const char *key, uint16_t offset, uint8_t first, uint8_t count = 1)
{
    return {nullptr, key, Kind::Bits, offset, first, count};
}
constexpr DeviceField words(const char *key, uint16_t offset) { return {nullptr, key, Kind::U32Array, offset, 0, 0}; }
constexpr DeviceField in(const char *object, DeviceField field)
{
    return {object, field.key, field.kind, field.offset, field.first, field.count};
}

// Every key of the device information but "UiType" and "p2pId", which have
// rules of their own.
constexpr DeviceField deviceFields[] = {
    u32("LowType", 0), u32("HighType", 4), text("DevVer", 8, 36), text("DeviceName", 44, 36),
    text("MacAddr", 80, 36), u32("DeviceID", 116), u32("UserSetRight", 120), u32("PreviewChannel", 124),
    u32("PlayBackChannel", 128), u32("BackupChannel", 132), u32("PtzControlChannel", 136), u8("UserPreview", 140),
    u8("UserPlayBack", 141), u8("UserBackup", 142), u8("UserPtzControl", 143), u32("UserKey", 160),
    u16("TotalFPS", 164), u8("ChannelNum", 166), u8("VideoFormat", 167), u8("AlarmInNum", 168),
    u8("AlarmOutNum", 169), u8("AIAnalyzeCap", 170), u8("AIAnalyzeChannels", 171), u8("SerialNum", 172),
    u8("ISAdmin", 173), u8("AudioNum", 174), u8("ResolutioFrameFix", 175), u8("PreviewOff", 176),
    u8("VideoCoverNum", 177), u8("SupportSpot", 178), u8("SubStreamMin", 179), u8("SubStreamMax", 180),
    u8("PlatformSupport", 181), u16("ChnInfoSize", 182), u8("SubStreamRestrict", 184), u8("DualtalkShowTag", 185),
    u8("RouterShowTag", 186), u8("LANShowTag", 187), u32("PlatFormShowTag", 188), text("ProductName", 192, 24),
    u32("PlatFormSwitch", 216), u8("VideoActivateSwitch", 220), u8("MotionMode", 221), u8("ResolutionMode", 222),
    u8("HidePhonePage", 223), u8("UpgradeType", 224), u8("ElecLockFlag", 225), u16("TotalFPS_960", 226),
    bits("WifiStatus", 228, 0), bits("RtspPageEnable", 228, 1), bits("FtpPageFlag", 228, 2),
    bits("c32PasswordFlag", 228, 3), bits("Brand003DevStatusFlag", 228, 4), bits("FileSystemFlag", 228, 5),
    bits("Brand008P2pUidFlag", 228, 6), bits("EmailFlagSwitch", 228, 7),
    bits("EmailScheduleFlag", 229, 0), bits("PtzHiddenFlag", 229, 1), bits("c3GFlagSwitch", 229, 2),
    bits("c3GFlag", 229, 3), bits("RecordTypeFlag", 229, 4), bits("SystemIDCtrl", 229, 5),
    bits("FtpPcSendFlag", 229, 6), bits("CloudStorageFlag", 229, 7),
    bits("AutoMaintenance", 230, 0), bits("CloudSGSerSwitch", 230, 1, 4), bits("ShieldColorSetFlag", 230, 5),
    bits("IntelligentAnalysis", 230, 6), bits("RemoteUpgradeMode", 230, 7),
    bits("CloudeSGType", 231, 0, 4), bits("CloudeStorageMode", 231, 4), bits("VBRFlag", 231, 5),
    bits("RemoteFtpUpgradeSupport", 231, 6), bits("MainStreamMutex", 231, 7),
    bits("NewAapterQTParamFlag", 232, 0), bits("PtzSupported", 232, 1), bits("PasswordSwitch", 232, 2, 2),
    bits("NvrFlag", 232, 4, 2), bits("MaintainUserEnabled", 232, 6),
    u8("MaxPOENum", 233), u8("ChipNum", 235), u32("ProtocolType", 236),
    bits("showVersionFlag", 240, 5), bits("pppoeFlag", 240, 7),
    bits("hybirdDVRFlag", 244, 0, 4), bits("customProtolFlag", 244, 5), u8("AnalogChNum", 245),
    bits("ZeroChFlag", 247, 1), bits("GetAlarmChns", 247, 2), bits("CoaxialFlag", 247, 3),
    bits("eSATAEnabled", 247, 4, 4),
    u8("PushType", 283), u8("RemoteSearchLogFlag", 286),
    bits("HkDomeFlag", 287, 1), bits("NewEmailTest", 287, 4), bits("UserNameFlag", 287, 5),
    words("PreviewChannel_EX", 288), words("PlayBackChannel_EX", 320), words("BackupChannel_EX", 352),
    words("PtzControlChannel_Ex", 384), u32("PageControl", 416),
    in("FishEye", u8("isFishEye", 420)), in("FishEye", u8("isSupportHard_dec", 421)),
    in("FishEye", u8("curShowMode", 422)), in("FishEye", u8("curStreamNum", 423)),
    in("FishEye", u8("fishEyeflag", 424)),
    u8("PreviewNum", 430), u8("DefualtStream", 431), u32("PageControl2", 432),
    in("autoFocus", u32("mixZoomPosition", 436)), in("autoFocus", u32("maxZoomPosition", 440)),
    in("autoFocus", u32("mixFocusPosition", 444)), in("autoFocus", u32("maxFocusPosition", 448)),
    in("autoFocus", u8("PTZVersion", 452)),
    bits("WizardFlag", 460, 0), u8("PirAreaMode", 461), u8("TalkMode", 462), u32("ControlBit", 464),
    u32("ControlBit2", 500), u32("ClientAutoLogoutTime", 508), u8("MaxCloudVideoUploadNum", 512),
    u8("UserId", 513), words("PreviewCovert", 516), u32("PushInfoType", 548), words("ControlBitArray", 552),
    u32("SupportEncAbility", 584), text("DeviceType", 588, 36), text("SerialNumber", 624, 96),
    u8("MaxCloudPictureUploadNum", 720), u8("MaxFtpVideoUploadNum", 721), u8("MaxFtpPictureUploadNum", 722),
    u32("SupportedModifIpcNetmode", 728),
};

constexpr uint16_t uiTypeOffset = 234;
constexpr uint8_t uiType52 = 52;
constexpr uint16_t p2pIdOffset = 248;
constexpr std::size_t p2pIdWidth = 35;

Json::Value fieldValue(const uint8_t *record, const DeviceField &field)
{
    switch (field.kind) {
    case Kind::U8:
        return Json::Value(int(record[field.offset]));
    case Kind::U16:
        return Json::Value(int(fieldAt<uint16_t>(record, field.offset)));
    case Kind::U32:
        return Json::Value(Json::UInt(fieldAt<uint32_t>(record, field.offset)));
    case Kind::Text:
        return Json::Value(textAt(record, field.offset, field.first));
    case Kind::Bits:
        return Json::Value(int((record[field.offset] >> field.first) & ((1u << field.count) - 1u)));
    case Kind::U32Array: {
        Json::Value values(Json::arrayValue);
        for (std::size_t i = 0; i < 8; ++i)
            values.append(Json::UInt(fieldAt<uint32_t>(record, field.offset + 4 * i)));
        return values;
    }
    }
    return Json::Value();
}

// A text that names something only when it begins with an ASCII letter or digit.
std::string namingText(const std::string &text)
{
    if (text.empty())
        return text;
    const unsigned char first = static_cast<unsigned char>(text.front());
    const bool letterOrDigit = (first >= '0' && first <= '9') || (first >= 'A' && first <= 'Z')
                               || (first >= 'a' && first <= 'z');
    return letterOrDigit ? text : std::string();
}

// ---- parameter pages ------------------------------------------------------------

constexpr std::size_t baseParamSize = sizeof(onvif_base_param);
constexpr std::size_t liveParamSize = sizeof(onvif_live_param);
constexpr std::size_t upgradeParamSize = sizeof(onvif_upgrade_param);

std::size_t pageSize(int32_t paramId)
{
    switch (paramId) {
    case KTONVIF_PARAM_BASE: return baseParamSize;
    case KTONVIF_PARAM_LIVE: return liveParamSize;
    case KTONVIF_PARAM_UPGRADE: return upgradeParamSize;
    default: return 0;
    }
}

Json::Value baseObject(const uint8_t *r)
{
    Json::Value data(Json::objectValue);
    data["DeviceName"] = textAt(r, 4, 77);
    data["MacAddr"] = textAt(r, 81, 36);
    data["SoftwareVer"] = textAt(r, 117, 36);
    data["HardwareVer"] = textAt(r, 153, 72);
    data["IpAddr"] = textAt(r, 225, 27);
    data["WebPort"] = Json::UInt(fieldAt<uint32_t>(r, 252));
    data["SerialNumberEX"] = textAt(r, 517, 183);
    return data;
}

Json::Value liveObject(const uint8_t *r)
{
    Json::Value data(Json::objectValue);
    data["ChnNamePosX"] = int(fieldAt<uint16_t>(r, 8));
    data["ChnNamePosY"] = int(fieldAt<uint16_t>(r, 10));
    data["DateTimePosX"] = int(fieldAt<uint16_t>(r, 12));
    data["DateTimePosY"] = int(fieldAt<uint16_t>(r, 14));
    data["ChnName"] = textAt(r, 16, 32);
    data["ShowChnNameFlag"] = int(r[56]);
    data["ShowDateTimeFlag"] = int(r[57]);
    data["DateMode"] = int(r[58] >> 4);
    data["TimeMode"] = int(r[58] & 0x0F);
    return data;
}

Json::Value upgradeObject(const uint8_t *r)
{
    Json::Value data(Json::objectValue);
    data["UploadDelay"] = Json::UInt64(fieldAt<uint64_t>(r, 8));
    data["ExpectedDownTime"] = Json::UInt64(fieldAt<uint64_t>(r, 16));
    data["url"] = textAt(r, 24, 256);
    return data;
}

Json::Value networkObject(const onvif_network_param &param)
{
    Json::Value data(Json::objectValue);
    data["IPAddr"] = ip_bytes_to_text(param.ipAddr);
    data["NetMask"] = ip_bytes_to_text(param.netMask);
    data["GateWay"] = ip_bytes_to_text(param.gateWay);
    data["Port"] = Json::UInt(param.port);
    data["WebPort"] = Json::UInt(param.webPort);
    data["NetworkMode"] = int(param.networkMode);
    data["dns1"] = ip_bytes_to_text(param.dns1);
    data["EnableDHCP"] = int(param.enableDhcp);
    return data;
}

Json::Value generalObject(const onvif_general_param &param)
{
    Json::Value data(Json::objectValue);
    data["TimeZone"] = textAt(reinterpret_cast<const uint8_t *>(param.timeZone), 0, sizeof param.timeZone);
    data["DateTimeType"] = int(param.dateTimeType);
    data["DaylightSavings"] = int(param.daylightSavings);
    data["SyncTime"] = int(param.syncTime);
    data["Year"] = int(param.year);
    data["Month"] = int(param.month);
    data["Day"] = int(param.day);
    data["Hour"] = int(param.hour);
    data["Second"] = int(param.second);
    data["Minute"] = int(param.minute);
    data["HostMode"] = int(param.hostMode);
    data["NTPServer"] = textAt(reinterpret_cast<const uint8_t *>(param.ntpServer), 0, sizeof param.ntpServer);
    return data;
}

std::string replyText(const Json::Value &object)
{
    Json::Value reply(Json::objectValue);
    reply["data"] = object;
    return wrapperjson::write(reply);
}

// The context of one callback-path query, on the querying thread's stack:
// the library delivers the record before KTOnvifQueryParam returns, so a
// reply can only reach the query that asked for it.
struct onvif_param_context
{
    int32_t paramId = 0;
    bool delivered = false;
    std::string reply;
};

void onvif_param_callback(const void *record, void *user)
{
    auto *context = static_cast<onvif_param_context *>(user);
    if (!context || !record)
        return;
    context->reply = onvif_param_reply(context->paramId, record);
    context->delivered = true;
}

int32_t callbackParamId(const std::string &type)
{
    if (type == "BaseParam")
        return KTONVIF_PARAM_BASE;
    if (type == "LiveParam")
        return KTONVIF_PARAM_LIVE;
    if (type == "Upgrade")
        return KTONVIF_PARAM_UPGRADE;
    return 0;
}

int32_t directParamId(const std::string &type)
{
    if (type == "NetworkParam")
        return KTONVIF_PARAM_NETWORK;
    if (type == "GeneralParam")
        return KTONVIF_PARAM_GENERAL;
    return 0;
}

// JSON numbers of a write are taken as signed 32-bit values; a missing key
// or one of another kind reads 0.
int32_t number(const Json::Value &request, const char *key)
{
    return int32_t(wrapperjson::intMember(request, key));
}

} // namespace

void ip_text_to_bytes(const std::string &text, uint8_t out[4])
{
    std::memset(out, 0, 4);
    std::size_t begin = 0;
    for (int field = 0; field < 4 && begin <= text.size(); ++field) {
        std::size_t end = text.find('.', begin);
        if (end == std::string::npos)
            end = text.size();
        uint8_t value = 0;
        bool digits = end > begin;
        for (std::size_t i = begin; i < end && digits; ++i) {
            const char c = text[i];
            if (c < '0' || c > '9')
                digits = false;
            else
                value = uint8_t(value * 10 + (c - '0')); // the value modulo 256, without overflow
        }
        out[field] = digits ? value : 0;
        if (end == text.size())
            break;
        begin = end + 1;
    }
}

std::string ip_bytes_to_text(const uint8_t *bytes, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += '.';
        text += std::to_string(unsigned(bytes[i]));
    }
    return text;
}

std::string onvif_device_info_json(const onvif_device_info &info)
{
    const auto *record = reinterpret_cast<const uint8_t *>(&info);
    Json::Value device(Json::objectValue);
    for (const DeviceField &field : deviceFields) {
        if (field.object)
            device[field.object][field.key] = fieldValue(record, field);
        else
            device[field.key] = fieldValue(record, field);
    }
    if (record[uiTypeOffset] == uiType52) {
        device["UiType"] = 50;
        device["UI52Type"] = true;
    } else {
        device["UiType"] = int(record[uiTypeOffset]);
    }
    device["p2pId"] = namingText(textAt(record, p2pIdOffset, p2pIdWidth));
    return wrapperjson::write(device);
}

std::string onvif_param_reply(int32_t paramId, const void *record)
{
    const std::size_t size = pageSize(paramId);
    if (size == 0 || !record)
        return replyText(Json::Value());
    uint32_t sizeWord = 0;
    std::memcpy(&sizeWord, record, sizeof sizeWord);
    std::vector<uint8_t> page(size, 0);
    std::memcpy(page.data(), record, std::min<std::size_t>(sizeWord, size));
    switch (paramId) {
    case KTONVIF_PARAM_BASE: return replyText(baseObject(page.data()));
    case KTONVIF_PARAM_LIVE: return replyText(liveObject(page.data()));
    default: return replyText(upgradeObject(page.data()));
    }
}

int32_t onvif_copy_reply(const std::string &text, char *out, int32_t size)
{
    if (!out || size <= 0 || text.empty() || text.size() >= std::size_t(size))
        return -6;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return 0;
}

std::string onvif_session::device_info_json() const
{
    onvif_device_info copy;
    {
        const std::lock_guard<std::recursive_mutex> guard(onvif_lock());
        copy = m_deviceInfo;
    }
    return onvif_device_info_json(copy);
}

int32_t onvif_session::capabilities_json(char *out, int32_t size) const
{
    onvif_services services{};
    if (!KTOnvifGetServices(m_handle.load(), &services))
        return -1;
    Json::Value capabilities(Json::objectValue);
    capabilities["FirmwareUpgrade"] = services.firmwareUpgrade != 0;
    capabilities["SupportOSD"] = services.osd != 0;
    return onvif_copy_reply(wrapperjson::write(capabilities), out, size);
}

int32_t onvif_session::query_param(const char *json, char *out, int32_t size) const
{
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    const int64_t flag = wrapperjson::intMember(request, "flag");
    const std::string type = wrapperjson::stringMember(request, "type");
    const uint64_t handle = m_handle.load();

    onvif_query_request query;
    std::memset(&query, 0, sizeof query);
    if (flag == 0) {
        onvif_param_context context;
        context.paramId = callbackParamId(type);
        query.paramId = context.paramId;
        if (context.paramId == KTONVIF_PARAM_BASE)
            query.baseCallback = onvif_param_callback;
        else if (context.paramId != 0)
            query.liveCallback = onvif_param_callback;
        query.user = &context;
        if (handle == 0)
            return -1;
        if (KTOnvifQueryParam(handle, &query) != 1 || !context.delivered)
            return -1;
        return onvif_copy_reply(context.reply, out, size);
    }

    onvif_network_param network;
    onvif_general_param general;
    std::memset(&network, 0, sizeof network);
    std::memset(&general, 0, sizeof general);
    query.paramId = directParamId(type);
    if (query.paramId == KTONVIF_PARAM_NETWORK)
        query.result = &network;
    else if (query.paramId == KTONVIF_PARAM_GENERAL)
        query.result = &general;
    query.outputSize = int64_t(uint32_t(size));
    if (KTOnvifQueryParamEx(handle, &query) != 1)
        return -1;
    Json::Value data;
    if (query.result && query.paramId == KTONVIF_PARAM_NETWORK)
        data = networkObject(*static_cast<const onvif_network_param *>(query.result));
    else if (query.result && query.paramId == KTONVIF_PARAM_GENERAL)
        data = generalObject(*static_cast<const onvif_general_param *>(query.result));
    return onvif_copy_reply(replyText(data), out, size);
}

int32_t onvif_session::set_param(const char *json) const
{
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    const std::string type = wrapperjson::stringMember(request, "type");

    onvif_set_request set;
    std::memset(&set, 0, sizeof set);
    onvif_live_param live;
    onvif_network_param network;
    std::memset(&live, 0, sizeof live);
    std::memset(&network, 0, sizeof network);
    if (type == "LiveParam") {
        set.paramId = KTONVIF_PARAM_LIVE;
        const std::string name = wrapperjson::stringMember(request, "ChnName");
        std::memcpy(live.chnName, name.data(), std::min(name.size(), sizeof live.chnName));
        live.dateTimeMode = uint8_t(((number(request, "DateMode") & 0xF) << 4) | (number(request, "TimeMode") & 0xF));
        live.showDateTimeFlag = uint8_t(number(request, "ShowDateTimeFlag"));
        live.showChnNameFlag = uint8_t(number(request, "ShowChnNameFlag"));
        live.dateTimePosX = uint16_t(number(request, "DateTimePosX"));
        live.dateTimePosY = uint16_t(number(request, "DateTimePosY"));
        live.chnNamePosX = uint16_t(number(request, "ChnNamePosX"));
        live.chnNamePosY = uint16_t(number(request, "ChnNamePosY"));
        set.live = &live;
    } else if (type == "Restore") {
        set.paramId = KTONVIF_PARAM_RESTORE;
    } else if (type == "Reboot") {
        set.paramId = KTONVIF_PARAM_REBOOT;
    } else if (type == "NetworkParam") {
        set.paramId = KTONVIF_PARAM_NETWORK;
        ip_text_to_bytes(wrapperjson::stringMember(request, "NetMask"), network.netMask);
        ip_text_to_bytes(wrapperjson::stringMember(request, "IPAddr"), network.ipAddr);
        ip_text_to_bytes(wrapperjson::stringMember(request, "dns1"), network.dns1);
        ip_text_to_bytes(wrapperjson::stringMember(request, "GateWay"), network.gateWay);
        network.networkMode = uint8_t(number(request, "NetworkMode"));
        network.webPort = uint32_t(number(request, "WebPort"));
        network.port = uint32_t(number(request, "Port"));
        set.network = &network;
    }
    return KTOnvifSetParam(m_handle.load(), &set) == 1 ? 0 : -1;
}
