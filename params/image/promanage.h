#pragma once

#include "params/alarmrecordpage.h"
#include "params/platform/cloudrecords.h"

#include <cstdint>
#include <string>

// Parameter page of the stream source protocols (message and parameter 589):
// per channel a protocol name and mask and, for the main and the sub stream, a
// type, a transmission kind, a port and a source path. A JSON array with one
// object per channel record ("ch" is its position); a set writes every key of
// each element onto the record of the same position.
class ProManage : public AlarmRecordPage<ProtocolRecord, ProManage>
{
public:
    static constexpr int32_t paramId = 589;

    ProManage();
    ~ProManage() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const ProtocolRecord &record, int ch, int alarmOutCount);
    static bool writeRecord(const Json::Value &element, int alarmOutCount, ProtocolRecord *record);
};
