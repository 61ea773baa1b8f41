#include "webstatusreports.h"

#include "sdk/maker/device_info_json.h"
#include "sdk/maker/recordreader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace webstatusreports {

namespace {

// A zeroed record of a fixed size with the first bytes of a report copied in.
QByteArray zeroedRecord(const void *data, std::uint32_t size, int recordSize)
{
    QByteArray record(recordSize, '\0');
    if (data) {
        const std::size_t copied = std::min<std::size_t>(size, std::size_t(recordSize));
        std::memcpy(record.data(), data, copied);
    }
    return record;
}

// The fields of a record as the pages want them: on top of the record reader,
// arrays, time stamps and texts of fixed fields.
class FieldReader
{
public:
    explicit FieldReader(const QByteArray &record)
        : m_reader(reinterpret_cast<const std::uint8_t *>(record.constData()), std::size_t(record.size()))
    {
    }

    std::uint64_t unsignedAt(int at, int width) const { return m_reader.unsignedAt(std::size_t(at), width); }
    Json::Value u8(int at) const { return m_reader.byte(std::size_t(at)); }
    Json::Value i8(int at) const { return m_reader.signedByte(std::size_t(at)); }
    Json::Value u32(int at) const { return m_reader.uint32(std::size_t(at)); }
    Json::Value i32(int at) const { return m_reader.int32(std::size_t(at)); }

    Json::Value u8Array(int at, int count, int zerosAfter = 0) const
    {
        Json::Value values(Json::arrayValue);
        for (int i = 0; i < count; ++i)
            values.append(u8(at + i));
        for (int i = 0; i < zerosAfter; ++i)
            values.append(Json::UInt(0));
        return values;
    }
    Json::Value u32Array(int at, int count) const
    {
        Json::Value values(Json::arrayValue);
        for (int i = 0; i < count; ++i)
            values.append(u32(at + 4 * i));
        return values;
    }

    // "%04d-%02d-%02d-%02d-%02d-%02d" of a 16-bit year and five bytes.
    Json::Value time(int at) const
    {
        char text[64];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d-%02d-%02d-%02d", int(unsignedAt(at, 2)),
                      int(unsignedAt(at + 2, 1)), int(unsignedAt(at + 3, 1)), int(unsignedAt(at + 4, 1)),
                      int(unsignedAt(at + 5, 1)), int(unsignedAt(at + 6, 1)));
        return Json::Value(text);
    }

    // A zero-terminated text inside its field, made valid UTF-8 for the page.
    Json::Value text(int at, int width) const
    {
        return Json::Value(deviceTextUtf8(m_reader.rawText(std::size_t(at), std::size_t(width))));
    }

private:
    RecordReader m_reader;
};

Json::Value longChannelState(const QByteArray &record)
{
    const FieldReader r(record);
    Json::Value json(Json::objectValue);
    json["Channel"] = r.u32(0);
    json["Status"] = r.i32(4);
    json["AlarmTime"] = r.time(8);
    json["RecState"] = r.i8(16);
    json["CurRecType"] = r.i8(17);
    json["Schedule"] = r.i8(18);
    json["RecEnable"] = r.i8(19);
    json["ProtocolType"] = r.u32(20);
    json["Abilities"] = r.u32(24);
    json["IPCDevTypeFlag"] = r.u32(92);
    json["InputNum"] = r.u8(97);
    json["OutputNum"] = r.u8(98);
    json["bChnMode"] = r.u8(552);
    json["AbilitiesEx"] = r.u32(560);
    json["u8WirelessIpcType"] = r.u8(564);
    json["AbilitiesArr"] = r.u32Array(568, 8);
    return json;
}

Json::Value shortChannelState(const QByteArray &record)
{
    const FieldReader r(record);
    Json::Value json(Json::objectValue);
    json["Channel"] = r.u32(0);
    json["Status"] = r.i32(4);
    json["AlarmTime"] = r.time(8);
    json["ProtocolType"] = r.u32(16);
    json["Abilities"] = r.u32(20);
    json["IPCDevTypeFlag"] = r.u8(28);
    return json;
}

} // namespace

