#include "params/alarm/lensshade.h"

#include "params/alarmrecordwriter.h"

#include <algorithm>

namespace {

// The device may report more outputs than the record has room for.
int lensShadeOutputs(int alarmOutCount)
{
    return std::clamp(alarmOutCount, 0, int(sizeof(LensShadeRecord::AlarmOutManager)));
}

} // namespace

LensShade::LensShade() = default;

LensShade::~LensShade() = default;

std::string LensShade::getParam(bool)
{
    return getRecords(paramId, false);
}

int LensShade::setParam(std::string json)
{
    return setRecords(paramId, json);
}

Json::Value LensShade::recordToJson(const LensShadeRecord &record, int, int alarmOutCount)
{
    Json::Value json(Json::objectValue);
    json["ODSwitch"] = int(record.ODSwitch);
    json["Sensitivity"] = int(record.Sensitivity);
    json["EmailLink"] = int(record.EmailLink);
    json["FtpLink"] = int(record.FtpLink);
    json["Alarmout"] = int(record.Alarmout);
    json["LatchTime"] = int(record.LatchTime);
    json["sendToFTP"] = int(record.sendToFTP);
    json["RecordDelayTime"] = int(record.RecordDelayTime);
    json["ShowMessage"] = int(record.ShowMessage);
    json["FullScreen"] = int(record.FullScreen);
    json["RecordSwitch"] = int(record.RecordSwitch);
    json["BuzzerMooTime"] = int(record.BuzzerMooTime);
    Json::Value channels(Json::arrayValue);
    for (uint32_t word : record.RecordChannel)
        channels.append(Json::Value(Json::UInt(word)));
    json["RecordChannel"] = channels;
    const int outputs = lensShadeOutputs(alarmOutCount);
    if (outputs > 0) {
        Json::Value manager(Json::arrayValue);
        for (int k = 0; k < outputs; ++k)
            manager.append(int(record.AlarmOutManager[k]));
        json["AlarmOutManager"] = manager;
    }
    json["FtpVideoLink"] = int(record.FtpVideoLink);
    json["CloudPicUpload"] = int(record.CloudPicUpload);
    json["CloudVideoUpload"] = int(record.CloudVideoUpload);
    return json;
}

bool LensShade::writeRecord(const Json::Value &element, int alarmOutCount, LensShadeRecord *record)
{
    AlarmRecordWriter writer(element);
    writer.byte("ODSwitch", &record->ODSwitch);
    writer.byte("Sensitivity", &record->Sensitivity);
    writer.byte("EmailLink", &record->EmailLink);
    writer.byte("FtpLink", &record->FtpLink);
    writer.byte("Alarmout", &record->Alarmout);
    writer.byte("LatchTime", &record->LatchTime);
    writer.byte("sendToFTP", &record->sendToFTP);
    writer.byte("RecordDelayTime", &record->RecordDelayTime);
    writer.byte("ShowMessage", &record->ShowMessage);
    writer.byte("FullScreen", &record->FullScreen);
    writer.byte("RecordSwitch", &record->RecordSwitch);
    writer.byte("BuzzerMooTime", &record->BuzzerMooTime);
    writer.words("RecordChannel", record->RecordChannel, 8);
    writer.bytesBelow("AlarmOutManager", record->AlarmOutManager, lensShadeOutputs(alarmOutCount));
    writer.byte("FtpVideoLink", &record->FtpVideoLink);
    writer.byte("CloudPicUpload", &record->CloudPicUpload);
    writer.byte("CloudVideoUpload", &record->CloudVideoUpload);
    return writer.ok();
}
