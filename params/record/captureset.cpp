#include "params/record/captureset.h"

#include "params/alarmrecordwriter.h"
#include "params/paramjson.h"

CaptureSet::CaptureSet() = default;

CaptureSet::~CaptureSet() = default;

std::string CaptureSet::getParam(bool useDefault)
{
    return getRecords(paramId, useDefault);
}

int CaptureSet::setParam(std::string json)
{
    return setRecords(paramId, json);
}

Json::Value CaptureSet::recordToJson(const CaptureSetRecord &record, int ch, int)
{
    Json::Value out(Json::objectValue);
    out["ch"] = ch;
    out["ChnEnable"] = int(record.ChnEnable);
    out["ManualEnable"] = int(record.ManualEnable);
    out["StreamType"] = int(record.StreamType);
    out["NormalCapInterv"] = int(record.NormalCapInterv);
    out["AlarmCapInterv"] = int(record.AlarmCapInterv);
    out["HideStreamType"] = int(record.HideStreamType);
    out["AlarmCapEncIndex"] = int(record.AlarmCapEncIndex);
    out["AlarmCapQuality"] = int(record.AlarmCapQuality);
    Json::Value mainWidth(Json::arrayValue), mainHeight(Json::arrayValue);
    Json::Value subWidth(Json::arrayValue), subHeight(Json::arrayValue);
    for (int e = 0; e < 3; ++e) {
        mainWidth.append(int(record.resolutions[e].width));
        mainHeight.append(int(record.resolutions[e].height));
        subWidth.append(int(record.resolutions[3 + e].width));
        subHeight.append(int(record.resolutions[3 + e].height));
    }
    out["MainResolutionWidth"] = mainWidth;
    out["MainResolutionHeight"] = mainHeight;
    out["SubResolutionWidth"] = subWidth;
    out["SubResolutionHeight"] = subHeight;
    out["FileName"] = paramjson::fieldText(record.FileName, sizeof record.FileName);
    out["FileMode"] = int(record.FileMode);
    out["PhotoSize"] = int(record.PhotoSize);
    out["EmailCapEnable"] = int(record.EmailCapEnable);
    out["FTPCapEnable"] = int(record.FTPCapEnable);
    out["EmailCapInterv"] = Json::UInt(record.EmailCapInterv);
    out["FTPCapInterv"] = Json::UInt(record.FTPCapInterv);
    return out;
}

bool CaptureSet::writeRecord(const Json::Value &element, int, CaptureSetRecord *record)
{
    CaptureSetRecord written = *record;
    AlarmRecordWriter writer(element, AlarmRecordWriter::Texts::WholeCharacters);
    writer.byte("ChnEnable", &written.ChnEnable);
    writer.byte("ManualEnable", &written.ManualEnable);
    writer.byte("StreamType", &written.StreamType);
    writer.byte("NormalCapInterv", &written.NormalCapInterv);
    writer.byte("AlarmCapInterv", &written.AlarmCapInterv);
    writer.optionalByte("AlarmCapEncIndex", &written.AlarmCapEncIndex);
    writer.optionalByte("AlarmCapQuality", &written.AlarmCapQuality);
    writer.optionalText("FileName", written.FileName, sizeof written.FileName);
    writer.optionalByte("FileMode", &written.FileMode);
    writer.optionalByte("PhotoSize", &written.PhotoSize);
    writer.optionalByte("EmailCapEnable", &written.EmailCapEnable);
    writer.optionalByte("FTPCapEnable", &written.FTPCapEnable);
    writer.optionalWord("EmailCapInterv", &written.EmailCapInterv);
    writer.optionalWord("FTPCapInterv", &written.FTPCapInterv);
    if (!writer.ok())
        return false;
    *record = written;
    return true;
}
