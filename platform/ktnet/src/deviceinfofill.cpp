#include "deviceinfofill.h"

#include "jsonread.h"

#include <json/json.h>

#include <cstring>
#include <string>

namespace {

enum class FieldKind { Number, Text, Array8, Bits };

struct DeviceInfoField
{
    const char *key;
    std::size_t offset;
    FieldKind kind;
    std::size_t width;   // bytes of a number or text, unused for arrays
    unsigned firstBit;   // Bits: the lowest bit and the count
    unsigned bitCount;
};

#define KT_NUMBER(name) {#name, offsetof(DeviceInfoRecord, name), FieldKind::Number, sizeof(DeviceInfoRecord::name), 0, 0}
#define KT_TEXT(name) {#name, offsetof(DeviceInfoRecord, name), FieldKind::Text, sizeof(DeviceInfoRecord::name), 0, 0}
#define KT_ARRAY(name) {#name, offsetof(DeviceInfoRecord, name), FieldKind::Array8, 0, 0, 0}
#define KT_BITS(key, byteOffset, bit, count) {key, byteOffset, FieldKind::Bits, 1, bit, count}

const DeviceInfoField kDeviceInfoFields[] = {
    KT_TEXT(DevVer), KT_TEXT(DeviceName), KT_TEXT(MacAddr),
    KT_NUMBER(DeviceID), KT_NUMBER(UserSetRight), KT_NUMBER(PreviewChannel), KT_NUMBER(PlayBackChannel),
    KT_NUMBER(BackupChannel), KT_NUMBER(PtzControlChannel), KT_NUMBER(UserPreview), KT_NUMBER(UserPlayBack),
    KT_NUMBER(UserBackup), KT_NUMBER(UserPtzControl), KT_NUMBER(UserKey), KT_NUMBER(TotalFPS),
    KT_NUMBER(ChannelNum), KT_NUMBER(VideoFormat), KT_NUMBER(AlarmInNum), KT_NUMBER(AlarmOutNum),
    KT_NUMBER(AIAnalyzeCap), KT_NUMBER(AIAnalyzeChannels), KT_NUMBER(SerialNum), KT_NUMBER(ISAdmin),
    KT_NUMBER(AudioNum), KT_NUMBER(ResolutioFrameFix), KT_NUMBER(PreviewOff), KT_NUMBER(VideoCoverNum),
    KT_NUMBER(SupportSpot), KT_NUMBER(SubStreamMin), KT_NUMBER(SubStreamMax), KT_NUMBER(PlatformSupport),
    KT_NUMBER(ChnInfoSize), KT_NUMBER(SubStreamRestrict), KT_NUMBER(DualtalkShowTag), KT_NUMBER(RouterShowTag),
    KT_NUMBER(LANShowTag), KT_NUMBER(PlatFormShowTag), KT_TEXT(ProductName), KT_NUMBER(PlatFormSwitch),
    KT_NUMBER(VideoActivateSwitch), KT_NUMBER(MotionMode), KT_NUMBER(ResolutionMode), KT_NUMBER(HidePhonePage),
    KT_NUMBER(UpgradeType), KT_NUMBER(ElecLockFlag), KT_NUMBER(TotalFPS_960), KT_NUMBER(MaxPOENum),
    KT_NUMBER(UiType), KT_NUMBER(ChipNum), KT_NUMBER(ProtocolType), KT_NUMBER(AnalogChNum),
    {"p2pId", offsetof(DeviceInfoRecord, P2pId), FieldKind::Text, sizeof(DeviceInfoRecord::P2pId), 0, 0},
    KT_NUMBER(PlaybackSpeedKind), KT_NUMBER(PushType), KT_NUMBER(RemoteSearchLogFlag),
    KT_ARRAY(PreviewChannel_EX), KT_ARRAY(PlayBackChannel_EX), KT_ARRAY(BackupChannel_EX),
    KT_ARRAY(PtzControlChannel_Ex), KT_NUMBER(PageControl), KT_NUMBER(isFishEye), KT_NUMBER(isSupportHard_dec),
    KT_NUMBER(curShowMode), KT_NUMBER(curStreamNum), KT_NUMBER(fishEyeflag), KT_NUMBER(PreviewNum),
    KT_NUMBER(DefualtStream), KT_NUMBER(PageControl2), KT_NUMBER(mixZoomPosition), KT_NUMBER(maxZoomPosition),
    KT_NUMBER(mixFocusPosition), KT_NUMBER(maxFocusPosition), KT_NUMBER(PTZVersion), KT_NUMBER(PirAreaMode),
    KT_NUMBER(TalkMode), KT_NUMBER(ControlBit), KT_NUMBER(ControlBit2), KT_NUMBER(ClientAutoLogoutTime),
    KT_NUMBER(MaxCloudVideoUploadNum), KT_NUMBER(UserId), KT_ARRAY(PreviewCovert), KT_NUMBER(PushInfoType),
    KT_ARRAY(ControlBitArray), KT_NUMBER(SupportEncAbility), KT_TEXT(DeviceType), KT_TEXT(SerialNumber),
    KT_NUMBER(MaxCloudPictureUploadNum), KT_NUMBER(MaxFtpVideoUploadNum), KT_NUMBER(MaxFtpPictureUploadNum),
    KT_NUMBER(SupportedModifIpcNetmode), KT_TEXT(DeviceName2),
    KT_BITS("WifiStatus", 0xE4, 0, 1), KT_BITS("RtspPageEnable", 0xE4, 1, 1), KT_BITS("FtpPageFlag", 0xE4, 2, 1),
    KT_BITS("c32PasswordFlag", 0xE4, 3, 1), KT_BITS("Brand003DevStatusFlag", 0xE4, 4, 1),
    KT_BITS("FileSystemFlag", 0xE4, 5, 1), KT_BITS("Brand008P2pUidFlag", 0xE4, 6, 1),
    KT_BITS("EmailFlagSwitch", 0xE4, 7, 1),
    KT_BITS("EmailScheduleFlag", 0xE5, 0, 1), KT_BITS("PtzHiddenFlag", 0xE5, 1, 1), KT_BITS("c3GFlagSwitch", 0xE5, 2, 1),
    KT_BITS("c3GFlag", 0xE5, 3, 1), KT_BITS("RecordTypeFlag", 0xE5, 4, 1), KT_BITS("SystemIDCtrl", 0xE5, 5, 1),
    KT_BITS("FtpPcSendFlag", 0xE5, 6, 1), KT_BITS("CloudStorageFlag", 0xE5, 7, 1),
    KT_BITS("AutoMaintenance", 0xE6, 0, 1), KT_BITS("CloudSGSerSwitch", 0xE6, 1, 4),
    KT_BITS("ShieldColorSetFlag", 0xE6, 5, 1), KT_BITS("IntelligentAnalysis", 0xE6, 6, 1),
    KT_BITS("RemoteUpgradeMode", 0xE6, 7, 1),
    KT_BITS("CloudeSGType", 0xE7, 0, 4), KT_BITS("CloudeStorageMode", 0xE7, 4, 1), KT_BITS("VBRFlag", 0xE7, 5, 1),
    KT_BITS("RemoteFtpUpgradeSupport", 0xE7, 6, 1), KT_BITS("MainStreamMutex", 0xE7, 7, 1),
    KT_BITS("NewAapterQTParamFlag", 0xE8, 0, 1), KT_BITS("PtzSupported", 0xE8, 1, 1),
    KT_BITS("PasswordSwitch", 0xE8, 2, 2), KT_BITS("NvrFlag", 0xE8, 4, 2), KT_BITS("MaintainUserEnabled", 0xE8, 6, 1),
    KT_BITS("showVersionFlag", 0xF0, 5, 1), KT_BITS("pppoeFlag", 0xF0, 7, 1),
    KT_BITS("hybirdDVRFlag", 0xF4, 0, 4), KT_BITS("customProtolFlag", 0xF4, 5, 1),
    KT_BITS("ZeroChFlag", 0xF7, 1, 1), KT_BITS("GetAlarmChns", 0xF7, 2, 1), KT_BITS("CoaxialFlag", 0xF7, 3, 1),
    KT_BITS("eSATAEnabled", 0xF7, 4, 4),
    KT_BITS("HkDomeFlag", 0x11F, 1, 1), KT_BITS("NewEmailTest", 0x11F, 4, 1), KT_BITS("UserNameFlag", 0x11F, 5, 1),
    KT_BITS("WizardFlag", 0x1CC, 0, 1),
};

#undef KT_NUMBER
#undef KT_TEXT
#undef KT_ARRAY
#undef KT_BITS

void storeLittleEndian(unsigned char *at, std::size_t width, std::uint64_t value)
{
    for (std::size_t i = 0; i < width; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

void storeText(unsigned char *at, std::size_t width, const std::string &text)
{
    std::memset(at, 0, width);
    std::memcpy(at, text.data(), text.size() < width ? text.size() : width - 1);
}

} // namespace

void fillDeviceInfoRecord(const Json::Value &fields, DeviceInfoRecord &record)
{
    auto *bytes = reinterpret_cast<unsigned char *>(&record);
    if (!fields.isObject())
        return;
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    const bool hasHigh = ktJsonUnsigned(fields["HighType"], high);
    const bool hasLow = ktJsonUnsigned(fields["LowType"], low);
    std::uint64_t whole = 0;
    if (ktJsonUnsigned(fields["dev_type"], whole))
        record.DevType = whole;
    if (hasHigh || hasLow)
        record.DevType = ((high & 0xffffffffu) << 32) | (low & 0xffffffffu);

    for (const DeviceInfoField &field : kDeviceInfoFields) {
        const Json::Value &value = fields[field.key];
        if (value.isNull())
            continue;
        unsigned char *at = bytes + field.offset;
        std::uint64_t number = 0;
        switch (field.kind) {
        case FieldKind::Number:
            if (ktJsonUnsigned(value, number))
                storeLittleEndian(at, field.width, number);
            break;
        case FieldKind::Text:
            if (value.isString())
                storeText(at, field.width, value.asString());
            break;
        case FieldKind::Array8:
            if (value.isArray()) {
                for (Json::ArrayIndex i = 0; i < 8 && i < value.size(); ++i) {
                    if (ktJsonUnsigned(value[i], number))
                        storeLittleEndian(at + 4 * i, 4, number);
                }
            }
            break;
        case FieldKind::Bits:
            if (ktJsonUnsigned(value, number)) {
                const unsigned mask = ((1u << field.bitCount) - 1u) << field.firstBit;
                *at = static_cast<unsigned char>((*at & ~mask) | ((unsigned(number) << field.firstBit) & mask));
            }
            break;
        }
    }
}
