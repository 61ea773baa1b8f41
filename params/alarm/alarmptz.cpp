#include "params/alarm/alarmptz.h"

#include "params/alarmrecordwriter.h"

#include <memory>

namespace {

Json::Value alarmPtzBytes(const uint8_t *bytes, int count)
{
    Json::Value array(Json::arrayValue);
    for (int k = 0; k < count; ++k)
        array.append(int(bytes[k]));
    return array;
}

} // namespace

AlarmPtz::AlarmPtz() = default;

AlarmPtz::~AlarmPtz() = default;

std::string AlarmPtz::getParam(bool useDefault)
{
    // 64 KiB: read into the heap, not kept after the reply.
    const auto device = std::make_unique<AlarmPtzDeviceRecord>();
    return getRecordsWithDevice(paramId, useDefault, device.get());
}

int AlarmPtz::setParam(std::string json)
{
    return setRecords(paramId, json);
}

Json::Value AlarmPtz::recordToJson(const AlarmPtzRecord &record, int ch, int)
{
    Json::Value json(Json::objectValue);
    json["ch"] = ch;
    json["ChnSwitch"] = int(record.ChnSwitch);
    json["MotionLinkage"] = int(record.MotionLinkage);
    json["IOLinkage"] = int(record.IOLinkage);
    json["PIRLinkage"] = int(record.PIRLinkage);
    json["IntelliLinkage"] = int(record.IntelliLinkage);
    json["AlarmLinkagePtzChn"] = alarmPtzBytes(record.AlarmLinkagePtzChn, 32);
    json["LinkagePtzPointIndex"] = alarmPtzBytes(record.LinkagePtzPointIndex, 32);
    json["AlarmLinkPtzEnable"] = alarmPtzBytes(record.AlarmLinkPtzEnable, 32);
    return json;
}

Json::Value AlarmPtz::replyWithDevice(const AlarmPtzDeviceRecord &device, const Json::Value &channels)
{
    Json::Value table(Json::arrayValue);
    for (const auto &row : device.NoChData)
        table.append(alarmPtzBytes(row, int(sizeof row)));
    Json::Value reply(Json::objectValue);
    reply["AllChData"] = channels;
    reply["NoChData"] = table;
    return reply;
}

bool AlarmPtz::writeRecord(const Json::Value &element, int, AlarmPtzRecord *record)
{
    AlarmRecordWriter writer(element);
    writer.byte("ChnSwitch", &record->ChnSwitch);
    writer.byte("MotionLinkage", &record->MotionLinkage);
    writer.byte("IOLinkage", &record->IOLinkage);
    writer.byte("PIRLinkage", &record->PIRLinkage);
    writer.byte("IntelliLinkage", &record->IntelliLinkage);
    // An entry the array does not reach is cleared; entries past 32 are ignored.
    writer.bytesBelow("AlarmLinkagePtzChn", record->AlarmLinkagePtzChn, 32);
    writer.bytesBelow("LinkagePtzPointIndex", record->LinkagePtzPointIndex, 32);
    writer.bytesBelow("AlarmLinkPtzEnable", record->AlarmLinkPtzEnable, 32);
    record->StructSize = sizeof(AlarmPtzRecord);
    return writer.ok();
}
