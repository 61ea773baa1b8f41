#include "params/liveparam.h"

#include <cstring>

LiveParam::LiveParam() = default;

LiveParam::~LiveParam() = default;

uint32_t LiveParam::channelSelector(int channel)
{
    if (channel >= 0 && channel < 32)
        return uint32_t(1) << channel;
    return 0xFFFF0000u | (uint32_t(channel) & 0xFFFFu);
}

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

void LiveParam::writeRecord(const Json::Value &input, LiveParamRecord *record)
{
    const auto optional = [&input](const char *key, uint8_t *field) {
        if (!paramjson::member(input, key).isNull())
            *field = paramjson::field<uint8_t>(input, key);
    };
    record->IntCrossSwitch = paramjson::field<uint32_t>(input, "IntCrossSwitch");
    record->FloodLightMode = paramjson::field<uint8_t>(input, "FloodLightMode");
    record->FloodLightValue = paramjson::field<uint8_t>(input, "FloodLightValue");
    record->AudioAlarmSwitch = paramjson::field<uint8_t>(input, "AudioAlarmSwitch");
    record->FlashLight = paramjson::field<uint8_t>(input, "FlashLight");
    optional("FlashFrequency", &record->FlashFrequency);
    record->LineOutVolume = paramjson::field<uint8_t>(input, "LineOutVolume");
    optional("SirenSwitch", &record->SirenSwitch);
    optional("SirenValue", &record->SirenValue);
    optional("SirenTime", &record->SirenTime);
    optional("StrobeFrequency", &record->StrobeFrequency);
    optional("OperBtn", &record->OperBtn);
    optional("SnapFlag", &record->SnapFlag);
    optional("PageBit", &record->PageBit);
    optional("RedBlueLightSwitch", &record->RedBlueLightSwitch);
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
    if (channel < 0 || channel > 254)
        return errText;
    // The refresh fills the slot at the channel's position, zeroed first.
    std::vector<LiveParamRecord> records(std::size_t(channel) + 1);
    std::memset(static_cast<void *>(records.data()), 0, records.size() * sizeof(LiveParamRecord));
    const QueryResult result = refreshChannelRecord(paramId, channel, &records);
    LiveParamRecord &held = m_state.of(connection).channelRecord;
    held = records[std::size_t(channel)];
    if (result != QueryDone)
        return failureText(result);
    return reply(recordToJson(held, channel));
}

int LiveParam::setChannelParam(int channel, std::string json)
{
    Json::Value input;
    if (channel < 0 || channel > 254 || !parseSetText(json, &input))
        return 0;
    LiveParamRecord &held = m_state.of(connection).channelRecord;
    writeRecord(input, &held);
    held.ChannelMask = channelSelector(channel);
    return setChannelArray(paramId, &held, 1);
}
