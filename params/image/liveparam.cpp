#include "params/image/liveparam.h"

#include "params/alarmrecordwriter.h"

#include <vector>

LiveParam::LiveParam() = default;

LiveParam::~LiveParam() = default;

Json::Value LiveParam::recordToJson(const LiveParamRecord &record, int channel)
{
    // The device writes its bytes signed.
    const auto signedByte = [](uint8_t value) { return Json::Value(int(int8_t(value))); };
    Json::Value json(Json::objectValue);
    json["chn"] = channel;
    json["IntCrossSwitch"] = Json::Value(Json::UInt(record.IntCrossSwitch));
    json["PreviewAudioEnable"] = signedByte(record.PreviewAudioEnable);
    json["FloodLightMode"] = signedByte(record.FloodLightMode);
    json["FloodLightValue"] = signedByte(record.FloodLightValue);
    json["AudioAlarmSwitch"] = signedByte(record.AudioAlarmSwitch);
    json["FlashLight"] = signedByte(record.FlashLight);
    json["LineOutVolume"] = signedByte(record.LineOutVolume);
    json["FlashFrequency"] = signedByte(record.FlashFrequency);
    json["SirenSwitch"] = signedByte(record.SirenSwitch);
    json["SirenValue"] = signedByte(record.SirenValue);
    json["SirenTime"] = signedByte(record.SirenTime);
    json["StrobeFrequency"] = signedByte(record.StrobeFrequency);
    json["OnvifVersion"] = paramjson::fieldText(record.OnvifVersion, sizeof record.OnvifVersion);
    json["PageBit"] = signedByte(record.PageBit);
    json["RedBlueLightSwitch"] = signedByte(record.RedBlueLightSwitch);
    return json;
}

bool LiveParam::writeRecord(const Json::Value &input, LiveParamRecord *record)
{
    AlarmRecordWriter writer(input);
    writer.word("IntCrossSwitch", &record->IntCrossSwitch);
    writer.byte("FloodLightMode", &record->FloodLightMode);
    writer.byte("FloodLightValue", &record->FloodLightValue);
    writer.byte("AudioAlarmSwitch", &record->AudioAlarmSwitch);
    writer.byte("FlashLight", &record->FlashLight);
    writer.optionalByte("FlashFrequency", &record->FlashFrequency);
    writer.byte("LineOutVolume", &record->LineOutVolume);
    writer.optionalByte("SirenSwitch", &record->SirenSwitch);
    writer.optionalByte("SirenValue", &record->SirenValue);
    writer.optionalByte("SirenTime", &record->SirenTime);
    writer.optionalByte("StrobeFrequency", &record->StrobeFrequency);
    writer.optionalByte("OperBtn", &record->OperBtn);
    writer.optionalByte("SnapFlag", &record->SnapFlag);
    writer.optionalByte("PageBit", &record->PageBit);
    writer.optionalByte("RedBlueLightSwitch", &record->RedBlueLightSwitch);
    return writer.ok();
}

std::string LiveParam::queryWithArg(std::string)
{
    std::vector<LiveParamRecord> records;
    const QueryResult result = queryChannelRecords(paramId, false, &records);
    if (result != QueryDone)
        return failureText(result);
    Json::Value list(Json::arrayValue);
    for (std::size_t i = 0; i < records.size(); ++i)
        list.append(recordToJson(records[i], int(i)));
    return reply(list);
}

std::string LiveParam::getChannelParam(int channel)
{
    return readChannelReply(paramId, channel,
                            [channel](const LiveParamRecord &record) { return recordToJson(record, channel); });
}

int LiveParam::setChannelParam(int channel, std::string json)
{
    return writeChannelReply(paramId, channel, json, &LiveParam::writeRecord);
}
