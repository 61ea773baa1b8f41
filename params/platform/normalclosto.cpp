#include "params/platform/normalclosto.h"

#include "params/alarmrecordwriter.h"
#include "params/paramjson.h"
#include "params/platform/cloudpagejson.h"

NormalCloSto::NormalCloSto() = default;

NormalCloSto::~NormalCloSto() = default;

std::string NormalCloSto::getParam(bool)
{
    return getRecord(paramId, Delivery::Buffer, false);
}

int NormalCloSto::setParam(std::string json)
{
    return setRecord(paramId, json);
}

Json::Value NormalCloSto::recordToJson(const CloudStorageRecord &record)
{
    using paramjson::fieldText;
    Json::Value out(Json::objectValue);
    out["key_0"] = fieldText(record.key_0, sizeof record.key_0);
    out["key_1"] = fieldText(record.key_1, sizeof record.key_1);
    out["secret_0"] = fieldText(record.secret_0, sizeof record.secret_0);
    out["secret_1"] = fieldText(record.secret_1, sizeof record.secret_1);
    out["Enable"] = int(record.Enable);
    out["CloudType"] = int(record.CloudType);
    out["TimeTrigger"] = int(record.TimeTrigger);
    out["MotionEnable"] = int(record.MotionEnable);
    out["DriveName"] = fieldText(record.DriveName, sizeof record.DriveName);
    out["Channel"] = Json::UInt(record.Channel);
    out["FTPPATH"] = fieldText(record.FTPPATH, sizeof record.FTPPATH);
    out["Channel_EX"] = cloudpagejson::unsignedWords(record.Channel_EX, 8);
    return out;
}

bool NormalCloSto::writeRecord(const Json::Value &object, CloudStorageRecord *record)
{
    AlarmRecordWriter write(object, AlarmRecordWriter::Texts::WholeCharacters);
    CloudStorageRecord written = *record;
    write.text("key_0", written.key_0, sizeof written.key_0);
    write.text("key_1", written.key_1, sizeof written.key_1);
    write.text("secret_0", written.secret_0, sizeof written.secret_0);
    write.text("secret_1", written.secret_1, sizeof written.secret_1);
    write.byte("Enable", &written.Enable);
    write.byte("CloudType", &written.CloudType);
    write.byte("TimeTrigger", &written.TimeTrigger);
    write.byte("MotionEnable", &written.MotionEnable);
    write.text("DriveName", written.DriveName, sizeof written.DriveName);
    write.word("Channel", &written.Channel);
    write.text("FTPPATH", written.FTPPATH, sizeof written.FTPPATH);
    cloudpagejson::writeWords(&write, "Channel_EX", written.Channel_EX, 8);
    if (!write.ok())
        return false;
    *record = written;
    return true;
}
