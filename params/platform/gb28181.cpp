#include "params/platform/gb28181.h"

#include "params/alarmrecordwriter.h"
#include "params/paramjson.h"

GB28181::GB28181() = default;

GB28181::~GB28181() = default;

std::string GB28181::getParam(bool useDefault)
{
    return getRecord(paramId, Delivery::Buffer, useDefault);
}

int GB28181::setParam(std::string json)
{
    return setRecord(paramId, json);
}

Json::Value GB28181::recordToJson(const Gb28181Record &record)
{
    using paramjson::fieldText;
    Json::Value out(Json::objectValue);
    out["server_port"] = Json::UInt(record.serverPort);
    out["server_ip"] = fieldText(record.serverIp, sizeof record.serverIp);
    out["server_id"] = fieldText(record.serverId, sizeof record.serverId);
    out["device_id"] = fieldText(record.deviceId, sizeof record.deviceId);
    Json::Value ids(Json::arrayValue);
    for (const char *id : record.channelIds)
        ids.append(fieldText(id, sizeof record.channelIds[0]));
    out["channel_nvr_id"] = ids;
    out["pwd"] = fieldText(record.pwd, sizeof record.pwd);
    out["alarm_id"] = fieldText(record.alarmId, sizeof record.alarmId);
    out["enableflag"] = int(record.enableFlag);
    out["transprotocol"] = int(record.transProtocol);
    out["local_port"] = Json::UInt(record.localPort);
    return out;
}

bool GB28181::writeRecord(const Json::Value &object, Gb28181Record *record)
{
    AlarmRecordWriter write(object);
    write.word("server_port", &record->serverPort);
    write.text("server_ip", record->serverIp, sizeof record->serverIp);
    write.text("server_id", record->serverId, sizeof record->serverId);
    write.text("device_id", record->deviceId, sizeof record->deviceId);
    write.texts("channel_nvr_id", record->channelIds[0], 64, sizeof record->channelIds[0]);
    write.text("pwd", record->pwd, sizeof record->pwd);
    write.text("alarm_id", record->alarmId, sizeof record->alarmId);
    write.byte("enableflag", &record->enableFlag);
    write.byte("transprotocol", &record->transProtocol);
    write.word("local_port", &record->localPort);
    return write.ok();
}
