#include "params/network/netemail.h"

#include "params/network/emailjson.h"

NetEmail::NetEmail() = default;

NetEmail::~NetEmail() = default;

std::string NetEmail::getParam(bool useDefault)
{
    return getRecord(paramId, Delivery::Buffer, useDefault);
}

int NetEmail::setParam(std::string json)
{
    return setRecord(paramId, json);
}

Json::Value NetEmail::recordToJson(const NetEmailRecord &record)
{
    Json::Value out(Json::objectValue);
    emailjson::addShared(record, &out);
    return out;
}

bool NetEmail::writeRecord(const Json::Value &object, NetEmailRecord *record)
{
    AlarmRecordWriter write(object);
    emailjson::writeShared(write, record);
    return write.ok();
}
