#include "params/alarm/alarmmotion.h"

#include "params/alarm/alarmregion.h"
#include "params/alarmrecordwriter.h"

#include <algorithm>

namespace {

// Every byte and 16-bit field is reported as a JSON integer.
Json::Value alarmMotionInt(int value)
{
    return Json::Value(value);
}

} // namespace

AlarmMotion::AlarmMotion() = default;

AlarmMotion::~AlarmMotion() = default;

std::string AlarmMotion::getParam(bool useDefault)
{
    return getRecords(paramId, useDefault);
}

std::string AlarmMotion::getChannelParam(int channel)
{
    return getOneRecord(paramId, channel);
}

int AlarmMotion::setParam(std::string json)
{
    return setRecords(paramId, json);
}

bool AlarmMotion::usesRectRegion(const AlarmDetectLinkage &linkage)
{
    return alarmregion::isRectForm(linkage.MbRow);
}

void AlarmMotion::linkageToJson(const AlarmDetectLinkage &linkage, int alarmOutCount, Json::Value *json)
{
    Json::Value &out = *json;
    out["Sensitivity"] = alarmMotionInt(linkage.Sensitivity);
    out["ChnSwitch"] = alarmMotionInt(linkage.ChnSwitch);
    out["SendEmail"] = alarmMotionInt(linkage.SendEmail);
    out["BuzzerMooTime"] = alarmMotionInt(linkage.BuzzerMooTime);
    out["RecordChannel"] = Json::Value(Json::UInt(linkage.RecordChannel));
    out["RecordDelayTime"] = alarmMotionInt(linkage.RecordDelayTime);
    out["Record"] = alarmMotionInt(linkage.Record);
    out["ShowMessage"] = alarmMotionInt(linkage.ShowMessage);
    out["FullScreen"] = alarmMotionInt(linkage.FullScreen);
    Json::Value regionSetting(Json::arrayValue);
    for (uint8_t value : linkage.RegionSetting)
        regionSetting.append(alarmMotionInt(value));
    out["RegionSetting"] = regionSetting;
    out["MbRow"] = alarmMotionInt(linkage.MbRow);
    out["MbCol"] = alarmMotionInt(linkage.MbCol);
    out["AlarmOut"] = alarmMotionInt(linkage.AlarmOut);
    out["AlarmOutTime"] = alarmMotionInt(linkage.AlarmOutTime);
    // The field holds 16 outputs; a device may report more.
    const int outputs = std::min(alarmOutCount, int(sizeof linkage.AlarmOutManager));
    if (outputs > 0) {
        Json::Value manager(Json::arrayValue);
        for (int k = 0; k < outputs; ++k)
            manager.append(alarmMotionInt(linkage.AlarmOutManager[k]));
        out["AlarmOutManager"] = manager;
    }

    alarmregion::toJson(linkage.regionArea, &out);

    out["FtpLink"] = alarmMotionInt(linkage.FtpLink);
    out["PushSwitch"] = alarmMotionInt(linkage.PushSwitch);
    out["WirelessAlarmSensor"] = alarmMotionInt(linkage.WirelessAlarmSensor);
    out["LlluminationRing"] = alarmMotionInt(linkage.LlluminationRing);
    out["AudioAlert"] = alarmMotionInt(linkage.AudioAlert);
    out["AudioSelect"] = alarmMotionInt(linkage.AudioSelect);
    out["AlarmDurationTime"] = alarmMotionInt(linkage.AlarmDurationTime);
    out["CloudNotify"] = alarmMotionInt(linkage.CloudNotify);
}

void AlarmMotion::outputsToJson(const AlarmDetectOutputs &outputs, Json::Value *json)
{
    Json::Value channels(Json::arrayValue);
    for (uint32_t word : outputs.RecordChannel_EX)
        channels.append(Json::Value(Json::UInt(word)));
    (*json)["RecordChannel_EX"] = channels;
    Json::Value groups(Json::arrayValue);
    for (const auto &group : outputs.AlarmOutManagerEx) {
        Json::Value values(Json::arrayValue);
        for (uint8_t value : group)
            values.append(alarmMotionInt(value));
        groups.append(values);
    }
    (*json)["AlarmOutManagerEx"] = groups;
}

