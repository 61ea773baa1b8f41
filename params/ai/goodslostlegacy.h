#pragma once

#include "params/ai/analysisrecords.h"
#include "params/alarmrecordpage.h"

#include <json/value.h>

#include <cstdint>
#include <string>

// Goods-lost detection of every channel (message and parameter 568): the
// alarm linkage and the detection rule with 32 rectangles and 8 rectangle
// switches.
class GoodsLostLegacy : public AlarmRecordPage<GoodsLostRecord, GoodsLostLegacy>
{
public:
    GoodsLostLegacy();
    ~GoodsLostLegacy() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const GoodsLostRecord &record, int ch, int alarmOutCount);
    // False when the element holds a member of the wrong kind; the record is
    // then partly written and must be dropped.
    static bool writeRecord(const Json::Value &element, int alarmOutCount, GoodsLostRecord *record);

private:
    static constexpr int32_t paramId = 568;
};
