#include "params/alarm/alarmpir.h"

#include "params/alarm/alarmmotion.h"
#include "params/alarmrecordwriter.h"

#include <algorithm>

AlarmPIR::AlarmPIR() = default;

AlarmPIR::~AlarmPIR() = default;

std::string AlarmPIR::getParam(bool useDefault)
{
    return getRecords(paramId, useDefault);
}

std::string AlarmPIR::getChannelParam(int channel)
{
    return getOneRecord(paramId, channel);
}

int AlarmPIR::setParam(std::string json)
{
    return setRecords(paramId, json);
}

Json::Value AlarmPIR::recordToJson(const PirRecord &record, int ch, int alarmOutCount)
{
    Json::Value json(Json::objectValue);
    json["ch"] = ch;
    AlarmMotion::linkageToJson(record.linkage, alarmOutCount, &json);
    json["PIRFlag"] = int(record.PIRFlag);
    json["LightLinkage"] = int(record.LightLinkage);
    json["LoudSpeaker"] = int(record.LoudSpeaker);
    json["FtpVideoLink"] = int(record.FtpVideoLink);
    json["CloudPicUpload"] = int(record.CloudPicUpload);
    json["CloudVideoUpload"] = int(record.CloudVideoUpload);
    json["sendToFTP"] = int(record.sendToFTP);
    json["Snapshot"] = int(record.Snapshot);
    AlarmMotion::outputsToJson(record.outputs, &json);
    Json::Value area(Json::arrayValue);
    for (const auto &point : record.DetectArea) {
        Json::Value xy(Json::objectValue);
        xy["x"] = int(point[0]);
        xy["y"] = int(point[1]);
        area.append(xy);
    }
    json["DetectArea"] = area;
    return json;
}

bool AlarmPIR::writeRecord(const Json::Value &element, int alarmOutCount, PirRecord *record)
{
    AlarmRecordWriter writer(element);
    AlarmMotion::writeLinkage(&writer, alarmOutCount, &record->linkage);
    writer.byte("LightLinkage", &record->LightLinkage);
    writer.byte("LoudSpeaker", &record->LoudSpeaker);
    writer.byte("FtpVideoLink", &record->FtpVideoLink);
    writer.byte("CloudPicUpload", &record->CloudPicUpload);
    writer.byte("CloudVideoUpload", &record->CloudVideoUpload);
    writer.optionalByte("sendToFTP", &record->sendToFTP);
    writer.optionalByte("Snapshot", &record->Snapshot);
    AlarmMotion::writeOutputs(&writer, &record->outputs);
    const Json::Value &area = writer.arrayMember("DetectArea");
    const int points = std::min(int(area.size()), 8);
    for (int k = 0; k < points; ++k) {
        AlarmRecordWriter point(area[k]);
        point.unsigned16("x", &record->DetectArea[k][0]);
        point.unsigned16("y", &record->DetectArea[k][1]);
        writer.take(point);
    }
    record->linkage.StructSize = sizeof(PirRecord);
    return writer.ok();
}