Json::Value deviceStatusToJson(const QByteArray &record)
{
    const FieldReader r(record);
    Json::Value json(Json::objectValue);
    json["AlarmTime"] = r.time(0);
    json["RecordEnable"] = r.u32(8);
    json["RecordStatus"] = r.u32(12);
    json["MotionEnable"] = r.u32(16);
    json["MotionStatus"] = r.u32(20);
    json["IOEnable"] = r.u32(24);
    json["IOStatus"] = r.u32(28);
    json["VLossStatus"] = r.u32(32);
    json["HddStatus"] = r.u8Array(36, 8);
    json["RecordAllStatus"] = r.u8Array(300, 32);
    json["FtpNewVersFlag"] = r.u8(332);
    json["zeroChSwitch"] = r.u8(335);
    json["AudioStatus"] = r.u32(336);
    json["IntelligentChnStatus"] = r.u32(344);
    json["IntelligentChnStatusExt"] = r.u32Array(348, 6);
    json["IntelligentStatus"] = r.u32(372);
    json["CameraCoverSwitch"] = r.u32(376);
    json["CameraCoverState"] = r.u32(380);
    json["MotionStatusExt"] = r.u32Array(384, 8);
    json["IOStatusExt"] = r.u32Array(416, 8);
    Json::Value recordExt(Json::arrayValue);
    for (int i = 0; i < 8; ++i)
        recordExt.append(r.u8Array(448 + 32 * i, 32));
    json["RecordAllStatusExt"] = recordExt;
    json["PIRStatusExt"] = r.u32Array(704, 8);
    json["SmokeStatusExt"] = r.u32Array(736, 8);
    json["PageIntelligentChn"] = r.u8Array(768, 128, 128);
    json["InputNum"] = r.u8Array(896, 256);
    json["OutputNum"] = r.u8Array(1152, 256);
    json["PirEnable"] = r.u32(1408);
    json["PirStatus"] = r.u32(1412);
    json["PlaybackState"] = r.u8(1960);
    json["PageIntelligentChnExt"] = r.u8Array(1993, 128, 128);
    return json;
}

Json::Value channelStatusToJson(const QByteArray &body)
{
    // Offsets of the record table less the 8-byte header.
    const FieldReader r(body);
    const int h = kChannelStatusHeader;
    const std::uint64_t devType = r.unsignedAt(8 - h, 8);
    Json::Value json(Json::objectValue);
    json["DevTypeH"] = Json::UInt(std::uint32_t(devType >> 32));
    json["DevTypeL"] = Json::UInt(std::uint32_t(devType));
    json["CurChnName"] = r.text(16 - h, 20);
    json["CurChnState"] = r.i8(36 - h);
    json["RecState"] = r.i8(37 - h);
    json["CurRecType"] = r.i8(38 - h);
    json["MDState"] = r.i8(39 - h);
    json["IOState"] = r.i8(40 - h);
    json["VLossState"] = r.i8(41 - h);
    json["HddState"] = r.i8(42 - h);
    json["MDSchedule"] = r.i8(43 - h);
    json["AlarmSchedule"] = r.i8(44 - h);
    json["ChannelNum"] = r.u8(45 - h);
    json["IPCDevTypeFlag"] = r.u8(46 - h);
    json["ProtocolType"] = r.u32(48 - h);
    json["Abilities"] = r.u32(52 - h);
    json["chnMode"] = r.i8(184 - h);
    json["u8WirelessIpcType"] = r.u8(185 - h);
    json["AbilitiesEx"] = r.u32(192 - h);
    json["AbilitiesArr"] = r.u32Array(196 - h, 8);
    return json;
}

Json::Value channelStateToJson(const void *data, std::uint32_t size, bool alarmChannels, int deviceInfoField)
{
    if (alarmChannels)
        return longChannelState(zeroedRecord(data, size, kChannelStateSize));
    if (deviceInfoField != 3)
        return Json::Value();
    Json::Value wrapped(Json::objectValue);
    wrapped["Data"] = shortChannelState(zeroedRecord(data, size, kChannelStateShortSize));
    return wrapped;
}

bool channelStatusListToJson(const void *data, std::uint32_t size, int channelCount, Json::Value *out)
{
    if (!data || size < 4)
        return false;
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    const auto recordSize = std::int32_t(std::uint32_t(RecordReader(bytes, size).unsignedAt(0, 4)));
    if (recordSize <= 0)
        return false;
    *out = Json::Value();
    const int channels = std::min(channelCount, kMaxReportChannels);
    for (int i = 0; i < channels; ++i) {
        QByteArray slot(kChannelStatusUsed, '\0');
        // 64-bit: channel count times record size may pass 4 GiB.
        const std::int64_t start = std::int64_t(i) * recordSize;
        if (start < std::int64_t(size)) {
            const std::int64_t available = std::int64_t(size) - start;
            const std::int64_t copied =
                std::min<std::int64_t>({std::int64_t(recordSize), kChannelStatusUsed, available});
            std::memcpy(slot.data(), bytes + start, std::size_t(copied));
        }
        out->append(channelStatusToJson(slot.mid(kChannelStatusHeader)));
    }
    return true;
}

bool reportData(int type, const void *data, std::uint32_t size, const ReportContext &context, Json::Value *out)
{
    if (!context.webLoggedIn)
        return false;
    switch (type) {
    case kChannelStateReport:
        *out = channelStateToJson(data, size, context.alarmChannels, context.deviceInfoField);
        return true;
    case kDeviceStatusReport: {
        const QByteArray record = zeroedRecord(data, size, kDeviceStatusSize);
        *out = deviceStatusToJson(record);
        if (context.deviceInfoField == 6) {
            const FieldReader r(record);
            (*out)["OldVer"] = r.text(44, 32);
            (*out)["NewVer"] = r.text(76, 32);
            (*out)["DevType"] = r.text(108, 32);
            (*out)["VersFlag"] = r.u8(332);
        }
        return true;
    }
    case kChannelStatusReport:
        return channelStatusListToJson(data, size, context.channelCount, out);
    default:
        return false;
    }
}

} // namespace webstatusreports
