#include "params/system/defaultparam.h"

#include "params/alarmrecordwriter.h"

Defaultparam::Defaultparam() = default;

Defaultparam::~Defaultparam() = default;

int Defaultparam::setParam(std::string json)
{
    Json::Value object;
    if (!parseSetText(json, &object) || !object.isObject())
        return 0;
    DefaultparamRecord record;
    if (!writeRecord(object, &record))
        return 0;
    return setDeviceRecord(paramId, &record);
}

bool Defaultparam::writeRecord(const Json::Value &object, DefaultparamRecord *record)
{
    std::memset(record, 0, sizeof *record);
    AlarmRecordWriter writer(object);
    writer.byte("DisplaySet_flag", &record->DisplaySet_flag);
    writer.byte("RecordSet_flag", &record->RecordSet_flag);
    writer.byte("NetworkSet_flag", &record->NetworkSet_flag);
    writer.byte("AlarmSet_flag", &record->AlarmSet_flag);
    writer.byte("DeviceSet_flag", &record->DeviceSet_flag);
    writer.byte("SystemSet_flag", &record->SystemSet_flag);
    writer.byte("AdvanceSet_flag", &record->AdvanceSet_flag);
    writer.byte("IntelligentSet_flag", &record->IntelligentSet_flag);
    writer.byte("Pairing_flag", &record->Pairing_flag);
    stampStructSize(record);
    return writer.ok();
}
