#include "params/platform/eplatform.h"

#include "params/alarmrecordwriter.h"
#include "params/paramjson.h"

EPlatform::EPlatform() = default;

EPlatform::~EPlatform() = default;

std::string EPlatform::getParam(bool useDefault)
{
    return getRecord(paramId, Delivery::Callback, useDefault);
}

int EPlatform::setParam(std::string json)
{
    return setRecord(paramId, json);
}

Json::Value EPlatform::recordToJson(const EPlatformRecord &record)
{
    using paramjson::fieldText;
    Json::Value out(Json::objectValue);
    out["device_name"] = fieldText(record.deviceName, sizeof record.deviceName);
    out["passwd"] = fieldText(record.passwd, sizeof record.passwd);
    Json::Value ip(Json::arrayValue);
    for (uint8_t octet : record.platformIp) {
        Json::Value item(Json::objectValue);
        item["item"] = int(octet);
        ip.append(item);
    }
    out["platform_ip"] = ip;
    out["device_id"] = fieldText(record.deviceId, sizeof record.deviceId);
    out["platform_id"] = fieldText(record.platformId, sizeof record.platformId);
    out["scenes_id"] = fieldText(record.scenesId, sizeof record.scenesId);
    out["sip_port"] = record.sipPort;
    out["rtsp_port"] = record.rtspPort;
    out["channel_id"] = fieldText(record.channelId, sizeof record.channelId);
    out["expire"] = int(record.expire);
    out["remotePort"] = int(record.remotePort);
    return out;
}

bool EPlatform::writeRecord(const Json::Value &object, EPlatformRecord *record)
{
    AlarmRecordWriter write(object);
    write.text("device_name", record->deviceName, sizeof record->deviceName);
    write.text("passwd", record->passwd, sizeof record->passwd);
    // Element i's "item" is octet i; a missing element stores 0.
    const Json::Value &ip = write.arrayMember("platform_ip");
    for (int i = 0; i < 4; ++i) {
        AlarmRecordWriter item(paramjson::element(ip, std::size_t(i)));
        item.byte("item", &record->platformIp[i]);
        write.take(item);
    }
    write.text("device_id", record->deviceId, sizeof record->deviceId);
    write.text("platform_id", record->platformId, sizeof record->platformId);
    write.text("scenes_id", record->scenesId, sizeof record->scenesId);
    write.integer32("sip_port", &record->sipPort);
    write.integer32("rtsp_port", &record->rtspPort);
    write.text("channel_id", record->channelId, sizeof record->channelId);
    write.byte("expire", &record->expire);
    write.integer16("remotePort", &record->remotePort);
    return write.ok();
}
