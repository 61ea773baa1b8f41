#include "params/system/csysmaintain.h"

#include "params/alarmrecordwriter.h"

#include <string>

CSysMaintain::CSysMaintain() = default;

CSysMaintain::~CSysMaintain() = default;

std::string CSysMaintain::getParam(bool useDefault)
{
    return getRecord(paramId, Delivery::Buffer, useDefault);
}

int CSysMaintain::setParam(std::string json)
{
    return setRecord(paramId, json);
}

Json::Value CSysMaintain::recordToJson(const SysMaintainRecord &record)
{
    Json::Value out(Json::objectValue);
    out["time_0"] = int(record.time_0);
    out["time_1"] = int(record.time_1);
    out["time_2"] = int(record.time_2);
    out["automaintain"] = int(record.automaintain);
    out["maintainperiod1"] = int(record.maintainperiod1);
    out["maintainperiod2"] = int(record.maintainperiod2);
    out["defaultuserid"] = int(record.defaultuserid);
    out["EnabledUserList"] = int(record.EnabledUserList);
    out["EnableUser"] = int(record.EnableUser);
    out["TimeFormat"] = int(record.TimeFormat);
    for (int k = 0; k < 7; ++k)
        out["UserName_" + std::to_string(k)] = paramjson::fieldText(record.UserName[k], sizeof record.UserName[k]);
    out["IRLed"] = int(record.IRLed);
    return out;
}

bool CSysMaintain::writeRecord(const Json::Value &object, SysMaintainRecord *record)
{
    AlarmRecordWriter writer(object);
    SysMaintainRecord written = *record;
    writer.byte("time_0", &written.time_0);
    writer.byte("time_1", &written.time_1);
    writer.byte("time_2", &written.time_2);
    writer.byte("automaintain", &written.automaintain);
    writer.byte("maintainperiod1", &written.maintainperiod1);
    writer.byte("maintainperiod2", &written.maintainperiod2);
    writer.byte("defaultuserid", &written.defaultuserid);
    writer.byte("IRLed", &written.IRLed);
    if (!writer.ok())
        return false;
    *record = written;
    return true;
}
