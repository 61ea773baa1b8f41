#include "params/network/switchset.h"

#include "params/alarmrecordwriter.h"
#include "params/platform/cloudpagejson.h"

SwitchSet::SwitchSet() = default;

SwitchSet::~SwitchSet() = default;

std::string SwitchSet::getParam(bool)
{
    return getRecord(paramId, Delivery::Callback, false);
}

int SwitchSet::setParam(std::string json)
{
    return setRecord(paramId, json);
}

Json::Value SwitchSet::recordToJson(const SwitchRecord &record)
{
    Json::Value out(Json::objectValue);
    out["IPAddr"] = cloudpagejson::unsignedBytes(record.IPAddr, 4);
    out["NetMask"] = cloudpagejson::unsignedBytes(record.NetMask, 4);
    out["GateWay"] = cloudpagejson::unsignedBytes(record.GateWay, 4);
    out["TransmissionMode"] = cloudpagejson::unsignedBytes(record.TransmissionMode, 16);
    out["SwitchMode"] = int(record.SwitchMode);
    return out;
}

// An address with fewer than four elements writes 0 into the missing bytes.
bool SwitchSet::writeRecord(const Json::Value &object, SwitchRecord *record)
{
    AlarmRecordWriter write(object);
    SwitchRecord written = *record;
    write.byte("SwitchMode", &written.SwitchMode);
    write.bytesBelow("IPAddr", written.IPAddr, 4);
    write.bytesBelow("NetMask", written.NetMask, 4);
    write.bytesBelow("GateWay", written.GateWay, 4);
    if (!write.ok())
        return false;
    *record = written;
    return true;
}
