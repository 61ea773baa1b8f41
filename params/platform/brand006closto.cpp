#include "params/platform/brand006closto.h"

#include "params/alarmrecordwriter.h"
#include "params/paramjson.h"
#include "params/platform/cloudpagejson.h"

#include <algorithm>

Brand006CloSto::Brand006CloSto() = default;

Brand006CloSto::~Brand006CloSto() = default;

std::string Brand006CloSto::getParam(bool useDefault)
{
    if (!connection)
        return errText;
    State &state = m_state.of(connection);
    State read;
    const QueryResult result = queryRecords(paramId, useDefault, &read.common, &read.channels);
    if (result != QueryDone) {
        state.valid = false;
        state.channels.clear();
        return failureText(result);
    }
    read.valid = true;
    state = read;
    return reply(recordsToJson(state.common, state.channels));
}

int Brand006CloSto::setParam(std::string json)
{
    Json::Value elements;
    if (!parseSetArray(json, &elements) || elements.empty())
        return 0;
    State *held = connection ? m_state.find(connection) : nullptr;
    if (!held || !held->valid)
        return 0;
    if (!elements[0].isObject())
        return 0;
    uint32_t current = 0;
    AlarmRecordWriter first(elements[0]);
    first.word("curCh", &current);
    if (!first.ok() || current >= elements.size())
        return 0;
    State written = *held;
    const std::size_t count = std::min<std::size_t>(elements.size(), written.channels.size());
    for (std::size_t j = 0; j < count; ++j) {
        if (!writeChannel(elements[Json::ArrayIndex(j)], &written.channels[j]))
            return 0;
    }
    if (!writeCommon(elements[Json::ArrayIndex(current)], &written.common))
        return 0;
    *held = written;
    if (held->channels.empty())
        return setDeviceRecord(paramId, &held->common);
    return setDeviceAndChannelRecords(paramId, &held->common, &held->channels);
}

Json::Value Brand006CloSto::recordsToJson(const Brand006CloudCommonRecord &common,
                                          const std::vector<Brand006CloudChannelRecord> &channels)
{
    using paramjson::fieldText;
    Json::Value out(Json::arrayValue);
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const Brand006CloudChannelRecord &record = channels[i];
        Json::Value item(Json::objectValue);
        item["ch"] = int(i);
        item["CloudType"] = int(common.CloudType);
        item["Dropboxtoken"] = fieldText(common.Dropboxtoken, sizeof common.Dropboxtoken);
        item["cloudEnable"] = int(common.cloudEnable);
        item["HttpsEnable"] = int(common.HttpsEnable);
        item["SupportVideo"] = int(common.SupportVideo);
        item["MaxChnRecNum"] = int(common.MaxChnRecNum);
        item["CloudOverwrite"] = int(common.CloudOverwrite);
        item["CloudStatus"] = int(common.CloudStatus);
        item["IntervalTime"] = int(common.IntervalTime);
        item["VideoType"] = int(common.VideoType);
        item["ChnRecordEnable"] = cloudpagejson::unsignedWords(common.ChnRecordEnable, 8);
        item["ChannelMask"] = cloudpagejson::unsignedWords(record.ChannelMask, 8);
        item["DriveName"] = fieldText(record.DriveName, sizeof record.DriveName);
        item["MotionEnable"] = int(record.MotionEnable);
        item["VideoBKFormat"] = int(record.VideoBKFormat);
        item["StreamType"] = int(record.StreamType);
        item["RecordTime"] = int(record.RecordTime);
        item["MotionRecordEnable"] = int(record.MotionRecordEnable);
        item["IoAlamRecordEnable"] = int(record.IoAlamRecordEnable);
        item["PirRecordEnable"] = int(record.PirRecordEnable);
        item["IntelRecordEnable"] = int(record.IntelRecordEnable);
        out.append(item);
    }
    return out;
}

bool Brand006CloSto::writeChannel(const Json::Value &element, Brand006CloudChannelRecord *record)
{
    if (!element.isObject())
        return false;
    AlarmRecordWriter write(element, AlarmRecordWriter::Texts::WholeCharacters);
    Brand006CloudChannelRecord written = *record;
    cloudpagejson::writeWords(&write, "ChannelMask", written.ChannelMask, 8);
    write.text("DriveName", written.DriveName, sizeof written.DriveName);
    write.byte("MotionEnable", &written.MotionEnable);
    write.byte("VideoBKFormat", &written.VideoBKFormat);
    write.byte("StreamType", &written.StreamType);
    write.byte("RecordTime", &written.RecordTime);
    write.byte("MotionRecordEnable", &written.MotionRecordEnable);
    write.byte("IoAlamRecordEnable", &written.IoAlamRecordEnable);
    write.byte("PirRecordEnable", &written.PirRecordEnable);
    write.byte("IntelRecordEnable", &written.IntelRecordEnable);
    if (!write.ok())
        return false;
    *record = written;
    return true;
}

// "HttpsEnable", "SupportVideo" and "MaxChnRecNum" are the device's: shown, never written.
bool Brand006CloSto::writeCommon(const Json::Value &element, Brand006CloudCommonRecord *common)
{
    if (!element.isObject())
        return false;
    AlarmRecordWriter write(element, AlarmRecordWriter::Texts::WholeCharacters);
    Brand006CloudCommonRecord written = *common;
    write.byte("CloudType", &written.CloudType);
    write.byte("cloudEnable", &written.cloudEnable);
    write.byte("CloudOverwrite", &written.CloudOverwrite);
    write.byte("CloudStatus", &written.CloudStatus);
    write.byte("VideoType", &written.VideoType);
    write.byte("IntervalTime", &written.IntervalTime);
    cloudpagejson::writeWords(&write, "ChnRecordEnable", written.ChnRecordEnable, 8);
    write.text("Dropboxtoken", written.Dropboxtoken, sizeof written.Dropboxtoken);
    if (!write.ok())
        return false;
    *common = written;
    return true;
}
