#include "params/alarm/ioalarmmanage.h"

#include "params/alarmrecordwriter.h"
#include "params/paramjson.h"

IOAlarmManage::IOAlarmManage() = default;

IOAlarmManage::~IOAlarmManage() = default;

std::string IOAlarmManage::getParam(bool)
{
    return getRecord(paramId, Delivery::Buffer, false);
}

int IOAlarmManage::setParam(std::string json)
{
    return setRecord(paramId, json);
}

Json::Value IOAlarmManage::recordToJson(const IoAlarmManageRecord &record)
{
    Json::Value out(Json::objectValue);
    out["DispatchedFlag"] = Json::UInt(record.DispatchedFlag);
    Json::Value flags(Json::arrayValue);
    for (uint8_t flag : record.ChangeDispatched)
        flags.append(int(flag));
    out["ChangeDispatched"] = flags;
    Json::Value names(Json::arrayValue);
    for (const char *name : record.SensorName)
        names.append(paramjson::fieldText(name, sizeof record.SensorName[0]));
    out["SensorName"] = names;
    return out;
}

bool IOAlarmManage::writeRecord(const Json::Value &object, IoAlarmManageRecord *record)
{
    AlarmRecordWriter write(object);
    write.word("DispatchedFlag", &record->DispatchedFlag);
    write.bytesBelow("ChangeDispatched", record->ChangeDispatched, 16);
    write.texts("SensorName", record->SensorName[0], 16, sizeof record->SensorName[0]);
    return write.ok();
}
