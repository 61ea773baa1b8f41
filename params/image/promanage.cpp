#include "params/image/promanage.h"

#include "params/alarmrecordwriter.h"
#include "params/paramjson.h"

ProManage::ProManage() = default;

ProManage::~ProManage() = default;

std::string ProManage::getParam(bool useDefault)
{
    return getRecords(paramId, useDefault);
}

int ProManage::setParam(std::string json)
{
    return setRecords(paramId, json);
}

Json::Value ProManage::recordToJson(const ProtocolRecord &record, int ch, int)
{
    using paramjson::fieldText;
    Json::Value out(Json::objectValue);
    out["ch"] = ch;
    out["ProtocolMask"] = Json::UInt(record.ProtocolMask);
    out["EnableSubStream"] = int(record.EnableSubStream);
    out["ProtocolName"] = fieldText(record.ProtocolName, sizeof record.ProtocolName);
    out["MainPort"] = Json::UInt(record.MainPort);
    out["MainType"] = int(record.MainType);
    out["MainTransmisson"] = int(record.MainTransmisson);
    out["MainSourcePath"] = fieldText(record.MainSourcePath, sizeof record.MainSourcePath);
    out["SubPort"] = Json::UInt(record.SubPort);
    out["SubType"] = int(record.SubType);
    out["SubTransmisson"] = int(record.SubTransmisson);
    out["SubSourcePath"] = fieldText(record.SubSourcePath, sizeof record.SubSourcePath);
    return out;
}

bool ProManage::writeRecord(const Json::Value &element, int, ProtocolRecord *record)
{
    if (!element.isObject())
        return false;
    AlarmRecordWriter write(element, AlarmRecordWriter::Texts::WholeCharacters);
    ProtocolRecord written = *record;
    write.word("ProtocolMask", &written.ProtocolMask);
    write.byte("EnableSubStream", &written.EnableSubStream);
    write.text("ProtocolName", written.ProtocolName, sizeof written.ProtocolName);
    write.word("MainPort", &written.MainPort);
    write.byte("MainType", &written.MainType);
    write.byte("MainTransmisson", &written.MainTransmisson);
    write.text("MainSourcePath", written.MainSourcePath, sizeof written.MainSourcePath);
    write.word("SubPort", &written.SubPort);
    write.byte("SubType", &written.SubType);
    write.byte("SubTransmisson", &written.SubTransmisson);
    write.text("SubSourcePath", written.SubSourcePath, sizeof written.SubSourcePath);
    if (!write.ok())
        return false;
    *record = written;
    return true;
}
