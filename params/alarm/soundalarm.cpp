#include "params/alarm/soundalarm.h"

#include "params/alarmrecordwriter.h"
#include "params/weekschedule.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace soundalarmdetail {

const weekschedule::SlotSchedule sound{"Sound", 0, "SoundLo", "SoundHi"};

// The alarm outputs the record has room for, whatever count the device names.
int heldOutputs(int alarmOutCount)
{
    return std::clamp(alarmOutCount, 0, int(sizeof(SoundAlarmRecord::AlarmOutManager)));
}

// The bytes from "AudioAlarmSwitch" to "BuzzerMooTime", in record order.
const char *const switchKeys[] = {"AudioAlarmSwitch", "RiseSwitch",      "SoundIntensity", "RiseSensitivity",
                                  "DeclineSensitivity", "DeclineSwitch", "AlarmOut",       "AlarmOutTime",
                                  "RecordSwitch",     "RecordDelayTime", "EmailLink",      "FtpUploadSwitch",
                                  "AudioInputEnable", "BuzzerMooTime"};
static_assert(sizeof switchKeys / sizeof switchKeys[0] == 14, "fourteen switch bytes");

// The switch bytes lie one after the other from "AudioAlarmSwitch".
constexpr std::size_t firstSwitch = offsetof(SoundAlarmRecord, AudioAlarmSwitch);
static_assert(offsetof(SoundAlarmRecord, BuzzerMooTime) == firstSwitch + 13, "switch bytes in a row");

uint8_t *switchField(SoundAlarmRecord *record, std::size_t i)
{
    return reinterpret_cast<uint8_t *>(record) + firstSwitch + i;
}

uint8_t switchValue(const SoundAlarmRecord &record, std::size_t i)
{
    return reinterpret_cast<const uint8_t *>(&record)[firstSwitch + i];
}

} // namespace soundalarmdetail

SoundAlarm::SoundAlarm() = default;

SoundAlarm::~SoundAlarm() = default;

std::string SoundAlarm::getParam(bool useDefault)
{
    return getRecords(paramId, useDefault);
}

int SoundAlarm::setParam(std::string json)
{
    return setRecords(paramId, json);
}

Json::Value SoundAlarm::recordToJson(const SoundAlarmRecord &record, int ch, int alarmOutCount)
{
    using namespace soundalarmdetail;
    Json::Value out(Json::objectValue);
    out["ch"] = ch;
    for (std::size_t i = 0; i < sizeof switchKeys / sizeof switchKeys[0]; ++i)
        out[switchKeys[i]] = int(switchValue(record, i));
    out["ShowMessage"] = int(record.ShowMessage);
    out["FullScreen"] = int(record.FullScreen);
    Json::Value channels(Json::arrayValue);
    for (uint32_t word : record.RecordChannel)
        channels.append(Json::UInt(word));
    out["RecordChannel"] = channels;
    const int outputs = heldOutputs(alarmOutCount);
    if (outputs > 0) {
        Json::Value manager(Json::arrayValue);
        for (int i = 0; i < outputs; ++i)
            manager.append(int(record.AlarmOutManager[i]));
        out["AlarmOutManager"] = manager;
    }
    out[sound.key] = weekschedule::weekToJson(weekschedule::weekFromSlotBytes(record.slotBytes, sound.bit),
                                              sound.lowKey, sound.highKey);
    out["FtpVideoLink"] = int(record.FtpVideoLink);
    out["CloudPicUpload"] = int(record.CloudPicUpload);
    out["CloudVideoUpload"] = int(record.CloudVideoUpload);
    out["sendToFTP"] = int(record.sendToFTP);
    out["Snapshot"] = int(record.Snapshot);
    return out;
}

bool SoundAlarm::writeRecord(const Json::Value &element, int alarmOutCount, SoundAlarmRecord *record)
{
    using namespace soundalarmdetail;
    SoundAlarmRecord out = *record;
    AlarmRecordWriter write(element);
    for (std::size_t i = 0; i < sizeof switchKeys / sizeof switchKeys[0]; ++i)
        write.byte(switchKeys[i], switchField(&out, i));
    write.byte("ShowMessage", &out.ShowMessage);
    write.byte("FullScreen", &out.FullScreen);
    write.optionalByte("sendToFTP", &out.sendToFTP);
    write.optionalByte("Snapshot", &out.Snapshot);
    // Missing entries read 0; the low 32 bits of each number's whole part.
    std::memset(out.RecordChannel, 0, sizeof out.RecordChannel);
    write.heldWords("RecordChannel", out.RecordChannel, 8, AlarmRecordWriter::Words::Numbers);
    write.bytesBelow("AlarmOutManager", out.AlarmOutManager, heldOutputs(alarmOutCount));
    weekschedule::Week week{};
    if (!write.ok() || !weekschedule::readWeek(element, sound.key, sound.lowKey, sound.highKey, &week))
        return false;
    std::memset(out.slotBytes, 0, weekschedule::weekSlotBytes);
    weekschedule::weekToSlotBytes(week, out.slotBytes, sound.bit);
    write.byte("FtpVideoLink", &out.FtpVideoLink);
    write.byte("CloudPicUpload", &out.CloudPicUpload);
    write.byte("CloudVideoUpload", &out.CloudVideoUpload);
    if (!write.ok())
        return false;
    *record = out;
    return true;
}
