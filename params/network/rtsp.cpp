#include "params/network/rtsp.h"

#include "params/alarmrecordwriter.h"
#include "params/paramjson.h"

RTSP::RTSP() = default;

RTSP::~RTSP() = default;

std::string RTSP::getParam(bool useDefault)
{
    return getRecord(paramId, Delivery::Buffer, useDefault);
}

int RTSP::setParam(std::string json)
{
    return setRecord(paramId, json);
}

Json::Value RTSP::recordToJson(const RtspRecord &record)
{
    using paramjson::fieldText;
    Json::Value out(Json::objectValue);
    out["RtspPort"] = Json::UInt(record.RtspPort);
    out["enAuthMode"] = Json::UInt(record.enAuthMode);
    out["RtspEnable"] = Json::UInt(record.RtspEnable);
    out["RtspUserName"] = fieldText(record.RtspUserName, sizeof record.RtspUserName);
    out["RtspPassword"] = fieldText(record.RtspPassword, sizeof record.RtspPassword);
    out["Checkflag"] = int(record.Checkflag);
    out["anonymousLogin"] = int(record.anonymousLogin);
    out["IpEyeEnable"] = int(record.IpEyeEnable);
    return out;
}

bool RTSP::writeRecord(const Json::Value &object, RtspRecord *record)
{
    AlarmRecordWriter write(object);
    write.word("enAuthMode", &record->enAuthMode);
    write.word("RtspPort", &record->RtspPort);
    write.word("RtspEnable", &record->RtspEnable);
    write.byte("anonymousLogin", &record->anonymousLogin);
    write.text("RtspUserName", record->RtspUserName, sizeof record->RtspUserName);
    write.text("RtspPassword", record->RtspPassword, sizeof record->RtspPassword);
    write.byte("Checkflag", &record->Checkflag);
    write.byte("IpEyeEnable", &record->IpEyeEnable);
    return write.ok();
}
