#include "params/image/voicectrl.h"

#include "params/alarmrecordwriter.h"

VoiceCtrl::VoiceCtrl() = default;

VoiceCtrl::~VoiceCtrl() = default;

Json::Value VoiceCtrl::recordToJson(const VoiceCtrlRecord &record)
{
    Json::Value json(Json::objectValue);
    json["VoiceCtrl"] = int(record.VoiceCtrl);
    json["MicInVolume"] = int(record.MicInVolume);
    json["LineOutVolume"] = int(record.LineOutVolume);
    json["AdecEncoding"] = int(record.AdecEncoding);
    json["AudioSampleRate"] = int(record.AudioSampleRate);
    json["AudioSampleEnable"] = int(record.AudioSampleEnable);
    json["AdecEncodingSupport"] = int(record.AdecEncodingSupport);
    return json;
}

bool VoiceCtrl::writeRecord(const Json::Value &object, VoiceCtrlRecord *record)
{
    VoiceCtrlRecord changed = *record;
    AlarmRecordWriter writer(object);
    writer.byte("LineOutVolume", &changed.LineOutVolume);
    writer.byte("MicInVolume", &changed.MicInVolume);
    writer.byte("VoiceCtrl", &changed.VoiceCtrl);
    writer.byte("AdecEncoding", &changed.AdecEncoding);
    writer.byte("AudioSampleRate", &changed.AudioSampleRate);
    if (!writer.ok())
        return false;
    *record = changed;
    return true;
}

std::string VoiceCtrl::getParam(bool)
{
    return getRecord(paramId, Delivery::Callback, false);
}

int VoiceCtrl::setParam(std::string json)
{
    return setRecord(paramId, json);
}
