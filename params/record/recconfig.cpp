#include "params/record/recconfig.h"

#include "params/alarmrecordwriter.h"
#include "params/paramjson.h"


RecConfig::RecConfig() = default;

RecConfig::~RecConfig() = default;

std::string RecConfig::getParam(bool useDefault)
{
    return getRecords(paramId, useDefault);
}

int RecConfig::setParam(std::string json)
{
    return setRecords(paramId, json);
}

Json::Value RecConfig::recordToJson(const RecConfigGlobalRecord &device, const RecConfigChannelRecord &record,
                                    int ch)
{
    Json::Value out(Json::objectValue);
    out["ch"] = ch;
    out["RecordMode"] = int(device.RecordMode);
    out["PackTime"] = int(device.PackTime);
    out["PreRecordTime"] = int(device.PreRecordTime);
    out["RedundanceRec"] = int(device.RedundanceRec);
    out["ChnCloseOrOpen"] = int(record.ChnCloseOrOpen);
    out["RecordStreamMode"] = int(record.RecordStreamMode);
    out["PreRecSwitch"] = int(record.PreRecSwitch);
    out["RecordAudioEnable"] = int(record.RecordAudioEnable);
    out["Num"] = int(record.Num);
    out["ResolutionIndex"] = int(record.ResolutionIndex);
    out["OffLineRecSwitch"] = int(record.OffLineRecSwitch);
    out["EncTypeList"] = int(record.EncTypeList);
    out["EncTypeVal"] = int(record.EncTypeVal);
    out["pageBit"] = int(record.pageBit);
    out["Audio"] = int(record.Audio);
    Json::Value bitrate(Json::arrayValue);
    Json::Value frameMin(Json::arrayValue);
    Json::Value frameMax(Json::arrayValue);
    Json::Value width(Json::arrayValue);
    Json::Value height(Json::arrayValue);
    const auto item = [](const Json::Value &value) {
        Json::Value entry(Json::objectValue);
        entry["item"] = value;
        return entry;
    };
    for (const RecConfigRange &range : record.ranges) {
        bitrate.append(item(Json::UInt(range.BitrateRange)));
        frameMin.append(item(int(range.FrameRateMin)));
        frameMax.append(item(int(range.FrameRateMax)));
        width.append(item(int(range.ResolutionWidth)));
        height.append(item(int(range.ResolutionHight)));
    }
    out["BitrateRange"] = bitrate;
    out["FrameRateMin"] = frameMin;
    out["FrameRateMax"] = frameMax;
    out["ResolutionWidth"] = width;
    out["ResolutionHight"] = height;
    return out;
}

bool RecConfig::writeRecord(const Json::Value &element, RecConfigChannelRecord *record)
{
    RecConfigChannelRecord out = *record;
    AlarmRecordWriter write(element);
    write.byte("ChnCloseOrOpen", &out.ChnCloseOrOpen);
    write.byte("RecordStreamMode", &out.RecordStreamMode);
    write.byte("PreRecSwitch", &out.PreRecSwitch);
    write.byte("RecordAudioEnable", &out.RecordAudioEnable);
    write.byte("ResolutionIndex", &out.ResolutionIndex);
    write.byte("OffLineRecSwitch", &out.OffLineRecSwitch);
    write.optionalByte("EncTypeVal", &out.EncTypeVal);
    write.optionalByte("Audio", &out.Audio);
    if (!write.ok())
        return false;
    *record = out;
    return true;
}

bool RecConfig::writeDevice(const Json::Value &elements, RecConfigGlobalRecord *device)
{
    const Json::Value &first = paramjson::element(elements, 0);
    const Json::Value &curCh = paramjson::member(first, "curCh");
    // "curCh" is a position: a negative, fractional or non-number value, and
    // one past the elements, names nothing.
    if (!first.isObject() || (!curCh.isNull() && !curCh.isUInt64()))
        return false;
    const uint64_t index = curCh.isNull() ? 0 : curCh.asUInt64();
    if (index >= paramjson::arraySize(elements))
        return false;
    RecConfigGlobalRecord out = *device;
    AlarmRecordWriter write(elements[Json::ArrayIndex(index)]);
    write.byte("RecordMode", &out.RecordMode);
    write.byte("PackTime", &out.PackTime);
    write.byte("PreRecordTime", &out.PreRecordTime);
    write.byte("RedundanceRec", &out.RedundanceRec);
    if (!write.ok())
        return false;
    *device = out;
    return true;
}
