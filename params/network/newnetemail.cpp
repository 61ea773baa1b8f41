#include "params/network/newnetemail.h"

#include "params/network/emailjson.h"

NewNetEmail::NewNetEmail() = default;

NewNetEmail::~NewNetEmail() = default;

std::string NewNetEmail::getParam(bool useDefault)
{
    return getRecord(paramId, Delivery::Buffer, useDefault);
}

int NewNetEmail::setParam(std::string json)
{
    return setRecord(paramId, json);
}

Json::Value NewNetEmail::recordToJson(const NewNetEmailRecord &record)
{
    Json::Value out(Json::objectValue);
    emailjson::addShared(record, &out);
    Json::Value flags(Json::arrayValue);
    for (uint8_t flag : record.EnReceivePasswd)
        flags.append(int(flag));
    out["EnReceivePasswd"] = flags;
    out["StreamType"] = int(record.StreamType);
    return out;
}

bool NewNetEmail::writeRecord(const Json::Value &object, NewNetEmailRecord *record)
{
    AlarmRecordWriter write(object);
    write.byte("StreamType", &record->StreamType);
    write.bytesBelow("EnReceivePasswd", record->EnReceivePasswd, 3);
    emailjson::writeShared(write, record);
    return write.ok();
}