void AlarmMotion::writeLinkage(AlarmRecordWriter *writer, int alarmOutCount, AlarmDetectLinkage *linkage)
{
    writer->byte("Sensitivity", &linkage->Sensitivity);
    writer->byte("ChnSwitch", &linkage->ChnSwitch);
    writer->byte("SendEmail", &linkage->SendEmail);
    writer->byte("BuzzerMooTime", &linkage->BuzzerMooTime);
    writer->word("RecordChannel", &linkage->RecordChannel, AlarmRecordWriter::Words::Flags);
    writer->byte("RecordDelayTime", &linkage->RecordDelayTime);
    writer->byte("Record", &linkage->Record);
    writer->byte("ShowMessage", &linkage->ShowMessage);
    writer->byte("FullScreen", &linkage->FullScreen);
    writer->bytes("RegionSetting", linkage->RegionSetting, int(sizeof linkage->RegionSetting));
    writer->byte("AlarmOut", &linkage->AlarmOut);
    writer->byte("AlarmOutTime", &linkage->AlarmOutTime);
    writer->bytesBelow("AlarmOutManager", linkage->AlarmOutManager,
                       std::clamp(alarmOutCount, 0, int(sizeof linkage->AlarmOutManager)));

    // One storage, two views: the grid row count of the held record picks the view.
    alarmregion::write(writer, linkage->MbRow, linkage->regionArea, alarmregion::AbsentRect::Keeps);

    writer->byte("FtpLink", &linkage->FtpLink);
    writer->byte("PushSwitch", &linkage->PushSwitch);
    writer->byte("WirelessAlarmSensor", &linkage->WirelessAlarmSensor);
    writer->byte("LlluminationRing", &linkage->LlluminationRing);
    writer->byte("AudioAlert", &linkage->AudioAlert);
    writer->byte("AudioSelect", &linkage->AudioSelect);
    writer->byte("AlarmDurationTime", &linkage->AlarmDurationTime);
    writer->byte("CloudNotify", &linkage->CloudNotify);
}

void AlarmMotion::writeOutputs(AlarmRecordWriter *writer, AlarmDetectOutputs *outputs)
{
    writer->words("RecordChannel_EX", outputs->RecordChannel_EX, 8);
    writer->byteGroups("AlarmOutManagerEx", &outputs->AlarmOutManagerEx[0][0], 3, 32);
}

Json::Value AlarmMotion::recordToJson(const MotionRecord &record, int ch, int alarmOutCount)
{
    Json::Value json(Json::objectValue);
    json["ch"] = ch;
    linkageToJson(record.linkage, alarmOutCount, &json);
    json["Pirflag"] = alarmMotionInt(record.Pirflag);
    json["SensitivityExNight"] = alarmMotionInt(record.SensitivityExNight);
    json["onlySDexit"] = alarmMotionInt(record.onlySDexit);
    json["sendToFTP"] = alarmMotionInt(record.sendToFTP);
    json["LightLinkage"] = alarmMotionInt(record.LightLinkage);
    json["LoudSpeaker"] = alarmMotionInt(record.LoudSpeaker);
    json["Distance"] = alarmMotionInt(record.Distance);
    json["PageBit"] = alarmMotionInt(record.PageBit);
    json["FtpVideoLink"] = alarmMotionInt(record.FtpVideoLink);
    json["CloudPicUpload"] = alarmMotionInt(record.CloudPicUpload);
    json["CloudVideoUpload"] = alarmMotionInt(record.CloudVideoUpload);
    json["FTPUpload"] = alarmMotionInt(record.FTPUpload);
    json["Snapshot"] = alarmMotionInt(record.Snapshot);
    json["HumanDetect"] = alarmMotionInt(record.HumanDetect);
    outputsToJson(record.outputs, &json);
    return json;
}

bool AlarmMotion::writeRecord(const Json::Value &element, int alarmOutCount, MotionRecord *record)
{
    AlarmRecordWriter writer(element);
    writeLinkage(&writer, alarmOutCount, &record->linkage);
    writer.byte("SensitivityExNight", &record->SensitivityExNight);
    writer.byte("sendToFTP", &record->sendToFTP);
    writer.byte("LightLinkage", &record->LightLinkage);
    writer.byte("LoudSpeaker", &record->LoudSpeaker);
    writer.byte("Distance", &record->Distance);
    writer.byte("FtpVideoLink", &record->FtpVideoLink);
    writer.byte("CloudPicUpload", &record->CloudPicUpload);
    writer.byte("CloudVideoUpload", &record->CloudVideoUpload);
    writer.byte("FTPUpload", &record->FTPUpload);
    writer.optionalByte("Snapshot", &record->Snapshot);
    writer.optionalByte("HumanDetect", &record->HumanDetect);
    writeOutputs(&writer, &record->outputs);
    record->linkage.StructSize = sizeof(MotionRecord);
    return writer.ok();
}
