#pragma once

#include "params/alarm/alarmrecords.h"
#include "params/cparambase.h"

#include <json/value.h>

#include <vector>

// Linkage of every alarm input with its PTZ actions (message and parameter
// 808). Each device record holds three inputs; with n records the reply lists
// input block 0 of every record, then block 1, then block 2, so element i is
// block i / n of record i % n.
class AlarmNewIO : public CParamBase
{
public:
    AlarmNewIO();
    ~AlarmNewIO() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordsToJson(const std::vector<NewIoRecord> &records);
    // Writes the elements into the records by the numbering above; elements
    // beyond the records' three blocks are ignored. False when there is no
    // record or an element holds a member of the wrong kind.
    static bool writeRecords(const Json::Value &elements, std::vector<NewIoRecord> *records);

private:
    static constexpr int32_t paramId = 808;

    // The records of the last get on each connection, which its next set starts from.
    ConnectionState<std::vector<NewIoRecord>> m_records{this};
};
