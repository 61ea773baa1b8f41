#include "params/ai/showintell.h"

ShowIntell::ShowIntell() = default;

ShowIntell::~ShowIntell() = default;

std::string ShowIntell::getParam(bool)
{
    return getRecords(paramId, false);
}

Json::Value ShowIntell::recordToJson(const ShowIntellRecord &record, int ch, int)
{
    Json::Value json(Json::objectValue);
    json["ch"] = ch;
    json["FunSwitchDisplay"] = Json::UInt(record.FunSwitchDisplay);
    json["RecordDisplay"] = Json::UInt(record.RecordDisplay);
    json["EmailDisplay"] = Json::UInt(record.EmailDisplay);
    json["AlarmOutDisplay"] = Json::UInt(record.AlarmOutDisplay);
    json["AlramDisplay"] = Json::UInt(record.AlramDisplay);
    json["InCountDisplay"] = Json::UInt(record.InCountDisplay);
    json["OutCountDisplay"] = Json::UInt(record.OutCountDisplay);
    json["SceneDisplay"] = int(record.SceneDisplay);
    json["CloudVideoIsUsed"] = int(record.CloudVideoIsUsed);
    json["CloudPictureIsUsed"] = int(record.CloudPictureIsUsed);
    json["FtpVideoIsUsed"] = int(record.FtpVideoIsUsed);
    json["FtpPictureIsUsed"] = int(record.FtpPictureIsUsed);
    return json;
}
