#include "params/image/zerochannel.h"

#include "params/alarmrecordwriter.h"

ZeroChannel::ZeroChannel() = default;

ZeroChannel::~ZeroChannel() = default;

Json::Value ZeroChannel::recordToJson(const ZeroChannelRecord &record)
{
    Json::Value json(Json::objectValue);
    json["ChnName"] = paramjson::fieldText(record.ChnName, sizeof record.ChnName);
    json["Position"] = int(record.Position);
    json["fps"] = int(record.Fps);
    json["resolution"] = int(record.Resolution);
    json["zeroChnSwitch"] = int(record.ZeroChnSwitch);
    json["bitrate"] = int(record.Bitrate);
    json["SplitMode"] = int(record.SplitMode);
    json["DwellTime"] = int(record.DwellTime);
    Json::Value list(Json::arrayValue);
    for (uint8_t entry : record.ChnList)
        list.append(int(entry));
    json["ChnList"] = list;
    return json;
}

bool ZeroChannel::writeRecord(const Json::Value &object, ZeroChannelRecord *record)
{
    ZeroChannelRecord changed = *record;
    AlarmRecordWriter writer(object, AlarmRecordWriter::Texts::WholeCharacters);
    writer.text("ChnName", changed.ChnName, sizeof changed.ChnName);
    writer.byte("Position", &changed.Position);
    writer.byte("fps", &changed.Fps);
    writer.byte("resolution", &changed.Resolution);
    writer.byte("zeroChnSwitch", &changed.ZeroChnSwitch);
    writer.byte("bitrate", &changed.Bitrate);
    writer.byte("SplitMode", &changed.SplitMode);
    writer.byte("DwellTime", &changed.DwellTime);
    writer.bytesBelow("ChnList", changed.ChnList, int(sizeof changed.ChnList));
    if (!writer.ok())
        return false;
    *record = changed;
    return true;
}

std::string ZeroChannel::getParam(bool)
{
    return getRecord(paramId, Delivery::Callback, false);
}

int ZeroChannel::setParam(std::string json)
{
    return setRecord(paramId, json);
}
