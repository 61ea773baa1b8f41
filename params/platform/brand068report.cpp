#include "params/platform/brand068report.h"

#include "params/alarmrecordwriter.h"

Brand068Report::Brand068Report() = default;

Brand068Report::~Brand068Report() = default;

std::string Brand068Report::getParam(bool)
{
    return getRecord(paramId, Delivery::Buffer, false);
}

int Brand068Report::setParam(std::string json)
{
    return setRecord(paramId, json);
}

Json::Value Brand068Report::recordToJson(const Brand068ReportRecord &record)
{
    Json::Value out(Json::objectValue);
    out["ReportIpAddr1"] = paramjson::fieldText(record.ReportIpAddr1, sizeof record.ReportIpAddr1);
    out["ReportIpAddr2"] = paramjson::fieldText(record.ReportIpAddr2, sizeof record.ReportIpAddr2);
    out["Port1"] = Json::UInt(record.Port1);
    out["Port2"] = Json::UInt(record.Port2);
    out["ReportTypeMask"] = Json::UInt(record.ReportTypeMask);
    out["ReportType"] = Json::UInt(record.ReportType);
    out["ReportPeriod"] = int(record.ReportPeriod);
    out["EnableReport"] = int(record.EnableReport);
    return out;
}

bool Brand068Report::writeRecord(const Json::Value &object, Brand068ReportRecord *record)
{
    Brand068ReportRecord written = *record;
    AlarmRecordWriter writer(object, AlarmRecordWriter::Texts::WholeCharacters);
    uint8_t enable = 0;
    writer.byte("EnableReport", &enable);
    written.EnableReport = int8_t(enable);
    writer.byte("ReportPeriod", &written.ReportPeriod);
    writer.word("Port1", &written.Port1);
    writer.word("Port2", &written.Port2);
    writer.word("ReportType", &written.ReportType);
    writer.text("ReportIpAddr1", written.ReportIpAddr1, sizeof written.ReportIpAddr1);
    writer.text("ReportIpAddr2", written.ReportIpAddr2, sizeof written.ReportIpAddr2);
    if (!writer.ok())
        return false;
    *record = written;
    return true;
}
