#include "params/system/sysparamserial.h"

#include "params/alarmrecordwriter.h"

SysParamSerial::SysParamSerial() = default;

SysParamSerial::~SysParamSerial() = default;

namespace {

struct SerialField
{
    const char *key;
    uint8_t SerialRecord::*field;
};

const SerialField kSerialFields[] = {
    {"Protocol", &SerialRecord::Protocol}, {"Baudrate", &SerialRecord::Baudrate},
    {"DataBit", &SerialRecord::DataBit},   {"StopBit", &SerialRecord::StopBit},
    {"Check", &SerialRecord::Check},       {"KbSwitch", &SerialRecord::KbSwitch},
    {"FlowCtrl", &SerialRecord::FlowCtrl},
};

} // namespace

std::string SysParamSerial::getParam(bool useDefault)
{
    return getRecord(paramId, Delivery::Buffer, useDefault);
}

int SysParamSerial::setParam(std::string json)
{
    return setRecord(paramId, json);
}

Json::Value SysParamSerial::recordToJson(const SerialRecord &record)
{
    Json::Value out(Json::objectValue);
    for (const SerialField &field : kSerialFields)
        out[field.key] = int(record.*field.field);
    return out;
}

bool SysParamSerial::writeRecord(const Json::Value &object, SerialRecord *record)
{
    AlarmRecordWriter writer(object);
    SerialRecord written = *record;
    for (const SerialField &field : kSerialFields)
        writer.byte(field.key, &(written.*field.field));
    if (!writer.ok())
        return false;
    *record = written;
    return true;
}
